// Opens the framework's built-in test window "test-win" once the GUI has
// started: the controls of a window built from definitions, bound to their
// variables, with nothing of the debugger around them. It runs until it is
// killed or its display goes.
#include <cstdio>
#include <cstring>

#include "gui/framework/gs.h"
#include "gui/framework/rgui.h"
#include "gui/framework/wf.h"

namespace {

void OnEvent(const char *, str_t *value, void *) {
    if (value && std::strcmp(str(value), "start") == 0 && !gui_test())
        std::fputs("wf_demo: test-win did not open\n", stderr);
}

}  // namespace

int main(int argc, char **argv) {
    gs_find_resources_beside_the_program();
    gs_init(argc, argv);
    // The images are the debugger's: its resource file, qpk.uid.
    rgui_app_register_name("qpk");
    vr_set("gui.short-application-name", "qpk");
    vr_set("gui.task-window.title", "wf_demo");
    vr_listen("gui.event", OnEvent, nullptr);
    gs_start(argc, argv);
    if (gs_no_display()) {
        std::fputs("wf_demo: cannot open the X display\n", stderr);
        return 2;
    }
    return 0;
}
