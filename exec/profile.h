// Execution-time profiling as the instrument records it: switching it on and
// off with the setting "profiling_is_on", the cycles of an address range, a
// line, a function, a module and the whole program, their texts for the
// windows, the profile table, and execution counts through direct commands.
// Function profiling at internal breakpoints is exec/fprof.h.
#pragma once

#include <cstdint>

#include "exec/cover.h"
#include "exec/fprof.h"
#include "target/adr.h"

struct SymModule;
struct SymProcedure;

int ProfilingAvailable(void);
void EnableProfiling(void);
void DisableProfiling(void);
// At a program reset, so that each run starts with no data.
void ResetProfiling(void);

// Cycles spent at the addresses first to last (inclusive); 0 for no
// address. Instrument errors abandon the command.
double GetProfileTimeFAdrRange(ADRT first, ADRT last);
double GetInstructionExecTime(ADRT adr);
double GetLineExecTime(const SymModule *module, const char *file, int32_t line);
double GetFunctionExecTime(const SymProcedure *pd);
double GetModuleExecTime(const SymModule *module);
double GetTotalExecTime(void);

// The time text (in cycles or seconds by the instrument's features) into buf
// of at least 16 characters; the percentage of part in total, always five
// characters and '%', into buf of at least 7.
void GetProfileTimeString(double time, char *buf);
void GetProfilePercentageString(double part, double total, char *buf);

// The profile table: total, then one row per function and per module
// without source lines.
void ListProfileInfo(void);

// Execution counts of the instrument (direct commands); 0 without an answer.
int instruction_count_available(void);
uint32_t get_instruction_range_count(ADRT first, long count);
uint32_t get_line_exec_count(const SymModule *module, const char *file, int32_t line);
uint32_t get_function_exec_count(const SymProcedure *pd);
