// The expression language's hook table: the interpreter installs its answers
// before main, and with the defaults (no interpreter, no display layer)
// every call up still answers safely.
#include <gtest/gtest.h>

#include "expr/hooks.h"

namespace {

// Swaps the global hook table for the defaults during a test and puts the installed one back
// afterwards, so the calls made through expr_hooks reach the default answers. The test without
// this fixture compares the installed table with the defaults instead.
class ExprDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        saved = expr_hooks;
        expr_hooks = expr_hook_defaults;
    }
    void TearDown() override { expr_hooks = saved; }
    ExprHooks saved{};
};

// Uses no fixture on purpose: with the defaults swapped in, every comparison would fail.
TEST(ExprHooks, TheInterpreterInstallsItsAnswersBeforeMain) {
    const ExprHooks &h = expr_hooks, &d = expr_hook_defaults;
    EXPECT_NE(h.yes_no, d.yes_no);
    EXPECT_NE(h.default_command, d.default_command);
    EXPECT_NE(h.set_default_command, d.set_default_command);
    EXPECT_NE(h.monitors_changed, d.monitors_changed);
    EXPECT_NE(h.post_run, d.post_run);
    EXPECT_NE(h.instrument_started, d.instrument_started);
    EXPECT_NE(h.clear_window, d.clear_window);
    EXPECT_NE(h.update_src_asm_windows, d.update_src_asm_windows);
}

TEST_F(ExprDefaults, QuestionsAreAnsweredNoAndTheDefaultCommandIsKept) {
    EXPECT_EQ(expr_hooks.yes_no("Macro file \"m\" exists; do you wish to overwrite it? "), 0);
    EXPECT_EQ(expr_hooks.yes_no(nullptr), 0);
    int16_t before = expr_hooks.default_command();
    expr_hooks.set_default_command(5);
    EXPECT_EQ(expr_hooks.default_command(), 5);
    // The command number is kept outside the saved table, so TearDown would not undo the 5.
    expr_hooks.set_default_command(before);
    EXPECT_EQ(expr_hooks.default_command(), before);
    expr_hooks.monitors_changed();
    expr_hooks.post_run(1);
    EXPECT_EQ(expr_hooks.instrument_started(), 0);
    expr_hooks.clear_window(2);
    expr_hooks.update_src_asm_windows();
}

}  // namespace
