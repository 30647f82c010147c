// The GUI side of the display layer's window output: finished lines collected
// per window and shown in the window's list control with as few changes as
// possible, the diversion of command-window output into a private list (a
// dialog shows the result of a command it issued), the multi-line edit
// buffer of the dialogs, the copy of the macro list for the macro editor, and
// a filter that blanks control bytes.
#pragma once

#include "cmd/display/outbuf.h"
#include "platform/xvt/xvt.h"

// Installs XXClear, XXAddStr and XXUpdateWin into the interpreter's hook
// table; the GUI start calls it (under -nw the defaults stay, so output
// there never pumps the GUI's events).
void outbuf_install_hooks(void);

// Frees the finished lines, empties the pending line, starts a new list.
void XXClear(XXOutputBuffer *out);
// Appends output text; a text ending in a line end finishes the pending
// line (cut to 998 characters when it outgrew the buffer). The command
// window's lines (fCmdWin) go to the command window, or whole to the output
// hook's list while it is on; every third finished line pumps GUI events.
void XXAddStr(XXOutputBuffer *out, const char *text, int fCmdWin);
// Shows the finished lines: the trace window through its own display, any
// other window's list control by replacing only the items that differ.
// Nothing when the window or its list control is gone.
void XXUpdateWin(XXOutputBuffer *out);

// Drops an earlier collection, starts an empty one and turns the hook on;
// the new list (owned here).
SLIST XXAddStrHookOn(void);
// Turns the hook off; a new list with a copy of the collected texts in order
// (the caller destroys it), null when nothing was collecting. The collection
// itself is freed.
SLIST XXAddStrHookOff(void);

// A multi-line text as lines: cLines lines in rgsz[0 .. cLines - 1] (the
// array has cLines + 1 slots); never fewer than one line.
struct PEDIT {
    int cLines;
    char **rgsz;
};
// Splits text at every line end ("" gives one empty line, a text ending in
// a line end a last empty line). UError when memory runs out.
PEDIT *str2pedit(const char *text);
// The lines joined with line ends (none after the last): a heap text the
// caller frees.
char *pedit2str(const PEDIT *edit);
// Frees the lines and the buffer; null accepted.
void editfree(PEDIT *edit);

// The macro editor's copy of one macro.
struct UDFCopy {
    char *name;        // the macro's own name while fUnchanged, else a heap copy
    char *body;        // heap copy of the body
    PEDIT *edit;       // the body as lines
    int reserved;      // 0
    int fUnchanged;    // 1 until the editor replaces the name
    UDFCopy *next;
};
// A copy of the macros in the order of the macro list; null when none.
UDFCopy *getUDFs(void);
// Frees the copy (the names the editor replaced too); returns null.
UDFCopy *freeUDFs(UDFCopy *list);

// Replaces every byte whose signed value is below 32 by a blank, in place;
// text (null accepted).
char *RemoveCrLf(char *text);
