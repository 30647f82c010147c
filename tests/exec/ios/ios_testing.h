// Shared set-up of the stream tests: a scratch directory as the current
// one, the application file C:app.abs, the command window and the command
// input recorded, and terminal windows of the test's own that it feeds and
// reads (and can refuse to open).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exec/ios.h"

namespace iostest {
// Command lines given to HandleCmdInput.
extern std::vector<std::string> commands;
// While set, no terminal window can be opened.
extern bool refuseWindows;
// Calls of DoFss (which keeps the target stopped).
extern int doFssCalls;
} // namespace iostest

struct IosTest : ::testing::Test {
    std::string old, dir;

    void SetUp() override;
    void TearDown() override;

    // Writes a file of the scratch directory / reads one back.
    void Put(const std::string &name, const std::string &text);
    std::string Slurp(const std::string &name);
    // What WriteMsg wrote since the last call.
    std::string Messages();
    // ios_read of up to want bytes: {result, bytes, error}.
    struct Got {
        int result;
        std::string bytes;
        int error;
        int count;
    };
    Got Read(int n, int kind, int want);
    Got Write(int n, int kind, const std::string &bytes);
};
