// Symbol-table arrays and the module chain, driven through both passes of a
// process-record load by a small stand-in for the loader's driver (this
// program's ProcessIeeeRecords): module blocks, functions and their ends go
// to the module boundaries and block ends under test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "loader/ieee_testing.h"
#include "loader/ieeeconv.h"
#include "record/strstore.h"
#include "loader/symarr.h"
#include "support/error.h"

namespace {

// What the stand-in driver saw: the module sequence number at each BB3 of
// the filling pass, in reading order.
std::vector<int32_t> bb3Seq;

ADRT CodeAddress(uint32_t value)
{
    // Keeps 24 address bits and sets the bit 0x8000000, so 0x100 becomes 0x8000100. Expected
    // addresses in the tests go through this function too.
    return (value & 0xFFFFFFu) | UINT32_C(0x8000000);
}

// The least of opening a function or nested block.
void BeginFunction(int kase, int pass)
{
    PRR *p = v;
    ieee_block_push(kase);
    // A BB6 without a name is a plain nested block. It gets a symbol but no procedure entry and no
    // aux entries.
    bool function = ieee.name[0] || kase == IEEE_CASE_BB4;
    if (function)
        p->hdr.ipdMax++;
    // Done before the passes part ways, so the lowest address is tracked in both.
    ADRT a = CodeAddress(ieeeconv_const_expr());
    if (a < ieee_low_adr)
        ieee_low_adr = a;
    // The counting pass only reserves room: one symbol for each function or block, and three aux
    // entries more for a function. It must return here, before anything is written to the arrays
    // that are sized from these counts.
    if (pass == 2) {
        p->hdr.isymMax++;
        if (function)
            p->hdr.iauxMax += 3;
        return;
    }
    SymRecord *s = ieee_next_symbol();
    *s = SymRecord{};
    s->type = TwFSymTypeClass(function ? SYM_ST_PROC : SYM_ST_BLOCK, SYM_SC_TEXT);
    s->name = ieee.name[0] ? strstore_add_to_PRR(ieee.name) : nullptr;
    s->value = a;
    // Nested blocks are pushed as well, before the early return below, so each opened block or
    // function has its start symbol on the stack.
    ieee_fn_push(s);
    if (!function)
        return;
    SymProcedure *base = (SymProcedure *)p->pd.base;
    // A null ppdCur means that no procedure has been written yet, so the first one goes to the
    // base and later ones follow the current one.
    SymProcedure *pd = p->ppdCur ? p->ppdCur + 1 : base;
    // Checked before the entry is written. A failed ASSERT leaves only this function; the driver
    // reads on.
    ASSERT_LT(pd - base, p->pd.cacheMax);
    p->ppdCur = pd;
    pd->adr = a;
    pd->psym = s;
    // The cursor is advanced first and the symbol then keeps its new value, the index of the
    // function's aux entry.
    s->aux = (uint32_t)++ieee_aux_cursor;
}

}  // namespace

// The driver of the debug information part, as far as these tests need it.
int ProcessIeeeRecords(PRR *prr, int pass)
{
    // Each pass reads the file from its start: first the part offsets, then the debug part record
    // by record. The result is 1 on success and a negative number when a seek or read fails.
    if (ieee_seek(0) < 0)
        return -1;
    for (;;) {
        if (ieee_get_record() < 0)
            return -1;
        if (ieee.code == IEEE_AS && ieee.selector == 0xD7) {
            // The mask keeps the index within 0 to 7. Part 7 ends the search, so its offset must
            // come last.
            ieee_part_offset[ieee.first & 7] = ieee.index;
            if (ieee.first == 7)
                break;
        }
    }
    // The debug part has no end mark that this loop looks for; it stops where the image part
    // begins.
    long end = ieee_part_offset[IEEE_PART_IMAGE];
    if (ieee_seek(ieee_part_offset[IEEE_PART_DEBUG]) < 0)
        return -7;
    for (;;) {
        // Taken before the record is read, so a message raised while handling it names the
        // position where the record starts.
        ieee_cur_offset = ieee_tell();
        if (ieee_cur_offset >= end) {
            // A nonzero result sends the loop back to ask for the reading position again, as
            // another module may have to be read. Zero ends the pass.
            if (end_module(pass))
                continue;
            break;
        }
        if (ieee_get_record() < 0)
            return -9;
        switch (ieee_sep_case) {
        case IEEE_CASE_BB1:
        case IEEE_CASE_BB3:
            // On a nonzero result the block is neither pushed nor noted in bb3Seq. The sequence
            // number is read after the call and only in pass 3, so each module counted shows up
            // once.
            if (!gen_module_start(ieee_sep_case, pass)) {
                ieee_block_push(ieee_sep_case);
                if (ieee_sep_case == IEEE_CASE_BB3 && pass == 3)
                    bb3Seq.push_back(ieee_module_seq);
            }
            break;
        case IEEE_CASE_BB4:
        case IEEE_CASE_BB6:
            BeginFunction(ieee_sep_case, pass);
            break;
        case IEEE_CASE_BB5:
            ieee_block_push(ieee_sep_case);
            break;
        case 38:
            if (pass == 2)
                prr->hdr.ilineMax++;
            break;
        case 50:
            end_block(pass);
            break;
        default:
            break;
        }
    }
    return 1;
}

namespace {

// Builds a module with a single function that covers its whole range. last is the last address
// inside, so 0x1FF leads to an exclusive end of 0x200.
I3wModule Module(const std::string &name, uint32_t start, uint32_t last)
{
    I3wModule m;
    m.name = name;
    I3wFunction f;
    f.name = "f_" + name;
    f.type = 0x101;
    f.start = start;
    f.last = last;
    m.functions = {f};
    return m;
}

class SymArrays : public ::testing::Test {
protected:
    // The process id keeps test programs that run at the same time from writing to one another's
    // file.
    std::string path = std::string(testing::TempDir()) + "qpk_" + std::to_string(getpid()) + "_symarr.abs";
    PRR *saved = v;
    PRR *prr = nullptr;
    OutputCapture out;

    // bb3Seq outlives the fixture, so entries of an earlier test must go first.
    SymArrays() { bb3Seq.clear(); }
    ~SymArrays() override
    {
        // The symbol tables are freed while the record is still whole. Its strings come from
        // strdup and need free, the record itself comes from new and needs delete.
        if (prr) {
            PrFreeSymbolTables(prr);
            free(prr->sbProgram);
            free(prr->sbSymFile);
            free(prr->pseSpare);
            delete prr;
        }
        v = saved;
        std::remove(path.c_str());
        ieee_init(0);
    }
    // Loads the program; false when the load raised a user error.
    bool Load(const I3wProgram &program)
    {
        if (!i3w_save(path, i3w_write(program)))
            return false;
        prr = new PRR;
        InitProcessRecord(prr);
        prr->sbProgram = strdup(path.c_str());
        try {
            RecoveryPoint rp;
            PrLoadSymbols(prr, PR_FORMAT_IEEE695);
            return true;
        } catch (const QpkUnwind &) {
            // The record is kept after a failed load, so a test can look at what is left in it;
            // the destructor frees it.
            v = saved;
            return false;
        }
    }
    SymRecord *Sym(int i) { return (SymRecord *)prr->sym.base + i; }
    SymProcedure *Pd(int i) { return (SymProcedure *)prr->pd.base + i; }
};

TEST_F(SymArrays, TheCountingPassSizesTheArrays)
{
    I3wProgram p;
    I3wModule m = Module("a.c", 0x100, 0x1FF);
    m.lines = {{"a.c", {{1, 0, 0x100}, {2, 0, 0x110}}, {}}};
    p.modules = {m};
    ASSERT_TRUE(Load(p)) << out.text();
    // Three predefined symbols, module and end symbol, function and its end.
    EXPECT_EQ(prr->hdr.isymMax, 7);
    // One record more than the seven counted. The procedure and line arrays have the same spare
    // entry: 1 + 1 and 2 + 1.
    EXPECT_EQ(prr->sym.cacheMax, 8);
    EXPECT_EQ(prr->sym.lim, 8);
    EXPECT_EQ(prr->pd.cacheMax, 2);
    EXPECT_EQ(prr->pd.lo, 0);
    EXPECT_EQ(prr->line.cacheMax, 3);
    EXPECT_EQ(prr->aux.cacheMax, AUX_array_nr_basic_types + 3 + 1);
    EXPECT_EQ(prr->cfdAlloc, 2);
    // Module 0 is predefined, so a program with one module has two.
    EXPECT_EQ(prr->hdr.ifdMax, 2);
    EXPECT_EQ(prr->loadStats[PR_STAT_LAST_MODULE], 1u);
    EXPECT_EQ(prr->loadStats[PR_STAT_FUNCTIONS], 1u);
    EXPECT_EQ(prr->loadStats[PR_STAT_SYMBOL_BYTES], 8 * sizeof(SymRecord));
    EXPECT_EQ(prr->loadStats[PR_STAT_LOCALS], 7u);
    // The filling pass wrote every reserved record and no more.
    EXPECT_EQ(prr->psymCur, Sym(6));
    EXPECT_EQ(SymTypeFTw(Sym(6)->type), SYM_ST_END);
    EXPECT_EQ(prr->hdr.isymGl, 7);
    EXPECT_EQ(prr->pid, 1);
    EXPECT_EQ(prr->fSymLock, 0);
    EXPECT_EQ(prr->fpAbs, nullptr);
}

TEST_F(SymArrays, ModulesAreFilledInAddressOrder)
{
    I3wProgram p;
    p.modules = {Module("high.c", 0x200, 0x2FF), Module("low.c", 0x100, 0x1FF)};
    ASSERT_TRUE(Load(p)) << out.text();
    ASSERT_EQ(prr->hdr.ifdMax, 3);
    const SymModule &lo = prr->rgfd[1], &hi = prr->rgfd[2];
    EXPECT_STREQ(lo.sbName, "low.c");
    EXPECT_EQ(lo.adrStart, CodeAddress(0x100));
    EXPECT_EQ(lo.adrEnd, CodeAddress(0x200));
    EXPECT_STREQ(hi.sbName, "high.c");
    EXPECT_EQ(hi.adrStart, CodeAddress(0x200));
    EXPECT_EQ(hi.adrEnd, CodeAddress(0x300));
    // Sequence numbers follow the file order.
    EXPECT_EQ(bb3Seq, (std::vector<int32_t>{1, 0}));
    // Functions in the order read, with their ends.
    EXPECT_EQ(Pd(0)->adr, CodeAddress(0x100));
    EXPECT_EQ(Pd(0)->adrEnd, CodeAddress(0x200));
    EXPECT_EQ(Pd(1)->adr, CodeAddress(0x200));
    // The procedures follow the filling order, which is by address here, so each module's first
    // one is its only function.
    EXPECT_EQ(lo.ppdFirst, Pd(0));
    EXPECT_EQ(hi.ppdFirst, Pd(1));
}

TEST_F(SymArrays, ModuleAndFunctionSymbolsLinkTheirEnds)
{
    I3wProgram p;
    p.modules = {Module("a.c", 0x100, 0x1FF)};
    ASSERT_TRUE(Load(p)) << out.text();
    // 0 none, 1 module 0, 2 its end, 3 module a.c, 4 function, 5 its end, 6 end of a.c.
    EXPECT_EQ(SymTypeFTw(Sym(1)->type), SYM_ST_FILE);
    EXPECT_STREQ(Sym(1)->name, "temp");
    // A module symbol's aux is the index just past its end symbol, and the end symbol's aux points
    // back: 1 leads to 3 and 2 to 1, then 3 leads to 7 and 6 to 3.
    EXPECT_EQ(Sym(1)->aux, 3u);
    EXPECT_EQ(Sym(2)->aux, 1u);
    EXPECT_EQ(SymTypeFTw(Sym(3)->type), SYM_ST_FILE);
    EXPECT_TRUE(Sym(3)->type & SYM_TW_E_BIT);
    EXPECT_EQ(Sym(3)->value, CodeAddress(0x100));
    EXPECT_EQ(Sym(3)->aux, 7u);
    EXPECT_EQ(Sym(6)->aux, 3u);
    // The module's end symbol holds the exclusive end 0x200, whereas the function's end symbol
    // holds the last address inside, 0x1FF. The procedure entry is exclusive again.
    EXPECT_EQ(Sym(6)->value, CodeAddress(0x1FF) + 1);
    EXPECT_EQ(SymTypeFTw(Sym(4)->type), SYM_ST_PROC);
    EXPECT_STREQ(Sym(4)->name, "f_a.c");
    EXPECT_EQ(Sym(5)->value, CodeAddress(0x1FF));
    EXPECT_EQ(Sym(5)->aux, 4u);
    // The function's aux entry links to the record after its end symbol.
    EXPECT_EQ(((SymAuxEntry *)prr->aux.base)[Sym(4)->aux].w[0], 6u);
    EXPECT_EQ(Pd(0)->adrEnd, CodeAddress(0x200));
    EXPECT_EQ(prr->rgfd[0].adrStart, 0u);
}

TEST_F(SymArrays, ANestedFunctionKeepsItsOwnEnd)
{
    I3wProgram p;
    I3wModule m = Module("a.c", 0x100, 0x1FF);
    I3wFunction inner;
    inner.name = "inner";
    inner.local = true;
    inner.start = 0x140;
    inner.last = 0x14F;
    m.functions[0].nested = {inner};
    p.modules = {m};
    ASSERT_TRUE(Load(p)) << out.text();
    // The inner function closes first. Its end 0x150 must go to its own entry and leave the outer
    // one to get 0x200 when that closes.
    EXPECT_EQ(Pd(0)->adrEnd, CodeAddress(0x200));
    EXPECT_EQ(Pd(1)->adrEnd, CodeAddress(0x150));
}

TEST_F(SymArrays, AModuleWithoutCodeHasNoRange)
{
    I3wProgram p;
    I3wModule m;
    m.name = "empty.c";
    p.modules = {m};
    ASSERT_TRUE(Load(p)) << out.text();
    ASSERT_EQ(prr->hdr.ifdMax, 2);
    // No function supplied an address, so both bounds hold the highest value. The module still has
    // its entry.
    EXPECT_EQ(prr->rgfd[1].adrStart, 0xFFFFFFFFu);
    EXPECT_EQ(prr->rgfd[1].adrEnd, 0xFFFFFFFFu);
}

TEST_F(SymArrays, ABB1AfterABB1WarnsOnceInTheCountingPass)
{
    I3wProgram p;
    I3wModule types;
    types.name = "types.c";
    // Without its code block this module ends after the BB1, and the next thing read is the BB1 of
    // a.c.
    types.codeBlock = false;
    p.modules = {types, Module("a.c", 0x100, 0x1FF)};
    ASSERT_TRUE(Load(p)) << out.text();
    std::string text = out.text();
    size_t first = text.find("Warning: incomplete debug module encountered\n");
    EXPECT_NE(first, std::string::npos) << text;
    // The phrase starts 9 characters into the message, so a search from 20 on cannot find the
    // first warning again.
    EXPECT_EQ(text.find("incomplete debug module", first + 20), std::string::npos);
    EXPECT_EQ(prr->hdr.ifdMax, 3);
    EXPECT_STREQ(prr->rgfd[1].sbName, "a.c");
}

TEST_F(SymArrays, TooDeepBlockNestingFailsTheLoad)
{
    I3wProgram p;
    I3wModule m = Module("a.c", 0x100, 0x1FF);
    I3wFunction *f = &m.functions[0];
    for (int i = 0; i < 25; i++) {
        I3wFunction block;
        block.local = true;
        block.start = 0x100;
        block.last = 0x1FF;
        f->nested = {block};
        // Steps into the block just stored, so the next round nests one level deeper. 25 levels
        // exceed the limit of 20 open blocks.
        f = &f->nested[0];
    }
    p.modules = {m};
    EXPECT_FALSE(Load(p));
    EXPECT_NE(out.text().find("Block nesting too deep or recursive"), std::string::npos) << out.text();
    // Nothing half-built is left behind.
    EXPECT_EQ(prr->sym.base, nullptr);
    EXPECT_EQ(prr->fpAbs, nullptr);
}

TEST(LoaderStacks, APushBeyondTwentyFailsTheLoad)
{
    OutputCapture out;
    ieee_block_reset();
    for (int i = 0; i < IEEE_BLOCK_MAX; i++)
        ieee_block_push(IEEE_CASE_BB6);
    EXPECT_EQ(ieee_block_depth(), 20);
    ieee_cur_offset = 0x1C0;
    bool raised = false;
    try {
        RecoveryPoint rp;
        ieee_block_push(IEEE_CASE_BB6);
    } catch (const QpkUnwind &) {
        raised = true;
    }
    EXPECT_TRUE(raised);
    // The refused push leaves the depth at 20: the limit is checked before anything is stored.
    EXPECT_EQ(ieee_block_depth(), 20);
    EXPECT_EQ(out.text(), "(01C0) Block nesting too deep or recursive (more than 20 open blocks)\n");
    ieee_block_reset();
    EXPECT_EQ(ieee_block_at(0), 0);
    ieee_block_pop();  // popping an empty stack does nothing
    EXPECT_EQ(ieee_block_depth(), 0);

    out.clear();
    SymRecord syms[21];
    for (int i = 0; i < IEEE_FN_STACK_MAX; i++)
        ieee_fn_push(&syms[i]);
    // Still true from the block stack above, so it must be cleared to prove anything about this
    // one.
    raised = false;
    try {
        RecoveryPoint rp;
        ieee_fn_push(&syms[20]);
    } catch (const QpkUnwind &) {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(out.text(), "(01C0) Function nesting too deep or recursive (more than 20 open functions)\n");
    // The top is still the twentieth symbol, so the refused one left no trace. After the reset the
    // stack is empty and a pop gives null.
    EXPECT_EQ(ieee_fn_pop(), &syms[19]);
    ieee_sym_reset();
    EXPECT_EQ(ieee_fn_pop(), nullptr);
    ieee_cur_offset = 0;
}

TEST_F(SymArrays, BasicTypeMapAndPartners)
{
    I3wProgram p;
    p.modules = {Module("a.c", 0x100, 0x1FF)};
    ASSERT_TRUE(Load(p)) << out.text();
    EXPECT_EQ(ieee_basic_map[0], 55);
    EXPECT_EQ(ieee_basic_map[2], 1);
    EXPECT_EQ(ieee_basic_map[34], 34);
    EXPECT_EQ(ieee_basic_map[48], 38);
    EXPECT_EQ(ieee_basic_map[200], 0);
    EXPECT_EQ(ieee_basic_types[1].partner, 34);   // char -> pointer to char
    EXPECT_EQ(ieee_basic_types[5].partner, 38);   // int
    EXPECT_EQ(ieee_basic_types[14].partner, 47);  // address
    EXPECT_EQ(ieee_basic_types[15].partner, 0);   // fract has no pointer row
    EXPECT_EQ(ieee_basic_types[34].partner, 0);
    const SymAuxEntry *aux = (const SymAuxEntry *)prr->aux.base;
    // The aux array begins with the basic types, one entry for each row number. The top six bits
    // hold the type code, and the two bits from bit 9 up are 1 for a pointer. Row 34 is therefore
    // the pointer that row 1 names as its partner.
    EXPECT_EQ(aux[5].w[0] >> 26, 6u);          // Int
    EXPECT_EQ(aux[34].w[0] >> 26, 2u);         // Char ...
    EXPECT_EQ((aux[34].w[0] >> 9) & 3, 1u);    // ... behind a pointer
    EXPECT_EQ((aux[5].w[0] >> 9) & 3, 0u);
}

}  // namespace
