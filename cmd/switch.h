// Program command-line switches: the table of the 44 switches, the lookups of
// a switch's presence and values, and the mapping of the switches to
// settings and globals at start-up.
#pragma once

#include <cstdint>

enum { CL_N_SWITCHES = 44 };

// Switch numbers the core asks for by name.
enum {
    SW_VERSION = 0, SW_PROGRAM = 1, SW_ASSERT = 2, SW_BREAK_IFETCH = 4, SW_CTRACE = 5,
    SW_CPU = 6, SW_SOURCE_DIR = 10, SW_EXEC_ENV = 13, SW_DOWNLOAD_ONCE = 15, SW_TIMEOUT = 19,
    SW_RAW_LOG = 21, SW_BIAS = 22, SW_NO_WINDOWS = 23, SW_OLD_AMC = 24, SW_PLAYBACK = 26,
    SW_PLAYBACK_ONCE = 27, SW_RECORD = 28, SW_OUTPUT_LOG = 29, SW_SPECIALS = 30, SW_BAUD = 31,
    SW_EMU_PLAYBACK = 32, SW_COMM_DEBUG = 34, SW_LINK = 37, SW_TARGET_CFG = 40, SW_DIRECTORY = 41,
    SW_USER_STACK_MODEL = 43
};

// Properties of a switch: takes strings, value required, several strings.
struct SwitchProperties {
    int32_t takesStrings;
    int32_t valueRequired;
    int32_t severalStrings;
    int32_t reserved;
};

extern const char *const CL_SynTab[CL_N_SWITCHES];
extern const SwitchProperties CL_SemTab[CL_N_SWITCHES];

// 1 when an argument from index 1 on is exactly the switch's text.
int cmdsw(int n, int argc, char **argv);
// The k-th value (k from 1) of switch n: the argument itself, a static empty
// text (a value-less occurrence of a switch that may stand alone, or a "+"
// program file), or null.
const char *cmdstr(int n, int k, int argc, char **argv);
// Turns the switches into settings and globals; returns argc.
int MapSwitchesToSettings(int argc, char **argv);

// Globals the switches set.
extern char *vsbDebugName;      // the program's own file name
extern int vfBreakOnIFetch;     // "-bi"
extern int vfOldAMC;            // "-o"
extern int vfUserstackmodel;    // "-USM": 'm' or 1
