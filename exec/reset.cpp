// Resetting the program: the debugger's own state of the program (streams,
// terminals, coverage, profiling, the memory cache, simulated I/O), the
// target through the instrument, and the reset-and-run of the program from
// its start address. Missing programs, start addresses and downloads give
// warnings only; the operation goes on without them.
#include "exec/run.h"

#include "cpu/cpu.h"
#include "exec/bp.h"
#include "exec/hooks.h"
#include "exec/process.h"
#include "exec/profile.h"
#include "exec/sio.h"
#include "expr/monitor.h"
#include "instrument/hooks.h"
#include "loader/download.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/sympos.h"
#include "cpu/glue.h"
#include "target/target.h"

static ADRT StartAddress(void) { return v->hdr.entrypoint; }

void ResetTargetState(void) {
    ios_reset();
    exec_hooks.terminal_reset();
    ResetCoverage();
    ResetProfiling();
    ResetBpProfiling();
    mem_flush_cache();
    mem_invalidate_cache();
}

static void StateResets(void) {
    ResetTargetState();
    ResetSIO();
}

// The warnings of a reset or run: missing program or start address, and
// the first one after start-up without a download (no full stop).
static void Warnings(void) {
    int loaded = application_is_loaded(v);
    if (loaded && StartAddress() == ADRT_NONE)
        WriteMsg("Warning: application start address is missing.\n");
    if (!loaded)
        WriteMsg("Warning: no application has been loaded yet.\n");
    if (loaded && !DidDnSomethingCmdOnce())
        WriteMsg("Warning: nothing has been downloaded yet\n");
}

static void PcToStart(void) {
    if (StartAddress() != ADRT_NONE)
        exec_hooks.set_pc(StartAddress());
}

void PrepareResetProgram(void) { StateResets(); }

void ResetProgram(int quiet) {
    instrument_hooks.reset_irq_state(v);
    PrepareChipBeforeResetProgram();
    StateResets();
    exec_hooks.kernel_reset_task_context();
    if (!quiet)
        Warnings();
    PcToStart();
    ReadState();
    SetPosition(v->adrPC);
    ShowPosition(31);
    exec_hooks.kernel_target_reset();
    exec_hooks.external_event("ResetProgram", nullptr);
    if (vfWindows)
        exec_hooks.post_run(0);
    else
        DoMon();
}

void ResetChild(int quiet) {
    if (gdi_DiExecResetChild() != DI_OK) {
        const char *text = nullptr;
        gdi_DiErrorGetMessage(&text);
        UError("%s", text ? text : "the target could not be reset");
    }
    if (!quiet && application_is_loaded(v) && !DidDnSomethingCmdOnce())
        WriteMsg("Warning: nothing has been downloaded yet.\n");
    PcToStart();
    configure_target_cpu(0);
    ReadState();
}

void ResetSystem(void) { ResetChild(0); }

void ResetAndRun(int *stopped) {
    int scratch = 0;
    if (!stopped)
        stopped = &scratch;
    *stopped = 0;
    Xprintf("Running '%s'\n", v->sbProgram ? v->sbProgram : "");
    if (vfWindows)
        exec_hooks.sync_cursor(0);
    if (v->bpAdmin)
        bp_admin_clear_current_breakpoint(v->bpAdmin);
    Warnings();
    PcToStart();
    // The run starts from the new PC: a breakpoint there is stepped off.
    ReadState();
    // Assertions stop only inside the program proper: the start-up code
    // runs freely to the main entry.
    if (v->asrt.state == 1)
        ExecInit();
    if (RunProcess(RR_CONTINUE, ADRT_NONE, 0, stopped, nullptr))
        Waiter(4, v->pid);
}
