// The alive-window registry and the event nesting of cell windows. The
// registry, the kind map and the sequence counter live for the whole
// process. A window's class is read from its record at the time of the
// question, so a window that lost its data never matches a class.
#include "gui/shell/cell/alive.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cmd/os.h"
#include "gui/shell/cell/celldata.h"
#include "support/avl.h"
#include "support/error.h"
#include "support/output.h"

namespace {

AVT *vAlive = nullptr;
uint32_t vSequence = 0;

// The process-wide index of event kinds: the pairs, an AVL tree over them
// by kind, and how many slots are taken.
struct EventKindMap {
    EventKindPair pairs[ALIVE_EVENT_SLOTS];
    AVT *index = nullptr;
    int count = 0;
};
EventKindMap vEventKindMap;

// Keys and values both start with their 32-bit number.
int compare_window_ids(const void *key, const void *value) {
    int32_t a = *static_cast<const int32_t *>(key);
    int32_t b = static_cast<const AliveWindow *>(value)->window_id;
    return a < b ? -1 : a > b ? 1 : 0;
}

int compare_event_kinds(const void *key, const void *value) {
    int32_t a = static_cast<const EventKindPair *>(key)->kind;
    int32_t b = static_cast<const EventKindPair *>(value)->kind;
    return a < b ? -1 : a > b ? 1 : 0;
}

AliveWindow *Find(int32_t id) { return static_cast<AliveWindow *>(avl_find(vAlive, &id, compare_window_ids)); }

// The slot of an event kind, mapping a new kind to the next free one. A
// 33rd kind ends the program.
int event_slot_of_kind(int32_t kind) {
    EventKindPair key{0, kind};
    EventKindPair *found = static_cast<EventKindPair *>(avl_find(vEventKindMap.index, &key, compare_event_kinds));
    if (found)
        return found->slot;
    if (vEventKindMap.count >= ALIVE_EVENT_SLOTS) {
        fputs("Too many different events\n", stderr);
        CleanExit(1);
    }
    EventKindPair *e = &vEventKindMap.pairs[vEventKindMap.count];
    e->slot = vEventKindMap.count;
    e->kind = kind;
    vEventKindMap.index = avl_insert(vEventKindMap.index, e, compare_event_kinds);
    return vEventKindMap.count++;
}

bool ClassMatches(const AliveWindow *e, const char *name) {
    CellData *r = cell_data_of_window(e->window);
    return r && cell_class_names_match(name, r->class_name);
}

// Walks the entries in ascending id order as they are at each step.
template <typename Visit>
void Walk(Visit visit) {
    AliveWindow *e = static_cast<AliveWindow *>(avl_least(vAlive));
    while (e) {
        int32_t id = e->window_id;
        if (!visit(e))
            return;
        e = static_cast<AliveWindow *>(avl_find_least_greater(vAlive, &id, compare_window_ids));
    }
}

}  // namespace

void add_window_to_alive_windows(WINDOW win, int32_t windowId) {
    if (Find(windowId)) {
        Xprintf("alive already inserted\n");
        return;
    }
    AliveWindow *e = static_cast<AliveWindow *>(calloc(1, sizeof *e));
    if (!e)
        Death("Can't malloc");
    e->window_id = windowId;
    e->window = win;
    for (int s = 0; s < ALIVE_EVENT_SLOTS; s++)
        e->slots[s].bit = 1u << s;
    vAlive = avl_insert(vAlive, e, compare_window_ids);
}

int32_t delete_window_from_alive_windows(int32_t windowId) {
    vAlive = avl_delete(vAlive, &windowId, compare_window_ids, free);
    return windowId;
}

int window_is_alive(int32_t windowId) { return Find(windowId) ? 1 : 0; }

WINDOW alive_window_from_window_id(int32_t windowId) {
    AliveWindow *e = Find(windowId);
    return e ? e->window : NULL_WIN;
}

int is_cell_window(WINDOW win) {
    int found = 0;
    Walk([&](AliveWindow *e) {
        found = e->window == win;
        return !found;
    });
    return found;
}

void for_all_alive_window_ids(void (*function)(int32_t, void *), void *data) {
    if (!function)
        return;
    Walk([&](AliveWindow *e) {
        function(e->window_id, data);
        return true;
    });
}

int32_t EnterEvent(int32_t windowId, int32_t kind) {
    AliveWindow *e = Find(windowId);
    if (!e)
        return windowId;
    EventSlot &slot = e->slots[event_slot_of_kind(kind)];
    if (slot.nesting++ == 0)
        e->active_mask |= slot.bit;
    slot.sequence = e->last_sequence = ++vSequence;
    return windowId;
}

int32_t LeaveEvent(int32_t windowId, int32_t kind) {
    AliveWindow *e = Find(windowId);
    if (!e)
        return windowId;
    EventSlot &slot = e->slots[event_slot_of_kind(kind)];
    if (--slot.nesting == 0)
        e->active_mask &= ~slot.bit;
    return windowId;
}

int is_top_level_event(int32_t windowId, int32_t kind) {
    AliveWindow *e = Find(windowId);
    if (!e)
        return 0;
    const EventSlot &slot = e->slots[event_slot_of_kind(kind)];
    return e->active_mask == slot.bit && slot.nesting == 1;
}

uint32_t cell_highest_event_number_seen(int32_t windowId) {
    AliveWindow *e = Find(windowId);
    return e ? e->last_sequence : 0;
}

uint32_t cell_get_event_sequence_counter(void) { return vSequence; }

int cell_class_names_match(const char *name, const char *className) {
    if (!name)
        return 1;
    return className && strcmp(className, name) == 0;
}

WINDOW cell_last_window_activated(const char *className, int32_t kind) {
    int s = event_slot_of_kind(kind);
    uint32_t best = 0;
    WINDOW answer = NULL_WIN;
    Walk([&](AliveWindow *e) {
        if (ClassMatches(e, className) && e->slots[s].sequence > best) {
            best = e->slots[s].sequence;
            answer = e->window;
        }
        return true;
    });
    return answer;
}

int32_t cell_WINDOW2window(WINDOW win, const char *className) {
    int32_t id = 0;
    Walk([&](AliveWindow *e) {
        if (e->window == win && ClassMatches(e, className))
            id = e->window_id;
        return id == 0;
    });
    return id;
}

WINDOW cell_first_class_window(const char *className) {
    WINDOW answer = NULL_WIN;
    Walk([&](AliveWindow *e) {
        if (ClassMatches(e, className))
            answer = e->window;
        return answer == NULL_WIN;
    });
    return answer;
}
