// The table control: rows of tab-separated columns under an optional row of
// headings, drawn in the table's font with one text colour per column (the
// third for any further column) on its background colour. In a cell the
// escape "\cN" (N a digit) draws the rest of the cell in the toolkit's
// standard colour N + 1: "\c0" red, "\c1" green, "\c2" blue, ... A row may
// instead be drawn by the application (table_set_row_draw).
//
// The user selects with the mouse and the arrow keys and activates a row
// with a double click or Return; the table tells its parent with notices
// (TABLE_NOTICE, user event with the table's id): 101 a row's selection
// changed (row, new state), 102 every row was deselected, 103 a row was
// activated. Setting the selection from code sends none.
#pragma once

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvtcm.h"

// Bits of the property word.
enum : unsigned long {
    TABLE_SINGLE_SEL = 0x1,  // one row at a time (without it and MULTI: none)
    TABLE_MULTI_SEL = 0x2,   // Control adds and removes rows, Shift a range
    TABLE_HEADINGS = 0x40,   // the headings row is shown
    TABLE_HLINES = 0x1000,   // a line under each row
    TABLE_VLINES = 0x2000,   // a line between the columns
};
enum { TABLE_SELECT = 101, TABLE_DESELECT_ALL = 102, TABLE_ACTIVATE = 103 };

struct TABLE_NOTICE {
    XVTCM_NOTICE head;  // head.code: 101, 102 or 103
    int row;            // -1 for 102
    int state;          // 101: 1 selected, 0 deselected
};

// Draws a row itself: rct is the row's rectangle in the table.
typedef void (*TABLE_ROW_DRAW)(WINDOW tbl, int row, const RCT *rct, long data);

// props[0] is the title; "INVISIBLE=TRUE" hides the table. style is kept.
WINDOW table_create(int id, const RCT *rct, const char *const *props, int propCount, WINDOW parent, long style);
bool table_is_table(WINDOW win);
unsigned long table_get_prop_word(WINDOW tbl);
void table_set_prop_word(WINDOW tbl, unsigned long word);
void table_set_font(WINDOW tbl, XVT_FNTID font);
// The height of a row in the table's font (leading, ascent, descent, 2).
int table_get_default_row_height(WINDOW tbl);
void table_set_row_height(WINDOW tbl, int height);
void table_set_colors(WINDOW tbl, COLOR text0, COLOR text1, COLOR text2, COLOR back);
void table_set_headings(WINDOW tbl, const char *tabbed);
void table_set_col_widths(WINDOW tbl, const int *widths, int count);
// The number of rows; rows beyond the texts set show empty.
void table_set_rows(WINDOW tbl, int count);
int table_get_rows(WINDOW tbl);
// A row's text (the row count grows to hold it); a copy is kept.
void table_set_row_text(WINDOW tbl, int row, const char *tabbed);
void table_set_row_draw(WINDOW tbl, TABLE_ROW_DRAW draw, long data);
void table_select_row(WINDOW tbl, int row, bool selected);
void table_deselect_all(WINDOW tbl);
bool table_is_selected(WINDOW tbl, int row);
// Scrolls so that the row is the first one shown (clamped).
void table_scroll_to(WINDOW tbl, int row);
int table_get_top_row(WINDOW tbl);
long table_eh(WINDOW tbl, EVENT *ev);
