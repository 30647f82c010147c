// The menu-bar dispatcher on a recording fake of the interpreter: which
// command line each menu id issues (by step type), the view toggles with
// their check marks, the stack breakpoint without a selection, the quit that
// is not confirmed, the repeated step and ids nobody handles; on scripted
// openers, which dialog or window each id opens and with what, the toolbox
// opened once and then brought forward, the command window with and without
// the target settings; the toolbar settings, the status bar's check mark and
// the editing keys sent to the focused window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/defaults.h"
#include "cmd/resdep.h"
#include "cmd/shell_hooks.h"
#include "gui/datawin/datawin.h"
#include "gui/shell/app.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/invoke.h"
#include "gui/shell/mbcmd.h"
#include "gui/shell/openers.h"
#include "gui/shell/menu.h"
#include "gui/shell/winadm.h"
#include "gui/testing/fake_interp.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/ground.h"
#include "support/res.h"

namespace {

// What a scripted opener was given: its resource id, its argument and, for
// the records the file and breakpoint dialogs take, the record's words.
struct Opened {
    int rid;
    void *arg;
    long word0, word1, word2;
    bool operator==(const Opened &) const = default;
};
std::vector<Opened> vOpened;
WINDOW vToolbox;  // what the scripted toolbox opener makes

long Record(int rid, void *arg) {
    Opened o{rid, arg, 0, 0, 0};
    if (arg && (rid == 103 || rid == 106)) {
        auto *rec = static_cast<MenuDialogRequest *>(arg);
        o.word0 = reinterpret_cast<long>(rec->win);
        o.word1 = rec->id;
    } else if (arg && rid == 185) {
        auto *rec = static_cast<InvokeBpDlgArg *>(arg);
        o.word0 = rec->parent;
        o.word1 = rec->first;
        o.word2 = rec->second;
    }
    vOpened.push_back(o);
    if (rid == 110) {
        vToolbox = xvt_win_create(W_DOC, "Toolbox", nullptr, nullptr, 0);
        TOOLBOX_DLG = vToolbox;
    }
    return 0;  // nothing made: DisplayWindow does not wait for it
}
template <int R> long Open(void *arg) { return Record(R, arg); }
const std::pair<int, long (*)(void *)> kScripted[] = {
    {103, Open<103>}, {106, Open<106>}, {110, Open<110>}, {185, Open<185>}, {503, Open<503>},
    {511, Open<511>}, {512, Open<512>}, {513, Open<513>}, {514, Open<514>}, {526, Open<526>}};

// Keys that reached a window.
struct Key {
    int ch;
    bool control, virtualKey;
    bool operator==(const Key &) const = default;
};
std::vector<Key> vKeys;
long KeyHandler(WINDOW, EVENT *ev) {
    if (ev->type == E_CHAR)
        vKeys.push_back({ev->v.chr.ch, ev->v.chr.control, ev->v.chr.virtual_key});
    return 0;
}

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
    std::vector<InvokeRow> savedRows;
    // The openers of the dialogs and windows the commands open record what
    // they were given instead.
    void ScriptOpeners() {
        vOpened.clear();
        for (const auto &[rid, fn] : kScripted) {
            InvokeRow *row = invoke_row(rid);
            ASSERT_NE(row, nullptr) << rid;
            savedRows.push_back(*row);
            *row = InvokeRow{rid, fn, nullptr, nullptr, 0, 0};
        }
    }
    void TearDown() override {
        // The windows a command opened (the stack window for its stack
        // breakpoints) leave the open-window list.
        for (int kind : {AWI_STACK, AWI_TRACE, AWI_REGISTER})
            while (WINDOW open = XvtWinHandleFAbstractWinId(kind))
                xvt_vobj_destroy(open);
        for (const InvokeRow &row : savedRows)
            *invoke_row(row.rid) = row;
        // The source windows a command opened go with the test.
        while (WINDOW source = XvtWinHandleFAbstractWinId(AWI_SOURCE)) {
            if (xvt_win_is_valid(source))
                xvt_vobj_destroy(source);
            else
                register_window(source, AWI_SOURCE, nullptr, 0);
        }
        savedRows.clear();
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

TEST_F(MbCommand, IdsOpenTheirDialogsAndWindows) {
    ScriptOpeners();
    WINDOW win = xvt_win_create(W_DOC, "issuer", nullptr, nullptr, 0);
    long self = reinterpret_cast<long>(win);
    long native = xvt_vobj_get_attr(win, ATTR_X_WIDGET);
    struct Case {
        int id;
        std::vector<Opened> opened;  // arg -1: not compared
        std::vector<std::string> lines;
    } cases[] = {
        // The file dialogs get the issuing window and the id they take their mode from.
        {1002, {{106, nullptr, self, 1002, 0}}, {}},
        {1004, {{106, nullptr, self, 1004, 0}}, {}},
        {1215, {{106, nullptr, self, 1215, 0}}, {}},
        {1217, {{106, nullptr, self, 1217, 0}}, {}},
        {1204, {{103, nullptr, self, 1204, 0}}, {}},
        {1205, {{103, nullptr, self, 1205, 0}}, {}},
        // The breakpoint dialog gets the issuing window's widget, its Motif parent.
        {1210, {{185, nullptr, native, 0, 0}}, {}},
        // The search dialog and the current line show the source window first.
        {1189, {{503, nullptr, 0, 0, 0}}, {}},
        {1206, {{503, nullptr, 0, 0, 0}}, {"L"}},
        // A data window for the watched expression, always a new one.
        {1262, {{512, nullptr, 0, 0, 0}}, {}},
        {1263, {{512, nullptr, 0, 0, 0}}, {}},
        // A new register window, then its set-up without a parent.
        {1293, {{511, nullptr, 0, 0, 0}, {514, nullptr, 0, 0, 0}}, {}},
        // No unmapped streams: straight to a terminal window (a window without a parent).
        {1250, {{526, nullptr, 0, 0, 0}}, {}},
    };
    for (const Case &c : cases) {
        vOpened.clear();
        fake.interp.lines.clear();
        do_MB_COMMAND(win, c.id, 0, 0);
        for (Opened &o : vOpened)
            o.arg = nullptr;  // the records live on the dispatcher's stack
        EXPECT_EQ(vOpened, c.opened) << "id " << c.id;
        EXPECT_EQ(fake.interp.lines, c.lines) << "id " << c.id;
    }
    // The window openers get the issuing window as parent, the terminal none.
    vOpened.clear();
    do_MB_COMMAND(win, 1262, 0, 0);
    do_MB_COMMAND(win, 1250, 0, 0);
    ASSERT_EQ(vOpened.size(), 2u);
    EXPECT_EQ(vOpened[0].arg, win);
    EXPECT_EQ(vOpened[1].arg, nullptr);
    EXPECT_TRUE(vBoxes.empty());
    xvt_vobj_destroy(win);
}

TEST_F(MbCommand, ANewDataWindowEvenWhenOneIsOpen) {
    ScriptOpeners();
    WINDOW data = xvt_win_create(W_DOC, "Data", nullptr, nullptr, 0);
    register_window(data, AWI_DATA, nullptr, 1);
    SetWindowToInitialized(data);
    do_MB_COMMAND(nullptr, 1263, 0, 0);
    do_MB_COMMAND(nullptr, 1263, 0, 0);
    EXPECT_EQ(vOpened.size(), 2u);
    register_window(data, AWI_DATA, nullptr, 0);
    xvt_vobj_destroy(data);
}

TEST_F(MbCommand, TheToolboxOpensOnceAndIsThenBroughtForward) {
    ScriptOpeners();
    XvtWindow *saved = TOOLBOX_DLG;
    TOOLBOX_DLG = nullptr;
    vToolbox = nullptr;
    do_MB_COMMAND(nullptr, 1237, 0, 0);
    ASSERT_EQ(vOpened.size(), 1u);
    EXPECT_EQ(vOpened[0].rid, 110);
    ASSERT_NE(vToolbox, nullptr);
    EXPECT_EQ(xvt_scr_get_focus_vobj(), vToolbox);

    WINDOW other = xvt_win_create(W_DOC, "other", nullptr, nullptr, 0);
    xvt_scr_set_focus_vobj(other);
    do_MB_COMMAND(nullptr, 1237, 0, 0);
    EXPECT_EQ(vOpened.size(), 1u);
    EXPECT_EQ(xvt_scr_get_focus_vobj(), vToolbox);
    TOOLBOX_DLG = saved;
    xvt_vobj_destroy(other);
    xvt_vobj_destroy(vToolbox);
}

// The target-dependent set-up needs the target's module and register files,
// which this test program lacks: it ends in a fatal error, which the test
// turns into an exception to see that the set-up ran.
struct ProgramEnded {};
std::vector<std::string> vFatal;
void FatalBox(int, const char *text) { vFatal.push_back(text); }
void EndProgram(int) { throw ProgramEnded{}; }

TEST_F(MbCommand, EmulatorModeCommandWindowSetsUpTheTarget) {
    ScriptOpeners();
    GroundHooks savedGround = ground_hooks;
    ground_hooks.box = FatalBox;
    ground_hooks.end_program = EndProgram;
    int16_t savedInit = vfInitZrnResDepCalled;
    struct Case {
        int id;
        bool setUp;
    } cases[] = {{1245, false}, {1246, true}};
    for (const Case &c : cases) {
        vfInitZrnResDepCalled = 0;
        vFatal.clear();
        vOpened.clear();
        bool ended = false;
        try {
            do_MB_COMMAND(nullptr, c.id, 0, 0);
        } catch (const ProgramEnded &) {
            ended = true;
        }
        EXPECT_EQ(ended, c.setUp) << c.id;
        EXPECT_EQ(!vFatal.empty(), c.setUp) << c.id;
        if (!c.setUp) {
            ASSERT_EQ(vOpened.size(), 1u);
            EXPECT_EQ(vOpened[0].rid, 513);
        }
    }
    vfInitZrnResDepCalled = savedInit;
    ground_hooks = savedGround;
}

TEST_F(MbCommand, ToolbarSettingsFlipAndTheStatusBarMarkFollowsIt) {
    for (const char *name : {"data_toolbar_hidden", "mem_toolbar_hidden", "source_toolbar_hidden",
                             "stack_toolbar_hidden"})
        SetBoolRes(name, 0);
    struct Case {
        int id;
        const char *setting;
    } cases[] = {{3053, "data_toolbar_hidden"}, {3054, "mem_toolbar_hidden"},
                 {3055, "source_toolbar_hidden"}, {3056, "stack_toolbar_hidden"}};
    for (const Case &c : cases) {
        do_MB_COMMAND(nullptr, c.id, 0, 0);
        EXPECT_TRUE(GetBoolRes(c.setting)) << c.id;
        do_MB_COMMAND(nullptr, c.id, 0, 0);
        EXPECT_FALSE(GetBoolRes(c.setting)) << c.id;
    }

    static char text[] = "Status";
    MENU_ITEM tree[2] = {MENU_ITEM{3051, text, 0, MF_ENABLED | MF_CHECKABLE, nullptr}, {}};
    WINDOW win = xvt_win_create(W_DOC, "menus", nullptr, nullptr, 0);
    xvt_menu_set_tree(win, tree);
    int saved = task_statbar_visible;
    // The bar flips; the mark follows what it became.
    for (int visible : {1, 0}) {
        task_statbar_visible = visible;
        do_MB_COMMAND(win, 3051, 0, 0);
        EXPECT_EQ(task_statbar_visible != 0, visible == 0);
        EXPECT_EQ(Checked(win, 3051), task_statbar_visible != 0);
    }
    task_statbar_visible = saved;
    xvt_vobj_destroy(win);
}

TEST_F(MbCommand, EditingKeysGoToTheFocusedWindow) {
    vKeys.clear();
    WINDOW win = xvt_win_create(W_DOC, "focused", nullptr, KeyHandler, 0);
    xvt_scr_set_focus_vobj(win);
    for (int id : {32026, 32027, 32028, 32029})
        do_MB_COMMAND(nullptr, id, 0, 0);
    EXPECT_EQ(vKeys, (std::vector<Key>{{26, true, false}, {329, false, true}, {328, false, true},
                                       {330, false, true}}));
    xvt_vobj_destroy(win);
}

TEST_F(MbCommand, CommandsForWindowsThatAreNotOpenDoNothing) {
    // Register and graph windows, the memory dialogs without a memory
    // window, the current data window's items without one, the searches and
    // the breakpoint of the viewed line with nothing viewed, the symbol
    // browser. (Help without a window asks for the command window's topic.)
    ScriptOpeners();
    WINDOW savedShow = SHOWWIN;
    SHOWWIN = nullptr;
    for (int id = 5000; id <= 5010; id++)
        do_MB_COMMAND(nullptr, id, 0, 0);
    for (int id : {1218, 1278, 1279, 1280, 1281, 1264, 1265, 1266, 1268, 1269, 1270, 1272, 1273, 1274,
                   1183, 1005, 1253, 1164, 1184})
        do_MB_COMMAND(nullptr, id, 0, 0);
    SHOWWIN = savedShow;
    EXPECT_TRUE(vOpened.empty());
    EXPECT_TRUE(fake.interp.lines.empty());
    EXPECT_TRUE(vBoxes.empty());
}

}  // namespace
