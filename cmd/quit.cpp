// The session's end in the core: the kernel-awareness library is told, the
// target program's streams are released, the settings are saved, and the CPU
// model and the display layer are finished. Also the life-cycle state.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/display/display.h"
#include "cmd/nw.h"
#include "cmd/quit.h"
#include "exec/bp_res.h"
#include "exec/process.h"
#include "exec/sio.h"
#include "expr/macro.h"
#include "expr/token.h"
#include "gui/datawin/datawin.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/dde.h"
#include "gui/shell/menu.h"
#include "gui/shell/winadm.h"
#include "gui/windows/windows.h"
#include "rtos/kdi.h"
#include "support/compiler.h"
#include "support/error.h"
#include "support/path.h"
#include "support/res.h"
#include "support/resfile.h"
#include "cmd/os.h"
#include "support/sys.h"
#include "cpu/glue.h"
#include "target/target.h"

int qpk_state = 0;

// The last save could not write the settings file: the session's end then
// says so in its exit status.
static int fSettingsUnwritten;

int qpkstate_gui_is_up(void) { return qpk_state == 1 || qpk_state == 2; }
int qpkstate_is_terminating(void) { return qpk_state == 3; }

// The macro whose name is the text, or null.
static const UDFRec *FindMacro(const char *name) {
    for (const UDFRec *m = GetUDFList(); m; m = m->next)
        if (m->name && strcmp(m->name, name) == 0)
            return m;
    return nullptr;
}

// The text of a printf format: setting names made of window texts of any
// length.
static std::string Key(const char *fmt, ...) QPK_PRINTF(1, 2);
static std::string Key(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    va_copy(again, ap);
    int n = vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out(n > 0 ? (size_t)n : 0, '\0');
    if (n > 0)
        vsnprintf(out.data(), out.size() + 1, fmt, again);
    va_end(again);
    return out;
}

void SaveWindowInstanceState(const OpenWindowNode *node, const char *name, int index) {
    if (!node || !name)
        return;
    const WinDataTexts *data = reinterpret_cast<const WinDataTexts *>(xvt_vobj_get_data(node->win));
    RCT rct;
    GetWindowRct(node->win, &rct);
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
    GetWindowRct(win, &rct);
    SetIntRes(name, 1);
    SetRctRes(name, &rct);
}

// Every window kind: 0 when none is open, else its windows' states.
static void SaveWindowStates(void) {
    for (int id = 0; ValidAbstractWinId(id); id++) {
        WINDOW win = nullptr;
        char name[WIN_SETTING_NAME_MAX];
        int fOpen = 0;
        if (getWindowStatus(id, &win, name, &fOpen) < 0)
            break;
        if (!fOpen) {
            SetIntRes(name, 0);
        } else if (!WinHasMultipleInstances(id)) {
            SetWindowStateRes(win, name);
        } else if (id != 19) {
            int count = 0;
            OpenWindowIter it;
            for (OpenWindowNode *node = GetFirstOpenWindow(&it); node; node = GetNextOpenWindow(&it))
                if (node->id == id)
                    SaveWindowInstanceState(node, name, count++);
            SetIntRes(Key("%s.n_windows", name).c_str(), count);
        }
    }
}

// The tool-box buttons' macros, when the macro a button names exists.
static void SaveToolboxMacros(void) {
    for (int i = 1; i <= 16; i++) {
        char key[32];
        snprintf(key, sizeof key, "R_TBOX_%02d", i);
        const char *macro = GetRes(key);
        if (!macro || !*macro)
            continue;
        const UDFRec *m = FindMacro(macro);
        if (!m || !m->body)
            continue;
        snprintf(key, sizeof key, "tbox_%02d_macro", i);
        SetRes(key, DqStr2Str(m->body));
    }
}

// Saves the macros into "macro_file" (made absolute, "autosav.mac" when
// empty) when "macro_autosave" is set; with the desktop, the tool-box macros,
// the windows' states and the breakpoints; then the settings that changed.
void SaveIniFile(int16_t fSaveDesktop, int) {
    if (GetBoolRes("macro_autosave")) {
        const char *file = GetRes("macro_file");
        if (!file || !*file)
            SetRes("macro_file", "autosav.mac");
        std::string name = GetRes("macro_file");
        char *full = abspath(name.c_str());
        if (full) {
            SetRes("macro_file", full);
            // The macro service takes the whole path: as a command line a
            // long path would be cut and a ";" in it would run the rest. Its
            // errors (no macros, a file that cannot be written) end only the
            // macro save, as they would end that command line: the settings
            // are saved and the quit goes on.
            try {
                RecoveryPoint rp;
                SaveAllUDF(full);
            } catch (const QpkUnwind &) {
            }
            free(full);
        }
    }
    if (!fSaveDesktop) {
        fSettingsUnwritten = !WriteRes();
        return;
    }
    SaveToolboxMacros();
    SetScreenRctRes();
    SaveWindowStates();
    set_memory_window_resources();
    if (TOOLBOX_DLG) {
        SetIntRes("toolbox_dialog", 1);
        SetToolboxRct(TOOLBOX_DLG);
    } else {
        SetIntRes("toolbox_dialog", 0);
    }
    if (bar_container) {
        RCT rct;
        GetWindowRct(bar_container, &rct);
        SetRctRes("task_toolbar_container", &rct);
    }
    bp_res_save_to_resources(v);
    fSettingsUnwritten = !WriteRes();
}

int TermZRN(int16_t fSaveDesktop) {
    int result = 1;
    try {
        RecoveryPoint rp;
        SendKdiEvent(KDI_EVENT_QUIT);
        dde_report_event("Quit", nullptr);
        ios_free_all();
        SaveIniFile(fSaveDesktop, 0);
        FinishCpu();
        if (vfWindows) {
            DspFinish(0);
            vfWindows = 0;
        }
    } catch (const QpkUnwind &) {
        result = 0;
    }
    return result;
}

void ExitAfterTermZRN(void) {
    if (!fSettingsUnwritten)
        CleanExit(0);
    ShutdownQpk();
    xvt_app_exit_status = QPK_EXIT_FATAL;
    xvt_app_destroy();
}

// "q", "q s" (save the desktop too) and "q y" (save nothing of this run).
// The word after "q" is only looked at: when the quit does not happen it is
// read as the next command.
void CmdQuit(CmdArgs *) {
    TkPeek();
    if (strcmp(vsbTokPeek, "s") == 0) {
        EmStop(0);
        if (TermZRN(1))
            ExitAfterTermZRN();
        return;
    }
    if (strcmp(vsbTokPeek, "y") == 0) {
        EmStop(0);
        DeleteAllRes();
        ReadRes(1);
        // Without a settings file there is nothing to read back, and
        // dropping the settings is no change to write.
        ResClearChanges();
        if (TermZRN(0))
            ExitAfterTermZRN();
        return;
    }
    if (!YesNo("There is still a command executing.\nDo you really want to quit and abort the command?"))
        return;
    SetCmdInterpreterRdy();
    EmStop(0);
    if (is_quit_OK(NCMDWIN))
        ExitAfterTermZRN();
    SetCmdInterpreterBusy();
}
