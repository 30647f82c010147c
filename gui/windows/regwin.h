// The register windows (abstract window 3, "W_REGISTER"): each shows one
// register set as fields "name=value" flowed into rows, refreshes the values
// whenever the display layer refreshes, marks the values that changed since
// the previous refresh, and changes a register by a command line (clear,
// increment, decrement, or a value typed into an edit field over the value).
// A set is a list of register indices in the settings "rwe_<set><n>" ended
// by -1; 30000 stands for the decoded status line.
#pragma once

#include "platform/xvt/xvt.h"
#include "target/nht.h"

struct SER;

enum {
    REGWIN_RID = 511, REGSETUP_RID = 514,
    REGWIN_STATUS = 30000,          // the decoded status line in a set's list
    REGWIN_REBUILD = 5, REGWIN_REFRESH = 6,  // user events
    REGWIN_HEX = 1, REGWIN_DEC = 2,          // display modes (0: not set, hex)
};

// One displayed field.
struct RegWinEntry {
    RegWinEntry *next;       // next row's head (after layout)
    RegWinEntry *nextInRow;
    RegWinEntry *prev;       // previous in list order
    char *name;              // "NAME =" padded; empty for a status line
    char *value;             // the last formatted value
    int valueCap;            // the value buffer's size
    int reg;                 // register index, or REGWIN_STATUS
    int visible;
    int upToDate;
    int changed;
    int edited;
    RCT whole, nameRct, valueRct, leadRct;
    int pieceFirst, pieceLast;  // a status line's piece of the status text
    int row;
};

// The window's record (its application data). The set name comes first:
// the set-up dialog, the View menu and the saving of the desktop read it
// from any register window's data.
struct RegWinData {
    char *setName;           // heap; empty for the default set
    int shown;
    DRAW_CTOOLS tools;
    int nameColWidth, valueChars, valueColWidth, leadWidth;
    int lineHeight;
    int firstRow;
    int rowCount;
    int visibleRows;
    int refreshMode;         // 1 first reading, 2 normal, 3 after an own command
    int busy;
    RegWinEntry *entries;    // row heads after layout
    RegWinEntry *last;       // the last entry in list order
    int clientWidth, clientHeight;
    int displayMode;
    int digitWidth, descent;
};

long W_REGISTER_eh(WINDOW win, EVENT *ev);
// User events 5 (show the set named by data, or keep the set for none) and 6
// (refresh the values).
void reg_win_user_event(WINDOW win, EVENT *ev);

// The value kind of a register's record: 0 to 7 by its size in bytes, 8
// float, 9 double, 10 address-like.
int reg_win_value_kind(const SER *se);
// Column width of a kind in a display mode (REGWIN_DEC or anything else for
// hexadecimal); addrWidth is kind 10's.
int reg_win_kind_width(int kind, int mode, int addrWidth);
// The text of a value of the kind and basic type in the mode into buf (100
// characters).
void reg_win_format_value(char *buf, Nht value, int kind, unsigned bt, int mode, int addrWidth);

// Menu tags.
enum { REGWIN_CLEAR = 5000, REGWIN_INCREMENT = 5001, REGWIN_DECREMENT = 5002, REGWIN_SETUP = 1251,
       REGWIN_MODE_HEX = 5012, REGWIN_MODE_DEC = 5013 };

// The View menu's item for the set named by the "register_set<tag>" setting
// (tag 0: the default set): its open window is brought to the front, else a
// new one shows it.
int register_set_menu_callback(int tag);
// The set's display-mode setting: "dec" for mode 2, else "hex"; and read
// back (2 dec, 1 hex, 0 anything else).
void set_display_mode_resource(const char *set, int mode);
int get_display_mode_resource(const char *set);
// The register name of a register's record without its leading "$".
const char *SymTabRegNameWoDollarFSe(const SER *se);
// No symbolic register information is offered to the register window.
int qpksymreg_symbolic_register_info_available(void);
int qpksymreg_register_has_symbolic_info(void);

// The set's entry list as the register window reads it: up to the end mark
// (a negative value), the first entry that is not stored, or the register
// count + 16 entries, whichever comes first.
int reg_set_read_entry(const char *set, int n, int *value);

// The entry last picked with the right button in any register window, or
// null; the one edit field of all register windows, or null.
extern RegWinEntry *reg_selected_entry;
extern WINDOW reg_edit_field;

long invoke_dlg514(void *window);
long D_REGWIN_SETUP_eh(WINDOW dlg, EVENT *ev);
