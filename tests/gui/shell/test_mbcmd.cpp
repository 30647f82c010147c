// The menu-bar dispatcher on a recording fake of the interpreter: which
// command line each menu id issues (by step type), the view toggles with
// their check marks, the stack breakpoint without a selection, the quit that
// is not confirmed, the repeated step and ids nobody handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/defaults.h"
#include "cmd/resdep.h"
#include "cmd/shell_hooks.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/mbcmd.h"
#include "gui/shell/menu.h"
#include "gui/shell/winadm.h"
#include "gui/testing/fake_interp.h"
#include "platform/xvt/xvt.h"
#include "support/res.h"

namespace {

std::vector<std::string> vBoxes;
int RecordingNotify(int, int, int def, const char *fmt, ...) {
    vBoxes.push_back(fmt);
    return def;
}
int vQuitAsked;
int RefuseQuit(void *) {
    vQuitAsked++;
    return 0;
}

class MbCommand : public ::testing::Test {
  protected:
    fake_interp::Scope fake;
    ShellHooks saved = shell_hooks;
    int savedStepType = StepType;
    void SetUp() override {
        vBoxes.clear();
        vQuitAsked = 0;
        shell_hooks.notify = RecordingNotify;
        shell_hooks.is_quit_OK = RefuseQuit;
    }
    void TearDown() override {
        shell_hooks = saved;
        StepType = savedStepType;
        ClrAnimateMode();
        cmd_queue_flush();
    }
    // A window whose menu bar has the checkable view items.
    WINDOW MenuWindow() {
        static char texts[3][8] = {"Cov", "Prof", "Trace"};
        MENU_ITEM tree[4] = {};
        short tags[3] = {1282, 1285, 1290};
        for (int i = 0; i < 3; i++)
            tree[i] = MENU_ITEM{tags[i], texts[i], 0, MF_ENABLED | MF_CHECKABLE, nullptr};
        WINDOW win = xvt_win_create(W_DOC, "menus", nullptr, nullptr, 0);
        xvt_menu_set_tree(win, tree);
        return win;
    }
    static bool Checked(WINDOW win, short tag) {
        MENU_ITEM *tree = xvt_menu_get_tree(win);
        bool on = false;
        for (MENU_ITEM *it = tree; it && it->tag; it++)
            if (it->tag == tag)
                on = it->flags & MF_CHECKED;
        xvt_res_free_menu_tree(tree);
        return on;
    }
};

TEST_F(MbCommand, MenuIdsIssueTheirCommandLines) {
    struct Case {
        int id, stepType;
        const char *line;
    } cases[] = {
        {1192, 1, "prst"}, {1193, 1, "C"},  {1196, 1, "bU; C"}, {1197, 1, "s"},
        {1197, 2, "si"},   {1198, 1, "S"},  {1198, 2, "Si"},    {1353, 1, "ubgw s;ubgw a"},
        {1354, 1, "ubgw k"}, {1355, 1, "ubgw r"}, {1356, 1, "ubgw d"}, {1357, 1, "ubgw mem"},
        {1358, 1, "ubgw t"}, {1359, 1, "ubgw"}, {1360, 1, "ubgw all"}, {1361, 1, "st"},
        {1362, 1, "CB"},   {1363, 1, "wt"}, {1365, 1, "rst"},
    };
    for (const Case &c : cases) {
        fake.interp.lines.clear();
        StepType = c.stepType;
        do_MB_COMMAND(nullptr, c.id, 0, 0);
        EXPECT_EQ(fake.interp.lines, std::vector<std::string>{c.line}) << "id " << c.id;
    }
}

TEST_F(MbCommand, ViewTogglesSwitchBySettingAndFlipTheirCheckMarks) {
    struct Case {
        int id;
        const char *setting, *on, *off;
    } cases[] = {
        {1282, "coverage_is_on", "ce", "cd"},
        {1285, "profiling_is_on", "pe", "pd"},
        {1290, "trace_is_on", "te", "td"},
    };
    WINDOW win = MenuWindow();
    for (const Case &c : cases) {
        SetBoolRes(c.setting, 0);
        fake.interp.lines.clear();
        do_MB_COMMAND(win, c.id, 0, 0);
        EXPECT_EQ(fake.interp.lines, std::vector<std::string>{c.on});
        EXPECT_TRUE(Checked(win, (short)c.id)) << c.id;
        SetBoolRes(c.setting, 1);
        fake.interp.lines.clear();
        do_MB_COMMAND(win, c.id, 0, 0);
        EXPECT_EQ(fake.interp.lines, std::vector<std::string>{c.off});
        EXPECT_FALSE(Checked(win, (short)c.id)) << c.id;
        SetBoolRes(c.setting, 0);
    }
    xvt_vobj_destroy(win);
}

TEST_F(MbCommand, StackBreakpointWithoutASelectionSaysSoAndIssuesNothing) {
    // Message boxes print while no box can pop up.
    for (int id : {1257, 1258}) {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        do_MB_COMMAND(nullptr, id, 0, 0);
        std::string shown = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find("Could not set the breakpoint because there is no stack item selected in "
                             "the Stack window"),
                  std::string::npos)
            << shown;
    }
    EXPECT_TRUE(fake.interp.lines.empty());
}

TEST_F(MbCommand, ExitNotConfirmedQuitsNothing) {
    do_MB_COMMAND(nullptr, 1171, 0, 0);
    EXPECT_EQ(vQuitAsked, 1);
}

TEST_F(MbCommand, TheCommandWindowOpensWithoutTheTargetSettings) {
    // An open command window: the command shows it.
    WINDOW open = xvt_win_create(W_DOC, "Command", nullptr, nullptr, 0);
    register_window(open, AWI_COMMAND, nullptr, 1);
    SetWindowToInitialized(open);
    int16_t saved = vfInitZrnResDepCalled;
    vfInitZrnResDepCalled = 0;
    do_MB_COMMAND(nullptr, 1245, 0, 0);
    EXPECT_EQ(vfInitZrnResDepCalled, 0);
    vfInitZrnResDepCalled = saved;
    register_window(open, AWI_COMMAND, nullptr, 0);
    xvt_vobj_destroy(open);
}

TEST_F(MbCommand, IdsNobodyHandlesDoNothing) {
    for (int id : {0, 2, 1999, 7999, 8000, 9999, 32031, -1, 70000}) {
        do_MB_COMMAND(nullptr, id, 0, 0);
    }
    EXPECT_TRUE(fake.interp.lines.empty());
    EXPECT_TRUE(vBoxes.empty());
}

TEST_F(MbCommand, TheRepeatedStepEndsWithAFailingStepOrAHalt) {
    StepType = 1;
    fake.interp.answers["s"] = 0;
    do_MB_COMMAND(nullptr, 1199, 0, 0);
    EXPECT_EQ(fake.interp.lines, std::vector<std::string>{"s"});
    EXPECT_EQ(AnimateMode(), 0);

    fake.interp.lines.clear();
    fake.interp.answers.clear();
    StepType = 2;
    fake.interp.during["si"] = [] { HaltButtonPushed(); };
    do_MB_COMMAND(nullptr, 1199, 0, 0);
    EXPECT_EQ(fake.interp.lines, std::vector<std::string>{"si"});
    EXPECT_EQ(AnimateMode(), 0);
}

}  // namespace
