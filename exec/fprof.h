// Function profiling at internal breakpoints: "profile" breakpoints at a
// function's entry and at each of its returns; every stop there updates the
// function's profile record from the target's cycle counter. Recursion
// counts its calls but only the outermost call is timed.
#pragma once

#include <cstdint>

#include "target/adr.h"

struct SymProcedure;

// The profile record of one function, owned by its function entry.
struct IpdProfileData {
    int32_t depth;       // entries minus exits seen
    int32_t calls;       // entries seen, recursive ones included
    int32_t outerCalls;  // entries at depth 0
    double entryCycles;  // counter at the current outermost entry
    uint32_t hasSamples; // 0 until an outermost call has completed
    double totalCycles;  // sum of the completed outermost calls
    double minCycles;
    double maxCycles;
};

// Exit addresses of a function, ascending; freed with FreeProcExitAdrList.
struct ProcExitAdr {
    ADRT adr;
    ProcExitAdr *next;
};

void InitIpdProfileData(SymProcedure *pd);
void ClearIpdProfileData(SymProcedure *pd);
// 1 when a profile breakpoint was planted at the address; errors are kept here.
int AddProfileBp(ADRT adr);
// Removes the function's profile breakpoints.
void RemIpdAllProfileBp(SymProcedure *pd);
// Appends the function's exit addresses to *list: 1, or 0 on failure.
int GetProcExitAdrs(SymProcedure *pd, ProcExitAdr **list);
void FreeProcExitAdrList(ProcExitAdr **list);
// The target's cycle counter as an unsigned 32-bit number; 0 without one.
double GetCurrentCycles(void);
// A stop at a profile breakpoint at pc of the function (may be null).
void ProcessProfileBp(SymProcedure *pd, ADRT pc);
// Zeroes the counts of every profiled function (program reset).
void ResetBpProfiling(void);
