// How one row of the source window looks: what the paint draws for it,
// worked out apart from the drawing so that the choice can be checked.
#pragma once

#include <cstddef>

#include "gui/windows/source/srcwin.h"

struct SrcRowLook {
    const char *text;          // the shown text (tabs expanded)
    long line;                 // source line or cache index
    SymModule *module;         // source view: the viewed module and file
    const char *file;
    ADRT address;              // the row's code address, or ADRT_NONE
    int marker_kind;           // 2 enabled breakpoint, 1 disabled, 0 code
    bool has_marker;
    bool covered;
    bool bold;                 // a source line of the mixed view
    bool cursor;
    bool exec;
    bool grey;                 // "(... .)": a note instead of a line
};

// The look of source line `line` (its text into buf) and of cache line i
// (execIndex: the cache index of the execution address, -1 none).
SrcRowLook SrcSourceRowLook(long line, char *buf, size_t size);
SrcRowLook SrcAsmRowLook(int i, int execIndex, char *buf, size_t size);
// Loads the covered-line image (at creation).
void SrcPaintLoadCoverageImage(void);
