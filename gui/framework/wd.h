// The window-definition language: windows, frames, controls and menus
// written as text ("ok-button = button [ title 'OK', var 'ok' ]"), parsed
// into reference-counted definition records and kept by name in one
// process-wide, case-insensitive store. Menus take their command ids from
// one pool and are attached to the menu-command map under them.
//
// The language has no error messages: what it cannot parse it skips, and
// wd_define answers 0.
#pragma once

#include <cstdint>

#include "support/str.h"
#include "support/vct.h"

// --- Tokens ------------------------------------------------------------------------
// Punctuation is a token whose code is its character.

enum {
    WD_T_END = -1,
    WD_T_MODULE = 256,
    WD_T_WINDOW = 257,
    WD_T_LABEL = 258,
    WD_T_BUTTON = 259,
    WD_T_TOGGLE_BUTTON = 260,
    WD_T_RADIOBUTTON = 261,
    WD_T_CHECKBOX = 262,
    WD_T_HSCROLL = 263,
    WD_T_VSCROLL = 264,
    WD_T_PROGRESS_BAR = 265,
    WD_T_FRAME = 266,
    WD_T_IMAGE = 267,
    WD_T_TEXT = 268,
    WD_T_ENTRY = 269,
    WD_T_LABEL_BOX = 270,
    WD_T_MENU = 271,
    WD_T_NAME = 272,
    WD_T_NUMBER = 273,
    WD_T_STRING = 274,
    WD_T_FALSE = 275,
    WD_T_TRUE = 276,
};

// The scanner's state over one zero-terminated text.
struct wd_scanner_t {
    const char *text;  // the whole text
    const char *pos;   // where the next token is looked for
    const char *start; // where the current token starts
    const char *line;  // start of the current line ("#" there starts a comment)
    int token;         // current token code
    str_t *tok;        // the current token's text (names, numbers, keywords, strings)
};

// Prepares s over text (null: an empty text); 0, or -1 without memory for
// the token text (the scanner still runs, with empty token texts).
int wd_scan_begin(wd_scanner_t *s, const char *text);
// Scans the next token and returns its code (also left in s->token).
int wd_scan_next(wd_scanner_t *s);
// The current token's text; "" when it has none.
const char *wd_scan_text(wd_scanner_t *s);
void wd_scan_end(wd_scanner_t *s);

// --- Definitions -------------------------------------------------------------------

enum wd_kind_t {
    WD_PLAIN = 0, // "label", "label-box" and anything that is no type keyword
    WD_WINDOW = 1,
    WD_FRAME = 2,
    WD_BUTTON = 3,
    WD_TOGGLE_BUTTON = 4,
    WD_CHECKBOX = 5,
    WD_RADIOBUTTON = 6,
    WD_ENTRY = 7,
    WD_TEXT = 8,
    WD_HSCROLL = 9,
    WD_VSCROLL = 10,
    WD_IMAGE = 11,
    WD_PROGRESS_BAR = 12,
    WD_MENU = 13,
};

// Window flag bits.
enum : uint32_t {
    WD_MODAL = 0x80000000u,
    WD_CLOSE = 0x40000000u,
    WD_ICONIZE = 0x20000000u,
    WD_RESIZE = 0x10000000u,
    WD_FLOATING = 0x08000000u,
    WD_COUNT = 0x04000000u,
};

enum {
    WD_MAX_NESTING = 1000, // definitions inside definitions; deeper fails its statement
    WD_FIRST_COMMAND_ID = 10000,
    WD_LAST_COMMAND_ID = 31999,
};

struct wd_def_t;

// The placement of one child inside a window or frame. The flags are the
// packer's parcel flags.
struct wd_placement_t {
    uint32_t flags;
    int min_x, min_y, max_x, max_y;
    int ipad_x, ipad_y; // internal pads
    int pad_x, pad_y;
    int weight_x, weight_y; // expand weights
    wd_def_t *child;        // one reference held; null: builds nothing
};

// Texts are malloc'ed copies owned by the definition; null when absent.
// Children vectors hold wd_placement_t * (window, frame) or wd_def_t *
// (menu), each holding one reference to its child.
struct wd_window_fields_t {
    uint32_t flags; // WD_MODAL ...
    char *style, *icon;
    char *menubar; // a menu definition's name, or "#" and a menu-bar resource number
    vct_t *children;
};
struct wd_frame_fields_t {
    char *relief;
    vct_t *children;
};
struct wd_button_fields_t {
    char *var, *value, *up_image, *down_image;
    int flat;
};
struct wd_toggle_fields_t {
    char *var, *up_value, *down_value, *up_image, *down_image, *down_title;
    int flat;
};
struct wd_check_fields_t { // checkbox, radiobutton
    char *var, *value;
};
struct wd_entry_fields_t { // entry, text
    char *var;
};
struct wd_scroll_fields_t { // hscroll, vscroll: names of the variables
    char *low, *high, *position, *thumb_size;
};
struct wd_image_fields_t {
    int id, x, y, dx, dy;
};
struct wd_progress_fields_t {
    char *low, *high, *position;
};
struct wd_menu_fields_t {
    char *var, *value, *check;
    int id; // command id; 0: none (the pool was exhausted), not attached
    vct_t *children;
};

struct wd_def_t {
    int32_t refs; // holders: store entries, placements, parent menus, windows, wd_ref users
    int kind;     // wd_kind_t
    int help_id;
    char *tooltip, *title, *enable, *visible, *context_id;
    int min_x, min_y, max_x, max_y;
    union {
        wd_window_fields_t window;
        wd_frame_fields_t frame;
        wd_button_fields_t button;
        wd_toggle_fields_t toggle;
        wd_check_fields_t check; // checkbox and radiobutton
        wd_entry_fields_t entry; // entry and text
        wd_scroll_fields_t scroll;
        wd_image_fields_t image;
        wd_progress_fields_t progress;
        wd_menu_fields_t menu;
    };
    wd_def_t *dying; // the queue of definitions being destroyed
};

// An entry of the store: a hash table of 2047 buckets over wd_entry_t,
// names matched ignoring case.
struct wd_entry_t {
    char *name; // as last written
    wd_def_t *def;
};
struct htb_t;
// The store (made on first use), for walking its entries.
htb_t *wd_store(void);

// Parses every statement of text and stores its definitions; 1 when every
// statement parsed, 0 when anything was skipped. A null text gives 1.
int wd_define(const char *text);
// The stored definition of that name (any letter case), or null; no
// namespace applies and no reference is taken.
wd_def_t *wd_get(const char *name);
// Takes the definition of that name (any letter case) out of the store;
// holders of references keep it alive.
void wd_undefine(const char *name);
wd_def_t *wd_ref(wd_def_t *def);
// Releases one reference; the last one destroys the definition.
void wd_unref(wd_def_t *def);
// Writes an indented rendering of a definition text to standard output;
// returns text.
const char *wd_pp_menu(const char *text);

// --- The menu-command map ----------------------------------------------------------
// Attached menu items by command id. A pair does not own its definition.

// Adds the pair; a null definition is ignored, an attached id keeps its
// first definition. Returns id.
int mn_attach(int id, wd_def_t *def);
// Removes the pair of id, if any. Returns id.
int mn_detach(int id);
wd_def_t *mn_lookup(int id);
