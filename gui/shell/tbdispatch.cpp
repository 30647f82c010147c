// The toolbar command dispatcher: what a pressed debugger button does,
// wherever it was pressed, and the step buttons that count the clicks
// arriving while their step still runs into one counted step.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/shell_hooks.h"
#include "gui/datawin/datawin.h"
#include "gui/shell/bfd.h"
#include "gui/shell/cell/alive.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/invoke.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/toolbar.h"
#include "gui/shell/winadm.h"
#include "gui/windows/windows.h"
#include "support/path.h"
#include "support/res.h"

int StepIntoCount = 0;
int StepOverCount = 0;
int IStepIntoCount = 0;
int IStepOverCount = 0;

namespace {

// The longest file name the save command takes.
constexpr size_t kFileNameRoom = 1023;

WINDOW CommandWindow() { return XvtWinHandleFAbstractWinId(AWI_COMMAND); }

void Command(const char *text) { HandleWinCmdInput(CommandWindow(), text); }

// A menu tag as if its item had been chosen: to the window itself when it
// has a menu bar, else to the source window, else to the command window.
void MenuTag(WINDOW win, int tag) {
    WINDOW to = win && WindowHasMenuBar(win) ? win : nullptr;
    if (!to)
        to = XvtWinHandleFAbstractWinId(AWI_SOURCE);
    if (!to)
        to = CommandWindow();
    if (!to)
        return;
    EVENT ev{};
    ev.type = E_COMMAND;
    ev.v.cmd.tag = tag;
    xvt_win_dispatch_event(to, &ev);
}

// The button handed to another window's toolbar handler, as that
// window's toolbar would report it.
void PassTo(WINDOW target, int id, long (*handler)(WINDOW, EVENT *)) {
    if (!target || !handler)
        return;
    TOOLBAR_EVENT te{id, nullptr, 0};
    EVENT ev{};
    ev.type = E_USER;
    ev.v.user.id = TASK_TOOLBAR_ID;
    ev.v.user.ptr = &te;
    handler(target, &ev);
}

void StackButton(WINDOW win, int id) {
    WINDOW stack = XvtWinHandleFAbstractWinId(AWI_STACK);
    if (!stack) {
        DisplayWindow(win, AWI_STACK);
        stack = XvtWinHandleFAbstractWinId(AWI_STACK);
    } else {
        BringWindowInFocus(stack);
    }
    PassTo(stack, id, do_stack_user_event);
}

// Shows the window of the kind, or opens the one window of it.
void ShowOnly(WINDOW win, int kind) {
    WinDef *row = WinDefFAbstractWinId(kind);
    int16_t multiple = row ? row->fMultiple : 0;
    if (row)
        row->fMultiple = 0;
    DisplayWindow(win, kind);
    if (row)
        row->fMultiple = multiple;
}

void SaveMacros() {
    const char *set = GetRes("macro_file");
    if (!set || !*set)
        SetRes("macro_file", "saved.mac");
    char *path = abspath(GetRes("macro_file"));
    if (!path)
        return;
    SetRes("macro_file", path);
    // The command language has no quoting for file names: a name it would
    // cut or split is refused rather than saved somewhere else.
    if (std::strlen(path) > kFileNameRoom || std::strpbrk(path, ";{}\r\n")) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Cannot save the macros to \"%s\".", path);
    } else {
        std::string line = "save ";
        line += path;
        Command(line.c_str());
    }
    std::free(path);
}

struct StepKind {
    int id;
    int *counter;
    const char *one, *many;
};
const StepKind kSteps[] = {
    {306, &StepOverCount, "S", "%d S"},
    {307, &StepIntoCount, "s", "%d s"},
    {308, &IStepOverCount, "Si", "%d Si"},
    {309, &IStepIntoCount, "si", "%d si"},
};

void Step(int id) {
    const StepKind *kind = nullptr;
    for (const StepKind &k : kSteps) {
        if (k.id == id)
            kind = &k;
    }
    if (!kind)
        return;
    if (!StepKindFree(id)) {
        xvt_scr_beep();
        return;
    }
    int &count = *kind->counter;
    if (++count != 1)
        return;
    while (count > 0) {
        int n = count;
        char line[32];
        if (n == 1)
            std::snprintf(line, sizeof line, "%s", kind->one);
        else
            std::snprintf(line, sizeof line, kind->many, n);
        Command(line);
        if (count != 0)
            count -= n;
    }
    if (count < 0)
        count = 0;
}

}  // namespace

int StepKindFree(int id) {
    for (const StepKind &k : kSteps)
        if (k.id != id && *k.counter != 0)
            return 0;
    return 1;
}

void *DoStepOver(void *data) {
    Step(306);
    return data;
}
void *DoStepInto(void *data) {
    Step(307);
    return data;
}
void *DoIStepOver(void *data) {
    Step(308);
    return data;
}
void *DoIStepInto(void *data) {
    Step(309);
    return data;
}

void ToolbarDispatch(WINDOW win, int id) {
    if (IgnoreButtonCommand(id)) {
        xvt_scr_beep();
        return;
    }
    if (id < 301 || id > 403) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Unknown toolbar event");
        return;
    }
    if (id >= 353 && id <= 365) {
        MenuTag(win, 3002 + (id - 353));
        return;
    }
    switch (id) {
    case 301: HaltButtonPushed(); break;
    case 302: Command("prst"); break;
    case 303: Command("R"); break;
    case 304: Command("C"); break;
    case 305: RunToCursor(win); break;
    case 306: case 307: case 308: case 309: Step(id); break;
    case 310: invoke(117, win); break;
    case 311: DoShowData(win, 0); break;
    case 312: DoShowData(win, 1); break;
    case 313:
        if (SHOWWIN)
            PassTo(SHOWWIN, id, do_data_user_event);
        else
            MenuTag(win, 1262);
        break;
    case 314: case 383: case 384: StackButton(win, id); break;
    case 315: case 316: break;
    case 317: MenuTag(win, 1184); break;
    case 318: do_search(XvtWinHandleFAbstractWinId(AWI_SOURCE), 2); break;
    case 319: do_search(XvtWinHandleFAbstractWinId(AWI_SOURCE), 1); break;
    case 320: invoke(133, win); break;
    case 321: invoke(134, win); break;
    case 322: MenuTag(win, 1164); break;
    case 323: MenuTag(win, 1257); break;
    case 324: MenuTag(win, 1258); break;
    case 325: {
        void *record[3] = {win ? (void *)rgui_xvt_native_handle(win) : nullptr, nullptr, nullptr};
        invoke(185, record);
        break;
    }
    case 326: do_databp(XvtWinHandleFAbstractWinId(AWI_SOURCE)); break;
    case 327: invoke(127, win); break;
    case 328: invoke(101, win); break;
    case 329: invoke(154, win); break;
    case 330: invoke(149, win); break;
    case 331: invoke(156, win); break;
    case 332: SaveMacros(); break;
    case 333: MenuTag(win, 1237); break;
    case 334: invoke(109, win); break;
    case 335: invoke(107, win); break;
    case 336: MenuTag(win, 1215); break;
    case 337: MenuTag(win, 1204); break;
    case 338: MenuTag(win, 1205); break;
    case 339: case 340: MenuTag(win, 1217); break;
    case 341: MenuTag(win, 1500); break;
    case 342: MenuTag(win, 1245); break;
    case 343: MenuTag(win, 1246); break;
    case 344: MenuTag(win, 1247); break;
    case 345: MenuTag(win, 1248); break;
    case 346: MenuTag(win, 1249); break;
    case 347: MenuTag(win, 1006); break;
    case 348: MenuTag(win, 1007); break;
    case 349: MenuTag(win, 1009); break;
    case 350: MenuTag(win, 1241); break;
    // The register and data windows are shown as the window commands show
    // them: the one open, else a new one.
    case 351: ShowOnly(win, AWI_REGISTER); break;
    case 352: ShowOnly(win, AWI_DATA); break;
    case 366: invoke(113, win); break;
    case 367: {
        WINDOW cmd = CommandWindow();
        if (cmd) {
            EVENT ev{};
            ev.type = E_CONTROL;
            ev.v.ctl.id = 6;
            ev.v.ctl.win = xvt_win_get_ctl(cmd, 6);
            xvt_win_dispatch_event(cmd, &ev);
        }
        break;
    }
    case 368: invoke(114, win); break;
    case 369: window_hooks.ExecEditSource(); break;
    case 370: MenuTag(win, 1199); break;
    case 371: MenuTag(win, 1206); break;
    case 372: invoke(514, XvtWinHandleFAbstractWinId(AWI_REGISTER)); break;
    case 373: MenuTag(win, 1008); break;
    case 374: invoke(523, win); break;
    case 375: MenuTag(win, 1005); break;
    case 376: Command("bU; C"); break;
    case 377: case 378: case 379: case 380: case 381: case 382:
        if (SHOWWIN)
            PassTo(SHOWWIN, id, do_data_user_event);
        break;
    // The data window's set-up is its display-format dialog.
    case 385: invoke(158, win); break;
    case 386:
        if (WINDOW mem = cell_last_window_activated("memory_window", 2))
            BringWindowInFocus(mem);
        else
            MenuTag(win, 1225);
        break;
    case 387: MenuTag(win, 1218); break;
    case 388: MenuTag(win, 1278); break;
    case 389: MenuTag(win, 1279); break;
    case 390: MenuTag(win, 1280); break;
    case 391: MenuTag(win, 1281); break;
    case 392: datawin_hooks.refresh_all_data_windows(0); break;
    case 393: Command("CB"); break;
    case 394: Command("rst"); break;
    case 395: MenuTag(win, 5005); break;
    case 396: MenuTag(win, 5008); break;
    case 397: MenuTag(win, 5003); break;
    case 398: MenuTag(win, 5004); break;
    case 399: MenuTag(win, 5006); break;
    case 400: MenuTag(win, 5007); break;
    case 401: MenuTag(win, 5009); break;
    case 402: MenuTag(win, 5010); break;
    case 403: MenuTag(win, 1003); break;
    default: break;
    }
}

void DoToolbar(WINDOW win, EVENT *ev) {
    if (!ev || ev->type != E_USER || !ev->v.user.ptr)
        return;
    ToolbarDispatch(win, static_cast<const TOOLBAR_EVENT *>(ev->v.user.ptr)->id);
}

void DoToolbarRequest(WINDOW win, const char *text) {
    if (!text || text[0] != '#')
        return;
    int id = ButtonTextFTitle(text, 0, nullptr, 0, 0);
    ToolbarDispatch(win, id);
}
