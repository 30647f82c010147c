// The rows and sums of the coverage dialogs, without a window: row texts cut
// and padded within their bounds, module and function ranges (unknown,
// reversed, outside their module) against a coverage memory of the test, the
// mean, the data coverage flags, the name filter and the scans of the
// run-time library's stack and heap areas.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/dialogs/coverage_dlgs.h"

namespace {

ADRT P(uint32_t offset) { return AdrtFMemSpaceOffset(1, offset); }

// Coverage words of space 1, addresses 0 .. size - 1; reads outside fail the test.
std::vector<uint32_t> g_mem;
int g_reads = 0;

void ReadRange(ADRT start, ADRT end, uint32_t *words) {
    g_reads++;
    uint32_t s = OffsetFAdrt(start), e = OffsetFAdrt(end);
    ASSERT_LE(s, e);
    ASSERT_LE(e, g_mem.size());
    for (uint32_t a = s; a < e; a++)
        words[a - s] = g_mem[a];
}

uint32_t ReadWord(ADRT a) {
    g_reads++;
    uint32_t o = OffsetFAdrt(a);
    EXPECT_LT(o, g_mem.size());
    return o < g_mem.size() ? g_mem[o] : 0;
}

// Per cent of [first, last] in g_mem with the executed bit, counted here.
int Count(uint32_t first, uint32_t last) {
    uint32_t hits = 0;
    for (uint32_t a = first; a <= last; a++)
        hits += g_mem[a] & kCovExecuted ? 1 : 0;
    return (int)(hits * 100 / (last - first + 1));
}

struct RowCase {
    const char *name;
    int percent;
    int width;
    std::string row;
};

TEST(CodeCoverageRow, NameIsPaddedOrCutToTheWidthBeforeThePercentage) {
    const RowCase cases[] = {
        {"demo.c", 57, 16, "demo.c    57%"},
        {"demo.c", 100, 14, "demo.c 100%"},
        {"demo.c", -1, 16, "demo.c   --- "},
        {"a_long_module_name.c", 7, 12, "a_lo   7%"},
        {"square", 0, 3, "   0%"},   // width - 8 below 0 counts as 0
        {"square", -1, -40, " --- "},
        {"", 5, 8, "   5%"},
    };
    for (const RowCase &c : cases) {
        char buf[kCovRowMax + 1];
        size_t n = codecov_format_row(buf, c.name, c.percent, c.width);
        EXPECT_EQ(c.row, buf) << c.name << " width " << c.width;
        EXPECT_EQ(strlen(buf), n);
    }
}

TEST(CodeCoverageRow, AWideRowStaysWithinItsBuffer) {
    std::string name(300, 'n');
    char buf[kCovRowMax + 8];
    memset(buf, 'Z', sizeof buf);
    size_t n = codecov_format_row(buf, name.c_str(), 50, 1000);
    EXPECT_EQ((size_t)kCovRowMax, n);
    EXPECT_EQ(std::string(kCovRowMax, 'n'), buf);
    EXPECT_EQ('Z', buf[kCovRowMax + 1]);
}

TEST(CodeCoverageRow, RowCharactersLeaveTheScrollBarRoom) {
    EXPECT_EQ(20, covdlg_row_chars(216, 16, 10));
    EXPECT_EQ(0, covdlg_row_chars(10, 16, 10));
    EXPECT_EQ(0, covdlg_row_chars(216, 16, 0));
}

TEST(CodeCoverageModule, UnknownOrReversedRangesHaveNoWords) {
    struct {
        ADRT start, end;
        uint32_t words;
    } cases[] = {
        {P(0x100), P(0x180), 0x80},
        {ADRT_NONE, P(0x180), 0},
        {P(0x100), ADRT_NONE, 0},
        {P(0x180), P(0x100), 0},  // never a huge allocation
        {P(0x100), P(0x100), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.words, codecov_module_words(c.start, c.end)) << std::hex << c.start << " " << c.end;
}

TEST(CodeCoverageModule, OnlyThePlaceholderHasNoCode) {
    EXPECT_EQ(0, codecov_module_has_code(ADRT_NONE, ADRT_NONE));
    EXPECT_EQ(0, codecov_module_has_code(P(0), P(0)));
    EXPECT_EQ(1, codecov_module_has_code(P(0x100), ADRT_NONE));  // listed, not computed
    EXPECT_EQ(1, codecov_module_has_code(P(0x180), P(0x100)));
    EXPECT_EQ(1, codecov_module_has_code(P(0x100), P(0x180)));
}

TEST(CodeCoverageModule, PercentagesEqualAnIndependentCount) {
    // Module [0x10, 0x30); a pattern of executed, read-only and unused words.
    g_mem.assign(0x40, 0);
    for (uint32_t a = 0x10; a < 0x30; a++)
        g_mem[a] = a % 3 == 0 ? kCovExecuted : (a % 3 == 1 ? kCovRead : 0);
    CodecovFunctionRange fns[] = {
        {P(0x10), P(0x1b)},  // inside
        {P(0x20), P(0x20)},  // one address: 0 %
        {P(0x28), P(0x3f)},  // runs past the module's end: clamped
        {P(0x08), P(0x12)},  // starts before it: clamped
        {P(0x38), P(0x3c)},  // wholly outside: 0 %
    };
    int pct[5] = {-9, -9, -9, -9, -9};
    g_reads = 0;
    int m = codecov_compute(P(0x10), P(0x30), fns, 5, pct, ReadRange);
    EXPECT_EQ(1, g_reads);
    EXPECT_EQ(Count(0x10, 0x2f), m);
    EXPECT_EQ(Count(0x10, 0x1b), pct[0]);
    EXPECT_EQ(0, pct[1]);
    EXPECT_EQ(Count(0x28, 0x2f), pct[2]);
    EXPECT_EQ(Count(0x10, 0x12), pct[3]);
    EXPECT_EQ(0, pct[4]);
}

TEST(CodeCoverageModule, TheModulesShareHoldsWhateverTheFunctionsLayout) {
    // Executed words only in the gaps between the functions, and inside them.
    g_mem.assign(0x40, 0);
    for (uint32_t a = 0x10; a < 0x30; a++)
        g_mem[a] = a % 5 == 0 || (a >= 0x14 && a < 0x18) ? kCovExecuted : kCovRead;
    struct Layout {
        const char *name;
        std::vector<CodecovFunctionRange> fns;
    } layouts[] = {
        {"apart, in order, with gaps", {{P(0x12), P(0x15)}, {P(0x19), P(0x1f)}, {P(0x24), P(0x2a)}}},
        {"touching", {{P(0x10), P(0x17)}, {P(0x18), P(0x2f)}}},
        {"overlapping", {{P(0x10), P(0x1f)}, {P(0x14), P(0x22)}}},
        {"out of order", {{P(0x20), P(0x2f)}, {P(0x10), P(0x13)}}},
        {"one address among them", {{P(0x11), P(0x11)}, {P(0x11), P(0x16)}}},
        {"none", {}},
    };
    for (const Layout &l : layouts) {
        std::vector<int> pct(l.fns.size(), -9);
        int m = codecov_compute(P(0x10), P(0x30), l.fns.data(), l.fns.size(), pct.data(), ReadRange);
        EXPECT_EQ(Count(0x10, 0x2f), m) << l.name;
        for (size_t i = 0; i < l.fns.size(); i++) {
            uint32_t s = OffsetFAdrt(l.fns[i].start), e = OffsetFAdrt(l.fns[i].last);
            EXPECT_EQ(s < e ? Count(s, e) : 0, pct[i]) << l.name << ", function " << i;
        }
    }
}

// The percentage of a function by the plain definition: its words from
// start to last, cut to the module [ms, ms + size), each looked at; ends
// not known or a function of one address count nothing.
int ReferencePercent(uint32_t ms, uint32_t size, const CodecovFunctionRange &f) {
    if (f.start == ADRT_NONE || f.last == ADRT_NONE)
        return 0;
    uint32_t fs = OffsetFAdrt(f.start), fl = OffsetFAdrt(f.last);
    if (fs >= fl)
        return 0;
    uint32_t lo = fs > ms ? fs : ms, hi = fl < ms + size - 1 ? fl : ms + size - 1;
    return lo <= hi ? Count(lo, hi) : 0;
}

TEST(CodeCoverageModule, SumsOfOddLayoutsEqualThePlainCount) {
    ADRT X5 = AdrtFMemSpaceOffset(2, 5);  // another space, an offset inside the modules
    struct Module {
        uint32_t start, size;
    } modules[] = {{0, 1}, {7, 1}, {3, 31}, {0, 32}, {5, 33}, {64, 64}, {1, 95}, {100, 1000}, {33, 4000}};
    // Executed words in an irregular pattern, with the other bits mixed in.
    g_mem.assign(5000, 0);
    uint32_t x = 12345;
    for (uint32_t &w : g_mem) {
        x = x * 1103515245u + 12345u;
        w = (x >> 16) & (kCovExecuted | kCovRead | kCovWritten | kCovAll);
    }
    for (const Module &mod : modules) {
        uint32_t ms = mod.start, me = ms + mod.size;
        std::vector<CodecovFunctionRange> fns = {
            {P(ms), P(me - 1)},                    // the whole module
            {P(ms), P(ms)},                        // one address
            {P(ms + mod.size / 2), P(ms)},         // reversed
            {ADRT_NONE, P(me - 1)},                // an unknown start
            {P(ms), ADRT_NONE},                    // an unknown end
            {P(me), P(me + 40)},                   // after the module
            {P(ms > 9 ? ms - 9 : 0), P(ms + 2)},   // from before it
            {P(me - 2), P(me + 70)},               // past its end
            {P(ms > 3 ? ms - 3 : 0), P(me + 3)},   // around it
            {X5, AdrtFMemSpaceOffset(2, 4096)},    // another space
        };
        // Then runs of every length and overlap, more than fit one batch.
        for (uint32_t i = 0; i < 150; i++) {
            x = x * 1103515245u + 12345u;
            uint32_t a = ms + (x >> 8) % (mod.size + 8), len = (x >> 20) % 80;
            fns.push_back({P(a), P(a + len)});
        }
        std::vector<int> pct(fns.size(), -9);
        g_reads = 0;
        int m = codecov_compute(P(ms), P(me), fns.data(), fns.size(), pct.data(), ReadRange);
        EXPECT_EQ(1, g_reads);
        EXPECT_EQ(Count(ms, me - 1), m) << "module at " << ms << ", " << mod.size << " words";
        for (size_t i = 0; i < fns.size(); i++)
            EXPECT_EQ(ReferencePercent(ms, mod.size, fns[i]), pct[i])
                << "module at " << ms << ", " << mod.size << " words, function " << i << ": "
                << std::hex << fns[i].start << " " << fns[i].last;
    }
}

TEST(CodeCoverageModule, AnUnknownModuleIsNotReadAndKeepsItsFunctions) {
    g_mem.assign(0x10, kCovExecuted);
    CodecovFunctionRange fns[] = {{P(0), P(5)}};
    int pct[1] = {-1};
    g_reads = 0;
    EXPECT_EQ(kCodecovUnknown, codecov_compute(P(8), P(2), fns, 1, pct, ReadRange));
    EXPECT_EQ(kCodecovUnknown, codecov_compute(ADRT_NONE, P(2), fns, 1, pct, ReadRange));
    EXPECT_EQ(0, g_reads);
    EXPECT_EQ(-1, pct[0]);
}

TEST(CodeCoverageMean, OnlyComputedModulesCount) {
    const int some[] = {50, -1, 25, 100, -1};
    EXPECT_EQ(58, codecov_mean(some, 5));
    const int none[] = {-1, -1};
    EXPECT_EQ(0, codecov_mean(none, 2));
    EXPECT_EQ(0, codecov_mean(nullptr, 0));
}

TEST(DataCoverageRow, FlagsShowTheAccessesAndAllThreeBit) {
    struct {
        long bits;
        std::string row;
    } cases[] = {
        {kCovWritten, " -w- counter"},
        {kCovRead, " r-- counter"},
        {kCovExecuted | kCovRead, " r-x counter"},
        {kCovAll, " rwx counter"},
        {0, " --- counter"},
        {-1, " --- counter"},  // no address or no words
    };
    for (const auto &c : cases) {
        char buf[kCovRowMax + 1];
        datacov_format_row(buf, "counter", c.bits);
        EXPECT_EQ(c.row, buf) << c.bits;
    }
    std::string name(200, 'v');
    char buf[kCovRowMax + 1];
    EXPECT_EQ((size_t)kCovRowMax, datacov_format_row(buf, name.c_str(), kCovRead));
    EXPECT_EQ(" r-- " + name.substr(0, kCovRowMax - 5), buf);
}

TEST(DataCoverageRow, AccessBitsAreTheOrOfTheVariablesWords) {
    g_mem.assign(0x20, 0);
    g_mem[4] = kCovRead;
    g_mem[5] = kCovWritten;
    g_mem[6] = kCovExecuted;  // past a two-word variable at 4
    uint32_t bits = 99;
    ASSERT_EQ(1, datacov_access_bits(P(4), 2, ReadRange, &bits));
    EXPECT_EQ(kCovRead | kCovWritten, bits);
    g_reads = 0;
    ASSERT_EQ(1, datacov_access_bits(P(4), 0, ReadRange, &bits));
    EXPECT_EQ(0u, bits);
    EXPECT_EQ(0, g_reads);
}

TEST(DataCoverageFilter, PrefixMatchIgnoresCaseOnlyWhenAsked) {
    struct {
        const char *name, *filter;
        int casemod, match;
    } cases[] = {
        {"Fcounter", "", 0, 1},       {"Fcounter", "Fco", 0, 1},    {"Fcounter", "fco", 0, 0},
        {"Fcounter", "fCO", 32, 1},   {"Fcounter", "Fcounters", 0, 0}, {"Fcounter", "count", 0, 0},
        {"Fcounter", "Fcounter", 0, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.match, datacov_filter_matches(c.name, c.filter, c.casemod)) << c.name << " / " << c.filter;
}

struct ScanEvents {
    int calls = 0;
    int stop_at = -1;  // sets the stop flag at this call
    volatile int stop = 0;
};

void OnEvents(void *ctx) {
    auto *e = static_cast<ScanEvents *>(ctx);
    if (++e->calls == e->stop_at)
        e->stop = 1;
}

TEST(RuntimeAreaScan, FindsTheFirstUsedWordFromEitherEnd) {
    g_mem.assign(0x200, 0);
    g_mem[0x150] = kCovWritten;  // stack top reached
    g_mem[0x1a0] = kCovRead;     // heap bottom reached
    ScanEvents ev;
    int stopped = 1;
    EXPECT_EQ(P(0x150), datacov_scan(P(0x100), P(0x1ff), ReadWord, OnEvents, &ev, &ev.stop, &stopped));
    EXPECT_EQ(0, stopped);
    EXPECT_EQ(0x50 / 32, ev.calls);
    EXPECT_EQ(P(0x1a0), datacov_scan(P(0x1ff), P(0x100), ReadWord, OnEvents, &ev, &ev.stop, &stopped));
    // Nothing used: the scan ends at the far end, never past it.
    g_mem.assign(0x200, 0);
    g_reads = 0;
    EXPECT_EQ(P(0x1ff), datacov_scan(P(0x100), P(0x1ff), ReadWord, OnEvents, &ev, &ev.stop, &stopped));
    EXPECT_EQ(0x100, g_reads);
    EXPECT_EQ(P(0x100), datacov_scan(P(0x100), P(0x100), ReadWord, OnEvents, &ev, &ev.stop, &stopped));
}

TEST(RuntimeAreaScan, StopsWhenTheStopFlagIsSetWhileItWaits) {
    g_mem.assign(0x200, 0);
    ScanEvents ev;
    ev.stop_at = 2;
    int stopped = 0;
    g_reads = 0;
    ADRT at = datacov_scan(P(0x100), P(0x1ff), ReadWord, OnEvents, &ev, &ev.stop, &stopped);
    EXPECT_EQ(1, stopped);
    EXPECT_EQ(64, g_reads);
    EXPECT_EQ(P(0x140), at);
}

}  // namespace
