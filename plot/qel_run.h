// Plot-script files and runs: finding and reading ".qel" files (scrambled
// ones too), the default system functions, running a script text under
// limits on call depth and stack, and the argument lists of screen scripts.
#pragma once

#include <cstdint>
#include <cstdio>

#include "plot/qel_eval.h"
#include "plot/qel_scope.h"
#include "plot/qel_scramble.h"

enum { QEL_MAX_SCRIPT_SIZE = 0x40000, QEL_READ_PIECE = 4096 };

// "qel/<path>" first, then the path itself; an open file or none.
FILE *qel_open_script(const char *path);
// The whole file, zero-terminated, in memory the caller frees; none for no
// file, one longer than QEL_MAX_SCRIPT_SIZE, or lack of memory.
char *qel_get_script(FILE *file, int *length, int unscramble);
char *qel_load_script(const char *path);


extern qel_system_function qel_default_system_functions[];
qel_block_scope_data *qel_add_system_functions_to_scope(qel_block_scope_data *block,
                                                        qel_system_function *table);
qel_block_scope_data *qel_add_default_system_functions_to_scope(qel_block_scope_data *block);

typedef int (*qel_add_info_fn)(qel_block_scope_data *global, void *data);
typedef int (*qel_attach_fn)(qel_block_scope_data *global, void *client_data);

int qel_run_script(const char *text, int max_depth, int max_stack_bytes, void *client_data,
                   qel_add_info_fn add_info, void *add_info_data, qel_attach_fn attach);

// Prints the stored warnings as "<WARN> %s\n" lines and clears them.
void qel_print_run_warnings();

enum { QEL_ARG_NUMBER = 1, QEL_ARG_STRING = 2 };
struct qel_script_arg {
    int kind;
    double number;
    char *string; // owned
};
struct qel_script_arg_list {
    int count;
    qel_script_arg entries[1]; // count of them
};
qel_script_arg_list *qel_make_script_arg_list(const char *const *texts, int count);
void qel_free_script_arg_list(qel_script_arg_list *list);
