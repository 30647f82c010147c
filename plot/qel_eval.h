// The plot-script operator table and the evaluator: binding names while a
// script is parsed, evaluating expression trees, executing statement lists,
// and the printf-like formatter behind the printing system functions.
//
// Every routine answers 1 for success and 0 for failure; messages go to the
// warning store, never to the screen.
#pragma once

#include <cstdint>

#include "plot/qel_frame.h"
#include "plot/qel_scope.h"
#include "plot/qel_tuple.h"

struct qel_operator;

typedef int (*qel_hook_fn)(qel_eval_context *context, qel_value_tuple *result,
                           qel_value_tuple *left, int *shortcut, const void *datum);
typedef int (*qel_unary_fn)(qel_eval_context *context, qel_value_tuple *result,
                            qel_value_tuple *operand, const void *datum, const qel_operator *row);
typedef int (*qel_binary_fn)(qel_eval_context *context, qel_value_tuple *result,
                             qel_value_tuple *left, qel_value_tuple *right, const void *datum,
                             const qel_operator *row);

enum {
    QEL_OPKIND_UNARY = 0,
    QEL_OPKIND_BINARY = 1,
    QEL_OPKIND_ASSIGNMENT = 2,
    QEL_OPKIND_CALL = 3,
    QEL_OPKIND_INDEX = 4,
};

// One row of the operator table; id and second id equal the row's place.
// Unary rows use unary_routine, all others binary_routine; a row with
// neither parses but never evaluates.
struct qel_operator {
    int32_t id;
    int32_t second_id;
    const char *name;
    int32_t kind;
    qel_hook_fn hook;
    const void *hook_datum;
    qel_unary_fn unary_routine;
    qel_binary_fn binary_routine;
    const void *datum;
};

enum { QEL_OPERATOR_COUNT = 49 };
extern const qel_operator qel_operators[QEL_OPERATOR_COUNT];

// Operator ids the parser and the tests name.
enum {
    QEL_OP_CAST = 1,
    QEL_OP_PRE_INC = 2,
    QEL_OP_PRE_DEC = 3,
    QEL_OP_POST_INC = 4,
    QEL_OP_POST_DEC = 5,
    QEL_OP_NEGATE = 6,
    QEL_OP_BIT_NOT = 7,
    QEL_OP_LOG_NOT = 8,
    QEL_OP_ADDRESS_OF = 9,
    QEL_OP_DEREF = 10,
    QEL_OP_ARROW = 11,
    QEL_OP_DOT = 12,
    QEL_OP_CALL = 13,
    QEL_OP_INDEX = 14,
    QEL_OP_MUL = 15,
    QEL_OP_SUB = 19,
    QEL_OP_ASSIGN = 33,
    QEL_OP_OR_ASSIGN = 43,
    QEL_OP_COMMA = 44,
    QEL_OP_QUAL_X = 45,
};

// One row of a parse-rule table; a row with token 0 closes a level.
struct qel_parse_rule {
    int32_t token;
    int32_t closing_token;
    int32_t op;
    void (*setter)(qel_expression_node *node, const qel_parse_rule *rule,
                   const qel_tokenizer *tokenizer);
};

enum { QEL_LEVELS = 17 };

// A system function's call adapter: invoked by the call operator with the
// evaluated callee and arguments and the row's routine.
typedef void (*qel_routine)(void);
typedef int (*qel_call_adapter)(qel_eval_context *context, qel_value_tuple *result,
                                qel_value_tuple *callee, qel_value_tuple *arguments,
                                qel_routine routine, const qel_system_function *row);

struct qel_system_function {
    const char *name; // none ends a table
    qel_call_adapter adapter;
    qel_routine routine;
    intptr_t reserved;
    qel_value value;
    qel_function_data function_data;
};

// Builds the three level indexes (17 first rows each) and hands out the
// operator table; the top level 16, or 0 with nothing allocated.
int qel_eval_init_operators(const qel_operator **operators, const qel_parse_rule ***prefix_levels,
                            const qel_parse_rule ***binary_levels,
                            const qel_parse_rule ***postfix_levels);
void qel_eval_clear_operators(const qel_operator **operators,
                              const qel_parse_rule ***prefix_levels,
                              const qel_parse_rule ***binary_levels,
                              const qel_parse_rule ***postfix_levels);

int qel_pre_eval(qel_expression_node *node, const qel_block_scope_data *block,
                 const qel_block_scope_data *global);
int qel_eval_after_pre_eval(qel_eval_context *context, qel_expression_node *node,
                            qel_value_tuple *result);

enum {
    QEL_STATUS_FAILED = 0,
    QEL_STATUS_NEXT = 1,
    QEL_STATUS_BREAK = 2,
    QEL_STATUS_RETURN = 3,
};
int qel_eval_statement_list(qel_eval_context *context, qel_statement_list_node *list,
                            qel_value_tuple *result);

// Evaluations in progress over all calls are bounded: past this many the
// innermost refuses with "Maximum call depth exceeded", well before the
// machine stack (8 MB, sanitizers included) runs out.
enum { QEL_MAX_EVAL_NESTING = 6000 };

// Asked at every loop iteration and call: nonzero stops the run with
// "Script interrupted". By default it reports a pending Ctrl-C without
// servicing it; tests and the fuzz target put their own in.
extern int (*qel_interrupt_check)(void);

// The printf-like formatter: the first element is the format, the rest the
// arguments. A new text the caller frees, or none.
char *qel_print_to_string(qel_value_tuple *arguments);
