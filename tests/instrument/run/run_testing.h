// Shared by the tests of running, waiting, stop decoding, the instrument
// services and background mode: fakes of the command interpreter's services
// (messages, boxes, command lines, the event pump, questions, refreshes), a
// fake breakpoint admin, a fake instrument placed in the binding's entry
// table, and an injected clock for the waits.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "exec/process.h"
#include "instrument/bind.h"
#include "target/di.h"
#include "support/ts.h"
#include "target/adr.h"

inline ADRT P(uint32_t off) {
    return AdrtFMemSpaceOffset(1, off);
}
inline ADRT X(uint32_t off) {
    return AdrtFMemSpaceOffset(2, off);
}

namespace fake {
// WriteMsg text, one entry per message (the command window, window mode).
extern std::vector<std::string> messages;
// Xprintf text (positions among it), through the print hook.
extern std::string output;
// Message boxes: "<level>:<text>".
extern std::vector<std::string> boxes;
// Command lines FDoCommand ran; the line that fails with a user error.
extern std::vector<std::string> commands;
extern std::string failingCommand;
// Questions asked and the answer YesNo gives.
extern std::vector<std::string> questions;
extern int yesNoAnswer;
// Refreshes of the background mode and the toolbar updates (with the busy
// flag as it was at each).
extern int bgUpdates;
extern std::vector<int> controlUpdates;
extern int steppingOffBp;
// Served stops: the continue flag the services give.
extern int sioContinue;
extern int sioCalls;

// The injected clock: time in milliseconds, the sleeps taken and the times
// at which events were pumped.
extern long nowMs;
extern std::vector<long> sleeps;
extern std::vector<long> events;
int GetTime(ts_t *t);
int Sleep(const ts_t *interval);

// --- The fake instrument ---------------------------------------------------------

// Status answers: one per poll, the last one repeating; a stop request
// makes the next one a user stop. Each poll costs pollMs of the clock.
extern std::deque<DiExitStatusT> statuses;
extern long pollMs;
extern int polls;
extern bool stopRequested;
extern bool ignoreStop;
extern DiReturnT statusAnswer;
// Starts and other calls, in order ("Continue", "SingleStep 1", ...).
extern std::vector<std::string> calls;
// Register values by number (0 is the program counter).
extern std::map<uint32_t, uint32_t> regs;
extern DiFeaturesT features;
extern const char *errorText;
extern DiReturnT startAnswer;

DiExitStatusT Status(uint32_t cause, uint32_t bpId = 0, const char *reason = nullptr);
// Fills the entry table with the fake's functions (and features into v).
void InstallInstrument();
void RemoveInstrument();
} // namespace fake

// --- The fake breakpoint admin ----------------------------------------------------

struct bp_breakpoint_t {
    ADRT adr;
    std::map<std::string, std::string> options;
    int count; // hits until it fires
    bool installed;
    uint32_t targetId;
};

namespace fbp {
extern std::vector<bp_breakpoint_t *> all;
extern bp_breakpoint_t *current;
// A breakpoint with those options (name or name=value), installed with the
// instrument id given (0: not installed).
bp_breakpoint_t *Add(ADRT adr, std::map<std::string, std::string> options, uint32_t targetId,
                     int count = 1);
bool Exists(const bp_breakpoint_t *bp);
int Matching(const char *options);
void Clear();
} // namespace fbp

// The fixture: a fresh process record, the register model, the fakes.
struct RunTest : ::testing::Test {
    void SetUp() override;
    void TearDown() override;
    bool Said(const std::string &message) const;
    PRR *savedV = nullptr;
};
