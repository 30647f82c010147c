// The breakpoint admin of each process record, with the admin options that
// the "breakpoint_method" setting selects and the debugger's call-backs on
// every change. Apart from the other services, so that a program that only
// keeps process records needs nothing else of the library.
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/hooks.h"
#include "exec/process.h"
#include "support/res.h"

namespace {

bp_breakpoint_t *watch_state_changes(bp_breakpoint_t *bp, const char *, void *data)
{
    bp_breakpoint_add_callback(bp, CBL_BP_STATE_CHANGE, exec_hooks.bp_marker, data);
    return bp;
}

}  // namespace

void bp_qpk_init_admin(PRR *prr)
{
    if (prr->bpAdmin)
        bp_admin_destroy(prr->bpAdmin);
    bp_admin_t *admin = bp_admin_create();
    prr->bpAdmin = admin;
    if (!admin)
        return;
    // Which method new breakpoints get, and whether only that one.
    static const struct {
        int type, only;
    } kMethods[] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}, {-1, 0}, {2, 0}};
    int method = GetIntRes("breakpoint_method");
    if (method >= 0 && method <= 5 && kMethods[method].type >= 0) {
        bp_admin_set_int_option(admin, "DEFAULT_BP_TYPE", kMethods[method].type);
        bp_admin_set_bool_option(admin, "DEFAULT_BP_TYPE_ONLY", kMethods[method].only);
    }
    bp_admin_add_callback(admin, CBL_BP_REMOVE, exec_hooks.bp_marker, nullptr);
    bp_admin_add_callback(admin, CBL_BP_ADD, exec_hooks.bp_marker, nullptr);
    bp_admin_add_callback(admin, CBL_BP_ADD, watch_state_changes, nullptr);
    bp_admin_add_callback(admin, CBL_BP_REMOVE, exec_hooks.bp_changed, nullptr);
    bp_admin_add_callback(admin, CBL_BP_ADD, exec_hooks.bp_changed, nullptr);
    bp_admin_add_callback(admin, CBL_BP_STATE_CHANGE, exec_hooks.bp_changed, nullptr);
}

void bp_qpk_free_admin(PRR *prr)
{
    if (prr->bpAdmin)
        bp_admin_destroy(prr->bpAdmin);
    prr->bpAdmin = nullptr;
}

