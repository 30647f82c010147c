// The system functions of transform and screen scripts and the argument
// view that "internal" hands to the built-in scripts.
#include "plot/qel_sysfn.h"

#include <cstdio>
#include <cstdlib>

#include "plot/qel_graph.h"
#include "plot/qel_warn.h"
#include "support/output.h"

namespace {

// The argument as a constant of the kind (2 cardinal, 3 floating).
int argument_as(const qel_value &argument, int kind, qel_value *out)
{
    *out = argument;
    // A reference must be turned into its value before it can be converted. Both steps work on the
    // copy, so the call's own argument stays as it was; out is to be used only on success.
    return qel_lval_to_rval(out) && qel_coerce(out, kind);
}

void no_value(qel_value_tuple *result) { result->count = 0; }

// The result list needs room for at least one element, as nothing is allocated here. Setting the
// count drops whatever it held before.
void one_value(qel_value_tuple *result, const qel_value &value)
{
    result->count = 1;
    result->elements[0] = value;
}

void cardinal_value(qel_value_tuple *result, int32_t n)
{
    qel_value v = {};
    qel_set_const_cardinal(&v, n);
    one_value(result, v);
}

// The formatted text of the arguments from index first on; none on failure.
char *format_from(qel_value_tuple *arguments, int first)
{
    if (arguments->count <= first)
        return nullptr;
    // Borrows the caller's elements rather than copying them, so tail must not be freed. With 3
    // arguments, capacity 16 and first 1 it has count 2 and capacity 15.
    qel_value_tuple tail = {arguments->count - first, arguments->capacity - first,
                            arguments->elements + first};
    return qel_print_to_string(&tail);
}

// Also requires the data pointer, so callers can hand string_data on without another test.
int is_string(const qel_value &v) { return v.kind == QEL_KIND_STRING && v.string_data; }

// Undoes the cast made by routine_of. The pointer must be back in its true type before it is
// called, and only rows that carry a getter may use this.
qel_arg_scope_getter getter_of(qel_routine routine)
{
    return reinterpret_cast<qel_arg_scope_getter>(routine);
}

// The value bound to "arg<n>" with n the call's one argument; none after the
// warning "<function>(<n>): out of bounds" when n names no argument.
const qel_value *numbered_argument(qel_eval_context *context, qel_value_tuple *arguments,
                                   qel_routine routine, const qel_system_function *row,
                                   int *failed)
{
    *failed = 1;
    qel_value n;
    // A wrong count or an argument that cannot become a cardinal fails without the out-of-bounds
    // warning, as there is no number to report.
    if (arguments->count != 1 || !argument_as(arguments->elements[0], QEL_KIND_CARDINAL, &n))
        return nullptr;
    char name[32];
    snprintf(name, sizeof name, "arg%ld", (long)n.cardinal);
    qel_block_scope_data *global = getter_of(routine)(context);
    // Passing no block limits the search to the run's global chain, so variables of inner blocks
    // cannot hide an argument. A context without a matching run has no global block and ends in
    // the same warning.
    const qel_value *value = global ? qel_find_value_in_scopes(name, nullptr, global) : nullptr;
    if (!value) {
        warn("%s(%ld): out of bounds\n", row->name, (long)n.cardinal);
        return nullptr;
    }
    *failed = 0;
    return value;
}

// Asking about an argument that does not exist fails the call instead of answering 0, and result
// is then left untouched.
int is_arg_of_kind(qel_eval_context *context, qel_value_tuple *result,
                   qel_value_tuple *arguments, qel_routine routine,
                   const qel_system_function *row, int kind)
{
    int failed;
    const qel_value *value = numbered_argument(context, arguments, routine, row, &failed);
    if (!value)
        return 0;
    // The kind must be exactly the one asked for: a cardinal value is not reported as a double.
    cardinal_value(result, value->kind == kind ? 1 : 0);
    return 1;
}

// Shared by both tables: the getter in the row that was called decides which run's arguments are
// inspected.
int is_double_arg(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *,
                  qel_value_tuple *arguments, qel_routine routine, const qel_system_function *row)
{
    return is_arg_of_kind(context, result, arguments, routine, row, QEL_KIND_FLOATING);
}

int is_string_arg(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *,
                  qel_value_tuple *arguments, qel_routine routine, const qel_system_function *row)
{
    return is_arg_of_kind(context, result, arguments, routine, row, QEL_KIND_STRING);
}

int is_buffer_arg(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *,
                  qel_value_tuple *arguments, qel_routine routine, const qel_system_function *row)
{
    return is_arg_of_kind(context, result, arguments, routine, row, QEL_KIND_FLOATING_ARY);
}

int get_double_arg(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *,
                   qel_value_tuple *arguments, qel_routine routine, const qel_system_function *row)
{
    int failed;
    const qel_value *value = numbered_argument(context, arguments, routine, row, &failed);
    // No conversion is tried here, unlike for the argument number. A missing argument has already
    // been warned about, while one of another kind fails silently.
    if (!value || value->kind != QEL_KIND_FLOATING)
        return 0;
    // Built afresh rather than copied from the binding, so its storage class and frame offset are
    // not carried into the result.
    qel_value v = {};
    qel_set_const_floating_point(&v, value->floating);
    one_value(result, v);
    return 1;
}

int get_string_arg(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *,
                   qel_value_tuple *arguments, qel_routine routine, const qel_system_function *row)
{
    int failed;
    const qel_value *value = numbered_argument(context, arguments, routine, row, &failed);
    if (!value || value->kind != QEL_KIND_STRING)
        return 0;
    qel_value v = {};
    qel_set_const_string(&v, value->string_data);
    one_value(result, v);
    return 1;
}

int get_buffer_arg(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *,
                   qel_value_tuple *arguments, qel_routine routine, const qel_system_function *row)
{
    int failed;
    const qel_value *value = numbered_argument(context, arguments, routine, row, &failed);
    if (!value || value->kind != QEL_KIND_FLOATING_ARY)
        return 0;
    qel_value v = {};
    // The element count goes along with the pointer, since the array carries no end mark of its
    // own. No array is allocated in this function.
    qel_set_floating_point_ary(&v, 0, value->element_count, value->floating_data);
    one_value(result, v);
    return 1;
}

// ---- transform scripts -----------------------------------------------------------

int transform_printf(qel_eval_context *, qel_value_tuple *result, qel_value_tuple *,
                     qel_value_tuple *arguments, qel_routine, const qel_system_function *)
{
    char *text = format_from(arguments, 0);
    if (!text)
        return 0;
    // Printed through "%s" because the text is already formatted: a percent sign left in it, as in
    // "100%", must not be read as a conversion.
    Xprintf("%s", text);
    free(text);
    no_value(result);
    return 1;
}

int add_point(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *,
              qel_value_tuple *arguments, qel_routine, const qel_system_function *)
{
    qel_value x, y;
    // Both coordinates are converted before the pair is added, so a bad second argument does not
    // leave half a point behind.
    if (arguments->count != 2 || !argument_as(arguments->elements[0], QEL_KIND_FLOATING, &x) ||
        !argument_as(arguments->elements[1], QEL_KIND_FLOATING, &y))
        return 0;
    if (!qel_add_data_pair(context, x.floating, y.floating))
        return 0;
    no_value(result);
    return 1;
}

int transform_internal(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *,
                       qel_value_tuple *arguments, qel_routine routine,
                       const qel_system_function *)
{
    if (arguments->count != 1 || !is_string(arguments->elements[0]))
        return 0;
    // One slot more than the maximum because entries are numbered from 1 like the script's
    // arguments; slot 0 stays zeroed.
    compiled_script_arg view[QEL_MAX_VIEW_ENTRIES + 1] = {};
    qel_block_scope_data *global = getter_of(routine)(context);
    // A missing run or an unusable argument list gives count 0, and the built-in script is called
    // all the same.
    int count = global ? qel_setup_script_args(global, view) : 0;
    // What the built-in script returns becomes the value of the call. The call itself counts as
    // successful even if that value is 0, so the script has to look at it.
    cardinal_value(result, qel_do_compiled_transform_script(context, count, view,
                                                            arguments->elements[0].string_data));
    return 1;
}

// ---- screen scripts ----------------------------------------------------------------

int screen_aprintf(qel_eval_context *, qel_value_tuple *result, qel_value_tuple *,
                   qel_value_tuple *arguments, qel_routine, const qel_system_function *)
{
    // The target is a cardinal array, one element for each character, and the format comes second.
    if (arguments->count < 2 || arguments->elements[0].kind != QEL_KIND_CARDINAL_ARY ||
        !is_string(arguments->elements[1]))
        return 0;
    const qel_value array = arguments->elements[0];
    char *text = format_from(arguments, 1);
    if (!text)
        return 0;
    // Elements may sit unaligned in a frame: stored byte-wise.
    auto *element = reinterpret_cast<unsigned char *>(array.cardinal_data);
    for (int i = 0; element && i < array.element_count; i++) {
        // The cast keeps bytes above 127 positive: 0xE9 is stored as 233, not -23. Each character
        // fills a whole 32-bit element.
        qel_store_cardinal(element + (size_t)i * sizeof(int32_t), (unsigned char)text[i]);
        // Tested after the store, so the closing zero is written too: "abc" uses four elements
        // when the array has them. The element count limits the loop otherwise.
        if (text[i] == '\0')
            break;
    }
    free(text);
    // Yields the array itself, so the call can be used where an array is expected.
    one_value(result, array);
    return 1;
}

int screen_printf(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *,
                  qel_value_tuple *arguments, qel_routine, const qel_system_function *)
{
    // Refused before any formatting when the context does not belong to a screen run, as there is
    // no output to append to.
    if (!qel_screen_run_of(context))
        return 0;
    char *text = format_from(arguments, 0);
    if (!text)
        return 0;
    // The lowest bit of the debug mode echoes the text as well; the append below happens either
    // way.
    if (qel_get_graph_window_debug_mode() & 1)
        Xprintf("<script> %s", text);
    int ok = qel_script_append(context, text);
    free(text);
    if (ok)
        no_value(result);
    return ok;
}

int get_attr(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *,
             qel_value_tuple *arguments, qel_routine, const qel_system_function *)
{
    long value;
    // The tests run left to right, so the attribute is looked up only for a proper name, and value
    // is read only after the lookup has succeeded.
    if (arguments->count != 1 || !is_string(arguments->elements[0]) ||
        !qel_get_attribute(context, arguments->elements[0].string_data, &value))
        return 0;
    cardinal_value(result, (int32_t)value);
    return 1;
}

int get_text_attr(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *,
                  qel_value_tuple *arguments, qel_routine, const qel_system_function *)
{
    if (arguments->count < 2 || !is_string(arguments->elements[0]) ||
        !is_string(arguments->elements[1]))
        return 0;
    // The attribute name stays out of the formatting: the second argument is the format and later
    // ones are its values.
    char *text = format_from(arguments, 1);
    if (!text)
        return 0;
    long value;
    int ok = qel_get_text_attribute(context, arguments->elements[0].string_data, text, &value);
    // Freed before ok is tested so that both outcomes release it. The value is a plain number and
    // does not depend on the text.
    free(text);
    if (ok)
        cardinal_value(result, (int32_t)value);
    return ok;
}

int screen_internal(qel_eval_context *context, qel_value_tuple *result, qel_value_tuple *,
                    qel_value_tuple *arguments, qel_routine routine, const qel_system_function *)
{
    // Nothing is converted here, so cardinal arrays are refused. The two lengths are not compared
    // but passed on separately.
    if (arguments->count != 3 || !is_string(arguments->elements[0]) ||
        arguments->elements[1].kind != QEL_KIND_FLOATING_ARY ||
        arguments->elements[2].kind != QEL_KIND_FLOATING_ARY)
        return 0;
    const qel_value &x = arguments->elements[1], &y = arguments->elements[2];
    compiled_script_arg view[QEL_MAX_VIEW_ENTRIES + 1] = {};
    qel_block_scope_data *global = getter_of(routine)(context);
    int count = global ? qel_setup_script_args(global, view) : 0;
    cardinal_value(result, qel_do_compiled_graph_representation_script(
                               context, count, view, arguments->elements[0].string_data,
                               x.floating_data, x.element_count, y.floating_data,
                               y.element_count));
    return 1;
}

// Lets the table's one routine field hold a getter; a null getter stays null.
qel_routine routine_of(qel_arg_scope_getter getter) { return reinterpret_cast<qel_routine>(getter); }

} // namespace

// Gives none outside a transform run, which numbered_argument and transform_internal both check
// for.
qel_block_scope_data *qel_transform_arg_scope(const qel_eval_context *context)
{
    transform_run_data *run = qel_transform_run_of(context);
    return run ? run->global : nullptr;
}

qel_block_scope_data *qel_screen_arg_scope(const qel_eval_context *context)
{
    screen_run_data *run = qel_screen_run_of(context);
    return run ? run->global : nullptr;
}

// All or nothing: one missing or unsupported argument gives 0 even though earlier entries are
// already filled, so callers must go by the returned count and not by the view's contents.
int qel_setup_script_args(const qel_block_scope_data *global,
                          compiled_script_arg view[QEL_MAX_VIEW_ENTRIES + 1])
{
    const qel_value *n = qel_find_value_in_scopes("n_args", nullptr, global);
    // Zero arguments and a count too large for the view are treated alike. The upper limit is what
    // keeps the loop below inside the array.
    if (!n || n->kind != QEL_KIND_CARDINAL || n->cardinal <= 0 ||
        n->cardinal > QEL_MAX_VIEW_ENTRIES)
        return 0;
    for (int i = 1; i <= n->cardinal; i++) {
        char name[32];
        snprintf(name, sizeof name, "arg%ld", (long)i);
        const qel_value *v = qel_find_value_in_scopes(name, nullptr, global);
        if (!v)
            return 0;
        compiled_script_arg &entry = view[i];
        entry = {};
        switch (v->kind) {
        case QEL_KIND_STRING:
            entry.kind = QEL_VIEW_STRING;
            // Borrowed, like the buffer values below: the view must not outlive the data of the
            // global block's bindings, and nothing in it is to be freed.
            entry.text = v->string_data;
            break;
        case QEL_KIND_FLOATING:
            entry.kind = QEL_VIEW_NUMBER;
            entry.number = v->floating;
            break;
        case QEL_KIND_FLOATING_ARY:
            entry.kind = QEL_VIEW_BUFFER;
            entry.values = v->floating_data;
            entry.count = v->element_count;
            break;
        // Cardinal values end up here too, since numbers are accepted only as floating constants.
        default:
            warn("setup_script_args: unexpected type\n");
            return 0;
        }
    }
    return n->cardinal;
}

// Stores the getter in the row's routine field, where the function finds it when called, and
// leaves the remaining fields zero.
#define ROW(name, fn, getter) {name, fn, routine_of(getter), 0, {}, {}}
// The row of nulls must stay last, as the table is passed around without a length. A function that
// reads script arguments needs a getter in its row, because getter_of's result is called without a
// null test.
qel_system_function qel_transform_script_functions[] = {
    ROW("printf", transform_printf, nullptr),
    ROW("add_point", add_point, nullptr),
    ROW("is_double_arg", is_double_arg, qel_transform_arg_scope),
    ROW("is_string_arg", is_string_arg, qel_transform_arg_scope),
    ROW("is_buffer_arg", is_buffer_arg, qel_transform_arg_scope),
    ROW("get_double_arg", get_double_arg, qel_transform_arg_scope),
    ROW("get_string_arg", get_string_arg, qel_transform_arg_scope),
    ROW("get_buffer_arg", get_buffer_arg, qel_transform_arg_scope),
    ROW("internal", transform_internal, qel_transform_arg_scope),
    {nullptr, nullptr, nullptr, 0, {}, {}},
};

// Repeats the argument functions of the transform table with the screen getter, so the same code
// reads the screen run's arguments. "printf" and "internal" have the same names there but other
// functions behind them.
qel_system_function qel_screen_script_functions[] = {
    ROW("aprintf", screen_aprintf, nullptr),
    ROW("printf", screen_printf, nullptr),
    ROW("get_attr", get_attr, nullptr),
    ROW("get_text_attr", get_text_attr, nullptr),
    ROW("is_double_arg", is_double_arg, qel_screen_arg_scope),
    ROW("is_string_arg", is_string_arg, qel_screen_arg_scope),
    ROW("is_buffer_arg", is_buffer_arg, qel_screen_arg_scope),
    ROW("get_double_arg", get_double_arg, qel_screen_arg_scope),
    ROW("get_string_arg", get_string_arg, qel_screen_arg_scope),
    ROW("get_buffer_arg", get_buffer_arg, qel_screen_arg_scope),
    ROW("internal", screen_internal, qel_screen_arg_scope),
    {nullptr, nullptr, nullptr, 0, {}, {}},
};
#undef ROW
