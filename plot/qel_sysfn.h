// The system functions of transform and screen scripts: whatever a run
// leaves behind, points or drawing text, it leaves through these. Both
// tables end with a row whose name is none; each row's adapter is the
// function itself, and the row's routine field holds, for the argument
// functions and "internal", the getter of the run's global block, where the
// argument binders entered "n_args" and "arg1" to "argN".
#pragma once

#include "plot/qel_builtin.h"
#include "plot/qel_eval.h"

extern qel_system_function qel_transform_script_functions[];
extern qel_system_function qel_screen_script_functions[];

// The global block of the run that context belongs to; none without client
// data of that kind.
typedef qel_block_scope_data *(*qel_arg_scope_getter)(const qel_eval_context *context);
qel_block_scope_data *qel_transform_arg_scope(const qel_eval_context *context);
qel_block_scope_data *qel_screen_arg_scope(const qel_eval_context *context);

// Fills view[1] to view[n] from the arguments "arg1" to "argN" of the global
// block and returns n; 0 (an empty view) when "n_args" is not a positive
// cardinal, exceeds the view, or an argument is missing or of another kind
// (that one with the warning "setup_script_args: unexpected type\n").
int qel_setup_script_args(const qel_block_scope_data *global,
                          compiled_script_arg view[QEL_MAX_VIEW_ENTRIES + 1]);
