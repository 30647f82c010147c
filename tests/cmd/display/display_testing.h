// Fixture of the display-layer tests: the layer brought up over the null
// back end (or a recording copy of it), fakes of the GUI side that count
// and record, and the errors the layer raises.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cmd/display/display.h"
#include "exec/process.h"

namespace fake {
// GUI windows open, by abstract window id.
extern std::map<int, WINDOW> openWin;
extern std::vector<std::string> cmdOutput;  // CmdOutput texts
extern int invalidateShow, invalidateStack, refreshData, readState, beeps;
extern std::vector<int> refreshDataArgs;
extern int execState;       // GdiTargetExecutionState
extern int simulatedBgmode; // bgmode_simulated_bgmode_active
extern std::vector<std::pair<int, int>> displayed;  // DisplayWindow (kind)
extern std::vector<int> viewModes;                  // setSrcWindowType
extern std::function<void()> onDoMon;
// Recording back end: text added per window, and what its calls answer.
extern std::map<int, std::string> wwText;
extern int failInit, failOpenAt, opens;
extern std::vector<int> getStrCodes;  // answers of WWGetStr, in turn (then 2)
extern std::vector<std::pair<int, int>> scrolls;  // (window, lines)
}  // namespace fake

// The recording back end: the null one with AddStr, Init, Open, GetStr and
// Scroll recorded or steered.
extern const WWBackEnd kRecordingBackEnd;

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Brings the layer up over be (null: the null back end); DspInit's answer.
    int Up(const WWBackEnd *be = nullptr);
    // Runs fn and returns the text of the user error it raised ("" for none).
    std::string ErrorOf(const std::function<void()> &fn);
    // Finished lines of window w's collector.
    std::vector<std::string> Lines(int w);
    PRR pr{};
    bool up = false;
};
