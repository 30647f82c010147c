// The GUI's answers to the interpreter's calls up (cmd/shell_hooks.h): the
// shell's boxes, busy pointer, external-interface events and run-time menu
// items, the source and command windows' entries, the graph windows'
// closing, the toolbox's rectangle and the load statistics dialog, which the
// floors below the interpreter call too, so that every
// floor gets one answer. The other
// entries keep the interpreter's no-GUI defaults until the GUI that answers
// them is built.
//
// Linked into every program built on the core with cmd/ground_hooks.cpp (not
// into the core's archive); it installs its entries before main runs, entry
// by entry, so that an entry installed elsewhere is not overwritten.
#include "cmd/shell_hooks.h"
#include "gui/analysis/sgw.h"
#include "gui/dialogs/dialogs.h"
#include "gui/datawin/memwin.h"
#include "gui/datawin/showitem.h"
#include "gui/datawin/memwin_res.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/dde.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/toolbar.h"
#include "gui/windows/cmdwin.h"
#include "gui/windows/source/srcwin.h"
#include "gui/windows/windows.h"

namespace {
// The interpreter's own answers of the source window's entries.
WindowHooks src_nw;
// The interpreter's data monitors, which the data monitor commands keep under -nw.
DataWinHooks data_nw;

// The hook's switch answers nothing.
void notify_show(int visible) { notify_set_visible(visible); }

struct Install {
    Install() {
        shell_hooks.notify = notify;
        shell_hooks.notify_prints_instead_of_pops_up = notify_prints_instead_of_pops_up;
        shell_hooks.notify_set_visible = notify_show;
        shell_hooks.mouse_pointer_suspended = mouse_pointer_suspended;
        shell_hooks.mouse_pointer_activated = mouse_pointer_activated;
        shell_hooks.dde_report_event = dde_report_event;
        shell_hooks.dde_report_breakpoint_hit = dde_report_breakpoint_hit;
        shell_hooks.RemoveMenuItems = RemoveMenuItems;
        shell_hooks.StatbarMessage = StatbarMessage;
        shell_hooks.UpdateToolbarControls = [](XvtWindow *bar) { UpdateToolbarControls(bar); };
        window_hooks.active_HLL_SrcWindow = active_HLL_SrcWindow;
        // The source window's entries act only with the GUI up; under -nw
        // the interpreter's own answers stay.
        src_nw = window_hooks;
        window_hooks.setSrcWindowType = [](int id) {
            notify_gui_is_up() ? setSrcWindowType(id) : src_nw.setSrcWindowType(id);
        };
        window_hooks.XXExposeTxt = [](long line, ADRT adr, int no_switch) {
            notify_gui_is_up() ? XXExposeTxt(line, adr, no_switch) : src_nw.XXExposeTxt(line, adr, no_switch);
        };
        window_hooks.XXMarkTxt = [](long line, const char *file, ADRT adr, int16_t kind, int16_t on) {
            notify_gui_is_up() ? XXMarkTxt(line, file, adr, kind, on) : src_nw.XXMarkTxt(line, file, adr, kind, on);
        };
        window_hooks.empty_asm_window_cache = [] {
            notify_gui_is_up() ? empty_asm_window_cache() : src_nw.empty_asm_window_cache();
        };
        window_hooks.srcwin_get_line_number_string = [](char *buf, size_t size, long line) {
            return notify_gui_is_up() ? srcwin_get_line_number_string(buf, size, line)
                                      : src_nw.srcwin_get_line_number_string(buf, size, line);
        };
        window_hooks.ExecEditSource = [] { return notify_gui_is_up() ? ExecEditSource() : src_nw.ExecEditSource(); };
        window_hooks.CmdOutput = CmdOutput;
        window_hooks.XXAddHistory = XXAddHistory;
        window_hooks.XXPlayback = [](int mode, const char *name, int continuous) { XXPlayback(mode, name, continuous); };
        window_hooks.CmdWinSendingEmulatorCommand = CmdWinSendingEmulatorCommand;
        window_hooks.startup_enforce_IO_config = startup_enforce_IO_config;
        analysis_hooks.sgw_close_window = sgw_close_window;
        dialog_hooks.SetToolboxRct = SetToolboxRct;
        // Under -nw the load goes on without the dialog, as the default does.
        dialog_hooks.invoke_dlg152 = [](void *window, int show) {
            if (notify_gui_is_up())
                invoke_dlg152(window, show);
        };
        datawin_hooks.refresh_all_data_windows = refresh_all_data_windows;
        datawin_hooks.set_memory_window_resources = set_memory_window_resources;
        data_nw = datawin_hooks;
        datawin_hooks.InvalidateShowWindow = InvalidateShowWindow;
        datawin_hooks.ShowAddDataItemByCmd = [](const char *text) {
            notify_gui_is_up() ? ShowAddDataItemByCmd(text) : data_nw.ShowAddDataItemByCmd(text);
        };
        datawin_hooks.ShowDeleteDataItemByCmd = [](int n) {
            notify_gui_is_up() ? ShowDeleteDataItemByCmd(n) : data_nw.ShowDeleteDataItemByCmd(n);
        };
        datawin_hooks.ShowDisplayDataItemsByCmd = [] {
            notify_gui_is_up() ? ShowDisplayDataItemsByCmd() : data_nw.ShowDisplayDataItemsByCmd();
        };
    }
} install;
}  // namespace
