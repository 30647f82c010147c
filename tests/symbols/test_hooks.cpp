// The symbol tables' hook table: the interpreter and the GUI install their
// answers before main, and with the defaults (no display layer, no external
// interface) every call up still answers safely.
#include <gtest/gtest.h>

#include "symbols/hooks.h"

namespace {

// Runs a test on the default table and puts the installed one back afterwards; symbol_hooks is
// global, so the change would otherwise reach the other tests.
class SymbolDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        saved = symbol_hooks;
        symbol_hooks = symbol_hook_defaults;
    }
    void TearDown() override { symbol_hooks = saved; }
    SymbolHooks saved{};
};

// A plain TEST, not the fixture, since the fixture copies the defaults in and every comparison
// would fail.
TEST(SymbolHooks, TheInterpreterAndTheGuiInstallTheirAnswersBeforeMain) {
    const SymbolHooks &h = symbol_hooks, &d = symbol_hook_defaults;
    EXPECT_NE(h.expose_source, d.expose_source);
    EXPECT_NE(h.mark_source, d.mark_source);
    EXPECT_NE(h.source_status, d.source_status);
    EXPECT_NE(h.source_columns, d.source_columns);
    EXPECT_NE(h.mark_visible, d.mark_visible);
    EXPECT_NE(h.write_source, d.write_source);
    EXPECT_NE(h.report_event, d.report_event);
    EXPECT_NE(h.hash_progress, d.hash_progress);
}

// The calls without a result pass by returning, also for null names and line -1; the two that
// return a value answer 0.
TEST_F(SymbolDefaults, NoSourceWindowIsThereAndNoClientHears) {
    symbol_hooks.expose_source("a.c", 3, 0x10, 1);
    symbol_hooks.expose_source(nullptr, -1, ADRT_NONE, 0);
    symbol_hooks.mark_source("a.c", 3, 0x10, 1, 1);
    symbol_hooks.source_status(nullptr);
    EXPECT_EQ(symbol_hooks.source_columns(), 0);
    EXPECT_EQ(symbol_hooks.mark_visible(3, "a.c", nullptr, 0x10), 0);
    symbol_hooks.write_source("int main(void)\n", 1, 0);
    symbol_hooks.report_event("SourceFileChanged", "a.c");
    symbol_hooks.report_event("DestroyedAllSymbols", nullptr);
}

// The default hands back its first argument, so 3 of 4 gives 3, and a total of 0 must work as
// well.
TEST_F(SymbolDefaults, BuildingTheLabelTableShowsNoProgressAndGoesOn) {
    EXPECT_EQ(symbol_hooks.hash_progress(0, 4), 0);
    EXPECT_EQ(symbol_hooks.hash_progress(3, 4), 3);
    EXPECT_EQ(symbol_hooks.hash_progress(0, 0), 0);
}

}  // namespace
