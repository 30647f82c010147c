// The transforms and pictures compiled into the program, reached from a
// script through its system function "internal": the argument view that
// "internal" builds from the calling script's arguments, and the two
// dispatchers that find a built-in by name.
#pragma once

#include "plot/qel_frame.h"

enum { QEL_VIEW_NUMBER = 1, QEL_VIEW_STRING = 2, QEL_VIEW_BUFFER = 3 };
// Entries are numbered from 1; entry 0 is not used.
enum { QEL_MAX_VIEW_ENTRIES = 32 };

struct compiled_script_arg {
    int kind;
    double number;          // QEL_VIEW_NUMBER
    const char *text;       // QEL_VIEW_STRING, the script's own text
    const double *values;   // QEL_VIEW_BUFFER, the buffer's own values
    int count;              // QEL_VIEW_BUFFER
};

typedef int (*qel_transform_builtin_fn)(qel_eval_context *context, int count,
                                        const compiled_script_arg *view);
typedef int (*qel_representation_builtin_fn)(qel_eval_context *context, int count,
                                             const compiled_script_arg *view, const double *x,
                                             int x_count, const double *y, int y_count);

struct qel_transform_builtin {
    const char *name; // none ends the table
    qel_transform_builtin_fn run;
};
struct qel_representation_builtin {
    const char *name; // none ends the table
    qel_representation_builtin_fn run;
};

// Searched in order, names compared exactly (case matters).
extern const qel_transform_builtin qel_transform_builtins[];
extern const qel_representation_builtin qel_representation_builtins[];

// 1 when the named built-in accepted its arguments, 0 when it refused them or
// the name is none of the built-ins.
int qel_do_compiled_transform_script(qel_eval_context *context, int count,
                                     const compiled_script_arg *view, const char *name);
int qel_do_compiled_graph_representation_script(qel_eval_context *context, int count,
                                                const compiled_script_arg *view, const char *name,
                                                const double *x, int x_count, const double *y,
                                                int y_count);
