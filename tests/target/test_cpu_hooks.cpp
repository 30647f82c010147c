// The CPU model's hook table: the interpreter installs its answers before
// main, and with the defaults (nothing above the CPU model) every call up
// still answers safely.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cpu/hooks.h"

namespace {

class CpuDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        saved = cpu_hooks;
        cpu_hooks = cpu_hook_defaults;
    }
    void TearDown() override { cpu_hooks = saved; }
    CpuHooks saved{};
};

TEST(CpuHooks, TheInterpreterInstallsItsAnswersBeforeMain) {
    EXPECT_NE(cpu_hooks.remove_all_breakpoints, cpu_hook_defaults.remove_all_breakpoints);
    EXPECT_NE(cpu_hooks.withdraw_breakpoints_at_address, cpu_hook_defaults.withdraw_breakpoints_at_address);
    EXPECT_NE(cpu_hooks.direct_command, cpu_hook_defaults.direct_command);
    EXPECT_NE(cpu_hooks.stepping_off_bp, cpu_hook_defaults.stepping_off_bp);
    EXPECT_NE(cpu_hooks.reg_window_label, cpu_hook_defaults.reg_window_label);
}

TEST_F(CpuDefaults, NothingIsThereToRemoveAnswerOrLabel) {
    EXPECT_EQ(cpu_hooks.remove_all_breakpoints(nullptr), 0);
    EXPECT_EQ(cpu_hooks.withdraw_breakpoints_at_address(nullptr, address_t{}), 0);
    char *answer = cpu_hooks.direct_command("set_breakpoint_mode_available");
    EXPECT_EQ(answer, nullptr);
    free(answer);
    EXPECT_EQ(cpu_hooks.stepping_off_bp(), 0);
    cpu_hooks.reg_window_label();
}

}  // namespace
