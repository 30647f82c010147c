// Fixture of the command frame's tests (admission, dispatcher, input and
// argument readers): a fresh process record, the command output captured,
// the echo and history of the command window recorded, a record file to
// read back, and the instrument's execution state under the test's control.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cmd_fakes.h"
#include "support/output.h"

namespace frame {
// Lines the command window was given (CmdOutput) and its history.
extern std::vector<std::string> echoes;
extern std::vector<std::string> history;
// What the instrument answers for the execution state: 1 stopped, 0
// running, -1 it cannot tell.
extern int execState;
}  // namespace frame

class FrameTest : public CmdTest {
protected:
    PrintCapture capture{};
    void SetUp() override;
    void TearDown() override;
    // Command output since the last call.
    std::string Output();
    // Marks the current record as holding a loaded program (or not).
    void SetProgramLoaded(bool loaded);
    // Opens a record file and switches recording on.
    void OpenRecordFile();
    std::string RecordFileText();
};
