// The Instructions, Cycles and Timer faces of the breakpoint dialog (one
// table row each), and the advanced dialogs of every face: the counts,
// flags, method or access kind, end address, value and commands that the
// faces themselves do not show.
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "gui/dialogs/bpdlg.h"
#include "gui/dialogs/distate.h"
#include "gui/shell/help.h"
#include "gui/shell/notify.h"
#include "record/process.h"
#include "support/output.h"

namespace {

// The option text is a heap copy that must be freed here. A null breakpoint or a missing option
// gives an empty string, and free accepts the null.
std::string Opt(bp_breakpoint_t *bp, const char *name) {
    char *text = bp ? bp_breakpoint_get_option(bp, name) : nullptr;
    std::string s = text ? text : "";
    free(text);
    return s;
}

// A null breakpoint and a negative result both count as false.
bool BoolOpt(bp_breakpoint_t *bp, const char *name) { return bp && bp_breakpoint_get_bool_option(bp, name) > 0; }

BpDialogContext *ContextOf(Widget w, rgui_event_t *ev) {
    return static_cast<BpDialogContext *>(ev->context ? ev->context : rgui_window_get_context(w));
}

// This text is released with XtFree, unlike the option text in Opt, which goes to free. The two
// must not be mixed.
std::string FieldText(Widget w, int id) {
    char *t = rgui_window_get_text(rgui_window_get_child(w, id));
    std::string s = t ? t : "";
    if (t)
        XtFree(t);
    return s;
}

// ---- the count faces ----------------------------------------------------------------------

enum { kValue = 3, kAbsolute = 4, kName = 5, kAdvanced = 6 };

// One row per count face; HandleCountFace and LoadCountFace work from the row alone.
struct CountFace {
    int page;
    bool timer;               // unset: "0" or "0.0"; else a value below 1
    const char *trace;        // of unexpected events
    const char *control;      // of unexpected controls, before " (%d)"
    int adv_rid;
    rgui_event_handler_t adv;
};
// The handlers and loaders below pick their row by fixed index, so the order instructions, cycles,
// timer must stay.
const CountFace kCountFaces[3] = {
    {2, false, "instr_tab", "instr_tab: M_CONTROL for", 198, adv_instr},
    {3, false, "cycles_tab", "handle_cycles_tab_entries: No code to process M_CONTROL for", 199, adv_cycles},
    {4, true, "timer_tab", "timer_tab: M_CONTROL for", 200, adv_timer},
};

// A timer value may be a fraction: "0.5" is a set value, but atol would read it as 0, so the timer
// compares texts. For the other two faces "", "0" and "-3" are all unset and "1" is set.
bool Unset(const CountFace &f, const std::string &value) {
    if (f.timer)
        return value == "0" || value == "0.0";
    return atol(value.c_str()) < 1;
}

// Edits go through bp_face_changed with this face's page number, and the usable controls are
// worked out again afterwards. Events that arrive while the context is loading are dropped, since
// they come from filling the fields.
int HandleCountFace(const CountFace &f, Widget face, rgui_event_t *ev) {
    switch (ev->type) {
    case M_CONTROL: break;
    case M_CREATE:
    case M_DESTROY:
    case M_UPDATE: return 0;
    default: WriteMsg("%s: %s event\n", f.trace, stringify_t_event_t(ev->type)); return 0;
    }
    BpDialogContext *ctx = ContextOf(face, ev);
    if (!ctx || ctx->loading > 0)
        return 0;
    switch (ev->id) {
    case kValue:
    case kName: bp_face_changed(ctx, f.page, ev->id, FieldText(face, ev->id).c_str()); break;
    case kAbsolute:
        // bp_face_changed takes text for every control, so the checkbox state is turned into the
        // "1" or "0" it tests for.
        bp_face_changed(ctx, f.page, ev->id, rgui_checkbox_is_checked(rgui_window_get_child(face, kAbsolute)) > 0 ? "1" : "0");
        break;
    // A dialog that cannot be made simply does not appear.
    case kAdvanced: rgui_dialog_create_param(face, f.adv_rid, f.adv, 0, ctx); break;
    default: WriteMsg("%s (%d)\n", f.control, ev->id); return 0;
    }
    bp_face_apply_enabling(face, f.page, ctx->current, ctx->current == ctx->templ);
    return 0;
}

// An unset value is shown as an empty field rather than as a zero.
std::string ShownValue(const CountFace &f, bp_breakpoint_t *bp) {
    std::string value = Opt(bp, "value");
    return bp && !Unset(f, value) ? value : "";
}

// The value is set by a separate call because it passes through ShownValue first; the name goes
// straight from the option to the field.
void LoadCountFace(const CountFace &f, Widget face, bp_breakpoint_t *bp, int is_template) {
    bp_face_show_text(rgui_window_get_child(face, kValue), ShownValue(f, bp).c_str());
    set_bp_value_in_edit(face, kName, bp, "name");
    rgui_checkbox_set_checked(rgui_window_get_child(face, kAbsolute), BoolOpt(bp, "absolute"));
    bp_face_apply_enabling(face, f.page, bp, is_template != 0);
}

// ---- the advanced dialogs -------------------------------------------------------------------

// Where each advanced dialog keeps its fields (0: it has none of that kind).
struct AdvDialog {
    // The resource id is the key by which AdvOf finds the row, and also the help topic that the
    // dialog opens.
    int rid;
    const char *name;  // in trace lines
    int count, count_arrows, reset, reset_arrows, commands;
    int address, end_addr, value, end_symbol;
    int method_first;  // the first of the three method radio buttons
    int read, write;
    bool closes_on_close, traces_size;
    int mask;          // of the end-address symbol browser
};
// The rows are positional, so a new field in AdvDialog must be added to each of them. In the first
// row the count is control 4 with arrows 15, the reset count 14 with arrows 16, and the commands
// are 10. The address is 13, the end address 12 with its browser button 11, and the methods start
// at 7.
const AdvDialog kAdvDialogs[] = {
    {194, "adv_code", 4, 15, 14, 16, 10, 13, 12, 0, 11, 7, 0, 0, true, false, 198},
    {196, "adv_data", 4, 18, 17, 19, 15, 16, 10, 12, 9, 0, 7, 8, false, false, 254},
    {198, "adv_instr", 4, 9, 8, 10, 7, 0, 0, 0, 0, 0, 0, 0, true, false, 0},
    {199, "adv_cycles", 4, 9, 8, 10, 7, 0, 0, 0, 0, 0, 0, 0, true, false, 0},
    {200, "adv_timer", 4, 9, 8, 10, 7, 0, 0, 0, 0, 0, 0, 0, true, false, 0},
    {202, "adv_seq", 4, 9, 8, 10, 7, 0, 0, 0, 0, 0, 0, 0, true, true, 0},
};

// Returns null for an id that is not in the table; callers test for it.
const AdvDialog *AdvOf(int rid) {
    for (const AdvDialog &d : kAdvDialogs)
        if (d.rid == rid)
            return &d;
    return nullptr;
}

bool IsCountRid(int rid) { return rid >= 198 && rid <= 200; }

// The index is both the number the library returns for the option and the offset of the radio
// button from method_first.
const char *const kMethods[3] = {"hardware", "software", "none"};

// A count as the spin field holds it: a whole number from 1 to 32767.
bool CountOk(const std::string &text) {
    // Spaces around the number are accepted, spaces inside are not: " 12 " passes, "1 2" fails.
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string::npos)
        return false;
    std::string t = text.substr(b, e - b + 1);
    // The length is limited before atol runs, so the conversion cannot overflow. A sign is refused
    // as well, because only digits pass.
    if (t.size() > 5 || t.find_first_not_of("0123456789") != std::string::npos)
        return false;
    long n = atol(t.c_str());
    return n >= 1 && n <= 32767;
}

// Clamps what the library holds into the range CountOk accepts: 0 becomes "1" and 40000 becomes
// "32767". Without a breakpoint the text is "1".
std::string SpinText(bp_breakpoint_t *bp, const char *option) {
    long n = bp ? bp_breakpoint_get_int_option(bp, option) : 1;
    if (n < 1)
        n = 1;
    if (n > 32767)
        n = 32767;
    return std::to_string(n);
}

// The field's own events and those of the controls it shares the dialog
// with: nothing to do until OK.
bool OwnField(const AdvDialog &d, int id) {
    // The gaps are deliberate: 11 here and 9 in the data dialog are the end-symbol buttons, which
    // bp_advanced_eh handles before it asks this function.
    if (d.rid == 194)
        return (id >= 4 && id <= 10) || (id >= 12 && id <= 16);
    if (d.rid == 196)
        return (id >= 4 && id <= 8) || id == 10 || (id >= 12 && id <= 19);
    return id >= 4 && id <= 10;
}

// Here the data pointer is the dialog itself, not the context. The symbol goes into the
// end-address field and reaches the breakpoint when the dialog is stored with OK.
void SetEndSymbol(int, void *data, const char *symbol) {
    auto *dialog = static_cast<Widget>(data);
    const AdvDialog *d = AdvOf(rgui_dialog_get_resource_id(dialog));
    if (d && d->end_addr)
        rgui_edit_set_text(rgui_window_get_child(dialog, d->end_addr), bp_face_symbol_address(symbol).c_str());
}

}  // namespace

// Gives the text the face would show for this breakpoint; a page that is not a count page gives an
// empty string.
std::string bp_count_face_value(int page, bp_breakpoint_t *bp) {
    for (const CountFace &f : kCountFaces)
        if (f.page == page)
            return ShownValue(f, bp);
    return "";
}

int handle_instr_tab_entries(Widget face, rgui_event_t *ev) { return HandleCountFace(kCountFaces[0], face, ev); }
int handle_cycles_tab_entries(Widget face, rgui_event_t *ev) { return HandleCountFace(kCountFaces[1], face, ev); }
int handle_timer_tab_entries(Widget face, rgui_event_t *ev) { return HandleCountFace(kCountFaces[2], face, ev); }
void bp_instr_tab_load_bp(Widget face, bp_breakpoint_t *bp, int t) { LoadCountFace(kCountFaces[0], face, bp, t); }
void bp_cycles_tab_load_bp(Widget face, bp_breakpoint_t *bp, int t) { LoadCountFace(kCountFaces[1], face, bp, t); }
void bp_timer_tab_load_bp(Widget face, bp_breakpoint_t *bp, int t) { LoadCountFace(kCountFaces[2], face, bp, t); }

// Gathers the dialog's contents as plain values without touching a widget. Parts that the dialog
// of this id does not have keep the defaults of BpAdvanced.
BpAdvanced bp_advanced_load(int rid, bp_breakpoint_t *bp) {
    BpAdvanced a;
    a.rid = rid;
    a.count = SpinText(bp, "count");
    a.reset_count = SpinText(bp, "reset_count");
    // Only the three count dialogs lock their counts, and only for an absolute breakpoint.
    a.counts_enabled = !(IsCountRid(rid) && BoolOpt(bp, "absolute"));
    a.temporary = BoolOpt(bp, "temporary");
    a.probe_point = BoolOpt(bp, "probe_point");
    if (rid == 194 && bp) {
        int m = bp_breakpoint_get_int_option(bp, "method");
        // A number outside 0 to 2 has no radio button, so it falls back to 0, "hardware".
        a.method = m >= 0 && m <= 2 ? m : 0;
    }
    if (rid == 196 && bp) {
        // The access type is a set of bits; with both present, both boxes are checked.
        int access = bp_breakpoint_get_int_option(bp, "access_type");
        a.read = (access & BP_ACCESS_R) != 0;
        a.write = (access & BP_ACCESS_W) != 0;
        a.value = Opt(bp, "value");
    }
    if ((rid == 194 || rid == 196) && bp) {
        // Shown for information: bp_advanced_store does not write the address back.
        char *text = bp_get_address_as_string(bp, "addr");
        a.address = text ? text : "";
        free(text);
        a.end_addr = Opt(bp, "end_addr");
    }
    a.commands = Opt(bp, "commands");
    return a;
}

// Both counts are checked before the first option is written, so a refused dialog leaves the
// working copy as it was. False tells bp_advanced_eh to keep the dialog open.
bool bp_advanced_store(BpDialogContext *ctx, const BpAdvanced &a) {
    bp_breakpoint_t *bp = ctx ? ctx->current : nullptr;
    if (!bp)
        return false;
    // A count the library would refuse only at apply, far from its field.
    if (!CountOk(a.count) || !CountOk(a.reset_count)) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s",
               "The count and the reset count must be whole numbers from 1 to 32767");
        return false;
    }
    update_option_text(a.count.c_str(), bp, "count", nullptr, nullptr);
    update_option_text(a.reset_count.c_str(), bp, "reset_count", nullptr, nullptr);
    for (auto [option, on] : {std::pair{"temporary", a.temporary}, std::pair{"probe_point", a.probe_point}})
        if (on != BoolOpt(bp, option))
            bp_breakpoint_set_option(bp, option, on ? "true" : "false");
    // The range test protects the index into kMethods, and an unchanged method is not written
    // again.
    if (a.rid == 194 && a.method >= 0 && a.method <= 2 && a.method != bp_breakpoint_get_int_option(bp, "method"))
        bp_breakpoint_set_option(bp, "method", kMethods[a.method]);
    if (a.rid == 196) {
        // With both boxes checked the text is "rw"; with neither it is empty.
        const char *access = a.read && a.write ? "rw" : a.read ? "r" : a.write ? "w" : "";
        update_option_text(access, bp, "access_type", nullptr, nullptr);
    }
    if (a.rid == 194 || a.rid == 196)
        update_option_text(a.end_addr.c_str(), bp, "end_addr", nullptr, nullptr);
    // Only the data dialog has a value field. For the count and sequence dialogs a.value was never
    // read from a field, and storing it would overwrite the value set on the face.
    if (a.rid == 196)
        update_option_text(a.value.c_str(), bp, "value", nullptr, nullptr);
    update_option_text(a.commands.c_str(), bp, "commands", "{", "}");
    bp_shift_new(ctx);
    bp_replace_bp_in_breakpoints_list(ctx, bp);
    return true;
}

// Fills the widgets from the values. A control id of 0 in the table means that the dialog lacks
// the control, and its part is skipped.
void bp_advanced_show(Widget dialog, const BpAdvanced &a) {
    const AdvDialog *d = AdvOf(a.rid);
    if (!dialog || !d)
        return;
    auto child = [dialog](int id) { return id ? rgui_window_get_child(dialog, id) : nullptr; };
    rgui_edit_create_spin_control(child(d->count), d->count_arrows, atoi(a.count.c_str()));
    rgui_edit_create_spin_control(child(d->reset), d->reset_arrows, atoi(a.reset_count.c_str()));
    // Each field is switched together with its arrows, so a locked count cannot be changed through
    // them.
    for (int id : {d->count, d->count_arrows, d->reset, d->reset_arrows})
        rgui_window_enable(child(id), a.counts_enabled);
    rgui_checkbox_set_checked(child(5), a.temporary);
    rgui_checkbox_set_checked(child(6), a.probe_point);
    // The group is three consecutive ids. For the code dialog, method 1 checks button 7 + 1 = 8.
    if (d->method_first)
        rgui_radiobutton_set_checked(dialog, d->method_first, d->method_first + 2, d->method_first + a.method);
    if (d->read) {
        rgui_checkbox_set_checked(child(d->read), a.read);
        rgui_checkbox_set_checked(child(d->write), a.write);
    }
    if (d->address)
        rgui_window_set_text(child(d->address), a.address.c_str());
    if (d->end_addr)
        rgui_edit_set_text(child(d->end_addr), a.end_addr.c_str());
    if (d->value)
        rgui_edit_set_text(child(d->value), a.value.c_str());
    rgui_edit_set_text(child(d->commands), a.commands.c_str());
}

// The reverse of bp_advanced_show. An unknown dialog gives the default values with just the id
// set.
BpAdvanced bp_advanced_read(Widget dialog, int rid) {
    BpAdvanced a;
    a.rid = rid;
    const AdvDialog *d = AdvOf(rid);
    if (!dialog || !d)
        return a;
    // An id of 0 is answered with false before any widget is looked up, so read and write are
    // false in dialogs without those boxes.
    auto checked = [dialog](int id) { return id && rgui_checkbox_is_checked(rgui_window_get_child(dialog, id)) > 0; };
    a.count = FieldText(dialog, d->count);
    a.reset_count = FieldText(dialog, d->reset);
    a.temporary = checked(5);
    a.probe_point = checked(6);
    if (d->method_first) {
        int m = rgui_radiobutton_get_checked(dialog, d->method_first, d->method_first + 2);
        // A negative result means that no button is checked, and it becomes method 0. Otherwise
        // button 9 of the code dialog gives 9 - 7 = 2, "none".
        a.method = m < 0 ? 0 : m - d->method_first;
    }
    a.read = checked(d->read);
    a.write = checked(d->write);
    if (d->end_addr)
        a.end_addr = FieldText(dialog, d->end_addr);
    if (d->value)
        a.value = FieldText(dialog, d->value);
    a.commands = FieldText(dialog, d->commands);
    return a;
}

// Edits inside the dialog stay in its widgets until OK; this handler writes nothing to the
// breakpoint before that. It returns 0 for each event.
int bp_advanced_eh(Widget dialog, rgui_event_t *ev) {
    const AdvDialog *d = AdvOf(rgui_dialog_get_resource_id(dialog));
    BpDialogContext *ctx = ContextOf(dialog, ev);
    if (!d)
        return 0;
    switch (ev->type) {
    case M_CREATE:
        if (ctx)
            bp_advanced_show(dialog, bp_advanced_load(d->rid, ctx->current));
        break;
    case M_CONTROL:
        if (ev->id == 1) {
            // Destroyed only after a successful store, so that the user can correct a refused
            // count in place.
            if (ctx && bp_advanced_store(ctx, bp_advanced_read(dialog, d->rid)))
                rgui_dialog_destroy(dialog);
        } else if (ev->id == 2) {
            rgui_dialog_destroy(dialog);
        } else if (ev->id == 3) {
            qpk_help(d->rid);
        } else if (d->end_symbol && ev->id == d->end_symbol) {
            // Passes the dialog as the data pointer, which is what SetEndSymbol expects.
            bp_create_symbol_browser(dialog, v, SetEndSymbol, d->mask, dialog);
        } else if (!OwnField(*d, ev->id)) {
            WriteMsg("%s: M_CONTROL for (%d)\n", d->name, ev->id);
        }
        break;
    case M_CLOSE:
        // The data dialog is the one row with this flag off: M_CLOSE does not destroy it here.
        if (d->closes_on_close)
            rgui_dialog_destroy(dialog);
        break;
    case M_DESTROY:
    case M_UPDATE: break;
    case M_SIZE:
        // Size events are traced for the sequence dialog alone; the others leave the switch here.
        if (!d->traces_size)
            break;
        [[fallthrough]];
    default: WriteMsg("%s: %s event\n", d->name, stringify_t_event_t(ev->type)); break;
    }
    return 0;
}

int adv_instr(Widget dialog, rgui_event_t *ev) { return bp_advanced_eh(dialog, ev); }
int adv_cycles(Widget dialog, rgui_event_t *ev) { return bp_advanced_eh(dialog, ev); }
int adv_timer(Widget dialog, rgui_event_t *ev) { return bp_advanced_eh(dialog, ev); }
