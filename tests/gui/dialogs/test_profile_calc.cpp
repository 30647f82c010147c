// The rows and rules of the profiling dialogs, without a window: the
// profiling data row, its order, the function profiling columns and rows
// (recursion, running functions, records without data or left from a
// reset), the set-up dialog's limit and button rules, and the refresh
// interval's field.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "exec/profile.h"
#include "gui/dialogs/profile_dlgs.h"

namespace {

// Times as whole cycles, so that rows are easy to read.
void Cycles(double t, char *buf) { snprintf(buf, 16, "%.0f", t); }

// The row's tail, made of count, time and share, is kept whole, and only the name gives way when
// the width is small.
TEST(ProfileDataRow, NameIsPaddedOrShortenedSoTheRowFitsTheWidth) {
    // Tail: "%10ld " + time + " " + share = 10 + 1 + 2 + 1 + 6 = 20.
    struct {
        const char *name;
        int width;
        std::string row;
    } cases[] = {
        {"main", 30, "main    " "         3 12 10.00%"},
        {"main", 26, "main" "         3 12 10.00%"},
        {"square", 24, "sq" "         3 12 10.00%"},
        {"square", 5, "         3 12 10.00%"},  // the name goes, the tail stays
    };
    // The name gets the width less the 20 of the tail and 2 more: 30 leaves 8, so "main" is padded
    // with four blanks; 26 leaves 4, an exact fit; 24 leaves 2, so "square" becomes "sq". A width
    // of 5 leaves nothing, and the row is then wider than asked.
    for (const auto &c : cases) {
        char buf[kProfRowMax + 1];
        size_t n = profile_format_row(buf, c.name, 3, "12", "10.00%", c.width);
        EXPECT_EQ(c.row, buf) << c.name << " " << c.width;
        EXPECT_EQ(strlen(buf), n);
    }
    // A width of 500 would give a row longer than the buffer holds; it is cut at kProfRowMax,
    // which leaves the last byte for the terminator.
    std::string name(400, 'f');
    char buf[kProfRowMax + 1];
    EXPECT_EQ((size_t)kProfRowMax, profile_format_row(buf, name.c_str(), 1, "1", "1.000%", 500));
}

TEST(ProfileDataOrder, LargestTimeFirstEqualTimesByName) {
    std::vector<ProfileRow> rows = {
        {"main", 5, 0}, {"alpha", 9, 1}, {"zeta", 5, 2}, {"beta", 5, 3}, {"Upper", 1, 4},
    };
    // Ordering works in place, so a copy is sorted by time and the second ordering still starts
    // from the unsorted rows.
    std::vector<ProfileRow> by_time = rows;
    profile_order_rows(by_time, false);
    std::vector<std::string> got;
    for (const auto &r : by_time)
        got.push_back(r.text);
    // The three rows with time 5 fall back to their names: beta, main, zeta.
    EXPECT_EQ((std::vector<std::string>{"alpha", "beta", "main", "zeta", "Upper"}), got);
    profile_order_rows(rows, true);
    got.clear();
    for (const auto &r : rows)
        got.push_back(r.text);
    // Capitals come before small letters, so "Upper" leads here although its time is the smallest.
    EXPECT_EQ((std::vector<std::string>{"Upper", "alpha", "beta", "main", "zeta"}), got);
}

TEST(FunctionProfileColumns, RemaindersCarryToTheNextColumn) {
    const int px[kFuncprofColumns] = {95, 35, 35, 35, 35, 35, 35};
    int w[kFuncprofColumns];
    // The pixels add up to 305, which is 30 characters of 10, and the widths also add up to 30.
    // Dividing each column alone would give 9 and six times 3, only 27, and the columns would
    // drift away from their pixel positions.
    funcprof_column_widths(px, 10, w);
    // 95 -> 9 r5; 40 -> 4; 35 -> 3 r5; 40 -> 4; 35 -> 3 r5; 40 -> 4; 35 -> 3.
    const int want[kFuncprofColumns] = {9, 4, 3, 4, 3, 4, 3};
    for (int i = 0; i < kFuncprofColumns; i++)
        EXPECT_EQ(want[i], w[i]) << i;
    // A character width of zero gives columns of width 0 instead of a division by zero.
    funcprof_column_widths(px, 0, w);
    EXPECT_EQ(0, w[0]);
}

// Builds a record from the figures a row depends on; depth is how many entries are still running,
// calls counts all entries and outer those that were not recursive.
IpdProfileData Rec(int depth, int calls, int outer, double entry, int has, double total, double mn,
                   double mx) {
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

// The row split at the column widths, blanks removed.
std::vector<std::string> Cells(const char *row, const int *w) {
    std::vector<std::string> cells;
    size_t at = 0, len = strlen(row);
    // Stops at the end of the row, so a row that is too short gives fewer cells and the comparison
    // fails.
    for (int i = 0; i < kFuncprofColumns && at < len; i++) {
        std::string c = std::string(row).substr(at, (size_t)w[i]);
        c.erase(0, c.find_first_not_of(' '));
        // For a cell of blanks only, the line above has removed everything; the search then finds
        // nothing, and its result plus one wraps to 0, which is valid for an empty string.
        c.erase(c.find_last_not_of(' ') + 1);
        cells.push_back(c);
        at += (size_t)w[i];
    }
    return cells;
}

TEST(FunctionProfileRow, CallsMinMaxAverageTotalAndShare) {
    const int w[kFuncprofColumns] = {10, 8, 8, 8, 8, 8, 8};
    struct {
        const char *what;
        IpdProfileData rec;
        double now, overall;
        std::vector<std::string> cells;
    } cases[] = {
        {"recursion", Rec(0, 5, 3, 0, 1, 300, 80, 120), 1000, 1000,
         {"fact", "3+2", "80", "120", "100", "300", "30.00%"}},
        {"running", Rec(1, 2, 2, 900, 1, 100, 100, 100), 1000, 1000,
         {"fact", "1*", "100", "100", "100", "200", "20.00%"}},
        {"running recursion", Rec(2, 6, 2, 800, 1, 50, 50, 50), 1000, 1000,
         {"fact", "1+3*", "50", "50", "50", "250", "25.00%"}},
        {"never completed", Rec(1, 1, 1, 990, 0, 0, 0, 0), 1000, 1000,
         {"fact", "0*", "-", "-", "-", "10", "1.000%"}},
        {"no data", Rec(0, 0, 0, 0, 0, 0, 0, 0), 1000, 1000, {"fact", "0", "-", "-", "-", "0", "0.000%"}},
        // Left from a reset: the depth is above the entries; no negative count.
        {"stale depth", Rec(3, 1, 0, 990, 0, 0, 0, 0), 1000, 1000,
         {"fact", "0*", "-", "-", "-", "10", "1.000%"}},
        {"no overall", Rec(0, 1, 1, 0, 1, 40, 40, 40), 1000, 0,
         {"fact", "1", "40", "40", "40", "40", "0.000%"}},
    };
    // Entries still running are left out of the counts, but their time so far is in the total. For
    // "running recursion", depth 2 means one outer and one inner entry are open: 2 - 1 = 1 outer
    // and 6 - 2 - 1 = 3 inner calls are complete, shown as "1+3*". The total is 50 + (1000 - 800)
    // = 250, while the average, 50 / 1, uses completed calls only.
    for (const auto &c : cases) {
        char buf[kProfRowMax + 1];
        funcprof_format_row(buf, "fact", c.rec, c.now, c.overall, w, Cycles, GetProfilePercentageString);
        EXPECT_EQ(c.cells, Cells(buf, w)) << c.what << ": \"" << buf << "\"";
        // The search starts at the second character, so the lone hyphen for a missing figure
        // passes while a minus inside a count such as "1+-2" is caught.
        for (const auto &cell : Cells(buf, w))
            EXPECT_EQ(std::string::npos, cell.find('-', 1)) << c.what << ": negative in \"" << buf << "\"";
    }
}

TEST(FunctionProfileRow, TextsWiderThanTheirColumnsTakeFromTheRowBefore) {
    const int w[kFuncprofColumns] = {6, 2, 2, 2, 2, 2, 3};
    char buf[kProfRowMax + 1];
    IpdProfileData r = Rec(0, 1, 1, 0, 1, 12345, 12345, 12345);
    funcprof_format_row(buf, "a_long_name", r, 0, 12345, w, Cycles, GetProfilePercentageString);
    // Each column's text ends where the column ends.
    EXPECT_EQ((size_t)(6 + 2 * 5 + 3), strlen(buf)) << buf;
    // The last column is only 3 wide, yet the share stands whole: it covers the end of the column
    // before it.
    EXPECT_EQ(std::string(buf).substr(strlen(buf) - 6), "  100%") << buf;
    std::string name(300, 'n');
    // These columns add up to 380 characters, and the row is cut at kProfRowMax.
    const int wide[kFuncprofColumns] = {200, 30, 30, 30, 30, 30, 30};
    EXPECT_EQ((size_t)kProfRowMax,
              funcprof_format_row(buf, name.c_str(), r, 0, 1, wide, Cycles, GetProfilePercentageString));
}

// The first number is how many are to be added, the second how many are already there: with 18
// taken, 20 - 18 = 2 of 5 fit. A count already above 20 gives 0, not a negative number.
TEST(FunctionProfileSetup, AtMostTwentyFunctionsAreProfiled) {
    EXPECT_EQ(2, funprof_take_count(5, 18));
    EXPECT_EQ(5, funprof_take_count(5, 0));
    EXPECT_EQ(0, funprof_take_count(3, 20));
    EXPECT_EQ(0, funprof_take_count(3, 25));
}

TEST(FunctionProfileSetup, ButtonRules) {
    struct {
        bool sel5, rows5, sel7;
        int n;
        bool add_sel, rem_sel, add_all, rem_all, list5;
    } cases[] = {
        {true, true, false, 0, true, false, true, false, true},
        {true, true, true, 19, true, true, true, true, true},
        {true, true, true, 20, false, true, false, true, false},
        {false, false, false, 3, false, false, false, true, true},
        {false, true, false, 0, false, false, true, false, true},
    };
    // Adding needs fewer than 20 functions, and the list of functions not profiled is enabled by
    // that same rule. Adding all needs rows but no selection; removing the selected ones needs
    // only a selection, and removing all needs only a count above 0, so both still work at 20.
    for (const auto &c : cases) {
        FunprofButtons b = funprof_button_rules(c.sel5, c.rows5, c.sel7, c.n);
        EXPECT_EQ(c.add_sel, b.add_selected) << c.n;
        EXPECT_EQ(c.rem_sel, b.remove_selected) << c.n;
        EXPECT_EQ(c.add_all, b.add_all) << c.n;
        EXPECT_EQ(c.rem_all, b.remove_all) << c.n;
        EXPECT_EQ(c.list5, b.not_profiled_list) << c.n;
    }
}

TEST(FunctionProfileSetup, SimulatedIoAndDummyFunctionsAreRefused) {
    const ADRT in = AdrtFMemSpaceOffset(1, 0x40), out = AdrtFMemSpaceOffset(1, 0x48);
    const ADRT f = AdrtFMemSpaceOffset(1, 0x100);
    EXPECT_EQ(kFunprofSimulatedIo, funprof_check(in, AdrtFMemSpaceOffset(1, 0x47), in, out));
    EXPECT_EQ(kFunprofSimulatedIo, funprof_check(out, AdrtFMemSpaceOffset(1, 0x4f), in, out));
    // The service stops after the routine's preamble.
    EXPECT_EQ(kFunprofSimulatedIo,
              funprof_check(AdrtFMemSpaceOffset(1, 0x3c), AdrtFMemSpaceOffset(1, 0x47), in, out));
    // With no service addresses known, an ordinary function is accepted.
    EXPECT_EQ(kFunprofOk, funprof_check(f, AdrtFMemSpaceOffset(1, 0x120), ADRT_NONE, ADRT_NONE));
    // A function that starts and ends at the same address counts as a dummy.
    EXPECT_EQ(kFunprofDummy, funprof_check(f, f, in, out));
    EXPECT_EQ(kFunprofOk, funprof_check(f, AdrtFMemSpaceOffset(1, 0x120), in, out));
}

TEST(RefreshInterval, OnlyNumbersAboveZeroAreTaken) {
    struct {
        const char *text;
        int ok;
        long value;
    } cases[] = {
        {"2", 1, 2},   {"  15", 1, 15}, {"7 s", 1, 7}, {"0", 0, 0},   {"-3", 0, 0},
        {"x", 0, 0},   {"", 0, 0},      {"99999999999999999999999", 1, 0x7fffffffffffffffL},
    };
    // Leading blanks and text after the number are ignored, so "7 s" gives 7. A number too large
    // for a long is taken as the largest one rather than refused. The value is compared only when
    // the text was accepted.
    for (const auto &c : cases) {
        long v = -99;
        EXPECT_EQ(c.ok, interval_parse(c.text, &v)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.value, v) << c.text;
        }
    }
    // One digit more than kIntervalTextMax is refused for its length alone; with one digit
    // dropped, the same text is accepted.
    std::string longer(kIntervalTextMax + 1, '1');
    long v = 0;
    EXPECT_EQ(0, interval_parse(longer.c_str(), &v));
    EXPECT_EQ(1, interval_parse(longer.substr(1).c_str(), &v) ? 1 : 0);
}

TEST(RefreshInterval, SpinningNeverGoesBelowOne) {
    struct {
        const char *text;
        int direction;
        long value;
    } cases[] = {
        {"1", -1, 1}, {"", 1, 1}, {"", -1, 1}, {"5", 1, 6}, {"5", -1, 4}, {"5", 0, 5}, {"abc", 1, 1},
        {"-7", 1, 1},
    };
    // Text without a number counts as 0 before the step, so an empty field gives 1 when spun up
    // and, through the lower limit, also when spun down. "1" spun down stays at 1, and direction 0
    // leaves 5 as it is.
    for (const auto &c : cases)
        EXPECT_EQ(c.value, interval_spin(c.text, c.direction)) << c.text << " " << c.direction;
}

}  // namespace
