// The cell window on the recording back end: opening and sizing to the
// grid, the routing of every event kind to the owner's slots, the edit
// field's keys, the font change, the event bracket on every way out and a
// window that closes itself from its own callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cellwin_testing.h"
#include "gui/framework/color.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/cellpopup.h"
#include "gui/shell/cell/cellwin.h"
#include "gui/shell/cell/editfld.h"
#include "gui/shell/winadm.h"
#include "instrument/bgmode.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/error.h"
#include "support/res.h"

using namespace cellwin;

namespace {
// --- Opening -------------------------------------------------------------------

TEST_F(CellWin, AnEmptyRangeOpensWithoutThatScrollBar) {
    // The last two fields hold the flag bits themselves, not 0 or 1, because they are compared
    // with the masked window flags. A range that ends at 0 loses its own scroll bar and leaves the
    // other one in place.
    struct {
        int hHigh, vHigh;
        long hasH, hasV;
    } cases[] = {{100, 100, WSF_HSCROLL, WSF_VSCROLL}, {0, 100, 0, WSF_VSCROLL}, {100, 0, WSF_HSCROLL, 0}};
    for (const auto &c : cases) {
        CellData *r = NewRecord();
        cell_set_attribute(r, CELL_ATTR_HRANGE_HIGH, c.hHigh);
        cell_set_attribute(r, CELL_ATTR_VRANGE_HIGH, c.vHigh);
        WINDOW w = Open(r);
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(c.hasH, w->flags & WSF_HSCROLL);
        EXPECT_EQ(c.hasV, w->flags & WSF_VSCROLL);
    }
}

TEST_F(CellWin, OpensVisibleFocusedRegisteredAndHoldingTheRecord) {
    int before = rec->rc.reference_count;
    WINDOW w = Open(rec);
    ASSERT_NE(nullptr, w);
    // The open window holds exactly one reference of its own, which its destruction gives back.
    EXPECT_EQ(before + 1, rec->rc.reference_count);
    EXPECT_TRUE(xvt_vobj_is_visible(w));
    EXPECT_EQ(w, xvt_scr_get_focus_vobj());
    EXPECT_TRUE(is_cell_window(w));
    EXPECT_EQ(CELL_WINDOW_KIND, AbstractWinIdFXvtWinHandle(w));
    ASSERT_NE(nullptr, rec->area);
    RCT c;
    xvt_vobj_get_client_rect(w, &c);
    EXPECT_EQ(200, c.right - c.left);  // the initial rectangle 100..300
}

TEST_F(CellWin, NoRecordOrNoWindowShowsTheBoxAndKeepsTheCount) {
    // The message box's text reaches stderr on this back end, so capturing the stream shows both
    // that the box came up and that it came up once.
    std::string err = celltest::StderrOf([&] { EXPECT_EQ(nullptr, invoke_win525(nullptr, EM_ALL)); });
    EXPECT_EQ(1, celltest::Occurrences(err, "Cannot open the window because there is not enough memory."));
}

// The command window measures the grid; the window is that big.
TEST_F(CellWin, SizedToItsAreaInTheCommandWindowsFont) {
    RCT rc;
    xvt_rect_set(&rc, 0, 0, 300, 200);
    WINDOW cmd = xvt_win_create(W_DOC, &rc, "Command", 0, nullptr, 0, EM_ALL,
                                [](WINDOW, EVENT *) -> long { return 0; }, 0);
    // Sizing looks for the command window by this registration. The 1 enters it and the 0 at the
    // end of the test takes it out again, so later tests do not find it.
    register_window(cmd, AWI_COMMAND, nullptr, 1);
    opened.push_back(cmd);
    for (int toolbar : {0, 2}) {
        SCOPED_TRACE(toolbar);
        CellData *r = NewRecord();
        cell_set_attribute(r, CELL_ATTR_ORIGIN_X, 5);
        cell_set_attribute(r, CELL_ATTR_ORIGIN_Y, 7);
        // The size is now derived from the grid and its origin, and the rectangle given on opening
        // no longer counts.
        cell_set_attribute(r, CELL_ATTR_SIZE_TO_AREA, 1);
        cell_set_attribute(r, CELL_ATTR_TOOLBAR, toolbar);
        cell_set_attribute(r, CELL_ATTR_TOOLBAR_HEIGHT, 30);
        // Measuring puts another font into the command window for a while, so its font is read
        // before and after. Both handles are the test's to destroy.
        XVT_FNTID saved = xvt_dwin_get_font(cmd);
        WINDOW w = Open(r);
        ASSERT_NE(nullptr, w);
        int aw = 0, ah = 0;
        ASSERT_TRUE(cell_get_area_size(r, &aw, &ah));
        RCT c;
        xvt_vobj_get_client_rect(w, &c);
        EXPECT_EQ(5 + aw, c.right - c.left);
        // The strip adds its height of 30 only when it is shown. With the origin at 7 the client
        // area is 7 + ah high without it and 37 + ah with it.
        EXPECT_EQ((toolbar == 2 ? 30 : 0) + 7 + ah, c.bottom - c.top);
        // The command window has its own font back.
        XVT_FNTID now = xvt_dwin_get_font(cmd);
        // Family and size are compared because the two handles are separate font objects.
        char a[32], b[32];
        xvt_font_get_family(saved, a, sizeof a);
        xvt_font_get_family(now, b, sizeof b);
        EXPECT_STREQ(a, b);
        EXPECT_EQ(xvt_font_get_size(saved), xvt_font_get_size(now));
        xvt_font_destroy(saved);
        xvt_font_destroy(now);
    }
    register_window(cmd, AWI_COMMAND, nullptr, 0);
}

// --- Dispatch ---------------------------------------------------------------------

TEST_F(CellWin, MouseEventsReachTheSlotOfTheirButtonAndKind) {
    RecordAll(rec);
    WINDOW w = Open(rec);
    PNT p = CellPoint(rec, 1, 2);
    // The slots run in threes for each button, in the order down, up, double: slot = 9 + 3 *
    // button + kind. The release of button 2 gives 9 + 6 + 1 = 16.
    struct {
        int type, button;
        const char *want;
    } cases[] = {
        {E_MOUSE_DOWN, 0, "9:1,2,00"},  {E_MOUSE_UP, 0, "10:1,2,00"},  {E_MOUSE_DBL, 0, "11:1,2,00"},
        {E_MOUSE_DOWN, 1, "12:1,2,00"}, {E_MOUSE_UP, 1, "13:1,2,00"},  {E_MOUSE_DBL, 1, "14:1,2,00"},
        {E_MOUSE_DOWN, 2, "15:1,2,00"}, {E_MOUSE_UP, 2, "16:1,2,00"},  {E_MOUSE_DBL, 2, "17:1,2,00"},
    };
    for (const auto &c : cases) {
        vCalls.clear();
        Send(w, Mouse(c.type, p, c.button));
        // The filter in slot 36 hears the event first, with its type, and then the slot of the
        // button gets the cell.
        EXPECT_EQ((std::vector<std::string>{"36:" + std::to_string(c.type), c.want}), vCalls);
    }
    // On the separator between columns 0 and 1 only the filter hears it.
    vCalls.clear();
    RCT sepRect;
    // Area indices count the lines between cells, so column index 2 is the line after column 0.
    // The point takes its height from a real row and misses a cell only sideways.
    cell_get_rectangle_from_area_indices(rec->area, &sepRect, 2, 5);
    PNT sep{p.v, xvt_coord((sepRect.left + sepRect.right) / 2)};
    Send(w, Mouse(E_MOUSE_DOWN, sep, 0));
    EXPECT_EQ((std::vector<std::string>{"36:6"}), vCalls);
    vCalls.clear();
    // PNT lists the vertical value first, so {11, 33} arrives as 33,11. A move reports this pixel
    // point and not a cell, and the final digits change from 00 to 10 because control is held.
    EVENT move = Mouse(E_MOUSE_MOVE, PNT{11, 33}, 0);
    move.v.mouse.control = true;
    Send(w, move);
    EXPECT_EQ((std::vector<std::string>{"36:8", "18:33,11,10"}), vCalls);
}

long Consume(WINDOW, EVENT *, void *) { return 1; }

TEST_F(CellWin, AConsumingMouseFilterEndsTheEvent) {
    RecordAll(rec);
    // This replaces the recorder in slot 36, so the filter leaves no note of its own. An empty
    // list then shows that the button's slot was not called.
    cell_set_call_back(rec, CELL_CB_MOUSE_PREFILTER, reinterpret_cast<CellCallbackFn>(Consume), nullptr);
    WINDOW w = Open(rec);
    Send(w, Mouse(E_MOUSE_DOWN, CellPoint(rec, 0, 0), 0));
    EXPECT_TRUE(vCalls.empty());
}

TEST_F(CellWin, ScrollKindsReachTheirSlots) {
    RecordAll(rec);
    WINDOW w = Open(rec);
    // Slot numbers follow the scroll kind: 26 + what for vertical and 20 + what for horizontal.
    // SC_LINE_UP is 1, so it reaches slot 27 with position 41 and slot 21 with 51.
    for (int what = SC_LINE_UP; what <= SC_THUMBTRACK; what++) {
        vCalls.clear();
        Send(w, Scroll(E_VSCROLL, what, 40 + what));
        Send(w, Scroll(E_HSCROLL, what, 50 + what));
        EXPECT_EQ((std::vector<std::string>{std::to_string(26 + what) + ":" + std::to_string(40 + what),
                                            std::to_string(20 + what) + ":" + std::to_string(50 + what)}),
                  vCalls);
    }
    vCalls.clear();
    Send(w, Scroll(E_VSCROLL, SC_NONE, 1));
    EXPECT_TRUE(vCalls.empty());
}

// Sends a scroll and a key to the window while its size event is still being handled. Both would
// reach recording slots if they were accepted.
void SizeThenScroll(WINDOW w, int, int, void *d) {
    Note(d, "size");
    EVENT ev{};
    ev.type = E_VSCROLL;
    ev.v.scroll.what = SC_LINE_DOWN;
    xvt_win_dispatch_event(w, &ev);
    EVENT key{};
    key.type = E_CHAR;
    key.v.chr.ch = K_DOWN;
    xvt_win_dispatch_event(w, &key);
}

TEST_F(CellWin, ScrollsAndKeysNestedInAnotherEventAreDropped) {
    RecordAll(rec);
    // Set after RecordAll, so that it takes the place of the recorder in the size slot.
    SetSlot(rec, CELL_CB_RESIZED, SizeThenScroll);
    WINDOW w = Open(rec);
    send_same_size_event(w);
    EXPECT_EQ((std::vector<std::string>{"33:size"}), vCalls);
}

TEST_F(CellWin, KeysOfTheWindowWithoutAField) {
    RecordAll(rec);
    WINDOW w = Open(rec);
    // The arrow and page keys have a slot each and pass their key code, while F1 and Help share
    // slot 42.
    struct {
        int ch;
        bool shift;
        std::vector<std::string> want;
    } cases[] = {
        {K_UP, false, {"37:301"}}, {K_DOWN, false, {"38:302"}}, {K_PREV, false, {"39:305"}},
        {K_NEXT, false, {"40:306"}}, {K_F1, false, {"42:"}}, {K_HELP, false, {"42:"}},
        {13, false, {}},  // the edit slots need an open field
        {'a', false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ch);
        vCalls.clear();
        Send(w, Char(c.ch, c.shift));
        EXPECT_EQ(c.want, vCalls);
    }
}

TEST_F(CellWin, CopyKeyCallsSlot45OrCopiesAllCells) {
    WINDOW w = Open(rec);
    // Character 3 and K_COPY are both the copy key. With no owner callback in slot 45, the window
    // copies all cells itself, which shows as a "cb_put" entry in the log.
    for (int ch : {3, (int)K_COPY}) {
        Send(w, Char(ch));
        std::vector<std::string> log = xvt_test_log_take();
        bool put = false;
        for (const std::string &l : log)
            put = put || l.rfind("cb_put", 0) == 0;
        EXPECT_TRUE(put) << ch;
    }
    // An owner's callback replaces the built-in copy, so from here on the window puts nothing on
    // the clipboard itself.
    SetSlot(rec, CELL_CB_COPY, PlainCb);
    Send(w, Char(3));
    EXPECT_EQ((std::vector<std::string>{"45:"}), vCalls);
    for (const std::string &l : xvt_test_log_take())
        EXPECT_NE(0u, l.rfind("cb_put", 0));
    // With a field open the key is the field's: its selection, two
    // characters, goes to the clipboard and slot 45 hears nothing.
    cell_move_editfield(w, 1, 2, 2);
    ASSERT_NE(nullptr, rec->edit_field);
    editfld_set_sel(rec->edit_field, 0, 2);
    vCalls.clear();
    xvt_test_log_take();
    EVENT ev = Char(3);
    // The key goes straight to the field's window, as typing would send it, and not to the cell
    // window.
    xvt_win_dispatch_event(rec->edit_field, &ev);
    EXPECT_EQ(std::vector<std::string>{}, vCalls);
    std::vector<std::string> log = xvt_test_log_take();
    EXPECT_NE(log.end(), std::find_if(log.begin(), log.end(), [](const std::string &l) {
        return l.rfind("cb_put", 0) == 0;
    }));
    cell_destroy_editfield(w);
}

// Keys typed into the open field: what reaches the owner and what the
// field takes.
TEST_F(CellWin, KeysOfTheEditField) {
    RecordAll(rec);
    WINDOW w = Open(rec);
    // The edit slots get column, row and the field's text: "5:1,2,1,2" is slot 5 for cell (1, 2)
    // with text "1,2". Both 13 and 10 reach slot 5, and shift turns the Tab of slot 6 into slot 7.
    struct {
        int ch;
        bool shift;
        const char *want;  // the call, or null
        const char *text;  // the field's text afterwards
    } cases[] = {
        {13, false, "5:1,2,1,2", "1,2"},     {10, false, "5:1,2,1,2", "1,2"},
        {9, false, "6:1,2,1,2", "1,2"},      {9, true, "7:1,2,1,2", "1,2"},
        {27, false, "8:1,2,1,2", "1,2"},     {K_F1, false, "42:", "1,2"},
        {K_HELP, false, "42:", "1,2"},       {'x', false, nullptr, "x"},
        {3, false, nullptr, "1,2"},          // the field copies its selection
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ch);
        cell_move_editfield(w, 1, 2, 2);
        ASSERT_NE(nullptr, rec->edit_field);
        // The whole text of three characters is selected, so typing "x" replaces it and leaves
        // just "x".
        editfld_set_sel(rec->edit_field, 0, 3);
        vCalls.clear();
        EVENT ev = Char(c.ch, c.shift);
        xvt_win_dispatch_event(rec->edit_field, &ev);
        // The field's notices reach the owner as user events (slot 34).
        std::vector<std::string> calls;
        for (const std::string &call : vCalls)
            if (call.rfind("34:", 0) != 0)
                calls.push_back(call);
        EXPECT_EQ(c.want ? std::vector<std::string>{c.want} : std::vector<std::string>{}, calls);
        char buf[64];
        cell_get_string_from_text_window(rec->edit_field, buf, sizeof buf);
        EXPECT_STREQ(c.text, buf);
        // Each case needs a fresh field, or the "x" typed in one case would still stand in the
        // next.
        cell_destroy_editfield(w);
    }
}

TEST_F(CellWin, FocusSizeHelpAndUserEvents) {
    RecordAll(rec);
    WINDOW w = Open(rec);
    EVENT ev{};
    ev.type = E_FOCUS;
    ev.v.active = true;
    Send(w, ev);
    ev.v.active = false;
    Send(w, ev);
    EVENT help{};
    help.type = E_HELP;
    Send(w, help);
    // This call and the E_HELP event above end in the same slot, which is why "42:" is expected
    // twice.
    cells_do_help_event(w);
    EVENT user{};
    user.type = E_USER;
    user.v.user.id = 77;
    Send(w, user);
    send_same_size_event(w);
    EXPECT_EQ((std::vector<std::string>{"19:", "20:", "42:", "42:", "34:19", "33:200x200"}), vCalls);
}

// An answer other than 0 from the close slot keeps the window open.
long KeepOpen(WINDOW, EVENT *, void *) { return 1; }

TEST_F(CellWin, CloseStaysOpenWhenSlot43SaysSo) {
    cell_set_call_back(rec, CELL_CB_CLOSE, reinterpret_cast<CellCallbackFn>(KeepOpen), nullptr);
    WINDOW w = Open(rec);
    EVENT close{};
    close.type = E_CLOSE;
    Send(w, close);
    EXPECT_TRUE(xvt_win_is_valid(w));
    // With the slot empty the same event closes the window, so it was the callback's answer that
    // had kept it.
    cell_set_call_back(rec, CELL_CB_CLOSE, nullptr, nullptr);
    Send(w, close);
    EXPECT_FALSE(xvt_win_is_valid(w));
}

int vItemRuns = 0;
void ItemAction(WINDOW, int, int, int, void *) { vItemRuns++; }

TEST_F(CellWin, MenuTagsOfLocalItemsAreConsumedOthersReachTheDispatcher) {
    cell_add_popup_item(rec, 4711, "Local", nullptr, ItemAction, nullptr);
    WINDOW w = Open(rec);
    vItemRuns = 0;
    EVENT cmd{};
    cmd.type = E_COMMAND;
    cmd.v.cmd.tag = 4711;
    Send(w, cmd);
    EXPECT_EQ(1, vItemRuns);
    // 3054 flips the memory windows' toolbar setting in the dispatcher.
    int hidden = GetBoolRes("mem_toolbar_hidden");
    cmd.v.cmd.tag = 3054;
    Send(w, cmd);
    EXPECT_EQ(!hidden, GetBoolRes("mem_toolbar_hidden"));
    // The count is still 1, so the foreign tag did not run the local item.
    EXPECT_EQ(1, vItemRuns);
    SetBoolRes("mem_toolbar_hidden", hidden);
}

int32_t vDestroyedId = 0;
bool vAliveInDestroy = false;
int vCountInDestroy = 0;
// Runs in the middle of the window's destruction and stores what it finds there, since the test
// can look only afterwards. The record comes in as a number inside the any-value.
void DestroyCb(WINDOW, void *data) {
    CellData *r = static_cast<CellData *>(reinterpret_cast<void *>(cell_get_any_val(static_cast<CellAnyVal *>(data))));
    vAliveInDestroy = window_is_alive(vDestroyedId) != 0;
    vCountInDestroy = r->rc.reference_count;
}

TEST_F(CellWin, DestroyCallsSlot41FirstAndReleasesTheRecordLast) {
    cell_set_call_back(rec, CELL_CB_DESTROYED, reinterpret_cast<CellCallbackFn>(DestroyCb),
                       new_destroyable_any_val_handle(reinterpret_cast<intptr_t>(rec)));
    int before = rec->rc.reference_count;
    WINDOW w = Open(rec);
    // The id is copied while the window lives, because the record is asked by this number both
    // during and after the destruction.
    vDestroyedId = rec->window_id;
    xvt_vobj_destroy(w);
    EXPECT_TRUE(vAliveInDestroy);
    // The window's reference is still counted inside the callback, so the owner can use the record
    // there. It is released only after slot 41 has returned.
    EXPECT_EQ(before + 1, vCountInDestroy);
    EXPECT_FALSE(window_is_alive(vDestroyedId));
    EXPECT_EQ(AWI_NONE, AbstractWinIdFXvtWinHandle(w));
    EXPECT_EQ(before, rec->rc.reference_count);
}

// --- The event bracket and windows closed from their own callbacks ---------------------------

void Throws(WINDOW, int, void *) { throw QpkUnwind{UNWIND_USER_ERROR}; }

TEST_F(CellWin, AnUnwindingCallbackLeavesTheBracketClosed) {
    RecordAll(rec);
    WINDOW w = Open(rec);
    cell_set_call_back(rec, CELL_CB_VSCROLL_LINE_DOWN, reinterpret_cast<CellCallbackFn>(Throws), nullptr);
    int suspended = vBgMode.suspendCount;
    EXPECT_THROW(Send(w, Scroll(E_VSCROLL, SC_LINE_DOWN, 1)), QpkUnwind);
    // The suspension that the event began must be undone on the way out by exception too, or the
    // count would grow with each error.
    EXPECT_EQ(suspended, vBgMode.suspendCount);
    // Scrolls and keys are still taken at top level.
    vCalls.clear();
    // With the bracket left open, these events would count as nested and be dropped, so their
    // arrival shows that the nesting is back to its start.
    Send(w, Scroll(E_VSCROLL, SC_LINE_UP, 3));
    Send(w, Char(K_UP));
    EXPECT_EQ((std::vector<std::string>{"27:3", "37:301"}), vCalls);
}

// Answers 0, which lets the close go ahead, although the window is gone by then. The handler has
// to notice this and must not destroy it a second time.
long CloseItself(WINDOW w, EVENT *, void *) {
    xvt_vobj_destroy(w);
    return 0;
}
void SizeCloses(WINDOW w, int, int, void *) { xvt_vobj_destroy(w); }
void ItemCloses(WINDOW w, int, int, int, void *) { xvt_vobj_destroy(w); }

TEST_F(CellWin, AWindowClosedByItsOwnCallbackIsNotTouchedAgain) {
    // The three rounds close the window from its close slot, from its size slot and from a local
    // menu item.
    for (int how = 0; how < 3; how++) {
        SCOPED_TRACE(how);
        CellData *r = NewRecord();
        WINDOW w = Open(r);
        SetSlot(r, CELL_CB_DESTROYED, PlainCb);
        if (how == 0)
            cell_set_call_back(r, CELL_CB_CLOSE, reinterpret_cast<CellCallbackFn>(CloseItself), nullptr);
        if (how == 1)
            cell_set_call_back(r, CELL_CB_RESIZED, reinterpret_cast<CellCallbackFn>(SizeCloses), nullptr);
        cell_add_popup_item(r, 4712, "Close", nullptr, ItemCloses, nullptr);
        // Taken while the window is open, so it includes the window's reference and the count has
        // to be exactly one lower at the end.
        int before = r->rc.reference_count;
        EVENT ev{};
        ev.type = how == 0 ? E_CLOSE : how == 1 ? E_SIZE : E_COMMAND;
        ev.v.cmd.tag = 4712;
        // The parts of v share their storage, so the size is written after the tag and replaces
        // it.
        if (how == 1) {
            ev.v.size.width = 10;
            ev.v.size.height = 10;
        }
        Send(w, ev);
        EXPECT_FALSE(xvt_win_is_valid(w));
        // A single "41:" means the destruction ran once and no other recorded slot was called
        // after it.
        EXPECT_EQ((std::vector<std::string>{"41:"}), vCalls);
        EXPECT_EQ(before - 1, r->rc.reference_count);
    }
}

TEST_F(CellWin, EventsForAWindowWithoutDataDoNothing) {
    WINDOW w = Open(rec);
    RecordAll(rec);
    // Without the record the handler has nothing to look the slots up in, so mouse, key and even
    // close events are ignored.
    xvt_vobj_set_data(w, 0);
    Send(w, Mouse(E_MOUSE_DOWN, PNT{5, 5}, 0));
    Send(w, Char(K_UP));
    EVENT close{};
    close.type = E_CLOSE;
    Send(w, close);
    EXPECT_TRUE(vCalls.empty());
    EXPECT_TRUE(xvt_win_is_valid(w));
    // The record goes back before the test ends, so that the window's destruction finds it and
    // gives its reference back.
    xvt_vobj_set_data(w, reinterpret_cast<long>(rec));
}

// The strip a block scroll frees is painted by the update the scroll causes.
TEST_F(CellWin, TheUpdateOfAScrollPaintsTheFreedCells) {
    WINDOW w = Open(rec);
    // The first update uses up the painting that opening asked for, and the log is then emptied.
    // Any text found later comes from the scroll.
    xvt_dwin_update(w);
    xvt_test_log_take();
    cell_scroll_line_down(w, 0, 0, 2, 4);
    xvt_dwin_update(w);
    int texts = 0;
    for (const std::string &l : xvt_test_log_take())
        texts += l.rfind("text ", 0) == 0;
    EXPECT_LT(0, texts);
}

// --- Font --------------------------------------------------------------------------

std::string Family(WINDOW w, long *size) {
    // The handle returned here is the caller's own and must be destroyed after the family and size
    // were read from it.
    XVT_FNTID f = xvt_dwin_get_font(w);
    char buf[32];
    xvt_font_get_family(f, buf, sizeof buf);
    *size = xvt_font_get_size(f);
    xvt_font_destroy(f);
    return buf;
}

TEST_F(CellWin, TheTableFontWinsOverTheEventsFont) {
    // The size comes from this resource and the family from the record's attribute, where 3 gives
    // courier. The window therefore ignores the times font of 24 points that the event brings.
    SetIntRes("desktop_fontsize", 12);
    cell_set_attribute(rec, CELL_ATTR_FONT_FAMILY, 3);
    WINDOW w = Open(rec);
    XVT_FNTID big = xvt_font_create();
    xvt_font_set_family(big, "times");
    xvt_font_set_size(big, 24);
    EVENT ev{};
    ev.type = E_FONT;
    ev.v.font.font_id = big;
    Send(w, ev);
    long size = 0;
    EXPECT_EQ("courier", Family(w, &size));
    EXPECT_EQ(12, size);
    xvt_font_destroy(big);
}

// Rows take the height of the new font, with or without an edit field.
TEST_F(CellWin, RowsTakeTheNewFontsHeight) {
    for (bool field : {false, true}) {
        SCOPED_TRACE(field);
        CellData *r = NewRecord();
        WINDOW w = Open(r);
        if (field)
            cell_move_editfield(w, 0, 0, 2);
        // Neighbouring offsets differ by the height of one entry. Entry 1 is the first row of
        // cells, as entry 0 is the line above it.
        int oldRow = r->area->y_offsets[2] - r->area->y_offsets[1];
        XVT_FNTID big = xvt_font_create();
        xvt_font_set_family(big, "times");
        xvt_font_set_size(big, 30);
        int lead = 0, asc = 0, desc = 0;
        xvt_font_get_metrics(big, &lead, &asc, &desc);
        EVENT ev{};
        ev.type = E_FONT;
        ev.v.font.font_id = big;
        Send(w, ev);
        xvt_font_destroy(big);
        int row = r->area->y_offsets[2] - r->area->y_offsets[1];
        EXPECT_NE(oldRow, row);
        // A row is as high as the font's leading, ascent and descent together, with nothing added.
        EXPECT_EQ(lead + asc + desc, row);
        // An open field must survive the font change at its cell, and without a field the column
        // stays at -1.
        EXPECT_EQ(field ? 0 : -1, r->edit_column);
    }
}

TEST_F(CellWin, ClassFontReachesOnlyTheClass) {
    SetIntRes("desktop_fontsize", 14);
    CellData *other = NewRecord();
    cell_set_attribute(rec, CELL_ATTR_CLASS_NAME, reinterpret_cast<intptr_t>("memory_window"));
    cell_set_attribute(other, CELL_ATTR_CLASS_NAME, reinterpret_cast<intptr_t>("KDI_window"));
    cell_set_attribute(other, CELL_ATTR_FONT_FAMILY, 2);
    WINDOW a = Open(rec), b = Open(other);
    // Changing the resource alone alters no open window. Only the class asked for below reads it
    // again, so the other window keeps 14.
    SetIntRes("desktop_fontsize", 18);
    EXPECT_STREQ("memory_window", cell_class_do_font("memory_window"));
    long size = 0;
    // This record sets no font family and so shows the default "fixed", while family 2 of the
    // other one is helvetica.
    EXPECT_EQ("fixed", Family(a, &size));
    EXPECT_EQ(18, size);
    EXPECT_EQ("helvetica", Family(b, &size));
    EXPECT_EQ(14, size);
}

}  // namespace
