// Without a kernel-awareness library the task registers are the CPU's: the
// register path answers exactly what the guarded instrument calls answer,
// here for the demo's program counter in our simulator.
#include <gtest/gtest.h>

#include <cstring>

#include "instrument/gdi.h"
#include "rtos/kdi.h"
#include "rtos/ksm.h"
#include "target/adr.h"
#include "target/dsp563xx_regs.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/demo.h"

namespace {

using TaskRegsSim = ExprSim;

DiRegisterValueT Word(uint32_t w) {
    DiRegisterValueT r{};
    for (int i = 7; i >= 4; i--, w >>= 8)
        r.dvValue.b[i] = (DiUInt8T)w;
    return r;
}

TEST_F(TaskRegsSim, WithoutALibraryTheProgramCounterIsTheInstruments) {
    std::string why;
    if (!LoadDemo(why))
        GTEST_SKIP() << why;
    kdi_set_entry_copies(1);
    uint32_t entry = OffsetFAdrt(v->hdr.entrypoint);

    ASSERT_EQ(TaskRegisterWrite(DSP_PC, Word(entry)), DI_OK);
    DiRegisterValueT direct{}, through{};
    ASSERT_EQ(gdi_KdiRegisterRead(DSP_PC, &direct), DI_OK);
    EXPECT_EQ(std::memcmp(direct.dvValue.b, Word(entry).dvValue.b, 8), 0);
    ASSERT_EQ(TaskRegisterRead(DSP_PC, &through), DI_OK);
    EXPECT_EQ(std::memcmp(&through, &direct, sizeof direct), 0);

    // And the other way: written directly, read through the register path.
    ASSERT_EQ(gdi_KdiRegisterWrite(DSP_PC, Word(entry + 1)), DI_OK);
    ASSERT_EQ(TaskRegisterRead(DSP_PC, &through), DI_OK);
    EXPECT_EQ(std::memcmp(through.dvValue.b, Word(entry + 1).dvValue.b, 8), 0);
    EXPECT_EQ(KdiGetCurrentTask(), 0u);
}

}  // namespace
