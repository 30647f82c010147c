// Controls, lists and dialogs on the recording back end: what a user's
// action on each kind of control tells the parent, check marks, bounded
// texts, list contents and selections, and modal dialogs that end however
// their dialog goes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

namespace {

// Events received by Keep, in order of arrival. The fixture's window and the modeless dialog both
// use Keep, so what their controls report ends up here, and tests clear it just before the action
// they measure.
std::vector<EVENT> got;

long Keep(WINDOW, EVENT *ev) {
    // Repaints and size changes are left out so that exact counts, such as one event per user
    // action, depend only on what the control reported.
    if (ev->type != E_UPDATE && ev->type != E_SIZE)
        got.push_back(*ev);
    return 0;
}

std::vector<unsigned long> msgs;
// Keeps just the message id, so a test can compare it with an XVT_MSG_ constant and treat an empty
// msgs as proof that nothing was reported.
bool Catch(XVT_ERRMSG m, void *) {
    msgs.push_back(xvt_errmsg_get_msg_id(m));
    return true;
}

// Goes through xvt_rect_set, so the result doesn't depend on the order in which RCT declares its
// members, unlike the brace-initialised rectangles further down.
RCT Rect(int left, int top, int right, int bottom) {
    RCT r;
    xvt_rect_set(&r, left, top, right, bottom);
    return r;
}

class XvtCtl : public ::testing::Test {
protected:
    WINDOW win = nullptr;
    // The reset comes first, so the window is created on a fresh back end, and the handler is
    // pushed before the window so that a message raised while creating it is caught too.
    void SetUp() override {
        xvt_test_reset(true);
        got.clear();
        msgs.clear();
        xvt_errmsg_push_handler(Catch, nullptr);
        RCT r = Rect(10, 10, 410, 310);
        win = xvt_win_create(W_DOC, &r, "Controls", 0, nullptr, 0, EM_ALL, Keep, 0);
        ASSERT_NE(win, nullptr);
        // Creating the window already sends events to Keep; dropping them lets each test start
        // from an empty record.
        got.clear();
    }
    // GoogleTest runs this even when an assertion in SetUp fails, so the pushed handler is taken
    // off again each time.
    void TearDown() override { xvt_errmsg_pop_handler(); }
    // The id also sets the place: id 101 gives top 212 and bottom 232. Neighbouring ids overlap,
    // which does no harm because tests reach controls by handle and not by point. The result isn't
    // checked here, since one test expects a null for a repeated id.
    WINDOW Make(int type, int id, long flags = 0, const char *title = "t") {
        RCT r = Rect(10, 10 + id * 2, 100, 30 + id * 2);
        return xvt_ctl_create(type, &r, title, win, flags, 0, id);
    }
};

TEST_F(XvtCtl, EachKindTellsItsParentWhatTheUserDid) {
    // One row per kind of control: act plays the user through the back end, and check looks at the
    // part of CONTROL_INFO that belongs to that kind. Buttons carry nothing extra, so their check
    // is empty.
    struct Case {
        int type;
        std::function<void(WINDOW)> act;
        std::function<void(const CONTROL_INFO &)> check;
    };
    const std::vector<Case> cases = {
        {WC_PUSHBUTTON, xvt_be_ctl_pressed, [](const CONTROL_INFO &) {}},
        {WC_CHECKBOX, xvt_be_ctl_pressed, [](const CONTROL_INFO &) {}},
        {WC_RADIOBUTTON, xvt_be_ctl_pressed, [](const CONTROL_INFO &) {}},
        {WC_EDIT, [](WINDOW c) { xvt_be_ctl_text_changed(c, "typed"); },
         [](const CONTROL_INFO &ci) { EXPECT_FALSE(ci.v.edit.focus_change); }},
        {WC_LISTEDIT, [](WINDOW c) { xvt_be_ctl_focus(c, true); },
         [](const CONTROL_INFO &ci) {
             EXPECT_TRUE(ci.v.edit.focus_change);
             EXPECT_TRUE(ci.v.edit.active);
         }},
        {WC_LBOX,
         [](WINDOW c) {
             // The click needs an item at index 0. Adding it must itself send nothing, as exactly
             // one event is expected after act.
             xvt_list_add(c, -1, "a");
             xvt_be_ctl_list_clicked(c, 0, true);
         },
         [](const CONTROL_INFO &ci) { EXPECT_TRUE(ci.v.lbox.dbl_click); }},
        {WC_LISTBUTTON,
         [](WINDOW c) {
             xvt_list_add(c, -1, "a");
             xvt_be_ctl_list_clicked(c, 0, false);
         },
         [](const CONTROL_INFO &ci) { EXPECT_FALSE(ci.v.lbox.dbl_click); }},
        {WC_VSCROLL, [](WINDOW c) { xvt_be_ctl_scrolled(c, SC_THUMBTRACK, 42); },
         [](const CONTROL_INFO &ci) {
             EXPECT_EQ(ci.v.scroll.what, SC_THUMBTRACK);
             EXPECT_EQ(ci.v.scroll.pos, 42);
         }},
        {WC_HSCROLL, [](WINDOW c) { xvt_be_ctl_scrolled(c, SC_PAGE_DOWN, 7); },
         [](const CONTROL_INFO &ci) { EXPECT_EQ(ci.v.scroll.what, SC_PAGE_DOWN); }},
    };
    // Ids run from 101 upwards, clear of ids 1 and 2 used after the loop; a repeated id in the
    // same window would be refused.
    int id = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.type));
        WINDOW ctl = Make(c.type, ++id);
        ASSERT_NE(ctl, nullptr);
        EXPECT_EQ(xvt_win_get_ctl(win, id), ctl);
        EXPECT_EQ(xvt_vobj_get_parent(ctl), win);
        got.clear();
        c.act(ctl);
        // Fatal on purpose: the lines below read got[0], which doesn't exist if the control stayed
        // silent.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].type, E_CONTROL);
        EXPECT_EQ(got[0].v.ctl.id, id);
        EXPECT_EQ(got[0].v.ctl.ci.type, c.type);
        EXPECT_EQ(got[0].v.ctl.ci.win, ctl);
        c.check(got[0].v.ctl.ci);
    }
    // Static texts and group boxes tell nothing; a disabled button neither.
    WINDOW text = Make(WC_TEXT, 1);
    WINDOW off = Make(WC_PUSHBUTTON, 2, CTL_FLAG_DISABLED);
    got.clear();
    xvt_be_ctl_pressed(text);
    xvt_be_ctl_pressed(off);
    EXPECT_TRUE(got.empty());
}

TEST_F(XvtCtl, ClickLeavesTheMarkAndTheRadioGroupChecksOneOfTwo) {
    WINDOW a = Make(WC_RADIOBUTTON, 1), b = Make(WC_RADIOBUTTON, 2), box = Make(WC_CHECKBOX, 3);
    WINDOW group[] = {a, b};
    xvt_be_ctl_pressed(a);
    // A press only notifies the parent. The mark changes when the application sets it, here
    // through xvt_ctl_check_radio_button.
    EXPECT_FALSE(xvt_ctl_is_checked(a));
    xvt_ctl_check_radio_button(a, group, 2);
    EXPECT_TRUE(xvt_ctl_is_checked(a));
    EXPECT_FALSE(xvt_ctl_is_checked(b));
    xvt_ctl_check_radio_button(b, group, 2);
    EXPECT_FALSE(xvt_ctl_is_checked(a));
    EXPECT_TRUE(xvt_ctl_is_checked(b));
    xvt_ctl_set_checked(box, true);
    EXPECT_TRUE(xvt_ctl_is_checked(box));
    // A push button has no mark; radio checking needs a radio button.
    WINDOW push = Make(WC_PUSHBUTTON, 4);
    xvt_ctl_set_checked(push, true);
    EXPECT_FALSE(xvt_ctl_is_checked(push));
    // The checkbox isn't a radio button, so the call does nothing and b, checked before, keeps its
    // mark.
    xvt_ctl_check_radio_button(box, group, 2);
    EXPECT_TRUE(xvt_ctl_is_checked(b));
}

TEST_F(XvtCtl, TextsAreKeptAndCopiedWithBounds) {
    WINDOW edit = Make(WC_EDIT, 1);
    // Longer than a control's text may be: of the 2000 characters 1023 are kept, leaving room for
    // the terminating null in 1024 bytes.
    std::string long2000(2000, 'x');
    xvt_vobj_set_title(edit, long2000.c_str());
    char buf[XVT_CTL_TEXT_MAX];
    memset(buf, '#', sizeof buf);
    ASSERT_NE(xvt_vobj_get_title(edit, buf, sizeof buf), nullptr);
    EXPECT_EQ(strlen(buf), 1023u);
    // Four bytes take three characters and the null, so the copy is cut to the caller's buffer and
    // still terminated.
    char small[4];
    xvt_vobj_get_title(edit, small, sizeof small);
    EXPECT_STREQ(small, "xxx");
    // Typed text and list items are cut the same way.
    xvt_be_ctl_text_changed(edit, std::string(5000, 'y').c_str());
    xvt_vobj_get_title(edit, buf, sizeof buf);
    EXPECT_EQ(strlen(buf), 1023u);
    WINDOW list = Make(WC_LBOX, 2);
    xvt_list_add(list, -1, long2000.c_str());
    EXPECT_EQ(strlen(xvt_list_get_elt(list, 0, buf, sizeof buf)), 1023u);
    // Text selections stay inside the text; 0, 32767 is all of it.
    xvt_vobj_set_title(edit, "hello");
    // The end is pulled back to the text's length, so for "hello" the selection reads back as 0 to
    // 5.
    xvt_ctl_set_text_sel(edit, 0, 32767);
    int first = -1, last = -1;
    xvt_ctl_get_text_sel(edit, &first, &last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 5);
    // An end before the start isn't swapped: 4, 2 becomes the empty selection 4, 4.
    xvt_ctl_set_text_sel(edit, 4, 2);
    xvt_ctl_get_text_sel(edit, &first, &last);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 4);
}

TEST_F(XvtCtl, FocusAndTextChangesDiffer) {
    // Starts with an empty text, so that "a" counts as a change the first time and not the second.
    WINDOW edit = Make(WC_EDIT, 1, 0, "");
    xvt_be_ctl_focus(edit, true);
    xvt_be_ctl_text_changed(edit, "a");
    xvt_be_ctl_text_changed(edit, "a");  // no change: nothing
    xvt_be_ctl_focus(edit, false);
    // Four user actions give three events: focus gained, text changed, focus lost. Only the focus
    // events set focus_change, and active tells gain from loss.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(got[0].v.ctl.ci.v.edit.focus_change);
    EXPECT_TRUE(got[0].v.ctl.ci.v.edit.active);
    EXPECT_FALSE(got[1].v.ctl.ci.v.edit.focus_change);
    EXPECT_TRUE(got[2].v.ctl.ci.v.edit.focus_change);
    EXPECT_FALSE(got[2].v.ctl.ci.v.edit.active);
    char buf[8];
    EXPECT_STREQ(xvt_vobj_get_title(edit, buf, sizeof buf), "a");
}

// Each item is copied into a string before buf is used again. Items longer than 63 characters
// would come back cut, so use it with short ones.
std::vector<std::string> Items(WINDOW list) {
    std::vector<std::string> all;
    char buf[64];
    for (int i = 0; i < xvt_list_count_all(list); i++)
        all.push_back(xvt_list_get_elt(list, i, buf, sizeof buf));
    return all;
}

// The caller owns the list from xvt_list_get_sel, so it is destroyed here, after the strings have
// been copied out of it. Call it only for list controls; others give a null list.
std::vector<std::string> Selection(WINDOW list) {
    std::vector<std::string> sel;
    SLIST s = xvt_list_get_sel(list);
    for (SLIST_ELT e = xvt_slist_get_first(s); e; e = xvt_slist_get_next(s, e))
        sel.push_back(xvt_slist_get(s, e, nullptr));
    xvt_slist_destroy(s);
    return sel;
}

TEST_F(XvtCtl, ListBoxAddsInsertsRemovesAndSelectsSeveral) {
    WINDOW list = Make(WC_LBOX, 1, CTL_FLAG_MULTIPLE);
    xvt_list_add(list, -1, "a");
    xvt_list_add(list, -1, "c");
    // An index inside the list inserts before that item, so "b" lands between "a" and "c". An
    // index past the end, such as 99 below, appends as -1 does.
    xvt_list_add(list, 1, "b");
    xvt_list_add(list, 99, "d");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(xvt_list_rem(list, 0));
    // Three items are left after the first removal, so index 3 is one past the end and is refused
    // without changing the list.
    EXPECT_FALSE(xvt_list_rem(list, 3));
    EXPECT_EQ(Items(list), (std::vector<std::string>{"b", "c", "d"}));
    xvt_list_set_sel(list, 0, true);
    xvt_list_set_sel(list, 2, true);
    EXPECT_EQ(Selection(list), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(xvt_list_count_sel(list), 2);
    xvt_be_ctl_list_clicked(list, 0, false);  // a click in a multiple list toggles
    EXPECT_EQ(Selection(list), (std::vector<std::string>{"d"}));
    xvt_list_set_all_sel(list, true);
    EXPECT_EQ(xvt_list_count_sel(list), 3);
    // Index -1 stands for all items, so this clears the whole selection.
    xvt_list_set_sel(list, -1, false);
    EXPECT_TRUE(Selection(list).empty());
    xvt_list_clear(list);
    EXPECT_EQ(xvt_list_count_all(list), 0);
    EXPECT_EQ(xvt_list_get_sel_index(list), -1);
    // A single selection list keeps one.
    WINDOW one = Make(WC_LBOX, 2);
    for (const char *t : {"x", "y", "z"})
        xvt_list_add(one, -1, t);
    xvt_list_set_sel(one, 0, true);
    // Selecting "z" drops "x", because the list was made without CTL_FLAG_MULTIPLE.
    xvt_list_set_sel(one, 2, true);
    EXPECT_EQ(Selection(one), (std::vector<std::string>{"z"}));
    // Selecting all can't hold in a single selection list, so just the first item ends up
    // selected.
    xvt_list_set_all_sel(one, true);
    EXPECT_EQ(xvt_list_get_sel_index(one), 0);
    EXPECT_EQ(xvt_list_count_sel(one), 1);
    // Not a list: nothing, and no selection list to free.
    WINDOW push = Make(WC_PUSHBUTTON, 3);
    EXPECT_FALSE(xvt_list_add(push, -1, "p"));
    EXPECT_EQ(xvt_list_get_sel(push), nullptr);
}

TEST_F(XvtCtl, SuspendedListDrawsNothingUntilResumed) {
    WINDOW list = Make(WC_LBOX, 1);
    // Empties the log of what creating the control drew, so the next look at it shows the
    // suspended period alone.
    xvt_test_log_take();
    xvt_list_suspend(list);
    for (int i = 0; i < 100; i++)
        xvt_list_add(list, -1, "item");
    xvt_list_set_sel(list, 5, true);
    xvt_list_set_first_visible(list, 50);
    EXPECT_TRUE(xvt_test_log_take().empty());
    xvt_list_resume(list);
    std::vector<std::string> log = xvt_test_log_take();
    // Everything held back comes out as one entry that carries the final count of 100, not as one
    // per added item.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("ctl_items"), std::string::npos);
    EXPECT_NE(log[0].find(" 100"), std::string::npos);
    EXPECT_EQ(xvt_list_get_first_visible(list), 50);
    xvt_list_resume(list);  // one too many: nothing
    EXPECT_TRUE(xvt_test_log_take().empty());
}

TEST_F(XvtCtl, ScrollBarControlKeepsItsRangePositionAndProportion) {
    WINDOW bar = Make(WC_HSCROLL, 1);
    xvt_sbar_set_range(bar, HVSCROLL, 0, 200);
    // Beyond the range of 0 to 200, so the position is held at 200. The range has to be set first
    // for this limit to apply.
    xvt_sbar_set_pos(bar, HVSCROLL, 250);
    xvt_sbar_set_proportion(bar, HVSCROLL, 20);
    int lo = -1, hi = -1;
    xvt_sbar_get_range(bar, HVSCROLL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 200);
    EXPECT_EQ(xvt_sbar_get_pos(bar, HVSCROLL), 200);
    EXPECT_EQ(xvt_sbar_get_proportion(bar, HVSCROLL), 20);
    xvt_be_ctl_scrolled(bar, SC_THUMBTRACK, 120);
    ASSERT_EQ(got.size(), 1u);
    // The bare 6 pins the numeric value of SC_THUMBTRACK, which was passed in above.
    EXPECT_EQ(got[0].v.ctl.ci.v.scroll.what, 6);
    EXPECT_EQ(got[0].v.ctl.ci.v.scroll.pos, 120);
    EXPECT_EQ(xvt_sbar_get_pos(bar, HVSCROLL), 200);  // the application moves it
    EXPECT_EQ(xvt_sbar_get_pos(win, HVSCROLL), 0);    // a window has no such bar
}

TEST_F(XvtCtl, ColoursAndFontsOfControls) {
    WINDOW text = Make(WC_TEXT, 1);
    // The array has no count; the {0, 0} entry ends it and must stay last.
    const XVT_COLOR_COMPONENT colours[] = {{XVT_COLOR_FORE, COLOR_RED}, {XVT_COLOR_BACK, COLOR_BLUE},
                                           {XVT_COLOR_BLEND, COLOR_BLUE}, {0, 0}};
    xvt_ctl_set_colors(text, colours);
    EXPECT_EQ(xvt_ctl_get_color(text, XVT_COLOR_FORE), COLOR_RED);
    EXPECT_EQ(xvt_ctl_get_color(text, XVT_COLOR_BLEND), COLOR_BLUE);
    EXPECT_EQ(xvt_ctl_get_font(text), nullptr);
    XVT_FNTID f = xvt_font_create();
    xvt_font_set_family(f, "courier");
    xvt_font_set_size(f, 14);
    xvt_ctl_set_font(text, f);
    // Destroying the font straight after setting it shows that the control keeps its own copy. The
    // font read back is again the caller's to destroy.
    xvt_font_destroy(f);
    XVT_FNTID back = xvt_ctl_get_font(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(xvt_font_get_size(back), 14);
    xvt_font_destroy(back);
}

TEST_F(XvtCtl, RepeatedIdIsRefusedAndLookupStaysUnambiguous) {
    WINDOW first = Make(WC_PUSHBUTTON, 7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Make(WC_CHECKBOX, 7), nullptr);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0], XVT_MSG_RES_REPEATED);
    EXPECT_EQ(xvt_win_get_ctl(win, 7), first);
    // A definition that repeats an id makes the first control only.
    WIN_DEF def[] = {{0, W_DOC, Rect(0, 0, 200, 100), const_cast<char *>("Def"), WSF_INVISIBLE, 0, 0},
                     {0, WC_PUSHBUTTON, Rect(0, 0, 50, 20), const_cast<char *>("A"), 0, 0, 3},
                     {0, WC_EDIT, Rect(0, 30, 50, 50), const_cast<char *>("B"), 0, 0, 3},
                     {0, W_NONE, {}, nullptr, 0, 0, 0}};
    WINDOW w = xvt_win_create_def(def, nullptr, EM_ALL, Keep, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(xvt_vobj_get_type(xvt_win_get_ctl(w, 3)), WC_PUSHBUTTON);
    // One message from the refused checkbox above and one from the repeated id 3 in the
    // definition; the window itself is still made.
    EXPECT_EQ(msgs.size(), 2u);
}

// --- Dialogs -------------------------------------------------------------------------

std::vector<int> dlgEvents;
// Only control 1 ends the dialog; a press of control 2 is recorded and the dialog stays open.
long DlgHandler(WINDOW dlg, EVENT *ev) {
    dlgEvents.push_back(ev->type);
    if (ev->type == E_CONTROL && ev->v.ctl.id == 1)
        xvt_vobj_destroy(dlg);
    return 0;
}

// The first entry describes the dialog, the following ones its controls, and W_NONE ends the
// table. 4711 is the id under which xvt_test_script_dialog queues presses for this dialog.
WIN_DEF dialogDef[] = {{4711, W_MODAL, {50, 50, 150, 250}, const_cast<char *>("Modal"), 0, 0, 0},
                       {0, WC_PUSHBUTTON, {60, 10, 80, 60}, const_cast<char *>("OK"), 0, 0, 1},
                       {0, WC_PUSHBUTTON, {60, 70, 80, 120}, const_cast<char *>("Cancel"), 0, 0, 2},
                       {0, W_NONE, {}, nullptr, 0, 0, 0}};

TEST_F(XvtCtl, ModalDialogReturnsOnceItsHandlerDestroyedIt) {
    dlgEvents.clear();
    // Presses are played in the order they were scripted, which is why two E_CONTROL events are
    // expected before E_DESTROY. Both must be queued before the dialog is created, since that call
    // returns only when the dialog has gone.
    xvt_test_script_dialog(4711, 2);  // ignored by the handler
    xvt_test_script_dialog(4711, 1);
    WINDOW dlg = xvt_dlg_create_def(dialogDef, EM_ALL, DlgHandler, 0);
    EXPECT_NE(dlg, nullptr);
    // The returned handle tells that the dialog was made, but it is already dead and may only be
    // compared or tested for validity.
    EXPECT_FALSE(xvt_win_is_valid(dlg));
    std::vector<int> controls;
    std::vector<int> kinds;
    for (int t : dlgEvents)
        if (t != E_SIZE && t != E_UPDATE && t != E_FOCUS)
            kinds.push_back(t);
    EXPECT_EQ(kinds, (std::vector<int>{E_CREATE, E_CONTROL, E_CONTROL, E_DESTROY}));
    EXPECT_TRUE(msgs.empty());
}

TEST_F(XvtCtl, ModalDialogLeftOpenIsEndedWithAMessage) {
    dlgEvents.clear();
    // No press is scripted, so nothing would ever end the loop. The dialog is then closed with a
    // message, and its handler still gets E_DESTROY last.
    WINDOW dlg = xvt_dlg_create_def(dialogDef, EM_ALL, DlgHandler, 0);
    EXPECT_FALSE(xvt_win_is_valid(dlg));
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0], XVT_MSG_MODAL_LEFT_OPEN);
    EXPECT_EQ(dlgEvents.back(), E_DESTROY);
}

// The dialog goes by another window's hand: the loop ends at once, even when
// a new window takes the freed record's address.
WINDOW other = nullptr;
// Destroys the window whose handle arrives in the event, then creates twenty more so that one of
// them may well reuse the freed memory. A loop that merely checked the old address could take such
// a window for its dialog.
long Destroyer(WINDOW, EVENT *ev) {
    if (ev->type == E_USER) {
        xvt_vobj_destroy(reinterpret_cast<WINDOW>(ev->v.user.ptr));
        RCT r{0, 0, 10, 10};
        for (int i = 0; i < 20; i++)
            xvt_win_create(W_DOC, &r, "filler", 0, nullptr, WSF_INVISIBLE, EM_ALL, nullptr, 0);
    }
    return 0;
}

WINDOW openedDlg = nullptr;
long Opened(WINDOW dlg, EVENT *ev) {
    if (ev->type == E_CREATE) {
        openedDlg = dlg;
        EVENT u{};
        u.type = E_USER;
        u.v.user.ptr = dlg;
        // The event is queued, not sent, so the dialog isn't destroyed in the middle of its own
        // creation but once the modal loop handles events.
        xvt_test_queue_event(other, &u);
    }
    return 0;
}

TEST_F(XvtCtl, ModalLoopEndsWhenTheDialogIsDestroyedElsewhere) {
    // Must exist before the dialog opens, because Opened queues its event to it during E_CREATE.
    other = xvt_win_create(W_DOC, nullptr, "other", 0, nullptr, 0, EM_ALL, Destroyer, 0);
    WINDOW dlg = xvt_dlg_create_def(dialogDef, EM_ALL, Opened, 0);
    // Both handles are dead by now; only their values are compared.
    EXPECT_EQ(dlg, openedDlg);
    EXPECT_TRUE(msgs.empty());
}

// Destroys the dialog's parent from within the dialog's own handler, so the dialog goes as a child
// and not by a direct call.
long TaskKiller(WINDOW dlg, EVENT *ev) {
    if (ev->type == E_CONTROL)
        xvt_vobj_destroy(xvt_vobj_get_parent(dlg));
    return 0;
}

TEST_F(XvtCtl, ModalLoopEndsWhenItsParentIsDestroyed) {
    xvt_test_script_dialog(4711, 2);
    WINDOW dlg = xvt_dlg_create_def(dialogDef, EM_ALL, TaskKiller, 0);
    EXPECT_FALSE(xvt_win_is_valid(dlg));
    // No message means the loop saw the dialog go, and didn't have to end one left open.
    EXPECT_TRUE(msgs.empty());
}

TEST_F(XvtCtl, ModelessDialogReturnsAtOnce) {
    WIN_DEF def[] = {{0, W_MODELESS, {50, 50, 150, 250}, const_cast<char *>("Modeless"), 0, 0, 0},
                     {0, WC_EDIT, {10, 10, 30, 100}, const_cast<char *>("x"), 0, 0, 5},
                     {0, W_NONE, {}, nullptr, 0, 0, 0}};
    WINDOW dlg = xvt_dlg_create_def(def, EM_ALL, Keep, 0);
    ASSERT_TRUE(xvt_win_is_valid(dlg));
    EXPECT_TRUE(xvt_vobj_is_visible(dlg));
    EXPECT_EQ(xvt_vobj_get_type(xvt_win_get_ctl(dlg, 5)), WC_EDIT);
    EXPECT_EQ(got.front().type, E_CREATE);
    // A dialog's definition makes no window, and a window's no dialog.
    def[0].wtype = W_DOC;
    EXPECT_EQ(xvt_dlg_create_def(def, EM_ALL, Keep, 0), nullptr);
    def[0].wtype = W_MODAL;
    EXPECT_EQ(xvt_win_create_def(def, nullptr, EM_ALL, Keep, 0), nullptr);
    xvt_vobj_destroy(dlg);
}

}  // namespace
