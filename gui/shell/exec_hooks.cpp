// The GUI's answers to execution control's calls up (exec/hooks.h): the
// source window (its kind and breakpoint markers), the terminal windows the
// target's streams are mapped to, the toolkit's event processing and bell,
// and the external development-environment interface.
//
// Linked into every program built on the core with cmd/ground_hooks.cpp; it
// sets its entries of the table before main runs, so every program gets
// the windows' bodies; what -nw answers stays in the defaults
// (exec/hooks.cpp, rtos/hooks.cpp).
#include "exec/hooks.h"
#include "gui/datawin/datawin.h"
#include "gui/shell/dde.h"
#include "gui/windows/windows.h"
#include "platform/xvt/xvt.h"

namespace {

void gui_terminal_request(const char *name, long id, void *request, int *error) {
    WINDOW win = nullptr;
    int failed = 0;
    openTerminalWindow(name, &win, &failed);
    if (failed || !win) {
        *error = 1;
        return;
    }
    *error = 0;
    EVENT ev{};
    ev.type = E_USER;
    ev.v.user.id = id;
    ev.v.user.ptr = request;
    xvt_win_dispatch_event(win, &ev);
}

void gui_terminal_notify(const char *name, long id) {
    WINDOW win = terminal_find_window(name);
    if (!win)
        return;
    EVENT ev{};
    ev.type = E_USER;
    ev.v.user.id = id;
    ev.v.user.ptr = nullptr;
    xvt_win_dispatch_event(win, &ev);
}

long gui_terminal_keyboard_bytes(const char *name) {
    WINDOW win{};
    int error = 0;
    openTerminalWindow(name, &win, &error);
    return error ? -1 : vio_get_kbd_buffer_size(win);
}

void gui_external_event(const char *event, const char *data) {
    if (data)
        dde_report_event(event, "%s", data);
    else
        dde_report_event(event, nullptr);
}

struct Install {
    Install() {
        exec_hooks.source_window_active = active_HLL_SrcWindow;
        exec_hooks.bp_marker = XXRefreshBpMarker;
        exec_hooks.terminal_request = gui_terminal_request;
        exec_hooks.terminal_notify = gui_terminal_notify;
        exec_hooks.terminal_keyboard_bytes = gui_terminal_keyboard_bytes;
        exec_hooks.terminal_reset = terminal_reset;
        exec_hooks.process_events = xvt_app_process_pending_events;
        exec_hooks.beep = xvt_scr_beep;
        exec_hooks.external_event = gui_external_event;
        exec_hooks.bp_changed = dde_report_breakpoints_changed;
    }
} install;

}  // namespace
