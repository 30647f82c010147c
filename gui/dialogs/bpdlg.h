// The breakpoint dialog (185): every breakpoint of the program in a list, one
// of them edited at a time on a tab book with a face per breakpoint type and
// a Preferences face. All editing happens on a private working copy of the
// program's breakpoint admin; Apply and OK turn the differences into "break"
// lines run like typed commands (bpapply.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exec/bp.h"
#include "gui/framework/rgui.h"

struct PRR;

enum { BP_PAGE_CODE_SHOWN = 0 };

struct BpDialogContext {
    bp_admin_t *live = nullptr;          // the program's admin; changed only by the issued lines
    bp_admin_t *work = nullptr;          // the working copy (no call-backs), owned here
    bp_breakpoint_t *current = nullptr;  // shown on the faces
    bp_breakpoint_t *templ = nullptr;    // the new-breakpoint template (a line of four blanks)
    char *initial_options = nullptr;     // given to every template; none when empty
    Widget dialog = nullptr;
    Widget tab_book = nullptr;
    // The breakpoint number on each list line (line i at index i - 1) and
    // the line texts, as the list shows them.
    std::vector<uint32_t> line_numbers;
    std::vector<std::string> lines;
    // The stamp of the breakpoint each line was made from (0: made again
    // every time, as the template's and a sequence's, whose text shows
    // other breakpoints).
    std::vector<uint64_t> line_stamps;
    int32_t loading = 0;                 // above 0 while faces load: control events ignored
    // The live numbers when the working copy was made: only these are
    // deleted or changed by an apply (one added meanwhile is left alone).
    std::vector<uint32_t> known;
    // The Preferences face's "use hardware breakpoints for stepping" box:
    // -1 untouched, else the state to store at apply.
    int hwbps_for_stepping = -1;
    // The button rule's outcome (Delete 5, Enable/Disable 7 and its label)
    // and the face page last loaded, as the widgets show them.
    bool can_delete = false, can_toggle = false;
    std::string toggle_label;
    // The label the toggle button of this dialog shows (empty: as the
    // resource file made it), so an unchanged one is not set again.
    std::string toggle_shown;
    // The row the list was last scrolled to the bottom for after an apply,
    // and its top row and visible rows then (-1: none).
    int view_row = -1, view_top = -1, view_visible = -1;
    int page = BP_PAGE_CODE_SHOWN;
};

// The tab pages in order: 0 Code .. 5 Sequence, 6 Preferences.
enum { BP_PAGE_CODE = 0, BP_PAGE_SEQUENCE = 5, BP_PAGE_PREFERENCES = 6, BP_PAGES = 7 };

// A context on the live admin (its working copy made, the template added,
// current the copy of bp when given, else the template); none when the admin
// cannot be copied. bp_dialog_context_free drops the working copy.
BpDialogContext *bp_dialog_context_create(bp_admin_t *live, bp_breakpoint_t *bp, const char *options);
void bp_dialog_context_free(BpDialogContext *ctx);
// Makes the working copy again from the live admin (after an apply): the
// breakpoint with the live number keep_number becomes current (none or gone:
// the template). The pairs of `fresh` whose stamps still stand are taken as
// alike without comparing them (see bp_admin_refresh_duplicate_known).
void bp_dialog_context_remake(BpDialogContext *ctx, long keep_number, const bp_fresh_pair_t *fresh = nullptr,
                              size_t fresh_count = 0);

// The request of invoke(185): {native parent, breakpoint of the live admin or
// none, initial option text or none}.
long invoke_dlg185(void *request);
int bp_dialog_eh(Widget dialog, rgui_event_t *ev);

// The page of a type text by case-insensitive prefix (0 CODE .. 5
// SEQUENCE), -1 for none of the six.
int bp_page_of_type(const char *type);
// Whether the type text (prefix rule) is the page's type.
bool bp_type_is_page(const char *type, int page);
// The list line of a breakpoint.
std::string bp_to_string(bp_breakpoint_t *bp, bool is_template);
void bp_dialog_update_buttons(BpDialogContext *ctx);
void bp_dialog_refresh_list(BpDialogContext *ctx);
void bp_add_bp_to_breakpoints_list(BpDialogContext *ctx, bp_breakpoint_t *bp);
// The list rebuilt as bp_dialog_refresh_list does, taking the lines of
// breakpoints unchanged since their line was made as they are and touching
// only the list rows whose text differs.
void bp_dialog_refresh_list_keeping(BpDialogContext *ctx);
void bp_dialog_load_current_breakpoint(BpDialogContext *ctx);
// Re-creates the template with that type at its list position.
void bp_retype_new(BpDialogContext *ctx, const char *type);
// Drops a current breakpoint that is not the template and lacks its primary
// value; the template becomes current. Whether one went.
bool bp_drop_incomplete(BpDialogContext *ctx);
// The dialog's control events (also called by the tests without widgets).
void bp_dialog_control(BpDialogContext *ctx, int id, intptr_t item);

// --- What the faces share ---
// Stores a control's text (characters below 32 as blanks, prefix and suffix
// around a non-empty text) as the option when it differs. Whether the stored
// text is non-empty.
bool update_option(Widget face, int id, bp_breakpoint_t *bp, const char *option, const char *prefix,
                   const char *suffix);
// The same for a text the caller has (the faces' own reading of a control).
bool update_option_text(const char *text, bp_breakpoint_t *bp, const char *option, const char *prefix,
                        const char *suffix);
void update_bool_option(Widget face, int id, bp_breakpoint_t *bp, const char *option);
void set_bp_value_in_edit(Widget face, int id, bp_breakpoint_t *bp, const char *option);
// The field shows text; left alone when it shows it already.
void bp_face_show_text(Widget field, const char *text);
// The template edited becomes an ordinary new breakpoint and a fresh
// template is added; 1 when current was the template.
int bp_shift_new(BpDialogContext *ctx);
void bp_replace_bp_in_breakpoints_list(BpDialogContext *ctx, bp_breakpoint_t *bp);
typedef void (*BpSymbolSetter)(int status, void *data, const char *symbol);
void bp_create_symbol_browser(Widget parent, PRR *prr, BpSymbolSetter setter, int mask, void *data);
// The browser the dialog opens (a test puts a double in its place).
extern char *(*bp_symbol_browser)(long parent, const char *title, int kind, int action);
// Whether a symbol name from the program may go into an option text.
bool bp_symbol_name_ok(const char *name);

// --- Apply (bpapply.cpp) ---
// 1 when the live admin was brought in line (the working copy is then made
// again from it), 0 when a name or an option value stopped it before
// anything was issued.
int bp_dialog_apply(BpDialogContext *ctx);
// Whether an option text can go into a "break" line whole.
bool bp_option_text_fits_line(const char *text);
int handle_pref_tab_entries(Widget face, rgui_event_t *ev);
// The Preferences face's radio buttons 5..9: the two admin options.
void bp_pref_choose(BpDialogContext *ctx, int id);

// --- The faces (bpface_addr.cpp, bpface_count.cpp, bpface_seq.cpp) ---
// The face controls a breakpoint leaves usable on page 0 .. 5 (ids in
// rising order): what the loaders and the handlers enable.
std::vector<int> bp_face_enabled(int page, bp_breakpoint_t *bp, bool is_template);
// Enables and disables the face's controls by that rule.
void bp_face_apply_enabling(Widget face, int page, bp_breakpoint_t *bp, bool is_template);
// A face field of page 0 .. 5 changed to text (a check box: "1" or "0"):
// stored into the current breakpoint as the face does, its list line
// replaced. False when the id is none of the page's fields.
bool bp_face_changed(BpDialogContext *ctx, int page, int id, const char *text);
// What a symbol picked in the browser puts into an address field: the name
// of a function or a label as it is, "&" and the name of a variable.
std::string bp_face_symbol_address(const char *symbol);
// The symbol chosen in the browser for the address field of page 0 or 1.
void bp_face_set_symbol(BpDialogContext *ctx, int page, const char *symbol);
// What the value field of an Instructions, Cycles or Timer face (page 2 ..
// 4) shows: empty for an unset value.
std::string bp_count_face_value(int page, bp_breakpoint_t *bp);
// Whether a kernel-awareness library is loaded (a test puts a double in).
extern int (*bp_kdi_loaded)(void);

// The advanced dialogs (194 code, 196 data, 198 .. 200 instructions, cycles,
// timer, 202 sequence) as values: loaded from a breakpoint when they open,
// stored by OK.
struct BpAdvanced {
    int rid = 0;
    std::string count, reset_count;  // the spin fields' texts
    bool counts_enabled = true;      // false for an "absolute" count breakpoint
    bool temporary = false, probe_point = false;
    int method = 0;                  // code: 0 hardware, 1 software, 2 none
    bool read = false, write = false;  // data
    std::string address;             // code, data: shown only
    std::string end_addr, value, commands;
};
BpAdvanced bp_advanced_load(int rid, bp_breakpoint_t *bp);
// OK: stores the values into the current breakpoint; false, after a
// message and with nothing stored, when a count is not a number from 1 to
// 32767.
bool bp_advanced_store(BpDialogContext *ctx, const BpAdvanced &a);
// The advanced dialog's widgets to and from the values.
void bp_advanced_show(Widget dialog, const BpAdvanced &a);
BpAdvanced bp_advanced_read(Widget dialog, int rid);
// The handler of every advanced dialog (its resource id tells them apart).
int bp_advanced_eh(Widget dialog, rgui_event_t *ev);
int adv_code(Widget dialog, rgui_event_t *ev);
int adv_data(Widget dialog, rgui_event_t *ev);
int adv_instr(Widget dialog, rgui_event_t *ev);
int adv_cycles(Widget dialog, rgui_event_t *ev);
int adv_timer(Widget dialog, rgui_event_t *ev);
int adv_seq(Widget dialog, rgui_event_t *ev);

// The sequence editor (206) as values: the breakpoint lines, the state
// lines and the selection of each list (-1 none).
struct BpSeqEditor {
    std::vector<std::string> bps, states;
    int bp_sel = -1, state_sel = -1;
};
BpSeqEditor bp_seq_editor_open(BpDialogContext *ctx);
// The editor's usable buttons (ids in rising order).
std::vector<int> bp_seq_editor_enabled(const BpSeqEditor &ed);
// The name a breakpoint line stands for in a state: its breakpoint's name,
// else its number; false when the line names no breakpoint or the name is
// not one the sequence can carry.
bool bp_seq_name_of_line(bp_admin_t *admin, const std::string &line, std::string *name);
void insert_selection_in_sequence_list(BpDialogContext *ctx, BpSeqEditor *ed);
void seq_combine_selection(BpDialogContext *ctx, BpSeqEditor *ed, const char *op);
void seq_toggle_not(BpSeqEditor *ed);
// The pure text steps: '!' put before or taken from the last word of a
// state line; a name joined to a state line with an operator.
std::string seq_toggle_not_text(const std::string &line);
std::string seq_combine_text(const std::string &line, const char *op, const std::string &name);
// The states joined, each followed by one blank.
std::string bp_seq_join(const std::vector<std::string> &states);
// The states of a sequence value.
std::vector<std::string> bp_seq_split(const char *value);
// Up (up true) or Down: the lines swapped, the value stored at once.
void bp_seq_editor_move(BpDialogContext *ctx, BpSeqEditor *ed, bool up);
void bp_seq_editor_remove(BpSeqEditor *ed);
void bp_seq_editor_ok(BpDialogContext *ctx, const BpSeqEditor &ed);
int edit_seq(Widget dialog, rgui_event_t *ev);

// --- The face handlers and loaders ---
int handle_code_tab_entries(Widget face, rgui_event_t *ev);
int handle_data_tab_entries(Widget face, rgui_event_t *ev);
int handle_instr_tab_entries(Widget face, rgui_event_t *ev);
int handle_cycles_tab_entries(Widget face, rgui_event_t *ev);
int handle_timer_tab_entries(Widget face, rgui_event_t *ev);
int handle_seq_tab_entries(Widget face, rgui_event_t *ev);
void bp_code_tab_load_bp(Widget face, bp_breakpoint_t *bp, int is_template);
void bp_data_tab_load_bp(Widget face, bp_breakpoint_t *bp, int is_template);
void bp_instr_tab_load_bp(Widget face, bp_breakpoint_t *bp, int is_template);
void bp_cycles_tab_load_bp(Widget face, bp_breakpoint_t *bp, int is_template);
void bp_timer_tab_load_bp(Widget face, bp_breakpoint_t *bp, int is_template);
void bp_seq_tab_load_bp(Widget face, bp_breakpoint_t *bp, int is_template);
