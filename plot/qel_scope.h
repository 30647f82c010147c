// Plot-script types, block scopes with their symbol tables, expression and
// statement trees and function records: what the parser, the operators, the
// evaluator and the run driver share.
//
// Names are bound while a script is parsed, so a block's symbol table lives
// only while the block is parsed; local storage is addressed by offsets into
// the running function's frame, laid out in declaration order without
// padding. Blocks side by side share storage; a block's nested size is the
// largest need of the blocks inside it.
#pragma once

#include <cstdint>

#include "plot/qel_tuple.h"
#include "plot/qel_value.h"
#include "support/avl.h"

struct qel_operator;
struct qel_system_function;
struct qel_tokenizer;

// ---- types ---------------------------------------------------------------

// 1 and the code of a type word ("string", "void", "char", "int", "long",
// "float", "double", "function"), else 0.
int qel_string_to_type(const char *word, int *code);
// The type word, "*" or none that the current token adds to a cast's text.
const char *qel_type_string_from_current_token(const qel_tokenizer *tokenizer);
int qel_base_type_can_be_type_of_variable(int code);
// Turns 5 into 7 or 6 into 8; else the warning "Unsupported indirection".
int qel_add_indirection(int *code);
// Bytes of a parameter slot of the type; 0 with a warning for a type that
// cannot be passed. Strings and arrays pass a qel_slot_descriptor, functions
// a record reference, numbers themselves.
int qel_parameter_size_from_type(int code);
int qel_matching_types(int code1, int code2);
int qel_matching_type_lists(const qel_value_tuple *list1, const qel_value_tuple *list2);
int qel_is_safe_function_return_type(int code);

// ---- blocks and symbol tables -----------------------------------------------

struct qel_block_scope_data {
    int function_scope; // 1 for a function's parameter block
    int base_offset;    // frame offset where this block's storage begins
    int size;           // bytes declared in this block
    int nested_size;    // largest need (size plus nested size) of an inner block
    AVT *symbol_table;  // of qel_symbol_table_entry, by byte-wise name
    qel_block_scope_data *parent;
};

struct qel_symbol_table_entry {
    char *name; // owned; first, as the tree's comparison reads it
    qel_value value;
};

void qel_block_entry(qel_block_scope_data *block, qel_block_scope_data *parent, int inherit_offset,
                     int function_scope);
// Destroys the block's table; with propagate the parent's nested size grows
// to the block's need.
void qel_block_exit(qel_block_scope_data *block, qel_block_scope_data *parent, int propagate);
void qel_init_block_scope_data(qel_block_scope_data *block, int function_scope, int base_offset,
                               int size, int nested_size, AVT *symbol_table,
                               qel_block_scope_data *parent);

// Declarations; each refuses a name the block already holds, gives the entry
// the next free offset and reserves its storage. 1 or 0.
int qel_add_variable_to_block_data(qel_block_scope_data *block, int code, const char *name);
int qel_add_one_dim_array_to_block_data(qel_block_scope_data *block, int code, const char *name,
                                        int count);
// Sets the descriptor's storage class and offset, reserves size bytes and
// enters a copy of the descriptor under the name.
int qel_add_local_to_block_data(qel_block_scope_data *block, const char *name,
                                qel_value *descriptor, int storage_class, int size);

qel_value *qel_find_value_in_symbol_table(const AVT *table, const char *name);
// Enters copies of name and value; a name already present, or memory that
// runs out, leaves the table unchanged.
AVT *qel_insert_symbol_table_entry(AVT *table, const char *name, const qel_value *value);
void qel_destroy_symbol_table(AVT *table);
// What the name denotes seen from block: its own blocks out to the function
// boundary, only functions beyond it, then the global block's chain.
qel_value *qel_find_value_in_scopes(const char *name, const qel_block_scope_data *block,
                                    const qel_block_scope_data *global);

// ---- trees -----------------------------------------------------------------

enum {
    QEL_NODE_PREFIX = 1,
    QEL_NODE_POSTFIX = 2,
    QEL_NODE_BINARY = 3,
    QEL_NODE_IDENT = 4,
    QEL_NODE_SIZEOF = 5,
    QEL_NODE_CARDINAL = 6,
    QEL_NODE_FLOATING = 7,
    QEL_NODE_STRING = 8,
    QEL_NODE_EMPTY = 9,
};

struct qel_expression_node {
    int kind;
    const qel_operator *op; // kinds 1 to 3
    char *cast_type;        // owned
    char *text;             // owned: identifier, sizeof text or string constant
    int32_t cardinal;
    double floating;
    qel_expression_node *operand;        // kinds 1 and 2
    qel_expression_node *left, *right;   // kind 3
    qel_value value;                     // bound by pre-evaluation
    int depth;                           // nodes on the longest path down
};

enum {
    QEL_STMT_ILLEGAL = 0,
    QEL_STMT_EXPRESSION = 1,
    QEL_STMT_IF = 2,
    QEL_STMT_WHILE = 3,
    QEL_STMT_FOR = 4,
    QEL_STMT_BREAK = 5,
    QEL_STMT_RETURN = 6,
};

struct qel_statement_list_node {
    int kind;
    qel_expression_node *expression; // also the condition of if, while, for
    int expression_offset;           // character positions in the script
    qel_expression_node *init;
    int init_offset;
    qel_expression_node *update;
    int update_offset;
    qel_statement_list_node *then_list, *else_list;
    qel_statement_list_node *while_body;
    qel_statement_list_node *for_body;
    qel_statement_list_node *next;
};

qel_expression_node *qel_new_expression_node();
void qel_free_expression_tree(qel_expression_node *node);
qel_statement_list_node *qel_new_statement_list_node(int kind);
void qel_free_statement_list(qel_statement_list_node *list);

// ---- functions -------------------------------------------------------------

struct qel_function_data {
    char *name; // owned
    int has_body;
    int used;
    int script_function; // defined by the script ("sub"), else a system function
    int frame_size;
    int return_type;
    qel_value_tuple parameters; // type code as kind, storage 3, slot offset
    qel_statement_list_node *body;
    const qel_system_function *system_function;
    qel_function_data *next;
};

struct qel_parsed_script {
    qel_statement_list_node *statements;
    qel_function_data *functions; // newest first
    qel_block_scope_data global;
};

// A record with a copy of name and an empty parameter list of capacity 16;
// none (nothing left allocated) when either cannot be had.
qel_function_data *qel_new_function_data(const char *name, int script_function);
// Frees every record of the chain with its name; a script function's
// parameter list and body too.
void qel_free_function_list(qel_function_data *list);
