// The fixtures of the front end's tests.
#include "tests/target/dis/dis_testing.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "cmd/display/display.h"
#include "cpu/cpu.h"
#include "expr/parser.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbld.h"
#include "symbols/symsrc.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "tests/testing/demo.h"

namespace disfake {
std::string window;
}  // namespace disfake

// Keeps only what is printed to window 0. A null text is skipped because it cannot be appended to
// a std::string.
void DspPrint(int w, const char *text, int)
{
    if (w == 0 && text)
        disfake::window += text;
}

namespace {

PrintCapture vcap;

// Ignores the hook's data argument and writes to vcap, so the fixture needs to set print_hook
// alone.
const char *Capture(const char *text, void *)
{
    return print_hook_capture_output(text, &vcap);
}

}  // namespace

void DisTest::SetUp()
{
    // Hooked in before the module is loaded so that set-up messages are captured too; the Output
    // call at the end throws them away.
    print_hook = Capture;
    load_target_dependent_stuff(TDP56K_MODULE);
    if (!vrgPr)
        InitProcessTable(1);
    v = vrgPr[0];
    o_symbols = 1;
    o_mixedasm = 1;
    o_asmhex = 1;
    vfWindows = 0;
    disfake::window.clear();
    Output();
}

void DisTest::TearDown()
{
    ClearProcesses();
    sym_InitLabelFAdrHashtable(v);
    ResetSrcSearchPath();
    vfWindows = 0;
    o_symbols = 0;
    unload_target_dependent_stuff();
    print_hook = nullptr;
    // vcap is shared by the whole file, so leftover text is freed here and does not reach the next
    // test.
    Output();
}

std::string DisTest::Output()
{
    std::string s = vcap.text ? std::string(vcap.text, (size_t)vcap.length) : "";
    free(vcap.text);
    vcap = PrintCapture{};
    return s;
}

void SimDisTest::SetUp()
{
    DisTest::SetUp();
    InitSe();
    SetRes("qpkstartup_etc_dir", DemoBuildDir().c_str());
    SetRes("cpu_type", "DSP56301");
    InitCpuReg();
    ASSERT_EQ(_digdi_dllopen(SIM_LIBRARY), 0) << _digdi_dllerror();
    ASSERT_EQ(gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr), DI_OK);
    Output();
}

void SimDisTest::TearDown()
{
    // Undoes the set-up in reverse: the instrument is closed before its library, and the base
    // fixture goes last.
    gdi_DiGdiClose(0);
    _digdi_dllclose();
    FreeCpuReg();
    DeleteRes("cpu_type");
    DeleteRes("qpkstartup_etc_dir");
    DisTest::TearDown();
}

void SimDisTest::Put(uint32_t adr, std::initializer_list<uint32_t> words)
{
    // One memory unit per word, so two words at 0x3000 fill P:0x3000 and P:0x3001. A failed ASSERT
    // leaves only this helper; the calling test runs on.
    std::vector<DiMemValueT> units;
    for (uint32_t w : words) {
        DiMemValueT u{};
        u.dvValue = ValFUInt32(w);
        units.push_back(u);
    }
    ASSERT_EQ(GdiPutBlock(P(adr), units.data(), (int)units.size()), DI_OK);
}
