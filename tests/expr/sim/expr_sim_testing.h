// Fixture of the expression tests against our simulator: the register
// model of a DSP56301 read from the build's register description file, the
// simulator library bound and opened, a fresh process record, captured
// output and message boxes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "value/se.h"
#include "target/target.h"

// Texts of the message boxes shown since the last Reset (a fake of the
// shell's notify).
namespace simfake {
extern std::vector<std::string> boxes;
}

class ExprSim : public ::testing::Test {
protected:
    CpuTarget savedCpu;
    void SetUp() override;
    void TearDown() override;
    // Command output since the last call.
    std::string Output();
    static ADRT P(uint32_t off) { return AdrtFMemSpaceOffset(1, off); }
    static ADRT X(uint32_t off) { return AdrtFMemSpaceOffset(2, off); }
    static ADRT Y(uint32_t off) { return AdrtFMemSpaceOffset(3, off); }
    // Writes a register through the register model; false when refused.
    static bool SetReg(int reg, uint64_t value);
    // Runs the loaded program from its entry point to the first time it
    // reaches at, then reads the position and the innermost frame as the
    // target model does and makes the position current (stack level 0).
    // Failures are fatal for the test.
    void RunProgramTo(ADRT at);
};
