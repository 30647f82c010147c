// The session's end in the core: the kernel-awareness library is told, the
// target program's streams are released, the settings are saved, and the CPU
// model and the display layer are finished. Also the life-cycle state.
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/error.h"
#include "cmd/nw.h"
#include "cmd/os.h"
#include "cmd/display/display.h"
#include "exec/bp_res.h"
#include "exec/process.h"
#include "exec/sio.h"
#include "expr/macro.h"
#include "rtos/kdi.h"
#include "support/path.h"
#include "support/res.h"
#include "support/resfile.h"
#include "expr/token.h"
#include "gui/windows/windows.h"
#include "target/glue.h"
#include "target/target.h"

int qpk_state = 0;

int qpkstate_gui_is_up(void) { return qpk_state == 1 || qpk_state == 2; }
int qpkstate_is_terminating(void) { return qpk_state == 3; }

// Saves the macros into "macro_file" (made absolute, "autosav.mac" when
// empty) when "macro_autosave" is set, then the settings that changed.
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
            // long path would be cut and a ";" in it would run the rest.
            SaveAllUDF(full);
            free(full);
        }
    }
    if (fSaveDesktop)
        bp_res_save_to_resources(v);
    WriteRes();
}

int TermZRN(int16_t fSaveDesktop) {
    int result = 1;
    try {
        RecoveryPoint rp;
        SendKdiEvent(9);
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

// "q", "q s" (save the desktop too) and "q y" (save nothing of this run).
// The word after "q" is only looked at: when the quit does not happen it is
// read as the next command.
void CmdQuit(CmdArgs *) {
    TkPeek();
    if (strcmp(vsbTokPeek, "s") == 0) {
        EmStop(0);
        if (TermZRN(1))
            CleanExit(0);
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
            CleanExit(0);
        return;
    }
    if (!YesNo("There is still a command executing.\nDo you really want to quit and abort the command?"))
        return;
    SetCmdInterpreterRdy();
    EmStop(0);
    if (is_quit_OK(NCMDWIN))
        CleanExit(0);
    SetCmdInterpreterBusy();
}
