// The DSP56xxx target entry points behind a debug instrument (see glue.h):
// register snapshots, the breakpoint mode of the instrument chosen from the
// loaded program's labels, the download preparation, and the hooks that have
// nothing to do on this target.
#include "cpu/glue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cpu/cpu.h"
#include "record/process.h"
#include "value/se.h"
#include "instrument/run.h"
#include "instrument/services.h"
#include "instrument/session.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "cpu/frame.h"
#include "cpu/reg.h"
#include "cpu/reglist.h"
#include "cpu/hooks.h"

// --- Register snapshots -------------------------------------------------------------

int GlueRegTakesPart(int reg) {
    // The number must fit both the snapshot array and the target's register table. Hidden
    // registers are left out as well.
    if (reg < 0 || reg >= GLUE_REGS || reg >= viregMax || IsHiddenReg(reg))
        return 0;
    int info = get_specialized_register_info(reg);
    // Both abilities are required because a snapshot is read now and written back later; a
    // register with only one of them could not make the round trip.
    if ((info & (REG_INFO_READABLE | REG_INFO_WRITABLE)) != (REG_INFO_READABLE | REG_INFO_WRITABLE))
        return 0;
    return IsInternalRegisterIndexSupportedByGdi(reg);
}

// Fills only the slots that GlueRegTakesPart admits and leaves the others as they were. The array
// must hold GLUE_REGS entries.
RegValue *SaveRegs(RegValue *regs) {
    for (int i = 0; i < GLUE_REGS; i++)
        if (GlueRegTakesPart(i))
            regs[i] = GetReg(i);
    return regs;
}

static uint32_t Low32(const RegValue &r) {
    return UInt32FVal(&r.value);
}

// Copies the program counter, user stack pointer and frame pointer from the registers into the
// process record. The program counter goes into space 1, the other two into the stack's memory
// space.
void ReadState(void) {
    if (!v)
        return;
    v->adrPC = AdrtFMemSpaceOffset(1, Low32(GetReg(REG_PC)));
    int space = get_stack_mem_space();
    v->adrUsp = AdrtFMemSpaceOffset(space, Low32(GetReg(REG_USP)));
    v->adrFP = AdrtFMemSpaceOffset(space, Low32(GetReg(REG_FP)));
}

// Applies the same test as SaveRegs, so a slot that was skipped when saving is not written to the
// target.
RegValue *RestoreRegs(RegValue *regs) {
    for (int i = 0; i < GLUE_REGS; i++)
        if (GlueRegTakesPart(i))
            PutReg(i, regs[i]);
    // Has to follow the register writes; otherwise the position set below would come from the old
    // program counter.
    ReadState();
    if (v) {
        cpu_hooks.set_position(v->adrPC);
        cpu_hooks.set_mark(v->iline);
    }
    return regs;
}

// --- Breakpoint mode ------------------------------------------------------------------

void set_default_breakpoint_mode(void) {
    char command[64];
    snprintf(command, sizeof command, "%s %s", "set_breakpoint_mode", "normal");
    // The answer is a heap string that the caller must free; a null answer is fine for free.
    free(cpu_hooks.direct_command(command));
}

// On failure *out stays unset, so callers may use it only after a true result.
static bool Label(const char *name, DiAddrT *out) {
    if (!v)
        return false;
    SER se{};
    if (!cpu_hooks.search_global_label(v, name, &se))
        return false;
    *out = DiAddrTFAdrt(se.adr);
    return true;
}

// Widened to long to match the %ld conversions of the command text.
static long Off(const DiAddrT &a) {
    return (long)UInt32FVal(&a.dvOffset);
}

// Sends the command; true when the instrument answered.
static bool Send(const char *command) {
    char *answer = cpu_hooks.direct_command(command);
    free(answer);
    return answer != nullptr;
}

// The mode is picked by the labels found in the program, not by the argument, which is simply
// handed back.
int set_breakpoint_mode(int mode) {
    char *probe = cpu_hooks.direct_command("set_breakpoint_mode_available");
    // An instrument that does not answer the probe has no such command, and its mode is left
    // alone.
    if (!probe)
        return mode;
    free(probe);
    char command[512];
    DiAddrT run, buffer, go;
    bool sent = false;
    // This label set is tried first and needs all three labels; if one is missing, the profiling
    // pair is tried instead.
    if (Label("qpk_iss_start", &run) && Label("qpk_iss_buffer", &buffer) &&
        Label("F_START", &go)) {
        // Addresses go out as decimal pairs: a run label in space 1 at offset 0x100 becomes
        // "run_space=1,run_offset=256".
        snprintf(command, sizeof command, "%s %s %s=%ld,%s=%ld,%s=%ld,%s=%ld,%s=%ld,%s=%ld",
                 "set_breakpoint_mode", "interrupt_disable", "run_space", (long)run.dnMemSpace,
                 "run_offset", Off(run), "buffer_space", (long)buffer.dnMemSpace, "buffer_offset",
                 Off(buffer), "go_space", (long)go.dnMemSpace, "go_offset", Off(go));
        sent = Send(command);
    } else if (Label("qpk_profiling_start", &run) && Label("qpk_profiling_buffer", &buffer)) {
        snprintf(command, sizeof command, "%s %s %s=%ld,%s=%ld,%s=%ld,%s=%ld",
                 "set_breakpoint_mode", "software_cycle_count", "run_space", (long)run.dnMemSpace,
                 "run_offset", Off(run), "cycle_space", (long)buffer.dnMemSpace, "cycle_offset",
                 Off(buffer));
        sent = Send(command);
    }
    // Normal mode applies both when neither label set is complete and when the instrument did not
    // answer the command.
    if (!sent)
        set_default_breakpoint_mode();
    return mode;
}

// --- Download -------------------------------------------------------------------------

int EmDownloadInit(int value, void *) {
    // Goes back to normal mode first, so that the configuration below does not run under a
    // label-based mode left by an earlier call.
    set_default_breakpoint_mode();
    int dont = ResHasValue("#dont_configure_on_download");
    // With the resource set, the target is not configured and set_breakpoint_mode receives 1 in
    // place of the configuration's result.
    int configured = dont ? 0 : configure_target_cpu(0);
    set_breakpoint_mode(dont ? 1 : configured);
    cpu_hooks.install_reader_hooks();
    return value;
}

void EmDownloadFinish(void) {}

// --- Link kinds, names, version -------------------------------------------------------

static uint32_t LinkMask(void) {
    // Without a process no link kind is reported, so both queries below answer 0.
    return v ? v->features.dccCommTypes : 0;
}

int EmLanAvailable(void) {
    return v && (LinkMask() & DI_COMM_TCPIP) ? 1 : 0;
}

int EmInitCommSetupRequired(void) {
    uint32_t m = LinkMask();
    // Compares the whole mask, not single bits: true only when exactly one of the two kinds is
    // offered. With both bits set the answer is 0.
    return m == DI_COMM_RS232 || m == DI_COMM_TCPIP;
}

void EmApplName(const char **mfk, const char **name, const char **name2, const char **ab) {
    // The callers get pointers into these buffers, so a text lasts only until the next call that
    // asks for the same item.
    static char bufMfk[GLUE_APPL_NAME + 1], bufName[GLUE_APPL_NAME + 1], bufAb[GLUE_APPL_NAME + 1];
    auto take = [](char *buf, const char *key) {
        const char *answer = get_application_name(key);
        // A missing answer becomes an empty string, and a long one is cut to GLUE_APPL_NAME
        // characters.
        snprintf(buf, GLUE_APPL_NAME + 1, "%s", answer ? answer : "");
        return buf;
    };
    if (mfk)
        *mfk = take(bufMfk, "mfk_name");
    // Both names come from one query and share one buffer, so they are the same pointer.
    if (name || name2) {
        take(bufName, "name");
        if (name)
            *name = bufName;
        if (name2)
            *name2 = bufName;
    }
    if (ab)
        *ab = take(bufAb, "ab_name");
}

void EmVersion(void) {
    // Substitutes empty strings, since a null pointer must not reach %s.
    const char *id = v && v->features.szIdentification ? v->features.szIdentification : "";
    const char *rev = v && v->features.szVersion ? v->features.szVersion : "";
    Xprintf("%s, GDI interface revision %s\n", id, rev);
}

void EmListRegs(void) {
    LongWinRegList();
}

int EmFinishCommand(int value) {
    // Register images made by DoReg during the command end up here, so records that point to them
    // must not be used in the next one.
    return FreeRegImgList(value);
}

void DoProc(void) {
    UError("Command line procedure call not supported.");
}

// --- Run, wait, trace and capabilities ----------------------------------------------

int PTrace(int16_t kind, int16_t pid, ADRT adr, long count) {
    return GdiPTrace(kind, pid, adr, count);
}

int16_t Waiter(int16_t kind, int16_t pid) {
    int again = 0;
    // The "again" result is dropped, and the caller gets back the kind it passed in, not a status.
    GdiWaiter(kind, pid, cpu_hooks.stepping_off_bp(), &again);
    return kind;
}

int16_t GetTraceOptimNrInstr(int kind, int count, const char **text) {
    // Narrowed to 16 bits to suit the hook's signature, as in GetTrace below.
    return (int16_t)GdiGetTraceOptimNrInstr(kind, count, text);
}

void ResetTraceOptimNrInstr(void) {
    GdiResetTraceOptimNrInstr();
}

int16_t GetTrace(int16_t count, ADRT *addresses) {
    return (int16_t)GdiGetTrace(count, addresses);
}

int GetTraceRaw(DiPrintRawTraceT print, uint32_t frames) {
    return GdiGetTraceRaw(print, frames);
}

int EmBackgrModeAvailable(void) {
    return GdiBackgrModeAvailable();
}

int EmCommSetupRequired(void) {
    return GdiCommSetupRequired();
}

void EmInitProcess(PRR *) {
    // Every process starts with the user stack taken as unused, which keeps GetTopOfStack quiet
    // about its default address.
    SetUserStackNotUsed(0);
}

void EmFinishProcess(void) {}

PRR *FreeDoProc(PRR *prr) {
    return prr;
}

// --- Neutral hooks --------------------------------------------------------------------

int CpuHLLSingleStepEnteredFunctionPointer(void) { return 0; }
int CpuHLLSingleStepEnteredLongjmp(void) { return 0; }
// The zeros from here on report a facility as not available or not required.
int ProcAvailable(void) { return 0; }
int EmCustomTraceAvailable(void) { return 0; }
int invoke_dlg523(void) { return 0; }
int EmTpat(void) { return 0; }
int EmTrng(void) { return 0; }
int EmInitQPKStartupRequired(void) { return 0; }
int BreakOnExitAvailable(void) { return 0; }
// Reports zero addresses and leaves the output array untouched, so the caller must not read it.
int NextInstructionAddresses(ADRT, ADRT *) { return 0; }
// From here to EmStop the hooks return their argument, so a value passed through them arrives
// unchanged.
long EmSystem(long value) { return value; }
long EmCustomTrace(long value) { return value; }
long EmPrepareExec(long value) { return value; }
long FixPc(long value) { return value; }
long GetEquates(long value) { return value; }
long EmTstart(long value) { return value; }
long EmThalt(long value) { return value; }
long EmReset(long value) { return value; }
long EmTcf(long value) { return value; }
long EmTg(long value) { return value; }
long EmTsto(long value) { return value; }
long EmTpq(long value) { return value; }
long EmTcq(long value) { return value; }
long EmTp(long value) { return value; }
long GetStatus(long value) { return value; }
long GetATrace(long value) { return value; }
long EmPoll(long value) { return value; }
long EmWait(long value) { return value; }
long EmStop(long value) { return value; }
// An empty string rather than null, so it can be printed or measured without a test.
const char *EmTargetPrompt(void) { return ""; }
