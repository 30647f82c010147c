// Painting a cell window from its record and area: the background, the
// cells under an update rectangle with the owner's texts, colours, styles
// and alignment, runs of joined cells, the separator lines and the frame of
// the edit cell. Every routine leaves the window's drawing tools as it
// found them.
#pragma once

#include "platform/xvt/xvt.h"

// Repaints what lies under the rectangle; 1 when it lay inside the area.
int cell_update_cells(WINDOW win, const RCT *update);
// Repaints the whole area.
void cell_draw_area_raster2(WINDOW win);
// Fills the rectangle in the colour with the draw mode, no outline.
void cell_draw_rectangle(WINDOW win, const RCT *rect, int mode, COLOR color);
// One line with the window's current pen.
void cell_draw_line(WINDOW win, int x1, int y1, int x2, int y2);
