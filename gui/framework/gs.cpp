// The GUI start and the framework's requests: the program entry's steps
// (the registry and its presets), the toolkit's start with the task
// window's handler, which turns toolkit events into values of the
// well-known variables, and the request listener that carries out "quit",
// "hide", "show", "open" and "define".
//
// Events and requests are announced with forced sets, so a listener hears
// a value that repeats; presets and bookkeeping use plain sets.
#include "gui/framework/gs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "gui/framework/color.h"
#include "gui/framework/popup.h"
#include "gui/framework/progress.h"
#include "gui/framework/timer.h"
#include "gui/framework/tooltip.h"
#include "gui/framework/wd.h"
#include "gui/framework/wf.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvt_toolbar.h"
#include "support/mmi.h"

namespace {

const char kDefaultName[] = "VNGUI";
const char kSeparators[] = " \t\n\r\f";

// Whether the xvt_app_create of gs_start found no display.
bool noDisplay = false;

// "request" is one global variable that every window built from a
// definition listens on. "open" and "define" are carried out once per set
// of it, by the first window listener of the set: a counter listener,
// registered before any window exists and so heard first, numbers the sets.
unsigned long requestSets = 0;   // sets of "request" begun
unsigned long requestTaken = 0;  // the set a window listener has seen
bool requestCounted = false;     // the counter listens

void CountRequestSet(const char *, str_t *value, void *) {
    if (!value) {  // the variable is going
        requestCounted = false;
        return;
    }
    requestSets++;
}

// True when "gui.quit-ok" is missing or reads true.
bool QuitAllowed() {
    str_t *ok = vr_get("gui.quit-ok");
    return !ok || vr_to_bool(ok);
}

// "#<number>" read as the number; fallback for anything else.
int IdOf(const char *name, int fallback) {
    str_t *value = vr_get(name);
    if (!value || str(value)[0] != '#')
        return fallback;
    return std::atoi(str(value) + 1);
}

// The variable's text, or fallback when it does not exist.
std::string TextOf(const char *name, const char *fallback) {
    str_t *value = vr_get(name);
    return value ? std::string(str(value)) : std::string(fallback ? fallback : "");
}

// The toolbar's user event: its data names the pressed button's control.
void ToolbarPressed(WINDOW win, const EVENT *ev) {
    const TOOLBAR_EVENT *press = (const TOOLBAR_EVENT *)ev->v.user.ptr;
    if (!press || !press->win)
        return;
    char title[101] = "";
    switch (xvt_vobj_get_type(press->win)) {
    case WC_PUSHBUTTON:
    case WC_RADIOBUTTON:
    case WC_CHECKBOX:
    case WC_TEXT:
        xvt_vobj_get_title(press->win, title, sizeof title);
        break;
    default:
        toglbutn_get_title(press->win, title, sizeof title);
        break;
    }
    char id[32];
    std::snprintf(id, sizeof id, "%ld", (long)win);
    vr_set("gui.request.xvt-window-id", id);
    std::string request = std::string("toolbar.") + title;
    vr_setf("gui.request", request.c_str());
}

// The next word of text from *at (separators skipped first); *at moves
// past it. Empty at the end.
std::string NextWord(const char **at) {
    const char *p = *at + std::strspn(*at, kSeparators);
    size_t n = std::strcspn(p, kSeparators);
    *at = p + n;
    return std::string(p, n);
}

void OpenRequest(WINDOW window, const char *args) {
    std::string name = NextWord(&args);
    if (name.empty())
        return;
    NextWord(&args);  // skipped, whatever it says
    std::string var = NextWord(&args);
    WINDOW made = wf_new(name.c_str(), nullptr, nullptr, nullptr, 0);
    if (!made || var.empty())
        return;
    const char *prefix = wf_vars(made);
    if (prefix && *prefix) {
        std::string copy = prefix;  // the window may change before the set
        wf_set(window, var.c_str(), copy.c_str());
    }
}

}  // namespace

void gs_find_resources_beside_the_program(void) {
    if (std::getenv("UIDPATH"))
        return;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return;
    self[n] = '\0';
    std::string dir(self);
    dir.erase(dir.rfind('/') + 1);
    setenv("UIDPATH", (dir + "%U").c_str(), 1);
}

void gs_init(int argc, char **argv) {
    mmi_init(0, nullptr);
    vr_init(0);
    if (argc >= 1 && argv && argv[0])
        vr_set("gui.application-name", argv[0]);
    vr_set("gui.toolkit", "xvt");
    vr_set("gui.toolkit.version", "4.58");
    vr_set("gui.window-system", "motif");
    vr_set("gui.task-window", "#f");
    char menubar[16];
    std::snprintf(menubar, sizeof menubar, "#%d", 100);
    vr_set("gui.task-window.menubar", menubar);
    vr_listen("gui.request", gr_listen_request, nullptr);
    // Before any window built from a definition listens there.
    vr_listen("request", CountRequestSet, nullptr);
    requestCounted = true;
}

namespace {

bool NoteNoDisplay(XVT_ERRMSG msg, void *) {
    if (xvt_errmsg_get_msg_id(msg) != 57001)
        return false;
    noDisplay = true;
    return true;  // the program entry says it in its own words
}

}  // namespace

void gs_start(int argc, char **argv) {
    int menuBar = IdOf("gui.task-window.menubar", 0);
    int aboutBox = IdOf("gui.about-box", 1001);
    std::string base = TextOf("gui.short-application-name", argc > 0 && argv && argv[0] ? argv[0] : kDefaultName);
    std::string appName = TextOf("gui.application-name", kDefaultName);
    std::string title = TextOf("gui.task-window.title", kDefaultName);
    xvt_vobj_set_attr(NULL_WIN, ATTR_X_MOTIF_13004, 1);
    xvt_vobj_set_attr(NULL_WIN, ATTR_X_SHOW_TASK_WINDOW, 0);
    XVT_CONFIG config{(short)menuBar, (short)aboutBox, base.c_str(), appName.c_str(), title.c_str()};
    noDisplay = false;
    xvt_errmsg_push_handler(NoteNoDisplay, nullptr);
    xvt_app_create(argc, argv, 0, gs_task_window_handler, &config);
    xvt_errmsg_pop_handler();
}

bool gs_no_display(void) { return noDisplay; }

long gs_task_window_handler(WINDOW win, EVENT *ev) {
    if (!ev)
        return 0;
    switch (ev->type) {
    case E_CREATE:
        init_gui_color();
        tt_init(0);
        qw_init(0);
        timer_init();
        progress_init();
        wf_install_app_wide_event_hook(0);
        vr_setf("gui.event", "start");
        break;
    case E_DESTROY:
        vr_setf("gui.event", "kill");
        // The reverse order of their start: the event hook installed before
        // the tooltips comes back.
        qw_uninit();
        tt_uninit();
        break;
    case E_SIZE:
        if ((long)win == xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW))
            vr_setf("gui.event", "task-window-resize");
        break;
    case E_CLOSE:
        vr_setf("gui.request", "quit");
        break;
    case E_MOUSE_DOWN:
        if (ev->v.mouse.button == XVT_BUTTON_RIGHT)
            cm_request(win, ev->v.mouse.where, nullptr);
        break;
    case E_COMMAND:
        mn_handle_command(win, (int)ev->v.cmd.tag, ev->v.cmd.shift, 0, ev->v.cmd.control);
        break;
    case E_QUIT:
        if (ev->v.query) {
            vr_setf("gui.quit-ok", "#t");
            vr_setf("gui.event", "quit-request");
            if (QuitAllowed())
                xvt_app_allow_quit();
        } else {
            xvt_app_destroy();
        }
        break;
    case E_USER:
        if (ev->v.user.id == 900)
            ToolbarPressed(win, ev);
        break;
    default:
        break;
    }
    return 0;
}

void gr_listen_request(const char *, str_t *value, void *window) {
    if (!value)
        return;
    // A copy: listeners that run meanwhile may change the value.
    std::string text = str(value);
    const char *rest = text.c_str();
    std::string word = NextWord(&rest);
    WINDOW win = (WINDOW)window;
    // Whether this listener is the first window listener of this set.
    bool first = true;
    if (win && requestCounted) {
        first = requestTaken != requestSets;
        requestTaken = requestSets;
    }
    if (strcasecmp(word.c_str(), "quit") == 0) {
        if (win && (long)win != xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW))
            return;
        vr_set("gui.quit-ok", "#t");
        vr_setf("gui.event", "quit-request");
        if (!QuitAllowed())
            return;
        xvt_app_exit_status = 0;
        xvt_app_destroy();
    } else if (strcasecmp(word.c_str(), "hide") == 0 || strcasecmp(word.c_str(), "show") == 0) {
        if (win && xvt_win_is_valid(win))
            xvt_vobj_set_visible(win, strcasecmp(word.c_str(), "show") == 0);
    } else if (strcasecmp(word.c_str(), "open") == 0) {
        if (first)
            OpenRequest(win, rest);
    } else if (strcasecmp(word.c_str(), "define") == 0) {
        if (first)
            wd_define(rest);
    }
}
