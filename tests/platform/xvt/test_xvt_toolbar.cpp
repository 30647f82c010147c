// The toolbar and its buttons on the recording back end: the strip's
// layout, presses of picture and toggle buttons reported to the toolbar's
// parent, disabled states, and the buttons' own handling of the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvt_toolbar.h"
#include "platform/xvt/xvtcm.h"

namespace {

// Host, the window procedure of the toolbar's parent, writes what it hears into seen and copies
// the latest press into lastPress. The fixture builds a fresh strip for each test with a picture
// button, a spacer and a toggle button, then empties the back end's log. Tests send mouse events
// straight to a button's window and compare the button's state, seen and the log with what they
// expect. Because seen gathers entries until it is cleared, tests clear it between steps.
std::vector<std::string> seen;
TOOLBAR_EVENT lastPress{};

long Host(WINDOW win, EVENT *ev) {
    xvtcm_parent_event(win, ev);
    if (ev->type == E_USER && ev->v.user.ptr) {
        // Copied by value, so the tests can read the press after the dispatch has returned.
        lastPress = *(TOOLBAR_EVENT *)ev->v.user.ptr;
        seen.push_back("user " + std::to_string(ev->v.user.id) + " button " + std::to_string(lastPress.id));
    }
    if (ev->type == E_CONTROL)
        seen.push_back("control " + std::to_string(ev->v.ctl.id));
    return 0;
}

// The application's part of a picture button: it draws the face itself.
long PicButton(WINDOW ctl, EVENT *ev) {
    if (ev->type == E_UPDATE) {
        // Returning here keeps the update from toglbutn_eh, so the control draws no face of its
        // own; every other event still goes on to it.
        seen.push_back("face");
        return 0;
    }
    if (ev->type == E_USER)
        seen.push_back("button user " + std::to_string(ev->v.user.id));
    return toglbutn_eh(ctl, ev);
}

// LEFT_START, TOP_OFFSET and HEIGHT fix the rectangles the layout test expects; the count passed
// with this array must stay 11.
const char *const kToolbarProps[] = {"Task toolbar", "DEBUG=FALSE", "HORIZONTAL=TRUE", "LEFT_OFFSET=0",
                                     "LEFT_START=6", "PLAIN=FALSE", "TEXT_COLOR=BLACK", "FILL_COLOR=LTGRAY",
                                     "TOP_OFFSET=3", "VERTICAL=FALSE", "HEIGHT=43"};

class XvtToolbar : public ::testing::Test {
protected:
    WINDOW host = nullptr, tb = nullptr, pic = nullptr, tog = nullptr;
    void SetUp() override {
        xvt_test_reset(true);
        seen.clear();
        lastPress = TOOLBAR_EVENT{};
        RCT r;
        xvt_rect_set(&r, 10, 20, 410, 320);
        host = xvt_win_create(W_DOC, &r, "host", 0, nullptr, 0, EM_ALL, Host, 0);
        xvt_rect_set(&r, 0, 0, 300, 43);
        tb = toolbar_create(900, &r, kToolbarProps, 11, host, 510, 143, "", nullptr);
        pic = toolbar_add_control(tb, TOOLBAR_PICTURE, 301, 301, "", "Stop program or command");
        toolbar_add_control(tb, TOOLBAR_SPACER, 0, 0, "", "");
        tog = toolbar_add_control(tb, TOOLBAR_TOGGLE, 302, 302, "", "Reset");
        // Drops what building the strip logged, so a test reads only entries it caused.
        xvt_test_log_take();
    }
    void TearDown() override { xvt_test_reset(false); }
    static void Mouse(WINDOW w, int type, int h = 10, int v = 10, int button = XVT_BUTTON_LEFT) {
        EVENT ev{};
        ev.type = type;
        // PNT takes the vertical position first, the reverse of this helper's parameters.
        ev.v.mouse.where = PNT{(short)v, (short)h};
        ev.v.mouse.button = button;
        xvt_win_dispatch_event(w, &ev);
    }
    // Only the release point can be chosen here; the press is at 10,10, inside a button 37 pixels
    // square.
    static void Click(WINDOW w, int h = 10, int v = 10) {
        Mouse(w, E_MOUSE_DOWN);
        Mouse(w, E_MOUSE_UP, h, v);
    }
    static std::string Title(WINDOW w) {
        char buf[32];
        return toglbutn_get_title(w, buf, sizeof buf) ? buf : "?";
    }
};

TEST_F(XvtToolbar, ButtonsAreLaidOutFromTheProperties) {
    ASSERT_TRUE(tb && pic && tog);
    RCT r;
    xvt_vobj_get_outer_rect(pic, &r);
    // The left edge is LEFT_START, 6, and the top is TOP_OFFSET, 3. The side is 43 - 2 * 3 = 37,
    // which gives right 43 and bottom 40.
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{6, 3, 43, 40}));
    xvt_vobj_get_outer_rect(tog, &r);
    // The first button ends at 43 and this one starts at 51, so the spacer between them accounts
    // for 8 pixels.
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{51, 3, 88, 40}));
    EXPECT_EQ(Title(pic), "#301");
    EXPECT_EQ(toolbar_get_ctl_window(tb, 302), tog);
    EXPECT_EQ(toolbar_get_ctl_window(tb, 0), nullptr);  // spacers are no buttons
    EXPECT_STREQ(toolbar_get_description(tb, 301), "Stop program or command");
    EXPECT_FALSE(toglbutn_is_toggle(pic));
    EXPECT_TRUE(toglbutn_is_toggle(tog));
    // A control type the toolbar does not know yields null instead of a button.
    EXPECT_EQ(toolbar_add_control(tb, 6, 303, 303, "", ""), nullptr);
}

TEST_F(XvtToolbar, APressNamesTheButtonsWindowAndPushButtonsComeBackUp) {
    Mouse(pic, E_MOUSE_DOWN);
    EXPECT_EQ(toglbutn_get_state(pic), TB_PRESSED);
    // Taken between press and release, so the pointer's release must come from the press itself.
    std::vector<std::string> log = xvt_test_log_take();
    EXPECT_NE(std::find(log.begin(), log.end(), "release_pointer"), log.end());
    Mouse(pic, E_MOUSE_UP);
    EXPECT_EQ(toglbutn_get_state(pic), TB_UP);
    // Down and up together make one report. It carries the toolbar's id, 900, as the event id, and
    // the button's id inside the TOOLBAR_EVENT.
    EXPECT_EQ(seen, (std::vector<std::string>{"user 900 button 301"}));
    EXPECT_EQ(lastPress.win, pic);

    seen.clear();
    Click(tog);
    EXPECT_EQ(toglbutn_get_state(tog), TB_DOWN);
    EXPECT_EQ(lastPress.state, TB_DOWN);
    Click(tog);
    EXPECT_EQ(toglbutn_get_state(tog), TB_UP);
    EXPECT_EQ(seen, (std::vector<std::string>{"user 900 button 302", "user 900 button 302"}));

    // Released away from the button: no press, the state comes back.
    seen.clear();
    // Leaves the toggle down and puts one entry in seen, the only one the last check of this test
    // allows.
    Click(tog);
    Mouse(tog, E_MOUSE_DOWN);
    EXPECT_EQ(toglbutn_get_state(tog), TB_DOWN_PRESSED);
    // 100 lies beyond the 37 pixel width, so the toggle falls back to TB_DOWN, the state it had
    // before the press.
    Mouse(tog, E_MOUSE_UP, 100, 10);
    EXPECT_EQ(toglbutn_get_state(tog), TB_DOWN);
    Mouse(pic, E_MOUSE_DOWN, 10, 10, XVT_BUTTON_RIGHT);
    Mouse(pic, E_MOUSE_UP, 10, 10, XVT_BUTTON_RIGHT);
    EXPECT_EQ(seen, (std::vector<std::string>{"user 900 button 302"}));
}

TEST_F(XvtToolbar, DisabledButtonsIgnorePresses) {
    for (int state : {TB_DISABLED, TB_DOWN_DISABLED}) {
        toglbutn_set_state(tog, state);
        Click(tog);
        EXPECT_EQ(toglbutn_get_state(tog), state);
    }
    toglbutn_set_state(tog, 6);  // no such state
    // The refused value leaves the state set by the loop's last round.
    EXPECT_EQ(toglbutn_get_state(tog), TB_DOWN_DISABLED);
    EXPECT_TRUE(seen.empty());
}

TEST_F(XvtToolbar, TheApplicationDrawsTheFaceAndHearsThePointer) {
    xvtcm_set_handler(pic, PicButton);
    EVENT mv{};
    mv.type = E_MOUSE_MOVE;
    xvt_win_dispatch_event(pic, &mv);
    // A move over the strip itself tells the button that the pointer has left it: 100 is the
    // enter, 101 the leave.
    xvt_win_dispatch_event(tb, &mv);
    xvt_dwin_invalidate_rect(pic, nullptr);
    xvt_dwin_update(pic);
    EXPECT_EQ(seen, (std::vector<std::string>{"button user 100", "button user 101", "face"}));
    // Without an application handler the control draws a plain face.
    RCT r;
    xvt_rect_set(&r, 200, 200, 260, 230);
    const char *labels[] = {"Go", "STATE=PUSH"};
    // The parent is the host, not a toolbar, so the press below arrives as E_CONTROL with id 5 and
    // no TOOLBAR_EVENT.
    WINDOW go = toglbutn_create(5, &r, labels, 2, host, 0, 0, nullptr);
    xvt_test_log_take();
    xvt_dwin_update(go);
    std::vector<std::string> log = xvt_test_log_take();
    bool drewTitle = std::any_of(log.begin(), log.end(), [](const std::string &l) {
        return l.rfind("text ", 0) == 0 && l.find("\"Go\"") != std::string::npos;
    });
    EXPECT_TRUE(drewTitle);
    seen.clear();
    Click(go);
    EXPECT_EQ(seen, (std::vector<std::string>{"control 5"}));
}

// A button destroyed on its own is no longer found, and a later one of
// the same id is.
TEST_F(XvtToolbar, ADestroyedButtonIsNotFound) {
    // Shares id 301 with pic while both exist; the title number 900 plays no part in the lookup.
    WINDOW twin = toolbar_add_control(tb, TOOLBAR_PICTURE, 301, 900, "", "Second stop");
    ASSERT_NE(twin, nullptr);
    xvt_vobj_destroy(pic);
    EXPECT_EQ(toolbar_get_ctl_window(tb, 301), twin);
    EXPECT_STREQ(toolbar_get_description(tb, 301), "Second stop");
    xvt_vobj_destroy(twin);
    EXPECT_EQ(toolbar_get_ctl_window(tb, 301), nullptr);
    // An unknown id gives an empty string, not null, so a caller can use the result directly.
    EXPECT_STREQ(toolbar_get_description(tb, 301), "");
    EXPECT_EQ(toolbar_get_ctl_window(tb, 302), tog);
}

TEST_F(XvtToolbar, DeletingTheControlsLeavesNone) {
    toolbar_del_controls(tb);
    EXPECT_FALSE(xvt_win_is_valid(pic));
    EXPECT_EQ(toolbar_get_ctl_window(tb, 301), nullptr);
    EXPECT_EQ(toolbar_get_ctl_window(tb, 302), nullptr);
    // The next button takes the first place again.
    WINDOW again = toolbar_add_control(tb, TOOLBAR_PICTURE, 1500, 900, "", "");
    RCT r;
    xvt_vobj_get_outer_rect(again, &r);
    EXPECT_EQ(r.left, 6);
    // The title is made from the fourth argument, 900, and not from the id, 1500.
    EXPECT_EQ(Title(again), "#900");
    toolbar_hide(tb);
    EXPECT_FALSE(xvt_vobj_is_visible(tb));
    toolbar_show(tb);
    EXPECT_TRUE(xvt_vobj_is_visible(tb));
    // A title id is '#' or '$' followed by digits alone. No digits, a trailing letter, a number
    // too large for an int or a missing sign all give -1.
    EXPECT_EQ(toglbutn_title_id("$1500"), 1500);
    EXPECT_EQ(toglbutn_title_id("#"), -1);
    EXPECT_EQ(toglbutn_title_id("#12a"), -1);
    EXPECT_EQ(toglbutn_title_id("#99999999999"), -1);
    EXPECT_EQ(toglbutn_title_id("Stop"), -1);
}

}  // namespace
