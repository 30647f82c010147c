// Fakes and a fixture for the target model's tests: captured command output,
// a register file with an on-chip hardware stack, target memory, one
// function entry for the symbol queries, and the reset of the module state,
// settings and CPU record around every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/output.h"
#include "symbols/symbols.h"
#include "target/target.h"
#include "testing/uerror.h"

namespace tfake {

// One entry of the hardware stack: the words registers 8 and 9 read.
struct StackEntry {
    uint32_t first, second;
};

// Registers by number. Registers 8 and 9 read the on-chip entry that
// register 5's low four bits select (or, when bySp holds one, the entry of
// register 5's whole value).
extern std::map<int, uint32_t> regs;
extern StackEntry onchip[16];
extern std::map<uint32_t, StackEntry> bySp;
extern std::vector<std::pair<int, uint32_t>> regWrites;
// A read of this register raises a user error (-1: none).
extern int failRead;
// Target memory by address word, and the writes made.
extern std::map<ADRT, uint32_t> mem;
extern std::vector<std::pair<ADRT, uint32_t>> memWrites;
// The function every address lies in (null: none) and the stack deltas of
// kind 0 and 1 in effect.
extern SymProcedure *function;
extern int delta[2];
// Globals that sym_search_global finds, with their address words.
extern std::map<std::string, ADRT> globals;
// A look-up of this name raises a user error, as broken tables would.
extern std::string raiseFor;
// Text written to the command window (WriteMsg in window mode).
extern std::string window;
// Lines printed into the register window (display window 8).
extern std::vector<std::string> regWindow;

void Reset();
}  // namespace tfake

// Collects the command output (Xprintf) while it lives.
class OutputCapture {
public:
    OutputCapture();
    ~OutputCapture();
    std::string Text() const;

private:
    PrintCapture capture_;
    PrintHookFn savedFn_;
    void *savedData_;
};

// Each test starts with no module loaded, the settings the tests use
// removed, the built-in CPU record and the fakes reset.
class TargetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
