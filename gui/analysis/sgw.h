// Graph windows: the data-analysis windows that show what the graph engine
// computes. A window is addressed by name and keeps one graph_win_data
// record for as long as it is open; results reach it only as messages posted
// to its event queue (user event 3), applied in posting order once the
// posting command has returned.
//
// Without a GUI (-nw, and until the data-analysis windows are built) a
// graph window is a toolkit window without a display, and the measures a
// screen script reads are fixed: a drawing area of 400 x 300 pixels, a font
// of leading 0, ascent 10, descent 3 and 6 pixels per character. The real
// windows keep these answers while no GUI is up.
#pragma once

#include "platform/xvt/xvt.h"
#include "plot/qel_graph.h"

// The rectangle of a window in pixels.
struct sgw_rect {
    int x, y, width, height;
};

enum {
    SGW_USER_EVENT = 3,
    SGW_VIRTUAL_SIZE = 16384,
    SGW_NOGUI_AREA_WIDTH = 400,
    SGW_NOGUI_AREA_HEIGHT = 300,
    SGW_NOGUI_ASCENT = 10,
    SGW_NOGUI_DESCENT = 3,
    SGW_NOGUI_CHAR_WIDTH = 6,
};

// The record of the open window of that name, opening the window when none
// is; the rectangle (when given with width and height above 0) is applied to
// an open window as well as to a new one. None when no window can be had.
graph_win_data *sgw_get_window(const char *name, const sgw_rect *rect);
// The record of the open window of that name; null when none is open.
graph_win_data *sgw_search_win_by_name(const char *name);
// 1 when an open graph window has that handle: the message is queued for it
// and belongs to it. 0 otherwise; the message stays with the caller.
int sgw_send_user_event(WINDOW window, graph_win_user_data *message);
// Closes the window of that name with its record; messages still queued for
// it are released. Nothing for a name that is not open.
void sgw_close_window(const char *name);
// An integer measure of the window ("draw-area-x-size", the scroll state,
// the selection); 0 for another name or no record.
int sgw_get_attribute(graph_win_data *record, const char *name, long *value);
// "leading", "ascent", "descent" of the drawing area's font or the "width" of
// text in it; 0 for another name or no record.
int sgw_get_text_attribute(graph_win_data *record, const char *name, const char *text,
                           long *value);
// The graph window's menu commands 5003 .. 5010; other ids do nothing.
void sgw_do_menu_command(WINDOW window, int id);
