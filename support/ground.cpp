// The ground's hook table and its defaults: the answers of a program with
// no interpreter and no display above the ground.
//
// Owns `ground_hooks`.
#include "support/ground.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Errors and fatal errors on stderr, notes on stdout, each ending a line.
static void default_box(int level, const char *text) {
    FILE *fp = level >= GROUND_BOX_ERROR ? stderr : stdout;
    size_t len = strlen(text);
    fputs(text, fp);
    if (len == 0 || text[len - 1] != '\n')
        fputc('\n', fp);
    fflush(fp);
}

static int default_boxes_print(void) { return 1; }
static int default_startup_error(char *) { return 0; }
static void default_run_error(const char *, int) {}
static void default_shutdown(void) {}
static void default_clean_exit(void) { exit(0); }
static void default_end_program(int status) { exit(status); }
static int default_cancel_call(void) { return 0; }
static void default_interrupted(int) {}
static int default_busy(void) { return 0; }
static void default_print_window(int, const char *) {}
static void default_end_prompt(void) {}
static int default_page_lines(void) { return 24; }
static void default_output_file(const char *) {}
static int default_more_allowed(void) { return 1; }
static void default_startup_dir(void) {}

constexpr GroundHooks kDefaults = {
    default_box,         default_boxes_print, default_startup_error, default_run_error,
    default_shutdown,    default_clean_exit,  default_end_program,   default_cancel_call,
    default_interrupted, default_busy,        default_print_window,  default_end_prompt,
    default_page_lines,  default_output_file, default_more_allowed,  default_startup_dir,
    default_startup_dir,
};

const GroundHooks ground_hook_defaults = kDefaults;
GroundHooks ground_hooks = kDefaults;
