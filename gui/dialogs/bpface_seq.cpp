// The Sequence face of the breakpoint dialog and its sequence editor: a
// sequence breakpoint's value built state by state from the dialog's other
// breakpoints. The state lines are plain texts; the editor's two lists are
// read into values, changed, and shown again.
#include <Xm/Xm.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "expr/token.h"
#include "gui/dialogs/bpdlg.h"
#include "gui/dialogs/distate.h"
#include "gui/shell/help.h"
#include "support/output.h"
#include "support/vct.h"

namespace {

// Controls of the face. The numbers 4 and 5 are also what bp_face_changed expects for the value
// and the name on the sequence page.
enum { kEdit = 3, kSequence = 4, kName = 5, kAdvanced = 6 };
// Controls of the editor dialog. ShowEnabling walks from kInsert to kRemove, so these must stay
// consecutive, with the state list as the one exception between them.
enum { kOk = 1, kCancel = 2, kHelp = 3, kBpList = 4, kInsert = 5, kAnd = 6, kOr = 7, kNot = 8, kStates = 9,
       kUp = 10, kDown = 11, kRemove = 12 };

std::string Opt(bp_breakpoint_t *bp, const char *name) {
    char *text = bp ? bp_breakpoint_get_option(bp, name) : nullptr;
    std::string s = text ? text : "";
    free(text);
    return s;
}

BpDialogContext *ContextOf(Widget w, rgui_event_t *ev) {
    return static_cast<BpDialogContext *>(ev->context ? ev->context : rgui_window_get_context(w));
}

std::string FieldText(Widget w, int id) {
    char *t = rgui_window_get_text(rgui_window_get_child(w, id));
    std::string s = t ? t : "";
    if (t)
        XtFree(t);
    return s;
}

// The cast keeps characters above 127 from arriving as negative numbers.
bool NameChar(char ch) { return FTkIdentChar(static_cast<unsigned char>(ch)) != 0; }

// The selection is -1 when there is none. The sign is tested before the cast, which would turn -1
// into a huge index.
bool ValidSel(const std::vector<std::string> &lines, int sel) {
    return sel >= 0 && static_cast<size_t>(sel) < lines.size();
}

// The name the selected breakpoint line stands for.
bool ChosenName(BpDialogContext *ctx, const BpSeqEditor &ed, std::string *name) {
    // The selection is checked before it is used as an index. On failure the name is not to be
    // used.
    return ctx && ValidSel(ed.bps, ed.bp_sel) && bp_seq_name_of_line(ctx->work, ed.bps[ed.bp_sel], name);
}

// ---- the editor's widgets ----------------------------------------------------------------

std::vector<std::string> ListTexts(Widget list, int *sel) {
    std::vector<std::string> out;
    int n = rgui_lbox_get_count(list);
    for (int i = 0; i < n; i++) {
        char *t = rgui_lbox_get_text(list, i);
        out.push_back(t ? t : "");
        // List texts are released with free, whereas the field text above needs XtFree.
        free(t);
    }
    *sel = rgui_lbox_get_sel_count(list) == 1 ? rgui_lbox_get_first_sel(list) : -1;
    return out;
}

// The two lists are the editor's only store between events: each control event reads them into
// values here, changes the values and shows them again.
BpSeqEditor ReadEditor(Widget dialog) {
    BpSeqEditor ed;
    ed.bps = ListTexts(rgui_window_get_child(dialog, kBpList), &ed.bp_sel);
    ed.states = ListTexts(rgui_window_get_child(dialog, kStates), &ed.state_sel);
    return ed;
}

// Switches each button from kInsert to kRemove on or off. The state list lies in that range but
// must stay usable, so it is passed over.
void ShowEnabling(Widget dialog, const BpSeqEditor &ed) {
    std::vector<int> on = bp_seq_editor_enabled(ed);
    for (int id = kInsert; id <= kRemove; id++) {
        if (id == kStates)
            continue;
        bool enable = false;
        for (int e : on)
            enable = enable || e == id;
        rgui_window_enable(rgui_window_get_child(dialog, id), enable);
    }
}

void ShowStates(Widget dialog, const BpSeqEditor &ed) {
    Widget list = rgui_window_get_child(dialog, kStates);
    // The list is rebuilt from nothing, so the selection has to be set again below, after the
    // lines are in.
    rgui_lbox_clear(list);
    for (size_t i = 0; i < ed.states.size(); i++) {
        int at = static_cast<int>(i);
        if (!rgui_lbox_insert_text(list, at, ed.states[i].c_str())) {
            if (at == 0)
                WriteMsg("insert_selection_in_sequence_list: Failed to insert at position 0\n");
            else
                WriteMsg("insert_selection_in_sequence_list: Failed to insert at position %d\n", at);
        }
    }
    // Scrolls to the selected state as well, so a line moved or inserted outside the visible part
    // comes into view.
    if (ValidSel(ed.states, ed.state_sel)) {
        rgui_lbox_set_sel(list, ed.state_sel, 1);
        rgui_lbox_set_view(list, ed.state_sel);
    }
    ShowEnabling(dialog, ed);
}

}  // namespace

// ---- the state lines ------------------------------------------------------------------------

std::string seq_toggle_not_text(const std::string &line) {
    // Works on the last name of the line, the one added most recently. "(a AND b)" becomes "(a AND
    // !b)", and a second call turns it back. The first loop steps back over closing brackets and
    // blanks, the second finds where the name begins.
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == ')'))
        end--;
    size_t begin = end;
    while (begin > 0 && NameChar(line[begin - 1]))
        begin--;
    // No name at the end of the line, so there is nothing to negate and the line is returned as it
    // was.
    if (begin == end)
        return line;
    std::string out = line;
    // Testing begin > 1 guarantees that there is a character before the "!" to look at.
    if (begin > 1 && line[begin - 1] == '!' && NameChar(line[begin - 2]))
        out[begin - 1] = ' ';  // "a AND!b": dropping the "!" would make one name of two
    else if (begin > 0 && line[begin - 1] == '!')
        out.erase(begin - 1, 1);
    else
        out.insert(begin, 1, '!');
    return out;
}

// "(a)" with " AND " and "b" gives "(a AND b)": the closing bracket moves behind the new name, so
// the state stays one flat bracket. A line without a closing bracket is wrapped whole. The
// operator must bring its own spaces.
std::string seq_combine_text(const std::string &line, const char *op, const std::string &name) {
    if (!line.empty() && line.back() == ')')
        return line.substr(0, line.size() - 1) + op + name + ")";
    return "(" + line + op + name + ")";
}

// Every state is followed by a space, the last one too: "(a)" and "(b)" give "(a) (b) ". No states
// give an empty text.
std::string bp_seq_join(const std::vector<std::string> &states) {
    std::string s;
    for (const std::string &state : states)
        s += state + " ";
    return s;
}

// Takes one state after another until duplicate_next_state returns null or an empty text. Each
// call moves rest forward and hands over a copy, which is freed here even when it ends the loop.
std::vector<std::string> bp_seq_split(const char *value) {
    std::vector<std::string> states;
    const char *rest = value ? value : "";
    for (;;) {
        char *state = duplicate_next_state(rest, &rest);
        bool more = state && *state;
        if (more)
            states.emplace_back(state);
        free(state);
        if (!more)
            break;
    }
    return states;
}

bool bp_seq_name_of_line(bp_admin_t *admin, const std::string &line, std::string *name) {
    // The listing's flag column ('*' for an enabled breakpoint) comes first.
    size_t i = 0;
    // Skips the flag column and its blanks, leaving i at the first digit of the number.
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '*'))
        i++;
    size_t digits = i;
    while (digits < line.size() && isdigit(static_cast<unsigned char>(line[digits])))
        digits++;
    // At most nine digits are accepted, so the number fits into 32 bits. It must also end at a
    // blank or at the end of the line: "12 main" is read as 12, while "12x" is refused.
    if (digits == i || digits - i > 9 || (digits < line.size() && line[digits] != ' ' && line[digits] != '\t'))
        return false;
    bp_breakpoint_t *bp = bp_admin_get_breakpoint_by_number(admin, static_cast<uint32_t>(atol(line.c_str() + i)));
    if (!bp)
        return false;
    // The breakpoint's own name is preferred; one without a name is referred to by its number.
    std::string n = Opt(bp, "name");
    if (n.empty())
        n = std::to_string(bp->number);
    // A name the sequence could not carry as one word stays out of it.
    if (!bp_symbol_name_ok(n.c_str()))
        return false;
    *name = n;
    return true;
}

// ---- the editor as values -------------------------------------------------------------------

BpSeqEditor bp_seq_editor_open(BpDialogContext *ctx) {
    // Collects what the editor starts with: the other breakpoints as listing lines, and the
    // current value split into states. Nothing is selected by this function, and without a current
    // breakpoint the result is left as constructed.
    BpSeqEditor ed;
    if (!ctx || !ctx->current)
        return ed;
    // A sequence must not offer itself. When the template is being edited nothing is left out
    // here, because the loop below drops the template's line anyway.
    bp_breakpoint_t *leave_out = ctx->current == ctx->templ ? nullptr : ctx->current;
    vct_t *lines = bp_breakpoints_to_vector_list(ctx->work, leave_out);
    std::string ignored;
    for (int i = 0; i < vct_size(lines); i++) {
        const char *text = vcts_get(lines, static_cast<unsigned>(i));
        std::string line = text ? text : "";
        // The template is not a breakpoint a sequence can name.
        size_t p = line.find_first_not_of(" \t*");
        // The digit test matters because atol gives 0 for a line that does not start with a
        // number, which could be mistaken for the template's number.
        if (ctx->templ && p != std::string::npos && atol(line.c_str() + p) == static_cast<long>(ctx->templ->number) &&
            isdigit(static_cast<unsigned char>(line[p])))
            continue;
        ed.bps.push_back(line);
    }
    // Safe to release now, since each line has been copied into a string of its own.
    vcts_delete(lines);
    std::string value = Opt(ctx->current, "value");
    ed.states = bp_seq_split(value.c_str());
    return ed;
}

// Decides from the two selections alone. With three states, the first one selected and no
// breakpoint line, the result is kDown and kRemove; selecting a breakpoint line as well adds
// kInsert, kAnd, kOr and kNot.
std::vector<int> bp_seq_editor_enabled(const BpSeqEditor &ed) {
    bool bp = ValidSel(ed.bps, ed.bp_sel), state = ValidSel(ed.states, ed.state_sel);
    std::vector<int> on;
    if (bp)
        on.push_back(kInsert);
    if (bp && state)
        on.insert(on.end(), {kAnd, kOr, kNot});
    if (state && ed.state_sel > 0)
        on.push_back(kUp);
    // Adding to the index, not subtracting from the size, keeps the unsigned comparison right for
    // short lists.
    if (state && static_cast<size_t>(ed.state_sel) + 1 < ed.states.size())
        on.push_back(kDown);
    if (state)
        on.push_back(kRemove);
    return on;
}

// Does nothing when no usable name is selected. The new state becomes the selected one, so several
// inserts in a row keep the order in which they were made.
void insert_selection_in_sequence_list(BpDialogContext *ctx, BpSeqEditor *ed) {
    std::string name;
    if (!ChosenName(ctx, *ed, &name))
        return;
    // Goes in directly below the selected state, or to the top without a selection. With the first
    // of two states selected, the new one lands at index 1.
    int at = ValidSel(ed->states, ed->state_sel) ? ed->state_sel + 1 : 0;
    ed->states.insert(ed->states.begin() + at, "(" + name + ")");
    ed->state_sel = at;
}

// Adds the chosen name to the selected state. Both selections must be valid, otherwise the editor
// stays as it is.
void seq_combine_selection(BpDialogContext *ctx, BpSeqEditor *ed, const char *op) {
    std::string name;
    if (!ValidSel(ed->states, ed->state_sel) || !ChosenName(ctx, *ed, &name))
        return;
    ed->states[ed->state_sel] = seq_combine_text(ed->states[ed->state_sel], op, name);
}

void seq_toggle_not(BpSeqEditor *ed) {
    if (ValidSel(ed->states, ed->state_sel))
        ed->states[ed->state_sel] = seq_toggle_not_text(ed->states[ed->state_sel]);
}

// Swaps the selected state with its neighbour, and the selection follows it, so repeated moves
// carry the same state along.
void bp_seq_editor_move(BpDialogContext *ctx, BpSeqEditor *ed, bool up) {
    if (!ValidSel(ed->states, ed->state_sel))
        return;
    int other = ed->state_sel + (up ? -1 : 1);
    // The first state cannot go up, nor the last one down: other would be -1 or the size of the
    // list.
    if (!ValidSel(ed->states, other))
        return;
    std::swap(ed->states[ed->state_sel], ed->states[other]);
    ed->state_sel = other;
    // A move is kept even when the editor is cancelled.
    if (ctx && ctx->current) {
        update_option_text(bp_seq_join(ed->states).c_str(), ctx->current, "value", nullptr, nullptr);
        bp_replace_bp_in_breakpoints_list(ctx, ctx->current);
    }
}

// The selection keeps its index and so falls on the state that moves up. Removing the last of
// three, index 2, selects index 1; removing the only one leaves -1.
void bp_seq_editor_remove(BpSeqEditor *ed) {
    if (!ValidSel(ed->states, ed->state_sel))
        return;
    ed->states.erase(ed->states.begin() + ed->state_sel);
    if (ed->states.empty())
        ed->state_sel = -1;
    else if (static_cast<size_t>(ed->state_sel) >= ed->states.size())
        ed->state_sel = static_cast<int>(ed->states.size()) - 1;
}

// Stores the whole list as the value of the working copy. Here bp_shift_new is called whether or
// not the value differs, unlike in bp_face_changed.
void bp_seq_editor_ok(BpDialogContext *ctx, const BpSeqEditor &ed) {
    if (!ctx || !ctx->current)
        return;
    std::string value = bp_seq_join(ed.states);
    bp_shift_new(ctx);
    update_option_text(value.c_str(), ctx->current, "value", nullptr, nullptr);
    bp_replace_bp_in_breakpoints_list(ctx, ctx->current);
}

// ---- the editor's dialog --------------------------------------------------------------------

int edit_seq(Widget dialog, rgui_event_t *ev) {
    // May be null; the helpers that take the context test it themselves, so the handler passes it
    // on unchecked.
    BpDialogContext *ctx = ContextOf(dialog, ev);
    switch (ev->type) {
    case M_CREATE: {
        BpSeqEditor ed = bp_seq_editor_open(ctx);
        // One call for the whole list: item by item costs a frame at 500.
        vcts_t *lines = vct_new(static_cast<int>(ed.bps.size()));
        for (const std::string &line : ed.bps)
            vcts_append(lines, line.c_str(), 0);
        // The breakpoint lines are filled in once, at creation. Later events redraw just the
        // states.
        rgui_lbox_set_vct(rgui_window_get_child(dialog, kBpList), lines);
        vcts_delete(lines);
        ShowStates(dialog, ed);
        break;
    }
    case M_CONTROL: {
        // Read before the switch, because each action below needs the present lines and
        // selections.
        BpSeqEditor ed = ReadEditor(dialog);
        switch (ev->id) {
        case kOk:
            bp_seq_editor_ok(ctx, ed);
            // Returns at once: ShowStates after the switch would work on the widgets of a
            // destroyed dialog.
            rgui_dialog_destroy(dialog);
            return 0;
        case kCancel: rgui_dialog_destroy(dialog); return 0;
        case kHelp: qpk_help(206); return 0;
        case kBpList:
        // A click in either list changes no line, so refreshing the buttons is enough and the list
        // is not rebuilt.
        case kStates: ShowEnabling(dialog, ed); return 0;
        case kInsert: insert_selection_in_sequence_list(ctx, &ed); break;
        case kAnd: seq_combine_selection(ctx, &ed, " AND "); break;
        case kOr: seq_combine_selection(ctx, &ed, " OR "); break;
        case kNot: seq_toggle_not(&ed); break;
        case kUp: bp_seq_editor_move(ctx, &ed, true); break;
        case kDown: bp_seq_editor_move(ctx, &ed, false); break;
        case kRemove: bp_seq_editor_remove(&ed); break;
        default: WriteMsg("seq_tab: M_CONTROL for (%d)\n", ev->id); return 0;
        }
        // Reached by the editing buttons alone; the other cases have returned.
        ShowStates(dialog, ed);
        break;
    }
    case M_CLOSE: rgui_dialog_destroy(dialog); break;
    case M_DESTROY:
    case M_SIZE:
    case M_UPDATE: break;
    default: WriteMsg("edit_seq: %s event\n", stringify_t_event_t(ev->type)); break;
    }
    return 0;
}

// ---- the face -------------------------------------------------------------------------------

int handle_seq_tab_entries(Widget face, rgui_event_t *ev) {
    switch (ev->type) {
    case M_CONTROL: break;
    case M_CREATE:
    case M_DESTROY:
    case M_UPDATE: return 0;
    default: WriteMsg("seq_tab: %s event\n", stringify_t_event_t(ev->type)); return 0;
    }
    BpDialogContext *ctx = ContextOf(face, ev);
    // Filling the face raises change events of its own, and these must not be stored as edits
    // while a breakpoint is loading.
    if (!ctx || ctx->loading > 0)
        return 0;
    switch (ev->id) {
    case kEdit:
        rgui_dialog_create_param(face, 206, edit_seq, 0, ctx);
        // Loads the face again after the editor call returns, so that the value field shows what
        // the working copy then holds.
        bp_seq_tab_load_bp(face, ctx->current, ctx->current == ctx->templ);
        break;
    case kSequence:
    case kName: bp_face_changed(ctx, BP_PAGE_SEQUENCE, ev->id, FieldText(face, ev->id).c_str()); break;
    case kAdvanced: rgui_dialog_create_param(face, 202, adv_seq, 0, ctx); break;
    default: WriteMsg("seq_tab: M_CONTROL for (%d)\n", ev->id); return 0;
    }
    bp_face_apply_enabling(face, BP_PAGE_SEQUENCE, ctx->current, ctx->current == ctx->templ);
    return 0;
}

// Besides loading a breakpoint into the face, this refreshes it after the editor call in the
// face's event handler.
void bp_seq_tab_load_bp(Widget face, bp_breakpoint_t *bp, int is_template) {
    set_bp_value_in_edit(face, kSequence, bp, "value");
    set_bp_value_in_edit(face, kName, bp, "name");
    bp_face_apply_enabling(face, BP_PAGE_SEQUENCE, bp, is_template != 0);
}

int adv_seq(Widget dialog, rgui_event_t *ev) { return bp_advanced_eh(dialog, ev); }
