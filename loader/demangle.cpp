// C++ name demangler. It decodes and prints in one pass over the encoding,
// descending recursively into nested constructs; a construct that must be
// parsed before it can be printed in its place (the parameters of a
// function type before its return type, a class qualifier before the name)
// is parsed a first time with output suppressed.
//
// Names, template argument lists and placeholders come first in this file,
// then types, parameter lists, constants and the operator codes; the two
// halves call each other.
//
// Hostile encodings: every scan stops at the end of the text being decoded,
// nesting deeper than DEPTH_MAX constructs is a fault, and so is a call that
// takes more than its work budget (nested function types are walked twice
// at each level, so the work of a name can grow exponentially with its
// nesting long before the depth limit is reached).
#include "loader/demangle.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

enum { DEPTH_MAX = 200 };
// Work allowed for one call: a base plus a share per character of the text.
// Real names take a small fraction of it.
enum : uint32_t { BUDGET_BASE = 100000, BUDGET_PER_CHAR = 64 };

struct decode_state {
    uint32_t limit;           // length of the text; no length read may exceed it
    char *buffer;
    uint32_t length;          // characters emitted, also past the buffer's end
    uint32_t size;            // bytes of the buffer for output, NUL included
    int error;
    int overflow;
    int suppression;          // above 0: emitted characters are discarded
    const char *constant_bound;  // end of the template list being decoded
    uint32_t expansion;       // expanded length of a compressed identifier
    // The identifier was compressed; its expansion (even an empty one) takes
    // expansion + 1 bytes of the buffer.
    int compressed;
    // Where the text being decoded ends: its NUL, or the end of the bounded
    // full name being decoded. Positions never pass it.
    const char *end;
    int depth;
    uint32_t steps;
    uint32_t budget;
};

struct template_context {
    uint32_t level;
    const char *mark;
    int recording;
    int plain;
    int binding;
    int first_binding;
    int pt_seen;
};

// --- Text access -----------------------------------------------------------

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The character i places after p, or 0 at and past the end of the text.
inline int At(const decode_state *ds, const char *p, size_t i = 0)
{
    return (size_t)(ds->end - p) > i ? (unsigned char)p[i] : 0;
}

bool Starts(const decode_state *ds, const char *p, const char *lit)
{
    for (size_t i = 0; lit[i]; i++)
        if (At(ds, p, i) != (unsigned char)lit[i])
            return false;
    return true;
}

// True when lit stands at p and ends at or before stop.
bool StartsBefore(const char *p, const char *stop, const char *lit)
{
    size_t n = strlen(lit);
    return p <= stop && (size_t)(stop - p) >= n && memcmp(p, lit, n) == 0;
}

// --- Output and faults -----------------------------------------------------

void set_decode_error(decode_state *ds)
{
    if (ds->error)
        return;
    ds->error = 1;
    ds->suppression++;  // never lowered again in this call
}

// One unit of work; false (and the fault set) once the budget is spent.
bool Tick(decode_state *ds)
{
    if (ds->steps >= ds->budget) {
        set_decode_error(ds);
        return false;
    }
    ds->steps++;
    return true;
}

void emit_char(decode_state *ds, char c)
{
    if (!Tick(ds) || ds->suppression > 0)
        return;
    if (!ds->overflow) {
        if (ds->length < ds->size - 1) {
            ds->buffer[ds->length] = c;
        } else {
            ds->overflow = 1;
            ds->buffer[ds->size - 1] = 0;
        }
    }
    ds->length++;
}

void emit_text(decode_state *ds, const char *text)
{
    for (; *text; text++)
        emit_char(ds, *text);
}

void EmitRange(decode_state *ds, const char *from, const char *to)
{
    for (; from < to; from++)
        emit_char(ds, *from);
}

// Entered by every recursive operation: after a fault nothing more can be
// printed, so the operation returns at once; too deep a nesting or a spent
// budget is a fault.
struct Nest {
    decode_state *ds;
    bool ok;
    explicit Nest(decode_state *d) : ds(d)
    {
        ds->depth++;
        if (ds->depth > DEPTH_MAX)
            set_decode_error(ds);
        ok = !ds->error && Tick(ds);
    }
    ~Nest() { ds->depth--; }
    Nest(const Nest &) = delete;
    Nest &operator=(const Nest &) = delete;
};

// --- Numbers ---------------------------------------------------------------

// A decimal length, at most limit.
uint32_t read_number(decode_state *ds, const char **pp)
{
    const char *p = *pp;
    if (!IsDigit(At(ds, p))) {
        set_decode_error(ds);
        return 0;
    }
    uint64_t v = 0;
    while (IsDigit(At(ds, p)) && Tick(ds)) {
        v = v * 10 + (uint64_t)(*p - '0');
        if (v > ds->limit) {
            set_decode_error(ds);
            v = ds->limit;
            break;
        }
        p++;
    }
    *pp = p;
    return (uint32_t)v;
}

// A decimal number without upper check (saturating).
uint32_t read_count(decode_state *ds, const char **pp)
{
    const char *p = *pp;
    if (!IsDigit(At(ds, p))) {
        set_decode_error(ds);
        return 0;
    }
    uint64_t v = 0;
    for (; IsDigit(At(ds, p)) && Tick(ds); p++) {
        v = v * 10 + (uint64_t)(*p - '0');
        if (v > UINT32_MAX)
            v = UINT32_MAX;
    }
    *pp = p;
    return (uint32_t)v;
}

uint32_t read_digit(decode_state *ds, const char **pp)
{
    int c = At(ds, *pp);
    if (!IsDigit(c)) {
        set_decode_error(ds);
        return 0;
    }
    (*pp)++;
    return (uint32_t)(c - '0');
}

// `_` digits `_`; two digits and a `_` that lies before the constant bound;
// otherwise one digit.
uint32_t read_short_number(decode_state *ds, const char **pp)
{
    const char *p = *pp;
    if (At(ds, p) == '_') {
        p++;
        uint32_t v = read_number(ds, &p);
        if (At(ds, p) == '_')
            p++;
        else
            set_decode_error(ds);
        *pp = p;
        return v;
    }
    if (IsDigit(At(ds, p)) && IsDigit(At(ds, p, 1)) && At(ds, p, 2) == '_' &&
        (!ds->constant_bound || p + 2 < ds->constant_bound)) {
        *pp = p + 3;
        return (uint32_t)((p[0] - '0') * 10 + (p[1] - '0'));
    }
    return read_digit(ds, pp);
}

// --- Operations of both halves ---------------------------------------------

const char *decode_full_name(decode_state *ds, const char *p, const char *bound);
const char *decode_simple_name(decode_state *ds, const char *p, const char *bound, int top, const char *cls,
                               template_context *ctx);
const char *decode_class_name(decode_state *ds, const char *p, int last, template_context *ctx);
const char *decode_class_component(decode_state *ds, const char *p, template_context *ctx);
const char *decode_template_param(decode_state *ds, const char *p, int nontype);
const char *decode_template_args(decode_state *ds, const char *p, int ps, template_context *ctx);
const char *print_type(decode_state *ds, const char *p);
const char *print_type_prefix(decode_state *ds, const char *p, int ptr, int trailing);
void print_type_suffix(decode_state *ds, const char *p, int afterPtr);
const char *match_operator_name(decode_state *ds, const char *p, size_t *codeLength);
const char *decode_constant(decode_state *ds, const char *p);
const char *decode_parameter_list(decode_state *ds, const char *p);

// --- Names -------------------------------------------------------------------

// A placeholder's printed name: T1, U1, V1 (N1, O1, P1 for non-type
// parameters) by level, else T_level_index.
void EmitPlaceholder(decode_state *ds, int nontype, uint32_t level, uint32_t index)
{
    char scratch[32];
    if (level >= 1 && level <= 3)
        snprintf(scratch, sizeof scratch, "%c%lu", (nontype ? "NOP" : "TUV")[level - 1], (unsigned long)index);
    else
        snprintf(scratch, sizeof scratch, "%c_%lu_%lu", nontype ? 'N' : 'T', (unsigned long)level,
                 (unsigned long)index);
    emit_text(ds, scratch);
}

void EmitBlock(decode_state *ds, uint32_t block)
{
    if (block) {
        char scratch[32];
        snprintf(scratch, sizeof scratch, "[block %lu]", (unsigned long)block);
        emit_text(ds, scratch);
    }
    emit_text(ds, "::");
}

// Where a `__ps__` list ended or a `__S` marker stood.
void NotePosition(template_context *ctx, const char *pos)
{
    if (!ctx)
        return;
    if (ctx->recording)
        ctx->mark = pos;
    else if (ctx->plain && pos == ctx->mark)
        ctx->plain = 0;
}

// `Z` index [`_` level] [`__tm__` list] `Z`.
const char *decode_template_param(decode_state *ds, const char *p, int nontype)
{
    Nest nest(ds);
    if (!nest.ok)
        return p;
    p++;
    uint32_t index = read_count(ds, &p);
    uint32_t level = 1;
    if (At(ds, p) == '_' && At(ds, p, 1) != '_') {
        p++;
        level = read_count(ds, &p);
    }
    EmitPlaceholder(ds, nontype, level, index);
    if (Starts(ds, p, "__tm__"))
        p = decode_template_args(ds, p + 6, 0, nullptr);
    if (At(ds, p) == 'Z')
        p++;
    else
        set_decode_error(ds);
    return p;
}

// A template argument list after `__pt__`, `__tm__` or `__ps__`.
const char *decode_template_args(decode_state *ds, const char *p, int ps, template_context *ctx)
{
    Nest nest(ds);
    if (!nest.ok)
        return p;
    if (ctx && !ps)
        ctx->level++;
    emit_char(ds, '<');
    uint32_t len = read_number(ds, &p);
    const char *start = p;
    if (At(ds, p) == '_')
        p++;
    else
        set_decode_error(ds);
    const char *listEnd = (size_t)(ds->end - start) >= len ? start + len : ds->end;
    for (uint32_t n = 1; !ds->error; n++) {
        int c = At(ds, p);
        if (c == 0 || c == '_') {
            set_decode_error(ds);
            break;
        }
        int placeholder = ctx && !ps && !ctx->pt_seen && !ctx->plain;
        if (placeholder) {
            if (ctx->binding) {
                ds->suppression--;
                emit_text(ds, ctx->first_binding ? " [with " : ", ");
                ctx->first_binding = 0;
            }
            EmitPlaceholder(ds, c == 'X', ctx->level, n);
            if (ctx->binding)
                emit_char(ds, '=');
            else
                ds->suppression++;
        }
        if (c == 'X') {
            const char *saved = ds->constant_bound;
            ds->constant_bound = listEnd;
            p = decode_constant(ds, p + 1);
            ds->constant_bound = saved;
        } else {
            p = print_type(ds, p);
        }
        if (placeholder) {
            if (ctx->binding)
                ds->suppression++;
            else
                ds->suppression--;
        }
        if ((uint64_t)(p - start) >= len)
            break;
        emit_text(ds, ", ");
    }
    emit_char(ds, '>');
    return p;
}

// A `__S` marker at q (before stop) is skipped and its position noted.
const char *SkipMarker(const char *q, const char *stop, template_context *ctx)
{
    if (StartsBefore(q, stop, "__S")) {
        NotePosition(ctx, q);
        q += 3;
    }
    return q;
}

// A simple name with its template lists; bound (or null) is where the name
// must end.
const char *decode_simple_name(decode_state *ds, const char *p, const char *bound, int top, const char *cls,
                               template_context *ctx)
{
    Nest nest(ds);
    if (!nest.ok)
        return p;
    const char *stop = bound ? bound : ds->end;
    const char *q = nullptr;
    if ((!bound || bound - p > 3) && At(ds, p) == '_' && At(ds, p, 1) == '_') {
        size_t codeLength = 0;
        const char *op;
        if (At(ds, p, 2) == 'c' && At(ds, p, 3) == 't') {
            q = p + 4;
            if (cls)
                decode_class_name(ds, cls, 1, nullptr);
            else
                emit_text(ds, "__ct");
        } else if (At(ds, p, 2) == 'd' && At(ds, p, 3) == 't') {
            q = p + 4;
            if (cls) {
                emit_char(ds, '~');
                decode_class_name(ds, cls, 1, nullptr);
            } else {
                emit_text(ds, "__dt");
            }
        } else if (At(ds, p, 2) == 'o' && At(ds, p, 3) == 'p') {
            emit_text(ds, "operator ");
            q = print_type(ds, p + 4);
        } else if ((op = match_operator_name(ds, p + 2, &codeLength)) != nullptr) {
            emit_text(ds, "operator ");
            emit_text(ds, op);
            q = p + 2 + codeLength;
        } else if (bound && At(ds, p, 2) == 'N') {
            emit_text(ds, "<unnamed>");
            q = bound;
        }
        if (q && q > stop) {
            set_decode_error(ds);
            return q;
        }
    }
    if (!q) {
        // Up to the first `__` past the first character that is not
        // followed by a third `_` (outside the top level only one that
        // starts a template list or a marker).
        for (q = p; q < stop && Tick(ds); q++) {
            if (q == p || q[0] != '_' || stop - q < 2 || q[1] != '_' || (stop - q > 2 && q[2] == '_'))
                continue;
            if (top)
                break;
            if (StartsBefore(q, stop, "__tm") || StartsBefore(q, stop, "__ps") || StartsBefore(q, stop, "__pt") ||
                StartsBefore(q, stop, "__S"))
                break;
        }
        EmitRange(ds, p, q);
    }
    int psSeen = 0;
    if (StartsBefore(q, stop, "__ps__") && stop - q > 6) {
        q = decode_template_args(ds, q + 6, 1, ctx);
        if (q > stop) {
            set_decode_error(ds);
            return q;
        }
        NotePosition(ctx, q);
        psSeen = 1;
    }
    q = SkipMarker(q, stop, ctx);
    if ((StartsBefore(q, stop, "__pt__") || StartsBefore(q, stop, "__tm__")) && stop - q > 6) {
        if (q[2] == 'p' && ctx)
            ctx->pt_seen = 1;
        int raised = psSeen && ctx && !ctx->binding;
        if (raised)
            ds->suppression++;
        q = decode_template_args(ds, q + 6, 0, ctx);
        if (raised)
            ds->suppression--;
        if (q > stop) {
            set_decode_error(ds);
            return q;
        }
        q = SkipMarker(q, stop, ctx);
    }
    if (q != stop && !(top && At(ds, q) == '_' && At(ds, q, 1) == '_'))
        set_decode_error(ds);
    return q;
}

// The local-name form: the first k characters of the name at p name an
// entity of the enclosing full name that follows `__L` block `__`.
const char *DecodeLocalName(decode_state *ds, const char *p, uint32_t k, const char *nameEnd,
                            template_context *ctx)
{
    const char *r = p + k + 3;
    uint32_t block = read_count(ds, &r);
    if (r > nameEnd || nameEnd - r < 2 || r[0] != '_' || r[1] != '_') {
        set_decode_error(ds);
        return r;
    }
    r += 2;
    if (r == nameEnd) {
        set_decode_error(ds);
        return r;
    }
    r = decode_full_name(ds, r, nameEnd);
    EmitBlock(ds, block);
    decode_simple_name(ds, p, p + k, 0, nullptr, ctx);
    return r;
}

// One component of a class name: a placeholder or a length-prefixed name.
const char *decode_class_component(decode_state *ds, const char *p, template_context *ctx)
{
    Nest nest(ds);
    if (!nest.ok)
        return p;
    if (At(ds, p) == 'Z')
        return decode_template_param(ds, p, 0);
    uint32_t len = read_number(ds, &p);
    if (ds->error)
        return p;
    if (len == 0 || (size_t)(ds->end - p) < len) {
        set_decode_error(ds);
        return p;
    }
    const char *nameEnd = p + len;
    for (uint32_t k = 1; k + 7 <= len && Tick(ds); k++)
        if (p[k] == '_' && p[k + 1] == '_' && p[k + 2] == 'L')
            return DecodeLocalName(ds, p, k, nameEnd, ctx);
    return decode_simple_name(ds, p, nameEnd, 0, nullptr, ctx);
}

// `Q` count `_` and that many components, or one component; in last mode
// only the last component prints.
const char *decode_class_name(decode_state *ds, const char *p, int last, template_context *ctx)
{
    Nest nest(ds);
    if (!nest.ok)
        return p;
    if (At(ds, p) != 'Q')
        return decode_class_component(ds, p, ctx);
    p++;
    uint32_t count = read_count(ds, &p);
    if (At(ds, p) != '_') {
        set_decode_error(ds);
        return p;
    }
    p++;
    for (uint32_t i = 0; i < count && !ds->error; i++) {
        int hide = last && i + 1 < count;
        if (i > 0 && !last)
            emit_text(ds, "::");
        if (hide)
            ds->suppression++;
        p = decode_class_component(ds, p, ctx);
        if (hide)
            ds->suppression--;
    }
    return p;
}

// The body of decode_full_name, within the text's current end.
const char *FullName(decode_state *ds, const char *p)
{
    template_context ctx = {};
    ctx.recording = 1;
    ds->suppression++;
    const char *q = decode_simple_name(ds, p, nullptr, 1, nullptr, &ctx);
    ds->suppression--;
    const char *mark = ctx.mark;
    ctx = template_context{};
    ctx.mark = mark;
    if (ds->error)
        return q;
    if (q == ds->end)
        return decode_simple_name(ds, p, nullptr, 1, nullptr, nullptr);
    if (At(ds, q) != '_' || At(ds, q, 1) != '_') {
        set_decode_error(ds);
        return q;
    }
    const char *cls = nullptr;      // class qualifier
    const char *ftype = nullptr;    // function type
    const char *nameEnd = nullptr;  // bound of a local entity's name
    const char *result = q;
    if (At(ds, q, 2) == 'L') {
        const char *r = q + 3;
        uint32_t block = read_count(ds, &r);
        if (At(ds, r) != '_' || At(ds, r, 1) != '_') {
            set_decode_error(ds);
            return r;
        }
        r += 2;
        if (r == ds->end) {
            set_decode_error(ds);
            return r;
        }
        result = decode_full_name(ds, r, nullptr);
        EmitBlock(ds, block);
        nameEnd = q;
    } else if (At(ds, q, 2) == 'F') {
        ftype = q + 2;
    } else {
        cls = q + 2;
        ds->suppression++;
        if (!ctx.mark)
            ctx.recording = 1;
        const char *r = decode_class_name(ds, cls, 0, &ctx);
        ctx.recording = 0;
        ds->suppression--;
        if (r == ds->end || (At(ds, r) == '_' && At(ds, r, 1) == '_')) {
            result = r;
        } else {
            ftype = r;
            if (At(ds, ftype) == 'S')
                ftype++;
        }
    }
    if (ds->error)
        return result;
    if (ftype)
        result = print_type_prefix(ds, ftype, 0, 1);
    ctx.level = 0;
    if (cls) {
        ctx.plain = ctx.mark != nullptr;
        decode_class_name(ds, cls, 0, &ctx);
        ctx.plain = 0;
        emit_text(ds, "::");
    }
    decode_simple_name(ds, p, nameEnd, 1, cls, &ctx);
    if (ftype)
        print_type_suffix(ds, ftype, 0);
    if (!ctx.pt_seen && ctx.level != 0) {
        // The binding list: the same walk again, printing only the
        // placeholders' actual arguments.
        ctx.level = 0;
        ctx.binding = 1;
        ctx.first_binding = 1;
        ds->suppression++;
        if (cls) {
            ctx.plain = ctx.mark != nullptr;
            decode_class_name(ds, cls, 0, &ctx);
            ctx.plain = 0;
        }
        decode_simple_name(ds, p, nameEnd, 1, cls, &ctx);
        ds->suppression--;
        if (!ctx.first_binding)
            emit_char(ds, ']');
    }
    return result;
}

// A full name; bound (or null) is where it ends, and it counts as the end
// of the text for everything inside the name.
const char *decode_full_name(decode_state *ds, const char *p, const char *bound)
{
    Nest nest(ds);
    if (!nest.ok)
        return p;
    const char *saved = ds->end;
    if (bound && bound < ds->end)
        ds->end = bound;
    const char *r = FullName(ds, p);
    ds->end = saved;
    return r;
}

// The class of a virtual function table: a length written before a
// qualified name is skipped.
const char *VtableClass(decode_state *ds, const char *p)
{
    const char *q = p;
    while (IsDigit(At(ds, q)) && Tick(ds))
        q++;
    if (q != p && At(ds, q) == 'Q') {
        const char *r = q + 1;
        if (IsDigit(At(ds, r))) {
            while (IsDigit(At(ds, r)) && Tick(ds))
                r++;
            if (At(ds, r) == '_')
                p = q;
        }
    }
    return decode_class_name(ds, p, 0, nullptr);
}

// The special names of compiler-made objects, then any full name.
const char *DecodeText(decode_state *ds, const char *p)
{
    static const struct {
        const char *prefix;
        const char *text;
    } kFlags[] = {
        {"__CBI__", "can-be-instantiated flag for "},
        {"__DNI__", "do-not-instantiate flag for "},
        {"__TIR__", "template-instantiation-request flag for "},
        {"__LSG__", "initialization guard variable for "},
    };
    if (Starts(ds, p, "__vtbl__")) {
        emit_text(ds, "virtual function table for ");
        p = VtableClass(ds, p + 8);
        if (Starts(ds, p, "__A")) {
            emit_text(ds, " (ambiguous)");
            p += 3;
        }
        for (int i = 0; i < 2 && !ds->error && Starts(ds, p, "__"); i++) {
            emit_text(ds, " in ");
            p = VtableClass(ds, p + 2);
        }
        return p;
    }
    for (const auto &f : kFlags)
        if (Starts(ds, p, f.prefix)) {
            emit_text(ds, f.text);
            return decode_full_name(ds, p + 7, nullptr);
        }
    if (Starts(ds, p, "__TID_")) {
        emit_text(ds, "type identifier for ");
        return print_type(ds, p + 6);
    }
    if (Starts(ds, p, "__T_")) {
        emit_text(ds, "typeinfo for ");
        return print_type(ds, p + 4);
    }
    if (Starts(ds, p, "__VFE__")) {
        emit_text(ds, "surrogate in class ");
        p = print_type(ds, p + 7);
        if (!Starts(ds, p, "__")) {
            set_decode_error(ds);
            return p;
        }
        emit_text(ds, " for ");
        return decode_full_name(ds, p + 2, nullptr);
    }
    if (Starts(ds, p, "__Q"))
        return decode_class_name(ds, p + 2, 0, nullptr);
    if (Starts(ds, p, "__STV__")) {
        const char *name = p + 7;
        for (const char *q = name;; q++) {
            if (!At(ds, q)) {
                set_decode_error(ds);
                return q;
            }
            if (q > name && q[0] == '_' && At(ds, q, 1) == '_')
                return ds->end;
            emit_char(ds, *q);
        }
    }
    if (Starts(ds, p, "__STF__")) {
        decode_full_name(ds, p + 7, nullptr);
        return ds->end;
    }
    if (Starts(ds, p, "__") && IsDigit(At(ds, p, 2))) {
        const char *q = p + 2;
        while (IsDigit(At(ds, q)) && Tick(ds))
            q++;
        if (At(ds, q) == '_' && IsDigit(At(ds, q, 1))) {
            q++;
            while (IsDigit(At(ds, q)) && Tick(ds))
                q++;
            if (At(ds, q) != '_') {
                set_decode_error(ds);
                return q;
            }
            q++;
        } else if (!IsLetter(At(ds, q))) {
            set_decode_error(ds);
            return q;
        }
        EmitRange(ds, q, ds->end);
        return ds->end;
    }
    return decode_full_name(ds, p, nullptr);
}

// --- Types ---------------------------------------------------------------------

const char *MemoryQualifier(int c)
{
    switch (c) {
    case 'C': return "_cache_region";
    case 'L': return "_L";
    case 'N': return "_nosat";
    case 'P': return "_P";
    case 'X': return "_X";
    case 'Y': return "_Y";
    case 'c': return "_circ";
    case 'e': return "_external";
    case 'i': return "_internal";
    case 'n': return "_near";
    case 'p': return "_packed";
    default: return nullptr;
    }
}

// Length of the qualifier code at p, 0 when none stands there.
int QualifierLength(const decode_state *ds, const char *p)
{
    int c = At(ds, p);
    if (c == 'C' || c == 'V')
        return 1;
    if (c == 'E' && At(ds, p, 1) == 'Q' && MemoryQualifier(At(ds, p, 2)))
        return 3;
    return 0;
}

const char *print_qualifiers(decode_state *ds, const char *p, int trailing)
{
    int n = 0;
    for (int len; (len = QualifierLength(ds, p)) != 0 && Tick(ds); p += len) {
        if (n++)
            emit_char(ds, ' ');
        emit_text(ds, len == 3 ? MemoryQualifier(p[2]) : *p == 'C' ? "const" : "volatile");
    }
    if (trailing && n)
        emit_char(ds, ' ');
    return p;
}

const char *SkipQualifiers(decode_state *ds, const char *p)
{
    for (int len; (len = QualifierLength(ds, p)) != 0 && Tick(ds);)
        p += len;
    return p;
}

const char *print_base_type(decode_state *ds, const char *p)
{
    Nest nest(ds);
    if (!nest.ok)
        return p;
    p = print_qualifiers(ds, p, 1);
    int c = At(ds, p);
    if (IsDigit(c) || c == 'Q' || c == 'Z')
        return decode_class_name(ds, p, 0, nullptr);
    if (c == 'S' || c == 'U') {
        emit_text(ds, c == 'S' ? "signed " : "unsigned ");
        c = At(ds, ++p);
    }
    const char *text = nullptr;
    switch (c) {
    case 'v': text = "void"; break;
    case 'c': text = "char"; break;
    case 'w': text = "wchar_t"; break;
    case 'b': text = "bool"; break;
    case 's': text = "short"; break;
    case 'i': text = "int"; break;
    case 'l': text = "long"; break;
    case 'L': text = "long long"; break;
    case 'f': text = "float"; break;
    case 'd': text = "double"; break;
    case 'r': text = "long double"; break;
    case 'E':
        if (At(ds, p, 1) == 'f' || At(ds, p, 1) == 'F') {
            emit_text(ds, At(ds, p, 1) == 'f' ? "_fract" : "long _fract");
            return p + 2;
        }
        break;
    default: break;
    }
    if (!text) {
        set_decode_error(ds);
        return p;
    }
    emit_text(ds, text);
    return p + 1;
}

// The part of the type at p before a declared name; returns the position
// after the whole type.
const char *print_type_prefix(decode_state *ds, const char *p, int ptr, int trailing)
{
    Nest nest(ds);
    if (!nest.ok)
        return p;
    const char *q = SkipQualifiers(ds, p);
    const char *r;
    const char *t;
    switch (At(ds, q)) {
    case 'P':
    case 'R':
        r = print_type_prefix(ds, q + 1, 1, 1);
        emit_char(ds, *q == 'P' ? '*' : '&');
        print_qualifiers(ds, p, 1);
        return r;
    case 'M':
        ds->suppression++;
        t = decode_class_name(ds, q + 1, 0, nullptr);
        ds->suppression--;
        r = print_type_prefix(ds, t, 1, 1);
        decode_class_name(ds, q + 1, 0, nullptr);
        emit_text(ds, "::*");
        print_qualifiers(ds, p, 1);
        return r;
    case 'F':
        t = q + 1;
        if (At(ds, t) == 'K')
            t++;
        ds->suppression++;
        t = decode_parameter_list(ds, t);
        ds->suppression--;
        r = t;
        if (At(ds, t) == '_' && At(ds, t, 1) != '_')
            r = print_type_prefix(ds, t + 1, 0, 1);
        if (ptr)
            emit_char(ds, '(');
        return r;
    case 'A':
        t = q + 1;
        if (At(ds, t) == '_') {
            ds->suppression++;
            t = decode_constant(ds, t + 1);
            ds->suppression--;
        } else {
            while (IsDigit(At(ds, t)) && Tick(ds))
                t++;
        }
        if (At(ds, t) != '_') {
            set_decode_error(ds);
            return t;
        }
        r = print_type_prefix(ds, t + 1, 0, 1);
        if (ptr)
            emit_char(ds, '(');
        return r;
    default:
        r = print_base_type(ds, p);
        if (trailing)
            emit_char(ds, ' ');
        return r;
    }
}

// The part of the type at p after a declared name.
void print_type_suffix(decode_state *ds, const char *p, int afterPtr)
{
    Nest nest(ds);
    if (!nest.ok)
        return;
    while (!ds->error && Tick(ds)) {
        const char *begin = p;
        const char *q = SkipQualifiers(ds, p);
        int c = At(ds, q);
        if (c == 'A') {
            if (afterPtr)
                emit_char(ds, ')');
            emit_char(ds, '[');
            q++;
            if (At(ds, q) == '_') {
                q = decode_constant(ds, q + 1);
            } else if (At(ds, q) == '0' && At(ds, q, 1) == '_') {
                q++;
            } else {
                for (; IsDigit(At(ds, q)); q++)
                    emit_char(ds, *q);
            }
            if (At(ds, q) != '_') {
                set_decode_error(ds);
                return;
            }
            emit_char(ds, ']');
            p = q + 1;
            afterPtr = 0;
        } else if (c == 'F') {
            if (afterPtr)
                emit_char(ds, ')');
            const char *t = q + 1;
            if (At(ds, t) == 'K')
                t++;
            t = decode_parameter_list(ds, t);
            if (q != begin) {
                emit_char(ds, ' ');
                print_qualifiers(ds, begin, 0);
            }
            if (At(ds, t) != '_' || At(ds, t, 1) == '_')
                return;
            p = t + 1;
            afterPtr = 0;
        } else if (c == 'M') {
            ds->suppression++;
            p = decode_class_name(ds, q + 1, 0, nullptr);
            ds->suppression--;
            afterPtr = 1;
        } else if (c == 'P' || c == 'R') {
            p = q + 1;
            afterPtr = 1;
        } else {
            return;
        }
    }
}

const char *print_type(decode_state *ds, const char *p)
{
    Nest nest(ds);
    if (!nest.ok)
        return p;
    const char *r = print_type_prefix(ds, p, 0, 0);
    print_type_suffix(ds, p, 0);
    return r;
}

bool EndsParameters(int c)
{
    return c == 0 || c == '_' || c == 'e';
}

// "(" parameters ")" after the `F`; a `_` that ends the list stays.
const char *decode_parameter_list(decode_state *ds, const char *p)
{
    Nest nest(ds);
    if (!nest.ok)
        return p;
    emit_char(ds, '(');
    const char *remembered[10] = {};
    uint32_t next = 1;
    int any = 0, isVoid = 0;
    if (At(ds, p) == 'v') {
        p++;
        isVoid = 1;
    } else {
        while (!EndsParameters(At(ds, p)) && !ds->error) {
            int c = At(ds, p);
            if (c == 'T' || c == 'N') {
                p++;
                uint32_t count = c == 'N' ? read_digit(ds, &p) : 1;
                uint32_t d = read_digit(ds, &p);
                if (ds->error || d == 0 || d >= next || !remembered[d]) {
                    set_decode_error(ds);
                    break;
                }
                for (uint32_t i = 0; i < count && !ds->error; i++, next++) {
                    if (i)
                        emit_text(ds, ", ");
                    print_type(ds, remembered[d]);
                }
            } else {
                const char *start = p;
                p = print_type(ds, p);
                if (next <= 9)
                    remembered[next] = start;
                next++;
            }
            any = 1;
            if (!EndsParameters(At(ds, p)))
                emit_text(ds, ", ");
        }
    }
    if (At(ds, p) == 'e') {
        if (any)
            emit_text(ds, ", ...");
        else if (isVoid)
            emit_text(ds, "...");
        else
            set_decode_error(ds);
        p++;
    }
    emit_char(ds, ')');
    return p;
}

// --- Operators and constants ---------------------------------------------------

struct OperatorCode {
    const char *code;
    const char *text;
};

// Tried in this order: the longer codes first; the last four are followed
// by a type in an operator expression.
const OperatorCode kOperators[] = {
    {"apl", "+="},   {"ami", "-="},     {"amu", "*="}, {"adv", "/="}, {"amd", "%="},  {"aer", "^="},
    {"aad", "&="},   {"aor", "|="},     {"ars", ">>="}, {"als", "<<="}, {"nwa", "new[]"}, {"dla", "delete[]"},
    {"nw", "new"},   {"dl", "delete"},  {"pl", "+"},   {"mi", "-"},   {"ml", "*"},    {"dv", "/"},
    {"md", "%"},     {"er", "^"},       {"ad", "&"},   {"or", "|"},   {"co", "~"},    {"nt", "!"},
    {"as", "="},     {"lt", "<"},       {"gt", ">"},   {"ls", "<<"},  {"rs", ">>"},   {"eq", "=="},
    {"ne", "!="},    {"le", "<="},      {"ge", ">="},  {"aa", "&&"},  {"oo", "||"},   {"pp", "++"},
    {"mm", "--"},    {"cm", ","},       {"rm", "->*"}, {"rf", "->"},  {"cl", "()"},   {"vc", "[]"},
    {"cs", "cast"},  {"sz", "sizeof("}, {"af", "__ALIGNOF__("}, {"uu", "__uuidof("},
};
const size_t kOperatorCount = sizeof kOperators / sizeof kOperators[0];
const size_t kTypeOperators = 4;

const char *lookup_operator(decode_state *ds, const char *p, size_t *codeLength, int *typeFollows)
{
    for (size_t i = 0; i < kOperatorCount; i++)
        if (Starts(ds, p, kOperators[i].code)) {
            *codeLength = strlen(kOperators[i].code);
            *typeFollows = i >= kOperatorCount - kTypeOperators;
            return kOperators[i].text;
        }
    return nullptr;
}

// An operator code accepted as a name: followed by the end or by `__`.
const char *match_operator_name(decode_state *ds, const char *p, size_t *codeLength)
{
    int typeFollows;
    const char *text = lookup_operator(ds, p, codeLength, &typeFollows);
    if (!text)
        return nullptr;
    const char *q = p + *codeLength;
    if (!At(ds, q) || (At(ds, q) == '_' && At(ds, q, 1) == '_'))
        return text;
    return nullptr;
}

// `O` operator [type] count operands `O`.
const char *decode_operator_expression(decode_state *ds, const char *p)
{
    Nest nest(ds);
    if (!nest.ok)
        return p;
    p++;
    size_t codeLength;
    int typeFollows;
    const char *text = lookup_operator(ds, p, &codeLength, &typeFollows);
    if (!text) {
        set_decode_error(ds);
        return p;
    }
    p += codeLength;
    emit_char(ds, '(');
    if (typeFollows) {
        if (strcmp(text, "cast") == 0) {
            emit_char(ds, '(');
            text = "";
        } else {
            emit_text(ds, text);
        }
        p = print_type(ds, p);
        emit_char(ds, ')');
    }
    switch (read_digit(ds, &p)) {
    case 0:
        break;
    case 1:
        emit_text(ds, text);
        p = decode_constant(ds, p);
        break;
    case 2:
        p = decode_constant(ds, p);
        emit_text(ds, text);
        p = decode_constant(ds, p);
        break;
    case 3:
        p = decode_constant(ds, p);
        emit_text(ds, text);
        p = decode_constant(ds, p);
        emit_char(ds, ':');
        p = decode_constant(ds, p);
        break;
    default:
        set_decode_error(ds);
        return p;
    }
    emit_char(ds, ')');
    if (At(ds, p) == 'O')
        p++;
    else
        set_decode_error(ds);
    return p;
}

// A member-pointer constant after `LM`; cls is the class of its cast type.
const char *DecodeMemberPointer(decode_state *ds, const char *p, const char *cast, const char *cls)
{
    while (IsDigit(At(ds, p)) && Tick(ds))
        p++;
    if (At(ds, p) != '_' || At(ds, p, 1) != 'L') {
        set_decode_error(ds);
        return p;
    }
    p += 2;
    uint32_t count;
    if (At(ds, p) == '_') {
        p++;
        count = read_count(ds, &p);
        if (At(ds, p) != '_') {
            set_decode_error(ds);
            return p;
        }
        p++;
    } else {
        count = read_digit(ds, &p);
    }
    const char *value = p;
    while ((IsDigit(At(ds, p)) || At(ds, p) == 'n') && Tick(ds))
        p++;
    const char *valueEnd = p;
    if (At(ds, p) != '_') {
        set_decode_error(ds);
        return p;
    }
    p++;
    if (value < valueEnd && *value == 'n') {
        emit_char(ds, '&');
        decode_class_name(ds, cls, 0, nullptr);
        emit_text(ds, "::");
        return decode_class_component(ds, p, nullptr);
    }
    if (At(ds, p) != '0') {
        set_decode_error(ds);
        return p;
    }
    p++;
    if (count == 1 && valueEnd - value == 1 && *value == '0') {
        emit_char(ds, '(');
        print_type(ds, cast);
        emit_text(ds, ")0");
    } else {
        emit_char(ds, '&');
        decode_class_name(ds, cls, 0, nullptr);
        emit_text(ds, "::virtual-function-");
        if (count < (uint32_t)(valueEnd - value))
            valueEnd = value + count;
        EmitRange(ds, value, valueEnd);
    }
    return p;
}

// A non-type template argument after its `X`.
const char *decode_constant(decode_state *ds, const char *p)
{
    Nest nest(ds);
    if (!nest.ok)
        return p;
    const char *cast = nullptr, *castEnd = nullptr;
    if (At(ds, p) == 'C') {
        cast = p + 1;
        ds->suppression++;
        castEnd = print_type(ds, cast);
        ds->suppression--;
        p = castEnd;
    }
    int c = At(ds, p);
    if (IsDigit(c)) {
        emit_char(ds, '&');
        return decode_class_component(ds, p, nullptr);
    }
    if (c == 'L' && At(ds, p, 1) != 'M') {
        if (!cast) {
            set_decode_error(ds);
            return p;
        }
        int isBool = castEnd - cast == 1 && *cast == 'b';
        if (!isBool) {
            emit_char(ds, '(');
            print_type(ds, cast);
            emit_char(ds, ')');
        }
        p++;
        uint32_t n = read_short_number(ds, &p);
        int truth = 0;
        for (uint32_t i = 0; i < n && !ds->error; i++, p++) {
            int ch = At(ds, p);
            if (ch == 0 || ch == '_') {
                set_decode_error(ds);
                break;
            }
            if (isBool)
                truth |= ch != '0';
            else
                emit_char(ds, ch == 'd' ? '.' : ch == 'n' ? '-' : ch == 'p' ? '+' : (char)ch);
        }
        if (isBool)
            emit_text(ds, truth ? "true" : "false");
        return p;
    }
    if (c == 'L') {
        const char *member = cast ? SkipQualifiers(ds, cast) : nullptr;
        if (!member || At(ds, member) != 'M') {
            set_decode_error(ds);
            return p;
        }
        return DecodeMemberPointer(ds, p + 2, cast, member + 1);
    }
    if (c == 'Z')
        return decode_template_param(ds, p, 1);
    if (c == 'O')
        return decode_operator_expression(ds, p);
    set_decode_error(ds);
    return p;
}

// --- Compressed identifiers ------------------------------------------------------

// Reads a decimal number of the expanded text between from and to; false
// when it exceeds limit.
bool ExpandedNumber(const char *from, const char *to, uint32_t limit, uint64_t *value, const char **after)
{
    uint64_t v = 0;
    for (; from < to && IsDigit(*from); from++) {
        v = v * 10 + (uint64_t)(*from - '0');
        if (v > limit)
            return false;
    }
    *value = v;
    *after = from;
    return true;
}

// Expands the compressed text src (NUL-terminated) into exp, which holds
// n + 1 bytes; returns the expanded length.
uint32_t Expand(decode_state *ds, const char *src, char *exp, uint32_t n)
{
    uint32_t w = 0;
    const char *q = src;
    while (*q) {
        if (*q != 'J' || q[1] == 'J') {
            if (w >= n) {
                set_decode_error(ds);
                break;
            }
            exp[w++] = *q;
            q += *q == 'J' ? 2 : 1;
            continue;
        }
        // `J` offset `J`: the length at that offset of the text expanded so
        // far, and the characters it counts, once more.
        q++;
        uint64_t off;
        const char *after;
        if (!IsDigit(*q) || !ExpandedNumber(q, q + strlen(q), n, &off, &after) || *after != 'J') {
            set_decode_error(ds);
            break;
        }
        q = after + 1;
        uint64_t len;
        if (off >= w || !IsDigit(exp[off]) || !ExpandedNumber(exp + off, exp + w, n, &len, &after)) {
            set_decode_error(ds);
            break;
        }
        uint64_t total = (uint64_t)(after - (exp + off)) + len;
        if (off + total > w || w + total > n) {
            set_decode_error(ds);
            break;
        }
        memcpy(exp + w, exp + off, (size_t)total);
        w += (uint32_t)total;
    }
    exp[w] = 0;
    if (w != n)
        set_decode_error(ds);
    return w;
}

uint32_t Budget(uint32_t limit)
{
    uint64_t budget = BUDGET_BASE + (uint64_t)BUDGET_PER_CHAR * limit;
    return budget > UINT32_MAX ? UINT32_MAX : (uint32_t)budget;
}

}  // namespace

void decode_identifier(const char *id, char *buffer, unsigned size, int *error_out, int *overflow_out,
                       unsigned *required_out)
{
    // Without a byte for the NUL nothing fits: decode into a spare byte for
    // the sizes, then report the overflow.
    char spare[1];
    bool noRoom = !buffer || size == 0;
    if (!id)
        id = "";
    if (noRoom) {
        buffer = spare;
        size = 1;
    }
    size_t idLength = strlen(id);
    decode_state ds = {};
    ds.limit = idLength > UINT32_MAX ? UINT32_MAX : (uint32_t)idLength;
    ds.buffer = buffer;
    ds.size = size;
    ds.end = id + idLength;
    const char *text = id;
    const char *stop = nullptr;
    bool decode = true;
    ds.budget = Budget(ds.limit);
    if (Starts(&ds, id, "__CPR")) {
        const char *p = id + 5;
        uint32_t n = read_count(&ds, &p);
        if (ds.error || !Starts(&ds, p, "__")) {
            set_decode_error(&ds);  // decoded unexpanded: nothing prints
        } else {
            ds.expansion = n;
            ds.compressed = 1;
            if ((uint64_t)n + 1 >= size) {
                // Nothing is expanded or decoded; the buffer still ends up
                // holding a terminated (empty) text.
                ds.overflow = 1;
                decode = false;
                buffer[0] = 0;
            } else {
                // The expansion takes the buffer's last n + 1 bytes, so output
                // and expansion never overlap.
                char *exp = buffer + size - (n + 1);
                ds.size = size - (n + 1);
                ds.limit = n;
                uint32_t w = Expand(&ds, p + 2, exp, n);
                text = exp;
                ds.end = exp + w;
            }
        }
    }
    ds.steps = 0;
    ds.budget = Budget(ds.limit);
    if (decode)
        stop = DecodeText(&ds, text);
    if (noRoom)
        ds.overflow = 1;
    if (ds.overflow)
        ds.error = 1;
    else
        buffer[ds.length] = 0;
    if (!ds.error && stop && stop != ds.end)
        set_decode_error(&ds);
    uint64_t required = (uint64_t)ds.length + 1;
    if (ds.compressed)
        required += (uint64_t)ds.expansion + 1;
    if (error_out)
        *error_out = ds.error;
    if (overflow_out)
        *overflow_out = ds.overflow;
    if (required_out)
        *required_out = required > UINT_MAX ? UINT_MAX : (unsigned)required;
}
