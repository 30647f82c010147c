// Minimal bodies of command-interpreter services whose own parts are not
// built yet (output and playback files, quiet-stop display, the
// operating-system layer). Each does the least its callers rely on.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "exec/process.h"
#include "cmd/display/display.h"
#include "cmd/error.h"
#include "cmd/os.h"
#include "platform/xvt/xvt.h"
#include "support/compiler.h"
#include "target/adr.h"
#include "target/reg.h"
#include "target/val.h"

QPK_INTERIM unsigned char vcaseMod = 0;

// No command opens an output or playback file yet.
QPK_INTERIM FILE *vfpOutput = nullptr;
QPK_INTERIM int16_t vfOutput = 0;
QPK_INTERIM FILE *vfpPlayback = nullptr;
QPK_INTERIM int vcStepPlayback = 0;
QPK_INTERIM FILE *vfpRecord = nullptr;
QPK_INTERIM int16_t vfRecord = 0;

// The instrument initialisation is not built yet: it never counts as done.
QPK_INTERIM int16_t vfEmInitExecuted = 0;

// Without a flush flag of its own, flushes whatever output file is open.
QPK_INTERIM void FlushOutput(void) {
    if (vfpOutput)
        fflush(vfpOutput);
}

// Without a flush flag of its own, flushes whatever record file is open.
QPK_INTERIM void FlushRecord(void) {
    if (vfpRecord)
        fflush(vfpRecord);
}

QPK_INTERIM SigHandler set_signal(int signo, SigHandler handler) {
    return signal(signo, handler);
}

// Of the shutdown stages only those with something to undo yet: close the
// output file (5) and take the display layer down (60). The counter moves
// before a stage's work, so re-entering continues with the next stage.
QPK_INTERIM void shutdownOperatingEnvironment(void) {
    static int stage;
    if (stage < 5) {
        stage = 5;
        if (vfpOutput) {
            FILE *fp = vfpOutput;
            vfpOutput = nullptr;
            vfOutput = 0;
            fclose(fp);
        }
    }
    if (stage < 10) {
        stage = 10;
        ClearProcesses();
    }
    if (stage < 60) {
        stage = 60;
        vfWindows = 0;
    }
}

QPK_INTERIM void ShutdownQpk(void) {
    static int once;
    if (once)
        return;
    once = 1;
    try {
        RecoveryPoint rp;
        shutdownOperatingEnvironment();
    } catch (const QpkUnwind &) {
        // A failed stage ends this run of the shutdown; it counts as done.
    }
}

QPK_INTERIM void CleanExit(int) {
    ShutdownQpk();
    xvt_app_exit_status = 0;
    xvt_app_destroy();
}

QPK_INTERIM const char *SbFError(int err) {
    static char buf[32];
    if (err > 0) {
        const char *text = strerrordesc_np(err);
        if (text)
            return text;
    }
    snprintf(buf, sizeof buf, "unknown errno = %d", err);
    return buf;
}

QPK_INTERIM void gl_memory_alloc_failure(void) {
    SysDeath("Can't allocate memory for windowing administration");
}

// Halt requests: the flags alone; no event pump services them yet.
static int fHaltRequest;
static int fHaltServicingSuspended;

QPK_INTERIM int flag_halt_request(int n) {
    fHaltRequest = 1;
    return n;
}

QPK_INTERIM int reset_halt_request(int n) {
    fHaltRequest = 0;
    return n;
}

QPK_INTERIM int halt_requested(void) { return fHaltRequest; }

QPK_INTERIM int suspend_halt_request_servicing(int n) {
    fHaltServicingSuspended = 1;
    return n;
}

QPK_INTERIM int resume_halt_request_servicing(int n) {
    fHaltServicingSuspended = 0;
    return n;
}

// --- Services the process record calls ---------------------------------------

QPK_INTERIM void init_IRQ_enabled_debugging(PRR *) {}

QPK_INTERIM const char *vsbInit = "main";

// Start-up defaults not read from the settings yet: the trace depth's
// default and the help window's line count.
QPK_INTERIM int16_t victMax = 1024;
QPK_INTERIM int16_t cHelpLines = 5;

QPK_INTERIM void InitOs(PRR *) {}

// --- Services the download calls -------------------------------------------------

// The program counter only: no source window yet to show the position in.
QPK_INTERIM void SetUpc(uint32_t adr) {
    if (adr == ADRT_NONE)
        return;
    RegValue pc{};
    pc.value = ValFUInt32(OffsetFAdrt(adr));
    PutReg(REG_PC, pc);
}

// No progress bar yet.
QPK_INTERIM void progress_indicator(int, const char *) {}

QPK_INTERIM const char *progress_terminate_indicator(const char *name) { return name; }

// --- Services the run, wait and background polling of the instrument call ----

#include "gui/shell/notify.h"
#include "target/glue.h"

QPK_INTERIM FILE *vfpLog = nullptr;
QPK_INTERIM int16_t vfCommLog = 0;
QPK_INTERIM char vsbLog[256] = "";

QPK_INTERIM void FlushLog(void) {
    if (vfpLog)
        fflush(vfpLog);
}

// No GUI events to pump yet: only the safe point of a pending Ctrl-C.
QPK_INTERIM void EventsZRN(void) { ServiceInterruptRequest(); }

// No windows yet: re-reading the target state is all there is to refresh.
QPK_INTERIM void UpdateAllWindows(void) { ReadState(); }

// --- Services the dispatcher calls ------------------------------------------------

#include "symbols/symbols.h"

QPK_INTERIM int32_t ClampLine(const SymModule *module, int32_t line) {
    if (line < 1)
        line = 1;
    // A module whose line table was never read has no count to keep to.
    if (module && module->cLines > 0 && line >= module->cLines)
        line = module->cLines - 1;
    return line;
}

// No kernel-awareness or DDE events yet to report a step's end to.
QPK_INTERIM void ReportStepStop(void) {}

// --- Services the macro expander and the options call ---------------------------

#include "expr/macro.h"

// No graph windows yet: no built-in macro.
QPK_INTERIM UDFExpanderFn FindSingleStringArgMacroExpander(const char *) { return nullptr; }

// No source or assembly views yet to move.
QPK_INTERIM void UpdateSrcAsmWindows(void) {}
