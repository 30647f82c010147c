// Graph-window data: the records and messages shared with the graph
// windows, the runs of transform and screen scripts with their argument
// binders, window placement, the graph debug flags and the services the
// system functions and built-in scripts call.
#include "plot/qel_graph.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "expr/parser.h"
#include "value/se.h"
#include "plot/hooks.h"
#include "plot/qel_buffer.h"
#include "plot/qel_parse.h"
#include "plot/qel_sysfn.h"
#include "plot/qel_vstr.h"
#include "plot/qel_warn.h"
#include "support/output.h"

namespace {

// Runs plot scripts for graph windows and delivers their results as messages. A transform run
// collects points through qel_add_data_pair, and the points travel in a message to the window's
// record. A screen run then reads those points, gathers text through qel_script_append and posts
// it the same way. Each kind of run has a binder that fills the script's global scope and an
// attach function that notes this scope in the run data, which the services find again through the
// evaluation context. Ownership moves with the message: post() either hands it over or releases
// it. The debug flags are shared by all runs.
enum { RUN_MAX_DEPTH = 1024, RUN_MAX_STACK = 1048576, DRAWING_TEXT_START = 128 };

int debug_flags;

// Only bit 0 counts: flags of 1 or 3 echo, flags of 2 do not.
int echoing() { return debug_flags & 1; }

// Refuses a name that is already in the table, so a binding never replaces an earlier one. The
// insertion returns a table rather than a status, hence the second lookup to learn whether the
// entry arrived.
int enter(qel_block_scope_data *global, const char *name, const qel_value &value)
{
    if (qel_find_value_in_symbol_table(global->symbol_table, name))
        return 0;
    global->symbol_table = qel_insert_symbol_table_entry(global->symbol_table, name, &value);
    return qel_find_value_in_symbol_table(global->symbol_table, name) != nullptr;
}

int enter_cardinal(qel_block_scope_data *global, const char *name, int32_t n)
{
    qel_value v = {};
    qel_set_const_cardinal(&v, n);
    return enter(global, name, v);
}

void arg_name(char *buf, size_t size, int i) { snprintf(buf, size, "arg%d", i); }

// The zero fill matters: the release function frees every pointer field, so those a kind does not
// use must be null.
graph_win_user_data *new_message(int kind)
{
    auto *m = static_cast<graph_win_user_data *>(calloc(1, sizeof(graph_win_user_data)));
    if (m)
        m->kind = kind;
    return m;
}

// Posts the message to the window of that name (opened when needed); on
// any failure the message and what it carries are released.
int post(const char *window, graph_win_user_data *message)
{
    // A null message skips the window lookup and ends in the release below, which accepts null, so
    // the result is simply 0.
    graph_win_data *record = message ? plot_hooks.get_window(window, nullptr) : nullptr;
    if (record && plot_hooks.post_message(record, message))
        return 1;
    qel_free_graph_win_user_data(message);
    return 0;
}

// ---- transform runs ---------------------------------------------------------------

int bind_transform(qel_block_scope_data *global, void *data)
{
    // Binds n_args and arg1, arg2 and so on. The first character of each text decides its type:
    // '$' names a buffer and binds its values as an array, '"' binds the rest of the text as a
    // string, and anything else must evaluate to a number. For the texts "$a", "\"hi" and "2*3"
    // the script sees an array, the string hi and 6.0. One argument that cannot be bound makes the
    // whole binding fail.
    auto *args = static_cast<transform_run_args *>(data);
    qel_add_default_system_functions_to_scope(global);
    qel_add_system_functions_to_scope(global, qel_transform_script_functions);
    if (!enter_cardinal(global, "n_args", args->count))
        return 0;
    for (int i = 0; i < args->count; i++) {
        const char *text = args->texts[i] ? args->texts[i] : "";
        char name[32];
        arg_name(name, sizeof name, i + 1);
        qel_value v = {};
        if (text[0] == '$') {
            qel_buffer *b = qel_buffer_find(text);
            if (!b) {
                warn("No such buffer - %s\n", text);
                return 0;
            }
            qel_set_floating_point_ary(&v, 0, (int)b->count, b->values);
        } else if (text[0] == '"') {
            qel_set_const_string(&v, text + 1);
        } else {
            // The number is written to slot i, which is why count must not exceed the
            // QEL_MAX_TRANSFORM_ARGS slots; qel_graph_window_set checks this before the run.
            if (!qel_eval_floating(text, &args->slots[i])) {
                warn("Failed to parse \"%s\"\n", text);
                return 0;
            }
            qel_set_const_floating_point(&v, args->slots[i]);
        }
        if (!enter(global, name, v))
            return 0;
    }
    return 1;
}

int attach_transform(qel_block_scope_data *global, void *client_data)
{
    static_cast<transform_run_data *>(client_data)->global = global;
    return 1;
}

// ---- screen runs ---------------------------------------------------------------------

int bind_screen(qel_block_scope_data *global, void *data)
{
    // Needs a record with both points and an argument list, as sgw_calculate_screen_contents
    // ensures before it starts the run. The script receives the points as the arrays x and y.
    auto *record = static_cast<graph_win_data *>(data);
    qel_add_default_system_functions_to_scope(global);
    qel_add_system_functions_to_scope(global, qel_screen_script_functions);
    const graph_points *p = record->points;
    qel_value x = {}, y = {};
    qel_set_floating_point_ary(&x, 0, p->count, p->x);
    qel_set_floating_point_ary(&y, 0, p->count, p->y);
    const qel_script_arg_list *list = record->screen_script_args;
    if (!enter(global, "x", x) || !enter(global, "y", y) ||
        !enter_cardinal(global, "n_args", list->count))
        return 0;
    for (int i = 0; i < list->count; i++) {
        // An entry that is neither a number nor a present string is skipped but keeps its
        // position: if the second of three is skipped, the script has arg1 and arg3 while n_args
        // is 3.
        const qel_script_arg &entry = list->entries[i];
        char name[32];
        arg_name(name, sizeof name, i + 1);
        qel_value v = {};
        if (entry.kind == QEL_ARG_NUMBER)
            qel_set_const_floating_point(&v, entry.number);
        else if (entry.kind == QEL_ARG_STRING && entry.string)
            qel_set_const_string(&v, entry.string);
        else
            continue;
        if (!enter(global, name, v))
            return 0;
    }
    return 1;
}

int attach_screen(qel_block_scope_data *global, void *client_data)
{
    static_cast<screen_run_data *>(client_data)->global = global;
    return 1;
}

} // namespace

// ---- run data of a context -----------------------------------------------------

transform_run_data *qel_transform_run_of(const qel_eval_context *context)
{
    // Looking at kind before the type is known works because both run records begin with this int.
    // No other field may be read until the kind matches, so kind has to stay first in both.
    auto *run = context ? static_cast<transform_run_data *>(context->client_data) : nullptr;
    return run && run->kind == QEL_RUN_TRANSFORM ? run : nullptr;
}

screen_run_data *qel_screen_run_of(const qel_eval_context *context)
{
    auto *run = context ? static_cast<screen_run_data *>(context->client_data) : nullptr;
    return run && run->kind == QEL_RUN_SCREEN ? run : nullptr;
}

// ---- records and messages ------------------------------------------------------------

void qel_free_graph_points(graph_points *points)
{
    if (!points)
        return;
    free(points->x);
    free(points->y);
    free(points);
}

void qel_free_graph_win_user_data(graph_win_user_data *message)
{
    if (!message)
        return;
    qel_free_graph_points(message->points);
    free(message->screen_script_path);
    qel_free_script_arg_list(message->screen_script_args);
    free(message->drawing_text);
    free(message);
}

graph_win_data *sgw_new_graph_win_data(const char *name)
{
    auto *record = static_cast<graph_win_data *>(calloc(1, sizeof(graph_win_data)));
    if (!record)
        return nullptr;
    record->name = strdup(name ? name : "");
    if (!record->name) {
        free(record);
        return nullptr;
    }
    return record;
}

void sgw_destroy_graph_win_data(graph_win_data *record)
{
    if (!record)
        return;
    free(record->name);
    qel_free_graph_points(record->points);
    free(record->drawing_text);
    free(record->screen_script_path);
    qel_free_script_arg_list(record->screen_script_args);
    free(record);
}

// Takes ownership of the message in every case. What the record adopts is moved: the old value is
// freed, the pointer is copied and the message's own pointer is set to null. The release at the
// end then frees only what was not adopted. Without those null assignments the record would be
// left with freed memory.
int sgw_add_user_data_to_graph_win_data(graph_win_data *record, graph_win_user_data *message)
{
    if (!message)
        return GRAPH_APPLY_NOTHING;
    if (!record) {
        qel_free_graph_win_user_data(message);
        return GRAPH_APPLY_NOTHING;
    }
    int result = GRAPH_APPLY_NOTHING;
    switch (message->kind) {
    case GRAPH_MSG_POINTS:
        qel_free_graph_points(record->points);
        record->points = message->points;
        message->points = nullptr;
        result = GRAPH_APPLY_RECOMPUTE;
        break;
    case GRAPH_MSG_SCREEN_SCRIPT:
        free(record->screen_script_path);
        qel_free_script_arg_list(record->screen_script_args);
        record->screen_script_path = message->screen_script_path;
        record->screen_script_args = message->screen_script_args;
        message->screen_script_path = nullptr;
        message->screen_script_args = nullptr;
        // Path and arguments are replaced together, so a new script never runs with the old one's
        // arguments. Without the recompute flag the new script is stored and the present drawing
        // stays.
        result = message->recompute ? GRAPH_APPLY_RECOMPUTE : GRAPH_APPLY_NOTHING;
        break;
    case GRAPH_MSG_DRAWING_TEXT:
        free(record->drawing_text);
        record->drawing_text = message->drawing_text;
        message->drawing_text = nullptr;
        result = GRAPH_APPLY_REDRAW;
        break;
    // An unknown kind leaves the record as it is, and the message is still released below.
    default:
        break;
    }
    qel_free_graph_win_user_data(message);
    return result;
}

// ---- the graph commands --------------------------------------------------------------

int qel_graph_window_set(const char *window, const char *script, char **argv, int argc)
{
    if (echoing())
        Xprintf("window set \"%s\", \"%s\"\n", window ? window : "", script ? script : "");
    // The run has one number slot per argument.
    if (argc < 0 || argc > QEL_MAX_TRANSFORM_ARGS || (argc > 0 && !argv))
        return 0;
    char *text = qel_load_script(script);
    if (!text) {
        Xprintf("Couldn't open %s\n", script ? script : "");
        return 0;
    }
    // The run starts with empty points and capacity 0, so the first appended point allocates the
    // arrays.
    transform_run_args args = {argv, argc, {}};
    transform_run_data run = {QEL_RUN_TRANSFORM, 0, nullptr, nullptr};
    run.points = static_cast<graph_points *>(calloc(1, sizeof(graph_points)));
    int ok = 0;
    // The stack limit of 1048576 bytes allows at most 256 chunks of the minimum 4096 bytes; the
    // depth limit of 1024 calls applies separately.
    if (run.points &&
        qel_run_script(text, RUN_MAX_DEPTH, RUN_MAX_STACK, &run, bind_transform, &args,
                       attach_transform)) {
        graph_win_user_data *message = new_message(GRAPH_MSG_POINTS);
        if (message) {
            message->points = run.points;
            // Once the message owns the points, the run must let go of them, or the release below
            // would free them a second time. If the script fails, the run still holds them and the
            // same release discards the partial list, so the window keeps its earlier points.
            run.points = nullptr;
            ok = post(window, message);
        }
    }
    qel_free_graph_points(run.points);
    qel_print_run_warnings();
    free(text);
    return ok;
}

int qel_graph_window_set_screen_script(const char *window, const char *script, char **argv,
                                       int argc, int flag)
{
    // Loaded only to report an unreadable script while the command runs. The text is dropped, and
    // sgw_calculate_screen_contents loads the file again for each run, so later edits of the
    // script take effect.
    char *text = qel_load_script(script);
    if (!text) {
        Xprintf("Can't open %s\n", script ? script : "");
        return 0;
    }
    free(text);
    if (argc < 0 || (argc > 0 && !argv))
        return 0;
    qel_script_arg_list *list = qel_make_script_arg_list(argv, argc);
    if (!list)
        return 0;
    graph_win_user_data *message = new_message(GRAPH_MSG_SCREEN_SCRIPT);
    if (!message) {
        qel_free_script_arg_list(list);
        return 0;
    }
    // From here the message owns the list, so a failed copy of the path needs only the message's
    // release.
    message->screen_script_args = list;
    message->screen_script_path = strdup(script);
    message->recompute = flag;
    if (!message->screen_script_path) {
        qel_free_graph_win_user_data(message);
        return 0;
    }
    return post(window, message);
}

graph_win_data *sgw_calculate_screen_contents(graph_win_data *record)
{
    if (!record || !record->points || !record->screen_script_path ||
        !record->screen_script_args)
        return record;
    char *text = qel_load_script(record->screen_script_path);
    if (!text) {
        Xprintf("Couldn't open %s\n", record->screen_script_path);
        return record;
    }
    // Dropped only after the script has loaded: an unreadable script leaves the old drawing text
    // in place, whereas a script that fails while running leaves the record with none.
    free(record->drawing_text);
    record->drawing_text = nullptr;
    qel_var_sized_string out;
    qel_init_var_sized_string(&out, DRAWING_TEXT_START);
    // The run data points at the local string out, which qel_script_append fills, so it is valid
    // only during this call.
    screen_run_data run = {QEL_RUN_SCREEN, record, &out, nullptr};
    if (qel_run_script(text, RUN_MAX_DEPTH, RUN_MAX_STACK, &run, bind_screen, record,
                       attach_screen)) {
        graph_win_user_data *message = new_message(GRAPH_MSG_DRAWING_TEXT);
        if (message) {
            // The text is taken out as a separate string before out is freed, since the message
            // lives on after this function.
            message->drawing_text = qel_extract_string(&out);
            if (message->drawing_text)
                post(record->name, message);
            else
                qel_free_graph_win_user_data(message);
        }
    }
    qel_print_run_warnings();
    qel_free_var_sized_string(&out);
    free(text);
    return record;
}

int qel_graph_window_position_window(const char *window, const char *x, const char *y,
                                     const char *width, const char *height)
{
    graph_win_rect rect;
    // Evaluation stops at the first text that is not an integer expression, and the window is
    // neither opened nor moved unless all four succeed.
    if (!qel_eval_integer(x, &rect.x) || !qel_eval_integer(y, &rect.y) ||
        !qel_eval_integer(width, &rect.width) || !qel_eval_integer(height, &rect.height))
        return 0;
    return plot_hooks.get_window(window, &rect) != nullptr;
}

int qel_graph_window_set_debug_mode(const char *text)
{
    if (!text || !*text) {
        debug_flags = 1;
        return 1;
    }
    // Parsed into a local so that a bad expression leaves the present flags unchanged.
    int32_t flags;
    if (!qel_eval_integer(text, &flags)) {
        Xprintf("Can't parse expression\n");
        return 0;
    }
    debug_flags = flags;
    return 1;
}

int qel_get_graph_window_debug_mode(void) { return debug_flags; }

int qel_is_valid_expression(const char *text, int quiet)
{
    qel_expression_node *tree = qel_parse(text ? text : "");
    int ok = tree != nullptr;
    qel_free_expression_tree(tree);
    // Warnings are printed only for a text that fails to parse; for one that parses they are
    // cleared unprinted, even when quiet is 0. Clearing keeps them from showing up in the report
    // of a later run.
    if (!ok && !quiet)
        qel_print_run_warnings();
    qel_clear_warnings();
    return ok;
}

// ---- services of the system functions ------------------------------------------------

int qel_add_data_pair(qel_eval_context *context, double x, double y)
{
    transform_run_data *run = qel_transform_run_of(context);
    if (!run || !run->points)
        return 0;
    graph_points *p = run->points;
    if ((unsigned)p->count >= run->capacity) {
        // Growth by half plus 16 gives capacities of 16, 40, 76 and so on. The plus 16 is what
        // gets the growth started from 0. A capacity whose byte size would exceed INT_MAX is
        // treated like a failed allocation.
        unsigned capacity = (3 * run->capacity) / 2 + 16;
        double *nx = capacity > INT_MAX / sizeof(double)
                         ? nullptr
                         : static_cast<double *>(realloc(p->x, capacity * sizeof(double)));
        // Each array is stored as soon as it has been resized, because realloc may already have
        // freed the old block. If y then fails, p->x is still valid for the release below.
        if (nx)
            p->x = nx;
        double *ny = nx ? static_cast<double *>(realloc(p->y, capacity * sizeof(double))) : nullptr;
        if (ny)
            p->y = ny;
        if (!nx || !ny) {
            // The list is lost: every later append of the run fails too.
            qel_free_graph_points(p);
            // Setting this to null makes later calls return at the first test and keeps
            // qel_graph_window_set from freeing the list again.
            run->points = nullptr;
            return 0;
        }
        run->capacity = capacity;
    }
    if (echoing())
        Xprintf("Add point: (%f, %f)\n", x, y);
    p->x[p->count] = x;
    p->y[p->count] = y;
    p->count++;
    return 1;
}

int qel_script_append(qel_eval_context *context, const char *text)
{
    // Refuses outside a screen run, since only that kind of run data carries a drawing text.
    screen_run_data *run = qel_screen_run_of(context);
    if (!text || !run || !run->drawing_text)
        return 0;
    return qel_add_string(run->drawing_text, text);
}

int qel_get_attribute(qel_eval_context *context, const char *name, long *value)
{
    screen_run_data *run = qel_screen_run_of(context);
    // The window asked is the one whose record started the run, so a script cannot choose another.
    return run && name && value ? plot_hooks.get_attribute(run->window, name, value) : 0;
}

int qel_get_text_attribute(qel_eval_context *context, const char *name, const char *text,
                           long *value)
{
    screen_run_data *run = qel_screen_run_of(context);
    if (!run || !name || !text || !value)
        return 0;
    return plot_hooks.get_text_attribute(run->window, name, text, value);
}
