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

#include <cstddef>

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
// Places the window at the rectangle when width and height are at least 1.
int sgw_position_window(WINDOW window, const sgw_rect *rect);
// What sgw_get_window gives while no GUI is up: a graph window kept as data,
// a bare toolkit window whose record has no drawing area.
graph_win_data *sgw_nw_get_window(const char *name, const sgw_rect *rect);
// Switches the graph engine's window opener to the graph windows of
// resource 529; the GUI start calls it.
void sgw_install_hooks(void);

// --- The graph window ------------------------------------------------------------

// Zooms the view by fx and fy, x to the drawing area's selection instead
// when to_selection is set (nothing when the graph area or the band has no
// width).
void sgw_zoom(graph_win_data *record, double fx, double fy, int to_selection);
// Zooms, then lays out the scroll bars, sets the toolbar and recomputes.
void sgw_zoom_command(graph_win_data *record, double fx, double fy, int to_selection);
// A scroll action (SC_*) of bar 1 (horizontal) or 2 (vertical).
void sgw_scroll(graph_win_data *record, int bar, int what, int pos);
// The client area's new size: drawing area and bars follow.
void sgw_resize(graph_win_data *record, int width, int height);
void sgw_layout_scroll_bars(graph_win_data *record, int x_changed, int y_changed);
// The drawing area's owner callback: the popup and the coordinate read-out.
long sgw_draw_area_callback(WINDOW ctl, EVENT *ev, void *data);
// The read-out text of value on an axis from lo to hi, into buf.
const char *sgw_format_readout_value(double value, double lo, double hi, char *buf, size_t size);
void sgw_popup_menu(graph_win_data *record, PNT where);
void sgw_setup(graph_win_data *record);
void sgw_update(graph_win_data *record);
WINDOW sgw_create_toolbar(WINDOW win, graph_win_data *record);
long sgw_window_eh(WINDOW win, EVENT *ev);

// --- Drawing commands ----------------------------------------------------------
//
// A graph window's picture is a text of drawing commands, one per line. The
// interpreter paints through a table of drawing calls, so the same parser
// runs against a window's drawing area, a test's recorder or a fuzz target.
// Coordinates are picture coordinates: x to the right, y upward from the
// bottom-left pixel.

enum { SGW_DRAW_TEXT_MAX = 1023, SGW_DRAW_MAX_POINTS = 1024 };

struct sgw_draw_target {
    void *data;
    void (*clear)(void *data);
    void (*pen_color)(void *data, COLOR color);
    void (*brush_color)(void *data, COLOR color);
    void (*dot)(void *data, int x, int y);
    void (*line)(void *data, int x1, int y1, int x2, int y2);
    void (*fill_rect)(void *data, int x1, int y1, int x2, int y2);
    // count points, xy holds x1, y1, ..., xn, yn; mode as draw_window_draw_polygon.
    void (*polygon)(void *data, const int *xy, int count, int mode);
    void (*text)(void *data, int x, int y, int anchor, const char *text);
    void (*graph_area)(void *data, int left, int bottom, int width, int height);
    void (*axis)(void *data, double x_min, double x_max, double y_min, double y_max);
    // Where the reports of failing lines go (len bytes).
    void (*output)(void *data, const char *text, size_t len);
};

// Runs the text against the target; the number of lines that failed. A
// failing line draws nothing and is reported as Can't parse "<line>".
int sgw_run_draw_commands(const char *text, const sgw_draw_target *target);
// Runs the text against the window's drawing area and read-out scaling.
int sgw_run_draw_script(graph_win_data *record, const char *text);
// Reruns the window's drawing text in its foreground colour, reports the
// failing lines and copies the picture to the screen.
void sgw_redraw(graph_win_data *record);

// The lexical pieces, each advancing *p past what it read on success.
// The word at *p, not followed by a letter, digit or underscore.
int draw_match_keyword(const char **p, const char *word);
// Blanks, any number of '-' (each toggles the sign), at least one digit;
// 0 on overflow of an int.
int draw_parse_int(const char **p, int *value);
// Blanks, then the longest run of 0-9 + - . E e (at most 1023) read as a
// finite double.
int draw_parse_float(const char **p, double *value);
// Blanks, then a double-quoted text of at most 1023 characters with
// backslash escapes, into buffer (at least SGW_DRAW_TEXT_MAX + 1 bytes).
int draw_parse_string(const char **p, char *buffer);
// A colour text of len bytes: r,g,b or 0x<hex> when it begins with a
// digit, else a standard colour's name (any case) or "background".
int sgw_parse_color(const char *text, size_t len, COLOR *color);
// Moves the window's shown scroll bars along its drawing area's graph area.
void sgw_place_scroll_bars(graph_win_data *record);
