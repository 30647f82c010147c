// Globals of the command interpreter that the lower layers read, and the
// interpreter services that the error and output layers call.
#pragma once

#include <cstdint>
#include <cstdio>

// Case mode of name comparisons: 0 exact, 0x20 ignores case.
extern unsigned char vcaseMod;

// Output file (a copy of the command window): handle, null when none, and
// its on/off switch.
extern FILE *vfpOutput;
extern int16_t vfOutput;
// Flushes the output file when it was opened with flushing.
void FlushOutput(void);

// Command file being played back (null when none) and its step mode: 0 runs
// the lines without asking, a positive count asks again after that many.
extern FILE *vfpPlayback;
extern int vcStepPlayback;

// After a quiet stop, brings the source view to the execution position.
void UpdateWindowsIfStoppedQuietly(void);
