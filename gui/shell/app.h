// The debugger's GUI application: its entry before the framework starts,
// the framework's start and quit events, the task window's "View" popup,
// the routes of framework menu and toolbar requests to the dispatchers,
// and the toolkit's error reporters.
#pragma once

#include "gui/framework/vr.h"
#include "platform/xvt/xvt.h"
#include "support/str.h"

struct popup_t;

// The argument vector after option-file expansion; the start compacts it.
extern int glob_argc;
extern char **glob_argv;
// The task toolbar and status bar shown (not hidden by their settings).
extern int task_toolbar_visible;
extern int task_statbar_visible;
// The start record the framework is given: names and task-window title.
extern XVT_CONFIG xvt_config;

// Prepares the process, the settings and the framework's variables and
// listens for the framework's events; returns argc.
int app_main(int argc, char **argv);

// Listeners of "gui.event", "gui.menu", "gui.request" and
// "gui.context-request" (data: the task window).
void app_gui_event_listener(const char *name, str_t *value, void *data);
void app_gui_menu_listener(const char *name, str_t *value, void *data);
void app_gui_request_listener(const char *name, str_t *value, void *data);
void app_context_request_listener(const char *name, str_t *value, void *data);

// The task window's "View" popup for the current state, published as
// "taskwin-popup-menu" with app_popup_item_listener and the window.
void build_taskwin_popup_menu(WINDOW win);
// The popup tree that build_taskwin_popup_menu publishes; popup_delete it.
popup_t *app_make_taskwin_popup(void);
// A chosen popup item (its value: the menu id in decimal) goes to the menu
// dispatcher with the modifier keys' states.
void app_popup_item_listener(const char *name, str_t *value, void *window);

// The exit form of the save-options dialog over the window; non-zero when
// the session was ended.
int is_quit_OK(void *window);
// Rebuilds the run-time menus after register sets or terminals changed; 0.
int UpdateGuiMenu(void);
// The values of the settings name1 .. name50 up to the first empty one.
SLIST slist_from_target_resources(const char *name, int *count);

// The toolkit's error-message hook: 0 for a fatal message (with a note on
// the display's colour depth for message 57010), 1 for any other.
bool app_xvt_error_hook(XVT_ERRMSG msg, void *context);
// The option-file reader's error box for code and path.
void app_option_file_error(int code, const char *path);
// The option-file error text for code and path into buf (at most 255
// characters); buf.
char *app_option_file_error_text(int code, const char *path, char *buf, size_t size);
// The watchdog's expiry: the message, then the end of the run as failed.
void app_timeout_expired(void *data, int arg);

// Arms the watchdog when "#timeout" holds a number of seconds of 1 or more
// (and makes every message box end the program); 1 when armed.
int app_arm_watchdog(void);
// Rewrites every window kind's stored rectangle in the current form and
// sets "ini_version" to "1.3", unless it is "1.3" already.
void app_migrate_rectangles(void);

// The dispatchers the listeners and the quit hand their work to: the menu
// commands, the toolbar requests and the save-options dialog. Tests put
// their own in.
struct AppDispatch {
    void (*menu)(WINDOW win, int id, int shift, int control);
    void (*toolbar)(WINDOW win, const char *text);
    int (*dlg151)(void *parent, int form);
};
extern AppDispatch app_dispatch;

// The seconds of "#timeout" as the watchdog's milliseconds: 0 for none (a
// value below 1), capped where the timer list's delays end.
long app_timeout_ms(long seconds);
