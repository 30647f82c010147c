// What the dialog benchmarks set up alike: a dialog from the resource file
// opened modeless (so the benchmark keeps the event loop), and an admin of
// cycle breakpoints that are changed and never placed.
#pragma once

#include <cstdint>
#include <string>

#include "exec/bp.h"
#include "platform/xvt/xvt.h"

// Dialog rid of the resource file, created modeless with handler eh; null
// when the file has no such dialog.
inline WINDOW bench_open_modeless(long rid, EVENT_HANDLER eh) {
    WIN_DEF *def = xvt_res_get_dlg_def(rid);
    if (!def)
        return nullptr;
    def[0].wtype = W_MODELESS;
    WINDOW dlg = xvt_dlg_create_def(def, EM_ALL, eh, 0);
    xvt_res_free_win_def(def);
    return dlg;
}

// The admin holds just n cycle breakpoints, with the values 1 to n.
inline void bench_cycle_breakpoints(bp_admin_t *admin, int n) {
    bp_admin_remove_all_breakpoints(admin);
    for (int i = 0; i < n; i++) {
        std::string value = "value=" + std::to_string(i + 1);
        const char *options[] = {value.c_str()};
        bp_admin_add_breakpoint(admin, "cycles", options, 1);
    }
}

// Breakpoints 0 to n - 1 enabled.
inline void bench_enable_all(bp_admin_t *admin, uint32_t n) {
    for (uint32_t i = 0; i < n; i++)
        bp_breakpoint_set_option(bp_admin_get_breakpoint_by_number(admin, i), "enabled", "true");
}
