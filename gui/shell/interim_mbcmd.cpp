// Minimal menu-bar dispatcher until it is built: File, Exit ends the
// debugger when the quit is confirmed; every other command does nothing.
#include "cmd/os.h"
#include "cmd/shell_hooks.h"
#include "gui/shell/mbcmd.h"
#include "support/compiler.h"

QPK_INTERIM void do_MB_COMMAND(WINDOW win, int id, int, int) {
    if (id == 1171 && shell_hooks.is_quit_OK(win))
        CleanExit(0);
}
