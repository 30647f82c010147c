// DSP563xx instruction decoder: turns the instruction at a target address
// into its assembler text and its length in memory units.
//
// The decoder never touches the target: instruction words come through a
// word-read call-back and every integer operand is written through an
// integer call-back, both the caller's. The instruction set is one table of
// encoding patterns (dis563xx_table.cpp); dis563xx_build.cpp compiles it once
// into the decision tree and text programs that the engine in dis563xx.cpp
// walks, calling the 71 numbered operand writers for the variable parts.
#pragma once

#include <cstdint>

#include "target/di.h"

// Word-read call-back: the 24-bit instruction word at the instruction's
// address plus index (0 or 1).
typedef uint32_t (*DisGetWordFn)(DiAddrT *instr, int index);
// Integer call-back: writes operand (space 0 or 128: a plain number; 1 P,
// 2 X, 3 Y, 4 L: an address there) into text (len bytes, 1000 from the
// decoder); nonzero when it wrote a text.
typedef int (*DisReprIntFn)(DiAddrT *instr, DiAddrT *operand, char *text, int len);

// Decodes the instruction at instr into text (at most size - 1 characters,
// always terminated when size > 0). Answers the length in memory units (1 or
// 2), or 0 for an undefined opcode. mauWidth and extra are not used.
int disassemble_dsp563xx(char *text, int size, DiAddrT *instr, int mauWidth, DisGetWordFn getWord,
                         DisReprIntFn reprInt, uint32_t extra);

// Operand adjustments: a 6-bit field into 0xFFFFC0..0xFFFFFF or
// 0xFFFF80..0xFFFFBF, and loop-end addresses.
uint32_t add__hardware__offset__hi(uint32_t n);
uint32_t add__hardware__offset__low(uint32_t n);
uint32_t address__plus__one(uint32_t n);

// ---------------------------------------------------------------------------
// The table behind the decoder, and the pieces tests reach directly.

// One encoding form. pattern: its bits, most significant first, right-aligned
// to bit 0: '0' and '1' fixed, letters are fields (a field written in
// several pieces is one number, leftmost piece high). text: the assembler
// text with operand commands:
//   {N:f}      operand writer N with field f (letters concatenated, first
//              most significant; '*' the extension word; =v/w a constant)
//   {@g:f}     nested decoding of group g on the value of field f
//   [ea:K]     effective address MMMRRR (letters M and R), expanded into the
//              register modes, the absolute address and, with '#' in K, the
//              immediate; K is the space: x y l p, j (a jump target, no
//              prefix) or S (space from field S)
//   [ear:K]    the same, register modes only
//   ~          (the whole text) a reserved encoding
// A form that reads the extension word is two words long.
struct Dis563Row {
    const char *group; // "" for the instruction words, else a sub-tree
    const char *pattern;
    const char *text;
};
// A sub-tree whose own forms are tried first and which then goes on with the
// tree of another group.
struct Dis563Group {
    const char *name;
    const char *fallback;
};

extern const Dis563Row dis563xx_rows[];
extern const int dis563xx_nrows;
extern const Dis563Group dis563xx_groups[];
extern const int dis563xx_ngroups;

struct Dis563Table;

// Compiles a table; null with a message in err (bounded by errsize) when a
// row is malformed. Released with dis563xx_release.
Dis563Table *dis563xx_compile(const Dis563Row *rows, int nrows, const Dis563Group *groups,
                              int ngroups, char *err, int errsize);
void dis563xx_release(Dis563Table *table);
// disassemble_dsp563xx over a given compiled table.
int dis563xx_decode(const Dis563Table *table, char *text, int size, DiAddrT *instr,
                    DisGetWordFn getWord, DisReprIntFn reprInt, uint32_t extra);

// Shape of a compiled table.
struct Dis563Stats {
    int forms;   // candidate forms after expansion
    int lists;   // candidate-list nodes
    int chained; // of those, lists that go on with a following node
    int indexed; // indexed-dispatch nodes
    int keyed;   // key-search nodes
    int jumps;   // text programs that continue in another program's tail
    int lookups; // nested decodings looked up in texts made in advance
};
void dis563xx_stats(const Dis563Table *table, Dis563Stats *stats);

// Runs operand writer (0 to 70) on value and width for an instruction at
// instr, writing into text (size bytes, terminated). Answers the number of
// characters written, or -1 when the writer rejects the value.
int dis563xx_write_operand(int writer, uint32_t value, int width, DiAddrT *instr,
                           DisReprIntFn reprInt, char *text, int size);
