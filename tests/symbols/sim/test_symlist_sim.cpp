// The list command over demo.abs in our simulator, stopped at the first
// entry into square (called by sum_squares, fill_table and main) or at line
// 54 of main: the symbol listings and the frames of active functions.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "cmd/cmd.h"
#include "cmd/listcmd.h"
#include "value/se.h"
#include "expr/display.h"
#include "expr/token.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"
#include "symbols/symsrc.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "tests/symbols/sim/demo_sim.h"
#include "tests/symbols/symbols_testing.h"
#include "tests/testing/demo.h"

namespace {

// Runs the list command the way a user would type it and hands back its text. Each test starts at
// the entry of square with the pending output already emptied, so what List returns comes from the
// command alone.
struct DemoList : DemoSimTest {
    void SetUp() override
    {
        OpenDemo(true);
        if (IsSkipped() || HasFatalFailure())
            return;
        // Looks square up here instead of calling RunToFunction: that one calls the base RunTo,
        // which is not virtual, and so would not set the position.
        SymProcedure *square = sym_search_function_by_name(v, "square");
        ASSERT_NE(square, nullptr);
        RunTo(square->adr);
    }
    // RunTo adr with the position set there, at stack level 0.
    void RunTo(ADRT adr)
    {
        DemoSimTest::RunTo(adr);
        // After a failed run the program is not at adr, so the position is left alone.
        if (HasFatalFailure())
            return;
        v->stackLevel = 0;
        SetPosition(v->adrPC);
        // Throws away what the run and SetPosition printed; otherwise it would turn up in front of
        // the next listing.
        TakeOutput();
    }
    // Puts "l " before the words, lets TkNext read the first token, and leaves the rest of the
    // line to ListSomething. If the command throws, the result is "error: " and the message, and
    // any text printed before the error is dropped.
    std::string List(const char *words)
    {
        std::string line = std::string("l ") + words;
        vsbCmd = line.c_str();
        TkNext();
        std::string err = Catch([] { ListSomething(); });
        std::string out = TakeOutput();
        // vsbCmd points into line, which is gone once this method returns, so it must not keep
        // that pointer.
        vsbCmd = "";
        return err.empty() ? out : "error: " + err;
    }
};

TEST_F(DemoList, FunctionsWithTheirIndices)
{
    std::string all = List("p *");
    EXPECT_NE(all.find(" 0: "), std::string::npos) << all;
    EXPECT_NE(all.find(" 1: "), std::string::npos) << all;
    EXPECT_NE(all.find(" 2: "), std::string::npos) << all;
    std::string s = List("p s");
    int index = 0, found = 0;
    // The index counts every function in the table, including those the prefix leaves out. "p s"
    // must therefore show the same numbers as "p *", not a fresh count from 0.
    for (SymProcedure *pd = sym_first_function(v); !sym_is_end_of_functions_table(v, pd); pd = sym_next_function(pd), index++) {
        const char *name = sym_function_name(pd);
        char row[100];
        snprintf(row, sizeof row, "%2d: %-15s  %s\n", index, name, SbFAdr(pd->adr));
        EXPECT_NE(all.find(row), std::string::npos) << row;
        bool wanted = name[0] == 's';
        // Checks both ways: a row has to be there when the name starts with 's' and must be
        // missing when it does not.
        EXPECT_EQ(s.find(row) != std::string::npos, wanted) << row;
        found += wanted;
    }
    // Without this count the loop would also pass on a table that is empty or holds no such names.
    EXPECT_EQ(found, 2);  // square and sum_squares
}

TEST_F(DemoList, GlobalsAndLabels)
{
    std::string g = List("g");
    // A struct is written out with its members and an enum by the name of its value, while the
    // array and the pointer show just an address.
    EXPECT_EQ(g, "---- Globals ----\n"
                 "g_pt = struct point {\n    x = 1;\n    y = 2;\n}\n"
                 "g_table = _X:0x12\n"
                 "g_ptr = _X:0x0\n"
                 "g_color = GREEN\n");
    ASSERT_NE(g.find("---- Globals ----\n"), std::string::npos) << g;
    for (const char *name : {"g_pt", "g_table", "g_ptr", "g_color"})
        EXPECT_NE(g.find(name), std::string::npos) << name << "\n" << g;
    EXPECT_LT(g.find("g_pt"), g.find("g_color")) << g;
    // Cuts the g_color row, with its line end, out of the full listing. The prefix "g_c" must give
    // that same row under the same heading.
    EXPECT_EQ(List("g g_c"), "---- Globals ----\n" + g.substr(g.find("g_color"), g.find('\n', g.find("g_color")) - g.find("g_color") + 1)) << g;
    EXPECT_EQ(List("g zz"), "No global symbols present\n");
    // Without target data only the names and addresses are listed.
    v->fTargetData = 0;
    EXPECT_EQ(List("g"), "No data available - here are the names and addresses\n"
                         "---- Globals ----\n"
                         "g_pt                 @ _X:0x10\n"
                         "g_table              @ _X:0x12\n"
                         "g_ptr                @ _X:0x1A\n"
                         "g_color              @ _X:0x1B\n");
    EXPECT_EQ(List("g zz"), "No data available - here are the names and addresses\n"
                            "No global symbols present\n");
    // Switched back on so that the listings below run with target data again.
    v->fTargetData = 1;

    const std::string globalLabels = "---- Global labels ----\n"
                                     "F_start = _P:0x100\n"
                                     "F_exit = _P:0x104\n"
                                     "F_lc_bs = _X:0x100\n"
                                     "F_lc_ub_qpkbuffer = _X:0x80\n"
                                     "F_lc_ue_qpkbuffer = _X:0xFF\n";
    EXPECT_EQ(List("l"), globalLabels + "\n---- Labels local to module \"demo.c\" ----\n");
    // The prefix narrows the rows but not the headings: the module's heading stays although no
    // label follows it.
    EXPECT_EQ(List("l F_e"), "---- Global labels ----\nF_exit = _P:0x104\n"
                             "\n---- Labels local to module \"demo.c\" ----\n");
    // Without a current module the second heading is replaced by a message. The pointer is saved
    // and put back because the listing after it runs with the module current again.
    SymModule *cur = v->pfdCur;
    v->pfdCur = nullptr;
    EXPECT_EQ(List("l"), globalLabels + "\n---- No local labels in scope\n");
    v->pfdCur = cur;
    // The case of the letter matters: "L" puts the labels of other modules first and then the
    // global ones, and the prefix still leaves out F_start.
    std::string L = List("L F_e");
    EXPECT_EQ(L.find("---- Other modules' labels ----\n"), 0u) << L;
    EXPECT_NE(L.find("\n---- Global labels ----\n"), std::string::npos) << L;
    EXPECT_NE(L.find("F_exit"), std::string::npos) << L;
    EXPECT_EQ(L.find("F_start"), std::string::npos) << L;
}

TEST_F(DemoList, RegistersByPrefixInAnyCase)
{
    std::string lower = List("r a"), upper = List("r A");
    EXPECT_EQ(lower, upper);
    EXPECT_EQ(lower, "$A = 0x00000000000000\n$A0 = 0x000000\n$A1 = 0x000000\n$A2 = 0x00\n$A1B1 = 0x000000000000\n");
    EXPECT_EQ(List("r zz"), "");
    EXPECT_NE(List("r").find("R0"), std::string::npos);
    // These two settings must hold the same values after the register listings as other commands
    // expect, so a listing that changes them on the way has to put them back.
    EXPECT_EQ(vcaseMod, 0);
    EXPECT_EQ(vmode->format, 4);
}

// Several of these listings are checked only for being non-empty or for one word, so their exact
// layout may change without breaking this test.
TEST_F(DemoList, OtherSubsystemsListings)
{
    EXPECT_EQ(List("b"), "No breakpoints set\n");
    EXPECT_EQ(List("a"), "No assertions\n");
    EXPECT_EQ(List("k"), "No kernel present\n");
    EXPECT_NE(List("m"), "");
    EXPECT_NE(List("d"), "");
    EXPECT_NE(List("S").find("demo.abs"), std::string::npos);
    EXPECT_NE(List("s $pc").find("pc"), std::string::npos);
}

// Square is level 0, sum_squares 1, fill_table 2 and main 3. A frame can be named by function, by
// function and level, or by level alone, so "sum_squares", "sum_squares.1" and "1" must all print
// the same locals.
TEST_F(DemoList, FramesOfActiveFunctions)
{
    std::string frame = List("sum_squares");
    EXPECT_EQ(frame, "n = 1\ni = 0\ntotal = 0\n");
    EXPECT_EQ(List("sum_squares.1"), frame);
    EXPECT_EQ(List("1"), frame);
    std::string two = List("2");
    EXPECT_EQ(two, "k = 1\n");
    EXPECT_EQ(List("fill_table"), two);
    // The current function, also after a letter of no listing at the end.
    std::string cur = List("");
    EXPECT_EQ(cur, "v = 0\n");
    EXPECT_EQ(List("q"), cur);
    // "main.0" fails because level 0 is square, and "7" because the levels end at 3. A lone "q"
    // listed the current function above, but in "q;" more text follows the letter, so it is looked
    // up as a function name. In "x nosuch" the letter is passed over and the next word is the name
    // that is reported.
    struct Row {
        const char *words, *want;
    } rows[] = {
        {"main.0", "error: Function 'main' is not at that stack depth"},
        {"7", "error: Not that many levels active on the stack."},
        {"nosuch", "error: No such function, \"nosuch\"."},
        {"q;", "error: No such function, \"q\"."},
        {"x nosuch", "error: No such function, \"nosuch\"."},
    };
    for (const Row &r : rows)
        EXPECT_EQ(List(r.words), r.want) << r.words;
}

TEST_F(DemoList, AFunctionNotOnTheStack)
{
    SymModule *demo = sym_search_module_by_name(v, "demo.c");
    ASSERT_NE(demo, nullptr);
    ADRT at = sym_get_adrs_of_src_line_in_srcfile(v, demo, "demo.c", 54);
    ASSERT_NE(at, ADRT_NONE);
    RunTo(at);
    EXPECT_EQ(List("square"), "error: Function \"square\" is not active on the stack.");
    // One local for each of several basic types, in its default format: a char appears as a quoted
    // letter, while the unsigned char 200 appears as a number.
    EXPECT_EQ(List("main"), "c = 'a'\nuc = 200\ns = -3\nus = 7\ni = 42\nu = 9\nl = 100000\nul = 5\nf = 0.5\nd = 0.25\n");
}

}  // namespace
