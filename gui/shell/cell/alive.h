// The registry of live cell windows, by window id: whether an id or a
// toolkit window still belongs to an open cell window, which window of a
// class to use (the first, or the one that last saw an event kind), and how
// deeply each event kind is being handled by a window while handlers pump
// events. Sequence numbers stamp every entered event process-wide.
#pragma once

#include <cstdint>

#include "platform/xvt/xvt.h"

enum { ALIVE_EVENT_SLOTS = 32 };

struct EventSlot {
    uint32_t bit;       // 1 << slot
    int32_t nesting;    // EnterEvent without LeaveEvent yet
    uint32_t sequence;  // of the last EnterEvent of the kind on the window
};

struct AliveWindow {
    int32_t window_id;  // the key; first, so a key can be the id alone
    WINDOW window;
    uint32_t active_mask;    // bit s while the kind of slot s is handled
    uint32_t last_sequence;  // of the last EnterEvent on the window
    EventSlot slots[ALIVE_EVENT_SLOTS];
};

// The process-wide map of event kinds to slots: at most 32 kinds over the run.
struct EventKindPair {
    int32_t slot;
    int32_t kind;
};

// Registers the window under the id; an id present already is kept and
// "alive already inserted\n" goes to the command output.
void add_window_to_alive_windows(WINDOW win, int32_t windowId);
// Removes (and frees) the entry; returns the id.
int32_t delete_window_from_alive_windows(int32_t windowId);
int window_is_alive(int32_t windowId);
WINDOW alive_window_from_window_id(int32_t windowId);
// 1 when a registered entry has this window.
int is_cell_window(WINDOW win);
// function(id, data) for every id in ascending order; the function may
// register and delete windows meanwhile.
void for_all_alive_window_ids(void (*function)(int32_t windowId, void *data), void *data);

// Bracket the handling of one event by a window; both return the id.
int32_t EnterEvent(int32_t windowId, int32_t kind);
int32_t LeaveEvent(int32_t windowId, int32_t kind);
// 1 when this kind is handled exactly once and no other kind is active.
int is_top_level_event(int32_t windowId, int32_t kind);
uint32_t cell_highest_event_number_seen(int32_t windowId);
uint32_t cell_get_event_sequence_counter(void);

// 1 for a null name; else 1 only when the class equals the name.
int cell_class_names_match(const char *name, const char *className);
// The window of the class (any for null) that entered the kind last; none
// when no such window ever did.
WINDOW cell_last_window_activated(const char *className, int32_t kind);
// Shows (shown non-zero) or hides the toolbar strips of every window of the
// class.
void cell_set_all_class_toolbars(const char *className, int shown);
// The id of the entry with this window and a matching class; 0 for none.
int32_t cell_WINDOW2window(WINDOW win, const char *className);
// The window of the class (any for null) with the lowest id; none for none.
WINDOW cell_first_class_window(const char *className);

// The cell window's own help (its help slot).
void cells_do_help_event(WINDOW win);
