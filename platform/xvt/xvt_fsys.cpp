// Directory services of the GUI toolkit layer (see xvt_fsys.h). Owns the
// start-up directory and the stack of saved directories.
#include "platform/xvt/xvt_fsys.h"

#include <cstdlib>
#include <unistd.h>

enum { FSYS_STACK_DEPTH = 16 };

static char *startup_dir = nullptr;
// Saves beyond the stack's depth, or whose getcwd failed, push a null entry,
// so that every restore pops the save it belongs to.
static char *dir_stack[FSYS_STACK_DEPTH];
static int dir_depth = 0;   // saves not yet restored, overflowed ones included

int xvt_fsys_record_startup_dir(void)
{
    char *cwd = getcwd(nullptr, 0);
    if (!cwd)
        return 0;
    free(startup_dir);
    startup_dir = cwd;
    return 1;
}

const char *xvt_fsys_startup_dir(void) { return startup_dir; }

int xvt_fsys_save_dir(void)
{
    char *cwd = dir_depth < FSYS_STACK_DEPTH ? getcwd(nullptr, 0) : nullptr;
    if (dir_depth < FSYS_STACK_DEPTH)
        dir_stack[dir_depth] = cwd;
    dir_depth++;
    return cwd != nullptr;
}

int xvt_fsys_set_dir_startup(void)
{
    return startup_dir && chdir(startup_dir) == 0;
}

int xvt_fsys_restore_dir(void)
{
    if (dir_depth == 0)
        return 0;
    dir_depth--;
    if (dir_depth >= FSYS_STACK_DEPTH)
        return 0;
    char *dir = dir_stack[dir_depth];
    dir_stack[dir_depth] = nullptr;
    int ok = dir && chdir(dir) == 0;
    free(dir);
    return ok;
}
