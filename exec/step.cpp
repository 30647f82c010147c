// Stepping: one source line or one machine instruction, into calls or over
// them. A source-line step is made of machine single steps and runs to
// addresses; after each it decides whether the program left the line,
// entered a function, returned into code without source lines or stopped.
// Breakpoints that only serve the target are stepped off and the step goes
// on; a breakpoint that stops the program ends the step.
//
// Owns the current line range; the stepping-off flag and the step-off
// itself belong to the run (exec/runproc.cpp).
#include "exec/step.h"

#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/hooks.h"
#include "exec/process.h"
#include "exec/run.h"
#include "instrument/run.h"
#include "support/error.h"
#include "support/output.h"
#include "support/ts.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"
#include "cpu/disfe.h"
#include "cpu/frame.h"
#include "cpu/glue.h"

namespace {

// The part of the current source line that the source-line step is inside.
ADRT vadrLineLo, vadrLineHi;

// Frames without source lines a source step searches outwards at most.
constexpr int kFramesWithoutLinesMax = 20;

bp_admin_t *Admin() { return v->bpAdmin; }

bool StoppedAtBreakpoint() { return bp_admin_stopped_at_breakpoint(Admin()) != 0; }

// A run must not start without the breakpoints the user set (a record
// without an admin has none).
void InstallBreakpoints()
{
    if (Admin() && bp_admin_install_breakpoints(Admin()) != 0)
        UError("Cannot place all breakpoints before starting execution");
}

// Waits for the stop; true when the program ended or the wait was
// interrupted.
bool WaitEnded(int *cont = nullptr)
{
    return GdiWaiter(4, v->pid, vfSteppingOffBp, cont) != 0;
}

// Starts the target outside RunProcess; false (windows refreshed) when it
// did not start.
bool Start(int request, ADRT address, long count)
{
    if (GdiPTrace(request, v->pid, address, count))
        return true;
    exec_hooks.update_all_windows();
    return false;
}

// After a run to x (count n): steps off and goes on from every served
// breakpoint until x or a stopping breakpoint is reached; 0 when the target
// did not start or the wait ended.
int ServedLoop(ADRT x, long n)
{
    for (;;) {
        if (v->adrPC == x)
            return 1;
        bp_breakpoint_t *bp = bp_admin_get_current_breakpoint(Admin());
        if (!bp_is_served_breakpoint(bp))
            return 1;
        if (!(v->features.fPassesOverBreakpoint && bp_admin_stopped_at_hardware_breakpoint(Admin()))) {
            int stopped = 0;
            StepOffBp(bp, &stopped, nullptr);
            if (stopped)
                return 0;
            // Continuing until x from x would run on to its next visit.
            if (v->adrPC == x && n == 0)
                return 1;
        }
        InstallBreakpoints();
        if (!Start(GDI_RUN_COUNT, x, n))
            return 0;
        if (WaitEnded())
            return 0;
    }
}

// RunProcess with a wait when it started the target; false on end,
// interruption or the stop flag.
bool RunAndWait(int16_t request, ADRT address, long count)
{
    int stopped = 0;
    if (RunProcess(request, address, count, &stopped, nullptr) && WaitEnded())
        return false;
    return !stopped;
}

// A machine step: over the call at the PC when over is set, else one
// instruction.
int MachineStep(bool over)
{
    ADRT ret = ADRT_NONE;
    if (over && FAtCall(v->adrPC, &ret)) {
        if (!RunAndWait(RR_COUNT_OR_UNTIL, ret, 0))
            return 0;
        return ServedLoop(ret, 0);
    }
    return RunAndWait(RR_SINGLE_STEP, ADRT_NONE, 0) ? 1 : 0;
}

bool FunctionHasLines(SymProcedure *pd) { return pd && sym_function_has_source_lines(v, pd); }

bool InLine(ADRT pc) { return vadrLineLo <= pc && pc <= vadrLineHi; }

// Runs count instructions that end at address as one run, then serves the
// breakpoints met; the first run of a step goes through RunProcess.
bool RangeStep(bool first, ADRT address, int32_t count)
{
    if (first) {
        if (!RunAndWait(RR_COUNT_OR_UNTIL, address, count))
            return false;
    } else {
        InstallBreakpoints();
        if (!Start(GDI_RUN_COUNT, address, count))
            return false;
        if (WaitEnded())
            return false;
    }
    return ServedLoop(address, count) != 0;
}

// One step of a source-line step; the first goes through RunProcess (the
// assertions and the step-off), later ones straight to the instrument. A
// range the target model offers within the line runs as one step.
bool LineStep(bool first)
{
    int32_t count = 0;
    ADRT address = ADRT_NONE;
    if (FRangeStep(v->adrPC, vadrLineHi, &count, &address))
        return RangeStep(first, address, count);
    if (first)
        return RunAndWait(RR_SINGLE_STEP, ADRT_NONE, 0);
    InstallBreakpoints();
    if (!Start(GDI_RUN_STEP, ADRT_NONE, 0))
        return false;
    return !WaitEnded();
}

// At a function's start: on to the end of its preamble (nothing when it is
// empty). false when the target did not start or the wait ended.
bool PastPreamble()
{
    SymProcedure *pd = sym_search_function_by_address(v, v->adrPC);
    if (!pd || v->adrPC != sym_function_start_address(pd))
        return true;
    ADRT end = AdrFPreamble(v->adrPC);
    if (end == ADRT_NONE || end == v->adrPC)
        return true;
    InstallBreakpoints();
    if (!Start(GDI_RUN_COUNT, end, 0))
        return false;
    if (WaitEnded())
        return false;
    return ServedLoop(end, 0) != 0;
}

// A deadline one second ahead; an unreadable clock leaves it passed.
struct Deadline {
    ts_t at{};
    bool valid = false;
    void Renew()
    {
        valid = ts_gettime(&at) == 0;
        if (valid)
            ts_add(&at, 1, 0);
    }
    bool Passed() const { return !valid || ts_timeout(&at) != 0; }
};

int SingleStepHLL(bool over)
{
    ADRT p0 = v->adrPC;
    vadrLineHi = sym_get_end_address_of_HLL_source_line(v, p0);
    if (vadrLineHi == ADRT_NONE)
        vadrLineHi = p0;
    // A return to the line's first address counts as leaving it.
    vadrLineLo = AdrtAddOffset(p0, 1);
    bool first = true;
    Deadline deadline;
    for (;;) {
        deadline.Renew();
        // Steps inside the line, until the program leaves it.
        auto step = [&]() {
            if (!LineStep(first))
                return false;
            first = false;
            if (deadline.Passed()) {
                exec_hooks.events();
                deadline.Renew();
            }
            return true;
        };
        ADRT prev;
        for (;;) {
            prev = v->adrPC;
            if (!step())
                return 0;
            if (!InLine(v->adrPC))
                break;
            if (StoppedAtBreakpoint())
                return 1;
        }
        if (StoppedAtBreakpoint())
            return 1;
        if (AtProgramExit(v->adrPC))
            return 1;
        (void)CpuHLLSingleStepEnteredLongjmp();
        (void)CpuHLLSingleStepEnteredFunctionPointer();
        ADRT ret = ADRT_NONE;
        if (FAtCall(prev, &ret)) {
            // Landed after the line's code but before the call's return.
            while (vadrLineLo < v->adrPC && v->adrPC < ret && v->adrPC > vadrLineHi)
                if (!step())
                    return 0;
            if (v->adrPC != ret) {
                bp_breakpoint_t *bp = bp_admin_get_current_breakpoint(Admin());
                bool served = bp_is_served_breakpoint(bp) != 0;
                if (over || served || !FunctionHasLines(sym_search_function_by_address(v, v->adrPC))) {
                    if (served) {
                        int stopped = 0;
                        StepOffBp(bp, &stopped, nullptr);
                        if (stopped)
                            return 0;
                    }
                    if (!SingleStepContinueHLLStep(ret))
                        return 0;
                } else if (!PastPreamble()) {
                    return 0;
                }
            }
        } else if (!PastPreamble()) {
            return 0;
        }
        // Where the program is now: still in the line, inside another line
        // (go on to its end), or at the start of a new line.
        if (StoppedAtBreakpoint())
            return 1;
        if (InLine(v->adrPC))
            continue;
        SymLineEntry entry{};
        int16_t delta = 0;
        SymProcedure *pd = sym_get_function_and_info_of_line(v, &entry, &delta, v->adrPC);
        if (FunctionHasLines(pd) && delta != 0) {
            vadrLineLo = v->adrPC;
            vadrLineHi = sym_get_end_address_of_HLL_source_line(v, v->adrPC);
            if (vadrLineHi == ADRT_NONE)
                vadrLineHi = v->adrPC;
            continue;
        }
        return 1;
    }
}

// A source step from code without source lines: on to the return into the
// nearest caller that has them, else a machine step.
int SingleStepToSourceLevel(int kind)
{
    ADRT fp = v->adrFP, pos = v->adrAP, pc = v->adrPC;
    ADRT target = ADRT_NONE;
    for (int without = 0; without < kFramesWithoutLinesMax;) {
        NextFrame(&fp, &pos, &pc);
        if (fp == 0)
            break;
        if (FunctionHasLines(sym_search_function_by_address(v, pc))) {
            target = pc;
            break;
        }
        without++;
    }
    if (target != ADRT_NONE) {
        if (!RunAndWait(RR_COUNT_OR_UNTIL, target, 0))
            return 0;
        return ServedLoop(target, 0);
    }
    Xprintf("No symbols available in active procedures.\n");
    int32_t count = 0;
    ADRT address = ADRT_NONE;
    if (FRangeStep(v->adrPC, ADRT_NONE, &count, &address)) {
        Xprintf("Executing %d non control-flow instructions.\n", (int)count);
        return RangeStep(true, address, count) ? 1 : 0;
    }
    Xprintf("Using machine single step.\n");
    return MachineStep(kind == 6);
}

}  // namespace

int AtProgramExit(ADRT pc)
{
    // Programs without an exit address of their own end at the run-time
    // library's exit label, as the stop decoding knows it.
    return pc != ADRT_NONE && (pc == v->adrExitProgram || IsExitAddress(pc, 1));
}

int bp_is_served_breakpoint(bp_breakpoint_t *bp)
{
    if (!bp)
        return 0;
    if (bp_breakpoint_has_matching_options(bp, "internal=SIO") ||
        bp_breakpoint_has_matching_options(bp, "internal=FSS") ||
        bp_breakpoint_has_matching_options(bp, "internal=ARGCV") ||
        bp_breakpoint_get_bool_option(bp, "probe_point"))
        return 1;
    return bp->curr_count > 0 ? 1 : 0;
}

int SingleStepContinueHLLStep(ADRT address)
{
    InstallBreakpoints();
    if (!Start(GDI_RUN_COUNT, address, 0))
        return 0;
    if (WaitEnded())
        return 0;
    return ServedLoop(address, 0);
}

int SingleStep(int kind, int quiet)
{
    if (!v)
        return 0;
    int show = quiet ? 0 : (kind == 4 || kind == 6) ? 30 : 94;
    int result;
    if (kind == 5 || kind == 7) {
        result = MachineStep(kind == 7);
    } else if (v->adrPC == v->hdr.entrypoint && v->hdr.entrypoint != ADRT_NONE &&
               v->adrMainEntry != v->hdr.entrypoint && v->adrMainEntry != ADRT_NONE) {
        // The run to main is a go: served stops go on by themselves.
        struct DefaultCommand {
            int16_t saved = exec_hooks.set_default_command(0);
            ~DefaultCommand() { exec_hooks.set_default_command(saved); }
        } def;
        // A run: its wait has shown where it stopped.
        return ExecInit();
    } else if (FunctionHasLines(sym_search_function_by_address(v, v->adrPC))) {
        result = SingleStepHLL(kind == 6);
    } else {
        result = SingleStepToSourceLevel(kind);
    }
    if (!StoppedAtBreakpoint()) {
        SetPosition(v->adrPC);
        SetMark(v->iline);
        ShowPosition(show);
    }
    return result;
}
