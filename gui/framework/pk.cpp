// The packer: parcels placed strip by strip into the cavity, runs nested
// where the side changes, leftover space shared by weight at the end of
// each run, and grow mode to learn the natural size of a set of parcels.
// Sums are taken in 64 bits so that no request, pad or weight a caller
// gives can overflow; cells keep ints, rectangles 16-bit coordinates.
#include "gui/framework/pk.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace {

using i64 = long long;

// Grow mode stops before the area passes this size.
constexpr i64 PK_AREA_MAX = 32767;

int Sat(i64 v) { return (int)std::clamp<i64>(v, INT_MIN, INT_MAX); }

void SetRect(RCT *rct, i64 top, i64 left, i64 bottom, i64 right) {
    rct->top = xvt_coord((long)top);
    rct->left = xvt_coord((long)left);
    rct->bottom = xvt_coord((long)bottom);
    rct->right = xvt_coord((long)right);
}

bool Shown(const pk_parcel_t *p) { return p && !(p->flags & PK_HIDDEN); }

pk_parcel_t *At(pk_t *pk, int pos) {
    if (!pk || pos < 0 || (size_t)pos >= pk->parcels.size())
        return nullptr;
    return pk->parcels[(size_t)pos];
}

pk_parcel_t *NewParcel(int id, int width, int height, uint32_t flags) {
    pk_parcel_t *p = new (std::nothrow) pk_parcel_t{};
    if (!p)
        return nullptr;
    p->id = id;
    p->flags = flags;
    p->cellWidth = p->reqWidth = width;
    p->cellHeight = p->reqHeight = height;
    p->weightX = (flags & PK_EXPAND_X) ? 100 : 0;
    p->weightY = (flags & PK_EXPAND_Y) ? 100 : 0;
    return p;
}

// One axis of a parcel, so that sharing is written once for both.
struct Axis {
    bool horizontal;
    int pk_parcel_t::*cell, pk_parcel_t::*size, pk_parcel_t::*max, pk_parcel_t::*weight;
};
constexpr Axis AXIS_X{true, &pk_parcel_t::cellX, &pk_parcel_t::cellWidth, &pk_parcel_t::maxWidth,
                      &pk_parcel_t::weightX};
constexpr Axis AXIS_Y{false, &pk_parcel_t::cellY, &pk_parcel_t::cellHeight, &pk_parcel_t::maxHeight,
                      &pk_parcel_t::weightY};

struct Share {
    pk_parcel_t *p;
    bool counted;  // its weight is in the total
};

// Growth of one parcel by its weight's share: in the bounded phase only
// parcels with a maximum, capped there (shrunk to it when wider); in the
// unbounded phase only those without one. A bounded parcel's weight leaves
// the total.
i64 Grow(Share &s, const Axis &a, bool bounded, double share, i64 &total) {
    pk_parcel_t *p = s.p;
    int max = p->*a.max;
    if (bounded ? max <= 0 : max != 0)
        return 0;
    // Clamped so that the conversion is defined for any weight.
    i64 g = (i64)std::clamp(std::floor((double)(p->*a.weight) * share), -1e15, 1e15);
    i64 size = p->*a.size;
    i64 grown = size + g;
    if (bounded) {
        if (grown > max)
            grown = max;
        if (s.counted) {
            total -= p->*a.weight;
            s.counted = false;
        }
    }
    p->*a.size = Sat(grown);
    return (i64)(p->*a.size) - size;
}

// Parcels before the position grow towards it, pushing the following ones
// on; parcels beyond it grow towards it from their far edge. The position
// moves on by the growth before it; the free space shrinks by all of it.
void Walk(std::vector<Share> &g, const Axis &a, bool bounded, double share, i64 &total, i64 &pos, i64 &free) {
    // The walk covers the parcels that lie at or before the position where
    // the run left them, however far the growth before them pushes them.
    i64 before = 0;
    for (Share &s : g) {
        pk_parcel_t *p = s.p;
        if (p->*a.cell > pos)
            break;
        p->*a.cell = Sat(p->*a.cell + before);
        before += Grow(s, a, bounded, share, total);
    }
    pos += before;
    i64 after = 0;
    for (size_t i = g.size(); i-- > 0;) {
        pk_parcel_t *p = g[i].p;
        if (p->*a.cell < pos)
            break;
        // A horizontal parcel exactly at the position is before it.
        if (a.horizontal && p->*a.cell == pos)
            continue;
        after += Grow(g[i], a, bounded, share, total);
        p->*a.cell = Sat(p->*a.cell - after);
    }
    free -= before + after;
}

// Shares the free space at the position among the shown parcels of slots
// first (negative: 0) to last.
void ShareRun(pk_t *pk, int first, int last, const Axis &a, i64 pos, i64 free) {
    std::vector<Share> g;
    i64 total = 0;
    for (int s = first < 0 ? 0 : first; s <= last && (size_t)s < pk->parcels.size(); s++) {
        pk_parcel_t *p = pk->parcels[(size_t)s];
        if (!Shown(p))
            continue;
        bool counted = p->*a.max == 0 || p->*a.size < p->*a.max;
        if (counted)
            total += p->*a.weight;
        g.push_back(Share{p, counted});
    }
    if (total == 0)
        return;
    std::stable_sort(g.begin(), g.end(), [&a](const Share &x, const Share &y) { return x.p->*a.cell < y.p->*a.cell; });
    Walk(g, a, true, (double)free / (double)total, total, pos, free);
    if (total > 0 && free > 0)
        Walk(g, a, false, (double)free / (double)total, total, pos, free);
}

enum Side { TOP, BOTTOM, LEFT, RIGHT };

// One pass over the slots; in grow mode (stopEarly) it ends at the first
// parcel that does not fit.
struct Pass {
    i64 cavX, cavY, cavW, cavH;
    bool vertical;
    int runStart;
    const pk_parcel_t *colOpener, *rowOpener;
    i64 shortX, shortY;
    int lastLooked;  // -1: none
    // A column (row) opener of the pass that cannot widen (heighten) any
    // more: weight 0 or its maximum reached. Everything packed after it
    // lies within its strip, so growing the area cannot cure a shortfall
    // there.
    bool xBlocked, yBlocked;
};

bool CanGrow(const pk_parcel_t *p, const Axis &a) {
    return p->*a.weight > 0 && !(p->*a.max > 0 && p->*a.size >= p->*a.max);
}

void RunPass(pk_t *pk, bool stopEarly, Pass &ps) {
    ps = Pass{pk->left, pk->top, pk->width, pk->height, false, -1, nullptr, nullptr, 0, 0, -1, false, false};
    for (size_t slot = 0; slot < pk->parcels.size(); slot++) {
        if (stopEarly && (ps.shortX || ps.shortY))
            break;
        ps.lastLooked = (int)slot;
        pk_parcel_t *p = pk->parcels[slot];
        if (!Shown(p))
            continue;
        i64 iw = (i64)p->reqWidth + 2 * (i64)p->ipadX, ih = (i64)p->reqHeight + 2 * (i64)p->ipadY;
        i64 padX = p->padX, padY = p->padY;
        i64 ow = iw + 2 * padX, oh = ih + 2 * padY;
        if (ow > ps.cavW) {
            ps.shortX = ow - ps.cavW;
            iw -= ps.shortX;
            ow = ps.cavW;
        }
        if (oh > ps.cavH) {
            ps.shortY = oh - ps.cavH;
            ih -= ps.shortY;
            oh = ps.cavH;
        }
        if (iw < 0 || ih < 0)
            iw = ih = 0;
        if (ow < 0 || oh < 0)
            ow = oh = 0;
        // A column or row that cannot widen is no reason to grow the area.
        if (ps.shortX && ps.colOpener && !(ps.colOpener->flags & PK_EXPAND_X))
            ps.shortX = 0;
        if (ps.shortY && ps.rowOpener && !(ps.rowOpener->flags & PK_EXPAND_Y))
            ps.shortY = 0;

        Side side = (p->flags & PK_TOP) ? TOP : (p->flags & PK_BOTTOM) ? BOTTOM : (p->flags & PK_RIGHT) ? RIGHT : LEFT;
        bool vertSide = side == TOP || side == BOTTOM;
        bool sw = false;
        if (slot == 0)
            ps.vertical = ps.vertical || vertSide;
        else
            sw = vertSide != ps.vertical;

        i64 cx, cy, cw, ch;
        switch (side) {
        case TOP:
        case BOTTOM:
            cx = ps.cavX + padX;
            cy = side == TOP ? ps.cavY + padY : ps.cavY + ps.cavH - oh + padY;
            ch = ih;
            cw = sw ? iw : ps.cavW - 2 * padX;
            if (side == TOP)
                ps.cavY += oh;
            ps.cavH -= oh;
            if (sw) {
                ps.cavX += ow;
                ps.cavW -= ow;
            }
            break;
        case LEFT:
        case RIGHT:
        default:
            cx = side == LEFT ? ps.cavX + padX : ps.cavX + ps.cavW - ow + padX;
            cy = ps.cavY + padY;
            cw = iw;
            ch = sw ? ih : ps.cavH - 2 * padY;
            if (side == LEFT)
                ps.cavX += ow;
            ps.cavW -= ow;
            if (sw) {
                ps.cavY += oh;
                ps.cavH -= oh;
            }
            break;
        }
        p->cellX = Sat(cx);
        p->cellY = Sat(cy);
        p->cellWidth = Sat(cw);
        p->cellHeight = Sat(ch);

        if (sw) {
            if (!ps.vertical) {
                // A top or bottom parcel closes the row and opens a column
                // in its own strip.
                if (ps.cavW > 0)
                    ShareRun(pk, ps.runStart, (int)slot, AXIS_X, ps.cavX, ps.cavW);
                ps.colOpener = p;
                ps.xBlocked = ps.xBlocked || !CanGrow(p, AXIS_X);
                ps.cavX = (i64)p->cellX - padX;
                ps.cavW = (i64)p->cellWidth + 2 * padX;
            } else {
                if (ps.cavH > 0)
                    ShareRun(pk, ps.runStart, (int)slot, AXIS_Y, ps.cavY, ps.cavH);
                ps.rowOpener = p;
                ps.yBlocked = ps.yBlocked || !CanGrow(p, AXIS_Y);
                ps.cavY = (i64)p->cellY - padY;
                ps.cavH = (i64)p->cellHeight + 2 * padY;
            }
            ps.runStart = (int)slot;
            ps.vertical = !ps.vertical;
        }
    }
}

}  // namespace

pk_t *pk_new(void) {
    pk_t *pk = new (std::nothrow) pk_t{};
    return pk;
}

void pk_delete(pk_t *pk) {
    if (!pk)
        return;
    for (pk_parcel_t *p : pk->parcels)
        delete p;
    delete pk;
}

int pk_append(pk_t *pk, int id, int width, int height, uint32_t flags) {
    if (!pk)
        return -1;
    return pk_insert(pk, (int)std::min<size_t>(pk->parcels.size(), INT_MAX), id, width, height, flags);
}

int pk_insert(pk_t *pk, int pos, int id, int width, int height, uint32_t flags) {
    if (!pk || pos < 0)
        return -1;
    pk_parcel_t *p = NewParcel(id, width, height, flags);
    if (!p)
        return -1;
    try {
        size_t at = (size_t)pos;
        if (at < pk->parcels.size()) {
            pk->parcels.insert(pk->parcels.begin() + (long)at, p);
        } else {
            pk->parcels.resize(at + 1, nullptr);
            pk->parcels[at] = p;
        }
    } catch (const std::bad_alloc &) {
        delete p;
        return -1;
    }
    return pos;
}

void pk_remove(pk_t *pk, int pos) {
    if (!pk || pos < 0 || (size_t)pos >= pk->parcels.size())
        return;
    delete pk->parcels[(size_t)pos];
    pk->parcels.erase(pk->parcels.begin() + pos);
}

void pk_hide(pk_t *pk, int pos) {
    if (pk_parcel_t *p = At(pk, pos))
        p->flags |= PK_HIDDEN;
}

void pk_show(pk_t *pk, int pos) {
    if (pk_parcel_t *p = At(pk, pos))
        p->flags &= ~(uint32_t)PK_HIDDEN;
}

int pk_visible(pk_t *pk, int pos) { return Shown(At(pk, pos)) ? 1 : 0; }

void pk_pad(pk_t *pk, int pos, int ipadX, int ipadY, int padX, int padY) {
    if (pk_parcel_t *p = At(pk, pos)) {
        p->ipadX = ipadX;
        p->ipadY = ipadY;
        p->padX = padX;
        p->padY = padY;
    }
}

void pk_expand(pk_t *pk, int pos, int weightX, int weightY) {
    pk_parcel_t *p = At(pk, pos);
    if (!p)
        return;
    p->weightX = weightX;
    p->weightY = weightY;
    if (weightX)
        p->flags |= PK_EXPAND_X;
    if (weightY)
        p->flags |= PK_EXPAND_Y;
}

void pk_size(pk_t *pk, int pos, int width, int height) {
    if (pk_parcel_t *p = At(pk, pos)) {
        p->reqWidth = width;
        p->reqHeight = height;
    }
}

void pk_maxsize(pk_t *pk, int pos, int maxWidth, int maxHeight) {
    if (pk_parcel_t *p = At(pk, pos)) {
        p->maxWidth = maxWidth;
        p->maxHeight = maxHeight;
    }
}

int pk_index(pk_t *pk, int id) {
    if (!pk)
        return -1;
    for (size_t i = 0; i < pk->parcels.size(); i++)
        if (pk->parcels[i] && pk->parcels[i]->id == id)
            return (int)i;
    return -1;
}

int pk_id(pk_t *pk, int pos) {
    pk_parcel_t *p = At(pk, pos);
    return p ? p->id : -1;
}

pk_parcel_t *pk_get_parcel(pk_t *pk, int pos) { return At(pk, pos); }

int pk_rect(pk_t *pk, RCT *rct) {
    if (!pk || !rct)
        return 0;
    i64 bottom = (i64)pk->top + pk->height, right = (i64)pk->left + pk->width;
    SetRect(rct, pk->top, pk->left, bottom, right);
    return pk->top < bottom && pk->left < right ? 1 : 0;
}

int pk_parcel_rect(pk_t *pk, int pos, RCT *rct, int mode) {
    pk_parcel_t *p = At(pk, pos);
    if (!p || !rct)
        return 0;
    if (p->flags & PK_HIDDEN) {
        SetRect(rct, -10000, -10000, -10000 + (i64)p->reqHeight, -10000 + (i64)p->reqWidth);
        return 0;
    }
    i64 top = p->cellY, left = p->cellX, bottom = top + p->cellHeight, right = left + p->cellWidth;
    if (mode == PK_RECT_CELL) {
        SetRect(rct, top, left, bottom, right);
        return 1;
    }
    uint32_t f = p->flags;
    if (!(f & PK_FILL_X) && p->reqWidth < p->cellWidth) {
        i64 spare = (i64)p->cellWidth - p->reqWidth;
        if (f & (PK_ANCHOR_CENTER | PK_ANCHOR_N | PK_ANCHOR_S))
            left += spare / 2;
        else if (f & (PK_ANCHOR_E | PK_ANCHOR_SE | PK_ANCHOR_NE))
            left += spare;
        right = left + p->reqWidth;
    }
    if (!(f & PK_FILL_Y) && p->reqHeight < p->cellHeight) {
        i64 spare = (i64)p->cellHeight - p->reqHeight;
        if (f & (PK_ANCHOR_N | PK_ANCHOR_NW | PK_ANCHOR_NE))
            ;
        else if (f & (PK_ANCHOR_S | PK_ANCHOR_SW | PK_ANCHOR_SE))
            top += spare;
        else
            top += spare / 2;
        bottom = top + p->reqHeight;
    }
    if (mode == PK_RECT_INNER) {
        left += p->ipadX;
        right -= p->ipadX;
        top += p->ipadY;
        bottom -= p->ipadY;
    }
    int ok = 1;
    if (top > bottom) {
        bottom = top;
        ok = 0;
    }
    if (left > right) {
        right = left;
        ok = 0;
    }
    SetRect(rct, top, left, bottom, right);
    return ok;
}

int pk_pack(pk_t *pk, const RCT *area, int grow) {
    if (!pk)
        return 0;
    i64 width, height;
    if (area) {
        pk->top = area->top;
        pk->left = area->left;
        bool some = area->left < area->right && area->top < area->bottom;
        width = some ? area->right - area->left : 0;
        height = some ? area->bottom - area->top : 0;
    } else {
        pk->top = pk->left = 0;
        width = height = 1;
        grow = 1;
    }
    int result = 1;
    i64 shortX = 0, shortY = 0;
    // Grow mode ends when a pass leaves the same misfit missing as much as
    // before and the misfit lies in a column or row that cannot widen: the
    // area would grow for ever. A pass that only seems stuck (the growth
    // shared out in floors too small to reach the misfit yet) goes on. At
    // the latest the 16-bit range ends it. Either way one last pass places
    // everything in the area as it is.
    bool last = false, firstPass = true;
    int prevSlot = -1;
    i64 prevX = 0, prevY = 0;
    Pass ps;
    for (;;) {
        if (shortX || shortY)
            result = 0;
        width += shortX;
        height += shortY;
        pk->width = Sat(width);
        pk->height = Sat(height);
        RunPass(pk, grow && !last, ps);
        if (!grow || last || (ps.shortX == 0 && ps.shortY == 0))
            break;
        bool same = !firstPass && ps.lastLooked == prevSlot && ps.shortX >= prevX && ps.shortY >= prevY;
        bool blocked = (ps.shortX == 0 || ps.xBlocked) && (ps.shortY == 0 || ps.yBlocked);
        if ((same && blocked) || width + ps.shortX > PK_AREA_MAX || height + ps.shortY > PK_AREA_MAX) {
            last = true;
            result = 0;
            shortX = shortY = 0;
            continue;
        }
        firstPass = false;
        prevSlot = ps.lastLooked;
        prevX = shortX = ps.shortX;
        prevY = shortY = ps.shortY;
    }
    if (ps.lastLooked >= 0 && pk->parcels[(size_t)ps.lastLooked]) {
        if (ps.vertical)
            ShareRun(pk, ps.runStart, ps.lastLooked, AXIS_Y, ps.cavY, ps.cavH);
        else
            ShareRun(pk, ps.runStart, ps.lastLooked, AXIS_X, ps.cavX, ps.cavW);
    }
    return result;
}
