// Shared set-up of the symbol-table tests: a fresh process table, an error
// recovery point that turns UError into a caught message, and captured
// Xprintf output.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "exec/process.h"
#include "tests/testing/symbuild.h"

// Runs fn under a recovery point; returns the UError text or "" when none.
std::string CatchUError(void (*fn)(void *), void *context);
template <typename F>
std::string Catch(F f)
{
    return CatchUError([](void *c) { (*(F *)c)(); }, &f);
}
// Text written through Xprintf/WriteMsg since the last call.
std::string TakeOutput();

struct SymTest : ::testing::Test {
    void SetUp() override;
    void TearDown() override;
    PRR *build(SymBuild &b) { return b.build(v); }
};
