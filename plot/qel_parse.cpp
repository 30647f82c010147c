// Plot-script parser.
#include "plot/qel_parse.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "plot/qel_vstr.h"
#include "plot/qel_warn.h"

namespace {

// Turns script text into expression trees, statement lists and function records by recursive
// descent. An expression is parsed through numbered precedence levels, from QEL_TOP_LEVEL down to
// a single operand, with three rule tables saying which tokens act as prefix, binary or postfix
// operators at a level. Statement parsing sits on top: it hands each expression to qel_pre_eval
// and links finished nodes at a tail pointer that nested blocks share. Parses that start from text
// go through qel_set_operators_parse_wrapper, which sets up the tokenizer and operator tables and
// resets the counter that bounds recursion. Failure is reported as null or false after partial
// expression trees are released.
void general_setter(qel_expression_node *node, const qel_parse_rule *rule,
                    const qel_tokenizer *tokenizer)
{
    // The node points into the tokenizer's operator table instead of copying the row, so that
    // table has to outlive the tree.
    node->op = &tokenizer->operators[rule->op];
}

void cast_setter(qel_expression_node *node, const qel_parse_rule *rule,
                 const qel_tokenizer *tokenizer)
{
    general_setter(node, rule, tokenizer);
    // Reads the current token, so the setter must run before the parser moves on; parse_level
    // calls it in that order.
    const char *type = qel_current_type(tokenizer);
    node->cast_type = type ? strdup(type) : nullptr;
}

} // namespace

// Token 0 closes the rule list of a level. The search in find_rule stops there, so no real rule
// may use 0 as its token.
#define END {0, 0, 0, nullptr}
// An ordinary rule without a closing token. The second argument is the operator's index in the
// operator table.
#define R(tok, op) {tok, 0, op, general_setter}

// The lists of the levels lie end to end, and a lone END is a level without operators. Counting
// from 0, the prefix operators are all at level 3, between postfix ++ at level 2 and binary * at
// level 4, so -p++ means -(p++) and -a * b means (-a) * b.
const qel_parse_rule qel_prefix_levels[] = {
    END, END, END,
    {QEL_TOK_CAST, 0, QEL_OP_CAST, cast_setter},
    R(QEL_TOK_INCREMENT, 2), R(QEL_TOK_DECREMENT, 3), R(QEL_TOK_MINUS, 6), R(QEL_TOK_TILDE, 7),
    R(QEL_TOK_NOT, 8), R(QEL_TOK_AND, 9), R(QEL_TOK_STAR, 10), R(QEL_TOK_QUAL_X, 45),
    R(QEL_TOK_QUAL_Y, 46), R(QEL_TOK_QUAL_L, 47), R(QEL_TOK_QUAL_P, 48), END,
    END, END, END, END, END, END, END, END, END, END, END, END, END,
};

// Runs from calls and indexing at level 1 to assignment at 15 and comma at 16; a lower level binds
// tighter. A missing or extra END would shift the levels after it. The same token can stand in two
// tables: * is operator 15 here and 10 as a prefix, and the place where it appears decides.
const qel_parse_rule qel_binary_levels[] = {
    END,
    R(QEL_TOK_ARROW, 11), R(QEL_TOK_DOT, 12), {QEL_TOK_LPAREN, QEL_TOK_RPAREN, 13, general_setter},
    {QEL_TOK_LBRACKET, QEL_TOK_RBRACKET, 14, general_setter}, END,
    END,
    END,
    R(QEL_TOK_STAR, 15), R(QEL_TOK_SLASH, 16), R(QEL_TOK_PERCENT, 17), END,
    R(QEL_TOK_PLUS, 18), R(QEL_TOK_MINUS, 19), END,
    R(QEL_TOK_SHL, 20), R(QEL_TOK_SHR, 21), END,
    R(QEL_TOK_LESS, 22), R(QEL_TOK_GREATER, 23), R(QEL_TOK_LESS_EQUAL, 24),
    R(QEL_TOK_GREATER_EQUAL, 25), END,
    R(QEL_TOK_EQUAL, 26), R(QEL_TOK_NOT_EQUAL, 27), END,
    R(QEL_TOK_AND, 28), END,
    R(QEL_TOK_XOR, 29), END,
    R(QEL_TOK_OR, 30), END,
    R(QEL_TOK_AND_AND, 31), END,
    R(QEL_TOK_OR_OR, 32), END,
    END,
    R(QEL_TOK_ASSIGN, 33), R(QEL_TOK_ADD_ASSIGN, 34), R(QEL_TOK_SUB_ASSIGN, 35),
    R(QEL_TOK_MUL_ASSIGN, 36), R(QEL_TOK_DIV_ASSIGN, 37), R(QEL_TOK_MOD_ASSIGN, 38),
    R(QEL_TOK_SHL_ASSIGN, 39), R(QEL_TOK_SHR_ASSIGN, 40), R(QEL_TOK_AND_ASSIGN, 41),
    R(QEL_TOK_XOR_ASSIGN, 42), R(QEL_TOK_OR_ASSIGN, 43), END,
    R(QEL_TOK_COMMA, 44), END,
};

// Level 2 is the only one with rules, one above calls and indexing, so a[i]++ increments the
// element.
const qel_parse_rule qel_postfix_levels[] = {
    END, END, R(QEL_TOK_INCREMENT, 4), R(QEL_TOK_DECREMENT, 5), END,
    END, END, END, END, END, END, END, END, END, END, END, END, END, END,
};

namespace {

// Nesting of the parse in progress (one parse at a time, one thread).
int vcParseNesting;

// The constructor counts up even when the limit is exceeded, and the destructor counts down
// regardless, so the counter balances on every return path. The holder must test ok before it
// recurses.
struct nesting {
    bool ok;
    nesting() { ok = ++vcParseNesting <= QEL_MAX_PARSE_NESTING; }
    ~nesting() { vcParseNesting--; }
};

// Null means that the token is no operator at this level, which is how the binary and postfix
// loops end.
const qel_parse_rule *find_rule(const qel_parse_rule *const *levels, int level, int token)
{
    if (!levels || level < 0 || level >= QEL_LEVELS)
        return nullptr;
    for (const qel_parse_rule *r = levels[level]; r->token != 0; r++)
        if (r->token == token)
            return r;
    return nullptr;
}

// Sets the node's depth from its children; false past the tree bound.
bool settle_depth(qel_expression_node *n)
{
    int d = 0;
    // Absent children are skipped. A leaf has depth 1, so a + b has 2 and a + b + c has 3: a chain
    // built in a loop still deepens the tree by one for each operator.
    for (qel_expression_node *c : {n->operand, n->left, n->right})
        if (c && c->depth > d)
            d = c->depth;
    n->depth = d + 1;
    return n->depth <= QEL_MAX_TREE_DEPTH;
}

qel_expression_node *parse_level(qel_tokenizer *t, int level);

// Parses a single operand: a literal, an identifier, a sizeof item or a parenthesised expression.
// A token that cannot start one yields null and is not consumed.
qel_expression_node *primary(qel_tokenizer *t)
{
    int token = qel_current_token(t);
    if (token == QEL_TOK_LPAREN) {
        // Parentheses add no node, so ((x)) is as deep as x and the tree bound never notices them.
        // This guard is what limits the recursion they cause.
        nesting guard;
        if (!guard.ok)
            return nullptr;
        qel_next_token(t);
        qel_expression_node *e = parse_level(t, QEL_TOP_LEVEL);
        if (!e)
            return nullptr;
        if (qel_current_token(t) != QEL_TOK_RPAREN) {
            qel_free_expression_tree(e);
            return nullptr;
        }
        qel_next_token(t);
        return e;
    }
    int kind;
    const char *text = nullptr;
    switch (token) {
    case QEL_TOK_CARDINAL: kind = QEL_NODE_CARDINAL; break;
    case QEL_TOK_FLOATING: kind = QEL_NODE_FLOATING; break;
    case QEL_TOK_STRING: kind = QEL_NODE_STRING; text = qel_current_value(t); break;
    case QEL_TOK_IDENT: kind = QEL_NODE_IDENT; text = qel_current_ident(t); break;
    case QEL_TOK_SIZEOF: kind = QEL_NODE_SIZEOF; text = qel_current_value(t); break;
    default: return nullptr;
    }
    qel_expression_node *n = qel_new_expression_node();
    if (!n)
        return nullptr;
    n->kind = kind;
    n->cardinal = qel_current_cardinal(t);
    n->floating = qel_current_floating_point(t);
    n->depth = 1;
    // The text is copied because the next token replaces the current one. An identifier gets a
    // non-null string even if the tokenizer has none, while a string or sizeof without a value
    // keeps a null text.
    if (text || kind == QEL_NODE_IDENT) {
        n->text = strdup(text ? text : "");
        if (!n->text) {
            free(n);
            return nullptr;
        }
    }
    qel_next_token(t);
    return n;
}

// The binary loop of the level on e; left-associative chains are built in a
// loop, so a long chain costs no stack (the tree bound still applies).
qel_expression_node *binary_loop(qel_tokenizer *t, qel_expression_node *e, int level)
{
    for (;;) {
        // With no rule for the token, the expression built so far is complete at this level, and
        // the token is left for a higher level or the caller.
        const qel_parse_rule *r = find_rule(t->binary_levels, level, qel_current_token(t));
        if (!r)
            return e;
        qel_expression_node *n = qel_new_expression_node();
        if (!n) {
            qel_free_expression_tree(e);
            return nullptr;
        }
        n->kind = QEL_NODE_BINARY;
        r->setter(n, r, t);
        // From here the new node owns e, so freeing n on failure releases the left side as well,
        // and callers must not use e again.
        n->left = e;
        qel_next_token(t);
        int kind = t->operators[r->op].kind;
        qel_expression_node *right = nullptr;
        if (kind == QEL_OPKIND_ASSIGNMENT) {
            nesting guard;
            // Parsing the right side at the same level groups assignments to the right: a = b = c
            // is a = (b = c). Each link of such a chain recurses, hence the guard.
            if (guard.ok)
                right = parse_level(t, level);
        } else if (kind == QEL_OPKIND_CALL || kind == QEL_OPKIND_INDEX) {
            // A call without arguments still needs a right child, because a null one is taken for
            // a failure below. An empty node fills the place.
            if (kind == QEL_OPKIND_CALL && qel_current_token(t) == r->closing_token) {
                right = qel_new_expression_node();
                if (right) {
                    right->kind = QEL_NODE_EMPTY;
                    right->depth = 1;
                }
                qel_next_token(t);
            } else {
                nesting guard;
                // Starting from the top level lets the comma operator in, so f(1, 2) gets one
                // comma node as its right child, and evaluating that node gathers the arguments
                // into one tuple.
                if (guard.ok)
                    right = parse_level(t, QEL_TOP_LEVEL);
                if (right && qel_current_token(t) != r->closing_token) {
                    qel_free_expression_tree(right);
                    right = nullptr;
                }
                if (right)
                    qel_next_token(t);
            }
        } else {
            // One level lower, so the right side cannot swallow another operator of this level.
            // The loop picks it up instead, and a - b - c becomes (a - b) - c.
            right = parse_level(t, level - 1);
        }
        n->right = right;
        if (!right || !settle_depth(n)) {
            qel_free_expression_tree(n);
            return nullptr;
        }
        // The recursive call has already taken any further assignments, so there is nothing left
        // to loop for.
        if (kind == QEL_OPKIND_ASSIGNMENT)
            return n;
        e = n;
    }
}

qel_expression_node *postfix(qel_tokenizer *t, qel_expression_node *e, int level)
{
    // A null e falls straight through, so callers can pass on a failed parse without testing it
    // first.
    while (e) {
        const qel_parse_rule *r = find_rule(t->postfix_levels, level, qel_current_token(t));
        if (!r)
            break;
        qel_expression_node *n = qel_new_expression_node();
        if (!n) {
            qel_free_expression_tree(e);
            return nullptr;
        }
        n->kind = QEL_NODE_POSTFIX;
        r->setter(n, r, t);
        // The new node takes over e, so the failure path below frees both with one call.
        n->operand = e;
        qel_next_token(t);
        if (!settle_depth(n)) {
            qel_free_expression_tree(n);
            return nullptr;
        }
        e = n;
    }
    return e;
}

// Parses everything that binds at least as tightly as the given level. For 2 + 3 * 4, level 5 gets
// 2 from the levels below, sees +, and asks level 4 for the right side, which returns 3 * 4 as one
// node. On failure the result is null and nothing is left for the caller to free.
qel_expression_node *parse_level(qel_tokenizer *t, int level)
{
    qel_expression_node *e;
    if (level < 1) {
        e = primary(t);
    } else if (const qel_parse_rule *r =
                   find_rule(t->prefix_levels, level, qel_current_token(t))) {
        nesting guard;
        if (!guard.ok)
            return nullptr;
        qel_expression_node *n = qel_new_expression_node();
        if (!n)
            return nullptr;
        n->kind = QEL_NODE_PREFIX;
        r->setter(n, r, t);
        qel_next_token(t);
        // The operand is parsed at the same level so that prefix operators can be stacked, as in -
        // -x or *&v. Since the level does not fall, only the guard ends a long run of them.
        n->operand = parse_level(t, level);
        if (!n->operand || !settle_depth(n)) {
            qel_free_expression_tree(n);
            return nullptr;
        }
        e = n;
    } else {
        // Needs no guard, as the level drops by one on each step until primary is reached.
        e = parse_level(t, level - 1);
        if (e)
            e = binary_loop(t, e, level);
    }
    return postfix(t, e, level);
}

void parse_error(const qel_tokenizer *t)
{
    char position[400];
    qel_find_tokenizer_next_position(t, position, sizeof position);
    warn("Parse error %s", position);
}

// Keywords reach the parser as plain identifiers and are told apart by their text, so a statement
// cannot begin with a variable named if, while or sub.
bool is_ident(const qel_tokenizer *t, const char *word)
{
    return qel_current_token(t) == QEL_TOK_IDENT && qel_current_ident(t) &&
           strcmp(qel_current_ident(t), word) == 0;
}

// Moves on only when the token matches, so it also works as a test for an optional token, as for
// the comma between declared names.
bool expect(qel_tokenizer *t, int token)
{
    if (qel_current_token(t) != token)
        return false;
    qel_next_token(t);
    return true;
}

// A full expression of the statement, its offset and its binding.
qel_expression_node *statement_expression(qel_tokenizer *t, int *offset,
                                          const qel_block_scope_data *block,
                                          const qel_block_scope_data *global)
{
    // Parsing stops at the first token that cannot continue the expression. The offset stored
    // afterwards is the start of that token, so it marks the place behind the expression, not its
    // beginning.
    qel_expression_node *e = parse_level(t, QEL_TOP_LEVEL);
    if (!e)
        return nullptr;
    *offset = qel_get_current_token_start_index(t);
    // An expression that parsed but fails this step is freed here, so callers receive either a
    // usable tree or null.
    if (!qel_pre_eval(e, block, global)) {
        qel_free_expression_tree(e);
        return nullptr;
    }
    return e;
}

typedef qel_statement_list_node *stmt;

// What stays the same during a whole parse: the head of the function list, which parse_function
// pushes onto, and the global block.
struct parse_scope {
    qel_function_data **functions;
    qel_block_scope_data *global;
};

// The tail refers to the null link at the end of the list. It is passed by reference, so a nested
// block's statements join the enclosing list and the caller sees the new end.
bool parse_block_into(stmt *&tail, const parse_scope &ps, qel_tokenizer *t,
                      qel_block_scope_data *parent);
bool parse_statements(stmt *&tail, const parse_scope &ps, qel_tokenizer *t,
                      qel_block_scope_data *block);

// A body: a block of its own whose statements make a fresh list.
bool parse_body(stmt *list, const parse_scope &ps, qel_tokenizer *t, qel_block_scope_data *parent)
{
    // A separate tail keeps these statements out of the enclosing list. It starts at list, so that
    // pointer must be null on entry.
    stmt *tail = list;
    return parse_block_into(tail, ps, t, parent);
}

// Reads zero or more lines of the form "type a, b[4];" and stops at the first token that is not a
// type allowed for variables, which is no error. After a name only a bracket, comma or semicolon
// is accepted, so there are no initialisers.
bool parse_declarations(qel_tokenizer *t, qel_block_scope_data *block)
{
    int code;
    while (qel_current_token(t) == QEL_TOK_IDENT && qel_string_to_type(qel_current_ident(t), &code) &&
           qel_base_type_can_be_type_of_variable(code)) {
        qel_next_token(t);
        for (;;) {
            if (qel_current_token(t) != QEL_TOK_IDENT)
                return false;
            char *name = strdup(qel_current_ident(t));
            if (!name) {
                warn("Out of memory");
                return false;
            }
            qel_next_token(t);
            int ok;
            if (qel_current_token(t) == QEL_TOK_LBRACKET) {
                qel_next_token(t);
                // The number has to be fetched while its token is current; it is used only if the
                // token proves to be a cardinal.
                int32_t count = qel_current_cardinal(t);
                ok = qel_current_token(t) == QEL_TOK_CARDINAL;
                if (ok) {
                    qel_next_token(t);
                    ok = expect(t, QEL_TOK_RBRACKET) &&
                         qel_add_one_dim_array_to_block_data(block, code, name, count);
                }
            } else {
                ok = qel_add_variable_to_block_data(block, code, name);
            }
            // Done before ok is tested, so the copied name is released on both outcomes.
            free(name);
            if (!ok)
                return false;
            if (expect(t, QEL_TOK_COMMA))
                continue;
            if (expect(t, QEL_TOK_SEMICOLON))
                break;
            return false;
        }
    }
    return true;
}

bool parse_block_into(stmt *&tail, const parse_scope &ps, qel_tokenizer *t,
                      qel_block_scope_data *parent)
{
    // Taken before the block is entered, so this early return leaves no block open.
    nesting guard;
    if (!guard.ok)
        return false;
    qel_block_scope_data block;
    qel_block_entry(&block, parent, 1, 0);
    // The chain fixes the order: opening brace, declarations, statements, closing brace.
    // Declarations are looked for only at the start of a block. A failed step skips the rest but
    // still reaches qel_block_exit, which has to match the entry above.
    bool ok = expect(t, QEL_TOK_LBRACE) && parse_declarations(t, &block) &&
              parse_statements(tail, ps, t, &block) && expect(t, QEL_TOK_RBRACE);
    qel_block_exit(&block, parent, 1);
    return ok;
}

// A type word with its "*"s.
bool parse_type(qel_tokenizer *t, int *code)
{
    if (qel_current_token(t) != QEL_TOK_IDENT || !qel_string_to_type(qel_current_ident(t), code))
        return false;
    qel_next_token(t);
    // Each star adds one level of indirection, and a type that cannot take another makes the parse
    // fail.
    while (qel_current_token(t) == QEL_TOK_STAR) {
        if (!qel_add_indirection(code))
            return false;
        qel_next_token(t);
    }
    return true;
}

bool parse_parameters(qel_tokenizer *t, qel_block_scope_data *pblock, qel_value_tuple *params)
{
    if (!expect(t, QEL_TOK_LPAREN))
        return false;
    // An empty pair of parentheses leaves params without elements, and a call must then bring no
    // arguments.
    if (expect(t, QEL_TOK_RPAREN))
        return true;
    for (;;) {
        int code;
        if (!parse_type(t, &code) || qel_current_token(t) != QEL_TOK_IDENT)
            return false;
        // Types without a positive slot size cannot be parameters and are refused here.
        int size = qel_parameter_size_from_type(code);
        if (size <= 0)
            return false;
        if (params->count >= params->capacity &&
            !qel_grow_value_tuple(params, params->capacity > 0 ? params->capacity * 2 : 16))
            return false;
        qel_value descriptor = {};
        descriptor.kind = code;
        // The descriptor goes in by address and is appended only afterwards, so anything this call
        // fills in is kept. At run time bind_arguments finds each slot through the frame_offset of
        // these elements.
        if (!qel_add_local_to_block_data(pblock, qel_current_ident(t), &descriptor,
                                         QEL_STORAGE_INDIRECT, size))
            return false;
        params->elements[params->count++] = descriptor;
        qel_next_token(t);
        if (expect(t, QEL_TOK_COMMA))
            continue;
        return expect(t, QEL_TOK_RPAREN);
    }
}

// Parses "sub type name(parameters)" followed by a semicolon for a prototype or a braced body for
// a definition. The current token on entry is the word sub.
bool parse_function(const parse_scope &ps, qel_tokenizer *t, qel_block_scope_data *block)
{
    qel_next_token(t);
    if (!block) {
        warn("Internal error imminent");
        return false;
    }
    int return_type;
    if (!parse_type(t, &return_type))
        return false;
    if (!qel_is_safe_function_return_type(return_type)) {
        warn("Illegal return type");
        return false;
    }
    if (qel_current_token(t) != QEL_TOK_IDENT)
        return false;
    char *name = strdup(qel_current_ident(t));
    if (!name) {
        warn("Out of memory");
        return false;
    }
    qel_next_token(t);
    qel_block_scope_data pblock;
    // The parameters get a block of their own, and the body's block is opened inside it, so the
    // body can see them.
    qel_block_entry(&pblock, block, 0, 1);
    qel_value_tuple params = {};
    bool ok = qel_new_value_tuple(&params, QEL_TUPLE_POOLED_CAPACITY) &&
              parse_parameters(t, &pblock, &params);
    // A name that already stands for something other than a function is an error; an existing
    // function record is reused.
    qel_value *found = ok ? qel_find_value_in_symbol_table(block->symbol_table, name) : nullptr;
    qel_function_data *f = nullptr;
    if (ok && found) {
        if (found->kind != QEL_KIND_FUNCTION || !found->function_data) {
            warn("function %s already defined", name);
            ok = false;
        } else {
            f = found->function_data;
        }
    }
    // Only the token after the parameter list tells the two forms apart. It is not consumed yet,
    // because parse_body expects to find the opening brace itself.
    bool prototype = ok && qel_current_token(t) == QEL_TOK_SEMICOLON;
    bool definition = ok && qel_current_token(t) == QEL_TOK_LBRACE;
    if (ok && !prototype && !definition)
        ok = false;
    // A known function may be declared again as long as its types match, but it can have only one
    // body.
    if (ok && f) {
        if (definition && f->has_body) {
            warn("Redefinition of %s", name);
            ok = false;
        } else if (!qel_matching_types(f->return_type, return_type) ||
                   !qel_matching_type_lists(&f->parameters, &params)) {
            warn("Prototype mismatch");
            ok = false;
        }
    }
    bool fresh = false;
    if (ok && !f) {
        f = qel_new_function_data(name, 1);
        if (!f) {
            warn("Out of memory");
            ok = false;
        } else {
            fresh = true;
            f->return_type = return_type;
            qel_value v = {};
            qel_set_function(&v, f);
            // Entered before the body is parsed, so that the function can call itself.
            block->symbol_table = qel_insert_symbol_table_entry(block->symbol_table, name, &v);
        }
    }
    if (ok && prototype) {
        qel_next_token(t);
        // The first prototype supplies the parameter list. A repeated one has only been checked
        // against it, and its own list is released below.
        if (fresh)
            qel_swap_tuple_contents(&f->parameters, &params);
    } else if (ok && definition) {
        // The definition's parameter names are the ones its body sees.
        qel_swap_tuple_contents(&f->parameters, &params);
        stmt body = nullptr;
        ok = parse_body(&body, ps, t, &pblock);
        qel_free_statement_list(f->body);
        // Stored even if the body failed to parse, so that the statements built up to that point
        // stay reachable through f.
        f->body = body;
        f->has_body = 1;
        // Has to be read before pblock is exited. The sum is made in 64 bits and capped, so sizes
        // of 2000000000 each give INT32_MAX and not a wrapped negative number.
        int64_t size = (int64_t)pblock.size + pblock.nested_size;
        f->frame_size = size > INT32_MAX ? INT32_MAX : (int)size;
    }
    // Also done when the body failed, because the symbol table already points at the new record.
    if (fresh) {
        f->next = *ps.functions;
        *ps.functions = f;
    }
    // After a swap this releases the list that was replaced; otherwise it releases the one just
    // parsed.
    qel_free_value_tuple(&params);
    qel_block_exit(&pblock, block, 0);
    free(name);
    return ok;
}

bool parse_if(stmt &s, const parse_scope &ps, qel_tokenizer *t, qel_block_scope_data *block)
{
    // Each link of an else-if chain recurses into this function without opening a block in
    // between, so the chain needs a guard of its own.
    nesting guard;
    if (!guard.ok)
        return false;
    qel_next_token(t);
    // Stored through the caller's link as soon as it exists, so a failure further down leaves the
    // partial node where the caller can free it.
    s = qel_new_statement_list_node(QEL_STMT_IF);
    if (!s || !expect(t, QEL_TOK_LPAREN))
        return false;
    s->expression = statement_expression(t, &s->expression_offset, block, ps.global);
    if (!s->expression || !expect(t, QEL_TOK_RPAREN) || !parse_body(&s->then_list, ps, t, block))
        return false;
    if (!is_ident(t, "else"))
        return true;
    qel_next_token(t);
    // An else-if puts another if node directly in else_list. A plain else must be followed by a
    // braced block.
    if (is_ident(t, "if"))
        return parse_if(s->else_list, ps, t, block);
    return parse_body(&s->else_list, ps, t, block);
}

// One statement other than a nested block or a function; s receives the node
// even when it fails, for the caller to release.
bool parse_statement(stmt &s, const parse_scope &ps, qel_tokenizer *t, qel_block_scope_data *block)
{
    const qel_block_scope_data *global = ps.global;
    if (is_ident(t, "if"))
        return parse_if(s, ps, t, block);
    if (is_ident(t, "while")) {
        qel_next_token(t);
        s = qel_new_statement_list_node(QEL_STMT_WHILE);
        if (!s || !expect(t, QEL_TOK_LPAREN))
            return false;
        s->expression = statement_expression(t, &s->expression_offset, block, global);
        return s->expression && expect(t, QEL_TOK_RPAREN) &&
               parse_body(&s->while_body, ps, t, block);
    }
    if (is_ident(t, "for")) {
        qel_next_token(t);
        s = qel_new_statement_list_node(QEL_STMT_FOR);
        if (!s || !expect(t, QEL_TOK_LPAREN))
            return false;
        // All three parts of a for are required, because an empty one produces no expression and
        // fails the statement.
        s->init = statement_expression(t, &s->init_offset, block, global);
        if (!s->init || !expect(t, QEL_TOK_SEMICOLON))
            return false;
        s->expression = statement_expression(t, &s->expression_offset, block, global);
        if (!s->expression || !expect(t, QEL_TOK_SEMICOLON))
            return false;
        s->update = statement_expression(t, &s->update_offset, block, global);
        return s->update && expect(t, QEL_TOK_RPAREN) && parse_body(&s->for_body, ps, t, block);
    }
    if (is_ident(t, "break")) {
        qel_next_token(t);
        s = qel_new_statement_list_node(QEL_STMT_BREAK);
        return s && expect(t, QEL_TOK_SEMICOLON);
    }
    if (is_ident(t, "return")) {
        qel_next_token(t);
        s = qel_new_statement_list_node(QEL_STMT_RETURN);
        if (!s)
            return false;
        // A bare return is complete at this point and keeps a null expression.
        if (expect(t, QEL_TOK_SEMICOLON))
            return true;
        s->expression = statement_expression(t, &s->expression_offset, block, global);
        return s->expression && expect(t, QEL_TOK_SEMICOLON);
    }
    s = qel_new_statement_list_node(QEL_STMT_EXPRESSION);
    if (!s)
        return false;
    s->expression = statement_expression(t, &s->expression_offset, block, global);
    return s->expression && expect(t, QEL_TOK_SEMICOLON);
}

bool parse_statements(stmt *&tail, const parse_scope &ps, qel_tokenizer *t,
                      qel_block_scope_data *block)
{
    for (;;) {
        int token = qel_current_token(t);
        // These tokens end the list without being consumed, and the caller checks for the brace it
        // needs. A semicolon here is therefore not taken as an empty statement.
        if (token == QEL_TOK_SEMICOLON || token == QEL_TOK_RBRACE || token == QEL_TOK_EOF)
            return true;
        if (token == QEL_TOK_LBRACE) {
            // A nested block adds no node of its own: its statements are appended at the same
            // tail, while its variables belong to its own scope.
            if (!parse_block_into(tail, ps, t, block))
                return false;
            while (*tail)
                tail = &(*tail)->next;
            continue;
        }
        if (is_ident(t, "sub")) {
            // A function definition adds nothing to the statement list; it is recorded in the
            // symbol table and the function list.
            if (!parse_function(ps, t, block))
                return false;
            continue;
        }
        stmt s = nullptr;
        if (!parse_statement(s, ps, t, block)) {
            // The failed statement has not been linked yet, so this frees it alone, and earlier
            // statements stay in the list.
            qel_free_statement_list(s);
            return false;
        }
        *tail = s;
        tail = &s->next;
    }
}

struct parse_call {
    qel_expression_node *tree;
};

int parse_one_expression(qel_tokenizer *t, void *user_data)
{
    auto *call = static_cast<parse_call *>(user_data);
    call->tree = parse_level(t, QEL_TOP_LEVEL);
    // Text left over after a complete expression is an error: in "1 2" the 1 parses and is then
    // discarded.
    if (call->tree && qel_current_token(t) != QEL_TOK_EOF) {
        qel_free_expression_tree(call->tree);
        call->tree = nullptr;
    }
    if (!call->tree)
        parse_error(t);
    return call->tree != nullptr;
}

struct substitute_call {
    const char *name;
    const char *value;
    char *result;
};

// Copies the input token by token and replaces identifiers that match the whole name: with a
// replaced by 5, "a + ab" becomes "5 + ab". Inserted values are not scanned again, so a value that
// contains the name does not expand further.
int substitute_tokens(qel_tokenizer *t, void *user_data)
{
    auto *call = static_cast<substitute_call *>(user_data);
    qel_var_sized_string out;
    qel_init_var_sized_string(&out, 128);
    int copied = 0;
    bool ok = true;
    while (ok && qel_current_token(t) != QEL_TOK_ERROR && qel_current_token(t) != QEL_TOK_EOF) {
        int end = t->position;
        if (qel_current_token(t) == QEL_TOK_IDENT && qel_current_ident(t) &&
            strcmp(qel_current_ident(t), call->name) == 0) {
            // Keeps the text that stands between raw_start and the token itself, so the spacing
            // before a replaced name survives.
            for (int i = t->raw_start; ok && i < t->token_start; i++)
                ok = qel_add_char(&out, t->text[i]);
            ok = ok && qel_add_string(&out, call->value);
        } else {
            // Starts where the previous token ended, so whatever lies between two tokens is
            // carried over unchanged.
            for (int i = copied; ok && i < end; i++)
                ok = qel_add_char(&out, t->text[i]);
        }
        copied = end;
        qel_next_token(t);
    }
    // After a bad token the result stays null, and the partly built text is discarded.
    if (ok && qel_current_token(t) != QEL_TOK_ERROR)
        call->result = qel_extract_string(&out);
    qel_free_var_sized_string(&out);
    return call->result != nullptr;
}

} // namespace

// Runs parse between the set-up and clean-up of the tokenizer and operator tables. A return of 0
// can mean that set-up failed or that parse did, so callers needing a result look in their own
// user_data.
int qel_set_operators_parse_wrapper(const char *text, qel_parse_fn parse, void *user_data)
{
    qel_tokenizer t;
    if (!qel_init_tokenizer(&t, text))
        return 0;
    int top = qel_eval_init_operators(&t.operators, &t.prefix_levels, &t.binary_levels,
                                      &t.postfix_levels);
    if (!top) {
        exit_parse(&t);
        return 0;
    }
    t.top_level = top;
    // The counter is shared by all parses, so starting another one from inside the callback would
    // restart the outer count.
    vcParseNesting = 0;
    int result = parse(&t, user_data);
    // Comes after the callback and before exit_parse, since the parser reads the tables through
    // the tokenizer during the whole run.
    qel_eval_clear_operators(&t.operators, &t.prefix_levels, &t.binary_levels, &t.postfix_levels);
    exit_parse(&t);
    return result;
}

qel_expression_node *qel_parse(const char *text)
{
    parse_call call = {nullptr};
    // The return value can be ignored because the tree stays null on each failure. A tree that is
    // returned belongs to the caller.
    qel_set_operators_parse_wrapper(text, parse_one_expression, &call);
    return call.tree;
}

int qel_do_parse_statement(qel_tokenizer *tokenizer, void *user_data)
{
    auto *script = static_cast<qel_parsed_script *>(user_data);
    parse_scope ps = {&script->functions, &script->global};
    stmt *tail = &script->statements;
    // Finds the end of the list, so new statements follow those the script already has.
    while (*tail)
        tail = &(*tail)->next;
    // A script is one braced block with nothing after it. If this fails, statements already linked
    // stay in the script for its owner to release.
    if (!parse_block_into(tail, ps, tokenizer, &script->global) ||
        qel_current_token(tokenizer) != QEL_TOK_EOF) {
        parse_error(tokenizer);
        return 0;
    }
    return 1;
}

// Appends like qel_do_parse_statement, but stops behind the closing brace without demanding the
// end of the text, and prints no message on failure.
int qel_parse_block(qel_statement_list_node **list, qel_function_data **functions,
                    qel_tokenizer *tokenizer, qel_block_scope_data *block,
                    qel_block_scope_data *global)
{
    parse_scope ps = {functions, global};
    stmt *tail = list;
    while (*tail)
        tail = &(*tail)->next;
    return parse_block_into(tail, ps, tokenizer, block);
}

// With a pending node, finishes a binary operator whose left side is already in place. That node
// is taken over: it becomes part of the returned tree or is freed on failure, so the caller must
// not free it.
qel_expression_node *qel_parse_expr(qel_tokenizer *tokenizer, qel_expression_node *pending,
                                    int level)
{
    if (!pending)
        return parse_level(tokenizer, level);
    // The right side is read one level lower, as binary_loop does for operators that group to the
    // left.
    qel_expression_node *right = parse_level(tokenizer, level - 1);
    if (!right) {
        qel_free_expression_tree(pending);
        return nullptr;
    }
    pending->right = right;
    if (!settle_depth(pending)) {
        qel_free_expression_tree(pending);
        return nullptr;
    }
    // The completed node becomes the left operand of further operators at this level. If
    // binary_loop fails it has freed the node, and its null passes through postfix.
    return postfix(tokenizer, binary_loop(tokenizer, pending, level), level);
}

// Returns a new string that the caller must release, or null if the text could not be tokenized to
// its end.
char *qel_substitute(const char *text, const char *name, const char *value)
{
    // Null arguments are replaced here because the name goes to strcmp for identifiers in the
    // text.
    substitute_call call = {name ? name : "", value ? value : "", nullptr};
    qel_set_operators_parse_wrapper(text, substitute_tokens, &call);
    return call.result;
}
