// The status-bar control on the custom-control manager.
#include "platform/xvt/xvt_statbar.h"

#include <cstring>
#include <string>

#include "platform/xvt/xvtcm.h"

namespace {

const char kKind[] = "statbar";

struct State {
    std::string text, defaultText;
    XVT_FNTID font = nullptr;
    ~State() { xvt_font_destroy(font); }
};

State *St(WINDOW bar) {
    if (!statbar_is_statbar(bar))
        return nullptr;
    return xvtcm_state<State>(bar);
}

void Paint(WINDOW bar, State *st) {
    const XvtProps *p = xvtcm_get_props(bar);
    RCT r;
    xvt_vobj_get_client_rect(bar, &r);
    DRAW_CTOOLS saved, t;
    xvt_dwin_get_draw_ctools(bar, &saved);
    t = saved;
    t.mode = M_COPY;
    t.pen = CPEN{1, p->plain ? PAT_HOLLOW : PAT_SOLID, P_SOLID, COLOR_GRAY};
    t.brush = CBRUSH{PAT_SOLID, p->fillColor};
    t.fore_color = p->textColor;
    t.opaque_text = false;
    xvt_dwin_set_draw_ctools(bar, &t);
    xvt_dwin_draw_rect(bar, &r);
    if (st->font)
        xvt_dwin_set_font(bar, st->font);
    const std::string &text = st->text.empty() ? st->defaultText : st->text;
    if (!text.empty()) {
        int l, a, d;
        xvt_dwin_get_font_metrics(bar, &l, &a, &d);
        RCT clip = r;
        clip.right = (short)(r.right - 2 > r.left ? r.right - 2 : r.right);
        xvt_dwin_set_clip(bar, &clip);
        int left = p->leftOffset ? p->leftOffset : 4;
        xvt_dwin_draw_text(bar, left, (r.bottom - (l + a + d)) / 2 + l + a, text.c_str(), -1);
        xvt_dwin_set_clip(bar, nullptr);
    }
    xvt_dwin_set_draw_ctools(bar, &saved);
}

long Own(WINDOW bar, EVENT *ev) { return statbar_eh(bar, ev); }

}  // namespace

bool statbar_is_statbar(WINDOW win) {
    const char *kind = xvtcm_get_kind(win);
    return kind && !strcmp(kind, kKind);
}

WINDOW statbar_create(int id, const RCT *rct, const char *const *props, int propCount, WINDOW parent, long flags,
                      const char *defaultText) {
    static const char *const noTitle[] = {""};
    if (!props || propCount <= 0) {
        props = noTitle;
        propCount = 1;
    }
    WINDOW bar = xvtcm_create(id, rct, flags, 0, parent, props, propCount, Own, kKind);
    if (State *st = St(bar)) {
        const XvtProps *p = xvtcm_get_props(bar);
        st->defaultText = p->hasDefaultText ? p->defaultText : defaultText ? defaultText : "";
        xvt_dwin_invalidate_rect(bar, nullptr);
    }
    return bar;
}

long statbar_eh(WINDOW bar, EVENT *ev) {
    State *st = St(bar);
    if (!st || !ev)
        return 0;
    xvtcm_eh_start(bar, ev);
    switch (ev->type) {
    case E_CREATE:
        xvtcm_adjust_ctools(bar);
        break;
    case E_UPDATE:
        Paint(bar, st);
        break;
    default:
        break;
    }
    xvtcm_eh_end(bar, ev);
    return 0;
}

void statbar_set_title(WINDOW bar, const char *text) {
    State *st = St(bar);
    if (!st)
        return;
    std::string t = text ? text : "";
    if (t == st->text)
        return;
    st->text = t;
    xvt_dwin_invalidate_rect(bar, nullptr);
}

char *statbar_get_title(WINDOW bar, char *buf, long size) {
    State *st = St(bar);
    if (!st || !buf || size <= 0)
        return nullptr;
    const std::string &text = st->text.empty() ? st->defaultText : st->text;
    size_t n = text.size() < (size_t)size - 1 ? text.size() : (size_t)size - 1;
    memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return buf;
}

void statbar_autosize(WINDOW bar) {
    if (!St(bar))
        return;
    WINDOW parent = xvt_vobj_get_parent(bar);
    RCT pc, o;
    xvt_vobj_get_client_rect(parent, &pc);
    xvt_vobj_get_outer_rect(bar, &o);
    const XvtProps *p = xvtcm_get_props(bar);
    int height = p->hasHeight ? p->barHeight : o.bottom - o.top;
    RCT r;
    xvt_rect_set(&r, pc.left, o.top, pc.right, o.top + height);
    xvt_vobj_move(bar, &r);
    xvt_dwin_invalidate_rect(bar, nullptr);
}

void statbar_set_font(WINDOW bar, XVT_FNTID font) {
    State *st = St(bar);
    if (!st || !xvtcm_copy_font(&st->font, font))
        return;
    xvt_dwin_invalidate_rect(bar, nullptr);
}

WINDOW statbar_get_ctl_window(WINDOW bar, int id) { return St(bar) ? xvtcm_get_ctl_window(bar, id) : nullptr; }
