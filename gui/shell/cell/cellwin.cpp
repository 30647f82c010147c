// The cell window: opening it from a record, and its event handler, which
// turns every toolkit event into a call of one of the record's slots in
// terms of cells. Each event is bracketed by the alive registry's
// EnterEvent/LeaveEvent and with background servicing of the instrument held
// off; the bracket is undone on every way out, an unwinding owner callback
// included. An owner callback may close its own window: after each one the
// handler checks the registry again before it touches window or record.
#include "gui/shell/cell/cellwin.h"

#include <cstring>

#include "gui/datawin/datawin.h"
#include "gui/shell/cell/alive.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celldraw.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/cellpopup.h"
#include "gui/shell/cell/editfld.h"
#include "gui/shell/geometry.h"
#include "gui/shell/mbcmd.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/services.h"
#include "gui/shell/winadm.h"
#include "gui/windows/windows.h"
#include "instrument/bgmode.h"
#include "platform/xvt/xvtcm.h"
#include "support/res.h"

namespace {

const char kNoMemory[] = "Cannot open the window because there is not enough memory.";

typedef void (*EditCb)(WINDOW, int column, int row, const char *text, void *data);
typedef void (*MouseCb)(WINDOW, int column, int row, int control, int shift, void *data);
typedef void (*PlainCb)(WINDOW, void *data);
typedef void (*ScrollCb)(WINDOW, int position, void *data);
typedef void (*SizeCb)(WINDOW, int width, int height, void *data);
typedef long (*EventCb)(WINDOW, EVENT *ev, void *data);
typedef void (*KeyCb)(WINDOW, EVENT *ev, void *data);
typedef WINDOW (*CreateCb)(WINDOW, CellData *record, void *data);

// The slot when it has a function.
CellCallback *Slot(CellData *r, int type) {
    CellCallback *s = cell_call_back_slot(r, type);
    return s && s->function ? s : nullptr;
}

template <typename F, typename... A> void Call(CellData *r, int type, A... args) {
    if (CellCallback *s = Slot(r, type))
        reinterpret_cast<F>(s->function)(args..., s->data);
}

long CallLong(CellData *r, int type, WINDOW win, EVENT *ev) {
    CellCallback *s = Slot(r, type);
    return s ? reinterpret_cast<EventCb>(s->function)(win, ev, s->data) : 0;
}

// The event bracket: undone on every way out.
struct EventBracket {
    int32_t id;
    int type;
    bool servicing;
    EventBracket(int32_t windowId, int eventType, bool holdServicing)
        : id(windowId), type(eventType), servicing(holdServicing) {
        if (type)
            EnterEvent(id, type);
        if (servicing)
            bgmode_suspend_servicing();
    }
    ~EventBracket() {
        if (servicing)
            bgmode_resume_servicing();
        if (type)
            LeaveEvent(id, type);
    }
    EventBracket(const EventBracket &) = delete;
    EventBracket &operator=(const EventBracket &) = delete;
};

// The window is still the open cell window of the id.
bool Alive(WINDOW win, int32_t id) { return id && alive_window_from_window_id(id) == win; }

// The record of a live window; null once it is gone.
CellData *Live(WINDOW win, int32_t id) { return Alive(win, id) ? cell_data_of_window(win) : nullptr; }

int32_t IdOf(CellData *r) { return r ? r->window_id : 0; }

void DoMouse(WINDOW win, CellData *r, EVENT *ev, bool *consumed) {
    int32_t id = IdOf(r);
    if (CallLong(r, CELL_CB_MOUSE_PREFILTER, win, ev)) {
        *consumed = true;
        return;
    }
    if (!(r = Live(win, id)))
        return;
    int control = ev->v.mouse.control, shift = ev->v.mouse.shift;
    if (ev->type == E_MOUSE_MOVE) {
        Call<MouseCb>(r, CELL_CB_MOUSE_MOVE, win, (int)ev->v.mouse.where.h, (int)ev->v.mouse.where.v, control, shift);
        return;
    }
    int xi = -1, yi = -1;
    if (!r->area || !cell_get_area_indices_from_point(r->area, &ev->v.mouse.where, &xi, &yi))
        return;
    if (xi % 2 == 0 || yi % 2 == 0)
        return;  // a separator line
    int button = ev->v.mouse.button;
    if (button < 0 || button > 2)
        return;
    int kind = ev->type == E_MOUSE_DOWN ? 0 : ev->type == E_MOUSE_UP ? 1 : 2;
    Call<MouseCb>(r, CELL_CB_DOWN_0 + 3 * button + kind, win, (xi - 1) / 2, (yi - 1) / 2, control, shift);
}

// Calls an edit-field slot with the field's text; only with a field open.
void EditSlot(WINDOW win, CellData *r, int type) {
    if (!r->edit_field)
        return;
    char text[256];
    cell_get_string_from_text_window(r->edit_field, text, sizeof text);
    Call<EditCb>(r, type, win, (int)r->edit_column, (int)r->edit_row, (const char *)text);
}

// The key table; answers whether the edit field goes on with the key.
bool DoKey(WINDOW win, CellData *r, EVENT *ev) {
    int code = ev->v.chr.ch;
    bool top = is_top_level_event(r->window_id, E_CHAR) != 0;
    switch (code) {
    case 9:
    case 10:
    case 13:
    case 27:
        if (top)
            EditSlot(win, r, code == 27 ? CELL_CB_EDIT_ESCAPE
                           : code == 9 ? (ev->v.chr.shift ? CELL_CB_EDIT_BACKTAB : CELL_CB_EDIT_TAB)
                                       : CELL_CB_EDIT_RETURN);
        return false;
    case 3:
    case K_COPY:
        if (top && !r->edit_field) {
            if (Slot(r, CELL_CB_COPY))
                Call<PlainCb>(r, CELL_CB_COPY, win);
            else
                cell_copy_all_cells_to_clipboard(win, r);
        }
        return true;
    case K_UP:
    case K_DOWN:
    case K_PREV:
    case K_NEXT:
        if (!top)
            return true;
        Call<KeyCb>(r, code == K_UP     ? CELL_CB_KEY_UP
                       : code == K_DOWN ? CELL_CB_KEY_DOWN
                       : code == K_PREV ? CELL_CB_KEY_PAGE_UP
                                        : CELL_CB_KEY_PAGE_DOWN,
                    win, ev);
        return false;
    case K_HELP:
    case K_F1:
        if (!top)
            return true;
        Call<PlainCb>(r, CELL_CB_HELP, win);
        return false;
    default: return true;
    }
}

void DoScroll(WINDOW win, CellData *r, EVENT *ev) {
    if (!is_top_level_event(r->window_id, ev->type))
        return;
    int what = ev->v.scroll.what;
    if (what < SC_LINE_UP || what > SC_THUMBTRACK)
        return;
    int base = ev->type == E_VSCROLL ? CELL_CB_VSCROLL_LINE_UP : CELL_CB_HSCROLL_LINE_LEFT;
    Call<ScrollCb>(r, base + what - SC_LINE_UP, win, (int)ev->v.scroll.pos);
}

void DoUser(WINDOW win, CellData *r, EVENT *ev) {
    int32_t id = r->window_id;
    if (CallLong(r, CELL_CB_USER_EVENT, win, ev) || !Alive(win, id))
        return;
    TMA_leaving_safe_event_region(win);
    if (Alive(win, id))
        cell_process_toolbar_event(win, ev);
}

// The actions shared by the window and its edit field (mouse, keys, scrolls,
// menu commands, font, help, user events). Answers whether the edit field
// goes on with the event.
bool SharedAction(WINDOW win, EVENT *ev) {
    CellData *r = cell_data_of_window(win);
    if (ev->type == E_COMMAND) {
        int tag = (int)ev->v.cmd.tag, shift = ev->v.cmd.shift, control = ev->v.cmd.control;
        if (!r || !cell_preprocess_menu_item(win, shift, control, tag))
            do_MB_COMMAND(win, tag, shift, control);
        return true;
    }
    if (!r)
        return true;
    switch (ev->type) {
    case E_MOUSE_DOWN:
    case E_MOUSE_UP:
    case E_MOUSE_DBL:
    case E_MOUSE_MOVE: {
        bool consumed = false;
        DoMouse(win, r, ev, &consumed);
        return !consumed;
    }
    case E_CHAR: return DoKey(win, r, ev);
    case E_VSCROLL:
    case E_HSCROLL: DoScroll(win, r, ev); return true;
    case E_FONT: cell_window_do_font(win, ev); return true;
    case E_HELP: Call<PlainCb>(r, CELL_CB_HELP, win); return false;
    case E_USER: DoUser(win, r, ev); return true;
    default: return true;
    }
}

void DrawStrip(WINDOW win, CellData *r, const RCT &update) {
    if (r->toolbar_state != 2)
        return;
    int h = r->toolbar_height;
    RCT client, strip, meet;
    xvt_vobj_get_client_rect(win, &client);
    xvt_rect_set(&strip, client.left, h - 2, client.right, h);
    if (!xvt_rect_intersect(&meet, &strip, &update))
        return;
    DrawColoredLine(win, meet.left, h - 2, meet.right, h - 2, COLOR_GRAY);
    DrawColoredLine(win, meet.left, h - 1, meet.right, h - 1, COLOR_BLACK);
}

void Destroyed(WINDOW win, CellData *r) {
    if (!r) {
        // Registered by its creation all the same.
        register_window(win, CELL_WINDOW_KIND, nullptr, 0);
        xWinDestroy(win);
        return;
    }
    Call<PlainCb>(r, CELL_CB_DESTROYED, win);
    delete_window_from_alive_windows(r->window_id);
    register_window(win, CELL_WINDOW_KIND, nullptr, 0);
    xWinDestroy(win);
    // The children went before the window; the record may outlive it.
    r->edit_field = nullptr;
    r->edit_column = -1;
    r->edit_row = -1;
    r->toolbar = nullptr;
    xvt_vobj_set_data(win, 0);
    release_reference(r);
}

void Created(WINDOW win) {
    CellData *r = cell_data_of_window(win);
    int32_t id = 0;
    if (!r) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", kNoMemory);
    } else {
        id = r->window_id;
        r->edit_field = nullptr;
        if (r->title) {
            xvt_win_set_doc_title(win, r->title);
            xWinCreate(win, r->title);
        }
        if (r->toolbar_state == 2)
            r->origin_y = xvt_coord((long)r->origin_y + r->toolbar_height);
        XVT_FNTID font = cell_window_font(r);
        xvt_dwin_set_font(win, font);
        xvt_font_destroy(font);
        cell_set_data_and_window_stuff(win, r);
        cell_destroy_editfield(win);
        add_window_to_alive_windows(win, id);
        EnterEvent(id, E_CREATE);
        if (r->toolbar_state == 1 || r->toolbar_state == 2) {
            if (CellCallback *s = Slot(r, CELL_CB_CREATE_TOOLBAR))
                reinterpret_cast<CreateCb>(s->function)(win, r, s->data);
            if (Alive(win, id) && r->toolbar_state == 1 && r->toolbar)
                xvt_vobj_set_visible(r->toolbar, false);
        }
    }
    UpdateControls(win);
    LeaveEvent(id, E_CREATE);
    register_window(win, CELL_WINDOW_KIND, nullptr, 1);
}

void Dispatch(WINDOW win, EVENT *ev, int32_t id) {
    CellData *r = cell_data_of_window(win);
    if (!r && ev->type != E_COMMAND && ev->type != E_DESTROY)
        return;
    switch (ev->type) {
    case E_DESTROY: Destroyed(win, r); break;
    case E_FOCUS:
        if (ev->v.active) {
            UpdateControls(win);
            if ((r = Live(win, id)))
                Call<PlainCb>(r, CELL_CB_FOCUS_GAINED, win);
        } else {
            TMA_leaving_safe_event_region(win);
            if ((r = Live(win, id)))
                Call<PlainCb>(r, CELL_CB_FOCUS_LOST, win);
        }
        break;
    case E_SIZE:
        Call<SizeCb>(r, CELL_CB_RESIZED, win, (int)ev->v.size.width, (int)ev->v.size.height);
        if (Alive(win, id))
            SetWindowToInitialized(win);
        break;
    case E_UPDATE:
        xvt_dwin_set_back_color(win, (COLOR)(uint32_t)cell_get_attribute(r, CELL_ATTR_WINDOW_BACK_COLOR));
        if (cell_update_cells(win, &ev->v.update.rct))
            break;
        DrawStrip(win, r, ev->v.update.rct);
        break;
    case E_CLOSE:
        if (!CallLong(r, CELL_CB_CLOSE, win, ev) && Alive(win, id))
            xvt_vobj_destroy(win);
        break;
    case E_CONTROL:
    case E_TIMER:
    case E_QUIT: break;
    default: SharedAction(win, ev); break;
    }
}

}  // namespace

XVT_FNTID cell_window_font(CellData *r) {
    static const char *const kFamilies[] = {"fixed", "times", "helvetica", "courier", "fixed", "system"};
    int f = r ? r->font_family : 0;
    XVT_FNTID font = xvt_font_create();
    xvt_font_set_family(font, f >= 0 && f <= 5 ? kFamilies[f] : "fixed");
    xvt_font_set_style(font, XVT_FS_NONE);
    xvt_font_set_size(font, GetIntRes("desktop_fontsize"));
    return font;
}

WINDOW invoke_win525(CellData *r, EVENT_MASK mask) {
    if (!r) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", kNoMemory);
        return nullptr;
    }
    WIN_DEF fallback[2]{};
    WIN_DEF *def = xvt_res_get_win_def(CELL_WINDOW_RID);
    WIN_DEF *use = def;
    if (!use) {
        fallback[0].wtype = W_DOC;
        fallback[0].text = const_cast<char *>("cells");
        fallback[0].flags = WSF_SIZE | WSF_CLOSE | WSF_HSCROLL | WSF_VSCROLL | WSF_ICONIZABLE;
        fallback[1].wtype = W_NONE;
        use = fallback;
    }
    if ((uint32_t)r->hrange_low >= (uint32_t)r->hrange_high)
        use[0].flags &= ~(long)WSF_HSCROLL;
    if ((uint32_t)r->vrange_low >= (uint32_t)r->vrange_high)
        use[0].flags &= ~(long)WSF_VSCROLL;
    if (r->size_to_area) {
        r->hpos = r->hrange_low;
        r->hprop = r->hrange_high - r->hrange_low;
        r->vpos = r->vrange_low;
        r->vprop = r->vrange_high - r->vrange_low;
        // The command window measures: the cell window does not exist yet.
        if (WINDOW cmd = XvtWinHandleFAbstractWinId(AWI_COMMAND)) {
            XVT_FNTID saved = xvt_dwin_get_font(cmd);
            XVT_FNTID font = cell_window_font(r);
            xvt_dwin_set_font(cmd, font);
            xvt_font_destroy(font);
            cell_set_area_by_window(cmd, r);
            int w = 0, h = 0;
            if (cell_get_area_size(r, &w, &h)) {
                RCT rect;
                cell_get_initial_rectangle(r, &rect);
                int width = r->origin_x + w;
                int height = (r->toolbar_state == 2 ? r->toolbar_height : 0) + r->origin_y + h;
                rect.right = xvt_coord((long)rect.left + width);
                rect.bottom = xvt_coord((long)rect.top + height);
                cell_set_initial_rectangle(r, &rect);
            }
            if (saved) {
                xvt_dwin_set_font(cmd, saved);
                xvt_font_destroy(saved);
            }
        }
    }
    RCT rect;
    cell_get_initial_rectangle(r, &rect);
    use[0].rct = rect;
    use[0].flags |= WSF_INVISIBLE;
    increment_reference_count(r);
    WINDOW task = reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
    WINDOW win = xvt_win_create_def(use, task, mask, win_525_eh, reinterpret_cast<long>(r));
    if (def)
        xvt_res_free_win_def(def);
    if (!win) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", kNoMemory);
        decrement_reference_count(r);
        return nullptr;
    }
    PositionWindow(win, &rect);
    xvt_vobj_set_visible(win, true);
    xvt_scr_set_focus_vobj(win);
    return win;
}

long win_525_eh(WINDOW win, EVENT *ev) {
    if (!ev || xvtcm_parent_event(win, ev))
        return 0;
    if (ev->type == E_CREATE) {
        EventBracket bracket(0, E_CREATE, true);
        Created(win);
        return 0;
    }
    int32_t id = IdOf(cell_data_of_window(win));
    EventBracket bracket(id, ev->type, true);
    Dispatch(win, ev, id);
    return 0;
}

long cell_window_editfield_event(WINDOW field, EVENT *ev, CellData *r) {
    if (!ev || !r)
        return 1;
    WINDOW win = xvt_vobj_get_parent(field);
    int type = ev->type;
    EventBracket bracket(r->window_id, type, false);
    if ((type >= E_MOUSE_DOWN && type <= E_FONT) || type == E_HELP || type == E_USER)
        return SharedAction(win, ev) ? 1 : 0;
    return 1;
}

WINDOW cells_do_help_event(WINDOW win) {
    if (CellData *r = cell_data_of_window(win); r && is_cell_window(win))
        Call<PlainCb>(r, CELL_CB_HELP, win);
    return win;
}

void cell_window_do_font(WINDOW win, EVENT *ev) {
    CellData *r = cell_data_of_window(win);
    if (!r)
        return;
    if (r->font_family) {
        XVT_FNTID font = cell_window_font(r);
        xvt_dwin_set_font(win, font);
        xvt_font_destroy(font);
    } else if (ev && ev->v.font.font_id) {
        xvt_dwin_set_font(win, ev->v.font.font_id);
    }
    // Measured again whether a field is open or not: rows always take the
    // height of the font they are drawn in.
    if (XVT_FNTID copy = xvt_dwin_get_font(win)) {
        if (r->edit_field)
            editfld_set_font(r->edit_field, copy);
        cell_set_font_metrics(copy, r);
        xvt_font_destroy(copy);
    }
    cell_set_area_on_launched_window(win, r);
    if (r->edit_field)
        cell_move_editfield(win, r->edit_column, r->edit_row, 1);
    xvt_dwin_invalidate_rect(win, nullptr);
    send_same_size_event(win);
}
