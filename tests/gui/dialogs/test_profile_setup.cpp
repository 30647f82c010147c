// The function profiling set-up dialog on the recording back end with a
// symbol table of the test and the profiling services of the test: the
// limit of 20, the button rules, moves by buttons and by a double click, the
// addresses of a selected function, and what OK switches on and off
// (simulated-I/O routines, dummy functions and unknown exits refused).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "exec/fprof.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/dialogs/profile_dlgs.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/notify.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "record/process.h"
#include "tests/symbols/symbols_testing.h"

namespace {

// All functions of the test lie in space 1, so the lists below can record and compare plain
// offsets.
ADRT P(uint32_t off) { return AdrtFMemSpaceOffset(1, off); }

// Kept in the order of planting, which the OK test compares exactly.
std::vector<uint32_t> vBps;          // breakpoints planted (offsets)
// One log for all three calls, so that their order across functions can be checked too.
std::vector<std::string> vCalls;     // init/clear/remove calls by function name
std::set<std::string> vNoExits;      // functions whose exits are unknown
std::set<uint32_t> vBadBps;          // offsets where a breakpoint fails
// ADRT_NONE means that there is no simulated-I/O input routine; a test sets an address inside a
// function to make it one.
ADRT vSioIn = ADRT_NONE;

// A refused address returns 0 and is not recorded, so vBps holds only breakpoints that were really
// planted.
int AddBp(ADRT a) {
    if (vBadBps.count(OffsetFAdrt(a)))
        return 0;
    vBps.push_back(OffsetFAdrt(a));
    return 1;
}
// Init, Clear and RemoveAll only log. They leave the profile pointer of the procedure alone, so a
// function that OK switches on here does not count as profiled when the dialog opens again.
void Init(SymProcedure *pd) { vCalls.push_back(std::string("init ") + sym_function_name(pd)); }
void Clear(SymProcedure *pd) { vCalls.push_back(std::string("clear ") + sym_function_name(pd)); }
void RemoveAll(SymProcedure *pd) { vCalls.push_back(std::string("remove ") + sym_function_name(pd)); }
// Returns 0 and leaves *list untouched for a function in vNoExits; otherwise the caller receives a
// list of two nodes and has to free them.
int Exits(SymProcedure *pd, ProcExitAdr **list) {
    if (vNoExits.count(sym_function_name(pd)))
        return 0;
    // One exit at the last address, one four before it.
    ADRT last = sym_get_function_end_address(pd);
    // Allocated as the service allocates them: its free releases them.
    auto *b = static_cast<ProcExitAdr *>(calloc(1, sizeof(ProcExitAdr)));
    // Linked in rising order, a before b. For f03, with the last address 0x13f, the exits are
    // 0x13b and 0x13f.
    auto *a = static_cast<ProcExitAdr *>(calloc(1, sizeof(ProcExitAdr)));
    *b = {last, nullptr};
    *a = {AdrtAddOffset(last, -4), b};
    *list = a;
    return 1;
}
ADRT SioIn() { return vSioIn; }
ADRT SioOut() { return ADRT_NONE; }

// Builds 25 functions, more than the limit of 20, and replaces the profiling services by the
// logging ones above. Tests mark functions with Profiled before Open, so that the dialog finds
// them profiled when it fills its lists.
struct FunprofSetup : SymTest {
    GuiUp gui;
    WINDOW dlg = nullptr;
    // The previous services, returned by funprof_set_services and restored in TearDown.
    FunprofServices saved{};
    SymBuild built;
    std::vector<int> fns;
    // One record shared by every function marked as profiled; the tests need only a pointer that
    // is not null, not its figures.
    IpdProfileData rec{};
    std::vector<WIN_DEF> def;

    void SetUp() override {
        SymTest::SetUp();
        xvt_test_reset(false);
        gui.Enter();
        notify_set_visible(1);
        saved = funprof_set_services({AddBp, Init, Clear, RemoveAll, Exits, SioIn, SioOut});
        // These lists are globals of the file, so what an earlier test logged or refused must be
        // cleared here.
        vBps.clear();
        vCalls.clear();
        vNoExits.clear();
        vBadBps.clear();
        vSioIn = ADRT_NONE;
        SymBuild b;
        b.module("m.c", P(0x100), P(0x1000));
        // Function i takes 16 bytes from 0x100 + 16 * i: f03 covers 0x130 up to, not including,
        // 0x140. Two digits in the name make the order by name equal to the order by address.
        for (int i = 0; i < 25; i++) {
            char name[8];
            snprintf(name, sizeof name, "f%02d", i);
            fns.push_back(b.function(name, P(0x100 + 0x10 * (uint32_t)i), P(0x110 + 0x10 * (uint32_t)i)));
            b.end_function();
        }
        b.end_module();
        build(b);
        built = b;
    }
    void TearDown() override {
        if (dlg && xvt_test_find_window("Probe") == dlg)
            xvt_vobj_destroy(dlg);
        // rec dies with the fixture, so no procedure may keep pointing at it; this has to happen
        // before the symbols are torn down.
        for (int h : fns)
            built.fn(h)->profile = nullptr;
        funprof_set_services(saved);
        gui.Leave();
        xvt_test_reset(false);
        SymTest::TearDown();
    }
    SymProcedure *Fn(int i) { return built.fn(fns[(size_t)i]); }
    // Marks the first count functions, f00 onwards.
    void Profiled(int count) {
        for (int i = 0; i < count; i++)
            Fn(i)->profile = &rec;
    }
    void Open() {
        static char title[] = "Probe", empty[] = "";
        def = {{0, W_MODELESS, RCT{0, 0, 400, 400}, title, 0, 0, 0}};
        short y = 0;
        for (int id : {1, 2, 3, 8, 9, 10, 11})
            def.push_back({0, WC_PUSHBUTTON, RCT{y, 0, (short)(y + 20), 80}, empty, 0, 0, id}), y += 22;
        def.push_back({0, WC_TEXT, RCT{y, 0, (short)(y + 20), 80}, empty, 0, 0, 14}), y += 22;
        // List 5 holds the functions that are not profiled and list 7 the profiled ones. Both
        // allow several selected rows, while list 16, for the addresses, does not.
        def.push_back({0, WC_LBOX, RCT{y, 0, (short)(y + 60), 180}, empty, CTL_FLAG_MULTIPLE, 0, 5}), y += 62;
        def.push_back({0, WC_LBOX, RCT{y, 0, (short)(y + 60), 180}, empty, CTL_FLAG_MULTIPLE, 0, 7}), y += 62;
        def.push_back({0, WC_LBOX, RCT{y, 0, (short)(y + 60), 180}, empty, 0, 0, 16});
        def.push_back({0, W_NONE, RCT{}, empty, 0, 0, 0});
        dlg = dlg_open_def(def.data(), NULL_WIN, DLG_CENTRED, D_FUNPROF_SETUP_eh, 0);
        ASSERT_NE(dlg, nullptr);
        xvt_test_boxes_take();
    }
    // Hands the event straight to the handler. dbl matters for the lists 5 and 7, where a double
    // click moves the selected row.
    void Press(int id, bool dbl = false) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.win = dlg_ctl(dlg, id);
        ev.v.ctl.ci.v.lbox.dbl_click = dbl;
        D_FUNPROF_SETUP_eh(dlg, &ev);
    }
    std::vector<std::string> Rows(int id) {
        std::vector<std::string> rows;
        WINDOW list = dlg_ctl(dlg, id);
        char buf[256];
        for (int i = 0; list && i < xvt_list_count_all(list); i++)
            rows.push_back(xvt_list_get_elt(list, i, buf, sizeof buf) ? buf : "");
        return rows;
    }
    // Adds rows to the selection without telling the dialog; Press with the list's id must follow
    // where the handler is to react.
    void Select(int id, std::vector<int> rows) {
        for (int r : rows)
            xvt_list_set_sel(dlg_ctl(dlg, id), r, true);
    }
};

TEST_F(FunprofSetup, WithEighteenProfiledOnlyTheFirstTwoSelectedMove) {
    Profiled(18);
    Open();
    ASSERT_EQ(7u, Rows(5).size());  // f18 .. f24
    // Row 0 is f18, so row n is f(18 + n). The gap at row 3 makes sure that the selected rows are
    // taken, not simply the first ones.
    Select(5, {1, 2, 4, 5, 6});      // f19 f20 f22 f23 f24
    Press(5);
    EXPECT_TRUE(dlg_enabled(dlg, 8));
    Press(8);
    // 18 + 2 reaches the limit of 20, so only f19 and f20 move. f22, f23 and f24 stay and lose
    // their selection, which the count of 0 below confirms.
    EXPECT_EQ((std::vector<std::string>{"f18", "f21", "f22", "f23", "f24"}), Rows(5));
    EXPECT_EQ(20u, Rows(7).size());
    EXPECT_EQ(0, xvt_list_count_sel(dlg_ctl(dlg, 5)));
    // Twenty: list 5 and the add buttons are off, the remove buttons on.
    EXPECT_FALSE(dlg_enabled(dlg, 5));
    EXPECT_FALSE(dlg_enabled(dlg, 8));
    EXPECT_FALSE(dlg_enabled(dlg, 10));
    EXPECT_TRUE(dlg_enabled(dlg, 11));
    // Button 10 is disabled by now, but the direct call reaches the handler all the same, so the
    // limit must hold there too.
    Press(10);  // add all: nothing more fits
    EXPECT_EQ(20u, Rows(7).size());
    Press(11);
    EXPECT_EQ(25u, Rows(5).size());
    EXPECT_TRUE(Rows(7).empty());
    EXPECT_FALSE(dlg_enabled(dlg, 11));
}

TEST_F(FunprofSetup, ADoubleClickMovesTheRowAndASelectionShowsItsAddresses) {
    Open();
    Select(5, {3});
    Press(5);
    EXPECT_EQ(SbFAdr(Fn(3)->adr), dlg_text(dlg, 14));
    // f03 starts at 0x130 and ends at 0x13f, so Exits reports 0x13b and 0x13f.
    EXPECT_EQ((std::vector<std::string>{SbFAdr(P(0x13b)), SbFAdr(P(0x13f))}), Rows(16));
    // Row 3 is still selected from above, and the double click moves that selection.
    Press(5, true);
    EXPECT_EQ((std::vector<std::string>{"f03"}), Rows(7));
    EXPECT_EQ(24u, Rows(5).size());
    Select(7, {0});
    Press(7, true);
    EXPECT_TRUE(Rows(7).empty());
    // With f03 moved back nothing is selected, so its address must not remain on show.
    EXPECT_EQ("", dlg_text(dlg, 14));
}

TEST_F(FunprofSetup, OkProfilesTheChosenAndSwitchesTheOthersOff) {
    Profiled(1);  // f00 stays profiled
    Open();
    Select(5, {0, 1});  // f01, f02
    Press(8);
    Press(1);
    EXPECT_EQ(nullptr, xvt_test_find_window("Probe"));
    // OK has destroyed the window; the handle is dropped so that TearDown does not use it.
    dlg = nullptr;
    // f03..f24 off; f00, f01, f02 on with their entries and two exits each.
    EXPECT_EQ(22 * 2 + 3u, vCalls.size());
    // Each function switched off logs two calls, clear before remove. 22 functions fill the
    // entries 0 to 43, so the first init is entry 44.
    EXPECT_EQ("clear f03", vCalls[0]);
    EXPECT_EQ("remove f03", vCalls[1]);
    EXPECT_EQ("init f00", vCalls[44]);
    // Three breakpoints per function, the entry and then its exits. f00 gets its own again
    // although it was profiled before.
    EXPECT_EQ((std::vector<uint32_t>{0x100, 0x10b, 0x10f, 0x110, 0x11b, 0x11f, 0x120, 0x12b, 0x12f}), vBps);
    EXPECT_TRUE(xvt_test_boxes_take().empty());
}

TEST_F(FunprofSetup, RefusedFunctionsAreReportedAndTheOthersProfiled) {
    struct {
        const char *what;
        std::string box;
    } cases[] = {
        {"sio", "Simulated I/O functions are not profiled."},
        {"dummy", "Dummy function \"f01\" can not be profiled."},
        {"exits", "The exit points of the function \"f01\" could not be determined."},
    };
    for (const auto &c : cases) {
        vBps.clear();
        vCalls.clear();
        vNoExits.clear();
        vSioIn = ADRT_NONE;
        // Undoes the shortened end of the dummy case; f01 normally covers 0x110 up to 0x120.
        Fn(1)->adrEnd = P(0x120);
        std::string what = c.what;
        if (what == "sio")
            vSioIn = P(0x112);  // after f01's preamble
        // An end of 0x111 leaves f01 a single address, which makes it a dummy function.
        if (what == "dummy")
            Fn(1)->adrEnd = P(0x111);
        if (what == "exits")
            vNoExits.insert("f01");
        Open();
        Select(5, {1});
        Press(5);
        // Taken before OK, to keep what selecting f01 reported apart from what OK reports.
        std::vector<std::string> shown = xvt_test_boxes_take();
        // Row 1 is still selected, so f00, f01 and f02 move together and the refused function
        // stands between two good ones.
        Select(5, {0, 2});
        Press(8);
        Press(1);
        dlg = nullptr;
        std::vector<std::string> boxes = xvt_test_boxes_take();
        ASSERT_EQ(1u, boxes.size()) << c.what;
        EXPECT_EQ(c.box, boxes[0]) << c.what;
        // f00 and f02 are profiled all the same.
        EXPECT_NE(std::find(vBps.begin(), vBps.end(), 0x100u), vBps.end()) << c.what;
        EXPECT_NE(std::find(vBps.begin(), vBps.end(), 0x120u), vBps.end()) << c.what;
        // Only with unknown exits is f01's entry planted before the refusal, which is why "remove
        // f01" is expected below. The other two cases are refused before any breakpoint is set.
        EXPECT_EQ(std::find(vBps.begin(), vBps.end(), 0x110u) != vBps.end(), what == "exits") << c.what;
        if (what == "exits") {
            // Reported at the selection too, and switched off again on OK.
            EXPECT_EQ(std::vector<std::string>{c.box}, shown);
            EXPECT_NE(std::find(vCalls.begin(), vCalls.end(), "remove f01"), vCalls.end());
        }
    }
}

TEST_F(FunprofSetup, AnUnknownControlIsReported) {
    Open();
    // No control has the id 99, and Open has already taken earlier boxes, so the report must be
    // the only one.
    Press(99);
    EXPECT_EQ((std::vector<std::string>{"Unrecognized control in \"D_FUNPROF_SETUP\""}), xvt_test_boxes_take());
}

}  // namespace
