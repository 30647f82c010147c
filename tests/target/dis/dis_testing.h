// Shared set-up of the disassembler front end's tests: the program's
// target-dependent module (it names the memory spaces), a fresh process
// record, symbols and mixed mode on, captured command output and window
// messages; SimDisTest adds our simulator as the instrument.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "exec/process.h"
#include "tests/testing/symbuild.h"

namespace disfake {
// WriteMsg text (the command window while the display layer is up).
extern std::string window;
}  // namespace disfake

inline ADRT P(uint32_t off)
{
    return AdrtFMemSpaceOffset(1, off);
}
inline ADRT X(uint32_t off)
{
    return AdrtFMemSpaceOffset(2, off);
}

struct DisTest : ::testing::Test {
    SymBuild b;
    void SetUp() override;
    void TearDown() override;
    // Text written through Xprintf since the last call.
    std::string Output();
};

struct SimDisTest : DisTest {
    void SetUp() override;
    void TearDown() override;
    // Writes words into P memory from adr on.
    void Put(uint32_t adr, std::initializer_list<uint32_t> words);
};
