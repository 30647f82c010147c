// Minimal application entry until the application shell is built: the
// task window's menu bar, about box, names and title, shown once the
// framework has started; File's Exit asks the framework to quit.
#include "gui/framework/gs.h"
#include "gui/framework/rgui.h"
#include "gui/framework/vr.h"
#include "support/compiler.h"

#include <cstring>

namespace {

void AppEvent(const char *, str_t *value, void *) {
    if (value && std::strcmp(str(value), "start") == 0)
        xvt_vobj_set_visible((WINDOW)xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW), true);
}

void AppMenu(const char *, str_t *value, void *) {
    // 1171: File, Exit.
    if (value && std::strcmp(str(value), "#1171") == 0)
        vr_setf("gui.request", "quit");
}

}  // namespace

QPK_INTERIM int app_main(int, char **) {
    rgui_app_register_name("qpk");
    xvt_vobj_set_attr(NULL_WIN, ATTR_X_MOTIF_13004, 1);
    xvt_vobj_set_attr(NULL_WIN, ATTR_X_SHOW_TASK_WINDOW, 0);
    vr_set("gui.task-window.menubar", "#1052");
    vr_set("gui.about-box", "#148");
    vr_set("gui.application-name", "Quorvex");
    vr_set("gui.short-application-name", "qpk");
    vr_set("gui.task-window.title", "Quorvex");
    vr_listen("gui.event", AppEvent, nullptr);
    vr_listen("gui.menu", AppMenu, nullptr);
    return 0;
}
