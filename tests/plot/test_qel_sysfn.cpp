// The system functions of transform and screen scripts, run through the
// graph commands: argument tests and getters with their bounds, points,
// printing to the command output or into the drawing text, the formatted
// array, the window's measures, "internal" and the argument view it builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph_testing.h"
#include "plot/qel_buffer.h"
#include "plot/qel_sysfn.h"

namespace {

// Scripts run along two paths. Transform runs a text as the data script and returns the command
// output; Screen puts it over the single point of points.qel and returns the drawing text. Both
// rewrite their script file and empty the output before the run, so a test can call them
// repeatedly. The buffer $u with 30, 55 and 91 serves as an argument.
class SysFn : public GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        qel_buffer *b = qel_buffer_set_size("$u", 3);
        b->values[0] = 30;
        b->values[1] = 55;
        b->values[2] = 91;
        Write("points.qel", "{ add_point(1, 2); }");
    }
    void TearDown() override
    {
        qel_buffer_delete("$u");
        GraphTest::TearDown();
    }
    // Runs the transform text with the arguments; the command output.
    std::string Transform(const std::string &text, std::vector<std::string> args = {},
                          int *ok = nullptr)
    {
        Write("t.qel", text);
        out.clear();
        int r = Graph("g", "t.qel", args);
        if (ok)
            *ok = r;
        return out;
    }
    // Runs the screen text over one point; the drawing text ("<none>"
    // without one) and, in output, what the command output got.
    std::string Screen(const std::string &text, std::vector<std::string> args = {})
    {
        // A fresh window: no screen script of an earlier call runs.
        sgw_close_window("g");
        Write("s.qel", text);
        EXPECT_EQ(Graph("g", "points.qel"), 1);
        EXPECT_EQ(GraphM("g", "s.qel", 1, args), 1);
        out.clear();
        Pump();
        graph_win_data *r = Open("g");
        return r && r->drawing_text ? r->drawing_text : "<none>";
    }
};

TEST_F(SysFn, ArgumentNumbersOutOfBoundsStopTheScript)
{
    int ok = 1;
    // Arguments are numbered from 1. The first call prints 1, the call with 0 ends the run, and
    // outd(9) is not reached, which the missing digit 9 proves.
    std::string o = Transform("{ outd(is_double_arg(1)); outd(is_double_arg(0)); outd(9); }",
                              {"2"}, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(o.substr(0, 1), "1");
    EXPECT_NE(o.find("<WARN> is_double_arg(0): out of bounds\n"), std::string::npos) << o;
    EXPECT_EQ(o.find('9'), std::string::npos) << o;
    o = Transform("{ outd(is_double_arg(n_args + 1)); outd(9); }", {"2", "\"s"}, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_NE(o.find("<WARN> is_double_arg(3): out of bounds\n"), std::string::npos) << o;
    EXPECT_EQ(o.find('9'), std::string::npos) << o;
    o = Transform("{ outd(get_string_arg(n_args + 1)); }", {"2", "\"s"}, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_NE(o.find("<WARN> get_string_arg(3): out of bounds\n"), std::string::npos) << o;
}

TEST_F(SysFn, ArgumentKindsAndValues)
{
    std::string o = Transform(
        "{ int i; for (i = 1; i <= n_args; i++) {"
        "    outd(is_double_arg(i)); outd(is_string_arg(i)); outd(is_buffer_arg(i)); }"
        "  printf(\" %f %s %f %d\", get_double_arg(1), get_string_arg(2),"
        "         get_buffer_arg(3)[1], upperbound(get_buffer_arg(3))); }",
        {"2.5", "\"two words", "$u"});
    // The loop prints three flags per argument: 100 for the number, 010 for the text and 001 for
    // the buffer. Arrays count from 0 although arguments count from 1, so index 1 of $u is 55, and
    // upperbound gives the number of elements, 3.
    EXPECT_EQ(o, "100010001 2.500000 two words 55.000000 3");
}

TEST_F(SysFn, AGetterOfTheWrongKindFailsWithoutAWarning)
{
    int ok = 1;
    // Argument 1 exists, so the bounds check passes and the failure comes from its kind alone; it
    // surfaces as the general evaluation message.
    std::string o = Transform("{ get_double_arg(1); }", {"\"s"}, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(o.find("out of bounds"), std::string::npos) << o;
    EXPECT_NE(o.find("Evaluation of expression failed"), std::string::npos) << o;
}

TEST_F(SysFn, AddPointTakesCardinals)
{
    ASSERT_EQ(Graph("g", "points.qel"), 1);
    Pump();
    graph_win_data *r = Open("g");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->points->count, 1);
    EXPECT_EQ(r->points->x[0], 1.0);
    EXPECT_EQ(r->points->y[0], 2.0);
    int ok = 1;
    Transform("{ add_point(1); }", {}, &ok);
    EXPECT_EQ(ok, 0);
    Transform("{ add_point(\"a\", 1); }", {}, &ok);
    EXPECT_EQ(ok, 0);
}

TEST_F(SysFn, PrintfGoesToTheOutputInATransformAndIntoTheTextOnAScreen)
{
    EXPECT_EQ(Transform("{ printf(\"%d-%s\\n\", 4, \"x\"); }"), "4-x\n");
    EXPECT_EQ(Screen("{ printf(\"line %d\\n\", 7); printf(\"end\"); }"), "line 7\nend");
    EXPECT_EQ(out, "");
    // Debug mode copies what the script prints to the command output behind a "<script> " prefix;
    // the drawing text stays the same as without it.
    qel_graph_window_set_debug_mode("1");
    EXPECT_EQ(Screen("{ printf(\"line %d\\n\", 7); }"), "line 7\n");
    EXPECT_EQ(out, "<script> line 7\n");
}

TEST_F(SysFn, AprintfFillsTheArrayAndCutsWithoutATerminator)
{
    // Three elements take the codes of a, b and c, and the rest of the text is dropped with no
    // zero written. The variable z, declared after the array, keeps its 7, so nothing ran past the
    // end.
    EXPECT_EQ(Screen("{ int a[3]; int z; z = 7; aprintf(a, \"%s\", \"abcdef\");"
                     "  printf(\"%d %d %d %d\", a[0], a[1], a[2], z); }"),
              "97 98 99 7");
    // A text that fits is terminated: "A" writes 65 and 0, and a[2] keeps its 5. The call returns
    // the array itself, so upperbound can be applied to the result.
    EXPECT_EQ(Screen("{ int a[3]; a[2] = 5; printf(\"%d\", upperbound(aprintf(a, \"%c\", 65)));"
                     "  printf(\" %d %d %d\", a[0], a[1], a[2]); }"),
              "3 65 0 5");
    EXPECT_EQ(Screen("{ double d[3]; aprintf(d, \"x\"); }"), "<none>");
    EXPECT_EQ(Screen("{ int a[3]; aprintf(a); }"), "<none>");
}

TEST_F(SysFn, WindowMeasures)
{
    EXPECT_EQ(Screen("{ printf(\"%d %d %d %d %d %d\", get_attr(\"draw-area-x-size\"),"
                     "  get_attr(\"draw-area-y-size\"), get_attr(\"x-scrollbar-size\"),"
                     "  get_attr(\"y-scrollbar-low\"), get_attr(\"y-scrollbar-high\"),"
                     "  get_attr(\"selection-available\")); }"),
              "400 300 16384 16383 16384 0");
    // The width is that of the formatted text, not of the format: "12:ab" has five characters and
    // measures 30.
    EXPECT_EQ(Screen("{ printf(\"%d %d %d %d\", get_text_attr(\"leading\", \"\"),"
                     "  get_text_attr(\"ascent\", \"\"), get_text_attr(\"descent\", \"\"),"
                     "  get_text_attr(\"width\", \"%d:%s\", 12, \"ab\")); }"),
              "0 10 3 30");
    EXPECT_EQ(Screen("{ printf(\"%d\", get_attr(\"bogus\")); }"), "<none>");
    EXPECT_EQ(Screen("{ printf(\"%d\", get_text_attr(\"bogus\", \"x\")); }"), "<none>");
    EXPECT_EQ(Screen("{ printf(\"%d\", get_text_attr(\"width\")); }"), "<none>");
}

TEST_F(SysFn, ScreenArgumentsAreNumbersAndTexts)
{
    EXPECT_EQ(Screen("{ printf(\"%d%d%d %f %s\", is_double_arg(1), is_string_arg(2),"
                     "  is_buffer_arg(1), get_double_arg(1), get_string_arg(2)); }",
                     {"1.5", "\"t"}),
              "110 1.500000 t");
}

TEST_F(SysFn, InternalTakesOneNameInATransform)
{
    int ok = 1;
    std::string o = Transform("{ outd(internal(\"x_t\", 1)); }", {"$u", "0", "1"}, &ok);
    EXPECT_EQ(ok, 0);
    // A name that is no built-in transform gives 0.
    EXPECT_EQ(Transform("{ outd(internal(\"no_such\")); }", {"$u"}), "0");
    EXPECT_EQ(Screen("{ printf(\"%d\", internal(\"no_such\", x, y)); }"), "0");
    EXPECT_EQ(Screen("{ printf(\"%d\", internal(\"no_such\", x)); }"), "<none>");
}

// The global block of a run as the binders leave it.
struct Block {
    qel_block_scope_data global = {};
    Block() { qel_block_entry(&global, nullptr, 0, 0); }
    ~Block() { qel_block_exit(&global, nullptr, 0); }
    void Put(const char *name, const qel_value &value)
    {
        // Inserting returns the table to use from now on, so it must be stored back. The test
        // below overwrites its value after each Put and still expects the earlier ones, so an
        // entry must not refer to the caller's variable.
        global.symbol_table = qel_insert_symbol_table_entry(global.symbol_table, name, &value);
    }
    void Cardinal(const char *name, int32_t n)
    {
        qel_value v = {};
        qel_set_const_cardinal(&v, n);
        Put(name, v);
    }
};

TEST_F(SysFn, TheArgumentViewOfInternal)
{
    // The view hands out this very array and makes no copy, as the address check below shows, so
    // it has to outlive the block.
    double values[2] = {1, 2};
    {
        Block b;
        b.Cardinal("n_args", 3);
        qel_value v = {};
        qel_set_const_floating_point(&v, 2.5);
        b.Put("arg1", v);
        qel_set_const_string(&v, "txt");
        b.Put("arg2", v);
        qel_set_floating_point_ary(&v, 0, 2, values);
        b.Put("arg3", v);
        // Arguments sit at their own numbers, 1 to n, and slot 0 stays unused; hence one entry
        // more than the limit.
        compiled_script_arg view[QEL_MAX_VIEW_ENTRIES + 1] = {};
        ASSERT_EQ(qel_setup_script_args(&b.global, view), 3);
        EXPECT_EQ(view[1].kind, QEL_VIEW_NUMBER);
        EXPECT_EQ(view[1].number, 2.5);
        EXPECT_EQ(view[2].kind, QEL_VIEW_STRING);
        EXPECT_STREQ(view[2].text, "txt");
        EXPECT_EQ(view[3].kind, QEL_VIEW_BUFFER);
        EXPECT_EQ(view[3].values, values);
        EXPECT_EQ(view[3].count, 2);
    }
    {
        // A cardinal argument is not one of the kinds a script is given.
        qel_clear_warnings();
        Block b;
        b.Cardinal("n_args", 1);
        b.Cardinal("arg1", 4);
        compiled_script_arg view[QEL_MAX_VIEW_ENTRIES + 1] = {};
        EXPECT_EQ(qel_setup_script_args(&b.global, view), 0);
        EXPECT_EQ(qel_get_n_warnings(), 1);
        qel_clear_warnings();
    }
    // One argument above the limit would need index QEL_MAX_VIEW_ENTRIES + 1, which the view does
    // not have, so such a count must be refused before any slot is filled.
    for (int n : {0, -1, QEL_MAX_VIEW_ENTRIES + 1}) {
        Block b;
        b.Cardinal("n_args", n);
        compiled_script_arg view[QEL_MAX_VIEW_ENTRIES + 1] = {};
        EXPECT_EQ(qel_setup_script_args(&b.global, view), 0) << n;
    }
    {
        Block b;
        b.Cardinal("n_args", 2);
        qel_value v = {};
        qel_set_const_floating_point(&v, 1);
        b.Put("arg1", v);  // arg2 missing
        compiled_script_arg view[QEL_MAX_VIEW_ENTRIES + 1] = {};
        // A gap in the arguments refuses the whole view; it is not shortened to the one that was
        // found.
        EXPECT_EQ(qel_setup_script_args(&b.global, view), 0);
    }
}

} // namespace
