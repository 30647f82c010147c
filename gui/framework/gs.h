// The GUI start and the framework's traffic: the program entry's steps, the
// task window's handler, the request listener and the menu layer.
#pragma once

#include "gui/framework/vr.h"
#include "platform/xvt/xvt.h"

struct wd_def_t;

// The framework's built-in menu commands; a row with id -1 ends the table.
struct mn_command_t {
    int id;
    const char *name;
    const char *value;
};
extern const mn_command_t mn_commands[];

// The application entry the framework hands over to before the start.
int app_main(int argc, char **argv);

// Points the resource reader at the directory of the running program
// (where the build puts the resource file), unless UIDPATH is set.
void gs_find_resources_beside_the_program(void);

// The program entry's steps without the application entry and the start.
void gs_init(int argc, char **argv);
// Starts the toolkit with the task-window handler; returns when its event
// loop has ended, or at once when no display could be opened.
void gs_start(int argc, char **argv);
// Whether the last gs_start found no display to open.
bool gs_no_display(void);
long gs_task_window_handler(WINDOW win, EVENT *ev);

// The request listener on "gui.request" (data null) and on "request" of
// every window built from a definition (data the window).
void gr_listen_request(const char *name, str_t *value, void *window);

void mn_handle_command(WINDOW win, int id, int shift, int alt, int control);
// A toolkit menu-item array for a menu definition, or null; freed with
// xvt_res_free_menu_tree.
MENU_ITEM *mn_build_menu(WINDOW win, const wd_def_t *def);
