// Command-language tokenizer (see token.h).
//
// One scan per call, no state of its own beyond the read position handed in.
// Numeric literals are converted while they are scanned; their value and
// type go to yylval, where the expression parser picks them up. Keywords
// depend on the source language vlc; the target's memory-space keywords
// override any other reading of a word.
#include "expr/token.h"

#include <cstdlib>
#include <cstring>

#include "cpu/cpu.h"
#include "expr/coerce.h"
#include "expr/fpcvt.h"
#include "target/nht.h"
#include "value/se.h"
#include "value/ty.h"
#include "support/error.h"
#include "support/output.h"
#include "support/util.h"
#include "target/target.h"

// Splits a command line into tokens, one per call, by moving a read position behind each token.
// TkNext advances vsbCmd itself, while TkPeek scans from a copy of it into a second set of
// variables. Both go through TkFStr, which skips blanks and comments and then chooses the name,
// number or operator branch by the first character. The language in vlc decides which words are
// keywords and how a few operators read, so it must be set before the text is scanned. Unclosed
// quotes, overlong tokens and integers beyond 64 bits raise user errors, so no token code comes
// back for them.
const char *vsbCmd = nullptr;
TkCode vtk = tkEnd;
// Room for 256 characters and the NUL. A decoded string may contain NULs, so its length is vcbTok
// and not strlen.
char vsbTok[257];
int16_t vcbTok = 0;
TkCode vtkPeek = tkEnd;
char vsbTokPeek[257];
int16_t vcbPeek = 0;
SER yylval;
int16_t vlc = lcC;
int16_t vlcDefault = lcC;

const TkKeyword vrgKwZrn[2] = {{"$in", tkIn, 0}, {"$arg", tkArg, 0}};
const TkKeyword vrgKwC[14] = {
    {"sizeof", tkSizeof, 0}, {"signed", tkSigned, 0}, {"unsigned", tkUnsigned, 0}, {"char", tkCharKw, 0},
    {"short", tkShortKw, 0}, {"int", tkIntKw, 0},     {"long", tkLongKw, 0},       {"float", tkFloatKw, 0},
    {"double", tkDoubleKw, 0}, {"class", tkClassKw, 0}, {"struct", tkStructKw, 0}, {"union", tkUnionKw, 0},
    {"enum", tkEnumKw, 0},   {"_fract", tkFractKw, 0},
};
// The codes equal those of the matching operators in ScanOperator: "and" gives 299 like &&, "mod"
// 262 like %, "div" 308 like //.
const TkKeyword vrgKwPas[5] = {
    {"and", 299, 0}, {"or", 300, 0}, {"not", 258, 0}, {"div", 308, 0}, {"mod", 262, 0},
};
// The dots belong to the words. .TRUE. and .FALSE. share a code; TkFStr tells them apart by the
// word and puts 1 or 0 into yylval.
const TkKeyword vrgKwFor[11] = {
    {".NE.", 304, 0}, {".EQ.", 303, 0}, {".LT.", 275, 0}, {".LE.", 301, 0},   {".GT.", 277, 0},   {".GE.", 302, 0},
    {".OR.", 300, 0}, {".AND.", 299, 0}, {".NOT.", 258, 0}, {".TRUE.", 309, 0}, {".FALSE.", 309, 0},
};

namespace {

// Character classes of the C locale, whatever the process's locale.
inline bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsDigit(int c) { return c >= '0' && c <= '9'; }
inline bool IsXDigit(int c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Underscore and $ pass this test too, but TkFStr asks for an identifier start first.
inline bool IsPunct(int c) { return c > ' ' && c < 127 && !IsLetter(c) && !IsDigit(c); }
// The argument must be a hexadecimal digit. Setting bit 0x20 folds upper case to lower: 'F' is
// 0x46, becomes 0x66, and 0x66 - 0x61 + 10 is 15.
inline int XValue(int c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// The room of a literal's digit text.
const int kcchLiteral = 256;

// code is the answer when no row matches, so calls can be chained: a later table without the word
// passes an earlier result through.
TkCode FindKeyword(const TkKeyword *rows, int n, const char *word, TkCode code)
{
    for (int i = 0; i < n; i++)
        if (FSbCmp(word, rows[i].name))
            return rows[i].code;
    return code;
}

// Radix of an integer literal's digit text.
enum Radix { rdxHex, rdxBinary, rdxOctal, rdxDecimal };

// Refuses a literal whose value needs more than 64 bits: the wide integers
// keep 64 bits only, and a silently wrapped literal would be a wrong value.
void CheckFits64(const char *digits, Radix rdx)
{
    const char *p = digits;
    // Neither the prefix nor leading zeros count towards the size: 0x000F is left with one digit.
    if (rdx == rdxHex && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    while (*p == '0')
        p++;
    size_t n = strlen(p);
    bool fits = true;
    switch (rdx) {
    case rdxHex:
        fits = n <= 16;
        break;
    case rdxBinary:
        fits = n <= 64;
        break;
    case rdxOctal:
        // 21 octal digits carry 63 bits. A 22nd fits only when the leading digit is 1, as a 2
        // would already need a 65th bit.
        fits = n < 22 || (n == 22 && *p == '1');
        break;
    case rdxDecimal: {
        uint64_t u = 0;
        // 18446744073709551615 passes; 18446744073709551616 fails when its last digit is added.
        for (; *p && fits; p++)
            fits = !__builtin_mul_overflow(u, 10u, &u) && !__builtin_add_overflow(u, (uint64_t)(*p - '0'), &u);
        break;
    }
    }
    if (!fits)
        UError("Numeric literal %s exceeds 64 bits", digits);
}

// Reads value as eight bytes, most significant first, and keeps the low ucSize bits. The test for
// 64 avoids a shift by the full width, which is undefined.
uint64_t U64FNht(const Nht &n)
{
    uint64_t u = 0;
    for (int i = 0; i < 8; i++)
        u = u << 8 | n.value[i];
    return n.ucSize >= 64 ? u : u & ((UINT64_C(1) << n.ucSize) - 1);
}

// Types an integer literal without suffix: the first of int, unsigned int,
// long, unsigned long, long long, unsigned long long that holds it (the
// unsigned ones only for hexadecimal, binary and octal texts). A value that
// fits none keeps its wide-integer type: cutting it to a target type would
// change the number.
void TypeIntegerLiteral(SER *lit, Radix rdx)
{
    // Holds the addresses of the vseCn pointers, not their values, so each call uses what they
    // point to at that time.
    static SER *const *const rgpse[6] = {&vseCnInt, &vseCnUInt, &vseCnLong, &vseCnULong, &vseCnLongLong,
                                         &vseCnULongLong};
    static const unsigned rgbt[6] = {btInt, btUInt, btLong, btULong, btLongLong, btULongLong};
    int n = lit->val.ucSize / 8;
    if (n < 1)
        n = 1;
    uint64_t u = U64FNht(lit->val);
    for (int i = 0; i < 6; i++) {
        bool fSigned = (i & 1) == 0;
        if (!fSigned && rdx == rdxDecimal)
            continue;
        int cb = CbFBt(rgbt[i]);
        // n is the literal's own width in bytes. A narrower type is passed over, even if the value
        // itself would fit.
        if (cb < 1 || cb > 8 || n > cb)
            continue;
        // A set top bit would read as a minus sign. With a 2-byte int and a 4-byte long, a 16-bit
        // 0x8000 is passed over by int and becomes unsigned int; decimal 32768 skips the unsigned
        // row and becomes long.
        if (fSigned && (u >> (cb * 8 - 1) & 1))
            continue;
        Coerce(*rgpse[i], lit);
        return;
    }
}

// Scans a numeric literal whose first digit is at start; *pp is right after
// it and ends behind the literal. Fills yylval; answers the token code.
TkCode ScanNumber(const char *start, const char **pp)
{
    // The forms are tried in a fixed order and the first to set digitsEnd wins. The h form leads
    // because b is a hexadecimal digit too: 101bh is hexadecimal, while 101b fails that test and
    // is binary. digitsEnd bounds the text to convert; after is where scanning resumes, behind a
    // suffix letter.
    const char *p = *pp;
    char c = *start;
    const char *digitsEnd = nullptr;
    const char *after = nullptr;
    Radix rdx = rdxDecimal;

    // 1: hexadecimal digits ending in h.
    const char *q = p;
    while (IsXDigit((unsigned char)*q))
        q++;
    if (*q == 'h' || *q == 'H') {
        rdx = rdxHex;
        digitsEnd = q;
        after = q + 1;
    }
    // 2: 0x.
    if (!digitsEnd && c == '0' && (*p == 'x' || *p == 'X')) {
        // Has to precede the octal test, which would take the 0 alone and stop at the x.
        q = p + 1;
        while (IsXDigit((unsigned char)*q))
            q++;
        rdx = rdxHex;
        digitsEnd = after = q;
    }
    // 3: binary digits ending in b or y.
    if (!digitsEnd && (c == '0' || c == '1')) {
        q = p;
        while (*q == '0' || *q == '1')
            q++;
        // strchr also finds the terminating NUL. Without the test of *q, a plain 1 at the end of
        // the text would count as binary and the scan would run past the text.
        if (*q && strchr("bByY", *q)) {
            rdx = rdxBinary;
            digitsEnd = q;
            after = q + 1;
        }
    }
    // 4: octal.
    if (!digitsEnd && c == '0' && *p != '.') {
        // A point right after the 0 leads to the floating branch instead, as in 0.5. A lone 0 is
        // read here, and 017 gives 15.
        q = p;
        while (*q >= '0' && *q <= '7')
            q++;
        if (*q == '8' || *q == '9')
            UError("Illegal digit %c in octal number", *q);
        rdx = rdxOctal;
        digitsEnd = after = q;
    }
    // 5: decimal, or floating with a point.
    bool fFloat = false;
    if (!digitsEnd) {
        q = p;
        while (IsDigit((unsigned char)*q))
            q++;
        // Digits behind the point are optional. An exponent is not part of the literal: the scan
        // of 1.5e3 stops at the e.
        if (*q == '.') {
            fFloat = true;
            q++;
            while (IsDigit((unsigned char)*q))
                q++;
        }
        digitsEnd = after = q;
    }
    // Bounds the copy into digits; a suffix letter is not counted.
    if (digitsEnd - start > kcchLiteral)
        UError("Numeric literal exceeds max length");
    char digits[kcchLiteral + 1];
    memcpy(digits, start, (size_t)(digitsEnd - start));
    digits[digitsEnd - start] = '\0';
    p = after;

    if (fFloat) {
        double x = strtod(digits, nullptr);
        double least = 1.0;
        // Halves once for each bit in half the width of a long fract: with 4 bytes that is 16
        // times, giving 2^-16.
        for (int i = CbFBt(btLongFract) * 8 / 2; i > 0; i--)
            least *= 0.5;
        double mag = x < 0 ? -x : x;
        // 0.5 becomes a long fract. 1.0 is outside the range, and 0.0 is not above the bound, so
        // both become double, as does 0.00001 with a 4-byte long fract.
        if (x >= -1.0 && x < 1.0 && mag > least) {
            yylval = *vseCnLongFract;
            QpkTargetFractFHostDouble(&yylval.val, x, btLongFract);
        } else {
            yylval = *vseCnDouble;
            QpkTargetFloatFHostDouble(&yylval.val, x, btDouble);
        }
        if (*p == 'F' || *p == 'f') {
            p++;
            Coerce(vseCnFloat, &yylval);
        }
        yylval.ty[0] |= tyConst;
        *pp = p;
        return tkFloat;
    }

    CheckFits64(digits, rdx);
    yylval = *vseCnNht;
    switch (rdx) {
    case rdxHex:
        yylval.val = NhtFSbHex(digits);
        break;
    case rdxBinary:
        yylval.val = NhtFSbBinary(digits);
        break;
    case rdxOctal:
        yylval.val = NhtFSbOct(digits);
        break;
    case rdxDecimal:
        yylval.val = NhtFSbDec(digits);
        break;
    }
    // A suffix settles the type by itself: 5L is long although an int would hold it.
    if (*p == 'L' || *p == 'l') {
        p++;
        Coerce(vseCnLong, &yylval);
    } else if (*p == 'U' || *p == 'u') {
        p++;
        Coerce(vseCnULong, &yylval);
    } else {
        TypeIntegerLiteral(&yylval, rdx);
    }
    yylval.ty[0] |= tyConst;
    *pp = p;
    return tkNumber;
}

// An operator (or a comment, a string or a character constant) whose first
// character c is at p[-1]; *pp ends behind it. For string and character
// constants the decoded text goes to text and *pcb.
TkCode ScanOperator(char c, const char **pp, char *text, int size, int *pcb, bool *fDecoded)
{
    // n is the character behind c. Longer operators are tested first and take their extra
    // characters with p++, so a+++b yields ++ and then +.
    const char *p = *pp;
    char n = *p;
    TkCode tk;
    switch (c) {
    case '!':
        tk = n == '=' ? (p++, 304) : 258;
        break;
    case '#':
        tk = 260;
        break;
    case '%':
        tk = n == '=' ? (p++, 293) : 262;
        break;
    case '&':
        tk = n == '&' ? (p++, 299) : n == '=' ? (p++, 295) : 263;
        break;
    case '(': tk = 265; break;
    case ')': tk = 266; break;
    case ',': tk = 269; break;
    case ';': tk = 274; break;
    case '?': tk = 278; break;
    case '@': tk = 279; break;
    case '[': tk = 280; break;
    case '\\': tk = 281; break;
    case ']': tk = 282; break;
    case '{': tk = 285; break;
    case '}': tk = 287; break;
    case '~': tk = 288; break;
    case '*':
        // Outside Fortran the second * of ** is left for the next scan.
        tk = n == '=' ? (p++, 291) : (vlc == lcFortran && n == '*') ? (p++, 332) : 267;
        break;
    case '+':
        tk = n == '=' ? (p++, 289) : n == '+' ? (p++, 319) : 268;
        break;
    case '-':
        tk = n == '>' ? (p++, 307) : n == '=' ? (p++, 290) : n == '-' ? (p++, 320) : 270;
        break;
    case '.':
        tk = 271;
        break;
    case '/':
        // A comment opener does not get here, because TkFStr deals with it before calling.
        if (n == '/') {
            p++;
            tk = *p == '=' ? (p++, 292) : 308;
        } else {
            tk = 272;
        }
        break;
    case ':':
        tk = n == '=' ? (p++, 276) : n == ':' ? (p++, 346) : 273;
        break;
    case '<':
        if (n == '=') {
            p++;
            tk = 301;
        } else if (n == '<') {
            p++;
            tk = *p == '=' ? (p++, 297) : 305;
        } else if (n == '>') {
            p++;
            tk = 304;
        } else {
            tk = 275;
        }
        break;
    case '=':
        // In Pascal = compares and gives 303, as == does in C; assignment is written := and gives
        // 276, the code of C's =.
        tk = vlc == lcPascal ? 303 : n == '=' ? (p++, 303) : 276;
        break;
    case '>':
        if (n == '=') {
            p++;
            tk = 302;
        } else if (n == '>') {
            p++;
            tk = *p == '=' ? (p++, 298) : 306;
        } else if (n == '&' || n == '*') {
            p++;
            tk = 306;
        } else {
            tk = 277;
        }
        break;
    case '^':
        tk = n == '=' ? (p++, 294) : (vlc == lcPascal && n == '.') ? (p++, 307) : 283;
        break;
    case '|':
        tk = n == '|' ? (p++, 300) : n == '=' ? (p++, 296) : 286;
        break;
    case '`':
        // A backquote gives the code for the end of the text, so yylex ends the expression here
        // although the position has moved behind it.
        tk = tkEnd;
        break;
    case '"': {
        int cb = 0;
        // Sets a byte aside for the NUL and caps a string at 256 decoded characters, however large
        // the buffer.
        int room = size - 1 < 256 ? size - 1 : 256;
        while (*p && *p != '"') {
            // Decoding inside the loop lets \" stand in a string: the escape takes the quote
            // before the loop can test it.
            int ch = ChFEscape(&p);
            if (cb >= room)
                UError("String too long");
            text[cb++] = (char)ch;
        }
        if (*p != '"') {
            *pp = p;
            UError("String constant is missing ending \"");
        }
        p++;
        text[cb] = '\0';
        *pcb = cb;
        *fDecoded = true;
        tk = tkString;
        break;
    }
    case '\'': {
        // At the end of the text this answers 0 without moving, so the test for the closing quote
        // fails and the error is raised.
        int ch = ChFEscape(&p);
        if (*p != '\'') {
            *pp = p;
            UError("Character constant is missing ending '");
        }
        p++;
        if (size > 1) {
            text[0] = (char)ch;
            text[1] = '\0';
        }
        *pcb = 1;
        *fDecoded = true;
        tk = tkChar;
        break;
    }
    default:
        tk = tkOther;
        break;
    }
    *pp = p;
    return tk;
}

}  // namespace

int isodigit(int ch)
{
    return ch >= '0' && ch <= '7';
}

// $ counts as a letter, so $FILE or $in is scanned as one token.
int FTkIdentStart(int ch)
{
    return IsLetter(ch) || ch == '_' || ch == '$';
}

int FTkIdentChar(int ch)
{
    return FTkIdentStart(ch) || IsDigit(ch);
}

// Goes by the characters alone, so a keyword passes; null and empty texts give 0.
int tk_valid_C_identifier(const char *text)
{
    if (!text || !FTkIdentStart((unsigned char)*text))
        return 0;
    for (const char *p = text + 1; *p; p++)
        if (!FTkIdentChar((unsigned char)*p))
            return 0;
    return 1;
}

// Decodes one character and moves the cursor behind it. At the end of the text it answers 0 and
// stays put, so a caller's loop must test for the NUL itself.
int ChFEscape(const char **cursor)
{
    const char *p = *cursor;
    int c = (unsigned char)*p;
    if (c == '\0')
        return 0;
    // A caret and a character stand for a control code: ^J gives 74 - 64 = 10. Before a single
    // quote or the end of the text the caret is literal, which keeps '^' a valid character
    // constant.
    if (c == '^' && p[1] != '\'' && p[1] != '\0') {
        *cursor = p + 2;
        return (unsigned char)p[1] - 64;
    }
    if (c != '\\') {
        *cursor = p + 1;
        return c;
    }
    p++;
    c = (unsigned char)*p;
    if (c == '\0') {
        // A backslash that ends the text stands for itself.
        *cursor = p;
        return '\\';
    }
    p++;
    int r;
    if (isodigit(c)) {
        r = c - '0';
        // At most three octal digits in all: \101 runs through 1 and 8 to 65.
        for (int i = 0; i < 2 && isodigit((unsigned char)*p); i++)
            r = r * 8 + (*p++ - '0');
    } else if (c == 'x') {
        r = 0;
        // Takes all the hexadecimal digits that follow and keeps the low eight bits: \x141 runs
        // through 1 and 20 to 321 % 256 = 65.
        while (IsXDigit((unsigned char)*p))
            r = (r * 16 + XValue((unsigned char)*p++)) % 256;
    } else {
        switch (c) {
        case 'b': r = 8; break;
        case 'f': r = 12; break;
        case 'n': r = 10; break;
        case 'r': r = 13; break;
        case 't': r = 9; break;
        // Other characters stand for themselves, which covers the backslash and both quotes.
        default: r = c; break;
        }
    }
    *cursor = p;
    return r;
}

TkCode TkFStr(const char **cursor, char *text, int size, int16_t *length)
{
    // In this case text and *length are left as they were; at a real end of text they are set to
    // empty.
    if (!cursor || !*cursor)
        return tkEnd;
    const char *p = *cursor;
    for (;;) {
        // A newline is not skipped: it is no punctuation either and comes out as tkOther.
        while (*p == ' ' || *p == '\t')
            p++;
        if (!*p) {
            *cursor = p;
            if (size > 0)
                text[0] = '\0';
            *length = 0;
            return tkEnd;
        }
        if (p[0] == '/' && p[1] == '*') {
            const char *close = strstr(p + 2, "*/");
            if (close) {
                // Starts over, so that blanks and further comments behind this one are skipped as
                // well.
                p = close + 2;
                continue;
            }
            // The caller's text is not ours to extend: the comment reads as
            // closed because the scan stops at the text's end.
            Xprintf("Warning: QPK comment terminated by end of command line\n%s\n", p);
            p += strlen(p);
            *cursor = p;
            if (size > 0)
                text[0] = '\0';
            *length = 0;
            return tkEnd;
        }
        break;
    }

    const char *start = p;
    int c = (unsigned char)*p++;
    TkCode tk;
    bool fDecoded = false;
    int cbDecoded = 0;
    if (FTkIdentStart(c)) {
        while (FTkIdentChar((unsigned char)*p))
            p++;
        tk = tkName;
    } else if (IsDigit(c)) {
        tk = ScanNumber(start, &p);
    } else if (c == '.' && vlc == lcFortran) {
        const char *q = p;
        while (*q && *q != '.')
            q++;
        // Bounds the copy into word: at most ten characters, both dots included, and the NUL fit
        // its 12 bytes.
        if (q - start >= 10) {
            *cursor = p;
            UError("Bad operator");
        }
        // Stays tkEnd when no closing dot or no known word is found; p then still stands just
        // behind the first dot.
        tk = tkEnd;
        if (*q == '.') {
            char word[12];
            memcpy(word, start, (size_t)(q + 1 - start));
            word[q + 1 - start] = '\0';
            TkCode kw = FindKeyword(vrgKwFor, 11, word, 0);
            if (kw) {
                tk = kw;
                p = q + 1;
                // The logical constants are numbers: 1 and 0.
                if (kw == tkNumber) {
                    yylval = *vseCnInt;
                    yylval.val = NhtFInt32(FSbCmp(word, ".TRUE.") ? 1 : 0);
                    Coerce(vseCnInt, &yylval);
                    yylval.ty[0] |= tyConst;
                }
            }
        }
    } else if (IsPunct(c)) {
        tk = ScanOperator((char)c, &p, text, size, &cbDecoded, &fDecoded);
    } else {
        tk = tkOther;
    }

    // text already holds the decoded characters; the copy below would overwrite them with the
    // source spelling.
    if (fDecoded) {
        *length = (int16_t)cbDecoded;
        *cursor = p;
        return tk;
    }
    // A Fortran dot word that matched nothing is the end with the text ".".
    size_t len = tk == tkEnd && c == '.' ? 1 : (size_t)(p - start);
    // The comparison keeps a byte for the NUL: with the 257 bytes of vsbTok, 256 characters still
    // pass.
    if ((long)len >= size) {
        *cursor = p;
        UError("Token too long");
    }
    memcpy(text, start, len);
    text[len] = '\0';
    *length = (int16_t)len;
    *cursor = p;

    if (tk == tkName) {
        tk = FindKeyword(vrgKwZrn, 2, text, tk);
        if (vlc == lcC)
            tk = FindKeyword(vrgKwC, 14, text, tk);
        else if (vlc == lcPascal)
            tk = FindKeyword(vrgKwPas, 5, text, tk);
        else if (vlc == lcFortran)
            tk = FindKeyword(vrgKwFor, 11, text, tk);
        int kw = tk;
        // Runs last so that it can replace a code given by the tables above.
        TkFCpuKw(&kw, text);
        tk = (TkCode)kw;
    }
    return tk;
}

// If TkFStr raises an error, the assignment is not reached and vtk keeps the previous code. At the
// end of the text further calls go on answering tkEnd, as the position stays on the NUL.
TkCode TkNext(void)
{
    vtk = TkFStr(&vsbCmd, vsbTok, (int)sizeof vsbTok, &vcbTok);
    return vtk;
}

// The next TkNext scans the same token again, since vsbCmd does not move. A number scanned ahead
// still writes its value to yylval.
TkCode TkPeek(void)
{
    const char *p = vsbCmd;
    vtkPeek = TkFStr(&p, vsbTokPeek, (int)sizeof vsbTokPeek, &vcbPeek);
    return vtkPeek;
}
