// Graph-window data: the record a graph window and the graph engine share,
// the point list a transform run leaves, the drawing text a screen run
// leaves, and the messages by which both travel to a window. Results never
// reach a window directly: they are posted to its event queue and applied
// when the window handles the event, strictly after the posting command.
//
// Also the entries of the graph commands (running the two kinds of script,
// placing a window, the graph debug flags) and the services the system
// functions and built-in scripts call with their evaluation context.
#pragma once

#include <cstdint>

#include "plot/qel_frame.h"
#include "plot/qel_run.h"

struct qel_var_sized_string;
// The graph windows' handles and colours are the toolkit's (WINDOW and COLOR
// of the toolkit layer): the engine only keeps them for the windows.
struct XvtWindow;

struct graph_points {
    int count;
    double *x; // capacity kept by the run that fills the list
    double *y;
};

// The record of one open graph window, created zero-filled.
struct graph_win_data {
    XvtWindow *window; // first: the window's handle
    char *name;
    graph_points *points;             // of the last transform run
    char *drawing_text;               // of the last screen run
    char *screen_script_path;
    qel_script_arg_list *screen_script_args;
    XvtWindow *toolbar;
    XvtWindow *drawing_area;
    int x_scrollbar_present;
    int x_virtual_size;
    int x_view_low, x_view_high;
    int y_scrollbar_present;
    int y_virtual_size;
    int y_view_low, y_view_high; // counted from the top
    double x_zoom, y_zoom;       // 1.0 to 50
    double x_axis_low, x_axis_high, x_units_per_pixel;
    double y_axis_low, y_axis_high, y_units_per_pixel;
    int busy; // a recompute is under way
    unsigned long text_back_color, text_fore_color;
    int16_t last_client_width, last_client_height;
    int readout_shown;
    double last_readout_x, last_readout_y;
};

enum {
    GRAPH_MSG_POINTS = 0,
    GRAPH_MSG_SCREEN_SCRIPT = 1,
    GRAPH_MSG_DRAWING_TEXT = 2,
};

// One message to a graph window; whoever holds it owns what it carries.
struct graph_win_user_data {
    int kind;
    graph_points *points;                  // kind 0
    char *screen_script_path;              // kind 1
    qel_script_arg_list *screen_script_args; // kind 1
    char *drawing_text;                    // kind 2
    int recompute;                         // kind 1: run the script at once
};

// What the window does after applying a message.
enum { GRAPH_APPLY_NOTHING = 0, GRAPH_APPLY_REDRAW = 1, GRAPH_APPLY_RECOMPUTE = 3 };

// The graph command takes at most this many script arguments.
enum { QEL_MAX_TRANSFORM_ARGS = 32 };

struct transform_run_args {
    char **texts;
    int count;
    double slots[QEL_MAX_TRANSFORM_ARGS]; // values of the number arguments
};

// The client data of a run starts with its kind, so a service asked from
// the wrong kind of run refuses instead of misreading the record.
enum { QEL_RUN_TRANSFORM = 0x7452, QEL_RUN_SCREEN = 0x7353 };

// Client data of a transform run.
struct transform_run_data {
    int kind;          // QEL_RUN_TRANSFORM
    unsigned capacity; // of the point arrays
    graph_points *points;
    qel_block_scope_data *global;
};

// Client data of a screen run.
struct screen_run_data {
    int kind; // QEL_RUN_SCREEN
    graph_win_data *window;
    qel_var_sized_string *drawing_text;
    qel_block_scope_data *global;
};

// The run data of the context, or none when it belongs to another kind of
// run (or to none).
transform_run_data *qel_transform_run_of(const qel_eval_context *context);
screen_run_data *qel_screen_run_of(const qel_eval_context *context);

// ---- records (called by the graph windows) -----------------------------------

// A zero-filled record with a copy of the name; none when memory runs out.
graph_win_data *sgw_new_graph_win_data(const char *name);
void sgw_destroy_graph_win_data(graph_win_data *record);
// Applies the message to the record and releases the message: 0 nothing,
// 1 redraw the drawing text, 3 reset the view and recompute. Without a
// record the message is released and 0 returned.
int sgw_add_user_data_to_graph_win_data(graph_win_data *record, graph_win_user_data *message);
// Runs the window's screen script over its points and posts the drawing
// text; does nothing until both points and a screen script are there.
graph_win_data *sgw_calculate_screen_contents(graph_win_data *record);

void qel_free_graph_points(graph_points *points);
// Releases the message and everything it carries.
void qel_free_graph_win_user_data(graph_win_user_data *message);

// ---- entries of the graph commands -----------------------------------------

int qel_graph_window_set(const char *window, const char *script, char **argv, int argc);
int qel_graph_window_set_screen_script(const char *window, const char *script, char **argv,
                                       int argc, int flag);
int qel_graph_window_position_window(const char *window, const char *x, const char *y,
                                     const char *width, const char *height);
// An empty text sets the flags to 1; otherwise the text's integer value.
int qel_graph_window_set_debug_mode(const char *text);
// Bit 0 echoes, bit 1 reports drawing errors in a message box.
int qel_get_graph_window_debug_mode(void);
// 1 when the text parses as a script expression. Pending warnings are
// printed unless quiet, and cleared in either case.
int qel_is_valid_expression(const char *text, int quiet);

// ---- services of the system functions and built-in scripts ------------------

// 1 when the point was appended to the run's points, else 0.
int qel_add_data_pair(qel_eval_context *context, double x, double y);
// 1 when the text was appended to the run's drawing text; 0 for no text or no
// client data.
int qel_script_append(qel_eval_context *context, const char *text);
// An integer attribute of the running screen script's window.
int qel_get_attribute(qel_eval_context *context, const char *name, long *value);
// A font measure of text in that window; 0 when the name or the text is missing.
int qel_get_text_attribute(qel_eval_context *context, const char *name, const char *text,
                           long *value);
