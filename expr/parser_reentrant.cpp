// ParseExpr: an expression text of its own, parsed while another parse or
// command may be in progress, with its errors caught. Everything of the
// interrupted work that a parse touches is saved first and put back after.
#include <cstdlib>
#include <cstring>

#include "expr/fetch.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/token.h"
#include "support/error.h"

// Everything of the interrupted command or parse that a parse touches.
struct TokenizerState {
    int tkLast;
    TkCode tk;
    const char *cmd;
    int silent;
    char tok[sizeof vsbTok];
    int16_t cbTok;
    ptrdiff_t lexCur;
    int lexUsed;
    char lex[CB_LEX_STORE];
    int16_t inFalse;
    int32_t args;
    SER ase;
    CgramyParseState state;
};

TokenizerState *SaveTokenizerState(void)
{
    TokenizerState *s = (TokenizerState *)malloc(sizeof(TokenizerState));
    if (!s || cgramysave_parse_state(&s->state, (int)sizeof s->state) != 0) {
        free(s);
        UError("Recursion failed while parsing an expression");
    }
    s->tkLast = vtkLast;
    s->tk = vtk;
    s->cmd = vsbCmd;
    s->silent = gfSilentParsing;
    memcpy(s->tok, vsbTok, sizeof vsbTok);
    s->cbTok = vcbTok;
    s->lexCur = vsbLexCur - vsbLex;
    s->lexUsed = vcbLexUsed;
    memcpy(s->lex, vsbLex, sizeof vsbLex);
    s->inFalse = vfInFalse;
    s->args = vseArgs;
    s->ase = vase;
    return s;
}

void RestoreTokenizerState(TokenizerState *s)
{
    if (!s)
        return;
    cgramyrestore_parse_state(&s->state, (int)sizeof s->state);
    memcpy(vsbTok, s->tok, sizeof vsbTok);
    vcbTok = s->cbTok;
    gfSilentParsing = s->silent;
    vsbCmd = s->cmd;
    vtkLast = s->tkLast;
    vtk = s->tk;
    memcpy(vsbLex, s->lex, sizeof vsbLex);
    vsbLexCur = vsbLex + s->lexCur;
    vcbLexUsed = s->lexUsed;
    vfInFalse = s->inFalse;
    vseArgs = s->args;
    vase = s->ase;
    free(s);
}

int ParseExpr(const char *text, SER *result, int silent)
{
    TokenizerState *s = SaveTokenizerState();

    const char *p = text ? text : "";
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        p++;
    vsbCmd = p;
    gfSilentParsing = silent;
    int answer = 0;
    int code = 0;
    if (*p) {
        try {
            RecoveryPoint rp;
            TkNext();
            SER *r = SeFExpr(result);
            if (r && result && SymTypeFSe(result) != stNil) {
                ValFSe(nullptr, result);
                answer = 1;
            }
        } catch (const QpkUnwind &u) {
            answer = 0;
            code = u.code;
        }
    }

    RestoreTokenizerState(s);
    // A Ctrl-C is not the parse's error: it abandons the caller too.
    if (code == UNWIND_INTERRUPT && venv)
        UnwindTo(UNWIND_INTERRUPT);
    return answer;
}

