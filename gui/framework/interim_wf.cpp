// Minimal bodies of the windows built from definitions until they are built:
// no such window exists, so every name is global.
#include "gui/framework/wf.h"
#include "support/compiler.h"

// Answers window creation and lookups with null, 0 or an empty string, and passes the variable
// calls on to the vr_ functions without looking at the window.
QPK_INTERIM WINDOW wf_new(const char *, const char *, const RCT *, wf_user_callback_t, long) { return nullptr; }
QPK_INTERIM wf_window_t *wf_data(WINDOW) { return nullptr; }
QPK_INTERIM fr_t *wf_frame(WINDOW) { return nullptr; }
QPK_INTERIM long wf_user(WINDOW) { return 0; }
QPK_INTERIM const char *wf_vars(WINDOW) { return ""; }
QPK_INTERIM void wf_set(WINDOW, const char *name, const char *value) {
    if (name && value)
        vr_set(vr_concat("", name), value);
}
// Kept apart from wf_set because vr_setf forces the assignment: setting an unchanged value, as
// when a menu command is repeated, still counts.
QPK_INTERIM void wf_setf(WINDOW, const char *name, const char *value) {
    if (name && value)
        vr_setf(vr_concat("", name), value);
}
QPK_INTERIM str_t *wf_get(WINDOW, const char *name) { return name ? vr_get(vr_concat("", name)) : nullptr; }
QPK_INTERIM void wf_listen(WINDOW, const char *name, vr_callback_t listener, void *data) {
    if (name)
        vr_listen(vr_concat("", name), listener, data);
}
// The name must be built just as in wf_listen, or the drop would address another variable.
QPK_INTERIM void wf_drop(WINDOW, const char *name, vr_callback_t listener, void *data) {
    if (name)
        vr_drop(vr_concat("", name), listener, data);
}
