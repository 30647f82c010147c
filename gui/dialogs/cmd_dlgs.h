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

// The message for a text longer than its field allows, and for a file name
// that would end the command it goes into (';', '}' or a line end).
std::string text_too_long_message(size_t limit);
std::string unsafe_file_name_message(const std::string &name);

// What the dialogs share.
namespace cmd_dlgs {
// The control's whole text; false when it cannot be read.
bool ReadText(WINDOW dlg, int id, std::string *out);
// The field's text when it has at most limit characters; otherwise the
// user is told, and false: a cut text never runs as a command.
bool ReadBounded(WINDOW dlg, int id, size_t limit, std::string *out);
// True for a name a file command can take whole; else the user is told.
bool FileNameFitsCommand(const std::string &name);
// The error box of a control id the dialog does not know.
void Unrecognized(const char *name);
bool Checked(WINDOW dlg, int id);
void Check(WINDOW dlg, int id, bool on);
void Enable(WINDOW dlg, int id, bool on);
void SetText(WINDOW dlg, int id, const std::string &text);
}  // namespace cmd_dlgs

// The handlers of the go-to line (133), go-to address (134), search (135)
// and prompt (516) dialogs.
long D_FIND_LINE_eh(WINDOW dlg, EVENT *ev);
long D_FIND_ADDR_eh(WINDOW dlg, EVENT *ev);
long D_SEARCH_STR_eh(WINDOW dlg, EVENT *ev);
long D_ASSIGN_REG_eh(WINDOW dlg, EVENT *ev);

// The handlers of the playback (103) and log (106) dialogs; their data is
// the opener's InvokeMenuArg (gui/shell/openers.h), whose menu id selects
// the flavour.
long D_PLAYBACK_eh(WINDOW dlg, EVENT *ev);
long D_LOG_eh(WINDOW dlg, EVENT *ev);
// How playback switches the command window's mode (SetCmdMode).
extern void (*cmd_dlgs_set_cmd_mode)(int mode);

// The search state of the run: the direction character ('/' forward, '?'
// backward) and the text; reset puts both back to the start ("/", empty).
std::string search_command_text(void);
void search_state_reset(void);
