// Text-edit objects on the recording back end: paragraphs and display lines,
// the origin and its call-back, the selection by mouse, painting (held back
// while suspended), and paragraphs far longer than 16-bit positions reach.
// The recording fonts: 12 points draw 8 pixels a character, 13 a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_tx.h"

namespace {

// PassOn hands every event of the window to xvt_tx_process_event, so the mouse, key and update
// events a test sends reach its text objects. Note records each call of the scroll call-back in
// calls, and Painted runs the pending update and picks the drawn texts out of the back end's log.
// Most expected numbers follow from cells of 8 by 13 pixels. Taking the log empties it, so tests
// take it before the step they want to measure.
std::vector<std::string> calls;
bool sawScrollUpdate = false;

long PassOn(WINDOW win, EVENT *ev) {
    // The question only makes sense while the update is being handled, so the answer is kept in a
    // flag for the test to read later.
    if (ev->type == E_UPDATE && xvt_tx_is_scroll_update(win))
        sawScrollUpdate = true;
    xvt_tx_process_event(win, ev);
    return 0;
}

// Gives entries such as "2/-1" after a scroll, where the line count is -1, and "18/19" after a
// removal that leaves 19 lines.
void Note(TXEDIT, int origin, int lines) { calls.push_back(std::to_string(origin) + "/" + std::to_string(lines)); }

int nestedScrolls = 0;
// Scrolls from inside the call-back. If that inner scroll called back as well, this would recurse
// until the end of the text.
void ScrollsAgain(TXEDIT tx, int, int) {
    nestedScrolls++;
    xvt_tx_scroll_vert(tx, -1);
}

class XvtTx_ : public ::testing::Test {
protected:
    WINDOW win = nullptr;
    void SetUp() override {
        xvt_test_reset(true);
        calls.clear();
        sawScrollUpdate = false;
        RCT r;
        xvt_rect_set(&r, 10, 20, 410, 320);
        win = xvt_win_create(W_DOC, &r, "pane", 0, nullptr, 0, EM_ALL, PassOn, 0);
        // Gets the events and the first paint of a new window out of the way, so that they don't
        // mix with what a test causes.
        xvt_app_process_pending_events();
        xvt_dwin_update(win);
    }
    void TearDown() override {
        xvt_vobj_destroy(win);
        xvt_test_reset(false);
    }
    // A pane of 10 lines (130 pixels) and 25 characters (200 pixels).
    TXEDIT Pane(unsigned long attrs = TX_NONE, int width = 200) {
        RCT v;
        xvt_rect_set(&v, 0, 0, width, 130);
        TXEDIT tx = xvt_tx_create(win, &v, attrs, nullptr, 0);
        // Every pane reports to Note, also while it is being filled, which is why tests clear
        // calls before the step they look at.
        xvt_tx_set_scroll_callback(tx, Note);
        return tx;
    }
    static std::string Line(TXEDIT tx, int par, int line) {
        char buf[256];
        return xvt_tx_get_line(tx, par, line, buf, sizeof buf) < 0 ? "<none>" : buf;
    }
    // The texts the last paint drew.
    std::vector<std::string> Painted() {
        // Only what is invalid gets painted. Texts already in the log are returned too, unless the
        // test took the log beforehand.
        xvt_dwin_update(win);
        std::vector<std::string> texts;
        for (const std::string &l : xvt_test_log_take())
            if (l.rfind("text ", 0) == 0)
                texts.push_back(l.substr(l.find('"')));
        return texts;
    }
    void Mouse(int type, int h, int v, bool shift = false) {
        EVENT ev{};
        ev.type = type;
        ev.v.mouse.where = PNT{(short)v, (short)h};
        ev.v.mouse.shift = shift;
        ev.v.mouse.button = XVT_BUTTON_LEFT;
        xvt_win_dispatch_event(win, &ev);
    }
    void Key(int ch) {
        EVENT ev{};
        ev.type = E_CHAR;
        ev.v.chr.ch = ch;
        // Marks the code as a key such as K_NEXT and not as a typed character.
        ev.v.chr.virtual_key = true;
        xvt_win_dispatch_event(win, &ev);
    }
};

TEST_F(XvtTx_, ParagraphsAppendedExtendedAndRemoved) {
    TXEDIT tx = Pane();
    // Position -1 adds at the end; for xvt_tx_append below it means the last paragraph.
    for (const char *t : {"one", "two", "three"})
        EXPECT_TRUE(xvt_tx_add_par(tx, -1, t));
    EXPECT_EQ(xvt_tx_get_num_pars(tx), 3);
    EXPECT_EQ(xvt_tx_get_num_lines(tx), 3);
    EXPECT_TRUE(xvt_tx_append(tx, -1, "!"));
    EXPECT_EQ(Line(tx, 2, 0), "three!");
    EXPECT_EQ(xvt_tx_get_num_lines(tx), 3);
    EXPECT_TRUE(xvt_tx_add_par(tx, 0, "zero"));
    EXPECT_TRUE(xvt_tx_rem_par(tx, 0));
    // The first removal takes "zero" and the second "one", since the rest move up by one each
    // time.
    EXPECT_TRUE(xvt_tx_rem_par(tx, 0));
    EXPECT_EQ(Line(tx, 0, 0), "two");
    EXPECT_EQ(Line(tx, 1, 0), "three!");
    EXPECT_EQ(Line(tx, 2, 0), "<none>");
    // Two paragraphs are left, so index 2 is just past the end and is refused, as is -1, which
    // here does not mean the last.
    EXPECT_FALSE(xvt_tx_rem_par(tx, 2));
    EXPECT_FALSE(xvt_tx_rem_par(tx, -1));
    xvt_tx_clear(tx);
    EXPECT_EQ(xvt_tx_get_num_lines(tx), 0);
    EXPECT_TRUE(xvt_tx_append(tx, -1, "first"));  // makes the paragraph
    EXPECT_EQ(Line(tx, 0, 0), "first");
    EXPECT_FALSE(xvt_tx_add_par(BAD_TXEDIT, -1, "x"));
}

TEST_F(XvtTx_, WrappedParagraphsBreakAfterTheLastBlankThatFits) {
    TXEDIT tx = Pane(TX_WRAP, 80);  // 10 characters
    xvt_tx_add_par(tx, -1, "the quick brown fox");
    xvt_tx_add_par(tx, -1, "abcdefghijklmnopqrstuvwxyz");
    xvt_tx_add_par(tx, -1, "");
    EXPECT_EQ(xvt_tx_get_num_par_lines(tx, 0), 2);
    // Nine letters and blanks plus the trailing blank make exactly 10 characters, so the blank
    // stays on the first line.
    EXPECT_EQ(Line(tx, 0, 0), "the quick ");
    EXPECT_EQ(Line(tx, 0, 1), "brown fox");
    // With no blank to break at, the 26 letters are cut at the full width into 10, 10 and 6.
    EXPECT_EQ(Line(tx, 1, 0), "abcdefghij");
    EXPECT_EQ(Line(tx, 1, 2), "uvwxyz");
    // The empty paragraph still takes up one line.
    EXPECT_EQ(xvt_tx_get_num_lines(tx), 2 + 3 + 1);
    RCT wider;
    xvt_rect_set(&wider, 0, 0, 400, 130);
    // 400 pixels hold 50 characters, more than any of the three paragraphs has, so moving the
    // object must wrap them anew.
    xvt_tx_move(tx, &wider);
    EXPECT_EQ(xvt_tx_get_num_lines(tx), 3);
}

TEST_F(XvtTx_, ScrollingMovesTheOriginAndCallsBackOnce) {
    TXEDIT tx = Pane();
    for (int i = 0; i < 20; i++)
        xvt_tx_add_par(tx, -1, ("line " + std::to_string(i)).c_str());
    calls.clear();
    // Negative amounts move the view down the text, positive ones back up.
    xvt_tx_scroll_vert(tx, -2);
    EXPECT_EQ(xvt_tx_get_origin(tx), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"2/-1"}));
    calls.clear();
    xvt_tx_scroll_vert(tx, 5);  // not above the top
    xvt_tx_scroll_vert(tx, 1);  // nothing moves: no call
    xvt_tx_scroll_vert(tx, -100);
    // The view stops with the last line, 19, at its top, not with the last full page, which would
    // start at 10.
    EXPECT_EQ(xvt_tx_get_origin(tx), 19);
    EXPECT_EQ(calls, (std::vector<std::string>{"0/-1", "19/-1"}));
    // Removing lines above the view keeps the same text in view.
    calls.clear();
    xvt_tx_rem_par(tx, 0);
    // One line above the view is gone, so the origin drops by one and the same line stays on top.
    EXPECT_EQ(xvt_tx_get_origin(tx), 18);
    EXPECT_EQ(calls, (std::vector<std::string>{"18/19"}));
    xvt_tx_reset(tx);
    EXPECT_EQ(xvt_tx_get_origin(tx), 0);

    xvt_tx_set_scroll_callback(tx, ScrollsAgain);
    xvt_tx_scroll_vert(tx, -1);
    EXPECT_EQ(nestedScrolls, 1);
    // The outer scroll moved one line and the nested one another, but only the outer one called
    // back.
    EXPECT_EQ(xvt_tx_get_origin(tx), 2);
}

TEST_F(XvtTx_, LinesInViewFollowTheViewAndTheLineHeight) {
    TXEDIT tx = Pane();
    for (int i = 0; i < 40; i++)
        xvt_tx_add_par(tx, -1, ("row " + std::to_string(i)).c_str());
    struct Step {
        long points;
        int height;
        int origin;  // after a page down from the top
        size_t painted;
    };
    // Lines are 13 pixels high at 12 points and 26 at 24. A page is the whole lines that fit: 130
    // / 26 = 5, while 135 / 13 gives 10 whole lines and a part of an eleventh, which is painted as
    // well.
    const Step steps[] = {
        {12, 130, 10, 10},  // 13-pixel lines
        {24, 130, 5, 5},    // 26-pixel lines
        {24, 260, 10, 10},
        {12, 135, 10, 11},  // a part line is painted, not paged
    };
    for (const Step &s : steps) {
        XVT_FNTID f = xvt_font_create();
        xvt_font_set_family(f, "fixed");
        xvt_font_set_size(f, s.points);
        xvt_tx_set_font(tx, f);
        // The object has to go on with the font after this handle is gone; the painting below
        // depends on it.
        xvt_font_destroy(f);
        RCT v;
        xvt_rect_set(&v, 0, 0, 200, s.height);
        xvt_tx_move(tx, &v);
        // The previous step left the view one page down.
        xvt_tx_reset(tx);
        xvt_test_log_take();
        xvt_dwin_invalidate_rect(win, nullptr);
        EXPECT_EQ(Painted().size(), s.painted) << s.points << " " << s.height;
        Key(K_NEXT);
        EXPECT_EQ(xvt_tx_get_origin(tx), s.origin) << s.points << " " << s.height;
    }
    XVT_FNTID got = xvt_tx_get_font(tx);
    EXPECT_EQ(xvt_font_get_size(got), 12);
    // The handle from xvt_tx_get_font belongs to the caller.
    xvt_font_destroy(got);
}

TEST_F(XvtTx_, ADragSelectsAndTheAreaReportsIt) {
    TXEDIT tx = Pane();
    for (const char *t : {"alpha", "bravo", "charlie", "delta"})
        xvt_tx_add_par(tx, -1, t);
    int v[6];
    EXPECT_FALSE(xvt_tx_get_sel(tx, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    xvt_test_log_take();
    // From bravo's third character to charlie's fifth, then the other way.
    for (bool upwards : {false, true}) {
        // Vertical positions fall in the middle of a 13 pixel line, horizontal ones a pixel past a
        // character's left edge: 2 * 8 + 1 = 17 is character 2.
        int fromV = upwards ? 2 * 13 + 6 : 13 + 6, fromH = upwards ? 4 * 8 + 1 : 2 * 8 + 1;
        int toV = upwards ? 13 + 6 : 2 * 13 + 6, toH = upwards ? 2 * 8 + 1 : 4 * 8 + 1;
        Mouse(E_MOUSE_DOWN, fromH, fromV);
        Mouse(E_MOUSE_MOVE, toH, toV);
        Mouse(E_MOUSE_UP, toH, toV);
        EXPECT_TRUE(xvt_tx_get_sel(tx, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
        EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{1, 0, 2, 3, 1, 4})) << upwards;
    }
    std::vector<std::string> log = xvt_test_log_take();
    EXPECT_NE(std::find(log.begin(), log.end(), "trap_pointer 1"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "release_pointer"), log.end());
    xvt_test_log_take();
    xvt_dwin_invalidate_rect(win, nullptr);
    // A line that is partly selected is drawn in two pieces, split where the selection begins or
    // ends.
    EXPECT_EQ(Painted(), (std::vector<std::string>{"\"alpha\"", "\"br\"", "\"avo\"", "\"char\"", "\"lie\"",
                                                   "\"delta\""}));

    Mouse(E_MOUSE_DBL, 3, 3 * 13 + 2);
    EXPECT_TRUE(xvt_tx_get_sel(tx, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    // The double click takes all five characters of "delta", although it hit the first.
    EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{3, 0, 0, 4, 1, 5}));
    // A click leaves an empty selection, a disabled object none at all.
    Mouse(E_MOUSE_DOWN, 8 + 1, 1);
    Mouse(E_MOUSE_UP, 8 + 1, 1);
    EXPECT_FALSE(xvt_tx_get_sel(tx, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    // The positions are filled in even though the answer is false. With nothing selected, start
    // and end are equal and the end is not one past.
    EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{0, 0, 1, 0, 0, 1}));
    xvt_tx_set_enabled(tx, false);
    Mouse(E_MOUSE_DBL, 3, 3);
    EXPECT_FALSE(xvt_tx_get_sel(tx, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(XvtTx_, NothingIsDrawnWhileSuspendedOrHidden) {
    TXEDIT tx = Pane();
    xvt_test_log_take();
    xvt_tx_suspend(tx);
    xvt_tx_add_par(tx, -1, "held");
    // Suspending twice does not nest: the single resume below ends both.
    xvt_tx_suspend(tx);
    xvt_dwin_invalidate_rect(win, nullptr);
    EXPECT_TRUE(Painted().empty());
    xvt_tx_resume(tx);
    // The earlier update was already used up while suspended, so resuming must itself ask for the
    // repaint. Showing the object again does the same.
    EXPECT_EQ(Painted(), (std::vector<std::string>{"\"held\""}));
    xvt_tx_set_visible(tx, false);
    xvt_dwin_invalidate_rect(win, nullptr);
    EXPECT_TRUE(Painted().empty());
    xvt_tx_set_visible(tx, true);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"\"held\""}));
}

TEST_F(XvtTx_, AScrolledViewMovesItsPixelsAndPaintsOnlyTheStrip) {
    TXEDIT tx = Pane();
    for (int i = 0; i < 20; i++)
        xvt_tx_add_par(tx, -1, ("line " + std::to_string(i)).c_str());
    // Without this the paint still due from adding the lines would mix with the scroll's own.
    xvt_dwin_update(win);
    xvt_test_log_take();
    xvt_tx_scroll_vert(tx, -1);
    std::vector<std::string> texts = Painted();
    EXPECT_TRUE(sawScrollUpdate);
    EXPECT_EQ(texts, (std::vector<std::string>{"\"line 10\""}));
}

TEST_F(XvtTx_, LinesLoggedInOneTurnMoveThePixelsOnceAndPaintTheViewOnce) {
    // A log pane: each line appended, the oldest dropped, the view following.
    TXEDIT tx = Pane();
    for (int i = 0; i < 20; i++)
        xvt_tx_add_par(tx, -1, ("line " + std::to_string(i)).c_str());
    xvt_tx_scroll_vert(tx, -10);
    xvt_dwin_update(win);
    xvt_test_log_take();
    for (int i = 20; i < 120; i++) {
        xvt_tx_add_par(tx, -1, ("line " + std::to_string(i)).c_str());
        xvt_tx_rem_par(tx, 0);
        xvt_tx_scroll_vert(tx, -1);
    }
    int scrolls = 0;
    for (const std::string &l : xvt_test_log_take())
        scrolls += l.rfind("scroll ", 0) == 0;
    // No update runs inside the loop, so after the first move the pixels no longer match the text;
    // later scrolls have to leave the view to one full paint.
    EXPECT_LE(scrolls, 1);
    std::vector<std::string> shown;
    for (int i = 110; i < 120; i++)
        shown.push_back("\"line " + std::to_string(i) + "\"");
    EXPECT_EQ(Painted(), shown);
    xvt_tx_add_par(tx, -1, "line 120");  // the next turn moves the pixels again
    xvt_tx_scroll_vert(tx, -1);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"\"line 120\""}));
}

TEST_F(XvtTx_, AnUpdateThatNoScrollCausedPaintsTheWholeView) {
    // The window clears itself whole on such an update, as panes' hosts do.
    TXEDIT tx = Pane();
    xvt_tx_add_par(tx, -1, "one");
    xvt_tx_add_par(tx, -1, "two");
    xvt_dwin_update(win);
    xvt_test_log_take();
    xvt_tx_add_par(tx, -1, "three");
    EXPECT_EQ(Painted(), (std::vector<std::string>{"\"one\"", "\"two\"", "\"three\""}));
}

TEST_F(XvtTx_, AParagraphOfAHundredThousandCharactersStaysWhole) {
    TXEDIT tx = Pane(TX_WRAP, 400);  // 50 characters a line
    std::string big(100000, 'x');
    // Varied letters make misplaced text show up, and without blanks every wrapped line is filled
    // to its full 50 characters.
    for (size_t i = 0; i < big.size(); i += 7)
        big[i] = (char)('a' + i % 26);
    ASSERT_TRUE(xvt_tx_add_par(tx, -1, big.c_str()));
    ASSERT_TRUE(xvt_tx_add_par(tx, -1, "after"));
    EXPECT_EQ(xvt_tx_get_num_chars(tx, 0), 100000);
    EXPECT_EQ(xvt_tx_get_num_par_lines(tx, 0), 2000);
    xvt_tx_set_sel(tx, 0, 70000, 70010);
    int v[6];
    EXPECT_TRUE(xvt_tx_get_sel(tx, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{0, 1400, 0, 1, 1401, 10}));

    RCT wide;
    xvt_rect_set(&wide, 0, 0, 32000, 130);
    xvt_tx_move(tx, &wide);  // no wrapping any more: one line
    // 32000 pixels hold 4000 characters, so the 100000 take 25 lines.
    EXPECT_EQ(xvt_tx_get_num_par_lines(tx, 0), 25);
    TXEDIT flat = Pane();
    xvt_tx_add_par(flat, -1, big.c_str());
    int len = 0;
    // The line comes as a pointer and a length. While it is locked the text must not change, so
    // appending fails until xvt_tx_unlock_line.
    const char *p = xvt_tx_lock_line(flat, 0, 0, &len);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(len, 100000);
    EXPECT_EQ(std::string(p, (size_t)len), big);
    EXPECT_FALSE(xvt_tx_append(flat, 0, "y"));  // locked: the pointer stays good
    xvt_tx_unlock_line(flat);
    EXPECT_TRUE(xvt_tx_append(flat, 0, "y"));
    // Room for 100001 characters and the terminating zero, which the returned length leaves out.
    std::string copy(100002, '\0');
    EXPECT_EQ(xvt_tx_get_line(flat, 0, 0, copy.data(), (int)copy.size()), 100001);
    EXPECT_EQ(copy.substr(0, 100001), big + "y");
    // Far to the right only the characters in view are drawn.
    xvt_tx_scroll_horz(flat, -80000 * 8);
    // The scroll asks for 640000 pixels, but the horizontal origin is reported as 32767, the
    // largest signed 16-bit value.
    EXPECT_EQ(xvt_tx_get_horz_origin(flat), 32767);
}

std::vector<std::string> atCreate;
long FindsPanes(WINDOW win, EVENT *ev) {
    // Looks the panes up before the event is passed on, so they must exist by the time the window
    // hears E_CREATE.
    if (ev->type == E_CREATE) {
        for (int id : {1, 2, 3}) {
            TXEDIT tx = xvt_tx_get_tx(win, id);
            RCT v;
            xvt_tx_get_view(tx, &v);
            char buf[32];
            int n = xvt_tx_get_line(tx, 0, 0, buf, sizeof buf);
            // The view is read only if the pane was found, and the buffer only if the line was, as
            // neither is filled in otherwise.
            atCreate.push_back(std::to_string(id) + (tx ? " at " + std::to_string(v.left) + "," +
                                                              std::to_string(v.top) + " \"" +
                                                              (n < 0 ? std::string() : buf) + "\""
                                                        : " none"));
        }
    }
    xvt_tx_process_event(win, ev);
    return 0;
}

TEST_F(XvtTx_, PanesOfADefinitionExistWhenTheWindowIsCreated) {
    char title[] = "Command", hello[] = "hello", hidden[] = "hidden", none[] = "";
    // The first entry describes the window, the WO_TE entries its text panes, and W_NONE ends the
    // list. The last number of a pane's entry is the id it is looked up by.
    const WIN_DEF def[] = {
        {0, W_DOC, {20, 10, 320, 410}, title, WSF_SIZE, 0, 0},
        {0, WO_TE, {5, 5, 100, 200}, hello, 0, 0, 1},
        {0, WO_TE, {5, 5, 100, 200}, hidden, CTL_FLAG_INVISIBLE, 0, 2},
        {0, W_NONE, {0, 0, 0, 0}, none, 0, 0, 0},
    };
    atCreate.clear();
    WINDOW w = xvt_win_create_def(def, nullptr, EM_ALL, FindsPanes, 0);
    ASSERT_NE(w, nullptr);
    // An invisible pane is created and found like any other; id 3 is not in the definition.
    EXPECT_EQ(atCreate, (std::vector<std::string>{"1 at 5,5 \"hello\"", "2 at 5,5 \"hidden\"", "3 none"}));
    // The hidden one is not painted.
    xvt_test_log_take();
    xvt_dwin_invalidate_rect(w, nullptr);
    xvt_dwin_update(w);
    int texts = 0;
    for (const std::string &l : xvt_test_log_take())
        texts += l.rfind("text ", 0) == 0;
    EXPECT_EQ(texts, 1);
    xvt_vobj_destroy(w);
    EXPECT_EQ(xvt_tx_get_tx(w, 1), BAD_TXEDIT);
}

TEST_F(XvtTx_, TheWindowsDestructionTakesItsObjects) {
    TXEDIT tx = Pane();
    xvt_tx_add_par(tx, -1, "gone");
    xvt_vobj_destroy(win);
    // TearDown destroys win, so it must not keep the handle of a window already gone.
    win = nullptr;
    // tx now names an object that went with its window. Queries answer with nothing, and
    // destroying it again must do no harm.
    EXPECT_EQ(xvt_tx_get_num_pars(tx), 0);
    EXPECT_EQ(xvt_tx_get_win(tx), NULL_WIN);
    xvt_tx_destroy(tx);
}

}  // namespace
