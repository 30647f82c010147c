// Download: puts the image of a program file (IEEE-695 absolute file,
// S-records, Intel hex, Tektronix hex) into target memory, unit by unit
// through GdiPutBlock or through the instrument's own download entry, as the
// instrument's features ask; with a progress call-back, forced memory spaces
// and recovery (the instrument is told to abandon a failed download).
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/ts.h"
#include "target/adr.h"

// Position in percent (0 to 100, negative when unknown) and the text of the
// estimated time left.
typedef void (*DownloadProgressFn)(int percent, const char *text);

// Downloads file; forced is the memory space every address gets (0: none);
// setStart writes the process record's program counter to the target
// afterwards. Returns normally on success; every failure ends the command
// through UError and leaves the downloaded flag as it was.
void Download(const char *file, DownloadProgressFn progress, int unused1, int unused2, int forced,
              int setStart);

// 1 when the downloaded flag is set; otherwise sets it and answers 0.
int DidDnSomethingCmdOnce(void);
// The downloaded flag: set by every successful download.
extern int vfDnSomething;

// The clock of the progress estimate (ts_gettime and ts_timeout unless a
// test puts its own clock here).
extern int (*dn_gettime)(ts_t *t);
extern int (*dn_timeout)(const ts_t *t);

// Records of up to this many units are converted without allocation.
enum { DN_STACK_UNITS = 1024 };
// Writes units memory units of bpu bytes each (first byte most significant,
// or least significant when little is set) at the address with GdiPutBlock:
// the instrument's return code, or -1 when no buffer could be had.
int DnPutRecord(ADRT at, const uint8_t *data, int units, int bpu, int little);
// Allocates the buffer of a record of more than DN_STACK_UNITS units
// (calloc unless a test puts its own here).
extern void *(*dn_calloc)(size_t count, size_t size);
