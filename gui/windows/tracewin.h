// The trace window (abstract window 1, "W_TRACE"): what the instrument
// recorded in its trace buffer, as source lines, instructions or raw frames,
// one text line each. The display layer's trace display produces the
// listing; the window keeps the lines in a buffer of its own of at most
// "init_trace_out_max" lines, paints them in a fixed font with a selection
// bar, and shows a selected line's code address in the source window.
#pragma once

#include <string>
#include <vector>

#include "platform/xvt/xvt.h"
#include "target/adr.h"

enum { TRACEWIN_RID = 509 };
// The most lines the buffer keeps, whatever "init_trace_out_max" says.
enum { TRACEWIN_MAX_LINES = 1000000 };

// The window's one record (its application data).
struct TraceWinData {
    int rowsInView, colsInView;
    int firstLine, firstCol;    // from 1
    int lineHeight, descent, charWidth;
    int lineCount, longest;     // as last counted by TraceRefreshView
    int selected;               // from 1; 0 none
    short wantedType, shownType;  // 4 source, 2 instructions, 1 raw
    short jumping;              // set while TraceShowLineAddress runs
    WINDOW window;              // the trace window; null before the first
    COLOR fore, selText, selBack, back;
    DRAW_CTOOLS tools;
};

long W_TRACE_eh(WINDOW win, EVENT *ev);
// The display layer's call for a listing into display window w; returns w.
int XXDspCtrace(int w);
// Relists when the shown kind differs from the chosen one.
void UpdateTraceDspType(void *win);
void TraceRefreshView(void);
// Issues "<address> ei" for the first piece of the line's text (cut at
// every ":") that is a code address.
void TraceShowLineAddress(WINDOW win, const char *text);
// 1 with the address when the piece is a code address: an address literal
// or a symbol, optionally with a line ("#n") and an offset ("+n", "-n");
// anything else (an assignment, a call, a piece beginning with ".") is not
// evaluated at all.
int TraceParseCodeAddress(const char *piece, ADRT *address);

// The window's record and its line buffer (null while the window is
// closed).
TraceWinData *trace_win_data(void);
const std::vector<std::string> *trace_win_lines(void);
// The buffer's limit: "init_trace_out_max" held to 1 .. TRACEWIN_MAX_LINES.
int trace_win_limit(void);
