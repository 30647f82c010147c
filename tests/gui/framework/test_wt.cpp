// Controls of windows built from definitions on the recording back end:
// what each child kind becomes and how big, check boxes, radio buttons,
// texts, entries and scroll bars following their variables and setting them
// on the user's actions, children shown and enabled by variables, and the
// image references that name no image.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/framework/fr.h"
#include "gui/framework/pk.h"
#include "gui/framework/progress.h"
#include "gui/framework/vr.h"
#include "gui/framework/wd.h"
#include "gui/framework/wf.h"
#include "gui/framework/wt.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvtcm.h"

namespace {

// A variable that was never created reads "(missing)", one created empty reads as an empty text.
// Several tests check which of the two a control leaves behind.
std::string Value(const char *name) {
    str_t *v = vr_get(name);
    return v ? str(v) : "(missing)";
}

// The buffer is larger than the control text limit, so a title that was not cut to the limit would
// show here instead of being shortened by the read.
std::string Title(WINDOW w) {
    char buf[XVT_CTL_TEXT_MAX + 10];
    return xvt_vobj_get_title(w, buf, sizeof buf) ? buf : "(none)";
}

RCT Outer(WINDOW w) {
    RCT r;
    xvt_vobj_get_outer_rect(w, &r);
    return r;
}

// Holds one window at a time in win. Open builds it from a list of children, and Ctl finds a
// control by its place in building order.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(false);
        vr_delete("");
    }
    void TearDown() override {
        // The window may never have been opened, or the test may have destroyed it already, so it
        // is checked first.
        if (xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        vr_delete("");
    }
    // Defines "w" as a window of the children and opens it 300 by 200.
    WINDOW Open(const std::string &children, const std::string &attrs = "title 'W'") {
        // The previous window has to be gone before the next opens. Otherwise the new one would be
        // titled "W #2", and names such as gui.window.W.own would miss it.
        if (xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        std::string text = "w = window [ " + attrs + " ] [ " + children + " ]";
        EXPECT_EQ(wd_define(text.c_str()), 1) << text;
        RCT r;
        xvt_rect_set(&r, 0, 0, 300, 200);
        win = wf_new("w", nullptr, &r, nullptr, 0);
        EXPECT_NE(win, nullptr) << text;
        return win;
    }
    // The control with the id (ids count from 0 in building order); image
    // and toggle buttons and progress bars are custom controls.
    WINDOW Ctl(int id) {
        // Ordinary and custom controls draw their ids from one sequence but are looked up in
        // different places, so the second lookup is made when the first finds nothing.
        WINDOW c = xvt_win_get_ctl(win, id);
        return c ? c : xvtcm_get_ctl_window(win, id);
    }
    WINDOW win = nullptr;
};

// Building the box creates its variable empty, which reads as unchecked. Each press then flips the
// variable between "#t" and "#f", and the mark follows it.
TEST_F(Controls, ACheckBoxOnANewVariableStartsUncheckedAndClicksToggleIt) {
    Open("([top], checkbox [ title 'Box', var 'box' ])");
    WINDOW box = Ctl(0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(xvt_vobj_get_type(box), WC_CHECKBOX);
    EXPECT_EQ(Value("box"), "");
    EXPECT_FALSE(xvt_ctl_is_checked(box));
    const char *after[] = {"#t", "#f", "#t"};
    for (const char *want : after) {
        xvt_be_ctl_pressed(box);
        EXPECT_EQ(Value("box"), want);
        EXPECT_EQ(xvt_ctl_is_checked(box), std::string(want) == "#t");
    }
}

// With a value, a check box compares without regard to case while a radio button needs the exact
// text: "on" matches 'ON' for the first but not the second. Without a value the variable is read
// as true or false, so "TRUE" checks the box and "on" does not.
TEST_F(Controls, CheckBoxesAndRadioButtonsMatchTheirValue) {
    Open("([top], checkbox [ title 'C', var 'c', value 'ON' ]),"
         "([top], radiobutton [ title 'R', var 'r', value 'ON' ]),"
         "([top], checkbox [ title 'T', var 't' ])");
    WINDOW c = Ctl(0), r = Ctl(1), t = Ctl(2);
    struct Row {
        const char *var, *value;
        WINDOW ctl;
        bool checked;
    } rows[] = {
        {"c", "on", c, true},   {"c", "ON", c, true},   {"c", "off", c, false}, {"c", "#t", c, false},
        {"r", "on", r, false},  {"r", "ON", r, true},   {"r", "On", r, false},
        {"t", "#t", t, true},   {"t", "TRUE", t, true}, {"t", "on", t, false},  {"t", "#F", t, false},
    };
    for (const Row &row : rows) {
        // Only the variable is changed here, so the mark can follow only through the control's
        // listener.
        vr_set(row.var, row.value);
        EXPECT_EQ(xvt_ctl_is_checked(row.ctl), row.checked) << row.var << " = " << row.value;
    }
    // A click on a box with a value: unchecked gives the value, checked the
    // empty text (the value does not read true).
    vr_set("c", "");
    xvt_be_ctl_pressed(c);
    EXPECT_EQ(Value("c"), "ON");
    xvt_be_ctl_pressed(c);
    EXPECT_EQ(Value("c"), "");
}

// The two buttons are tied together by sharing one variable. Pressing one stores its value there,
// and the other loses its mark because the variable no longer matches it. An empty value matches
// neither, so both are clear.
TEST_F(Controls, RadioButtonsFollowTheirVariable) {
    Open("([top], radiobutton [ title 'Yes', var 'r', value '#t' ]),"
         "([top], radiobutton [ title 'No', var 'r', value '#f' ])");
    WINDOW yes = Ctl(0), no = Ctl(1);
    // Building radio buttons also creates a group control, kept in the window's record. It must
    // stay invisible.
    ASSERT_NE(wf_data(win)->radioGroup, nullptr);
    EXPECT_FALSE(xvt_vobj_is_visible(wf_data(win)->radioGroup));
    struct Row {
        const char *value;
        bool yes, no;
    } rows[] = {{"#f", false, true}, {"#t", true, false}, {"", false, false}, {"#f", false, true}};
    for (const Row &row : rows) {
        vr_set("r", row.value);
        EXPECT_EQ(xvt_ctl_is_checked(yes), row.yes) << row.value;
        EXPECT_EQ(xvt_ctl_is_checked(no), row.no) << row.value;
    }
    xvt_be_ctl_pressed(yes);
    EXPECT_EQ(Value("r"), "#t");
    EXPECT_TRUE(xvt_ctl_is_checked(yes));
    EXPECT_FALSE(xvt_ctl_is_checked(no));
}

// Text passes both ways between variable and control, cut to one character less than
// XVT_CTL_TEXT_MAX in each direction.
TEST_F(Controls, TextsAndEntriesFollowTheirVariablesWithin1024Characters) {
    vr_set("~shown", "");
    vr_set("shown", "at the start");
    vr_set("typed", "abc");
    Open("([top], text [ var 'shown' ]),"
         "([top], text [ title 'Fixed', var 'shown' ]),"
         "([top, fill-x], entry [ var 'typed' ]),"
         "([top, fill-x], entry [ var '~own' ])");
    WINDOW shown = Ctl(0), fixed = Ctl(1), typed = Ctl(2), own = Ctl(3);
    EXPECT_EQ(Title(shown), "at the start");
    // A title given in the definition wins at the start, even though the variable already has a
    // value. The first change of the variable then replaces it.
    EXPECT_EQ(Title(fixed), "Fixed");
    EXPECT_EQ(Title(typed), "abc");
    EXPECT_EQ(Title(own), "");

    vr_set("shown", "later");
    EXPECT_EQ(Title(shown), "later");
    EXPECT_EQ(Title(fixed), "later");  // the listener is the same for both
    // Far over the limit, so both the text shown from a variable and the text typed by the user
    // have to be cut.
    std::string longText(5000, 'x');
    vr_set("shown", longText.c_str());
    EXPECT_EQ(Title(shown), std::string(XVT_CTL_TEXT_MAX - 1, 'x'));

    xvt_be_ctl_text_changed(typed, "typed in");
    EXPECT_EQ(Value("typed"), "typed in");
    // The cut happens on the way into the variable. The tilde name ends up under the window's
    // prefix, here gui.window.W.own.
    xvt_be_ctl_text_changed(own, longText.c_str());
    EXPECT_EQ(Value("gui.window.W.own"), std::string(XVT_CTL_TEXT_MAX - 1, 'x'));
    vr_set("typed", "from the program");
    EXPECT_EQ(Title(typed), "from the program");
    // Focus changes set nothing.
    vr_set("typed", "kept");
    xvt_be_ctl_focus(typed, true);
    EXPECT_EQ(Value("typed"), "kept");
}

// The highest position is the upper end less the thumb, so 95 in a range of 0 to 100 with a thumb
// of 10 becomes 90. Range ends are held to -32768 and 32767.
TEST_F(Controls, ScrollBarsFollowRangePositionAndThumb) {
    vr_set("lo", "0");
    vr_set("hi", "100");
    vr_set("th", "10");
    vr_set("pos", "95");
    Open("([left, fill-y], vscroll [ low 'lo', high 'hi', position 'pos', thumb-size 'th' ])");
    WINDOW sb = Ctl(0);
    ASSERT_EQ(xvt_vobj_get_type(sb), WC_VSCROLL);
    // Puts range, position and thumb into one text, so a row also catches a change to a part it
    // did not mean to touch.
    auto State = [&] {
        int mn, mx;
        xvt_sbar_get_range(sb, HVSCROLL, &mn, &mx);
        return std::to_string(mn) + ".." + std::to_string(mx) + " at " + std::to_string(xvt_sbar_get_pos(sb, HVSCROLL)) +
               " thumb " + std::to_string(xvt_sbar_get_proportion(sb, HVSCROLL));
    };
    EXPECT_EQ(State(), "0..100 at 90 thumb 10");
    // The toolkit's thumb is 1 at the least.
    struct Row {
        const char *var, *value, *state;
    } rows[] = {
        {"pos", "-5", "0..100 at 0 thumb 10"},           {"pos", "40", "0..100 at 40 thumb 10"},
        {"th", "-3", "0..100 at 40 thumb 1"},            {"hi", "50000", "0..32767 at 40 thumb 1"},
        {"lo", "-40000", "-32768..32767 at 40 thumb 1"}, {"th", "20", "-32768..32767 at 40 thumb 20"},
        {"lo", "7", "7..32767 at 40 thumb 20"},          {"pos", "32760", "7..32767 at 32747 thumb 20"},
        {"lo", "0", "0..32767 at 32747 thumb 20"},       {"hi", "0", "0..0 at 0 thumb 1"},
    };
    for (const Row &row : rows) {
        vr_set(row.var, row.value);
        EXPECT_EQ(State(), row.state) << row.var << " = " << row.value;
    }
    // The last row left an empty range, so a range that can hold 33 is needed before the user's
    // scroll is tried.
    vr_set("hi", "100");
    vr_set("th", "10");
    // A scroll by the user stores the new position in the variable, and the bar itself must stand
    // there as well.
    xvt_be_ctl_scrolled(sb, SC_THUMB, 33);
    EXPECT_EQ(Value("pos"), "33");
    EXPECT_EQ(xvt_sbar_get_pos(sb, HVSCROLL), 33);
}

// The position variable is what ties a scroll bar to the others. Without it the bar still moves
// under the user's hand, but a later change to "hi" goes unnoticed.
TEST_F(Controls, AScrollBarWithoutAPositionHasNoBindings) {
    vr_set("hi", "100");
    Open("([top, fill-x], hscroll [ high 'hi' ])");
    WINDOW sb = Ctl(0);
    ASSERT_EQ(xvt_vobj_get_type(sb), WC_HSCROLL);
    xvt_be_ctl_scrolled(sb, SC_THUMB, 12);
    EXPECT_EQ(xvt_sbar_get_pos(sb, HVSCROLL), 12);
    vr_set("hi", "5");
    int mn, mx;
    xvt_sbar_get_range(sb, HVSCROLL, &mn, &mx);
    EXPECT_EQ(mx, 100);  // the toolkit's default range: nothing followed "hi"
}

TEST_F(Controls, AHiddenChildIsPackedWithoutItAndAppearsWhenShown) {
    // Set before the window is built, so the first child starts out hidden instead of being hidden
    // later.
    vr_set("vis", "#f");
    Open("([top, fill-x], button [ title 'First', visible 'vis' ]),"
         "([top, fill-x], button [ title 'Second', visible '~second' ])");
    WINDOW first = Ctl(0), second = Ctl(1);
    EXPECT_EQ(Value("gui.window.W.second"), "#t");  // created true
    EXPECT_FALSE(xvt_vobj_is_visible(first));
    EXPECT_TRUE(xvt_vobj_is_visible(second));
    // Both children are buttons of the same height, so this also serves as the offset expected
    // once the first one appears above.
    int height = Outer(second).bottom - Outer(second).top;
    // The hidden first button takes no room, so the second stands at the very top.
    EXPECT_EQ(Outer(second).top, 0);

    vr_set("vis", "#t");
    EXPECT_TRUE(xvt_vobj_is_visible(first));
    EXPECT_EQ(Outer(first).top, 0);
    // Showing the first button packs the frame again at once and pushes the second down by one
    // button height.
    EXPECT_EQ(Outer(second).top, height);

    vr_set("gui.window.W.second", "#f");
    EXPECT_FALSE(xvt_vobj_is_visible(second));
    vr_set("vis", "#f");
    EXPECT_FALSE(xvt_vobj_is_visible(first));
}

// A variable that does not exist yet is created as "#t", so naming a new one does not disable the
// child. Later changes apply immediately, and "false" counts the same as "#f".
TEST_F(Controls, AChildIsEnabledByItsVariable) {
    vr_set("en", "#f");
    Open("([top], button [ title 'B', enable 'en' ]), ([top], checkbox [ title 'C', enable 'other' ])");
    WINDOW b = Ctl(0), c = Ctl(1);
    EXPECT_FALSE(xvt_vobj_is_enabled(b));
    EXPECT_EQ(Value("other"), "#t");
    EXPECT_TRUE(xvt_vobj_is_enabled(c));
    vr_set("en", "#t");
    EXPECT_TRUE(xvt_vobj_is_enabled(b));
    vr_set("other", "false");
    EXPECT_FALSE(xvt_vobj_is_enabled(c));
}

// A press reaches the listeners even when the variable already holds the button's value, so two
// presses are heard as two although "ok" stays "1". A button without a value stores "#t".
TEST_F(Controls, APushButtonForceSetsItsVariableOnEveryPress) {
    Open("([top], button [ title 'OK', var 'ok', value '1' ]), ([top], button [ title 'Go', var '~go' ]),"
         "([top], button [ title 'Plain' ])");
    static int presses;
    presses = 0;
    // Counts just the calls that carry a text that is not empty, so a notification of a cleared or
    // deleted variable would not pass for a press.
    vr_listen("ok", [](const char *, str_t *v, void *) { presses += v && str_len(v) > 0; }, nullptr);
    xvt_be_ctl_pressed(Ctl(0));
    xvt_be_ctl_pressed(Ctl(0));
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(Value("ok"), "1");
    xvt_be_ctl_pressed(Ctl(1));
    EXPECT_EQ(Value("gui.window.W.go"), "#t");
    xvt_be_ctl_pressed(Ctl(2));  // no variable: nothing
}

// Compares what each kind of child asks of the packer with the toolkit's own measures. Fourteen
// placements are given and eleven of them build a control.
TEST_F(Controls, KindsIdsAndRequestedSizes) {
    int button = (int)xvt_vobj_get_attr(NULL_WIN, ATTR_CTL_BUTTON_HEIGHT);
    int check = (int)xvt_vobj_get_attr(NULL_WIN, ATTR_CTL_CHECKBOX_HEIGHT);
    int text = (int)xvt_vobj_get_attr(NULL_WIN, ATTR_CTL_STATIC_TEXT_HEIGHT);
    int edit = (int)xvt_vobj_get_attr(NULL_WIN, ATTR_CTL_EDIT_HEIGHT);
    int hs = (int)xvt_vobj_get_attr(NULL_WIN, ATTR_CTL_HSCROLL_HEIGHT);
    int vs = (int)xvt_vobj_get_attr(NULL_WIN, ATTR_CTL_VSCROLL_WIDTH);
    // The expected sizes are built from these measures; zeros would leave rows that a control with
    // no size could pass.
    for (int h : {button, check, text, edit, hs, vs})
        ASSERT_GT(h, 0);
    Open("([top], button [ title 'OK' ]),"
         "([top], button [ title 'A rather long title for a button' ]),"
         "([top, max-y 5], button [ title 'B' ]),"
         "([top, max-x 30], button [ title 'C' ]),"
         "([top], checkbox [ title 'Check' ]),"
         "([top], radiobutton [ title 'Radio' ]),"
         "([top], text [ title 'Text' ]),"
         "([top], entry),"
         "([top, min-x 70, min-y 30], entry),"
         "([top], hscroll),"
         "([top], vscroll),"
         "([top], label [ title 'nothing' ]),"
         "([top], image [ id 2101 ]),"
         "([top])");
    fr_t *root = wf_frame(win);
    pk_t *pk = fr_packing(root);
    // Measures the text with the window's own font; -1 takes the whole string.
    auto W = [&](const char *t) { return xvt_dwin_get_text_width(win, t, -1); };
    // A push button asks for three button heights or its text plus 10, whichever is wider. A check
    // box or radio button adds the box height and 4 to its text. An entry asks for no width of its
    // own, so without a minimum it depends on filling. A zero maximum means that none was given.
    struct Row {
        int id, type, width, height, maxWidth, maxHeight;
    } rows[] = {
        {0, WC_PUSHBUTTON, std::max(3 * button, W("OK") + 10), button, 0, 0},
        {1, WC_PUSHBUTTON, std::max(3 * button, W("A rather long title for a button") + 10), button, 0, 0},
        {2, WC_PUSHBUTTON, std::max(3 * button, W("B") + 10), button, 0, button},  // the maximum raised
        {3, WC_PUSHBUTTON, 30, button, 30, 0},                                     // the width clamped
        {4, WC_CHECKBOX, W("Check") + check + 4, check, 0, 0},
        {5, WC_RADIOBUTTON, W("Radio") + check + 4, check, 0, 0},
        {6, WC_TEXT, W("Text"), text, 0, 0},
        {7, WC_EDIT, 0, edit, 0, 0},
        {8, WC_EDIT, 70, 30, 0, 0},
        {9, WC_HSCROLL, hs, hs, 0, 0},
        {10, WC_VSCROLL, vs, vs, 0, 0},
    };
    // One parcel per child that builds a control; the label, the image and
    // the empty placement build nothing.
    EXPECT_EQ((int)root->members.size(), 11);
    for (const Row &r : rows) {
        WINDOW c = Ctl(r.id);
        ASSERT_NE(c, nullptr) << r.id;
        EXPECT_EQ(xvt_vobj_get_type(c), r.type) << r.id;
        wt_widget_t *w = wt_widget_of(c);
        ASSERT_NE(w, nullptr) << r.id;
        // The member index equals the control id here because the children that build nothing come
        // last and no frame is nested. In a window with nested frames the two can differ.
        EXPECT_EQ(w->member, r.id);
        EXPECT_EQ(w->parent, root);
        // The parcel is reached through the frame, which maps the member to its index in the
        // packer.
        pk_parcel_t *p = pk_get_parcel(pk, fr_parcel_index(root, w->member));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->reqWidth, r.width) << r.id;
        EXPECT_EQ(p->reqHeight, r.height) << r.id;
        EXPECT_EQ(p->maxWidth, r.maxWidth) << r.id;
        EXPECT_EQ(p->maxHeight, r.maxHeight) << r.id;
    }
    EXPECT_EQ(wf_data(win)->nextControlId, 11);
    // One radio button among the children is enough for the group control to exist.
    EXPECT_EQ(wf_data(win)->radioGroup != nullptr, true);
}

// Options of the placement land in the parcel unchanged. Expanding in x alone leaves the weight in
// y at 0.
TEST_F(Controls, PlacementPadsAndWeightsReachTheParcel) {
    Open("([top, expand-x 30, pad-x 2, pad-y 3, ipad-x 4, ipad-y 5, max-x 200], button [ title 'P', max-y 90 ])");
    fr_t *root = wf_frame(win);
    pk_parcel_t *p = pk_get_parcel(fr_packing(root), fr_parcel_index(root, 0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->weightX, 30);
    EXPECT_EQ(p->weightY, 0);
    // Gives each of the four pads its own decimal digit, 2 + 30 + 400 + 5000 = 5432, so two pads
    // swapped by mistake would change the sum.
    EXPECT_EQ(p->padX + 10 * p->padY + 100 * p->ipadX + 1000 * p->ipadY, 2 + 30 + 400 + 5000);
    EXPECT_EQ(p->maxWidth, 200);
    EXPECT_EQ(p->maxHeight, 90);  // the child's own, where the placement gives none
    EXPECT_TRUE(p->flags & PK_TOP);
}

// A nested frame is a single parcel in its parent and asks for the minimum of its own content. The
// controls inside are still children of the window and numbered from 0, since the frame takes no
// id.
TEST_F(Controls, NestedFramesTakeTheSizeTheirChildrenNeed) {
    Open("([top, fill-x], frame [ title 'Group', relief 'groove' ] ["
         "  ([top], button [ title 'One' ]), ([top], button [ title 'Two' ]) ])");
    fr_t *root = wf_frame(win);
    ASSERT_EQ(root->members.size(), 1u);
    fr_member_t *m = root->members[0];
    ASSERT_EQ(m->kind, FR_FRAME);
    fr_t *group = (fr_t *)m->object;
    int mw, mh;
    fr_minxy(group, &mw, &mh);
    pk_parcel_t *p = pk_get_parcel(fr_packing(root), fr_parcel_index(root, 0));
    // The width may exceed the packed minimum, so only a lower bound is checked; the height must
    // match exactly.
    EXPECT_GE(p->reqWidth, mw);
    EXPECT_EQ(p->reqHeight, mh);
    int button = (int)xvt_vobj_get_attr(NULL_WIN, ATTR_CTL_BUTTON_HEIGHT);
    // The 24 splits evenly into 12 above the first button and 12 below the last, which is why the
    // first one stands at 12 further down.
    EXPECT_EQ(mh, 2 * button + 24);  // borders and margins of a titled frame
    // The buttons sit inside the group, one below the other.
    RCT one = Outer(Ctl(0)), two = Outer(Ctl(1));
    EXPECT_EQ(one.top, 12);
    EXPECT_EQ(two.top, 12 + button);
}

// The label is left out when the bar is too small for it: the one 10 wide has an empty label
// although its definition has a title.
TEST_F(Controls, AProgressBarGetsItsLabelWhenItHasRoom) {
    Open("([bottom, fill-x], progress-bar [ title 'Progress' ]),"
         "([left, min-x 10, min-y 40], progress-bar [ title 'Tall' ]),"
         "([left], progress-bar)");
    WINDOW wide = Ctl(0), tall = Ctl(1), plain = Ctl(2);
    // A progress bar is a custom control, so its state is read through its model, which must exist
    // even when there is no label.
    ASSERT_NE(progress_model(wide), nullptr);
    EXPECT_STREQ(progress_model(wide)->label, "Progress");
    ASSERT_NE(progress_model(tall), nullptr);
    EXPECT_STREQ(progress_model(tall)->label, "");
    ASSERT_NE(progress_model(plain), nullptr);
    pk_parcel_t *p = pk_get_parcel(fr_packing(wf_frame(win)), fr_parcel_index(wf_frame(win), 2));
    EXPECT_EQ(p->reqHeight, 14);
    EXPECT_EQ(p->reqWidth, 14 + 18);
}

// These variables lie outside the window's prefix, so deleting the window's own variables does not
// remove their listeners. Closing the window has to drop each of them separately.
TEST_F(Controls, ListenersOfAClosedWindowAreGone) {
    Open("([top], checkbox [ title 'C', var 'global-box' ]), ([top], text [ var 'global-text' ]),"
         "([top], button [ title 'B', visible 'global-vis', enable 'global-en' ])");
    xvt_vobj_destroy(win);
    win = nullptr;
    // Under the sanitizers a stale widget would be a use after free.
    for (const char *name : {"global-box", "global-text", "global-vis", "global-en"}) {
        // Two different values in a row guarantee a real change for every name, whatever it held
        // before.
        vr_set(name, "#t");
        vr_set(name, "#f");
    }
    EXPECT_EQ(Value("gui.window.W"), "(missing)");
}

// Covers an empty reference, numbers that are missing, zero, negative, followed by other text or
// too large, definitions with an unusable id, and names of another kind or of nothing. 32768 is
// one above the largest value of a signed 16-bit number.
TEST_F(Controls, ImageReferencesThatNameNoImage) {
    ASSERT_EQ(wd_define("zero-image = image [ id 0 ]"), 1);
    ASSERT_EQ(wd_define("big-image = image [ id 40000 ]"), 1);
    ASSERT_EQ(wd_define("a-button = button [ title 'B' ]"), 1);
    for (const char *ref : {"", "#", "#0", "#-5", "#2000000000", "#99999999999999999999", "#12x", "#32768",
                            "zero-image", "big-image", "a-button", "no-such-name"}) {
        // Starts at -1 so that the zeros below prove the outputs were written and not just left
        // alone.
        int w = -1, h = -1;
        // Compares pointers, not texts: im_size must hand back the very reference it was given,
        // even when there is no image behind it.
        EXPECT_EQ(im_size(ref, &w, &h), ref);
        EXPECT_EQ(w, 0) << ref;
        EXPECT_EQ(h, 0) << ref;
    }
    int w = -1, h = -1;
    EXPECT_EQ(im_size(nullptr, &w, &h), nullptr);
    EXPECT_EQ(w + h, 0);
    xvt_test_reset(true);
    WINDOW plain = xvt_win_create(W_DOC, "Images", nullptr, [](WINDOW, EVENT *) -> long { return 0; }, 0);
    RCT r;
    xvt_rect_set(&r, 0, 0, 10, 10);
    // Takes out what creating the window logged, leaving the log to the draw calls that follow.
    xvt_test_log_take();
    // The window is returned although nothing is drawn, so the result does not tell whether the
    // image was found. The log is what shows that.
    EXPECT_EQ(im_draw(plain, &r, "#2000000000", 1), plain);
    EXPECT_EQ(im_draw(plain, &r, "#-5", 0), plain);
    EXPECT_EQ(im_draw(plain, nullptr, "#1", 0), plain);
    for (const std::string &line : xvt_test_log_take())
        EXPECT_EQ(line.rfind("image", 0), std::string::npos) << line;
    // This window is not the fixture's win, so TearDown would not close it.
    xvt_vobj_destroy(plain);
}

// The toggle button ignores the variable in its definition: it is neither created when the control
// is built nor set by a click. A push button with an image reference uses the same control class
// but keeps its binding.
TEST_F(Controls, AToggleButtonIsItsOwnControlWithoutBindings) {
    Open("([top], toggle-button [ title 'Toggle', var 'tg', up-value 'u', down-value 'd' ]),"
         "([top], button [ title 'Face', var 'face', up-image '#0' ])");
    WINDOW tg = Ctl(0);
    ASSERT_NE(tg, nullptr);
    EXPECT_TRUE(toglbutn_is_button(tg));
    EXPECT_TRUE(toglbutn_is_toggle(tg));
    EXPECT_EQ(Value("tg"), "(missing)");
    // A left click goes down and up through the toolkit's own handling.
    EVENT ev{};
    ev.type = E_MOUSE_DOWN;
    ev.v.mouse.button = XVT_BUTTON_LEFT;
    ev.v.mouse.where = PNT{2, 2};
    xvt_win_dispatch_event(tg, &ev);
    ev.type = E_MOUSE_UP;
    xvt_win_dispatch_event(tg, &ev);
    // A full click leaves a toggle button down, where a push button would come up again.
    EXPECT_EQ(toglbutn_get_state(tg), TB_DOWN);
    EXPECT_EQ(Value("tg"), "(missing)");
    // "#0" is no image: a push-button face of the toggle control, which
    // still sets its variable when pressed.
    WINDOW face = Ctl(1);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(toglbutn_is_button(face));
    EXPECT_FALSE(toglbutn_is_toggle(face));
    ev.type = E_MOUSE_DOWN;
    xvt_win_dispatch_event(face, &ev);
    ev.type = E_MOUSE_UP;
    xvt_win_dispatch_event(face, &ev);
    EXPECT_EQ(Value("face"), "#t");
}

}  // namespace

namespace {

// The face of image and toggle buttons: the colour it is cleared to by
// kind, flatness and state, and the border drawn unless flat.
TEST_F(Controls, ImageAndToggleButtonFacesByState) {
    // Must come before Open, since the fixture's window has to be created in the environment this
    // call sets up.
    xvt_test_reset(true);
    Open("([left], toggle-button [ title 'Up', down-title 'Down' ]),"
         "([left], toggle-button [ title 'Flat', flat ]),"
         "([left], button [ title 'Image', up-image '#0' ]),"
         "([left], button [ title 'Flat image', up-image '#0', flat ])");
    // Being down lightens a raised toggle button, and being pressed darkens a raised image button.
    // The flat ones keep the light grey in either state, and being disabled does not change the
    // colour.
    struct Row {
        int id, state;
        unsigned long clear;
    } rows[] = {
        {0, TB_UP, COLOR_LTGRAY},       {0, TB_DOWN, XVT_MAKE_COLOR(0xDF, 0xDF, 0xDF)},
        {0, TB_DISABLED, COLOR_LTGRAY}, {0, TB_DOWN_DISABLED, XVT_MAKE_COLOR(0xDF, 0xDF, 0xDF)},
        {1, TB_UP, COLOR_LTGRAY},       {1, TB_DOWN, COLOR_LTGRAY},
        {2, TB_UP, COLOR_LTGRAY},       {2, TB_PRESSED, COLOR_GRAY},
        {3, TB_PRESSED, COLOR_LTGRAY},
    };
    for (const Row &r : rows) {
        WINDOW b = Ctl(r.id);
        ASSERT_NE(b, nullptr) << r.id;
        toglbutn_set_state(b, r.state);
        xvt_dwin_invalidate_rect(b, nullptr);
        // Emptied between the invalidation and the update, so the log read next holds just this
        // one repaint.
        xvt_test_log_take();
        xvt_dwin_update(b);
        std::vector<std::string> log = xvt_test_log_take();
        char want[32];
        // The colour as eight hexadecimal digits with a leading space, so it matches as a separate
        // word in the log line.
        std::snprintf(want, sizeof want, " 0x%08lx", r.clear);
        int clears = 0, frames = 0;
        for (const std::string &line : log) {
            if (line.rfind("clear ", 0) == 0) {
                clears++;
                EXPECT_NE(line.find(want), std::string::npos) << r.id << " state " << r.state << ": " << line;
            }
            // Adds 1 for an entry that begins with "line " and 0 otherwise. The border shows up as
            // such entries.
            frames += line.rfind("line ", 0) == 0;
        }
        EXPECT_EQ(clears, 1) << r.id << " state " << r.state;
        bool flat = r.id == 1 || r.id == 3;
        // How many lines make up the border is left open: a raised face must draw some, a flat one
        // none.
        EXPECT_EQ(frames > 0, !flat) << r.id << " state " << r.state;
    }
}

}  // namespace
