// The stack window on the recording back end with the recording fake of
// the interpreter and a stack listing of the test's own: clicks and keys on
// the frames and the command lines they issue, the toolbar's buttons without
// a selection, rebuilds of a shorter stack, copying, scrolling and the
// toolbar's toggle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd/shell_hooks.h"
#include "gui/shell/clipboard.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/invoke.h"
#include "gui/shell/pictbutton.h"
#include "gui/shell/winadm.h"
#include "gui/testing/fake_interp.h"
#include "gui/testing/toolbar_pictures.h"
#include "gui/windows/stackwin.h"
#include "gui/windows/windows.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_toolbar.h"
#include "record/process.h"
#include "support/res.h"

namespace {

// Shared between the tests and TestListing, which takes no argument and so has to read the frames
// from here. Changing it has no effect on an open window until a rebuild runs the listing again.
std::vector<std::string> gFrames;

// Takes the place of stackwin_listing during a test. Each frame goes out through the XXAddStr hook
// with its own newline, so one entry of gFrames becomes one line of the window.
void TestListing() {
    for (const std::string &f : gFrames)
        shell_hooks.XXAddStr(&vrgDspWin[DSP_STACK].out, (f + "\n").c_str(), 0);
}

std::vector<std::string> Frames(int n) {
    std::vector<std::string> frames;
    for (int i = 0; i < n; i++)
        frames.push_back("frame" + std::to_string(i) + "  demo.c line " + std::to_string(10 + i));
    return frames;
}

class StackWin : public ::testing::Test {
  public:
    fake_interp::Scope fake;
    GuiUp gui;
    PRR pr{};
    PRR *savedV = nullptr;
    void (*savedListing)(void) = nullptr;
    WINDOW win = nullptr;

    void SetUp() override {
        xvt_test_reset(false);
        DeleteAllRes();
        gui.Enter();
        savedV = v;
        // On the heap because TearDown releases it with free(); a test that frees it earlier must
        // leave a null pointer behind.
        pr.sbProgram = strdup("demo.abs");
        v = &pr;
        savedListing = stackwin_listing;
        stackwin_listing = TestListing;
        gFrames = Frames(4);
    }
    void TearDown() override {
        // The table tests destroy their windows themselves and null win, so only a window that is
        // still open is destroyed here.
        if (win && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        stackwin_listing = savedListing;
        v = savedV;
        free(pr.sbProgram);
        // Keeps a busy state left by one test from reaching the next.
        while (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
        gui.Leave();
        xvt_test_reset(false);
        DeleteAllRes();
    }
    // The resource is set before the window is created, so the toolbar starts out shown or hidden
    // as asked. A failed ASSERT here returns from Open only, not from the test that called it.
    void Open(bool toolbarHidden = false) {
        SetBoolRes("stack_toolbar_hidden", toolbarHidden);
        win = reinterpret_cast<WINDOW>(invoke(STACKWIN_RID, nullptr));
        ASSERT_NE(win, nullptr);
        ASSERT_EQ(XvtWinHandleFAbstractWinId(AWI_STACK), win);
    }
    // Looked up anew through win on each call, so it may be used only between Open and the
    // destruction of the window.
    StackWinData *D() { return reinterpret_cast<StackWinData *>(xvt_vobj_get_data(win)); }
    void Send(EVENT ev) { xvt_win_dispatch_event(win, &ev); }
    // A mouse event on the row of the line (from 1).
    EVENT Mouse(int type, int line, int button = XVT_BUTTON_LEFT) {
        EVENT ev{};
        ev.type = type;
        ev.v.mouse.button = button;
        ev.v.mouse.where.h = 10;
        ev.v.mouse.where.v = static_cast<short>(D()->topOffset + D()->lineHeight * (line - D()->firstLine) + 1);
        return ev;
    }
    void Click(int line) { Send(Mouse(E_MOUSE_DOWN, line)); }
    void DoubleClick(int line) {
        // The press comes first and selects the line, so the double click acts on a selection that
        // is already made.
        Click(line);
        Send(Mouse(E_MOUSE_DBL, line));
    }
    void Key(int ch) {
        EVENT ev{};
        ev.type = E_CHAR;
        ev.v.chr.ch = ch;
        Send(ev);
    }
    void Button(int id) {
        // The event carries only a pointer to this local, which is valid just until Button
        // returns.
        TOOLBAR_EVENT tb{id, nullptr, 0};
        EVENT ev{};
        ev.type = E_USER;
        ev.v.user.id = STACKWIN_TOOLBAR_ID;
        ev.v.user.ptr = &tb;
        Send(ev);
    }
    std::vector<std::string> &Lines() { return fake.interp.lines; }
};

TEST_F(StackWin, ClicksAndKeysSelectFramesAndIssueTheirCommands) {
    struct Case {
        const char *what;
        bool toolbarHidden;
        // A plain function pointer, so the lambdas can capture nothing and get the fixture as an
        // argument.
        void (*act)(StackWin *t);
        std::vector<std::string> lines;
        int selected;
    } cases[] = {
        {"double click on line 3", false, [](StackWin *t) { t->DoubleClick(3); }, {"2 bU"}, 3},
        {"click, toolbar shown", false, [](StackWin *t) { t->Click(2); }, {}, 2},
        {"click, toolbar hidden", true, [](StackWin *t) { t->Click(2); }, {"1 e"}, 2},
        {"click below the last line", true, [](StackWin *t) { t->Click(6); }, {}, 0},
        {"double click below the last line", false, [](StackWin *t) { t->DoubleClick(6); }, {}, 0},
        {"Down without a selection", false, [](StackWin *t) { t->Key(K_DOWN); }, {}, 1},
        {"Up on the first line", false, [](StackWin *t) { t->Key(K_DOWN); t->Key(K_UP); }, {}, 1},
        {"Down past the last line", false,
         [](StackWin *t) { for (int i = 0; i < 6; i++) t->Key(K_DOWN); }, {}, 4},
        {"Return on line 2", false, [](StackWin *t) { t->Click(2); t->Key('\r'); }, {"1 e"}, 2},
        {"blank without a selection", false, [](StackWin *t) { t->Key(' '); }, {}, 0},
        {"popup Find Call Site", false,
         [](StackWin *t) {
             t->Click(4);
             xvt_test_script_popup(1000);
             t->Send(t->Mouse(E_MOUSE_DOWN, 1, XVT_BUTTON_RIGHT));
         },
         {"3 e"}, 4},
    };
    for (const Case &c : cases) {
        Open(c.toolbarHidden);
        c.act(this);
        EXPECT_EQ(Lines(), c.lines) << c.what;
        EXPECT_EQ(D()->selected, c.selected) << c.what;
        EXPECT_EQ(StackWinSelectedItem(), c.selected) << c.what;
        xvt_vobj_destroy(win);
        win = nullptr;
        // The recorded lines belong to the fake and outlive the window, so they are emptied before
        // the next case.
        Lines().clear();
    }
}

TEST_F(StackWin, KeysOnlyBeepWhileTheInterpreterIsBusy) {
    xvt_test_reset(true);
    gui.Enter();
    Open(true);
    Click(2);
    // With the toolbar hidden the click has already issued a command. Lines and log are both
    // emptied so that the checks see only what the two keys cause.
    Lines().clear();
    xvt_test_log_take();
    SetCmdInterpreterBusy();
    // When not busy, this key would move the selection to 3 and Return would issue a command; here
    // each should add one beep and nothing else.
    Key(K_DOWN);
    Key('\r');
    SetCmdInterpreterRdy();
    EXPECT_EQ(D()->selected, 2);
    EXPECT_TRUE(Lines().empty());
    std::vector<std::string> log = xvt_test_log_take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "beep"), 2);
}

TEST_F(StackWin, ButtonsThatNeedAFrameSayWhatIsMissing) {
    struct Case {
        int button;
        const char *box;
    } cases[] = {
        {383, "Cannot go to the caller position because there is no stack item selected."},
        {384, "Cannot show the caller position because there is no stack item selected."},
        {314, "Cannot change the location because there is no stack item selected."},
    };
    Open();
    // Drops boxes raised so far, so that the count of one below belongs to the button alone.
    xvt_test_boxes_take();
    for (const Case &c : cases) {
        Button(c.button);
        std::vector<std::string> boxes = xvt_test_boxes_take();
        ASSERT_EQ(boxes.size(), 1u) << c.button;
        EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
    }
    EXPECT_TRUE(Lines().empty());
    // With a frame chosen the call site is found.
    Click(3);
    // A click with the toolbar shown issues nothing, so the "2 e" expected below comes from the
    // button.
    Button(383);
    EXPECT_TRUE(xvt_test_boxes_take().empty());
    EXPECT_EQ(Lines(), std::vector<std::string>{"2 e"});
}

TEST_F(StackWin, AControlEventIsReportedAsUnrecognized) {
    Open();
    xvt_test_boxes_take();
    EVENT ev{};
    // Toolbar buttons arrive as E_USER events, so a plain control event has no handler in this
    // window and ends in a message box.
    ev.type = E_CONTROL;
    ev.v.ctl.id = 77;
    Send(ev);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Unrecognized control in \"W_STACK\""), std::string::npos) << boxes[0];
}

TEST_F(StackWin, AShorterStackKeepsTheSelectionWithinIt) {
    gFrames = Frames(6);
    Open();
    Click(6);
    ASSERT_EQ(D()->selected, 6);
    gFrames = Frames(3);
    InvalidateStackWindow(0);
    EXPECT_EQ(D()->lineCount, 3);
    EXPECT_EQ(D()->selected, 3);
    // A longer stack again keeps the selection where it is.
    gFrames = Frames(8);
    // This rebuild goes through the hook instead of the direct call. The selection stays at 3 and
    // doesn't return to the earlier 6.
    window_hooks.InvalidateStackWindow();
    EXPECT_EQ(D()->lineCount, 8);
    EXPECT_EQ(D()->selected, 3);
}

TEST_F(StackWin, WithoutAProgramTheWindowKeepsWhatItShows) {
    Open();
    ASSERT_EQ(D()->lineCount, 4);
    free(pr.sbProgram);
    pr.sbProgram = nullptr;
    // Nine frames make an unwanted rebuild visible, as the line count would then change from 4 to
    // 9.
    gFrames = Frames(9);
    InvalidateStackWindow(0);
    EXPECT_EQ(D()->lineCount, 4);
}

TEST_F(StackWin, CtrlCCopiesEveryLine) {
    Open();
    // 3 is the character code of Ctrl+C; K_COPY has to give the same result. No line is selected,
    // since the whole listing is copied.
    for (int key : {3, static_cast<int>(K_COPY)}) {
        // Replaces what the previous key copied, so that old text can't satisfy the check for this
        // one.
        clipboard_put_text(nullptr, 0, 0);
        Key(key);
        char *text = clipboard_get_text_data(0);
        ASSERT_NE(text, nullptr) << key;
        std::string expect;
        for (const std::string &f : gFrames)
            expect += f + "\n";
        EXPECT_EQ(text, expect) << key;
        clipboard_free_gotten_data(text);
    }
}

TEST_F(StackWin, ScrollingStaysWithinTheLines) {
    struct Case {
        int frames;
        int what;
        short pos;
        int first;
    } cases[] = {
        {4, SC_LINE_DOWN, 0, 1},
        {4, SC_PAGE_DOWN, 0, 1},
        {200, SC_LINE_DOWN, 0, 2},
        {200, SC_THUMB, 50, 50},
        {200, SC_THUMB, 5000, -1},  // -1: the last page
        {200, SC_LINE_UP, 0, 1},
    };
    for (const Case &c : cases) {
        gFrames = Frames(c.frames);
        Open();
        EVENT ev{};
        ev.type = E_VSCROLL;
        ev.v.scroll.what = c.what;
        ev.v.scroll.pos = c.pos;
        Send(ev);
        int expect = c.first >= 0 ? c.first : c.frames - D()->rowsInView + 1;
        EXPECT_EQ(D()->firstLine, expect) << c.frames << " " << c.what;
        xvt_vobj_destroy(win);
        win = nullptr;
    }
}

TEST_F(StackWin, TheToolbarToggleMovesTheTextAndChangesWhatAClickDoes) {
    Open();
    ASSERT_GT(D()->topOffset, 0);
    int rowsShown = D()->rowsInView;
    // The toggle call is given no state of its own, so the resource is changed first and the
    // window then follows it.
    SetBoolRes("stack_toolbar_hidden", true);
    ToggleStackToolbar(0);
    EXPECT_EQ(D()->topOffset, 0);
    EXPECT_GT(D()->rowsInView, rowsShown);
    Click(2);
    EXPECT_EQ(Lines(), std::vector<std::string>{"1 e"});
    SetBoolRes("stack_toolbar_hidden", false);
    ToggleStackToolbar(0);
    EXPECT_GT(D()->topOffset, 0);
    EXPECT_EQ(D()->rowsInView, rowsShown);
    // After hiding and showing again, the toolbar must have its buttons back, not just the space
    // above the text.
    EXPECT_NE(toolbar_get_ctl_window(D()->toolbar, 383), nullptr);
}

// Each button of the toolbar draws its picture (a button without the
// picture buttons' handler draws a blank face).
TEST_F(StackWin, EveryToolbarButtonDrawsItsPicture) {
    xvt_test_reset(true);
    // Registered after the reset and before Open, so the pictures are there when the toolbar's
    // buttons are created.
    toolbar_testing::RegisterPictures({324, 383, 323, 384, 314});
    Open();
    toolbar_testing::ExpectButtonsDrawPictures(D()->toolbar, {324, 383, 323, 384, 314});
}

}  // namespace
