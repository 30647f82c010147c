// The kernel-object windows on the recording back end: how listers' pieces
// become lines, Refresh and Close while a command runs, the layout of a
// size event, the bars following the pane, and the Tasks window's task
// selection against a kernel whose slots the test fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "gui/framework/color.h"
#include "gui/shell/txhelp.h"
#include "gui/shell/winadm.h"
#include "gui/windows/kernelwin.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_tx.h"
#include "record/process.h"
#include "rtos/kernel.h"
#include "rtos/ks.h"
#include "support/error.h"
#include "support/res.h"

namespace {

// What the test lister prints, piece by piece ("%s" each); a piece "!"
// raises a user error instead.
std::vector<std::string> vPieces;
// Each piece goes through "%s", so a percent sign in it stays plain text. Pieces in front of a "!"
// have already been printed when the error is raised, which lets a test break a listing in the
// middle.
void PieceLister(KernelPrintFn print) {
    for (const std::string &p : vPieces) {
        if (p == "!")
            UError("lister failed");
        print("%s", p.c_str());
    }
}

std::vector<std::string> vSelectedTasks;
int SelectTask(const char *task) {
    vSelectedTasks.push_back(task);
    return 1;
}

std::vector<std::string> Lines(SLIST list) {
    std::vector<std::string> out;
    for (SLIST_ELT e = xvt_slist_get_first(list); e; e = xvt_slist_get_next(list, e))
        out.push_back(xvt_slist_get(list, e, nullptr));
    return out;
}

std::vector<std::string> Pane(TXEDIT tx) {
    std::vector<std::string> out;
    // Reads only the first line of each paragraph. That is enough as long as one listed line is
    // one paragraph and is not wrapped.
    for (int p = 0; p < xvt_tx_get_num_pars(tx); p++) {
        char buf[2048];
        xvt_tx_get_line(tx, p, 0, buf, sizeof buf);
        out.push_back(buf);
    }
    return out;
}

int Beeps(const std::vector<std::string> &log) { return (int)std::count(log.begin(), log.end(), "beep"); }

class KernelWin : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(true);
        gui_color_reset();
        SetIntRes("desktop_fontsize", 10);
        // A copy owned by the fixture. One test sets prr.sbProgram to null for a while, so
        // TearDown frees this pointer and not the field.
        program = strdup("demo.abs");
        prr.sbProgram = program;
        savedV = v;
        // The windows look for the loaded program through v, and a refresh without one only beeps.
        // Pointing v at the fixture's own record gives them a program without loading anything.
        v = &prr;
        ksKernelLoadModule();
        ksKernelSupportInit();
        vPieces.clear();
        vSelectedTasks.clear();
    }
    void TearDown() override {
        // Windows are destroyed first, while v still points at a valid record. The name is freed
        // only after v has been set back.
        for (int row = 0; row < KERNELWIN_COUNT; row++)
            if (WINDOW w = kernelwin_window(row))
                xvt_vobj_destroy(w);
        while (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
        v = savedV;
        free(program);
        // FakeKernel writes into the shared descriptor and slots. Loading the module state anew
        // removes that for the next test.
        ksKernelLoadModule();
        ksKernelSupportInit();
    }
    // The row's window as its resource lays it out: pane, button and bars
    // under the row's ids.
    WINDOW Open(int row) {
        const KernelWinRow &r = kernelwin_rows[row];
        struct Item {
            int type, id;
            RCT rect;
        };
        const Item items[] = {
            {W_DOC, 0, {60, 60, 380, 550}},
            {WC_PUSHBUTTON, r.button, {4, 4, 32, 94}},
            {WO_TE, r.pane, {36, 4, 296, 464}},
            {WC_VSCROLL, r.vbar, {36, 466, 296, 484}},
            {WC_HSCROLL, r.hbar, {298, 4, 316, 464}},
        };
        // Five items and a closing entry of type W_NONE, which ends the definition. The rectangles
        // are written as top, left, bottom, right.
        WIN_DEF def[6] = {};
        for (int i = 0; i < 5; i++) {
            def[i].wtype = items[i].type;
            def[i].rct = items[i].rect;
            def[i].text = (char *)(i == 1 ? "Refresh" : i == 0 ? r.title : "");
            def[i].ctl_id = items[i].id;
        }
        def[0].rid = r.rid;
        def[0].flags = 131;
        def[5].wtype = W_NONE;
        WINDOW task = reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
        // Row 0, the Tasks window, has an event handler of its own, as it also takes clicks on
        // task lines. The other rows get theirs by number.
        return xvt_win_create_def(def, task, EM_ALL, row == 0 ? W_TASKS_eh : kernelwin_handler(row), 0);
    }
    TXEDIT PaneOf(int row) { return xvt_tx_get_tx(kernelwin_window(row), kernelwin_rows[row].pane); }
    WINDOW Ctl(int row, int id) { return xvt_win_get_ctl(kernelwin_window(row), id); }
    // The last two parameters matter only for scroll bars: what says which part was used and pos
    // gives the thumb's position. For the button they stay 0.
    void Press(int row, int id, int what = 0, int pos = 0) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.ci.win = Ctl(row, id);
        ev.v.ctl.ci.v.scroll.what = what;
        ev.v.ctl.ci.v.scroll.pos = (short)pos;
        xvt_win_dispatch_event(kernelwin_window(row), &ev);
    }
    // Runs the update directly with the test's lister, without the button and its checks. The
    // lines go into the fixture's own list and not into the one the window keeps.
    void Refresh(int row) { kernelwins_update_pb(kernelwin_window(row), PieceLister, PaneOf(row), &lines[row]); }
    void Size(int row, int w, int h) {
        EVENT ev{};
        ev.type = E_SIZE;
        ev.v.size.width = (short)w;
        ev.v.size.height = (short)h;
        xvt_win_dispatch_event(kernelwin_window(row), &ev);
    }
    void Click(WINDOW win, int x, int y) {
        EVENT ev{};
        ev.type = E_MOUSE_DOWN;
        // The parameters are x and y, but a PNT takes the vertical coordinate first.
        ev.v.mouse.where = PNT{(short)y, (short)x};
        ev.v.mouse.button = XVT_BUTTON_LEFT;
        xvt_win_dispatch_event(win, &ev);
    }
    // A kernel with task contexts and a task listing.
    void FakeKernel() {
        // Has to run before Open, since a window fetches its first listing while it is being
        // created.
        KernelSupportInfo *info = ksKernelDescriptor();
        info->name = "rtk";
        info->present = 1;
        info->contexts_accessible = 1;
        info->display[KOK_TASKS] = 1;
        KernelSlots()->SelectTaskContext = SelectTask;
        KernelSlots()->ListTasks = PieceLister;
    }
    int LineHeight(TXEDIT tx) {
        int l = 0, a = 0, d = 0;
        XVT_FNTID font = xvt_tx_get_font(tx);
        xvt_font_get_metrics(font, &l, &a, &d);
        // The font handed out by the pane is released here, after its metrics have been read.
        xvt_font_destroy(font);
        return l + a + d;
    }
    // The y of the middle of the pane's text line.
    int LineY(TXEDIT tx, int line) {
        RCT view;
        xvt_tx_get_view(tx, &view);
        return view.top + line * LineHeight(tx) + LineHeight(tx) / 2;
    }
    PRR prr{};
    PRR *savedV = nullptr;
    char *program = nullptr;
    SLIST lines[KERNELWIN_COUNT] = {};
};

TEST_F(KernelWin, ListersPiecesBecomeLines) {
    struct Case {
        std::vector<std::string> pieces, lines;
    };
    const std::string long2000(2000, 'l'), x500(500, 'l');
    // Pieces are joined until one ends in a newline: "a" and "b\n" give "ab". A line that begins
    // with a dot is dropped whole, even at 2001 characters. Other lines are cut every 500
    // characters, so 2000 give four. A newline inside a piece does not split it, so "two\nin one"
    // stays one line.
    const Case cases[] = {
        {{"a", "b\n", ".x\n", "c\n"}, {"ab", "c"}},
        {{"first\n", "no newline at the end"}, {"first", "no newline at the end"}},
        {{long2000 + "\n"}, {x500, x500, x500, x500}},
        {{"." + long2000 + "\n", "kept\n"}, {"kept"}},
        {{x500, "+\n"}, {x500, "+"}},
        {{"", "\n", "two\nin one\n"}, {"", "two\nin one"}},
    };
    ASSERT_TRUE(Open(1));
    lines[1] = xvt_slist_create();
    for (const Case &c : cases) {
        vPieces = c.pieces;
        Refresh(1);
        EXPECT_EQ(Lines(lines[1]), c.lines) << c.pieces[0];
    }
    // The rest of one listing never starts the next one, in another window.
    ASSERT_TRUE(Open(2));
    lines[2] = xvt_slist_create();
    // This piece has no newline, so it is the kind of remainder that could be carried over. The
    // next refresh goes to another window and must show "fresh" alone.
    vPieces = {"pending"};
    Refresh(1);
    vPieces = {"fresh\n"};
    Refresh(2);
    EXPECT_EQ(Lines(lines[2]), std::vector<std::string>{"fresh"});
    EXPECT_EQ(Pane(PaneOf(2)), std::vector<std::string>{"fresh"});
    xvt_slist_destroy(lines[1]);
    xvt_slist_destroy(lines[2]);
}

TEST_F(KernelWin, EveryWindowOpensWithItsKindsListingAndIsRegistered) {
    for (int row = 0; row < KERNELWIN_COUNT; row++) {
        const KernelWinRow &r = kernelwin_rows[row];
        ASSERT_TRUE(Open(row)) << r.title;
        EXPECT_EQ(r.rid, KERNELWIN_FIRST_RID + row);
        EXPECT_EQ(r.kind, KERNELWIN_FIRST_KIND + row);
        std::vector<std::string> shown = Pane(PaneOf(row));
        // No kernel is set up here, so the listing consists of one message, and the window still
        // opens normally.
        ASSERT_EQ(shown.size(), 1u) << r.title;
        EXPECT_NE(shown[0].find("not supported by the \"No kernel detected\" kernel"), std::string::npos) << shown[0];
        EXPECT_EQ(Lines(kernelwin_lines(row)), shown);
        EXPECT_EQ(XvtWinHandleFAbstractWinId(r.kind), kernelwin_window(row)) << r.title;
    }
    EXPECT_FALSE(CmdInterpreterBusy());
}

TEST_F(KernelWin, RefreshWhileACommandRunsOnlyBeepsInEveryWindow) {
    for (int row = 0; row < KERNELWIN_COUNT; row++) {
        ASSERT_TRUE(Open(row));
        std::vector<std::string> before = Pane(PaneOf(row));
        SetCmdInterpreterBusy();
        xvt_test_log_take();
        Press(row, kernelwin_rows[row].button);
        EXPECT_EQ(Beeps(xvt_test_log_take()), 1) << kernelwin_rows[row].title;
        // The refused press must not clear a busy state that belongs to the running command.
        EXPECT_TRUE(CmdInterpreterBusy());
        EXPECT_EQ(Pane(PaneOf(row)), before);
        SetCmdInterpreterRdy();
    }
    // Without a program: a beep too.
    prr.sbProgram = nullptr;
    xvt_test_log_take();
    Press(0, kernelwin_rows[0].button);
    EXPECT_EQ(Beeps(xvt_test_log_take()), 1);
    prr.sbProgram = program;
}

TEST_F(KernelWin, CloseWhileACommandRunsBeepsAndKeepsTheWindow) {
    WINDOW win = Open(4);
    ASSERT_TRUE(win);
    EVENT close{};
    close.type = E_CLOSE;
    SetCmdInterpreterBusy();
    xvt_test_log_take();
    xvt_win_dispatch_event(win, &close);
    EXPECT_EQ(Beeps(xvt_test_log_take()), 1);
    EXPECT_EQ(kernelwin_window(4), win);
    SetCmdInterpreterRdy();
    // The same event is sent twice, so the interpreter's state alone decides the outcome. This
    // time the window goes, together with its line list and its registration.
    xvt_win_dispatch_event(win, &close);
    EXPECT_EQ(kernelwin_window(4), nullptr);
    EXPECT_EQ(kernelwin_lines(4), nullptr);
    EXPECT_EQ(XvtWinHandleFAbstractWinId(kernelwin_rows[4].kind), nullptr);
}

TEST_F(KernelWin, ASizeEventLaysOutTheControlsAndBelowTheMinimumCountsAs150By50) {
    // HISRs has its bars the other way round; Dynamic Memory its pane as 4.
    for (int row : {1, 8, 10}) {
        const KernelWinRow &r = kernelwin_rows[row];
        ASSERT_TRUE(Open(row));
        auto rects = [&] {
            std::vector<RCT> out;
            // The order fixes the indices used below: 0 is the button, 1 the vertical bar, 2 the
            // horizontal bar and 3 the pane.
            for (int id : {r.button, r.vbar, r.hbar}) {
                RCT c;
                xvt_vobj_get_outer_rect(Ctl(row, id), &c);
                out.push_back(c);
            }
            RCT p;
            xvt_tx_get_view(PaneOf(row), &p);
            out.push_back(p);
            return out;
        };
        // With a margin of 4 the button ends at 400 - 4 = 396 to the right and 300 - 4 = 296 at
        // the bottom. The other controls are checked against each other, as their sizes are not
        // fixed here.
        Size(row, 400, 300);
        std::vector<RCT> big = rects();
        // Button in the lower right corner, the vertical bar at the right
        // edge, the horizontal bar above the button row, the pane in the rest.
        EXPECT_EQ(big[0].right, 396);
        EXPECT_EQ(big[0].bottom, 296);
        EXPECT_EQ(big[1].right, 396);
        EXPECT_EQ(big[1].top, 4);
        EXPECT_EQ(big[2].bottom, big[0].top - 4);
        EXPECT_EQ(big[2].right, big[1].left - 4);
        EXPECT_EQ(big[3].bottom, big[2].top - 4);
        EXPECT_EQ(big[3].right, big[1].left - 4);
        Size(row, 150, 50);
        std::vector<RCT> minimum = rects();
        // Smaller than the minimum in both directions, so all four rectangles must be the same as
        // those for 150 by 50.
        Size(row, 20, 10);
        std::vector<RCT> tiny = rects();
        for (size_t i = 0; i < tiny.size(); i++)
            EXPECT_EQ(memcmp(&tiny[i], &minimum[i], sizeof(RCT)), 0) << r.title << " control " << i;
    }
}

TEST_F(KernelWin, TheBarsFollowScrollingInsideThePane) {
    FakeKernel();
    for (int i = 0; i < 60; i++)
        vPieces.push_back("line " + std::to_string(i) + "\n");
    ASSERT_TRUE(Open(0));
    TXEDIT tx = PaneOf(0);
    WINDOW vbar = Ctl(0, kernelwin_rows[0].vbar);
    ASSERT_EQ(xvt_tx_get_num_pars(tx), 60);
    xvt_tx_scroll_vert(tx, -7);
    EXPECT_EQ(xvt_sbar_get_pos(vbar, HVSCROLL), 7);
    int low = -1, high = -1;
    xvt_sbar_get_range(vbar, HVSCROLL, &low, &high);
    EXPECT_EQ(high, 60);
    EXPECT_EQ(xvt_sbar_get_proportion(vbar, HVSCROLL), TxLinesInView(tx));
    // The bar's own line down scrolls the pane by one line.
    Press(0, kernelwin_rows[0].vbar, SC_LINE_DOWN);
    EXPECT_EQ(xvt_tx_get_origin(tx), 8);
    EXPECT_EQ(xvt_sbar_get_pos(vbar, HVSCROLL), 8);
    // Horizontally by 10 pixels a line, to the thumb's position.
    Press(0, kernelwin_rows[0].hbar, SC_LINE_DOWN);
    EXPECT_EQ(xvt_tx_get_horz_origin(tx), 10);
    Press(0, kernelwin_rows[0].hbar, SC_THUMB, 42);
    EXPECT_EQ(xvt_tx_get_horz_origin(tx), 42);
    Press(0, kernelwin_rows[0].hbar, SC_LINE_UP);
    // The thumb sets an absolute position, 42, while the line steps are relative: 42 - 10 = 32.
    EXPECT_EQ(xvt_tx_get_horz_origin(tx), 32);
}

TEST_F(KernelWin, AClickOnATaskLineSelectsThatTaskAndNothingElseDoes) {
    FakeKernel();
    const std::string longName(40, 'n');
    vPieces = {"Id Name       State\n", " 1 \"producer\" ready\n", " 2 \"consumer\n", " 3 no quotes\n",
               " 4 \"" + longName + "\" waiting\n"};
    WINDOW win = Open(0);
    ASSERT_TRUE(win);
    TXEDIT tx = PaneOf(0);
    ASSERT_EQ(xvt_tx_get_num_pars(tx), 5);
    RCT view;
    xvt_tx_get_view(tx, &view);
    struct Case {
        int line;  // pane line clicked; 9: below the last one
        std::vector<std::string> selected;
    };
    const Case cases[] = {{0, {}}, {1, {"producer"}}, {2, {"consumer"}}, {3, {}}, {4, {std::string(31, 'n')}},
                          {9, {}}};
    for (const Case &c : cases) {
        vSelectedTasks.clear();
        Click(win, view.left + 20, LineY(tx, c.line));
        EXPECT_EQ(vSelectedTasks, c.selected) << "line " << c.line;
        EXPECT_FALSE(CmdInterpreterBusy());
    }
    // The top pixel rows of a line belong to that line.
    vSelectedTasks.clear();
    Click(win, view.left + 20, LineY(tx, 1) - LineHeight(tx) / 2 + 1);
    EXPECT_EQ(vSelectedTasks, std::vector<std::string>{"producer"});

    // Without task contexts the click is not even passed on.
    ksKernelDescriptor()->contexts_accessible = 0;
    vSelectedTasks.clear();
    Click(win, view.left + 20, LineY(tx, 1));
    EXPECT_TRUE(vSelectedTasks.empty());
}

TEST_F(KernelWin, AClickWhileACommandRunsBeepsAndLeavesTheInterpreterBusy) {
    FakeKernel();
    vPieces = {"heading\n", "\"producer\"\n"};
    WINDOW win = Open(0);
    ASSERT_TRUE(win);
    TXEDIT tx = PaneOf(0);
    RCT view;
    xvt_tx_get_view(tx, &view);
    SetCmdInterpreterBusy();
    xvt_test_log_take();
    Click(win, view.left + 20, LineY(tx, 1));
    EXPECT_EQ(Beeps(xvt_test_log_take()), 1);
    EXPECT_TRUE(vSelectedTasks.empty());
    // The click found the interpreter busy and so did not take it. It must not release it either.
    EXPECT_TRUE(CmdInterpreterBusy());
}

TEST_F(KernelWin, AUserErrorInTheListerLeavesThePaneAndItsLinesAsTheyWere) {
    FakeKernel();
    vPieces = {"heading\n", " 1 \"producer\"\n", " 2 \"consumer\"\n"};
    WINDOW win = Open(0);
    ASSERT_TRUE(win);
    TXEDIT tx = PaneOf(0);
    std::vector<std::string> before = Pane(tx);
    // Two complete lines arrive before the error. They must not replace anything, as the pane and
    // its list change only after a listing has run to its end.
    vPieces = {"other heading\n", " 1 \"idle\"\n", "!"};
    Press(0, kernelwin_rows[0].button);
    EXPECT_FALSE(CmdInterpreterBusy());
    EXPECT_EQ(Pane(tx), before);
    EXPECT_EQ(Lines(kernelwin_lines(0)), before);
    // A click still selects the task shown.
    RCT view;
    xvt_tx_get_view(tx, &view);
    Click(win, view.left + 20, LineY(tx, 2));
    EXPECT_EQ(vSelectedTasks, std::vector<std::string>{"consumer"});
}

}  // namespace
