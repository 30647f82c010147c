// The register bit-field window: one register of the symbolic register
// descriptions broken into its bit fields, with the named values of each
// field. The user steps or types field values and the register value, and
// "Update" writes the value to the target as a register assignment of the
// command language. Several definitions of one register (told apart by a
// condition on another register) are stepped through with "<<" and ">>".
#pragma once

#include <string>

#include "platform/xvt/xvt.h"
#include "target/nht.h"

enum {
    REGINFO_RID = 527,
    REGINFO_MAX_FIELDS = 32,   // rows the window shows; further fields are left out
    REGINFO_USER_REFRESH = 3,  // read the register's value from the target again
    REGINFO_TABLE = 11,        // the table's control id (its notices come as this user event)
    REGINFO_USER_RELOAD = 15,  // load the register again after a configuration change
    REGINFO_USER_CLOSE = 16,   // destroy the windows whose reload failed
};

// What the opener passes. In place (in_place nonzero) the window works on
// this record itself and sets accepted when the user takes the value;
// otherwise it keeps a copy and the record may go once invoke_win527
// returns.
struct reginfo_request_t {
    const char *name;
    Nht value;  // its size is set to the register's
    int accepted;
    int failed;  // set when the window could not be made
    int in_place;
};

// The window, or null when it could not be made (no description file, no
// definition of the register, ...). An open window of the same register is
// raised instead of making a second one (unless in place).
long invoke_win527(void *request);
long win_527_eh(WINDOW win, EVENT *ev);

// --- The open window's state, for tests -------------------------------------------

// The register value the window holds; a zero value for a window that is
// not one of these.
Nht reginfo_value(WINDOW win);
int reginfo_field_count(WINDOW win);
// A field's current value as a number (fields are at most 64 bits wide).
unsigned long long reginfo_field_value(WINDOW win, int field);
// The three texts of a table row as drawn, "\n" between the lines of a
// column and "\t" between the columns.
std::string reginfo_row_text(WINDOW win, int row);
