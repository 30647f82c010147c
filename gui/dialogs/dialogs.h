// The small dialogs and windows of the debugger's menus: buffer sizes and the
// about box, load statistics, download and target identification, the
// toolbox and its set-up, the CPU choice and the terminal set-up. Their
// openers by resource id are declared in gui/shell/openers.h; here are their
// event handlers (for tests that drive a dialog created modeless) and the
// services the rest of the GUI calls.
#pragma once

#include <X11/Intrinsic.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/xvt/xvt.h"

// --- Buffer sizes (147) and about box (148) ---------------------------------------

long D_BUFFER_SETUP_eh(WINDOW dlg, EVENT *ev);
long D_VL_ABOUT_eh(WINDOW dlg, EVENT *ev);

// --- Load statistics (152) ----------------------------------------------------------

// The open load statistics dialog, or null.
extern WINDOW LDSTAT_DLG;
long load_statistics_eh(WINDOW dlg, EVENT *ev);
// Rewrites the figures of the open dialog that changed since the last
// refresh; nothing when none is open. The loader calls it while it loads.
void DispLoadStatistics(void);

// --- CPU selection (173) ---------------------------------------------------------------

struct DiFeaturesT;
// What the CPU choice asks of the instrument and the command queue; tests
// put their own in place.
struct CpuDlgServices {
    int (*read_features)(DiFeaturesT *features);  // 1 when read
    uint32_t (*current_cpu)(void);
    int (*select_cpu)(uint32_t number);
    int (*inside_target_wait)(void);
    int (*queue)(const char *line);          // with call-backs that do nothing
    int (*queue_refresh)(const char *line);  // without call-backs
};
// Puts services in place; returns those that were.
CpuDlgServices cpudlg_set_services(const CpuDlgServices &services);
long D_CPU_SELECT_eh(WINDOW dlg, EVENT *ev);
// Builds the CPU list and the dialog's data and creates the CPU choice from
// def (placed beside a given parent); null, with nothing opened, when the
// instrument's features cannot be read.
WINDOW cpudlg_create(WINDOW parent, WIN_DEF *def);

// --- Download (154) and target identification (153) ----------------------------------

long D_DOWNLOAD_eh(WINDOW dlg, EVENT *ev);
long D_VLAB_TARGET_eh(WINDOW win, EVENT *ev);

// --- Toolbox (110) and its set-up (109) ------------------------------------------------

// The user event the set-up dialog sends an open toolbox: its buttons
// follow the settings again.
enum { TOOLBOX_USER_REBUILD = 3 };
// The places 1 to 16 whose label setting is not empty.
int count_visible_pbuttons(void);
// Shows each labelled place's button with its label, hides the others.
void show_toolbox_buttons(WINDOW win);
// The rectangles of count labelled buttons in a client area of width x
// height: as many rows of at least 16 pixels as fit, then columns; no button
// taller than wide. rects holds count entries.
void toolbox_layout(int count, int width, int height, RCT *rects);
// Places the toolbox's labelled buttons for that client size.
void layout_toolbox_buttons(WINDOW win, int width, int height);
// Stores the toolbox's rectangle under "toolbox_dialog".
void SetToolboxRct(WINDOW win);
long D_TBOX_SETUP_eh(WINDOW dlg, EVENT *ev);
long W_TBOX_eh(WINDOW win, EVENT *ev);
// The target's memory spaces as the download dialog sees them; tests put
// their own in place.
struct DnSpaceServices {
    int (*highest)(void);           // the highest memory-space id
    const char *(*name)(int space);  // "" for none
    int (*unit_bits)(int space);     // width of the addressable unit
};
DnSpaceServices dndlg_set_space_services(const DnSpaceServices &services);

// --- Terminal set-up (179) -------------------------------------------------------------

struct rgui_event_t;

// One row of the dialog's list: a terminal (or the defaults) as edited.
struct TerminalSetupEntry {
    int index = 0;  // position in the name list; 0 for Default
    int changed = 0, deleted = 0;
    std::string name;    // as edited
    std::string stored;  // the name it was read under ("Default" for the defaults)
    int locked = 0;      // the name may not be edited
    int display_chanels_numbers = 0, input_format = 0, output_format = 0, map_linefeed = 0, wrap_lines = 0,
        buffered_line_input = 0, clear_at_reset = 0, width = 0, height = 0, log_enabled = 0;
    std::string log_file;
    int log_append_enabled = 0, log_flush = 0;
};

// The dialog's state while it is open.
struct TerminalSetupState {
    TerminalSetupEntry *current = nullptr;
    int current_index = 0;
    std::vector<TerminalSetupEntry *> entries;  // entry 0 is Default
    int selecting = 0;                          // a list selection is being handled
    int confirmed = 0;                          // OK stored the settings
};

// Reads Default and every defined terminal; the entry of that name (else
// Default) is current, lockNames locks every terminal's name. Null when
// there is no memory.
TerminalSetupState *terminal_setup_state_new(const char *name, int lockNames);
void terminal_setup_state_free(TerminalSetupState *state);
void terminal_setup_show_entry(Widget dlg, TerminalSetupState *state, TerminalSetupEntry *entry);
// Takes the controls into the current entry; 0 (after a message, nothing
// taken) when they are refused.
int terminal_setup_apply_controls(Widget dlg, TerminalSetupState *state);
// Switches to entry (list row row) when the current one's controls are
// taken; else the list selects the current row again. 1 when switched.
int terminal_setup_select(Widget dlg, TerminalSetupState *state, TerminalSetupEntry *entry, int row);
void terminal_setup_save_entry(const TerminalSetupEntry *entry);
// Writes every entry (deleted ones removed) and the name list.
void terminal_setup_store_all(TerminalSetupState *state);
// After OK: closes deleted terminals' windows, reloads changed ones.
void terminal_setup_update_windows(TerminalSetupState *state);
int terminal_setup_dialog_eh(Widget dlg, rgui_event_t *ev);
// Runs the dialog modally over parent, then updates the windows; 0.
int terminal_setup_dialog(Widget parent, const char *name, int lockNames);
