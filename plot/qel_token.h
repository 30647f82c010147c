// The plot-script tokenizer: cuts a script, or one script expression, into
// tokens for the parser, and writes the position text that parse errors
// quote.
//
// One tokenizer serves one parse. It reads a private copy of the text
// strictly forwards and holds one token of look-ahead. Malformed input gives
// the error token; the tokenizer itself reports nothing.
#pragma once

#include <cstdint>

struct qel_operator;
struct qel_parse_rule;

// Token codes; the parser's rule tables compare against these numbers.
enum {
    QEL_TOK_CAST = 1,           // "(" type words ")"
    QEL_TOK_BLANK = 2,          // internal
    QEL_TOK_SINGLE_QUOTE = 3,   // unpaired
    QEL_TOK_DOUBLE_QUOTE = 4,   // unpaired
    QEL_TOK_BACKQUOTE = 5,
    QEL_TOK_BACKSLASH = 6,
    QEL_TOK_NOT_EQUAL = 7,
    QEL_TOK_NOT = 8,
    QEL_TOK_AT = 9,
    QEL_TOK_HASH = 10,
    QEL_TOK_DOLLAR = 11,        // unpaired
    QEL_TOK_COLON = 12,
    QEL_TOK_SEMICOLON = 13,
    QEL_TOK_DOT = 14,
    QEL_TOK_COMMA = 15,
    QEL_TOK_TILDE = 16,
    QEL_TOK_XOR_ASSIGN = 17,
    QEL_TOK_XOR = 18,
    QEL_TOK_AND_AND = 19,
    QEL_TOK_AND_ASSIGN = 20,
    QEL_TOK_AND = 21,
    QEL_TOK_OR_OR = 22,
    QEL_TOK_OR_ASSIGN = 23,
    QEL_TOK_OR = 24,
    QEL_TOK_INCREMENT = 25,
    QEL_TOK_ADD_ASSIGN = 26,
    QEL_TOK_PLUS = 27,
    QEL_TOK_DECREMENT = 28,
    QEL_TOK_SUB_ASSIGN = 29,
    QEL_TOK_ARROW = 30,
    QEL_TOK_MINUS = 31,
    QEL_TOK_MUL_ASSIGN = 32,
    QEL_TOK_STAR = 33,
    QEL_TOK_DIV_ASSIGN = 34,
    QEL_TOK_SLASH = 35,
    QEL_TOK_COMMENT = 36,       // internal
    QEL_TOK_MOD_ASSIGN = 37,
    QEL_TOK_PERCENT = 38,
    QEL_TOK_SHL_ASSIGN = 39,
    QEL_TOK_SHL = 40,
    QEL_TOK_LESS_EQUAL = 41,
    QEL_TOK_LESS = 42,
    QEL_TOK_SHR_ASSIGN = 43,
    QEL_TOK_SHR = 44,
    QEL_TOK_GREATER_EQUAL = 45,
    QEL_TOK_GREATER = 46,
    QEL_TOK_EQUAL = 47,
    QEL_TOK_ASSIGN = 48,
    QEL_TOK_LBRACE = 49,
    QEL_TOK_RBRACE = 50,
    QEL_TOK_LPAREN = 51,
    QEL_TOK_RPAREN = 52,
    QEL_TOK_LBRACKET = 53,
    QEL_TOK_RBRACKET = 54,
    QEL_TOK_CARDINAL = 55,      // integer or character literal
    QEL_TOK_FLOATING = 56,
    QEL_TOK_STRING = 57,
    QEL_TOK_IDENT = 58,         // identifier or script-argument name
    QEL_TOK_SIZEOF = 59,        // "sizeof" and its group
    QEL_TOK_EOF = 60,
    QEL_TOK_ERROR = 61,
    QEL_TOK_QUAL_X = 62,        // "_X:"
    QEL_TOK_QUAL_Y = 63,
    QEL_TOK_QUAL_L = 64,
    QEL_TOK_QUAL_P = 65,
};

enum { QEL_TOP_LEVEL = 16 };

struct qel_tokenizer {
    char *text;         // private copy, NUL-terminated
    int32_t position;   // next character not yet read
    int32_t raw_start;  // position when the latest raw scan began
    int32_t token_start; // first character of the latest raw token
    int32_t token;
    int32_t cardinal;
    int32_t radix;      // scratch of the number reader
    double floating;
    char *ident;        // current identifier (argument name, qualifier, "sizeof")
    char *value;        // decoded string literal, or the sizeof group's text
    char *cast_text;    // type words of the current cast; none otherwise
    const qel_operator *operators;      // set by the parser
    const qel_parse_rule **binary_levels;
    const qel_parse_rule **prefix_levels;
    const qel_parse_rule **postfix_levels;
    int32_t top_level;
};

// Sets the tokenizer up over a copy of text (none reads as empty) and reads
// the first token. 0 when the copies cannot be made; the tokenizer is then
// released.
int qel_init_tokenizer(qel_tokenizer *tokenizer, const char *text);

// Releases the copies and the cast text; safe to call twice.
void exit_parse(qel_tokenizer *tokenizer);

void qel_next_token(qel_tokenizer *tokenizer);

int qel_current_token(const qel_tokenizer *tokenizer);
int32_t qel_current_cardinal(const qel_tokenizer *tokenizer);
double qel_current_floating_point(const qel_tokenizer *tokenizer);
const char *qel_current_ident(const qel_tokenizer *tokenizer);
const char *qel_current_value(const qel_tokenizer *tokenizer);
const char *qel_current_type(const qel_tokenizer *tokenizer);
int qel_get_current_token_start_index(const qel_tokenizer *tokenizer);

// Writes the position text of the current token ("before line L position P",
// the line and a marker under it, or "at EOF") into buffer of size bytes,
// cutting both lines at their ends to fit; the empty text when even the
// bare form does not fit.
void qel_find_tokenizer_next_position(const qel_tokenizer *tokenizer, char *buffer, int size);
