// Trace: the instrument records the addresses of executed instructions; the
// debugger switches recording on and off with the setting "trace_is_on" and
// lists the last recorded instructions as raw instrument text (mode 1), as
// instruction addresses (2 and any other) or as source lines with the
// consecutive instructions of one line merged (4).
#pragma once

#include <cstdint>

#include "target/adr.h"

// Maximum trace size (the setting "init_ctrace_max", set at start-up).
extern int16_t victMax;

// The request of the next listing: frames to list and the listing mode.
void SetTrace(int16_t count, int16_t mode);
// The stored request (count is the number fetched by the last listing).
int16_t TraceCount(void);
int16_t TraceMode(void);
// Lists the trace as requested, newest first.
void DoTrace(void);
void EnableTrace(void);
void DisableTrace(void);
// Clears the recorded trace while recording is on.
void ResetTrace(void);

// Mode 4's merging in place: each run of consecutive entries in one source
// line becomes its last member; entries without a line stay. The new count.
int MergeTraceLines(ADRT *entries, int count);
