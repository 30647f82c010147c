// A loaded file against the same program laid out by the symbol tables'
// test builder, table by table: modules, functions, line entries, symbol
// records and the types their aux entries describe (type word, tag symbol,
// bit width). Array bounds are beyond what the builder lays out and are
// checked by the type tests.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "value/se.h"
#include "loader/ieeeblk.h"
#include "loader/loader_testing.h"
#include "loader/symarr.h"
#include "testing/symbuild.h"

namespace {

// Two-bit qualifier values for Tir. Zero means no qualifier, so levels that are not given stay
// clear.
const uint32_t TQ_PTR = 1, TQ_ARRAY = 3;

// TIR word 0: basic type and qualifiers from level 0 up.
uint32_t Tir(int bt, std::vector<uint32_t> tqs = {})
{
    // The basic type fills the top six bits and level 0 sits at bit 9, each further level two bits
    // lower. Tir(12, {TQ_ARRAY, TQ_PTR}) is 12 << 26 | 3 << 9 | 1 << 7 = 0x30000680.
    uint32_t w = (uint32_t)bt << 26;
    // Five levels fit here, the last at shift 1. A sixth would make the shift count wrap, so tqs
    // must hold at most five entries.
    for (size_t l = 0; l < tqs.size(); l++)
        w |= tqs[l] << (9 - 2 * l);
    return w;
}

// Unnamed symbols occur on both sides. A fixed text lets two of them compare equal and keeps a
// null pointer out of std::string.
std::string Name(const SymRecord *s)
{
    return s->name ? s->name : "(none)";
}

// Every difference between the loaded record a and the built record b.
std::string Differences(PRR *a, PRR *b)
{
    // Differences are collected rather than stopping at the first, and an empty result means the
    // compared tables agree. The tests compare it with "" so that a failure prints the whole list.
    std::ostringstream d;
    auto sym = [](PRR *p, int32_t i) { return (SymRecord *)p->sym.base + i; };
    // An index beyond the table gives null, which the callers report as a missing link or type
    // instead of reading past the entries.
    auto aux = [](PRR *p, uint32_t i) -> const SymAuxEntry * {
        return i < (uint32_t)p->aux.cacheMax ? (SymAuxEntry *)p->aux.base + i : nullptr;
    };
    // The two records keep their tables at different addresses, so pointers are compared as
    // element numbers. Null becomes -1 and so matches null on the other side only.
    auto index = [](PRR *, const void *r, const void *base, size_t size) {
        return r ? (long)(((const char *)r - (const char *)base) / (long)size) : -1L;
    };
    if (a->hdr.ifdMax != b->hdr.ifdMax)
        d << "modules " << a->hdr.ifdMax << " vs " << b->hdr.ifdMax << "\n";
    // Module 0 is left out. The loop ends at the smaller count, since a mismatch has just been
    // reported and must not lead to reads past the shorter table.
    for (int32_t m = 1; m < a->hdr.ifdMax && m < b->hdr.ifdMax; m++) {
        SymModule &x = a->rgfd[m], &y = b->rgfd[m];
        if (std::string(x.sbName ? x.sbName : "") != (y.sbName ? y.sbName : ""))
            d << "module " << m << " name\n";
        if (x.adrStart != y.adrStart || x.adrEnd != y.adrEnd)
            d << "module " << m << " range\n";
        if (index(a, x.ppdFirst, a->pd.base, sizeof(SymProcedure)) !=
            index(b, y.ppdFirst, b->pd.base, sizeof(SymProcedure)))
            d << "module " << m << " first function\n";
        if (x.ilineFirst != y.ilineFirst)
            d << "module " << m << " first line\n";
        if (index(a, x.psymFile, a->sym.base, sizeof(SymRecord)) != index(b, y.psymFile, b->sym.base, sizeof(SymRecord)))
            d << "module " << m << " file symbol\n";
    }
    if (a->hdr.ilineMax != b->hdr.ilineMax)
        d << "line entries " << a->hdr.ilineMax << " vs " << b->hdr.ilineMax << "\n";
    if (a->hdr.ipdMax != b->hdr.ipdMax)
        d << "functions " << a->hdr.ipdMax << " vs " << b->hdr.ipdMax << "\n";
    for (int32_t f = 0; f < a->hdr.ipdMax && f < b->hdr.ipdMax; f++) {
        SymProcedure &x = ((SymProcedure *)a->pd.base)[f], &y = ((SymProcedure *)b->pd.base)[f];
        if (x.adr != y.adr || x.adrEnd != y.adrEnd)
            d << "function " << f << " range\n";
        if (x.initial != y.initial || x.inew != y.inew)
            d << "function " << f << " order " << x.initial << "/" << x.inew << " vs " << y.initial << "/" << y.inew
              << "\n";
        if (index(a, x.psym, a->sym.base, sizeof(SymRecord)) != index(b, y.psym, b->sym.base, sizeof(SymRecord)))
            d << "function " << f << " symbol\n";
        // Counts are compared, not absolute positions. With unequal counts the entry loop below
        // could run past y's lines, so the function is given up here.
        if (x.ilineLim - x.ilineFirst != y.ilineLim - y.ilineFirst) {
            d << "function " << f << " line count\n";
            continue;
        }
        for (int32_t k = 0; k < x.ilineLim - x.ilineFirst; k++) {
            SymLineEntry &p = ((SymLineEntry *)a->line.base)[x.ilineFirst + k];
            SymLineEntry &q = ((SymLineEntry *)b->line.base)[y.ilineFirst + k];
            if (p.line != q.line || p.offset != q.offset)
                d << "function " << f << " line " << k << "\n";
        }
    }
    // Compares a's symbols from..to-1 with b's from bfrom on, strictly by position. The caller
    // must make sure that b has as many, and one extra symbol on either side shifts all the pairs
    // after it.
    auto symbols = [&](int32_t from, int32_t to, int32_t bfrom) {
        for (int32_t i = from, j = bfrom; i < to; i++, j++) {
            SymRecord *x = sym(a, i), *y = sym(b, j);
            std::string where = "symbol " + std::to_string(i) + " " + Name(x) + ": ";
            if (Name(x) != Name(y))
                d << where << "name vs " << Name(y) << "\n";
            if (x->type != y->type)
                d << where << std::hex << "type word " << x->type << " vs " << y->type << std::dec << "\n";
            if (x->value != y->value)
                d << where << std::hex << "value " << x->value << " vs " << y->value << std::dec << "\n";
            int st = SymTypeFTw(x->type);
            // For these kinds aux is a link to another symbol, not a type. It passes if it is
            // equal as it stands or relative to the start of its range: with ranges from 100 and
            // 103, links 105 and 108 agree.
            if (st == stFile || st == stBlock || st == stEnd) {
                if (x->aux - (uint32_t)from != y->aux - (uint32_t)bfrom && x->aux != y->aux)
                    d << where << "link " << x->aux << " vs " << y->aux << "\n";
                continue;
            }
            uint32_t ia = x->aux, ib = y->aux;
            // A function's first aux entry is its end link and its type word comes one entry
            // later, so both indices step over the link.
            if (st == stProc) {
                const SymAuxEntry *la = aux(a, ia), *lb = aux(b, ib);
                if (!la || !lb || la->w[0] != lb->w[0])
                    d << where << "end link\n";
                ia++;
                ib++;
            }
            const SymAuxEntry *ta = aux(a, ia), *tb = aux(b, ib);
            if (!ta || !tb) {
                d << where << "no type\n";
                continue;
            }
            // What follows the type word depends on the type, so after a mismatch the next entries
            // are not compared.
            if (ta->w[0] != tb->w[0]) {
                d << where << std::hex << "tir " << ta->w[0] << " vs " << tb->w[0] << std::dec << "\n";
                continue;
            }
            // For basic types in this range the entry after the type word is the index of the tag
            // symbol. It is compared as an absolute number, so the tag must stand at the same
            // place in both tables.
            unsigned bt = ta->w[0] >> 26;
            if (bt >= btStruct && bt <= btTypedef && aux(a, ia + 1)->w[0] != aux(b, ib + 1)->w[0])
                d << where << "tag " << aux(a, ia + 1)->w[0] << " vs " << aux(b, ib + 1)->w[0] << "\n";
            if (SymClassFTw(x->type) == lkBits && aux(a, ia + 1)->w[0] != aux(b, ib + 1)->w[0])
                d << where << "width\n";
        }
    };
    if (a->hdr.isymGl != b->hdr.isymGl)
        d << "local symbols " << a->hdr.isymGl << " vs " << b->hdr.isymGl << "\n";
    // Globals are compared only when both sides have the same number, because symbols() bounds its
    // loop by a's range alone.
    if (a->hdr.isymGlMax - a->hdr.isymGl != b->hdr.isymGlMax - b->hdr.isymGl)
        d << "global symbols\n";
    else
        symbols(a->hdr.isymGl, a->hdr.isymGlMax, b->hdr.isymGl);
    // The first three symbols are skipped on both sides. The smaller limit keeps the loop inside
    // both local ranges when their sizes differ.
    symbols(3, std::min(a->hdr.isymGl, b->hdr.isymGl), 3);
    return d.str();
}

// The least file's program as the builder lays it out, with extra types
// from extra() placed in the module before its function.
class VsBuilder : public ::testing::Test {
protected:
    LoadedProgram prog;
    SymBuild b;
    PRR built{};
    // point is set by Describe before it calls types(), so both callbacks may use it as a tag.
    int fileSym = 0, point = 0;

    void TearDown() override
    {
        // v points at built only while its tables are freed and then gets its former value back,
        // as prog is destroyed after this. TearDown also runs when a failed load returned before
        // Describe.
        PRR *saved = v;
        v = &built;
        PrFreeSymbolTables(&built);
        free(built.pseSpare);
        v = saved;
    }
    // The builder's records for what the least file's BB1 and BB3 hold
    // around the types of the test.
    void Describe(const std::function<void()> &types, const std::function<void()> &globals)
    {
        // Symbols are compared by position, so the order of calls here is the expected layout:
        // point, the test's types, main, then g_pt and the test's globals.
        b.module("demo.c", Code(0x100), Code(0x106));
        fileSym = 0;
        b.locals[0].flags = SYM_TW_E_BIT;
        point = b.struct_tag("point", 2, {{"x", 0}, {"y", 1}});
        types();
        int f = b.function("main", Code(0x100), Code(0x106));
        b.locals[(size_t)b.fns[(size_t)f].procSym].flags = SYM_TW_E_BIT;
        b.line(3, 0);
        b.line(4, 2);
        b.line(5, 4);
        // The statement after this one changes b.locals.back(), so nothing that adds a local
        // symbol may come between them.
        b.end_function();
        // The loader's function end symbol holds the last address.
        b.locals.back().value = Code(0x105);
        b.end_module();
        // For a global, symbol() returns a negative number: -1 stands for globals[0], -2 for
        // globals[1], hence the index -g - 1.
        int g = b.symbol(stGSep, lkData, "g_pt", In(2, 0x10), Tir(btStruct), true, SYM_TW_E_BIT);
        b.globals[(size_t)(-g - 1)].tag = point;
        globals();
        InitProcessRecord(&built);
        // v is put back after the build, so that the loaded program's record stays the current
        // one.
        PRR *saved = v;
        b.build(&built);
        v = saved;
    }
};

TEST_F(VsBuilder, TheLeastFile)
{
    ASSERT_TRUE(prog.Load(i3w_least_program())) << prog.text();
    // With both callbacks empty this checks the common part alone. If it fails, the other tests
    // here can be expected to fail with it.
    Describe([] {}, [] {});
    EXPECT_EQ(Differences(prog.prr(), &built), "");
}

TEST_F(VsBuilder, BitFieldsAndAForwardReference)
{
    // struct outer { struct inner in; unsigned lo:5 (at bit 3); int w; },
    // inner defined after it in the same block.
    I3wProgram p = i3w_least_program();
    // Inserted right after the first type, where Describe calls types(). Offsets are in bits with
    // 24 to a unit: w at 72 is unit 3, and lo at 51 is bit 3 of unit 2.
    p.modules[0].types.insert(p.modules[0].types.begin() + 1,
                              {i3w_type_struct(0x110, "outer", 3, {{"in", 0x111, 0, 48}, {"lo", 0x11, 51, 5}, {"w", 0x10, 72, 24}}, 'G'),
                               i3w_type_struct(0x111, "inner", 2, {{"a", 0x10, 0}, {"b", 0x10, 1}})});
    p.modules[0].vars.push_back({I3W_GLOBAL, "o", 0x110, 2, 0x40});
    ASSERT_TRUE(prog.Load(p)) << prog.text();
    int outer = 0;
    Describe(
        [&] {
            // Built symbol by symbol because the tag of in is not known until inner exists. The
            // index is kept in outer for the globals callback, which runs later.
            outer = b.symbol(stBlock, lkNil, "outer", 3, 0);
            int in = b.symbol(stMember, lkNil, "in", 0, Tir(btStruct));
            b.bitfield("lo", 51, 5, btUInt);
            b.symbol(stMember, lkNil, "w", 3, Tir(btInt));
            // The end symbol is tied to its opening block through open, which gives the link that
            // Differences compares.
            b.locals[(size_t)b.symbol(stEnd, lkNil, nullptr, 0, 0)].open = outer;
            int inner = b.struct_tag("inner", 2, {{"a", 0}, {"b", 1}});
            // Closes the forward reference. in is an index rather than a reference, so it still
            // holds after more symbols have been added to b.locals.
            b.locals[(size_t)in].tag = inner;
        },
        [&] {
            int g = b.symbol(stGSep, lkData, "o", In(2, 0x40), Tir(btStruct), true, SYM_TW_E_BIT);
            b.globals[(size_t)(-g - 1)].tag = outer;
        });
    EXPECT_EQ(Differences(prog.prr(), &built), "");
}

TEST_F(VsBuilder, PointerToArrayOfStructsAndTypedefOfAThreeDimensionalArray)
{
    I3wProgram p = i3w_least_program();
    auto &t = p.modules[0].types;
    // The last argument is the highest index, so 9 means ten elements. Each later type builds on
    // an earlier one, the innermost dimension first.
    t.push_back(i3w_type_array(0x110, 0x100, 9));      // point[10]
    t.push_back(i3w_type_pointer(0x111, 0x110));       // point (*)[10]
    t.push_back(i3w_type_array(0x112, 0x10, 1));       // int[2]
    t.push_back(i3w_type_array(0x113, 0x112, 2));      // int[3][2]
    t.push_back(i3w_type_array(0x114, 0x113, 3));      // int[4][3][2]
    t.push_back(i3w_type_typedef(0x115, "cube", 0x114));
    p.modules[0].vars.push_back({I3W_GLOBAL, "pa", 0x111, 2, 0x40});
    p.modules[0].vars.push_back({I3W_GLOBAL, "c3", 0x115, 2, 0x41});
    ASSERT_TRUE(prog.Load(p)) << prog.text();
    Describe(
        [&] {
            // The writer puts the module's types ahead of the function type.
            int a = b.symbol(stTypedef, lkNil, nullptr, 0, Tir(btStruct, {TQ_ARRAY}));
            b.locals[(size_t)a].tag = point;
            // Level 0 is the constructor applied first, so array then pointer describes a pointer
            // to an array of point.
            int pa = b.symbol(stTypedef, lkNil, nullptr, 0, Tir(btStruct, {TQ_ARRAY, TQ_PTR}));
            b.locals[(size_t)pa].tag = point;
            // Each unnamed array type has a symbol of its own, in the order of the types above.
            // Leaving one out would shift every symbol after it.
            b.symbol(stTypedef, lkNil, nullptr, 0, Tir(btInt, {TQ_ARRAY}));
            b.symbol(stTypedef, lkNil, nullptr, 0, Tir(btInt, {TQ_ARRAY, TQ_ARRAY}));
            b.symbol(stTypedef, lkNil, nullptr, 0, Tir(btInt, {TQ_ARRAY, TQ_ARRAY, TQ_ARRAY}));
            // The typedef adds no qualifier, so its type word equals that of the array it names.
            b.symbol(stTypedef, lkNil, "cube", 0, Tir(btInt, {TQ_ARRAY, TQ_ARRAY, TQ_ARRAY}));
        },
        [&] {
            int g = b.symbol(stGSep, lkData, "pa", In(2, 0x40), Tir(btStruct, {TQ_ARRAY, TQ_PTR}), true, SYM_TW_E_BIT);
            b.globals[(size_t)(-g - 1)].tag = point;
            // c3 has the array chain itself as its type rather than a reference to cube, so no tag
            // is set.
            b.symbol(stGSep, lkData, "c3", In(2, 0x41), Tir(btInt, {TQ_ARRAY, TQ_ARRAY, TQ_ARRAY}), true, SYM_TW_E_BIT);
        });
    EXPECT_EQ(Differences(prog.prr(), &built), "");
}

}  // namespace
