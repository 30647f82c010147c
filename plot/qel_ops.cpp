// Plot-script operators: the operator table and the routines behind its rows.
//
// Integer arithmetic is done in uint32_t so that overflow wraps as the
// language defines it instead of being undefined; INT32_MIN / -1 and
// INT32_MIN % -1, which trap on the host, are answered directly.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "plot/qel_eval.h"
#include "plot/qel_warn.h"

namespace {

// Supplies the table of script operators, in which a row names the routine to run and a datum that
// picks the exact calculation. A routine gets its operands as tuples of values, reads and converts
// them to the kind it needs, and stores its answer in the result tuple; routines that write to a
// variable keep the left operand as a variable instead of reading it. Success is 1 and failure 0,
// and a failure is handed straight up. The hooks for && and || see only the left operand and
// report whether it already settles the answer. A script call builds a stack frame, fills its
// parameter slots, runs the body and checks the returned value while the frame still exists.
typedef int (*card_fn)(qel_value *r, const qel_value *a, const qel_value *b);
typedef int (*float_fn)(qel_value *r, const qel_value *a, const qel_value *b);
// Integer-only operators get their operands by value and report failure by clearing ok. The caller
// sets ok to 1 beforehand, because an operator that cannot fail never writes it.
typedef int32_t (*card_op_fn)(int32_t a, int32_t b, int *ok);

// One operator in two versions. The caller picks a member after looking at the operand kinds and
// sets the kind of r itself, since these functions write only the number.
struct numeric_pair {
    card_fn cardinal;
    float_fn floating;
};

// Datum of ++ and --. The delta is added to the variable through pair, and prefix tells whether
// the expression yields the new value (1) or the old one (0).
struct increment_record {
    int prefix;
    int delta;
    const numeric_pair *pair;
};

// Brings an unsigned result back into signed range modulo 2^32: 0xFFFFFFFF becomes -1 and
// 0x80000000 becomes INT32_MIN.
int32_t wrap(uint32_t u) { return (int32_t)u; }

int card_add(qel_value *r, const qel_value *a, const qel_value *b)
{
    // INT32_MAX + 1 is computed as 0x7FFFFFFF + 1 = 0x80000000, which wrap turns into INT32_MIN.
    r->cardinal = wrap((uint32_t)a->cardinal + (uint32_t)b->cardinal);
    return 1;
}
int card_sub(qel_value *r, const qel_value *a, const qel_value *b)
{
    r->cardinal = wrap((uint32_t)a->cardinal - (uint32_t)b->cardinal);
    return 1;
}
int card_mul(qel_value *r, const qel_value *a, const qel_value *b)
{
    r->cardinal = wrap((uint32_t)a->cardinal * (uint32_t)b->cardinal);
    return 1;
}
// Rounds toward zero, so -7 / 2 is -3. A zero divisor makes the operator fail and leaves r as it
// was.
int card_div(qel_value *r, const qel_value *a, const qel_value *b)
{
    if (b->cardinal == 0)
        return 0;
    // Dividing by -1 is done as an unsigned negation. For INT32_MIN that is 0 - 0x80000000 =
    // 0x80000000, so the answer is INT32_MIN again.
    r->cardinal = b->cardinal == -1 ? wrap(0u - (uint32_t)a->cardinal) : a->cardinal / b->cardinal;
    return 1;
}
int card_lt(qel_value *r, const qel_value *a, const qel_value *b) { r->cardinal = a->cardinal < b->cardinal; return 1; }
int card_gt(qel_value *r, const qel_value *a, const qel_value *b) { r->cardinal = a->cardinal > b->cardinal; return 1; }
int card_le(qel_value *r, const qel_value *a, const qel_value *b) { r->cardinal = a->cardinal <= b->cardinal; return 1; }
int card_ge(qel_value *r, const qel_value *a, const qel_value *b) { r->cardinal = a->cardinal >= b->cardinal; return 1; }
int card_eq(qel_value *r, const qel_value *a, const qel_value *b) { r->cardinal = a->cardinal == b->cardinal; return 1; }
int card_ne(qel_value *r, const qel_value *a, const qel_value *b) { r->cardinal = a->cardinal != b->cardinal; return 1; }

int flt_add(qel_value *r, const qel_value *a, const qel_value *b) { r->floating = a->floating + b->floating; return 1; }
int flt_sub(qel_value *r, const qel_value *a, const qel_value *b) { r->floating = a->floating - b->floating; return 1; }
int flt_mul(qel_value *r, const qel_value *a, const qel_value *b) { r->floating = a->floating * b->floating; return 1; }
int flt_div(qel_value *r, const qel_value *a, const qel_value *b)
{
    // Matches -0.0 as well as 0.0, so either divisor fails instead of giving an infinity. A NaN
    // divisor gets past the test and the quotient is NaN.
    if (b->floating == 0.0)
        return 0;
    r->floating = a->floating / b->floating;
    return 1;
}
// The floating comparisons write the cardinal member, so they fit comparison, which prepares a
// cardinal result; under arithmetic the floating result would stay at its initial 0.0. With a NaN
// operand != gives 1 and the other five give 0.
int flt_lt(qel_value *r, const qel_value *a, const qel_value *b) { r->cardinal = a->floating < b->floating; return 1; }
int flt_gt(qel_value *r, const qel_value *a, const qel_value *b) { r->cardinal = a->floating > b->floating; return 1; }
int flt_le(qel_value *r, const qel_value *a, const qel_value *b) { r->cardinal = a->floating <= b->floating; return 1; }
int flt_ge(qel_value *r, const qel_value *a, const qel_value *b) { r->cardinal = a->floating >= b->floating; return 1; }
int flt_eq(qel_value *r, const qel_value *a, const qel_value *b) { r->cardinal = a->floating == b->floating; return 1; }
int flt_ne(qel_value *r, const qel_value *a, const qel_value *b) { r->cardinal = a->floating != b->floating; return 1; }

// The operator table refers to these entries by index: 0 to 3 are + - * / and 4 to 9 are < > <= >=
// == !=. Reordering them would silently change what an operator does.
const numeric_pair bin_ops[10] = {
    {card_add, flt_add}, {card_sub, flt_sub}, {card_mul, flt_mul}, {card_div, flt_div},
    {card_lt, flt_lt},   {card_gt, flt_gt},   {card_le, flt_le},   {card_ge, flt_ge},
    {card_eq, flt_eq},   {card_ne, flt_ne},
};

// The third parameter is there only to match card_fn; negation passes null for it, so it must not
// be read. Negating INT32_MIN gives INT32_MIN.
int card_neg(qel_value *r, const qel_value *a, const qel_value *)
{
    r->cardinal = wrap(0u - (uint32_t)a->cardinal);
    return 1;
}
int flt_neg(qel_value *r, const qel_value *a, const qel_value *)
{
    // Flips just the sign bit, so 0.0 becomes -0.0, whereas computing 0.0 - a would give 0.0 for
    // that operand.
    r->floating = std::copysign(a->floating, std::signbit(a->floating) ? 1.0 : -1.0);
    return 1;
}
const numeric_pair una_ops = {card_neg, flt_neg};

// Decrement adds -1, so all four records share the addition pair. The order is ++p, --p, p++, p--,
// as rows 2 to 5 of the operator table expect.
const increment_record pre_or_post[4] = {
    {1, +1, &bin_ops[0]}, {1, -1, &bin_ops[0]}, {0, +1, &bin_ops[0]}, {0, -1, &bin_ops[0]}};

// The remainder takes the sign of the dividend, so -7 % 3 is -1. For a zero divisor the returned 0
// is only a filler, as cardinal_binary drops it once ok is cleared.
int32_t op_rem(int32_t a, int32_t b, int *ok)
{
    if (b == 0) {
        *ok = 0;
        return 0;
    }
    return b == -1 ? 0 : a % b;
}
// Only the low five bits of the count matter, which keeps the shift within 0 to 31: a count of 33
// shifts by 1 and a count of -1 by 31.
int32_t op_shl(int32_t a, int32_t b, int *) { return wrap((uint32_t)a << ((uint32_t)b & 31)); }
// Arithmetic on purpose: the sign bit is copied.
int32_t op_shr(int32_t a, int32_t b, int *)
{
    int n = (int)((uint32_t)b & 31);
    // A negative value is complemented, shifted as a non-negative number and complemented back.
    // For -7 >> 1, ~-7 is 6, 6 >> 1 is 3 and ~3 is -4, which rounds down where -7 / 2 gives -3.
    return a < 0 ? ~(~a >> n) : a >> n;
}
int32_t op_and(int32_t a, int32_t b, int *) { return a & b; }
int32_t op_xor(int32_t a, int32_t b, int *) { return a ^ b; }
int32_t op_or(int32_t a, int32_t b, int *) { return a | b; }
// Yields exactly 0 or 1, so 3 && 5 is 1. Both operands have been evaluated by the time this runs;
// avoiding the right one is the job of and_hook.
int32_t op_land(int32_t a, int32_t b, int *) { return a && b; }
int32_t op_lor(int32_t a, int32_t b, int *) { return a || b; }
int32_t op_bitnot(int32_t a, int32_t, int *) { return ~a; }
int32_t op_lognot(int32_t a, int32_t, int *) { return !a; }

// ---- operand helpers ----------------------------------------------------------

void set_single(qel_value_tuple *t, const qel_value &v)
{
    // Replaces whatever the tuple held. Nothing grows it here, so it must already have room for
    // one element.
    t->count = 1;
    t->elements[0] = v;
}

qel_value cardinal_const(int32_t n)
{
    qel_value v = {};
    qel_set_const_cardinal(&v, n);
    return v;
}

// A temporary tuple from the pool, released on leaving the scope.
struct temp_tuple {
    // Starts out zeroed because the destructor releases it even when the constructor could not get
    // a tuple. Users have to check ok before touching the elements.
    qel_value_tuple t = {};
    bool ok;
    temp_tuple() { ok = qel_new_value_tuple(&t, QEL_TUPLE_POOLED_CAPACITY) != 0; }
    ~temp_tuple() { qel_free_value_tuple(&t); }
    // Copying is barred because two owners would release the same tuple.
    temp_tuple(const temp_tuple &) = delete;
    temp_tuple &operator=(const temp_tuple &) = delete;
};

// Fetches a lone operand, refusing empty tuples and those with several elements. The conversion
// from variable to value works on the copy in out, so the tuple itself still holds the variable.
int read_operand(qel_value_tuple *t, qel_value *out)
{
    if (t->count != 1)
        return 0;
    *out = t->elements[0];
    return qel_lval_to_rval(out);
}

// Two cardinals stay in integer arithmetic, and any other mix is coerced to floating, so 7 / 2 is
// 3 but 7 / 2.0 is 3.5. The result tuple is written last, so a failure leaves it unchanged. The
// compound assignments and increment rely on this routine too.
int arithmetic(qel_eval_context *, qel_value_tuple *result, qel_value_tuple *left,
               qel_value_tuple *right, const void *datum, const qel_operator *)
{
    auto *pair = static_cast<const numeric_pair *>(datum);
    qel_value a, b;
    if (!read_operand(left, &a) || !read_operand(right, &b))
        return 0;
    qel_value r = {};
    if (a.kind == QEL_KIND_CARDINAL && b.kind == QEL_KIND_CARDINAL) {
        qel_set_const_cardinal(&r, 0);
        if (!pair->cardinal(&r, &a, &b))
            return 0;
    } else {
        if (!qel_coerce(&a, QEL_KIND_FLOATING) || !qel_coerce(&b, QEL_KIND_FLOATING))
            return 0;
        qel_set_const_floating_point(&r, 0.0);
        if (!pair->floating(&r, &a, &b))
            return 0;
    }
    set_single(result, r);
    return 1;
}

// Chooses the branch as arithmetic does, but the answer is a cardinal 0 or 1 whichever branch
// runs, so r is prepared once, before the kinds are looked at.
int comparison(qel_eval_context *, qel_value_tuple *result, qel_value_tuple *left,
               qel_value_tuple *right, const void *datum, const qel_operator *)
{
    auto *pair = static_cast<const numeric_pair *>(datum);
    qel_value a, b;
    if (!read_operand(left, &a) || !read_operand(right, &b))
        return 0;
    qel_value r = cardinal_const(0);
    if (a.kind == QEL_KIND_CARDINAL && b.kind == QEL_KIND_CARDINAL) {
        if (!pair->cardinal(&r, &a, &b))
            return 0;
    } else {
        if (!qel_coerce(&a, QEL_KIND_FLOATING) || !qel_coerce(&b, QEL_KIND_FLOATING))
            return 0;
        if (!pair->floating(&r, &a, &b))
            return 0;
    }
    set_single(result, r);
    return 1;
}

int cardinal_binary(qel_eval_context *, qel_value_tuple *result, qel_value_tuple *left,
                    qel_value_tuple *right, const void *datum, const qel_operator *)
{
    // The datum is the function itself, stored as a plain pointer by card_op; const_cast is needed
    // because reinterpret_cast cannot remove const. A row that paired this routine with a
    // numeric_pair would compile and then jump into data.
    auto fn = reinterpret_cast<card_op_fn>(const_cast<void *>(datum));
    qel_value a, b;
    if (!read_operand(left, &a) || !read_operand(right, &b))
        return 0;
    // Floating operands are converted too, so these operators do their work on 32-bit integers
    // whatever the script passes.
    if (!qel_coerce(&a, QEL_KIND_CARDINAL) || !qel_coerce(&b, QEL_KIND_CARDINAL))
        return 0;
    int ok = 1;
    int32_t n = fn(a.cardinal, b.cardinal, &ok);
    if (!ok)
        return 0;
    set_single(result, cardinal_const(n));
    return 1;
}

int negation(qel_eval_context *, qel_value_tuple *result, qel_value_tuple *operand,
             const void *datum, const qel_operator *)
{
    auto *pair = static_cast<const numeric_pair *>(datum);
    qel_value a;
    if (!read_operand(operand, &a))
        return 0;
    // Starting from a copy gives r the operand's kind, and the pair function then replaces the
    // number. Operands of a kind other than cardinal or floating are refused, not converted.
    qel_value r = a;
    if (a.kind == QEL_KIND_CARDINAL)
        pair->cardinal(&r, &a, nullptr);
    else if (a.kind == QEL_KIND_FLOATING)
        pair->floating(&r, &a, nullptr);
    else
        return 0;
    set_single(result, r);
    return 1;
}

int cardinal_unary(qel_eval_context *, qel_value_tuple *result, qel_value_tuple *operand,
                   const void *datum, const qel_operator *)
{
    auto fn = reinterpret_cast<card_op_fn>(const_cast<void *>(datum));
    qel_value a;
    if (!read_operand(operand, &a) || !qel_coerce(&a, QEL_KIND_CARDINAL))
        return 0;
    int ok = 1;
    // The flag is not looked at because op_bitnot and op_lognot never clear it. An operator that
    // can fail would need the check that cardinal_binary makes.
    set_single(result, cardinal_const(fn(a.cardinal, 0, &ok)));
    return 1;
}

// The left value as cardinal, for the short-circuit hooks.
int left_truth(const qel_eval_context *context, qel_value_tuple *left, int32_t *n)
{
    if (left->count != 1)
        return 0;
    qel_value v = {};
    // Works on a copy so that the left tuple stays unconverted: without a shortcut, the operator's
    // binary routine still has to read it.
    if (!copy_value(context, &v, &left->elements[0], 1) || !qel_lval_to_rval(&v) ||
        !qel_coerce(&v, QEL_KIND_CARDINAL))
        return 0;
    *n = v.cardinal;
    return 1;
}

// A left value of 0 decides the answer. Otherwise the result is left alone and the row's binary
// routine computes it from both operands. The return value reports success, not truth, so an
// unreadable left operand gives 0 without setting shortcut.
int and_hook(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *left,
             int *shortcut, const void *)
{
    int32_t n;
    if (!left_truth(context, left, &n))
        return 0;
    *shortcut = n == 0;
    if (*shortcut)
        set_single(result, cardinal_const(0));
    return 1;
}

// The counterpart of and_hook: any nonzero left value decides, and the answer is 1 rather than
// that value, so 5 || x gives 1.
int or_hook(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *left,
            int *shortcut, const void *)
{
    int32_t n;
    if (!left_truth(context, left, &n))
        return 0;
    *shortcut = n != 0;
    if (*shortcut)
        set_single(result, cardinal_const(1));
    return 1;
}

// Converts value to the kind the variable reads as and stores it there.
int store_converted(qel_value_tuple *result, const qel_value &variable, qel_value value)
{
    // A kind of 0 means the target cannot be assigned to, such as a constant. The value is bent to
    // the variable's kind, never the other way round.
    int kind = qel_rvalue_kind(variable.kind);
    if (!kind || !qel_coerce(&value, kind))
        return 0;
    qel_value r = {};
    // The store fills r, which becomes the value of the assignment expression. The result tuple is
    // touched only once the store has succeeded.
    if (!qel_store_to_variable(&r, &variable, &value))
        return 0;
    set_single(result, r);
    return 1;
}

int assignment(qel_eval_context *, qel_value_tuple *result, qel_value_tuple *left,
               qel_value_tuple *right, const void *, const qel_operator *)
{
    qel_value b;
    // The left operand is only counted, not read: read_operand would turn it into its value, and
    // the place to store to would be lost.
    if (left->count != 1 || !read_operand(right, &b))
        return 0;
    return store_converted(result, left->elements[0], b);
}

// Compound assignment: the binary routine works on a copy, so a failure
// leaves the variable as it was.
int compound(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *left,
             qel_value_tuple *right, qel_binary_fn binary, const void *datum,
             const qel_operator *row)
{
    if (left->count != 1)
        return 0;
    // One tuple holds the copy of the left operand and the other receives the binary result, so
    // neither the variable nor the result tuple is used as scratch space.
    temp_tuple tmp, out;
    if (!tmp.ok || !out.ok)
        return 0;
    tmp.t.count = 1;
    if (!copy_value(context, &tmp.t.elements[0], &left->elements[0], 1))
        return 0;
    if (!binary(context, &out.t, &tmp.t, right, datum, row) || out.t.count != 1)
        return 0;
    // With a cardinal v of 7, v /= 2.0 leaves 3.5 in out, and this step coerces that to cardinal
    // before storing it.
    return store_converted(result, left->elements[0], out.t.elements[0]);
}

int arithmetic_compound(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *left,
                        qel_value_tuple *right, const void *datum, const qel_operator *row)
{
    return compound(context, result, left, right, arithmetic, datum, row);
}

// Differs from arithmetic_compound in the datum it needs: an operator function from card_op here,
// a numeric_pair there. The row has to match the routine.
int cardinal_compound(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *left,
                      qel_value_tuple *right, const void *datum, const qel_operator *row)
{
    return compound(context, result, left, right, cardinal_binary, datum, row);
}

int increment(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *operand,
              const void *datum, const qel_operator *row)
{
    auto *rec = static_cast<const increment_record *>(datum);
    if (operand->count != 1)
        return 0;
    const qel_value variable = operand->elements[0];
    // Refuses operands that are not variables before any temporary tuple is taken.
    if (!qel_rvalue_kind(variable.kind))
        return 0;
    temp_tuple tmp, delta, sum;
    if (!tmp.ok || !delta.ok || !sum.ok)
        return 0;
    tmp.t.count = 1;
    if (!copy_value(context, &tmp.t.elements[0], &variable, 1))
        return 0;
    // The delta is a cardinal, so a cardinal variable stays in integer arithmetic and wraps at the
    // limits, while a floating 2.5 makes arithmetic coerce the 1 and becomes 3.5.
    set_single(&delta.t, cardinal_const(rec->delta));
    // The old number has to be read out now. Kept as a variable, it would show the new value once
    // the store below has run.
    qel_value before = tmp.t.elements[0];
    if (!qel_lval_to_rval(&before))
        return 0;
    if (!arithmetic(context, &sum.t, &tmp.t, &delta.t, rec->pair, row))
        return 0;
    if (!store_converted(result, variable, sum.t.elements[0]))
        return 0;
    // For v++ with v at 5, the store has put 6 in v and in the result, and the result is now
    // replaced by the saved 5. The prefix form keeps what the store gave.
    if (!rec->prefix)
        set_single(result, before);
    return 1;
}

// Serves both indexing and dereferencing. An array element comes back as a variable placed inside
// the array, so it can be assigned to; a string character comes back as a plain number.
int index_value(qel_value_tuple *result, const qel_value &base, qel_value index)
{
    if (!qel_lval_to_rval(&index) || !qel_coerce(&index, QEL_KIND_CARDINAL))
        return 0;
    if (base.kind != QEL_KIND_STRING && base.kind != QEL_KIND_CARDINAL_ARY &&
        base.kind != QEL_KIND_FLOATING_ARY)
        return 0;
    int32_t i = index.cardinal;
    // Must come before the pointer arithmetic below. With four elements, 0 to 3 pass and both -1
    // and 4 are refused with a warning.
    if (i < 0 || i >= base.element_count) {
        warn("Index %d is out of bounds, upperbound = %d", i, base.element_count);
        return 0;
    }
    qel_value r = {};
    if (base.kind == QEL_KIND_STRING) {
        if (!base.string_data)
            return 0;
        // Going through signed char gives the same number on hosts where plain char is unsigned:
        // the byte 0xFF reads as -1.
        qel_set_const_cardinal(&r, (int32_t)(signed char)base.string_data[i]);
    } else if (base.kind == QEL_KIND_CARDINAL_ARY) {
        // The element inherits the array's frame_depth, so a later address_of still carries the
        // owning call's depth for check_return to test.
        qel_set_cardinal(&r, base.frame_depth, base.cardinal_data + i);
    } else {
        qel_set_floating_point(&r, base.frame_depth, base.floating_data + i);
    }
    set_single(result, r);
    return 1;
}

int index_op(qel_eval_context *, qel_value_tuple *result, qel_value_tuple *left,
             qel_value_tuple *right, const void *, const qel_operator *)
{
    if (left->count != 1 || right->count != 1)
        return 0;
    return index_value(result, left->elements[0], right->elements[0]);
}

int deref(qel_eval_context *, qel_value_tuple *result, qel_value_tuple *operand, const void *,
          const qel_operator *)
{
    if (operand->count != 1)
        return 0;
    // Dereferencing is indexing with 0, so it has the same kind and bounds checks; an array
    // without elements fails with the bounds warning.
    return index_value(result, operand->elements[0], cardinal_const(0));
}

int address_of(qel_eval_context *, qel_value_tuple *result, qel_value_tuple *operand,
               const void *, const qel_operator *)
{
    qel_value r = {};
    const qel_value *v = operand->count == 1 ? &operand->elements[0] : nullptr;
    if (v && v->kind == QEL_KIND_CARDINAL_VAR && v->cardinal_data) {
        // The address is a one-element array laid over the variable's own storage, so writing
        // through it changes the variable, and any index but 0 is out of bounds.
        qel_set_cardinal_ary(&r, v->frame_depth, 1, v->cardinal_data);
    } else if (v && v->kind == QEL_KIND_FLOATING_VAR && v->floating_data) {
        qel_set_floating_point_ary(&r, v->frame_depth, 1, v->floating_data);
    } else {
        warn("Illegal operand of `address of' operator");
        return 0;
    }
    set_single(result, r);
    return 1;
}

// Builds a list by appending the right value to the left tuple: in a, b, c the inner comma yields
// two elements and the outer one a third. The finished tuple is swapped into result, which avoids
// another copy and leaves left with the old contents of result.
int comma(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *left,
          qel_value_tuple *right, const void *, const qel_operator *)
{
    // The right side must be a single value, so one step adds exactly one element.
    if (right->count != 1)
        return 0;
    if (left->count >= left->capacity &&
        !qel_grow_value_tuple(left, left->capacity > 0 ? left->capacity * 2 : 1))
        return 0;
    if (!copy_value(context, &left->elements[left->count], &right->elements[0], 1))
        return 0;
    left->count++;
    qel_swap_tuple_contents(result, left);
    return 1;
}

// ---- calls -------------------------------------------------------------------

// Fills the new frame's parameter slots; every parameter is tried, so that
// each bad one is seen.
int bind_arguments(const qel_function_data *f, qel_value_tuple *arguments, unsigned char *base)
{
    // Checked first because the loop uses the same index on both lists.
    if (arguments->count != f->parameters.count) {
        warn("parameter number mismatch");
        return 0;
    }
    int ok = 1;
    for (int i = 0; i < f->parameters.count; i++) {
        const qel_value &p = f->parameters.elements[i];
        // A copy, so converting the argument does not alter the caller's tuple.
        qel_value a = arguments->elements[i];
        unsigned char *slot = base + p.frame_offset;
        switch (p.kind) {
        case QEL_KIND_STRING:
            if (a.kind != QEL_KIND_STRING) {
                ok = 0;
                break;
            }
            // Passes the length and the pointer, so the characters are shared with the caller and
            // not duplicated. The const is dropped only to fit the slot's type.
            qel_put_slot(slot, {a.element_count, 0, const_cast<char *>(a.string_data)});
            break;
        // Number parameters are declared with a variable kind but take a value: the converted
        // number goes into the slot, and the callee changes only its own copy.
        case QEL_KIND_CARDINAL_VAR:
            if (!qel_lval_to_rval(&a) || !qel_coerce(&a, QEL_KIND_CARDINAL))
                ok = 0;
            else
                qel_store_cardinal(slot, a.cardinal);
            break;
        case QEL_KIND_FLOATING_VAR:
            if (!qel_lval_to_rval(&a) || !qel_coerce(&a, QEL_KIND_FLOATING))
                ok = 0;
            else
                qel_store_floating(slot, a.floating);
            break;
        // Arrays are passed by reference and keep the frame_depth they came with, so an array from
        // an outer call can be returned again without being taken for a local.
        case QEL_KIND_CARDINAL_ARY:
            if (a.kind != QEL_KIND_CARDINAL_ARY)
                ok = 0;
            else
                qel_put_slot(slot, {a.element_count, a.frame_depth, a.cardinal_data});
            break;
        case QEL_KIND_FLOATING_ARY:
            if (a.kind != QEL_KIND_FLOATING_ARY)
                ok = 0;
            else
                qel_put_slot(slot, {a.element_count, a.frame_depth, a.floating_data});
            break;
        case QEL_KIND_FUNCTION:
            if (a.kind != QEL_KIND_FUNCTION)
                ok = 0;
            else
                qel_put_function_slot(slot, a.function_data);
            break;
        default:
            ok = 0;
            break;
        }
    }
    if (!ok)
        warn("Error in parameter list");
    return ok;
}

int check_return(const qel_eval_context *context, const qel_function_data *f,
                 qel_value_tuple *result)
{
    // A void function ends with an empty tuple, whatever its body left in the result.
    if (f->return_type == QEL_KIND_VOID) {
        result->count = 0;
        return 1;
    }
    if (result->count != 1) {
        warn("tuple returned");
        return 0;
    }
    qel_value &v = result->elements[0];
    int ok = 0;
    switch (f->return_type) {
    case QEL_KIND_STRING:
        ok = v.kind == QEL_KIND_STRING;
        if (!ok)
            warn("string expected as return value");
        break;
    case QEL_KIND_CARDINAL_VAR:
        // This may read a returned local out of the callee's frame, which is why call runs the
        // check before releasing that frame.
        ok = qel_lval_to_rval(&v) && qel_coerce(&v, QEL_KIND_CARDINAL);
        break;
    case QEL_KIND_FLOATING_VAR:
        ok = qel_lval_to_rval(&v) && qel_coerce(&v, QEL_KIND_FLOATING);
        break;
    case QEL_KIND_CARDINAL_ARY:
    case QEL_KIND_FLOATING_ARY:
        if (v.kind == f->return_type) {
            // An array at the current depth lives in the frame about to go. At depth 3, an array
            // of depth 3 is refused, while one of depth 2, handed in by the caller, may be
            // returned.
            ok = v.frame_depth < context->depth;
            if (!ok)
                warn("Trying to return a local variable");
        }
        break;
    case QEL_KIND_FUNCTION:
        ok = v.kind == QEL_KIND_FUNCTION;
        break;
    default:
        break;
    }
    if (!ok)
        warn("Can't process return type");
    return ok;
}

int call(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *left,
         qel_value_tuple *right, const void *, const qel_operator *)
{
    if (left->count != 1 || left->elements[0].kind != QEL_KIND_FUNCTION ||
        !left->elements[0].function_data)
        return 0;
    qel_function_data *f = left->elements[0].function_data;
    // The hook is optional and is asked on every call, system or script, before a frame is taken,
    // so a stop here has nothing to clean up.
    if (qel_interrupt_check && qel_interrupt_check()) {
        warn("Script interrupted");
        return 0;
    }
    // For a system function the adapter alone handles the arguments and the result; bind_arguments
    // and check_return are not used.
    if (!f->script_function) {
        const qel_system_function *row = f->system_function;
        if (!row || !row->adapter)
            return 0;
        return row->adapter(context, result, left, right, row->routine, row);
    }
    qel_stack_frame frame;
    if (!qel_allocate_stack_frame(context, f->frame_size, &frame)) {
        warn("Can't allocate stack frame");
        return 0;
    }
    // Parameter slots and locals start from zero bytes instead of whatever an earlier call left in
    // this memory.
    memset(frame.base, 0, (size_t)f->frame_size);
    // From here on a failure is recorded in ok and not returned at once, so that the frame is
    // released on each path.
    int ok = 1;
    if (!bind_arguments(f, right, frame.base)) {
        warn("Can't process arguments for function %s", f->name);
        ok = 0;
    }
    if (ok) {
        // Emptied so that a value already in the tuple cannot pass for the function's return
        // value.
        result->count = 0;
        // Any status but failure counts as success, so check_return decides whether the body left
        // the right result.
        ok = qel_eval_statement_list(context, f->body, result) != QEL_STATUS_FAILED;
    }
    if (ok && !check_return(context, f, result)) {
        warn("Can't process return type of function %s", f->name);
        ok = 0;
    }
    qel_deallocate_stack_frame(context, f->frame_size, &frame);
    return ok;
}

const void *card_op(card_op_fn fn) { return reinterpret_cast<const void *>(fn); }

} // namespace

// The id fills the first two fields, and the null between hook and un is the same in all rows. A
// row gives un or bin, or neither.
#define ROW(id, name, kind, hook, un, bin, datum) {id, id, name, kind, hook, nullptr, un, bin, datum}
#define U QEL_OPKIND_UNARY
#define B QEL_OPKIND_BINARY
#define A QEL_OPKIND_ASSIGNMENT

// A row's position equals its id, and the parse tables refer to operators by that number, so rows
// cannot be moved or inserted without changing those tables. The datum must be of the type that
// the row's routine casts it to. Rows such as cast, -> and the _X: group have neither a routine
// nor a datum here.
const qel_operator qel_operators[QEL_OPERATOR_COUNT] = {
    ROW(0, "(none)", U, nullptr, nullptr, nullptr, nullptr),
    ROW(1, "cast", U, nullptr, nullptr, nullptr, nullptr),
    ROW(2, "++p", U, nullptr, increment, nullptr, &pre_or_post[0]),
    ROW(3, "--p", U, nullptr, increment, nullptr, &pre_or_post[1]),
    ROW(4, "p++", U, nullptr, increment, nullptr, &pre_or_post[2]),
    ROW(5, "p--", U, nullptr, increment, nullptr, &pre_or_post[3]),
    ROW(6, "-", U, nullptr, negation, nullptr, &una_ops),
    ROW(7, "bit_not", U, nullptr, cardinal_unary, nullptr, card_op(op_bitnot)),
    ROW(8, "log_not", U, nullptr, cardinal_unary, nullptr, card_op(op_lognot)),
    ROW(9, "address_of", U, nullptr, address_of, nullptr, nullptr),
    ROW(10, "deref", U, nullptr, deref, nullptr, nullptr),
    ROW(11, "->", B, nullptr, nullptr, nullptr, nullptr),
    ROW(12, ".", B, nullptr, nullptr, nullptr, nullptr),
    ROW(13, "()", QEL_OPKIND_CALL, nullptr, nullptr, call, nullptr),
    ROW(14, "[]", QEL_OPKIND_INDEX, nullptr, nullptr, index_op, nullptr),
    ROW(15, "*", B, nullptr, nullptr, arithmetic, &bin_ops[2]),
    ROW(16, "/", B, nullptr, nullptr, arithmetic, &bin_ops[3]),
    ROW(17, "%", B, nullptr, nullptr, cardinal_binary, card_op(op_rem)),
    ROW(18, "+", B, nullptr, nullptr, arithmetic, &bin_ops[0]),
    ROW(19, "-", B, nullptr, nullptr, arithmetic, &bin_ops[1]),
    ROW(20, "<<", B, nullptr, nullptr, cardinal_binary, card_op(op_shl)),
    ROW(21, ">>", B, nullptr, nullptr, cardinal_binary, card_op(op_shr)),
    ROW(22, "<", B, nullptr, nullptr, comparison, &bin_ops[4]),
    ROW(23, ">", B, nullptr, nullptr, comparison, &bin_ops[5]),
    ROW(24, "<=", B, nullptr, nullptr, comparison, &bin_ops[6]),
    ROW(25, ">=", B, nullptr, nullptr, comparison, &bin_ops[7]),
    ROW(26, "==", B, nullptr, nullptr, comparison, &bin_ops[8]),
    ROW(27, "!=", B, nullptr, nullptr, comparison, &bin_ops[9]),
    ROW(28, "&", B, nullptr, nullptr, cardinal_binary, card_op(op_and)),
    ROW(29, "^", B, nullptr, nullptr, cardinal_binary, card_op(op_xor)),
    ROW(30, "|", B, nullptr, nullptr, cardinal_binary, card_op(op_or)),
    ROW(31, "&&", B, and_hook, nullptr, cardinal_binary, card_op(op_land)),
    ROW(32, "||", B, or_hook, nullptr, cardinal_binary, card_op(op_lor)),
    ROW(33, "=", A, nullptr, nullptr, assignment, nullptr),
    ROW(34, "+=", A, nullptr, nullptr, arithmetic_compound, &bin_ops[0]),
    ROW(35, "-=", A, nullptr, nullptr, arithmetic_compound, &bin_ops[1]),
    ROW(36, "*=", A, nullptr, nullptr, arithmetic_compound, &bin_ops[2]),
    ROW(37, "/=", A, nullptr, nullptr, arithmetic_compound, &bin_ops[3]),
    ROW(38, "%=", A, nullptr, nullptr, cardinal_compound, card_op(op_rem)),
    ROW(39, "<<=", A, nullptr, nullptr, cardinal_compound, card_op(op_shl)),
    ROW(40, ">>=", A, nullptr, nullptr, cardinal_compound, card_op(op_shr)),
    ROW(41, "&=", A, nullptr, nullptr, cardinal_compound, card_op(op_and)),
    ROW(42, "^=", A, nullptr, nullptr, cardinal_compound, card_op(op_xor)),
    ROW(43, "|=", A, nullptr, nullptr, cardinal_compound, card_op(op_or)),
    ROW(44, ",", B, nullptr, nullptr, comma, nullptr),
    ROW(45, "_X:", U, nullptr, nullptr, nullptr, nullptr),
    ROW(46, "_Y:", U, nullptr, nullptr, nullptr, nullptr),
    ROW(47, "_L:", U, nullptr, nullptr, nullptr, nullptr),
    ROW(48, "_P:", U, nullptr, nullptr, nullptr, nullptr),
};
