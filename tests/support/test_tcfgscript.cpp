// Target configuration script lines: alternatives, conditions, assignments,
// quoting and substitution, the "#DO_LOOP" repetition and what malformed or
// hostile scripts do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "support/tcfgscript.h"

namespace {

std::vector<std::string> warnings;
void keep_warning(const char *text) { warnings.push_back(text); }

struct Script : ::testing::Test {
    void (*old_sink)(const char *) = nullptr;
    void SetUp() override
    {
        InitRes();
        DeleteAllRes();
        warnings.clear();
        old_sink = tcfg_warning_sink;
        tcfg_warning_sink = keep_warning;
    }
    void TearDown() override
    {
        tcfg_warning_sink = old_sink;
        DeleteAllRes();
    }
    // Evaluates a line (with its line end, as the reader hands it over).
    static std::string eval(const std::string &line, int execute = 1)
    {
        char *v = tcfg_eval_line((line + "\n").c_str(), execute);
        EXPECT_NE(v, nullptr);
        std::string s = v ? v : "";
        free(v);
        return s;
    }
    static int run(const std::vector<std::string> &lines)
    {
        TcfgScript s;
        for (auto &l : lines) {
            std::string t = l + "\n";
            tcfg_script_append(&s, t.c_str(), t.size());
        }
        return tcfg_run_script(&s);
    }
};

TEST_F(Script, FirstNonEmptyAlternativeIsAssigned)
{
    const char *line = "em_comm_baud = {em_comm_baud} | {#cfg_em_comm_baud} | 9600";
    SetRes("#cfg_em_comm_baud", "19200");
    EXPECT_EQ(eval(line), "19200");
    EXPECT_STREQ(GetRes("em_comm_baud"), "19200");
    DeleteAllRes();
    EXPECT_EQ(eval(line), "9600");
    EXPECT_STREQ(GetRes("em_comm_baud"), "9600");
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Script, ValuesOfLines)
{
    SetRes("x", "X");
    SetRes("b", "B");
    SetRes("aB", "nested");
    struct {
        const char *line, *value;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"word", "word"},
        {"| | c", "c"},
        {"{x}{x}y", "XXy"},
        {"\"a b\"", "a b"},
        {"\"a\\\"b\\\\c\"", "a\"b\\c"},   // escapes inside quotes
        {"a\\b", "a\\b"},                 // a backslash outside quotes is plain
        {"a}b", "a}b"},
        {"{a{b}}", "nested"},
        {"{\"x\"}", "X"},
        {"{ x }", ""},                    // blanks belong to the name
        {"\"|&= {x}\"", "|&= {x}"},
        {"a\r\nb", "ab"},                  // line ends are invisible
        {"{missing} | {x}", "X"},
    };
    for (auto &c : cases)
        EXPECT_EQ(eval(c.line, 0), c.value) << c.line;
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Script, ConditionsAndChains)
{
    EXPECT_EQ(eval("{x} & n = v"), "v");
    EXPECT_EQ(ResHasValue("n"), 0); // x is empty: parsed, not assigned
    SetRes("x", "1");
    eval("{x} & n = v");
    EXPECT_STREQ(GetRes("n"), "v");
    eval("a = {empty} & b"); // the value of '&' is its right side
    EXPECT_STREQ(GetRes("a"), "b");
    eval("p = q = r");
    EXPECT_STREQ(GetRes("p"), "r");
    EXPECT_STREQ(GetRes("q"), "r");
    eval("s = \"two words\"");
    EXPECT_STREQ(GetRes("s"), "two words");
    eval(" = nothing");
    EXPECT_EQ(ResCount(), 6);
    eval("t = v", 0);
    EXPECT_EQ(ResHasValue("t"), 0);
    // Substitutions are read before the line assigns.
    SetRes("c", "old");
    eval("c = {c}+ & d = {c}");
    EXPECT_STREQ(GetRes("c"), "old");
    EXPECT_STREQ(GetRes("d"), "old");
    eval("e = {c} = f"); // assigns f to "old", then to e
    EXPECT_STREQ(GetRes("old"), "f");
    EXPECT_STREQ(GetRes("e"), "f");
}

TEST_F(Script, MalformedLinesWarnAndAssignNothing)
{
    struct {
        const char *line, *warning;
        const char *value;
    } cases[] = {
        {"m = a b", "Warning: Expected end of line in m = a b\n", "a"},
        {"{x} & m = v w", "Warning: Expected end of line in {x} & m = v w\n", "v"},
        {"m b", "Warning: Parse error in m b\n", "m"},
        {"m \"b\" = c", "Warning: Parse error in m \"b\" = c\n", "m"},
        {"\"open", "Warning: Matching '\"' missing in \"open\n", "open"},
        {"\"end\\", "Warning: Char after '\\' missing in \"end\\\n", "end"},
        {"{unclosed", "Warning: Matching '}' missing in {unclosed\n", "unclosed"},
        {"{a{b", "Warning: Matching '}' missing in {a{b\n", "ab"},
    };
    for (auto &c : cases) {
        warnings.clear();
        EXPECT_EQ(eval(c.line), c.value) << c.line;
        ASSERT_FALSE(warnings.empty()) << c.line;
        EXPECT_EQ(warnings[0], c.warning);
    }
    EXPECT_EQ(ResHasValue("m"), 0);
    // A quoted text that is not closed still makes a complete line.
    eval("q = \"a b");
    EXPECT_STREQ(GetRes("q"), "a b");
}

const char *keep_error(const char *text, void *data)
{
    *static_cast<std::string *>(data) = text;
    return text;
}

TEST_F(Script, ColonInANameAbandonsTheRun)
{
    std::string error;
    print_uerror_hook = keep_error;
    print_uerror_hook_data = &error;
    bool unwound = false;
    try {
        RecoveryPoint rp;
        run({"before = 1", "a:b = x", "after = 1"});
    } catch (const QpkUnwind &) {
        unwound = true;
    }
    print_uerror_hook = nullptr;
    print_uerror_hook_data = nullptr;
    EXPECT_TRUE(unwound);
    EXPECT_EQ(error, "Can't define Resource: Name contains a colon");
    EXPECT_STREQ(GetRes("before"), "1");
    EXPECT_EQ(ResHasValue("after"), 0);
}

TEST_F(Script, DoLoopRepeatsTheWholeScript)
{
    SetRes("#flag", "1");
    std::vector<std::string> lines = {"c1 = {c1}x", "#DO_LOOP = {#flag}", "#flag = \"\"", "c2 = {c2}x"};
    EXPECT_EQ(run(lines), 2);
    EXPECT_STREQ(GetRes("c1"), "xx");
    EXPECT_STREQ(GetRes("c2"), "xx");
    // Empty after the first pass: once.
    DeleteAllRes();
    EXPECT_EQ(run(lines), 1);
    EXPECT_STREQ(GetRes("c1"), "x");
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(run({}), 0);
}

TEST_F(Script, EndlessLoopIsStopped)
{
    SetRes("#DO_LOOP", "forever");
    EXPECT_EQ(run({"n = {n}"}), TCFG_MAX_PASSES);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("#DO_LOOP"), std::string::npos);
    // A script without lines does not loop at all.
    warnings.clear();
    EXPECT_EQ(run({}), 0);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Script, GrowingValuesAreStopped)
{
    SetRes("#DO_LOOP", "1");
    SetRes("x", "0123456789abcdef");
    EXPECT_LT(run({"x = {x}{x}"}), TCFG_MAX_PASSES);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Warning: Script produces too much text in x = {x}{x}\n");
    EXPECT_LE(strlen(GetRes("x")), TCFG_TEXT_BUDGET);
}

TEST_F(Script, DeepLinesNeedNoDeepStack)
{
    std::string chain, braces;
    for (int i = 0; i < 200000; i++)
        chain += "n = ";
    chain += "v";
    eval(chain);
    EXPECT_STREQ(GetRes("n"), "v");
    for (int i = 0; i < 200000; i++)
        braces += "{";
    EXPECT_EQ(eval(braces + "z"), "z");
    std::string amps;
    for (int i = 0; i < 200000; i++)
        amps += "a & ";
    EXPECT_EQ(eval(amps + "end"), "end");
}

} // namespace
