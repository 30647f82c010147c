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
#include "cmd/display/desktop.h"
#include "cmd/display/display.h"
#include "cmd/display/dspkit.h"
#include "cmd/display/winstate.h"
#include "cmd/nw.h"
#include "cmd/shell_hooks.h"
#include "cpu/cpu.h"
#include "exec/bp_res.h"
#include "exec/process.h"
#include "exec/sio.h"
#include "expr/macro.h"
#include "expr/token.h"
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
    SaveDesktopWindows();
    bp_res_save_to_resources(v);
    fSettingsUnwritten = !WriteRes();
}

int TermZRN(int16_t fSaveDesktop) {
    int result = 1;
    try {
        RecoveryPoint rp;
        SendKdiEvent(KDI_EVENT_QUIT);
        shell_hooks.dde_report_event("Quit", nullptr);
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
    dspkit_exit(QPK_EXIT_FATAL);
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
    if (shell_hooks.is_quit_OK(NCMDWIN))
        ExitAfterTermZRN();
    SetCmdInterpreterBusy();
}
