// Frames: members numbered in a vector whose free numbers are reused, one
// packer parcel per member (its id the member number), the layout that
// moves the members to their parcels, the natural size passed up the parent
// links to the root and from there to the window, and the drawing of the
// background, relief and title.
#include "gui/framework/fr.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "gui/framework/color.h"
#include "gui/framework/wf.h"

namespace {

bool Empty(const char *s) { return !s || !*s; }

// A heap copy of the text (empty for null); null without memory.
char *Copy(const char *s) { return strdup(s ? s : ""); }

fr_member_t *Member(fr_t *fr, int m) {
    if (!fr || m < 0 || (size_t)m >= fr->members.size())
        return nullptr;
    return fr->members[(size_t)m];
}

int ParcelOf(fr_t *fr, int m) { return Member(fr, m) ? pk_index(fr->packer, m) : -1; }

bool ParcelShown(fr_t *fr, const fr_member_t *m) { return pk_visible(fr->packer, pk_index(fr->packer, m->number)) == 1; }

WINDOW Win(const fr_member_t *m) { return (WINDOW)m->object; }
fr_t *Sub(const fr_member_t *m) { return (fr_t *)m->object; }

bool SameRect(const RCT &a, const RCT &b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The rectangle less margin and border on every side.
RCT Content(const fr_t *fr) {
    RCT r;
    int dx = fr->marginX + fr->borderX, dy = fr->marginY + fr->borderY;
    xvt_rect_set(&r, fr->rect.left + dx, fr->rect.top + dy, fr->rect.right - dx, fr->rect.bottom - dy);
    return r;
}

void Invalidate(fr_t *fr, const RCT *r) {
    if (xvt_win_is_valid(fr->window))
        xvt_dwin_invalidate_rect(fr->window, r);
}

// A new member of the kind with its parcel, before the parcel of member
// `before` when inserting (at the end when that one has none).
int AddMember(fr_t *fr, int kind, long value, void *object, bool insert, int before, int width, int height,
              uint32_t flags) {
    size_t number = 0;
    while (number < fr->members.size() && fr->members[number])
        number++;
    if (number > (size_t)INT32_MAX - 1)
        return -1;
    fr_member_t *m = new (std::nothrow) fr_member_t{kind, (int)number, value, fr, object};
    if (!m)
        return -1;
    try {
        if (number == fr->members.size())
            fr->members.push_back(nullptr);
    } catch (const std::bad_alloc &) {
        delete m;
        return -1;
    }
    int at = insert ? fr_parcel_index(fr, before) : -1;
    int pos = at >= 0 ? pk_insert(fr->packer, at, (int)number, width, height, flags)
                      : pk_append(fr->packer, (int)number, width, height, flags);
    if (pos < 0) {
        delete m;
        return -1;
    }
    fr->members[number] = m;
    if (!(flags & PK_HIDDEN))
        fr->dirty = true;
    return (int)number;
}

// Drops the member and its parcel; its object is left to the caller.
void DropMember(fr_t *fr, int number) {
    fr_member_t *m = Member(fr, number);
    if (!m)
        return;
    int pos = pk_index(fr->packer, number);
    if (pk_visible(fr->packer, pos))
        fr->dirty = true;
    pk_remove(fr->packer, pos);
    fr->members[(size_t)number] = nullptr;
    delete m;
}

int AddWindow(fr_t *fr, bool insert, int before, long value, WINDOW win, int width, int height, uint32_t flags) {
    if (!fr || !win)
        return -1;
    if (width == 0 && height == 0) {
        RCT r;
        xvt_vobj_get_outer_rect(win, &r);
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    return AddMember(fr, FR_WINDOW, value, win, insert, before, width, height, flags);
}

int AddFrame(fr_t *fr, bool insert, int before, long value, fr_t *sub, int width, int height, uint32_t flags) {
    // A frame already held elsewhere (or by itself) would be laid out and
    // deleted twice.
    if (!fr || !sub || sub == fr || sub->parent)
        return -1;
    if (width == 0 && height == 0) {
        width = sub->naturalWidth;
        height = sub->naturalHeight;
    }
    int n = AddMember(fr, FR_FRAME, value, sub, insert, before, width, height, flags);
    if (n >= 0)
        sub->parent = fr->members[(size_t)n];
    return n;
}

void Layout(fr_t *fr);

// Recomputes the natural size of a dirty frame and, with propagate, passes
// a change on: to the enclosing frame, which is laid out again, or at the
// root to the window, whose size event lays the root out. True when that
// relayout was started, so that the caller need not lay the frame out.
bool UpdateNatural(fr_t *fr, bool propagate) {
    if (!fr->autoSize)
        return false;
    RCT c = Content(fr);
    RCT start{c.top, c.left, c.top, c.left};
    pk_pack(fr->packer, &start, 1);
    RCT got;
    if (!pk_rect(fr->packer, &got))
        return false;
    int w = got.right - got.left, h = got.bottom - got.top;
    int oldW = fr->naturalWidth, oldH = fr->naturalHeight;
    fr->naturalWidth = w;
    fr->naturalHeight = h;
    fr->dirty = false;
    if (!propagate || (w == oldW && h == oldH))
        return false;
    int edgeX = 2 * (fr->marginX + fr->borderX), edgeY = 2 * (fr->marginY + fr->borderY);
    if (fr->parent) {
        fr_t *up = fr->parent->frame;
        pk_size(up->packer, pk_index(up->packer, fr->parent->number), w + edgeX, h + edgeY);
        up->dirty = true;
        fr_repack(up, nullptr, 1);
        return true;
    }
    if (!xvt_win_is_valid(fr->window))
        return false;
    RCT r;
    xvt_vobj_get_outer_rect(fr->window, &r);
    long curW = r.right - r.left, curH = r.bottom - r.top;
    long width = curW + (w - oldW), height = curH + (h - oldH);
    const wf_window_t *limits = wf_data(fr->window);
    if (height < h + edgeY)
        height = h + edgeY;
    else if (limits && limits->maxHeight > 0 && height > limits->maxHeight)
        height = limits->maxHeight;
    if (width < w + edgeX)
        width = w + edgeX;
    else if (limits && limits->maxWidth > 0 && width > limits->maxWidth)
        width = limits->maxWidth;
    // A window that keeps its size gets no size event: the frame is laid
    // out by the caller.
    if (width == curW && height == curH)
        return false;
    RCT to;
    xvt_rect_set(&to, r.left, r.top, (int)(r.left + width), (int)(r.top + height));
    xvt_vobj_move(fr->window, &to);
    return true;
}

// Moves every member to its parcel.
void Place(fr_t *fr) {
    for (size_t i = 0; i < fr->members.size(); i++) {
        fr_member_t *m = fr->members[i];
        if (!m)
            continue;
        RCT r;
        int ok = pk_parcel_rect(fr->packer, pk_index(fr->packer, m->number), &r, PK_RECT_INNER);
        bool thin = m->kind == FR_WINDOW && (r.bottom - r.top <= 2 || r.right - r.left <= 2);
        if (ok != 1 || thin) {
            if (m->kind == FR_WINDOW)
                xvt_vobj_set_visible(Win(m), false);
            else if (m->kind == FR_FRAME)
                fr_hide(Sub(m));
            continue;
        }
        switch (m->kind) {
        case FR_WINDOW: {
            RCT cur;
            xvt_vobj_get_outer_rect(Win(m), &cur);
            if (!SameRect(cur, r))
                xvt_vobj_move(Win(m), &r);
            // A hidden frame is laid out too (its visible variables may
            // change meanwhile): its members stay hidden until it is shown.
            if (!fr->hidden)
                xvt_vobj_set_visible(Win(m), true);
            break;
        }
        case FR_FRAME: {
            fr_t *sub = Sub(m);
            bool changed = sub->hidden || !SameRect(sub->rect, r);
            if (fr->hidden)
                fr_hide(sub);
            if (sub->dirty)
                UpdateNatural(sub, false);
            sub->rect = r;
            Layout(sub);
            if (!fr->hidden)
                fr_show(sub);
            if (changed)
                Invalidate(fr, &r);
            break;
        }
        case FR_SPACE:
            Invalidate(fr, &r);
            break;
        default:
            break;
        }
    }
}

void Layout(fr_t *fr) {
    RCT c = Content(fr);
    pk_pack(fr->packer, &c, 0);
    Place(fr);
    Invalidate(fr, &fr->rect);
}

void Enable(fr_t *fr, int recursive, bool on) {
    if (!fr)
        return;
    fr->enabled = on ? 1 : 0;
    for (fr_member_t *m : fr->members) {
        if (!m)
            continue;
        if (m->kind == FR_WINDOW && ParcelShown(fr, m))
            xvt_vobj_set_enabled(Win(m), on);
        else if (m->kind == FR_FRAME && recursive)
            Enable(Sub(m), recursive, on);
    }
    if (!fr->hidden)
        Invalidate(fr, &fr->rect);
}

void ParcelEnable(fr_t *fr, int member, bool on) {
    fr_member_t *m = Member(fr, member);
    if (!m)
        return;
    if (m->kind == FR_WINDOW)
        xvt_vobj_set_enabled(Win(m), on);
    else if (m->kind == FR_FRAME)
        Enable(Sub(m), 1, on);
}

}  // namespace

fr_t *fr_new(WINDOW win, const char *title, const char *relief, const char *colorClass, const RCT *rct,
             int autoSize) {
    fr_t *fr = new (std::nothrow) fr_t{};
    if (!fr)
        return nullptr;
    fr->window = win;
    if (Empty(title)) {
        fr->title = Copy("");
    } else {
        size_t n = strlen(title);
        fr->title = (char *)malloc(n + 3);
        if (fr->title) {
            fr->title[0] = ' ';
            memcpy(fr->title + 1, title, n);
            fr->title[n + 1] = ' ';
            fr->title[n + 2] = '\0';
        }
    }
    fr->relief = Copy(relief);
    fr->colorClass = Copy(colorClass);
    fr->packer = pk_new();
    if (!fr->title || !fr->relief || !fr->colorClass || !fr->packer) {
        free(fr->title);
        free(fr->relief);
        free(fr->colorClass);
        pk_delete(fr->packer);
        delete fr;
        return nullptr;
    }
    fr->autoSize = autoSize != 0;
    fr->enabled = 1;
    if (rct)
        fr->rect = *rct;
    if (*fr->relief || *fr->title) {
        if (strcasecmp(fr->relief, "toolbar") == 0) {
            fr->borderX = fr->borderY = 2;
        } else {
            fr->borderX = fr->borderY = 6;
            fr->marginX = fr->marginY = 6;
        }
    }
    return fr;
}

void fr_delete(fr_t *fr, int destroy, int keepWindows) {
    if (!fr)
        return;
    for (size_t i = fr->members.size(); i-- > 0;) {
        fr_member_t *m = fr->members[i];
        if (!m)
            continue;
        fr->members[i] = nullptr;
        if (m->kind == FR_WINDOW && destroy && !keepWindows) {
            xvt_vobj_destroy(Win(m));
        } else if (m->kind == FR_FRAME) {
            Sub(m)->parent = nullptr;
            if (destroy)
                fr_delete(Sub(m), destroy, keepWindows);
        }
        delete m;
    }
    pk_delete(fr->packer);
    free(fr->title);
    free(fr->relief);
    free(fr->colorClass);
    if (fr->parent)
        DropMember(fr->parent->frame, fr->parent->number);
    delete fr;
}

int fr_append_window(fr_t *fr, long value, WINDOW win, int width, int height, uint32_t flags) {
    return AddWindow(fr, false, -1, value, win, width, height, flags);
}

int fr_append_frame(fr_t *fr, long value, fr_t *sub, int width, int height, uint32_t flags) {
    return AddFrame(fr, false, -1, value, sub, width, height, flags);
}

int fr_append_space(fr_t *fr, long value, int width, int height, uint32_t flags) {
    return fr ? AddMember(fr, FR_SPACE, value, nullptr, false, -1, width, height, flags) : -1;
}

int fr_append_widget(fr_t *fr, long value, void *widget, int width, int height, uint32_t flags) {
    return fr && widget ? AddMember(fr, FR_WIDGET, value, widget, false, -1, width, height, flags) : -1;
}

int fr_insert_window(fr_t *fr, int before, long value, WINDOW win, int width, int height, uint32_t flags) {
    return AddWindow(fr, true, before, value, win, width, height, flags);
}

int fr_insert_frame(fr_t *fr, long value, int before, fr_t *sub, int width, int height, uint32_t flags) {
    return AddFrame(fr, true, before, value, sub, width, height, flags);
}

int fr_insert_space(fr_t *fr, int before, long value, int width, int height, uint32_t flags) {
    return fr ? AddMember(fr, FR_SPACE, value, nullptr, true, before, width, height, flags) : -1;
}

int fr_insert_widget(fr_t *fr, int before, long value, void *widget, int width, int height, uint32_t flags) {
    return fr && widget ? AddMember(fr, FR_WIDGET, value, widget, true, before, width, height, flags) : -1;
}

void fr_remove(fr_t *fr, int member, int destroy) {
    fr_member_t *m = Member(fr, member);
    if (!m)
        return;
    int kind = m->kind;
    void *object = m->object;
    if (kind == FR_FRAME)
        ((fr_t *)object)->parent = nullptr;
    DropMember(fr, member);
    if (!destroy)
        return;
    if (kind == FR_WINDOW)
        xvt_vobj_destroy((WINDOW)object);
    else if (kind == FR_FRAME)
        fr_delete((fr_t *)object, 1, 0);
}

fr_t *fr_repack(fr_t *fr, const RCT *rct, int propagate) {
    if (!fr)
        return fr;
    if (fr->dirty && UpdateNatural(fr, propagate != 0))
        return fr;
    if (rct)
        fr->rect = *rct;
    Layout(fr);
    return fr;
}

void fr_draw(fr_t *fr) {
    if (!fr || fr->hidden || !xvt_win_is_valid(fr->window))
        return;
    WINDOW win = fr->window;
    const char *cls = Empty(fr->colorClass) ? nullptr : fr->colorClass;
    COLOR bg = gui_color(cls, "background"), fg = gui_color(cls, "foreground");
    DRAW_CTOOLS saved, ct;
    xvt_dwin_get_draw_ctools(win, &saved);
    ct = saved;
    ct.pen = CPEN{1, PAT_SOLID, P_SOLID, bg};
    ct.brush = CBRUSH{PAT_SOLID, bg};
    ct.mode = M_COPY;
    xvt_dwin_set_draw_ctools(win, &ct);
    xvt_dwin_draw_rect(win, &fr->rect);

    if (*fr->relief) {
        RCT rr;
        xvt_rect_set(&rr, fr->rect.left + fr->marginX, fr->rect.top + fr->marginY, fr->rect.right - fr->marginX,
                     fr->rect.bottom - fr->marginY);
        if (rr.right - rr.left > 2 && rr.bottom - rr.top > 2)
            draw_frame(win, &rr, fr->enabled ? fr->relief : "disabled", cls);
    }

    int titleHeight = fr->borderY + fr->marginY;
    if (*fr->title && fr->rect.bottom - fr->rect.top >= titleHeight) {
        RCT tr;
        xvt_rect_set(&tr, fr->rect.left + fr->marginX + fr->borderX, fr->rect.top, fr->rect.right - fr->marginX,
                     fr->rect.top + titleHeight);
        if (!xvt_rect_is_empty(&tr)) {
            if (long rid = xvt_vobj_get_attr(NULL_WIN, ATTR_FRAME_TITLE_FONT_RID)) {
                if (XVT_FNTID font = xvt_res_get_font(rid)) {
                    xvt_dwin_set_font(win, font);
                    xvt_font_destroy(font);
                }
            }
            ct.opaque_text = true;
            ct.back_color = bg;
            if (fr->enabled) {
                ct.fore_color = fg;
                xvt_dwin_set_draw_ctools(win, &ct);
                draw_textrect(win, &tr, "w", fr->title);
            } else {
                // Embossed: a lit copy one pixel down and right under the
                // shadowed one.
                RCT lit = tr;
                xvt_rect_offset(&lit, 1, 1);
                ct.fore_color = gui_color(cls, "3Dhighlight");
                xvt_dwin_set_draw_ctools(win, &ct);
                draw_textrect(win, &lit, "w", fr->title);
                ct.fore_color = gui_color(cls, "3Dshadow");
                ct.opaque_text = false;
                xvt_dwin_set_draw_ctools(win, &ct);
                draw_textrect(win, &tr, "w", fr->title);
            }
        }
    }
    xvt_dwin_set_draw_ctools(win, &saved);

    for (fr_member_t *m : fr->members) {
        RCT r;
        if (m && m->kind == FR_FRAME && pk_parcel_rect(fr->packer, pk_index(fr->packer, m->number), &r, PK_RECT_INNER) == 1)
            fr_draw(Sub(m));
    }
}

int fr_rect(fr_t *fr, RCT *rct) {
    if (!fr || !rct || fr->hidden)
        return 0;
    *rct = fr->rect;
    return 1;
}

void fr_minxy(fr_t *fr, int *width, int *height) {
    int w = 0, h = 0;
    if (fr) {
        w = fr->naturalWidth + 2 * (fr->borderX + fr->marginX);
        if (strcasecmp(fr->relief, "toolbar") == 0)
            w += 12;
        h = fr->naturalHeight + 2 * (fr->borderY + fr->marginY);
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
}

void fr_hide(fr_t *fr) {
    if (!fr || fr->hidden)
        return;
    fr->hidden = true;
    for (fr_member_t *m : fr->members) {
        if (!m || !ParcelShown(fr, m))
            continue;
        if (m->kind == FR_WINDOW)
            xvt_vobj_set_visible(Win(m), false);
        else if (m->kind == FR_FRAME)
            fr_hide(Sub(m));
    }
}

void fr_show(fr_t *fr) {
    if (!fr || !fr->hidden)
        return;
    fr->hidden = false;
    for (fr_member_t *m : fr->members) {
        if (!m || !ParcelShown(fr, m))
            continue;
        if (m->kind == FR_WINDOW)
            xvt_vobj_set_visible(Win(m), true);
        else if (m->kind == FR_FRAME)
            fr_show(Sub(m));
    }
    Invalidate(fr, &fr->rect);
}

void fr_enable(fr_t *fr, int recursive) { Enable(fr, recursive, true); }
void fr_disable(fr_t *fr, int recursive) { Enable(fr, recursive, false); }

void fr_parcel_hide(fr_t *fr, int member) {
    fr_member_t *m = Member(fr, member);
    if (!m || !ParcelShown(fr, m))
        return;
    pk_hide(fr->packer, pk_index(fr->packer, member));
    fr->dirty = true;
    if (m->kind == FR_WINDOW)
        xvt_vobj_set_visible(Win(m), false);
    else if (m->kind == FR_FRAME)
        fr_hide(Sub(m));
}

void fr_parcel_show(fr_t *fr, int member) {
    fr_member_t *m = Member(fr, member);
    if (!m || ParcelShown(fr, m))
        return;
    int pos = pk_index(fr->packer, member);
    if (pos < 0)
        return;
    pk_show(fr->packer, pos);
    fr->dirty = true;
    if (m->kind == FR_WINDOW)
        xvt_vobj_set_visible(Win(m), true);
    else if (m->kind == FR_FRAME)
        fr_show(Sub(m));
}

int fr_parcel_visible(fr_t *fr, int member) {
    fr_member_t *m = Member(fr, member);
    return m && ParcelShown(fr, m) ? 1 : 0;
}

void fr_parcel_enable(fr_t *fr, int member) { ParcelEnable(fr, member, true); }
void fr_parcel_disable(fr_t *fr, int member) { ParcelEnable(fr, member, false); }

void fr_parcel_size(fr_t *fr, int member, int width, int height) {
    int pos = ParcelOf(fr, member);
    if (pos < 0)
        return;
    pk_size(fr->packer, pos, width, height);
    fr->dirty = true;
}

void fr_parcel_maxsize(fr_t *fr, int member, int maxWidth, int maxHeight) {
    int pos = ParcelOf(fr, member);
    if (pos < 0)
        return;
    pk_maxsize(fr->packer, pos, maxWidth, maxHeight);
    fr->dirty = true;
}

void fr_parcel_expand(fr_t *fr, int member, int weightX, int weightY) {
    int pos = ParcelOf(fr, member);
    if (pos >= 0)
        pk_expand(fr->packer, pos, weightX, weightY);
}

int fr_parcel_id(fr_t *fr, long value) {
    if (!fr)
        return -1;
    for (size_t i = fr->members.size(); i-- > 0;)
        if (fr->members[i] && fr->members[i]->value == value)
            return (int)i;
    return -1;
}

int fr_parcel_index(fr_t *fr, int member) { return ParcelOf(fr, member); }

pk_t *fr_packing(fr_t *fr) { return fr ? fr->packer : nullptr; }
