// The fixture of the expression tests against the simulator.
#include "tests/expr/sim/expr_sim_testing.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "cpu/cpu.h"
#include "exec/process.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbld.h"
#include "symbols/sympos.h"
#include "symbols/symsrc.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "tests/testing/demo.h"
#include "tests/testing/demo_run.h"

namespace simfake {
// Filled by notify in order of arrival and emptied at the start of each SetUp, so a test sees the
// boxes of its own set-up as well.
std::vector<std::string> boxes;
}  // namespace simfake

int notify(int, int, int, const char *fmt, ...)
{
    // Longer texts are cut at 4095 characters by vsnprintf, and a null format gives an empty
    // entry.
    char text[4096];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt ? fmt : "", ap);
    va_end(ap);
    simfake::boxes.push_back(text);
    return 0;
}

namespace {

PrintCapture vcap;

const char *Capture(const char *text, void *)
{
    return print_hook_capture_output(text, &vcap);
}

}  // namespace

void ExprSim::SetUp()
{
    print_hook = print_cmdwindow_hook = print_uerror_hook = Capture;
    simfake::boxes.clear();
    savedCpu = vacpu56k;
    load_target_dependent_stuff(TDP56K_MODULE);
    InitSe();
    // The process table outlives a single test, so it is created only when none exists and slot 0
    // is used again.
    if (!vrgPr)
        InitProcessTable(1);
    v = vrgPr[0];
    SetRes("qpkstartup_etc_dir", DemoBuildDir().c_str());
    SetRes("cpu_type", "DSP56301");
    InitCpuReg();
    ASSERT_EQ(_digdi_dllopen(SIM_LIBRARY), 0) << _digdi_dllerror();
    ASSERT_EQ(gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr), DI_OK);
    mem_invalidate_cache();
    // Drops what the set-up printed, so a test's first Output() holds only later text.
    Output();
}

void ExprSim::TearDown()
{
    FreeRegImgList(0);
    mem_invalidate_cache();
    gdi_DiGdiClose(0);
    _digdi_dllclose();
    FreeCpuReg();
    DeleteRes("cpu_type");
    DeleteRes("qpkstartup_etc_dir");
    ClearProcesses();
    sym_InitLabelFAdrHashtable(v);
    ResetSrcSearchPath();
    unload_target_dependent_stuff();
    vacpu56k = savedCpu;
    InitSe();
    print_hook = print_cmdwindow_hook = print_uerror_hook = nullptr;
    // The hooks are already detached, so this last call just frees the capture buffer.
    Output();
}

std::string ExprSim::Output()
{
    std::string s = vcap.text ? std::string(vcap.text, (size_t)vcap.length) : "";
    free(vcap.text);
    vcap = PrintCapture{};
    return s;
}

bool ExprSim::SetReg(int reg, uint64_t value)
{
    // The register image is big-endian: 0x123 puts 0x23 in b[7], 0x01 in b[6] and zeros above.
    RegValue r{};
    for (int i = 7; i >= 0; i--, value >>= 8)
        r.value.b[i] = (uint8_t)value;
    return PutReg(reg, r) == 1;
}

void ExprSim::RunProgramTo(ADRT at)
{
    RunDemoTo(at);
    // A fatal assertion in RunDemoTo returns only from that function, so the failure has to be
    // checked here before the position is read.
    if (HasFatalFailure())
        return;
    v->stackLevel = 0;
    SetPosition(v->adrPC);
}
