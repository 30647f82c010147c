// The plot-script tokenizer.
//
// A raw scan reads one plain token (operator, identifier, number, error) at
// the position; qel_next_token builds the compound tokens (literals, argument
// names, casts, sizeof groups, qualifiers) from raw scans and falls back to
// the first raw token when a compound form does not complete.
#include "plot/qel_token.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plot/qel_scope.h"
#include "support/util.h"

namespace {

// Room beyond the text's length in the identifier and value buffers: an
// argument name such as $0x80000000 becomes the longer $-2147483648.
constexpr size_t kBufferSlack = 32;
// Beyond these exponents every double power of ten is infinite or its
// reciprocal 0; capping keeps the exponent count from overflowing.
constexpr int64_t kExponentCap = 100000;
// Limit on how many characters of a source line the position text quotes, whatever the caller's
// buffer could hold.
constexpr int kMaxQuotedLine = 1000;

// The byte is read unsigned, so values above 127 come back positive and can't be confused with the
// -1 of hex_value. The terminating NUL reads as 0, which is what stops the scanning loops at the
// end of the text.
int byte_at(const qel_tokenizer *t, int32_t i)
{
    return (unsigned char)t->text[i];
}

bool is_letter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

// Gives -1 for anything that is no hex digit. Callers with a smaller radix must also compare the
// value against it, as scan_number does.
int hex_value(int c)
{
    if (is_digit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One spelling and its token code. A table holds spellings of a single length, since
// match_operator compares a fixed number of characters; a new operator belongs in the table of its
// length.
struct Operator {
    const char *text;
    int code;
};

const Operator vrgOp3[] = {{"<<=", QEL_TOK_SHL_ASSIGN}, {">>=", QEL_TOK_SHR_ASSIGN}};

const Operator vrgOp2[] = {
    {"!=", QEL_TOK_NOT_EQUAL},  {"%=", QEL_TOK_MOD_ASSIGN}, {"&&", QEL_TOK_AND_AND},
    {"&=", QEL_TOK_AND_ASSIGN}, {"*=", QEL_TOK_MUL_ASSIGN}, {"++", QEL_TOK_INCREMENT},
    {"+=", QEL_TOK_ADD_ASSIGN}, {"--", QEL_TOK_DECREMENT},  {"-=", QEL_TOK_SUB_ASSIGN},
    {"->", QEL_TOK_ARROW},      {"/=", QEL_TOK_DIV_ASSIGN}, {"//", QEL_TOK_COMMENT},
    {"<<", QEL_TOK_SHL},        {"<=", QEL_TOK_LESS_EQUAL}, {"==", QEL_TOK_EQUAL},
    {">>", QEL_TOK_SHR},        {">=", QEL_TOK_GREATER_EQUAL}, {"^=", QEL_TOK_XOR_ASSIGN},
    {"||", QEL_TOK_OR_OR},      {"|=", QEL_TOK_OR_ASSIGN},
};

const Operator vrgOp1[] = {
    {"'", QEL_TOK_SINGLE_QUOTE}, {"\"", QEL_TOK_DOUBLE_QUOTE}, {"`", QEL_TOK_BACKQUOTE},
    {"\\", QEL_TOK_BACKSLASH},   {"!", QEL_TOK_NOT},           {"@", QEL_TOK_AT},
    {"#", QEL_TOK_HASH},         {"$", QEL_TOK_DOLLAR},        {":", QEL_TOK_COLON},
    {";", QEL_TOK_SEMICOLON},    {".", QEL_TOK_DOT},           {",", QEL_TOK_COMMA},
    {"~", QEL_TOK_TILDE},        {"^", QEL_TOK_XOR},           {"&", QEL_TOK_AND},
    {"|", QEL_TOK_OR},           {"+", QEL_TOK_PLUS},          {"-", QEL_TOK_MINUS},
    {"*", QEL_TOK_STAR},         {"/", QEL_TOK_SLASH},         {"%", QEL_TOK_PERCENT},
    {"<", QEL_TOK_LESS},         {">", QEL_TOK_GREATER},       {"=", QEL_TOK_ASSIGN},
    {"{", QEL_TOK_LBRACE},       {"}", QEL_TOK_RBRACE},        {"(", QEL_TOK_LPAREN},
    {")", QEL_TOK_RPAREN},       {"[", QEL_TOK_LBRACKET},      {"]", QEL_TOK_RBRACKET},
};

// The operator of n characters at the position, or 0.
template <size_t N>
int match_operator(const qel_tokenizer *t, const Operator (&table)[N], size_t n)
{
    // strncmp stops at the NUL, so asking for three characters near the end of the text doesn't
    // read past it.
    const char *at = t->text + t->position;
    for (const Operator &op : table)
        if (strncmp(at, op.text, n) == 0)
            return op.code;
    return 0;
}

// 10 to the power k (k >= 1) by repeated squaring.
double power_of_ten(int64_t k)
{
    // The recursion ends at 1, not 0, so k = 0 would never return; scale handles that case before
    // calling. For k = 5 the half is 10^2, and the odd branch gives (100 * 10) * 100 = 100000.
    if (k == 1)
        return 10.0;
    double half = power_of_ten(k / 2);
    return k % 2 == 0 ? half * half : (half * 10.0) * half;
}

// Multiplies value by 10 to the power n, where n may be negative. With n = -400 the power is
// infinite, its reciprocal 0, and so the result is 0.
double scale(double value, int64_t n)
{
    // A zero stays zero even where the power overflows (0 times infinity).
    if (n == 0 || value == 0.0)
        return value;
    if (n > 0)
        return value * power_of_ten(n);
    return value * (1.0 / power_of_ten(-n));
}

// Reads a number that starts with a digit at the position and sets token and position itself. The
// prefix picks the radix: "0x1F" is 31, "017" is 15, and "0.5" stays decimal because the point is
// tested before the octal case. A lone "0" takes the octal branch, finds no further digit and
// yields 0.
void scan_number(qel_tokenizer *t)
{
    const int32_t start = t->position;
    int32_t p = start;
    if (byte_at(t, p) == '0' && byte_at(t, p + 1) == 'x') {
        t->radix = 16;
        p += 2;
    } else if (byte_at(t, p) == '0' && byte_at(t, p + 1) == '.') {
        t->radix = 10;
    } else if (byte_at(t, p) == '0') {
        t->radix = 8;
        p += 1;
    } else {
        t->radix = 10;
    }
    // The cardinal wraps at 32 bits as the language's integers do; the
    // integer part of a floating literal is kept in double alongside.
    uint32_t cardinal = 0;
    double whole = 0.0;
    // The radix test also ends a decimal number at its exponent: in "12e3" the letter e has hex
    // value 14, which is not below 10. In "08" the loop stops at once, leaving the 8 for the next
    // token.
    for (int d; (d = hex_value(byte_at(t, p))) >= 0 && d < t->radix; p++) {
        cardinal = cardinal * (uint32_t)t->radix + (uint32_t)d;
        whole = whole * 10.0 + d;
    }
    t->cardinal = (int32_t)cardinal;
    // Hex and octal numbers end here, so a point or exponent after them is left for the next
    // token.
    if (t->radix != 10) {
        t->token = QEL_TOK_CARDINAL;
        t->position = p;
        return;
    }
    bool floating = false;
    // n collects the decimal exponent while value gathers the digits as if there were no point.
    // "2.5e3" gives value 25 and n = -1, then n = 2 after the exponent, and so 2500.
    int64_t n = 0;
    double value = whole;
    if (byte_at(t, p) == '.') {
        floating = true;
        for (p++; is_digit(byte_at(t, p)); p++) {
            value = value * 10.0 + (byte_at(t, p) - '0');
            n--;
        }
    }
    int c = byte_at(t, p);
    if (c == 'e' || c == 'E') {
        floating = true;
        int32_t q = p + 1;
        int sign = 1;
        if (byte_at(t, q) == '+' || byte_at(t, q) == '-')
            sign = byte_at(t, q++) == '-' ? -1 : 1;
        // An exponent without digits, as in "1e+", makes the whole number an error. The position
        // goes back to its start, so further calls report the same error instead of moving on.
        if (!is_digit(byte_at(t, q))) {
            t->token = QEL_TOK_ERROR;
            t->position = start;
            return;
        }
        int64_t e = 0;
        // Digits past the cap are still consumed, though no longer counted. The last counted step
        // starts below 100000, so e stays at or below 999999.
        for (; is_digit(byte_at(t, q)); q++)
            if (e < kExponentCap)
                e = e * 10 + (byte_at(t, q) - '0');
        n += sign * e;
        p = q;
    }
    t->position = p;
    if (!floating) {
        t->token = QEL_TOK_CARDINAL;
        return;
    }
    // The digits after the point also move n, so the sum is clamped again here. This keeps the
    // recursion in power_of_ten shallow.
    if (n > kExponentCap)
        n = kExponentCap;
    if (n < -kExponentCap)
        n = -kExponentCap;
    t->floating = scale(value, n);
    t->token = QEL_TOK_FLOATING;
}

// One raw token at the position.
void raw_scan(qel_tokenizer *t)
{
    // raw_start keeps the place before leading blanks, while token_start ends up at the token's
    // first character. Compound tokens scan several times, so both then describe the last raw
    // scan: after the cast "(int)", token_start is at the closing parenthesis.
    t->raw_start = t->position;
    int c;
    for (;;) {
        t->token_start = t->position;
        c = byte_at(t, t->position);
        if (c == '\0') {
            t->token = QEL_TOK_EOF;
            return;
        }
        if (c != '\t' && c != '\n' && c != '\r' && c != ' ')
            break;
        t->position++;
    }
    int code;
    // Longest spelling first, or "<<=" would come out as "<<" and "=". Since the point is an
    // operator tested before digits, ".5" reads as a dot followed by the cardinal 5.
    if ((code = match_operator(t, vrgOp3, 3)) != 0) {
        t->position += 3;
    } else if ((code = match_operator(t, vrgOp2, 2)) != 0) {
        t->position += 2;
    } else if ((code = match_operator(t, vrgOp1, 1)) != 0) {
        t->position += 1;
    } else if (is_letter(c)) {
        int32_t end = t->position;
        while (is_letter(byte_at(t, end)) || is_digit(byte_at(t, end)))
            end++;
        size_t n = (size_t)(end - t->position);
        // The identifier is a piece of the text, and the buffer was allocated larger than the
        // whole text, so no length check is needed.
        memcpy(t->ident, t->text + t->position, n);
        t->ident[n] = '\0';
        t->position = end;
        code = QEL_TOK_IDENT;
    } else if (is_digit(c)) {
        scan_number(t);
        return;
    } else {
        // The position stays on the unknown character, so the error repeats on every further call
        // and a caller must stop on it.
        code = QEL_TOK_ERROR;
    }
    t->token = code;
}

// One escaped character at the position into *out; false on failure.
// Bytes are read unsigned, so every byte value is a character of its own.
bool read_escaped(qel_tokenizer *t, bool in_character, int32_t *out)
{
    int c = byte_at(t, t->position);
    if (c == '\0')
        return false;
    if (c != '\\') {
        // A bare quote here means an empty literal such as '', which is refused.
        if (in_character && c == '\'')
            return false;
        t->position++;
        *out = c;
        return true;
    }
    t->position++;
    c = byte_at(t, t->position);
    switch (c) {
    case '\0':
        return false;
    case 'b': *out = 8; break;
    case 'f': *out = 12; break;
    case 'n': *out = 10; break;
    case 'r': *out = 13; break;
    case 't': *out = 9; break;
    case 'v': *out = 11; break;
    default:
        if (is_digit(c)) {
            // A numeric escape follows the rules of number literals: \65 is decimal 65, \012 is
            // octal and gives 10, \0x41 is hex. The scan has already moved past the digits, hence
            // the return without the step below. It also overwrites token, cardinal and
            // token_start.
            raw_scan(t);
            if (t->token != QEL_TOK_CARDINAL)
                return false;
            *out = t->cardinal;
            return true;
        }
        // Quotes, the backslash and every letter without a meaning stand
        // for themselves.
        *out = c;
        break;
    }
    t->position++;
    return true;
}

// Called with the opening quote consumed; accepts exactly one character and the closing quote, so
// 'ab' fails. The value isn't cut to a byte as in strings: '\300' gives 300.
bool finish_character(qel_tokenizer *t)
{
    int32_t c;
    if (!read_escaped(t, true, &c) || byte_at(t, t->position) != '\'')
        return false;
    t->position++;
    t->cardinal = c;
    t->token = QEL_TOK_CARDINAL;
    return true;
}

// Decodes into value up to the closing quote. Each decoded character uses up at least one
// character of the text, so the result always fits the buffer. A line break inside the quotes is
// taken as an ordinary character; reaching the end of the text fails.
bool finish_string(qel_tokenizer *t)
{
    size_t n = 0;
    for (;;) {
        // An escaped quote doesn't end the string, because read_escaped consumes it together with
        // its backslash.
        if (byte_at(t, t->position) == '"') {
            t->position++;
            t->value[n] = '\0';
            t->token = QEL_TOK_STRING;
            return true;
        }
        int32_t c;
        if (!read_escaped(t, false, &c))
            return false;
        // Numeric escapes keep their low eight bits, so \300 stores 44.
        t->value[n++] = (char)(unsigned char)(c & 0xff);
    }
}

// Builds the name in ident with its "$" in front. Numbers are rewritten in decimal from their
// value, so $010 and $8 both become "$8" and name the same argument.
bool finish_argument_name(qel_tokenizer *t)
{
    raw_scan(t);
    if (t->token == QEL_TOK_CARDINAL) {
        // At most 12 characters, and the buffer has the slack beyond the
        // text's length.
        snprintf(t->ident, kBufferSlack, "$%ld", (long)t->cardinal);
    } else if (t->token == QEL_TOK_IDENT) {
        // The ranges overlap, so memmove is required; the count includes the NUL.
        memmove(t->ident + 1, t->ident, strlen(t->ident) + 1);
        t->ident[0] = '$';
    } else {
        return false;
    }
    t->token = QEL_TOK_IDENT;
    return true;
}

// Tries to read type words up to a closing parenthesis, joining them with single blanks whatever
// spacing the text had. The first other token ends the loop, so "(a + b)" normally fails here and
// qel_next_token goes back to the plain parenthesis.
bool finish_cast(qel_tokenizer *t)
{
    std::string words;
    for (;;) {
        raw_scan(t);
        const char *word = qel_type_string_from_current_token(t);
        if (!word)
            break;
        if (!words.empty())
            words += ' ';
        words += word;
    }
    // Empty parentheses are no cast, hence the test for at least one word.
    if (words.empty() || t->token != QEL_TOK_RPAREN)
        return false;
    t->cast_text = strdup(words.c_str());
    if (!t->cast_text)
        return false;
    t->token = QEL_TOK_CAST;
    return true;
}

// Keeps the group as uninterpreted text in value, from just after the word through its matching
// parenthesis: "sizeof (int)" stores " (int)" with the leading blank.
bool finish_sizeof(qel_tokenizer *t)
{
    const int32_t after_word = t->position;
    raw_scan(t);
    if (t->token != QEL_TOK_LPAREN)
        return false;
    // Counts nested parentheses so that an inner one doesn't end the group: "((a))" takes open
    // through 1, 2, 1 and 0.
    for (int open = 1; open > 0;) {
        raw_scan(t);
        if (t->token == QEL_TOK_EOF || t->token == QEL_TOK_ERROR)
            return false;
        if (t->token == QEL_TOK_LPAREN)
            open++;
        else if (t->token == QEL_TOK_RPAREN)
            open--;
    }
    size_t n = (size_t)(t->position - after_word);
    memcpy(t->value, t->text + after_word, n);
    t->value[n] = '\0';
    t->token = QEL_TOK_SIZEOF;
    return true;
}

// The qualifier code of "_X", "_Y", "_L" or "_P" in any case, else 0.
int qualifier_code(const char *ident)
{
    static const struct {
        const char *word;
        int code;
    } vrgQual[] = {{"_X", QEL_TOK_QUAL_X}, {"_Y", QEL_TOK_QUAL_Y}, {"_L", QEL_TOK_QUAL_L},
                   {"_P", QEL_TOK_QUAL_P}};
    for (const auto &q : vrgQual)
        if (stricmp(ident, q.word) == 0)
            return q.code;
    return 0;
}

// The colon may follow blanks, since the raw scan skips them. Without a colon the word falls back
// to an ordinary identifier, so a variable may still be called _x.
bool finish_qualifier(qel_tokenizer *t, int code)
{
    raw_scan(t);
    if (t->token != QEL_TOK_COLON)
        return false;
    t->token = code;
    return true;
}

} // namespace

// Overwrites the structure without freeing what it held, so a tokenizer already in use must go
// through exit_parse first. Clearing it up front lets exit_parse run after a partly failed
// allocation, because free accepts null.
int qel_init_tokenizer(qel_tokenizer *tokenizer, const char *text)
{
    *tokenizer = {};
    if (!text)
        text = "";
    size_t n = strlen(text);
    tokenizer->text = static_cast<char *>(malloc(n + 1));
    tokenizer->ident = static_cast<char *>(malloc(n + kBufferSlack));
    tokenizer->value = static_cast<char *>(malloc(n + kBufferSlack));
    if (!tokenizer->text || !tokenizer->ident || !tokenizer->value) {
        exit_parse(tokenizer);
        return 0;
    }
    memcpy(tokenizer->text, text, n + 1);
    tokenizer->ident[0] = '\0';
    tokenizer->value[0] = '\0';
    tokenizer->top_level = QEL_TOP_LEVEL;
    // The first token is loaded here, so the caller can inspect the current token before it ever
    // advances.
    qel_next_token(tokenizer);
    return 1;
}

// Nulling the pointers is what makes a second call harmless and lets a later qel_next_token answer
// with the end token. The operator and level tables are just dropped, not freed, as the tokenizer
// doesn't own them.
void exit_parse(qel_tokenizer *tokenizer)
{
    free(tokenizer->text);
    free(tokenizer->ident);
    free(tokenizer->value);
    free(tokenizer->cast_text);
    tokenizer->text = nullptr;
    tokenizer->ident = nullptr;
    tokenizer->value = nullptr;
    tokenizer->cast_text = nullptr;
    tokenizer->operators = nullptr;
    tokenizer->binary_levels = nullptr;
    tokenizer->prefix_levels = nullptr;
    tokenizer->postfix_levels = nullptr;
}

// Moves to the next token. The finish functions look ahead and may leave the position anywhere
// when they fail; the recovery at the end of the loop undoes that. Text obtained from
// qel_current_type is freed here, and ident and value may be overwritten, so callers must copy
// what they want to keep.
void qel_next_token(qel_tokenizer *t)
{
    free(t->cast_text);
    t->cast_text = nullptr;
    if (!t->text) {
        t->token = QEL_TOK_EOF;
        return;
    }
    // Comments are skipped here, in a loop: a script of many comment lines
    // costs no stack.
    for (;;) {
        // Taken anew on each round, so after a comment the fallback returns to a point behind it.
        const int32_t remembered = t->position;
        raw_scan(t);
        bool complete;
        switch (t->token) {
        case QEL_TOK_COMMENT:
            // Stops on the line break without consuming it; the next raw scan skips it as a blank.
            while (byte_at(t, t->position) != '\0' && byte_at(t, t->position) != '\n')
                t->position++;
            continue;
        case QEL_TOK_SINGLE_QUOTE:
            complete = finish_character(t);
            break;
        case QEL_TOK_DOUBLE_QUOTE:
            complete = finish_string(t);
            break;
        case QEL_TOK_DOLLAR:
            complete = finish_argument_name(t);
            break;
        case QEL_TOK_LPAREN:
            complete = finish_cast(t);
            break;
        case QEL_TOK_IDENT:
            if (strcmp(t->ident, "sizeof") == 0) {
                complete = finish_sizeof(t);
            } else if (int code = qualifier_code(t->ident)) {
                complete = finish_qualifier(t, code);
            } else {
                complete = true;
            }
            break;
        default:
            complete = true;
            break;
        }
        if (!complete) {
            free(t->cast_text);
            t->cast_text = nullptr;
            // Scanning again from the remembered place gives the first raw token alone: an
            // unclosed string becomes a single double-quote token, and the text after it is
            // tokenized next.
            t->position = remembered;
            raw_scan(t);
        }
        return;
    }
}

int qel_current_token(const qel_tokenizer *tokenizer)
{
    return tokenizer->token;
}

// Meaningful while the current token is a cardinal. Look-ahead, numeric escapes and floating
// literals also write this field, so for other tokens it may hold a leftover.
int32_t qel_current_cardinal(const qel_tokenizer *tokenizer)
{
    return tokenizer->cardinal;
}

double qel_current_floating_point(const qel_tokenizer *tokenizer)
{
    return tokenizer->floating;
}

const char *qel_current_ident(const qel_tokenizer *tokenizer)
{
    return tokenizer->ident;
}

const char *qel_current_value(const qel_tokenizer *tokenizer)
{
    return tokenizer->value;
}

// Null unless the current token is a cast.
const char *qel_current_type(const qel_tokenizer *tokenizer)
{
    return tokenizer->cast_text;
}

int qel_get_current_token_start_index(const qel_tokenizer *tokenizer)
{
    return tokenizer->token_start;
}

void qel_find_tokenizer_next_position(const qel_tokenizer *tokenizer, char *buffer, int size)
{
    if (size <= 0)
        return;
    buffer[0] = '\0';
    if (!tokenizer->text)
        return;
    const char *text = tokenizer->text;
    const size_t length = strlen(text);
    size_t start = tokenizer->token_start < 0 ? 0 : (size_t)tokenizer->token_start;
    if (start >= length) {
        // Seven bytes with the NUL; a smaller buffer keeps the empty text set above.
        static const char kAtEof[] = "at EOF";
        if (sizeof kAtEof <= (size_t)size)
            memcpy(buffer, kAtEof, sizeof kAtEof);
        return;
    }
    int line = 1, column = 1;
    size_t line_begin = 0;
    for (size_t i = 0; i < start; i++) {
        if (text[i] == '\n') {
            line++;
            column = 1;
            line_begin = i + 1;
        } else {
            column++;
        }
    }
    size_t copied = 0;
    while (copied < (size_t)kMaxQuotedLine && text[line_begin + copied] != '\0' &&
           text[line_begin + copied] != '\n')
        copied++;
    char head[64];
    int head_length = snprintf(head, sizeof head, "before line %d position %d\n", line, column);
    // The bare form: the head, the newline between the lines, the NUL.
    size_t bare = (size_t)head_length + 2;
    if (bare > (size_t)size)
        return;
    // The quoted line and the marker line have equal length, so they share the remaining room
    // evenly. With size 100 and a 25-character head, bare is 27 and each line gets (100 - 27) / 2
    // = 36 characters.
    size_t room = ((size_t)size - bare) / 2;
    size_t n = copied < room ? copied : room;
    char *out = buffer;
    memcpy(out, head, (size_t)head_length);
    out += head_length;
    memcpy(out, text + line_begin, n);
    out += n;
    *out++ = '\n';
    // Blanks lead up to the caret and dashes follow it. Tabs are repeated as tabs so that the
    // caret lines up under the token at any tab width. If the line was cut before the column, no
    // caret appears.
    for (size_t i = 0; i < n; i++) {
        char c = text[line_begin + i];
        if (c == '\t')
            *out++ = '\t';
        else if (i + 1 < (size_t)column)
            *out++ = ' ';
        else if (i + 1 == (size_t)column)
            *out++ = '^';
        else
            *out++ = '-';
    }
    *out = '\0';
}
