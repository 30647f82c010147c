// Operating-system layer of the interpreter: the signal handlers, the staged
// shutdown that takes the debugger down in a fixed order exactly once, the
// clean exit and the shell escape. The plain system services are the
// ground's (support/sys.h).
//
// Owns the shutdown stage counter and once-flag.
#include "cmd/os.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/display/display.h"
#include "cmd/display/dspkit.h"
#include "cmd/playback.h"
#include "cpu/cpu.h"
#include "exec/process.h"
#include "exec/sio.h"
#include "instrument/gdi.h"
#include "instrument/session.h"
#include "rtos/kdi.h"
#include "support/error.h"
#include "support/output.h"
#include "target/target.h"

static int vShutdownStage;
static int fShutdownOnce;

static void alarm_handler(int signo) { set_signal(signo, alarm_handler); }

static void fatal_handler(int signo) {
    static volatile sig_atomic_t inside;
    if (inside)
        _exit(QPK_EXIT_FATAL);  // a fault inside the shutdown itself
    inside = 1;
    set_signal(signo, fatal_handler);
    dspkit_post_error("%s", gdi_ExecutingGdiInterfaceCall()
                                ? "Fatal internal error in Execution Environment\n"
                                : "Fatal internal error\n");
    ShutdownQpk();
    dspkit_exit(QPK_EXIT_FATAL);
}

void InitSignals(void) {
    set_signal(SIGINT, Fixer);
    set_signal(SIGALRM, alarm_handler);
    const int fatal[] = {SIGILL, SIGFPE, SIGBUS, SIGSEGV, SIGSYS};
    for (int s : fatal)
        set_signal(s, fatal_handler);
    // A closed pipe on the other end is a write error, seen where the write
    // fails, not a fatal signal.
    set_signal(SIGPIPE, SIG_IGN);
}

int SysCmd(const char *command) {
    if (vfWindows)
        DspSuspend(0);
    // The shell and its pipes get the default action of a closed pipe back.
    SigHandler pipe = set_signal(SIGPIPE, SIG_DFL);
    int status = system(command ? command : "");
    set_signal(SIGPIPE, pipe);
    if (vfWindows)
        DspResume(1);
    return status;
}

// Runs stage n's work when the counter has not passed it; the counter moves
// first, so a stage that fails is not run again.
#define QPK_STAGE(n) if (vShutdownStage < (n) && (vShutdownStage = (n)))

void shutdownOperatingEnvironment(void) {
    // Entered from inside an instrument call (an exit request of the
    // instrument, a fault in the library) the process ends on top of the
    // library's frames: the instrument is not called again from its own
    // call, so the breakpoints it holds, its finish and its session are left.
    const int insideInstrument = gdi_ExecutingGdiInterfaceCall();
    QPK_STAGE(5) {
        ios_free_all();
        SetLog(nullptr, 0);
        SetRecord(nullptr, 0);
        SetOutput(nullptr, 0);
    }
    QPK_STAGE(10) {
        if (!insideInstrument)
            ClearProcesses();
    }
    QPK_STAGE(20) {}
    QPK_STAGE(30) { CloseKdi(); }
    QPK_STAGE(40) {
        if (vfEmInitExecuted && !insideInstrument) {
            vfEmInitExecuted = 0;
            if (vfDidCallEmInit)
                GdiFinish();
            vfDidCallEmInit = 0;
        }
    }
    QPK_STAGE(45) {
        if (!insideInstrument)
            GdiRelease();
        gdi_stop_logging();
    }
    QPK_STAGE(50) { unload_target_dependent_stuff(); }
    QPK_STAGE(60) {
        if (vfWindows) {
            SigHandler old = set_signal(SIGINT, SIG_IGN);
            DspFinish(0);
            vfWindows = 0;
            set_signal(SIGINT, old);
        }
    }
}

#undef QPK_STAGE

void ShutdownQpk(void) {
    qpk_state = 3;
    if (fShutdownOnce)
        return;
    fShutdownOnce = 1;
    try {
        RecoveryPoint rp;
        shutdownOperatingEnvironment();
    } catch (const QpkUnwind &) {
        // A failed stage ends this run of the shutdown; it counts as done.
    }
}

void CleanExit(int) {
    ShutdownQpk();
    dspkit_exit(0);
}
