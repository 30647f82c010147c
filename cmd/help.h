// The command language's short reference (one row per command word or input
// form, each with its lines of syntax text) and the command-history hooks of
// a terminal front end, which are empty.
#pragma once

#include <cstdint>

struct HelpRefEntry {
    const char *name;          // null in the end mark
    const char *const *lines;  // null-terminated
};

// The reference rows, followed by a row whose name is null.
extern const HelpRefEntry help_ref_table[];
// The help window's line count.
extern int16_t cHelpLines;

const HelpRefEntry *HelpFirstReferenceEntry(void);
// The number of rows before the end mark.
int cHelpNrCmdReferences(void);
// The number of lines of the row.
int HelpLinesInRefEntry(const HelpRefEntry *entry);
// The row shown for an unknown topic: "nono", "No such help topic".
const HelpRefEntry *HelpNoTopicFound(void);
// Hooks of a help display: return their argument.
long HelpRefPage(long value);
long Help(long value);

// History hooks, called with the line read: h_set answers 0, the others
// their argument.
const char *h_insert(const char *line);
long h_print(long value);
const char *h_modify(const char *line);
int h_set(const char *line);
