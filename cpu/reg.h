// The register model of the DSP56xxx target: the register description file
// of the selected CPU and the three tables built from it (descriptions, plain
// names, one symbol entry per register), register reads and writes through
// the instrument or target memory, the pseudo registers 48 to 51, and the
// lookups by name, index and address.
//
// Register numbers outside the model (negative, or not below the count read
// from the file) behave as hidden registers everywhere here: nothing is read
// or written and no table is indexed with them.
#pragma once

#include <cstdint>

#include "target/nht.h"
#include "target/adr.h"
#include "target/val.h"

struct SER;

// Registers with fixed roles in the model.
enum {
    REG_PC = 0,    // writing it also moves the current position
    REG_SP = 5,    // hardware stack pointer
    REG_A0 = 17,   // cleared by a write of REG_A1B1
    REG_A1 = 18,   // high half of REG_A1B1
    REG_B0 = 21,   // cleared by a write of REG_A1B1
    REG_B1 = 22,   // low half of REG_A1B1
    REG_A1B1 = 48, // pseudo: 18 and 22 joined
    REG_USP = 49,  // pseudo: the user stack pointer register
    REG_FP = 50,   // pseudo: the frame pointer, read only
    REG_HSP = 51,  // pseudo: 5 minus the stack delta
};

// The register snapshots of the glue layer hold this many registers: a file
// describing more is refused.
enum { REG_MODEL_MAX = 62 };

// The register lists print these registers' values with at most 32 bits.
enum { REG_LIST_VALUE_BITS = 32 };

// Description byte: access kind in bits 0-2, width code in bits 3-5,
// readable bit 6, writable bit 7.
enum RegAccessKind { REG_KIND_INSTRUMENT = 0, REG_KIND_MEMORY = 1, REG_KIND_HIDDEN = 2 };
const uint8_t REG_INFO_READABLE = 0x40;
const uint8_t REG_INFO_WRITABLE = 0x80;
inline int RegKindFInfo(int info) {
    return info & 7;
}

// One register's description: the description byte and, for a memory-mapped
// register, its address word (a one-bit one: its bit address).
struct RegDescr {
    uint8_t info;
    uint32_t value;
};

// The tables, indexed by register number; all freed by FreeCpuReg.
extern int viregMax;          // the register count
extern RegDescr *RegDescrTab; // descriptions
extern const char **RegTab;   // plain names (inside the kept name pool)
extern SER *vrgReg;           // symbol entries, named with the leading character

// Register image of a register variable whose value in an outer frame a
// callee saved; the stack-frame walk pushes them on vRegImgList.
struct RegImgRecord {
    uint32_t flags[4];    // 1 while the part is still in its register
    uint32_t location[4]; // register number, or the saved copy's address word
    RegImgRecord *next;
};
extern RegImgRecord *vRegImgList;

// --- Loading ---------------------------------------------------------------------------

// Reads "reg" + the last five characters of the CPU name + ".dat" and builds
// the tables; every defect of the file ends the program.
void InitCpuReg(void);
void FreeCpuReg(void);

// --- Reading and writing -------------------------------------------------------------

// The register from the instrument or target memory; an unreadable one gives
// a message, status 3 and 0xFEE1DEAD. Instrument errors abandon the command.
RegValue EmGetReg(int reg);
// 1 after a successful write, 0 when nothing was written.
int EmPutReg(int reg, RegValue value);
// As EmGetReg, with the pseudo registers computed.
RegValue GetReg(int reg);
// As EmPutReg, with the pseudo registers handled (writing REG_FP is a user
// error); 1 after a write.
int PutReg(int reg, RegValue value);
// Reads like GetReg into dst's status and low cb value bytes (cb above 8:
// a message, and 8 are taken); dst's sign flag and size stay.
void ValFReg(Nht *dst, int reg, int cb);
// Assignment to the register reg's location names: value (converted in
// place to unsigned long long unless it is floating or fractional; to an
// unsigned integer of the register's width when the register is wider)
// is written as PutReg writes.
void StoreReg(const SER *reg, SER *value);

// --- Lookups -----------------------------------------------------------------------------

int get_specialized_register_info(int reg);
// Width in bits from the width code: 1, 8, 16, ... 56 (register number in the
// low 16 bits); the CPU's register size for a number outside the model.
int GetRegisterWidth(int reg);
int IsExecReg(int reg);
int IsSFRReg(int reg);
int IsHiddenReg(int reg);
// The plain name; "OoB" outside 0 to count-1.
const char *RegNameFRegTabIdx(int idx);
// Index of the first register whose plain name equals name exactly; 0xFFFF
// when none.
int RegTabIdxFRegName(const char *name);
const char *EmTargetRegNameFSymtabRegName(const char *name);
int regIndexFObjFileIndex(int reg);
int isHexReg(const SER *reg);
// Iterates over the registers that are not hidden: restart non-zero starts
// at 0. Returns the symbol entry and stores the number, or null (and 0)
// after the last.
SER *RegEntryFrgRegTab(int restart, int *index);
// Name of the memory-mapped register at an address word; null when none.
const char *GetSFRName(ADRT a);
// The one-bit register at a's bit bit (flag 0), else the register holding a
// (flag 1); null with flag 1 when none.
const char *GetSFRBitName(ADRT a, int bit, int *flag);
// Address of a memory-mapped register that is not one bit wide; ADRT_NONE
// otherwise.
ADRT AdrFSFRIndex(int reg);
// Text of a memory-mapped register's location (a static buffer); null for
// other registers.
const char *SbFSFRIndex(int reg);
ADRT ExtendDspRegAddr(ADRT a);
// Frees every register image on vRegImgList; returns value.
int FreeRegImgList(int value);

// --- Neutral hooks of the execution layer -------------------------------------------

int ValidateBp(int bp);
int GetTrapAddr(int flag);
int SetBreakOnExit(int flag);
