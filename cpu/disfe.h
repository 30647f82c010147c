// Disassembler front end: everything the debugger shows or decides about a
// single instruction goes through here. It drives the DSP563xx decoder
// (dis563xx.h) with two call-backs of its own, get_mau (instruction words
// from the target) and repr_int (operands as labels or numbers), prints
// disassembly lines with their words and symbolic memory operands, tells
// calls and returns apart for stepping, picks the start address when the
// disassembly scrolls backwards, and gives the target-dependent module's
// disassembler its symbolic-operand call-back, qpk_actosym.
#pragma once

#include <cstdint>

#include "target/di.h"
#include "target/adr.h"

// Options of the disassembly the display commands show, set through their
// option specials: write addresses with labels where possible (0); mixed
// source and disassembly (1); instruction words in hexadecimal (1).
extern int o_symbols;
extern int o_mixedasm;
extern int o_asmhex;

// Length in memory units of the instruction decoded last: 1 after an
// undefined opcode in PrintInstruction and CpuIsFunctionExitPoint, 0 after
// one in FAtCall.
extern int vcbInst;

enum {
    CB_INST_TEXT = 256,    // the decoder's instruction text
    CB_SYM_OPERAND = 200,  // a symbolic operand text
    CB_ACTOSYM_MIN = 120,  // smallest buffer qpk_actosym accepts
};

// Prints the disassembly line of the instruction at adr (no newline): with
// fShowWords the label in 11 columns and the words in hexadecimal, so that
// the text starts in column 26; without, the label in 25 columns.
void PrintInstruction(const char *label, int fShowWords, ADRT adr);
// 1 when the instruction at adr is a subroutine call; *ret is then the
// address after it.
int FAtCall(ADRT adr, ADRT *ret);
// 1 when the module says the instruction is a return; *next is then adr + 1.
int FAtReturn(ADRT adr, ADRT *next);
// 1 when the word after the instruction's first one is a return (for the
// module's hook); *next is always the address after the instruction.
int CpuIsFunctionExitPoint(ADRT adr, uint32_t unused1, uint32_t unused2, ADRT *next);
// The range-step hook: 1 when the count instructions from adr on, ending
// at *address and not past limit (ADRT_NONE: no limit), hold no control
// flow and may run as one. Not offered on this target: 0.
int FRangeStep(ADRT adr, ADRT limit, int32_t *count, ADRT *address);
// Next-address prediction is not offered: 0.
int NextInstrAddr(void);
// Where to start disassembling so that count lines end at target, given a
// candidate start.
ADRT AsmAdrFBackwardDisassembly(ADRT target, ADRT candidate, int count);
// 1 when b is at or after a and within about count units of it.
int fAsmNextAdrNearEnough(ADRT a, ADRT b, int count);

// The decoder's call-backs. get_mau: the word at the instruction's address
// plus index. repr_int: the operand as its label, else as a number ($ and
// lower-case hexadecimal from 10 on); always 1.
uint32_t get_mau(DiAddrT *instr, int index);
int repr_int(DiAddrT *instr, DiAddrT *operand, char *text, int len);

// The symbolic-operand call-back of the module's disassembler: writes the
// operand (a memory-mapped register, a bit, a label, a source position or a
// number by field type) into buf (len bytes); 1 when it wrote a text.
// Flags: 1 a memory-space prefix, 4 a short or long addressing prefix, 0x20
// and 0x40 no memory-space prefix. space 128: none.
int qpk_actosym(char *buf, int len, ADRT instr, int space, int flags, int type, uint32_t unused,
                uint32_t value, int bit);
// The form registered with the module: the same, returning buf.
typedef char *(*qpk_actosym_fn)(char *buf, int len, ADRT instr, int space, int flags, int type,
                                uint32_t unused, uint32_t value, int bit);
char *qpk_actosym_registered(char *buf, int len, ADRT instr, int space, int flags, int type,
                             uint32_t unused, uint32_t value, int bit);

// A label for adr into buf (size bytes), trying adr, adr - 1, ... tries
// addresses: 0 nothing, 1 address text, 2 label, 3 label with offset.
// Flags: 1 labels of the instruction's module instead of global ones, 2 the
// address text when no label serves, 4 prefix "<", 8 prefix ">".
int SbSymFAdr(char *buf, int size, ADRT instr, ADRT adr, int flags, int tries);
// 1 when an operand of that field type and value is written in decimal.
int FShowDecimal(int type, uint32_t value);
// Replaces the memory operands of an instruction text (x:$n, y:$n, l:$n)
// by their symbolic texts where there are any, within size bytes.
void SymbolizeMemOperands(char *text, int size, DiAddrT *instr);
