// The command dialogs: small forms that compose a line of the command
// language and hand it to the interpreter (go to a line or an address,
// search the source, a one-line prompt for a caller). Their openers are in
// gui/shell/openers.h; the handlers are here so that they can be driven
// without a user.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The caller's record of the entry editor (dialog 108): the parent, the
// dialog's title, the name's label (also in the editor's messages), the name
// and the command text. In: the name of an existing entry, the current
// command text (or null). Out, once confirmed: the command text, and for a
// new entry the name, as new heap copies the caller frees (the editor never
// frees what it replaces). A new entry's name must pass validName (when
// given) and must not be taken (check, when given, answers non-zero for a
// taken name).
struct EditEntryRequest {
    WINDOW parent;
    const char *title;
    const char *label;
    char *name;
    char *command;
    int (*check)(WINDOW parent, const char *name);
    int (*validName)(const char *name);
    int16_t isNew;
    int16_t confirmed;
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
// The control's whole text (a text-edit pane's paragraphs joined with line
// ends); false when it cannot be read.
bool ReadText(WINDOW dlg, int id, std::string *out);
// The field's text when it has at most limit characters; otherwise the
// user is told, and false: a cut text never runs as a command.
bool ReadBounded(WINDOW dlg, int id, size_t limit, std::string *out);
// True for a name a file command can take whole; else the user is told.
bool FileNameFitsCommand(const std::string &name);
// A control's text, or a text-edit pane's paragraphs, one per line.
void SetText(WINDOW dlg, int id, const std::string &text);
// The event handler of a dialog that only opens, closes on its close box and
// answers its controls: create on E_CREATE, control with the control's id.
long Dispatch(WINDOW dlg, EVENT *ev, void (*create)(WINDOW), void (*control)(WINDOW, int));
}  // namespace cmd_dlgs

// The handlers of the go-to line (133), go-to address (134), search (135)
// and prompt (516) dialogs.
long D_FIND_LINE_eh(WINDOW dlg, EVENT *ev);
long D_FIND_ADDR_eh(WINDOW dlg, EVENT *ev);
long D_SEARCH_STR_eh(WINDOW dlg, EVENT *ev);
long D_ASSIGN_REG_eh(WINDOW dlg, EVENT *ev);

// The handlers of the entry editor (108), the function call (117) and the
// assertions (127) dialogs.
long D_EDIT_eh(WINDOW dlg, EVENT *ev);
long D_EXEC_FUNC_eh(WINDOW dlg, EVENT *ev);
long D_ASSERT_eh(WINDOW dlg, EVENT *ev);
// Sends the open assertions dialog's differences from the process's
// assertions: the deleted numbers from the highest down ("%d a d"), the new
// and re-made entries ("a %s"), the changed states ("%d a a", "%d a s"), and
// "A" when the mechanism's state changed.
void apply_assertion_changes(void);
// Whether the function call may name the function: one of the current
// process's functions.
extern int (*cmd_dlgs_function_exists)(const char *name);
// How the function call and the expression dialogs browse for a name
// (symbol_browser).
extern char *(*cmd_dlgs_symbol_browser)(long parent, const char *title, int kind, int modal);

// One macro of the macro dialog's copy: its name and body; changed when made
// or edited in the dialog, existing when it came from the interpreter.
struct UdfEditEntry {
    std::string name;
    std::string body;
    bool changed;
    bool existing;
};
// The lines that make the interpreter's macros what the copy holds:
// "unset NAME!" for each deleted one in order, then for each changed one in
// order "set NAME! \"BODY\"" (without "!" for a new one), the body on one
// line of printable bytes with every unescaped quote escaped, cut to fit.
std::vector<std::string> udf_change_lines(const std::vector<UdfEditEntry> &working,
                                          const std::vector<UdfEditEntry> &deleted);
// Imports the " set NAME \"BODY\"" lines of a macro file's text into the
// name-sorted list (as changed, new entries; the body ends at the line's last
// quote); what it skips or where it stops goes to messages.
void load_macro_definitions(const std::string &text, std::vector<UdfEditEntry> *working,
                            std::vector<std::string> *messages);
// Non-zero when the open macro dialog's copy holds a macro of that name.
int VerifyUdfName(WINDOW dlg, const char *name);
// Sends the open macro dialog's changes to the interpreter.
void apply_udf_changes(WINDOW dlg);
long D_UDFS_DEF_eh(WINDOW dlg, EVENT *ev);

// The caller's record of the expression dialog (143): mode 10 the modal
// format chooser, 11 the modeless evaluation window; the expression (out:
// with its new suffix when accepted), the value size (0 default, 1, 2, 4, 8),
// the count (0 none) and the format row; accepted when the dialog produced an
// expression; evaluateAtOnce evaluates as soon as the window is open.
enum { EXPR_MODE_CHOOSER = 10, EXPR_MODE_WINDOW = 11 };
struct ExprEvalRequest {
    WINDOW parent;
    int mode;
    char expr[128];
    int size;
    int count;
    int formatRow;
    int16_t accepted;
    int16_t evaluateAtOnce;
};
// The evaluation window while it is open; callers send it the user event
// EXPRESSION_USER_SHOW with their request (as the event's data) instead of
// opening a second one.
extern WINDOW EXPRESSION_DLG;
enum { EXPRESSION_USER_SHOW = 12 };
long D_EXPR_SETUP_eh(WINDOW dlg, EVENT *ev);
// Cuts the display-format suffix off the request's expression (it starts at
// the first "/" that is not one of a "//" pair); with parse set, count,
// format row and size are read from it first.
void parse_display_format_suffix(ExprEvalRequest *req, int parse);
// The format letter the dialog composes suffixes with ('n' at first).
char expr_dlg_format_letter(void);
// The expression with the suffix of the dialog's controls, into the request
// and the field; false (after the error box) for a negative count.
bool build_eval_expression(WINDOW dlg, ExprEvalRequest *req);
// Runs the request's expression with the command output collected into the
// result list (after a "> expr" row) and passed on to the command window.
void evaluate_into_result_list(WINDOW dlg, ExprEvalRequest *req);
// The collected output pieces as result rows: one per line end, a row
// split at 999 characters; a last piece without a line end gives no row.
std::vector<std::string> expr_result_rows(const std::vector<std::string> &pieces);
// How the dialog adds to the data window (ShowAddDataItem).
extern void (*cmd_dlgs_add_data_item)(WINDOW win, const char *expr, void *before, void *expansions, int watch);
// Arranges the evaluation window around its result list.
void layout_evaluation_window(WINDOW dlg);

// The handlers of the playback (103) and log (106) dialogs; their data is
// the opener's MenuDialogRequest (gui/shell/openers.h), whose menu id selects
// the flavour.
long D_PLAYBACK_eh(WINDOW dlg, EVENT *ev);
long D_LOG_eh(WINDOW dlg, EVENT *ev);
// How playback switches the command window's mode (SetCmdMode).
extern void (*cmd_dlgs_set_cmd_mode)(int mode);

// The search state of the run: the direction character ('/' forward, '?'
// backward) and the text; reset puts both back to the start ("/", empty).
std::string search_command_text(void);
void search_state_reset(void);
