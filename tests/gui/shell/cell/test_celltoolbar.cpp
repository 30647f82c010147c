// The toolbar strip of a cell window on the recording back end: the button
// records and their order, spacers, the state numbering, user-button
// titles, a press while the interpreter is busy, the strip's lines, showing
// and hiding it, and the class-wide operations.
#include <algorithm>
#include <cstdlib>

#include "cellwin_testing.h"
#include "cmd/cmd.h"
#include "gui/shell/toolbar.h"
#include "instrument/session.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvt_toolbar.h"
#include "platform/xvt/xvtcm.h"
#include "support/avl.h"

using namespace cellwin;

namespace {

int vPressed = 0;
// Stores the id as it is, while ActionB stores it negated, so the sign tells which action ran.
void ActionA(WINDOW, EVENT *, int id) { vPressed = id; }
void ActionB(WINDOW, EVENT *, int id) { vPressed = -id; }

class CellToolbar : public CellWin {
protected:
    void SetUp() override {
        CellWin::SetUp();
        vPressed = 0;
        // The flag is global and decides which buttons are available. Tests change it, so TearDown
        // puts the saved value back.
        savedReady = vfGdiKdiSymTabOk;
    }
    void TearDown() override {
        vfGdiKdiSymTabOk = savedReady;
        // Runs until the interpreter reports ready, so a busy mark left by a test cannot reach the
        // next one.
        while (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
        CellWin::TearDown();
    }
    // A record with a strip of height 30 in the state, built on creation.
    CellData *WithStrip(int state, const char *cls = nullptr) {
        // State 0 means no strip, 1 a hidden one and 2 a shown one. Button records must be added
        // between this call and Open, because opening the window runs the callback that builds the
        // strip from them.
        CellData *r = NewRecord();
        cell_set_attribute(r, CELL_ATTR_TOOLBAR, state);
        cell_set_attribute(r, CELL_ATTR_TOOLBAR_HEIGHT, 30);
        if (cls)
            cell_set_attribute(r, CELL_ATTR_CLASS_NAME, reinterpret_cast<intptr_t>(cls));
        cell_set_call_back(r, CELL_CB_CREATE_TOOLBAR, reinterpret_cast<CellCallbackFn>(cell_create_toolbar), nullptr);
        return r;
    }
    // The strip's controls from left to right: ids (0 for a spacer).
    static std::vector<int> Strip(CellData *r) {
        WINDOW ctls[64];
        // The array holds 64 windows, so the count is capped there before it is used as the loop's
        // bound.
        int n = std::min(xvtcm_get_ctl_windows(r->toolbar, ctls, 64), 64);
        std::vector<std::pair<int, int>> at;
        for (int i = 0; i < n; i++) {
            RCT o;
            xvt_vobj_get_outer_rect(ctls[i], &o);
            at.push_back({o.left, xvtcm_get_id(ctls[i])});
        }
        // Sorting by the left edge gives the order on screen, which need not be the order in which
        // the controls are returned.
        std::sort(at.begin(), at.end());
        std::vector<int> ids;
        for (auto &p : at)
            ids.push_back(p.second);
        return ids;
    }
    int savedReady = 0;
};

TEST_F(CellToolbar, ARecordAddedAgainKeepsItsPlaceAndTakesTheNewValues) {
    cell_add_button_record(rec, CELL_BUTTON_PICTURE, 602, 0, CELL_BUTTON_RELEASED, ActionA);
    cell_add_button_record(rec, CELL_BUTTON_PICTURE, 603, 0, CELL_BUTTON_RELEASED, ActionA);
    // Tag 602 exists already, so its record is updated in place: order stays 0, and kind, spacers,
    // state and action take the new values.
    CellButtonRecord *b = cell_add_button_record(rec, CELL_BUTTON_TOGGLE, 602, 2, CELL_BUTTON_PRESSED, ActionB);
    // The record is kept in two trees, one by command and one by order. Both must still count 2,
    // or the update would have left a double in one of them.
    EXPECT_EQ(2u, avl_count_nodes(rec->buttons_by_command));
    EXPECT_EQ(2u, avl_count_nodes(rec->buttons_in_order));
    EXPECT_EQ(0, b->order);
    EXPECT_EQ(CELL_BUTTON_TOGGLE, b->kind);
    EXPECT_EQ(2, b->spacers);
    EXPECT_EQ(CELL_BUTTON_PRESSED, b->state);
    EXPECT_EQ(ActionB, b->action);
    cell_add_button_record(rec, CELL_BUTTON_PICTURE, 601, 0, CELL_BUTTON_RELEASED, ActionA);
    // The fixture's own record did not come from WithStrip, so the strip's state, height and
    // callback are set by hand before the window opens.
    rec->toolbar_state = 2;
    rec->toolbar_height = 30;
    cell_set_call_back(rec, CELL_CB_CREATE_TOOLBAR, reinterpret_cast<CellCallbackFn>(cell_create_toolbar), nullptr);
    Open(rec);
    // Tag 601 is the smallest but was added last and stands last, so the order of adding decides.
    // The two zeros are the spacers given to 602 by its second call.
    EXPECT_EQ((std::vector<int>{0, 0, 602, 603, 601}), Strip(rec));
}

TEST_F(CellToolbar, SpacersComeBeforeTheirButtonAndSetTheRowLength) {
    CellData *r = WithStrip(2);
    cell_add_button_record(r, CELL_BUTTON_PICTURE, 392, 0, CELL_BUTTON_RELEASED, ActionA);
    cell_add_button_record(r, CELL_BUTTON_TOGGLE, 604, 1, CELL_BUTTON_RELEASED, ActionA);
    cell_add_button_record(r, CELL_BUTTON_PICTURE, 605, 0, CELL_BUTTON_RELEASED, ActionA);
    Open(r);
    ASSERT_NE(nullptr, r->toolbar);
    EXPECT_EQ((std::vector<int>{392, 0, 604, 605}), Strip(r));
    RCT last;
    xvt_vobj_get_outer_rect(toolbar_get_ctl_window(r->toolbar, 605), &last);
    // The row's length is the right edge of the last button plus a margin of 4.
    EXPECT_EQ(last.right + 4, r->buttons_length);
    // A veto of the button row leaves the length 0.
    cell_set_call_back(r, CELL_CB_BUTTON_ROW_VETO,
                       reinterpret_cast<CellCallbackFn>(+[](CellData *, void *) -> int { return 1; }), nullptr);
    // The old controls are removed first, so the vetoed rebuild starts from an empty strip.
    toolbar_del_controls(r->toolbar);
    cell_add_buttons_to_toolbar(r);
    EXPECT_EQ(0, r->buttons_length);
    cell_clear_toolbar(r);
    EXPECT_TRUE(Strip(r).empty());
    // Clearing drops the button records too, not only the controls on the strip.
    EXPECT_EQ(nullptr, r->buttons_by_command);
}

TEST_F(CellToolbar, StatesReadBackInTheirOwnNumbering) {
    CellData *r = WithStrip(2);
    cell_add_button_record(r, CELL_BUTTON_TOGGLE, 604, 0, CELL_BUTTON_RELEASED, nullptr);
    cell_add_button_record(r, CELL_BUTTON_PICTURE, 392, 0, CELL_BUTTON_RELEASED, nullptr);
    Open(r);
    struct {
        // A state outside 1 to 4 counts as released: setting 9 shows TB_UP and reads back as 1.
        int set, kit, read;
    } toggle[] = {{1, TB_UP, 1}, {2, TB_DOWN, 2}, {3, TB_DISABLED, 3}, {4, TB_DOWN_DISABLED, 4}, {9, TB_UP, 1}};
    for (const auto &c : toggle) {
        cell_set_toggle_button_state(r, 604, c.set);
        EXPECT_EQ(c.kit, toglbutn_get_state(toolbar_get_ctl_window(r->toolbar, 604))) << c.set;
        EXPECT_EQ(c.read, cell_get_toggle_button_state(r, 604)) << c.set;
    }
    struct {
        int set, kit;
    } picture[] = {{2, TB_UP}, {3, TB_DISABLED}, {4, TB_DISABLED}, {1, TB_UP}};
    for (const auto &c : picture) {
        cell_set_toggle_button_state(r, 392, c.set);
        EXPECT_EQ(c.kit, toglbutn_get_state(toolbar_get_ctl_window(r->toolbar, 392))) << c.set;
        EXPECT_EQ(0, cell_get_toggle_button_state(r, 392));
    }
    EXPECT_EQ(0, cell_get_toggle_button_state(r, 777));
    cell_set_toggle_button_state(r, 777, 2);  // unknown: nothing
}

// Tag 1500 gets a title with "$" and the description of picture 900, while the built-in tag 392
// gets "#" and its own number.
TEST_F(CellToolbar, AUserButtonShowsPicture900UnderItsOwnTitle) {
    CellData *r = WithStrip(2);
    cell_add_button_record(r, CELL_BUTTON_PICTURE, 1500, 0, CELL_BUTTON_RELEASED, nullptr);
    cell_add_button_record(r, CELL_BUTTON_PICTURE, 392, 0, CELL_BUTTON_RELEASED, nullptr);
    Open(r);
    char title[32];
    toglbutn_get_title(toolbar_get_ctl_window(r->toolbar, 1500), title, sizeof title);
    EXPECT_STREQ("$1500", title);
    EXPECT_STREQ(DescriptionFButtonID(900), toolbar_get_description(r->toolbar, 1500));
    toglbutn_get_title(toolbar_get_ctl_window(r->toolbar, 392), title, sizeof title);
    EXPECT_STREQ("#392", title);
}

TEST_F(CellToolbar, APressRunsTheActionOrBeepsWhenTheInterpreterIsBusy) {
    CellData *r = WithStrip(2);
    cell_add_button_record(r, CELL_BUTTON_PICTURE, 306, 0, CELL_BUTTON_RELEASED, ActionA);
    cell_add_button_record(r, CELL_BUTTON_PICTURE, 392, 0, CELL_BUTTON_RELEASED, nullptr);
    WINDOW w = Open(r);
    vfGdiKdiSymTabOk = 1;
    // The event carries a pointer to this local record. That works because the dispatch returns
    // only after the event was handled, and it lets the test change te.id and send the same event
    // again.
    TOOLBAR_EVENT te{306, toolbar_get_ctl_window(r->toolbar, 306), 0};
    EVENT ev{};
    ev.type = E_USER;
    ev.v.user.id = CELL_TOOLBAR_ID;
    ev.v.user.ptr = &te;
    xvt_win_dispatch_event(w, &ev);
    EXPECT_EQ(306, vPressed);
    vPressed = 0;
    // From here the same press must not run the action. vPressed was set back to 0 first, so a
    // stale 306 cannot hide a wrong call.
    SetCmdInterpreterBusy();
    xvt_test_log_take();
    xvt_win_dispatch_event(w, &ev);
    EXPECT_EQ(0, vPressed);
    std::vector<std::string> log = xvt_test_log_take();
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "beep"));
    SetCmdInterpreterRdy();
    te.id = 392;  // no action: nothing
    xvt_win_dispatch_event(w, &ev);
    EXPECT_EQ(0, vPressed);
}

TEST_F(CellToolbar, TheCellsStartBelowAShownStripAndItsEdgeIsDrawn) {
    struct {
        // A hidden strip exists as a window but takes no room, so the cells start at 0 in state 1
        // just as they do without a strip.
        int state, top;
    } cases[] = {{0, 0}, {1, 0}, {2, 30}};
    for (const auto &c : cases) {
        CellData *r = WithStrip(c.state);
        cell_add_button_record(r, CELL_BUTTON_PICTURE, 392, 0, CELL_BUTTON_RELEASED, nullptr);
        WINDOW w = Open(r);
        EXPECT_EQ(c.top, r->area->origin_y) << c.state;
        EXPECT_EQ(c.state != 0, r->toolbar != nullptr) << c.state;
        if (r->toolbar) {
            EXPECT_EQ(c.state == 2, xvt_vobj_is_visible(r->toolbar)) << c.state;
        }
        if (c.state != 2)
            continue;
        RCT strip;
        // Only a band around the strip's lower edge is repainted. With a height of 30, the two
        // edge lines lie on rows 28 and 29.
        xvt_rect_set(&strip, 0, 20, 200, 30);
        xvt_dwin_invalidate_rect(w, &strip);
        xvt_dwin_update(w);
        // A log entry starts with "line " and one more word. Searching for the next space from
        // position 5 skips both and keeps the two points.
        std::vector<std::string> lines;
        for (const std::string &l : xvt_test_log_take())
            if (l.rfind("line ", 0) == 0)
                lines.push_back(l.substr(l.find(' ', 5) + 1));
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "(0,28)-(200,28)"));
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "(0,29)-(200,29)"));
    }
}

TEST_F(CellToolbar, TogglingMovesTheCellsAndSendsTheNewSize) {
    CellData *r = WithStrip(2);
    SetSlot(r, CELL_CB_RESIZED, SizeCb);
    WINDOW w = Open(r);
    ASSERT_EQ(30, r->area->origin_y);
    // Toggling switches between states 2 and 1. The strip is kept while hidden, so the second call
    // can show it again without building it.
    cell_toggle_toolbar(w);
    EXPECT_EQ(1, r->toolbar_state);
    EXPECT_EQ(0, r->area->origin_y);
    EXPECT_EQ(0, cell_get_attribute(r, CELL_ATTR_ORIGIN_Y));
    EXPECT_FALSE(xvt_vobj_is_visible(r->toolbar));
    EXPECT_EQ((std::vector<std::string>{"33:200x170"}), vCalls);
    vCalls.clear();
    cell_toggle_toolbar(w);
    EXPECT_EQ(2, r->toolbar_state);
    EXPECT_EQ(30, r->area->origin_y);
    EXPECT_TRUE(xvt_vobj_is_visible(r->toolbar));
    EXPECT_EQ((std::vector<std::string>{"33:200x230"}), vCalls);
    // Without a strip nothing moves.
    CellData *none = WithStrip(0);
    // State 0 has no strip to show, so the toggle must not turn it into 1 or 2.
    WINDOW n = Open(none);
    cell_toggle_toolbar(n);
    EXPECT_EQ(0, none->toolbar_state);
    EXPECT_EQ(0, none->area->origin_y);
}

TEST_F(CellToolbar, ClassToolbarsHideOnlyTheShownStripsOfTheClass) {
    CellData *shown = WithStrip(2, "memory_window"), *hidden = WithStrip(1, "memory_window"),
             *other = WithStrip(2, "KDI_window");
    Open(shown);
    Open(hidden);
    Open(other);
    // An argument of 0 hides. The strip that is hidden already stays at 1 and does not drop to 0,
    // and the other class is left alone.
    cell_set_all_class_toolbars("memory_window", 0);
    EXPECT_EQ(1, shown->toolbar_state);
    EXPECT_EQ(1, hidden->toolbar_state);
    EXPECT_EQ(2, other->toolbar_state);
    // A null class name reaches the windows of every class, so both memory windows are shown again
    // and the third stays at 2.
    cell_set_all_class_toolbars(nullptr, 1);
    EXPECT_EQ(2, shown->toolbar_state);
    EXPECT_EQ(2, hidden->toolbar_state);
    EXPECT_EQ(2, other->toolbar_state);
}

TEST_F(CellToolbar, ClassControlsGreyTheButtonsThatAreNotAvailable) {
    CellData *mem = WithStrip(2, "memory_window"), *kdi = WithStrip(2, "KDI_window");
    for (CellData *r : {mem, kdi})
        cell_add_button_record(r, CELL_BUTTON_PICTURE, 306, 0, CELL_BUTTON_RELEASED, nullptr);
    // The flag is set before the windows open, so both buttons start out enabled and the change
    // below can be seen.
    vfGdiKdiSymTabOk = 1;
    Open(mem);
    Open(kdi);
    vfGdiKdiSymTabOk = 0;  // nothing is available without the core
    cell_class_toolbar_do_controls("memory_window");
    EXPECT_EQ(TB_DISABLED, toglbutn_get_state(toolbar_get_ctl_window(mem->toolbar, 306)));
    // Clearing the flag greys nothing by itself. The button of the other class stays up because
    // the update was asked for one class only.
    EXPECT_EQ(TB_UP, toglbutn_get_state(toolbar_get_ctl_window(kdi->toolbar, 306)));
}

}  // namespace

namespace {

using CellToolbarDeath = CellToolbar;

// Only program code adds button records: an unknown kind is fatal.
TEST_F(CellToolbarDeath, AnUnknownButtonKindEndsTheProgram) {
    // The statement runs in a child process. Reaching _Exit(0) would mean that the unknown kind 7
    // was accepted, and exit code 0 fails the check for code 1.
    EXPECT_EXIT(
        {
            CellData *r = WithStrip(2);
            cell_add_button_record(r, 7, 392, 0, CELL_BUTTON_RELEASED, nullptr);
            Open(r);
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "toolbar button type not supported");
}

}  // namespace
