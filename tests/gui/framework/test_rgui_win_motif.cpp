// The dialog layer's window operations on the test dialogs of
// rgui_test.uid under the tests' Xvfb: finding controls, moving and sizing
// through wrapper managers, texts, showing before realization, and the
// context registry.
#include "tests/gui/framework/rgui_motif_util.h"

#include <Xm/ArrowB.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <cstring>

namespace {

using namespace rgui_test;

// Each test works on real Motif widgets: all but the last build dialog 185 or 207 from the
// resources under the fixture's owner, fetch controls by index and act on them through the
// rgui_window calls. Results are then checked against what Xt or the X server itself reports, so a
// wrapper that only agreed with itself would fail. A test destroys what it made before it ends,
// because the owner is the parent of it all.
class RguiWin : public RguiMotif {};

// Xt writes the value through the pointer at the resource's own size, so the variable must be a
// Position; a wider int would be filled only in part. The result is relative to the widget's
// parent, not to the dialog or the screen.
Position X(Widget w) {
    Position x = 0;
    XtVaGetValues(w, XmNx, &x, nullptr);
    return x;
}
Position Y(Widget w) {
    Position y = 0;
    XtVaGetValues(w, XmNy, &y, nullptr);
    return y;
}
Dimension Width(Widget w) {
    Dimension d = 0;
    XtVaGetValues(w, XmNwidth, &d, nullptr);
    return d;
}

// In a dialog the index is the number at the end of the control's name, so 5 finds control_207_5;
// in any other parent it is the place in the child list, counted from 0. An index without a match
// gives null in both cases.
TEST_F(RguiWin, GetChildFindsControlsByNameInDialogsAndByIndexElsewhere) {
    Widget d207 = rgui_dialog_create_modeless(owner, 207, Handler, 0);
    ASSERT_NE(d207, nullptr);
    Widget five = rgui_window_get_child(d207, 5);
    ASSERT_NE(five, nullptr);
    EXPECT_STREQ(XtName(five), "control_207_5");
    EXPECT_EQ(rgui_window_get_child(d207, -1), nullptr);
    EXPECT_EQ(rgui_window_get_child(d207, 6), nullptr);

    Widget d185 = rgui_dialog_create_modeless(owner, 185, Handler, 0);
    ASSERT_NE(d185, nullptr);
    Widget spin = rgui_window_get_child(d185, 9);  // a row-column with two children
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(XmIsText(rgui_window_get_child(spin, 0)));
    EXPECT_TRUE(XmIsArrowButton(rgui_window_get_child(spin, 1)));
    EXPECT_EQ(rgui_window_get_child(spin, 2), nullptr);
    EXPECT_EQ(rgui_window_get_child(spin, -1), nullptr);
    rgui_dialog_destroy(d207);
    rgui_dialog_destroy(d185);
}

// Control 3 sits in a form of its own, so a move must shift that form and leave the text's place
// inside it alone. Control 1 has the dialog's bulletin board as its parent and must move by
// itself, or the whole dialog contents would shift.
TEST_F(RguiWin, MovingActsOnTheWrappingFormButNotOnABulletinBoard) {
    Widget d = rgui_dialog_create_modeless(owner, 185, Handler, 0);
    ASSERT_NE(d, nullptr);
    Widget text = rgui_window_get_child(d, 3), button = rgui_window_get_child(d, 1);
    ASSERT_TRUE(text && button);
    Position tx = X(text), ty = Y(text);
    EXPECT_EQ(rgui_window_move(text, 150, 20), 1);
    EXPECT_EQ(X(XtParent(text)), 150);
    EXPECT_EQ(Y(XtParent(text)), 20);
    EXPECT_EQ(X(text), tx);
    EXPECT_EQ(Y(text), ty);
    EXPECT_EQ(rgui_window_move(button, 30, 44), 1);
    EXPECT_EQ(X(button), 30);
    EXPECT_EQ(Y(button), 44);
    rgui_rect_t r;
    // The outer rectangle follows the wrapper too: it gives the form's 150,20, not the text's
    // position within the form.
    ASSERT_EQ(rgui_window_get_outer_rect(text, &r), 1);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 20);
    rgui_dialog_destroy(d);
}

TEST_F(RguiWin, SizingASpinCompositeLeavesTheArrowItsWidth) {
    Widget d = rgui_dialog_create_modeless(owner, 185, Handler, 0);
    ASSERT_NE(d, nullptr);
    Widget spin = rgui_window_get_child(d, 9);
    Widget text = rgui_window_get_child(spin, 0), arrow = rgui_window_get_child(spin, 1);
    ASSERT_EQ(Width(arrow), 20);
    rgui_rect_t r;
    // Left 210 to right 310 makes 100 wide; the arrow keeps 20, so the text gets 80 and the arrow
    // starts at x 80.
    rgui_rect_set(&r, 210, 205, 310, 235);
    EXPECT_EQ(rgui_window_move_and_size(spin, &r), 1);
    EXPECT_EQ(Width(spin), 100);
    EXPECT_EQ(X(spin), 210);
    EXPECT_EQ(Width(text), 80);
    EXPECT_EQ(X(arrow), 80);
    EXPECT_EQ(Width(arrow), 20);
    EXPECT_EQ(rgui_window_move_and_size(spin, nullptr), 0);
    rgui_dialog_destroy(d);
}

TEST_F(RguiWin, TextsOfEachKindOfControl) {
    Widget d = rgui_dialog_create_modeless(owner, 185, Handler, 0);
    ASSERT_NE(d, nullptr);
    Widget field = rgui_window_get_child(d, 3);
    // The returned string belongs to the caller, so each one is released with XtFree before t is
    // reused.
    char *t = rgui_window_get_text(field);
    EXPECT_STREQ(t, "three");
    XtFree(t);
    // Null text empties the field, which then reads back as an empty string, not as null.
    EXPECT_EQ(rgui_window_set_text(field, nullptr), 1);
    t = rgui_window_get_text(field);
    EXPECT_STREQ(t, "");
    XtFree(t);
    EXPECT_EQ(rgui_window_set_text(rgui_window_get_child(d, 11), "x"), 0);  // a scroll bar
    EXPECT_EQ(rgui_window_get_text(rgui_window_get_child(d, 11)), nullptr);
    Widget ok = rgui_window_get_child(d, 1);
    t = rgui_button_get_text(ok);
    EXPECT_STREQ(t, "OK");
    XtFree(t);
    EXPECT_EQ(rgui_button_set_text(ok, "Fine"), 1);
    t = rgui_window_get_text(ok);
    EXPECT_STREQ(t, "Fine");
    XtFree(t);
    t = rgui_window_get_text(d);  // the bulletin board's title
    EXPECT_STREQ(t, "Layer test");
    XtFree(t);
    rgui_dialog_destroy(d);
}

TEST_F(RguiWin, HiddenBeforeRealizingStaysUnmappedOnceShown) {
    Widget d = nullptr;
    // This yields the dialog still unmanaged, so its controls have no X windows yet and hiding one
    // has to be remembered until they are realized.
    rgui_res_get_widget(owner, "rgui_dlg_207", &d);
    ASSERT_NE(d, nullptr);
    Widget five = rgui_window_get_child(d, 5);
    Widget form = XtParent(five);
    ASSERT_TRUE(XmIsForm(form));
    ASSERT_EQ(XtWindow(form), (Window)0);
    rgui_window_show(five, 0);
    XtManageChild(d);
    ASSERT_TRUE(Viewable(d));
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(dpy, XtWindow(form), &a));
    EXPECT_EQ(a.map_state, IsUnmapped);
    // Hiding leaves the form managed and only unmapped, which is why managing the dialog does not
    // bring it back.
    EXPECT_TRUE(XtIsManaged(form));
    rgui_window_show(five, 1);
    EXPECT_TRUE(Viewable(form));
    rgui_window_enable(five, 0);
    EXPECT_EQ(rgui_window_is_enabled(five), 0);
    rgui_window_enable(five, 1);
    EXPECT_EQ(rgui_window_is_enabled(five), 1);
    // Destroying the parent takes d and its controls along; destroying d alone would leave that
    // parent behind.
    XtDestroyWidget(XtParent(d));
}

TEST_F(RguiWin, ScreenAndClientRectanglesAndCentring) {
    Widget d = rgui_dialog_create_modeless(owner, 185, Handler, 0);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(Viewable(d));
    Widget ok = rgui_window_get_child(d, 1);
    rgui_rect_t c, s;
    ASSERT_EQ(rgui_window_get_client_rect(ok, &c), 1);
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.right, 90);
    EXPECT_EQ(c.bottom, 28);
    ASSERT_EQ(rgui_window_get_screen_rect(ok, &s), 1);
    EXPECT_EQ(rgui_rect_get_width(&s), 90);
    // The last argument picks the coordinates: 0 for screen, 1 for the widget's own. Right and
    // bottom edges lie outside, so for a 90 by 28 button the last point inside is 89,27.
    EXPECT_EQ(rgui_window_has_point(ok, s.left, s.top, 0), 1);
    EXPECT_EQ(rgui_window_has_point(ok, s.right, s.top, 0), 0);
    EXPECT_EQ(rgui_window_has_point(ok, 89, 27, 1), 1);
    Widget list = rgui_window_get_child(d, 7);  // in its scrolled window
    rgui_rect_t R;
    ASSERT_EQ(rgui_window_get_outer_rect(list, &R), 1);
    EXPECT_EQ(rgui_window_place_centered(ok, list), ok);
    // Half the spare width goes on each side: an outer rectangle 190 wide would put the 90 wide
    // button 50 from its left.
    EXPECT_EQ(X(ok), R.left + (rgui_rect_get_width(&R) - 90) / 2);
    EXPECT_EQ(Y(ok), R.top + (rgui_rect_get_height(&R) - 28) / 2);
    rgui_dialog_destroy(d);
}

// Contexts went with nothing: a widget made later at the address of a
// destroyed one found the old context.
TEST_F(RguiWin, AContextGoesWithItsWidget) {
    int a = 0, b = 0;
    Widget w = XtVaCreateWidget("ctx", xmPushButtonWidgetClass, owner, nullptr);
    EXPECT_EQ(rgui_window_set_context(w, &a), w);
    EXPECT_EQ(rgui_window_get_context(w), &a);
    rgui_window_set_context(w, &b);
    EXPECT_EQ(rgui_window_get_context(w), &b);
    XtDestroyWidget(w);
    // Xt can put off the end of a destruction until the running dispatch returns, so events are
    // run before the lookup.
    xvt_test_run_for(2);
    EXPECT_EQ(rgui_window_get_context(w), nullptr);  // the address alone, never dereferenced

    Widget v = XtVaCreateWidget("ctx2", xmPushButtonWidgetClass, owner, nullptr);
    rgui_window_set_context(v, &a);
    // Dropping the context leaves the widget alive, and it can be given a new one, which
    // rgui_window_destroy must then remove as well.
    EXPECT_EQ(rgui_window_destroy_context(v), v);
    EXPECT_EQ(rgui_window_get_context(v), nullptr);
    rgui_window_set_context(v, &b);
    EXPECT_EQ(rgui_window_destroy(v), v);
    xvt_test_run_for(2);
    EXPECT_EQ(rgui_window_get_context(v), nullptr);
}

}  // namespace
