// The toolbar control: its list of controls, their places, and the press
// of a button turned into the toolbar's user event to its parent.
#include "platform/xvt/xvt_toolbar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvtcm.h"

namespace {

// Places buttons and spacers one behind the other and keeps them in a list in the order they were
// added. A completed press comes to toolbar_eh as E_CONTROL from the button and goes on to the
// bar's parent as a user event with a TOOLBAR_EVENT. Controls can be destroyed without the list
// being told: St drops dead entries before the list is changed or walked for layout, while
// look-ups go through Found and check the entry they hit.
const char kKind[] = "toolbar";
const char kSpacerKind[] = "spacer";

struct Item {
    WINDOW win;
    int kind, id;
    // Owns the text that toolbar_get_description hands out.
    std::string description;
};
struct State {
    std::vector<Item> items;
};

// Removes entries whose window is gone and keeps the order of the rest, because the last one
// decides where the next control goes.
State *St(WINDOW tb) {
    if (!toolbar_is_toolbar(tb))
        return nullptr;
    State *st = xvtcm_state<State>(tb);
    if (st) {
        auto &v = st->items;
        v.erase(std::remove_if(v.begin(), v.end(), [](const Item &i) { return !xvt_win_is_valid(i.win); }),
                v.end());
    }
    return st;
}

// The state for a look-up, which checks only the item it finds.
State *Found(WINDOW tb) { return toolbar_is_toolbar(tb) ? xvtcm_state<State>(tb) : nullptr; }

// The height left between equal margins at top and bottom: a bar of 40 with topOffset 3 gives 34.
// Without a usable height the size is 37.
short ButtonSize(WINDOW tb) {
    const XvtProps *p = xvtcm_get_props(tb);
    if (p->hasHeight && p->barHeight - 2 * p->topOffset > 0)
        return (short)(p->barHeight - 2 * p->topOffset);
    return 37;
}

long SpacerEh(WINDOW, EVENT *) { return 0; }

long Own(WINDOW tb, EVENT *ev) { return toolbar_eh(tb, ev); }

}  // namespace

bool toolbar_is_toolbar(WINDOW win) {
    const char *kind = xvtcm_get_kind(win);
    return kind && !strcmp(kind, kKind);
}

WINDOW toolbar_create(int id, const RCT *rct, const char *const *props, int propCount, WINDOW parent, long appData,
                      long flags, const char *text, EVENT_HANDLER eh) {
    std::vector<const char *> list;
    for (int i = 0; props && i < propCount; i++)
        list.push_back(props[i]);
    // The separate text becomes the title only when the property list is empty.
    if (list.empty())
        list.push_back(text ? text : "");
    WINDOW tb = xvtcm_create(id, rct, flags, appData, parent, list.data(), (int)list.size(), Own, kKind);
    if (tb && eh)
        xvtcm_set_handler(tb, eh);
    return tb;
}

long toolbar_eh(WINDOW tb, EVENT *ev) {
    if (!toolbar_is_toolbar(tb) || !ev)
        return 0;
    xvtcm_eh_start(tb, ev);
    switch (ev->type) {
    case E_CREATE:
        xvtcm_adjust_ctools(tb);
        break;
    case E_UPDATE: {
        RCT r;
        xvt_vobj_get_client_rect(tb, &r);
        DRAW_CTOOLS saved, t;
        xvt_dwin_get_draw_ctools(tb, &saved);
        t = saved;
        // No outline, only the fill.
        t.pen.pat = PAT_HOLLOW;
        t.brush = CBRUSH{PAT_SOLID, xvtcm_get_props(tb)->fillColor};
        t.mode = M_COPY;
        xvt_dwin_set_draw_ctools(tb, &t);
        xvt_dwin_draw_rect(tb, &r);
        xvt_dwin_set_draw_ctools(tb, &saved);
        break;
    }
    case E_CONTROL: {
        State *st = St(tb);
        WINDOW parent = xvt_vobj_get_parent(tb);
        // Only toggle buttons placed directly on this bar are passed on; E_CONTROL from any other
        // control ends here.
        if (!st || !toglbutn_is_button(ev->v.ctl.win) || xvt_vobj_get_parent(ev->v.ctl.win) != tb)
            break;
        // A local record, so the receiver must copy what it wants to keep. The state is read after
        // the release, so a push button reports 0.
        TOOLBAR_EVENT rec{ev->v.ctl.id, ev->v.ctl.win, toglbutn_get_state(ev->v.ctl.win)};
        EVENT u{};
        u.type = E_USER;
        u.v.user.id = xvtcm_get_id(tb);
        u.v.user.ptr = &rec;
        // Finished before the dispatch, because the parent's handler may destroy the toolbar.
        xvtcm_eh_end(tb, ev);
        if (xvt_win_is_valid(parent))
            xvt_win_dispatch_event(parent, &u);
        return 0;
    }
    default:
        break;
    }
    xvtcm_eh_end(tb, ev);
    return 0;
}

WINDOW toolbar_add_control(WINDOW tb, int kind, int id, int pictureId, const char *text, const char *description) {
    State *st = St(tb);
    if (!st || (kind != TOOLBAR_PICTURE && kind != TOOLBAR_TOGGLE && kind != TOOLBAR_SPACER))
        return nullptr;
    const XvtProps *p = xvtcm_get_props(tb);
    short size = ButtonSize(tb);
    // The loop leaves at behind the last control, as it really lies. With leftStart 4, leftOffset
    // 2 and size 34, the first button covers 4 to 38 and the second starts at 40.
    long at = p->leftStart;
    for (const Item &i : st->items) {
        RCT o;
        xvt_vobj_get_outer_rect(i.win, &o);
        at = (p->vertical && !p->horizontal ? o.bottom : o.right) + p->leftOffset;
    }
    // Measured along the bar, so on a vertical bar it is the height of the control.
    short width = kind == TOOLBAR_SPACER ? (short)TOOLBAR_SPACER_WIDTH : size;
    RCT r;
    // A bar marked both vertical and horizontal counts as horizontal. On a vertical one topOffset
    // is the distance from the left edge.
    if (p->vertical && !p->horizontal)
        xvt_rect_set(&r, p->topOffset, (int)at, p->topOffset + size, (int)at + width);
    else
        xvt_rect_set(&r, (int)at, p->topOffset, (int)at + width, p->topOffset + size);
    WINDOW w = nullptr;
    if (kind == TOOLBAR_SPACER) {
        const char *props[] = {text ? text : ""};
        w = xvtcm_create(id, &r, 0, 0, tb, props, 1, SpacerEh, kSpacerKind);
    } else {
        char title[32];
        // Picture 12 gives the title "#12", which toglbutn_title_id turns back into 12.
        snprintf(title, sizeof title, "#%d", pictureId);
        const char *push[] = {title, "STATE=PUSH"};
        // The count decides the sort of button: 2 passes on STATE=PUSH, 1 hides it and makes a
        // toggle.
        w = toglbutn_create(id, &r, push, kind == TOOLBAR_PICTURE ? 2 : 1, tb, 0, 0, nullptr);
    }
    // A control that could not be made is not listed, and null is returned.
    if (w)
        st->items.push_back(Item{w, kind, id, description ? description : ""});
    return w;
}

void toolbar_del_controls(WINDOW tb) {
    State *st = St(tb);
    if (!st)
        return;
    std::vector<Item> items;
    // The list is emptied first, so that a handler run by the destruction finds no entries half
    // gone and cannot change the list being walked.
    items.swap(st->items);
    for (const Item &i : items)
        xvt_vobj_destroy(i.win);
    xvt_dwin_invalidate_rect(tb, nullptr);
}

WINDOW toolbar_get_ctl_window(WINDOW tb, int id) {
    State *st = Found(tb);
    if (!st)
        return nullptr;
    for (const Item &i : st->items)
        if (i.id == id && i.kind != TOOLBAR_SPACER && xvt_win_is_valid(i.win))
            return i.win;
    // Controls the application put there itself.
    WINDOW w = xvtcm_get_ctl_window(tb, id);
    const char *kind = xvtcm_get_kind(w);
    // A spacer is not given out even when its id matches.
    return kind && strcmp(kind, kSpacerKind) ? w : nullptr;
}

// The result points into the list's own string, so adding or deleting controls can make it stale;
// a caller that keeps it must copy it. An unknown id or a spacer gives "".
const char *toolbar_get_description(WINDOW tb, int id) {
    State *st = Found(tb);
    if (st)
        for (const Item &i : st->items)
            if (i.id == id && i.kind != TOOLBAR_SPACER && xvt_win_is_valid(i.win))
                return i.description.c_str();
    return "";
}

void toolbar_show(WINDOW tb) {
    if (toolbar_is_toolbar(tb))
        xvt_vobj_set_visible(tb, true);
}

void toolbar_hide(WINDOW tb) {
    if (toolbar_is_toolbar(tb))
        xvt_vobj_set_visible(tb, false);
}
