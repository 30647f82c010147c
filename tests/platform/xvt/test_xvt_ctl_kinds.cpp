// What the toolkit answers about controls on the recording back end: the
// type of every control kind, and the closed height of list buttons and
// list edits (attribute 202).
#include <gtest/gtest.h>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

namespace {

// Ignores every event and returns 0, because these tests check only what the queries return.
long Quiet(WINDOW, EVENT *) { return 0; }

TEST(XvtCtlKinds, TheTypeQueryAnswersEveryControlKind) {
    xvt_test_reset(false);
    RCT r;
    xvt_rect_set(&r, 0, 0, 300, 300);
    WINDOW w = xvt_win_create(W_DOC, &r, "Kinds", 0, nullptr, 0, EM_ALL, Quiet, 0);
    // Relies on the control kinds being consecutive integers, so a kind numbered outside these two
    // ends is not covered.
    for (int type = WC_PUSHBUTTON; type <= WC_LISTEDIT; type++) {
        RCT c;
        // Top and bottom both shift by the type, so each control stays 20 high.
        xvt_rect_set(&c, 10, 10 + type, 100, 30 + type);
        WINDOW ctl = xvt_ctl_create(type, &c, "x", w, 0, 0, 100 + type);
        ASSERT_NE(ctl, nullptr) << type;
        EXPECT_EQ(xvt_vobj_get_type(ctl), type);
    }
    EXPECT_EQ(xvt_vobj_get_type(w), W_DOC);
    EXPECT_EQ(xvt_vobj_get_type(nullptr), W_NONE);
    xvt_vobj_destroy(w);
    // The destroyed handle is passed on purpose: a stale window must answer W_NONE, just as null
    // does.
    EXPECT_EQ(xvt_vobj_get_type(w), W_NONE);
}

TEST(XvtCtlKinds, ListButtonsAnswerTheirClosedHeight) {
    xvt_test_reset(false);
    RCT r;
    xvt_rect_set(&r, 0, 0, 300, 300);
    WINDOW w = xvt_win_create(W_DOC, &r, "Heights", 0, nullptr, 0, EM_ALL, Quiet, 0);
    RCT c;
    // This rectangle is 190 high, but the expected closed height is the toolkit's constant, not a
    // value taken from the rectangle.
    xvt_rect_set(&c, 10, 10, 100, 200);
    WINDOW lb = xvt_ctl_create(WC_LISTBUTTON, &c, "", w, 0, 0, 1);
    WINDOW le = xvt_ctl_create(WC_LISTEDIT, &c, "", w, 0, 0, 2);
    EXPECT_EQ(xvt_vobj_get_attr(lb, ATTR_CTL_CLOSED_HEIGHT), XVT_CTL_CLOSED_HEIGHT);
    EXPECT_EQ(xvt_vobj_get_attr(le, ATTR_CTL_CLOSED_HEIGHT), XVT_CTL_CLOSED_HEIGHT);
    EXPECT_EQ(xvt_vobj_get_attr(NULL_WIN, ATTR_CTL_CLOSED_HEIGHT), XVT_CTL_CLOSED_HEIGHT);
    xvt_vobj_set_attr(lb, ATTR_CTL_CLOSED_HEIGHT, 30);
    EXPECT_EQ(xvt_vobj_get_attr(lb, ATTR_CTL_CLOSED_HEIGHT), 30);
    // The height is kept per control: setting 30 on the list button must not reach the list edit.
    EXPECT_EQ(xvt_vobj_get_attr(le, ATTR_CTL_CLOSED_HEIGHT), XVT_CTL_CLOSED_HEIGHT);
    xvt_vobj_destroy(w);
}

} // namespace
