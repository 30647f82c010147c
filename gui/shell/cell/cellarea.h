// The geometry of a cell window: the owner's column and row descriptions
// (lists of pieces) and the area built from them, which holds every grid
// element's extent as cumulative pixel offsets together with the scroll
// origin. Along each axis, element 2k + 1 is cell k and the even elements
// are separators, element 0 and the last one the outer borders.
#pragma once

#include <cstdint>

#include "gui/shell/cell/celldata.h"
#include "platform/xvt/xvt.h"

// One piece of a column or row description: count cells of value pixels
// each (a width piece with a name: value times the name's text width plus
// the padding), each behind a separator of size pixels. Value 0 marks the
// closing piece, which adds the last separator.
struct CellDescription {
    RefCounted rc;  // freeing a piece frees every piece after it
    CellDescription *next;
    int32_t count;
    int32_t size;
    int32_t value;
    char *name;  // width pieces only; inside the piece's allocation, or null
};

// Offsets are 32-bit so that a grid wider than the 16-bit coordinates of
// the toolkit stays right; drawing clamps the coordinates it hands over.
struct CellArea {
    RefCounted rc;
    int32_t nx, ny;              // element counts
    int16_t origin_x, origin_y;  // window position of the area's top left
    int32_t *x_offsets;          // nx + 1 values: 0, then running sums
    int32_t *y_offsets;          // ny + 1 values
};

// Appends a piece to the record's width (height) list. Pieces with a
// negative count, size or value are refused with a warning box; a count of
// 0 adds nothing.
void cell_add_width_description(CellData *record, int count, int size, int value, const char *name);
void cell_add_height_description(CellData *record, int count, int size, int value);
// Drop the list and clear the field; return the record.
CellData *cell_destroy_width_description(CellData *record);
CellData *cell_destroy_height_description(CellData *record);

// A new area (count 0) from the lists; the caller stores and references it.
// Names are measured in the window's current font. Null when memory runs out.
CellArea *cell_create_area_from_descriptions(WINDOW win, CellData *record, int lineHeight, int originX,
                                             int originY, CellDescription *widths, CellDescription *heights);
// The same from ready arrays of element sizes.
CellArea *cell_create_area(int originX, int originY, const short *widths, int nx, const short *heights, int ny);

// 1 and the element holding the coordinate, else 0 and -1.
int cell_get_area_x_index_from_x(CellArea *area, int x, int *index);
int cell_get_area_y_index_from_y(CellArea *area, int y, int *index);
// 1 when both indices are found, else 0 with both -1.
int cell_get_area_indices_from_point(CellArea *area, const PNT *point, int *xIndex, int *yIndex);
// 1 and the element's rectangle (right and bottom exclusive); 0 and
// (-100, -100, -90, -90) when an index is out of range.
int cell_get_rectangle_from_area_indices(CellArea *area, RCT *rect, int xIndex, int yIndex);
void cell_set_rectangle(RCT *rect, int left, int top, int right, int bottom);
void cell_set_point(PNT *point, int x, int y);

// The last offset index at or before the coordinate (d relative to the
// origin), as far as the element count; -1 before the area. The lookups
// and the repaint share it.
int cell_area_offset_index(const int32_t *offsets, int count, int d);

// origin + offset as a window coordinate, never wrapping.
int cell_coord(int origin, int32_t offset);

// Moves the area by dx, dy pixels and stores the new scroll origin.
void cell_scroll_area(WINDOW win, int dx, int dy);
