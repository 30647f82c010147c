// The process record's hook table: the interpreter installs its answers
// before main, and with the defaults (no interpreter) a record's calls up
// settle and check nothing and the main entry is "main".
#include <gtest/gtest.h>

#include <cstring>

#include "exec/process.h"

namespace {

class ProcessDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        saved = process_hooks;
        process_hooks = process_hook_defaults;
    }
    void TearDown() override { process_hooks = saved; }
    ProcessHooks saved{};
};

TEST(ProcessHooks, TheInterpreterInstallsItsAnswersBeforeMain) {
    EXPECT_NE(process_hooks.settle_irq_debugging, process_hook_defaults.settle_irq_debugging);
    EXPECT_NE(process_hooks.check_settings, process_hook_defaults.check_settings);
    EXPECT_NE(process_hooks.entry_function, process_hook_defaults.entry_function);
}

TEST_F(ProcessDefaults, NothingIsSettledOrCheckedAndTheEntryIsMain) {
    PRR record{};
    process_hooks.settle_irq_debugging(&record);
    process_hooks.settle_irq_debugging(nullptr);
    process_hooks.check_settings();
    EXPECT_STREQ(process_hooks.entry_function(), "main");
}

}  // namespace
