// Minimal command window until it is built: a document window "Command"
// with the debugger's menu bar at its stored rectangle, registered as the
// command window kind. Its creation runs the start-up stages of the
// windowless front end (configuration check, the core's connection, the
// autostart actions and the start-up playback); it then reports itself
// ready. Its menu commands go to the menu-bar dispatcher, and its close box
// takes the road of File, Exit.
#include <cstring>

#include "cmd/nw.h"
#include "cmd/shell_hooks.h"
#include "gui/shell/app.h"
#include "gui/shell/geometry.h"
#include "gui/shell/mbcmd.h"
#include "gui/shell/openers.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt.h"
#include "support/compiler.h"
#include "support/error.h"

namespace {

enum { kMenuBar = 1052, kExit = 1171 };

// Runs work under a recovery point of its own: a user error has been
// reported when it unwinds here, and the window goes on.
template <typename F> void Guarded(F work) {
    try {
        RecoveryPoint guard;
        work();
    } catch (const QpkUnwind &) {
    }
}

long CommandWindowHandler(WINDOW win, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        register_window(win, AWI_COMMAND, nullptr, 1);
        Guarded([] {
            nw_start_core(glob_argc, glob_argv);
            nw_autostart();
            nw_debugger_playback();
        });
        SetWindowToInitialized(win);
        break;
    case E_DESTROY:
        register_window(win, AWI_COMMAND, nullptr, 0);
        break;
    case E_CLOSE:
        Guarded([&] { do_MB_COMMAND(win, kExit, 0, 0); });
        break;
    case E_COMMAND:
        Guarded([&] { do_MB_COMMAND(win, (int)ev->v.cmd.tag, ev->v.cmd.shift, ev->v.cmd.control); });
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

QPK_INTERIM long invoke_win513(void *data) {
    WINDOW task = reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
    RCT rct{132, 108, 552, 488};
    if (WIN_DEF *def = xvt_res_get_win_def(513)) {
        rct = def->rct;
        xvt_res_free_win_def(def);
    }
    RCT stored;
    bool saved = GetRctRes("window_command", &stored) == 0;
    if (saved)
        rct = stored;
    long flags = WSF_SIZE | WSF_CLOSE | WSF_ICONIZABLE | (saved ? (long)WSF_INVISIBLE : 0L);
    WINDOW win = xvt_win_create(W_DOC, &rct, "Command", kMenuBar, task, flags, EM_ALL, CommandWindowHandler,
                                reinterpret_cast<long>(data));
    if (win && saved) {
        PositionWindow(win, &stored);
        xvt_vobj_set_visible(win, true);
    }
    return reinterpret_cast<long>(win);
}
