// The dialog that maps the target's streams without a terminal to the
// terminal window about to open (ios_terminal_select in datawin.h,
// invoke_dlg180 in openers.h). Its handler and rows are here for tests.
#pragma once

#include <string>
#include <vector>

#include "gui/framework/rgui.h"
#include "platform/xvt/xvt.h"

// The dialog's context: its parent, the name proposed for the new terminal
// and the result (1 once OK was pressed).
struct TermSelContext {
    WINDOW parent;
    const char *name;
    int result;
};

// One listed stream: marked for attaching, its number, kind and host file
// ("" when none).
struct TermSelRow {
    int marked;
    int number;
    int kind;
    std::string file;
};

// The dialog's handler (controls: 5 list, 1 OK, 2 Cancel, 3 Help).
int ios_terminal_select_event_handler(Widget w, rgui_event_t *ev);
// The rows while the dialog is open, in list order, and a row's text.
const std::vector<TermSelRow> &termsel_rows(void);
std::string termsel_row_text(const TermSelRow &row);
// Flips the mark of row i and rewrites it in the list (when given),
// keeping it selected.
void termsel_flip(Widget list, int i);
