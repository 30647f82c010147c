// Windows of the toolkit layer: the window tree both back ends share, event
// delivery with masks, visibility, geometry, pending updates, scroll bars
// and timers. The back end in use is told of every change (xvt_be.h).
//
// A window's record outlives its destruction while one of its handler calls
// is still running, so that a handler may destroy its own window; every
// call checks the handle against the live windows first.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdint>

#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_tx.h"
#include "platform/xvt/xvtcm.h"

namespace {

// A set of window handles: open addressing with linear probing in a table
// of a power-of-two size kept at most half full. Every call of the layer
// tests its handle here first (a toolbar refresh makes tens of thousands of
// tests), so a test is a multiplication and a probe or two.
class HandleSet {
public:
    bool count(WINDOW w) const {
        const WINDOW *at = table;
        if (!at)
            return false;
        for (size_t i = Home(w);; i = (i + 1) & mask) {
            if (at[i] == w)
                return true;
            if (!at[i])
                return false;
        }
    }
    void insert(WINDOW w) {
        if (count(w))
            return;
        if ((used + 1) * 2 > slots.size())
            Rehash(std::max<size_t>(64, (live + 1) * 4));
        size_t i = Home(w);
        while (slots[i] && slots[i] != kGone)
            i = (i + 1) & mask;
        if (!slots[i])
            used++;
        slots[i] = w;
        live++;
    }
    void erase(WINDOW w) {
        if (slots.empty())
            return;
        for (size_t i = Home(w);; i = (i + 1) & mask) {
            if (slots[i] == w) {
                slots[i] = kGone;
                live--;
                return;
            }
            if (!slots[i])
                return;
        }
    }

private:
    static inline const WINDOW kGone = reinterpret_cast<WINDOW>(uintptr_t{1});
    std::vector<WINDOW> slots;  // null: never used; kGone: erased
    WINDOW *table = nullptr;    // slots.data() once there are slots
    size_t mask = 0, used = 0, live = 0;
    int shift = 64;

    size_t Home(WINDOW w) const {
        return (size_t)(((uint64_t)reinterpret_cast<uintptr_t>(w) * 0x9e3779b97f4a7c15ull) >> shift);
    }
    void Rehash(size_t size) {
        size_t n = 64;
        int bits = 6;
        while (n < size) {
            n *= 2;
            bits++;
        }
        std::vector<WINDOW> old;
        old.swap(slots);
        slots.assign(n, nullptr);
        table = slots.data();
        mask = n - 1;
        shift = 64 - bits;
        used = live = 0;
        for (WINDOW w : old)
            if (w && w != kGone)
                insert(w);
    }
};

HandleSet live;
std::vector<WINDOW> order;  // live windows in creation order
// False only while no window has an update pending: a flush then has
// nothing to walk.
bool anyInvalid = false;
WINDOW screenWin = nullptr;
WINDOW taskWin = nullptr;
WINDOW focusWin = nullptr;

struct Timer {
    WINDOW win;
    long interval;
};
std::map<long, Timer> timers;
long nextTimerId = 1;
unsigned long nextSerial = 1;

bool Ok(WINDOW win) { return win && live.count(win); }

void Release(WINDOW win) {
    // The text-edit objects and the custom-control record go with the window.
    xvt_tx_window_gone(win);
    xvtcm_window_gone(win);
    xvt_res_free_menu_tree(win->menu);
    delete win;
}

XvtWindow *NewRecord(int type, WINDOW parent) {
    XvtWindow *w = new XvtWindow{};
    w->type = type;
    w->parent = parent;
    w->mask = EM_ALL;
    w->enabled = true;
    xvt_app_get_default_ctools(&w->tools);
    w->cursor = CURSOR_ARROW;
    w->serial = nextSerial++;
    return w;
}

void Enter(WINDOW win) {
    live.insert(win);
    order.push_back(win);
    if (win->parent)
        win->parent->children.push_back(win);
}

// The E_SIZE and full update a window gets when it first shows or resizes.
void SizeChanged(WINDOW win) {
    EVENT ev{};
    ev.type = E_SIZE;
    ev.v.size.width = (short)(win->rect.right - win->rect.left);
    ev.v.size.height = (short)(win->rect.bottom - win->rect.top);
    xvt_be_deliver(win, &ev);
    if (Ok(win))
        xvt_be_invalidate(win, nullptr);
}

void KillTimersOf(WINDOW win) {
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->second.win == win) {
            xvtBe->timer_stop(it->first);
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

WINDOW xvt_be_screen_window(void) {
    if (!screenWin) {
        screenWin = NewRecord(W_SCREEN, nullptr);
        screenWin->rect = RCT{0, 0, 768, 1024};
        screenWin->visible = screenWin->shown = true;
        screenWin->title = "Screen";
        live.insert(screenWin);
    }
    return screenWin;
}

WINDOW xvt_be_task_window(void) {
    if (!taskWin) {
        taskWin = NewRecord(W_TASK, xvt_be_screen_window());
        taskWin->rect = RCT{0, 0, 600, 800};
        Enter(taskWin);
    }
    return taskWin;
}

std::vector<WINDOW> xvt_be_windows(void) { return order; }

bool xvt_win_is_valid(WINDOW win) { return Ok(win); }

long xvt_be_deliver(WINDOW win, EVENT *ev) {
    if (!Ok(win) || !ev)
        return -1;
    if (ev->type >= 0 && ev->type < XVT_EVENT_TYPES && ev->type != E_CREATE && ev->type != E_DESTROY &&
        !(win->mask & XVT_EM(ev->type)))
        return 0;
    return xvt_win_dispatch_event(win, ev);
}

long xvt_win_dispatch_event(WINDOW win, EVENT *ev) {
    if (!Ok(win) || !ev)
        return -1;
    if (!win->handler)
        return 0;
    win->running++;
    long r = 0;
    try {
        r = win->handler(win, ev);
    } catch (...) {
        win->running--;
        if (win->dead && win->running == 0)
            Release(win);
        throw;
    }
    win->running--;
    if (win->dead && win->running == 0)
        Release(win);
    return r;
}

bool xvt_be_alive(WINDOW win, unsigned long serial) { return Ok(win) && win->serial == serial; }

bool xvt_be_is_control(WINDOW win) {
    return Ok(win) && win->type >= WC_PUSHBUTTON && win->type <= WC_GROUPBOX;
}

static bool IdTaken(WINDOW parent, int id) {
    for (WINDOW k : parent->children)
        if (xvt_be_is_control(k) && k->ctl.id == id)
            return true;
    return false;
}

WINDOW xvt_ctl_create(int type, const RCT *rct, const char *title, WINDOW parent, long flags, long appData,
                      int id) {
    if (type < WC_PUSHBUTTON || type > WC_GROUPBOX || !Ok(parent) || parent == screenWin ||
        xvt_be_is_control(parent) || parent->type == W_PIXMAP)
        return nullptr;
    if (IdTaken(parent, id)) {
        char text[96];
        snprintf(text, sizeof text, "Control id %d is given twice in one window", id);
        xvt_errmsg_report(SEV_WARNING, XVT_MSG_RES_REPEATED, text);
        return nullptr;
    }
    XvtWindow *w = NewRecord(type, parent);
    w->appData = appData;
    w->flags = flags;
    w->rect = rct ? *rct : RCT{0, 0, 24, 80};
    std::string t = title ? title : "";
    if (t.size() >= XVT_CTL_TEXT_MAX)
        t.resize(XVT_CTL_TEXT_MAX - 1);
    w->title = t;
    w->enabled = !(flags & CTL_FLAG_DISABLED);
    w->ctl.id = id;
    w->ctl.multiple = type == WC_LBOX && (flags & CTL_FLAG_MULTIPLE);
    w->ctl.multiline = type == WC_EDIT && (flags & CTL_FLAG_MULTILINE);
    w->font = parent->font;
    Enter(w);
    xvtBe->win_create(w);
    if (Ok(w) && !(flags & CTL_FLAG_INVISIBLE))
        xvt_vobj_set_visible(w, true);
    return Ok(w) ? w : nullptr;
}

WINDOW xvt_be_create(int type, const RCT *rct, const char *title, int menuBar, WINDOW parent, long flags,
                     EVENT_MASK mask, EVENT_HANDLER handler, long appData, const WIN_DEF *controls) {
    if (type == W_TASK || type == W_SCREEN || type == W_PIXMAP || (type >= WC_PUSHBUTTON && type <= WO_TE))
        return nullptr;
    if (!parent)
        parent = xvt_be_screen_window();
    if (!Ok(parent))
        return nullptr;
    XvtWindow *w = NewRecord(type, parent);
    w->handler = handler;
    w->appData = appData;
    w->mask = mask;
    w->flags = flags;
    w->rect = rct ? *rct : RCT{40, 40, 340, 440};
    w->title = title ? title : "";
    w->menuBar = (flags & WSF_NO_MENUBAR) ? 0 : menuBar;
    w->enabled = !(flags & WSF_DISABLED);
    if (w->menuBar > 0)
        w->menu = xvt_be_menu_for_window(w->menuBar);
    Enter(w);
    xvtBe->win_create(w);
    if (w->menu)
        xvtBe->menu_changed(w);
    for (const WIN_DEF *c = controls; c && c->wtype != W_NONE && Ok(w); c++) {
        if (c->wtype >= WC_PUSHBUTTON && c->wtype <= WC_GROUPBOX)
            xvt_ctl_create(c->wtype, &c->rct, c->text, w, c->flags, 0, c->ctl_id);
        else if (c->wtype == WO_TE)
            xvt_tx_create_def(w, c);
    }
    if (!Ok(w))
        return nullptr;
    EVENT ev{};
    ev.type = E_CREATE;
    xvt_be_deliver(w, &ev);
    if (Ok(w) && !(flags & WSF_INVISIBLE))
        xvt_vobj_set_visible(w, true);
    return Ok(w) ? w : nullptr;
}

WINDOW xvt_win_create(int type, const RCT *rct, const char *title, int menuBar, WINDOW parent,
                      long flags, EVENT_MASK mask, EVENT_HANDLER handler, long appData) {
    return xvt_be_create(type, rct, title, menuBar, parent, flags, mask, handler, appData, nullptr);
}

WINDOW xvt_win_create(int type, const char *title, WINDOW parent, EVENT_HANDLER handler, long appData) {
    return xvt_win_create(type == W_NONE ? W_DOC : type, nullptr, title, 0, parent, WSF_INVISIBLE, EM_ALL,
                          handler, appData);
}

void xvt_vobj_destroy(WINDOW win) {
    if (!Ok(win) || win == screenWin)
        return;
    std::vector<WINDOW> kids = win->children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        xvt_vobj_destroy(*it);
    if (!Ok(win))
        return;
    EVENT ev{};
    ev.type = E_DESTROY;
    xvt_be_deliver(win, &ev);
    if (!Ok(win))
        return;
    KillTimersOf(win);
    xvtBe->win_destroy(win);
    live.erase(win);
    order.erase(std::remove(order.begin(), order.end(), win), order.end());
    if (win->parent) {
        auto &sib = win->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), win), sib.end());
    }
    if (focusWin == win)
        focusWin = nullptr;
    if (taskWin == win)
        taskWin = nullptr;
    win->dead = true;
    if (win->running == 0)
        Release(win);
}

void xvt_win_destroy(WINDOW win) { xvt_vobj_destroy(win); }

XVT_PIXMAP xvt_pmap_create(WINDOW win, int type, short width, short height, long) {
    if ((win && !Ok(win)) || (type != W_NONE && type != W_PIXMAP) || width <= 0 || height <= 0)
        return nullptr;
    XvtWindow *p = NewRecord(W_PIXMAP, nullptr);
    p->rect = RCT{0, 0, height, width};
    p->visible = p->shown = false;
    live.insert(p);
    order.push_back(p);
    xvtBe->win_create(p);
    return p;
}

void xvt_pmap_destroy(XVT_PIXMAP pmap) {
    if (Ok(pmap) && pmap->type == W_PIXMAP)
        xvt_vobj_destroy(pmap);
}

// Forgets every window without events: the recording back end's fresh start.
void xvt_be_forget_windows(void) {
    for (auto &t : timers)
        xvtBe->timer_stop(t.first);
    timers.clear();
    std::vector<WINDOW> all = order;
    for (WINDOW w : all) {
        live.erase(w);
        w->dead = true;
        if (w->running == 0)
            Release(w);
    }
    order.clear();
    if (screenWin)
        screenWin->children.clear();
    taskWin = nullptr;
    focusWin = nullptr;
}

void xvt_win_set_event_mask(WINDOW win, EVENT_MASK mask) {
    if (Ok(win))
        win->mask = mask;
}

EVENT_MASK xvt_win_get_event_mask(WINDOW win) { return Ok(win) ? win->mask : EM_NONE; }

long xvt_vobj_get_data(WINDOW win) { return Ok(win) ? win->appData : 0; }

void xvt_vobj_set_data(WINDOW win, long appData) {
    if (Ok(win))
        win->appData = appData;
}

int xvt_vobj_get_type(WINDOW win) { return Ok(win) ? win->type : W_NONE; }

WINDOW xvt_vobj_get_parent(WINDOW win) { return Ok(win) ? win->parent : nullptr; }

char *xvt_vobj_get_title(WINDOW win, char *buf, long size) {
    if (!Ok(win) || !buf || size <= 0)
        return nullptr;
    xvt_be_copy_text(buf, size, win->title.c_str());
    return buf;
}

void xvt_vobj_set_title(WINDOW win, const char *title) {
    if (!Ok(win))
        return;
    win->title = title ? title : "";
    if (xvt_be_is_control(win) && win->title.size() > xvt_be_text_limit(win))
        win->title.resize(xvt_be_text_limit(win));
    xvtBe->win_title(win);
}

void xvt_win_set_doc_title(WINDOW win, const char *title) {
    if (!Ok(win))
        return;
    win->docTitle = title ? title : "";
    win->title = win->docTitle;
    xvtBe->win_title(win);
}

const char *xvt_win_get_doc_title(WINDOW win) { return Ok(win) ? win->docTitle.c_str() : ""; }

void xvt_vobj_set_visible(WINDOW win, bool visible) {
    if (!Ok(win) || win == screenWin || win->visible == visible)
        return;
    win->visible = visible;
    xvtBe->win_show(win, visible);
    if (!Ok(win) || !visible)
        return;
    if (!win->shown) {
        win->shown = true;
        SizeChanged(win);
    } else {
        xvt_be_invalidate(win, nullptr);
    }
}

bool xvt_vobj_is_visible(WINDOW win) { return Ok(win) && win->visible; }

void xvt_vobj_set_enabled(WINDOW win, bool enabled) {
    if (!Ok(win) || win->enabled == enabled)
        return;
    win->enabled = enabled;
    xvtBe->win_enable(win);
}

bool xvt_vobj_is_enabled(WINDOW win) { return Ok(win) && win->enabled; }

RCT *xvt_vobj_get_client_rect(WINDOW win, RCT *rct) {
    if (!rct)
        return nullptr;
    if (!Ok(win)) {
        *rct = RCT{0, 0, 0, 0};
        return nullptr;
    }
    *rct = RCT{0, 0, (short)(win->rect.bottom - win->rect.top), (short)(win->rect.right - win->rect.left)};
    return rct;
}

RCT *xvt_vobj_get_outer_rect(WINDOW win, RCT *rct) {
    if (!rct)
        return nullptr;
    if (!Ok(win)) {
        *rct = RCT{0, 0, 0, 0};
        return nullptr;
    }
    *rct = win->rect;
    return rct;
}

void xvt_vobj_move(WINDOW win, const RCT *rct) {
    if (!Ok(win) || !rct || win == screenWin)
        return;
    RCT old = win->rect;
    RCT r = *rct;
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    win->rect = r;
    xvtBe->win_move(win);
    bool resized = old.right - old.left != r.right - r.left || old.bottom - old.top != r.bottom - r.top;
    if (Ok(win) && resized && win->shown && win->visible)
        SizeChanged(win);
}

void xvt_be_resized(WINDOW win, const RCT *rct) {
    if (!Ok(win) || !rct)
        return;
    RCT old = win->rect;
    win->rect = *rct;
    if (old.right - old.left != rct->right - rct->left || old.bottom - old.top != rct->bottom - rct->top)
        if (win->shown && win->visible)
            SizeChanged(win);
}

void xvt_vobj_raise(WINDOW win) {
    if (Ok(win))
        xvtBe->win_raise(win);
}

void xvt_scr_set_focus_vobj(WINDOW win) {
    if (!Ok(win) || focusWin == win)
        return;
    WINDOW old = focusWin;
    focusWin = win;
    xvtBe->win_focus(win);
    EVENT ev{};
    ev.type = E_FOCUS;
    if (Ok(old)) {
        ev.v.active = false;
        xvt_be_deliver(old, &ev);
    }
    ev.v.active = true;
    xvt_be_deliver(win, &ev);
}

WINDOW xvt_scr_get_focus_vobj(void) { return Ok(focusWin) ? focusWin : nullptr; }

void xvt_be_focus_changed(WINDOW win, bool active) {
    if (!Ok(win))
        return;
    bool has = xvt_scr_get_focus_topwin() == win;
    if (active == has)
        return;
    EVENT ev{};
    ev.type = E_FOCUS;
    WINDOW old = focusWin;
    focusWin = active ? win : nullptr;
    if (active && Ok(old)) {
        ev.v.active = false;
        xvt_be_deliver(old, &ev);
    }
    ev.v.active = active;
    xvt_be_deliver(win, &ev);
}

WINDOW xvt_scr_get_focus_topwin(void) {
    WINDOW w = xvt_scr_get_focus_vobj();
    while (w && w->parent && w->parent != screenWin && w->type >= WC_PUSHBUTTON)
        w = w->parent;
    return w;
}

void xvt_win_set_cursor(WINDOW win, int cursor) {
    if (!Ok(win))
        return;
    win->cursor = cursor;
    xvtBe->win_cursor(win);
}

void xvt_win_trap_pointer(WINDOW win) {
    if (Ok(win))
        xvtBe->trap_pointer(win);
}

void xvt_win_release_pointer(void) { xvtBe->release_pointer(); }

void xvt_scr_beep(void) { xvtBe->beep(); }

// --- Pending updates ---------------------------------------------------------------

void xvt_be_invalidate(WINDOW win, const RCT *rct) {
    if (!Ok(win))
        return;
    RCT client;
    xvt_vobj_get_client_rect(win, &client);
    RCT r = client;
    if (rct && !xvt_rect_intersect(&r, rct, &client))
        return;
    if (xvt_rect_is_empty(&r))
        return;
    anyInvalid = true;
    if (!win->invalid) {
        win->invalid = true;
        win->invalidRct = r;
        win->scrollUpdate = false;
    } else {
        RCT &u = win->invalidRct;
        u.top = std::min(u.top, r.top);
        u.left = std::min(u.left, r.left);
        u.bottom = std::max(u.bottom, r.bottom);
        u.right = std::max(u.right, r.right);
    }
}

static void DeliverUpdate(WINDOW win) {
    if (!Ok(win) || !win->invalid || !win->visible || !win->shown)
        return;
    EVENT ev{};
    ev.type = E_UPDATE;
    ev.v.update.rct = win->invalidRct;
    win->invalid = false;
    win->inScrollUpdate = win->scrollUpdate;
    win->scrollUpdate = false;
    xvt_be_deliver(win, &ev);
    if (Ok(win))
        win->inScrollUpdate = false;
}

void xvt_be_flush_updates(void) {
    if (!anyInvalid)
        return;
    anyInvalid = false;
    std::vector<WINDOW> all = order;
    bool left = false;  // hidden windows keep theirs for a later flush
    for (WINDOW w : all) {
        DeliverUpdate(w);
        left = left || (Ok(w) && w->invalid);
    }
    anyInvalid = anyInvalid || left;
}

void xvt_dwin_invalidate_rect(WINDOW win, const RCT *rct) { xvt_be_invalidate(win, rct); }

void xvt_dwin_update(WINDOW win) { DeliverUpdate(win); }

bool xvt_dwin_is_scroll_update(WINDOW win) { return Ok(win) && win->inScrollUpdate; }

static void Strip(WINDOW win, RCT r) { xvt_be_invalidate(win, &r); }

void xvt_dwin_scroll_rect(WINDOW win, const RCT *rct, int dh, int dv) {
    if (!Ok(win) || win->type == W_PIXMAP)
        return;
    RCT client, r;
    xvt_vobj_get_client_rect(win, &client);
    r = client;
    if (rct && !xvt_rect_intersect(&r, rct, &client))
        return;
    dh = std::clamp(dh, -32767, 32767);
    dv = std::clamp(dv, -32767, 32767);
    if (dh == 0 && dv == 0)
        return;
    xvtBe->scroll(win, &r, dh, dv);
    bool wasInvalid = win->invalid;
    int h = r.bottom - r.top, w = r.right - r.left;
    if (std::abs(dv) >= h || std::abs(dh) >= w) {
        xvt_be_invalidate(win, &r);
    } else {
        if (dv < 0)
            Strip(win, RCT{(short)(r.bottom + dv), r.left, r.bottom, r.right});
        if (dv > 0)
            Strip(win, RCT{r.top, r.left, (short)(r.top + dv), r.right});
        if (dh < 0)
            Strip(win, RCT{r.top, (short)(r.right + dh), r.bottom, r.right});
        if (dh > 0)
            Strip(win, RCT{r.top, r.left, r.bottom, (short)(r.left + dh)});
    }
    if (!wasInvalid && win->invalid)
        win->scrollUpdate = true;
}

// --- Scroll bars -----------------------------------------------------------------

// A scroll-bar control keeps its one bar in the HSCROLL slot.
static XvtSbar *Sbar(WINDOW win, int type) {
    if (type == HVSCROLL)
        return Ok(win) && (win->type == WC_HSCROLL || win->type == WC_VSCROLL) ? &win->sbar[HSCROLL] : nullptr;
    return Ok(win) && (type == HSCROLL || type == VSCROLL) ? &win->sbar[type] : nullptr;
}

void xvt_sbar_set_range(WINDOW win, int type, int min, int max) {
    if (XvtSbar *s = Sbar(win, type)) {
        s->min = min;
        s->max = std::max(min, max);
        s->pos = std::clamp(s->pos, s->min, s->max);
        xvtBe->sbar_changed(win, type);
    }
}

void xvt_sbar_get_range(WINDOW win, int type, int *min, int *max) {
    XvtSbar *s = Sbar(win, type);
    if (min)
        *min = s ? s->min : 0;
    if (max)
        *max = s ? s->max : 0;
}

void xvt_sbar_set_pos(WINDOW win, int type, int pos) {
    if (XvtSbar *s = Sbar(win, type)) {
        s->pos = std::clamp(pos, s->min, s->max);
        xvtBe->sbar_changed(win, type);
    }
}

int xvt_sbar_get_pos(WINDOW win, int type) {
    XvtSbar *s = Sbar(win, type);
    return s ? s->pos : 0;
}

void xvt_sbar_set_proportion(WINDOW win, int type, int prop) {
    if (XvtSbar *s = Sbar(win, type)) {
        s->prop = std::max(1, prop);
        xvtBe->sbar_changed(win, type);
    }
}

int xvt_sbar_get_proportion(WINDOW win, int type) {
    XvtSbar *s = Sbar(win, type);
    return s ? s->prop : 0;
}

// --- Timers ------------------------------------------------------------------------

long xvt_timer_create(WINDOW win, long interval) {
    if (!Ok(win) || interval <= 0)
        return -1;
    long id = nextTimerId++;
    timers[id] = Timer{win, interval};
    if (!xvtBe->timer_start(id, interval)) {
        timers.erase(id);
        return -1;
    }
    return id;
}

void xvt_timer_destroy(long id) {
    auto it = timers.find(id);
    if (it == timers.end())
        return;
    timers.erase(it);
    xvtBe->timer_stop(id);
}

void xvt_be_timer_tick(long id) {
    auto it = timers.find(id);
    if (it == timers.end())
        return;
    EVENT ev{};
    ev.type = E_TIMER;
    ev.v.timer.id = id;
    xvt_be_deliver(it->second.win, &ev);
}
