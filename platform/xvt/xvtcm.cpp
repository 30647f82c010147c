// The custom-control manager: the record of each control (id, properties,
// handlers, model), the dispatcher every control window runs, the pointer's
// enter and leave, and the notices to the parent.
#include "platform/xvt/xvtcm.h"

#include "platform/xvt/xvt_be.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct Ctl {
    WINDOW win = nullptr;
    WINDOW parent = nullptr;
    unsigned long serial = 0;  // of win: a new window at its address is not this control
    int id = 0;
    std::string kind;
    XvtProps props;
    EVENT_HANDLER own = nullptr, app = nullptr;
    void *model = nullptr;
    size_t modelSize = 0;
    XVTCM_RELEASE release = nullptr;
    int nesting = 0;
};

std::unordered_map<WINDOW, Ctl *> ctls;
Ctl *creating = nullptr;  // the control whose E_CREATE is under way
WINDOW hot = nullptr;     // the control under the pointer

// A parent's custom controls in creation order with their ids, kept in the
// parent's record: a toolbar looks its buttons up by id many times per
// refresh, mostly for ids it does not have.
using Kids = std::vector<std::pair<int, Ctl *>>;

void Index(Ctl *c) {
    if (!c->parent)
        return;
    if (!c->parent->cmChildren)
        c->parent->cmChildren = new Kids;
    static_cast<Kids *>(c->parent->cmChildren)->emplace_back(c->id, c);
}

// A parent that is no longer live is never searched; its list goes with
// its record (xvtcm_window_gone).
void Unindex(Ctl *c) {
    if (!xvt_win_is_valid(c->parent) || !c->parent->cmChildren)
        return;
    Kids &v = *static_cast<Kids *>(c->parent->cmChildren);
    v.erase(std::remove_if(v.begin(), v.end(), [c](const auto &k) { return k.second == c; }), v.end());
}

// A record counts only while its own window lives: a window that went
// without its E_DESTROY may come back at the same address. The live window
// points at its record, so a lookup costs one test of the handle.
Ctl *Find(WINDOW win) {
    if (!xvt_win_is_valid(win))
        return nullptr;
    Ctl *c = static_cast<Ctl *>(win->cmRecord);
    return c && c->win == win && c->serial == win->serial ? c : nullptr;
}

void Drop(Ctl *c) {
    if (xvt_win_is_valid(c->win) && c->win->cmRecord == c)
        c->win->cmRecord = nullptr;
    ctls.erase(c->win);
    Unindex(c);
    if (hot == c->win)
        hot = nullptr;
    if (c->release && c->model)
        c->release(c->model);
    free(c->model);
    delete c;
}

// Records of windows that went without their E_DESTROY reaching us.
void Purge() {
    for (auto it = ctls.begin(); it != ctls.end();) {
        Ctl *c = it->second;
        ++it;
        if (!Find(c->win))
            Drop(c);
    }
}

void SendUser(WINDOW win, long id) {
    EVENT ev{};
    ev.type = E_USER;
    ev.v.user.id = id;
    xvt_win_dispatch_event(win, &ev);
}

// The pointer is now over `to` (null: over no control).
void Hover(WINDOW to) {
    if (hot == to)
        return;
    WINDOW old = hot;
    hot = to;
    if (old && Find(old))
        SendUser(old, XVTCM_USER_LEAVE);
    if (to && Find(to) && hot == to)
        SendUser(to, XVTCM_USER_ENTER);
}

long Dispatch(WINDOW win, EVENT *ev) {
    Ctl *c = Find(win);
    if (creating && ev->type == E_CREATE && c != creating) {
        if (ctls.count(win))
            Drop(ctls[win]);  // an old record at a reused address
        c = creating;
        c->win = win;
        c->serial = win->serial;
        c->parent = win->parent;
        ctls[win] = c;
        win->cmRecord = c;
        Index(c);
        creating = nullptr;
    }
    if (!c)
        return 0;
    if (ev->type == E_MOUSE_MOVE)
        Hover(win);
    if (!Find(win))
        return 0;
    EVENT_HANDLER h = c->app ? c->app : c->own;
    long r = 0;
    try {
        r = h ? h(win, ev) : 0;
    } catch (...) {
        if (ev->type == E_DESTROY && ctls.count(win))
            Drop(c);
        throw;
    }
    if (ev->type == E_DESTROY && ctls.count(win))
        Drop(c);
    return r;
}

}  // namespace

WINDOW xvtcm_create(int id, const RCT *rct, long flags, long appData, WINDOW parent, const char *const *props,
                    int propCount, EVENT_HANDLER handler, const char *kindName) {
    if (!xvt_win_is_valid(parent) || !rct)
        return nullptr;
    Purge();
    Ctl *c = new Ctl{};
    c->id = id;
    c->kind = kindName ? std::string(kindName).substr(0, sizeof(XVTCM_NOTICE{}.name) - 1) : "";
    xvt_props_parse(props, propCount, true, &c->props);
    c->own = handler;
    if (c->props.invisible)
        flags |= WSF_INVISIBLE;
    Ctl *outer = creating;  // a control made inside another's E_CREATE
    creating = c;
    WINDOW win = xvt_win_create(W_PLAIN, rct, c->props.title.c_str(), 0, parent, flags & ~(long)WSF_NO_MENUBAR,
                                EM_ALL, Dispatch, appData);
    if (creating == c) {  // the window never got its E_CREATE
        creating = outer;
        delete c;
        return nullptr;
    }
    creating = outer;
    if (!win) {
        // Destroyed inside its own E_CREATE: its E_DESTROY dropped it.
        return nullptr;
    }
    return win;
}

bool xvtcm_is_control(WINDOW win) { return Find(win) != nullptr; }

int xvtcm_get_id(WINDOW ctl) {
    Ctl *c = Find(ctl);
    return c ? c->id : 0;
}

const char *xvtcm_get_kind(WINDOW ctl) {
    Ctl *c = Find(ctl);
    return c ? c->kind.c_str() : nullptr;
}

const XvtProps *xvtcm_get_props(WINDOW ctl) {
    static const XvtProps none;
    Ctl *c = Find(ctl);
    return c ? &c->props : &none;
}

void xvtcm_set_handler(WINDOW ctl, EVENT_HANDLER handler) {
    if (Ctl *c = Find(ctl))
        c->app = handler;
}

long xvtcm_kit_event(WINDOW ctl, EVENT *ev) {
    Ctl *c = Find(ctl);
    if (!c || !ev || !c->own)
        return 0;
    return c->own(ctl, ev);
}

void *xvtcm_get_model(WINDOW ctl, size_t size) {
    Ctl *c = Find(ctl);
    if (!c)
        return nullptr;
    if (size > c->modelSize || !c->model) {
        size_t n = size ? size : 1;
        void *m = realloc(c->model, n);
        if (!m)
            return nullptr;
        memset((char *)m + c->modelSize, 0, n - c->modelSize);
        c->model = m;
        c->modelSize = n;
    }
    return c->model;
}

void xvtcm_set_release(WINDOW ctl, XVTCM_RELEASE release) {
    if (Ctl *c = Find(ctl))
        c->release = release;
}

void xvtcm_eh_start(WINDOW ctl, EVENT *ev) {
    Ctl *c = Find(ctl);
    if (!c || !ev)
        return;
    c->nesting++;
    if (ev->type == E_UPDATE)
        xvt_dwin_set_clip(ctl, &ev->v.update.rct);
}

void xvtcm_eh_end(WINDOW ctl, EVENT *ev) {
    Ctl *c = Find(ctl);
    if (!c || !ev)
        return;
    if (c->nesting > 0)
        c->nesting--;
    if (ev->type == E_UPDATE)
        xvt_dwin_set_clip(ctl, nullptr);
}

void xvtcm_adjust_ctools(WINDOW ctl) {
    Ctl *c = Find(ctl);
    if (!c)
        return;
    DRAW_CTOOLS t;
    xvt_dwin_get_draw_ctools(ctl, &t);
    const XvtProps &p = c->props;
    if (p.hasTextColor) {
        t.fore_color = p.textColor;
        t.pen.color = p.textColor;
    }
    if (p.hasFillColor) {
        t.brush = CBRUSH{PAT_SOLID, p.fillColor};
        if (!p.hasBackColor)
            t.back_color = p.fillColor;
    }
    if (p.hasBackColor)
        t.back_color = p.backColor;
    xvt_dwin_set_draw_ctools(ctl, &t);
}

bool xvtcm_parent_event(WINDOW parent, EVENT *ev) {
    if (!xvt_win_is_valid(parent) || !ev)
        return false;
    // The pointer moved over the host itself: it is over none of the host's
    // controls any more.
    if (ev->type == E_MOUSE_MOVE && !Find(parent))
        Hover(nullptr);
    return false;
}

WINDOW xvtcm_get_ctl_window(WINDOW parent, int id) {
    if (!xvt_win_is_valid(parent))
        return nullptr;
    const Kids *kids = static_cast<const Kids *>(parent->cmChildren);
    if (!kids)
        return nullptr;
    // The first live one: a record whose window went without its E_DESTROY
    // stays listed until the next purge.
    for (const auto &k : *kids)
        if (k.first == id && Find(k.second->win) == k.second)
            return k.second->win;
    return nullptr;
}

int xvtcm_get_ctl_windows(WINDOW parent, WINDOW *out, int max) {
    if (!xvt_win_is_valid(parent))
        return 0;
    int n = 0;
    for (WINDOW child : parent->children)
        if (Find(child) && xvt_win_is_valid(child)) {
            if (out && n < max)
                out[n] = child;
            n++;
        }
    return n;
}

long xvtcm_notify(WINDOW ctl, XVTCM_NOTICE *notice) {
    Ctl *c = Find(ctl);
    if (!c || !notice)
        return -1;
    WINDOW parent = xvt_vobj_get_parent(ctl);
    if (!xvt_win_is_valid(parent))
        return -1;
    notice->kind = XVTCM_KIND;
    notice->win = ctl;
    if (!notice->name[0]) {
        memset(notice->name, 0, sizeof notice->name);
        memcpy(notice->name, c->kind.data(), c->kind.size());
    }
    EVENT ev{};
    ev.type = E_USER;
    ev.v.user.id = c->id;
    ev.v.user.ptr = notice;
    return xvt_win_dispatch_event(parent, &ev);
}

void xvtcm_window_gone(WINDOW win) {
    if (win) {
        delete static_cast<Kids *>(win->cmChildren);
        win->cmChildren = nullptr;
    }
    auto it = ctls.find(win);
    if (it != ctls.end() && win && it->second->serial == win->serial)
        Drop(it->second);
}

bool xvtcm_copy_font(XVT_FNTID *own, XVT_FNTID font) {
    if (!font)
        return false;
    if (!*own)
        *own = xvt_font_create();
    if (!*own)
        return false;
    char family[64];
    xvt_font_get_family(font, family, sizeof family);
    xvt_font_set_family(*own, family);
    xvt_font_set_style(*own, xvt_font_get_style(font));
    xvt_font_set_size(*own, xvt_font_get_size(font));
    return true;
}
