// DSP56xxx target model: the CPU target record and the address-word and
// memory-space services that the expression subsystem asks of the target.
//
// Only what the callers built so far need is declared here; the target
// subsystem adds the rest of its interface when it is built.
#pragma once

#include <cstdint>

struct SER;

// Target address word: memory space in bits 27 to 30, offset below.
typedef uint32_t ADRT;

// The CPU target record. Sizes are in bytes (signed, as the target module
// hands them out); a size of 0 means the target has no such type.
struct CpuTarget {
    int8_t cbChar;
    int8_t cbShort;
    int8_t cbInt;
    int8_t cbLong;
    int8_t cbLongLong;
    int8_t cbLongDouble;
    int8_t cbFloat;
    int8_t cbDouble;
    int8_t cbPointer;
    int8_t cbRegister;    // also the size of a short pointer
    int8_t cbShortFract;
    int8_t cbFract;       // also the byte count of the target float format
    int8_t cbLongFract;
    int8_t cbFastFloat;
    int8_t cbFastDouble;
    int8_t cbAccum;
    int8_t cbMaxValue;    // largest value an expression value may hold
    uint8_t bitFieldOrder; // 1: offsets from the least significant bit, 2: from the top
    uint8_t regPlacement;  // 2: narrow values sit at the high-address end of a register image
    uint8_t unitOrder;     // 2: least significant unit first; anything else: most significant first
    uint16_t cReg;         // registers of the register model
    SER *rgReg;            // their records, named with the "$" spelling
};

// The one CPU target record and the pointer every caller reads it through.
extern CpuTarget vacpu56k;
extern CpuTarget *vcpuTarget;

// Memory-space id of an address word (bits 27 to 30).
int MemSpaceFAdrt(ADRT a);
// Width in bits of the addressable unit of a memory space.
int MauSizeFMemSpace(int space);
// Memory space of the target's user stack.
int get_stack_mem_space();
// Width in bits of a register (register number in the low 16 bits).
int GetRegisterWidth(int reg);
