// The fixture of the stepping and assertion tests and the fakes they link
// in place of the core's bodies.
#include "tests/exec/step/step_testing.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "cmd/cmd.h"
#include "cpu/cpu.h"
#include "exec/asrt.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"
#include "symbols/symsrc.h"
#include "cpu/disfe.h"
#include "target/dsp563xx_regs.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "target/val.h"
#include "tests/testing/demo.h"

namespace steptest {
std::vector<std::string> boxes;
std::vector<std::string> commands;
int hitLine = -1;
// While rangeFrom is ADRT_NONE, FRangeStep declines every request. A test sets these two and
// rangeCount to have one start address answered.
ADRT rangeFrom = ADRT_NONE, rangeTo = ADRT_NONE;
int32_t rangeCount = 0;
std::vector<std::pair<ADRT, ADRT>> rangeAsked;
}  // namespace steptest

// Records the formatted text in place of showing a box. A null format gives an empty entry, and
// text beyond 4095 characters is cut off.
int notify(int, int, int, const char *fmt, ...)
{
    char text[4096];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt ? fmt : "", ap);
    va_end(ap);
    steptest::boxes.push_back(text);
    return 0;
}

// The assertions' commands: "hit" on the chosen line is a hit, "halt" is
// the Halt button pushed while the command runs. As the dispatcher does, the
// command leaves the read position and the command start on its own text
// and sets the default command.
int16_t FDoCommand(const char *text)
{
    steptest::commands.push_back(text ? text : "");
    // Both pointers refer to the caller's text, not to a copy, and are null when the text is null.
    vsbCmdStart = text;
    vsbCmd = text ? text + strlen(text) : nullptr;
    vcmdDef = 0;
    if (!text || !v)
        return 0;
    if (strcmp(text, "halt") == 0) {
        // Returning 0 keeps the halt from counting as a hit; only the flag tells the caller to
        // stop.
        StopAssertions = 1;
        return 0;
    }
    int32_t line = -1, delta = 0;
    sym_get_function_and_HLL_source_line(v, &line, &delta, v->adrPC);
    return strcmp(text, "hit") == 0 && line == steptest::hitLine ? 2 : 0;
}

// Every request is recorded, even a declined one. The count and address are written only when the
// start matches, so a caller may read them only after a result of 1. The target itself is not
// moved.
int FRangeStep(ADRT adr, ADRT limit, int32_t *count, ADRT *address)
{
    steptest::rangeAsked.emplace_back(adr, limit);
    if (steptest::rangeFrom == ADRT_NONE || adr != steptest::rangeFrom)
        return 0;
    *count = steptest::rangeCount;
    *address = steptest::rangeTo;
    return 1;
}

namespace {

PrintCapture vcap;

const char *Capture(const char *text, void *)
{
    return print_hook_capture_output(text, &vcap);
}

}  // namespace

void StepSim::SetUp()
{
    // All three hooks feed one capture buffer, so Output returns the texts in the order they were
    // printed, whichever channel they used.
    print_hook = print_cmdwindow_hook = print_uerror_hook = Capture;
    steptest::boxes.clear();
    steptest::commands.clear();
    steptest::hitLine = -1;
    steptest::rangeFrom = steptest::rangeTo = ADRT_NONE;
    steptest::rangeCount = 0;
    steptest::rangeAsked.clear();
    vcmdDef = 0;
    // A build directory already given in the environment is kept.
    if (!getenv("QPK_BUILD_DIR"))
        setenv("QPK_BUILD_DIR", DemoBuildDir().c_str(), 1);
    SetRes("qpkstartup_etc_dir", DemoBuildDir().c_str());
    SetRes("cpu_type", "56301");
    SetRes("init_assert_max", "4");
    InitCpuReg();
    load_target_dependent_stuff(TDP56K_MODULE);
    InitSe();
    if (!vrgPr)
        InitProcessTable(1);
    v = vrgPr[0];
    // The record outlives a test, so the assertions of the previous one are freed before the table
    // is set up again.
    FreeAssert(v);
    InitAssert(v);
    ASSERT_EQ(_digdi_dllopen(SIM_LIBRARY), 0) << _digdi_dllerror();
    ASSERT_EQ(gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr), DI_OK);
    opened = true;
    // A newly opened simulator has its own memory, so words cached from an earlier one must not be
    // used.
    mem_invalidate_cache();
    std::string why;
    if (!LoadDemo(why))
        GTEST_SKIP() << why;
    // demo.c beside demo.abs, not older than the program
    v->timeFile = (uint32_t)time(nullptr) + 3600;
    InstallSrcSearchPath(DemoBuildDir().c_str());
    ASSERT_TRUE(PutDemoImage(why)) << why;
    ASSERT_EQ(gdi_DiGdiGetFeatures(&v->features), DI_OK);
    bp_qpk_init_admin(v);
    ASSERT_NE(v->bpAdmin, nullptr);
    ASSERT_EQ(gdi_DiExecResetChild(), DI_OK);
    mem_invalidate_cache();
    // Comes after the reset, which would otherwise move the program counter again.
    SetPc(v->hdr.entrypoint);
    // Discards what the set-up printed, so a test's first Output call returns only its own text.
    Output();
}

void StepSim::TearDown()
{
    if (opened) {
        gdi_DiGdiClose(0);
        _digdi_dllclose();
    }
    mem_invalidate_cache();
    ClearProcesses();
    unload_target_dependent_stuff();
    FreeCpuReg();
    DeleteRes("cpu_type");
    DeleteRes("qpkstartup_etc_dir");
    DeleteRes("init_assert_max");
    ResetSrcSearchPath();
    InitSe();
    vcmdDef = 0;
    // Called for its side effect: it frees the capture buffer.
    Output();
    print_hook = print_cmdwindow_hook = print_uerror_hook = nullptr;
}

std::string StepSim::Output()
{
    // The text is null until something has been printed. The string is built from the recorded
    // length, so it does not depend on a terminating NUL.
    std::string s = vcap.text ? std::string(vcap.text, (size_t)vcap.length) : "";
    free(vcap.text);
    // The old buffer has just been freed, so the capture must start again from an empty state.
    vcap = PrintCapture{};
    return s;
}

ADRT StepSim::Label(const char *name)
{
    SER se{};
    EXPECT_EQ(sym_search_global(v, name, &se), 1) << name;
    return se.adr;
}

ADRT StepSim::LineAdr(int line)
{
    SymModule *m = sym_search_module_by_name(v, "demo.c");
    EXPECT_NE(m, nullptr);
    // A missing module or line fails the test and yields ADRT_NONE, which RunTo refuses to run to.
    ADRT a = m ? sym_get_adrs_of_src_line_in_srcfile(v, m, "demo.c", line) : ADRT_NONE;
    EXPECT_NE(a, ADRT_NONE) << line;
    return a;
}

ADRT StepSim::Function(const char *name)
{
    SymProcedure *pd = sym_search_function_by_name(v, name);
    EXPECT_NE(pd, nullptr) << name;
    return pd ? sym_function_start_address(pd) : ADRT_NONE;
}

int StepSim::Line(int *delta)
{
    int32_t line = -1, d = 0;
    sym_get_function_and_HLL_source_line(v, &line, &d, v->adrPC);
    if (delta)
        *delta = d;
    return line;
}

// Reads the register from the simulator itself, so a test can compare it with the debugger's own
// v->adrPC.
ADRT StepSim::Pc()
{
    DiRegisterValueT r{};
    EXPECT_EQ(gdi_DiRegisterRead(DSP_PC, &r), DI_OK);
    uint32_t x = 0;
    // The value is stored with its high byte first, and the last four of its eight bytes are used:
    // 00 00 03 00 gives 0x300.
    for (int i = 4; i < 8; i++)
        x = x << 8 | r.dvValue.b[i];
    return AdrtFMemSpaceOffset(1, x);
}

void StepSim::SetPc(ADRT a)
{
    RegValue r{};
    r.value = ValFUInt32(OffsetFAdrt(a));
    r.ucSize = 24;
    ASSERT_EQ(PutReg(REG_PC, r), 1);
    // Here uses v->adrPC, which is brought up to date from the target only by this read.
    ReadState();
    Here();
}

uint32_t StepSim::Cycles()
{
    DiRegisterValueT r{};
    EXPECT_EQ(gdi_DiRegisterRead(DSP_CYC, &r), DI_OK);
    uint32_t x = 0;
    for (int i = 4; i < 8; i++)
        x = x << 8 | r.dvValue.b[i];
    // Only the low 32 bits are returned, so the count wraps; an unsigned difference of two
    // readings is still right across one wrap.
    return x;
}

void StepSim::Here()
{
    v->stackLevel = 0;
    SetPosition(v->adrPC);
}

void StepSim::RunTo(ADRT at)
{
    ASSERT_NE(at, ADRT_NONE);
    // The breakpoint goes directly to the instrument and not through v->bpAdmin, so it does not
    // appear among the test's breakpoints or change their hit counts.
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_CODE;
    bp.u.Code.daBp = DiAddrTFADRT(at);
    bp.u.Code.dnSize = 1;
    bp.u.Code.dbmBpMethod = DI_BPM_SOFTWARE;
    DiBreakpointIdT id{};
    ASSERT_EQ(gdi_DiBreakpointSet(&id, bp), DI_OK);
    mem_flush_cache();
    mem_invalidate_cache();
    ASSERT_EQ(gdi_DiExecContinue(), DI_OK);
    DiExitStatusT st{};
    do
        ASSERT_EQ(gdi_DiExecGetStatus(&st), DI_OK);
    while (st.dnCause == DI_WAIT_RUNNING);
    // Any other stop, such as the end of the program, means that the address was not reached.
    ASSERT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CODEBP);
    gdi_DiBreakpointClear(id.dnBpId);
    mem_invalidate_cache();
    ReadState();
    ASSERT_EQ(v->adrPC, at);
    Here();
    Output();
}

bp_breakpoint_t *StepSim::Add(const char *type, std::initializer_list<const char *> options)
{
    // The list is copied into a vector to pass it as an array with a count; the array lives until
    // the call returns.
    std::vector<const char *> texts(options);
    return bp_admin_add_breakpoint(v->bpAdmin, type, texts.data(), (int)texts.size());
}

void StepSim::Poke(ADRT a, uint32_t word)
{
    DiMemValueT u{};
    u.dvValue = ValFUInt32(word);
    EXPECT_EQ(gdi_DiMemoryWrite(DiAddrTFAdrt(a), &u, 1), DI_OK);
    // The write went past the cache, which may still hold the old word.
    mem_invalidate_cache();
}
