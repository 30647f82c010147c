// The toggle-button control on the custom-control manager: its state, the
// press, and a plain face for buttons whose application draws none.
#include "platform/xvt/xvt_toglbutn.h"

#include <cctype>
#include <cstring>

#include "platform/xvt/xvtcm.h"

namespace {

// Runs a button whose state and press live in a Model kept by the control manager. Events reach
// toglbutn_eh through Own or from an application's handler; a left press starts tracking, and the
// release decides by the pointer's place whether the state changes and the parent gets E_CONTROL.
// Face paints the current state on update, and each change of state or title invalidates the
// window to bring that about.
const char kKind[] = "toglbutn";

struct Model {
    int state;
    // True from an accepted press until its release, or until toglbutn_set_state changes the
    // state.
    bool tracking;
};

// Null for any other control, so the cast is made only on a toggle button's model.
Model *M(WINDOW ctl) {
    if (!toglbutn_is_button(ctl))
        return nullptr;
    return (Model *)xvtcm_get_model(ctl, sizeof(Model));
}

bool Inside(WINDOW ctl, PNT p) {
    RCT r;
    xvt_vobj_get_client_rect(ctl, &r);
    return xvt_rect_has_point(&r, p);
}

void Face(WINDOW ctl, int state) {
    RCT r;
    xvt_vobj_get_client_rect(ctl, &r);
    const XvtProps *p = xvtcm_get_props(ctl);
    DRAW_CTOOLS saved, t;
    xvt_dwin_get_draw_ctools(ctl, &saved);
    t = saved;
    t.pen = CPEN{1, PAT_SOLID, P_SOLID, COLOR_BLACK};
    t.brush = CBRUSH{PAT_SOLID, p->fillColor};
    t.mode = M_COPY;
    // The two disabled states are the highest numbers, so one comparison covers both.
    t.fore_color = state >= TB_DISABLED ? COLOR_GRAY : p->textColor;
    t.opaque_text = false;
    xvt_dwin_set_draw_ctools(ctl, &t);
    xvt_dwin_draw_rect(ctl, &r);
    bool sunken = state == TB_PRESSED || state == TB_DOWN || state == TB_DOWN_PRESSED || state == TB_DOWN_DISABLED;
    // Light at the top left when raised, at the bottom right when sunken.
    CPEN light{1, PAT_SOLID, P_SOLID, COLOR_WHITE}, dark{1, PAT_SOLID, P_SOLID, COLOR_DKGRAY};
    // Right and bottom lie just outside the rectangle, so the edges are drawn one pixel further
    // in.
    short b = (short)(r.bottom - 1), rt = (short)(r.right - 1);
    xvt_dwin_set_cpen(ctl, sunken ? &dark : &light);
    xvt_dwin_draw_set_pos(ctl, PNT{b, r.left});
    xvt_dwin_draw_line(ctl, PNT{r.top, r.left});
    xvt_dwin_draw_line(ctl, PNT{r.top, rt});
    xvt_dwin_set_cpen(ctl, sunken ? &light : &dark);
    // Goes on from the top right corner where the first pen stopped, so the order of the four
    // lines matters.
    xvt_dwin_draw_line(ctl, PNT{b, rt});
    xvt_dwin_draw_line(ctl, PNT{b, r.left});
    char title[256];
    toglbutn_get_title(ctl, title, sizeof title);
    // A title such as "#12" names a picture and is not drawn as text.
    if (title[0] && toglbutn_title_id(title) < 0) {
        int l, a, d;
        xvt_dwin_get_font_metrics(ctl, &l, &a, &d);
        int w = xvt_dwin_get_text_width(ctl, title, -1);
        // The text moves one pixel right and down with a sunken face.
        int off = sunken ? 1 : 0;
        xvt_dwin_draw_text(ctl, (r.right - w) / 2 + off, (r.bottom - (a + d)) / 2 + a + off, title, -1);
    }
    xvt_dwin_set_draw_ctools(ctl, &saved);
}

void Redraw(WINDOW ctl) { xvt_dwin_invalidate_rect(ctl, nullptr); }

long Own(WINDOW ctl, EVENT *ev) { return toglbutn_eh(ctl, ev); }

}  // namespace

WINDOW toglbutn_create(int id, const RCT *rct, const char *const *labels, int labelCount, WINDOW parent,
                       long flags, long appData, EVENT_HANDLER eh) {
    static const char *const noTitle[] = {""};
    // The control is titled by its first label, so an empty list becomes one empty title.
    if (!labels || labelCount <= 0) {
        labels = noTitle;
        labelCount = 1;
    }
    WINDOW ctl = xvtcm_create(id, rct, flags, appData, parent, labels, labelCount, Own, kKind);
    // The application's handler is set after creation; until then Own handles the events.
    if (ctl && eh)
        xvtcm_set_handler(ctl, eh);
    return ctl;
}

bool toglbutn_is_button(WINDOW ctl) {
    const char *kind = xvtcm_get_kind(ctl);
    return kind && !strcmp(kind, kKind);
}

long toglbutn_eh(WINDOW ctl, EVENT *ev) {
    Model *m = M(ctl);
    if (!m || !ev)
        return 0;
    xvtcm_eh_start(ctl, ev);
    switch (ev->type) {
    case E_CREATE:
        xvtcm_adjust_ctools(ctl);
        break;
    case E_UPDATE:
        Face(ctl, m->state);
        break;
    case E_MOUSE_DOWN:
    case E_MOUSE_DBL:
        // The layer's grab would keep the pointer from other windows.
        xvt_win_release_pointer();
        // A double click counts as a press like any other, but a second press during tracking is
        // ignored.
        if (ev->v.mouse.button != XVT_BUTTON_LEFT || m->state >= TB_DISABLED || m->tracking)
            break;
        m->tracking = true;
        // The pressed state records where the press began, so that the release can go back or on
        // from it.
        m->state = m->state == TB_DOWN ? TB_DOWN_PRESSED : TB_PRESSED;
        Redraw(ctl);
        break;
    case E_MOUSE_UP: {
        if (!m->tracking)
            break;
        // Cleared before any of the exits below, so that each release ends the press.
        m->tracking = false;
        bool from = m->state == TB_DOWN_PRESSED;
        if (m->state != TB_PRESSED && m->state != TB_DOWN_PRESSED)
            break;  // set from outside meanwhile
        // Letting go outside cancels the press: the earlier state returns and the parent hears
        // nothing.
        if (!Inside(ctl, ev->v.mouse.where)) {
            m->state = from ? TB_DOWN : TB_UP;
            Redraw(ctl);
            break;
        }
        // A push button always comes back up; a toggle goes from up to down or from down to up.
        if (!toglbutn_is_toggle(ctl))
            m->state = TB_UP;
        else
            m->state = from ? TB_UP : TB_DOWN;
        Redraw(ctl);
        // The parent and the event are made ready, and the manager's end call made, before the
        // dispatch: the parent's handler may destroy this button, which is not touched afterwards.
        WINDOW parent = xvt_vobj_get_parent(ctl);
        EVENT c{};
        c.type = E_CONTROL;
        c.v.ctl.id = xvtcm_get_id(ctl);
        c.v.ctl.win = ctl;
        xvtcm_eh_end(ctl, ev);
        if (xvt_win_is_valid(parent))
            xvt_win_dispatch_event(parent, &c);
        return 0;
    }
    default:
        break;
    }
    xvtcm_eh_end(ctl, ev);
    return 0;
}

char *toglbutn_get_title(WINDOW ctl, char *buf, long size) {
    if (!toglbutn_is_button(ctl))
        return nullptr;
    return xvt_vobj_get_title(ctl, buf, size);
}

void toglbutn_set_title(WINDOW ctl, const char *title) {
    if (!toglbutn_is_button(ctl))
        return;
    xvt_vobj_set_title(ctl, title ? title : "");
    Redraw(ctl);
}

int toglbutn_get_state(WINDOW ctl) {
    Model *m = M(ctl);
    return m ? m->state : 0;
}

void toglbutn_set_state(WINDOW ctl, int state) {
    Model *m = M(ctl);
    // Setting the present state again does nothing and leaves a press under way alone.
    if (!m || state < TB_UP || state > TB_DOWN_DISABLED || m->state == state)
        return;
    m->state = state;
    // A real change drops the press, so its release sends no E_CONTROL.
    m->tracking = false;
    Redraw(ctl);
}

bool toglbutn_is_toggle(WINDOW ctl) {
    // Every button is a toggle unless its properties say STATE=PUSH.
    return toglbutn_is_button(ctl) && xvtcm_get_props(ctl)->state != XVT_STATE_PUSH;
}

int toglbutn_title_id(const char *title) {
    // The sign must be followed by a digit, so a lone "#" gives -1. The cast is needed because
    // isdigit takes no negative char values.
    if (!title || (title[0] != '#' && title[0] != '$') || !isdigit((unsigned char)title[1]))
        return -1;
    long v = 0;
    for (const char *p = title + 1; *p; p++) {
        if (!isdigit((unsigned char)*p))
            return -1;
        // "#12" runs through 1 to 12; "#12a" stops at the letter with -1.
        v = v * 10 + (*p - '0');
        if (v > 0x7FFFFFFF)
            return -1;
    }
    return (int)v;
}
