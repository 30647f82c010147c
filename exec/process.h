// The life of a process record: its construction, binding a program to it,
// loading the program's symbols (the two loader passes), releasing them and
// clearing records at shutdown. The record and the table are in
// record/process.h.
#pragma once

#include "record/process.h"
#include "symbols/symbols.h"

// Creates the table of n empty slots and a fresh current record; returns n.
int InitProcessTable(int n);
// Constructs a record with its defaults (zeroing it first).
void InitProcessRecord(PRR *prr);
// Releases everything the record holds (program, symbols, breakpoints,
// assertions, special variables) and constructs it empty again.
void PrResetRecord(PRR *prr);
// A record for a program of that name: a matching one reused, an empty slot
// filled or an unloaded one taken; UError when every slot holds a program.
PRR *PrFAlloc(const char *name);
// Binds a record to the program and loads its symbols; returns the record.
PRR *PrFInitPr(const char *name, int format);
// Releases every record's program and state; returns the number cleared.
int ClearProcesses(void);
// Makes the record of that program current; UError when there is none.
PRR *SelectProcess(const char *name);
// Loads the program's symbols into prr (both loader passes).
void PrLoadSymbols(PRR *prr, int format);
// Frees the symbol tables of prr and everything built from them.
void PrFreeSymbolTables(PRR *prr);

// The record's calls up to the interpreter: settling the interrupt-enabled
// debugging for a new record, checking the communication settings before a
// program's symbols are loaded, and the name of the function whose start is
// the program's main entry. The defaults (no interpreter) settle and check
// nothing and name "main"; the interpreter installs its bodies when a program
// built on the core starts (cmd/process_hooks.cpp).
struct ProcessHooks {
    void (*settle_irq_debugging)(PRR *prr);
    void (*check_settings)(void);
    const char *(*entry_function)(void);
};
// The installed hooks; every entry is always set.
extern ProcessHooks process_hooks;
// The defaults, to put back.
extern const ProcessHooks process_hook_defaults;
