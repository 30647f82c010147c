// The memory windows' simulator fixture.
#include "tests/gui/datawin/memsim.h"

#include <cstdlib>

#include "cpu/cpu.h"
#include "exec/process.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "instrument/memcache.h"
#include "platform/xvt/xvt.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt_test.h"
#include "support/output.h"
#include "value/se.h"
#include "support/res.h"
#include "symbols/symbld.h"
#include "symbols/sympos.h"
#include "symbols/symsrc.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "tests/testing/countmem.h"
#include "tests/testing/demo.h"

namespace {

// Holds whatever the three print hooks produced since the last Output(), which hands the text over
// and leaves this empty for the next step.
PrintCapture vcap;

const char *Capture(const char *text, void *) { return print_hook_capture_output(text, &vcap); }

}  // namespace

void MemSim::SetUp() {
    xvt_test_reset(true);
    DeleteAllRes();
    up.Enter();
    winadm_install_hooks();
    print_hook = print_cmdwindow_hook = print_uerror_hook = Capture;
    savedCpu = vacpu56k;
    // The target tables come before the calls that follow in this order: the process, the
    // registers, the simulator library, its session and at last the demo.
    load_target_dependent_stuff(TDP56K_MODULE);
    InitSe();
    // The process table outlives a test, so later tests find vrgPr set and reuse entry 0 instead
    // of creating it again.
    if (!vrgPr)
        InitProcessTable(1);
    v = vrgPr[0];
    SetRes("qpkstartup_etc_dir", DemoBuildDir().c_str());
    SetRes("cpu_type", "DSP56301");
    InitCpuReg();
    ASSERT_EQ(_digdi_dllopen(SIM_LIBRARY), 0) << _digdi_dllerror();
    ASSERT_EQ(gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr), DI_OK);
    countmem::Install();
    mem_invalidate_cache();
    std::string why;
    // The skip leaves this function alone, so a derived SetUp has to ask IsSkipped() before it
    // uses the demo.
    if (!LoadDemo(why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(PutDemoImage(why)) << why;
    mem_invalidate_cache();
    // Drops the text, boxes and read count of the start-up, so that a test sees what it caused
    // itself.
    Output();
    Boxes();
    Reads();
}

void MemSim::TearDown() {
    FreeRegImgList(0);
    mem_invalidate_cache();
    gdi_DiGdiClose(0);
    _digdi_dllclose();
    FreeCpuReg();
    ClearProcesses();
    sym_InitLabelFAdrHashtable(v);
    ResetSrcSearchPath();
    unload_target_dependent_stuff();
    vacpu56k = savedCpu;
    InitSe();
    print_hook = print_cmdwindow_hook = print_uerror_hook = nullptr;
    Output();
    DeleteAllRes();
    up.Leave();
}

std::string MemSim::Output() {
    std::string s = vcap.text ? std::string(vcap.text, (size_t)vcap.length) : "";
    // The text comes from the C heap and is freed once copied. With nothing captured the pointer
    // is null, which free accepts.
    free(vcap.text);
    vcap = PrintCapture{};
    return s;
}

std::vector<std::string> MemSim::Boxes() { return xvt_test_boxes_take(); }

uint32_t MemSim::Word(ADRT a) {
    DiMemValueT u{};
    DiAddrT d = DiAddrTFAdrt(a);
    EXPECT_EQ(gdi_DiMemoryRead(d, &u, 1), DI_OK);
    // A 24-bit word sits in bytes 5 to 7, high byte first: 0x123456 is stored as 0x12, 0x34, 0x56.
    return (uint32_t)u.dvValue.b[5] << 16 | (uint32_t)u.dvValue.b[6] << 8 | u.dvValue.b[7];
}

void MemSim::PutWord(ADRT a, uint32_t w) {
    DiMemValueT u{};
    u.dvValue.b[5] = (uint8_t)(w >> 16);
    u.dvValue.b[6] = (uint8_t)(w >> 8);
    u.dvValue.b[7] = (uint8_t)w;
    EXPECT_EQ(gdi_DiMemoryWrite(DiAddrTFAdrt(a), &u, 1), DI_OK);
    // The write goes straight to the simulator, so words cached earlier would be stale without
    // this.
    mem_invalidate_cache();
}

long MemSim::Reads() {
    long n = countmem::reads;
    countmem::reads = 0;
    return n;
}
