// Text-edit helpers on the recording back end (its fonts: 13 pixels a line,
// 8 a character): lines in view, scrolling to the bottom and by scroll-bar
// action, the window's vertical scroll bar kept in step with the pane (its
// proportion never above its range), and copying the selection line by line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/shell/txhelp.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_tx.h"

namespace {

// Hands each event of the window to the text-edit objects in it. Without this the mouse events of
// the selection test would not reach the pane.
long PassOn(WINDOW win, EVENT *ev) {
    xvt_tx_process_event(win, ev);
    return 0;
}

// Fixture with one window that has a vertical scroll bar. The tests create their own panes in it
// and destroy them before TearDown destroys the window.
class TxHelp : public ::testing::Test {
protected:
    WINDOW win = nullptr;
    void SetUp() override {
        xvt_test_reset(true);
        RCT r;
        xvt_rect_set(&r, 10, 20, 410, 320);
        win = xvt_win_create(W_DOC, &r, "pane", 0, nullptr, WSF_VSCROLL, EM_ALL, PassOn, 0);
        ASSERT_NE(win, nullptr);
    }
    void TearDown() override {
        xvt_vobj_destroy(win);
        xvt_test_reset(false);
    }
    // A pane of 10 lines (130 pixels) and 25 characters, with n paragraphs.
    TXEDIT Pane(int n, unsigned long attrs = TX_NONE) {
        RCT v;
        xvt_rect_set(&v, 0, 0, 200, 130);
        TXEDIT tx = xvt_tx_create(win, &v, attrs, nullptr, 0);
        // The texts are far shorter than 25 characters, so each paragraph takes one display line
        // and n is also the number of lines. Index -1 appends.
        for (int i = 0; i < n; i++)
            xvt_tx_add_par(tx, -1, ("line " + std::to_string(i)).c_str());
        return tx;
    }
    // Takes the horizontal position first, whereas PNT stores the vertical one first; hence the
    // swap.
    void Mouse(int type, int h, int v) {
        EVENT ev{};
        ev.type = type;
        ev.v.mouse.where = PNT{(short)v, (short)h};
        ev.v.mouse.button = XVT_BUTTON_LEFT;
        xvt_win_dispatch_event(win, &ev);
    }
    struct Bar {
        int min, max, pos, prop;
    };
    // The bar's states logged since the last take.
    std::vector<Bar> BarLog() {
        std::vector<Bar> bars;
        for (const std::string &l : xvt_test_log_take()) {
            Bar b{};
            int id = 0;
            // Only a log entry that yields all five numbers is a state of the vertical bar; others
            // are skipped.
            if (sscanf(l.c_str(), "sbar %d v %d..%d at %d prop %d", &id, &b.min, &b.max, &b.pos, &b.prop) == 5)
                bars.push_back(b);
        }
        return bars;
    }
    // Reads the bar as it stands now, while BarLog gives each state it passed through on the way.
    Bar Now() {
        Bar b{};
        xvt_sbar_get_range(win, VSCROLL, &b.min, &b.max);
        b.pos = xvt_sbar_get_pos(win, VSCROLL);
        b.prop = xvt_sbar_get_proportion(win, VSCROLL);
        return b;
    }
};

TEST_F(TxHelp, ScrollingToTheBottomShowsTheLastLineAtTheBottom) {
    struct Case {
        int lines, origin, expected;
    };
    // 25 lines in a view of 10 put the last line at the bottom when the origin is 25 - 10 = 15. An
    // origin already past that, 18, is left alone, and a text that fits stays at 0.
    const std::vector<Case> cases = {{25, 0, 15}, {25, 15, 15}, {25, 18, 18}, {4, 0, 0}, {10, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " from " + std::to_string(c.origin));
        TXEDIT tx = Pane(c.lines);
        EXPECT_EQ(TxLinesInView(tx), 10);
        // A negative amount moves the text up, so scrolling by -18 gives origin 18.
        xvt_tx_scroll_vert(tx, -c.origin);
        TxScrollToBottom(tx);
        EXPECT_EQ(xvt_tx_get_origin(tx), c.expected);
        xvt_tx_destroy(tx);
    }
}

TEST_F(TxHelp, AScrollBarActionMovesTheOrigin) {
    struct Case {
        int action, pos, expected;
    };
    // Each action starts at origin 10 in 40 lines. A line moves it by 1 and a page by the 10 lines
    // in view, giving 0 or 20. The thumb actions take pos as the new origin, and SC_NONE ignores
    // its pos of 3.
    const std::vector<Case> cases = {
        {SC_LINE_UP, 0, 9},   {SC_LINE_DOWN, 0, 11},  {SC_PAGE_UP, 0, 0},  {SC_PAGE_DOWN, 0, 20},
        {SC_THUMB, 4, 4},     {SC_THUMBTRACK, 17, 17}, {SC_NONE, 3, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.action));
        TXEDIT tx = Pane(40);
        xvt_tx_scroll_vert(tx, -10);
        TxDoVScroll(tx, c.action, c.pos);
        EXPECT_EQ(xvt_tx_get_origin(tx), c.expected);
        xvt_tx_destroy(tx);
    }
}

// The end state alone is not enough: the proportion must fit the range after each single step.
// Growing from 0..5 needs the wider range before proportion 10, and shrinking to 0..12 needs the
// proportion of 60 lowered before the range.
TEST_F(TxHelp, TheScrollBarFollowsThePaneAndNeverHoldsMoreThanItsRange) {
    struct Case {
        const char *name;
        Bar before;
        int lines, origin, fRange, fPos;
        Bar after;
        int origin_after;
    };
    const std::vector<Case> cases = {
        {"a growing pane widens a narrow bar", {0, 5, 0, 5}, 30, 3, 1, 1, {0, 30, 3, 10}, 3},
        {"a shrinking pane narrows a wide bar", {0, 100, 40, 60}, 12, 0, 1, 0, {0, 12, 0, 10}, 0},
        {"fewer lines than the view set the range anyway", {0, 100, 50, 50}, 4, 0, 0, 1, {0, 10, 0, 10}, 0},
        {"an origin beyond the end is pulled back", {0, 30, 0, 10}, 30, 25, 0, 1, {0, 30, 20, 10}, 20},
        {"nothing asked, nothing done", {0, 7, 2, 3}, 30, 25, 0, 0, {0, 7, 2, 3}, 25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Range first, then proportion, then position, so each value already fits the range when
        // it is set.
        xvt_sbar_set_range(win, VSCROLL, c.before.min, c.before.max);
        xvt_sbar_set_proportion(win, VSCROLL, c.before.prop);
        xvt_sbar_set_pos(win, VSCROLL, c.before.pos);
        TXEDIT tx = Pane(c.lines);
        xvt_tx_scroll_vert(tx, -c.origin);
        ASSERT_EQ(xvt_tx_get_origin(tx), c.origin);
        // Drops the states logged by the setup, so the loop below judges only those that the call
        // under test produced.
        xvt_test_log_take();
        TxSetScrollRangeAndPos(win, tx, c.fRange, c.fPos);
        for (const Bar &b : BarLog())
            EXPECT_LE(b.prop, b.max - b.min) << b.min << ".." << b.max << " prop " << b.prop;
        Bar now = Now();
        EXPECT_EQ(now.min, c.after.min);
        EXPECT_EQ(now.max, c.after.max);
        EXPECT_EQ(now.pos, c.after.pos);
        EXPECT_EQ(now.prop, c.after.prop);
        EXPECT_EQ(xvt_tx_get_origin(tx), c.origin_after);
        xvt_tx_destroy(tx);
    }
}

TEST_F(TxHelp, TheScrollCallBackSetsWhatChanged) {
    TXEDIT tx = Pane(0);
    // Installed while the pane is still empty, so all 30 additions are reported and the range can
    // grow to 30 without a direct call.
    xvt_tx_set_scroll_callback(tx, TxScrollCallback);
    for (int i = 0; i < 30; i++)
        xvt_tx_add_par(tx, -1, "x");
    EXPECT_EQ(Now().max, 30);
    xvt_tx_scroll_vert(tx, -7);
    EXPECT_EQ(Now().pos, 7);
    xvt_tx_destroy(tx);
}

// The pane wraps at 25 characters, so the two middle paragraphs take several display lines. The
// expected list has one entry per display line, with the first and last cut where the drag began
// and ended.
TEST_F(TxHelp, TheSelectedTextIsItsDisplayLinesCutAtBothEnds) {
    TXEDIT tx = Pane(0, TX_WRAP);
    const char *pars[] = {"alpha bravo", "one two three four five six seven eight nine",
                          "charlie delta echo foxtrot golf hotel", "india"};
    for (const char *p : pars)
        xvt_tx_add_par(tx, -1, p);
    // The wrapped line count is asked for and not assumed, because the drag's end point is
    // computed from it.
    int middle = xvt_tx_get_num_par_lines(tx, 1);
    ASSERT_GE(middle, 2);
    ASSERT_GE(xvt_tx_get_num_par_lines(tx, 2), 2);
    // From "bravo" to the fourth character of the third paragraph's first
    // line, whose second line is not selected.
    Mouse(E_MOUSE_DOWN, 6 * 8 + 1, 6);
    Mouse(E_MOUSE_MOVE, 4 * 8 + 1, (1 + middle) * 13 + 6);
    Mouse(E_MOUSE_UP, 4 * 8 + 1, (1 + middle) * 13 + 6);
    int v[6];
    ASSERT_TRUE(TxGetSelectedArea(tx, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    std::vector<std::string> expected = {"bravo"};
    for (int line = 0; line < middle; line++) {
        // TxGetLine returns a heap copy, which the caller frees.
        char *text = TxGetLine(tx, 1, line);
        expected.push_back(text);
        free(text);
    }
    expected.push_back("char");
    SLIST got = TxGetSelectedText(tx);
    ASSERT_NE(got, nullptr);
    std::vector<std::string> texts;
    // The texts are copied into strings because the list is destroyed before the comparison.
    for (SLIST_ELT e = xvt_slist_get_first(got); e; e = xvt_slist_get_next(got, e))
        texts.push_back(xvt_slist_get(got, e, nullptr));
    xvt_slist_destroy(got);
    EXPECT_EQ(texts, expected);
    // No selection: an empty list; a line that is not there: an empty copy.
    xvt_tx_set_sel(tx, 0, 2, 2);
    got = TxGetSelectedText(tx);
    // An empty selection still gives a real list, which has to be destroyed like a filled one.
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(xvt_slist_count(got), 0);
    xvt_slist_destroy(got);
    // Paragraph 9 does not exist among the four, yet the result is a string to be freed and not
    // null.
    char *none = TxGetLine(tx, 9, 0);
    EXPECT_STREQ(none, "");
    free(none);
    xvt_tx_destroy(tx);
}

}  // namespace
