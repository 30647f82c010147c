// The in-cell edit field of a cell window (one at most, over the cell the
// user edits), the measuring of the window font that places it, cell
// scrolling by pixels and by blocks of cells, and the wrap of the field
// from the last cell of a scrolling region to an earlier column.
#pragma once

#include "gui/shell/cell/celldata.h"
#include "platform/xvt/xvt.h"

// The control id of the in-cell edit field.
enum { CELL_EDITFIELD_ID = 11 };

// Opens the field on cell (column, row) or moves it there. Mode 0 keeps
// the text of an open field, 1 loads the cell's text unless the field
// already stands on that cell, 2 always loads it; a new field always gets
// it. A cell (or its frame) outside the area removes the field.
void cell_move_editfield(WINDOW win, int column, int row, int mode);
// Removes the open field, if any; the edit cell becomes (-1, -1).
void cell_destroy_editfield(WINDOW win);
// At most size - 1 characters of the field's text into buffer, terminated;
// nothing for a null buffer or a size of 0 or less.
void cell_get_string_from_text_window(WINDOW field, char *buffer, int size);
// Measures the font in its four styles into the record.
void cell_set_font_metrics(XVT_FNTID font, CellData *record);
// The cell window's part in the field's events (the cell-window layer):
// 0 when it took the event, anything else lets the field handle it.
long cell_window_editfield_event(WINDOW field, EVENT *ev, CellData *record);
// The frame rectangle of cell (column, row): the cell with its
// separators, grown by the separator margin; 0 when an element is missing.
int cell_get_frame_rectangle(CellData *record, int column, int row, RCT *rect);

// Block scrolling of columns a..c, rows b..d by one row or column after
// the owner shifted its data the same way; the open field inside the block
// goes with its cell, or goes away when its cell leaves the block.
void cell_scroll_line_down(WINDOW win, int a, int b, int c, int d);
void cell_scroll_line_up(WINDOW win, int a, int b, int c, int d);
void cell_scroll_column_left(WINDOW win, int a, int b, int c, int d);
void cell_scroll_column_right(WINDOW win, int a, int b, int c, int d);
// Tab out of the last cell of a scrolling region (columns firstColumn ..
// lastColumn, rows firstRow .. editRow): the region moves up one row and
// the field goes from (editColumn, editRow) to (targetColumn, editRow).
void scroll_TAB_wrap(WINDOW win, int firstColumn, int firstRow, int lastColumn, int editRow, int editColumn,
                     int targetColumn);
