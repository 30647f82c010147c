// The graph engine's calls up: the graph windows its results are posted to
// and whose measures a screen script reads, as one table of hooks.
//
// The defaults are the answers of a program with no graph windows: none can
// be had, so nothing is posted and no measure is known. The data-analysis
// windows install their bodies once when a program built on the core starts
// (gui/analysis/plot_hooks.cpp).
#pragma once

struct graph_win_data;
struct graph_win_user_data;

// The rectangle of a graph window in pixels.
struct graph_win_rect {
    int x, y, width, height;
};

struct PlotHooks {
    // The record of the open graph window of that name, opening the window
    // when none is; the rectangle (when given with width and height above
    // 0) is applied to an open window as well as to a new one. None when no
    // window can be had.
    graph_win_data *(*get_window)(const char *name, const graph_win_rect *rect);
    // 1 when the record's window is open: the message is queued for it and
    // belongs to it. 0 otherwise; the message stays with the caller.
    int (*post_message)(graph_win_data *record, graph_win_user_data *message);
    // An integer measure of the window ("draw-area-x-size", the scroll
    // state, the selection); 0 for another name or no record.
    int (*get_attribute)(graph_win_data *record, const char *name, long *value);
    // "leading", "ascent", "descent" of the drawing area's font or the
    // "width" of text in it; 0 for another name or no record.
    int (*get_text_attribute)(graph_win_data *record, const char *name, const char *text,
                              long *value);
};

// The installed hooks; every entry is always set.
extern PlotHooks plot_hooks;
// The defaults, to put back.
extern const PlotHooks plot_hook_defaults;
