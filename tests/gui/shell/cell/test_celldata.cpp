// The cell data record: its defaults, the attributes and what a set does on
// a live window's scroll bars and title, the fatal path for numbers outside
// the tables, reference counts of callback data, the window-id counter and
// the order in which the record's free function releases what it holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cell_testing.h"
#include "gui/framework/color.h"
#include "gui/shell/cell/cellpopup.h"
#include "platform/xvt/xvt_test.h"

using namespace celltest;

namespace {

// Tests open their own window because the moment matters: attributes set before it opens only
// reach the record, while later ones may also act on the window, and only if it is live.
class CellRecord : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(true);
        gui_color_reset();
        rec = static_cast<CellData *>(increment_reference_count(new_cell_data()));
        ASSERT_NE(rec, nullptr);
    }
    void TearDown() override {
        // Many tests work on the record alone and leave win null.
        if (win)
            CloseWindow(win);
        release_reference(rec);
    }
    // The scroll-bar lines of the log since the last take.
    static std::vector<std::string> SbarLog() {
        std::vector<std::string> out;
        // Taking the log empties it, so lines of other kinds are discarded too. For a kept line
        // the search from position 5 finds the space after the word that follows "sbar ", and only
        // the text behind it is returned, such as "v 10..100 at 10 prop 1".
        for (const std::string &l : xvt_test_log_take())
            if (l.rfind("sbar ", 0) == 0)
                out.push_back(l.substr(l.find(' ', 5) + 1));
        return out;
    }
    CellData *rec = nullptr;
    WINDOW win = nullptr;
};

TEST_F(CellRecord, ANewRecordReadsZeroButForItsTitleAndTheCellColours) {
    // Listed in attribute order, because the loop picks a key by its distance from
    // CELL_ATTR_EDIT_TEXT_COLOR. Inserting a colour attribute in that range needs a key at the
    // same place.
    const char *keys[] = {"3Ddarkshadow",       "3Dshadow",        "3Dface",         "3Dlight",
                          "text.separatorline", "text.foreground", "text.background"};
    for (int n = 0; n < CELL_ATTRIBUTES; n++) {
        SCOPED_TRACE(n);
        intptr_t v = cell_get_attribute(rec, n);
        if (n == CELL_ATTR_TITLE)
            EXPECT_STREQ(reinterpret_cast<const char *>(v), "cells");
        else if (n >= CELL_ATTR_EDIT_TEXT_COLOR && n <= CELL_ATTR_AREA_BACK_COLOR)
            EXPECT_EQ((COLOR)v, gui_color("cell", keys[n - CELL_ATTR_EDIT_TEXT_COLOR]));
        else
            EXPECT_EQ(v, 0);
    }
    // No cell is being edited at first; 0 could not say so, since it is a usable index.
    EXPECT_EQ(rec->edit_column, -1);
    EXPECT_EQ(rec->edit_row, -1);
    const int16_t rect[4] = {100, 100, 300, 300};
    EXPECT_EQ(memcmp(rec->initial_rect, rect, sizeof rect), 0);
}

// The provider is asked before the colour table and receives the attribute number, so each answer
// of 0x1000 + n proves which number was passed on. The slot stores a generic function type; the
// plus sign turns the lambda into a plain pointer that can be cast to it.
TEST_F(CellRecord, AColourProviderAnswersTheColourAttributes) {
    cell_set_call_back(rec, CELL_CB_COLOR_PROVIDER,
                       reinterpret_cast<CellCallbackFn>(+[](CellData *, int n) -> COLOR { return 0x1000 + n; }),
                       nullptr);
    for (int n = CELL_ATTR_EDIT_TEXT_COLOR; n <= CELL_ATTR_AREA_BACK_COLOR; n++)
        EXPECT_EQ(cell_get_attribute(rec, n), 0x1000 + n);
}

// Any nonzero value reads back as 0, and 0 reads back as 1. Saving the value read and setting it
// again therefore flips the margin instead of restoring it.
TEST_F(CellRecord, TheSeparatorMarginReadsTheInvertedFlag) {
    struct {
        intptr_t set;
        intptr_t read;
    } cases[] = {{1, 0}, {0, 1}, {5, 0}, {-1, 0}};
    for (const auto &c : cases) {
        cell_set_attribute(rec, CELL_ATTR_SEPARATOR_MARGIN, c.set);
        EXPECT_EQ(cell_get_attribute(rec, CELL_ATTR_SEPARATOR_MARGIN), c.read) << c.set;
    }
}

// Both attributes are set from one buffer that is then changed; a record that kept the pointer
// would read "Xemory_window". Setting 0 clears the text, and the attribute then reads as a null
// pointer.
TEST_F(CellRecord, TextsAreTheRecordsOwnCopies) {
    char text[] = "memory_window";
    cell_set_attribute(rec, CELL_ATTR_CLASS_NAME, reinterpret_cast<intptr_t>(text));
    cell_set_attribute(rec, CELL_ATTR_TITLE, reinterpret_cast<intptr_t>(text));
    text[0] = 'X';
    EXPECT_STREQ(reinterpret_cast<const char *>(cell_get_attribute(rec, CELL_ATTR_CLASS_NAME)), "memory_window");
    EXPECT_STREQ(reinterpret_cast<const char *>(cell_get_attribute(rec, CELL_ATTR_TITLE)), "memory_window");
    cell_set_attribute(rec, CELL_ATTR_CLASS_NAME, 0);
    EXPECT_EQ(cell_get_attribute(rec, CELL_ATTR_CLASS_NAME), 0);
}

TEST_F(CellRecord, TheTitleOfALiveWindowReachesItsDocumentTitle) {
    win = OpenWindow(rec, false);
    // The window is open but not yet registered under the record's id, so this title is stored and
    // does not reach the window.
    cell_set_attribute(rec, CELL_ATTR_TITLE, reinterpret_cast<intptr_t>("quiet"));
    EXPECT_STREQ(xvt_win_get_doc_title(win), "");
    // Registration is what makes the window live, and it does not apply the stored title by itself
    // here: the next set does.
    add_window_to_alive_windows(win, rec->window_id);
    cell_set_attribute(rec, CELL_ATTR_TITLE, reinterpret_cast<intptr_t>("Memory 1"));
    EXPECT_STREQ(xvt_win_get_doc_title(win), "Memory 1");
}

TEST_F(CellRecord, TheScrollOriginIsStoredAsSixteenBits) {
    // A negative origin has to come back negative, so the stored 16 bits are read as a signed
    // number.
    cell_set_attribute(rec, CELL_ATTR_ORIGIN_X, -23);
    cell_set_attribute(rec, CELL_ATTR_ORIGIN_Y, 30);
    EXPECT_EQ(cell_get_attribute(rec, CELL_ATTR_ORIGIN_X), -23);
    EXPECT_EQ(cell_get_attribute(rec, CELL_ATTR_ORIGIN_Y), 30);
    // A live window moves by the difference and ends at the new origin.
    win = OpenWindow(rec, true);
    // The record already holds 30, so these two sets move the live window by -20 and then by +20.
    // An origin that drifted would show in the final read.
    cell_set_attribute(rec, CELL_ATTR_ORIGIN_Y, 10);
    cell_set_attribute(rec, CELL_ATTR_ORIGIN_Y, 30);
    EXPECT_EQ(cell_get_attribute(rec, CELL_ATTR_ORIGIN_Y), 30);
}

// Raising the high end first stores 100 but sends nothing to the bar. Setting the low end then
// sends the whole range in one call, 10..100, with the position at the low end and a proportion of
// 1, though neither was set.
TEST_F(CellRecord, ALiveBarWithoutARangeIsLeftAloneUntilTheRangeChangesAgain) {
    win = OpenWindow(rec, true);
    // Drops whatever opening the window logged, so that the checks below see only the effects of
    // the sets.
    xvt_test_log_take();
    cell_set_attribute(rec, CELL_ATTR_VRANGE_HIGH, 100);  // the window has no range yet
    EXPECT_TRUE(SbarLog().empty());
    EXPECT_EQ(cell_get_attribute(rec, CELL_ATTR_VRANGE_HIGH), 100);
    cell_set_attribute(rec, CELL_ATTR_VRANGE_LOW, 10);
    EXPECT_EQ(SbarLog(), std::vector<std::string>{"v 10..100 at 10 prop 1"});
    cell_set_attribute(rec, CELL_ATTR_VRANGE_LOW, 10);  // unchanged
    EXPECT_TRUE(SbarLog().empty());
    cell_set_attribute(rec, CELL_ATTR_HRANGE_HIGH, 50);
    cell_set_attribute(rec, CELL_ATTR_HRANGE_LOW, 5);
    // One line for two sets: the high end of 50 again went only into the record, and the low end
    // of 5 brought both to the bar.
    EXPECT_EQ(SbarLog(), std::vector<std::string>{"h 5..50 at 5 prop 1"});
}

TEST_F(CellRecord, PositionAndProportionCallTheToolkitOnlyWhenTheirOwnValueChanges) {
    // The range is stored before the window opens, so the vertical bar does not start out without
    // one, as it does in the test above.
    cell_set_attribute(rec, CELL_ATTR_VRANGE_HIGH, 100);
    win = OpenWindow(rec, true);
    cell_set_attribute(rec, CELL_ATTR_VPOS, 7);
    cell_set_attribute(rec, CELL_ATTR_VPROP, 3);
    xvt_test_log_take();
    // Position and proportion are both 7 after this. A set that compared the new proportion with
    // the stored position would take it for unchanged and skip the toolkit call.
    cell_set_attribute(rec, CELL_ATTR_VPROP, 7);  // the position's value, a new proportion
    EXPECT_EQ(xvt_sbar_get_proportion(win, VSCROLL), 7);
    EXPECT_EQ(SbarLog().size(), 1u);
    // Repeating both values must stay silent, which shows that each is compared with its own
    // stored number.
    cell_set_attribute(rec, CELL_ATTR_VPROP, 7);
    cell_set_attribute(rec, CELL_ATTR_VPOS, 7);
    EXPECT_TRUE(SbarLog().empty());
    cell_set_attribute(rec, CELL_ATTR_HPOS, 4);
    EXPECT_EQ(xvt_sbar_get_pos(win, HSCROLL), 4);
}

TEST_F(CellRecord, AWindowThatIsNotLiveOnlyStoresItsBars) {
    win = OpenWindow(rec, false);
    xvt_test_log_take();
    const int numbers[] = {CELL_ATTR_VRANGE_LOW, CELL_ATTR_VRANGE_HIGH, CELL_ATTR_VPOS, CELL_ATTR_VPROP,
                           CELL_ATTR_HRANGE_LOW, CELL_ATTR_HRANGE_HIGH, CELL_ATTR_HPOS, CELL_ATTR_HPROP};
    int v = 1;
    for (int n : numbers) {
        // The eight attributes get different values, 10 up to 80, so a read that returned a
        // neighbour's field would not match.
        cell_set_attribute(rec, n, v * 10);
        EXPECT_EQ(cell_get_attribute(rec, n), v * 10);
        v++;
    }
    EXPECT_TRUE(SbarLog().empty());
}

// The null check comes before the range check. With a real record the numbers 34 and -1 end the
// program, as the death test below shows; with null the same calls do nothing and reads give 0 or
// null.
TEST_F(CellRecord, ANullRecordIgnoresEverythingEvenIllegalNumbers) {
    cell_set_attribute(nullptr, 34, 1);
    cell_set_attribute(nullptr, -1, 1);
    cell_set_attribute(nullptr, CELL_ATTR_TEXT_COLOR, 1);
    EXPECT_EQ(cell_get_attribute(nullptr, 34), 0);
    EXPECT_EQ(cell_get_attribute(nullptr, CELL_ATTR_TITLE), 0);
    cell_set_call_back(nullptr, 48, nullptr, nullptr);
    EXPECT_EQ(cell_get_call_back_data(nullptr, -1), nullptr);
}

}  // namespace

// Reachable while the program ends.
CellData *gCellDoomedRecord;

namespace {

// The fatal path: the exit callback first, then the box, then the end.
TEST(CellRecordDeath, NumbersOutsideTheTablesEndTheProgram) {
    // Each case runs in a child process of its own, so ending the program there does not stop the
    // remaining cases.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char *what;
        // A plain function pointer is enough because the lambdas capture nothing; the record
        // arrives as an argument, created inside the child.
        void (*call)(CellData *);
        const char *text;
    } cases[] = {
        {"set 34", [](CellData *r) { cell_set_attribute(r, 34, 1); }, "Illegal attribute type"},
        {"set -1", [](CellData *r) { cell_set_attribute(r, -1, 1); }, "Illegal attribute type"},
        {"get 34", [](CellData *r) { cell_get_attribute(r, 34); }, "Illegal attribute type"},
        {"get -1", [](CellData *r) { cell_get_attribute(r, -1); }, "Illegal attribute type"},
        {"set 6", [](CellData *r) { cell_set_attribute(r, 6, 1); }, "Read-only attribute type"},
        {"set 12", [](CellData *r) { cell_set_attribute(r, 12, 1); }, "Read-only attribute type"},
        {"callback 48", [](CellData *r) { cell_set_call_back(r, 48, nullptr, nullptr); }, "Illegal callback type"},
        {"callback -1", [](CellData *r) { cell_get_call_back_data(r, -1); }, "Illegal callback type"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The pattern requires the callback's line before the box text, which fixes their order.
        // The callback is given code 1 while the process itself exits with 0, so the two numbers
        // must not be expected to agree.
        EXPECT_EXIT(
            {
                cell_set_exit_call_back([](int code, void *) { fprintf(stderr, "exit callback %d\n", code); },
                                        nullptr);
                gCellDoomedRecord = new_cell_data();
                c.call(gCellDoomedRecord);
            },
            ::testing::ExitedWithCode(0), std::string("exit callback 1\n.*") + c.text);
    }
}

// Setting a slot to the data it already holds has to take the new reference before dropping the
// old one. The other order would go from 1 to 0, free the object and then store a dead pointer.
TEST_F(CellRecord, SettingASlotAgainWithItsDataKeepsItAlive) {
    std::vector<std::string> freed;
    Watched *data = NewWatched("data", &freed);
    CellCallbackFn fn = reinterpret_cast<CellCallbackFn>(+[](int, int, void *) -> COLOR { return 0; });
    cell_set_call_back(rec, CELL_CB_BACK_COLOR, fn, data);
    EXPECT_EQ(data->rc.reference_count, 1);
    cell_set_call_back(rec, CELL_CB_BACK_COLOR, fn, data);
    EXPECT_EQ(data->rc.reference_count, 1);
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(cell_get_call_back_data(rec, CELL_CB_BACK_COLOR), data);
    // Another object in its place, then an empty slot: each old one goes.
    Watched *other = NewWatched("other", &freed);
    cell_set_call_back(rec, CELL_CB_BACK_COLOR, fn, other);
    EXPECT_EQ(freed, std::vector<std::string>{"data"});
    // Besides testing the empty slot, this releases the last watched object while the freed list
    // still exists. The list is local to the test body, and TearDown releases the record only
    // after it is gone.
    cell_set_call_back(rec, CELL_CB_BACK_COLOR, nullptr, nullptr);
    EXPECT_EQ(freed, (std::vector<std::string>{"data", "other"}));
    EXPECT_EQ(cell_call_back_slot(rec, CELL_CB_BACK_COLOR)->function, nullptr);
}

// Client data follows the same rule as callback data: the record takes a reference on the new
// object and drops the one on the old. The final 0 leaves no watched object behind for TearDown,
// which runs after the list is gone.
TEST_F(CellRecord, ClientDataIsReferencedAndTheOldReleased) {
    std::vector<std::string> freed;
    Watched *a = NewWatched("a", &freed);
    Watched *b = NewWatched("b", &freed);
    cell_set_attribute(rec, CELL_ATTR_CLIENT_DATA, reinterpret_cast<intptr_t>(a));
    EXPECT_EQ(a->rc.reference_count, 1);
    cell_set_attribute(rec, CELL_ATTR_CLIENT_DATA, reinterpret_cast<intptr_t>(b));
    EXPECT_EQ(freed, std::vector<std::string>{"a"});
    EXPECT_EQ(cell_get_attribute(rec, CELL_ATTR_CLIENT_DATA), reinterpret_cast<intptr_t>(b));
    cell_set_attribute(rec, CELL_ATTR_CLIENT_DATA, 0);
    EXPECT_EQ(freed, (std::vector<std::string>{"a", "b"}));
}

TEST_F(CellRecord, WindowIdsComeFromOneCounter) {
    // The fixture's own record has already drawn an id, so the test compares with a fresh number
    // instead of a fixed one. Records and direct calls share the sequence: n here, n + 1 for the
    // record, n + 2 for the next call.
    int32_t n = cell_generate_unique_id();
    CellData *r = new_cell_data();
    EXPECT_EQ(r->window_id, n + 1);
    EXPECT_EQ(cell_generate_unique_id(), n + 2);
    increment_reference_count(r);
    release_reference(r);
}

TEST_F(CellRecord, ReferenceCountsNeverFreeOnDecrementAndPassNullThrough) {
    EXPECT_EQ(increment_reference_count(nullptr), nullptr);
    EXPECT_EQ(decrement_reference_count(nullptr), nullptr);
    std::vector<std::string> freed;
    Watched *w = NewWatched("w", &freed);
    // The count goes from 0 to 1 and back to 0, and the object survives. Decrementing lets a
    // caller hand over an object without a reference; only release_reference frees at zero.
    decrement_reference_count(increment_reference_count(w));
    EXPECT_EQ(w->rc.reference_count, 0);
    EXPECT_TRUE(freed.empty());
    increment_reference_count(w);
    // The null result lets a caller clear its pointer in the same statement that releases the
    // object.
    EXPECT_EQ(release_reference(w), nullptr);
    EXPECT_EQ(freed, std::vector<std::string>{"w"});
}

// A holder wraps a plain number so that it can travel where counted data is expected. It starts
// with no references, and the slot, which needs no function to hold data, takes the first; the
// holder then goes with the record in TearDown.
TEST_F(CellRecord, AnyValueHoldersCarryAPlainValue) {
    CellAnyVal *h = new_destroyable_any_val_handle(42);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->rc.reference_count, 0);
    EXPECT_EQ(cell_get_any_val(h), 42);
    EXPECT_EQ(cell_get_any_val(nullptr), 0);
    cell_set_call_back(rec, CELL_CB_HELP, nullptr, h);
    EXPECT_EQ(h->rc.reference_count, 1);
}

// Releases in the record's order: the texts, the toolbar indexes, the
// client data, the area, the popup items, the width and height lists, then
// the callback data in the slots' memory order.
namespace journal {
// These live outside the test because a free function is a plain pointer, and a lambda stored in
// one cannot capture the test's locals.
std::vector<std::string> *vFreed;
RefFreeFn vAreaFree, vWidthFree, vHeightFree;
}  // namespace journal

TEST_F(CellRecord, TheFreeFunctionReleasesInItsOrder) {
    std::vector<std::string> freed;
    journal::vFreed = &freed;
    // A separate record is used, since the test itself must release it and read the list
    // afterwards, while the fixture still needs its own for TearDown.
    CellData *r = static_cast<CellData *>(increment_reference_count(new_cell_data()));
    cell_add_width_description(r, 1, 1, 10, nullptr);
    cell_add_height_description(r, 1, 1, 1);
    r->area = static_cast<CellArea *>(increment_reference_count(cell_create_area(0, 0, nullptr, 0, nullptr, 0)));
    // The original functions are saved before any is replaced. Saved afterwards, each wrapper
    // would find itself in the variable and call itself without end.
    journal::vAreaFree = r->area->rc.free_function;
    journal::vWidthFree = r->width_description->rc.free_function;
    journal::vHeightFree = r->height_description->rc.free_function;
    // The wrapper notes the name and then calls the original, so the area is still really freed.
    // The two lists below are wrapped in the same way.
    r->area->rc.free_function = [](void *o) {
        journal::vFreed->push_back("area");
        journal::vAreaFree(o);
    };
    r->width_description->rc.free_function = [](void *o) {
        journal::vFreed->push_back("widths");
        journal::vWidthFree(o);
    };
    r->height_description->rc.free_function = [](void *o) {
        journal::vFreed->push_back("heights");
        journal::vHeightFree(o);
    };
    cell_set_attribute(r, CELL_ATTR_CLIENT_DATA, reinterpret_cast<intptr_t>(NewWatched("client", &freed)));
    cell_add_popup_item(r, 5, "item", nullptr, nullptr, NewWatched("popup", &freed));
    // Set out of their memory order: 1, 0, 4, ..., 10 before 9, 37 after 36.
    const int types[] = {37, 9, 36, 10, 0, 1};
    // The slots get data but no function, and each object's name carries its type number, so the
    // journal shows the slot order directly.
    for (int t : types)
        cell_set_call_back(r, t, nullptr, NewWatched("cb" + std::to_string(t), &freed));
    // This drops the only reference, so the record's free function runs within this call and the
    // journal is complete when it returns.
    release_reference(r);
    // The texts and toolbar indexes leave no entry because nothing here watches them. The callback
    // entries differ from the order in which they were set, 37 first and 1 last, which shows that
    // the release follows the layout of the slots and not the history of the sets.
    EXPECT_EQ(freed, (std::vector<std::string>{"client", "area", "popup", "widths", "heights", "cb1", "cb0",
                                               "cb10", "cb9", "cb36", "cb37"}));
}

}  // namespace
