// The cell window (window resource 525, abstract window kind 19): the one
// generic grid window. An owner fills a CellData record (celldata.h) with
// its descriptions, attributes and callback slots, and opens the window with
// invoke_win525; from then on every toolkit event reaches the owner as a
// call of one of the record's slots, in cells rather than pixels. This
// header is the whole of what an owner needs beside celldata.h,
// cellarea.h, celledit.h and cellpopup.h: opening, the set-up and sizing
// calls, the toolbar strip, the class-wide operations and the geometry
// questions.
#pragma once

#include "gui/shell/cell/celldata.h"
#include "platform/xvt/xvt.h"

// The abstract window kind of every cell window.
enum { CELL_WINDOW_KIND = 19, CELL_WINDOW_RID = 525 };

// --- The window ---------------------------------------------------------------

// Opens a cell window for the record (callers pass EM_ALL); the window holds
// one reference to the record until its destruction. Null after the box
// "Cannot open the window because there is not enough memory." when there is
// no record or the window could not be made (the count is then unchanged).
WINDOW invoke_win525(CellData *record, EVENT_MASK mask);
// The window's event handler; always 0.
long win_525_eh(WINDOW win, EVENT *ev);
// The font event's work: the table font (attribute 31) or the event's,
// metrics measured again, the area rebuilt, the field moved, a size event.
void cell_window_do_font(WINDOW win, EVENT *ev);
// The font of a cell window: the family of attribute 31 at the size of the
// setting "desktop_fontsize", plain (the caller destroys it).
XVT_FNTID cell_window_font(CellData *record);

// --- Set-up and sizing ---------------------------------------------------------

// Copy the four values top, left, bottom, right into or out of the record.
CellData *cell_set_initial_rectangle(CellData *record, const RCT *rect);
CellData *cell_get_initial_rectangle(CellData *record, RCT *rect);
// Rebuilds the area with the metrics stored in the record.
void cell_set_area_on_launched_window(WINDOW win, CellData *record);
// Measures the window's font into the record, then rebuilds the area.
void cell_set_area_by_window(WINDOW win, CellData *record);
// Measures, drops an open edit field, rebuilds the area and re-applies the
// scroll bars whose ranges are not empty.
void cell_set_data_and_window_stuff(WINDOW win, CellData *record);
// Dispatches a size event with the window's current client size.
WINDOW send_same_size_event(WINDOW win);
// Resize the client area to end on the grid (at least attributes 21, 22);
// the second never makes the window smaller.
void size_function(WINDOW win, int width, int height);
void size_only_grow_function(WINDOW win, int width, int height);

// --- The toolbar strip ------------------------------------------------------------

// Button kinds and the states of cell_get/set_toggle_button_state.
enum { CELL_BUTTON_PICTURE = 4, CELL_BUTTON_TOGGLE = 5 };
enum { CELL_BUTTON_RELEASED = 1, CELL_BUTTON_PRESSED = 2, CELL_BUTTON_DISABLED = 3, CELL_BUTTON_DISABLED_PRESSED = 4 };
enum { CELL_TOOLBAR_ID = 900 };

typedef void (*CellButtonAction)(WINDOW win, EVENT *ev, int commandId);

// One button of a cell window's strip, owned by the record's tree by command.
struct CellButtonRecord {
    int32_t order;      // place in the strip
    int32_t kind;       // CELL_BUTTON_PICTURE or CELL_BUTTON_TOGGLE
    int32_t command;    // toolbar button id and control id
    int32_t spacers;    // spacer controls in front of the button
    int32_t state;      // CELL_BUTTON_*
    CellButtonAction action;
};

// A record present for the command keeps its place and takes the new values.
CellButtonRecord *cell_add_button_record(CellData *record, int kind, int command, int spacers, int state,
                                         CellButtonAction action);
// The create callback (slot 35): the strip and its buttons.
WINDOW cell_create_toolbar(WINDOW win, CellData *record, void *data);
void cell_add_buttons_to_toolbar(CellData *record);
// Removes the strip's controls and every button record.
void cell_clear_toolbar(CellData *record);
// A press of a strip button (a user event 900): its action, or the bell when
// the command needs an idle interpreter that is busy.
WINDOW cell_process_toolbar_event(WINDOW win, EVENT *ev);
// Shows a hidden strip or hides a shown one, moving the cells.
void cell_toggle_toolbar(WINDOW win);
int cell_get_toggle_button_state(CellData *record, int command);
void cell_set_toggle_button_state(CellData *record, int command, int state);
// For every cell window of the class (null: all): show or hide its strip.
void cell_set_all_class_toolbars(const char *className, int shown);
// UpdateToolbarControls for every cell window of the class (null: all).
void cell_class_toolbar_do_controls(const char *className);

// --- Class operations and geometry ---------------------------------------------------

// A font event with "fixed" at "desktop_fontsize" to each window of the class.
const char *cell_class_do_font(const char *className);
void cell_do_class_invalidate(const char *className);
// cell_for_all_class_windows is declared in gui/shell/winadm.h.

// The client rectangle placed at the window's position in its parent.
void cell_get_client_rect(WINDOW win, RCT *rect);
// The area's width and height; 0 (and 0, 0) without a record or an area.
int cell_get_area_size(CellData *record, int *width, int *height);
int cell_get_window_and_area_size(WINDOW win, int *clientWidth, int *clientHeight, int *areaWidth,
                                  int *areaHeight);
// The last column and row a client area of the size reaches (-1 before the
// first cell). Without an area: the warnings, then -1, -1 and 0.
int cell_data_limits(CellData *record, int width, int height, int *lastColumn, int *lastRow);
void cell_limits(WINDOW win, int *lastColumn, int *lastRow);
// The window's saved rectangle; the flag is set to 1.
void cell_get_launched_window_geometry(WINDOW win, RCT *rect, int *flag);
// A cell window's local frame and its client coordinates coincide.
long extend_client_to_local_frame(long value);
long client_from_local_frame(long value);
// 1 for a right-button mouse-down event.
int cell_is_right_mouse_down_event(const EVENT *ev);
