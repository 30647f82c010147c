// Command argument readers.
//
// Owns the extra command argument. The readers keep no other state; each
// reads at vsbCmd, the tokenizer's read position (or a cursor it is given),
// and only moves the position.
#include "cmd/args.h"

#include <cstdint>
#include <cstring>

#include "cmd/cmd.h"
#include "expr/coerce.h"
#include "target/nht.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/token.h"
#include "support/error.h"

static int32_t vExtraCommandArgument;

// Token codes of the separators the readers look for.
static const TkCode kTkLBrace = 285;

static const char *const kTooLong = "Argument with too many characters specified";

static int is_blank(char c) { return c == ' ' || c == '\t'; }

// Copies from vsbCmd into dst up to the end or a delimiter, at most limit
// characters (dst holds limit+1 bytes); vsbCmd moves past the copy.
static size_t delimited_copy(char *dst, size_t limit, const char *delims) {
    const char *p = vsbCmd;
    size_t n = 0;
    while (*p && !strchr(delims, *p)) {
        if (n >= limit)
            UError("%s", kTooLong);
        dst[n++] = *p++;
    }
    dst[n] = '\0';
    vsbCmd = p;
    return n;
}

// Room for characters left in a buffer of capacity holding used of them.
static size_t room_left(int capacity, size_t used) {
    return capacity > 0 && used + 1 < (size_t)capacity ? (size_t)capacity - 1 - used : 0;
}

static void append_char(char *buf, int capacity, size_t *used, char c) {
    if (room_left(capacity, *used) == 0)
        UError("%s", kTooLong);
    buf[(*used)++] = c;
    buf[*used] = '\0';
}

ADRT AdrFExpr(SER *result, const char *delims) {
    static const char prefix[] = "*((char *)";
    enum { CB_WORK = 1024, CCH_EXPR = 1012 };
    char work[CB_WORK];
    memcpy(work, prefix, sizeof prefix);
    size_t n = delimited_copy(work + sizeof prefix - 1, CCH_EXPR, delims);
    size_t end = sizeof prefix - 1 + n;
    work[end] = ')';
    work[end + 1] = '\0';
    if (!ParseExpr(work, result, 0) || SymTypeFSe(result) == stNil)
        UError("bad address argument");
    return result->adr;
}

int32_t CountFExpr(SER *result, const char *delims) {
    enum { CCH_EXPR = 1023 };
    char work[CCH_EXPR + 1];
    delimited_copy(work, CCH_EXPR, delims);
    if (!ParseExpr(work, result, 0) || SymTypeFSe(result) == stNil)
        UError("bad value argument");
    Coerce(vseCnLong, result);
    return Int32FNht(result->val);
}

char *SbFArgWord(char *buf, int capacity, const char *delims) {
    if (capacity <= 1) {
        if (capacity == 1)
            buf[0] = '\0';
        return buf;
    }
    delimited_copy(buf, (size_t)capacity - 1, delims);
    return buf;
}

// Appends piece (between quote characters when quote is set) when it fits
// whole; a piece that does not fit is left out.
static void append_bounded(char *buf, int capacity, size_t *used, const char *piece, char quote) {
    size_t len = strlen(piece) + (quote ? 2 : 0);
    if (len > room_left(capacity, *used))
        return;
    char *out = buf + *used;
    if (quote)
        *out++ = quote;
    size_t plen = strlen(piece);
    memcpy(out, piece, plen);
    out += plen;
    if (quote)
        *out++ = quote;
    *out = '\0';
    *used += len;
}

char *SbFExprText(char *buf, int capacity) {
    if (TkPeek() == kTkLBrace)
        UError("Expression expected, not a statement");
    size_t used = 0;
    if (capacity > 0)
        buf[0] = '\0';
    for (;;) {
        TkCode tk = TkNext();
        if (tk == tkEnd || tk == tkSemicolon)
            break;
        char quote = tk == tkString ? '"' : tk == tkChar ? '\'' : '\0';
        append_bounded(buf, capacity, &used, vsbTok, quote);
    }
    return buf;
}

// The scan of EndOfCmdList; *closed is set when a block's closing brace ended it.
static const char *scan_cmd_list(const char *text, int inBlock, int *closed) {
    int depth = inBlock ? 1 : 0;
    int inString = 0;
    char prev = '\0';
    const char *p = text;
    *closed = 0;
    for (; *p; prev = *p, p++) {
        char c = *p;
        int escaped = prev == '\\';
        if (inString) {
            if (c == '"' && !escaped)
                inString = 0;
            continue;
        }
        if (c == '"') {
            inString = 1;
        } else if (escaped) {
            continue;
        } else if (c == '{') {
            depth++;
        } else if (c == '}') {
            depth--;
            if (inBlock && depth <= 0) {
                *closed = 1;
                return p + 1;
            }
        } else if (c == ';' && depth <= 0) {
            return p;
        }
    }
    return p;
}

const char *EndOfCmdList(const char *text, int inBlock) {
    if (!text)
        return text;
    int closed;
    return scan_cmd_list(text, inBlock, &closed);
}

const char *EatCmdList(int16_t *length) {
    *length = 0;
    TkCode tk = TkPeek();
    if (tk == tkEnd || tk == tkSemicolon)
        return nullptr;
    const char *start, *end;
    if (tk == kTkLBrace) {
        TkNext();
        start = vsbCmd;
        int closed;
        const char *behind = scan_cmd_list(vsbCmd, 1, &closed);
        // An unclosed block runs to the end of the text.
        end = closed ? behind - 1 : behind;
        vsbCmd = end;
    } else {
        start = vsbCmd;
        end = EndOfCmdList(vsbCmd, 0);
        vsbCmd = end;
    }
    while (start < end && is_blank(*start))
        start++;
    long len = end - start;
    if (len < 0)
        len = 0;
    if (len > INT16_MAX)
        len = INT16_MAX;
    *length = (int16_t)len;
    return start;
}

char *SbFRestOfCmd(char *buf, const char **cursor, int maximum) {
    const char *p = *cursor;
    while (is_blank(*p))
        p++;
    size_t n = 0;
    while (p[n] && p[n] != ';' && p[n] != '}' && (maximum < 0 || n < (size_t)maximum))
        n++;
    memcpy(buf, p, n);
    buf[n] = '\0';
    *cursor = p + n;
    return buf;
}

char *SbFRestOfCmdWithOption(char *buf, const char **cursor, int maximum) {
    SbFRestOfCmd(buf, cursor, maximum);
    size_t n = strlen(buf);
    size_t e = n;
    while (e > 0 && is_blank(buf[e - 1]))
        e--;
    // "name /x": at least one character, a blank, "/" and a letter.
    if (e >= 4) {
        char letter = buf[e - 1];
        if (((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')) &&
            buf[e - 2] == '/' && buf[e - 3] == ' ') {
            size_t blank = e - 3;
            *cursor -= n - blank;
            buf[blank] = '\0';
            StripTrailingChars(buf, "\t ");
        }
    }
    return buf;
}

void SkipToNextCmd(void) {
    for (;;) {
        if (TkPeek() == tkEnd)
            return;
        if (TkNext() == tkSemicolon)
            return;
    }
}

void SkipBlanks(void) {
    if (!vsbCmd)
        return;
    while (is_blank(*vsbCmd))
        vsbCmd++;
}

void SkipToCmdEnd(void) {
    if (vsbCmd)
        vsbCmd += strlen(vsbCmd);
}

char *StripTrailingChars(char *text, const char *set) {
    if (!text || !set)
        return text;
    size_t n = strlen(text);
    while (n > 0 && strchr(set, text[n - 1]))
        text[--n] = '\0';
    return text;
}

int FExpectChar(char ch, int report) {
    if (vsbCmd && *vsbCmd == ch && ch != '\0') {
        vsbCmd++;
        return 1;
    }
    if (report)
        UError("'%c' expected", ch);
    return 0;
}

// The quoted string at vsbCmd into buf + *used (within capacity), quotes
// not stored.
static void read_quoted(char *buf, int capacity, size_t *used) {
    SkipBlanks();
    FExpectChar('"', 1);
    *used += delimited_copy(buf + *used, room_left(capacity, *used), "\"");
    FExpectChar('"', 1);
    SkipBlanks();
}

char *SbFQuotedArg(char *buf, int capacity) {
    size_t used = 0;
    if (capacity > 0)
        buf[0] = '\0';
    read_quoted(buf, capacity, &used);
    return buf;
}

char *SbFBracedArg(char *buf, int capacity) {
    SkipBlanks();
    FExpectChar('{', 1);
    size_t used = 0;
    if (capacity > 0)
        buf[0] = '\0';
    int depth = 1;
    while (depth > 0 && *vsbCmd) {
        used += delimited_copy(buf + used, room_left(capacity, used), "{}\"");
        switch (*vsbCmd) {
        case '"':
            append_char(buf, capacity, &used, '"');
            read_quoted(buf, capacity, &used);
            append_char(buf, capacity, &used, '"');
            break;
        case '}':
            if (depth >= 2)
                append_char(buf, capacity, &used, '}');
            vsbCmd++;
            depth--;
            break;
        case '{':
            append_char(buf, capacity, &used, '{');
            vsbCmd++;
            depth++;
            break;
        default:
            break;
        }
    }
    SkipBlanks();
    return buf;
}

// The value rules of SbFArgValue into buf + used.
static void read_value(char *buf, int capacity, size_t used) {
    if (*vsbCmd == '"') {
        read_quoted(buf, capacity, &used);
    } else if (*vsbCmd == '{') {
        int rest = (int)room_left(capacity, used) + 1;
        SbFBracedArg(buf + used, rest);
    } else {
        delimited_copy(buf + used, room_left(capacity, used), ",;");
        StripTrailingChars(buf + used, "\t ");
    }
}

int SbFArgValue(char *buf, int capacity) {
    if (capacity <= 0)
        UError("%s", kTooLong);
    buf[0] = '\0';
    read_value(buf, capacity, 0);
    return buf[0] != '\0';
}

int SbFOptionArg(char *buf, int capacity) {
    if (capacity <= 0)
        UError("%s", kTooLong);
    size_t used = delimited_copy(buf, room_left(capacity, 0), "\t ,;=");
    if (used == 0)
        return 0;
    SkipBlanks();
    if (*vsbCmd != '=')
        return 1;
    vsbCmd++;
    SkipBlanks();
    append_char(buf, capacity, &used, '=');
    read_value(buf, capacity, used);
    return 1;
}

int SbFBufferName(char *buf, int capacity, int report) {
    const char *start = vsbCmd;
    if (*vsbCmd == '$' && capacity >= 2) {
        vsbCmd++;
        buf[0] = '$';
        if (delimited_copy(buf + 1, room_left(capacity, 1), "\t ,;") > 0) {
            SkipBlanks();
            return 1;
        }
    }
    vsbCmd = start;
    if (report)
        UError("Failed to parse buffer name");
    return 0;
}

void NoCountAllowed(int16_t fCount) {
    if (fCount)
        UError("No count allowed");
}

void SetExtraCommandArgument(int32_t value) { vExtraCommandArgument = value; }

int32_t GetExtraCommandArgument(void) {
    int32_t value = vExtraCommandArgument;
    vExtraCommandArgument = 0;
    return value;
}
