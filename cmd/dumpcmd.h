// The "dump" command: its arguments, the hexadecimal lines with their
// character column, the S-record and Intel hex writers, and the driver that
// sends the output to the terminal or to a dump file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "target/nht.h"
#include "target/adr.h"

struct CmdArgs;

enum { CB_DUMP_FILE = 1024 };

// Reads "start [, end | , #count] [, format] [, file [, a]]" at vsbCmd. The
// start is evaluated into the last-value record; vmode gets the format,
// width and count. file holds capacity bytes, mode 2 ("w" or "a"). Returns 0
// when the range is empty (a count of 0), else 1. Errors go through UError.
int DumpArgs(ADRT *start, ADRT *end, int *fMotorola, int *fIntel, int *fFormat, char *file,
             int capacity, char *mode);
// Hexadecimal lines of the units start to end (nothing when start > end).
void DumpLines(ADRT start, ADRT end);
// Padding for the units missing from a line of perLine, the two blanks and
// one character per unit of values.
void DumpAsciiColumn(int units, int perLine, int digits, const uint32_t *values);
// The unit at the address, width bits wide.
Nht ReadUnitNht(ADRT a, int width);
// Advances *a by n units; 1 when it wrapped below its old value.
int AdvanceAdrt(ADRT *a, int32_t n);
// Print hook of a dump to a file: writes text to the FILE in data.
const char *DumpPrintHookFile(const char *text, void *data);

// The dump driver: file empty for the terminal, mode "w" or "a"; the flags
// choose the display format, S-records or Intel hex over hexadecimal lines.
void DoDumpCommand(ADRT start, ADRT end, const char *file, const char *mode, int fFormat,
                   int fMotorola, int fIntel);
// Ends a dump's redirection and closes its file (after an error).
void CloseDumpFile(void);
void DumpMotorolaSRecords(ADRT start, ADRT end);
void DumpIntelHex(ADRT start, ADRT end);

// "dump": the arguments, then the dump with the range in the block cache.
void CmdDump(CmdArgs *cmd);
