// The windowless start-up's checks of the target and its playback of a
// debugger command file. Without the start-up options dialog an unacceptable
// CPU type or execution environment is only named (the dialog's Cancel):
// the start-up goes on with the configuration as it is.
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/nw.h"
#include "cmd/shell_hooks.h"
#include "exec/process.h"
#include "instrument/gdi.h"
#include "instrument/session.h"
#include "support/output.h"
#include "support/res.h"

namespace {

// Whether the text is one of the blank- or tab-separated names of list
// (case counts); an empty list accepts anything.
bool InNameList(const char *list, const char *text) {
    if (!list)
        return true;
    bool any = false;
    const char *p = list;
    while (*p) {
        while (*p == ' ' || *p == '\t')
            p++;
        if (!*p)
            break;
        const char *start = p;
        while (*p && *p != ' ' && *p != '\t')
            p++;
        any = true;
        if (text && strlen(text) == (size_t)(p - start) && strncmp(start, text, (size_t)(p - start)) == 0)
            return true;
    }
    return !any;
}

bool CpuTypeOk(void) { return InNameList(GetTargetConfigRes("cpu_type"), GetRes("cpu_type")); }

bool ExecEnvOk(void) {
    GdiGetFeatures();
    if (!v || !v->features.fExecEnvironments)
        return true;
    if (!ResHasValue("gdi_execution_environment"))
        return false;
    DiExecEnvListT envs{};
    if (gdi_DiMeeEnumExecEnv(&envs) != DI_OK) {
        shell_hooks.notify(
            NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
            "Getting the supported Execution Environments from the target failed -> ignored");
        return true;
    }
    if (envs.dnNrEnvs == 0)
        return true;
    const char *env = GetRes("gdi_execution_environment");
    for (DiUInt32T i = 0; envs.pszEnvNames && i < envs.dnNrEnvs; i++)
        if (env && envs.pszEnvNames[i] && strcmp(env, envs.pszEnvNames[i]) == 0)
            return true;
    return false;
}

}  // namespace

void nw_check_target(void) { nw_check_target(StartupRoad{}); }

void nw_check_target(const StartupRoad &road) {
    for (;;) {
        const char *what = nullptr;
        if (!CpuTypeOk())
            what = "CPU Type";
        else if (!ExecEnvOk())
            what = "Execution Environment";
        if (!what)
            return;
        int answer = shell_hooks.notify(NOTIFY_QUESTION, road.question_buttons, NOTIFY_BTN_OK,
                                        "Please specify the %s", what);
        // An answer nobody gave (the question was printed) cannot send the
        // start-up round again.
        if (!road.ask_target || answer != NOTIFY_ANS_OK || shell_hooks.notify_prints_instead_of_pops_up())
            return;
        road.ask_target(road.window);
        if (road.after_dialog)
            road.after_dialog();
    }
}

void nw_debugger_playback(void) {
    if (!GetBoolRes("qpkpback_autostart"))
        return;
    const char *file = GetRes("qpkpback_file");
    if (!file || !*file) {
        DisplayMsg("Cannot playback Quorvex commands because there is no playback filename");
        return;
    }
    int continuous = GetBoolRes("qpkpback_continuous");
    // The playback command reads its file name to the end of the command
    // (";" or "}") and drops the blanks around it: a name it cannot carry
    // is handed to the playback as it is.
    std::string name(file);
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (name.find_first_of(";}") != std::string::npos || blank(name.front()) || blank(name.back())) {
        window_hooks.XXPlayback(0, file, continuous);
        return;
    }
    HandleCmdInput(((continuous ? "<" : "<<") + name).c_str());
}
