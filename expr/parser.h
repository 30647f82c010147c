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

// ---- Evaluation, as the breakpoint library uses it ----------------------------
// (Declared here until the evaluator's own modules exist.)

struct SER;

// Parses and evaluates an expression of the command language into *se;
// errors inside are caught. 1 when it parsed and evaluated, else not 1.
int ParseExpr(const char *sb, SER *se, int mode);
// Converts se's value in place to seType's type.
void Coerce(SER *seType, SER *se);
// se's value as a host double.
double DoubleFSe(SER *se);
