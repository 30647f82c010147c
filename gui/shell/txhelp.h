// Helpers over the toolkit's text-edit objects, for the windows that show
// their text in one (the command and kernel windows): measuring and scrolling
// the object, keeping its window's vertical scroll bar in step, and copying
// lines or the selection out of it. Lines are display lines.
#pragma once

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_tx.h"

// Whole lines the view shows (0 for a font with no height).
int TxLinesInView(TXEDIT tx);
// Scrolls so that the last line is at the bottom of the view, when it is
// below it.
void TxScrollToBottom(TXEDIT tx);
// Sets the range (fRange) and the thumb (fPos) of win's vertical scroll bar
// from the object; an origin past the last useful one is pulled back first.
void TxSetScrollRangeAndPos(WINDOW win, TXEDIT tx, int fRange, int fPos);
// The object's scroll call-back (XVT_TX_SCROLL_CB): -1 for what did not
// change.
void TxScrollCallback(TXEDIT tx, int originChange, int linesChange);
// Scrolls by a scroll-bar action (SC_*); with a thumb action pos is the new
// origin.
void TxDoVScroll(TXEDIT tx, int action, int pos);
// A heap copy of the display line (empty when there is none); the caller
// frees it. Null when memory runs out.
char *TxGetLine(TXEDIT tx, int par, int line);
// The selection's start and end as the toolkit gives them (end paragraph
// and line one past the last); non-zero when something is selected.
int TxGetSelectedArea(TXEDIT tx, int *startPar, int *startLine, int *startChar, int *endPar, int *endLine,
                      int *endChar);
// The selected text, one element per display line, cut at the selection's
// start and end characters: a new list the caller destroys; null when none
// can be made.
SLIST TxGetSelectedText(TXEDIT tx);
