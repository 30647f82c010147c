// The demo program downloaded into the simulator and run to line 54: its
// variables read back by name as the program stored them, and its types,
// members and enumerators looked up.
#include <cstring>
#include <string>

#include "exec/process.h"
#include "expr/fetch.h"
#include "expr/lookup.h"
#include "value/se.h"
#include "value/ty.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "symbols/sympos.h"
#include "cpu/glue.h"
#include "symbols/symsrc.h"
#include "value/fract.h"
#include "cpu/reg.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/demo.h"
#include "testing/uerror.h"

namespace {

class DemoValues : public ExprSim {
protected:
    SymModule *demo = nullptr;
    void SetUp() override
    {
        ExprSim::SetUp();
        // A fatal failure in the base set-up only ends that function, so it is checked before the
        // demo is loaded into a simulator that may not be open.
        if (HasFatalFailure())
            return;
        std::string why;
        // A demo that cannot be loaded skips the test, while a failed download of a loaded one
        // fails it.
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(PutDemoImage(why)) << why;
        demo = sym_search_module_by_name(v, "demo.c");
        ASSERT_NE(demo, nullptr);
        RunTo(54);
    }
    // Runs from the entry point to the line's first address.
    void RunTo(int line)
    {
        ADRT at = sym_get_adrs_of_src_line_in_srcfile(v, demo, "demo.c", line);
        ASSERT_NE(at, ADRT_NONE);
        RunProgramTo(at);
        if (HasFatalFailure())
            return;
        // main's frame base is the slot of the saved r0, one below r0,
        // which points at the first local.
        RegValue r0 = GetReg(24);
        // Ties the frame base to the register the program uses: with r0 at the first local, adrFP
        // must be X:r0 - 1. The offsets of locals checked in the tests count from this base.
        ASSERT_EQ(v->adrFP, X(UInt32FVal(&r0.value) - 1));
        ASSERT_NE(v->ppdCur, nullptr);
        ASSERT_STREQ(sym_function_name(v->ppdCur), "main");
    }
    static SER Name(const char *name)
    {
        SER se = *vseInit;
        se.name = name;
        SetSymTypeSe(&se, stUnresolved);
        return se;
    }
    static SER Value(const char *name)
    {
        SER se = Name(name);
        // Looks the name up and reads its value. The status check does not end the test, so a
        // caller's own comparison still runs on a value that could not be read.
        GetOrig(&se);
        EXPECT_EQ(se.val.status, nhtDefined) << name;
        return se;
    }
};

TEST_F(DemoValues, LoadingGivesNoEndiannessWarning)
{
    for (const std::string &box : simfake::boxes)
        EXPECT_EQ(box.find("Endianness"), std::string::npos) << box;
    // Nothing has called Output() since the base set-up, so the capture still holds all that
    // loading, downloading and running printed.
    EXPECT_EQ(Output().find("Endianness"), std::string::npos);
}

TEST_F(DemoValues, MainsLocalsReadAsTheProgramStoredThem)
{
    struct Case {
        const char *name;
        int32_t want;
        int st;
    } cases[] = {
        {"c", 97, stLocal}, {"uc", 200, stLocal}, {"s", -3, stLocal}, {"us", 7, stLocal},
        {"i", 42, stLocal}, {"u", 9, stLocal},    {"l", 100000, stLocal}, {"ul", 5, stLocal},
    };
    for (const Case &c : cases) {
        SER se = Value(c.name);
        EXPECT_EQ(SymTypeFSe(&se), c.st) << c.name;
        // The cases include 200 in an unsigned char and -3 in a short, so a wrong sign extension
        // would show.
        EXPECT_EQ(Int32FNht(se.val), c.want) << c.name;
    }
    SER l = Value("l");
    EXPECT_EQ(l.val.ucSize, 48);
    // The saved r0 is at offset 0 and the first local at 1. Six locals of one word fill 1 to 6, so
    // l starts at 7. With two words each for l, ul and f, d starts at 13, as checked below.
    EXPECT_EQ(l.adr, AdrtAddOffset(v->adrFP, 7));

    double f = -1, d = -1;
    SER fs = Value("f");
    HostDoubleFTargetFloat(&f, fs.val, btFloat);
    EXPECT_EQ(f, 0.5);
    SER ds = Value("d");
    HostDoubleFTargetFloat(&d, ds.val, btDouble);
    EXPECT_EQ(d, 0.25);
    EXPECT_EQ(ds.adr, AdrtAddOffset(v->adrFP, 13));
}

TEST_F(DemoValues, GlobalsMembersAndThePointerIntoX)
{
    SER pt = Name("g_pt");
    // Only the address is resolved; each member is then found from it and read by its own ValFSe.
    GetAdr(&pt);
    SER x{};
    ASSERT_EQ(search_next_struct_member_cmd(v, &pt, "x", &x), 1);
    ValFSe(nullptr, &x);
    EXPECT_EQ(Int32FNht(x.val), 5);
    SER y{};
    ASSERT_EQ(search_next_struct_member_cmd(v, &pt, "y", &y), 1);
    ValFSe(nullptr, &y);
    EXPECT_EQ(Int32FNht(y.val), 42 * 42);
    // The message names the variable that was searched, g_pt, and not its tag, point.
    EXPECT_EQ(UErrorText([&] { search_next_struct_member_cmd(v, &pt, "z", &x); }),
              "No such member name \"z\" for \"struct g_pt\"");

    SER color = Value("g_color");
    EXPECT_EQ(Int32FNht(color.val), 2);
    SER ptr = Value("g_ptr");
    EXPECT_EQ(AdrFValueSe(&ptr), X(0x15));
    // The pointer's own qualifier places its target in X memory; the stored word is just the
    // offset 0x15.
    EXPECT_EQ(PqFSe(&ptr, 0), 1);
}

TEST_F(DemoValues, EnumeratorsAndTypesOfTheProgram)
{
    SER color = Name("g_color");
    SER blue = Name("BLUE");
    // The enum is taken from the type of color, and the enumerator's value is written into blue as
    // a 24-bit integer.
    EnumLookup(&color, &blue);
    EXPECT_EQ(Int32FNht(blue.val), 2);
    EXPECT_EQ(blue.val.ucSize, 24);
    SER purple = Name("PURPLE");
    EXPECT_EQ(UErrorText([&] { EnumLookup(&color, &purple); }), "\"PURPLE\" is not defined for \"enum g_color\"");

    // The keyword "union" with the tag point: a union with point's members.
    SER u{};
    ASSERT_EQ(sym_search_named_type_SER(v, "point", &u, SYM_TK_UNION), 1);
    EXPECT_EQ(BasicTypeFSe(&u), (unsigned)btUnion);
    std::string members;
    // The call-back appends each member's name to the string passed as its context, so the result
    // also checks the order of the members.
    sym_iterate_over_all_struct_members(
        v, &u, [](SER *, SymRecord *m, void *c) { *static_cast<std::string *>(c) += m->name; }, &members);
    EXPECT_EQ(members, "xy");
    SymRecord *e = nullptr;
    // The reverse lookup needs the enum's tag. color began unresolved, so its tyRef comes from the
    // EnumLookup calls above, which must run first.
    ASSERT_EQ(sym_search_enumerator_by_value(v, 1, color.tyRef, &e), 1);
    EXPECT_STREQ(e->name, "GREEN");
}

}  // namespace
