// Plot scripts run end to end: operators, calls, statements, the formatter,
// the system functions, the limits and interruption.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "plot/qel_eval.h"
#include "plot/qel_run.h"
#include "plot/qel_tuple.h"
#include "support/error.h"
#include "support/sys.h"
#include "tests/plot/script_run.h"
#include "tests/plot/warnings.h"

namespace {

const char *const kFails = nullptr;

struct ExprCase {
    const char *expression;
    const char *printed; // outd of the value, or kFails
};

TEST(QelOperators, ValuesOfExpressions)
{
    // Division cuts toward zero, so -7/2 is -3 and the remainder keeps the dividend's sign.
    // Results outside 32 bits wrap, also for -2147483648/-1, which traps as a plain division on
    // some processors. A shift count is taken modulo 32: 33 counts as 1, giving 2. ! and ~ cut a
    // floating operand first, so ~1.9 is ~1. Precedence is that of C: 8 & 12 is 8, 6 ^ 3 is 5, and
    // 5 | 8 is 13.
    const ExprCase cases[] = {
        {"7/2", "3"},
        {"-7/2", "-3"},
        {"-7%2", "-1"},
        {"7/0", kFails},
        {"7.0/0", kFails},
        {"7%0", kFails},
        {"2147483647+1", "-2147483648"},
        {"-(-2147483648)", "-2147483648"},
        {"65536*65536", "0"},
        {"-2147483648/-1", "-2147483648"},
        {"-2147483648%-1", "0"},
        {"1<<33", "2"},
        {"-8>>1", "-4"},
        {"1<2.5", "1"},
        {"2.5<1", "0"},
        {"!0.5", "1"},
        {"~1.9", "-2"},
        {"2 && 3", "1"},
        {"6 ^ 3 | 8 & 12", "13"},
        {"\"x\" + 1", kFails},
        {"\"abc\"[3]", "0"},
        {"\"abc\"[1]", "98"},
    };
    for (const ExprCase &c : cases) {
        ScriptRun r = run_script(std::string("{ outd(") + c.expression + "); }");
        if (c.printed) {
            EXPECT_EQ(r.ok, 1) << c.expression << "\n" << r.output;
            EXPECT_EQ(r.output, c.printed) << c.expression;
        } else {
            EXPECT_EQ(r.ok, 0) << c.expression;
            // A failed run prints this line first; matching it at position 0 also shows that outd
            // printed nothing before the failure.
            EXPECT_EQ(r.output.rfind("eval statements failed\n", 0), 0u) << c.expression;
        }
    }
    // One floating operand makes the operation floating. The minus of -0.0 survives the product
    // with 1, which an integer zero on the way would lose.
    ScriptRun r = run_script("{ outf(7/2.0); outf(-0.0 * 1); }");
    EXPECT_EQ(r.output, "3.500000-0.000000");
}

TEST(QelOperators, TableRowsStandAtTheirIds)
{
    for (int i = 0; i < QEL_OPERATOR_COUNT; i++) {
        const qel_operator &row = qel_operators[i];
        // A row's id has to equal its index, because rows are fetched as qel_operators[id]; a row
        // inserted without renumbering would shift the operators behind it.
        EXPECT_EQ(row.id, i);
        EXPECT_EQ(row.second_id, i);
        EXPECT_EQ(row.hook != nullptr, i == 31 || i == 32) << row.name;
        // Unary rows evaluate through the unary routine, all others through the binary one.
        EXPECT_EQ(row.binary_routine, row.kind == QEL_OPKIND_UNARY ? nullptr : row.binary_routine);
        // Where the rule does not apply to a row, the routine is compared with itself, so what is
        // required is that the routine of the other kind is null.
        EXPECT_EQ(row.unary_routine, row.kind == QEL_OPKIND_UNARY ? row.unary_routine : nullptr);
    }
    EXPECT_STREQ(qel_operators[QEL_OP_OR_ASSIGN].name, "|=");
    EXPECT_STREQ(qel_operators[QEL_OP_QUAL_X + 3].name, "_P:");
    for (int id : {0, 1, 11, 12, 45, 46, 47, 48})
        EXPECT_TRUE(!qel_operators[id].unary_routine && !qel_operators[id].binary_routine) << id;
}

TEST(QelOperators, ShortCircuitSkipsTheRightOperand)
{
    // f prints 9 when it runs, so a 9 in the output is a call. 0 && f() gives 0 and 2 || f() gives
    // 1 without one; 1 && f() prints 9 and then its value 1.
    ScriptRun r = run_script("{ sub int f() { outd(9); return 1; } outd(0 && f()); outd(2 || f());"
                             " outd(1 && f()); }");
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.output, "0191");
}

TEST(QelOperators, AssignmentsAndIncrements)
{
    // 7 /= 2.0 is 3.5, stored in an int as 3. Then i++ yields 7 and leaves 8, ++i yields 9, i--
    // yields 9 and leaves 8, --i yields 7. % works on integers even for a double: 7.5 becomes 7,
    // and 7 % 3 is 1.000000.
    ScriptRun r = run_script("{ int i; double x; i = 7; i /= 2.0; outd(i); i = 7; outd(i++);"
                             " outd(i); outd(++i); outd(i--); outd(--i); x = 7.5; x %= 3;"
                             " outf(x); x++; outf(x); i = 3; i |= 4; outd(i); }");
    EXPECT_EQ(r.ok, 1) << r.output;
    EXPECT_EQ(r.output, "3789971.0000002.0000007");
    // A failing compound assignment leaves the variable alone.
    r = run_script("{ int i; i = 5; i /= 0; }");
    EXPECT_EQ(r.ok, 0);
    r = run_script("{ int i; i = 5; sub int f(int* p) { p[0] /= 0; return 0; } outd(i); }");
    EXPECT_EQ(r.output, "5");
    // Constants, strings and functions cannot be assigned.
    for (const char *s : {"{ 1 = 2; }", "{ \"a\" = 2; }", "{ sin = 2; }", "{ 3++; }"})
        EXPECT_EQ(run_script(s).ok, 0) << s;
}

TEST(QelOperators, IndexingAndPointers)
{
    // Index 0 through the pointer &a[2] is a[2], and *a is a[0]. a[9]++ leaves 1, which rests on a
    // new array starting out as zeros.
    ScriptRun r = run_script("{ int a[10]; double d[2]; (&a[2])[0] = 5; outd(a[2]); *a = 4;"
                             " outd(a[0]); d[1] = 2.5; outf(*(&d[1])); a[9]++; outd(a[9]); }");
    EXPECT_EQ(r.ok, 1) << r.output;
    EXPECT_EQ(r.output, "542.5000001");
    // The upperbound in the message is the element count, one past the last valid index. "abc" has
    // 4 elements with its end byte, so index 3 is readable and 4 is refused.
    const struct {
        const char *script;
        const char *warning;
    } errors[] = {
        {"{ outd(\"abc\"[4]); }", "<WARN> Index 4 is out of bounds, upperbound = 4\n"},
        {"{ int a[10]; a[-1] = 1; }", "<WARN> Index -1 is out of bounds, upperbound = 10\n"},
        {"{ int a[10]; a[10] = 1; }", "<WARN> Index 10 is out of bounds, upperbound = 10\n"},
        {"{ outd(&3); }", "<WARN> Illegal operand of `address of' operator\n"},
    };
    for (const auto &e : errors) {
        r = run_script(e.script);
        EXPECT_EQ(r.ok, 0) << e.script;
        EXPECT_NE(r.output.find(e.warning), std::string::npos) << e.script << "\n" << r.output;
    }
}

TEST(QelCalls, ArgumentsAndReturnValues)
{
    // g returns its caller's array, which outlives the call, while the local array of h ends with
    // its frame and is refused. A body without return yields the value of its last expression, so
    // x = 5 returns 5; an empty body has none to give. A void function may return a value, which
    // is dropped. A return inside a loop leaves the function, not just the loop.
    const struct {
        const char *script;
        int ok;
        const char *output; // whole output when ok, else a warning in it
    } cases[] = {
        {"{ int a[3]; sub int* g(int* p) { return p; } a[1] = 4; outd(g(a)[1]); }", 1, "4"},
        {"{ double a[3]; sub double* g(double* p) { return p; } a[1] = 1.5; outf(g(a)[1]); }", 1,
         "1.500000"},
        {"{ sub int* h() { int l[2]; return l; } h(); }", 0,
         "<WARN> Trying to return a local variable\n<WARN> Can't process return type\n"
         "<WARN> Can't process return type of function h\n"},
        {"{ sub double* h() { double l[2]; return l; } h(); }", 0,
         "Trying to return a local variable"},
        {"{ sub void v() { return 5; } outd(upperbound(\"ab\")); v(); }", 1, "3"},
        {"{ sub int e() { } e(); }", 0, "<WARN> tuple returned\n"},
        {"{ sub int x5() { int x; x = 5; } outd(x5()); }", 1, "5"},
        {"{ sub int f(int a) { return a; } f(1, 2); }", 0,
         "<WARN> parameter number mismatch\n<WARN> Can't process arguments for function f\n"},
        {"{ sub int f(int a) { return a; } f(\"s\"); }", 0, "<WARN> Error in parameter list\n"},
        {"{ sub string s(string t) { return t; } outd(s(\"abc\")[1]); }", 1, "98"},
        {"{ sub string s() { return 1; } s(); }", 0, "string expected as return value"},
        {"{ sub int f(function g) { return g(2); } sub int two(int n) { return n * 2; }"
         " outd(f(two)); }", 1, "4"},
        {"{ sub int f(int n) { for (n = 0; n < 10; n++) { if (n == 3) { return n; } } return -1; }"
         " outd(f(0)); }", 1, "3"},
        {"{ int b[1]; sub void f(int* a) { a[0] = 7; } f(b); outd(b[0]); }", 1, "7"},
    };
    for (const auto &c : cases) {
        ScriptRun r = run_script(c.script);
        EXPECT_EQ(r.ok, c.ok) << c.script << "\n" << r.output;
        if (c.ok)
            EXPECT_EQ(r.output, c.output) << c.script;
        else
            EXPECT_NE(r.output.find(c.output), std::string::npos) << c.script << "\n" << r.output;
    }
}

const char kRecursion[] =
    "{ sub int f(int n) { if (n) { return f(n - 1); } return 0; } outd(f(%d)); }";

// Fills the start value into the script. f calls itself down to 0, so recursion(n) nests n + 1
// calls of f.
std::string recursion(int n)
{
    char text[200];
    snprintf(text, sizeof text, kRecursion, n);
    return text;
}

TEST(QelCalls, CallDepthIsBounded)
{
    // 1022 nests 1023 calls and passes; one call more is refused with a warning, before the
    // machine stack can run out.
    ScriptRun r = run_script(recursion(1022));
    EXPECT_EQ(r.ok, 1) << r.output.substr(0, 300);
    EXPECT_EQ(r.output, "0");
    r = run_script(recursion(1023));
    EXPECT_EQ(r.ok, 0);
    EXPECT_NE(r.output.find("<WARN> Maximum call depth exceeded\n"), std::string::npos);
}

TEST(QelCalls, NestedEvaluationsAreBoundedBeforeTheStackRunsOut)
{
    // Each level nests fifteen evaluations and statement lists: the count
    // over all calls, not the frame count, is what refuses here.
    std::string deep = "{ sub int f(int n) { if (n) { return ";
    for (int i = 0; i < 12; i++)
        deep += "0 + (";
    deep += "f(n - 1)";
    for (int i = 0; i < 12; i++)
        deep += ")";
    deep += "; } return 0; } outd(f(%d)); }";
    char text[600];
    // Fifteen counted steps per level make QEL_MAX_EVAL_NESTING / 15 the depth that could just
    // fit; ten levels less leave room for the steps around the calls.
    snprintf(text, sizeof text, deep.c_str(), QEL_MAX_EVAL_NESTING / 15 - 10);
    ScriptRun r = run_script(text);
    EXPECT_EQ(r.ok, 1) << r.output.substr(0, 300);
    // 1000 levels stay below the limit on nested calls tested above, so the refusal has to come
    // from the count of nested evaluations.
    snprintf(text, sizeof text, deep.c_str(), 1000);
    r = run_script(text);
    EXPECT_EQ(r.ok, 0);
    EXPECT_NE(r.output.find("<WARN> Maximum call depth exceeded\n"), std::string::npos);
    // Nothing is left counted: the bound is the same on the next run.
    snprintf(text, sizeof text, deep.c_str(), QEL_MAX_EVAL_NESTING / 15 - 10);
    EXPECT_EQ(run_script(text).ok, 1);
}

TEST(QelCalls, NestedBodiesCountTowardsTheBound)
{
    // Bodies nested 120 deep in a recursive function: the frames alone would
    // allow 1024 levels, each taking the machine stack of 120 statements.
    std::string body;
    for (int i = 0; i < 120; i++)
        body += "if (1) { ";
    body += "return f(n - 1); ";
    for (int i = 0; i < 120; i++)
        body += "} ";
    // Again 1000 calls are below the call limit, and the 120 nested bodies per call bring the
    // refusal. The second script goes 20 levels deep, about 2400 bodies, to show that such nesting
    // is allowed in itself.
    ScriptRun r = run_script("{ sub int f(int n) { if (n == 0) { return 0; } " + body +
                             "} outd(f(1000)); }");
    EXPECT_EQ(r.ok, 0);
    EXPECT_NE(r.output.find("<WARN> Maximum call depth exceeded\n"), std::string::npos);
    r = run_script("{ sub int f(int n) { if (n == 0) { return 0; } " + body + "} outd(f(20)); }");
    EXPECT_EQ(r.output, "0");
}

TEST(QelStatements, BreakAndReturnEndTheirLoops)
{
    ScriptRun r = run_script("{ int i; i = 0; while (1) { i++; if (i == 4) { break; } } outd(i);"
                             " for (i = 0; i < 3; i++) { outd(i); } }");
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.output, "4012");
    // Outside a loop, break ends the statement list without an error: the run counts as successful
    // and outd(1) is not reached.
    r = run_script("{ break; outd(1); }");
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.output, "");
    r = run_script("{ return; outd(1); }");
    EXPECT_EQ(r.ok, 1);
    r = run_script("{ int i; i = 2; if (i == 1) { outd(1); } else if (i == 2) { outd(2); }"
                   " else { outd(3); } }");
    EXPECT_EQ(r.output, "2");
}

TEST(QelStatements, ConditionChecksQuoteTheirOffsets)
{
    // A condition must be one cardinal: 1.5 is refused, not cut, and a comma makes two elements.
    // The offset counts from 0 and points at the character that ends the expression. In the first
    // script the number fills offsets 6 to 8 and the closing parenthesis is at 9; in the first for
    // it is the semicolon at 24.
    const struct {
        const char *script;
        const char *warning;
    } cases[] = {
        {"{ if (1.5) { } }", "`if' expression doesn't evaluate to a cardinal at offset 9"},
        {"{ if (1, 2) { } }", "Too many elements in evaluation of `if' expression at offset 10"},
        {"{ while (\"s\") { } }", "`while' expression doesn't evaluate to a cardinal at offset 12"},
        {"{ int i; for (i = 0; 1.5; i++) { } }",
         "`for' expression doesn't evaluate to a cardinal at offset 24"},
        {"{ int i; for (i = 1 / 0; i; i++) { } }", "initialisation of `for' failed at offset 23"},
        {"{ int i; for (i = 0; i < 2; i = i / 0) { } }", "update of `for' failed at offset 37"},
        {"{ while (1 / 0) { } }", "Evaluation of `while' expression failed at offset 14"},
    };
    for (const auto &c : cases) {
        ScriptRun r = run_script(c.script);
        EXPECT_EQ(r.ok, 0) << c.script;
        EXPECT_NE(r.output.find(std::string("<WARN> ") + c.warning + "\n"), std::string::npos)
            << c.script << "\n" << r.output;
    }
}

int vcChecks;
int interrupt_after_some()
{
    // Answers 0 five times and non-zero from the sixth call on, so a script gets some way before
    // it is stopped. The count must be reset before a run.
    return ++vcChecks > 5;
}

TEST(QelStatements, AnEndlessLoopStopsOnCtrlC)
{
    int (*saved)(void) = qel_interrupt_check;
    // The recursive script has no loop, so it is stopped only if calls poll the check as well, and
    // that before the depth limit is reached.
    for (const char *script : {"{ while (1) { } }", "{ int i; for (i = 0; 1; i++) { } }",
                               "{ sub int f() { return f(); } f(); }"}) {
        vcChecks = 0;
        qel_interrupt_check = interrupt_after_some;
        int pooled = qel_tuple_pool_count();
        ScriptRun r = run_script(script);
        qel_interrupt_check = saved;
        EXPECT_EQ(r.ok, 0) << script;
        EXPECT_EQ(r.output.rfind("eval statements failed\n<WARN> Script interrupted\n", 0), 0u)
            << script << "\n" << r.output;
        // An interrupted run gives back the tuples it took: the pool may have grown by newly made
        // ones but holds no fewer than before.
        EXPECT_GE(qel_tuple_pool_count(), pooled) << script;
    }
}

// A pending Ctrl-C ends the run without being serviced; the command that
// ran the script services it at its next safe point.
TEST(QelStatements, APendingCtrlCIsLeftForTheCommand)
{
    // Calling the handler directly marks an interrupt as pending without sending a signal. The
    // script sees the mark and ends, but leaves it set.
    SigHandler previous = set_signal(SIGINT, Fixer);
    Fixer(SIGINT);
    ScriptRun r = run_script("{ int i; i = 0; while (1) { i++; } }");
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.output, "eval statements failed\n<WARN> Script interrupted\n");
    EXPECT_EQ(InterruptPending(), 1);
    int code = 0;
    try {
        // Servicing leaves by throwing, with a code that tells an interrupt from other unwinds. It
        // also clears the pending mark, so the last script below runs to its end.
        RecoveryPoint rp;
        ServiceInterruptRequest();
    } catch (const QpkUnwind &u) {
        code = u.code;
    }
    set_signal(SIGINT, previous);
    EXPECT_EQ(code, UNWIND_INTERRUPT);
    EXPECT_EQ(InterruptPending(), 0);
    EXPECT_EQ(run_script("{ int i; for (i = 0; i < 3; i++) { outd(i); } }").output, "012");
}

TEST(QelStatements, LongStatementListsRun)
{
    // Handling this list with one nested call per statement would take 100000 machine frames; a
    // loop over the list takes none.
    std::string script = "{ int i; i = 0; ";
    for (int k = 0; k < 100000; k++)
        script += "i++; ";
    script += "outd(i); }";
    ScriptRun r = run_script(script);
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.output, "100000");
}

TEST(QelSystemFunctions, DefaultTable)
{
    // outd prints its argument cut to an integer but returns it unchanged, so outf(outd(2.9))
    // prints 2 and then 2.900000. upperbound counts the end byte of a string and refuses a plain
    // int. A null output means that just the failure is checked.
    const struct {
        const char *script;
        int ok;
        const char *output;
    } cases[] = {
        {"{ outd(upperbound(\"abc\")); }", 1, "4"},
        {"{ int a[10]; outd(upperbound(a)); }", 1, "10"},
        {"{ int i; upperbound(i); }", 0, nullptr},
        {"{ outf(atan2(0, 0)); }", 1, "0.000000"},
        {"{ outf(atan2(1, 0) * 2); }", 1, "3.141593"},
        {"{ outf(outd(2.9)); }", 1, "22.900000"},
        {"{ sqrt(\"x\"); }", 0, nullptr},
        {"{ sqrt(1, 2); }", 0, nullptr},
        {"{ outf(pow(2, 10)); }", 1, "1024.000000"},
        {"{ outc(65.7); }", 1, "A"},
        {"{ double x; x = 2.25; outf(sqrt(x)); }", 1, "1.500000"},
    };
    for (const auto &c : cases) {
        ScriptRun r = run_script(c.script);
        EXPECT_EQ(r.ok, c.ok) << c.script << "\n" << r.output;
        if (c.output) {
            EXPECT_EQ(r.output, c.output) << c.script;
        }
    }
}

TEST(QelRun, FailuresAndWhatTheyPrint)
{
    ScriptRun r = run_script("");
    EXPECT_EQ(r.ok, 0);
    EXPECT_NE(r.output.find("<WARN> parse statements failed :-(\n\n"), std::string::npos);
    // A missing body is found before evaluation, so the warning stands alone, without "eval
    // statements failed". It is an error because f is called; the bare declaration in the next
    // script is accepted.
    r = run_script("{ sub int f(int a); f(1); }");
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.output, "<WARN> f is used but has no body\n");
    r = run_script("{ sub int f(int a); outd(1); }");
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.output, "1");
    // Output written before the failure is kept, and the statement after it does not run. Offset
    // 22 is the semicolon that ends outd(1 / 0).
    r = run_script("{ outd(1); outd(1 / 0); outd(2); }");
    EXPECT_EQ(r.output, "1eval statements failed\n<WARN> Evaluation of expression failed at offset 22\n");
    // A script whose locals need more than the stack allows does not start.
    r = run_script("{ int a[1000]; a[0] = 1; }", 1024, 2048);
    // 1000 ints of 4 bytes need 4000 bytes, more than either of the two sizes passed.
    EXPECT_EQ(r.ok, 0);
    EXPECT_NE(r.output.find("<WARN> Stack allocation failed\n"), std::string::npos);
    qel_clear_warnings();
    // A hook that returns 0 makes the run return 0. The warnings were cleared just before, so the
    // count below shows that such a refusal adds none.
    auto refuse = [](qel_block_scope_data *, void *) { return 0; };
    EXPECT_EQ(qel_run_script("{ }", 16, 4096, nullptr, refuse, nullptr, nullptr), 0);
    EXPECT_EQ(qel_get_n_warnings(), 0);
    EXPECT_EQ(qel_run_script("{ }", 16, 4096, nullptr, nullptr, nullptr, refuse), 0);
    EXPECT_EQ(qel_run_script("{ }", 16, 4096, nullptr, nullptr, nullptr, nullptr), 1);
}

struct FormatCase {
    const char *format;
    std::vector<double> numbers; // cardinal when integral and flagged below
    bool cardinals;
    const char *result;   // none: fails
    // Null means the warnings are not compared; with a null result as well, the call must succeed
    // and its text is not compared either.
    const char *warnings; // joined by "|"
};

TEST(QelFormat, Conversions)
{
    // %f takes a cardinal and %d cuts a floating number, so 3 prints as 3.00 and 2.9 as 2. Running
    // out of arguments is reported by the type the conversion wants, left-over ones by the count
    // message. Too large a width gives no text at all, not a shortened one.
    const FormatCase cases[] = {
        {"%5.2f", {3}, true, " 3.00", ""},
        {"%d", {2.9}, false, "2", ""},
        {"%ld", {1}, true, nullptr, "Illegal format specifier: 'l'|Error in format"},
        {"%d %d", {1, 2, 3}, true, nullptr,
         "Number of arguments doesn't match the number of arguments specified in the format "
         "string"},
        {"%4096.1f", {1}, false, nullptr, "format buffer size exceeded"},
        {"%1000000d", {1}, true, nullptr, "Format specifier exceeds limits|Error in format"},
        {"%%", {}, true, "%", ""},
        {"a%-4db", {7}, true, "a7   b", ""},
        {"%05.1f|%x|%o|%c|%e", {2.25, 255, 8, 65, 1}, true, nullptr, nullptr},
        {"%d", {}, true, nullptr, "Format requires integer argument"},
        {"%f", {}, true, nullptr, "Format requires floating point argument"},
        {"%s", {1}, true, nullptr, "Format requires string argument"},
        {"%+d", {1}, true, nullptr, "Illegal format specifier: '+'|Error in format"},
    };
    for (const FormatCase &c : cases) {
        WarningsCleared clean;
        qel_value_tuple args = {};
        ASSERT_TRUE(qel_new_value_tuple(&args, 16));
        // The format is element 0 and the numbers follow it, hence the 1 added here and the i + 1
        // below.
        args.count = 1 + (int)c.numbers.size();
        qel_set_const_string(&args.elements[0], c.format);
        args.elements[0].storage_class = QEL_STORAGE_STATIC;
        for (size_t i = 0; i < c.numbers.size(); i++) {
            if (c.cardinals)
                qel_set_const_cardinal(&args.elements[i + 1], (int32_t)c.numbers[i]);
            else
                qel_set_const_floating_point(&args.elements[i + 1], c.numbers[i]);
        }
        char *text = qel_print_to_string(&args);
        if (c.result || !c.warnings) {
            EXPECT_NE(text, nullptr) << c.format;
            if (text && c.result) {
                EXPECT_STREQ(text, c.result) << c.format;
            }
        } else {
            EXPECT_EQ(text, nullptr) << c.format;
        }
        if (c.warnings) {
            std::string joined;
            for (const std::string &w : printed_warnings())
                joined += (joined.empty() ? "" : "|") + w;
            EXPECT_EQ(joined, c.warnings) << c.format;
        }
        free(text);
        qel_free_value_tuple(&args);
    }
}

TEST(QelFormat, MixedPiecesAndStrings)
{
    WarningsCleared clean;
    qel_value_tuple args = {};
    ASSERT_TRUE(qel_new_value_tuple(&args, 16));
    args.count = 4;
    qel_set_const_string(&args.elements[0], "[%s|%5s|%.1f]");
    qel_set_const_string(&args.elements[1], "ab");
    qel_set_const_string(&args.elements[2], "cd");
    qel_set_const_cardinal(&args.elements[3], 2);
    for (int i = 0; i < 3; i++)
        args.elements[i].storage_class = QEL_STORAGE_STATIC;
    char *text = qel_print_to_string(&args);
    EXPECT_STREQ(text, "[ab|   cd|2.0]");
    free(text);
    // Without elements there is no format to read: the result is null, and no warning is added.
    args.count = 0;
    EXPECT_EQ(qel_print_to_string(&args), nullptr);
    EXPECT_EQ(qel_get_n_warnings(), 0);
    qel_free_value_tuple(&args);
}

} // namespace
