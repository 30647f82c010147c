// The toolbar strip of a cell window: the owner's button records (one tree
// by command that owns them, one by order of first addition that does not),
// the kit's toolbar control with the task toolbar's faces and handlers, the
// button states in the cell framework's own numbering, showing and hiding
// the strip, and the class-wide toolbar operations.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "gui/shell/cell/alive.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/cellwin.h"
#include "gui/shell/menu.h"
#include "gui/shell/toolbar.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvt_toolbar.h"
#include "platform/xvt/xvtcm.h"
#include "support/avl.h"
#include "support/error.h"

namespace {

int ByCommand(const void *key, const void *value) {
    int a = static_cast<const CellButtonRecord *>(key)->command;
    int b = static_cast<const CellButtonRecord *>(value)->command;
    return a < b ? -1 : a > b;
}

int ByOrder(const void *key, const void *value) {
    int a = static_cast<const CellButtonRecord *>(key)->order;
    int b = static_cast<const CellButtonRecord *>(value)->order;
    return a < b ? -1 : a > b;
}

CellButtonRecord *Find(CellData *r, int command) {
    if (!r)
        return nullptr;
    CellButtonRecord key{};
    key.command = command;
    return static_cast<CellButtonRecord *>(avl_find(r->buttons_by_command, &key, ByCommand));
}

// The kit's state for a record state.
int KitState(int kind, int state) {
    if (kind == CELL_BUTTON_TOGGLE) {
        switch (state) {
        case CELL_BUTTON_PRESSED: return TB_DOWN;
        case CELL_BUTTON_DISABLED: return TB_DISABLED;
        case CELL_BUTTON_DISABLED_PRESSED: return TB_DOWN_DISABLED;
        default: return TB_UP;
        }
    }
    return state == CELL_BUTTON_DISABLED || state == CELL_BUTTON_DISABLED_PRESSED ? TB_DISABLED : TB_UP;
}

struct AddContext {
    CellData *r;
    WINDOW last;
};

int AddButton(void *value, void *context) {
    CellButtonRecord *b = static_cast<CellButtonRecord *>(value);
    AddContext *c = static_cast<AddContext *>(context);
    WINDOW tb = c->r->toolbar;
    for (int i = 0; i < b->spacers; i++)
        if (WINDOW s = toolbar_add_control(tb, TOOLBAR_SPACER, 0, 0, "", ""))
            c->last = s;
    int picture = b->command >= 1000 && b->command <= 1999 ? 900 : b->command;
    if (b->kind != CELL_BUTTON_PICTURE && b->kind != CELL_BUTTON_TOGGLE)
        Death("toolbar button type not supported");
    WINDOW ctl = toolbar_add_control(tb, b->kind, b->command, picture, "", DescriptionFButtonID(picture));
    if (!ctl)
        return 1;
    xvtcm_set_handler(ctl, my_picbutton_eh);
    if (picture != b->command) {
        char title[24];
        snprintf(title, sizeof title, "$%d", b->command);
        toglbutn_set_title(ctl, title);
    }
    toglbutn_set_state(ctl, KitState(b->kind, b->state));
    c->last = ctl;
    return 1;
}

// Visits the alive cell windows of the class with fn(window, record, extra).
struct ClassWalk {
    void (*fn)(WINDOW, CellData *, intptr_t);
    intptr_t extra;
};

void ClassStep(WINDOW win, void *data) {
    ClassWalk *w = static_cast<ClassWalk *>(data);
    if (CellData *r = cell_data_of_window(win))
        w->fn(win, r, w->extra);
}

void ShowOrHide(WINDOW win, CellData *r, intptr_t shown) {
    if ((r->toolbar_state == 1 && shown) || (r->toolbar_state == 2 && !shown))
        cell_toggle_toolbar(win);
}

void DoControls(WINDOW win, CellData *, intptr_t) { UpdateToolbarControls(win); }

void InvalidateIfAny(WINDOW win, int left, int top, int right, int bottom) {
    if (left >= right || top >= bottom)
        return;
    RCT r;
    xvt_rect_set(&r, left, top, right, bottom);
    xvt_dwin_invalidate_rect(win, &r);
}

}  // namespace

CellButtonRecord *cell_add_button_record(CellData *r, int kind, int command, int spacers, int state,
                                         CellButtonAction action) {
    if (!r)
        return nullptr;
    CellButtonRecord *b = Find(r, command);
    if (!b) {
        b = static_cast<CellButtonRecord *>(calloc(1, sizeof *b));
        if (!b)
            Death("Out of memory (inserting an item)\n");
        CellButtonRecord *largest = static_cast<CellButtonRecord *>(avl_largest(r->buttons_in_order));
        b->order = largest ? largest->order + 1 : 0;
        b->command = command;
        r->buttons_by_command = avl_insert(r->buttons_by_command, b, ByCommand);
        r->buttons_in_order = avl_insert(r->buttons_in_order, b, ByOrder);
    }
    b->kind = kind;
    b->spacers = spacers;
    b->state = state;
    b->action = action;
    return b;
}

WINDOW cell_create_toolbar(WINDOW win, CellData *r, void *) {
    if (!r)
        return win;
    RCT rect;
    xvt_rect_set(&rect, 0, 0, 330, r->toolbar_height - 2);
    r->toolbar = toolbar_create(CELL_TOOLBAR_ID, &rect, ToolbarProplist, ToolbarPropcount, win, 0, 143, "",
                                my_toolbar_eh);
    cell_add_buttons_to_toolbar(r);
    return win;
}

void cell_add_buttons_to_toolbar(CellData *r) {
    if (!r || !r->toolbar)
        return;
    AddContext c{r, nullptr};
    avl_contexed_sequential_walk(r->buttons_in_order, AddButton, &c);
    int veto = 0;
    if (c.last) {
        CellCallback *s = cell_call_back_slot(r, CELL_CB_BUTTON_ROW_VETO);
        if (s && s->function)
            veto = reinterpret_cast<int (*)(CellData *, void *)>(s->function)(r, s->data);
    }
    if (c.last && !veto) {
        RCT outer;
        xvt_vobj_get_outer_rect(c.last, &outer);
        r->buttons_length = outer.right + 4;
    } else {
        r->buttons_length = 0;
    }
}

void cell_clear_toolbar(CellData *r) {
    if (!r)
        return;
    if (r->toolbar)
        toolbar_del_controls(r->toolbar);
    r->buttons_in_order = avl_destroy_tree(r->buttons_in_order, nullptr);
    r->buttons_by_command = avl_destroy_tree(r->buttons_by_command, free);
}

WINDOW cell_process_toolbar_event(WINDOW win, EVENT *ev) {
    if (!ev || ev->type != E_USER || ev->v.user.id != CELL_TOOLBAR_ID || !ev->v.user.ptr)
        return win;
    int command = static_cast<const TOOLBAR_EVENT *>(ev->v.user.ptr)->id;
    if (IgnoreButtonCommand(command)) {
        xvt_scr_beep();
        return win;
    }
    CellButtonRecord *b = Find(cell_data_of_window(win), command);
    if (b && b->action)
        b->action(win, ev, command);
    return win;
}

void cell_toggle_toolbar(WINDOW win) {
    CellData *r = cell_data_of_window(win);
    if (!r || (r->toolbar_state != 1 && r->toolbar_state != 2))
        return;
    RCT client;
    xvt_vobj_get_client_rect(win, &client);
    int d;
    if (r->toolbar_state == 1) {
        if (r->toolbar)
            xvt_vobj_set_visible(r->toolbar, true);
        r->toolbar_state = 2;
        d = r->toolbar_height;
    } else {
        if (r->toolbar)
            xvt_vobj_set_visible(r->toolbar, false);
        r->toolbar_state = 1;
        d = -r->toolbar_height;
    }
    int32_t id = r->window_id;
    cell_set_attribute(r, CELL_ATTR_ORIGIN_Y, r->origin_y + d);
    EVENT ev{};
    ev.type = E_SIZE;
    ev.v.size.height = xvt_coord((long)client.bottom - client.top + d);
    ev.v.size.width = xvt_coord((long)client.right - client.left);
    xvt_win_dispatch_event(win, &ev);
    if (alive_window_from_window_id(id) != win || !(r = cell_data_of_window(win)))
        return;
    CellArea *a = r->area;
    RCT first, last;
    if (!a || a->nx < 1 || a->ny < 1 || !cell_get_rectangle_from_area_indices(a, &first, 0, 0) ||
        !cell_get_rectangle_from_area_indices(a, &last, a->nx - 1, a->ny - 1)) {
        xvt_dwin_invalidate_rect(win, nullptr);
        return;
    }
    int hl = std::max<int>(first.left, client.left), hr = std::min<int>(last.right, client.right);
    InvalidateIfAny(win, client.left, client.top, first.left, client.bottom);
    InvalidateIfAny(win, hl, client.top, hr, first.top);
    InvalidateIfAny(win, hl, last.bottom, hr, client.bottom);
    InvalidateIfAny(win, last.right, client.top, client.right, client.bottom);
}

int cell_get_toggle_button_state(CellData *r, int command) {
    CellButtonRecord *b = Find(r, command);
    if (!b || b->kind != CELL_BUTTON_TOGGLE || !r->toolbar)
        return 0;
    WINDOW ctl = toolbar_get_ctl_window(r->toolbar, command);
    if (!ctl)
        return 0;
    switch (toglbutn_get_state(ctl)) {
    case TB_UP: return CELL_BUTTON_RELEASED;
    case TB_PRESSED:
    case TB_DOWN: return CELL_BUTTON_PRESSED;
    case TB_DISABLED: return CELL_BUTTON_DISABLED;
    case TB_DOWN_DISABLED: return CELL_BUTTON_DISABLED_PRESSED;
    default: return 0;
    }
}

void cell_set_toggle_button_state(CellData *r, int command, int state) {
    CellButtonRecord *b = Find(r, command);
    if (!b || (b->kind != CELL_BUTTON_TOGGLE && b->kind != CELL_BUTTON_PICTURE) || !r->toolbar)
        return;
    if (WINDOW ctl = toolbar_get_ctl_window(r->toolbar, command))
        toglbutn_set_state(ctl, KitState(b->kind, state));
}

void cell_set_all_class_toolbars(const char *className, int shown) {
    ClassWalk w{ShowOrHide, shown};
    cell_for_all_class_windows(className, ClassStep, &w);
}

void cell_class_toolbar_do_controls(const char *className) {
    ClassWalk w{DoControls, 0};
    cell_for_all_class_windows(className, ClassStep, &w);
}
