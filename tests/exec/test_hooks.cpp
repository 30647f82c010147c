// Execution control's hook table: the floors above install their answers
// before main, and with the defaults (no interpreter, no windows, no kernel
// awareness) every entry answers safely and the code that calls them still
// runs.
#include <gtest/gtest.h>

#include <cstdarg>

#include "exec/bp.h"
#include "exec/fss_host.h"
#include "exec/hooks.h"
#include "exec/ios_impl.h"

namespace {

// Puts the defaults in for one test and the installed table back after it.
class ExecDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        saved = exec_hooks;
        exec_hooks = exec_hook_defaults;
    }
    void TearDown() override { exec_hooks = saved; }
    ExecHooks saved{};
};

TEST(ExecHooks, TheFloorsAboveInstallTheirAnswersBeforeMain) {
    // One entry of each installer: the interpreter, the GUI, the kernel
    // awareness.
    EXPECT_NE(exec_hooks.events, exec_hook_defaults.events);
    EXPECT_NE(exec_hooks.post_run, exec_hook_defaults.post_run);
    EXPECT_NE(exec_hooks.bp_marker, exec_hook_defaults.bp_marker);
    EXPECT_NE(exec_hooks.terminal_request, exec_hook_defaults.terminal_request);
    EXPECT_NE(exec_hooks.kernel_reset_task_context, exec_hook_defaults.kernel_reset_task_context);
    EXPECT_NE(exec_hooks.kernel_current_task, exec_hook_defaults.kernel_current_task);
}

void IgnoreMessage(const char *, void *, va_list) {}

TEST_F(ExecDefaults, ACommandLineDoesNothingAndNoWindowOrTaskIsThere) {
    exec_hooks.events();
    EXPECT_EQ(exec_hooks.run_nested_line("break"), 0);
    EXPECT_EQ(exec_hooks.set_default_command(4), 0);
    EXPECT_EQ(exec_hooks.command_input("go"), 0);
    char line[16] = "unchanged";
    EXPECT_EQ(exec_hooks.read_line("> ", line, sizeof line, stdin), nullptr);
    EXPECT_STREQ(line, "unchanged");
    exec_hooks.update_all_windows();
    exec_hooks.executed();
    exec_hooks.set_pc(0x100);
    ExecMiscPrintHook old = exec_hooks.misc_print_hook(IgnoreMessage, line);
    EXPECT_EQ(old.fn, nullptr);
    EXPECT_EQ(old.data, nullptr);
    exec_hooks.post_run(0);
    exec_hooks.sync_cursor(0);
    EXPECT_EQ(exec_hooks.sio_screen("STREAM 1 (I)"), -1);
    EXPECT_EQ(exec_hooks.source_window_active(), 0);
    bp_breakpoint_t bp{};
    EXPECT_EQ(exec_hooks.bp_marker(&bp, "add", nullptr), &bp);
    EXPECT_EQ(exec_hooks.bp_changed(&bp, "add", nullptr), &bp);
    int error = 0;
    exec_hooks.terminal_request("Terminal 1", 1, nullptr, &error);
    EXPECT_EQ(error, 1);
    exec_hooks.terminal_request(nullptr, 1, nullptr, nullptr);
    exec_hooks.terminal_notify("Terminal 1", 1);
    EXPECT_EQ(exec_hooks.terminal_keyboard_bytes("Terminal 1"), -1);
    exec_hooks.terminal_reset();
    exec_hooks.process_events();
    exec_hooks.beep();
    exec_hooks.external_event("ResetProgram", nullptr);
    exec_hooks.external_event("AssertionsChanged", "");
    EXPECT_EQ(exec_hooks.kernel_reset_task_context(), 0);
    exec_hooks.kernel_target_reset();
    char task[16] = "x";
    EXPECT_EQ(exec_hooks.kernel_current_task(task), task);
    EXPECT_STREQ(task, "00000000");
}

TEST_F(ExecDefaults, WithoutTerminalWindowsAStreamHasNoKeyboardAndAMappingChangeGoesNowhere) {
    EXPECT_EQ(fss_keyboard_bytes("Terminal 1"), -1);
    ios_notify_terminal("Terminal 1");
}

}  // namespace
