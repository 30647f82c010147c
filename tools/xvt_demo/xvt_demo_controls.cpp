// The demo's second window: layer III's controls at work. A toolbar of
// picture buttons (their faces drawn here, as an application does) and a
// toggle button, a status bar that names the button under the pointer, and
// a wrapping text pane that logs every press and keeps its end in view.
#include <cstdio>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_statbar.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvt_toolbar.h"
#include "platform/xvt/xvt_tx.h"
#include "platform/xvt/xvtcm.h"

// Builds one window from three child parts and ties them together by events. The open routine
// creates the toolbar, the status bar and the text pane inside a hidden window, then shows it.
// Face takes over painting and the pointer's enter and leave events of each button and leaves the
// rest to the stock toggle-button handler. A press comes back to Window as a user event carrying
// the toolbar's id and is logged in the pane. The handlers reach the status bar and the pane
// through two file-level handles that the open routine fills.
WINDOW xvt_demo_controls_open(void);

namespace {

WINDOW bar = nullptr;
TXEDIT pane = BAD_TXEDIT;

struct Button {
    int id, kind;
    const char *label, *description;
};
// The row order is the order on the toolbar. The ids come back in press events and, by way of the
// control's title, in ButtonOf, so they must be distinct.
const Button kButtons[] = {
    {301, TOOLBAR_PICTURE, "Stop", "Stop program or command"},
    {304, TOOLBAR_PICTURE, "Go", "Continue execution (F5)"},
    {306, TOOLBAR_PICTURE, "Step", "Step (over function calls)"},
    {601, TOOLBAR_TOGGLE, "Cov", "Display code coverage"},
};

// Recovers the id from the control's title and searches the table for it. The answer is null for a
// control that has no row, and callers have to allow for that.
const Button *ButtonOf(WINDOW ctl) {
    char title[32];
    int id = toglbutn_title_id(toglbutn_get_title(ctl, title, sizeof title));
    for (const Button &b : kButtons)
        if (b.id == id)
            return &b;
    return nullptr;
}

// The face of a picture button: sunken while pressed or down, its label.
long Face(WINDOW ctl, EVENT *ev) {
    if (ev->type == E_USER && ev->v.user.id == XVTCM_USER_ENTER) {
        const Button *b = ButtonOf(ctl);
        statbar_set_title(bar, b ? b->description : nullptr);
        return 0;
    }
    if (ev->type == E_USER && ev->v.user.id == XVTCM_USER_LEAVE) {
        statbar_set_title(bar, nullptr);
        return 0;
    }
    // Only painting is replaced. Other events go to the stock handler, which keeps the button's
    // state.
    if (ev->type != E_UPDATE)
        return toglbutn_eh(ctl, ev);
    int state = toglbutn_get_state(ctl);
    // Any state other than up and disabled is drawn pressed, so a toggle that is on looks the same
    // as a button being held.
    bool sunken = state != TB_UP && state != TB_DISABLED;
    RCT r;
    xvt_vobj_get_client_rect(ctl, &r);
    DRAW_CTOOLS t;
    xvt_app_get_default_ctools(&t);
    t.pen = CPEN{1, PAT_SOLID, P_SOLID, sunken ? COLOR_DKGRAY : COLOR_WHITE};
    t.brush = CBRUSH{PAT_SOLID, sunken ? COLOR_GRAY : COLOR_LTGRAY};
    xvt_dwin_set_draw_ctools(ctl, &t);
    xvt_dwin_draw_rect(ctl, &r);
    const Button *b = ButtonOf(ctl);
    if (b) {
        xvt_dwin_set_font_family(ctl, "helvetica");
        xvt_dwin_set_font_size(ctl, 10);
        int w = xvt_dwin_get_text_width(ctl, b->label, -1);
        xvt_dwin_set_fore_color(ctl, COLOR_BLACK);
        // Centres the label and moves it one pixel right and down when sunken. In a client area 40
        // wide and 36 high, a label 20 wide starts at x 10, y 22, or at 11, 23 when pressed.
        xvt_dwin_draw_text(ctl, (r.right - w) / 2 + (sunken ? 1 : 0), r.bottom / 2 + 4 + (sunken ? 1 : 0),
                           b->label, -1);
    }
    return 0;
}

long Window(WINDOW win, EVENT *ev) {
    // The control layer sees each event first; what it takes must not reach the code below.
    if (xvtcm_parent_event(win, ev))
        return 0;
    switch (ev->type) {
    case E_UPDATE:
        if (!xvt_tx_is_scroll_update(win))
            xvt_dwin_clear(win, COLOR_WHITE);
        break;
    case E_USER:
        // 900 is the id given to toolbar_create, which tells its presses from other user events.
        if (ev->v.user.id == 900 && ev->v.user.ptr) {
            const TOOLBAR_EVENT *press = (const TOOLBAR_EVENT *)ev->v.user.ptr;
            const Button *b = ButtonOf(press->win);
            char line[160];
            snprintf(line, sizeof line, "Pressed %d (%s)%s", press->id, b ? b->description : "?",
                     press->state == TB_DOWN ? ": on" : "");
            xvt_tx_add_par(pane, -1, line);
            RCT v;
            xvt_tx_get_view(pane, &v);
            int l, a, d;
            XVT_FNTID f = xvt_tx_get_font(pane);
            xvt_font_get_metrics(f, &l, &a, &d);
            // The font id obtained above belongs to this code, so it is released once the metrics
            // are read.
            xvt_font_destroy(f);
            int e = xvt_tx_get_num_lines(pane) - (v.bottom - v.top) / (l + a + d) - xvt_tx_get_origin(pane);
            if (e > 0)
                xvt_tx_scroll_vert(pane, -e);
        }
        break;
    case E_CLOSE:
        xvt_vobj_destroy(win);
        // Returns at once so that the text layer is not handed an event for a window already
        // destroyed.
        return 0;
    default:
        break;
    }
    xvt_tx_process_event(win, ev);
    return 0;
}

}  // namespace

WINDOW xvt_demo_controls_open(void) {
    RCT r;
    // The window is 420 by 280, and the child rectangles below are laid out for that size: toolbar
    // 0 to 43, pane 48 to 248, status bar 252 to 280.
    xvt_rect_set(&r, 700, 20, 1120, 300);
    WINDOW win = xvt_win_create(W_DOC, &r, "XVT Demo: controls", 0, nullptr, WSF_INVISIBLE | WSF_CLOSE, EM_ALL,
                                Window, 0);
    if (!win)
        return nullptr;
    static const char *const toolbarProps[] = {"Demo toolbar", "HORIZONTAL=TRUE", "LEFT_OFFSET=0",
                                               "LEFT_START=6", "FILL_COLOR=LTGRAY", "TOP_OFFSET=3", "HEIGHT=43"};
    xvt_rect_set(&r, 0, 0, 420, 43);
    // The 7 is the number of strings in toolbarProps and has to change with it.
    WINDOW tb = toolbar_create(900, &r, toolbarProps, 7, win, 0, 143, "", nullptr);
    for (const Button &b : kButtons) {
        if (b.kind == TOOLBAR_TOGGLE)
            toolbar_add_control(tb, TOOLBAR_SPACER, 0, 0, "", "");
        WINDOW ctl = toolbar_add_control(tb, b.kind, b.id, b.id, "", b.description);
        xvtcm_set_handler(ctl, Face);
    }
    static const char *const statbarProps[] = {"", "DEFAULT_TEXT=\"Point at a button\"", "LEFT_OFFSET=8",
                                               "FILL_COLOR=LTGRAY", "TEXT_COLOR=BLACK"};
    xvt_rect_set(&r, 0, 252, 420, 280);
    bar = statbar_create(901, &r, statbarProps, 5, win, 143, "");
    xvt_rect_set(&r, 4, 48, 416, 248);
    pane = xvt_tx_create(win, &r, TX_BORDER | TX_WRAP, nullptr, 3);
    xvt_tx_add_par(pane, -1, "Presses of the toolbar's buttons are logged here; the pane wraps long lines and "
                             "keeps its last line in view.");
    xvt_vobj_set_visible(win, true);
    return win;
}
