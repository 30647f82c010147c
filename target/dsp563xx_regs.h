// The register numbering of the DSP563xx target model: one table of register
// numbers, names and widths, shared by the simulator library and the
// generator of register description files, so both agree on every number.
//
// Fixed roles the debugger relies on:
//   0 PC (writing it also moves the debugger's position)
//   5 SP: bits 3..0 select an on-chip stack entry, bits 4..7 are flags
//   8 SSL, 9 SSH: first and second word of the entry SP selects; reading
//     them never pops, writing SP only sets SP (the stack walk writes SP,
//     reads 9 and 8, then writes SP back)
//   10, 13 are X and Y with parts X0/X1 and Y0/Y1 (r + 1, r + 2)
//   16, 20 are A and B with parts A0/A1/A2 and B0/B1/B2 (r + 1 .. r + 3)
//   18 and 22 (A1, B1) form pseudo register 48; writing 48 clears 17 and 21
//   24-31 R0-R7 may hold circular-buffer pointers, 40-47 M0-M7 their
//     modifiers; 31 is the default user stack pointer
//   48-51 are pseudo registers the debugger computes itself
//   4 OMR decides whether the stack extension is on; 52 EP, 55 SC serve it
//   57 is the cycle counter
#pragma once

#include <stdint.h>

enum Dsp563xxRegNo : uint16_t {
  DSP_PC = 0,
  DSP_SR = 1,
  DSP_MR = 2,   // SR bits 15..8
  DSP_CCR = 3,  // SR bits 7..0
  DSP_OMR = 4,
  DSP_SP = 5,
  DSP_LA = 6,
  DSP_LC = 7,
  DSP_SSL = 8,
  DSP_SSH = 9,
  DSP_X = 10,
  DSP_X0 = 11,
  DSP_X1 = 12,
  DSP_Y = 13,
  DSP_Y0 = 14,
  DSP_Y1 = 15,
  DSP_A = 16,
  DSP_A0 = 17,
  DSP_A1 = 18,
  DSP_A2 = 19,
  DSP_B = 20,
  DSP_B0 = 21,
  DSP_B1 = 22,
  DSP_B2 = 23,
  DSP_R0 = 24,  // R0..R7: 24..31
  DSP_N0 = 32,  // N0..N7: 32..39
  DSP_M0 = 40,  // M0..M7: 40..47
  DSP_A1B1 = 48,
  DSP_USP = 49,
  DSP_FP = 50,
  DSP_HSP = 51,
  DSP_EP = 52,
  DSP_VBA = 54,
  DSP_SC = 55,
  DSP_SZ = 56,
  DSP_CYC = 57,
  DSP_NREGS = 62,  // numbers 0..61; the debugger snapshots this many
};

enum Dsp563xxRegKind : uint8_t {
  DSP_REG_CORE,    // held by the instrument, read and written through it
  DSP_REG_PSEUDO,  // computed by the debugger from other registers
  DSP_REG_UNUSED,  // number not assigned (hidden in the register file)
};

struct Dsp563xxReg {
  const char *name;  // plain name, as the register windows show it
  uint8_t width;     // bits: 8, 24, 48 or 56
  Dsp563xxRegKind kind;
  bool hex;       // shown in hexadecimal
  bool writable;  // the debugger may assign it
};

// Indexed by register number.
inline constexpr Dsp563xxReg dsp563xx_regs[DSP_NREGS] = {
    {"PC", 24, DSP_REG_CORE, true, true},     // 0
    {"SR", 24, DSP_REG_CORE, true, true},     // 1
    {"MR", 8, DSP_REG_CORE, true, true},      // 2
    {"CCR", 8, DSP_REG_CORE, true, true},     // 3
    {"OMR", 24, DSP_REG_CORE, true, true},    // 4
    {"SP", 24, DSP_REG_CORE, true, true},     // 5
    {"LA", 24, DSP_REG_CORE, true, true},     // 6
    {"LC", 24, DSP_REG_CORE, true, true},     // 7
    {"SSL", 24, DSP_REG_CORE, true, true},    // 8
    {"SSH", 24, DSP_REG_CORE, true, true},    // 9
    {"X", 48, DSP_REG_CORE, true, true},      // 10
    {"X0", 24, DSP_REG_CORE, true, true},     // 11
    {"X1", 24, DSP_REG_CORE, true, true},     // 12
    {"Y", 48, DSP_REG_CORE, true, true},      // 13
    {"Y0", 24, DSP_REG_CORE, true, true},     // 14
    {"Y1", 24, DSP_REG_CORE, true, true},     // 15
    {"A", 56, DSP_REG_CORE, true, true},      // 16
    {"A0", 24, DSP_REG_CORE, true, true},     // 17
    {"A1", 24, DSP_REG_CORE, true, true},     // 18
    {"A2", 8, DSP_REG_CORE, true, true},      // 19
    {"B", 56, DSP_REG_CORE, true, true},      // 20
    {"B0", 24, DSP_REG_CORE, true, true},     // 21
    {"B1", 24, DSP_REG_CORE, true, true},     // 22
    {"B2", 8, DSP_REG_CORE, true, true},      // 23
    {"R0", 24, DSP_REG_CORE, true, true},     // 24
    {"R1", 24, DSP_REG_CORE, true, true},
    {"R2", 24, DSP_REG_CORE, true, true},
    {"R3", 24, DSP_REG_CORE, true, true},
    {"R4", 24, DSP_REG_CORE, true, true},
    {"R5", 24, DSP_REG_CORE, true, true},
    {"R6", 24, DSP_REG_CORE, true, true},
    {"R7", 24, DSP_REG_CORE, true, true},     // 31
    {"N0", 24, DSP_REG_CORE, true, true},     // 32
    {"N1", 24, DSP_REG_CORE, true, true},
    {"N2", 24, DSP_REG_CORE, true, true},
    {"N3", 24, DSP_REG_CORE, true, true},
    {"N4", 24, DSP_REG_CORE, true, true},
    {"N5", 24, DSP_REG_CORE, true, true},
    {"N6", 24, DSP_REG_CORE, true, true},
    {"N7", 24, DSP_REG_CORE, true, true},     // 39
    {"M0", 24, DSP_REG_CORE, true, true},     // 40
    {"M1", 24, DSP_REG_CORE, true, true},
    {"M2", 24, DSP_REG_CORE, true, true},
    {"M3", 24, DSP_REG_CORE, true, true},
    {"M4", 24, DSP_REG_CORE, true, true},
    {"M5", 24, DSP_REG_CORE, true, true},
    {"M6", 24, DSP_REG_CORE, true, true},
    {"M7", 24, DSP_REG_CORE, true, true},     // 47
    {"A1B1", 48, DSP_REG_PSEUDO, true, true}, // 48
    {"USP", 24, DSP_REG_PSEUDO, true, true},  // 49
    {"FP", 24, DSP_REG_PSEUDO, true, false},  // 50
    {"HSP", 24, DSP_REG_PSEUDO, true, true},  // 51
    {"EP", 24, DSP_REG_CORE, true, true},     // 52
    {"", 24, DSP_REG_UNUSED, false, false},   // 53
    {"VBA", 24, DSP_REG_CORE, true, true},    // 54
    {"SC", 8, DSP_REG_CORE, true, true},      // 55
    {"SZ", 24, DSP_REG_CORE, true, true},     // 56
    {"CYC", 48, DSP_REG_CORE, false, true},   // 57
    {"", 24, DSP_REG_UNUSED, false, false},   // 58
    {"", 24, DSP_REG_UNUSED, false, false},   // 59
    {"", 24, DSP_REG_UNUSED, false, false},   // 60
    {"", 24, DSP_REG_UNUSED, false, false},   // 61
};

// Bits of SP the hardware-stack walk relies on.
inline constexpr uint32_t DSP_SP_ENTRY_MASK = 0xF;  // selects SSH/SSL
inline constexpr uint32_t DSP_SP_FLAG_MASK = 0xF0;  // stack error flags
