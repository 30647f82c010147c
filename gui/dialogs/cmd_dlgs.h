// The command dialogs: small forms that compose a line of the command
// language and hand it to the interpreter (go to a line or an address,
// search the source, a one-line prompt for a caller). Their openers are in
// gui/shell/openers.h; the handlers are here so that they can be driven
// without a user.
#pragma once

#include <string>

#include "platform/xvt/xvt.h"

// The caller's record of the one-line prompt (dialog 516): the parent, the
// label shown, the text (in: the initial text; out: the edited text, at most
// size - 1 characters) and the OK flag. Cancel sets label and buffer to null;
// the caller takes the input as accepted when both are still there.
struct PromptRequest {
    WINDOW parent;
    const char *label;
    char *buffer;
    int size;
    int ok;
};

// The go-to line text turned into its command: the decimal number at its
// start (leading blanks and a sign allowed, an empty text 0) as "%ld".
// False with the user's message in *error when anything but white space
// follows the number or the number is out of range.
bool goto_line_command(const std::string &text, std::string *command, std::string *error);

// The message for a text longer than its field allows.
std::string text_too_long_message(size_t limit);

// The handlers of the go-to line (133), go-to address (134), search (135)
// and prompt (516) dialogs.
long D_FIND_LINE_eh(WINDOW dlg, EVENT *ev);
long D_FIND_ADDR_eh(WINDOW dlg, EVENT *ev);
long D_SEARCH_STR_eh(WINDOW dlg, EVENT *ev);
long D_ASSIGN_REG_eh(WINDOW dlg, EVENT *ev);

// The search state of the run: the direction character ('/' forward, '?'
// backward) and the text; reset puts both back to the start ("/", empty).
std::string search_command_text(void);
void search_state_reset(void);
