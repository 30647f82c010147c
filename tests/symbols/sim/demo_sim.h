// The demo program downloaded into our simulator and run to a chosen
// address, for the tests that look at a live program's stack and symbols.
#pragma once

#include "target/adr.h"
#include "cpu/glue.h"
#include "tests/symbols/symbols_testing.h"

struct DemoSimTest : SymTest {
    CpuTarget savedCpu;
    bool open = false;
    bool tdp = false;
    // Opens the simulator and downloads the demo (skipping the test when it
    // cannot be built); withTdp loads the target-dependent module, which
    // names the memory spaces in address texts.
    void OpenDemo(bool withTdp);
    void TearDown() override;
    // From the entry point to adr, through a breakpoint of the instrument's
    // own; the innermost frame is then current.
    void RunTo(ADRT adr);
    // RunTo the first instruction of the named function.
    void RunToFunction(const char *name);
};
