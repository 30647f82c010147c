// Lookups by address, by line and by name over tables made by the test
// builder, the address bias and the access primitives' errors.
#include <cstring>

#include "value/se.h"
#include "support/output.h"
#include "support/util.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"
#include "tests/symbols/symbols_testing.h"

namespace {

// Checks lookups by address, line and name against small symbol tables. A test describes modules,
// functions, lines and symbols on a SymBuild, calls build(), and then queries v, which the lambdas
// use without capturing it, so it outlives a single call. The numbers the builder returns are
// handles; b.fn, b.mod and b.sym turn them into the records that the lookups are expected to
// return. P makes an address in memory space 1, and the globals sit in space 2. The tests that
// alter the address bias or vcaseMod set them back at their end.
ADRT P(uint32_t off)
{
    return AdrtFMemSpaceOffset(1, off);
}

using Lookups = SymTest;

TEST_F(Lookups, FunctionByAddressIsTheLastStartAtOrBelow)
{
    SymBuild b;
    b.module("m", P(0x080), P(0x1000));
    int f1 = b.function("f1", P(0x100), P(0x180));
    int f2 = b.function("f2", P(0x200), P(0x280));
    build(b);
    // A function's own end plays no part in the search: 0x1ff is past f1's end at 0x180 but below
    // f2's start, so f1 is expected, and 0xf00 still gives f2. 0x0ff lies inside the module yet
    // below the first start, and -1 stands for no function.
    struct { uint32_t off; int fn; } cases[] = {{0x1ff, f1}, {0x200, f2}, {0xf00, f2}, {0x100, f1}, {0x0ff, -1}};
    for (auto &c : cases) {
        SymProcedure *pd = sym_search_function_by_address(v, P(c.off));
        EXPECT_EQ(pd, c.fn < 0 ? nullptr : b.fn(c.fn)) << std::hex << c.off;
    }
    EXPECT_EQ(sym_search_function_by_address(v, P(0x1000)), nullptr);  // past the module
}

TEST_F(Lookups, BinarySearchOverManyFunctionsMatchesAScan)
{
    SymBuild b;
    b.module("m", P(0), P(0x10000));
    std::vector<int> h;
    // Function i starts at 0x10 + i * 0x30, so the last one, f36, starts at 0x6d0 and the probes
    // up to 0x800 also run past it.
    for (int i = 0; i < 37; i++)
        h.push_back(b.function(("f" + std::to_string(i)).c_str(), P(0x10 + (uint32_t)i * 0x30), P(0x10 + (uint32_t)i * 0x30 + 8)));
    build(b);
    // A step of 7 shares no factor with the spacing of 0x30, so the probes drift through the gaps.
    // Offsets 0, 7 and 14 fall before f0 and expect null, while 112 (0x70) hits the start of f2
    // exactly.
    for (uint32_t off = 0; off < 0x800; off += 7) {
        // The starts rise with i, so the last match that overwrites want is the nearest start at
        // or below off.
        SymProcedure *want = nullptr;
        for (int i = 0; i < 37; i++)
            if (0x10 + (uint32_t)i * 0x30 <= off)
                want = b.fn(h[(size_t)i]);
        EXPECT_EQ(sym_search_function_by_address(v, P(off)), want) << off;
    }
}

TEST_F(Lookups, AssemblyRangeWinsOverHllRange)
{
    SymBuild b;
    int hll = b.module("c", P(0x100), P(0x400));
    b.function("cf", P(0x100), P(0x400));
    // The assembly module lies wholly inside the HLL one. A lookup must change to it at 0x200 and
    // return to the outer module after 0x300, which the probe at 0x350 checks.
    int as = b.module("s", P(0x200), P(0x300), true);
    b.function("sf", P(0x200), P(0x300));
    build(b);
    EXPECT_EQ(sym_search_module_by_address(v, P(0x250)), b.mod(as));
    EXPECT_EQ(sym_search_module_by_address(v, P(0x150)), b.mod(hll));
    EXPECT_EQ(sym_search_module_by_address(v, P(0x350)), b.mod(hll));
    EXPECT_STREQ(sym_function_name(sym_search_function_by_address(v, P(0x250))), "sf");
}

TEST_F(Lookups, ModuleWithoutFunctionsPassesTheRunOn)
{
    SymBuild b;
    int a = b.module("a", P(0x100), P(0x200));
    b.function("a1", P(0x100), P(0x180));
    b.module("empty", P(0x200), P(0x300));
    b.module("c", P(0x300), P(0x400));
    int c1 = b.function("c1", P(0x300), P(0x380));
    build(b);
    SymProcedure *first, *lim;
    sym_get_function_range_of_module(v, b.mod(a), &first, &lim);
    // The limit is exclusive and points at the first function of a later module. The module in
    // between has none, so the limit for "a" is c1, and the range from a1 up to c1 counts one
    // function.
    EXPECT_EQ(lim, b.fn(c1));
    EXPECT_EQ(sym_number_of_functions_in_range(first, lim), 1);
}

TEST_F(Lookups, LineAddressPicksNearestLineAtOrAfterAndLastOfEquals)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x400), false, "m.c");
    b.srcfile(P(0x100), "m.c");
    int f = b.function("f", P(0x100), P(0x200));
    b.line(9, 0);
    b.line(12, 4);
    b.line(12, 8);
    b.line(15, 12);
    build(b);
    EXPECT_EQ(sym_get_source_line_start_address(v, b.fn(f), "m.c", 10), P(0x108));
    EXPECT_EQ(sym_get_adrs_of_src_line_in_srcfile(v, b.mod(0), "m.c", 10), P(0x108));
    EXPECT_EQ(sym_get_source_line_start_address(v, b.fn(f), "m.c", 16), ADRT_NONE);
    EXPECT_EQ(sym_get_source_line_start_address(v, b.fn(f), "other.c", 9), ADRT_NONE);
    int32_t lo, hi;
    sym_get_HLL_source_line_range(v, &lo, &hi, b.fn(f), "m.c");
    EXPECT_EQ(lo, 9);
    EXPECT_EQ(hi, 15);
    // This query needs an exact line, unlike the address lookups above, which accept the next line
    // that has code.
    EXPECT_EQ(sym_HLL_line_has_code(v, b.mod(0), "m.c", 12), 1);
    EXPECT_EQ(sym_HLL_line_has_code(v, b.mod(0), "m.c", 10), 0);
}

TEST_F(Lookups, LineOfAnAddressAndBodyStart)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x400));
    int f = b.function("f", P(0x100), P(0x200));
    b.line(3, 0);
    b.line(4, 5);
    b.line(6, 9);
    int g = b.function("g", P(0x200), P(0x300));
    b.line(20, 0);
    build(b);
    int32_t line, delta;
    struct { uint32_t off; int32_t line, delta; } cases[] = {{0x100, 3, 0}, {0x104, 3, 4}, {0x105, 4, 0}, {0x10c, 6, 3}};
    for (auto &c : cases) {
        EXPECT_EQ(sym_get_function_and_HLL_source_line(v, &line, &delta, P(c.off)), b.fn(f));
        EXPECT_EQ(line, c.line) << c.off;
        EXPECT_EQ(delta, c.delta) << c.off;
    }
    EXPECT_EQ(sym_get_function_HLL_start_address(v, b.fn(f)), P(0x105));
    EXPECT_EQ(sym_get_function_HLL_start_source_line(v, b.fn(f)), 4);
    EXPECT_EQ(sym_get_function_HLL_start_address(v, b.fn(g)), P(0x200));
    EXPECT_EQ(sym_get_end_address_of_HLL_source_line(v, P(0x106)), P(0x108));
    EXPECT_EQ(sym_get_end_address_of_HLL_source_line(v, P(0x10a)), P(0x1ff));
}

// Code of line 20 at 0x120; the previous code line of the same file decides
// where the attributed lines begin. Line addresses are compared by their
// offsets: a function start with a bit above the address bus (as a wider
// address word from a file gives) changes nothing.
TEST_F(Lookups, SourceLinesOfAnAddress)
{
    const ADRT aboveBus = 0x01000000;
    struct { int32_t prev; int32_t first; int backwards; ADRT stray; } cases[] = {
        {14, 15, 0, 0}, {25, 20, 1, 0}, {-1, 1, 0, 0}, {14, 15, 0, aboveBus}, {25, 20, 1, aboveBus}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.stray);
        SymBuild b;
        b.module("m", P(0x100), P(0x400), false, "m.c");
        b.srcfile(P(0x100), "m.c");
        b.function("f", P(0x100) | c.stray, P(0x200));
        if (c.prev > 0)
            b.line(c.prev, 0x10);
        b.line(20, 0x20);
        build(b);
        SymModule *m;
        const char *file;
        int32_t first = 0, line = 0;
        int back = -1;
        ASSERT_EQ(sym_get_srcline_range_in_srcfile(v, P(0x120), &m, &file, &first, &line, &back), 1);
        EXPECT_EQ(line, 20);
        EXPECT_EQ(first, c.first) << c.prev;
        EXPECT_EQ(back, c.backwards) << c.prev;
        EXPECT_STREQ(file, "m.c");
    }
}

TEST_F(Lookups, AddressBiasMovesFunctionsAndTheirEndsNotSymbols)
{
    SymBuild b;
    b.module("m", P(0x080), P(0x1000));
    int f1 = b.function("f1", P(0x100), P(0x180));
    int f2 = b.function("f2", P(0x200), P(0x280));
    build(b);
    uint32_t value = b.fn(f1)->psym->value;
    sym_set_address_bias(v, "=  0x100");
    EXPECT_EQ(b.fn(f1)->adr, P(0x200));
    EXPECT_EQ(b.fn(f2)->adr, P(0x300));
    EXPECT_EQ(b.fn(f1)->adrEnd, P(0x280));  // the end moves with the start
    EXPECT_EQ(b.fn(f1)->psym->value, value);
    EXPECT_EQ(sym_search_function_by_address(v, P(0x250)), b.fn(f1));
    // A new bias replaces the old one instead of adding to it: f1 goes from 0x200 to 0x180, its
    // built address 0x100 plus 0x80, and not to 0x280.
    sym_set_address_bias(v, "0x80");
    EXPECT_EQ(b.fn(f1)->adr, P(0x180));
    EXPECT_EQ(b.fn(f2)->adr, P(0x280));
    EXPECT_EQ(b.fn(f2)->adrEnd, P(0x300));
    EXPECT_EQ(b.fn(f1)->psym->value, value);
    // The accessor gives the last address inside the function, one less than adrEnd, which is
    // 0x180 + 0x80 = 0x200 here.
    EXPECT_EQ(sym_get_function_end_address(b.fn(f1)), P(0x1ff));
    TakeOutput();
    // An empty argument only reports the bias. The output is emptied just before, so that the
    // comparison sees this message alone.
    sym_set_address_bias(v, "");
    EXPECT_EQ(TakeOutput(), "address bias is 0x80\n");
    sym_set_address_bias(v, "0");
}

TEST_F(Lookups, AuxBoundsAndNullNames)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x200));
    build(b);
    // iauxMax itself is a valid index, so the first one refused is iauxMax + 1.
    AuxFIaux(v->hdr.iauxMax);
    long over = v->hdr.iauxMax + 1;
    EXPECT_EQ(Catch([&] { AuxFIaux(over); }), "iaux out of bounds (" + std::to_string(over) + ")");
    EXPECT_EQ(Catch([] { AuxFIaux(-1); }), "iaux out of bounds (-1)");
    EXPECT_EQ(Catch([] { SetSym(nullptr); }), "SetSym: no symbol found");
    // The name accessors answer a null record with a placeholder text, whereas SetSym above raises
    // an error.
    EXPECT_STREQ(sym_function_name(nullptr), "(no function)");
    EXPECT_STREQ(sym_module_name(nullptr), "(nameless_module)");
    EXPECT_STREQ(sym_module_name(b.mod(0)), "m");
}

TEST_F(Lookups, LineIterationSkipsEntryZero)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x200));
    b.function("f", P(0x100), P(0x200));
    b.line(1, 0);
    b.line(2, 1);
    b.line(3, 2);
    build(b);
    std::vector<int32_t> seen;
    // The end test comes before the entry is read, so the end position itself is not used as a
    // line.
    for (SymLineEntry *e = sym_first_line_info(v); !sym_is_end_of_line_info(v, e); e = sym_next_line_info(e))
        seen.push_back(e->line);
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(Lookups, WalkerKeepsToLocalsAndFindsEnumConstants)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x200));
    b.enum_type("colour", {{"red", 0}, {"green", 1}});
    b.function("f", P(0x100), P(0x200));
    b.local("inner", -1);
    b.end_function();
    b.static_var("after", P(0x500));
    b.global("g", AdrtFMemSpaceOffset(2, 0x10));
    build(b);
    SymRecord *out;
    // Not descending skips the function body and finds the constant through the Typedef.
    EXPECT_EQ(sym_scan_symbols(v, sym_first_symbol(v) + 4, SymMask(stEMember), 0, 0, 0, "green", FSbCmp, &out), 1);
    EXPECT_STREQ(out->name, "green");
    // Since the walk doesn't enter f, its local "inner" isn't found. On failure out is not null
    // but holds the place where the walk stopped, the first global symbol, so callers must go by
    // the return value.
    EXPECT_EQ(sym_scan_symbols(v, sym_first_symbol(v) + 4, SymMask(stLocal), 0, 0, 0, nullptr, nullptr, &out), 0);
    EXPECT_EQ(out, sym_first_global_symbol(v));
    // With no name and no compare function, the type mask alone decides. "after" is declared
    // behind f, which shows that the walk resumes past a skipped body.
    EXPECT_EQ(sym_scan_symbols(v, sym_first_symbol(v) + 4, SymMask(stSeparate), 0, 0, 0, nullptr, nullptr, &out), 1);
    EXPECT_STREQ(out->name, "after");
    SER se{};
    ASSERT_EQ(sym_search_global(v, "g", &se), 1);
    EXPECT_EQ(se.adr, AdrtFMemSpaceOffset(2, 0x10));
    EXPECT_EQ(sym_search_global(v, "nothing", &se), 0);
}

TEST_F(Lookups, FunctionsAndModulesByName)
{
    SymBuild b;
    b.module("F_lc_", P(0x100), P(0x200));
    int f = b.function("_end_", P(0x100), P(0x200));
    b.label("lab", P(0x180));
    build(b);
    EXPECT_EQ(sym_search_function_by_name(v, "_end_"), b.fn(f));
    EXPECT_EQ(sym_search_function_by_name(v, "none"), nullptr);
    EXPECT_EQ(sym_search_module_by_name(v, "F_lc_"), b.mod(0));
    // One lookup serves both function names and plain labels, and an unknown name gives ADRT_NONE.
    EXPECT_EQ(sym_get_code_label_address(v, "_end_"), P(0x100));
    EXPECT_EQ(sym_get_code_label_address(v, "lab"), P(0x180));
    EXPECT_EQ(sym_get_code_label_address(v, "none"), ADRT_NONE);
    EXPECT_EQ(Catch([] { sym_search_module_by_name(v, nullptr); }), "No file specified");
}

TEST_F(Lookups, StackDeltaInEffect)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x200));
    b.function("f", P(0x100), P(0x200));
    b.frame(0, 4, 0);
    build(b);
    symbld_StackDeltaToPDR(v, P(0x110), 3, 1);
    symbld_StackDeltaToPDR(v, P(0x120), -2, 1);
    // The last argument keeps two separate sets of deltas: this entry at 0x118 must not affect the
    // lookups that pass 1.
    symbld_StackDeltaToPDR(v, P(0x118), 7, 0);
    symbld_StackDeltaToPDR(v, P(0x300), 9, 1);  // no function there: dropped
    EXPECT_EQ(StackDeltaFAdr(v, P(0x10f), 1), 0);
    EXPECT_EQ(StackDeltaFAdr(v, P(0x115), 1), 3);
    // The nearest entry at or below the address replaces earlier ones, so the result is -2 and not
    // the sum 3 - 2 = 1. Before the first entry the delta is 0.
    EXPECT_EQ(StackDeltaFAdr(v, P(0x130), 1), -2);
    EXPECT_EQ(StackDeltaFAdr(v, P(0x130), 0), 7);
    // Three of the four entries were stored, at 16 bytes each; the dropped one is not counted.
    EXPECT_EQ(v->loadStats[PR_STAT_STACK_DELTA_BYTES], 48u);
}

}  // namespace

#include "cmd/cmd.h"

namespace {

// The name indexes must answer as the scans they replace, in any case mode.
TEST_F(Lookups, NamesUnderTheCaseMode)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x400));
    int upper = b.function("Alpha", P(0x100), P(0x200));
    int lower = b.function("alpha", P(0x200), P(0x300));
    b.end_module();
    int gu = b.global("Beta", AdrtFMemSpaceOffset(2, 1));
    int gl = b.global("beta", AdrtFMemSpaceOffset(2, 2));
    build(b);
    unsigned char saved = vcaseMod;
    // Mode 0 compares exactly, so "ALPHA" finds nothing. Mode 0x20 ignores case, and then both
    // spellings find the record declared first, even where "alpha" would match the second one
    // exactly. An fn of -1 or a gl of 0 means that no match is expected.
    struct { unsigned char mode; const char *fname; int fn; const char *gname; int gl; } cases[] = {
        {0, "alpha", lower, "beta", gl}, {0, "ALPHA", -1, "BETA", 0}, {0x20, "ALPHA", upper, "BETA", gu},
        {0x20, "alpha", upper, "beta", gu}};
    for (auto &c : cases) {
        vcaseMod = c.mode;
        EXPECT_EQ(sym_search_function_by_name(v, c.fname), c.fn < 0 ? nullptr : b.fn(c.fn)) << c.fname;
        // Cleared in each round, so that a record from the previous case can't pass for a result
        // of this one.
        SymRecord *s = nullptr;
        EXPECT_EQ(sym_search_global_symbol(v, c.gname, &s, 0), c.gl == 0 ? 0 : 1) << c.gname;
        EXPECT_EQ(s, c.gl == 0 ? nullptr : b.sym(c.gl)) << c.gname;
    }
    vcaseMod = saved;
}

}  // namespace
