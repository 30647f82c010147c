// Expression parser: the globals of the expression subsystem that the error
// and output layers read.
#pragma once

#include <cstdint>

// Non-zero while the parser runs in silent mode: user errors only unwind.
extern int gfSilentParsing;
// Option $more: 0 no paging, 1 paging, 2 paging also during playback.
extern int o_more;
// Nesting depth of aggregate and stack printing (indentation); 0 after errors.
extern int vcNest;
// Set while the data monitors refresh: an error text stays in the window
// being refilled.
extern int16_t vfUErrorCurWin;
// Options of the display commands: write addresses with labels where
// possible; mixed source and disassembly (1); instruction words in
// hexadecimal (1).
extern int o_symbols;
extern int o_mixedasm;
extern int o_asmhex;

struct SER;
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
// Expands the user macros of a command line into dst (4096 bytes); dst.
char *UDFSbFCmdSb(const char *src, char *dst);
