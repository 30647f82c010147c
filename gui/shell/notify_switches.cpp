// The two switches of the message boxes: boxes shown or printed, and the
// exit after a printed message of an unattended run. Apart from notify, so
// that a test program with a notify of its own still links the switches the
// GUI installs into the interpreter's hooks.
#include "cmd/cmd.h"
#include "gui/shell/notify.h"

namespace {
int vVisible = 1;
int vExit = 0;
}  // namespace

int notify_set_visible(int visible) { return vVisible = visible; }

int notify_prints_instead_of_pops_up(void) {
    if (vExit)
        return 0;
    return vVisible == 0 || !qpkstate_gui_is_up();
}

int notify_inhibit_popups(void) { return notify_prints_instead_of_pops_up(); }

int notify_set_exit(int exit) {
    vExit = exit;
    vVisible = 0;
    return exit;
}

int notify_is_visible(void) { return vVisible; }
int notify_exits(void) { return vExit; }
