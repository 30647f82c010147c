// The interpreter's hook tables into the GUI: the GUI installs its entries
// before main, and every default (no GUI up) answers safely: boxes are
// printed, no GUI window is ever open, the display windows' collectors only
// gather lines, and handles, refreshes and dialogs are harmless.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "cmd/display/outbuf.h"
#include "cmd/nw.h"
#include "cmd/shell_hooks.h"
#include "gui/analysis/sgw.h"
#include "gui/shell/notify.h"
#include "gui/windows/windows.h"

namespace {

// Comparing addresses shows which function is installed without calling it, so the test needs no
// window.
TEST(ShellHooks, TheGuiInstallsItsEntriesBeforeMain) {
    EXPECT_EQ(shell_hooks.notify, &notify);
    EXPECT_EQ(window_hooks.CmdOutput, &CmdOutput);
    EXPECT_EQ(window_hooks.active_HLL_SrcWindow, &active_HLL_SrcWindow);
    EXPECT_EQ(analysis_hooks.sgw_close_window, &sgw_close_window);
    // What no GUI body answers yet keeps its default.
    EXPECT_EQ(shell_hooks.XXAddStr, shell_hook_defaults.XXAddStr);
    // Without windows the leave to quit is the windowless front end's.
    EXPECT_EQ(shell_hook_defaults.is_quit_OK, &is_quit_OK);
}

TEST(ShellHookDefaults, ABoxIsPrintedErrorsOnStderrNotesOnStdout) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const ShellHooks &d = shell_hook_defaults;
    // The note has no line end and gains one; the error already ends in one and gets no second.
    // Without a GUI the answer is OK at once.
    int note = d.notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "disk %s full", "d0");
    int error = d.notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "bad %d\n", 7);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "disk d0 full\n");
    EXPECT_EQ(err, "bad 7\n");
    EXPECT_EQ(note, NOTIFY_ANS_OK);
    EXPECT_EQ(error, NOTIFY_ANS_OK);
    EXPECT_EQ(shell_hook_defaults.notify_prints_instead_of_pops_up(), 1);
}

TEST(ShellHookDefaults, AQuestionOffATerminalTakesTheDefaultButton) {
    if (isatty(STDIN_FILENO))
        GTEST_SKIP() << "standard input is a terminal";
    testing::internal::CaptureStdout();
    // Both questions offer the same two buttons and differ only in the default, so the two answers
    // can come from nothing but the default.
    const int both = NOTIFY_BTN_YES | NOTIFY_BTN_NO;
    int yes = shell_hook_defaults.notify(NOTIFY_QUESTION, both, NOTIFY_BTN_YES, "go?");
    int no = shell_hook_defaults.notify(NOTIFY_QUESTION, both, NOTIFY_BTN_NO, "go?");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(yes, NOTIFY_ANS_YES);
    EXPECT_EQ(no, NOTIFY_ANS_NO);
}

TEST(ShellHookDefaults, NoDialogGoesOnAndHandlesAndRefreshesAreHarmless) {
    char text[] = "start-up failed";
    EXPECT_EQ(shell_hook_defaults.invoke(DLG_STARTUP_ERROR, text), 0);
    RunErrorDlgData data{"run failed", 3};
    EXPECT_EQ(shell_hook_defaults.invoke(DLG_RUN_ERROR, &data), 0);
    // Most of these calls return nothing to compare; what is tested is that null windows, null
    // texts and a negative argument do not crash them.
    shell_hook_defaults.notify_set_visible(1);
    shell_hook_defaults.StatbarMessage(nullptr);
    shell_hook_defaults.mouse_pointer_suspended();
    shell_hook_defaults.mouse_pointer_activated();
    shell_hook_defaults.dde_report_event("Running", nullptr);
    EXPECT_EQ(shell_hook_defaults.dde_report_breakpoint_hit(nullptr), nullptr);
    shell_hook_defaults.UpdateToolbarControls(nullptr);
    shell_hook_defaults.RemoveMenuItems(MENU_ITEMS_KERNEL);
    shell_hook_defaults.DisplayWindow(nullptr, AWI_SOURCE);
    shell_hook_defaults.send_user_event2abstract_window(AWI_REGISTER, 5);
    shell_hook_defaults.send_user_event2xvt_window(nullptr, 16);
    shell_hook_defaults.SetScreenRctRes();
    window_hook_defaults.setSrcWindowType(SRCWIN_MIXED);
    window_hook_defaults.XXExposeTxt(-1, ADRT_NONE, 1);
    window_hook_defaults.XXMarkTxt(3, nullptr, 0, 1, 1);
    window_hook_defaults.XXDspCtrace(10);
    window_hook_defaults.empty_asm_window_cache();
    window_hook_defaults.InvalidateStackWindow();
    window_hook_defaults.CmdOutput(nullptr);
    window_hook_defaults.XXAddHistory(0, nullptr);
    window_hook_defaults.startup_enforce_IO_config(nullptr, 1);
    EXPECT_EQ(window_hook_defaults.active_HLL_SrcWindow(), 0);
    EXPECT_EQ(window_hook_defaults.CmdWinSendingEmulatorCommand(), 0);
    datawin_hook_defaults.InvalidateShowWindow();
    datawin_hook_defaults.refresh_all_data_windows(1);
    datawin_hook_defaults.set_memory_window_resources();
    analysis_hook_defaults.sgw_close_window("graph");
    analysis_hook_defaults.sgw_close_window(nullptr);
    dialog_hook_defaults.SetToolboxRct(nullptr);
    dialog_hook_defaults.invoke_dlg152(nullptr, 1);
    EXPECT_EQ(bar_container, nullptr);
    EXPECT_EQ(TOOLBOX_DLG, nullptr);
    EXPECT_EQ(NCMDWIN, nullptr);
}

TEST(ShellHookDefaults, AProgressWindowIsNeverNull) {
    // Both creations give the same non-null handle, so it stands for no particular window, and the
    // calls below can be made with it without a check for null.
    PROBAR bar = shell_hook_defaults.probar_create("Loading", nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(shell_hook_defaults.probar_create("Again", "load"), bar);
    shell_hook_defaults.probar_set_window_title(bar, "t");
    shell_hook_defaults.probar_set_action(bar, "a");
    shell_hook_defaults.probar_set_subject(bar, "s");
    shell_hook_defaults.probar_display_est_time_left_prompt(bar, 1);
    shell_hook_defaults.probar_set_est_time_left(bar, "--:--:--");
    shell_hook_defaults.probar_enable_cancel_button(bar, 1);
    shell_hook_defaults.probar_set_range(bar, 0, 100);
    shell_hook_defaults.probar_set_new_position(bar, 50);
    shell_hook_defaults.probar_close(bar, "load");
}

TEST(ShellHookDefaults, NoGuiWindowIsOpenButTheKindsHaveTheirSettingNames) {
    EXPECT_EQ(shell_hook_defaults.XvtWinHandleFAbstractWinId(AWI_COMMAND), nullptr);
    // Kinds run from 0 to 22; the values just outside on both sides are refused.
    EXPECT_TRUE(shell_hook_defaults.ValidAbstractWinId(0));
    EXPECT_TRUE(shell_hook_defaults.ValidAbstractWinId(22));
    EXPECT_FALSE(shell_hook_defaults.ValidAbstractWinId(23));
    EXPECT_FALSE(shell_hook_defaults.ValidAbstractWinId(-1));
    // The outputs start with values that differ from the expected ones: a non-null pointer, the
    // name "x" and an open flag of 1. A default that left them untouched would fail.
    XvtWindow *win = reinterpret_cast<XvtWindow *>(&win);
    char name[WIN_SETTING_NAME_MAX] = "x";
    int fOpen = 1;
    EXPECT_EQ(shell_hook_defaults.getWindowStatus(AWI_REGISTER, &win, name, &fOpen), 0);
    EXPECT_EQ(win, nullptr);
    EXPECT_EQ(fOpen, 0);
    EXPECT_STREQ(name, "window_register");
    // A kind outside the range gives -1 and empties the name, so the previous "window_register"
    // cannot be taken for its answer.
    EXPECT_EQ(shell_hook_defaults.getWindowStatus(23, &win, name, &fOpen), -1);
    EXPECT_STREQ(name, "");
    // Outputs the caller does not want may be null.
    EXPECT_EQ(shell_hook_defaults.getWindowStatus(1, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(shell_hook_defaults.WinHasMultipleInstances(22));
    EXPECT_FALSE(shell_hook_defaults.WinHasMultipleInstances(AWI_SOURCE));
    // The iterator starts out non-null, pointing at itself, to show that GetFirstOpenWindow resets
    // it; GetNextOpenWindow then also finds nothing.
    OpenWindowIter it = &it;
    EXPECT_EQ(shell_hook_defaults.GetFirstOpenWindow(&it), nullptr);
    EXPECT_EQ(it, nullptr);
    EXPECT_EQ(shell_hook_defaults.GetNextOpenWindow(&it), nullptr);
    shell_hook_defaults.GetWindowRct(nullptr, nullptr);
}

TEST(ShellHookDefaults, TheCollectorsGatherLinesAndTheCommandWindowsGoOut) {
    // The collecting vector is static because the hook is a plain function pointer, which a lambda
    // with a capture does not convert to. Being static, it must be cleared.
    static std::vector<std::string> sent;
    sent.clear();
    // The table is copied before the replacement and put back at the end, because the first test
    // compares its entries with the GUI's functions.
    WindowHooks saved = window_hooks;
    window_hooks.CmdOutput = [](const char *text) { sent.push_back(text); };
    XXOutputBuffer out{};
    shell_hook_defaults.XXClear(&out);
    shell_hook_defaults.XXAddStr(&out, "ab", 0);
    // "ab" has no line end and waits for the rest; "c\n" completes the line as "abc". Line ends
    // are not stored with the lines.
    shell_hook_defaults.XXAddStr(&out, "c\n", 0);
    shell_hook_defaults.XXAddStr(&out, "next\n", 0);
    ASSERT_NE(out.lines, nullptr);
    EXPECT_EQ(out.lines->lines, (std::vector<std::string>{"abc", "next"}));
    shell_hook_defaults.XXUpdateWin(&out);
    // A command-window line cut at the limit keeps its line end.
    std::string longLine(XX_LINE_MAX + 20, 'x');
    longLine += '\n';
    // With a last argument of 1 the text goes out through window_hooks.CmdOutput. Of the
    // XX_LINE_MAX + 20 characters, XX_LINE_MAX - 1 remain, followed by the line end.
    shell_hook_defaults.XXAddStr(&out, longLine.c_str(), 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), static_cast<size_t>(XX_LINE_MAX));
    EXPECT_EQ(sent[0].back(), '\n');
    // Clearing empties the collector but does not delete it, so the test, which owns it, deletes
    // it below.
    shell_hook_defaults.XXClear(&out);
    EXPECT_TRUE(out.lines->lines.empty());
    delete out.lines;
    shell_hook_defaults.XXAddStr(nullptr, "x\n", 0);
    shell_hook_defaults.XXClear(nullptr);
    window_hooks = saved;
}

TEST(ShellHookDefaults, TheLineNumberColumnIsFiveWide) {
    char buf[16];
    // The number is right-aligned in five columns and followed by a space, which makes six
    // characters: three spaces, 42 and a space.
    EXPECT_STREQ(window_hook_defaults.srcwin_get_line_number_string(buf, sizeof buf, 42), "   42 ");
    EXPECT_EQ(window_hook_defaults.srcwin_get_line_number_string(nullptr, 0, 1), nullptr);
}

}  // namespace
