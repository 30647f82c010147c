// CPU set-up, memory spaces and address text: the CPU record's sizes, the CPU
// name behind $cpu, memory-space widths, names, keywords and the map for the
// instrument, address texts and their formats, and the frame return address
// from memory or from the hardware stack (with and without its extension).
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cpu/cpu.h"
#include "exec/process.h"
#include "value/se.h"
#include "value/ty.h"
#include "support/avl.h"
#include "support/res.h"
#include "target/target.h"
#include "test_target_fakes.h"

namespace {

// Drives the CPU layer through a target module or through single import functions, and compares
// what it answers with fixed values. The module text is loaded first, because sizes, space names
// and CPU names are read from it; the Hooks class replaces chosen imports for as long as its
// object lives. The return-address tests share the state in tfake: registers, memory and stack
// depths are set before RetFSp runs, and the recorded register and memory writes are checked
// afterwards. W builds the packed addresses used throughout, so expected values carry both space
// and offset.
const char kTdp56k[] = TDP56K_MODULE;
const char kEmpty[] = TDP_TEST_EMPTY_MODULE;

// The space goes into the bits from 27 up and the offset below them: W(1, 0x123) is 0x08000123.
// The cast comes before the shift, so the shift is done in ADRT. An offset of 0x8000000 or more
// would run into the space bits.
ADRT W(int space, uint32_t offset)
{
    return (ADRT)space << 27 | offset;
}

// Fills the given hooks for one test, and clears them again.
class Hooks {
public:
    // Each pair is an import's name and the function to put there. An answer other than 1 from
    // tdp_set_import is reported with that name, so a wrong hook is told apart from a wrong result
    // later in the test.
    explicit Hooks(std::initializer_list<std::pair<const char *, TdpFn>> hooks)
    {
        TdpTableContext ic = {imports, TDP_N_IMPORTS, &root_};
        for (auto &h : hooks)
            EXPECT_EQ(tdp_set_import(h.first, h.second, &ic), 1) << h.first;
    }
    // Undoes the hooks through the same root_ that the constructor handed out, so the imports
    // change back at the end of the scope. Tests that need two sets of hooks put the first in an
    // inner block.
    ~Hooks() { do_fini_call(nullptr, &root_); }

private:
    AVT *root_ = nullptr;
};

// Drops the signature so that differently typed functions fit one table. C++ allows the call only
// after a cast back to the real type, so the function's signature must match the one the import is
// called with.
template <class F> TdpFn Fn(F f)
{
    return reinterpret_cast<TdpFn>(f);
}

class CpuTest : public TargetTest {};

TEST_F(CpuTest, BuiltInCpuNameLabelAndFileNames)
{
    InitCpuSpecials();
    EXPECT_STREQ(CpuNameFCpuSpecial(vrgCpuSpc), "56xxx");
    EXPECT_STREQ(vrgCpuSpc->name, "$cpu");
    EXPECT_EQ(SymTypeFSe(vrgCpuSpc), stUnresolved);
    EXPECT_EQ(LocKindFSe(vrgCpuSpc), lkZrnSystem);
    EXPECT_EQ(BasicTypeFSe(vrgCpuSpc), (unsigned)btChar);
    EXPECT_STREQ(sbRegWinLabel, "56xxx REGISTERS");
    char name[64];
    EXPECT_STREQ(GenCpuDependentFname(name, sizeof name, "reg", ".dat"), "reg56xxx.dat");
    // Six bytes hold five characters and the terminator, so "reg56xxx.dat" is cut to "reg56"
    // instead of running over.
    char small[6];
    EXPECT_STREQ(GenCpuDependentFname(small, sizeof small, "reg", ".dat"), "reg56");
    FreeCpuSpecials();
    EXPECT_EQ(vrgCpuSpc->name, nullptr);
    EXPECT_STREQ(sbRegWinLabel, "SMC88 REGISTERS");
    // A freed $cpu is no longer the CPU special.
    char text[] = "x";
    EXPECT_EQ(SetCpuSpecial(vrgCpuSpc, text), nullptr);
}

TEST_F(CpuTest, SizesComeFromTheModule)
{
    // The empty module gives no sizes, so this half pins the defaults: 4 for the sizes checked and
    // 1 for both orders.
    load_target_dependent_stuff(kEmpty);
    InitCpu();
    EXPECT_EQ(vacpu56k.cbChar, 4);
    EXPECT_EQ(vacpu56k.cbLongFract, 4);
    EXPECT_EQ(vacpu56k.cbMaxValue, 4);
    EXPECT_EQ(vacpu56k.bitFieldOrder, 1);
    EXPECT_EQ(vacpu56k.unitOrder, 1);
    EXPECT_EQ(vacpu56k.sReserved, 10);
    EXPECT_EQ(vacpu56k.lReserved1, -1);
    EXPECT_EQ(vacpu56k.lReserved3, -1);

    reload_target_dependent_stuff(kTdp56k);
    // A reference, not a copy: the table below takes its values from the record as it stands after
    // the reload, so it has to come after that call.
    const CpuTarget &c = vacpu56k;
    struct Case {
        const char *what;
        int got, want;
    } cases[] = {
        {"char", c.cbChar, 3}, {"short", c.cbShort, 3}, {"int", c.cbInt, 3}, {"long", c.cbLong, 6},
        {"longlong", c.cbLongLong, 6}, {"pointer", c.cbPointer, 3}, {"float", c.cbFloat, 6},
        {"double", c.cbDouble, 6}, {"register", c.cbRegister, 3}, {"fract", c.cbFract, 3},
        {"long_fract", c.cbLongFract, 6}, {"base_type_max", c.cbMaxValue, 6},
    };
    for (const Case &k : cases)
        EXPECT_EQ(k.got, k.want) << k.what;
    // The basic types were rebuilt from them.
    EXPECT_EQ(vseInt->val.ucSize, 24);
    // The basic types count bits while the record counts bytes: 6 bytes of long give 48, as 3
    // bytes of int give 24.
    EXPECT_EQ(vseLong->val.ucSize, 48);
}

TEST_F(CpuTest, OurModuleNamesTheFourSpaces)
{
    load_target_dependent_stuff(kTdp56k);
    // The empty entry at index 0 makes the index equal to the space id, so names[s] is the keyword
    // of space s for 1 to 4.
    const char *names[] = {"", "_P", "_X", "_Y", "_L"};
    for (int s = 1; s <= 4; s++) {
        EXPECT_EQ(MauSizeFMemSpace(s), 24) << s;
        EXPECT_EQ(MauOrderFMemSpace(s), 1) << s;
        EXPECT_STREQ(GetMemoryCName(s), names[s]);
        int tk = 0;
        // The four keywords share the token 339; the space is told apart by MemspaceIdxFCpuKw, not
        // by the token.
        EXPECT_EQ(TkFCpuKw(&tk, names[s]), 339);
        EXPECT_EQ(MemspaceIdxFCpuKw(names[s]), s);
        ADRT out = 0;
        // The keyword's space replaces the one already in the address and the offset stays: W(1,
        // 0x123) with keyword 3 becomes W(3, 0x123).
        EXPECT_EQ(*AdrFCpuKwAdr(&out, s, W(1, 0x123)), W(s, 0x123));
    }
    EXPECT_STREQ(GetMemoryCName(5), "");
    EXPECT_STREQ(SbFAdr(W(2, 0x10)), "_X:0x10");
    EXPECT_STREQ(SbExprFAdr(W(4, 0xFFFFFF)), "_L:0xFFFFFF");
    EXPECT_STREQ(SbExprFAdr(W(3, 0)), "_Y:0x0");
    EXPECT_STREQ(SbExprFAdr(W(5, 0x7)), "0x7");

    int count = 0;
    GdiMemorySpaceMapEntry *map = nullptr;
    GdiGetMemorySpaceMap(&count, &map);
    ASSERT_EQ(count, 4);
    for (int i = 0; i < 4; i++) {
        // The map drops the leading underscore, which the + 1 skips here: "_P" is listed as "P".
        EXPECT_STREQ(map[i].szMemSpaceName, names[i + 1] + 1);
        EXPECT_EQ(map[i].dnMemSpaceId, (DiUInt32T)(i + 1));
        EXPECT_EQ(map[i].fGdiSupport, 0);
    }
    // The map belongs to the caller once it is returned and is released with free.
    free(map);

    // Keywords follow the search-case mode.
    int tk = 0;
    EXPECT_EQ(TkFCpuKw(&tk, "_y"), 0);
    // With 0x20 in vcaseMod the lower-case "_y" matches "_Y". It is put back to 0 before the next
    // lookup, as the mode is global.
    vcaseMod = 0x20;
    EXPECT_EQ(TkFCpuKw(&tk, "_y"), 339);
    vcaseMod = 0;
    EXPECT_EQ(UErrorText([] { MemspaceIdxFCpuKw("_Q"); }), "CPU keyword \"_Q\" lookup failed");

    // CPU names of the family, upper-cased on assignment.
    InitCpuSpecials();
    EXPECT_STREQ(CpuNameFCpuSpecial(vrgCpuSpc), "DSP56300");
    char fname[32];
    // Only the end of the CPU name enters the file name: "DSP56300" gives "56300", just as
    // "ANOTHER" gives "OTHER" in the next test, the last five characters in both.
    EXPECT_STREQ(GenCpuDependentFname(fname, sizeof fname, "reg", ".dat"), "reg56300.dat");
    char text[] = "dsp56303";
    {
        OutputCapture out;
        EXPECT_STREQ(SetCpuSpecial(vrgCpuSpc, text), "DSP56303");
        EXPECT_EQ(out.Text(), "");
    }
    // The assignment upper-cases the caller's own buffer, so the argument must be a writable array
    // and not a string literal.
    EXPECT_STREQ(text, "DSP56303");
    EXPECT_STREQ(GetRes("cpu_type"), "DSP56303");
    EXPECT_STREQ(sbRegWinLabel, "DSP56303 REGISTERS");
    FreeCpuSpecials();
}

TEST_F(CpuTest, UnknownCpuNamesAreKeptWithOneWarning)
{
    load_target_dependent_stuff(kTdp56k);
    InitCpuSpecials();
    std::string warnings;
    for (const char *typed : {"my56k", "my56k", "another"}) {
        // A fresh copy for each round, because SetCpuSpecial changes the text in place.
        char text[16];
        snprintf(text, sizeof text, "%s", typed);
        OutputCapture out;
        SetCpuSpecial(vrgCpuSpc, text);
        warnings += out.Text();
    }
    // Three assignments give two lines: the second "my56k" repeats the name already warned about
    // and stays silent.
    EXPECT_EQ(warnings, "Warning: unknown cpu type specified - MY56K\n"
                        "Warning: unknown cpu type specified - ANOTHER\n");
    EXPECT_STREQ(CpuNameFCpuSpecial(vrgCpuSpc), "ANOTHER");
    char fname[32];
    EXPECT_STREQ(GenCpuDependentFname(fname, sizeof fname, "reg", ".dat"), "regOTHER.dat");
    // A name longer than the buffer is cut to 32 characters.
    std::string longName(40, 'Q');
    EXPECT_EQ(std::string(ValidCpuNameFCpuName(longName.c_str())), std::string(32, 'Q'));
    FreeCpuSpecials();
}

TEST_F(CpuTest, CpuNamesOfAbsoluteFiles)
{
    load_target_dependent_stuff(kTdp56k);
    char good[] = "DSP56300";
    EXPECT_EQ(testI3eCpuType(good), 1);
    vfWindows = 1;
    char bad[] = "TMS320C6701_EXTENDED";  // 20 characters
    EXPECT_EQ(testI3eCpuType(bad), 0);
    // The unknown name is cut in the caller's array, from 20 characters to 12, and the message
    // shows the cut form.
    EXPECT_STREQ(bad, "TMS320C6701_");
    EXPECT_EQ(tfake::window, "Unknown target CPU TMS320C6701_ in application\n");
}

TEST_F(CpuTest, MemorySpaceWidthsAndNames)
{
    {
        OutputCapture out;
        EXPECT_EQ(BusSizeFMemSpace(0), 24);
        EXPECT_EQ(out.Text(), "");
    }
    {
        OutputCapture out;
        EXPECT_EQ(MauSizeFMemSpace(0), 24);
        // Space 9 is reported under the name of MauSizeFMemSpace although the bus width was asked
        // for, whereas space 0 gave 24 without a message above.
        EXPECT_EQ(BusSizeFMemSpace(9), 24);
        EXPECT_EQ(out.Text(), "MauSizeFMemSpace(): illegal memory space id 0x0\n"
                              "MauSizeFMemSpace(): illegal memory space id 0x9\n");
    }
    EXPECT_EQ(MauOrderFMemSpace(0), 0);
    EXPECT_EQ(MauOrderFMemSpace(5), 0);
    EXPECT_STREQ(GetMemoryCName(1), "_P");
    EXPECT_STREQ(GetMemoryCName(0), "");
    // Pairs of a space and its basic space: 5 maps to 1, 6 and 9 to 2, 7 and 10 to 3, 8 to 4. The
    // ids 0, 1 and 11 map to themselves.
    int basic[][2] = {{5, 1}, {6, 2}, {9, 2}, {7, 3}, {10, 3}, {8, 4}, {1, 1}, {11, 11}, {0, 0}};
    for (auto &b : basic)
        EXPECT_EQ(BasicMemSpaceFMemSpace(b[0]), b[1]) << b[0];
    // Each row is the unit, the size and the expected result. With unit 3 the sizes go 3, 6, 12,
    // 24, so 7 passes 6 and becomes 12, not 9; 25 is held at 24 and 0 stays 0.
    long rounds[][3] = {{3, 7, 12}, {3, 25, 24}, {3, 0, 0}, {3, 3, 3}, {3, 4, 6}, {2, 8, 8}};
    for (auto &r : rounds)
        EXPECT_EQ(round_up_to_known_MAU_multiple(r[0], r[1]), r[2]) << r[0] << "," << r[1];
    EXPECT_EQ(PqFAdr(W(2, 0)), pqFMemQual(2));
}

const char *KwName(int i)
{
    static const char *const names[] = {"_A", "_B", "_C"};
    return i >= 0 && i < 3 ? names[i] : "";
}
// Gives ids 1, 255 and 3 for keywords 0, 1 and 2. The 255 is what keeps "_B" out of the map and is
// too large for an address.
int KwIndex(int i)
{
    return i == 1 ? 255 : i == 2 ? 3 : 1;
}
int ThreeKeywords()
{
    return 3;
}

TEST_F(CpuTest, KeywordsNotOfferedToTheInstrumentAreLeftOutOfTheMap)
{
    Hooks h({{"get_name_from_memspace", Fn(&KwName)},
             {"get_index_from_memspace", Fn(&KwIndex)},
             {"get_number_of_memspace_keywords", Fn(&ThreeKeywords)}});
    int count = 0;
    GdiMemorySpaceMapEntry *map = nullptr;
    GdiGetMemorySpaceMap(&count, &map);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(map[0].szMemSpaceName, "A");
    EXPECT_EQ(map[0].dnMemSpaceId, 1u);
    EXPECT_STREQ(map[1].szMemSpaceName, "C");
    EXPECT_EQ(map[1].dnMemSpaceId, 3u);
    free(map);

    // A keyword whose id does not fit the space bits falls back to keyword 0.
    OutputCapture out;
    ADRT a = 0;
    // Keyword 1 yields 255, so the id of keyword 0, which is 1, replaces the space 2 and the
    // offset 0x44 is kept.
    EXPECT_EQ(*AdrFCpuKwAdr(&a, 1, W(2, 0x44)), W(1, 0x44));
    EXPECT_EQ(out.Text(), "AdrFCpuKwAdr(): illegal memory space id 255");
}

TEST_F(CpuTest, AddressFormatsMustHoldOneIntegerConversion)
{
    struct Case {
        const char *fmt;
        const char *text;
    } cases[] = {
        {"", "_P:0x1234"},          {"0x%lX", "_P:0x1234"},    {"%06lx", "_P:001234"},
        {"%X", "_P:1234"},          {"$%d", "_P:$4660"},       {"%%%lx", "_P:%1234"},
        {"%s", "_P:0x1234"},        {"%lx %lx", "_P:0x1234"},  {"%n", "_P:0x1234"},
        {"no number", "_P:0x1234"}, {"%*lx", "_P:0x1234"},     {"%9999lx", "_P:0x1234"},
        {"%.8lX", "_P:00001234"},   {"%lld", "_P:4660"},       {"%", "_P:0x1234"},
    };
    for (const Case &c : cases) {
        // The format is copied through "%s" so that its own percent signs are stored as text and
        // not acted on here.
        snprintf(vsbFmt, sizeof vsbFmt, "%s", c.fmt);
        EXPECT_STREQ(SbFAdr(W(1, 0x1234)), c.text) << c.fmt;
        EXPECT_STREQ(SbFOffset(W(1, 0x1234)), c.text) << c.fmt;
        // The same format is passed directly this time, so the check covers both routes. A refused
        // format falls back to 0x%lX, giving 0x1234; an accepted "%lld" gives 4660, the same
        // number in decimal.
        EXPECT_STREQ(SbFFmtAdr(W(1, 0x1234), c.fmt), c.text) << c.fmt;
    }
    EXPECT_STREQ(SbFFmtAdr(W(0, 0xAB), nullptr), "0xAB");
    EXPECT_STREQ(SbExprFAdr(W(1, 0x1234)), "_P:0x1234");
    EXPECT_STREQ(SbExprFAdr(W(0, 0x1234)), "0x1234");
    // A width that would overrun the text is cut at 19 characters.
    snprintf(vsbFmt, sizeof vsbFmt, "%%030lx");
    // The prefix "_P:" and 30 digits would make 33 characters. The doubled percent sign above
    // leaves "%030lx" in vsbFmt.
    EXPECT_EQ(strlen(SbFAdr(W(1, 1))), 19u);
}

const char *LongName(int)
{
    return "_AN_EXTREMELY_LONG_MEMORY_SPACE_NAME";
}

TEST_F(CpuTest, ModuleTextIsBoundedInTheAddressText)
{
    Hooks h({{"get_name_from_memspace", Fn(&LongName)}});
    // The name alone has 36 characters, so the cut at 19 falls inside it and neither the colon nor
    // the offset appears.
    EXPECT_STREQ(SbExprFAdr(W(1, 0x10)), "_AN_EXTREMELY_LONG_");
    EXPECT_EQ(strlen(vsbAdr), (size_t)CB_ADR_TEXT);
}

// The hooks are plain function pointers and cannot carry state, so what they were asked is logged
// at file scope. The test clears the logs before it relies on them.
std::vector<int> askedIndex, askedValue, askedAddress;
// The rows are a register 7, the special codes -2 and -5, and -1 as the end. Past the last row it
// still answers -1, so a walk that missed the end would show up as extra entries in askedIndex.
int ResetIndex(int i)
{
    askedIndex.push_back(i);
    static const int rows[] = {7, -2, -5, -1};
    return i < 4 ? rows[i] : -1;
}
int EndlessIndex(int i)
{
    askedIndex.push_back(i);
    return 3;
}
uint32_t ResetValue(int i)
{
    askedValue.push_back(i);
    return 0x100 + (uint32_t)i;
}
ADRT ResetAddress(int i)
{
    askedAddress.push_back(i);
    return (ADRT)0xFFFF;
}

TEST_F(CpuTest, SoftResetEntriesAreWrittenUpToTheEnd)
{
    askedIndex.clear();
    askedValue.clear();
    askedAddress.clear();
    {
        Hooks h({{"get_soft_reset_register_index", Fn(&ResetIndex)},
                 {"get_soft_reset_register_value", Fn(&ResetValue)},
                 {"get_soft_reset_SFR_address", Fn(&ResetAddress)}});
        // The hooks must still be in place during this call, which is why it sits inside the
        // block.
        PrepareChipBeforeResetProgram();
    }
    EXPECT_EQ(askedIndex, (std::vector<int>{0, 1, 2, 3}));
    // Values are asked for rows 0 to 2, including the negative codes, but not for the ending -1.
    // Only row 1, with code -2, needs an address.
    EXPECT_EQ(askedValue, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(askedAddress, (std::vector<int>{1}));
    // A module whose list never ends is not followed for ever.
    askedIndex.clear();
    Hooks h({{"get_soft_reset_register_index", Fn(&EndlessIndex)}});
    PrepareChipBeforeResetProgram();
    // The index hook keeps answering 3, so the walk stops by its own limit of 256 entries.
    EXPECT_EQ(askedIndex.size(), 256u);
}

// --- Frame return addresses ---------------------------------------------------

class RetFSpTest : public TargetTest {
protected:
    void SetUp() override
    {
        TargetTest::SetUp();
        savedV_ = v;
        // The global record pointer is aimed at the fixture's own zeroed record, and the fake
        // lookup at a function from 0x100 to 0x200, which holds the 0x150 the tests pass as
        // program counter.
        v = &prr_;
        fi_.flags = 0;
        fn_.adr = W(1, 0x100);
        fn_.adrEnd = W(1, 0x200);
        fn_.pfi = &fi_;
        tfake::function = &fn_;
    }
    void TearDown() override
    {
        // prr_ ends with the fixture, so leaving v on it would leave a dangling pointer.
        v = savedV_;
        TargetTest::TearDown();
    }
    // The words written to register 5, in order.
    std::vector<uint32_t> SpWrites() const
    {
        std::vector<uint32_t> w;
        for (auto &r : tfake::regWrites)
            if (r.first == 5)
                w.push_back(r.second);
        return w;
    }

    PRR prr_{};
    PRR *savedV_ = nullptr;
    SymFrameInfo fi_{};
    SymProcedure fn_{};
};

TEST_F(RetFSpTest, NoFunctionGivesNoAddress)
{
    tfake::function = nullptr;
    // 77 is a marker: it must survive, as the position is not written when there is no address to
    // return.
    ADRT pos = 77;
    EXPECT_EQ(RetFSp(W(1, 0x150), W(2, 0x500), ADRT_NONE, &pos), ADRT_NONE);
    EXPECT_EQ(pos, 77u);
}

TEST_F(RetFSpTest, ReturnAddressSavedInMemory)
{
    fi_.flags = SYMFI_RET_SW_STACK;
    fi_.adrVFP = 0x30;
    tfake::mem[W(get_stack_mem_space(), 0x30)] = 0x1234;
    ADRT pos = 77;
    EXPECT_EQ(RetFSp(W(1, 0x150), W(2, 0x500), ADRT_NONE, &pos), W(1, 0x1234));
    EXPECT_EQ(pos, 77u);
    fi_.flags = SYMFI_RET_SW_STACK | SYMFI_REENTRANT;
    tfake::mem[W(2, 0x500)] = 0x1FFABCD;  // masked to the bus
    // The reentrant flag moves the read from the fixed adrVFP to the frame pointer passed in, W(2,
    // 0x500). The word 0x1FFABCD keeps its low 24 bits, 0xFFABCD, and is placed in space 1.
    EXPECT_EQ(RetFSp(W(1, 0x150), W(2, 0x500), ADRT_NONE, &pos), W(1, 0xFFABCD));
}

TEST_F(RetFSpTest, OnChipHardwareStack)
{
    tfake::regs[5] = 0x13;  // flags 1, three entries
    tfake::onchip[3] = {0x11, 0x300};
    tfake::onchip[2] = {0x22, 0x200};
    tfake::onchip[1] = {0x33, 0x100};
    struct Case {
        ADRT pos;
        int d;
        ADRT ret, posOut;
    } cases[] = {
        {ADRT_NONE, 0, W(1, 0x300), W(1, 0x13)},
        {ADRT_NONE, 2, W(1, 0x100), W(1, 0x11)},
        {W(1, 0x13), 0, W(1, 0x200), W(1, 0x12)},
        {W(1, 0x13), 1, W(1, 0x100), W(1, 0x11)},
    };
    for (const Case &c : cases) {
        tfake::regWrites.clear();
        tfake::delta[0] = c.d;
        ADRT pos = 0;
        EXPECT_EQ(RetFSp(W(1, 0x150), 0, c.pos, &pos), c.ret) << c.d;
        // Without a position the walk starts at the stack pointer: entry 3 less 2 is entry 1. With
        // position 0x13 it starts one below: 3 - 1 - 1 is also entry 1. The upper digit of 0x13
        // stays in the result, 0x11.
        EXPECT_EQ(pos, c.posOut) << c.d;
        EXPECT_EQ(tfake::regs[5], 0x13u);
        std::vector<uint32_t> writes = SpWrites();
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[0], 0x10u | (c.posOut & 0xF));
        // Reading an entry means moving the stack pointer to it, so the second write must put the
        // old value back, even when the entry was the top one.
        EXPECT_EQ(writes[1], 0x13u);
    }
}

// A depth beyond the entries on the stack ends the walk: nothing is read,
// the stack pointer is not touched.
TEST_F(RetFSpTest, TooDeepAStackReadEndsTheWalk)
{
    tfake::regs[5] = 0x12;
    // With two entries, the depths reach entry 0 or below (2 - 2, 2 - 3, 1 - 1, 0 - 1, 2 - 1 - 5),
    // and -1 reaches entry 3, above the top.
    struct Case {
        ADRT pos;
        int d;
    } cases[] = {{ADRT_NONE, 2}, {ADRT_NONE, 3}, {W(1, 0x11), 0}, {W(1, 0x10), 0},
                 {ADRT_NONE, -1}, {W(1, 0x12), 5}};
    for (const Case &c : cases) {
        tfake::regWrites.clear();
        tfake::delta[0] = c.d;
        OutputCapture out;
        ADRT pos = 0;
        EXPECT_EQ(RetFSp(W(1, 0x150), 0, c.pos, &pos), ADRT_NONE) << c.d;
        EXPECT_EQ(out.Text(), "Hardware stack delta exceeds stack pointer offset\n");
        EXPECT_TRUE(SpWrites().empty());
        EXPECT_EQ(tfake::regs[5], 0x12u);
    }
}

TEST_F(RetFSpTest, TheStackPointerIsRestoredWhenAReadFails)
{
    tfake::regs[5] = 0x13;
    tfake::delta[0] = 1;  // the read moves the stack pointer to entry 2 first
    tfake::failRead = 9;
    std::string err = UErrorText([] { RetFSp(W(1, 0x150), 0, ADRT_NONE, nullptr); });
    EXPECT_EQ(err, "cannot read register 9");
    EXPECT_EQ(tfake::regs[5], 0x13u);
    std::vector<uint32_t> writes = SpWrites();
    // Guards the call to back(), which is undefined on an empty vector.
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), 0x13u);
}

int ExtensionOn(uint32_t)
{
    return 1;
}
int ExtensionInY(uint32_t)
{
    return 3;
}

class ExtendedStackTest : public RetFSpTest {
protected:
    void SetUp() override
    {
        RetFSpTest::SetUp();
        tfake::regs[5] = 20;     // stack pointer
        tfake::regs[52] = 0x100; // extension pointer
        tfake::regs[55] = 16;    // stack counter
        tfake::bySp[5] = {0xA1, 0xA2};
        tfake::bySp[6] = {0xB1, 0xB2};
        tfake::bySp[10] = {0xC1, 0xC2};
    }
    // Members are built before SetUp and destroyed after TearDown, so the extension is on for the
    // whole test.
    Hooks hooks_{{"stack_extension_is_enabled", Fn(&ExtensionOn)},
                 {"stack_extension_memory_space", Fn(&ExtensionInY)}};
};

TEST_F(ExtendedStackTest, FullStackSpillsIntoTheExtensionMemory)
{
    // The pointer 20 with 16 entries on chip leaves entries 5 to 20 there. Two are spilled, 5 and
    // 6, two words each, so the extension pointer grows by 4 and the counter drops to 14. Entry 6
    // then has its return address, 0xB2, as its second word.
    tfake::delta[0] = 14;  // t = 6: the entry just spilled
    ADRT pos = 0;
    EXPECT_EQ(RetFSp(W(1, 0x150), 0, ADRT_NONE, &pos), W(1, 0xB2));
    EXPECT_EQ(pos, W(1, 6));
    std::vector<std::pair<ADRT, uint32_t>> spilled = {
        {W(3, 0x100), 0xA1}, {W(3, 0x101), 0xA2}, {W(3, 0x102), 0xB1}, {W(3, 0x103), 0xB2}};
    EXPECT_EQ(tfake::memWrites, spilled);
    EXPECT_EQ(tfake::regs[52], 0x104u);
    EXPECT_EQ(tfake::regs[55], 14u);
    EXPECT_EQ(tfake::regs[5], 20u);
}

TEST_F(ExtendedStackTest, EntriesStillOnChip)
{
    tfake::regs[55] = 14;  // nothing to spill
    tfake::delta[0] = 10;  // t = 10, above SP - c = 6
    ADRT pos = 0;
    EXPECT_EQ(RetFSp(W(1, 0x150), 0, ADRT_NONE, &pos), W(1, 0xC2));
    EXPECT_TRUE(tfake::memWrites.empty());
    EXPECT_EQ(tfake::regs[5], 20u);
}

TEST_F(ExtendedStackTest, PositionsOutsideTheStackEndTheWalk)
{
    // From pointer 20 these depths give entries 0, -1 and 21. They are refused before anything is
    // spilled, so no register is written.
    for (int d : {20, 21, -1}) {
        tfake::delta[0] = d;
        tfake::regWrites.clear();
        OutputCapture out;
        EXPECT_EQ(RetFSp(W(1, 0x150), 0, ADRT_NONE, nullptr), ADRT_NONE) << d;
        EXPECT_EQ(out.Text(), "Hardware stack delta exceeds stack pointer offset\n");
        EXPECT_TRUE(tfake::regWrites.empty());
    }
}

}  // namespace
