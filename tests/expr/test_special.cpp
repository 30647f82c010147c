// Special variables and options without a target: user special variables
// made by their first use, the computed core specials without a program,
// the listing, and the opt command's setting and printing of options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "exec/process.h"
#include "expr/expr_testing.h"
#include "expr/fetch.h"
#include "expr/lookup.h"
#include "expr/monitor.h"
#include "value/se.h"
#include "expr/special.h"
#include "support/output.h"
#include "support/res.h"

namespace {

// Works on the global process record and the global options, so each test starts with an empty
// variable table and known positions, and the options it changes are put back. What the commands
// print is collected in cap.
class Special : public ::testing::Test {
protected:
    PrintCapture cap{};
    // Entry i holds the old value of the option that globals[i] points to, so both arrays must
    // have the same length.
    int saved[8];
    int *globals[8] = {&o_mixedasm, &o_autosrc, &o_symbols, &o_more,
                       &o_asmhex, &o_pipeline, &o_src_line_nr, &o_src_merge_limit};
    void SetUp() override
    {
        for (int i = 0; i < 8; i++)
            saved[i] = *globals[i];
        InitSe();
        // The table is created once and kept for later tests, which is why the variables are freed
        // and set up again every time.
        if (!vrgPr)
            InitProcessTable(1);
        v = vrgPr[0];
        // InitLv takes the size of the variable table from this resource, so it must be set first.
        // Two slots are few enough to test the limit.
        SetIntRes("init_special_max", 2);
        FreeLv(v);
        InitLv(v);
        v->pfdCur = nullptr;
        v->ppdCur = nullptr;
        // Together with the null pointers above, -1 means that there is no current file, function
        // or line.
        v->iline = -1;
        InitSpecials();
        print_hook = print_hook_capture_output;
        print_hook_data = &cap;
    }
    void TearDown() override
    {
        FreeLv(v);
        DeleteRes("init_special_max");
        for (int i = 0; i < 8; i++)
            *globals[i] = saved[i];
        InitSpecials();
        // The hook must be taken out before the buffer is freed, or later output would be written
        // to memory that is gone.
        print_hook = nullptr;
        print_hook_data = nullptr;
        free(cap.text);
    }
    // Returns what was printed since the last call and empties the capture, so each check sees
    // only the output of its own command.
    std::string Output()
    {
        std::string s = cap.text ? std::string(cap.text, (size_t)cap.length) : "";
        free(cap.text);
        // Resetting the record also drops the freed pointer, which TearDown would otherwise free a
        // second time.
        cap = PrintCapture{};
        return s;
    }
    // The record keeps the pointer it is given, so name must outlive it; the tests pass string
    // literals. The symbol type marks the name as still to be looked up.
    static SER Named(const char *name)
    {
        SER se = *vseInit;
        se.name = name;
        SetSymTypeSe(&se, stUnresolved);
        return se;
    }
    // The opt command's assignment: its output, or the error's text.
    std::string Opt(const char *name, const char *value)
    {
        std::string error = UErrorText([&] { qpk_options_assign_option(name, value); });
        // Fetched even after an error, so that output printed before it does not turn up in the
        // next check.
        std::string out = Output();
        return error == "<no error>" ? out : error;
    }
};

TEST_F(Special, AFirstUseMakesAUserVariable)
{
    // Read-only names: the upper-case form must be a copy.
    SER abc = Named("$abc");
    ASSERT_EQ(FSpecial(&abc), 1);
    EXPECT_STREQ(abc.name, "$ABC");
    EXPECT_EQ(BasicTypeFSe(&abc), (unsigned)btInt);
    EXPECT_EQ(LocKindFSe(&abc), lkZrnLocal);
    EXPECT_EQ(SymTypeFSe(&abc), stExprValue);
    // The value lives in the slot the record names.
    v->rgLv[abc.adr].val = NhtFInt32(1764);
    SER again = Named("$ABC");
    ASSERT_EQ(FSpecial(&again), 1);
    EXPECT_EQ(again.adr, abc.adr);
    EXPECT_EQ(SignedOf(*ValFSe(nullptr, &again)), 1764);
    EXPECT_EQ(v->cLv, 1);

    SER unknown = Named("$other");
    // With 0 as the second argument an unknown name is only looked up: the result is 0 and no slot
    // is taken.
    EXPECT_EQ(FSpecialOrCreate(&unknown, 0), 0);
    EXPECT_EQ(v->cLv, 1);
    SER second = Named("$other");
    EXPECT_EQ(FSpecial(&second), 1);
    SER third = Named("$third");
    EXPECT_EQ(UErrorText([&] { FSpecial(&third); }), "Too many locals (> 2)");
    // The refused third name must not be counted.
    EXPECT_EQ(v->cLv, 2);
}

TEST_F(Special, ATableOfNoneAcceptsNoVariable)
{
    // The old table is freed and built again, because a changed limit only takes effect in InitLv.
    FreeLv(v);
    SetIntRes("init_special_max", 0);
    InitLv(v);
    SER se = Named("$x");
    EXPECT_EQ(UErrorText([&] { FSpecial(&se); }), "Too many locals (> 0)");
}

TEST_F(Special, TheCurrentPositionsNeedAProgram)
{
    // The mixed spellings show that these names are recognised in either case.
    const struct {
        const char *name, *error;
    } cases[] = {
        {"$FILE", "No current file"},
        {"$procedure", "No current function"},
        {"$Line", "No current line number"},
    };
    for (const auto &c : cases) {
        SER se = Named(c.name);
        EXPECT_EQ(UErrorText([&] { FSpecial(&se); }), c.error) << c.name;
    }
    // A known name without a value raises its error and must not end up as a new user variable.
    EXPECT_EQ(v->cLv, 0);

    SymModule module{};
    module.sbFile = "demo.c";
    v->pfdCur = &module;
    v->iline = 44;
    SER file = Named("$file");
    ASSERT_EQ(FSpecial(&file), 1);
    EXPECT_STREQ(HostTextFSe(&file), "demo.c");
    EXPECT_EQ(SymTypeFSe(&file), stExprValue);
    SER line = Named("$LINE");
    ASSERT_EQ(FSpecial(&line), 1);
    EXPECT_EQ(BasicTypeFSe(&line), (unsigned)btAdr);
    // The line number is delivered both as the value and in the adr field.
    EXPECT_EQ(AdrFValueSe(&line), 44u);
    EXPECT_EQ(line.adr, 44u);
    // module is a local variable while v lives on, so the pointer must not stay behind.
    v->pfdCur = nullptr;
}

TEST_F(Special, AnUnknownDollarNameBecomesAVariable)
{
    // Without a program "$x" is nothing else: the lookup creates it.
    SER se = Named("$x");
    GetAdr(&se);
    EXPECT_STREQ(se.name, "$X");
    EXPECT_EQ(LocKindFSe(&se), lkZrnLocal);
}

TEST_F(Special, ListingWithoutAProgram)
{
    // A null prefix lists everything. A special without a value is shown with its error text, so
    // one failure does not end the listing.
    ListSpecials(nullptr);
    std::string all = Output();
    EXPECT_EQ(all, "System special variables\n"
                   "$FILE = No current file\n"
                   "$mixedasm = \"ON\"\n"
                   "$autosrc = \"OFF\"\n"
                   "$symbols = \"OFF\"\n"
                   "$more = \"ON\"\n"
                   "$asmhex = \"ON\"\n"
                   "$pipeline = \"OFF\"\n"
                   "$srclinenrs = \"ON\"\n"
                   "$srcmergelimit = \"0\"\n");

    ListSpecials("$L");
    EXPECT_EQ(Output(), "System special variables\n$LINE = No current line number\n");
    ListSpecials("$zz");
    EXPECT_EQ(Output(), "No User or System special variable matches prefix $zz\n");

    SER se = Named("$abc");
    FSpecial(&se);
    v->rgLv[se.adr].val = NhtFInt32(7);
    // The prefix is compared with case, so $A finds $ABC but not $asmhex or $autosrc.
    ListSpecials("$A");
    EXPECT_EQ(Output(), "User special variables\n$ABC = 7\n");
    // After system variables a blank line comes first.
    ListSpecials("$");
    std::string both = Output();
    EXPECT_NE(both.find("\n\nUser special variables\n$ABC = 7\n"), std::string::npos) << both;
}

TEST_F(Special, OptionsAreSetFromTexts)
{
    // The rows build on one another. A refused text keeps the old setting, which is then printed:
    // after 3 has been set, -1, 4x and a number too large for an int all still print 3.
    const struct {
        const char *name, *value, *printed;
        int *global;
        int after;
    } cases[] = {
        {"$mixedasm", "off", "mixedasm=OFF\n", &o_mixedasm, 0},
        {"$mixedasm", "maybe", "mixedasm=OFF\n", &o_mixedasm, 0},
        {"$mixedasm", "On", "mixedasm=ON\n", &o_mixedasm, 1},
        {"$more", "always", "more=ALWAYS\n", &o_more, 2},
        {"$more", "off", "more=OFF\n", &o_more, 0},
        {"$srcmergelimit", "3", "srcmergelimit=3\n", &o_src_merge_limit, 3},
        {"$srcmergelimit", "-1", "srcmergelimit=3\n", &o_src_merge_limit, 3},
        {"$srcmergelimit", "4x", "srcmergelimit=3\n", &o_src_merge_limit, 3},
        {"$srcmergelimit", "99999999999", "srcmergelimit=3\n", &o_src_merge_limit, 3},
        {"$symbols", "on", "symbols=ON\n", &o_symbols, 1},
        {"$srclinenrs", "OFF", "srclinenrs=OFF\n", &o_src_line_nr, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Opt(c.name, c.value), c.printed) << c.name << " = " << c.value;
        EXPECT_EQ(*c.global, c.after) << c.name << " = " << c.value;
    }
    // Setting an option also writes it to a resource, on and off as TRUE and FALSE and the merge
    // limit as a number.
    EXPECT_EQ(GetIntRes("srcwin_src_merge_limit"), 3);
    EXPECT_STREQ(GetRes("srcwin_symbolic_asm"), "TRUE");
    EXPECT_STREQ(GetRes("srcwin_src_line_nrs"), "FALSE");
    EXPECT_EQ(Opt("$nosuch", "on"), "error: unknown option name specified");
    EXPECT_EQ(UErrorText([] { qpk_options_print("$nosuch", 0); }), "error: unknown option name specified");
    // $FILE is computed, not stored, so assigning to it yields null.
    EXPECT_EQ(SetCoreSpecial("$FILE", "x"), nullptr);

    // The lookup sees the option's text.
    SER se = Named("$symbols");
    ASSERT_EQ(FSpecial(&se), 1);
    EXPECT_STREQ(HostTextFSe(&se), "ON");
    // The resources are global and would otherwise carry these settings into later tests.
    DeleteRes("srcwin_src_merge_limit");
    DeleteRes("srcwin_symbolic_asm");
    DeleteRes("srcwin_src_line_nrs");
}

TEST_F(Special, EveryOptionIsPrinted)
{
    qpk_options_print_all();
    std::string out = Output();
    // Searching backwards from position 0 can match only there, so this checks how the output
    // begins.
    EXPECT_EQ(out.rfind("mixedasm=ON\nautosrc=OFF\nsymbols=", 0), 0u) << out;
    // The leading line break makes sure that each name starts a line of its own.
    for (const char *name : {"more=", "asmhex=", "pipeline=", "srclinenrs=", "srcmergelimit="})
        EXPECT_NE(out.find(std::string("\n") + name), std::string::npos) << name;
    EXPECT_EQ(out.find('$'), std::string::npos) << out;
}

// A record taken for a new program has no user variables, and the
// monitors of the old program are gone.
TEST_F(Special, ANewProgramsRecordStartsEmpty)
{
    SER se = Named("$abc");
    FSpecial(&se);
    InitMon();
    InsertMon("g_pt.x", 6);
    // Discards whatever the monitor calls printed, so that the last check sees only the output of
    // PrFAlloc.
    Output();
    // With a table of one record, PrFAlloc has to reuse v, which is the case tested here.
    ASSERT_EQ(vcPrMax, 1);
    PRR *p = PrFAlloc("other.abs");
    ASSERT_EQ(p, v);
    EXPECT_EQ(v->cLv, 0);
    // The variables are gone but the table keeps its room for two, as set by the fixture's
    // resource.
    EXPECT_EQ(v->cLvMax, 2);
    EXPECT_EQ(Output(), "Deleting monitors\n");
    EXPECT_EQ(vcMon, 1);
}

}  // namespace
