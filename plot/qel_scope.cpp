// Plot-script types, block scopes, symbol tables, trees and function records.
#include "plot/qel_scope.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plot/qel_token.h"
#include "plot/qel_warn.h"

// ---- types ---------------------------------------------------------------

namespace {

// Turns type words into codes, keeps the names of each block in a balanced tree, lays out local
// storage as frame offsets, and makes and frees the trees and function records. A block is opened
// with qel_block_entry, filled through declare, which hands out offsets one after another, and
// closed with qel_block_exit, which drops its names and passes its storage need to the parent.
// While an inner block is open the parent must not declare more, since both would hand out the
// same offsets. The tables own their names but not the data their values point to.
const struct {
    const char *word;
    int code;
} vrgTypeWord[] = {
    {"string", QEL_KIND_STRING},     {"void", QEL_KIND_VOID},
    {"char", QEL_KIND_CARDINAL_VAR}, {"int", QEL_KIND_CARDINAL_VAR},
    {"long", QEL_KIND_CARDINAL_VAR}, {"float", QEL_KIND_FLOATING_VAR},
    {"double", QEL_KIND_FLOATING_VAR}, {"function", QEL_KIND_FUNCTION},
};

// The words a cast may be made of (more than the script's own types: casts
// come from the debugger's expression language too).
const char *const vrgCastWord[] = {"char",   "int",      "float", "double", "short",
                                   "long",   "signed",   "unsigned", "type", "_X",
                                   "_Y",     "_L",       "_P"};

} // namespace

// The code is written only on a match, so a caller must test the result before reading it. Several
// words share one code: "char", "int" and "long" all become the same 32-bit cardinal.
int qel_string_to_type(const char *word, int *code)
{
    if (!word)
        return 0;
    for (const auto &t : vrgTypeWord)
        if (strcmp(word, t.word) == 0) {
            *code = t.code;
            return 1;
        }
    return 0;
}

// The result is a string constant, so it must not be freed and stays valid after the tokenizer
// moves on.
const char *qel_type_string_from_current_token(const qel_tokenizer *tokenizer)
{
    if (tokenizer->token == QEL_TOK_STAR)
        return "*";
    if (tokenizer->token != QEL_TOK_IDENT)
        return nullptr;
    for (const char *word : vrgCastWord)
        if (strcmp(tokenizer->ident, word) == 0)
            return word;
    return nullptr;
}

int qel_base_type_can_be_type_of_variable(int code)
{
    return code == QEL_KIND_CARDINAL_VAR || code == QEL_KIND_FLOATING_VAR;
}

// Works once only: an "int" becomes a cardinal array, and a second star finds the array code,
// which is not accepted, so it warns and leaves the code as it was.
int qel_add_indirection(int *code)
{
    if (*code == QEL_KIND_CARDINAL_VAR) {
        *code = QEL_KIND_CARDINAL_ARY;
        return 1;
    }
    if (*code == QEL_KIND_FLOATING_VAR) {
        *code = QEL_KIND_FLOATING_ARY;
        return 1;
    }
    warn("Unsupported indirection");
    return 0;
}

int qel_parameter_size_from_type(int code)
{
    switch (code) {
    // Strings and arrays travel as a descriptor of fixed size, so an array of 100 elements takes
    // the same slot as one of a single element.
    case QEL_KIND_STRING:
    case QEL_KIND_CARDINAL_ARY:
    case QEL_KIND_FLOATING_ARY:
        return (int)sizeof(qel_slot_descriptor);
    case QEL_KIND_CARDINAL_VAR:
        return (int)sizeof(int32_t);
    case QEL_KIND_FLOATING_VAR:
        return (int)sizeof(double);
    case QEL_KIND_FUNCTION:
        return (int)sizeof(qel_function_data *);
    default:
        warn("Unsupported parameter type");
        return 0;
    }
}

// Plain equality with no conversion: a cardinal and a floating variable do not match.
int qel_matching_types(int code1, int code2)
{
    return code1 == code2;
}

int qel_matching_type_lists(const qel_value_tuple *list1, const qel_value_tuple *list2)
{
    // Comparing the counts first keeps the loop inside both lists. Only kinds are compared after
    // that, so arrays of different lengths still match.
    if (list1->count != list2->count)
        return 0;
    for (int i = 0; i < list1->count; i++)
        if (list1->elements[i].kind != list2->elements[i].kind)
            return 0;
    return 1;
}

int qel_is_safe_function_return_type(int code)
{
    // A range test that leans on the numeric order of the kinds: one numbered between these two is
    // accepted here without further change.
    return code >= QEL_KIND_STRING && code <= QEL_KIND_FUNCTION;
}

// ---- symbol tables ---------------------------------------------------------

namespace {

// Both sides are read as whole entries, so a lookup has to wrap its name in an entry too. The
// order is that of strcmp, so upper and lower case differ.
int compare_entries(const void *key, const void *value)
{
    return strcmp(static_cast<const qel_symbol_table_entry *>(key)->name,
                  static_cast<const qel_symbol_table_entry *>(value)->name);
}

void destroy_entry(void *value)
{
    // Strings and arrays the value points to are left alone, because the entry holds only a
    // shallow copy of the value.
    auto *entry = static_cast<qel_symbol_table_entry *>(value);
    free(entry->name);
    free(entry);
}

// Inserts copies of name and value; false when the name is present or memory
// runs out (the table is then unchanged).
bool insert_entry(AVT **table, const char *name, const qel_value *value)
{
    // Tested before anything is allocated, so a duplicate costs nothing and the earlier binding
    // stays in force.
    if (qel_find_value_in_symbol_table(*table, name))
        return false;
    auto *entry = static_cast<qel_symbol_table_entry *>(malloc(sizeof(qel_symbol_table_entry)));
    if (!entry)
        return false;
    entry->name = strdup(name);
    if (!entry->name) {
        free(entry);
        return false;
    }
    // A plain struct copy: pointers inside the value are shared with the caller, and their targets
    // must outlive the table's use of them.
    entry->value = *value;
    *table = avl_insert(*table, entry, compare_entries);
    return true;
}

} // namespace

// The result points into the entry itself, so writing through it changes the binding, and it
// dangles once the table is destroyed.
qel_value *qel_find_value_in_symbol_table(const AVT *table, const char *name)
{
    // Only the name of the key is filled in, as compare_entries reads nothing else. The comparison
    // does not write to it, which is why the const can be cast away.
    qel_symbol_table_entry key;
    key.name = const_cast<char *>(name);
    auto *entry = static_cast<qel_symbol_table_entry *>(avl_find(table, &key, compare_entries));
    return entry ? &entry->value : nullptr;
}

// The caller must keep the returned table in place of the old one, because an insertion can change
// the root. A refused insertion looks the same as a successful one from here.
AVT *qel_insert_symbol_table_entry(AVT *table, const char *name, const qel_value *value)
{
    insert_entry(&table, name, value);
    return table;
}

void qel_destroy_symbol_table(AVT *table)
{
    avl_destroy_tree(table, destroy_entry);
}

qel_value *qel_find_value_in_scopes(const char *name, const qel_block_scope_data *block,
                                    const qel_block_scope_data *global)
{
    // Without a block only the global chain is searched, which is how script arguments are looked
    // up.
    if (block) {
        if (qel_value *hit = qel_find_value_in_symbol_table(block->symbol_table, name))
            return hit;
        // Past a function's parameter block the frame is another one: only
        // functions stay visible there.
        int crossed = block->function_scope;
        for (const qel_block_scope_data *b = block->parent; b; b = b->parent) {
            qel_value *hit = qel_find_value_in_symbol_table(b->symbol_table, name);
            if (hit && (!crossed || hit->kind == QEL_KIND_FUNCTION))
                return hit;
            // Set after this block has been searched, so a function still sees its own parameters.
            // For a body inside parameter block P inside block B, a variable in P is found, while
            // one in B is passed over and the walk goes on outward.
            if (b->function_scope)
                crossed = 1;
        }
    }
    // No filter applies here, so global variables passed over beyond the function boundary above
    // are still found.
    for (const qel_block_scope_data *b = global; b; b = b->parent)
        if (qel_value *hit = qel_find_value_in_symbol_table(b->symbol_table, name))
            return hit;
    return nullptr;
}

// ---- blocks ----------------------------------------------------------------

void qel_init_block_scope_data(qel_block_scope_data *block, int function_scope, int base_offset,
                               int size, int nested_size, AVT *symbol_table,
                               qel_block_scope_data *parent)
{
    block->function_scope = function_scope;
    block->base_offset = base_offset;
    block->size = size;
    block->nested_size = nested_size;
    block->symbol_table = symbol_table;
    block->parent = parent;
}

// With inherit_offset the block starts right behind what the parent has declared so far: a parent
// at base 8 with 12 bytes gives base 20. A second inner block opened later gets 20 again if the
// parent declared nothing in between, and so reuses the storage. Without it the offsets start at
// 0, but the parent is linked for name lookup all the same.
void qel_block_entry(qel_block_scope_data *block, qel_block_scope_data *parent, int inherit_offset,
                     int function_scope)
{
    int base = 0;
    if (inherit_offset && parent) {
        // Added in 64 bits and capped. At a base of INT_MAX, declare refuses whatever needs at
        // least one byte, so an overfull frame cannot wrap to a negative offset.
        int64_t b = (int64_t)parent->base_offset + parent->size;
        base = b > INT_MAX ? INT_MAX : (int)b;
    }
    qel_init_block_scope_data(block, function_scope, base, 0, 0, nullptr, parent);
}

void qel_block_exit(qel_block_scope_data *block, qel_block_scope_data *parent, int propagate)
{
    qel_destroy_symbol_table(block->symbol_table);
    // Cleared so that the closed block keeps no pointer to freed entries.
    block->symbol_table = nullptr;
    if (propagate && parent) {
        int64_t need = (int64_t)block->size + block->nested_size;
        if (need > INT_MAX)
            need = INT_MAX;
        // The largest need wins, not the sum, as neighbouring blocks share storage: inner needs of
        // 12 and 20 bytes leave the parent with 20.
        if (need > parent->nested_size)
            parent->nested_size = (int)need;
    }
}

namespace {

// Bytes of one variable (or array element) of the code; "Illegal base_type"
// and 0 for a code no variable can have. A function reference takes an
// address.
int element_size(int code)
{
    switch (code) {
    case QEL_KIND_CARDINAL_VAR:
        return (int)sizeof(int32_t);
    case QEL_KIND_FLOATING_VAR:
        return (int)sizeof(double);
    case QEL_KIND_FUNCTION:
        return (int)sizeof(qel_function_data *);
    default:
        warn("Illegal base_type");
        return 0;
    }
}

// Enters value under name at the block's next free offset and reserves size
// bytes for it.
int declare(qel_block_scope_data *block, const char *name, qel_value *value, int64_t size)
{
    // Looks only in this block, so a name of an outer block may be hidden by a new one.
    if (qel_find_value_in_symbol_table(block->symbol_table, name)) {
        warn("%s is already defined in this block", name);
        return 0;
    }
    int64_t offset = (int64_t)block->base_offset + block->size;
    // Storage past what an int offset can address could never be given a
    // frame; refuse it here rather than wrap.
    if (offset + size > INT_MAX)
        return 0;
    // Offsets are not rounded up: with base 16 and 4 bytes used, a double lands at 20. Code that
    // reads the frame must therefore not count on alignment.
    value->frame_offset = (int)offset;
    if (!insert_entry(&block->symbol_table, name, value))
        return 0;
    // Grows only once the entry is in the table, so a failed declaration leaves the next free
    // offset where it was.
    block->size += (int)size;
    return 1;
}

} // namespace

int qel_add_variable_to_block_data(qel_block_scope_data *block, int code, const char *name)
{
    int size = element_size(code);
    qel_value value = {};
    value.kind = code;
    value.storage_class = QEL_STORAGE_LOCAL;
    return declare(block, name, &value, size);
}

int qel_add_one_dim_array_to_block_data(qel_block_scope_data *block, int code, const char *name,
                                        int count)
{
    // Multiplied in 64 bits so that a large count cannot wrap. The test below turns away a zero or
    // negative count and also codes for which element_size gave 0.
    int64_t size = (int64_t)count * element_size(code);
    if (size <= 0)
        return 0;
    qel_value value = {};
    if (code == QEL_KIND_CARDINAL_VAR) {
        value.kind = QEL_KIND_CARDINAL_ARY;
    } else if (code == QEL_KIND_FLOATING_VAR) {
        value.kind = QEL_KIND_FLOATING_ARY;
    } else {
        // Reached by a function code, which has a size and so passes the test above, yet cannot be
        // an array element.
        warn("Illegal base_type");
        return 0;
    }
    value.storage_class = QEL_STORAGE_LOCAL;
    value.element_count = count;
    return declare(block, name, &value, size);
}

int qel_add_local_to_block_data(qel_block_scope_data *block, const char *name,
                                qel_value *descriptor, int storage_class, int size)
{
    if (size < 0)
        return 0;
    // Works on a copy, so the caller's descriptor changes only after the declaration has
    // succeeded.
    qel_value value = *descriptor;
    value.storage_class = storage_class;
    if (!declare(block, name, &value, size))
        return 0;
    descriptor->storage_class = storage_class;
    descriptor->frame_offset = value.frame_offset;
    return 1;
}

// ---- trees -----------------------------------------------------------------

qel_expression_node *qel_new_expression_node()
{
    // Zeroed memory matters: a node given up half built has null children and texts, which
    // qel_free_expression_tree accepts.
    return static_cast<qel_expression_node *>(calloc(1, sizeof(qel_expression_node)));
}

void qel_free_expression_tree(qel_expression_node *node)
{
    // Iterative, so that a deeply nested expression costs no stack.
    std::vector<qel_expression_node *> work;
    work.push_back(node);
    while (!work.empty()) {
        qel_expression_node *n = work.back();
        work.pop_back();
        if (!n)
            continue;
        // The kind decides which child pointers are followed, so it must be set before children
        // are attached, or they are not freed with the node.
        if (n->kind == QEL_NODE_PREFIX || n->kind == QEL_NODE_POSTFIX) {
            work.push_back(n->operand);
        } else if (n->kind == QEL_NODE_BINARY) {
            work.push_back(n->left);
            work.push_back(n->right);
        }
        free(n->cast_type);
        free(n->text);
        free(n);
    }
}

qel_statement_list_node *qel_new_statement_list_node(int kind)
{
    auto *node = static_cast<qel_statement_list_node *>(calloc(1, sizeof(qel_statement_list_node)));
    if (node)
        node->kind = kind;
    return node;
}

void qel_free_statement_list(qel_statement_list_node *list)
{
    // Lists nested in a statement go on this work list while the inner loop follows the next
    // links, so neither a long script nor deep nesting costs call stack.
    std::vector<qel_statement_list_node *> work;
    work.push_back(list);
    while (!work.empty()) {
        qel_statement_list_node *s = work.back();
        work.pop_back();
        while (s) {
            // Read before the node is freed below.
            qel_statement_list_node *next = s->next;
            switch (s->kind) {
            case QEL_STMT_EXPRESSION:
            case QEL_STMT_RETURN:
                qel_free_expression_tree(s->expression);
                break;
            case QEL_STMT_IF:
                qel_free_expression_tree(s->expression);
                work.push_back(s->then_list);
                work.push_back(s->else_list);
                break;
            case QEL_STMT_WHILE:
                qel_free_expression_tree(s->expression);
                work.push_back(s->while_body);
                break;
            case QEL_STMT_FOR:
                qel_free_expression_tree(s->init);
                qel_free_expression_tree(s->expression);
                qel_free_expression_tree(s->update);
                work.push_back(s->for_body);
                break;
            // The remaining kinds, such as a break, have no expression or nested list freed here,
            // only the node itself.
            default:
                break;
            }
            free(s);
            s = next;
        }
    }
}

// ---- functions -------------------------------------------------------------

qel_function_data *qel_new_function_data(const char *name, int script_function)
{
    auto *f = static_cast<qel_function_data *>(calloc(1, sizeof(qel_function_data)));
    if (!f)
        return nullptr;
    // A null name is stored as an empty string, so name is not null in a finished record.
    f->name = strdup(name ? name : "");
    // Short-circuits when the name could not be copied, and the free below then receives null,
    // which does nothing.
    if (!f->name || !qel_new_value_tuple(&f->parameters, QEL_TUPLE_POOLED_CAPACITY)) {
        free(f->name);
        free(f);
        return nullptr;
    }
    f->script_function = script_function;
    return f;
}

void qel_free_function_list(qel_function_data *list)
{
    while (list) {
        qel_function_data *next = list->next;
        if (list->script_function) {
            qel_free_value_tuple(&list->parameters);
            qel_free_statement_list(list->body);
        }
        free(list->name);
        free(list);
        list = next;
    }
}
