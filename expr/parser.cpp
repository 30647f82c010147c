// Expression parser entry points: the expression at the current token of a
// command (SeFExpr, LongFExpr), an expression text of its own parsed
// re-entrantly with errors caught (ParseExpr), the lexical adapter between
// tokenizer and parser with its name store, and the rewriter from assembler
// notation. ParseExpr sits in a file of its own (parser_reentrant.cpp), so
// that a test may replace it while using the rest.
#include "expr/parser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "expr/coerce.h"
#include "expr/fetch.h"
#include "value/se.h"
#include "expr/token.h"
#include "support/error.h"

int vtkLast = -1;
char vsbLex[CB_LEX_STORE];
char *vsbLexCur = vsbLex;

int vcbLexUsed = 0;

namespace {

// Appends a name or string token's text (len bytes, NULs included) behind
// the text stored last. A parse whose texts do not fit is refused: the
// records of the parse point into the store, so it cannot wrap.
void StoreLexText(const char *text, int len)
{
    if (len < 0 || vcbLexUsed + len + 1 > CB_LEX_STORE)
        UError("Expression too long: its names and strings exceed %d characters", CB_LEX_STORE);
    char *next = vsbLex + vcbLexUsed;
    memcpy(next, text, (size_t)len);
    next[len] = '\0';
    vsbLexCur = next;
    vcbLexUsed += len + 1;
}

}  // namespace

int yylex(void)
{
    TkCode tk;
    if (vtkLast == -1) {
        vsbLexCur = vsbLex;
        vsbLex[0] = '\0';
        vcbLexUsed = 0;
        tk = vtk;
    } else {
        tk = TkNext();
    }
    if (tk == tkEnd) {
        vtkLast = -1;
        return -1;
    }
    vtkLast = tk;
    if (tk == tkName || tk == tkString)
        StoreLexText(vsbTok, vcbTok);
    return tk;
}

SER *SeFExpr(SER *result)
{
    if (vtk == tkEnd) {
        if (result)
            *result = *vseInit;
        return nullptr;
    }
    vseArgs = -1;
    vtkLast = -1;
    vfInFalse = 0;
    cgramyparse();
    if (!result)
        return &vase;
    *result = vase;
    return result;
}

int32_t LongFExpr(SER *result, int token)
{
    if (token == tkEnd)
        TkNext();
    SER local;
    if (!result)
        result = &local;
    SeFExpr(result);
    if (SymTypeFSe(result) == stNil)
        return 0;
    Coerce(vseNht, result);
    return Int32FNht(result->val);
}

char *PreParseExpr(const char *text)
{
    enum { cbOut = 1024 };
    char out[cbOut];
    int n = 0;
    auto emit = [&](char c) {
        if (n < cbOut - 1)
            out[n++] = c;
        else
            fputs("emit limit exceeded\n", stderr);
    };
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto isXDigit = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    int state = 0;
    char letter = 0;
    for (const char *p = text ? text : "";; p++) {
        char c = *p;
        if (c == ' ' || c == '\t')
            continue;
        if (c == '\0') {
            if (state == 1)
                emit(letter);
            else if (state == 3)
                emit('$');
            break;
        }
        switch (state) {
        case 0:
        case 2:
            if (c == '$') {
                state = 3;
            } else if (state == 0 && isLetter(c)) {
                letter = c;
                state = 1;
            } else {
                emit(c);
                state = 4;
            }
            break;
        case 1:
            if (c == ':') {
                emit('_');
                emit(letter);
                emit(':');
                state = 2;
            } else {
                emit(letter);
                emit(c);
                state = 4;
            }
            break;
        case 3:
            if (isXDigit(c)) {
                emit('0');
                emit('x');
            } else {
                emit('$');
            }
            emit(c);
            state = 4;
            break;
        default:
            emit(c);
            break;
        }
    }
    out[n] = '\0';
    return duplicate_string(out);
}
