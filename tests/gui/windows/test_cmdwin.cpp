// The command window on the recording back end with the recording fake of
// the interpreter: its output panes and their maximums, the history list,
// typed and selected lines run one per 100 ms tick, playback with Halt, the
// layout by size, and the steady state of the start-up kept on every way
// out of a line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "gui/shell/gui_up.h"
#include "gui/testing/fake_interp.h"
#include "gui/windows/cmdwin.h"
#include "gui/windows/windows.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_tx.h"
#include "support/error.h"
#include "support/res.h"

namespace {

// SetUp opens no window: each test calls Open itself, after storing the settings the window is to
// start with.
class CmdWin : public ::testing::Test {
  protected:
    // As a member it is built before SetUp and destroyed after TearDown, so the fake is still
    // there while the window is being destroyed.
    fake_interp::Scope fake;
    WINDOW win = nullptr;
    std::vector<std::string> files;

    void SetUp() override {
        xvt_test_reset(false);
        DeleteAllRes();
        // What the core's start-up raises the history length to.
        SetIntRes("init_history_max", 100);
        // The start-up's stages start the core: the window's tests begin in
        // the steady state.
        HackW513State(0);
    }
    // The window is destroyed before the resources are deleted and the back end is reset. The loop
    // clears a busy mark left by a test that stopped early, so the next test does not start with
    // its steps deferred.
    void TearDown() override {
        if (win && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        while (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
        xvt_test_reset(false);
        DeleteAllRes();
        for (const std::string &f : files)
            std::remove(f.c_str());
    }
    // A failed assertion here returns from Open only, not from the calling test. A test that opens
    // the window again destroys the old one and clears win first.
    void Open() {
        win = reinterpret_cast<WINDOW>(invoke_win513(nullptr));
        ASSERT_NE(win, nullptr);
    }
    WINDOW Ctl(int id) { return xvt_win_get_ctl(win, id); }
    TXEDIT Pane(int id) { return xvt_tx_get_tx(win, id); }
    // The wrapped lines of each paragraph are joined again, so the expected texts do not depend on
    // the pane's width. A pane without paragraphs gives an empty vector, not one empty string.
    std::vector<std::string> Pars(int id) {
        std::vector<std::string> pars;
        TXEDIT tx = Pane(id);
        for (int p = 0; p < xvt_tx_get_num_pars(tx); p++) {
            std::string par;
            for (int l = 0; l < xvt_tx_get_num_par_lines(tx, p); l++) {
                char buf[4096];
                xvt_tx_get_line(tx, p, l, buf, sizeof buf);
                par += buf;
            }
            pars.push_back(par);
        }
        return pars;
    }
    std::vector<std::string> ListItems() {
        std::vector<std::string> items;
        WINDOW list = Ctl(CMDWIN_LIST);
        for (int i = 0; i < xvt_list_count_all(list); i++) {
            char buf[1024];
            items.push_back(xvt_list_get_elt(list, i, buf, sizeof buf));
        }
        return items;
    }
    std::string Edit() {
        char buf[1024];
        return xvt_vobj_get_title(Ctl(CMDWIN_EDIT), buf, sizeof buf);
    }
    // Replaces the whole edit line and presses Return. In the waiting state this only queues the
    // line; a later tick runs it.
    void Type(const char *text) {
        xvt_vobj_set_title(Ctl(CMDWIN_EDIT), text);
        Key('\r');
    }
    // The character goes to the window's own event handler, not to the edit control; text meant
    // for the edit line is set through its title instead.
    void Key(int ch) {
        EVENT ev{};
        ev.type = E_CHAR;
        ev.v.chr.ch = ch;
        xvt_win_dispatch_event(win, &ev);
    }
    // Sends the click event alone and selects nothing, so a test sets the list's selection
    // beforehand.
    void ListClicked(bool dbl) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = CMDWIN_LIST;
        ev.v.ctl.ci.type = WC_LBOX;
        ev.v.ctl.ci.v.lbox.dbl_click = dbl;
        xvt_win_dispatch_event(win, &ev);
    }
    // Test programs run side by side and share the temporary folder: each
    // process writes files of its own.
    static std::string Path(const std::string &name) {
        return testing::TempDir() + "cmdwin_" + std::to_string(getpid()) + "_" + name;
    }
    // The temporary stream closes at the end of its statement, so the content is on disk before
    // the path is used. Binary mode keeps the bytes as given, and writing the same name again
    // replaces the file.
    std::string File(const std::string &name, const std::string &content) {
        std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << content;
        files.push_back(path);
        return path;
    }
};

// A final newline opens a new empty paragraph. Of 2000 characters the first 1024 stay and the
// other 976 are dropped, not carried into a second paragraph.
TEST_F(CmdWin, OutputIsCutIntoParagraphsOfAtMost1024Characters) {
    struct Case {
        std::string text;
        std::vector<std::string> pars;
    } cases[] = {
        {"abc\n", {"abc", ""}},
        {"one\ntwo", {"one", "two"}},
        {std::string(2000, 'x'), {std::string(1024, 'x')}},
        {"", {""}},
    };
    for (const Case &c : cases) {
        Open();
        CmdOutput(c.text.c_str());
        EXPECT_EQ(Pars(CMDWIN_PANE_DBG), c.pars) << c.text.substr(0, 20);
        // The pane that got no output has no paragraph at all, while an empty output leaves one
        // empty paragraph in the other.
        EXPECT_TRUE(Pars(CMDWIN_PANE_EMU).empty());
        xvt_vobj_destroy(win);
        win = nullptr;
    }
    // Without the window the output is dropped.
    CmdOutput("lost\n");
}

TEST_F(CmdWin, APaneKeepsItsMaximumAndDropsTheOldestParagraph) {
    SetIntRes("init_command_max", 100);
    Open();
    for (int i = 1; i <= 101; i++)
        CmdOutput(("line " + std::to_string(i)).c_str());
    std::vector<std::string> pars = Pars(CMDWIN_PANE_DBG);
    ASSERT_EQ(pars.size(), 100u);
    EXPECT_EQ(pars.front(), "line 2");
    EXPECT_EQ(pars.back(), "line 101");
}

TEST_F(CmdWin, PaneMaximumsAreReadWholeAndHeldToWhatAPaneKeeps) {
    struct Case {
        const char *value;
        int max;
    } cases[] = {{"70000", 65535}, {"100", 100}, {"15", 64}, {"-5", 64}, {"", 64}, {"65536", 65535}};
    // The result is held between 64 and 65535. A value cut to 16 bits would turn 70000 into 4464
    // and 65536 into 0; both must give 65535 instead.
    for (const Case &c : cases) {
        SetRes("init_command_max", c.value);
        SetRes("init_emul_max", c.value);
        Open();
        EXPECT_EQ(CmdWinPaneMax(0), c.max) << c.value;
        EXPECT_EQ(CmdWinPaneMax(1), c.max) << c.value;
        xvt_vobj_destroy(win);
        win = nullptr;
    }
}

TEST_F(CmdWin, HistoryKeepsItsMaximumAndListsOnlyTheShownMode) {
    // A negative length means neither none nor unlimited: the history then holds 100 lines, so 101
    // added lines leave l2 to l101. The newline ending each line is not kept.
    SetIntRes("init_history_max", -1);
    Open();
    for (int i = 1; i <= 101; i++)
        XXAddHistory(0, ("l" + std::to_string(i) + "\n").c_str());
    std::vector<std::string> items = ListItems();
    ASSERT_EQ(items.size(), 100u);
    EXPECT_EQ(items.front(), "l2");
    EXPECT_EQ(items.back(), "l101");
    EXPECT_EQ(xvt_list_count_sel(Ctl(CMDWIN_LIST)), 0);

    // Lines of the other mode are stored without showing in the list, and an equal neighbour is
    // kept as a second entry. They do not use up room of mode 0, which still has its 100 lines at
    // the end.
    XXAddHistory(1, "emu");
    XXAddHistory(1, "emu");
    EXPECT_EQ(ListItems().size(), 100u);
    SetCmdMode(1);
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"emu", "emu"}));
    char title[80];
    EXPECT_STREQ(xvt_vobj_get_title(win, title, sizeof title), "Command: Emulator");
    SetCmdMode(0);
    EXPECT_STREQ(xvt_vobj_get_title(win, title, sizeof title), "Command: Quorvex");
    EXPECT_EQ(ListItems().size(), 100u);
}

TEST_F(CmdWin, ATypedLineRunsOnTheNextTickAndStaysSelected) {
    Open();
    Type("break main");
    // Return only queues the line; nothing reaches the interpreter before the tick.
    EXPECT_TRUE(fake.interp.lines.empty());
    xvt_test_clock_advance(100);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"break main"}));
    EXPECT_EQ(Edit(), "break main");
    Type("C");
    xvt_test_clock_advance(100);
    // The line stays in the edit line after its run, so five more ticks check that it is not run a
    // second time.
    xvt_test_clock_advance(500);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"break main", "C"}));
    EXPECT_EQ(CmdWinReady(), 1);
    // An empty line runs nothing.
    Type("");
    xvt_test_clock_advance(200);
    EXPECT_EQ(fake.interp.lines.size(), 2u);
}

// Lines typed ahead: each Return takes the line as it stands then, and keys
// typed before the step are neither merged into the waiting line nor lost.
TEST_F(CmdWin, LinesTypedAheadRunInTurnAsEntered) {
    for (bool erase : {false, true}) {
        SetBoolRes("desktop_erase_cmdline", erase);
        Open();
        // The fake outlives the window, so the lines of the previous pass have to be cleared here.
        fake.interp.lines.clear();
        Type("C");
        // Typing replaces the waiting line's text (cleared, or selected).
        xvt_vobj_set_title(Ctl(CMDWIN_EDIT), "B");
        Key('\r');
        xvt_vobj_set_title(Ctl(CMDWIN_EDIT), "pa");
        // Two ticks run "C" and "B"; the two spare ones show that "pa", which got no Return, is
        // neither run nor wiped from the edit line.
        for (int tick = 0; tick < 4; tick++)
            xvt_test_clock_advance(100);
        EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"C", "B"})) << erase;
        EXPECT_EQ(Edit(), "pa") << erase;
        xvt_vobj_destroy(win);
        win = nullptr;
    }
}

TEST_F(CmdWin, SelectedHistoryLinesRunInListOrderOnePerTick) {
    for (bool erase : {false, true}) {
        SetBoolRes("desktop_erase_cmdline", erase);
        Open();
        fake.interp.lines.clear();
        for (const char *l : {"a", "b", "c"})
            XXAddHistory(0, l);
        xvt_list_set_all_sel(Ctl(CMDWIN_LIST), true);
        // A single click copies the first selected line into the edit line, and the Return that
        // follows queues the whole selection.
        ListClicked(false);
        EXPECT_EQ(Edit(), "a");
        Key('\r');
        // Keeps a copy of the lines after every tick, so that a step running two lines at once
        // would show. The fourth tick must add nothing.
        std::vector<std::vector<std::string>> after;
        for (int tick = 0; tick < 4; tick++) {
            xvt_test_clock_advance(100);
            after.push_back(fake.interp.lines);
        }
        EXPECT_EQ(after[0], (std::vector<std::string>{"a"}));
        EXPECT_EQ(after[1], (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(after[3], (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(Edit(), erase ? "" : "c") << erase;
        xvt_vobj_destroy(win);
        win = nullptr;
    }
}

TEST_F(CmdWin, ABusyInterpreterDefersTheStepToTheNextTick) {
    Open();
    SetCmdInterpreterBusy();
    Type("r");
    // Three ticks pass while the interpreter is busy. The line is kept rather than dropped, and
    // one tick after the release is enough to run it.
    xvt_test_clock_advance(300);
    EXPECT_TRUE(fake.interp.lines.empty());
    SetCmdInterpreterRdy();
    xvt_test_clock_advance(100);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"r"}));
}

TEST_F(CmdWin, AnErrorInsideALineLeavesTheWindowTakingLines) {
    Open();
    // The hook runs while the fake is executing the line "boom", so the error is raised in the
    // middle of the window's step.
    fake.interp.during["boom"] = [] { UError("boom failed"); };
    Type("boom");
    xvt_test_clock_advance(100);
    // Both must be back to normal: state 7, in which the window takes lines, and the busy mark,
    // which would hold up the step for "next".
    EXPECT_EQ(w513_state, 7);
    EXPECT_FALSE(CmdInterpreterBusy());
    Type("next");
    xvt_test_clock_advance(100);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"boom", "next"}));
}

TEST_F(CmdWin, TimerEventsInTheBusyStatesChangeNothing) {
    Open();
    for (int state : {8, 9}) {
        w513_state = state;
        xvt_vobj_set_title(Ctl(CMDWIN_EDIT), "x");
        // Calls the timer handler directly, with text in the edit line so that a wrongly taken
        // step would have something to run.
        CmdWinTimer(win, -1);
        EXPECT_EQ(w513_state, state);
        EXPECT_TRUE(fake.interp.lines.empty());
    }
    // The call returns its argument and sets the state to 7. It also ends the state 9 left by the
    // loop, so that TearDown destroys the window in its steady state.
    EXPECT_EQ(HackW513State(42), 42);
    EXPECT_EQ(w513_state, 7);
}

TEST_F(CmdWin, AStateAboveNineIsFatal) {
    Open();
    w513_state = 10;
    EXPECT_DEATH(CmdWinTimer(win, -1), "unexpected state 10 in w513");
    // The death test runs its statement in a child process, so the state here is still 10 and has
    // to be put back before TearDown.
    w513_state = 7;
}

TEST_F(CmdWin, HaltTurnsAContinuousPlaybackStepByStepAndASecondHaltEndsIt) {
    Open();
    std::string f = File("three", "one\ntwo\nthree\n");
    // The last argument is 1 for continuous play and 0 for step by step. The first line is put in
    // the edit line at once, before any tick.
    XXPlayback(0, f.c_str(), 1);
    EXPECT_EQ(Edit(), "one");
    EXPECT_EQ(CmdWinPlaybackRuns(), 1);
    // The halt comes before the first tick, yet "one" still runs because it was already waiting.
    // Only then does "two" wait for Return, and the next 400 ms run nothing.
    XXStopPlayback();
    xvt_test_clock_advance(100);
    xvt_test_clock_advance(400);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"one"}));
    EXPECT_EQ(Edit(), "two");
    EXPECT_EQ(CmdWinPlaybackRuns(), 1);
    // Step by step: Return runs the waiting line at once.
    Key('\r');
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"one", "two"}));
    // Already in step by step, this halt ends the playback, and "three" is never run.
    XXStopPlayback();
    EXPECT_EQ(CmdWinPlaybackRuns(), 0);
    EXPECT_EQ(CmdWinReady(), 1);
}

TEST_F(CmdWin, AContinuousPlaybackRunsEveryLineThenTheWindowWaits) {
    Open();
    std::string f = File("lines", "x1\n/* note */\nx3");
    XXPlayback(0, f.c_str(), 1);
    // Ten ticks are more than the three lines need. The comment is handed to the interpreter like
    // other lines, and "x3" runs although no newline ends it.
    xvt_test_clock_advance(1000);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"x1", "/* note */", "x3"}));
    EXPECT_EQ(CmdWinPlaybackRuns(), 0);
    EXPECT_EQ(CmdWinReady(), 1);
}

// Step by step, each line waits in the edit line for Return, and ticks alone
// run nothing; a comment line goes by on the next tick without one.
TEST_F(CmdWin, AStepByStepPlaybackRunsALinePerReturnAndPassesCommentsByItself) {
    Open();
    std::string f = File("steps", "one\n/* note */\ntwo\n");
    XXPlayback(0, f.c_str(), 0);
    EXPECT_EQ(Edit(), "one");
    // Ready is 1 here although the playback is still going on: it tells that the window waits for
    // input, not that the file is finished. CmdWinPlaybackRuns tells that.
    EXPECT_EQ(CmdWinReady(), 1);
    xvt_test_clock_advance(500);
    EXPECT_TRUE(fake.interp.lines.empty());
    Key('\r');
    // In step by step, Return runs the line within the key event, unlike a typed line, which waits
    // for a tick.
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"one"}));
    EXPECT_EQ(Edit(), "/* note */");
    xvt_test_clock_advance(100);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"one", "/* note */"}));
    EXPECT_EQ(Edit(), "two");
    xvt_test_clock_advance(500);
    EXPECT_EQ(fake.interp.lines.size(), 2u);
    EXPECT_EQ(CmdWinPlaybackRuns(), 1);
    Key('\r');
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"one", "/* note */", "two"}));
    EXPECT_EQ(CmdWinPlaybackRuns(), 0);
    EXPECT_EQ(CmdWinReady(), 1);
}

// A played-back "<" line starts the file it names in place of the running
// one: the rest of the first file never runs, whichever way the second
// plays ("<" continuous, "<<" a line per Return).
TEST_F(CmdWin, APlaybackLineStartingAnotherFileReplacesTheRunningOne) {
    Open();
    std::string second = File("second", "x\ny\n");
    for (bool continuous : {true, false}) {
        SCOPED_TRACE(continuous);
        fake.interp.lines.clear();
        std::string start = (continuous ? "<" : "<<") + second;
        // The fake executes no commands, so this hook does the work of the "<" line: it starts the
        // second file while the first one's line is still running.
        fake.interp.during[start] = [&] { XXPlayback(0, second.c_str(), continuous); };
        std::string first = File("first", "a\n" + start + "\nb\n");
        XXPlayback(0, first.c_str(), 1);
        xvt_test_clock_advance(1000);
        if (!continuous) {
            EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"a", start}));
            EXPECT_EQ(Edit(), "x");
            // One Return each for "x" and "y"; the ticks before ran neither.
            Key('\r');
            Key('\r');
        }
        // "b" is missing from the list because the first file was given up at its second line.
        EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"a", start, "x", "y"}));
        EXPECT_EQ(CmdWinPlaybackRuns(), 0);
        EXPECT_EQ(CmdWinReady(), 1);
    }
}

TEST_F(CmdWin, BadPlaybackFilesNeverStopTheWindow) {
    Open();
    // One character more than a playback line may have: the 512 are skipped, while the 511 of the
    // case "fits" run. Skipping does not end the file, so the lines around it still run.
    std::string longLine(512, 'k');
    struct Case {
        std::string name, content;
        bool make;
        std::vector<std::string> run;
    } cases[] = {
        {"missing", "", false, {}},
        {"binary", std::string("\x01\x02 bin") + '\0' + "zz\nafter\n", true, {"\x01\x02 bin", "after"}},
        {"long", "first\n" + longLine + "\nlast\n", true, {"first", "last"}},
        {"longfirst", longLine + "\nonly\n", true, {"only"}},
        {"fits", std::string(511, 'f') + "\n", true, {std::string(511, 'f')}},
    };
    for (const Case &c : cases) {
        fake.interp.lines.clear();
        // No test creates a file called "none", so this path stands for one that cannot be opened.
        std::string path = c.make ? File(c.name, c.content) : Path("none");
        XXPlayback(0, path.c_str(), 1);
        xvt_test_clock_advance(1000);
        // In the binary case the line ends at the zero byte: "zz" behind it is lost, but "after"
        // on the next line still runs.
        EXPECT_EQ(fake.interp.lines, c.run) << c.name;
        EXPECT_EQ(CmdWinPlaybackRuns(), 0) << c.name;
        EXPECT_EQ(CmdWinReady(), 1) << c.name;
    }
    // A directory is refused as a missing file is.
    XXPlayback(0, testing::TempDir().c_str(), 1);
    EXPECT_EQ(CmdWinPlaybackRuns(), 0);
    // The long lines were reported with their place.
    std::vector<std::string> pars = Pars(CMDWIN_PANE_DBG);
    // Line numbers in the report count from 1, so the long second line of the file is reported as
    // 2.
    EXPECT_NE(std::find(pars.begin(), pars.end(), Path("long") + ":2: line too long"), pars.end());
    EXPECT_NE(std::find(pars.begin(), pars.end(), Path("longfirst") + ":1: line too long"), pars.end());
    // The window still takes a typed line.
    fake.interp.lines.clear();
    Type("alive");
    xvt_test_clock_advance(100);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"alive"}));
}

TEST_F(CmdWin, AnEmptyPlaybackFileIsNamedInANote) {
    GuiUp up;
    up.Enter();
    Open();
    std::string f = File("empty", "");
    // Throws away the boxes recorded so far, so that the count below covers the playback alone.
    xvt_test_boxes_take();
    XXPlayback(0, f.c_str(), 1);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Could not playback any commands because\nthe playback file \"" + f +
                            "\" has no contents"),
              std::string::npos)
        << boxes[0];
    EXPECT_EQ(Edit(), "");
    // No playback was started, so the ticks find nothing to run.
    xvt_test_clock_advance(300);
    EXPECT_TRUE(fake.interp.lines.empty());
    EXPECT_EQ(CmdWinPlaybackRuns(), 0);
    up.Leave();
}

TEST_F(CmdWin, TheLayoutHidesTheListThenThePanesAsTheWindowShrinks) {
    Open();
    struct Case {
        int height;
        bool list, panes;
    } cases[] = {{380, true, true}, {125, true, true}, {120, false, true}, {60, false, false}};
    // The same window is shrunk from case to case. The list disappears between 125 and 120, the
    // panes between 120 and 60.
    for (const Case &c : cases) {
        RCT r;
        xvt_vobj_get_outer_rect(win, &r);
        RCT at;
        xvt_rect_set(&at, r.left, r.top, r.left + 420, r.top + c.height);
        xvt_vobj_move(win, &at);
        // The layout is called directly, so the result does not depend on whether the move sends a
        // size event.
        CmdWinLayout(win);
        EXPECT_EQ(xvt_vobj_is_visible(Ctl(CMDWIN_LIST)), c.list) << c.height;
        EXPECT_EQ(xvt_vobj_is_visible(Ctl(CMDWIN_SBAR)), c.panes) << c.height;
        EXPECT_EQ(CmdWinPanesShown(win), c.panes ? 1 : 0) << c.height;
    }
}

TEST_F(CmdWin, TabWithNothingSelectedCopiesTheNewestLineAndFocusesTheList) {
    Open();
    XXAddHistory(0, "older");
    XXAddHistory(0, "newest");
    xvt_scr_set_focus_vobj(Ctl(CMDWIN_EDIT));
    // Adding history selects nothing, so the list has no selection here and Tab takes the last
    // line added.
    Key('\t');
    EXPECT_EQ(Edit(), "newest");
    EXPECT_EQ(xvt_scr_get_focus_vobj(), Ctl(CMDWIN_LIST));
    // From the list, Tab leads back to the edit line, so two of them make a round trip.
    Key('\t');
    EXPECT_EQ(xvt_scr_get_focus_vobj(), Ctl(CMDWIN_EDIT));
}

}  // namespace
