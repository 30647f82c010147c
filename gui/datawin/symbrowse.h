// The symbol browser: a modal dialog (resource 207) showing the loaded
// program's modules, functions, variables and labels as a tree whose
// folders fill when they are opened. Pickers get the chosen name back
// (symbol_browser in datawin.h); in action mode choosing runs a command that
// shows the symbol. The handler and the pieces below are here for tests.
#pragma once

#include <cstdint>
#include <string>

#include "gui/framework/rgui.h"

struct SER;
struct SymRecord;
struct SymModule;
struct SymProcedure;

// What symbol_browser asks of the dialog and gets back: the chosen name
// (heap, the caller's afterwards; null when cancelled or in action mode),
// the title, the kinds mask (1 modules, 6 functions, 0x38 variables, 0xc0
// labels, 0x100 classes; -1 everything) and the action flag.
struct SymbolBrowserRequest {
    char *chosen;
    const char *title;
    int32_t kinds;
    int32_t action;
};

enum SbNodeKind {
    SB_PROGRAM = 0,
    SB_MODULE = 1,
    SB_GLOBAL_FUNCTIONS = 2,
    SB_GLOBAL_FUNCTION = 3,
    SB_STATIC_FUNCTIONS = 4,
    SB_STATIC_FUNCTION = 5,
    SB_GLOBAL_VARIABLES = 6,
    SB_GLOBAL_VARIABLE = 7,
    SB_STATIC_VARIABLES = 8,
    SB_STATIC_VARIABLE = 9,
    SB_PARAMETER = 10,
    SB_LOCAL = 11,
    SB_GLOBAL_LABELS = 12,
    SB_GLOBAL_LABEL = 13,
    SB_LOCAL_LABELS = 14,
    SB_LOCAL_LABEL = 15,
    SB_KINDS = 20,
};

// The context of one tree node: its kind, what it stands for (a module, a
// function or a symbol; none for the program and the folders) and its
// creation serial (per kind, from 1).
struct SbNodeContext {
    int kind;
    SymModule *module;
    SymProcedure *function;
    SymRecord *symbol;
    int serial;
};

// The dialog's handler (M_CREATE, M_DESTROY, M_SIZE, M_CONTROL); the event
// context is the request.
int symbol_browser_eh(Widget dialog, rgui_event_t *ev);

// The C-style declaration of a symbol from its value record; fn names the
// function whose parameter names follow a function's declarator.
std::string sb_declaration_text(SER *se, SymRecord *fn);

// Whether a name may go into a command line as it stands: letters, digits,
// "_", "$", "." and "@" only (a ";" would start another command).
bool sb_name_is_plain(const char *name);
// The command that shows the node in action mode ("e main", "count/n",
// "\".L1\" ei"); empty when there is none or the name cannot be composed.
std::string sb_action_command(const SbNodeContext *ctx);

// The dialog's tree while it is open (null otherwise).
Widget sb_tree(void);
// Searches from the selected node as the search button does, with pattern.
void sb_search_for(Widget dialog, const char *pattern);

// How the browser asks its questions and shows its errors, and how it shows
// the source window before an action; tests replace them.
extern int (*symbrowse_question)(const char *text);  // 1 for Yes
extern void (*symbrowse_error)(const char *text);
extern void (*symbrowse_show_source)(void);
