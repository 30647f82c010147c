// Minimal bodies of the application shell's message boxes, menus and window
// administration until the GUI is built. With no GUI every box is printed
// instead (the interpreter's default box, cmd/shell_hooks.h), and no GUI
// window is ever open. What only the interpreter asks of the shell has its
// no-GUI answer as the default of its hook table.
#include <cstdarg>
#include <cstdio>
#include <new>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/cmdqueue.h"
#include "cmd/shell_hooks.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/winadm.h"
#include "instrument/gdi.h"
#include "platform/xvt/xvt.h"
#include "support/compiler.h"

// The interpreter's default box: printed, a Yes/No question on a terminal
// reads its answer.
QPK_INTERIM int notify(int level, int buttons, int defaultButton, const char *fmt, ...) {
    char text[4096];
    if (fmt) {
        va_list ap;
        va_start(ap, fmt);
        if (vsnprintf(text, sizeof text, fmt, ap) < 0)
            text[0] = '\0';
        va_end(ap);
    }
    const char *format = fmt ? "%s" : nullptr;
    return shell_hook_defaults.notify(level, buttons, defaultButton, format, text);
}

// The toolkit's internal-error report: a fatal box.
QPK_INTERIM void xvt_interr(unsigned code) { notify(NOTIFY_FATAL, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Quorvex internal error: %u", code); }

// No toolbar or menus yet, and so no deferred menu command.
QPK_INTERIM void UpdateControls(void *) {}
QPK_INTERIM void zrnmenu_exec_enqueued_command(void) {}

// No cell window is ever open.
QPK_INTERIM void cell_for_all_class_windows(const char *, void (*)(WINDOW, void *), void *) {}

// --- The window command lines ----------------------------------------------
// The queue is the interpreter's (cmd/cmdqueue.h).

// A command line of a window: queued while a command runs, else run after
// the lines queued before it.
QPK_INTERIM int HandleWinCmdInput(WINDOW win, const char *text) {
    if (CmdInterpreterBusy()) {
        if (!cmd_queue_append_entry(text, nullptr, nullptr, nullptr)) {
            notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Internal error");
        }
        return 0;
    }
    while (cmd_queue_handle_entry()) {
    }
    SetCmdInterpreterBusy();
    int rc;
    if (gdi_GotInterfaceAccess()) {
        struct Held {
            ~Held() { gdi_ReleaseInterfaceLock(); }
        } held;
        rc = HandleCmdInputWoLockingGdi(text);
    } else {
        rc = cmd_queue_append_entry(text, nullptr, nullptr, nullptr) ? 1 : 0;
    }
    SetCmdInterpreterRdy();
    UpdateControls(win);
    return rc;
}


// --- Run-time menu items without a GUI -----------------------------------------

// The kernel-awareness library's menu items, kept for the menu bars to come.
namespace {
std::vector<KdiMenuItem> &KdiMenuItems() {
    static std::vector<KdiMenuItem> items;
    return items;
}
}  // namespace

QPK_INTERIM void AddKdiMenuItems(int count, const KdiMenuItem *items) {
    if (!items || count <= 0)
        return;
    try {
        KdiMenuItems().insert(KdiMenuItems().end(), items, items + count);
    } catch (const std::bad_alloc &) {
    }
}

QPK_INTERIM void RemoveMenuItems(int kind) {
    if (kind == MENU_ITEMS_KERNEL)
        KdiMenuItems().clear();
}
// No toolbar to animate steps from.
QPK_INTERIM int AnimateMode(void) { return 0; }
QPK_INTERIM void ClrAnimateMode(void) {}
