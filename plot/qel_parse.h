// The plot-script parser: rule tables by operator position and precedence
// level, expressions, blocks with their declarations, statements, function
// definitions, and identifier substitution in expression texts.
//
// Outside text bounds the parser's recursion: nesting deeper than
// QEL_MAX_PARSE_NESTING, or a tree deeper than QEL_MAX_TREE_DEPTH nodes,
// fails the parse at the token that goes deeper.
#pragma once

#include "plot/qel_eval.h"
#include "plot/qel_scope.h"
#include "plot/qel_token.h"

enum { QEL_MAX_PARSE_NESTING = 256, QEL_MAX_TREE_DEPTH = 1000 };

extern const qel_parse_rule qel_prefix_levels[];
extern const qel_parse_rule qel_binary_levels[];
extern const qel_parse_rule qel_postfix_levels[];

typedef int (*qel_parse_fn)(qel_tokenizer *tokenizer, void *user_data);

qel_expression_node *qel_parse(const char *text);
int qel_set_operators_parse_wrapper(const char *text, qel_parse_fn parse, void *user_data);
// user_data is a qel_parsed_script whose global block the caller prepared.
int qel_do_parse_statement(qel_tokenizer *tokenizer, void *user_data);
int qel_parse_block(qel_statement_list_node **list, qel_function_data **functions,
                    qel_tokenizer *tokenizer, qel_block_scope_data *block,
                    qel_block_scope_data *global);
qel_expression_node *qel_parse_expr(qel_tokenizer *tokenizer, qel_expression_node *pending,
                                    int level);
char *qel_substitute(const char *text, const char *name, const char *value);
