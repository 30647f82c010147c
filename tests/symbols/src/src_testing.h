// Shared set-up of the source-file and position tests: a process table of
// two records, a scratch directory that is also TMPDIR (so the temporary
// copies land there), the search path emptied, captured command output and
// window messages, and fakes of the display layer's source-window calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exec/process.h"
#include "tests/testing/scratch.h"
#include "tests/testing/symbuild.h"

namespace srcfake {
// WriteMsg text (the command window while the display layer is up).
extern std::string window;
// The source-window calls made, one line each.
extern std::vector<std::string> calls;
extern int cols;     // DspSrcCols
extern int visible;  // fDspVisible
void Reset();
}  // namespace srcfake

inline ADRT P(uint32_t off)
{
    return AdrtFMemSpaceOffset(1, off);
}

struct SrcTest : ::testing::Test {
    TestDir dir;
    std::string savedTmp;
    bool hadTmp = false;
    SymBuild b;

    void SetUp() override;
    void TearDown() override;
    // Text written through Xprintf since the last call.
    std::string Output();
    // Runs f; the text of the user error it raised, or "<no error>".
    std::string Error(const std::function<void()> &f);
    // Writes a file below the scratch directory (directories made as needed).
    void Write(const std::string &path, const std::string &text);
    // Builds the tables and marks the program older than every source.
    void Build();
};
