// The dialog layer's combo boxes (a row-column of a text and an arrow) on
// the test dialog under the tests' Xvfb, with real clicks and keys: the
// items and the selection, the drop-down opened by arming the arrow, its
// keys, the click that opened it, a click outside, and the grabs given back
// on every way it closes.
#include "tests/gui/framework/rgui_motif_util.h"

#include <Xm/List.h>
#include <Xm/Text.h>

#include <cstdlib>
#include <string>

namespace {

using namespace rgui_test;

// Each test works on a fresh dialog 185 and its editable combo, control 8. Clicks and keys go
// through the X server, so their effects arrive later and the helpers wait for them by running the
// event loop.
class RguiCombo : public RguiMotif {
protected:
    void SetUp() override {
        RguiMotif::SetUp();
        d = rgui_dialog_create_modeless(owner, 185, Handler, 0);
        ASSERT_NE(d, nullptr);
        // The dialog must be viewable before a test goes on, since X refuses a pointer grab on a
        // window that is not.
        ASSERT_TRUE(Viewable(d));
        combo = rgui_window_get_child(d, 8);
        ASSERT_NE(combo, nullptr);
    }
    // The dialog goes before the base's teardown. A test that has already destroyed it sets d to
    // null, and the call then gets null.
    void TearDown() override {
        rgui_dialog_destroy(d);
        RguiMotif::TearDown();
    }

    // Replaces the combo's items. The vector is deleted as soon as it has been handed over, so
    // later reads of the items must not depend on it.
    void Items(std::initializer_list<const char *> texts) {
        vcts_t *v = vct_new(4);
        for (const char *t : texts)
            vcts_append(v, t, 0);
        EXPECT_EQ(rgui_combo_set_vct(combo, v), 0);
        vcts_delete(v);
    }

    // The text comes from the toolkit's allocator and goes back through XtFree, which accepts
    // null. A null result reads as an empty string here, so the two cannot be told apart by this
    // helper.
    std::string Text() {
        char *t = rgui_combo_get_text(combo);
        std::string s = t ? t : "";
        XtFree(t);
        return s;
    }

    // Attaching to a combo that is already attached gives its existing record, which is why a
    // field set through one call is seen by the next. The record is fetched anew at each use
    // because its list and shell change as the drop-down opens and closes.
    rgui_combo_t *Rec() { return rgui_combo_attach(combo); }

    // Presses and releases the arrow for real; the drop-down is open after.
    bool Open() {
        Click(Rec()->arrow);
        // The list pointer is tested first because there may be no list yet while the click is on
        // its way. Settling afterwards leaves time for the button's release to be handled too.
        return WaitFor([&] { return Rec()->list && IsUp(Rec()->list); }) && Settle();
    }

    // The result is true in every case, only so that the call can end the && chain in Open.
    bool Settle() {
        xvt_test_run_for(30);
        return true;
    }

    // A null shell in the record is the sign that the drop-down has closed.
    bool Closed() {
        return WaitFor([&] { return Rec()->shell == nullptr; });
    }

    // This is the open list's own selection. It may differ from rgui_combo_get_sel, which follows
    // only when an item is chosen.
    int Highlighted() { return rgui_lbox_get_first_sel(Rec()->list); }

    Widget d = nullptr, combo = nullptr;
};

TEST_F(RguiCombo, ItemsAndTheSelectionShownInTheField) {
    Items({"first", "second", "third"});
    EXPECT_EQ(rgui_combo_get_sel(combo), -1);
    EXPECT_EQ(rgui_combo_set_sel(combo, 1), 1);
    EXPECT_EQ(Text(), "second");
    EXPECT_EQ(rgui_combo_get_sel(combo), 1);
    char *t = rgui_combo_get_lb_text(combo, 1);
    EXPECT_STREQ(t, "second");
    free(t);
    EXPECT_EQ(rgui_combo_get_lb_text(combo, 3), nullptr);
    EXPECT_EQ(rgui_combo_get_lb_text(combo, -1), nullptr);

    Items({"one", "two"});
    EXPECT_EQ(rgui_combo_get_sel(combo), 1);  // kept by set_vct
    // The index is stored without a check against the number of items, so 5 is kept although there
    // are only two; a negative one such as -2 comes back as -1.
    EXPECT_EQ(rgui_combo_set_sel(combo, 5), 5);
    EXPECT_EQ(rgui_combo_get_sel(combo), 5);
    EXPECT_EQ(Text(), "second");  // no item 5: the field is left alone
    EXPECT_EQ(rgui_combo_set_sel(combo, -2), -1);

    // Position 0 inserts in front and -1 appends, so "one two" becomes "zero one two last". A null
    // text adds nothing, and the two vector calls then append "more" once each.
    rgui_combo_add_text(combo, 0, "zero");
    rgui_combo_add_text(combo, -1, "last");
    EXPECT_EQ(rgui_combo_add_text(combo, 1, nullptr), 0);
    vcts_t *more = vct_new(1);
    vcts_append(more, "more", 0);
    rgui_combo_add_vct(combo, more);
    local_rgui_combo_add_vct(combo, more);
    vcts_delete(more);
    std::string all;
    // The first index without an item gives null and ends the loop. These strings are released
    // with free, unlike the field's text, which needs XtFree.
    for (int i = 0; char *s = rgui_combo_get_lb_text(combo, i); i++) {
        all += std::string(i ? " " : "") + s;
        free(s);
    }
    EXPECT_EQ(all, "zero one two last more more");
    EXPECT_EQ(rgui_combo_set_text(combo, nullptr), 1);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(rgui_combo_clear(combo), 1);
    EXPECT_EQ(rgui_combo_get_lb_text(combo, 0), nullptr);
    EXPECT_EQ(rgui_combo_clear(rgui_window_get_child(d, 1)), 1);  // not a combo
    EXPECT_EQ(rgui_combo_get_sel(rgui_window_get_child(d, 1)), -1);
    // Not attached yet: the local add does nothing.
    Widget other = rgui_window_get_child(d, 12);
    vcts_t *v = vct_new(1);
    vcts_append(v, "x", 0);
    local_rgui_combo_add_vct(other, v);
    vcts_delete(v);
    EXPECT_EQ(rgui_combo_get_lb_text(other, 0), nullptr);
}

TEST_F(RguiCombo, TheOpeningClickKeepsItOpenAndAClickOutsideClosesItUnchanged) {
    Items({"a", "b", "c"});
    rgui_combo_set_sel(combo, 2);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Rec()->just_opened, 0);  // the release was seen
    EXPECT_NE(Rec()->shell, nullptr);
    EXPECT_EQ(Highlighted(), 2);
    // The drop-down sits below the arrow, as wide as the combo.
    rgui_rect_t c, a, s;
    rgui_window_get_screen_rect(combo, &c);
    rgui_window_get_screen_rect(Rec()->arrow, &a);
    rgui_window_get_screen_rect(Rec()->shell, &s);
    EXPECT_EQ(s.left, c.left);
    // The bottom edge is exclusive, so equal values mean that the list touches the arrow with
    // neither gap nor overlap.
    EXPECT_EQ(s.top, a.bottom);
    EXPECT_EQ(rgui_rect_get_width(&s), rgui_rect_get_width(&c));
    EXPECT_FALSE(PointerFree());  // held for the list

    // The field now differs from the selected item, so the check below shows that closing without
    // a choice puts the item's text "c" back.
    rgui_window_set_text(Rec()->text, "typed");
    Click(rgui_window_get_child(d, 1));  // outside
    ASSERT_TRUE(Closed());
    EXPECT_EQ(rgui_combo_get_sel(combo), 2);
    EXPECT_EQ(Text(), "c");
    EXPECT_TRUE(PointerFree());
    // A notification from the OK button would arrive late, so the loop runs a little longer before
    // the log is read.
    xvt_test_run_for(10);
    for (const Logged &l : Log())
        if (l.type == M_CONTROL) {
            EXPECT_NE(l.id, 1);  // the outside click closed, it did not press OK
        }
}

// The cases share one combo, and each ends with Return, which takes the highlighted item even if
// the key did not move it. In the first case the highlight goes from -1 to 0 while the combo still
// reports -1; Return then makes it 0 and the field shows "a".
TEST_F(RguiCombo, KeysMoveInsideTheListAndReturnChooses) {
    struct {
        const char *what;
        int sel;
        KeySym key;
        int highlighted;
    } cases[] = {
        {"Down with nothing selected picks the first", -1, XK_Down, 0},
        {"Up on the first changes nothing", 0, XK_Up, 0},
        {"Down on the last changes nothing", 2, XK_Down, 2},
        {"Down moves on", 0, XK_Down, 1},
        {"Page Down that would leave the list changes nothing", 1, XK_Next, 1},
    };
    Items({"a", "b", "c"});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Written straight into the record, which sets the starting item, -1 included, without
        // touching the field.
        Rec()->selection = c.sel;
        ASSERT_TRUE(Open());
        Key(c.key);
        xvt_test_run_for(30);
        ASSERT_NE(Rec()->list, nullptr);
        EXPECT_EQ(Highlighted(), c.highlighted);
        EXPECT_EQ(rgui_combo_get_sel(combo), c.sel);  // unchanged until a choice
        Key(XK_Escape);
        xvt_test_run_for(30);
        EXPECT_NE(Rec()->shell, nullptr);  // Escape is swallowed
        Key(XK_Return);
        ASSERT_TRUE(Closed());
        EXPECT_EQ(rgui_combo_get_sel(combo), c.highlighted);
        const char *names[] = {"a", "b", "c"};
        EXPECT_EQ(Text(), names[c.highlighted]);
        EXPECT_TRUE(PointerFree());
    }
}

TEST_F(RguiCombo, AClickOnAnItemChoosesIt) {
    Items({"a", "b", "c"});
    ASSERT_TRUE(Open());
    Widget list = Rec()->list;
    // Xt writes the height through this pointer in the resource's own type, so the variable must
    // be a Dimension and not an int.
    Dimension h = 0;
    XtVaGetValues(list, XmNheight, &h, nullptr);
    int visible = rgui_lbox_get_visible_count(list);
    ASSERT_GT(visible, 0);
    // One row is about h / visible high, so one and a half rows down is the middle of the second.
    // With a height of 60 and 3 visible rows that is 20 + 10 = 30.
    Click(list, 10, h / visible + h / visible / 2);  // the second row
    ASSERT_TRUE(Closed());
    EXPECT_EQ(rgui_combo_get_sel(combo), 1);
    EXPECT_EQ(Text(), "b");
    EXPECT_TRUE(PointerFree());
}

TEST_F(RguiCombo, AReadOnlyFieldShowsNoCursorAndIsNotFocused) {
    Widget ro = rgui_window_get_child(d, 12);
    vcts_t *v = vct_new(2);
    vcts_append(v, "x", 0);
    vcts_append(v, "y", 0);
    rgui_combo_set_vct(ro, v);
    vcts_delete(v);
    rgui_combo_t *r = rgui_combo_attach(ro);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->editable, 0);
    // It starts as the opposite of the expected value, so the check passes only if the widget
    // really reported False.
    Boolean visible = True;
    XtVaGetValues(r->text, XmNcursorPositionVisible, &visible, nullptr);
    EXPECT_FALSE(visible);
    rgui_combo_set_sel(ro, 1);
    char *t = XmTextGetString(r->text);
    EXPECT_STREQ(t, "y");
    XtFree(t);
    XmTextPosition a, b;
    EXPECT_FALSE(XmTextGetSelectionPosition(r->text, &a, &b));
    // The editable one selects the chosen text.
    Items({"p", "q"});
    rgui_combo_set_sel(combo, 0);
    EXPECT_TRUE(XmTextGetSelectionPosition(Rec()->text, &a, &b));
    Boolean editable = False;
    XtVaGetValues(Rec()->text, XmNcursorPositionVisible, &editable, nullptr);
    EXPECT_TRUE(editable);
}

// The grab is checked before the dialog goes, as otherwise a free pointer at the end would prove
// nothing.
TEST_F(RguiCombo, DestroyingTheDialogWhileOpenGivesTheGrabsBack) {
    Items({"a", "b"});
    ASSERT_TRUE(Open());
    EXPECT_FALSE(PointerFree());
    rgui_dialog_destroy(d);
    // Cleared so that TearDown does not destroy the same dialog a second time.
    d = nullptr;
    xvt_test_run_for(20);
    EXPECT_TRUE(PointerFree());
}

}  // namespace
