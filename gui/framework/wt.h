// Controls of windows built from definitions: one widget record per built
// child (the toolkit data of its control), its bindings to registry
// variables, and the image services (by resource id, cached, greyed).
#pragma once

#include "gui/framework/wd.h"
#include "platform/xvt/xvt.h"

struct fr_t;
struct wf_window_t;

struct wt_widget_t {
    wd_placement_t placement;  // copied; min_x/min_y are the requested size
    wd_def_t *def;             // the child's definition
    WINDOW control;            // null for a nested frame
    fr_t *frame;               // the nested frame of a "frame" child
    wf_window_t *window;
    fr_t *parent;              // the frame the widget was added to
    int member;                // its member in parent, -1 before it is added
};

wt_widget_t *wt_new_frame(const wd_placement_t *placement, wf_window_t *window);
wt_widget_t *wt_new_button(const wd_placement_t *placement, wf_window_t *window);
wt_widget_t *wt_new_checkbox(const wd_placement_t *placement, wf_window_t *window);
wt_widget_t *wt_new_radiobutton(const wd_placement_t *placement, wf_window_t *window);
wt_widget_t *wt_new_entry(const wd_placement_t *placement, wf_window_t *window);
wt_widget_t *wt_new_text(const wd_placement_t *placement, wf_window_t *window);
wt_widget_t *wt_new_scroll(const wd_placement_t *placement, wf_window_t *window);
wt_widget_t *wt_new_progress(const wd_placement_t *placement, wf_window_t *window);

// Builds the children of a window or frame definition into frame.
void wt_build_children(fr_t *frame, const wd_def_t *def, wf_window_t *window);
// A control event of a window built from a definition, handed to the
// control's widget (its toolkit data); controls without one are ignored.
void wt_control_event(WINDOW win, EVENT *ev);
// The window is going: its widgets drop their listeners and are freed.
void wt_window_gone(wf_window_t *window);
// The widget of a control of a window built from a definition; null for
// any other window.
wt_widget_t *wt_widget_of(WINDOW ctl);

// An image reference: "#" and a resource id, or the name of a stored image
// definition. The size is 0 by 0 when there is no image; returns ref.
const char *im_size(const char *ref, int *width, int *height);
// The toolkit image of a reference or of a resource id (ids 1 to 32767),
// normal or greyed, from the cache that keeps every image loaded; null for
// none. The images stay the cache's.
XVT_IMAGE im_get(const char *ref, int greyed);
XVT_IMAGE im_get_id(int id, int greyed);
// Draws the image (greyed unless enabled) at the rectangle's top-left
// corner, clipped to the smaller of rectangle and image; returns win.
WINDOW im_draw(WINDOW win, const RCT *rct, const char *ref, int enabled);
