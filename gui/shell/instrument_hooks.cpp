// The GUI's answers to the instrument layer's calls up (instrument/hooks.h):
// the toolbar and menu states, the command the menus queued, the command
// window, the memory window of a search hit, the toolkit's event pump and
// the instrument's own menu items.
//
// Like cmd/ground_hooks.cpp, this file is linked into every program built on
// the core (not into the core's archive) and installs its entries before
// main.
#include "gui/datawin/datawin.h"
#include "gui/shell/menu.h"
#include "gui/windows/windows.h"
#include "instrument/hooks.h"
#include "platform/xvt/xvt.h"

namespace {

void UpdateTheControls(void) { UpdateControls(nullptr); }

int ToCommandWindow(const char *text) {
    if (!NCMDWIN || !CmdWinPanesShown(NCMDWIN))
        return 0;
    CmdOutput(text);
    return 1;
}

struct Install {
    Install() {
        instrument_hooks.update_controls = UpdateTheControls;
        instrument_hooks.run_enqueued_command = zrnmenu_exec_enqueued_command;
        instrument_hooks.command_window_output = ToCommandWindow;
        instrument_hooks.memory_search_hit = first_memory_search_hit;
        instrument_hooks.pump_events = xvt_app_process_pending_events;
        instrument_hooks.add_menu_items = AddGdiMenuItems;
    }
} install;

}  // namespace
