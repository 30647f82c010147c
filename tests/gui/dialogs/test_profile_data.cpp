// The profiling results dialogs on the recording back end, with a symbol
// table of the test and the profiler's figures of the test: the profiling
// data list ordered by time or by name, modules without source information
// only when asked for, the cycles header; the function profiling results
// with recursion, a running function and one without completed calls,
// largest total first; the code shown for a selected row.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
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
#include "tests/gui/testing/fake_interp.h"
#include "tests/symbols/symbols_testing.h"

namespace {

// Puts an address at the given offset in space 1. With every symbol in one space, the offset alone
// identifies an address, and the keys of vCounts rely on that.
ADRT P(uint32_t off) { return AdrtFMemSpaceOffset(1, off); }

// Functions and modules share this map, so their names must differ. Lookup by operator[] adds a
// missing name with time 0 instead of failing.
std::map<std::string, double> vTimes;   // by function or module name
// A module and its first function can start at the same offset and then share a count: main.c and
// fact both read the 7 stored at 0x100.
std::map<uint32_t, uint32_t> vCounts;   // by start offset

// A round total makes the expected percentages easy to check: 300 of 1000 is 30.00%.
double Total() { return 1000; }
double FnTime(const SymProcedure *pd) { return vTimes[sym_function_name(pd)]; }
uint32_t FnCount(const SymProcedure *pd) { return vCounts[OffsetFAdrt(sym_function_start_address(pd))]; }
double ModTime(const SymModule *m) { return vTimes[sym_module_name(m)]; }
uint32_t AdrCount(ADRT a) { return vCounts[OffsetFAdrt(a)]; }
// The clock stands still at 5000, so a running call has a fixed age: one entered at 4600 has run
// for 400 cycles.
double Now() { return 5000; }
// Writes at most 16 bytes with the terminator, so buf must hold 16; the value is rounded to a
// whole number.
void Cycles(double t, char *buf) { snprintf(buf, 16, "%.0f", t); }

// A missing list gives no rows. An element that can't be read becomes an empty string, so the
// index in the result still equals the row number in the list.
std::vector<std::string> Rows(WINDOW dlg, int id) {
    std::vector<std::string> rows;
    WINDOW list = dlg_ctl(dlg, id);
    char buf[256];
    for (int i = 0; list && i < xvt_list_count_all(list); i++)
        rows.push_back(xvt_list_get_elt(list, i, buf, sizeof buf) ? buf : "");
    return rows;
}

// The first word of each row.
std::vector<std::string> Names(const std::vector<std::string> &rows) {
    std::vector<std::string> names;
    // In a row without a blank, find returns npos and substr then keeps the whole row as its name.
    for (const std::string &r : rows)
        names.push_back(r.substr(0, r.find(' ')));
    return names;
}

// The blank-separated words of a row.
std::vector<std::string> Words(const std::string &row) {
    std::vector<std::string> words;
    size_t at = 0;
    // After the last word, at is npos; searching from there finds nothing, which ends the loop.
    while ((at = row.find_first_not_of(' ', at)) != std::string::npos) {
        size_t end = row.find(' ', at);
        // "fact  7" gives "fact" from 0 to 4, then "7" with end at npos; npos as the length takes
        // the rest of the string.
        words.push_back(row.substr(at, end == std::string::npos ? end : end - at));
        at = end;
    }
    return words;
}

// Replaces the profiler's figures and the symbol table for each test, and drives a dialog built in
// memory through its handler. The base SetUp must run first and the base TearDown last, since the
// symbols are built and released inside them.
struct ProfileDialogs : SymTest {
    GuiUp gui;
    WINDOW dlg = nullptr;
    // The source that was set before the test, handed back by profdlg_set_source and put in place
    // again by TearDown.
    ProfileSource saved{};
    // Copy of the builder that outlives SetUp; its fn() turns the handles in hf into procedures.
    SymBuild built;
    // Handles in the order fact, alpha, zeta, beta, which is the order of their addresses.
    int hf[4] = {};
    // Procedures point at these elements, so the vector must not grow or be reassigned while any
    // of them is attached.
    std::vector<IpdProfileData> recs;

    void SetUp() override {
        SymTest::SetUp();
        xvt_test_reset(false);
        gui.Enter();
        notify_set_visible(1);
        // The members are matched by position, so the functions must keep the order in which
        // ProfileSource declares them.
        saved = profdlg_set_source({Total, FnTime, FnCount, ModTime, AdrCount, Now, Cycles});
        SymBuild b;
        b.module("main.c", P(0x100), P(0x200));
        hf[0] = b.function("fact", P(0x100), P(0x140));
        b.line(10, 0);
        b.end_function();
        hf[1] = b.function("alpha", P(0x140), P(0x180));
        b.line(20, 0);
        b.end_function();
        hf[2] = b.function("zeta", P(0x180), P(0x1c0));
        b.line(30, 0);
        b.end_function();
        hf[3] = b.function("beta", P(0x1c0), P(0x200));
        b.line(40, 0);
        b.end_function();
        b.end_module();
        // This module has no functions. Its own row appears only while box 6 is on.
        b.module("lib.asm", P(0x300), P(0x340), true);
        b.end_module();
        build(b);
        built = b;
        // alpha and zeta have the same time on purpose, which shows how a tie is ordered. main.c
        // carries the sum of its four functions, 300 + 100 + 100 + 50 = 550.
        vTimes = {{"fact", 300}, {"alpha", 100}, {"zeta", 100}, {"beta", 50}, {"lib.asm", 200}, {"main.c", 550}};
        vCounts = {{0x100, 7}, {0x140, 1}, {0x180, 2}, {0x1c0, 3}, {0x300, 9}};
    }
    void TearDown() override {
        // A test may have destroyed the dialog already, so the handle is used only if the window
        // titled "Probe" is still this one.
        if (dlg && xvt_test_find_window("Probe") == dlg)
            xvt_vobj_destroy(dlg);
        // The records belong to the fixture, so the procedures must let go of them before the
        // symbol table is torn down.
        for (int h : hf)
            built.fn(h)->profile = nullptr;
        profdlg_set_source(saved);
        gui.Leave();
        xvt_test_reset(false);
        SymTest::TearDown();
    }
    // A dialog of controls with those ids: check boxes, texts and one list.
    void Open(EVENT_HANDLER handler, std::vector<int> checks, std::vector<int> texts, int list) {
        // The definition entries take pointers to writable characters, hence static arrays instead
        // of literals; every control shares the one empty title.
        static char title[] = "Probe", empty[] = "";
        def.clear();
        def.push_back({0, W_MODELESS, RCT{0, 0, 400, 400}, title, 0, 0, 0});
        // Each control gets a row of its own, 20 high and 22 below the previous one; the loops
        // advance y in the same statement that adds the entry.
        short y = 0;
        for (int id : {1, 2, 3, 4})
            def.push_back({0, WC_PUSHBUTTON, RCT{y, 0, (short)(y + 20), 80}, empty, 0, 0, id}), y += 22;
        for (int id : checks)
            def.push_back({0, WC_CHECKBOX, RCT{y, 0, (short)(y + 20), 80}, empty, 0, 0, id}), y += 22;
        for (int id : texts)
            def.push_back({0, WC_TEXT, RCT{y, 0, (short)(y + 20), 80}, empty, 0, 0, id}), y += 22;
        def.push_back({0, WC_LBOX, RCT{y, 0, (short)(y + 100), 390}, empty, 0, 0, list});
        // The W_NONE entry ends the definition and has to come last.
        def.push_back({0, W_NONE, RCT{}, empty, 0, 0, 0});
        dlg = dlg_open_def(def.data(), NULL_WIN, DLG_CENTRED, handler, 0);
        ASSERT_NE(dlg, nullptr);
    }
    // Calls the handler directly, without the window system, so nothing but the handler itself
    // reacts to the press, and an id without a control can be sent too.
    void Press(EVENT_HANDLER handler, int id) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.win = dlg_ctl(dlg, id);
        handler(dlg, &ev);
    }
    std::vector<WIN_DEF> def;
};

TEST_F(ProfileDialogs, ProfileDataIsByTimeLargestFirstOrByName) {
    Open(D_PROFILE_DATA_eh, {5, 6}, {9, 11}, 12);
    Press(D_PROFILE_DATA_eh, 1);
    EXPECT_EQ((std::vector<std::string>{"fact", "alpha", "zeta", "beta"}), Names(Rows(dlg, 12)));
    EXPECT_EQ("1000", dlg_text(dlg, 9));
    // fact starts at 0x100, which gives the count 7, and 300 of the total of 1000 gives 30.00%.
    std::vector<std::string> fact = Words(Rows(dlg, 12)[0]);
    EXPECT_EQ((std::vector<std::string>{"fact", "7", "300", "30.00%"}), fact);
    Press(D_PROFILE_DATA_eh, 5);  // by name, at the next Calculate
    EXPECT_EQ("fact", Names(Rows(dlg, 12))[0]);
    Press(D_PROFILE_DATA_eh, 1);
    EXPECT_EQ((std::vector<std::string>{"alpha", "beta", "fact", "zeta"}), Names(Rows(dlg, 12)));
    // Switches back to the order by time, the state in which the other tests expect to open the
    // dialog.
    Press(D_PROFILE_DATA_eh, 5);
}

TEST_F(ProfileDialogs, ModulesWithoutSourceInformationOnlyWhenAsked) {
    Open(D_PROFILE_DATA_eh, {5, 6}, {9, 11}, 12);
    Press(D_PROFILE_DATA_eh, 6);
    Press(D_PROFILE_DATA_eh, 1);
    std::vector<std::string> rows = Rows(dlg, 12);
    // With 200, lib.asm ranks between fact with 300 and alpha with 100. main.c gets no row even
    // now, although it has a time.
    EXPECT_EQ((std::vector<std::string>{"fact", "lib.asm", "alpha", "zeta", "beta"}), Names(rows));
    EXPECT_EQ((std::vector<std::string>{"lib.asm", "9", "200", "20.00%"}), Words(rows[1]));
    Press(D_PROFILE_DATA_eh, 6);
    Press(D_PROFILE_DATA_eh, 1);
    EXPECT_EQ(4u, Rows(dlg, 12).size());
}

TEST_F(ProfileDialogs, TheHeaderSaysCyclesWhenTheProfilerCountsThem) {
    // The header is read straight after opening, with no Calculate, so the flag has to be set
    // before Open.
    for (int counts : {0, 1}) {
        v->features.fProfileCounts = (DiBoolT)counts;
        Open(D_PROFILE_DATA_eh, {5, 6}, {9, 11}, 12);
        EXPECT_EQ(counts ? "Cycles    % Cycles" : "", dlg_text(dlg, 11)) << counts;
        xvt_vobj_destroy(dlg);
        dlg = nullptr;
    }
    // TearDown does not reset this flag, so the test does it here.
    v->features.fProfileCounts = 0;
}

TEST_F(ProfileDialogs, ASelectedRowShowsItsCode) {
    fake_interp::Scope fake;
    Open(D_PROFILE_DATA_eh, {5, 6}, {9, 11}, 12);
    Press(D_PROFILE_DATA_eh, 1);
    // Rows count from 0, so row 1 of fact, alpha, zeta, beta is alpha, whose start address 0x140
    // is then expected in the recorded line.
    xvt_list_set_sel(dlg_ctl(dlg, 12), 1, true);  // alpha
    Press(D_PROFILE_DATA_eh, 12);
    EXPECT_EQ((std::vector<std::string>{"0x140 ei"}), fake.interp.lines);
}

// Fields not named here stay zero. The last three arguments are total, smallest and largest, in
// that order.
IpdProfileData Rec(int depth, int calls, int outer, double entry, int has, double total, double mn, double mx) {
    IpdProfileData r{};
    r.depth = depth;
    r.calls = calls;
    r.outerCalls = outer;
    r.entryCycles = entry;
    r.hasSamples = (uint32_t)has;
    r.totalCycles = total;
    r.minCycles = mn;
    r.maxCycles = mx;
    return r;
}

TEST_F(ProfileDialogs, FunctionProfilesLargestTotalFirstWithRecursionAndRunningCalls) {
    // Completed calls are the outer calls less a running one: alpha has 2 - 1 = 1, shown as "1*",
    // and zeta 1 - 1 = 0. fact has 5 calls, of which 3 are outer, shown as "3+2".
    recs = {Rec(0, 5, 3, 0, 1, 300, 80, 120),    // fact: 3 calls, 2 recursive entries
            Rec(1, 2, 2, 4600, 1, 100, 100, 100),  // alpha: running since 4600
            Rec(1, 1, 1, 4990, 0, 0, 0, 0)};       // zeta: never completed
    // The addresses are taken only after recs is filled, since a later reallocation would leave
    // them dangling.
    built.fn(hf[0])->profile = &recs[0];
    built.fn(hf[1])->profile = &recs[1];
    built.fn(hf[2])->profile = &recs[2];
    // Header texts 6 to 12 give the columns their widths.
    static char title[] = "Probe", empty[] = "";
    def = {{0, W_MODELESS, RCT{0, 0, 400, 600}, title, 0, 0, 0}};
    for (int id = 1; id <= 3; id++)
        def.push_back({0, WC_PUSHBUTTON, RCT{0, (short)(id * 90), 20, (short)(id * 90 + 80)}, empty, 0, 0, id});
    def.push_back({0, WC_TEXT, RCT{30, 0, 50, 100}, empty, 0, 0, 5});
    // Seven texts side by side, 80 wide, with the ids 6 to 12; this is why the test lays out its
    // own dialog instead of calling Open.
    for (int i = 0; i < 7; i++)
        def.push_back({0, WC_TEXT, RCT{60, (short)(i * 80), 80, (short)(i * 80 + 80)}, empty, 0, 0, 6 + i});
    def.push_back({0, WC_LBOX, RCT{90, 0, 300, 560}, empty, 0, 0, 13});
    def.push_back({0, W_NONE, RCT{}, empty, 0, 0, 0});
    dlg = dlg_open_def(def.data(), NULL_WIN, DLG_CENTRED, D_FUNPROF_DATA_eh, 0);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ("5000", dlg_text(dlg, 5));
    std::vector<std::string> rows = Rows(dlg, 13);
    ASSERT_EQ(3u, rows.size());  // beta is not profiled
    // alpha: 100 + 400 running; fact: 300; zeta: 10 running.
    EXPECT_EQ((std::vector<std::string>{"alpha", "1*", "100", "100", "100", "500", "10.00%"}), Words(rows[0]));
    // The average is 300 / 3 outer calls = 100. The percentage is taken of the 5000 cycles
    // elapsed, not of Total(): 300 / 5000 = 6.000%.
    EXPECT_EQ((std::vector<std::string>{"fact", "3+2", "80", "120", "100", "300", "6.000%"}), Words(rows[1]));
    // Without a completed call there is no minimum, maximum or average, so dashes stand there; the
    // 5000 - 4990 = 10 running cycles still count as total.
    EXPECT_EQ((std::vector<std::string>{"zeta", "0*", "-", "-", "-", "10", "0.200%"}), Words(rows[2]));

    fake_interp::Scope fake;
    // Row 1 is fact in the sorted list, although it comes first in the symbol table; the expected
    // address 0x100 shows that the row leads to the right function.
    xvt_list_set_sel(dlg_ctl(dlg, 13), 1, true);
    Press(D_FUNPROF_DATA_eh, 13);
    EXPECT_EQ((std::vector<std::string>{"0x100 ei"}), fake.interp.lines);
    xvt_test_boxes_take();
    // No control has the id 40. Boxes raised earlier were taken just before, so only this report
    // can remain.
    Press(D_FUNPROF_DATA_eh, 40);
    EXPECT_EQ((std::vector<std::string>{"Unrecognized control in \"D_FUNPROF_DATA\""}), xvt_test_boxes_take());
}

}  // namespace
