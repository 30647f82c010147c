// Script types, block declarations and frame layout, symbol tables, scope
// lookup across function boundaries, trees and function records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plot/qel_scope.h"
#include "warnings.h"

namespace {

TEST(QelTypes, WordsNameTypes)
{
    // char, int and long share one code, and so do float and double. Matching is exact in case and
    // length, so "Int" and "int*" are no types; a "*" is handled by qel_add_indirection.
    const struct {
        const char *word;
        int code; // 0: not a type
    } cases[] = {
        {"string", 1}, {"void", 4},  {"char", 5},   {"int", 5},      {"long", 5},
        {"float", 6},  {"double", 6}, {"function", 9}, {"short", 0}, {"unsigned", 0},
        {"Int", 0},    {"", 0},      {"int*", 0},
    };
    for (const auto &c : cases) {
        // Starting from -1 shows that an unknown word leaves the output untouched, and not just
        // that the call returns 0.
        int code = -1;
        EXPECT_EQ(qel_string_to_type(c.word, &code), c.code != 0) << c.word;
        if (c.code)
            EXPECT_EQ(code, c.code) << c.word;
        else
            EXPECT_EQ(code, -1) << c.word;
    }
}

TEST(QelTypes, OneIndirectionOfANumberType)
{
    // One "*" turns 5 into 7 and 6 into 8, a number into an array of it. The other codes listed
    // stay as they were and bring the warning, 7 and 8 included, so there is no pointer to a
    // pointer.
    const struct {
        int code, ok, result;
    } cases[] = {{5, 1, 7}, {6, 1, 8}, {7, 0, 7}, {8, 0, 8}, {1, 0, 1}, {9, 0, 9}, {4, 0, 4}};
    for (const auto &c : cases) {
        WarningsCleared clean;
        int code = c.code;
        EXPECT_EQ(qel_add_indirection(&code), c.ok) << c.code;
        EXPECT_EQ(code, c.result);
        EXPECT_EQ(printed_warnings(),
                  c.ok ? std::vector<std::string>{} : std::vector<std::string>{"Unsupported indirection"});
    }
}

TEST(QelTypes, ParameterTypesFromTheirWords)
{
    // int with two "*" is refused at the second; double with one is a
    // floating array passed in a descriptor slot.
    WarningsCleared clean;
    int code = 0;
    ASSERT_EQ(qel_string_to_type("int", &code), 1);
    EXPECT_EQ(qel_add_indirection(&code), 1);
    EXPECT_EQ(qel_add_indirection(&code), 0);
    EXPECT_EQ(printed_warnings(), std::vector<std::string>{"Unsupported indirection"});
    ASSERT_EQ(qel_string_to_type("double", &code), 1);
    EXPECT_EQ(qel_add_indirection(&code), 1);
    EXPECT_EQ(code, QEL_KIND_FLOATING_ARY);
    EXPECT_EQ(qel_parameter_size_from_type(code), 16);
}

TEST(QelTypes, ParameterSlotsHoldAddressesWhole)
{
    // Strings and arrays take 16 bytes, a function the 8 bytes of an address, and numbers their
    // own size of 4 or 8. The kinds in the loop below have no slot: they give 0 and a warning.
    const struct {
        int code, size;
    } cases[] = {{1, 16}, {5, 4}, {6, 8}, {7, 16}, {8, 16}, {9, 8}};
    for (const auto &c : cases)
        EXPECT_EQ(qel_parameter_size_from_type(c.code), c.size) << c.code;
    EXPECT_EQ(sizeof(void *), 8u) << "the slot sizes above assume 64-bit addresses";
    for (int code : {0, 2, 3, 4, 10}) {
        WarningsCleared clean;
        EXPECT_EQ(qel_parameter_size_from_type(code), 0) << code;
        EXPECT_EQ(printed_warnings(), std::vector<std::string>{"Unsupported parameter type"});
    }
}

TEST(QelTypes, VariableAndReturnTypes)
{
    // The loop goes one step past both ends of the codes 1 to 9, so the limits are tested as well.
    // void (4) may be returned but is no variable type.
    for (int code = -1; code <= 10; code++) {
        EXPECT_EQ(qel_base_type_can_be_type_of_variable(code), code == 5 || code == 6) << code;
        EXPECT_EQ(qel_is_safe_function_return_type(code), code >= 1 && code <= 9) << code;
        EXPECT_EQ(qel_matching_types(code, 5), code == 5);
    }
}

qel_value_tuple type_list(std::vector<int> kinds)
{
    // The tuple is returned by value, but its elements are allocated, so the caller has to release
    // it with qel_free_value_tuple. Room is made for 16 kinds.
    qel_value_tuple t;
    EXPECT_EQ(qel_new_value_tuple(&t, 16), 1);
    for (int k : kinds)
        t.elements[t.count++].kind = k;
    return t;
}

TEST(QelTypes, TypeListsMatchElementByElement)
{
    const struct {
        std::vector<int> a, b;
        int match;
    } cases[] = {
        {{}, {}, 1}, {{5, 8}, {5, 8}, 1}, {{5, 8}, {5, 7}, 0}, {{5}, {5, 5}, 0}, {{5, 5}, {5}, 0},
    };
    for (const auto &c : cases) {
        qel_value_tuple a = type_list(c.a), b = type_list(c.b);
        EXPECT_EQ(qel_matching_type_lists(&a, &b), c.match);
        qel_free_value_tuple(&a);
        qel_free_value_tuple(&b);
    }
}

// A block that is exited (its table destroyed) when the test ends.
struct Block {
    qel_block_scope_data b;
    qel_block_scope_data *parent;
    // False for a function's parameter block, whose storage belongs to the function's own frame
    // and must not be added to the block around it.
    bool propagate;
    Block(qel_block_scope_data *parent_, int inherit, int function_scope, bool propagate_ = true)
        : parent(parent_), propagate(propagate_)
    {
        qel_block_entry(&b, parent, inherit, function_scope);
    }
    ~Block() { exit(); }
    void exit()
    {
        // A test may exit a block early, and the destructor then exits it a second time. Clearing
        // parent keeps that second call from adding the size to the parent again. Blocks are to be
        // left from the inside out, which the reverse order of destruction gives.
        qel_block_exit(&b, parent, propagate);
        parent = nullptr;
    }
};

TEST(QelBlocks, DeclarationsFollowEachOtherWithoutPadding)
{
    WarningsCleared clean;
    Block outer(nullptr, 1, 0);
    // A base other than 0 tells an offset from a size. From 100 on, i takes 4 bytes, x 8, a 3 * 4
    // and d 2 * 8. So d starts at 124, which is no multiple of 8: doubles in a frame may be
    // unaligned.
    outer.b.base_offset = 100;
    ASSERT_EQ(qel_add_variable_to_block_data(&outer.b, 5, "i"), 1);
    ASSERT_EQ(qel_add_variable_to_block_data(&outer.b, 6, "x"), 1);
    ASSERT_EQ(qel_add_one_dim_array_to_block_data(&outer.b, 5, "a", 3), 1);
    ASSERT_EQ(qel_add_one_dim_array_to_block_data(&outer.b, 6, "d", 2), 1);
    EXPECT_EQ(outer.b.size, 4 + 8 + 12 + 16);
    const struct {
        const char *name;
        int kind, offset, count;
    } expected[] = {{"i", 5, 100, 0}, {"x", 6, 104, 0}, {"a", 7, 112, 3}, {"d", 8, 124, 2}};
    for (const auto &e : expected) {
        qel_value *v = qel_find_value_in_symbol_table(outer.b.symbol_table, e.name);
        ASSERT_NE(v, nullptr) << e.name;
        EXPECT_EQ(v->kind, e.kind) << e.name;
        EXPECT_EQ(v->storage_class, QEL_STORAGE_LOCAL) << e.name;
        EXPECT_EQ(v->frame_offset, e.offset) << e.name;
        EXPECT_EQ(v->element_count, e.count) << e.name;
    }
    EXPECT_EQ(qel_get_n_warnings(), 0);
}

TEST(QelBlocks, ArraysOfNoElementsDeclareNothing)
{
    for (int count : {0, -1, -2147483647 - 1}) {
        WarningsCleared clean;
        Block block(nullptr, 0, 0);
        // The refusal comes without a warning and leaves the block as it was, with neither the
        // name entered nor storage taken.
        EXPECT_EQ(qel_add_one_dim_array_to_block_data(&block.b, 5, "x", count), 0) << count;
        EXPECT_EQ(qel_find_value_in_symbol_table(block.b.symbol_table, "x"), nullptr);
        EXPECT_EQ(block.b.size, 0);
        EXPECT_EQ(qel_get_n_warnings(), 0);
    }
    Block block(nullptr, 0, 0);
    ASSERT_EQ(qel_add_one_dim_array_to_block_data(&block.b, 5, "x", 3), 1);
    EXPECT_EQ(block.b.size, 12);
}

TEST(QelBlocks, StorageBeyondAnOffsetIsRefusedNotWrapped)
{
    WarningsCleared clean;
    Block block(nullptr, 0, 0);
    // 2^30 doubles are 2^33 bytes, which would wrap to 0 in 32 bits. Then 2^27 - 1 doubles take
    // 2^30 - 8 bytes and fit, while 2^27 + 1 more need 2^30 + 8 and would bring the sum to 2^31,
    // one beyond the largest int.
    EXPECT_EQ(qel_add_one_dim_array_to_block_data(&block.b, 6, "big", 1 << 30), 0);
    ASSERT_EQ(qel_add_one_dim_array_to_block_data(&block.b, 6, "half", (1 << 27) - 1), 1);
    EXPECT_EQ(qel_add_one_dim_array_to_block_data(&block.b, 6, "more", (1 << 27) + 1), 0);
    EXPECT_GT(block.b.size, 0);
}

TEST(QelBlocks, IllegalBaseTypes)
{
    // A variable of an illegal type still returns 1: it warns and takes no storage. An array of
    // one returns 0. A function, code 9, is a legal variable of 8 bytes but no element type.
    const struct {
        int array; // 0 variable, else an array of 2
        int code;
        int ok;
        int size;
    } cases[] = {
        {0, 1, 1, 0}, {0, 7, 1, 0}, {0, 9, 1, 8}, {1, 1, 0, 0}, {1, 9, 0, 0}, {1, 7, 0, 0},
    };
    for (const auto &c : cases) {
        WarningsCleared clean;
        Block block(nullptr, 0, 0);
        int ok = c.array ? qel_add_one_dim_array_to_block_data(&block.b, c.code, "v", 2)
                         : qel_add_variable_to_block_data(&block.b, c.code, "v");
        EXPECT_EQ(ok, c.ok) << c.array << " " << c.code;
        EXPECT_EQ(block.b.size, c.size) << c.array << " " << c.code;
        std::vector<std::string> expected;
        if (c.code != 9 || c.array)
            expected.push_back("Illegal base_type");
        EXPECT_EQ(printed_warnings(), expected) << c.array << " " << c.code;
    }
}

TEST(QelBlocks, ANameOnceInABlockAndHiddenInAnInnerOne)
{
    WarningsCleared clean;
    Block outer(nullptr, 1, 0);
    ASSERT_EQ(qel_add_variable_to_block_data(&outer.b, 5, "x"), 1);
    EXPECT_EQ(qel_add_variable_to_block_data(&outer.b, 6, "x"), 0);
    EXPECT_EQ(qel_add_one_dim_array_to_block_data(&outer.b, 6, "x", 2), 0);
    qel_value param = {};
    param.kind = 5;
    // A parameter is held to the same rule as a variable. The refused value is not touched, so its
    // storage class is still 0, and the block keeps the 4 bytes of the first x.
    EXPECT_EQ(qel_add_local_to_block_data(&outer.b, "x", &param, QEL_STORAGE_INDIRECT, 4), 0);
    EXPECT_EQ(param.storage_class, 0);
    EXPECT_EQ(outer.b.size, 4);
    EXPECT_EQ(printed_warnings(), std::vector<std::string>(3, "x is already defined in this block"));
    EXPECT_EQ(qel_find_value_in_symbol_table(outer.b.symbol_table, "x")->kind, 5);

    qel_clear_warnings();
    Block inner(&outer.b, 1, 0);
    // The inner block begins where the outer one's own storage ends. The lookup goes from the
    // inside out and stops at the first hit, so the double at offset 4 hides the outer int.
    EXPECT_EQ(inner.b.base_offset, 4);
    ASSERT_EQ(qel_add_variable_to_block_data(&inner.b, 6, "x"), 1);
    qel_value *seen = qel_find_value_in_scopes("x", &inner.b, nullptr);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->kind, 6);
    EXPECT_EQ(seen->frame_offset, 4);
    EXPECT_EQ(qel_get_n_warnings(), 0);
}

TEST(QelBlocks, AHugeNameInAMessageIsCut)
{
    WarningsCleared clean;
    Block block(nullptr, 0, 0);
    std::string name(256 * 1024, 'n');
    ASSERT_EQ(qel_add_variable_to_block_data(&block.b, 5, name.c_str()), 1);
    EXPECT_EQ(qel_add_variable_to_block_data(&block.b, 5, name.c_str()), 0);
    std::vector<std::string> w = printed_warnings();
    ASSERT_EQ(w.size(), 1u);
    // The message is cut at 1023 bytes, which here is all name: the words after it are lost. The
    // long name itself was accepted by the first declaration.
    EXPECT_EQ(w[0], std::string(1023, 'n'));
}

TEST(QelBlocks, SiblingsShareStorageAndTheParentTakesTheLargest)
{
    Block parent(nullptr, 1, 0);
    ASSERT_EQ(qel_add_variable_to_block_data(&parent.b, 5, "p"), 1);
    {
        // a and b are not alive together, so both start at 4, right behind p. The parent records
        // the larger of 8 and 20 bytes, not their sum.
        Block a(&parent.b, 1, 0);
        ASSERT_EQ(qel_add_variable_to_block_data(&a.b, 6, "a"), 1);
        EXPECT_EQ(qel_find_value_in_symbol_table(a.b.symbol_table, "a")->frame_offset, 4);
        EXPECT_EQ(a.b.size, 8);
    }
    {
        Block b(&parent.b, 1, 0);
        ASSERT_EQ(qel_add_one_dim_array_to_block_data(&b.b, 5, "b", 5), 1);
        EXPECT_EQ(qel_find_value_in_symbol_table(b.b.symbol_table, "b")->frame_offset, 4);
        EXPECT_EQ(b.b.size, 20);
    }
    EXPECT_EQ(parent.b.nested_size, 20);
    {
        // A deeper block counts with everything nested in it.
        Block c(&parent.b, 1, 0);
        ASSERT_EQ(qel_add_variable_to_block_data(&c.b, 5, "c"), 1);
        // d lies behind p and c, at 4 + 4 = 8. Its 24 bytes plus c's own 4 make 28, which replaces
        // the 20 as the parent's largest need.
        Block d(&c.b, 1, 0);
        ASSERT_EQ(qel_add_one_dim_array_to_block_data(&d.b, 6, "d", 3), 1);
        EXPECT_EQ(d.b.base_offset, 8);
        d.exit();
        EXPECT_EQ(c.b.nested_size, 24);
    }
    EXPECT_EQ(parent.b.nested_size, 28);
}

TEST(QelBlocks, AFunctionsFrameDoesNotCountForItsDefiningBlock)
{
    Block outer(nullptr, 1, 0);
    ASSERT_EQ(qel_add_variable_to_block_data(&outer.b, 5, "v"), 1);
    {
        // Parameters start a frame of their own: no offset is inherited, so the first is at 0 and
        // not behind v, and nothing is passed up on exit.
        Block params(&outer.b, 0, 1, false);
        EXPECT_EQ(params.b.base_offset, 0);
        qel_value p = {};
        p.kind = QEL_KIND_FLOATING_ARY;
        ASSERT_EQ(qel_add_local_to_block_data(&params.b, "p", &p, QEL_STORAGE_INDIRECT,
                                              qel_parameter_size_from_type(p.kind)),
                  1);
        EXPECT_EQ(p.storage_class, QEL_STORAGE_INDIRECT);
        EXPECT_EQ(p.frame_offset, 0);
        Block body(&params.b, 1, 0);
        EXPECT_EQ(body.b.base_offset, 16);
        ASSERT_EQ(qel_add_one_dim_array_to_block_data(&body.b, 5, "w", 10), 1);
        body.exit();
        // This sum is the function's whole frame: the 16-byte slot of p and the 10 * 4 bytes of w,
        // which the body places behind it.
        EXPECT_EQ(params.b.size + params.b.nested_size, 56);
    }
    EXPECT_EQ(outer.b.nested_size, 0);
}

TEST(QelScopes, InsideAFunctionOnlyFunctionsAroundItAreSeen)
{
    Block global(nullptr, 0, 0);
    qel_value arg = {};
    qel_set_const_string(&arg, "argument");
    // Inserting can change the root of the table, so the returned pointer has to be stored back.
    global.b.symbol_table = qel_insert_symbol_table_entry(global.b.symbol_table, "$1", &arg);

    Block script(&global.b, 1, 0);
    ASSERT_EQ(qel_add_variable_to_block_data(&script.b, 5, "outside"), 1);
    qel_function_data *g = qel_new_function_data("g", 1);
    qel_value fn = {};
    qel_set_function(&fn, g);
    script.b.symbol_table = qel_insert_symbol_table_entry(script.b.symbol_table, "g", &fn);

    Block params(&script.b, 0, 1, false);
    qel_value p = {};
    p.kind = 5;
    ASSERT_EQ(qel_add_local_to_block_data(&params.b, "p", &p, QEL_STORAGE_INDIRECT, 4), 1);
    Block body(&params.b, 1, 0);
    ASSERT_EQ(qel_add_variable_to_block_data(&body.b, 6, "local"), 1);

    // Between body and script lies a function boundary. Past it a lookup skips variables, whose
    // offsets belong to another frame, but still finds functions such as g. The global block
    // passed as the last argument is searched as well, even when there is no scope to start from.
    const struct {
        const qel_block_scope_data *from;
        const char *name;
        bool found;
    } cases[] = {
        {&body.b, "local", true},    {&body.b, "p", true},       {&body.b, "g", true},
        {&body.b, "outside", false}, {&body.b, "$1", true},      {&params.b, "outside", false},
        {&params.b, "g", true},      {&script.b, "outside", true}, {&body.b, "nothing", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qel_find_value_in_scopes(c.name, c.from, &global.b) != nullptr, c.found) << c.name;
    EXPECT_EQ(qel_find_value_in_scopes("g", &body.b, nullptr)->function_data, g);
    EXPECT_EQ(qel_find_value_in_scopes("$1", nullptr, &global.b)->kind, QEL_KIND_STRING);
    EXPECT_EQ(qel_find_value_in_scopes("$1", nullptr, nullptr), nullptr);

    body.exit();
    params.exit();
    script.exit();
    qel_free_function_list(g);
}

TEST(QelSymbols, TheFirstEntryForANameWinsAndNamesAreBytes)
{
    qel_value one = {}, two = {};
    qel_set_const_cardinal(&one, 1);
    qel_set_const_cardinal(&two, 2);
    std::string name = "abc";
    AVT *table = nullptr;
    table = qel_insert_symbol_table_entry(table, name.c_str(), &one);
    name[0] = 'z'; // the table holds its own copy
    // A second entry for a name is dropped and the first value stays. Case matters, a byte above
    // 127 is an ordinary character, and "ab" does not match as a prefix. Three nodes remain from
    // four insertions.
    table = qel_insert_symbol_table_entry(table, "abc", &two);
    table = qel_insert_symbol_table_entry(table, "ABC", &two);
    table = qel_insert_symbol_table_entry(table, "ab\xe9", &two);
    ASSERT_NE(qel_find_value_in_symbol_table(table, "abc"), nullptr);
    EXPECT_EQ(qel_find_value_in_symbol_table(table, "abc")->cardinal, 1);
    EXPECT_EQ(qel_find_value_in_symbol_table(table, "ABC")->cardinal, 2);
    EXPECT_NE(qel_find_value_in_symbol_table(table, "ab\xe9"), nullptr);
    EXPECT_EQ(qel_find_value_in_symbol_table(table, "zbc"), nullptr);
    EXPECT_EQ(qel_find_value_in_symbol_table(table, "ab"), nullptr);
    EXPECT_EQ(avl_count_nodes(table), 3u);
    qel_destroy_symbol_table(table);
    EXPECT_EQ(qel_find_value_in_symbol_table(nullptr, "abc"), nullptr);
}

char *copy(const char *text)
{
    // Freeing a tree frees its texts, so they have to come from the heap; a literal can't be hung
    // into a node.
    return strdup(text);
}

qel_expression_node *node(int kind, qel_expression_node *a = nullptr, qel_expression_node *b = nullptr)
{
    qel_expression_node *n = qel_new_expression_node();
    // a and b are attached just for the prefix, postfix and binary kinds. For another kind they
    // would be ignored and leak, so pass none.
    n->kind = kind;
    if (kind == QEL_NODE_PREFIX || kind == QEL_NODE_POSTFIX)
        n->operand = a;
    if (kind == QEL_NODE_BINARY) {
        n->left = a;
        n->right = b;
    }
    return n;
}

TEST(QelTrees, NewNodesAreZeroFilled)
{
    qel_expression_node *e = qel_new_expression_node();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, 0);
    EXPECT_EQ(e->operand, nullptr);
    EXPECT_EQ(e->value.kind, 0);
    qel_free_expression_tree(e);
    qel_statement_list_node *s = qel_new_statement_list_node(QEL_STMT_WHILE);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, QEL_STMT_WHILE);
    EXPECT_EQ(s->next, nullptr);
    qel_free_statement_list(s);
}

// What these build is freed whole: the leak checker of the sanitizer build
// reports any node, text or list left behind.
TEST(QelTrees, FreeingATreeFreesEveryNodeAndText)
{
    qel_expression_node *id = node(QEL_NODE_IDENT);
    id->text = copy("x");
    qel_expression_node *str = node(QEL_NODE_STRING);
    str->text = copy("abc");
    qel_expression_node *so = node(QEL_NODE_SIZEOF);
    so->text = copy(" (int)");
    qel_expression_node *cast = node(QEL_NODE_PREFIX, so);
    cast->cast_type = copy("unsigned short *");
    qel_expression_node *call = node(QEL_NODE_BINARY, id, node(QEL_NODE_EMPTY));
    qel_expression_node *root =
        node(QEL_NODE_BINARY, node(QEL_NODE_POSTFIX, call), node(QEL_NODE_BINARY, str, cast));
    qel_free_expression_tree(root);
    qel_free_expression_tree(nullptr);
}

TEST(QelTrees, DeepTreesAndLongListsCostNoStack)
{
    qel_expression_node *e = node(QEL_NODE_CARDINAL);
    // Each turn puts the tree so far under a new node, which makes it 200000 levels deep. Freeing
    // it by recursion would take a machine frame per level and run out of stack.
    for (int i = 0; i < 200000; i++)
        e = i % 2 ? node(QEL_NODE_PREFIX, e) : node(QEL_NODE_BINARY, e, node(QEL_NODE_FLOATING));
    qel_free_expression_tree(e);

    qel_statement_list_node *list = nullptr;
    for (int i = 0; i < 100000; i++) {
        qel_statement_list_node *s = qel_new_statement_list_node(QEL_STMT_IF);
        s->expression = node(QEL_NODE_CARDINAL);
        // The lists nest through then_list, not next, so this too is a test of depth and not of
        // length.
        s->then_list = list;
        list = s;
    }
    qel_free_statement_list(list);
}

TEST(QelTrees, FreeingAStatementListFreesEachKindsParts)
{
    auto expr = [] { return node(QEL_NODE_IDENT); };
    std::vector<qel_statement_list_node *> chain;
    // 6 stands twice, for a return with and one without a value. The nodes of kind 0 and 7 get no
    // parts and must still be freed, and a kind 0 in the middle must not end the walk along next.
    for (int kind : {1, 2, 3, 4, 5, 6, 6, 0, 7})
        chain.push_back(qel_new_statement_list_node(kind));
    chain[0]->expression = expr();
    chain[1]->expression = expr();
    chain[1]->then_list = qel_new_statement_list_node(QEL_STMT_BREAK);
    // An else-if is an if statement in the else list, with a condition and a then list of its own.
    chain[1]->else_list = qel_new_statement_list_node(QEL_STMT_IF);
    chain[1]->else_list->expression = expr();
    chain[1]->else_list->then_list = qel_new_statement_list_node(QEL_STMT_EXPRESSION);
    chain[1]->else_list->then_list->expression = expr();
    chain[2]->expression = expr();
    chain[2]->while_body = qel_new_statement_list_node(QEL_STMT_RETURN);
    chain[3]->init = expr();
    chain[3]->expression = expr();
    chain[3]->update = expr();
    chain[3]->for_body = qel_new_statement_list_node(QEL_STMT_BREAK);
    chain[5]->expression = expr();
    // chain[6] is an empty return
    for (size_t i = 0; i + 1 < chain.size(); i++)
        chain[i]->next = chain[i + 1];
    qel_free_statement_list(chain[0]);
    qel_free_statement_list(nullptr);
}

TEST(QelFunctions, ANewRecordHasAPooledParameterList)
{
    qel_function_data *f = qel_new_function_data("f", 1);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->name, "f");
    EXPECT_EQ(f->has_body, 0);
    EXPECT_EQ(f->used, 0);
    EXPECT_EQ(f->script_function, 1);
    EXPECT_EQ(f->frame_size, 0);
    EXPECT_EQ(f->parameters.count, 0);
    EXPECT_EQ(f->parameters.capacity, 16);
    EXPECT_NE(f->parameters.elements, nullptr);
    qel_function_data *g = qel_new_function_data("g", 1);
    g->body = qel_new_statement_list_node(QEL_STMT_RETURN);
    g->body->expression = node(QEL_NODE_CARDINAL);
    f->next = g;
    // Counted after both records are made. Freeing f follows next to g, and the two parameter
    // lists go back to the pool, hence plus 2; a list freed outright or given back twice would
    // show as another count.
    int pooled = qel_tuple_pool_count();
    qel_free_function_list(f);
    EXPECT_EQ(qel_tuple_pool_count(), pooled + 2);
}

} // namespace
