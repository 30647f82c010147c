// The thirteen kernel-object windows (window resources 300 to 312, abstract
// window kinds 6 to 18): each shows the listing of one kind of kernel object
// in a read-only text pane, with a Refresh button and two scroll bars. A
// click on a task line in the Tasks window makes that task's saved
// registers the current context. The windows share one set of routines and
// differ only in the constants of their row of kernelwin_rows.
#pragma once

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_tx.h"
#include "rtos/kernel.h"
#include "support/compiler.h"

enum { KERNELWIN_COUNT = 13, KERNELWIN_FIRST_RID = 300, KERNELWIN_FIRST_KIND = 6 };

// One window's constants.
struct KernelWinRow {
    int rid;                   // window resource
    int kind;                  // AbstractWinId
    const char *rect_setting;  // "window_tasks" ...
    const char *title;         // the icon name
    KernelListFn lister;
    int pane, button, vbar, hbar;  // control ids of the resource
    int help;                  // help topic; 0 none
};
extern const KernelWinRow kernelwin_rows[KERNELWIN_COUNT];

// The window of a row while it is open, else null.
WINDOW kernelwin_window(int row);
// The line list behind a row's pane (null while the window is closed).
SLIST kernelwin_lines(int row);
// The Tasks window's selected row less one; -1 for none.
int kernelwin_selected_row(void);

// The Tasks window's handler, and the one handler of the twelve others
// (kernelwin_handler(row) gives the row's instance).
long W_TASKS_eh(WINDOW win, EVENT *ev);
EVENT_HANDLER kernelwin_handler(int row);

// The shared routines. The lister prints through kernelwins_printf.
void kernelwins_create(int kind, TXEDIT pane, WINDOW win, const char *title, SLIST *list, KernelListFn lister);
void kernelwins_destroy(int kind, TXEDIT pane, WINDOW win, SLIST *list);
void kernelwins_resize(WINDOW win, EVENT *ev, int button, TXEDIT pane, int hbar, int vbar);
void kernelwins_update(WINDOW win, EVENT *ev);
// Runs the lister into a fresh line list and shows it; the list replaces
// *list only when the lister ran to its end. A beep and nothing else while
// the interpreter is busy or no program is loaded.
void kernelwins_update_pb(WINDOW win, KernelListFn lister, TXEDIT pane, SLIST *list);
// The print function handed to listers: a completed line ("\n" at the end
// of a piece) goes to the list unless it starts with '.'; a line longer
// than KERNELWIN_LINE_MAX is split.
enum { KERNELWIN_LINE_MAX = 500 };
void kernelwins_printf(const char *fmt, ...) QPK_PRINTF(1, 2);
void kernelwins_write_buf(WINDOW win, TXEDIT pane, SLIST list);
void kernelwins_vscroll(WINDOW win, TXEDIT pane, int kind, int pos);
void kernelwins_hscroll(WINDOW win, TXEDIT pane, int kind, int pos);
void set_vscroll_ctl_range_and_pos(WINDOW bar, TXEDIT pane);
void set_hscroll_ctl_range_and_pos(WINDOW bar, TXEDIT pane);
// The Tasks window's task selection for a click at the point.
void kernelwin_select_task(WINDOW win, TXEDIT pane, PNT where);
