// Loading a program's symbols: the one road by which a program becomes the
// debugger's current program (LoadSymbols), the breakpoint and event work
// around it (load_program_symbols), the load_application sequence of the
// start-up options (LoadProgram), the step mode remembered across a load
// and the case of symbol searches.
#pragma once

#include <cstdint>

// 1 while LoadProgram runs its command lines; cleared by every
// load_program_symbols.
extern int16_t vfCalledFromLoadProgram;

// Runs the load_application settings as command lines: reset, "load" or
// "N" with "load_application_file", the bias, break on exit, program reset
// and the step to main. A line that fails ends the sequence; a file name or
// bias that could end a command line is refused with a note.
void LoadProgram(void);

// Makes path (empty: the current program's file) the current program: its
// record with the symbols loaded, the program's directory as working
// directory, the register model rebuilt and the position shown. A failure
// prints "Program not loaded" and leaves an empty record, machine stepping
// and the working directory as it was (UError). Returns path.
const char *LoadSymbols(const char *path);

// LoadSymbols with the breakpoints withdrawn first (after the first load),
// the case setting, the breakpoints put back in background mode and the
// kernel and DDE events.
void load_program_symbols(const char *path);

// 0 until the first load_program_symbols, then 1: before it the breakpoints
// are not withdrawn.
int LoadCount(void);
void SetLoadCount(int count);

// The step mode across a load: SaveStepType remembers StepType (unless a
// failed load forced machine stepping), RestoreStepType brings it back
// ("Updating step mode to source step"), ForceMachineStep switches to
// machine stepping ("Updating step mode to machine step").
void SaveStepType(void);
void RestoreStepType(void);
void ForceMachineStep(void);
// The remembered step mode (0 before any load).
int RememberedStepType(void);

// "#case_user_sym_search" := flag; the target configuration option
// "mfk.options.ignore_case" := !flag.
void set_symbol_search_case_sensitivity(int flag);
