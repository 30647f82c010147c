// Special variables against the simulator with the demo program: the
// registers found first, the current file, function and line of a stopped
// program, the CPU option re-reading the register description, and the
// target module's write of a symbol's address to a named register.
#include <string>

#include "exec/process.h"
#include "cpu/cpu.h"
#include "expr/expr_testing.h"
#include "expr/fetch.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/special.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "instrument/memcache.h"
#include "support/res.h"
#include "symbols/sympos.h"
#include "symbols/symsrc.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/demo.h"
#include "testing/uerror.h"

namespace {

class SpecialSim : public ExprSim {
protected:
    SymModule *demo = nullptr;
    void SetUp() override
    {
        ExprSim::SetUp();
        if (HasFatalFailure())
            return;
        SetIntRes("init_special_max", 4);
        FreeLv(v);
        InitLv(v);
        InitCpuSpecials();
        InitSpecials();
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(PutDemoImage(why)) << why;
        demo = sym_search_module_by_name(v, "demo.c");
        ASSERT_NE(demo, nullptr);
    }
    void TearDown() override
    {
        FreeLv(v);
        DeleteRes("init_special_max");
        FreeCpuSpecials();
        ExprSim::TearDown();
    }
    // Runs from the entry point to the line's first address and makes it
    // the current position.
    void RunTo(int line)
    {
        ADRT at = sym_get_adrs_of_src_line_in_srcfile(v, demo, "demo.c", line);
        ASSERT_NE(at, ADRT_NONE);
        RunProgramTo(at);
        // No source directory is searched here: the module is made current
        // as opening its source would.
        v->pfdCur = demo;
    }
    static SER Named(const char *name)
    {
        SER se = *vseInit;
        se.name = name;
        SetSymTypeSe(&se, stUnresolved);
        return se;
    }
};

TEST_F(SpecialSim, RegistersComeFirstInAnyCase)
{
    for (const char *name : {"$pc", "$PC", "$Pc"}) {
        SER se = Named(name);
        ASSERT_EQ(FSpecialOrCreate(&se, 0), 1) << name;
        EXPECT_EQ(LocKindFSe(&se), lkRegister) << name;
        EXPECT_EQ(se.adr, (ADRT)REG_PC) << name;
    }
    EXPECT_EQ(v->cLv, 0);
}

TEST_F(SpecialSim, TheStoppedProgramsPosition)
{
    RunTo(44);
    SER line = Named("$LINE");
    ASSERT_EQ(FSpecial(&line), 1);
    EXPECT_EQ(AdrFValueSe(&line), 44u);
    EXPECT_EQ(BasicTypeFSe(&line), (unsigned)btAdr);
    SER fn = Named("$PROCEDURE");
    ASSERT_EQ(FSpecial(&fn), 1);
    EXPECT_STREQ(HostTextFSe(&fn), "main");
    SER file = Named("$FILE");
    ASSERT_EQ(FSpecial(&file), 1);
    std::string text = HostTextFSe(&file);
    EXPECT_EQ(text.substr(text.size() >= 6 ? text.size() - 6 : 0), "demo.c") << text;
}

// An assignment to a new "$" name makes a user variable holding the value.
TEST_F(SpecialSim, AUserVariableHoldsWhatIsAssigned)
{
    RunTo(54);
    SER r = *vseInit;
    ASSERT_EQ(ParseExpr("$abc = g_pt.y", &r, 0), 1) << Output();
    EXPECT_EQ(v->cLv, 1);
    SER abc = Named("$ABC");
    ASSERT_EQ(FSpecialOrCreate(&abc, 0), 1);
    EXPECT_STREQ(abc.name, "$ABC");
    EXPECT_EQ(BasicTypeFSe(&abc), (unsigned)btInt);
    EXPECT_EQ(Int32FNht(*ValFSe(nullptr, &abc)), 1764);
    ASSERT_EQ(ParseExpr("$Abc + 1", &r, 0), 1);
    EXPECT_EQ(Int32FNht(r.val), 1765);
}

TEST_F(SpecialSim, TheCpuOptionReadsTheRegistersAgain)
{
    ASSERT_NE(RegDescrTab, nullptr);
    uint8_t info = RegDescrTab[REG_PC].info;
    RegDescrTab[REG_PC].info = (uint8_t)REG_KIND_HIDDEN;
    qpk_options_assign_option("$cpu", "dsp56301");
    EXPECT_EQ(Output(), "cpu=DSP56301\n");
    EXPECT_STREQ(vsbCpuName, "DSP56301");
    EXPECT_EQ(RegDescrTab[REG_PC].info, info);

    // A CPU without a register description is refused; the old one stays.
    std::string error = UErrorText([] { qpk_options_assign_option("$cpu", "DSP99999"); });
    EXPECT_EQ(error.rfind("Can't open register file '", 0), 0u) << error;
    EXPECT_NE(error.find("reg99999.dat"), std::string::npos) << error;
    EXPECT_STREQ(vsbCpuName, "DSP56301");
    SER pc = Named("$pc");
    EXPECT_EQ(FSpecialOrCreate(&pc, 0), 1);
    Output();
}

// A name that is not a memory-mapped register, or no name, writes the
// symbol's address word (one memory unit) to the default address.
TEST_F(SpecialSim, TheSymbolGoesToTheDefaultAddressWithoutARegister)
{
    uint32_t word = 0;
    ASSERT_EQ(get_symbol_value("g_pt", &word), 1);
    ADRT at = X(0x120);
    const char *names[] = {"", nullptr, "$nosuch", "$pc", "$FILE"};
    for (const char *name : names) {
        PutTargetWord(at, 0);
        mem_flush_cache();
        EXPECT_EQ(UErrorText([&] { write_symbol_value_to_SFR("g_pt", name, at); }), "<no error>")
            << (name ? name : "(null)");
        mem_invalidate_cache();
        EXPECT_EQ(GetTargetWord(at), word & 0xFFFFFF) << (name ? name : "(null)");
    }
    EXPECT_EQ(v->cLv, 0);
    Output();
}

// A memory-mapped register's name sends the symbol's address to the
// register's address instead.
TEST_F(SpecialSim, TheSymbolGoesToTheNamedRegistersAddress)
{
    uint32_t word = 0;
    ASSERT_EQ(get_symbol_value("g_pt", &word), 1);
    const int omr = 4;
    ASSERT_STREQ(vrgReg[omr].name, "$OMR");
    RegDescrTab[omr].info = (uint8_t)((RegDescrTab[omr].info & ~7) | REG_KIND_MEMORY);
    RegDescrTab[omr].value = X(0x130);
    ASSERT_EQ(AdrFSFRIndex(omr), X(0x130));
    PutTargetWord(X(0x120), 0);
    PutTargetWord(X(0x130), 0);
    mem_flush_cache();
    EXPECT_EQ(UErrorText([] { write_symbol_value_to_SFR("g_pt", "$OMR", X(0x120)); }), "<no error>");
    mem_invalidate_cache();
    EXPECT_EQ(GetTargetWord(X(0x130)), word & 0xFFFFFF);
    EXPECT_EQ(GetTargetWord(X(0x120)), 0u);
    Output();
}

}  // namespace
