// The drawing-area control of the graph windows: a custom control that keeps
// its picture in an off-screen pixmap, copies it to the screen on demand and
// overlays, in XOR, a cross-hair that follows the mouse inside the graph area
// and a horizontal selection band dragged with the left button.
//
// Drawing calls take picture coordinates (x to the right, y upward from the
// bottom-left pixel: (x, y) is window column x, row height - 1 - y). The
// graph area, the cross-hair and the selection are in window coordinates.
// Every call does nothing (or answers 0) while the control has no pixmap.
#pragma once

#include "platform/xvt/xvt.h"

// Called first with every event of the control; 0 consumes the event.
typedef long (*DRAW_WINDOW_CALLBACK)(WINDOW ctl, EVENT *ev, void *data);

// Mouse states: pointer outside the graph area, inside it, left button held.
enum { DRAW_MOUSE_OUTSIDE = 0, DRAW_MOUSE_INSIDE = 2, DRAW_MOUSE_DRAGGING = 3 };

struct draw_window_model {
    XVT_PIXMAP pixmap;
    RCT draw_area;   // (0, 0) to (width, height)
    RCT graph_area;  // inside the draw area
    short left_margin, right_margin, top_margin, bottom_margin;
    PNT cross_hair;  // where it was last drawn
    short selection_present;
    short sel_start_x, sel_end_x;
    short xor_on;
    DRAW_CTOOLS saved_tools;  // restored when XOR mode ends; the default tools
    DRAW_WINDOW_CALLBACK callback;
    void *callback_data;
    int mouse_state;
    short cross_hair_shown;
    short cross_hair_suppressed;
    XVT_FNTID font;  // the pixmap's font, kept across resizes
};

// Creates the control (id, rectangle in parent, window flags, name) with its
// owner callback; null on failure.
WINDOW draw_window_create(int id, const RCT *rct, long flags, WINDOW parent, const char *name,
                          DRAW_WINDOW_CALLBACK callback, void *data);
void draw_window_destroy(WINDOW ctl);
// The control's model; null for a window that is no drawing area.
draw_window_model *draw_window_get_model(WINDOW ctl);
// A new pixmap of width x height (1 x 1 at least), cleared; the graph area
// follows by its margins; the selection goes.
void draw_window_resize(WINDOW ctl, int width, int height);
// Copies the pixmap to the screen with the cross-hair and the band.
void draw_window_update(WINDOW ctl);
void draw_window_clear(WINDOW ctl);
// The graph area by its picture margins, clamped into the draw area.
void draw_window_set_graph_area(WINDOW ctl, int left, int bottom, int width, int height);
void draw_window_get_graph_area(WINDOW ctl, RCT *rct);
void draw_window_set_pen_color(WINDOW ctl, COLOR color);
void draw_window_set_brush_color(WINDOW ctl, COLOR color);
void draw_window_set_font(WINDOW ctl, XVT_FNTID font);
void draw_window_draw_dot(WINDOW ctl, int x, int y);
// Both end points included.
void draw_window_draw_line(WINDOW ctl, int x1, int y1, int x2, int y2);
// Anchors: 1 left top, 2 centre top, 3 right top, 4 left middle, 5 centre
// middle, 6 right middle, 8 centre bottom, 9 right bottom, others left bottom.
void draw_window_draw_text(WINDOW ctl, int x, int y, int anchor, const char *text);
// Both corners included, in the brush colour.
void draw_window_draw_fill_rect(WINDOW ctl, int x1, int y1, int x2, int y2);
// Mode bits: 1 outline in the brush colour, 2 open outline, 4 filled.
// -1 when count < 1 or there is no pixmap, else 0.
int draw_window_draw_polygon(WINDOW ctl, const PNT *points, int count, int mode);
// The cross-hair position, (-1, -1) when none is shown.
void draw_window_get_cursor_pos(WINDOW ctl, PNT *point);
int draw_window_get_draw_area_x_size(WINDOW ctl);
int draw_window_get_draw_area_y_size(WINDOW ctl);
int draw_window_selected(WINDOW ctl);
void draw_window_unselect(WINDOW ctl);
// Band ends relative to the graph area's left edge; 0 without a selection.
int draw_window_get_sel_start(WINDOW ctl);
int draw_window_get_sel_end(WINDOW ctl);
// False while the left button is held.
int draw_window_popup_allowed(WINDOW ctl);
void draw_window_cross_hair_set_enabled(WINDOW ctl, int on);
// False when the event's mouse point lies in the graph area, edges included.
int draw_window_draw_is_outside_graph_area(WINDOW ctl, const EVENT *ev);
// The default tools on the control and its pixmap; XOR mode ends.
void draw_window_reset_tools(WINDOW ctl);
// The fixed tools of the XOR marks.
DRAW_CTOOLS *xor_tools(DRAW_CTOOLS *tools);
// The control's own event handler.
long draw_window_eh(WINDOW ctl, EVENT *ev);
