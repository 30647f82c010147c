// The toolkit layer's seam for tests: the recording back end's log, clock,
// input queue and scripted answers; finding windows; input through the real
// path of the X server (XTest, the window manager's delete message);
// pressing the buttons of boxes; ending the event loop; and a watchdog that
// ends modal loops which would otherwise wait for a user.
#pragma once

#include <string>
#include <vector>

#include "platform/xvt/xvt.h"

// --- Recording back end ----------------------------------------------------------

// The window frames the recording back end answers (attributes 500, 501,
// 502, 503, 507); its screen is 1024 x 768.
enum {
    XVT_REC_FRAME_WIDTH = 4, XVT_REC_FRAME_HEIGHT = 5, XVT_REC_DOCFRAME_WIDTH = 6,
    XVT_REC_SMALL_TITLE_HEIGHT = 3, XVT_REC_TITLE_HEIGHT = 20
};

// Back to a fresh recording back end: every window destroyed (no events),
// the log emptied and switched on (log) or off, the clock at 0, the queues
// and scripts empty, boxes on standard error.
void xvt_test_reset(bool log);
// The log lines since the last take, and empties it.
std::vector<std::string> xvt_test_log_take(void);
// Moves the clock on by ms: every timer tick that falls due meanwhile is
// delivered in order.
void xvt_test_clock_advance(long ms);
long xvt_test_clock(void);
// Queues an input event for the window; the loop or pending events deliver it.
void xvt_test_queue_event(WINDOW win, const EVENT *ev);
// The answers of the next boxes, in order: ask buttons (0..2), file boxes
// (a status with a path), popup menus (a tag, 0 dismisses).
void xvt_test_script_ask(int answer);
void xvt_test_script_file(int status, const char *path);
void xvt_test_script_popup(long tag);
// The modal dialog made from resource rid presses control ctlId (its
// E_CONTROL reaches the dialog) when it has nothing else to do; calls add
// presses in order. A modal dialog with neither input nor script left is
// ended with a message (XVT_MSG_MODAL_LEFT_OPEN), never waited for.
void xvt_test_script_dialog(long rid, int ctlId);
// The texts of the boxes posted since the last take.
std::vector<std::string> xvt_test_boxes_take(void);

// --- Both back ends --------------------------------------------------------------

// The first live window with that title (null: none).
WINDOW xvt_test_find_window(const char *title);
// Ends the running event loop (xvt_app_create returns).
void xvt_test_end_loop(void);
// Modal loops (boxes, popup menus) that run longer than ms end as if
// dismissed; 0 switches the watchdog off.
void xvt_test_set_watchdog(long ms);
// Presses button n (0..2) of the next box as soon as it is up.
void xvt_test_press_box_button(int n);
// The window system's name of the back end in use: "recording" or "motif".
const char *xvt_test_back_end(void);

// --- Motif: input through the X server -----------------------------------------

// Opens Motif on the display without a task window loop; false without one.
bool xvt_test_open_motif(void);
// Handles X events until ms have passed.
void xvt_test_run_for(long ms);
// XTest key press and release of an X keysym, with the pointer in win.
void xvt_test_x_key(WINDOW win, unsigned long keysym);
// XTest click (twice close together when dbl) at p of win's client area.
void xvt_test_x_click(WINDOW win, PNT p, int button, bool dbl);
// The window manager's WM_DELETE_WINDOW message to win's shell.
void xvt_test_x_delete_window(WINDOW win);
// Activates the menu-bar item with the tag the way a user does: the menu
// is pulled down with a click on its title and the item clicked.
void xvt_test_x_menu_activate(WINDOW win, short tag);
// The pixel (RGB) at p of win's client area, read back from the server.
unsigned long xvt_test_x_pixel(WINDOW win, PNT p);
// The title the window manager sees on win's shell.
std::string xvt_test_x_wm_title(WINDOW win);
bool xvt_test_x_is_mapped(WINDOW win);
