// Fixture of the tests on the terminal back end: the display layer up with
// the terminal back end, standard input read from a file the test fills and
// standard output captured in a file the test reads back.
#pragma once

#include <gtest/gtest.h>

#include <string>

class TermTest : public ::testing::Test {
protected:
    int savedIn = -1, savedOut = -1;
    std::string inPath, outPath, dir;
    void SetUp() override;
    void TearDown() override;
    // What standard input will hold from now on.
    void Input(const std::string &text);
    // All that standard output received so far.
    std::string Output();
    // A file in the test's directory holding text; returns its path.
    std::string File(const std::string &name, const std::string &text);
    std::string ReadFile(const std::string &path);
};
