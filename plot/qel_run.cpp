// Plot-script files, system functions and the run driver.
#include "plot/qel_run.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "expr/coerce.h"
#include "expr/parser.h"
#include "value/se.h"
#include "plot/qel_parse.h"
#include "plot/qel_warn.h"
#include "support/files.h"
#include "support/output.h"
#include "support/path.h"

// ---- files -------------------------------------------------------------------

FILE *qel_open_script(const char *path)
{
    if (!path)
        return nullptr;
    FILE *f = nullptr;
    if (char *joined = catpath("qel", path)) {
        f = etc_fopen(joined, "r", 0);
        free(joined);
    }
    return f ? f : etc_fopen(path, "r", 0);
}

char *qel_get_script(FILE *file, int *length, int unscramble)
{
    if (!file)
        return nullptr;
    std::vector<char> text;
    char piece[QEL_READ_PIECE];
    for (;;) {
        if (text.size() > (size_t)QEL_MAX_SCRIPT_SIZE) {
            fputs("max script size exceeded\n", stderr);
            return nullptr;
        }
        size_t n = fread(piece, 1, sizeof piece, file);
        if (n == 0)
            break;
        text.insert(text.end(), piece, piece + n);
    }
    char *out = static_cast<char *>(malloc(text.size() + 1));
    if (!out)
        return nullptr;
    if (!text.empty())
        memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    if (length)
        *length = (int)text.size();
    if (unscramble)
        qel_scramble_text(out, (int)text.size(), 1);
    return out;
}

char *qel_load_script(const char *path)
{
    FILE *f = qel_open_script(path);
    if (!f)
        return nullptr;
    int length = 0;
    char *text = qel_get_script(f, &length, 1);
    fclose(f);
    return text;
}

// ---- system functions --------------------------------------------------------------

namespace {

typedef double (*fn1)(double);
typedef double (*fn2)(double, double);

int number_argument(qel_value v, double *d)
{
    if (!qel_lval_to_rval(&v))
        return 0;
    if (v.kind == QEL_KIND_CARDINAL)
        qel_coerce(&v, QEL_KIND_FLOATING);
    if (v.kind != QEL_KIND_FLOATING)
        return 0;
    *d = v.floating;
    return 1;
}

void floating_result(qel_value_tuple *result, double d)
{
    result->count = 1;
    result->elements[0] = {};
    qel_set_const_floating_point(&result->elements[0], d);
}

int one_argument(qel_eval_context *, qel_value_tuple *result, qel_value_tuple *,
                 qel_value_tuple *arguments, qel_routine routine, const qel_system_function *)
{
    double a;
    if (arguments->count != 1 || !number_argument(arguments->elements[0], &a))
        return 0;
    floating_result(result, reinterpret_cast<fn1>(routine)(a));
    return 1;
}

int two_arguments(qel_eval_context *, qel_value_tuple *result, qel_value_tuple *,
                  qel_value_tuple *arguments, qel_routine routine, const qel_system_function *)
{
    double a, b;
    if (arguments->count != 2 || !number_argument(arguments->elements[0], &a) ||
        !number_argument(arguments->elements[1], &b))
        return 0;
    floating_result(result, reinterpret_cast<fn2>(routine)(a, b));
    return 1;
}

int element_count(qel_eval_context *, qel_value_tuple *result, qel_value_tuple *,
                  qel_value_tuple *arguments, qel_routine, const qel_system_function *)
{
    if (arguments->count != 1)
        return 0;
    const qel_value &v = arguments->elements[0];
    if (v.kind != QEL_KIND_STRING && v.kind != QEL_KIND_CARDINAL_ARY &&
        v.kind != QEL_KIND_FLOATING_ARY)
        return 0;
    int32_t n = v.element_count;
    result->count = 1;
    result->elements[0] = {};
    qel_set_const_cardinal(&result->elements[0], n);
    return 1;
}

double out_c(double d)
{
    Xprintf("%c", (int)qel_floating_to_cardinal(d));
    return d;
}
double out_d(double d)
{
    Xprintf("%ld", (long)qel_floating_to_cardinal(d));
    return d;
}
double out_f(double d)
{
    Xprintf("%f", d);
    return d;
}
double safe_atan2(double y, double x) { return y == 0 && x == 0 ? 0.0 : atan2(y, x); }

double m_sin(double d) { return sin(d); }
double m_cos(double d) { return cos(d); }
double m_tan(double d) { return tan(d); }
double m_acos(double d) { return acos(d); }
double m_asin(double d) { return asin(d); }
double m_atan(double d) { return atan(d); }
double m_sinh(double d) { return sinh(d); }
double m_cosh(double d) { return cosh(d); }
double m_tanh(double d) { return tanh(d); }
double m_log(double d) { return log(d); }
double m_log10(double d) { return log10(d); }
double m_exp(double d) { return exp(d); }
double m_sqrt(double d) { return sqrt(d); }
double m_ceil(double d) { return ceil(d); }
double m_fabs(double d) { return fabs(d); }
double m_floor(double d) { return floor(d); }
double m_pow(double a, double b) { return pow(a, b); }

qel_routine r1(fn1 f) { return reinterpret_cast<qel_routine>(f); }
qel_routine r2(fn2 f) { return reinterpret_cast<qel_routine>(f); }

void print_warning(const char *text, void *)
{
    if (text)
        Xprintf("<WARN> %s\n", text);
}

} // namespace

#define ONE(name, f) {name, one_argument, r1(f), 0, {}, {}}
qel_system_function qel_default_system_functions[] = {
    ONE("sin", m_sin),     ONE("cos", m_cos),     ONE("tan", m_tan),   ONE("acos", m_acos),
    ONE("asin", m_asin),   ONE("atan", m_atan),   ONE("sinh", m_sinh), ONE("cosh", m_cosh),
    ONE("tanh", m_tanh),   ONE("log", m_log),     ONE("log10", m_log10), ONE("exp", m_exp),
    ONE("sqrt", m_sqrt),   ONE("ceil", m_ceil),   ONE("fabs", m_fabs), ONE("floor", m_floor),
    ONE("outc", out_c),    ONE("outd", out_d),    ONE("outf", out_f),
    {"pow", two_arguments, r2(m_pow), 0, {}, {}},
    {"atan2", two_arguments, r2(safe_atan2), 0, {}, {}},
    {"upperbound", element_count, nullptr, 0, {}, {}},
    {nullptr, nullptr, nullptr, 0, {}, {}},
};

qel_block_scope_data *qel_add_system_functions_to_scope(qel_block_scope_data *block,
                                                        qel_system_function *table)
{
    for (qel_system_function *row = table; row && row->name; row++) {
        row->function_data = {};
        row->function_data.name = const_cast<char *>(row->name);
        row->function_data.system_function = row;
        row->function_data.script_function = 0;
        row->value = {};
        qel_set_function(&row->value, &row->function_data);
        block->symbol_table = qel_insert_symbol_table_entry(block->symbol_table, row->name, &row->value);
    }
    return block;
}

qel_block_scope_data *qel_add_default_system_functions_to_scope(qel_block_scope_data *block)
{
    return qel_add_system_functions_to_scope(block, qel_default_system_functions);
}

// ---- runs ----------------------------------------------------------------------

void qel_print_run_warnings()
{
    if (qel_get_n_warnings() > 0) {
        qel_print_warnings(print_warning, nullptr);
        qel_clear_warnings();
    }
}

namespace {

// Runs the parsed script; 1 when it ran to its end.
int execute(qel_parsed_script *script, int max_depth, int max_stack_bytes, void *client_data)
{
    qel_value_tuple result = {};
    if (!qel_new_value_tuple(&result, QEL_TUPLE_POOLED_CAPACITY)) {
        warn("Memory allocation problem");
        qel_print_run_warnings();
        return 0;
    }
    qel_eval_context context;
    qel_init_eval_context(&context, max_depth, max_stack_bytes, client_data);
    int64_t size = (int64_t)script->global.size + script->global.nested_size;
    qel_stack_frame frame;
    int ok = 0;
    if (size > INT32_MAX || !qel_allocate_stack_frame(&context, (int)size, &frame)) {
        warn("Stack allocation failed");
        qel_print_run_warnings();
    } else {
        // Locals start out zero, whatever a chunk held before.
        memset(frame.base, 0, (size_t)size);
        ok = qel_eval_statement_list(&context, script->statements, &result) != QEL_STATUS_FAILED;
        if (!ok) {
            Xprintf("eval statements failed\n");
            qel_print_run_warnings();
        }
        qel_deallocate_stack_frame(&context, (int)size, &frame);
    }
    qel_free_value_tuple(&result);
    return ok;
}

int run_parsed(const char *text, qel_parsed_script *script, int max_depth, int max_stack_bytes,
               void *client_data, qel_add_info_fn add_info, void *add_info_data,
               qel_attach_fn attach)
{
    if (add_info && !add_info(&script->global, add_info_data)) {
        warn("Failed to add info to global scope\n");
        qel_print_run_warnings();
        return 0;
    }
    if (attach && !attach(&script->global, client_data)) {
        warn("Failed to add global scope to eval context\n");
        qel_print_run_warnings();
        return 0;
    }
    if (!qel_set_operators_parse_wrapper(text, qel_do_parse_statement, script)) {
        warn("parse statements failed :-(\n");
        qel_print_run_warnings();
        return 0;
    }
    int missing = 0;
    for (qel_function_data *f = script->functions; f; f = f->next)
        if (f->used && !f->has_body) {
            warn("%s is used but has no body", f->name);
            missing = 1;
        }
    if (missing)
        return 0;
    return execute(script, max_depth, max_stack_bytes, client_data);
}

} // namespace

int qel_run_script(const char *text, int max_depth, int max_stack_bytes, void *client_data,
                   qel_add_info_fn add_info, void *add_info_data, qel_attach_fn attach)
{
    qel_parsed_script script = {};
    qel_block_entry(&script.global, nullptr, 0, 0);
    int ok = run_parsed(text, &script, max_depth, max_stack_bytes, client_data, add_info,
                        add_info_data, attach);
    qel_free_statement_list(script.statements);
    qel_free_function_list(script.functions);
    qel_block_exit(&script.global, nullptr, 0);
    return ok;
}

// ---- screen-script arguments ------------------------------------------------------

void qel_free_script_arg_list(qel_script_arg_list *list)
{
    if (!list)
        return;
    for (int i = 0; i < list->count; i++)
        free(list->entries[i].string);
    free(list);
}

qel_script_arg_list *qel_make_script_arg_list(const char *const *texts, int count)
{
    if (count < 0)
        return nullptr;
    size_t size = sizeof(qel_script_arg_list) + (size_t)(count > 0 ? count - 1 : 0) * sizeof(qel_script_arg);
    auto *list = static_cast<qel_script_arg_list *>(calloc(1, size));
    if (!list) {
        Xprintf("Out of memory\n");
        return nullptr;
    }
    for (int i = 0; i < count; i++) {
        const char *text = texts[i] ? texts[i] : "";
        qel_script_arg &entry = list->entries[i];
        if (text[0] == '$') {
            Xprintf("No buffers allowed\n");
            qel_free_script_arg_list(list);
            return nullptr;
        }
        if (text[0] == '"') {
            entry.kind = QEL_ARG_STRING;
            entry.string = strdup(text + 1);
            if (!entry.string) {
                Xprintf("Out of memory\n");
                qel_free_script_arg_list(list);
                return nullptr;
            }
        } else {
            SER value = *vseInit;
            if (!ParseExpr(text, &value, 1)) {
                Xprintf("Failed to parse \"%s\"\n", text);
                qel_free_script_arg_list(list);
                return nullptr;
            }
            entry.kind = QEL_ARG_NUMBER;
            entry.number = DoubleFSe(&value);
        }
        list->count = i + 1;
    }
    return list;
}
