// The memory windows' fixture against our simulator: the register model of
// a DSP56301 from the build's register description file, the simulator
// library bound and opened, a fresh process record, the demo program's
// symbols and image loaded, the recording back end with the GUI up, and a
// count of the instrument's memory transfers. Command output and message
// boxes are collected.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "target/adr.h"
#include "target/target.h"
#include "tests/gui/shell/gui_up.h"

class MemSim : public ::testing::Test {
protected:
    CpuTarget savedCpu;
    GuiUp up;
    void SetUp() override;
    void TearDown() override;
    // Command output since the last call.
    std::string Output();
    // Message boxes since the last call.
    std::vector<std::string> Boxes();
    static ADRT P(uint32_t off) { return AdrtFMemSpaceOffset(1, off); }
    static ADRT X(uint32_t off) { return AdrtFMemSpaceOffset(2, off); }
    static ADRT Y(uint32_t off) { return AdrtFMemSpaceOffset(3, off); }
    // One 24-bit word of target memory through the instrument (no cache).
    static uint32_t Word(ADRT a);
    static void PutWord(ADRT a, uint32_t w);
    // Memory transfers (instrument read calls) since the last call.
    static long Reads();
};
