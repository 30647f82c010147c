// The windowless front end: the host start-up the GUI's entry would run,
// then the command window's start-up stages without a window (a question
// takes the road of its Cancel button), then the terminal command loop.
// The stages' bodies are shared with the command window's start-up, which
// gives its dialogs and controls as the road's parameters.
#include "cmd/nw.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/display/ww.h"
#include "cmd/display/wwterm.h"
#include "cmd/startup.h"
#include "instrument/session.h"
#include "rtos/kdi.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "cmd/os.h"
#include "cmd/resdep.h"
#include "cmd/shell_hooks.h"
#include "support/sys.h"

namespace {

// Empty entries of the argument vector are dropped; returns the new count.
int nw_remove_empty_args(int argc, char **argv) {
    int n = 0;
    for (int i = 0; i < argc; i++)
        if (i == 0 || (argv[i] && argv[i][0]))
            argv[n++] = argv[i];
    argv[n] = nullptr;
    return n;
}

// Without a target configuration naming a library that exists the session
// cannot start: the options dialog would be shown; here its note is.
void check_configuration_without_dialog(void) {
    const char *cfg = GetRes("qpkstartup_target_cfg");
    const char *module = GetTargetConfigRes("debug_instrument_module");
    if (!cfg || !*cfg)
        DisplayNote("No target configuration file given (qpkstartup_target_cfg)\n");
    else if (access(cfg, R_OK) != 0)
        ;  // the switch that named it has said it cannot be read
    else if (!module || !*module)
        DisplayNote("The target configuration \"%s\" names no debug instrument library\n", cfg);
    else if (!GdiDllExists(module))
        DisplayNote("The debug instrument library \"%s\" cannot be found\n", module);
    else
        return;
    Death("Cannot start without proper configuration - Exiting");
}

// Until the display layer is up the core's output would be dropped; without
// windows nothing else would show it, so it goes to standard output.
const char *nw_print_early(const char *text, void *) {
    fputs(text, stdout);
    fflush(stdout);
    return text;
}

}  // namespace

int nw_is_quit_OK(void *) { return TermZRN((int16_t)GetBoolRes("desktop_options_save")); }

void startup_check_target_config(const StartupRoad &road) {
    if (!road.ask_target) {
        check_configuration_without_dialog();
        return;
    }
    if (vfGdiKdiSymTabOk)
        return;
    const char *module = GetTargetConfigRes("debug_instrument_module");
    if (ResHasValue("qpkstartup_target_cfg") && !(link_GDI_dynamically() && !GdiDllExists(module ? module : "")))
        return;
    shell_hooks.notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
                       "You will be asked to configure the target because\nthe desktop of an earlier Quorvex "
                       "session has not been saved.");
    road.ask_target(road.window);
}

void nw_start_core(int argc, char **argv) { nw_start_core(argc, argv, StartupRoad{}); }

void nw_start_core(int argc, char **argv, const StartupRoad &road) {
    startup_check_target_config(road);
    WWSetBackEnd(WWTermBackEnd());
    PrintHookFn savedHook = print_hook;
    void *savedData = print_hook_data;
    print_hook = nw_print_early;
    print_hook_data = nullptr;
    InitQpkCoreAndTarget(argc, argv);
    print_hook = savedHook;
    print_hook_data = savedData;
    if (link_GDI_dynamically() && !vfGdiKdiSymTabOk)
        Death("Failed in intializing the target DLL/shared library \"%s\".",
              GetTargetConfigRes("debug_instrument_module"));
    window_hooks.startup_enforce_IO_config(road.window, 1);
    nw_check_target(road);
    if (!vfInitZrnResDepCalled) {
        SetCmdInterpreterBusy();
        if (road.update_controls)
            road.update_controls(road.window);
        InitZrnResDep();
        vfInitZrnResDepCalled = 1;
        SetCmdInterpreterRdy();
        if (road.update_controls)
            road.update_controls(road.window);
    }
    if (road.finalize_kdi)
        KdiFinalizeInit();
}

void nw_main(int argc, char **argv) {
    argc = InitEnv(argc, argv);
    InitResources(argc, argv, nullptr);
    qpk_state = 1;
    InitSignals();
    argc = nw_remove_empty_args(argc, argv);
    argc = InitQpkHostExecEnvironment(argc, argv);
    qpk_state = 2;
    nw_start_core(argc, argv);
    nw_autostart();
    nw_debugger_playback();
    DebugIt(1);
    // The loop ends the run itself; should it return, end as a quit does.
    TermZRN(0);
    ExitAfterTermZRN();
}
