// The Code and Data faces of the breakpoint dialog: address, name and kernel
// task of a breakpoint placed at an address, and what every face shares:
// which of its controls a breakpoint leaves usable and how a changed field
// reaches the working copy.
#include <Xm/Xm.h>

#include <cstdlib>
#include <string>

#include "gui/dialogs/bpdlg.h"
#include "gui/dialogs/distate.h"
#include "gui/shell/notify.h"
#include "record/process.h"
#include "rtos/kdi.h"
#include "support/output.h"
#include "symbols/symbols.h"

// Called by bp_face_enabled, without a null check, to decide whether the task field is usable. It
// must therefore point to a function at all times; assigning another one changes the answer
// without touching the rule.
int (*bp_kdi_loaded)(void) = KdiDllLoaded;

namespace {

enum { kSymbol = 3, kAddress = 4, kName = 5, kTask = 6, kAdvanced = 7 };
// The symbol kinds the browser offers: functions and labels for code,
// variables too for data.
enum { kCodeMask = 198, kDataMask = 254 };

// The data page is taken to follow the code page directly, so the two numbers must stay adjacent.
bool IsAddrPage(int page) { return page == BP_PAGE_CODE || page == BP_PAGE_CODE + 1; }
bool IsCountPage(int page) { return page >= 2 && page <= 4; }

// The face's controls, in rising order.
const std::vector<int> &FaceControls(int page) {
    // Static, because a reference to the vector is handed out. Control 7 exists on the address
    // faces alone; there it is the advanced button.
    static const std::vector<int> addr{3, 4, 5, 6, 7}, other{3, 4, 5, 6};
    return IsAddrPage(page) ? addr : other;
}

// An option that reads as zero or negative counts as off. The option is written only when the
// wanted state differs from the present one.
void SetBool(bp_breakpoint_t *bp, const char *option, bool checked) {
    bool on = bp_breakpoint_get_bool_option(bp, option) > 0;
    if (checked != on)
        bp_breakpoint_set_option(bp, option, checked ? "true" : "false");
}

// The context carried by the event wins; the one attached to the window is the fallback. The
// result can be null, so callers test it.
BpDialogContext *ContextOf(Widget face, rgui_event_t *ev) {
    return static_cast<BpDialogContext *>(ev->context ? ev->context : rgui_window_get_context(face));
}

// The widget's text is a copy the caller owns, and it goes back through XtFree, not free. A null
// text becomes an empty string.
std::string FieldText(Widget face, int id) {
    char *t = rgui_window_get_text(rgui_window_get_child(face, id));
    std::string s = t ? t : "";
    if (t)
        XtFree(t);
    return s;
}

// The browser's callback has no room for a page, so each address face has its own setter with the
// page fixed in it. The data pointer is the context that HandleAddrFace passed to the browser.
void SetCodeSymbol(int, void *data, const char *symbol) {
    bp_face_set_symbol(static_cast<BpDialogContext *>(data), BP_PAGE_CODE, symbol);
}
void SetDataSymbol(int, void *data, const char *symbol) {
    bp_face_set_symbol(static_cast<BpDialogContext *>(data), BP_PAGE_CODE + 1, symbol);
}

// What differs between the code and the data face. HandleAddrFace holds the common logic and takes
// everything else from here.
struct AddrFace {
    int page;
    const char *trace;
    int mask;
    BpSymbolSetter setter;
    int adv_rid;
    rgui_event_handler_t adv;
    const char *adv_error;
};
const AddrFace kCode{BP_PAGE_CODE, "code_tab", kCodeMask, SetCodeSymbol, 194, adv_code,
                     "Error creating 'advanced code breakpoint settings' face"};
const AddrFace kData{BP_PAGE_CODE + 1, "data_tab", kDataMask, SetDataSymbol, 196, adv_data,
                     "Error creating 'advanced data breakpoint settings' face"};

int HandleAddrFace(const AddrFace &f, Widget face, rgui_event_t *ev) {
    switch (ev->type) {
    case M_CONTROL: break;
    case M_CREATE:
    case M_DESTROY:
    case M_UPDATE: return 0;
    case M_NONE:
        // The code face drops M_NONE silently, while the data face goes on to trace it like an
        // unexpected event.
        if (f.page == BP_PAGE_CODE)
            return 0;
        [[fallthrough]];
    default: WriteMsg("%s: %s event\n", f.trace, stringify_t_event_t(ev->type)); return 0;
    }
    BpDialogContext *ctx = ContextOf(face, ev);
    // Filling a field from the program raises change events too. While loading is above zero they
    // are dropped, or loading a breakpoint would write its fields back as edits.
    if (!ctx || ctx->loading > 0)
        return 0;
    switch (ev->id) {
    case kSymbol: bp_create_symbol_browser(face, v, f.setter, f.mask, ctx); break;
    case kAddress:
    case kName:
    case kTask: bp_face_changed(ctx, f.page, ev->id, FieldText(face, ev->id).c_str()); break;
    case kAdvanced:
        if (!rgui_dialog_create_param(face, f.adv_rid, f.adv, 0, ctx))
            notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", f.adv_error);
        break;
    default: WriteMsg("%s: M_CONTROL for (%d)\n", f.trace, ev->id); return 0;
    }
    // Reached after each control that was handled, since an edit may change which controls are
    // usable. Unknown controls have returned before this.
    bp_face_apply_enabling(face, f.page, ctx->current, ctx->current == ctx->templ);
    return 0;
}

void LoadAddrFace(int page, Widget face, bp_breakpoint_t *bp, int is_template) {
    set_bp_value_in_edit(face, kAddress, bp, "addr");
    set_bp_value_in_edit(face, kName, bp, "name");
    set_bp_value_in_edit(face, kTask, bp, "task_id");
    bp_face_apply_enabling(face, page, bp, is_template != 0);
}

}  // namespace

// Returns the usable control ids in rising order. On an address page an ordinary breakpoint gives
// 3, 4, 5, 7, and also 6 when bp_kdi_loaded says so. The template, or no breakpoint at all, gives
// 3 and 4, and an internal breakpoint gives an empty list.
std::vector<int> bp_face_enabled(int page, bp_breakpoint_t *bp, bool is_template) {
    bool internal = bp && bp_breakpoint_get_bool_option(bp, "internal") > 0;
    bool editable = bp && !internal && !is_template;
    std::vector<int> on;
    for (int id : FaceControls(page)) {
        bool enable;
        // The faces differ in where the always-offered part ends: controls 3 and 4 on the address
        // and sequence pages, but just 3 on a count page, where 4 is the absolute flag.
        if (IsAddrPage(page))
            enable = id <= kAddress ? !internal : id == kTask ? editable && bp_kdi_loaded() : editable;
        else if (IsCountPage(page))
            enable = id == 3 ? !internal : editable;
        else
            enable = id <= 4 ? !internal : editable;
        if (enable)
            on.push_back(id);
    }
    return on;
}

// Sets every control of the face, on or off, so nothing is left over from the breakpoint shown
// before.
void bp_face_apply_enabling(Widget face, int page, bp_breakpoint_t *bp, bool is_template) {
    if (!face)
        return;
    std::vector<int> on = bp_face_enabled(page, bp, is_template);
    for (int id : FaceControls(page)) {
        bool enable = false;
        for (int e : on)
            enable = enable || e == id;
        rgui_window_enable(rgui_window_get_child(face, id), enable);
    }
}

// Maps a control of a page to a library option and stores the text in the working copy. True means
// that the control has an option, not that its value changed; false means no current breakpoint or
// a control without an option.
bool bp_face_changed(BpDialogContext *ctx, int page, int id, const char *text) {
    bp_breakpoint_t *bp = ctx ? ctx->current : nullptr;
    if (!bp)
        return false;
    const char *option = nullptr;
    bool shifts = true;
    if (IsAddrPage(page)) {
        option = id == kAddress ? "addr" : id == kName ? "name" : id == kTask ? "task_id" : nullptr;
    } else if (IsCountPage(page)) {
        // The checkbox arrives as text: "1" sets the flag, anything else clears it. This path
        // returns early and does not call bp_shift_new.
        if (id == 4) {
            SetBool(bp, "absolute", text && text[0] == '1');
            bp_replace_bp_in_breakpoints_list(ctx, bp);
            return true;
        }
        option = id == 3 ? "value" : id == kName ? "name" : nullptr;
        // On a count page a new value leads to bp_shift_new, a new name does not. On the other
        // pages shifts keeps its initial true.
        shifts = id == 3;
    } else if (page == BP_PAGE_SEQUENCE) {
        option = id == 4 ? "value" : id == kName ? "name" : nullptr;
    }
    if (!option)
        return false;
    // Setting an address may enable or disable the breakpoint by the
    // library's rules; the user's choice stays.
    int enabled = bp_breakpoint_get_bool_option(bp, "enabled");
    // The update must stand first in the condition: it has to run in every case, and its result
    // decides whether the breakpoint is shifted.
    if (update_option_text(text, bp, option, nullptr, nullptr) && shifts)
        bp_shift_new(ctx);
    // Compares with the state read before the update. If the flag was 1 and storing the address
    // made it 0, "1" is written back.
    if (IsAddrPage(page) && id == kAddress && bp_breakpoint_get_bool_option(bp, "enabled") != enabled)
        bp_breakpoint_set_option(bp, "enabled", enabled > 0 ? "1" : "0");
    bp_replace_bp_in_breakpoints_list(ctx, bp);
    return true;
}

// For example, a function main gives "main" and a variable counter gives "&counter". A null or
// empty symbol gives an empty text.
std::string bp_face_symbol_address(const char *symbol) {
    if (!symbol || !*symbol)
        return "";
    // The browser offers functions, variables and labels. The name of a
    // function or a label is its address already; that of a variable is
    // its value, so a variable goes in as the address of it.
    if (sym_get_code_label_address(v, symbol) != ADRT_NONE)
        return symbol;
    return std::string("&") + symbol;
}

// Does for a picked symbol what typing into the address field does. It stores the address itself
// as well, so the working copy is updated even when there is no field to raise a change event.
void bp_face_set_symbol(BpDialogContext *ctx, int page, const char *symbol) {
    if (!ctx || !ctx->current || !symbol || !IsAddrPage(page))
        return;
    Widget face = ctx->tab_book ? rgui_tab_get_handle(ctx->tab_book, page) : nullptr;
    Widget field = rgui_window_get_child(face, kAddress);
    std::string address = bp_face_symbol_address(symbol);
    // The field's own change event stores the address on a display; the
    // second storing finds nothing left to change.
    if (field)
        rgui_edit_set_text(field, address.c_str());
    bp_face_changed(ctx, page, kAddress, address.c_str());
    bp_face_apply_enabling(face, page, ctx->current, ctx->current == ctx->templ);
}

int handle_code_tab_entries(Widget face, rgui_event_t *ev) { return HandleAddrFace(kCode, face, ev); }
int handle_data_tab_entries(Widget face, rgui_event_t *ev) { return HandleAddrFace(kData, face, ev); }
void bp_code_tab_load_bp(Widget face, bp_breakpoint_t *bp, int is_template) {
    LoadAddrFace(BP_PAGE_CODE, face, bp, is_template);
}
void bp_data_tab_load_bp(Widget face, bp_breakpoint_t *bp, int is_template) {
    LoadAddrFace(BP_PAGE_CODE + 1, face, bp, is_template);
}
// Both advanced dialogs share one handler, which tells them apart by the resource id of the
// dialog.
int adv_code(Widget dialog, rgui_event_t *ev) { return bp_advanced_eh(dialog, ev); }
int adv_data(Widget dialog, rgui_event_t *ev) { return bp_advanced_eh(dialog, ev); }
