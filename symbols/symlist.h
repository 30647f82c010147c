// The list command's symbol-table listings (the command is cmd/listcmd.h):
// modules, functions, labels and variables, each narrowed by a name prefix
// (null for all; the module and function listings take "*" for all too).
#pragma once

struct PRR;
struct SymRecord;

// Prints one label or variable of a listing, with its line's end.
typedef void (*SymbolPrinter)(PRR *prr, SymRecord *sym);

// The modules sorted by name, "HLL: " or "A:   " before each, with their
// start and end addresses and the other source files they include.
void ListModules(PRR *prr, const char *prefix);
// The functions in table order, with their index and start address.
void ListFunctions(PRR *prr, const char *prefix);
// The global labels and those local to the current module (with others,
// first those of the other modules), under their headings.
void ListLabels(PRR *prr, const char *prefix, bool others, SymbolPrinter print);
// The statics of the current module and the globals, under their headings;
// without target data, first a line that says only names and addresses
// follow (print is then expected to show no more).
void ListVariables(PRR *prr, const char *prefix, SymbolPrinter print);
