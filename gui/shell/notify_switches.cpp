// The two switches of the message boxes: boxes shown or printed, and the
// exit after a printed message of an unattended run. Apart from notify, so
// that a test program with a notify of its own still links the switches the
// GUI installs into the interpreter's hooks.
#include "cmd/cmd.h"
#include "gui/shell/notify.h"
#include "platform/xvt/xvt_be.h"

namespace {
int vVisible = 1;
int vExit = 0;
}  // namespace

int notify_set_visible(int visible) { return vVisible = visible; }

// The windowless front end runs through the same life-cycle states but never
// creates the toolkit's application, whose task window gets its handler then.
int notify_gui_is_up(void) { return qpkstate_gui_is_up() && xvt_be_task_window()->handler != nullptr; }

int notify_prints_instead_of_pops_up(void) {
    if (vExit)
        return 0;
    return vVisible == 0 || !notify_gui_is_up();
}

int notify_inhibit_popups(void) { return notify_prints_instead_of_pops_up(); }

int notify_set_exit(int exit) {
    vExit = exit;
    vVisible = 0;
    return exit;
}

int notify_is_visible(void) { return vVisible; }
int notify_exits(void) { return vExit; }
