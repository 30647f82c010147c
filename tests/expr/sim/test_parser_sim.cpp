// Expressions parsed and evaluated against the demo program in our
// simulator: run to line 54 of main (and to the first entry into square),
// each text evaluated from that state as the command interpreter would.
#include <string>

#include "cmd/cmd.h"
#include "exec/process.h"
#include "expr/fetch.h"
#include "expr/lookup.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/token.h"
#include "value/ty.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "instrument/services.h"
#include "symbols/sympos.h"
#include "symbols/symsrc.h"
#include "target/adr.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "tests/expr/expr_testing.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/demo.h"
#include "testing/uerror.h"

namespace {

class ParserSim : public ExprSim {
protected:
    SymModule *demo = nullptr;
    void SetUp() override
    {
        ExprSim::SetUp();
        if (HasFatalFailure())
            return;
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(PutDemoImage(why)) << why;
        demo = sym_search_module_by_name(v, "demo.c");
        ASSERT_NE(demo, nullptr);
    }
    void TearDown() override
    {
        vsbCmd = nullptr;
        vtk = tkEnd;
        ExprSim::TearDown();
    }
    // Runs from the entry point to the first time the program reaches at.
    void RunToAddress(ADRT at, const char *function)
    {
        RunProgramTo(at);
        if (HasFatalFailure())
            return;
        ASSERT_NE(v->ppdCur, nullptr);
        ASSERT_STREQ(sym_function_name(v->ppdCur), function);
    }
    void RunTo(int line, const char *function)
    {
        ADRT at = sym_get_adrs_of_src_line_in_srcfile(v, demo, "demo.c", line);
        ASSERT_NE(at, ADRT_NONE);
        RunToAddress(at, function);
    }
    // Parses text as a command's expression.
    static SER Parse(const char *text)
    {
        vsbCmd = text;
        TkNext();
        SER r = *vseInit;
        SeFExpr(&r);
        return r;
    }
    static int64_t Value(const char *text)
    {
        SER r = Parse(text);
        EXPECT_NE(SymTypeFSe(&r), stNil) << text;
        return SignedOf(r.val);
    }
    static std::string ErrorOf(const char *text)
    {
        return UErrorText([&] { Parse(text); });
    }
    // The value of a variable as the target holds it now.
    static int64_t Target(const char *text)
    {
        mem_invalidate_cache();
        return Value(text);
    }
};

TEST_F(ParserSim, ValuesAtLine54)
{
    RunTo(54, "main");
    struct Case {
        const char *text;
        int64_t want;
    } cases[] = {
        {"g_pt.x", 5},
        {"g_pt.y", 1764},
        {"g_table[5]", 30},
        {"*g_ptr", 5},
        {"g_ptr == &g_table[3]", 1},
        {"g_color == BLUE", 1},
        {"(&g_pt)->y", 1764},
        {"&g_pt.y == &g_table[0] - 1", 1},
        {"*&g_pt.y", 1764},
        {"&(&g_pt)->x == &g_pt.x", 1},
        {"sizeof(g_table)", 8},
        {"sizeof(int)", 1},
        {"sizeof(struct point)", 2},
        {"i * 1000000", -8331648},
        {"(long)i * 1000000", 42000000},
        {"*_X:0x11", 1764},
        {"0 ? square(1) : 2", 2},
        {"$in(main)", 1},
        {"$in(square)", 0},
        {"g_table[g_pt.x - 2] + g_pt.x * 2", 5 + 10},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Value(c.text), c.want) << c.text;

    SER at = Parse("main#44");
    EXPECT_EQ(BasicTypeFSe(&at), (unsigned)btAdr);
    EXPECT_EQ(AdrFValueSe(&at), P(0x17B));
    EXPECT_EQ(at.adr, P(0x17B));
}

TEST_F(ParserSim, ErrorsAtLine54)
{
    RunTo(54, "main");
    EXPECT_EQ(ErrorOf("i + square(1)"), "Command line procedure call not supported.");
    EXPECT_EQ(ErrorOf("g_pt->x"), "Please specify a pointer (to e.g. struct) to ->");
    EXPECT_EQ(ErrorOf("$arg(1)"), "$arg not supported");
    EXPECT_EQ(ErrorOf("zz"), "Unknown name 'zz'");
    EXPECT_EQ(ErrorOf("zz#12"), "No symbol information for routine \"zz\" present");
    EXPECT_EQ(ErrorOf("main#99"), "There is no code at that line");
    Output();
    EXPECT_EQ(ErrorOf("5(1)"), "Command line procedure call not supported.");
    EXPECT_EQ(Output(), "Warning: coercing expression into function type.\n");
    EXPECT_EQ(ErrorOf("&$a"), "Operand for '&' incorrect");
    std::string out = Output();
    EXPECT_EQ(out.rfind("Location of ", 0), 0u) << out;
    EXPECT_NE(out.find("reg ["), std::string::npos) << out;
}

// Assignments write the target while the parser reduces: right to left,
// only in the branch of a conditional that is taken, and with both
// operands of a logical operator evaluated.
TEST_F(ParserSim, AssignmentsWriteTheTarget)
{
    RunTo(54, "main");
    EXPECT_EQ(Value("g_pt.x = g_pt.y = 3"), 3);
    EXPECT_EQ(Target("g_pt.x"), 3);
    EXPECT_EQ(Target("g_pt.y"), 3);

    EXPECT_EQ(Value("1 ? g_pt.x = 7 : (g_pt.y = 8)"), 7);
    EXPECT_EQ(Target("g_pt.x"), 7);
    EXPECT_EQ(Target("g_pt.y"), 3);
    EXPECT_EQ(Value("0 ? g_pt.x = 9 : (g_pt.y = 8)"), 8);
    EXPECT_EQ(Target("g_pt.x"), 7);
    EXPECT_EQ(Target("g_pt.y"), 8);

    EXPECT_EQ(Value("0 && (g_color = 0)"), 0);
    EXPECT_EQ(Target("g_color"), 0);
    EXPECT_EQ(Value("g_color = BLUE"), 2);
    EXPECT_EQ(Target("g_color"), 2);

    EXPECT_EQ(Value("g_pt.x = 5"), 5);
    EXPECT_EQ(Value("g_pt.x++"), 5);
    EXPECT_EQ(Value("++g_pt.x"), 7);
    EXPECT_EQ(Target("g_pt.x"), 7);
    EXPECT_EQ(Value("g_pt.x += 3"), 10);
    EXPECT_EQ(Value("g_table[2] -= 1"), 0);
    EXPECT_EQ(Target("g_table[2]"), 0);
    EXPECT_EQ(Value("*g_ptr *= 2"), 10);
    EXPECT_EQ(Target("g_table[3]"), 10);
}

TEST_F(ParserSim, ASlashEndsTheExpressionAndStaysCurrent)
{
    RunTo(54, "main");
    EXPECT_EQ(Value("g_pt.x / 4x"), 5);
    EXPECT_EQ(vtk, 272);
    EXPECT_STREQ(vsbTok, "/");
    EXPECT_STREQ(vsbCmd, " 4x");
}

// A local of a stack level and the local of a named function reach the
// same record as the frame walk of the stopped program gives it.
TEST_F(ParserSim, LocalsOfStackLevelsAndNamedFunctions)
{
    SymProcedure *square = sym_search_function_by_name(v, "square");
    ASSERT_NE(square, nullptr);
    RunToAddress(square->adr, "square");
    struct Case {
        const char *level, *named, *local;
        int st;
    } cases[] = {
        {"1#n", "sum_squares#n", "n", stParam},
        {"2#k", "fill_table#k", "k", stLocal},
        {"3#l", "main#l", "l", stLocal},
    };
    for (const Case &c : cases) {
        // The name lives in the parse's name store until the next parse.
        SER a = Parse(c.level);
        EXPECT_STREQ(a.name, c.local) << c.level;
        SER b = Parse(c.named);
        EXPECT_EQ(SymTypeFSe(&a), c.st) << c.level;
        EXPECT_EQ(a.adr, b.adr) << c.named;
        EXPECT_EQ(LocKindFSe(&a), LocKindFSe(&b)) << c.named;
    }
    EXPECT_EQ(ErrorOf("4#i"), "No such local: i");
    EXPECT_EQ(ErrorOf("main#nothing"), "No such local: nothing");
    EXPECT_EQ(ErrorOf("nofunction#i"), "No such local: i");

    // The values the program holds in each frame at the first call.
    const struct {
        const char *text;
        int64_t want;
    } values[] = {{"1#i", 0}, {"2#k", 1}, {"sum_squares#n", 1}, {"main#l", 100000}};
    for (const auto &c : values)
        EXPECT_EQ(Value(c.text), c.want) << c.text;
}

TEST_F(ParserSim, TheInstrumentsExpressionCallBackParses)
{
    RunTo(54, "main");
    DiExprResultT r{};
    ASSERT_EQ(GdiUdEvalExpression("1.5", &r), DI_OK);
    EXPECT_EQ(r.derKind, DI_EXPR_TEXT);
    EXPECT_STREQ(r.u.szText, "1.5");
    ASSERT_EQ(GdiUdEvalExpression("g_ptr", &r), DI_OK);
    EXPECT_EQ(r.derKind, DI_EXPR_ADDRESS);
    EXPECT_EQ(AdrtFDiAddrT(&r.u.daAddress), X(0x15));
    ASSERT_EQ(GdiUdEvalExpression("g_pt", &r), DI_OK);
    EXPECT_EQ(r.derKind, DI_EXPR_NONE);
}

TEST_F(ParserSim, ParseExprInTheMiddleOfACommand)
{
    RunTo(54, "main");
    vsbCmd = "g_pt.x + 1 rest";
    TkNext();
    SER r = *vseInit;
    EXPECT_EQ(ParseExpr("g_table[4] + zz", &r, 1), 0);
    EXPECT_EQ(ParseExpr("g_table[4]", &r, 1), 1);
    EXPECT_EQ(Int32FNht(r.val), 14);
    // The interrupted command goes on where it stood.
    SER outer = *vseInit;
    SeFExpr(&outer);
    EXPECT_EQ(Int32FNht(outer.val), 6);
    EXPECT_EQ(vtk, tkName);
    EXPECT_STREQ(vsbTok, "rest");
}

}  // namespace
