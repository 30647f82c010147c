// The toolkit services the interpreter uses (dspkit.h), and the list of CPU
// types for the configuration dialog, which is a toolkit list.
#include "cmd/display/dspkit.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "cmd/resdep.h"
#include "cmd/shell_hooks.h"
#include "cpu/cpu.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_fsys.h"
#include "support/vformat.h"
#include "target/target.h"

// Passes the interpreter's requests on to the XVT toolkit, mostly through thin wrappers that keep
// no state of their own. The two message boxes format their text first and hand it over as a "%s"
// argument, so a percent sign in the result is not expanded a second time. The CPU list for the
// dialog is built from the target's name table.
void dspkit_post_note(const char *fmt, ...) {
    if (!fmt)
        return;
    va_list ap;
    va_start(ap, fmt);
    std::string text = text_vformat(fmt, ap);
    va_end(ap);
    xvt_dm_post_note("%s", text.c_str());
}

void dspkit_post_error(const char *fmt, ...) {
    if (!fmt)
        return;
    va_list ap;
    va_start(ap, fmt);
    std::string text = text_vformat(fmt, ap);
    va_end(ap);
    xvt_dm_post_error("%s", text.c_str());
}

void dspkit_exit(int status) {
    // The status has to be stored first, because xvt_app_destroy ends the program.
    xvt_app_exit_status = status;
    xvt_app_destroy();
}

void dspkit_empty_rct(RCT *rct) {
    if (rct)
        *rct = RCT{0, 0, 0, 0};
}

void dspkit_process_pending_events(void) { xvt_app_process_pending_events(); }

void dspkit_set_task_title(const char *title) {
    WINDOW task = (WINDOW)xvt_vobj_get_attr(nullptr, ATTR_TASK_WINDOW);
    xvt_vobj_set_attr(nullptr, ATTR_SUPPRESS_UPDATE_CHECK, 1);
    xvt_win_set_doc_title(task, title);
    xvt_vobj_set_attr(nullptr, ATTR_SUPPRESS_UPDATE_CHECK, 0);
}

void dspkit_beep(void) { xvt_scr_beep(); }

void dspkit_to_startup_dir(void) {
    // Saved before the change, so that dspkit_from_startup_dir has a directory to restore.
    xvt_fsys_save_dir();
    xvt_fsys_set_dir_startup();
}

void dspkit_from_startup_dir(void) { xvt_fsys_restore_dir(); }

// The new list passes to the caller; null means no memory or no name table.
SLIST CoreCpuTypesSlist(void) {
    SLIST list = xvt_slist_create();
    if (!list) {
        shell_hooks.notify(
            NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
            "Cannot show the supported CPU types because there is not enogh memory.");
        return nullptr;
    }
    if (!vrgCpuName) {
        xvt_slist_destroy(list);
        return nullptr;
    }
    // A null pointer ends the table.
    for (const char *const *name = vrgCpuName; *name; name++)
        xvt_slist_add_sorted(list, *name, 0, true, false);
    return list;
}
