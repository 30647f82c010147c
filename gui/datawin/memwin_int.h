// What the memory windows' files share among themselves.
#pragma once

#include "gui/datawin/memwin.h"

char *memwin_copy(const char *text);
// The element becomes a placeholder ("---", new cell id, nothing known)
// whose offset moves by the delta; its old texts must be freed or owned
// elsewhere.
void memwin_placeholder(MemoryElement *e, int offsetDelta);
void memwin_free_texts(MemoryElement *e);
int memwin_clamp_count(int n);
// The rectangle a new window takes when none is stored (left, top, right,
// bottom). It is narrower than most grids: a window opened at it grows to
// show all its columns (memwin_grow_to_columns).
constexpr short kMemwinDefaultRect[4] = {200, 200, 500, 400};
// A record of placeholder elements with count 0 (counts kept within 1..100).
MemoryWindowData *memwin_new_window_data(const char *type, const char *mode, int rows, int columns);
// The grid's descriptions and the call-backs that carry the record.
void memwin_set_layout(CellData *r, MemoryWindowData *d);
void memwin_install_call_backs(CellData *r, MemoryWindowData *d);
CellData *memory_window_new_data(MemoryWindowData *d, int autoRefresh, int highlight, int toolbarState);
// The refresh user event to win for target (null: every memory window).
void memwin_send_refresh(WINDOW win, WINDOW target);
// The new record as user event 0; 0 when the event could not be delivered.
int memwin_send_new_data(WINDOW win, MemoryWindowData *d);
