// The menu-bar command dispatcher: every menu command, wherever it was
// chosen, ends here. One table maps the ids to what they do: a command line
// on the command road, a dialog or window opened by resource id, a view
// setting toggled; ids nobody here knows go to the source window and then to
// the run-time menu items.
#include "gui/shell/mbcmd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/defaults.h"
#include "cmd/os.h"
#include "cmd/resdep.h"
#include "cmd/shell_hooks.h"
#include "exec/ios.h"
#include "expr/special.h"
#include "gui/analysis/sgw.h"
#include "gui/datawin/datawin.h"
#include "gui/shell/app.h"
#include "gui/shell/cell/alive.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/invoke.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "gui/shell/toolbar.h"
#include "gui/shell/winadm.h"
#include "gui/windows/windows.h"
#include "support/res.h"
#include "support/sys.h"

namespace {

// Routes a menu id through up to four stages, and the first that takes it ends the search: the
// window commands, the kActions table, the source window's own commands, and last the run-time
// items. A table row's kind decides which of its other fields count. The handlers share one
// signature and receive the menu id, so one handler can serve several ids and tell them apart
// itself. StepType links the parts: the step-type items and the source window commands set it,
// while StepLine and Animate read it.
enum Kind { RUN, STEP, OPEN, CALL };

// One row covers a range of ids, and the fields its kind doesn't use stay null or 0. The row for
// 1204 to 1205, for example, is a CALL whose handler learns from its second argument which of the
// two was chosen.
struct Action {
    int first, last;  // ids, inclusive
    Kind kind;
    const char *text;          // RUN: the line; STEP: source-level, then instruction-level line
    const char *text2;
    int rid;                   // OPEN
    void (*fn)(WINDOW, int);   // CALL
};

// Drops the interpreter's answer. Animate, which has to know whether a step failed, calls
// HandleWinCmdInput directly.
void Run(WINDOW win, const char *text) { HandleWinCmdInput(win, text); }

void Halt(WINDOW, int) { HaltButtonPushed(); }

// A refusal from the hook leaves the program running with nothing changed.
void Exit(WINDOW win, int) {
    if (shell_hooks.is_quit_OK(win))
        CleanExit(0);
}

// Coverage, profiling and trace: the check mark follows the setting, and the
// command switches it.
void Toggle(WINDOW win, int id) {
    // The table sends only 1282, 1285 and 1290 here, so the last branch of each choice stands for
    // 1290, the trace.
    const char *setting = id == 1282 ? "coverage_is_on" : id == 1285 ? "profiling_is_on" : "trace_is_on";
    const char *on = id == 1282 ? "ce" : id == 1285 ? "pe" : "te";
    const char *off = id == 1282 ? "cd" : id == 1285 ? "pd" : "td";
    // Taken before the command runs, because the command changes the setting. With coverage on,
    // the mark is removed and "cd" is sent; with it off, the mark is set and "ce" is sent.
    bool wasOn = GetBoolRes(setting) != 0;
    xvt_menu_set_item_checked(win, (short)id, !wasOn);
    // The column is compared with the old state afterwards, and toggled only if it still matches
    // it. Switching coverage on with the column hidden shows it; a column already shown is left
    // alone, where a blind toggle would hide it.
    Run(win, wasOn ? off : on);
    // The source window's column follows the gathering it shows.
    if (id == 1282 && (SrcCoverageDisplayOn() != 0) == wasOn)
        ToggleSrcCoverage();
    else if (id == 1285 && (SrcProfilingDisplayOn() != 0) == wasOn)
        ToggleSrcProfiling();
}

// A temporary breakpoint on the stack window's selected level.
void StackBreakpoint(WINDOW win, int id) {
    // Brings the stack window up first, so that there is a window to ask for its selection and the
    // user sees which level is meant.
    DisplayWindow(win, AWI_STACK);
    int level = StackWinSelectedItem();
    if (level <= 0) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
               "Could not set the breakpoint because there is no stack item selected in the Stack window");
        return;
    }
    char line[32];
    // The selection counts from 1 and the command's level from 0: item 3 chosen with 1258 gives "2
    // bU", and item 1 with 1257 gives "0 bB".
    snprintf(line, sizeof line, "%d b%c", level - 1, id == 1257 ? 'B' : 'U');
    Run(win, line);
}

void StepTypeItem(WINDOW win, int id) {
    // 1 means source-level steps and 2 instruction-level ones, as StepLine and Animate read it.
    StepType = id == 1255 ? 1 : 2;
    setMenuStepType(win);
}

void NewDataWindow(WINDOW win, int) { DisplayWindow(win, AWI_DATA); }

void ShowLine(WINDOW win, int) {
    DisplayWindow(win, AWI_SOURCE);
    Run(win, "L");
}

// The windows' own toolbars: the setting flips, the open windows of the kind
// follow it.
void ToolbarSetting(WINDOW win, int id) {
    const char *name = id == 3053 ? "data_toolbar_hidden" : id == 3054 ? "mem_toolbar_hidden"
                     : id == 3055 ? "source_toolbar_hidden" : "stack_toolbar_hidden";
    // The settings say hidden, not shown, so a setting of 0 becomes 1 and the toolbars disappear.
    int hidden = !GetBoolRes(name);
    SetBoolRes(name, hidden);
    // Data, source and stack toolbars are toggled, so they follow the setting only as long as they
    // were in step with it before, and each kind is touched only when such a window is open.
    if (id == 3053) {
        if (ShowWindows() > 0)
            ToggleDataToolbars(win);
    } else if (id == 3054) {
        // Memory windows are told the wanted state outright, and it is the opposite of hidden.
        cell_set_all_class_toolbars("memory_window", !hidden);
    } else if (id == 3055) {
        if (WINDOW src = XvtWinHandleFAbstractWinId(AWI_SOURCE))
            ToggleSrcToolbar(src);
    } else if (XvtWinHandleFAbstractWinId(AWI_STACK)) {
        ToggleStackToolbar(0);
    }
    RefreshControls(win, 1);
}

void TaskToolbar(WINDOW win, int) {
    ToggleToolbar(nullptr);
    RefreshControls(win, 1);
}

void StatusBar(WINDOW win, int) {
    ToggleStatbar(nullptr);
    // The mark is read from the bar's state after the toggle, so it shows what really happened.
    xvt_menu_set_item_checked(win, 3051, task_statbar_visible != 0);
}

// The file dialogs take their mode from the menu id.
void FileDialog(WINDOW win, int id) {
    // The request lives on this function's stack, so the dialog must be done with it when invoke
    // returns. The openers for both ids are entered as modal dialogs in invoke's table.
    MenuDialogRequest arg{win, id};
    // 1204 and 1205 open dialog 103; the other ids the table sends here, 1002, 1004, 1215 and
    // 1217, open 106.
    invoke(id == 1204 || id == 1205 ? 103 : 106, &arg);
}

void BreakpointsDialog(WINDOW win, int) {
    InvokeBpDlgArg arg{xvt_vobj_get_attr(win, ATTR_X_WIDGET), 0, 0};
    invoke(185, &arg);
}

void EditViewedBreakpoint(WINDOW win, int) {
    int line = 0;
    long address = 0;
    XXGetViewPosition(&line, &address);
    EditBreakpoint(win, line, address);
}

void ToggleViewedBreakpoint(WINDOW, int) {
    int line = 0;
    long address = 0;
    XXGetViewPosition(&line, &address);
    ToggleBreakpoint(XXGetViewSource(), XXGetViewFile(), line, address);
}

void EditSource(WINDOW, int) { window_hooks.ExecEditSource(); }

void SymbolBrowser(WINDOW win, int id) {
    long parent = xvt_vobj_get_attr(win, ATTR_NATIVE_WINDOW);
    // The browser's answer is not used here but belongs to the caller, so it is freed at once;
    // free accepts a null.
    if (id == 1164)
        free(symbol_browser(parent, "Open Source", 7, 1));
    else
        free(symbol_browser(parent, "Find Symbol", -1, 1));
}

void FreeSearch(XXSearchRecord *record) { free(record); }

// Search again for the selected text.
void SearchSelection(WINDOW win, int) {
    // Allocated on the heap and zeroed, because the record is handed over to XXSearch together
    // with the function that frees it. It must not be freed or used here after that call.
    auto *record = static_cast<XXSearchRecord *>(calloc(1, sizeof(XXSearchRecord)));
    if (!record)
        return;
    XXGetSelectedText(win, record->text, 201);
    // Ends the text at 200 characters whatever was copied, matching the size of 201 passed above.
    record->text[200] = '\0';
    record->free_fn = FreeSearch;
    XXSearch(win, record, 1);
}

void SearchDialog(WINDOW win, int) {
    DisplayWindow(win, AWI_SOURCE);
    XXSearch(win, nullptr, 0);
}

// The memory window's dialogs, on the memory window activated last.
void MemoryDialog(WINDOW, int id) {
    // The dialog numbers don't follow the menu order: 1218 gives 0, 1280 gives 1, 1279 gives 2,
    // 1278 gives 3, and 1281 is left with 4. Without a memory window the command does nothing.
    int k = id == 1218 ? 0 : id == 1278 ? 3 : id == 1279 ? 2 : id == 1280 ? 1 : 4;
    if (WINDOW mem = cell_last_window_activated("memory_window", 2))
        mem_win_dialog_launch(mem, k);
}

void NewMemoryWindow(WINDOW, int) { launch_memory_window_by_resource(0); }

void Toolbox(WINDOW win, int) {
    if (!TOOLBOX_DLG)
        invoke(110, win);
    // Tested again rather than in an else, because opening may have failed; a toolbox that was
    // already open is only focused and raised.
    if (TOOLBOX_DLG) {
        xvt_scr_set_focus_vobj(TOOLBOX_DLG);
        xvt_vobj_raise(TOOLBOX_DLG);
    }
}

// A terminal window, once the target's unmapped streams have a terminal.
void TerminalWindow(WINDOW win, int) {
    // With no unmapped streams the choice of terminal is skipped and the window opens directly. If
    // there are some and no terminal is chosen, no window opens.
    if (ios_has_unmapped_streams() && !ios_terminal_select(win))
        return;
    DisplayWindow(nullptr, 22);
}

void WatchSelection(WINDOW win, int) { DoShowData(win, 1); }

void WatchInDataWindow(WINDOW win, int) {
    DisplayWindow(win, AWI_DATA);
    DoShowData(win, 1);
}

// The current data window's item commands.
void DataItem(WINDOW, int id) {
    // The handle is taken once and used for the whole command; without a current data window every
    // item is ignored.
    WINDOW w = SHOWWIN;
    if (!w)
        return;
    switch (id) {
    case 1264: ShowWatchItem(w); break;
    case 1265: ShowReformatItem(w); break;
    case 1266: ShowModifyItem(w, 0); break;
    case 1268: ShowUpdateItem(w); break;
    case 1269: ShowUpdateAll(w, 0); break;
    case 1270: ShowUpdateAll(w, 1); break;
    case 1272: ShowDeleteItem(w); break;
    case 1273: ShowDeleteAll(w, 1); break;
    case 1274: ShowDeleteOld(w); break;
    default: break;
    }
}

void WatchLocals(WINDOW, int id) { SetWatchingLocals(id); }

void SaveOptions(WINDOW win, int) {
    // Calls the opener itself, because invoke refuses id 151. Only the answer 4 leads to saving;
    // any other leaves the file untouched.
    if (invoke_dlg151(win, 0) == 4)
        SaveIniFile((int16_t)GetBoolRes("desktop_options_save"), 0);
}

void NewRegisterWindow(WINDOW win, int) {
    DisplayWindow(win, AWI_REGISTER);
    invoke(514, nullptr);
}

void Help(WINDOW, int) { xvt_help(0); }

// Goes to the opener directly, so the box that invoke shows first in an unattended run does not
// appear.
void LoadStatistics(WINDOW win, int) { invoke_dlg152(win, 0); }

void RegisterCommand(WINDOW, int id) {
    if (WINDOW reg = XvtWinHandleFAbstractWinId(AWI_REGISTER))
        do_reg_menu_command(reg, id);
}

void GraphCommand(WINDOW, int id) {
    if (WINDOW graph = XvtWinHandleFAbstractWinId(21))
        sgw_do_menu_command(graph, id);
}

// The editing keys of the focused control: ^Z, and the kit's cut, copy and
// paste keys.
void Key(WINDOW, int id) {
    if (id == 32026)
        gui_dispatch_char_event_to_win_in_focus(26, 0, 1, 0, 1);
    else
        gui_dispatch_char_event_to_win_in_focus(id == 32027 ? 329 : id == 32028 ? 328 : 330, 0, 0, 1, 1);
}

void RegisterSetup(WINDOW, int) {
    // WindowCommand shares this flag, so whichever comes first does the set-up and the other skips
    // it. The flag is set only after InitZrnResDep has returned.
    if (!vfInitZrnResDepCalled) {
        InitZrnResDep();
        vfInitZrnResDepCalled = 1;
    }
    invoke(514, XvtWinHandleFAbstractWinId(AWI_REGISTER));
}

// Declared ahead because the table names it, while its definition comes after the table.
void Animate(WINDOW win, int);

// Having a row is the point: 32031 counts as handled and doesn't travel on to the source window or
// the run-time items.
void Nothing(WINDOW, int) {}

// The first matching row wins, so ranges must not overlap. An id that IsWindowCommand accepts
// would never reach a row here, as that test comes first. The resource id of an OPEN row needs a
// row in invoke's table, or choosing the item only brings up an error box.
const Action kActions[] = {
    {1001, 1001, OPEN, nullptr, nullptr, 523, nullptr},
    {1002, 1002, CALL, nullptr, nullptr, 0, FileDialog},
    {1003, 1003, OPEN, nullptr, nullptr, 179, nullptr},
    {1004, 1004, CALL, nullptr, nullptr, 0, FileDialog},
    {1005, 1005, CALL, nullptr, nullptr, 0, EditViewedBreakpoint},
    {1008, 1008, OPEN, nullptr, nullptr, 519, nullptr},
    {1011, 1011, CALL, nullptr, nullptr, 0, EditSource},
    {1073, 1073, OPEN, nullptr, nullptr, 113, nullptr},
    {1094, 1094, OPEN, nullptr, nullptr, 149, nullptr},
    {1161, 1161, OPEN, nullptr, nullptr, 101, nullptr},
    {1162, 1162, OPEN, nullptr, nullptr, 154, nullptr},
    {1164, 1164, CALL, nullptr, nullptr, 0, SymbolBrowser},
    {1168, 1168, OPEN, nullptr, nullptr, 114, nullptr},
    {1171, 1171, CALL, nullptr, nullptr, 0, Exit},
    {1183, 1183, CALL, nullptr, nullptr, 0, SearchSelection},
    {1184, 1184, CALL, nullptr, nullptr, 0, SymbolBrowser},
    {1185, 1185, OPEN, nullptr, nullptr, 133, nullptr},
    {1186, 1186, OPEN, nullptr, nullptr, 134, nullptr},
    {1189, 1189, CALL, nullptr, nullptr, 0, SearchDialog},
    {1191, 1191, CALL, nullptr, nullptr, 0, Halt},
    {1192, 1192, RUN, "prst", nullptr, 0, nullptr},
    {1193, 1193, RUN, "C", nullptr, 0, nullptr},
    {1194, 1194, OPEN, nullptr, nullptr, 181, nullptr},
    {1195, 1195, CALL, nullptr, nullptr, 0, [](WINDOW w, int) { RunToCursor(w); }},
    {1196, 1196, RUN, "bU; C", nullptr, 0, nullptr},
    {1197, 1197, STEP, "s", "si", 0, nullptr},
    {1198, 1198, STEP, "S", "Si", 0, nullptr},
    {1199, 1199, CALL, nullptr, nullptr, 0, Animate},
    {1201, 1201, CALL, nullptr, nullptr, 0, [](WINDOW w, int) { JumpToCursor(w); }},
    {1204, 1205, CALL, nullptr, nullptr, 0, FileDialog},
    {1206, 1206, CALL, nullptr, nullptr, 0, ShowLine},
    {1207, 1207, OPEN, nullptr, nullptr, 117, nullptr},
    {1210, 1210, CALL, nullptr, nullptr, 0, BreakpointsDialog},
    {1211, 1211, OPEN, nullptr, nullptr, 127, nullptr},
    {1213, 1213, OPEN, nullptr, nullptr, 158, nullptr},
    {1215, 1215, CALL, nullptr, nullptr, 0, FileDialog},
    {1217, 1217, CALL, nullptr, nullptr, 0, FileDialog},
    {1218, 1218, CALL, nullptr, nullptr, 0, MemoryDialog},
    {1225, 1225, CALL, nullptr, nullptr, 0, NewMemoryWindow},
    {1227, 1227, OPEN, nullptr, nullptr, 109, nullptr},
    {1228, 1228, OPEN, nullptr, nullptr, 107, nullptr},
    {1230, 1230, OPEN, nullptr, nullptr, 147, nullptr},
    {1231, 1231, OPEN, nullptr, nullptr, 505, nullptr},
    {1237, 1237, CALL, nullptr, nullptr, 0, Toolbox},
    {1250, 1250, CALL, nullptr, nullptr, 0, TerminalWindow},
    {1251, 1251, CALL, nullptr, nullptr, 0, RegisterSetup},
    {1253, 1253, CALL, nullptr, nullptr, 0, ToggleViewedBreakpoint},
    {1255, 1256, CALL, nullptr, nullptr, 0, StepTypeItem},
    {1257, 1258, CALL, nullptr, nullptr, 0, StackBreakpoint},
    {1259, 1259, OPEN, nullptr, nullptr, 156, nullptr},
    {1261, 1261, CALL, nullptr, nullptr, 0, WatchSelection},
    {1262, 1262, CALL, nullptr, nullptr, 0, WatchInDataWindow},
    {1263, 1263, CALL, nullptr, nullptr, 0, NewDataWindow},
    {1264, 1266, CALL, nullptr, nullptr, 0, DataItem},
    {1268, 1270, CALL, nullptr, nullptr, 0, DataItem},
    {1272, 1274, CALL, nullptr, nullptr, 0, DataItem},
    {1275, 1277, CALL, nullptr, nullptr, 0, WatchLocals},
    {1278, 1281, CALL, nullptr, nullptr, 0, MemoryDialog},
    {1282, 1282, CALL, nullptr, nullptr, 0, Toggle},
    {1283, 1283, OPEN, nullptr, nullptr, 164, nullptr},
    {1284, 1284, OPEN, nullptr, nullptr, 165, nullptr},
    {1285, 1285, CALL, nullptr, nullptr, 0, Toggle},
    {1286, 1286, CALL, nullptr, nullptr, 0, SaveOptions},
    {1287, 1287, OPEN, nullptr, nullptr, 166, nullptr},
    {1288, 1288, OPEN, nullptr, nullptr, 167, nullptr},
    {1289, 1289, OPEN, nullptr, nullptr, 168, nullptr},
    {1290, 1290, CALL, nullptr, nullptr, 0, Toggle},
    {1291, 1291, OPEN, nullptr, nullptr, 171, nullptr},
    {1292, 1292, OPEN, nullptr, nullptr, 173, nullptr},
    {1293, 1293, CALL, nullptr, nullptr, 0, NewRegisterWindow},
    {1294, 1294, OPEN, nullptr, nullptr, 174, nullptr},
    {1296, 1296, OPEN, nullptr, nullptr, 201, nullptr},
    {1353, 1353, RUN, "ubgw s;ubgw a", nullptr, 0, nullptr},
    {1354, 1354, RUN, "ubgw k", nullptr, 0, nullptr},
    {1355, 1355, RUN, "ubgw r", nullptr, 0, nullptr},
    {1356, 1356, RUN, "ubgw d", nullptr, 0, nullptr},
    {1357, 1357, RUN, "ubgw mem", nullptr, 0, nullptr},
    {1358, 1358, RUN, "ubgw t", nullptr, 0, nullptr},
    {1359, 1359, RUN, "ubgw", nullptr, 0, nullptr},
    {1360, 1360, RUN, "ubgw all", nullptr, 0, nullptr},
    {1361, 1361, RUN, "st", nullptr, 0, nullptr},
    {1362, 1362, RUN, "CB", nullptr, 0, nullptr},
    {1363, 1363, RUN, "wt", nullptr, 0, nullptr},
    {1365, 1365, RUN, "rst", nullptr, 0, nullptr},
    {1500, 1500, CALL, nullptr, nullptr, 0, Help},
    {1501, 1501, OPEN, nullptr, nullptr, 148, nullptr},
    {1502, 1502, CALL, nullptr, nullptr, 0, LoadStatistics},
    {1503, 1503, OPEN, nullptr, nullptr, 153, nullptr},
    {3050, 3050, CALL, nullptr, nullptr, 0, TaskToolbar},
    {3051, 3051, CALL, nullptr, nullptr, 0, StatusBar},
    {3053, 3056, CALL, nullptr, nullptr, 0, ToolbarSetting},
    {5000, 5002, CALL, nullptr, nullptr, 0, RegisterCommand},
    {5003, 5010, CALL, nullptr, nullptr, 0, GraphCommand},
    {32026, 32029, CALL, nullptr, nullptr, 0, Key},
    {32031, 32031, CALL, nullptr, nullptr, 0, Nothing},
    {32452, 32452, CALL, nullptr, nullptr, 0, Help},
};

// Both ends of a range belong to it: 1270 is found in the row for 1268 to 1270, while 1267 falls
// between two rows and gives null, which sends it on to the source window.
const Action *Find(int id) {
    for (const Action &a : kActions)
        if (id >= a.first && id <= a.last)
            return &a;
    return nullptr;
}

// Meant for STEP rows, which fill both texts. With StepType at 2, item 1197 sends "si" instead of
// "s".
const char *StepLine(const Action &a) { return StepType == 1 ? a.text : a.text2; }

// At most one step a second until the mode is cleared or a step fails; the
// wait between steps pumps events and sleeps between pumps.
void Animate(WINDOW win, int) {
    DisplayWindow(win, AWI_SOURCE);
    // Set before the loop, which runs only while the mode is on. Events handled during the wait
    // can clear it and so end the animation.
    SetAnimateMode(win);
    time_t last = time(nullptr);
    while (AnimateMode()) {
        // StepType is read again at every step, so a change made during the animation takes effect
        // at the next one. An answer of 0 ends the loop at once.
        if (HandleWinCmdInput(win, StepType == 1 ? "s" : "si") == 0)
            break;
        // Counts in whole seconds from the end of the previous wait: with last at 100, the next
        // step comes when the clock shows 101. A step that itself took longer than that is
        // followed by no wait.
        while (AnimateMode() && time(nullptr) < last + 1) {
            // Events are pumped before each short sleep, so a click on Halt or a menu item is
            // noticed within about 10 ms instead of after the full second.
            EventsZRN();
            animate_wait(10);
        }
        last = time(nullptr);
    }
    // Needed after a failed step, which leaves the loop with the mode still on.
    ClrAnimateMode();
}

bool IsWindowCommand(int id) {
    return id == 1006 || id == 1007 || id == 1009 || id == 1241 || (id >= 1245 && id <= 1249) ||
           (id >= 3002 && id <= 3014);
}

// The order matters: step type and window type are settled first, then the window is displayed,
// and only then come the command mode and the refresh, which concern the displayed window.
void WindowCommand(WINDOW win, int id) {
    // The three source views differ in two things. 1247 steps by source line and takes the
    // automatic switch from its setting; 1249 steps by instruction with the switch off; 1248 turns
    // the switch off and leaves the step type alone.
    if (id == 1247) {
        o_autosrc = GetBoolRes("srcwin_autoswitch");
        StepType = 1;
        setMenuStepType(win);
    } else if (id == 1248) {
        o_autosrc = 0;
    } else if (id == 1249) {
        StepType = 2;
        setMenuStepType(win);
        o_autosrc = 0;
    }
    // 1245 is the one window command that opens without this set-up; for the others it must be
    // done before the window is displayed.
    if (!vfInitZrnResDepCalled && id != 1245) {
        InitZrnResDep();
        vfInitZrnResDepCalled = 1;
    }
    if (id >= 1247 && id <= 1249)
        setSrcWindowType(id);
    else if (id == 1006 || id == 1007 || id == 1009)
        SetTraceWindowType(id);
    int kind = AbstractWinIdFMenuId(id);
    // An id without a valid window kind displays nothing, but the steps after this block still run
    // for it.
    if (ValidAbstractWinId(kind)) {
        WinDef *row = WinDefFAbstractWinId(kind);
        int16_t multiple = row ? row->fMultiple : 0;
        // The row is shared by the whole program, so its flag may be 0 only while DisplayWindow
        // runs.
        if (row)
            row->fMultiple = 0;
        // Puts the flag back from a destructor, so this also happens when an error unwinds out of
        // DisplayWindow. A null row is passed over.
        struct Restore {
            WinDef *row;
            int16_t multiple;
            ~Restore() {
                if (row)
                    row->fMultiple = multiple;
            }
        } restore{row, multiple};
        DisplayWindow(win, kind);
    }
    if (id == 1245)
        SetCmdMode(0);
    else if (id == 1246)
        SetCmdMode(1);
    if (id >= 1247 && id <= 1249) {
        // Looked up only now, since the source window may have been created by the display above.
        if (WINDOW src = XvtWinHandleFAbstractWinId(AWI_SOURCE))
            RefreshControls(src, 0);
    }
}

}  // namespace

void animate_wait(long ms) {
    // Splits the time because the nanosecond part must stay below one second: 1500 ms becomes 1 s
    // and 500000000 ns. A signal can end the sleep early, which Animate tolerates because it
    // checks the clock again.
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

void do_MB_COMMAND(WINDOW win, int id, int shift, int control) {
    // Keeps the low 16 bits, the width in which the menu calls here take an id, before anything is
    // compared: 66728 becomes 1192.
    id = (int16_t)id;
    if (IsWindowCommand(id)) {
        WindowCommand(win, id);
        return;
    }
    // A row found here ends the dispatch even if its handler had nothing to do, for example when
    // its window isn't open.
    if (const Action *a = Find(id)) {
        switch (a->kind) {
        case RUN: Run(win, a->text); break;
        case STEP: Run(win, StepLine(*a)); break;
        case OPEN: invoke(a->rid, win); break;
        case CALL: a->fn(win, id); break;
        }
        return;
    }
    // The shift and control keys matter only on this road; the table's handlers don't receive
    // them.
    WINDOW src = XvtWinHandleFAbstractWinId(AWI_SOURCE);
    if (src && do_SRC_COMMAND(src, id, shift, control))
        return;
    // The last resort, also reached when there is no source window. It gets the narrowed id, and
    // its outcome isn't reported to the caller.
    ExecMenuCommand(id);
}
