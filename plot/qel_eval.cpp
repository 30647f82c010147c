// Plot-script evaluator: level indexes of the parse rules, binding names,
// evaluating trees and executing statement lists.
#include "plot/qel_eval.h"

#include <cstdlib>

#include "plot/qel_parse.h"
#include "plot/qel_warn.h"
#include "support/error.h"

// Runs scripts in two passes: qel_pre_eval binds names and constants into the leaves of an
// expression tree, and qel_eval_after_pre_eval then computes the tree from those stored values
// into the caller's tuple. Statement lists drive the second pass and steer by status codes, where
// a status other than QEL_STATUS_NEXT ends the list. Expressions and lists share one nesting
// counter, which bounds their combined recursion. Loops ask the hook set here before each test of
// their condition.
int (*qel_interrupt_check)(void) = InterruptPending;

namespace {

// Evaluations in progress, over all runs and calls.
int vcEvalNesting;

// Finds where each level begins in a flat table whose levels are closed by a row with token 0. If
// level 0 has two rules, its closing row is row 2 and index[1] points at row 3; a level without
// rules points at its own closing row. The table must hold QEL_LEVELS closing rows, or the walk
// runs past its end. The caller frees the index.
const qel_parse_rule **level_index(const qel_parse_rule *table)
{
    auto **index = static_cast<const qel_parse_rule **>(calloc(QEL_LEVELS, sizeof(qel_parse_rule *)));
    if (!index)
        return nullptr;
    const qel_parse_rule *row = table;
    for (int level = 0; level < QEL_LEVELS; level++) {
        index[level] = row;
        while (row->token != 0)
            row++;
        row++;
    }
    return index;
}

// A tuple of the pooled capacity, released on leaving the scope.
struct eval_tuple {
    qel_value_tuple t = {};
    // Must be tested before t is used. The destructor runs whether or not the creation worked.
    bool ok;
    eval_tuple() { ok = qel_new_value_tuple(&t, QEL_TUPLE_POOLED_CAPACITY) != 0; }
    ~eval_tuple() { qel_free_value_tuple(&t); }
    eval_tuple(const eval_tuple &) = delete;
    eval_tuple &operator=(const eval_tuple &) = delete;
};

// Counts one evaluation for as long as the scope lives, so each early return, a refusal for depth
// included, brings the counter back to its former value.
struct nesting_guard {
    nesting_guard() { vcEvalNesting++; }
    ~nesting_guard() { vcEvalNesting--; }
};

// A null hook means that nothing interrupts the script. Callers turn a 1 into QEL_STATUS_FAILED,
// which ends the enclosing lists as well.
int interrupted()
{
    if (qel_interrupt_check && qel_interrupt_check()) {
        warn("Script interrupted");
        return 1;
    }
    return 0;
}

// The checks of a loop or if condition; names the statement in the texts.
int check_condition(qel_eval_context *context, qel_expression_node *condition, int offset,
                    qel_value_tuple *tuple, const char *what, int32_t *truth)
{
    if (!qel_eval_after_pre_eval(context, condition, tuple)) {
        warn("Evaluation of `%s' expression failed at offset %d", what, offset);
        return 0;
    }
    // A count of 0, as an empty expression gives, is refused here too, so a condition has to yield
    // exactly one value.
    if (tuple->count != 1) {
        warn("Too many elements in evaluation of `%s' expression at offset %d", what, offset);
        return 0;
    }
    // The conversion works on a local copy, which leaves the tuple's element as it was evaluated.
    qel_value v = tuple->elements[0];
    if (!qel_lval_to_rval(&v)) {
        warn("`%s' expression lval to rval failed at offset %d", what, offset);
        return 0;
    }
    // Truth is read from cardinals alone. Other kinds are not converted, so a floating result
    // fails the statement instead of being compared with zero.
    if (v.kind != QEL_KIND_CARDINAL) {
        warn("`%s' expression doesn't evaluate to a cardinal at offset %d", what, offset);
        return 0;
    }
    *truth = v.cardinal;
    return 1;
}

int run_statement(qel_eval_context *context, qel_statement_list_node *s, qel_value_tuple *result);

// Answers 1 when the loop should go on, leaving *status unset, and 0 when it must end with
// *status. A break becomes QEL_STATUS_NEXT, so the statement after the loop runs, while a return
// or a failure passes through unchanged to the enclosing lists.
int run_loop_body(qel_eval_context *context, qel_statement_list_node *body,
                  qel_value_tuple *result, int *status)
{
    int st = qel_eval_statement_list(context, body, result);
    if (st == QEL_STATUS_NEXT)
        return 1;
    *status = st == QEL_STATUS_BREAK ? QEL_STATUS_NEXT : st;
    return 0;
}

// Expression statements write into the shared result, so after a list it holds the value of the
// last one evaluated. Conditions and the init and update parts of a for use a tuple of their own
// and leave it alone.
int run_statement(qel_eval_context *context, qel_statement_list_node *s, qel_value_tuple *result)
{
    switch (s->kind) {
    case QEL_STMT_ILLEGAL:
        warn("Illegal node");
        return QEL_STATUS_FAILED;
    case QEL_STMT_EXPRESSION:
    case QEL_STMT_RETURN:
        // Without an expression the count is cleared, or a bare return would hand back the value
        // of an earlier statement.
        if (!s->expression) {
            result->count = 0;
        } else if (!qel_eval_after_pre_eval(context, s->expression, result)) {
            warn("Evaluation of expression failed at offset %d", s->expression_offset);
            return QEL_STATUS_FAILED;
        }
        return s->kind == QEL_STMT_RETURN ? QEL_STATUS_RETURN : QEL_STATUS_NEXT;
    case QEL_STMT_IF: {
        eval_tuple c;
        int32_t truth;
        if (!c.ok ||
            !check_condition(context, s->expression, s->expression_offset, &c.t, "if", &truth))
            return QEL_STATUS_FAILED;
        qel_statement_list_node *branch = truth ? s->then_list : s->else_list;
        // The branch's status goes up unchanged, which lets a break inside an if reach the loop
        // around it.
        return branch ? qel_eval_statement_list(context, branch, result) : QEL_STATUS_NEXT;
    }
    case QEL_STMT_WHILE: {
        // One tuple serves all iterations, as each evaluation of the condition replaces its
        // contents.
        eval_tuple c;
        if (!c.ok)
            return QEL_STATUS_FAILED;
        for (;;) {
            // Asked before the condition, so that even a loop with an empty body can be stopped.
            if (interrupted())
                return QEL_STATUS_FAILED;
            int32_t truth;
            if (!check_condition(context, s->expression, s->expression_offset, &c.t, "while",
                                 &truth))
                return QEL_STATUS_FAILED;
            if (!truth)
                return QEL_STATUS_NEXT;
            int status;
            if (!run_loop_body(context, s->while_body, result, &status))
                return status;
        }
    }
    case QEL_STMT_FOR: {
        eval_tuple c;
        if (!c.ok)
            return QEL_STATUS_FAILED;
        // The value is dropped; only side effects matter. An omitted part must be a QEL_NODE_EMPTY
        // node, because a null one fails.
        if (!qel_eval_after_pre_eval(context, s->init, &c.t)) {
            warn("initialisation of `for' failed at offset %d", s->init_offset);
            return QEL_STATUS_FAILED;
        }
        for (;;) {
            if (interrupted())
                return QEL_STATUS_FAILED;
            int32_t truth;
            if (!check_condition(context, s->expression, s->expression_offset, &c.t, "for",
                                 &truth))
                return QEL_STATUS_FAILED;
            if (!truth)
                return QEL_STATUS_NEXT;
            int status;
            if (!run_loop_body(context, s->for_body, result, &status))
                return status;
            // Reached only when the body ended with QEL_STATUS_NEXT; a break, return or failure
            // leaves the loop without the update.
            if (!qel_eval_after_pre_eval(context, s->update, &c.t)) {
                warn("update of `for' failed at offset %d", s->update_offset);
                return QEL_STATUS_FAILED;
            }
        }
    }
    case QEL_STMT_BREAK:
        return QEL_STATUS_BREAK;
    default:
        return QEL_STATUS_NEXT;
    }
}

} // namespace

int qel_eval_init_operators(const qel_operator **operators, const qel_parse_rule ***prefix_levels,
                            const qel_parse_rule ***binary_levels,
                            const qel_parse_rule ***postfix_levels)
{
    *operators = qel_operators;
    *prefix_levels = level_index(qel_prefix_levels);
    *binary_levels = level_index(qel_binary_levels);
    *postfix_levels = level_index(qel_postfix_levels);
    // The three indexes are allocated before any is checked, so a failure can leave some of them
    // set. Clearing frees those and nulls the rest.
    if (!*prefix_levels || !*binary_levels || !*postfix_levels) {
        qel_eval_clear_operators(operators, prefix_levels, binary_levels, postfix_levels);
        return 0;
    }
    return QEL_TOP_LEVEL;
}

void qel_eval_clear_operators(const qel_operator **operators,
                              const qel_parse_rule ***prefix_levels,
                              const qel_parse_rule ***binary_levels,
                              const qel_parse_rule ***postfix_levels)
{
    *operators = nullptr;
    // free accepts null, so this also works on a partly built set and on one already cleared.
    free(*prefix_levels);
    free(*binary_levels);
    free(*postfix_levels);
    *prefix_levels = *binary_levels = *postfix_levels = nullptr;
}

// Has to succeed on a tree before qel_eval_after_pre_eval uses the values in its leaves. It
// computes nothing itself: operators are only checked for a routine and their operands visited,
// and a null node is a failure.
int qel_pre_eval(qel_expression_node *node, const qel_block_scope_data *block,
                 const qel_block_scope_data *global)
{
    if (!node)
        return 0;
    switch (node->kind) {
    case QEL_NODE_PREFIX:
    case QEL_NODE_POSTFIX:
        if (!node->op || (!node->op->unary_routine && !node->op->binary_routine))
            return 0;
        return qel_pre_eval(node->operand, block, global);
    case QEL_NODE_BINARY:
        if (!node->op || (!node->op->unary_routine && !node->op->binary_routine))
            return 0;
        return qel_pre_eval(node->left, block, global) && qel_pre_eval(node->right, block, global);
    case QEL_NODE_IDENT: {
        qel_value *v = qel_find_value_in_scopes(node->text ? node->text : "", block, global);
        if (!v) {
            warn("ident %s is not in scope", node->text ? node->text : "");
            return 0;
        }
        if (v->kind == QEL_KIND_FUNCTION && v->storage_class == QEL_STORAGE_STATIC &&
            v->function_data)
            v->function_data->used = 1;
        // The node keeps its own copy of the value, so evaluation does not search the scopes
        // again.
        node->value = *v;
        return 1;
    }
    case QEL_NODE_CARDINAL:
        node->value = {};
        qel_set_const_cardinal(&node->value, node->cardinal);
        return 1;
    case QEL_NODE_FLOATING:
        node->value = {};
        qel_set_const_floating_point(&node->value, node->floating);
        return 1;
    case QEL_NODE_STRING:
        node->value = {};
        qel_set_const_string(&node->value, node->text);
        node->value.storage_class = QEL_STORAGE_STATIC;
        node->value.element_count = qel_string_length(node->text);
        return 1;
    case QEL_NODE_EMPTY:
        return 1;
    default:
        return 0;
    }
}

// Works depth first: every operator node collects its operands in tuples of its own, then lets the
// operator's routine fill result. The left operand is evaluated before the right one.
int qel_eval_after_pre_eval(qel_eval_context *context, qel_expression_node *node,
                            qel_value_tuple *result)
{
    if (!node)
        return 0;
    nesting_guard guard;
    // The guard has already counted this evaluation, so with a bound of 6000 the 6000th nested one
    // still runs and the 6001st is refused.
    if (vcEvalNesting > QEL_MAX_EVAL_NESTING) {
        warn("Maximum call depth exceeded");
        return 0;
    }
    switch (node->kind) {
    case QEL_NODE_PREFIX:
    case QEL_NODE_POSTFIX: {
        if (!node->op || !node->op->unary_routine)
            return 0;
        eval_tuple operand;
        if (!operand.ok || !qel_eval_after_pre_eval(context, node->operand, &operand.t))
            return 0;
        return node->op->unary_routine(context, result, &operand.t, node->op->datum, node->op);
    }
    case QEL_NODE_BINARY: {
        if (!node->op || !node->op->binary_routine)
            return 0;
        eval_tuple left, right;
        if (!left.ok || !right.ok || !qel_eval_after_pre_eval(context, node->left, &left.t))
            return 0;
        // The hook sees the left value before the right side is touched. When it sets done, result
        // is already its answer and the right side is skipped along with its side effects.
        if (node->op->hook) {
            int done = 0;
            if (!node->op->hook(context, result, &left.t, &done, node->op->hook_datum))
                return 0;
            if (done)
                return 1;
        }
        if (!qel_eval_after_pre_eval(context, node->right, &right.t))
            return 0;
        return node->op->binary_routine(context, result, &left.t, &right.t, node->op->datum,
                                        node->op);
    }
    case QEL_NODE_IDENT:
    case QEL_NODE_SIZEOF:
    case QEL_NODE_CARDINAL:
    case QEL_NODE_FLOATING:
    case QEL_NODE_STRING:
        if (result->capacity < 1 || !result->elements)
            return 0;
        result->count = 1;
        // The same node is evaluated again on each pass of a loop, so its value is copied out and
        // stays in place for the next time.
        return copy_value(context, &result->elements[0], &node->value, 0);
    case QEL_NODE_EMPTY:
        // Success with no values, which callers must tell apart from a failure by the count.
        result->count = 0;
        return 1;
    default:
        return 0;
    }
}

int qel_eval_statement_list(qel_eval_context *context, qel_statement_list_node *list,
                            qel_value_tuple *result)
{
    // Nested lists count with the evaluations: bodies inside bodies inside
    // calls take machine stack as deep expressions do.
    nesting_guard guard;
    if (vcEvalNesting > QEL_MAX_EVAL_NESTING) {
        warn("Maximum call depth exceeded");
        return QEL_STATUS_FAILED;
    }
    int status = QEL_STATUS_NEXT;
    // Stops at the first status other than QEL_STATUS_NEXT and returns it. An empty list gives
    // QEL_STATUS_NEXT and leaves result as it was.
    for (qel_statement_list_node *s = list; s && status == QEL_STATUS_NEXT; s = s->next)
        status = run_statement(context, s, result);
    return status;
}
