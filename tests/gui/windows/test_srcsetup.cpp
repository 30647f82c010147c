// The source window's set-up dialog on the recording back end: the one
// "opt" command line OK issues for the changed options, the step kind
// always written, and the profile settings kept when profiling is not offered
// or its column is off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/dialogs/dlg_common.h"
#include "gui/windows/source/srcact.h"

#include "src_testing.h"

namespace {

// Adds the dialog to the source window's fixture, whose prog records the command lines that OK
// issues.
class SrcSetup : public SrcWin {
  protected:
    WINDOW dlg = nullptr;
    std::vector<WIN_DEF> def;
    // The dialog goes first, while the base fixture's state is still in place.
    void TearDown() override {
        if (dlg && xvt_win_is_valid(dlg))
            xvt_vobj_destroy(dlg);
        SrcWin::TearDown();
    }
    void OpenDlg() {
        static char title[] = "Source setup probe", empty[] = "";
        def = {{0, W_MODELESS, RCT{0, 0, 500, 500}, title, 0, 0, 0}};
        short y = 0;
        for (int id : {1, 2, 3})
            def.push_back({0, WC_PUSHBUTTON, RCT{y, 0, static_cast<short>(y + 20), 80}, empty, 0, 0, id}), y += 22;
        for (int id : {4, 5, 14, 15, 16, 18})
            def.push_back({0, WC_RADIOBUTTON, RCT{y, 0, static_cast<short>(y + 20), 80}, empty, 0, 0, id}), y += 22;
        for (int id : {7, 8, 9, 10, 11})
            def.push_back({0, WC_CHECKBOX, RCT{y, 0, static_cast<short>(y + 20), 80}, empty, 0, 0, id}), y += 22;
        // The columns' boxes start disabled, as the resource has them.
        for (int id : {12, 13})
            def.push_back({0, WC_CHECKBOX, RCT{y, 0, static_cast<short>(y + 20), 80}, empty, CTL_FLAG_DISABLED, 0, id}),
                y += 22;
        def.push_back({0, WC_TEXT, RCT{y, 0, static_cast<short>(y + 20), 80}, empty, 0, 0, 17});
        def.push_back({0, W_NONE, RCT{}, empty, 0, 0, 0});
        dlg = dlg_open_def(def.data(), NULL_WIN, DLG_CENTRED, D_SRCWIN_SETUP_eh, 0);
        ASSERT_NE(dlg, nullptr);
    }
    // Calls the handler directly, without the toolkit's own click handling. The handler therefore
    // has to change the check marks itself, and even a disabled control's event reaches it.
    void Press(int id) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.win = dlg_ctl(dlg, id);
        D_SRCWIN_SETUP_eh(dlg, &ev);
    }
};

TEST_F(SrcSetup, OkIssuesOneLineForTheChangedOptionsInOrder) {
    SetRes("srcwin_autoswitch", "true");
    SetRes("srcwin_symbolic_asm", "true");
    SetRes("srcwin_src_line_nrs", "false");
    OpenDlg();
    EXPECT_TRUE(dlg_checked(dlg, 11));
    EXPECT_FALSE(dlg_checked(dlg, 8));
    Press(8);   // line numbers on
    Press(11);  // automatic switching off
    Press(5);   // instruction steps
    Press(1);
    EXPECT_FALSE(xvt_win_is_valid(dlg));
    // The options come in the dialog's fixed order, not in the order of the presses: 8 was pressed
    // before 11, yet autosrc leads. The unchanged symbolic option is left out.
    EXPECT_EQ(prog.commands, std::vector<std::string>{"opt autosrc=off;opt srclinenrs=on"});
    EXPECT_EQ(GetIntRes("srcwin_stepmode"), 2);
}

TEST_F(SrcSetup, AnUnchangedDialogOnlyWritesTheStepKind) {
    SetRes("srcwin_stepmode", "2");
    OpenDlg();
    EXPECT_TRUE(dlg_checked(dlg, 5));
    Press(4);
    Press(1);
    EXPECT_TRUE(prog.commands.empty());
    // Button 4 stands for 1, source line steps, and button 5 for 2, instruction steps. The kind is
    // stored as a setting, so no command line appears.
    EXPECT_EQ(GetIntRes("srcwin_stepmode"), 1);
}

TEST_F(SrcSetup, ProfilingUnavailableKeepsItsBoxDisabledAndItsSettings) {
    SetRes("source_display_profiling", "true");
    SetRes("source_profile_display_mode", "1");
    OpenDlg();
    EXPECT_FALSE(dlg_enabled(dlg, 13));
    EXPECT_FALSE(dlg_enabled(dlg, 12));
    // Button 14 is pressed although profiling is not offered. The stored text must stay "true" to
    // the letter, and the mode 1.
    Press(14);
    Press(1);
    EXPECT_STREQ(GetRes("source_display_profiling"), "true");
    EXPECT_EQ(GetIntRes("source_profile_display_mode"), 1);
}

TEST_F(SrcSetup, ProfileModesFollowTheColumnAndAreStoredOnlyWhileItIsOn) {
    prog.profiling = true;
    SetRes("source_display_profiling", "true");
    SetRes("profiling_is_on", "true");
    SetRes("source_profile_display_mode", "3");
    OpenDlg();
    EXPECT_TRUE(dlg_enabled(dlg, 13));
    EXPECT_TRUE(dlg_checked(dlg, 18));
    EXPECT_TRUE(dlg_enabled(dlg, 14));
    // With the column off at OK, the newly chosen mode is dropped and 3 stays stored. In the
    // second round the column is switched on first, so button 16's mode, 1, is kept.
    Press(14);  // time ...
    Press(13);  // ... but the column off
    EXPECT_FALSE(dlg_enabled(dlg, 14));
    Press(1);
    EXPECT_EQ(GetIntRes("source_profile_display_mode"), 3);
    EXPECT_FALSE(GetBoolRes("source_display_profiling"));
    // Column on again, a new mode: stored.
    OpenDlg();
    Press(13);
    Press(16);
    Press(1);
    EXPECT_TRUE(GetBoolRes("source_display_profiling"));
    EXPECT_EQ(GetIntRes("source_profile_display_mode"), 1);
}

}  // namespace
