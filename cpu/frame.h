// Stack-frame traceback: stepping from a frame to its caller's, placing a
// function's locals in a given frame (frame-relative offsets, and register
// variables whose values callees saved), the register push masks, the top
// of the user stack, the program's exit address and the end of a
// function's preamble.
#pragma once

#include <cstdint>

#include "record/symrec.h"
#include "target/target.h"

struct SER;
struct RegImgRecord;

// A register variable saved by a callee (storage class RegImage) keeps its
// register number in the location word; the host pointer to its image does
// not fit there and is held in the value bytes, as for $cpu.
RegImgRecord *RegImgFSe(const SER *se);
void SetRegImageSe(SER *se, RegImgRecord *img);

// Replaces the three words by the caller's; *fp 0 afterwards ends the walk.
int NextFrame(ADRT *fp, ADRT *pos, ADRT *pc);
// Gives the record the location it has in the frame fp.
void SetAdr(SER *se, ADRT fp, ADRT pos);
void DoReg(SER *se, ADRT fp, ADRT pos);
int GetTopOfStack(ADRT *adr);
int SetUserStackUsed(int value);
int SetUserStackNotUsed(int value);
int IsExitAddress(ADRT adr, int refresh);
ADRT AdrFPreamble(ADRT adr);
ADRT AdrFStackFix(ADRT adr);
[[noreturn]] void GetArgN(...);
uint32_t PushMaskFRegNr(int reg);
int NumPartsFRegNr(int reg);
int SaveOffsetFRegPd(int16_t *offset, int reg, const SymProcedure *pd);
// Frames NextFrame steps at most in one walk; a longer chain is a corrupt stack.
enum { FRAME_WALK_MAX = 4096 };
