// The toolkit's application life cycle: the choice of back end, the task
// window and its event loop, the quit protocol, the end of the process, the
// toolkit attributes, the application-wide event hook and the error-message
// handlers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/xvt/xvt_be.h"

// Keeps the application-wide state behind the toolkit and runs the program from start to exit.
// Creation opens a back end, makes it current through xvtBe, sets up the task window, sends it
// E_CREATE and then stays in the back end's event loop until xvt_be_loop_end is set. Quitting is a
// two-step exchange with the task window, tied together by two flags, and destruction tears down
// the windows before the back end and ends the process. Attributes come from live state, the back
// end, a window's own map or a global map, in an order that depends on the attribute.
int xvt_app_exit_status = 0;
const XvtBackEnd *xvtBe = &xvt_be_recording;
bool xvt_be_loop_end = false;

// Tests that asked for the recording back end keep it through xvt_app_create.
bool xvtKeepRecording = false;

namespace {

XVT_EVENT_HOOK eventHook = nullptr;
std::map<long, long> globalAttrs;

// The context is handed back to fn unchanged on each report; nothing here frees it.
struct Handler {
    XVT_ERRMSG_HANDLER fn;
    void *context;
};
std::vector<Handler> errHandlers;

// Set only while the asking E_QUIT is being delivered, so xvt_app_allow_quit can tell an answer
// from a call made on its own.
bool inQuitQuery = false;
bool quitAllowed = false;

}  // namespace

struct XvtErrmsg {
    int severity;
    unsigned long id;
    std::string text;
};

// Null text gives an empty string, and a null buf or a size below 1 leaves everything untouched.
// With size 5, "window" has 6 characters, is cut to 4 and arrives as "wind" plus the terminator.
void xvt_be_copy_text(char *buf, long size, const char *text) {
    if (!buf || size <= 0)
        return;
    size_t n = text ? strlen(text) : 0;
    if (n > (size_t)size - 1)
        n = (size_t)size - 1;
    // memcpy must not be given a null pointer, even for zero bytes, and text may be null here.
    if (n)
        memcpy(buf, text, n);
    buf[n] = '\0';
}

// A negative len means the whole string. For "hello", len 3 gives 3, while -1 and 9 both give 5.
// The text must be null-terminated even when len is given, because strlen runs first.
int xvt_be_text_len(const char *text, int len) {
    if (!text)
        return 0;
    size_t n = strlen(text);
    if (len >= 0 && (size_t)len < n)
        n = (size_t)len;
    return n > 32767 ? 32767 : (int)n;
}

// --- Error messages ------------------------------------------------------------------

int xvt_errmsg_get_sev_id(XVT_ERRMSG msg) { return msg ? msg->severity : 0; }
unsigned long xvt_errmsg_get_msg_id(XVT_ERRMSG msg) { return msg ? msg->id : 0; }
// The pointer belongs to the message and is valid only as long as the message is.
const char *xvt_errmsg_get_text(XVT_ERRMSG msg) { return msg ? msg->text.c_str() : ""; }

void xvt_errmsg_push_handler(XVT_ERRMSG_HANDLER handler, void *context) {
    errHandlers.push_back(Handler{handler, context});
}

void xvt_errmsg_pop_handler(void) {
    if (!errHandlers.empty())
        errHandlers.pop_back();
}

// Only the handler on top of the stack is asked; those below it are not tried. When it returns
// false, or there is none, or its function is null, the message goes to stderr.
void xvt_errmsg_report(int severity, unsigned long id, const char *text) {
    // The message lives on this stack frame, so a handler that needs it later must copy what it
    // wants.
    XvtErrmsg msg{severity, id, text ? text : ""};
    bool handled = false;
    if (!errHandlers.empty() && errHandlers.back().fn)
        handled = errHandlers.back().fn(&msg, errHandlers.back().context);
    if (!handled) {
        fprintf(stderr, "XVT error %lu: %s\n", id, msg.text.c_str());
        fflush(stderr);
    }
}

// --- Attributes ---------------------------------------------------------------------

long xvt_vobj_get_attr(WINDOW win, long attr) {
    switch (attr) {
    case ATTR_SCREEN_WINDOW:
        return (long)xvt_be_screen_window();
    case ATTR_TASK_WINDOW:
        return (long)xvt_be_task_window();
    case ATTR_EVENT_HOOK:
        return (long)eventHook;
    case ATTR_ERRMSG_HANDLER:
        return errHandlers.empty() ? 0 : (long)errHandlers.back().fn;
    case ATTR_SCREEN_HEIGHT:
        // The bottom edge serves as the height, and the right edge as the width, which holds while
        // the screen rectangle starts at 0,0.
        return xvt_be_screen_window()->rect.bottom;
    case ATTR_SCREEN_WIDTH:
        return xvt_be_screen_window()->rect.right;
    case ATTR_X_DISPLAY:
    case ATTR_X_WIDGET:
    case ATTR_NATIVE_WINDOW:
    case ATTR_DISPLAY_TYPE:
    case ATTR_CTL_BUTTON_HEIGHT:
    case ATTR_CTL_CHECKBOX_HEIGHT:
    case ATTR_CTL_STATIC_TEXT_HEIGHT:
    case ATTR_CTL_EDIT_HEIGHT:
    case ATTR_CTL_HSCROLL_HEIGHT:
    case ATTR_CTL_VSCROLL_WIDTH:
    case ATTR_CASCADE_STEP:
    case ATTR_FRAME_WIDTH:
    case ATTR_FRAME_HEIGHT:
    case ATTR_DOCFRAME_WIDTH:
    case ATTR_SMALL_TITLE_HEIGHT:
    case ATTR_TITLE_HEIGHT:
        return xvtBe->native_attr(xvt_win_is_valid(win) ? win : nullptr, attr);
    default:
        break;
    }
    // A window's own value wins, then the two colour defaults, then the global map. A live window
    // therefore reports white for an unset ATTR_BACK_COLOR even if a global value exists. The
    // screen window and invalid handles go straight to the global map.
    if (xvt_win_is_valid(win) && win->type != W_SCREEN) {
        auto it = win->attrs.find(attr);
        if (it != win->attrs.end())
            return it->second;
        if (attr == ATTR_BACK_COLOR)
            return (long)COLOR_WHITE;
        if (attr == ATTR_XOR_BACK_COLOR)
            return (long)win->tools.back_color;
    }
    auto it = globalAttrs.find(attr);
    if (it == globalAttrs.end())
        return attr == ATTR_CTL_CLOSED_HEIGHT     ? XVT_CTL_CLOSED_HEIGHT
               : attr == ATTR_FRAME_TITLE_FONT_RID ? XVT_FRAME_TITLE_FONT_RID
               : attr == ATTR_COLOR_DISPLAY        ? (xvtBe->native_attr(nullptr, ATTR_DISPLAY_TYPE) != 0)
                                                   : 0;
    return it->second;
}

void xvt_vobj_set_attr(WINDOW win, long attr, long value) {
    switch (attr) {
    case ATTR_SCREEN_WINDOW:
    case ATTR_TASK_WINDOW:
    case ATTR_X_DISPLAY:
    case ATTR_X_WIDGET:
    case ATTR_NATIVE_WINDOW:
    case ATTR_CTL_BUTTON_HEIGHT:
    case ATTR_CTL_CHECKBOX_HEIGHT:
    case ATTR_CTL_STATIC_TEXT_HEIGHT:
    case ATTR_CTL_EDIT_HEIGHT:
    case ATTR_CTL_HSCROLL_HEIGHT:
    case ATTR_CTL_VSCROLL_WIDTH:
    case ATTR_CASCADE_STEP:
    case ATTR_SCREEN_HEIGHT:
    case ATTR_SCREEN_WIDTH:
    case ATTR_FRAME_WIDTH:
    case ATTR_FRAME_HEIGHT:
    case ATTR_DOCFRAME_WIDTH:
    case ATTR_SMALL_TITLE_HEIGHT:
    case ATTR_TITLE_HEIGHT:
        return;  // the toolkit's own
    case ATTR_EVENT_HOOK:
        eventHook = (XVT_EVENT_HOOK)value;
        return;
    case ATTR_ERRMSG_HANDLER:
        // This replaces the top entry and drops its context rather than pushing, so the number of
        // pops a caller owes stays the same. Only an empty stack grows by one.
        if (errHandlers.empty())
            errHandlers.push_back(Handler{(XVT_ERRMSG_HANDLER)value, nullptr});
        else
            errHandlers.back() = Handler{(XVT_ERRMSG_HANDLER)value, nullptr};
        return;
    default:
        break;
    }
    if (xvt_win_is_valid(win) && win->type != W_SCREEN) {
        win->attrs[attr] = value;
        // Called after the value is stored, so that the back end finds the new one when it looks.
        xvtBe->tools_changed(win);
    } else {
        globalAttrs[attr] = value;
    }
}

// Without a hook the result is the same as from a hook that returns true.
bool xvt_be_call_hook(void *nativeEvent) { return eventHook ? eventHook(nativeEvent) : true; }

// --- Life cycle ---------------------------------------------------------------------

void xvt_app_create(int argc, char **argv, unsigned long, EVENT_HANDLER taskHandler, XVT_CONFIG *config) {
    const XvtBackEnd *be = xvtKeepRecording ? &xvt_be_recording : &xvt_be_motif;
    if (config)
        xvt_res_register_base_name(config->base_appl_name);
    // xvtBe is switched only after a successful open. On failure the previous back end stays
    // current, the task window is left as it was and no event is sent.
    if (!be->open(argc, argv, config))
        return;
    xvtBe = be;
    WINDOW task = xvt_be_task_window();
    task->handler = taskHandler;
    if (config) {
        task->title = config->taskwin_title ? config->taskwin_title : "";
        task->menuBar = config->menu_bar_ID;
    }
    xvtBe->win_create(task);
    if (task->menuBar > 0 && !task->menu) {
        task->menu = xvt_be_menu_for_window(task->menuBar);
        if (task->menu)
            xvtBe->menu_changed(task);
    }
    // The handler gets E_CREATE once the native window and the menu are in place, but before the
    // window is shown here.
    EVENT ev{};
    ev.type = E_CREATE;
    xvt_be_deliver(task, &ev);
    // Looked up after E_CREATE, so the handler can still keep the window hidden by setting the
    // attribute globally to 0. No entry counts as shown. The validity check covers a handler that
    // destroyed the task window.
    auto shown = globalAttrs.find(ATTR_X_SHOW_TASK_WINDOW);
    if (xvt_win_is_valid(task) && (shown == globalAttrs.end() || shown->second))
        xvt_vobj_set_visible(task, true);
    xvt_be_loop_end = false;
    xvtBe->run();
    xvt_be_loop_end = false;
}

void xvt_test_end_loop(void) { xvt_be_loop_end = true; }

// E_QUIT, asking: the task window may allow the quit, which then follows as
// E_QUIT telling it.
void xvt_be_quit_query(void) {
    WINDOW task = xvt_be_task_window();
    EVENT ev{};
    ev.type = E_QUIT;
    ev.v.query = true;
    inQuitQuery = true;
    quitAllowed = false;
    xvt_be_deliver(task, &ev);
    inQuitQuery = false;
    if (quitAllowed) {
        quitAllowed = false;
        ev.v.query = false;
        xvt_be_deliver(xvt_be_task_window(), &ev);
    }
}

// Inside a query this just records the answer, which keeps the telling E_QUIT from being nested in
// the asking one. Outside a query it sends the telling E_QUIT at once.
void xvt_app_allow_quit(void) {
    if (inQuitQuery) {
        quitAllowed = true;
        return;
    }
    EVENT ev{};
    ev.type = E_QUIT;
    ev.v.query = false;
    xvt_be_deliver(xvt_be_task_window(), &ev);
}

void xvt_app_destroy(void) {
    // Every window gets its E_DESTROY: the other top windows first, the task
    // window (with its children) last.
    WINDOW task = xvt_be_task_window();
    // A copy of the list, so destroying windows cannot disturb the iteration. Children are kept in
    // creation order, so walking backwards destroys the newest first.
    std::vector<WINDOW> tops = xvt_be_screen_window()->children;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (*it != task)
            xvt_vobj_destroy(*it);
    xvt_vobj_destroy(task);
    // The back end closes only after the windows are gone, since destroying them still needs it.
    xvtBe->close();
    fflush(nullptr);
    // exit, not _exit: the streams are flushed and closed on the way out.
    std::exit(xvt_app_exit_status);
}
