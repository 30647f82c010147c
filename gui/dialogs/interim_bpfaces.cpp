// Stand-ins for the breakpoint dialog's faces until their fields are built:
// the Code face shows and takes the address, the others show nothing.
#include <cstdlib>

#include "gui/dialogs/bpdlg.h"
#include "gui/dialogs/distate.h"
#include "support/compiler.h"
#include "support/output.h"

namespace {
enum { kAddress = 4 };

BpDialogContext *ContextOf(Widget face, rgui_event_t *ev) {
    // The context carried by the event wins over the one kept on the window. Both may be null, so
    // callers test the result.
    return static_cast<BpDialogContext *>(ev->context ? ev->context : rgui_window_get_context(face));
}
}  // namespace

QPK_INTERIM int handle_code_tab_entries(Widget face, rgui_event_t *ev) {
    BpDialogContext *ctx = ContextOf(face, ev);
    // ctx is tested before its fields are read. While loading is above 0, or with no current
    // breakpoint, the event changes nothing.
    if (ev->type != M_CONTROL || !ctx || ctx->loading > 0 || !ctx->current)
        return 0;
    if (ev->id != kAddress) {
        WriteMsg("code_tab: M_CONTROL for (%d)\n", ev->id);
        return 0;
    }
    bp_breakpoint_t *bp = ctx->current;
    // Read before update_option, because storing the address may alter this option as well; the
    // value kept here is put back below.
    int enabled = bp_breakpoint_get_bool_option(bp, "enabled");
    if (update_option(face, kAddress, bp, "addr", nullptr, nullptr))
        bp_shift_new(ctx);
    // Written only when it changed; an earlier value of 0 or less goes back as "0".
    if (bp_breakpoint_get_bool_option(bp, "enabled") != enabled)
        bp_breakpoint_set_option(bp, "enabled", enabled > 0 ? "1" : "0");
    // Done even when update_option answered 0, so the list entry follows each address event.
    bp_replace_bp_in_breakpoints_list(ctx, bp);
    return 0;
}
QPK_INTERIM int handle_data_tab_entries(Widget, rgui_event_t *) { return 0; }
QPK_INTERIM int handle_instr_tab_entries(Widget, rgui_event_t *) { return 0; }
QPK_INTERIM int handle_cycles_tab_entries(Widget, rgui_event_t *) { return 0; }
QPK_INTERIM int handle_timer_tab_entries(Widget, rgui_event_t *) { return 0; }
QPK_INTERIM int handle_seq_tab_entries(Widget, rgui_event_t *) { return 0; }
// Uses the same control and option name as handle_code_tab_entries, so both must change together.
QPK_INTERIM void bp_code_tab_load_bp(Widget face, bp_breakpoint_t *bp, int) {
    set_bp_value_in_edit(face, kAddress, bp, "addr");
}
QPK_INTERIM void bp_data_tab_load_bp(Widget, bp_breakpoint_t *, int) {}
QPK_INTERIM void bp_instr_tab_load_bp(Widget, bp_breakpoint_t *, int) {}
QPK_INTERIM void bp_cycles_tab_load_bp(Widget, bp_breakpoint_t *, int) {}
QPK_INTERIM void bp_timer_tab_load_bp(Widget, bp_breakpoint_t *, int) {}
QPK_INTERIM void bp_seq_tab_load_bp(Widget, bp_breakpoint_t *, int) {}
