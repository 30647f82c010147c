// The window call-backs a kernel-awareness library builds its windows
// with, called by number as the library calls them, on real cell windows of
// the recording back end; and the user's side: clicks, edit commits, the
// popup adapters, call requests and the window's end, with the library's
// functions played by this file and its KdiWindowDestroy entry copy set to
// a recorder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/pump.h"
#include "gui/framework/color.h"
#include "gui/framework/popup.h"
#include "gui/shell/cell/alive.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/cellpopup.h"
#include "gui/shell/cell/cellwin.h"
#include "gui/shell/cell/editfld.h"
#include "gui/shell/winadm.h"
#include "gui/windows/kdi_win.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "rtos/kdi.h"
#include "rtos/kdi_cb.h"
#include "rtos/ksm.h"
#include "support/res.h"
#include "support/dblavl.h"
#include "support/dll.h"

namespace {

// --- The library's side -------------------------------------------------------------

struct Heard {
    // The name of the recording function decides what the numbers mean. For "click" a and b are
    // row and column, for "edit" c is also the moving-on flag, for "action" a, b and c are shift,
    // control and the item's argument, and for "button" a is the button id.
    std::string what;
    void *cell;
    uint32_t a, b, c;
    std::string text;
};
// Calls are kept in the order they arrive, so tests can compare sequences. TearDown also searches
// this list for "destroy" entries to learn which cell data are gone. A test that ends a window and
// then clears the list, or has no recorder set, must take that window out of made itself.
std::vector<Heard> vHeard;
std::vector<std::pair<int, std::string>> vReports;
std::vector<uint32_t> vDisposed;

// A null text is stored as an empty string, because building a std::string from a null pointer is
// undefined. The answer is 0 for a notice and 1 for the other levels.
int RecordReport(int level, const char *text) {
    vReports.emplace_back(level, text ? text : "");
    return level == KDI_LEVEL_NOTICE ? 0 : 1;
}

void Dispose(uint32_t value) { vDisposed.push_back(value); }
void WindowDestroyed(void *cell, uint32_t flag) { vHeard.push_back({"destroy", cell, flag, 0, 0, ""}); }
uint32_t OnClick(void *cell, uint32_t row, uint32_t column) {
    vHeard.push_back({"click", cell, row, column, 0, ""});
    return 0;
}
uint32_t OnEdit(void *cell, uint32_t row, uint32_t column, const char *text, uint32_t movingOn) {
    vHeard.push_back({"edit", cell, row, column, movingOn, text});
    return 0;
}
uint32_t vStateAnswer;
// Answers whatever the test put into vStateAnswer, so one function can play all the states a
// library may report. SetUp puts it back to 1.
uint32_t PopupState(void *cell, uint32_t arg) {
    vHeard.push_back({"state", cell, arg, 0, 0, ""});
    return vStateAnswer;
}
uint32_t PopupAction(void *cell, uint32_t shift, uint32_t control, uint32_t arg) {
    vHeard.push_back({"action", cell, shift, control, arg, ""});
    return 0;
}
uint32_t Button(void *cell, uint32_t id) {
    vHeard.push_back({"button", cell, id, 0, 0, ""});
    return 0;
}
void Visit(void *cell, void *) { vHeard.push_back({"visit", cell, 0, 0, 0, ""}); }
void Called(void *win, uint32_t arg) { vHeard.push_back({"called", win, arg, 0, 0, ""}); }

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const Heard &h : vHeard)
        out.push_back(h.what);
    return out;
}

// A call-back as the library gets it.
template <typename F> F Cb(uint32_t number) { return reinterpret_cast<F>(kdi_callback_table_entry(number)); }

// The wrappers look their entry up at each call. Number and signature are paired by hand here, and
// the cast accepts any signature, so a wrong parameter list would compile and fail only when
// called.
auto NewData = [] { return Cb<void *(*)(void)>(0)(); };
auto SetProp = [](void *c, uint32_t p, intptr_t v) { return Cb<uint32_t (*)(void *, uint32_t, intptr_t)>(1)(c, p, v); };
auto GetProp = [](void *c, uint32_t p) { return Cb<intptr_t (*)(void *, uint32_t)>(2)(c, p); };
// The second string is the same for all columns made here. Tests tell columns apart by title and
// id only.
auto AddColumn = [](void *c, const char *t, uint32_t id) {
    return Cb<uint32_t (*)(void *, const char *, const char *, uint32_t)>(11)(c, t, "XXXXXX", id);
};
auto AddRow = [](void *c, uint32_t id) { return Cb<uint32_t (*)(void *, uint32_t)>(13)(c, id); };
// Row and column are the ids given when they were added, not positions. An unknown row id gives a
// null pointer.
auto GetCell = [](void *c, uint32_t r, uint32_t col) {
    return Cb<void *(*)(void *, uint32_t, uint32_t)>(22)(c, r, col);
};
auto SetCellAttr = [](void *k, uint32_t a, intptr_t v) { return Cb<uint32_t (*)(void *, uint32_t, intptr_t)>(25)(k, a, v); };
auto GetCellAttr = [](void *k, uint32_t a) { return Cb<intptr_t (*)(void *, uint32_t)>(26)(k, a); };
auto OpenKind = [](uint32_t kind, void *c) { return Cb<uint32_t (*)(uint32_t, void *)>(32)(kind, c); };
auto UpdateLayout = [](void *c) { return Cb<uint32_t (*)(void *)>(21)(c); };

CellData *Cd(void *c) { return static_cast<CellData *>(c); }
// The KDI table hangs on the cell data as its client data, a pointer carried in an integer
// attribute. Cell data without that attribute has no table, which the fatal-error test relies on.
KdiWindow *Table(void *c) { return reinterpret_cast<KdiWindow *>(cell_get_attribute(Cd(c), CELL_ATTR_CLIENT_DATA)); }
WINDOW Win(void *c) { return alive_window_from_window_id(Cd(c)->window_id); }
// Reads the window id out of the cell data, so the cell data must still exist. It must not be
// asked about a window that has already been destroyed.
bool IsOpen(void *c) { return window_is_alive(Cd(c)->window_id) != 0; }

class KdiCallbacks : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(true);
        gui_color_reset();
        SetIntRes("desktop_fontsize", 10);
        kdi_install_window_hooks();
        vHeard.clear();
        vReports.clear();
        vDisposed.clear();
        vStateAnswer = 1;
        // The report function and the destroy entry are globals shared with the rest of the
        // program. Both are saved before being replaced, so that TearDown can put them back for
        // tests that follow.
        saved = kdi_report;
        kdi_report = RecordReport;
        savedDestroy = vkdiEntry.pKdiWindowDestroy;
        vkdiEntry.pKdiWindowDestroy = WindowDestroyed;
    }
    void TearDown() override {
        for (void *c : made) {
            // This has to be settled first. Once a window has reported its end, its cell data may
            // be freed, and IsOpen would read it.
            bool gone = std::any_of(vHeard.begin(), vHeard.end(),
                                    [&](const Heard &h) { return h.what == "destroy" && h.cell == c; });
            if (gone)
                continue;
            // An open window is ended through its window, which takes the cell data with it. Cell
            // data that never got a window has nobody to release it, so a reference is taken and
            // dropped again, which lets the release find one to give up.
            if (IsOpen(c))
                xvt_vobj_destroy(Win(c));
            else
                release_reference(increment_reference_count(c));
        }
        // Restored only after the loop, since destroying the remaining windows still calls this
        // entry and should reach the recorder.
        vkdiEntry.pKdiWindowDestroy = savedDestroy;
        kdi_report = saved;
        kdi_error_mode = KDI_ERRORS_QUIET;
        // A failed ASSERT leaves a test early, possibly between setting the interpreter busy and
        // ready. Without this the busy state would leak into the next test.
        if (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
    }
    void *Make() {
        void *c = NewData();
        // Remembered for TearDown, which decides how each one has to be disposed of.
        made.push_back(c);
        return c;
    }
    // Columns 1 and 2 ("A", "B"), then the rows given.
    void *Make(std::initializer_list<uint32_t> rows) {
        void *c = Make();
        AddColumn(c, "A", 1);
        AddColumn(c, "B", 2);
        for (uint32_t r : rows)
            AddRow(c, r);
        return c;
    }
    std::vector<uint32_t> RowIds(void *c) {
        std::vector<uint32_t> out;
        // Entry 20 asked with id 0 gives the last row, and entry 19 then steps upwards until it
        // answers 0. Putting each id in front turns the order round: 30, 25, 10 and the header
        // come out as header, 10, 25, 30. The limit of 100 ends the walk if the rows should ever
        // form a ring. Before the window is open the queries answer 0 and the list is empty.
        for (uint32_t r = Cb<uint32_t (*)(void *, uint32_t)>(20)(c, 0), n = 0; r && n < 100; n++) {
            out.insert(out.begin(), r);
            r = Cb<uint32_t (*)(void *, uint32_t)>(19)(c, r);
        }
        return out;
    }
    std::vector<void *> made;
    int (*saved)(int, const char *) = nullptr;
    KdiWindowDestroyFn savedDestroy = nullptr;
};

// --- Window data, properties, toolbar, rectangle -------------------------------------

TEST_F(KdiCallbacks, PropertiesKeepTheirPhases) {
    void *c = Make({1});
    EXPECT_EQ(Cb<uint32_t (*)(void *)>(7)(c), 1u) << "made with a hidden toolbar";
    EXPECT_STREQ(reinterpret_cast<const char *>(GetProp(c, 1)), "KDI");
    // The disposer runs for the value replaced, once.
    SetProp(c, 5, reinterpret_cast<intptr_t>(Dispose));
    // Storing 11 replaces only the initial value, and no disposer call results from that. Storing
    // 22 then replaces 11, so the list holds 11 alone, and 22 stays readable.
    SetProp(c, 4, 11);
    SetProp(c, 4, 22);
    EXPECT_EQ(vDisposed, std::vector<uint32_t>{11});
    EXPECT_EQ(GetProp(c, 4), 22);
    // Each pair is the value set and the value read back. 1 and 5 are kept, while 9 and -1 are
    // stored as 0, although the call still answers 0 for success.
    const std::pair<intptr_t, intptr_t> fonts[] = {{1, 1}, {5, 5}, {9, 0}, {-1, 0}};
    for (auto [set, stored] : fonts) {
        EXPECT_EQ(SetProp(c, 13, set), 0u);
        EXPECT_EQ(GetProp(c, 13), stored) << set;
        // The table's property and the cell framework's own font attribute must agree, as setting
        // the one also sets the other.
        EXPECT_EQ(cell_get_attribute(Cd(c), CELL_ATTR_FONT_FAMILY), stored) << set;
    }
    // Window id and kind only once open; colours are never read back.
    vReports.clear();
    EXPECT_EQ(GetProp(c, 2), 0);
    EXPECT_EQ(GetProp(c, 3), 0);
    for (uint32_t p = 8; p <= 12; p++)
        EXPECT_EQ(GetProp(c, p), 0) << p;
    EXPECT_EQ(SetProp(c, 17, 1), 2u);
    EXPECT_EQ(GetProp(c, 17), 0);
    // One report per refused access: two for properties 2 and 3, five for 8 to 12, one for setting
    // 17 and one for reading it, which makes nine.
    EXPECT_EQ(vReports.size(), 9u);
    EXPECT_TRUE(std::all_of(vReports.begin(), vReports.end(), [](auto &r) {
        return r == std::pair<int, std::string>{KDI_LEVEL_ERROR, "Internal error"};
    }));
    // Joined cells: on sets no separators, off keeps that.
    SetProp(c, 16, 1);
    EXPECT_EQ(GetProp(c, 16), 1);
    SetProp(c, 16, 0);
    EXPECT_EQ(GetProp(c, 16), 0);
    // Property 15 was never set here directly. It reads 1 because switching 16 on set it, and
    // switching 16 off did not clear it.
    EXPECT_EQ(GetProp(c, 15), 1);
    EXPECT_EQ(SetProp(c, 6, 0), 0u);
    // Before opening, property 6 may change freely in both directions. It is left at 1 so that the
    // refused change after opening can be told from an accepted one.
    EXPECT_EQ(SetProp(c, 6, 1), 0u);
    // An ASSERT, because the lines after it depend on the window existing.
    ASSERT_EQ(OpenKind(3, c), 0u);
    EXPECT_EQ(GetProp(c, 2), Cd(c)->window_id);
    EXPECT_EQ(GetProp(c, 3), 3);
    EXPECT_EQ(SetProp(c, 6, 0), 2u);
    EXPECT_EQ(GetProp(c, 6), 1) << "unchanged";
    // Unlike property 6, the title may still be changed while the window is open.
    EXPECT_EQ(SetProp(c, 1, reinterpret_cast<intptr_t>("Tasks")), 0u);
    EXPECT_STREQ(reinterpret_cast<const char *>(GetProp(c, 1)), "Tasks");
}

TEST_F(KdiCallbacks, ToolbarModesAndButtons) {
    // Entries are fetched once into locals here, as the test calls them often. Answer 0 means done
    // and 2 means refused in these calls.
    auto setMode = Cb<uint32_t (*)(void *, uint32_t)>(8);
    auto getMode = Cb<uint32_t (*)(void *)>(7);
    auto addPicture = Cb<uint32_t (*)(void *, uint32_t, uint32_t, uint32_t, void *)>(3);
    auto addToggle = Cb<uint32_t (*)(void *, uint32_t, uint32_t, uint32_t, void *)>(4);
    auto getState = Cb<uint32_t (*)(void *, uint32_t)>(5);
    void *hidden = Make({1});
    // Buttons may be added while the toolbar is still hidden and the window not yet open. They
    // take effect once it opens.
    EXPECT_EQ(addPicture(hidden, 1000, 0, 1, reinterpret_cast<void *>(Button)), 0u);
    EXPECT_EQ(addToggle(hidden, 1001, 1, 2, reinterpret_cast<void *>(Button)), 0u);
    EXPECT_EQ(addPicture(nullptr, 1002, 0, 1, nullptr), 2u);
    ASSERT_EQ(OpenKind(1, hidden), 0u);
    // Showing and hiding go through the same mode call: 1 is hidden and 2 is shown. The cell
    // data's toolbar state follows the mode, which is compared after each change.
    EXPECT_EQ(setMode(hidden, 2), 0u);
    EXPECT_EQ(getMode(hidden), 2u);
    EXPECT_EQ(Cd(hidden)->toolbar_state, 2);
    EXPECT_EQ(setMode(hidden, 0), 2u) << "a toolbar is never removed";
    EXPECT_EQ(getState(hidden, 1000), 0u) << "a picture button has no state";
    // The button's press reaches the library's function with its id.
    kdi_button_dispatch(Win(hidden), nullptr, 1000);
    // The dispatcher gets only the window and the id 1000, so finding the right function and cell
    // proves that the button's entry was looked up in this window's table.
    ASSERT_EQ(vHeard.size(), 1u);
    EXPECT_EQ(vHeard[0].what, "button");
    EXPECT_EQ(vHeard[0].cell, hidden);
    EXPECT_EQ(vHeard[0].a, 1000u);
    EXPECT_EQ(setMode(hidden, 1), 0u);
    EXPECT_EQ(Cd(hidden)->toolbar_state, 1);

    void *none = Make({1});
    // Mode 0 is accepted only before opening. After that the choice is fixed both ways: a window
    // with a toolbar cannot lose it and one without cannot gain it.
    EXPECT_EQ(setMode(none, 0), 0u);
    ASSERT_EQ(OpenKind(1, none), 0u);
    EXPECT_EQ(setMode(none, 1), 2u) << "a window made without a toolbar gets none";
    EXPECT_EQ(getMode(none), 0u);
    // Clearing drops the library's functions too.
    EXPECT_EQ(Cb<uint32_t (*)(void *)>(9)(hidden), 0u);
    // The earlier press is still in the list and would hide whether the cleared button calls
    // anything.
    vHeard.clear();
    kdi_button_dispatch(Win(hidden), nullptr, 1000);
    EXPECT_TRUE(vHeard.empty());
}

TEST_F(KdiCallbacks, RectangleBeforeOpeningComesBackInItsOrder) {
    void *c = Make({1});
    EXPECT_EQ(Cb<uint32_t (*)(void *, int32_t, int32_t, int32_t, int32_t)>(30)(c, 10, 20, 310, 220), 0u);
    // Started at -1 so that values left untouched would show up in the comparison.
    int32_t l = -1, t = -1, r = -1, b = -1;
    EXPECT_EQ(Cb<uint32_t (*)(void *, int32_t *, int32_t *, int32_t *, int32_t *)>(31)(c, &l, &t, &r, &b), 0u);
    EXPECT_EQ((std::vector<int32_t>{l, t, r, b}), (std::vector<int32_t>{10, 20, 310, 220}));
    EXPECT_EQ(Cb<uint32_t (*)(void *, int32_t *, int32_t *, int32_t *, int32_t *)>(31)(nullptr, &l, &t, &r, &b), 2u);
    // With a null cell the call is refused, yet the four outputs are set to 0. The caller never
    // reads the numbers of an earlier call by mistake.
    EXPECT_EQ((std::vector<int32_t>{l, t, r, b}), (std::vector<int32_t>{0, 0, 0, 0}));
    ASSERT_EQ(OpenKind(1, c), 0u);
    // The rectangle only shapes the window at opening. Afterwards the call is refused.
    EXPECT_EQ(Cb<uint32_t (*)(void *, int32_t, int32_t, int32_t, int32_t)>(30)(c, 0, 0, 50, 50), 2u);
}

// --- Lookup, broadcasts, closing, raising ------------------------------------------------

TEST_F(KdiCallbacks, BroadcastsVisitTheKindsWindows) {
    // The windows are opened in the order a, other, b, c, and the expected visiting orders rest on
    // ids growing in that order. The one of kind 6 stands between them to show that a broadcast
    // skips other kinds.
    void *a = Make({1}), *other = Make({1}), *b = Make({1}), *c = Make({1});
    ASSERT_EQ(OpenKind(5, a), 0u);
    ASSERT_EQ(OpenKind(6, other), 0u);
    ASSERT_EQ(OpenKind(5, b), 0u);
    ASSERT_EQ(OpenKind(5, c), 0u);
    auto once = Cb<uint32_t (*)(uint32_t, KdiWindowFn, void *)>(35);
    // The answer 5 equals the kind passed in. It is not the number of windows visited, which is
    // three.
    EXPECT_EQ(once(5, Visit, nullptr), 5u);
    ASSERT_EQ(vHeard.size(), 3u);
    EXPECT_EQ(vHeard[0].cell, c) << "highest id first";
    EXPECT_EQ(vHeard[1].cell, b);
    EXPECT_EQ(vHeard[2].cell, a);
    vHeard.clear();
    Cb<uint32_t (*)(uint32_t, KdiWindowFn, void *)>(36)(5, Visit, nullptr);
    ASSERT_EQ(vHeard.size(), 3u);
    EXPECT_EQ(vHeard[0].cell, a) << "ascending ids";
    vHeard.clear();
    // Entry 34 takes no kind and visits the windows of both kinds, three of kind 5 and one of kind
    // 6.
    Cb<uint32_t (*)(KdiWindowFn, void *)>(34)(Visit, nullptr);
    EXPECT_EQ(vHeard.size(), 4u);
    // A visit that closes a window not yet visited: that one is not called.
    vHeard.clear();
    // The visitor has to be a plain function pointer, so its lambda cannot capture. The window to
    // close is therefore handed over in a static.
    static void *toClose;
    toClose = a;
    once(5, [](void *cell, void *) {
        vHeard.push_back({"visit", cell, 0, 0, 0, ""});
        // Only the first visit closes a window. The first is c, as the highest id, and it closes
        // a, which would have been last. The sequence is then visit c, destroy a, visit b.
        if (toClose) {
            Cb<uint32_t (*)(void *)>(39)(toClose);
            toClose = nullptr;
        }
    }, nullptr);
    std::vector<void *> visited;
    for (const Heard &h : vHeard)
        if (h.what == "visit")
            visited.push_back(h.cell);
    EXPECT_EQ(visited, (std::vector<void *>{c, b}));
    std::vector<std::string> names = Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "destroy"), 1);
}

TEST_F(KdiCallbacks, FindCloseAndRaise) {
    auto find = Cb<void *(*)(intptr_t)>(33);
    auto close = Cb<uint32_t (*)(void *)>(39);
    auto raise = Cb<uint32_t (*)(void *)>(50);
    void *c = Make({1});
    EXPECT_EQ(raise(c), 2u) << "not open";
    EXPECT_EQ(close(c), 2u);
    ASSERT_EQ(OpenKind(1, c), 0u);
    // The id is copied out while the cell data still exists. After the close it is needed once
    // more, to show that the lookup no longer finds anything.
    int32_t id = Cd(c)->window_id;
    EXPECT_EQ(find(id), c);
    EXPECT_EQ(raise(c), 0u);
    EXPECT_EQ(raise(nullptr), 2u);
    EXPECT_EQ(close(c), 0u);
    ASSERT_EQ(vHeard.size(), 1u);
    EXPECT_EQ(vHeard[0].what, "destroy");
    // After the close c serves only as a value to compare. It must not be followed any more.
    EXPECT_EQ(vHeard[0].cell, c);
    EXPECT_EQ(vHeard[0].a, 0u);
    EXPECT_EQ(find(id), nullptr);
}

// The library is about to close: every open KDI window goes, each telling
// it, without a report; a window never opened is not among them.
TEST_F(KdiCallbacks, ClosingTheLibrarysWindowsClosesEachOpenOne) {
    void *a = Make({1}), *b = Make({1}), *unopened = Make({1});
    ASSERT_EQ(OpenKind(1, a), 0u);
    ASSERT_EQ(OpenKind(2, b), 0u);
    vReports.clear();
    kdi_close_all_windows();
    std::vector<void *> told;
    for (const Heard &h : vHeard)
        if (h.what == "destroy")
            told.push_back(h.cell);
    EXPECT_EQ(told, (std::vector<void *>{a, b}));
    EXPECT_TRUE(vReports.empty());
    // The window that was never opened is still intact here, so reading its window id is allowed.
    // TearDown releases it.
    EXPECT_FALSE(IsOpen(unopened));
}

TEST_F(KdiCallbacks, ACellDataWithoutItsTableIsFatal) {
    // Plain cell data of the cell framework, not made by entry 0, so no KDI table is attached. It
    // is not in made, and the test holds the one reference that it drops below.
    CellData *bare = static_cast<CellData *>(increment_reference_count(new_cell_data()));
    EXPECT_EQ(SetProp(bare, 0, 1), 2u);
    EXPECT_EQ(AddRow(bare, 1), 2u);
    ASSERT_FALSE(vReports.empty());
    // The level separates the two mistakes. Cell data without a table is reported as fatal,
    // whereas a null pointer, tried next, is only an error.
    EXPECT_EQ(vReports[0], (std::pair<int, std::string>{KDI_LEVEL_FATAL, "Internal error"}));
    release_reference(bare);
    vReports.clear();
    EXPECT_EQ(SetProp(nullptr, 0, 1), 2u);
    EXPECT_EQ(OpenKind(1, nullptr), 2u);
    EXPECT_EQ(Cb<uint32_t (*)(void *)>(24)(nullptr), 2u);
    EXPECT_EQ(SetCellAttr(nullptr, 0, 0), 2u);
    // Four calls with a null pointer, four reports. Each entry checks its argument and reports for
    // itself.
    ASSERT_EQ(vReports.size(), 4u);
    EXPECT_EQ(vReports[0].first, KDI_LEVEL_ERROR);
}

// --- Columns, rows and cells --------------------------------------------------------------

TEST_F(KdiCallbacks, ColumnsAndRowsAppendInOrder) {
    void *c = Make();
    EXPECT_EQ(AddColumn(c, "Task", 1), 0u);
    // Gaps added one after the other add up: 2 and 3 make 5. The sum is kept after column 1 at
    // first and also becomes the gap before column 2 when that is added.
    EXPECT_EQ(Cb<uint32_t (*)(void *, int32_t)>(12)(c, 2), 0u);
    EXPECT_EQ(Cb<uint32_t (*)(void *, int32_t)>(12)(c, 3), 0u);
    EXPECT_EQ(AddColumn(c, "Name", 2), 0u);
    for (uint32_t r : {1u, 2u, 3u})
        EXPECT_EQ(AddRow(c, r), 0u);
    KdiWindow *w = Table(c);
    EXPECT_EQ(kdi_find_column(w->columns, 1)->gap_after, 5);
    EXPECT_EQ(kdi_find_column(w->columns, 2)->gap_before, 5);
    // A duplicate id changes nothing.
    vReports.clear();
    EXPECT_EQ(AddColumn(c, "Other", 1), 2u);
    EXPECT_EQ(AddRow(c, 2), 2u);
    EXPECT_EQ(vReports.size(), 2u);
    // The refused call must not have overwritten the title of the column that holds the id.
    EXPECT_STREQ(kdi_find_column(w->columns, 1)->title, "Task");
    ASSERT_EQ(OpenKind(1, c), 0u);
    EXPECT_EQ(RowIds(c), (std::vector<uint32_t>{KDI_HEADER_ROW, 1, 2, 3}));
    EXPECT_STREQ(reinterpret_cast<const char *>(GetCellAttr(GetCell(c, KDI_HEADER_ROW, 1), 0)), "Task");
    EXPECT_STREQ(reinterpret_cast<const char *>(GetCellAttr(GetCell(c, KDI_HEADER_ROW, 2), 0)), "Name");
    // Appending rows and columns ends with opening. Later rows have to come through the insert
    // entry.
    EXPECT_EQ(AddRow(c, 4), 2u);
    EXPECT_EQ(AddColumn(c, "PC", 3), 2u);
    // The three rows and the header row, which opening added. The refused row 4 is not counted.
    EXPECT_EQ(kdi_count_rows(w), 4);
    EXPECT_EQ(OpenKind(1, c), 2u) << "a second open";
    int windows = 0;
    // Counts the windows of the class, to show that the refused second open did not leave an extra
    // one behind.
    cell_for_all_class_windows("KDI_window", [](WINDOW, void *n) { ++*static_cast<int *>(n); }, &windows);
    EXPECT_EQ(windows, 1);
}

TEST_F(KdiCallbacks, RowQueriesDeletionAndInsertion) {
    // With id 0 the two directions give the ends of the data rows: previous gives the first one
    // and next gives the last one. The header row is reached only by stepping back from the first
    // row.
    auto prev = Cb<uint32_t (*)(void *, uint32_t)>(19);
    auto next = Cb<uint32_t (*)(void *, uint32_t)>(20);
    void *only = Make({});
    ASSERT_EQ(OpenKind(1, only), 0u);
    EXPECT_EQ(next(only, 0), 0u) << "only the header row";
    void *c = Make({10, 20, 30});
    Cb<uint32_t (*)(void *, int32_t, int32_t, int32_t, int32_t)>(30)(c, 0, 0, 300, 200);
    EXPECT_EQ(prev(c, 0), 0u) << "not open";
    ASSERT_EQ(OpenKind(1, c), 0u);
    // Id and expected answer for rows 10, 20 and 30. Stepping past the last row and asking about
    // the unknown id 99 both answer 0.
    const struct {
        decltype(prev) fn;
        uint32_t id, answer;
    } queries[] = {{prev, 0, 10}, {next, 0, 30}, {prev, 10, KDI_HEADER_ROW}, {next, 30, 0}, {next, 10, 20},
                   {prev, 99, 0}};
    for (const auto &q : queries)
        EXPECT_EQ(q.fn(c, q.id), q.answer) << q.id;
    // Removes row 20 and leaves a gap of 4. Its neighbours 10 and 30 now meet, so both sides of
    // that gap must read 4.
    EXPECT_EQ(Cb<uint32_t (*)(void *, uint32_t, int32_t)>(17)(c, 20, 4), 0u);
    EXPECT_EQ(Cb<int32_t (*)(void *, uint32_t)>(16)(c, 10), 4);
    EXPECT_EQ(Cb<int32_t (*)(void *, uint32_t)>(15)(c, 30), 4);
    // Puts row 25 before row 30 with a gap of 1 above and 2 below. These replace the 4 between 10
    // and 30: 10 and 25 now share the 1, and 25 and 30 share the 2.
    EXPECT_EQ(Cb<uint32_t (*)(void *, uint32_t, uint32_t, int32_t, int32_t)>(18)(c, 25, 30, 1, 2), 0u);
    EXPECT_EQ(Cb<int32_t (*)(void *, uint32_t)>(16)(c, 10), 1);
    EXPECT_EQ(Cb<int32_t (*)(void *, uint32_t)>(15)(c, 25), 1);
    EXPECT_EQ(Cb<int32_t (*)(void *, uint32_t)>(16)(c, 25), 2);
    EXPECT_EQ(Cb<int32_t (*)(void *, uint32_t)>(15)(c, 30), 2);
    EXPECT_EQ(RowIds(c), (std::vector<uint32_t>{KDI_HEADER_ROW, 10, 25, 30}));
    // Id 0 as the row to insert before means the end of the list. The gap above, 7, also becomes
    // the gap after row 30.
    EXPECT_EQ(Cb<uint32_t (*)(void *, uint32_t, uint32_t, int32_t, int32_t)>(18)(c, 40, 0, 7, 8), 0u);
    EXPECT_EQ(Cb<int32_t (*)(void *, uint32_t)>(16)(c, 30), 7);
    EXPECT_EQ(next(c, 0), 40u);
    // Shown only after the relayout; before it a new row cannot be repainted.
    KdiWindow *w = Table(c);
    // The count shown is still that of the opening: the header, 10, 20 and 30. The list already
    // holds five rows, the header, 10, 25, 30 and 40, and the relayout below brings the count up
    // to that.
    EXPECT_EQ(w->row_count, 4);
    EXPECT_EQ(Cb<uint32_t (*)(void *, void *)>(27)(c, GetCell(c, 25, 1)), 2u);
    EXPECT_EQ(UpdateLayout(c), 0u);
    EXPECT_EQ(w->row_count, 5);
    EXPECT_EQ(Cb<uint32_t (*)(void *, void *)>(27)(c, GetCell(c, 25, 1)), 0u);
    // Inserting before an unknown row or under a present id is refused.
    EXPECT_EQ(Cb<uint32_t (*)(void *, uint32_t, uint32_t, int32_t, int32_t)>(18)(c, 50, 77, 0, 0), 2u);
    EXPECT_EQ(Cb<uint32_t (*)(void *, uint32_t, uint32_t, int32_t, int32_t)>(18)(c, 10, 0, 0, 0), 2u);
    EXPECT_EQ(RowIds(c).size(), 5u);
}

TEST_F(KdiCallbacks, CellAttributesAndKeys) {
    void *c = Make({1, 2});
    void *k1 = GetCell(c, 1, 1), *k2 = GetCell(c, 2, 1);
    EXPECT_EQ(GetCell(c, 9, 1), nullptr) << "unknown row";
    // Asking again gives the same cell, so the library may keep the pointer while the row exists.
    EXPECT_EQ(GetCell(c, 1, 1), k1);
    EXPECT_EQ(SetCellAttr(k1, 5, 7), 0u);
    // Attribute 5 is a flag: any value other than 0, such as 7, reads back as 1.
    EXPECT_EQ(GetCellAttr(k1, 5), 1);
    EXPECT_EQ(SetCellAttr(k1, 8, 42), 0u);
    // Giving a key that is taken answers 0 like a success, but the key does not move.
    EXPECT_EQ(SetCellAttr(k2, 8, 42), 0u);
    auto find = Cb<void *(*)(void *, uint32_t)>(23);
    EXPECT_EQ(find(c, 42), k1) << "the key stays with the cell that held it";
    EXPECT_EQ(Cb<uint32_t (*)(void *)>(24)(k1), 0u);
    // Clearing k1 dropped its key together with its flag. Nothing is found for 42 now, which also
    // shows that k2 never received it.
    EXPECT_EQ(find(c, 42), nullptr);
    EXPECT_EQ(GetCellAttr(k1, 5), 0);
    EXPECT_EQ(SetCellAttr(k1, 0, reinterpret_cast<intptr_t>("text")), 0u);
    EXPECT_STREQ(reinterpret_cast<const char *>(GetCellAttr(k1, 0)), "text");
    EXPECT_EQ(SetCellAttr(k1, 9, 1), 2u);
    EXPECT_EQ(GetCellAttr(k1, 9), 0);
}

TEST_F(KdiCallbacks, OpeningGivesScrollRangesOnlyWhereAsked) {
    void *c = Make({1, 2});
    // Property 7 stands for the horizontal bar and 6 for the vertical one. The scroll range and
    // the window's style flag must both follow them.
    SetProp(c, 7, 0);
    SetProp(c, 6, 1);
    ASSERT_EQ(OpenKind(1, c), 0u);
    EXPECT_EQ(cell_get_attribute(Cd(c), CELL_ATTR_VRANGE_HIGH), 16384);
    EXPECT_EQ(cell_get_attribute(Cd(c), CELL_ATTR_HRANGE_HIGH), 0);
    // The window itself: a vertical bar only.
    EXPECT_TRUE(Win(c)->flags & WSF_VSCROLL);
    EXPECT_FALSE(Win(c)->flags & WSF_HSCROLL);
}

// Rows 1..30 in a window showing only some: a cell scrolled out of view is
// neither repainted nor edited (it would take the header's place).
TEST_F(KdiCallbacks, RepaintAndEditOnlyInView) {
    void *c = Make();
    AddColumn(c, "A", 1);
    for (uint32_t r = 1; r <= 30; r++)
        AddRow(c, r);
    // Only 120 units high, so that the 30 rows cannot fit. The two ASSERTs on visible_rows make
    // sure of it before the test relies on it.
    Cb<uint32_t (*)(void *, int32_t, int32_t, int32_t, int32_t)>(30)(c, 0, 0, 200, 120);
    ASSERT_EQ(OpenKind(1, c), 0u);
    KdiWindow *w = Table(c);
    ASSERT_GT(w->visible_rows, 2);
    ASSERT_LT(w->visible_rows, 30);
    // Set directly instead of scrolling. A row is shown at its index less first_row: row 7 lands
    // at 2, while row 5 would land at 0, where the header is drawn.
    w->first_row = 5;
    auto redraw = Cb<uint32_t (*)(void *, void *)>(27);
    auto edit = Cb<uint32_t (*)(void *, uint32_t, uint32_t)>(28);
    EXPECT_EQ(redraw(c, GetCell(c, 7, 1)), 0u);
    EXPECT_EQ(redraw(c, GetCell(c, KDI_HEADER_ROW, 1)), 0u);
    EXPECT_EQ(redraw(c, GetCell(c, 5, 1)), 2u) << "above the view";
    EXPECT_EQ(redraw(c, GetCell(c, 30, 1)), 2u) << "below the view";
    EXPECT_EQ(edit(c, 7, 1), 0u);
    EXPECT_EQ(Cd(c)->edit_row, 2);
    // A refused edit also closes the field that was open for row 7. The cell data is left with no
    // field and an edit row of -1, not with half of the old state.
    EXPECT_EQ(edit(c, 4, 1), 2u);
    EXPECT_EQ(Cd(c)->edit_field, nullptr);
    EXPECT_EQ(Cd(c)->edit_row, -1);
    EXPECT_EQ(edit(c, 7, 1), 0u);
    EXPECT_EQ(Cb<uint32_t (*)(void *)>(29)(c), 0u);
    EXPECT_EQ(Cd(c)->edit_field, nullptr);
}

// --- The user's side ----------------------------------------------------------------------

class KdiInput : public KdiCallbacks {
protected:
    // Rows 1 and 2; cell (1, 1) editable with text "abc" and on_edit, cell
    // (1, 2) clickable.
    void *MakeOpen() {
        // The cells are prepared before opening, and so is the rectangle, because entry 30 refuses
        // it afterwards.
        void *c = Make({1, 2});
        void *e = GetCell(c, 1, 1);
        SetCellAttr(e, 0, reinterpret_cast<intptr_t>("abc"));
        SetCellAttr(e, 5, 1);
        SetCellAttr(e, 6, reinterpret_cast<intptr_t>(OnEdit));
        SetCellAttr(GetCell(c, 1, 2), 7, reinterpret_cast<intptr_t>(OnClick));
        Cb<uint32_t (*)(void *, int32_t, int32_t, int32_t, int32_t)>(30)(c, 0, 0, 300, 200);
        EXPECT_EQ(OpenKind(1, c), 0u);
        return c;
    }
    // A left (or right) button press in the middle of the cell.
    void Press(void *c, int column, int row, int button = XVT_BUTTON_LEFT) {
        RCT r{};
        // Cells sit at the odd area indices. Column 0 and row 1 give the pair (1, 3). Both
        // positions count from 0 and row 0 is the header, so column position 0 is column id 1, and
        // row 1 is the first data row.
        ASSERT_TRUE(cell_get_rectangle_from_area_indices(Cd(c)->area, &r, 2 * column + 1, 2 * row + 1));
        EVENT ev{};
        ev.type = E_MOUSE_DOWN;
        // A PNT takes the vertical coordinate first, then the horizontal one.
        ev.v.mouse.where = PNT{(short)((r.top + r.bottom) / 2), (short)((r.left + r.right) / 2)};
        ev.v.mouse.button = button;
        xvt_win_dispatch_event(Win(c), &ev);
    }
    // The data of the first popup item the library added.
    void *FirstItem(void *c) {
        // The popup items live in a balanced tree, which is turned into a list to reach its first
        // entry. An empty tree gives a null pointer.
        DLL_list_t *list = list_from_dbl_avl(Cd(c)->popup_items);
        auto *e = static_cast<dbl_avl_generic_t *>(DLL_get_head(list));
        return e ? static_cast<CellPopupItem *>(dbl_avl_get_value_from_generic(e))->data : nullptr;
    }
    std::string FieldText(void *c) {
        char text[256] = "";
        cell_get_string_from_text_window(Cd(c)->edit_field, text, sizeof text);
        return text;
    }
    // Calls the handler of an edit slot directly with the given text, as the edit field would
    // after a key. The position comes from the cell data, so a field must be open first.
    void Slot(void *c, int type, const char *text) {
        CellCallback *s = cell_call_back_slot(Cd(c), type);
        ASSERT_TRUE(s && s->function);
        reinterpret_cast<void (*)(WINDOW, int, int, const char *, void *)>(s->function)(
            Win(c), Cd(c)->edit_column, Cd(c)->edit_row, text, s->data);
    }
    // Runs body from inside the event pump, as a running command would.
    template <typename F> void WhilePumping(void *c, F body) {
        // The function put into the slot must be a plain pointer and cannot capture anything.
        // Body, slot and old function are therefore statics, one set per type of body.
        static F *pending;
        pending = &body;
        EVENT ev{};
        ev.type = E_USER;
        ev.v.user.id = 77;
        // A user event id that no handler takes: the body runs from the
        // window's user slot, replaced for the run.
        static CellCallback *slot;
        static CellCallbackFn old;
        slot = cell_call_back_slot(Cd(c), CELL_CB_USER_EVENT);
        old = slot->function;
        slot->function = reinterpret_cast<CellCallbackFn>(+[](WINDOW, EVENT *, void *) -> long {
            // The real handler goes back before the body runs. Events the body dispatches to this
            // window then reach the window's own code and not this lambda again.
            slot->function = old;
            EXPECT_TRUE(InsideSecondEventLoop());
            (*pending)();
            return 1;
        });
        xvt_test_queue_event(Win(c), &ev);
        EventsZRN();
        // Needed again here in case the event was never delivered. Otherwise the window would keep
        // a handler whose body no longer exists.
        slot->function = old;
    }
};

TEST_F(KdiInput, ClicksOpenTheFieldOrTellTheLibrary) {
    void *c = MakeOpen();
    // Position (0, 1) is the editable cell with row id 1 and column id 1. Opening its field is
    // done without telling the library.
    Press(c, 0, 1);
    ASSERT_NE(Cd(c)->edit_field, nullptr);
    EXPECT_EQ(FieldText(c), "abc");
    editfld_set_text(Cd(c)->edit_field, "typed");
    Press(c, 0, 1);
    EXPECT_EQ(FieldText(c), "typed") << "a second click keeps the typing";
    EXPECT_TRUE(vHeard.empty());
    Press(c, 1, 1);
    ASSERT_EQ(vHeard.size(), 1u);
    EXPECT_EQ(vHeard[0].what, "click");
    EXPECT_EQ(vHeard[0].cell, c);
    // The library hears ids and not positions: the press at column position 1 and row 1 arrives as
    // row 1, column 2.
    EXPECT_EQ(vHeard[0].a, 1u);
    EXPECT_EQ(vHeard[0].b, 2u);
    vHeard.clear();
    WhilePumping(c, [&] { Press(c, 1, 1); });
    EXPECT_TRUE(vHeard.empty()) << "no library call inside a running command";
}

TEST_F(KdiInput, EditKeysCommitOrRestore) {
    void *c = MakeOpen();
    Press(c, 0, 1);
    Slot(c, CELL_CB_EDIT_RETURN, "new");
    Slot(c, CELL_CB_EDIT_TAB, "next");
    ASSERT_EQ(vHeard.size(), 2u);
    EXPECT_EQ(vHeard[0].text, "new");
    // The last argument tells the keys apart: 0 after Return and 1 after Tab, when the user moves
    // on to another cell.
    EXPECT_EQ(vHeard[0].c, 0u);
    EXPECT_EQ(vHeard[1].text, "next");
    EXPECT_EQ(vHeard[1].c, 1u);
    EXPECT_EQ(vHeard[1].a, 1u);
    EXPECT_EQ(vHeard[1].b, 1u);
    EXPECT_EQ(cell_call_back_slot(Cd(c), CELL_CB_EDIT_BACKTAB)->function, nullptr) << "Shift-Tab tells nothing";
    // A text longer than the edit buffer reaches the library cut to it.
    std::string longText(600, 'x');
    vHeard.clear();
    Slot(c, CELL_CB_EDIT_RETURN, longText.c_str());
    ASSERT_EQ(vHeard.size(), 1u);
    // Of the 600 characters 255 arrive, cut without an error.
    EXPECT_EQ(vHeard[0].text, std::string(255, 'x'));
    // Escape puts the cell's text back and tells nothing.
    vHeard.clear();
    editfld_set_text(Cd(c)->edit_field, "typed");
    Slot(c, CELL_CB_EDIT_ESCAPE, "typed");
    EXPECT_EQ(FieldText(c), "abc");
    EXPECT_TRUE(vHeard.empty());
    // Return while a command runs beeps only.
    SetCmdInterpreterBusy();
    // Empties the log, so that the count below sees only what Return itself caused.
    xvt_test_log_take();
    Slot(c, CELL_CB_EDIT_RETURN, "busy");
    auto log = xvt_test_log_take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "beep"), 1);
    EXPECT_TRUE(vHeard.empty());
    SetCmdInterpreterRdy();
}

TEST_F(KdiInput, PopupItemsAskTheLibraryUnlessACommandRuns) {
    void *c = MakeOpen();
    auto add = Cb<uint32_t (*)(void *, const char *, intptr_t, void *, void *)>(40);
    EXPECT_EQ(add(c, "Select task", 9, reinterpret_cast<void *>(PopupState), reinterpret_cast<void *>(PopupAction)),
              0u);
    EXPECT_EQ(add(c, "Plain", 3, nullptr, nullptr), 0u);
    // The library's answers as the item shows.
    const struct {
        // The library's numbers are not the framework's, so they are translated: 0 stays 0, 2 is
        // disabled and 4 is checked. The 7 stands for an answer without a meaning of its own,
        // which shows as enabled.
        uint32_t answer;
        int shown;
    } states[] = {{7, CELL_ITEM_ENABLED}, {0, 0}, {2, CELL_ITEM_DISABLED}, {4, CELL_ITEM_CHECKED}};
    for (const auto &s : states) {
        vStateAnswer = s.answer;
        EXPECT_EQ(kdi_popup_state(Win(c), 1, nullptr), CELL_ITEM_ENABLED) << "no item data";
        EXPECT_EQ(kdi_popup_state(Win(c), 1, FirstItem(c)), s.shown) << s.answer;
    }
    // A right click shows the popup and asks the item's state on the way.
    vStateAnswer = 1;
    vHeard.clear();
    xvt_test_log_take();
    Press(c, 1, 2, XVT_BUTTON_RIGHT);
    auto log = xvt_test_log_take();
    // rfind with position 0 tests only whether the log line begins with the word.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string &l) { return l.rfind("menu_popup", 0) == 0; }));
    ASSERT_FALSE(vHeard.empty());
    EXPECT_EQ(vHeard[0].what, "state");
    EXPECT_EQ(vHeard[0].a, 9u);
    // The chosen item's action: through the cell framework's menu command.
    vHeard.clear();
    // The 1 and 0 after the window arrive as shift and control. The 9 comes from the item itself,
    // where it was stored when the item was added.
    EXPECT_EQ(cell_preprocess_menu_item(Win(c), 1, 0, 1), 1);
    ASSERT_EQ(vHeard.size(), 1u);
    EXPECT_EQ(vHeard[0].what, "action");
    EXPECT_EQ(vHeard[0].a, 1u);
    EXPECT_EQ(vHeard[0].b, 0u);
    EXPECT_EQ(vHeard[0].c, 9u);
    // While a command pumps events: the state is "disabled" without asking,
    // the action does not run.
    vHeard.clear();
    // All three ways into the library are tried at once: asking the state, running the action and
    // pressing a button. None of them may leave an entry in the list.
    WhilePumping(c, [&] {
        EXPECT_EQ(kdi_popup_state(Win(c), 1, FirstItem(c)), CELL_ITEM_DISABLED);
        cell_preprocess_menu_item(Win(c), 0, 0, 1);
        kdi_button_dispatch(Win(c), nullptr, 1000);
    });
    EXPECT_TRUE(vHeard.empty());
}

TEST_F(KdiInput, CallRequestsAndTheWindowsEnd) {
    void *c = MakeOpen();
    static int freed;
    freed = 0;
    auto makeRequest = [] {
        // calloc leaves the reference count at 0, and the increment below raises it to 1. That
        // single reference goes with the event, and whoever handles the event has to release it.
        KdiCallRequest *r = static_cast<KdiCallRequest *>(calloc(1, sizeof(KdiCallRequest)));
        r->header.free_function = [](void *p) {
            freed++;
            free(p);
        };
        r->function = Called;
        r->argument = 5;
        return static_cast<KdiCallRequest *>(increment_reference_count(r));
    };
    EVENT ev{};
    ev.type = E_USER;
    ev.v.user.id = 0;
    ev.v.user.ptr = makeRequest();
    xvt_win_dispatch_event(Win(c), &ev);
    ASSERT_EQ(vHeard.size(), 1u);
    EXPECT_EQ(vHeard[0].what, "called");
    // The requested function gets the window and not the cell data, unlike the other calls
    // recorded here.
    EXPECT_EQ(vHeard[0].cell, static_cast<void *>(Win(c)));
    EXPECT_EQ(vHeard[0].a, 5u);
    EXPECT_EQ(freed, 1);
    // Inside a running command the request goes without the call.
    vHeard.clear();
    KdiCallRequest *queued = makeRequest();
    WhilePumping(c, [&] {
        EVENT inner{};
        inner.type = E_USER;
        inner.v.user.ptr = queued;
        xvt_win_dispatch_event(Win(c), &inner);
    });
    EXPECT_TRUE(vHeard.empty());
    // The skipped call must still give up its reference. The count going from 1 to 2 shows that
    // the request was freed and not left behind.
    EXPECT_EQ(freed, 2);
    // A user event of another id is not the KDI window's.
    CellCallback *s = cell_call_back_slot(Cd(c), CELL_CB_USER_EVENT);
    EVENT other{};
    other.type = E_USER;
    other.v.user.id = 1;
    // Answering 0 says that the event was not handled. The pointer of such an event is not
    // touched.
    EXPECT_EQ(reinterpret_cast<long (*)(WINDOW, EVENT *, void *)>(s->function)(Win(c), &other, s->data), 0);
    // Destroyed after the library was closed: nothing is called.
    vkdiEntry.pKdiWindowDestroy = nullptr;
    void *d = MakeOpen();
    xvt_vobj_destroy(Win(d));
    EXPECT_TRUE(vHeard.empty());
    // No destroy entry was set, so nothing recorded the end of d. If it stayed in the list,
    // TearDown would read cell data that is already gone.
    made.erase(std::find(made.begin(), made.end(), d));
}

}  // namespace
