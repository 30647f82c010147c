// The script parser: precedence and associativity, blocks, declarations,
// statements and functions, the bounds on nesting, and substitution.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "plot/qel_eval.h"
#include "plot/qel_parse.h"
#include "plot/qel_run.h"
#include "tests/plot/script_run.h"
#include "tests/plot/warnings.h"

namespace {

// The tree in prefix form: operators by name with their operands in
// parentheses, leaves by their text or number, the empty operand as "<>".
std::string shape(const qel_expression_node *n)
{
    // A missing child prints as "?" instead of being dereferenced, so a malformed tree shows up as
    // a failed comparison with the text still readable.
    if (!n)
        return "?";
    switch (n->kind) {
    case QEL_NODE_PREFIX:
    case QEL_NODE_POSTFIX:
        return std::string(n->op->name) + "(" + shape(n->operand) + ")";
    case QEL_NODE_BINARY:
        return std::string(n->op->name) + "(" + shape(n->left) + " " + shape(n->right) + ")";
    case QEL_NODE_CARDINAL:
        return std::to_string(n->cardinal);
    case QEL_NODE_EMPTY:
        return "<>";
    // Leaves end up here, but so does any kind without its own case, such as sizeof. Those print
    // their text or nothing, so a test on them has to look at the node itself.
    default:
        return n->text ? n->text : "";
    }
}

// The shape is copied into a string before the tree is freed. A failed parse gives "none", and the
// null tree still goes through the free call.
std::string parsed(const char *text)
{
    qel_expression_node *tree = qel_parse(text);
    std::string s = tree ? shape(tree) : "none";
    qel_free_expression_tree(tree);
    return s;
}

TEST(QelParse, PrecedenceAndAssociativity)
{
    WarningsCleared clean;
    // The long row puts operators in falling order of precedence, apart from the * after the +, so
    // each later one becomes the parent of everything to its left. In "-x++" the postfix operator,
    // named "p++", binds first. An empty argument list gives the empty operand, while an empty
    // subscript is refused.
    const struct {
        const char *text;
        const char *tree;
    } cases[] = {
        {"a - b - c", "-(-(a b) c)"},
        {"a = b = c", "=(a =(b c))"},
        {"-x++", "-(p++(x))"},
        {"*p[1]", "deref([](p 1))"},
        {"f(a, b)", "()(f ,(a b))"},
        {"f()", "()(f <>)"},
        {"f(a)(b)[2]", "[](()(()(f a) b) 2)"},
        {"a |= 1", "|=(a 1)"},
        {"1 + 2 * 3 << 1 < 4 == 0 & 1 ^ 2 | 3 && 4 || 5", "||(&&(|(^(&(==(<(<<(+(1 *(2 3)) 1) 4) 0) 1) 2) 3) 4) 5)"},
        {"a, b, c", ",(,(a b) c)"},
        {"!~-x", "log_not(bit_not(-(x)))"},
        {"(a + b) * c", "*(+(a b) c)"},
        {"a->b.c", ".(->(a b) c)"},
        {"(int *) p", "cast(p)"},
        {"_X:100", "_X:(100)"},
        {"x[]", "none"},
        {"a b", "none"},
        {"(a", "none"},
        {"", "none"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parsed(c.text), c.tree) << c.text;
    // shape() would show nothing of the sizeof kind, so the node is checked directly. It must be
    // the left operand of the +, which proves that sizeof(int) ended before the operator.
    qel_expression_node *t = qel_parse("sizeof(int) + 1");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->left->kind, QEL_NODE_SIZEOF);
    qel_free_expression_tree(t);
    t = qel_parse("a |= 1");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->op->id, 43);
    EXPECT_EQ(t->op->kind, QEL_OPKIND_ASSIGNMENT);
    qel_free_expression_tree(t);
    // The shape "cast(p)" leaves out the target type, so its presence is checked here.
    t = qel_parse("(int *) p");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->cast_type, nullptr);
    qel_free_expression_tree(t);
}

TEST(QelParse, FailuresRecordTheirPosition)
{
    WarningsCleared clean;
    // Positions count from 1: in "a b" the b is character 3, the point where an operator or the
    // end was expected.
    EXPECT_EQ(qel_parse("a b"), nullptr);
    std::vector<std::string> w = printed_warnings();
    ASSERT_EQ(w.size(), 1u);
    // rfind with start 0 tests for a prefix, so whatever follows the position in the message is
    // left open.
    EXPECT_EQ(w[0].rfind("Parse error before line 1 position 3", 0), 0u) << w[0];
}

TEST(QelParse, ScriptsAndTheirErrors)
{
    // The text is searched for anywhere in the output, which carries warnings and printed results
    // alike. In "{ int a; a = 1;; }" position 16 is the second semicolon, since an empty statement
    // is refused. A declaration after a statement is read as an expression, hence the complaint
    // that int is not in scope. A prototype and its body must agree in types, but the parameter
    // names may differ.
    const struct {
        const char *script;
        int ok;
        const char *text; // in the output
    } cases[] = {
        {"x = 1;", 0, "<WARN> Parse error before line 1 position 1\nx = 1;\n^-----\n"},
        {"{ } x", 0, "<WARN> Parse error before line 1 position 5\n"},
        {"{ int a; a = 1;; }", 0, "Parse error before line 1 position 16\n"},
        {"{ }", 1, ""},
        {"{ int a; a = 1; int b; }", 0, "<WARN> ident int is not in scope\n"},
        {"{ int a, b; if (a) b = 1; }", 0, "Parse error"},
        {"{ for (;;) { } }", 0, "Parse error"},
        {"{ sub int f(void) { return 1; } }", 0, "Parse error"},
        {"{ sub int f(int a); sub int f(double b) { return 1; } }", 0,
         "<WARN> Prototype mismatch\n"},
        {"{ sub int f(int a); sub int f(int b) { return b; } outd(f(3)); }", 1, "3"},
        {"{ sub int f() { return 1; } sub int f() { return 2; } }", 0, "<WARN> Redefinition of f\n"},
        {"{ int f; sub int f() { return 1; } }", 0, "<WARN> function f already defined\n"},
        {"{ sub string* f() { return 1; } }", 0, "Unsupported indirection"},
        {"{ (int) 1; }", 0, "Parse error"},
        {"{ int a; a->b; }", 0, "Parse error"},
        {"{ _X:1; }", 0, "Parse error"},
        {"{ sizeof(int); }", 0, "Parse error"},
        {"{ int a[0]; }", 0, "Parse error"},
        {"{ int 3; }", 0, "Parse error"},
        {"{ { int a; a = 1; } { int b; b = 2; outd(b); } }", 1, "2"},
        {"{ int a; { int a; a = 2; } a = 1; outd(a); }", 1, "1"},
        {"{ int a; int a; }", 0, "a is already defined in this block"},
        {"{ sub int g(int n) { return n + x; } int x; }", 0, "ident x is not in scope"},
        {"{ outd(1); } ", 1, "1"},
    };
    for (const auto &c : cases) {
        ScriptRun r = run_script(c.script);
        EXPECT_EQ(r.ok, c.ok) << c.script << "\n" << r.output;
        EXPECT_NE(r.output.find(c.text), std::string::npos) << c.script << "\n" << r.output;
    }
}

// Keeps one parse alive while a test walks its statements and functions. The destructor releases
// both lists, so pointers taken from them must not outlive the object.
struct Parsed {
    qel_parsed_script script = {};
    int ok;
    explicit Parsed(const char *text)
    {
        // The global block has to be entered before the system functions are added to it, and both
        // must be done before the parser looks names up.
        qel_block_entry(&script.global, nullptr, 0, 0);
        qel_add_default_system_functions_to_scope(&script.global);
        ok = qel_set_operators_parse_wrapper(text, qel_do_parse_statement, &script);
    }
    ~Parsed()
    {
        qel_free_statement_list(script.statements);
        qel_free_function_list(script.functions);
        qel_block_exit(&script.global, nullptr, 0);
        qel_clear_warnings();
    }
};

TEST(QelParse, DeclarationsLayTheFrameOut)
{
    // The bare statements j; x; y; and z; exist to put a resolved variable into the statement
    // list, where its offset can be read.
    Parsed p("{ int i, j[4]; double x; i = 2; j; x; { double y; y; } { int z; z; } }");
    ASSERT_EQ(p.ok, 1);
    const qel_statement_list_node *s = p.script.statements;
    ASSERT_NE(s, nullptr);
    const qel_value &i = s->expression->left->value;
    EXPECT_EQ(i.kind, QEL_KIND_CARDINAL_VAR);
    EXPECT_EQ(i.frame_offset, 0);
    // Counted from 0, index 30 is the semicolon that ends "i = 2"; the statement itself starts at
    // 25.
    EXPECT_EQ(s->expression_offset, 30);
    s = s->next;
    EXPECT_EQ(s->expression->value.kind, QEL_KIND_CARDINAL_ARY);
    EXPECT_EQ(s->expression->value.frame_offset, 4);
    EXPECT_EQ(s->expression->value.element_count, 4);
    s = s->next;
    EXPECT_EQ(s->expression->value.kind, QEL_KIND_FLOATING_VAR);
    // Storage is packed in order of declaration: i takes bytes 0 to 3, j[4] takes 4 to 19, and x
    // starts at 20 with no padding to a multiple of 8.
    EXPECT_EQ(s->expression->value.frame_offset, 20);
    // Blocks side by side share the storage after their parent's.
    s = s->next;
    EXPECT_EQ(s->expression->value.frame_offset, 28);
    s = s->next;
    EXPECT_EQ(s->expression->value.frame_offset, 28);
    // Statements of inner blocks join the same flat list, so z; is the last of five.
    EXPECT_EQ(s->next, nullptr);
    // The parent's 28 bytes plus the larger of the two sibling blocks: 28 + 8 for y, not 28 + 8 +
    // 4.
    EXPECT_EQ(p.script.global.nested_size, 36);
}

TEST(QelParse, FunctionsKeepTheirLayoutAndFlags)
{
    Parsed p("{ sub double g(int a, double* b, string s) { int l; return a; } sub int h(int n);"
             " sub void k() { h(1); } }");
    ASSERT_EQ(p.ok, 1);
    // Counts the functions found, because a loop that met neither g nor h would otherwise pass
    // without checking anything.
    int seen = 0;
    for (const qel_function_data *f = p.script.functions; f; f = f->next) {
        if (strcmp(f->name, "g") == 0) {
            seen++;
            EXPECT_EQ(f->has_body, 1);
            EXPECT_EQ(f->return_type, QEL_KIND_FLOATING_VAR);
            ASSERT_EQ(f->parameters.count, 3);
            EXPECT_EQ(f->parameters.elements[1].kind, QEL_KIND_FLOATING_ARY);
            // The int before it ends at 4, and the next parameter starts at 20, so an array
            // parameter takes 16 bytes of the frame where a plain double takes 8.
            EXPECT_EQ(f->parameters.elements[1].frame_offset, 4);
            EXPECT_EQ(f->parameters.elements[2].frame_offset, 20);
            EXPECT_EQ(f->frame_size, 40);
        } else if (strcmp(f->name, "h") == 0) {
            seen++;
            EXPECT_EQ(f->has_body, 0);
            // The call inside k() marks h as used, although h has a prototype and no body. The
            // parse accepts that.
            EXPECT_EQ(f->used, 1);
        }
    }
    EXPECT_EQ(seen, 2);
}

// Repeats open and close n times around inner: "(", "1", ")" with n = 2 gives "((1))". With an
// empty close it builds prefix chains such as "--1".
std::string nested(const char *open, const char *inner, const char *close, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += open;
    s += inner;
    for (int i = 0; i < n; i++)
        s += close;
    return s;
}

TEST(QelParse, NestingIsBounded)
{
    WarningsCleared clean;
    const struct {
        const char *open, *inner, *close;
    } forms[] = {
        {"(", "1", ")"},
        {"a[", "1", "]"},
        {"-", "1", ""},
        {"a = ", "1", ""},
        {"f(", "1", ")"},
    };
    // Depth 200 must parse and depth 100000 must end in an ordinary parse error instead of
    // exhausting the stack. The limit itself lies between the two and is not pinned.
    for (const auto &f : forms) {
        std::string ok = nested(f.open, f.inner, f.close, 200);
        qel_expression_node *t = qel_parse(ok.c_str());
        EXPECT_NE(t, nullptr) << f.open;
        qel_free_expression_tree(t);
        std::string deep = nested(f.open, f.inner, f.close, 100000);
        EXPECT_EQ(qel_parse(deep.c_str()), nullptr) << f.open;
        std::vector<std::string> w = printed_warnings();
        ASSERT_FALSE(w.empty()) << f.open;
        EXPECT_EQ(w.back().rfind("Parse error before line 1 position", 0), 0u) << w.back();
        // Without this, a warning left by one form would satisfy the check for a warning in the
        // next.
        qel_clear_warnings();
    }
    // A long left-leaning chain needs no nesting but makes a deep tree.
    std::string chain = "1";
    for (int i = 0; i < 998; i++)
        chain += " - 1";
    qel_expression_node *t = qel_parse(chain.c_str());
    EXPECT_NE(t, nullptr);
    qel_free_expression_tree(t);
    // Appends to the chain that has just parsed, so the second attempt has 100998 operators.
    for (int i = 0; i < 100000; i++)
        chain += " - 1";
    EXPECT_EQ(qel_parse(chain.c_str()), nullptr);
    qel_clear_warnings();
    // Blocks and else-if chains.
    ScriptRun r = run_script(nested("{ ", "", " }", 100000));
    EXPECT_EQ(r.ok, 0);
    EXPECT_NE(r.output.find("Parse error"), std::string::npos);
    std::string chain_if = "{ if (0) { }";
    for (int i = 0; i < 100000; i++)
        chain_if += " else if (0) { }";
    r = run_script(chain_if + " }");
    EXPECT_EQ(r.ok, 0);
    // A modest depth of 100 blocks must still run, and nothing but the innermost output may
    // appear.
    r = run_script(nested("{ ", "outd(1);", " }", 100));
    EXPECT_EQ(r.output, "1");
}

TEST(QelParse, Substitute)
{
    WarningsCleared clean;
    // Whole tokens are replaced, so ab survives when a is the name. The value goes in as written,
    // without added parentheses, and leading blanks are dropped. A null result marks text that
    // must be refused.
    const struct {
        const char *text, *name, *value, *result;
    } cases[] = {
        {"*($i + 2)", "$i", "0", "*(0 + 2)"},
        {"a + ab + a", "a", "x", "x + ab + x"},
        {"  $n*$n", "$n", "(1+2)", "(1+2)*(1+2)"},
        {"b ? 1", "b", "c", nullptr},
        {"", "a", "b", ""},
    };
    for (const auto &c : cases) {
        char *s = qel_substitute(c.text, c.name, c.value);
        if (c.result) {
            ASSERT_NE(s, nullptr) << c.text;
            EXPECT_STREQ(s, c.result) << c.text;
        } else {
            EXPECT_EQ(s, nullptr) << c.text;
        }
        // The result belongs to the caller and is released with free(), which also accepts the
        // null of the refused row.
        free(s);
    }
}

} // namespace
