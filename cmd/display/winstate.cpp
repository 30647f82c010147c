// The desktop's window states as the session's save stores them: every
// window kind's state, the instances of the kinds with several windows, the
// memory windows, the tool-box dialog and the task toolbar's rectangle.
#include "cmd/display/winstate.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "cmd/display/desktop.h"
#include "cmd/shell_hooks.h"
#include "platform/xvt/xvt.h"
#include "support/compiler.h"
#include "support/res.h"
#include "support/vformat.h"

// The text of a printf format: setting names made of window texts of any
// length.
static std::string Key(const char *fmt, ...) QPK_PRINTF(1, 2);
static std::string Key(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string out;
    string_vformat(out, fmt, ap);
    va_end(ap);
    return out;
}

void SaveWindowInstanceState(const OpenWindowNode *node, const char *name, int index) {
    if (!node || !name)
        return;
    const WinDataTexts *data = reinterpret_cast<const WinDataTexts *>(xvt_vobj_get_data(node->win));
    RCT rct;
    shell_hooks.GetWindowRct(node->win, &rct);
    switch (node->id) {
    case 3:
        if (data && data->first) {
            SetRes(Key("%s%d.data", name, index).c_str(), data->first);
            if (*data->first)
                SetRctRes(Key("%s.%s", name, data->first).c_str(), &rct);
            else
                SetRctRes(name, &rct);
        }
        SetIntRes(name, 1);
        break;
    case 21:
        if (data && data->second) {
            int n = GetIntRes("n_data_analysis_windows");
            for (int i = 0; i < n; i++) {
                const char *daw = GetRes(Key("%s.%d.%s", "daw", i, "name").c_str());
                if (daw && strcmp(daw, data->second) == 0) {
                    SetRctRes(Key("%s.%d.%s", "daw", i, "window").c_str(), &rct);
                    break;
                }
            }
        }
        break;
    case 22:
        if (data && data->first) {
            SetRes(Key("%s%d", name, index).c_str(), data->first);
            SetRctRes(Key("%s.%s", name, data->first).c_str(), &rct);
        }
        break;
    default:
        SetIntRes(name, 1);
        SetRctRes(name, &rct);
        break;
    }
}

void SetWindowStateRes(WINDOW win, const char *name) {
    if (!name)
        return;
    RCT rct;
    shell_hooks.GetWindowRct(win, &rct);
    SetIntRes(name, 1);
    SetRctRes(name, &rct);
}

// Every window kind: 0 when none is open, else its windows' states.
static void SaveWindowStates(void) {
    for (int id = 0; shell_hooks.ValidAbstractWinId(id); id++) {
        WINDOW win = nullptr;
        char name[WIN_SETTING_NAME_MAX];
        int fOpen = 0;
        if (shell_hooks.getWindowStatus(id, &win, name, &fOpen) < 0)
            break;
        if (!fOpen) {
            SetIntRes(name, 0);
        } else if (!shell_hooks.WinHasMultipleInstances(id)) {
            SetWindowStateRes(win, name);
        } else if (id != 19) {
            int count = 0;
            OpenWindowIter it;
            for (OpenWindowNode *node = shell_hooks.GetFirstOpenWindow(&it); node;
                 node = shell_hooks.GetNextOpenWindow(&it))
                if (node->id == id)
                    SaveWindowInstanceState(node, name, count++);
            SetIntRes(Key("%s.n_windows", name).c_str(), count);
        }
    }
}

void SaveDesktopWindows(void) {
    shell_hooks.SetScreenRctRes();
    SaveWindowStates();
    datawin_hooks.set_memory_window_resources();
    if (TOOLBOX_DLG) {
        SetIntRes("toolbox_dialog", 1);
        dialog_hooks.SetToolboxRct(TOOLBOX_DLG);
    } else {
        SetIntRes("toolbox_dialog", 0);
    }
    if (bar_container) {
        RCT rct;
        shell_hooks.GetWindowRct(bar_container, &rct);
        SetRctRes("task_toolbar_container", &rct);
    }
}
