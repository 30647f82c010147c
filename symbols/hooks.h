// The calls the symbol tables make up: what showing a position, reading a
// module's source and releasing a program's symbols ask of the display
// layer's source window and of the external interface above them, and the
// progress that building the label hash table reports to the loader, as one
// table of hooks.
//
// The defaults are the answers of a program with no display layer, no
// external interface and no loader: there is no source window to expose,
// mark, label or write into (its width is 0 columns, a mark is never visible
// in it), no client hears of events, and no load shows its progress. The
// interpreter installs the display layer's bodies when a program built on
// the core starts (cmd/symbols_hooks.cpp), the GUI the event report
// (gui/shell/symbols_hooks.cpp), the loader the progress
// (loader/symbols_hooks.cpp).
#pragma once

#include "record/symrec.h"

struct SymbolHooks {
    // Shows the source file at the line (or the code at adr) in the source
    // window; fExplicit when the user asked for it.
    void (*expose_source)(const char *file, long line, ADRT adr, int fExplicit);
    // Sets (on) or clears a mark of the kind at the line of the file.
    void (*mark_source)(const char *file, long line, ADRT pc, int kind, int on);
    // The source window's status line.
    void (*source_status)(const char *text);
    // Columns of the source window.
    int (*source_columns)(void);
    // 1 when the mark at the line of the file (or module) is in view.
    int (*mark_visible)(long line, const char *file, const SymModule *module, ADRT pc);
    // One source line into the source window; more while others follow.
    void (*write_source)(const char *text, long line, int more);
    // Tells the external interface's clients of the event about the named
    // file or program (its name quoted).
    void (*report_event)(const char *event, const char *name);
    // Progress of building the address-to-label hash table: done of all
    // entries are in; returns done.
    int (*hash_progress)(int done, int all);
};

// The installed hooks; every entry is always set.
extern SymbolHooks symbol_hooks;
// The defaults, to put back.
extern const SymbolHooks symbol_hook_defaults;
