// Minimal bodies of the command road from the GUI and of the menu and
// toolbar state until they are built: a window's command line is queued
// while a command runs, no control changes state, and the kernel library's
// run-time menu items are only kept.
#include <new>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/cmdqueue.h"
#include "cmd/shell_hooks.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "instrument/gdi.h"
#include "platform/xvt/xvt.h"
#include "support/compiler.h"

// No toolbar or menus yet, and so no deferred menu command.
QPK_INTERIM void UpdateControls(void *) {}
QPK_INTERIM void zrnmenu_exec_enqueued_command(void) {}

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
