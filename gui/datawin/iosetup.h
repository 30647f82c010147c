// The I/O simulation set-up dialog (invoke_dlg181 in openers.h): a tabbed
// dialog whose Connections page lists the target's streams, whose Options
// page holds the file-system simulation's logging and root directory, and
// whose File I/O page (iofio.h) ties probe points to FIO streams. It works
// on a copy; OK applies the pages in the order options, streams, probe
// points and closes only when all three succeeded.
#pragma once

#include <string>
#include <vector>

#include "gui/framework/rgui.h"

// One stream of the Connections page. flags are the stream layer's flag
// word (its access mode, 0x100 create, 0x200 truncate, 0x08 append, 0x8000
// binary); open_now marks a stream to open with a command on OK.
struct ios_stream_entry_t {
    int enabled;
    int number;
    int kind;
    char *terminal;
    char *file;
    int flags;
    int wrap_around;
    int open_now;
};

struct ios_setup_context_t {
    std::vector<ios_stream_entry_t *> streams;  // by kind, then number
    std::vector<ios_stream_entry_t *> removed;  // most recent first
    Widget notebook;
    ios_stream_entry_t *current;
    Widget connections;  // the Connections page's list (null without a display)
};

// The open dialog's context; null while none is open.
ios_setup_context_t *ios_setup_context(void);
// A context for the streams as they stand (tests and the dialog's start)
// made current, and its release.
ios_setup_context_t *ios_setup_open_context(void);
void ios_setup_close_context(void);

ios_stream_entry_t *ios_stream_entry_new(int enabled, int number, int kind, const char *terminal, const char *file,
                                         int flags);
void ios_stream_entry_free(ios_stream_entry_t *e);
// Orders by kind, then number; inserts keep the list sorted.
bool ios_sort_func(const ios_stream_entry_t *a, const ios_stream_entry_t *b);
void ios_streams_insert(ios_stream_entry_t *e);
ios_stream_entry_t *ios_streams_find(int number, int kind);

// "#<kind><n>_<key>", e.g. "#FIO3_file".
std::string ios_get_temporary_resource_name(int kind, int n, const char *key);
// A Connections row: "*" or " ", the number, the kind, "Open" or "Closed".
std::string ios_stream_row_text(const ios_stream_entry_t *e);
// The mode letters of ios_open for a flag word ("r", "w+", "ab", ...).
std::string ios_open_mode_string(int flags);
// The stream number typed into the stream dialog: digits with thousands
// commas, 0 to 1023; otherwise the error box and 0.
int ios_parse_stream_number(const char *text, int *number);

// Stores the stream dialog's input: for an entry being edited its file and
// terminal, else a new entry (or the replacement of one with the same
// number and kind, after the question). 1 on success; 0 (after the error
// box) keeps the dialog open.
int ios_stream_dialog_store(ios_stream_entry_t *editing, const char *numberText, int kind, const char *file,
                            const char *terminal);
// Moves the current entry (and every one of its number and kind) to the
// removed list.
void ios_streams_remove_current(void);

// The apply steps of OK; 1 on success, 0 when the dialog must stay open.
int ios_options_apply(int logging, const char *root, int redirect);
int ios_options_process_configuration(Widget notebook);
int ios_streams_process_configuration(void);
// Rewrites the Connections list from the entries, selecting row select.
void ios_streams_refill_list(int select);

int ios_setup_dialog_event_handler(Widget dialog, rgui_event_t *ev);
int ios_streams_setup_event_handler(Widget page, rgui_event_t *ev);
int ios_options_event_handler(Widget page, rgui_event_t *ev);
int ios_stream_dialog_event_handler(Widget dialog, rgui_event_t *ev);

// How the dialog shows its errors and asks its question (1 for Yes); tests
// replace them.
extern void (*iosetup_error)(const char *text);
extern int (*iosetup_question)(const char *text);
