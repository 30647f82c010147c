// The loader's passes over whole absolute files: the worked least file with
// its module, function, lines, struct global, entry point and load records;
// the driver's messages; repeated load data; malformed files refused
// without harm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/ieeeblk.h"
#include "loader/loader_testing.h"
#include "loader/symarr.h"

namespace {

// Runs the loader over whole files built in memory and checks the tables it fills: modules,
// procedures, lines, symbols and aux entries. The download tests instead open the file directly
// and fetch load records one call at a time, until a call returns 0. The reader's state is global,
// so tests that drive it themselves call ieee_init(0) before they start and again when they are
// done. The remaining tests change or cut the least file and check the messages, the result codes
// and what a refused load leaves behind.
class LeastLoad : public ::testing::Test {
protected:
    LoadedProgram prog;
    // A fatal failure in SetUp keeps gtest from running the test body, so the tables are not
    // looked into after a refused load.
    void SetUp() override { ASSERT_TRUE(prog.Load(i3w_least_program())) << prog.text(); }
};

TEST_F(LeastLoad, ModuleFunctionAndLines)
{
    PRR *p = prog.prr();
    ASSERT_GE(p->hdr.ifdMax, 2);
    SymModule &m = p->rgfd[1];
    ASSERT_NE(m.sbName, nullptr);
    EXPECT_STREQ(m.sbName, "demo.c");
    EXPECT_EQ(m.adrStart, Code(0x100));
    // One past the last address: the function's end record holds 0x105, and both the module and
    // the procedure end at 0x106.
    EXPECT_EQ(m.adrEnd, Code(0x106));
    ASSERT_EQ(p->hdr.ipdMax, 1);
    SymProcedure *main = prog.Pd(0);
    ASSERT_NE(main->psym, nullptr);
    EXPECT_STREQ(main->psym->name, "main");
    EXPECT_EQ(main->adr, Code(0x100));
    EXPECT_EQ(main->adrEnd, Code(0x106));
    EXPECT_EQ(m.ppdFirst, main);
    ASSERT_EQ(main->ilineLim - main->ilineFirst, 3);
    const int32_t lines[3] = {3, 4, 5};
    for (int i = 0; i < 3; i++) {
        SymLineEntry *e = prog.Line(main->ilineFirst + i);
        EXPECT_EQ(e->line, lines[i]);
        // Offsets count from the function's start: the file's line addresses 0x100, 0x102 and
        // 0x104 become 0, 2 and 4.
        EXPECT_EQ(e->offset, (uint32_t)(2 * i));
    }
    // The body starts at the second line: the first lies at the function start.
    EXPECT_EQ(main->adr + prog.Line(main->ilineFirst + 1)->offset, Code(0x102));
    // The symbol tables find main's entry there too.
    EXPECT_EQ(sym_get_function_HLL_start_address(p, main), Code(0x102));
    EXPECT_EQ(m.ilineFirst, main->ilineFirst);
    EXPECT_NE(m.ilineInfo, 0);
    EXPECT_EQ(p->hdr.entrypoint, Code(0x100));
}

TEST_F(LeastLoad, StructGlobalWithItsMembers)
{
    SymRecord *g = prog.Named("g_pt");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(SymTypeFTw(g->type), SYM_ST_GLOBAL);
    EXPECT_EQ(SymClassFTw(g->type), SYM_SC_DATA);
    EXPECT_TRUE(g->type & SYM_TW_E_BIT);
    EXPECT_EQ(g->value, In(2, 0x10));
    EXPECT_GE(prog.Index(g), prog.prr()->hdr.isymGl);
    // A lower aux names a basic-type row, as x's 5 does below. A struct needs aux entries of its
    // own: the first holds the kind in its bits from 26 up, the next the index of the block
    // symbol.
    ASSERT_GE(g->aux, (uint32_t)AUX_array_nr_basic_types);
    SymAuxEntry *tir = prog.Aux((int)g->aux);
    EXPECT_EQ(tir->w[0] >> 26, 12u);
    SymRecord *block = prog.Sym((int)prog.Aux((int)g->aux + 1)->w[0]);
    EXPECT_STREQ(block->name, "point");
    EXPECT_EQ(SymTypeFTw(block->type), SYM_ST_BLOCK);
    EXPECT_EQ(block->value, 2u);
    SymRecord *x = block + 1, *y = block + 2, *end = block + 3;
    EXPECT_STREQ(x->name, "x");
    EXPECT_STREQ(y->name, "y");
    EXPECT_EQ(SymTypeFTw(x->type), SYM_ST_MEMBER);
    EXPECT_EQ(x->value, 0u);
    EXPECT_EQ(y->value, 1u);
    // int is IEEE code 16, basic-type row 5.
    EXPECT_EQ(x->aux, 5u);
    EXPECT_EQ(SymTypeFTw(end->type), SYM_ST_END);
    // Block and end refer to each other: the end holds the block's index, the block the index one
    // past its end, so a walk over the symbols can step across the members.
    EXPECT_EQ(end->aux, (uint32_t)prog.Index(block));
    EXPECT_EQ(block->aux, (uint32_t)prog.Index(end) + 1);
}

TEST_F(LeastLoad, LoadRecordsForDownload)
{
    IeeeFile file(i3w_write(i3w_least_program()));
    ieee_init(0);
    long begin = 0, end = 0;
    ASSERT_EQ(InitIeeeDownload(1, &begin, &end), 1);
    // The range of the load part: from its first section record up to, but not including, the
    // entry point record at 0x153.
    EXPECT_EQ(begin, 0x129);
    EXPECT_EQ(end, 0x153);
    uint8_t *data = nullptr;
    ADRT at = 0;
    ASSERT_EQ(GetIeeeLoadRecord(0, &data, &at), 18);
    EXPECT_EQ(at, In(1, 0x100));
    EXPECT_EQ(data[0], 0x0C);
    EXPECT_EQ(data[17], 5);
    ASSERT_EQ(GetIeeeLoadRecord(0, &data, &at), 6);
    EXPECT_EQ(at, In(2, 0x10));
    EXPECT_EQ(data[5], 2);
    EXPECT_EQ(GetIeeeLoadRecord(0, &data, &at), 0);
    ieee_init(0);
}

TEST(LoadRecords, RepeatedDataComesBackInChunksOfWholeCopies)
{
    I3wProgram p = i3w_least_program();
    I3wBytes ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Ten bytes written 30 times make 300, which come back as 120 + 120 + 60. Each chunk holds
    // whole copies, so the pattern starts anew at its first byte.
    p.loads = {{1, 0x100, ten, 30}};
    IeeeFile file(i3w_write(p));
    ieee_init(0);
    ASSERT_EQ(InitIeeeDownload(1, nullptr, nullptr), 1);
    uint8_t *data = nullptr;
    ADRT at = 0;
    std::vector<int> sizes;
    std::vector<ADRT> addresses;
    for (int n; (n = GetIeeeLoadRecord(0, &data, &at)) > 0;) {
        sizes.push_back(n);
        addresses.push_back(at);
        for (int i = 0; i < n; i++)
            ASSERT_EQ(data[i], ten[(size_t)i % 10]) << "byte " << i;
    }
    EXPECT_EQ(sizes, (std::vector<int>{120, 120, 60}));
    // 3 bytes per 24-bit unit.
    EXPECT_EQ(addresses, (std::vector<ADRT>{In(1, 0x100), In(1, 0x128), In(1, 0x150)}));
    ieee_init(0);
}

// The driver's messages, each from a small variation of the least file.
struct MessageCase {
    const char *name;
    void (*change)(I3wProgram &p, I3wBytes &bytes);
    bool loads;
    const char *message;
};

void AtnRaw(I3wBytes &out, uint32_t attr, std::vector<uint32_t> args)
{
    i3w_name(out, IEEE_NN, 0x40, "");
    i3w_at(out, 'N', 0x40, 0, attr, args);
}

const MessageCase kMessages[] = {
    {"HeaderWithoutModuleBegin",
     [](I3wProgram &, I3wBytes &b) {
         if (!b.empty())
             b[0] = 0xE1;
     }, false, "(0000) Illegal record code 60 in header part\n"},
    {"NotAnAbsoluteProgram",
     [](I3wProgram &p, I3wBytes &) {
         I3wBytes raw;
         // The reader itself accepts attribute 38 with the value 2, so the refusal has to come
         // from the loader's pass.
         AtnRaw(raw, 38, {2});
         p.modules[0].raw = raw;
     },
     false, "not an absolute program\n"},
    {"StartAddressMissing", [](I3wProgram &p, I3wBytes &) { p.hasEntry = false; }, true,
     "Warning: start address missing\n"},
    {"UnknownTypeLetter",
     [](I3wProgram &p, I3wBytes &) { p.modules[0].types.push_back({0x102, "q", 'Q', {}}); }, true,
     "Warning: unknown TY mnemonic 'Q'\n"},
    {"SectionNotAbsolute",
     [](I3wProgram &p, I3wBytes &) { p.sections.push_back({3, ".rel", "CR", -1, 0, 4}); }, true,
     "Warning: section must be asolute\n"},
};

class Messages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(Messages, AreReported)
{
    const MessageCase &c = GetParam();
    I3wProgram p = i3w_least_program();
    I3wBytes none;
    // Called twice, since a case alters either the program or the written bytes. The first call
    // comes before writing and passes an empty vector, which a byte change must test for; the
    // second patches the finished file, when changes to p no longer have an effect.
    c.change(p, none);
    I3wBytes bytes = i3w_write(p);
    c.change(p, bytes);
    LoadedProgram prog;
    EXPECT_EQ(prog.Load(bytes), c.loads) << prog.text();
    EXPECT_NE(prog.text().find(c.message), std::string::npos) << prog.text();
}

INSTANTIATE_TEST_SUITE_P(Driver, Messages, ::testing::ValuesIn(kMessages),
                         [](const testing::TestParamInfo<MessageCase> &i) { return std::string(i.param.name); });

// The pass results themselves, straight from the driver.
TEST(Passes, ResultCodes)
{
    {
        I3wBytes b = i3w_write(i3w_least_program());
        b[0] = 0xE1;
        IeeeFile file(b);
        OutputCapture out;
        ieee_init(0);
        EXPECT_EQ(ProcessIeeeRecords(file.prr(), 2), -1);
    }
    {
        I3wProgram p = i3w_least_program();
        I3wBytes raw;
        AtnRaw(raw, 38, {2});
        p.modules[0].raw = raw;
        IeeeFile file(i3w_write(p));
        OutputCapture out;
        ieee_init(0);
        // This file gets past the header, so the symbol arrays are set up before the pass and the
        // tables freed after it. The block above stops at the first record and does neither.
        InitSymArrays(2, "", 0, 0);
        EXPECT_EQ(ProcessIeeeRecords(file.prr(), 2), -13);
        EXPECT_EQ(out.text(), "not an absolute program\n");
        PrFreeSymbolTables(file.prr());
    }
    ieee_init(0);
}

// Files cut anywhere end the load with an error, never the program, and
// leave the record without tables.
TEST(Malformed, TruncatedFilesFailCleanly)
{
    I3wBytes whole = i3w_write(i3w_least_program());
    // Cuts of 0, 7, 14 and so on up to 343 of the 347 bytes. The first is an empty file; the last
    // ends inside the entry point record, with all debug and load records intact, and must still
    // be refused.
    for (size_t n = 0; n < whole.size(); n += 7) {
        I3wBytes cut(whole.begin(), whole.begin() + (long)n);
        LoadedProgram prog;
        EXPECT_FALSE(prog.Load(cut)) << "cut at " << n;
        EXPECT_EQ(prog.prr()->sym.base, nullptr) << "cut at " << n;
        EXPECT_EQ(prog.prr()->fpAbs, nullptr) << "cut at " << n;
    }
}

}  // namespace
