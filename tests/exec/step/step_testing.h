// Fixture of the stepping and assertion tests: the demo program downloaded
// into our simulator with the current process record's own breakpoint
// admin, the program counter at the program's start, captured output and
// message boxes, a fake of the command interpreter's FDoCommand that the
// assertions run and a fake of the target model's range-step hook.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "exec/bp.h"
#include "target/adr.h"

namespace steptest {
// Message boxes shown since the test began.
extern std::vector<std::string> boxes;
// Commands the fake FDoCommand was given, in order.
extern std::vector<std::string> commands;
// The command text "hit" reports a hit (result 2) while the PC lies on this
// source line of demo.c; -1 never. "halt" pushes the Halt button.
extern int hitLine;
// The range the fake range-step hook offers: when asked at rangeFrom, the
// rangeCount instructions ending at rangeTo. ADRT_NONE: none, as the
// target's own hook. Every question is kept in rangeAsked (address, limit).
extern ADRT rangeFrom, rangeTo;
extern int32_t rangeCount;
extern std::vector<std::pair<ADRT, ADRT>> rangeAsked;
}  // namespace steptest

struct StepSim : ::testing::Test {
    bool opened = false;
    void SetUp() override;
    void TearDown() override;

    // Output since the last call.
    std::string Output();
    ADRT Label(const char *name);
    // First code address of a line of demo.c.
    ADRT LineAdr(int line);
    // Start address of a function.
    ADRT Function(const char *name);
    // Source line of the PC (-1 none) and the PC's distance from its start.
    int Line(int *delta = nullptr);
    ADRT Pc();
    void SetPc(ADRT a);
    uint32_t Cycles();
    // Runs from the program's start to the first visit of at (an instrument
    // breakpoint of its own), then reads the state and makes the position
    // current, as a stop does.
    void RunTo(ADRT at);
    // A breakpoint of the record's admin.
    bp_breakpoint_t *Add(const char *type, std::initializer_list<const char *> options);
    // Makes the PC the current position.
    void Here();
    // Writes one word of target memory.
    void Poke(ADRT a, uint32_t word);
};
