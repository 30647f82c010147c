// Positions: the current position of the process record (address,
// function, module, source file, line and offset in the line) set from an
// address, the position and address texts of the command output, the
// disassembler and the instrument's address-to-symbol call-backs, the
// source window's status text, the mark, and searching the source text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "target/di.h"
#include "symbols/symbols.h"

// Flag bits of PrintPos.
enum : int {
    POS_FILE = 0x001,       // source file
    POS_FUNCTION = 0x002,   // function
    POS_LINE = 0x004,       // line
    POS_SHOW = 0x008,       // the source line or the instruction
    POS_NEWLINE = 0x010,    // end with a newline
    POS_KEEP = 0x020,       // keep the current position
    POS_DISASM = 0x040,     // always disassemble
    POS_GLOBAL = 0x100,     // global label
    POS_TO_BUFFER = 0x200,  // into the position-text target
    POS_LABEL = 0x400,      // label the instruction
};

enum { CB_POS_TEXT = 1024, CB_STAT_TEXT = 512 };

// Largest distance from a function's start still written as function plus
// offset.
extern uint32_t vdadrMax;

// Makes address the current position (-1: nothing).
void SetPosition(ADRT adr);
// Prints the position text of address (-1: the current position) by the
// flags; 1 when it is a source-level position. Any other address first
// becomes the current position; with flags 0 nothing is printed (answer 0).
int PrintPos(ADRT adr, int flags);
// PrintPos into buf (size bytes, cut there).
int sPrintPos(char *buf, size_t size, ADRT adr, int flags);
void ShowPosition(int flags);
void ShowPositionManually(int flags);
void ShowSrcWinPos(void);
// The status text of the source window for module and function (either may
// be null), in a buffer of this module.
const char *sbStatFIfdIpd(const SymModule *module, const SymProcedure *pd);
// The mark takes the current line, file and module; line must be the
// current line.
void SetMark(int32_t line);
void ShowMark(void);
// Searches the current source file for pattern from the current line on
// (backwards: before it), wrapping once; the line found becomes current and
// is shown. Returns it.
int32_t Find(const char *pattern, int backwards);
// A data address as label text into buf (size bytes): 3 label with offset,
// 2 label, 1 address text (showAdr set), 0 nothing. kind 1 local labels
// seen from ctx, 0 global labels; tries addresses from adr downwards.
int sPrintDataPos(char *buf, size_t size, ADRT ctx, ADRT adr, int kind, int distance, int showAdr,
                  int useSymbols);
int PrintDataPos(ADRT ctx, ADRT adr, int kind, int distance, int showAdr);
// The label the disassembler puts before an instruction at adr, into buf:
// 1 when one was written. 0 (buf untouched) while symbols are off.
int GetSymbolicAsmAddress(const DiAddrT *ctx, const DiAddrT *adr, char *buf, int size);
// Runs callback with the execution position cleared, then restores it.
void call_scopeless(void (*callback)(void *), void *argument);
// Hooks around position output; nothing to do here.
const char *prepPrintPos(const char *prefix, int indent);
int easePrintPos(void);
