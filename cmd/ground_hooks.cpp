// The interpreter's answers to the ground's calls up (support/ground.h):
// boxes and dialogs through the shell, the staged shutdown and the toolkit's
// exit, the interpreter's part of a Ctrl-C, and the display layer's output.
//
// This file is linked into every program built on the core (not into the
// core's archive), and installs the table before main runs, so that the
// debugger, its tests, benchmarks and tools all run with these answers.
#include <cstdio>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd/display/dspkit.h"
#include "cmd/os.h"
#include "cmd/shell_hooks.h"
#include "exec/process.h"
#include "expr/parser.h"
#include "instrument/gdi.h"
#include "support/ground.h"
#include "support/output.h"

static_assert(int(GROUND_BOX_NOTE) == int(NOTIFY_NOTE) && int(GROUND_BOX_ERROR) == int(NOTIFY_ERROR) &&
              int(GROUND_BOX_FATAL) == int(NOTIFY_FATAL));

static void cmd_box(int level, const char *text) {
    shell_hooks.notify(level, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text);
}

static int cmd_boxes_print(void) { return shell_hooks.notify_prints_instead_of_pops_up(); }

static int cmd_startup_error(char *text) { return shell_hooks.invoke(DLG_STARTUP_ERROR, text); }

static void cmd_run_error(const char *text, int code) {
    RunErrorDlgData data{text, code};
    shell_hooks.invoke(DLG_RUN_ERROR, &data);
}

static void cmd_shutdown(void) { shutdownOperatingEnvironment(); }

static void cmd_clean_exit(void) { CleanExit(0); }

static void cmd_end_program(int status) {
    dspkit_exit(status);
}

// gdi_DiGdiCancel is made for use in a signal handler; it answers the
// instrument's code.
static int cmd_cancel_call(void) { return gdi_DiGdiCancel() != DI_OK; }

// Printing depth reset, the current process's assertions armed, a running
// playback switched to single stepping, the instrument's text printed when
// the cancel was refused, a quiet stop shown.
static void cmd_interrupted(int cancelled) {
    vcNest = 0;
    if (v)
        v->fAssertArmed = 1;
    if (vfpPlayback && vcStepPlayback == 0)
        vcStepPlayback = 1;
    if (cancelled) {
        const char *text = nullptr;
        gdi_DiErrorGetMessage(&text);
        WriteMsg("%s\n", text && *text ? text : "no error message available");
    }
    UpdateWindowsIfStoppedQuietly();
}

static int cmd_busy(void) { return CmdInterpreterBusy(); }

static void cmd_print_window(int w, const char *text) { DspPrint(w, text, 1); }

static void cmd_end_prompt(void) { DspRead(0, "", nullptr, 0, 0); }

static int cmd_page_lines(void) { return DspWinSize(0); }

// The output file holds exactly the command window's text.
static void cmd_output_file(const char *text) {
    if (vfOutput && vfpOutput) {
        fputs(text, vfpOutput);
        FlushOutput();
    }
}

static int cmd_more_allowed(void) { return !(o_more == 0 || (vfpPlayback && o_more != 2)); }

static void cmd_to_startup_dir(void) {
    dspkit_to_startup_dir();
}

static void cmd_from_startup_dir(void) { dspkit_from_startup_dir(); }

namespace {
struct Install {
    Install() {
        ground_hooks = GroundHooks{
            cmd_box,          cmd_boxes_print, cmd_startup_error, cmd_run_error,   cmd_shutdown,
            cmd_clean_exit,   cmd_end_program, cmd_cancel_call,   cmd_interrupted, cmd_busy,
            cmd_print_window, cmd_end_prompt,  cmd_page_lines,    cmd_output_file, cmd_more_allowed,
            cmd_to_startup_dir, cmd_from_startup_dir,
        };
    }
} install;
}  // namespace
