// The framework's colour scheme and the drawing helpers its controls and
// the application's windows share: colours by element name (optionally
// refined by a class name) for the toolkit's display type, overridable by
// the user's X resources; anchored text, 3D frames, greyed images of
// disabled buttons, and text shortened with "...".
#pragma once

#include "platform/xvt/xvt.h"
#include "support/str.h"

// Rows of the colour table; the default row closes it.
enum { GUI_COLOR_ROWS = 16, GUI_COLOR_DEFAULT_ROW = 16 };

// Loads the user's X resource overrides into the table (once, as the task
// window is created).
void init_gui_color(void);
// The colour of the element (null: light grey) for the current display
// type; with a class, "class.element" is looked up first. Names compare
// without case; an unknown element takes the default row.
COLOR gui_color(const char *className, const char *element);
// Stores the colour in the row's column for the display type (a type
// outside 0..5 addresses the column of the other types); the row, or -1
// (nothing stored) for a row outside the table.
int set_preferred_color(int row, int displayType, COLOR color);
// The display type the table is read for: the toolkit's attribute 105
// unless a test fixed one (-1: the toolkit's again).
void gui_color_set_display_type(int type);
// The display type the colours are chosen for (the fixed one when set).
int gui_color_display_type(void);
// The built-in table again, overrides dropped (tests).
void gui_color_reset(void);

// Draws the text anchored ("center", "n", "s", "e", "w", "ne", "nw", "se",
// "sw"; null or any other: centred) in the rectangle, clipped to it.
void draw_textrect(WINDOW win, const RCT *rct, const char *anchor, const char *text);
// A 3D frame along the inside of the rectangle: "raised", "sunken",
// "groove", "ridge", "flat", "disabled"; any other draws nothing. The
// window's drawing tools are left as they were.
void draw_frame(WINDOW win, const RCT *rct, const char *style, const char *className);
// Gives the window the toolkit's default font resource (attribute 719).
void draw_font_set_default(WINDOW win);
// A new image (the caller destroys it): the greyed, embossed look of the
// given one; null for none.
XVT_IMAGE draw_image_disable(XVT_IMAGE image);
// The text into result, shortened with "..." so that it fits the width in
// the window's font: mode "left" keeps the beginning, "right" the end, any
// other cuts in the middle.
void draw_text_ellipsis(WINDOW win, int width, const char *mode, const char *text, str_t *result);
