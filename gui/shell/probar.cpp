// The progress window: window 172 with the framework's progress bar, fed by
// the interpreter's progress indicator through its hooks.
#include "gui/shell/probar.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "cmd/cmd.h"
#include "gui/framework/color.h"
#include "gui/framework/progress.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/services.h"
#include "platform/xvt/xvt_tx.h"
#include "platform/xvt/xvtcm.h"

namespace {

WINDOW Win(PROBAR bar) { return reinterpret_cast<WINDOW>(bar); }

const char *Text(const char *text) { return text ? text : ""; }

using Clock = std::chrono::steady_clock;
Clock::time_point vLastPump;

// The setters' pump, at most once per 50 ms: a download of a few
// milliseconds sets the window up and moves it a dozen times, and a pump
// for each (the server woken, its events run) would cost it a tenth of its
// time; the window still repaints and a press of Cancel is seen within 50
// ms of work. What a setter drew goes out with the next pump, but a new
// title, action or subject (a new operation in the window) goes out at
// once.
void Pump(bool now_too = false) {
    Clock::time_point now = Clock::now();
    if (!now_too && now - vLastPump < std::chrono::milliseconds(50))
        return;
    vLastPump = now;
    EventsZRN();
}

// Each download opens the window anew with mostly the texts it shows: a
// text the window already shows is not sent again (false).
bool SetTitle(WINDOW w, const char *text) {
    char shown[512];
    text = Text(text);
    if (std::strlen(text) < sizeof shown - 1 && xvt_vobj_get_title(w, shown, sizeof shown) &&
        std::strcmp(shown, text) == 0)
        return false;
    xvt_vobj_set_title(w, text);
    return true;
}

bool SetCtlTitle(PROBAR bar, int id, const char *text) {
    if (bar)
        if (WINDOW ctl = xvt_win_get_ctl(Win(bar), id))
            return SetTitle(ctl, text);
    return false;
}

COLOR Background() { return gui_color("progress", "background"); }

}  // namespace

WINDOW probar_window(PROBAR bar) { return Win(bar); }

WINDOW probar_bar(PROBAR bar) { return bar ? xvtcm_get_ctl_window(Win(bar), PROBAR_BAR_ID) : nullptr; }

long W_LOAD_PROGRESS_eh(WINDOW win, EVENT *ev) {
    if (xvtcm_parent_event(win, ev))
        return 0;
    switch (ev->type) {
    case E_CREATE:
        progress_create(PROBAR_BAR_ID, PROBAR_BAR_LEFT, PROBAR_BAR_TOP, PROBAR_BAR_RIGHT, PROBAR_BAR_BOTTOM, 2048, 0,
                        win, 0, 0, "Load Progress Bar");
        xvt_dwin_clear(win, Background());
        break;
    case E_UPDATE:
        xvt_dwin_set_back_color(win, Background());
        xvt_dwin_clear(win, Background());
        break;
    case E_CLOSE:
        HaltButtonPushed();
        break;
    case E_CONTROL:
        if (ev->v.ctl.id == PROBAR_CTL_CANCEL)
            HaltButtonPushed();
        break;
    case E_DESTROY:
        return 0;
    default:
        break;
    }
    xvt_tx_process_event(win, ev);
    return 0;
}

PROBAR probar_create(const char *title, const char *) {
    WIN_DEF *def = xvt_res_get_win_def(PROBAR_WIN_RID);
    if (!def)
        return nullptr;
    def->flags &= ~(long)WSF_ICONIZED;
    WINDOW task = reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
    WINDOW win = xvt_win_create_def(def, task, EM_ALL, W_LOAD_PROGRESS_eh, 0);
    if (win)
        xvt_dwin_clear(win, Background());
    gui_place_title_bar_boxes(0);
    xvt_res_free_win_def(def);
    if (win)
        xvt_vobj_set_title(win, Text(title));
    // A halt already asked for unwinds from the pump: the window would then
    // belong to nobody.
    try {
        EventsZRN();
    } catch (...) {
        if (win)
            xvt_vobj_destroy(win);
        throw;
    }
    if (win) {
        // Shown at once, whenever the setters' next pump comes: an operation
        // of a few tens of milliseconds may end before it (the toolkit's own
        // pump unwinds nothing).
        xvt_vobj_set_visible(win, true);
        xvt_app_process_pending_events();
    }
    return reinterpret_cast<PROBAR>(win);
}

void probar_set_window_title(PROBAR bar, const char *text) { Pump(bar && SetTitle(Win(bar), text)); }

void probar_set_action(PROBAR bar, const char *text) { Pump(SetCtlTitle(bar, PROBAR_CTL_ACTION, text)); }

void probar_set_subject(PROBAR bar, const char *text) { Pump(SetCtlTitle(bar, PROBAR_CTL_SUBJECT, text)); }

void probar_set_bar_postfix_text(PROBAR bar, const char *text) {
    SetCtlTitle(bar, PROBAR_CTL_POSTFIX, text);
    Pump();
}

void probar_set_est_time_left(PROBAR bar, const char *text) {
    SetCtlTitle(bar, PROBAR_CTL_TIME_LEFT, text);
    Pump();
}

void probar_set_bar_prompt(PROBAR bar, const char *text) {
    if (WINDOW ctl = probar_bar(bar))
        progress_set_label(ctl, Text(text));
    Pump();
}

void probar_set_range(PROBAR bar, long low, long high) {
    if (WINDOW ctl = probar_bar(bar)) {
        const ProgressModel *m = progress_model(ctl);
        if (!m || m->low != (int)low || m->high != std::max((int)low, (int)high))
            progress_set_range(ctl, (int)low, (int)high);
    }
    Pump();
}

void probar_set_new_position(PROBAR bar, long position) {
    if (WINDOW ctl = probar_bar(bar)) {
        // At its lower bound a set moves the bar's bouncing block: a sign
        // of life, so it is always drawn.
        const ProgressModel *m = progress_model(ctl);
        int value = (int)std::clamp<long>(position, m ? m->low : 0, m ? m->high : 0);
        if (!m || value != m->value || value == m->low)
            progress_set(ctl, (int)position);
    }
    Pump();
}

void probar_enable_cancel_button(PROBAR bar, int show) {
    if (bar)
        if (WINDOW ctl = xvt_win_get_ctl(Win(bar), PROBAR_CTL_CANCEL)) {
            xvt_vobj_set_enabled(ctl, show != 0);
            xvt_vobj_set_visible(ctl, show != 0);
        }
    Pump();
}

void probar_display_est_time_left_prompt(PROBAR bar, int show) {
    SetCtlTitle(bar, PROBAR_CTL_TIME_PROMPT, show ? "Estimated time left:" : "");
}

void probar_close(PROBAR bar, const char *) {
    if (bar)
        xvt_vobj_destroy(Win(bar));
}

void probar_install_hooks(void) {
    shell_hooks.probar_create = probar_create;
    shell_hooks.probar_set_window_title = probar_set_window_title;
    shell_hooks.probar_set_action = probar_set_action;
    shell_hooks.probar_set_subject = probar_set_subject;
    shell_hooks.probar_display_est_time_left_prompt = probar_display_est_time_left_prompt;
    shell_hooks.probar_set_est_time_left = probar_set_est_time_left;
    shell_hooks.probar_enable_cancel_button = probar_enable_cancel_button;
    shell_hooks.probar_set_range = probar_set_range;
    shell_hooks.probar_set_new_position = probar_set_new_position;
    shell_hooks.probar_close = probar_close;
}
