// The GUI toolkit layer (XVT): the calls of the application's life cycle,
// windows with their event handlers, user events, the bell and error boxes.
//
// There is no display yet: windows are records that keep their event
// handler and data, dispatching an event calls the handler, the bell is
// silent and error boxes are written to standard error.
#pragma once

// Status the process exits with when the application is destroyed: 0 for a
// normal quit; the fatal exits set QPK_EXIT_FATAL (cmd/error.h) first.
extern int xvt_app_exit_status;

// Ends the application: the process exits with xvt_app_exit_status.
[[noreturn]] void xvt_app_destroy(void);

typedef struct XvtWindow *WINDOW;

// Event types the core sends.
enum { E_CREATE = 1, E_DESTROY = 2, E_USER = 100 };

struct EVENT {
    int type;
    union {
        struct {
            long id;  // user event number
            void *ptr;
        } user;
    } v;
};

typedef long (*EVENT_HANDLER)(WINDOW win, EVENT *ev);

// A window of the kind with its event handler and application data; null
// when it cannot be made. The handler gets E_CREATE before the call returns.
WINDOW xvt_win_create(int type, const char *title, WINDOW parent, EVENT_HANDLER handler,
                      long appData);
// Sends E_DESTROY to the handler and releases the window; null is ignored.
void xvt_win_destroy(WINDOW win);
long xvt_vobj_get_data(WINDOW win);
// Calls the window's event handler with the event; nothing for null.
void xvt_win_dispatch_event(WINDOW win, EVENT *ev);

// Sounds the bell.
void xvt_scr_beep(void);
// Shows an error box with the formatted text.
void xvt_dm_post_error(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Lets the toolkit handle what is pending. There is no display, so that is
// the framework timers that have come due, and nothing else.
void xvt_app_process_pending_events(void);

// Sorted string lists: texts with a long of data each, in the order they
// were added or sorted in.
typedef struct XvtSlist *SLIST;
typedef struct XvtSlistElt *SLIST_ELT;

// A new empty list; null when there is no memory.
SLIST xvt_slist_create(void);
// Releases the list and its texts; null is ignored.
void xvt_slist_destroy(SLIST list);
// Inserts a copy of text in order (case-sensitive: byte order; otherwise
// letters compare without case), after the equal texts already there. With
// fUnique set an equal text is not added again (answering TRUE). FALSE when
// there is no list, no text or no memory.
bool xvt_slist_add_sorted(SLIST list, const char *text, long data, bool fUnique, bool fCaseSensitive);
int xvt_slist_count(SLIST list);
// The first element and the one after elt; null past the end.
SLIST_ELT xvt_slist_get_first(SLIST list);
SLIST_ELT xvt_slist_get_next(SLIST list, SLIST_ELT elt);
// The element's text (owned by the list) and, when data is given, its data.
const char *xvt_slist_get(SLIST list, SLIST_ELT elt, long *data);

// --- Note boxes, window titles and toolkit attributes -------------------------

// Shows a note box with the formatted text (standard error without a display).
void xvt_dm_post_note(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Toolkit attributes the core uses: the task window (read) and the flag that
// holds back title updates while a title changes.
enum { ATTR_TASK_WINDOW = 301, ATTR_SUPPRESS_UPDATE_CHECK = 704 };
long xvt_vobj_get_attr(WINDOW win, long attr);
void xvt_vobj_set_attr(WINDOW win, long attr, long value);
// The title shown for a window's document; without a display it is only
// remembered (empty when none was set).
void xvt_win_set_doc_title(WINDOW win, const char *title);
const char *xvt_win_get_doc_title(WINDOW win);
