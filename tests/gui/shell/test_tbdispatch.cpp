// The toolbar dispatcher on the recording back end with the recording fake
// of the interpreter: the command, dialog and menu tag of each button, the
// window a menu tag reaches, unknown ids, the counted steps, Save Macros and
// the buttons a busy interpreter refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/shell_hooks.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/invoke.h"
#include "gui/shell/menu.h"
#include "gui/shell/toolbar.h"
#include "gui/shell/winadm.h"
#include "gui/testing/fake_interp.h"
#include "gui_up.h"
#include "instrument/session.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/path.h"
#include "support/res.h"

namespace {

// What reached the fake windows: "<title> <tag>" per command event.
std::vector<std::string> vTags;
// Handler of both fake windows. The title is read when the event arrives, so an entry names the
// window that really received it: tag 1500 sent to the command window gives "Command 1500". Other
// event types leave no trace.
long Recording(WINDOW win, EVENT *ev) {
    if (ev->type == E_COMMAND) {
        char title[32];
        xvt_vobj_get_title(win, title, sizeof title);
        vTags.push_back(std::string(title) + " " + std::to_string(ev->v.cmd.tag));
    }
    return 0;
}

// Resource ids opened through invoke.
std::vector<int> vOpened;
// A row's open callback gets only a void pointer, which does not say which row was opened. One
// instance per resource id builds the id into the function itself.
template <int Rid>
long Opener(void *) {
    vOpened.push_back(Rid);
    return 0;
}

// Holds each rid that the button table below expects. It is constexpr because the elements become
// template arguments of Opener. An id added to that table must be added here as well, or the test
// opens the real dialog.
constexpr int kRids[] = {101, 117, 127, 133, 134, 149, 154, 156, 158, 185, 107, 109, 113, 114, 514, 523};
// The fold over the comma operator runs once per index, left to right. Within one index the row is
// copied to saved before its fields are overwritten; the other order would save the fake opener
// and TearDown would restore that. invoke_row is dereferenced unchecked, so each id in kRids must
// have a row.
template <size_t... I>
void InstallOpeners(std::vector<InvokeRow> *saved, std::index_sequence<I...>) {
    ((saved->push_back(*invoke_row(kRids[I])), invoke_row(kRids[I])->open = Opener<kRids[I]>,
      invoke_row(kRids[I])->open2 = nullptr, invoke_row(kRids[I])->guard = nullptr, invoke_row(kRids[I])->primed = 0,
      invoke_row(kRids[I])->reinit = 0),
     ...);
}

// Fixture with two windows: cmd is registered as the command window and can receive menu tags,
// while container is only passed along as the toolbar's container. The step counters, the window
// registry and the invoke rows are globals that outlive a test, so SetUp and TearDown both bring
// them to a known state.
class Dispatch : public ::testing::Test {
  protected:
    fake_interp::Scope fake;
    WINDOW cmd = nullptr, container = nullptr;
    std::vector<InvokeRow> saved;
    GuiUp gui;
    void SetUp() override {
        xvt_test_reset(true);
        gui.Enter();
        cmd_queue_flush();
        vTags.clear();
        vOpened.clear();
        // The counters are shared with the code under test; a count left over from another test
        // would add a counted step such as "2 S" to the recorded lines.
        StepOverCount = StepIntoCount = IStepOverCount = IStepIntoCount = 0;
        cmd = xvt_win_create(W_DOC, "Command", nullptr, Recording, 0);
        container = xvt_win_create(W_DOC, "Tool/Status", nullptr, Recording, 0);
        // The last argument adds the window to the registry with 1 and removes it with 0.
        register_window(cmd, AWI_COMMAND, nullptr, 1);
        InstallOpeners(&saved, std::make_index_sequence<sizeof kRids / sizeof kRids[0]>{});
        DeleteRes("macro_file");
    }
    void TearDown() override {
        // Each copy goes back to the row of its own rid, so the order of saved does not matter.
        for (const InvokeRow &row : saved)
            *invoke_row(row.rid) = row;
        // The source windows a button opened go with the test.
        while (WINDOW source = XvtWinHandleFAbstractWinId(AWI_SOURCE)) {
            // Each pass has to make progress or the loop would not end. A valid window is
            // destroyed; if the registry still names it on the next pass, it is no longer valid
            // and its entry is removed by hand.
            if (xvt_win_is_valid(source))
                xvt_vobj_destroy(source);
            else
                register_window(source, AWI_SOURCE, nullptr, 0);
        }
        // The entry goes first, so the registry does not name a destroyed window.
        register_window(cmd, AWI_COMMAND, nullptr, 0);
        xvt_vobj_destroy(cmd);
        xvt_vobj_destroy(container);
        // Repeated until the state reads idle, because the busy test sets the interpreter busy and
        // does not reset it itself.
        while (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
        cmd_queue_flush();
        StepOverCount = StepIntoCount = IStepOverCount = IStepIntoCount = 0;
        vfGdiKdiSymTabOk = 0;
        DeleteRes("macro_file");
        gui.Leave();
        xvt_test_reset(false);
    }
};

// All three outcomes are compared for each button, the empty ones too, so a button that issues its
// command and also opens a dialog fails. A row with null, 0 and 0, such as 315, stands for a known
// button that does nothing visible here.
TEST_F(Dispatch, EachButtonIssuesItsCommandDialogOrTag) {
    struct Case {
        int id;
        const char *line;  // the command line, or null
        int rid;           // the dialog opened, or 0
        int tag;           // the menu tag passed on, or 0
    };
    const Case cases[] = {
        {302, "prst", 0, 0}, {303, "R", 0, 0},     {304, "C", 0, 0},     {376, "bU; C", 0, 0},
        {393, "CB", 0, 0},   {394, "rst", 0, 0},   {328, nullptr, 101, 0}, {331, nullptr, 156, 0},
        {310, nullptr, 117, 0}, {320, nullptr, 133, 0}, {321, nullptr, 134, 0}, {325, nullptr, 185, 0},
        {327, nullptr, 127, 0}, {329, nullptr, 154, 0}, {330, nullptr, 149, 0}, {334, nullptr, 109, 0},
        {335, nullptr, 107, 0}, {366, nullptr, 113, 0}, {368, nullptr, 114, 0}, {372, nullptr, 514, 0},
        {374, nullptr, 523, 0}, {385, nullptr, 158, 0},
        {341, nullptr, 0, 1500}, {342, nullptr, 0, 1245}, {317, nullptr, 0, 1184}, {322, nullptr, 0, 1164},
        {323, nullptr, 0, 1257}, {324, nullptr, 0, 1258}, {333, nullptr, 0, 1237}, {336, nullptr, 0, 1215},
        {337, nullptr, 0, 1204}, {338, nullptr, 0, 1205}, {339, nullptr, 0, 1217}, {340, nullptr, 0, 1217},
        {343, nullptr, 0, 1246}, {344, nullptr, 0, 1247}, {345, nullptr, 0, 1248}, {346, nullptr, 0, 1249},
        {347, nullptr, 0, 1006}, {348, nullptr, 0, 1007}, {349, nullptr, 0, 1009}, {350, nullptr, 0, 1241},
        {353, nullptr, 0, 3002}, {365, nullptr, 0, 3014}, {370, nullptr, 0, 1199}, {371, nullptr, 0, 1206},
        {373, nullptr, 0, 1008}, {375, nullptr, 0, 1005}, {386, nullptr, 0, 1225}, {387, nullptr, 0, 1218},
        {388, nullptr, 0, 1278}, {389, nullptr, 0, 1279}, {390, nullptr, 0, 1280}, {391, nullptr, 0, 1281},
        {395, nullptr, 0, 5005}, {396, nullptr, 0, 5008}, {397, nullptr, 0, 5003}, {398, nullptr, 0, 5004},
        {399, nullptr, 0, 5006}, {400, nullptr, 0, 5007}, {401, nullptr, 0, 5009}, {402, nullptr, 0, 5010},
        {403, nullptr, 0, 1003}, {313, nullptr, 0, 1262},
        {315, nullptr, 0, 0}, {316, nullptr, 0, 0}, {377, nullptr, 0, 0},
    };
    for (const Case &c : cases) {
        // The records add up over calls, so they are emptied to let each row see its own button
        // only.
        fake.interp.lines.clear();
        vOpened.clear();
        vTags.clear();
        ToolbarDispatch(container, c.id);
        EXPECT_EQ(fake.interp.lines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{})
            << c.id;
        EXPECT_EQ(vOpened, c.rid ? std::vector<int>{c.rid} : std::vector<int>{}) << c.id;
        // No row expects a tag at a source window; that route has its own test.
        EXPECT_EQ(vTags, c.tag ? std::vector<std::string>{"Command " + std::to_string(c.tag)}
                               : std::vector<std::string>{})
            << c.id;
    }
    // Boxes are not taken inside the loop, so this one check covers all rows: none of the ids in
    // the table may be reported as unknown.
    EXPECT_EQ(xvt_test_boxes_take(), std::vector<std::string>{});
}

// 300 and 404 lie just outside the button ids 301 to 403; the others are zero, negative and far
// too large. The box is taken on each pass, which proves exactly one message per id.
TEST_F(Dispatch, UnknownIdsAreReportedAndDoNothingElse) {
    for (int id : {300, 404, 0, -1, 100000}) {
        ToolbarDispatch(container, id);
        EXPECT_EQ(xvt_test_boxes_take(), std::vector<std::string>{"Unknown toolbar event"}) << id;
    }
    EXPECT_TRUE(fake.interp.lines.empty());
    EXPECT_TRUE(vTags.empty());
}

// The first four calls must yield a single "C" between them, so a number without a mark and a null
// title may not issue another command.
TEST_F(Dispatch, RequestsByTitleReachTheButton) {
    DoToolbarRequest(container, "#304");
    DoToolbarRequest(container, "304");
    DoToolbarRequest(container, nullptr);
    DoToolbarRequest(container, "$304");
    EXPECT_EQ(fake.interp.lines, std::vector<std::string>{"C"});
    // The second route is a user event whose pointer leads to a TOOLBAR_EVENT. That struct is a
    // local here, so it is valid only while DoToolbar runs. Id 303 adds "R" after the earlier "C",
    // since the lines are not cleared in between.
    TOOLBAR_EVENT te{303, nullptr, 0};
    EVENT ev{};
    ev.type = E_USER;
    ev.v.user.id = 900;
    ev.v.user.ptr = &te;
    DoToolbar(container, &ev);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"C", "R"}));
}

TEST_F(Dispatch, AMenuTagReachesTheSourceWindowWhenOpenElseTheCommandWindow) {
    WINDOW src = xvt_win_create(W_DOC, "Source", nullptr, Recording, 0);
    register_window(src, AWI_SOURCE, nullptr, 1);
    ToolbarDispatch(container, 341);
    // The window itself stays alive until the end of the test. Only its registry entry goes, which
    // shows that the registry decides where a tag is sent.
    register_window(src, AWI_SOURCE, nullptr, 0);
    ToolbarDispatch(container, 341);
    EXPECT_EQ(vTags, (std::vector<std::string>{"Source 1500", "Command 1500"}));
    xvt_vobj_destroy(src);
}

TEST_F(Dispatch, ExtraStepClicksBecomeOneCountedStep) {
    // The hook runs while the fake executes "S", so its calls act as clicks during a running step.
    // Three of them are collected and issued as "3 S" after the first "S": four clicks, two
    // commands.
    fake.interp.during["S"] = [] {
        DoStepOver(nullptr);
        DoStepOver(nullptr);
        DoStepOver(nullptr);
        // Another kind of step beeps and counts nothing.
        xvt_test_log_take();
        DoStepInto(nullptr);
        EXPECT_EQ(xvt_test_log_take(), std::vector<std::string>{"beep"});
        EXPECT_EQ(StepIntoCount, 0);
    };
    ToolbarDispatch(container, 306);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"S", "3 S"}));
    EXPECT_EQ(StepOverCount, 0);
}

// Two clicks during each kind's first command must come back as that kind's own counted form, for
// example "s" and then "2 s".
TEST_F(Dispatch, EveryStepKindCountsItsOwnCommand) {
    struct Case {
        int id;
        void *(*step)(void *);
        const char *one, *many;
    };
    const Case cases[] = {{306, DoStepOver, "S", "2 S"}, {307, DoStepInto, "s", "2 s"},
                          {308, DoIStepOver, "Si", "2 Si"}, {309, DoIStepInto, "si", "2 si"}};
    for (const Case &c : cases) {
        fake.interp.lines.clear();
        // The hook of the previous row would otherwise stay in place.
        fake.interp.during.clear();
        auto step = c.step;
        // The key is the plain command only, so the counted line that follows does not run the
        // hook again and collect more clicks.
        fake.interp.during[c.one] = [step] {
            step(nullptr);
            step(nullptr);
        };
        ToolbarDispatch(container, c.id);
        EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{c.one, c.many})) << c.id;
        // Once the counted line is done no kind may still hold the others back, or the next row's
        // first click would be refused.
        EXPECT_TRUE(StepKindFree(306) && StepKindFree(307)) << c.id;
    }
}

TEST_F(Dispatch, StopEndsACountedRunAndTheNextClickStepsOnce) {
    fake.interp.during["S"] = [] {
        DoStepOver(nullptr);
        DoStepOver(nullptr);
        // Two clicks are already counted at this point. Zeroing them before "S" returns means no
        // "2 S" follows.
        StepOverCount = StepIntoCount = IStepOverCount = IStepIntoCount = 0;  // what Stop does
    };
    DoStepOver(nullptr);
    EXPECT_EQ(fake.interp.lines, std::vector<std::string>{"S"});
    // Without the hook the second click is an ordinary one, so a second plain "S" proves that
    // nothing was carried over.
    fake.interp.during.clear();
    DoStepOver(nullptr);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"S", "S"}));
    EXPECT_EQ(StepOverCount, 0);
}

// SetUp has deleted the setting, so the default name "saved.mac" applies. The path is used for the
// command and also written back to macro_file. abspath returns a heap copy that the caller frees.
TEST_F(Dispatch, SaveMacrosSavesToTheAbsolutePathOfTheSetting) {
    char *expected = abspath("saved.mac");
    ASSERT_NE(expected, nullptr);
    ToolbarDispatch(container, 332);
    EXPECT_EQ(fake.interp.lines, std::vector<std::string>{"save " + std::string(expected)});
    EXPECT_STREQ(GetRes("macro_file"), expected);
    free(expected);
}

// A semicolon separates commands, as in "bU; C", and the braces are refused as well. The last name
// is refused for its length of 1105 characters. Each refusal shows one box and sends nothing.
TEST_F(Dispatch, SaveMacrosRefusesNamesTheCommandCannotCarry) {
    const std::string bad[] = {"/tmp/a;b.mac", "/tmp/a{b.mac", "/tmp/a}b.mac", "/tmp/" + std::string(1100, 'x')};
    for (const std::string &name : bad) {
        SetRes("macro_file", name.c_str());
        ToolbarDispatch(container, 332);
        // The name is cut to 20 characters so that the long one does not flood a failure message.
        EXPECT_EQ(xvt_test_boxes_take().size(), 1u) << name.substr(0, 20);
    }
    EXPECT_TRUE(fake.interp.lines.empty());
}

TEST_F(Dispatch, ABusyInterpreterOnlyBeepsForButtonsNeedingAnIdleOne) {
    vfGdiKdiSymTabOk = 1;
    SetCmdInterpreterBusy();
    // Drops what the setup logged, so the beep must come from the button.
    xvt_test_log_take();
    ToolbarDispatch(container, 304);
    EXPECT_EQ(xvt_test_log_take(), std::vector<std::string>{"beep"});
    EXPECT_TRUE(fake.interp.lines.empty());
    // Help needs no idle interpreter.
    ToolbarDispatch(container, 341);
    EXPECT_EQ(vTags, std::vector<std::string>{"Command 1500"});
}

}  // namespace
