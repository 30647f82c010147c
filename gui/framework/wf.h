// Windows built from definitions: a toolkit window opened from a stored
// window definition, numbered among the windows of its title, with the
// definition's controls packed into a root frame and bound to registry
// variables below the window's prefix ("gui.window." and its title).
#pragma once

#include <X11/Xlib.h>

#include "gui/framework/vr.h"
#include "platform/xvt/xvt.h"

struct fr_t;
struct wd_def_t;

// Called once at creation with (window, root frame, prefix, user data).
typedef void (*wf_user_callback_t)(WINDOW win, fr_t *root, const char *prefix, long data);

// The toolkit data record of a window built from a definition.
struct wf_window_t {
    WINDOW window;
    Window xwindow;         // the native window, for the window-manager size hints
    wd_def_t *def;          // one reference held
    wd_def_t *contextMenu;  // the context menu showing, one reference held; null none
    wd_def_t *menubar;      // the menu definition named by "menubar"; null none
    fr_t *root;             // over the client area, from the create to the destroy event
    char *prefix;           // "gui.window." and the numbered title (malloc'ed)
    wf_user_callback_t user;
    int nextControlId;      // the next control's id; 0 at creation
    // "min-x", "min-y", "max-x", "max-y" of the definition; 0 means none.
    int minWidth, minHeight, maxWidth, maxHeight;
    long userData;
    WINDOW radioGroup;      // the hidden radio button that groups the radio buttons
};

// A window from the stored definition `name`; null when the name is not
// stored, names no window definition, or memory runs out. title and rct may
// be null.
WINDOW wf_new(const char *name, const char *title, const RCT *rct, wf_user_callback_t user, long data);
// The record of a window built from a definition; null for any other window.
wf_window_t *wf_data(WINDOW win);
fr_t *wf_frame(WINDOW win);
long wf_user(WINDOW win);
// The window's prefix; "" for the task window, the screen window, a null
// window and a window without a record.
const char *wf_vars(WINDOW win);
// Variables by name: "~x" is x below the window's prefix, others are global.
void wf_set(WINDOW win, const char *name, const char *value);
void wf_setf(WINDOW win, const char *name, const char *value);
str_t *wf_get(WINDOW win, const char *name);
void wf_listen(WINDOW win, const char *name, vr_callback_t listener, void *data);
void wf_drop(WINDOW win, const char *name, vr_callback_t listener, void *data);
int wf_is_maximized(WINDOW win);
long wf_install_app_wide_event_hook(long hook);
// The nearest window from xwin up the X window tree that has a
// window-manager name (the root when none has).
Window wf_motif_get_toplevel(Display *display, Window xwin);

// The framework's built-in test: defines "popup", "popup2", "ok-button",
// "radio_frame" and "test-win" and opens "test-win"; the window or null.
WINDOW gui_test(void);
