// The demo program in our simulator as the run tests use it: the record's
// own breakpoint admin, the instrument's breakpoint, step, continue and stop
// entries recorded as they are called through the bound table, the status
// polls counted, and the texts of messages and user errors kept.
#pragma once

#include <csignal>
#include <string>
#include <vector>

#include "cmd/display/display.h"
#include "exec/run.h"
#include "support/error.h"
#include "support/output.h"
#include "cpu/glue.h"
#include "tests/exec/test_bp_sim.h"

#ifdef SIM_LIBRARY

namespace runtest {
// "clear", "set", "step", "continue", "until", "stop" in call order.
extern std::vector<std::string> calls;
extern long polls;
// The poll count when the target was asked to stop; -1 never.
extern long stopPoll;
// Called at every status poll with its number (from 1), before the poll.
extern void (*onPoll)(long poll);
extern std::string uerror;
}  // namespace runtest

struct RunTest : SimBpTest {
    DigdiEntryTableT saved{};

    void SetUp() override;
    void TearDown() override;

    // The next RunProcess's user error ("" none) and its result.
    std::string Raised(int16_t request, int *result = nullptr);
    // Runs to the next final stop as the go command does; 1 when RunProcess
    // started the target.
    int Go(int *stopped = nullptr);
    // P-memory address of a label plus an offset.
    ADRT At(const char *label, int offset = 0) { return AdrtAddOffset(Label(label), offset); }
    // A temporary jmp to itself at P:$300 ("jmp <$300").
    ADRT SelfLoop()
    {
        ADRT a = AdrtFMemSpaceOffset(1, 0x300);
        Poke(a, 0x0C0300);
        return a;
    }
};

#endif
