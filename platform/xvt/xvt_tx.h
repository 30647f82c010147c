// Text-edit objects of the toolkit layer: scrolling, read-only text panes
// drawn in a rectangle of a window with the layer's own drawing calls, so
// that both back ends show them alike.
//
// The text is a list of paragraphs; each paragraph shows as one display
// line, or as several when the object wraps (TX_WRAP) at its view's width.
// Paragraphs, display lines and characters count from 0. Positions and
// lengths are ints throughout: a paragraph of any length stays whole.
//
// The window's handler passes every event on to xvt_tx_process_event, which
// paints the window's objects on E_UPDATE, selects with the mouse, scrolls
// on the scroll keys and releases the objects on E_DESTROY.
#pragma once

#include "platform/xvt/xvt.h"

typedef struct XvtTx *TXEDIT;
#define BAD_TXEDIT ((TXEDIT)0)

// Attributes of xvt_tx_create.
enum : unsigned long { TX_NONE = 0, TX_BORDER = 0x1, TX_WRAP = 0x2 };

// The scroll call-back: called once after each operation that moved the
// object's origin or changed its number of display lines, with the new
// origin and the new line count, -1 for the one that did not change. A
// change made inside the call-back does not call back again.
typedef void (*XVT_TX_SCROLL_CB)(TXEDIT tx, int origin, int lines);

// A new empty object in win at view (window coordinates) drawn in font (the
// window's font when null); its text starts margin pixels inside the view.
// BAD_TXEDIT for a window that is not there.
TXEDIT xvt_tx_create(WINDOW win, const RCT *view, unsigned long attrs, XVT_FNTID font, int margin);
void xvt_tx_destroy(TXEDIT tx);
// The pane of a window definition's WO_TE element (its id, rectangle, text
// as the first paragraph, CTL_FLAG_INVISIBLE and CTL_FLAG_DISABLED); made
// for each such element before the window's E_CREATE.
TXEDIT xvt_tx_create_def(WINDOW win, const WIN_DEF *def);
// The window's pane of that id, BAD_TXEDIT when none.
TXEDIT xvt_tx_get_tx(WINDOW win, int id);
WINDOW xvt_tx_get_win(TXEDIT tx);

// Inserts a paragraph before par (-1, or past the end: as the last one).
bool xvt_tx_add_par(TXEDIT tx, int par, const char *text);
// Adds text at the end of paragraph par (-1: the last; a first paragraph is
// made when there is none).
bool xvt_tx_append(TXEDIT tx, int par, const char *text);
bool xvt_tx_rem_par(TXEDIT tx, int par);
// Removes every paragraph.
void xvt_tx_clear(TXEDIT tx);

int xvt_tx_get_num_pars(TXEDIT tx);
// Display lines of the paragraph (0 when there is none) and of all.
int xvt_tx_get_num_par_lines(TXEDIT tx, int par);
int xvt_tx_get_num_lines(TXEDIT tx);
int xvt_tx_get_num_chars(TXEDIT tx, int par);

// The line's characters (not terminated) and their count in *len; the
// object refuses changes until it is unlocked, so the pointer stays good.
// Null (and *len 0) when there is no such line.
const char *xvt_tx_lock_line(TXEDIT tx, int par, int line, int *len);
// Copies a line into buf (cut to size, terminated); its full length, -1
// when there is no such line.
int xvt_tx_get_line(TXEDIT tx, int par, int line, char *buf, int size);
void xvt_tx_unlock_line(TXEDIT tx);

// The selection: its start as paragraph, display line and character in
// that line; its end as one past the last paragraph and one past the last
// display line it reaches, with the end's character in that last line.
// True when something is selected; an empty selection (the caret) gives
// its position as both ends' paragraph, line and character.
bool xvt_tx_get_sel(TXEDIT tx, int *startPar, int *startLine, int *startChar, int *endPar, int *endLine,
                    int *endChar);
// Selects characters start..end (end excluded, clamped) of one paragraph.
void xvt_tx_set_sel(TXEDIT tx, int par, int start, int end);

// The first display line in view.
int xvt_tx_get_origin(TXEDIT tx);
// Scrolls by n lines: positive n shows earlier lines (the origin goes down
// by n), kept within 0 .. lines - 1.
void xvt_tx_scroll_vert(TXEDIT tx, int n);
// Back to the top left.
void xvt_tx_reset(TXEDIT tx);
// Horizontal origin in pixels; positive dx shows what is further left.
int xvt_tx_get_horz_origin(TXEDIT tx);
void xvt_tx_scroll_horz(TXEDIT tx, int dx);
RCT *xvt_tx_get_view(TXEDIT tx, RCT *rct);
void xvt_tx_move(TXEDIT tx, const RCT *view);

// While suspended nothing is drawn; resuming repaints the view.
void xvt_tx_suspend(TXEDIT tx);
void xvt_tx_resume(TXEDIT tx);
void xvt_tx_set_font(TXEDIT tx, XVT_FNTID font);
// A new copy of the object's font; the caller destroys it.
XVT_FNTID xvt_tx_get_font(TXEDIT tx);
void xvt_tx_set_scroll_callback(TXEDIT tx, XVT_TX_SCROLL_CB cb);
// A disabled object ignores mouse and keys; a hidden one is not drawn either.
void xvt_tx_set_enabled(TXEDIT tx, bool enabled);
void xvt_tx_set_visible(TXEDIT tx, bool visible);

// True while win handles the update that scrolling one of its text-edit
// objects caused (the object paints the uncovered strip itself).
bool xvt_tx_is_scroll_update(WINDOW win);
// Lets the window's objects act on its event; true when one used it.
bool xvt_tx_process_event(WINDOW win, EVENT *ev);
// The layer's call as a window's record is released: its objects go too.
void xvt_tx_window_gone(WINDOW win);
