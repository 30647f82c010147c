// The menu-bar command dispatcher: every menu command, wherever it was
// chosen, ends here. One table maps the ids to what they do: a command line
// on the command road, a dialog or window opened by resource id, a view
// setting toggled; ids nobody here knows go to the source window and then to
// the run-time menu items.
#include "gui/shell/mbcmd.h"

#include <cstdio>
#include <ctime>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/defaults.h"
#include "cmd/os.h"
#include "cmd/resdep.h"
#include "cmd/shell_hooks.h"
#include "expr/special.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/invoke.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/winadm.h"
#include "gui/windows/windows.h"
#include "support/res.h"
#include "support/sys.h"

namespace {

enum Kind { RUN, STEP, OPEN, CALL };

struct Action {
    int first, last;  // ids, inclusive
    Kind kind;
    const char *text;          // RUN: the line; STEP: source-level, then instruction-level line
    const char *text2;
    int rid;                   // OPEN
    void (*fn)(WINDOW, int);   // CALL
};

void Run(WINDOW win, const char *text) { HandleWinCmdInput(win, text); }

void Halt(WINDOW, int) { HaltButtonPushed(); }

void Exit(WINDOW win, int) {
    if (shell_hooks.is_quit_OK(win))
        CleanExit(0);
}

// Coverage, profiling and trace: the check mark follows the setting, and the
// command switches it.
void Toggle(WINDOW win, int id) {
    const char *setting = id == 1282 ? "coverage_is_on" : id == 1285 ? "profiling_is_on" : "trace_is_on";
    const char *on = id == 1282 ? "ce" : id == 1285 ? "pe" : "te";
    const char *off = id == 1282 ? "cd" : id == 1285 ? "pd" : "td";
    bool wasOn = GetBoolRes(setting) != 0;
    xvt_menu_set_item_checked(win, (short)id, !wasOn);
    Run(win, wasOn ? off : on);
}

// A temporary breakpoint on the stack window's selected level.
void StackBreakpoint(WINDOW win, int id) {
    DisplayWindow(win, AWI_STACK);
    int level = StackWinSelectedItem();
    if (level <= 0) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
               "Could not set the breakpoint because there is no stack item selected in the Stack window");
        return;
    }
    char line[32];
    snprintf(line, sizeof line, "%d b%c", level - 1, id == 1257 ? 'B' : 'U');
    Run(win, line);
}

void StepTypeItem(WINDOW win, int id) {
    StepType = id == 1255 ? 1 : 2;
    setMenuStepType(win);
}

void NewDataWindow(WINDOW win, int) { DisplayWindow(win, AWI_DATA); }

void ShowLine(WINDOW win, int) {
    DisplayWindow(win, AWI_SOURCE);
    Run(win, "L");
}

void ToolbarSetting(WINDOW win, int id) {
    const char *name = id == 3053 ? "data_toolbar_hidden" : id == 3054 ? "mem_toolbar_hidden"
                     : id == 3055 ? "source_toolbar_hidden" : "stack_toolbar_hidden";
    SetBoolRes(name, !GetBoolRes(name));
    RefreshControls(win, 1);
}

void RegisterSetup(WINDOW, int) {
    if (!vfInitZrnResDepCalled) {
        InitZrnResDep();
        vfInitZrnResDepCalled = 1;
    }
    invoke(514, XvtWinHandleFAbstractWinId(AWI_REGISTER));
}

void Animate(WINDOW win, int);

void Nothing(WINDOW, int) {}

const Action kActions[] = {
    {1001, 1001, OPEN, nullptr, nullptr, 523, nullptr},
    {1003, 1003, OPEN, nullptr, nullptr, 179, nullptr},
    {1008, 1008, OPEN, nullptr, nullptr, 519, nullptr},
    {1073, 1073, OPEN, nullptr, nullptr, 113, nullptr},
    {1094, 1094, OPEN, nullptr, nullptr, 149, nullptr},
    {1161, 1161, OPEN, nullptr, nullptr, 101, nullptr},
    {1162, 1162, OPEN, nullptr, nullptr, 154, nullptr},
    {1168, 1168, OPEN, nullptr, nullptr, 114, nullptr},
    {1171, 1171, CALL, nullptr, nullptr, 0, Exit},
    {1185, 1185, OPEN, nullptr, nullptr, 133, nullptr},
    {1186, 1186, OPEN, nullptr, nullptr, 134, nullptr},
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
    {1206, 1206, CALL, nullptr, nullptr, 0, ShowLine},
    {1207, 1207, OPEN, nullptr, nullptr, 117, nullptr},
    {1211, 1211, OPEN, nullptr, nullptr, 127, nullptr},
    {1213, 1213, OPEN, nullptr, nullptr, 158, nullptr},
    {1227, 1227, OPEN, nullptr, nullptr, 109, nullptr},
    {1228, 1228, OPEN, nullptr, nullptr, 107, nullptr},
    {1230, 1230, OPEN, nullptr, nullptr, 147, nullptr},
    {1231, 1231, OPEN, nullptr, nullptr, 505, nullptr},
    {1251, 1251, CALL, nullptr, nullptr, 0, RegisterSetup},
    {1255, 1256, CALL, nullptr, nullptr, 0, StepTypeItem},
    {1257, 1258, CALL, nullptr, nullptr, 0, StackBreakpoint},
    {1259, 1259, OPEN, nullptr, nullptr, 156, nullptr},
    {1263, 1263, CALL, nullptr, nullptr, 0, NewDataWindow},
    {1282, 1282, CALL, nullptr, nullptr, 0, Toggle},
    {1283, 1283, OPEN, nullptr, nullptr, 164, nullptr},
    {1284, 1284, OPEN, nullptr, nullptr, 165, nullptr},
    {1285, 1285, CALL, nullptr, nullptr, 0, Toggle},
    {1287, 1287, OPEN, nullptr, nullptr, 166, nullptr},
    {1288, 1288, OPEN, nullptr, nullptr, 167, nullptr},
    {1289, 1289, OPEN, nullptr, nullptr, 168, nullptr},
    {1290, 1290, CALL, nullptr, nullptr, 0, Toggle},
    {1291, 1291, OPEN, nullptr, nullptr, 171, nullptr},
    {1292, 1292, OPEN, nullptr, nullptr, 173, nullptr},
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
    {1501, 1501, OPEN, nullptr, nullptr, 148, nullptr},
    {1503, 1503, OPEN, nullptr, nullptr, 153, nullptr},
    {3053, 3056, CALL, nullptr, nullptr, 0, ToolbarSetting},
    {32031, 32031, CALL, nullptr, nullptr, 0, Nothing},
};

const Action *Find(int id) {
    for (const Action &a : kActions)
        if (id >= a.first && id <= a.last)
            return &a;
    return nullptr;
}

const char *StepLine(const Action &a) { return StepType == 1 ? a.text : a.text2; }

// At most one step a second until the mode is cleared or a step fails; the
// wait between steps pumps events and sleeps between pumps.
void Animate(WINDOW win, int) {
    DisplayWindow(win, AWI_SOURCE);
    SetAnimateMode(win);
    time_t last = time(nullptr);
    while (AnimateMode()) {
        if (HandleWinCmdInput(win, StepType == 1 ? "s" : "si") == 0)
            break;
        while (AnimateMode() && time(nullptr) < last + 1) {
            EventsZRN();
            animate_wait(10);
        }
        last = time(nullptr);
    }
    ClrAnimateMode();
}

bool IsWindowCommand(int id) {
    return id == 1006 || id == 1007 || id == 1009 || id == 1241 || (id >= 1245 && id <= 1249) ||
           (id >= 3002 && id <= 3014);
}

void WindowCommand(WINDOW win, int id) {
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
    if (!vfInitZrnResDepCalled && id != 1245) {
        InitZrnResDep();
        vfInitZrnResDepCalled = 1;
    }
    if (id >= 1247 && id <= 1249)
        setSrcWindowType(id);
    else if (id == 1006 || id == 1007 || id == 1009)
        SetTraceWindowType(id);
    int kind = AbstractWinIdFMenuId(id);
    if (ValidAbstractWinId(kind)) {
        WinDef *row = WinDefFAbstractWinId(kind);
        int16_t multiple = row ? row->fMultiple : 0;
        if (row)
            row->fMultiple = 0;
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
        if (WINDOW src = XvtWinHandleFAbstractWinId(AWI_SOURCE))
            RefreshControls(src, 0);
    }
}

}  // namespace

void animate_wait(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

void do_MB_COMMAND(WINDOW win, int id, int shift, int control) {
    id = (int16_t)id;
    if (IsWindowCommand(id)) {
        WindowCommand(win, id);
        return;
    }
    if (const Action *a = Find(id)) {
        switch (a->kind) {
        case RUN: Run(win, a->text); break;
        case STEP: Run(win, StepLine(*a)); break;
        case OPEN: invoke(a->rid, win); break;
        case CALL: a->fn(win, id); break;
        }
        return;
    }
    WINDOW src = XvtWinHandleFAbstractWinId(AWI_SOURCE);
    if (src && do_SRC_COMMAND(src, id, shift, control))
        return;
    ExecMenuCommand(id);
}
