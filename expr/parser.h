// Expression parser: the globals of the expression subsystem that the error
// and output layers read.
#pragma once

#include <cstdint>

#include "cpu/disfe.h"
#include "expr/special.h"
#include "support/error.h"
#include "support/output.h"
#include "value/se.h"

// Declared with their owners: the silent mode gfSilentParsing
// (support/error.h), the monitors' flag vfUErrorCurWin (support/output.h),
// the options $more and those of mixed source and disassembly (the specials,
// expr/special.h), the disassembly options o_symbols, o_mixedasm and
// o_asmhex (the disassembler front end, cpu/disfe.h).

// Nesting depth of aggregate and stack printing (indentation); 0 after errors.
extern int vcNest;

// Parses the expression that starts at the current token of the command
// being executed into *result (null: the parser's own record is answered);
// null at the end of the text. User errors unwind.
SER *SeFExpr(SER *result);
// As SeFExpr, the value as a signed 32-bit integer (0 without a value);
// token 257 scans the first token first.
int32_t LongFExpr(SER *result, int token);
// Parses and evaluates an expression text of its own (re-entrantly, errors
// caught; silent: no message) into *result; 1 when a value was produced.
int ParseExpr(const char *text, SER *result, int silent);
// The tokenizer's and parser's state of the command or parse in progress,
// saved so that another text can be parsed in between (an error when it
// cannot be saved); Restore puts it back and frees it.
struct TokenizerState;
TokenizerState *SaveTokenizerState(void);
void RestoreTokenizerState(TokenizerState *state);
// Rewrites assembler notation (x:$1F, $FF) into the expression syntax
// (_x:0x1F, 0xFF); a heap text the caller frees.
char *PreParseExpr(const char *text);

// --- The parser and its lexical adapter --------------------------------------

// Result of the last complete parse.
extern SER vase;
// Nonzero inside the branch of a conditional that is not taken: assignments
// and calls are skipped there.
extern int16_t vfInFalse;
// Index in the parser's argument area of the argument pushed last; -1 when
// no area is in use in this parse.
extern int32_t vseArgs;
// The token yylex delivered last; -1: the next call delivers the current
// token vtk (start of a parse, or a token given back by the parser).
extern int vtkLast;
// Names and strings of the parse being run, one NUL-terminated text after
// the other; vsbLexCur is the text stored last. Name records point here.
enum { CB_LEX_STORE = 200 };
extern char vsbLex[CB_LEX_STORE];
extern char *vsbLexCur;
// Bytes of the name store in use.
extern int vcbLexUsed;

// The parser's process-wide records: the last literal's value, the
// reduction record and the three scratch records of compound assignments
// and increments, saved and restored together around a nested parse.
struct CgramyParseState {
    SER yylval;
    SER yyval;
    SER seOperand;
    SER seResult;
    SER seOne;
};
extern CgramyParseState vcgramy;

// The next token for the parser; -1 at the end of the text.
int yylex(void);
// Parses and evaluates the expression at the current token into vase;
// returns 0. The caller has made the first token current and set vtkLast
// and vseArgs to -1 and vfInFalse to 0. Errors unwind as user errors.
int cgramyparse(void);
// Copies the parse state into buffer: 0, or the size it needs when size is
// smaller (nothing copied). Restoring is the reverse, with the same rule.
int cgramysave_parse_state(void *buffer, int size);
int cgramyrestore_parse_state(const void *buffer, int size);

// Expands the user macros of a command line into dst (4096 bytes); dst.
char *UDFSbFCmdSb(const char *src, char *dst);
