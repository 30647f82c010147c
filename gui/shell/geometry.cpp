// Window geometry: the rectangle stored for an open window, moving and
// centring windows, the placing of dialogs beside their parent inside the
// screen, and the scroll bars of line-oriented views.
//
// Owns the size table of RegisterWindowSize.
#include "gui/shell/geometry.h"

#include <map>
#include <new>

#include "gui/shell/winadm.h"
#include "support/res.h"

namespace {

long Attr(long attr) { return xvt_vobj_get_attr(nullptr, attr); }

// Limits instead of wrapping: 40000 becomes 32767, where a plain cast would turn it negative.
short Short(long v) { return (short)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Sizes recorded in place of windows' client sizes, by window.
std::map<WINDOW, RCT> &Sizes() {
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static std::map<WINDOW, RCT> sizes;
    return sizes;
}

// The window's origin in its parent's coordinates.
PNT Origin(WINDOW win) {
    RCT outer;
    xvt_vobj_get_outer_rect(win, &outer);
    return PNT{outer.top, outer.left};
}

// Each edge is limited by itself, so the size survives only within the 16-bit range: moving
// 100..32760 by 20 gives 120..32767, which is 13 narrower.
void MoveBy(RCT *rct, long dx, long dy) {
    rct->left = Short(rct->left + dx);
    rct->right = Short(rct->right + dx);
    rct->top = Short(rct->top + dy);
    rct->bottom = Short(rct->bottom + dy);
}

// The rectangle moved, its size kept, so that its top-left corner is at p.
void MoveTo(RCT *rct, long left, long top) { MoveBy(rct, left - rct->left, top - rct->top); }

}  // namespace

WINDOW GetWindowRct(WINDOW win, RCT *rct) {
    if (!rct)
        return win;
    // A size recorded by RegisterWindowSize takes precedence over the real client size.
    auto it = Sizes().find(win);
    if (it != Sizes().end())
        *rct = it->second;
    else
        xvt_vobj_get_client_rect(win, rct);
    // Only the size is taken from the rectangle found; its position is replaced by the window's
    // outer origin.
    PNT origin = Origin(win);
    MoveTo(rct, origin.h, origin.v);
    if (AbstractWinIdFXvtWinHandle(win) == AWI_REGISTER)
        return win;
    // Shifts by the decoration: with a frame of 4 and a title of 20, an origin of 100,100 becomes
    // left 96, top 76. The register window has returned before this and gets no settings'
    // correction either.
    MoveBy(rct, -Attr(ATTR_FRAME_WIDTH), -(Attr(ATTR_TITLE_HEIGHT) + Attr(ATTR_FRAME_HEIGHT)));
    if (ResHasValue("window.placement.delta_y"))
        MoveBy(rct, 0, GetIntRes("window.placement.delta_y"));
    // The x correction moves the rectangle horizontally, as its name says.
    if (ResHasValue("window.placement.delta_x"))
        MoveBy(rct, GetIntRes("window.placement.delta_x"), 0);
    return win;
}

WINDOW PositionWindow(WINDOW win, const RCT *rct) {
    if (win && rct)
        xvt_vobj_move(win, rct);
    return win;
}

WINDOW CenterWindowToParentWindow(WINDOW parent, WINDOW win) {
    RCT p, w;
    xvt_vobj_get_client_rect(parent, &p);
    xvt_vobj_get_client_rect(win, &w);
    long width = w.right - w.left, height = w.bottom - w.top;
    // Centred across, but with a third of the spare height above: a 200 by 300 window in an 800 by
    // 600 parent goes to x 300, y 100. A window larger than its parent starts at 0.
    long x = ((p.right - p.left) - width) / 2, y = ((p.bottom - p.top) - height) / 3;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    RCT to{Short(y), Short(x), Short(y + height), Short(x + width)};
    xvt_vobj_move(win, &to);
    return parent;
}

void RegisterWindowSize(WINDOW win, int width, int height) {
    if (!win)
        return;
    PNT origin = Origin(win);
    RCT rct{origin.v, origin.h, Short((long)origin.v + height), Short((long)origin.h + width)};
    // Without memory the size is simply not recorded, and GetWindowRct goes on using the client
    // size or an earlier record.
    try {
        Sizes()[win] = rct;
    } catch (const std::bad_alloc &) {
    }
}

// Changes the definition's rectangle in place, so it must run before the dialog is created from
// it. Returns the parent used, or null if there is none or no definition.
WINDOW PositionDlg(WINDOW parent, WIN_DEF *def) {
    if (!parent)
        parent = xvt_scr_get_focus_topwin();
    if (!parent || !def)
        return nullptr;
    RCT outer;
    xvt_vobj_get_outer_rect(parent, &outer);
    RCT *r = &def->rct;
    MoveTo(r, outer.left + 50L, outer.top + 50L);
    long usableHeight = Attr(ATTR_SCREEN_HEIGHT) - Attr(ATTR_TITLE_HEIGHT) - 2 * Attr(ATTR_FRAME_HEIGHT);
    long usableWidth = Attr(ATTR_SCREEN_WIDTH) - 2 * Attr(ATTR_FRAME_WIDTH);
    if (r->top < 0)
        MoveBy(r, 0, 20 - r->top);
    // Tested after the top edge, so the bottom wins: a dialog higher than the usable height ends
    // with its top above the screen. The right edge wins over the left in the same way.
    if (r->bottom > usableHeight)
        MoveBy(r, 0, usableHeight - r->bottom);
    if (r->left < 0)
        MoveBy(r, -r->left, 0);
    if (r->right > usableWidth)
        MoveBy(r, usableWidth - r->right, 0);
    return parent;
}

void update_scrollbar_def(WINDOW win, int bar, int inView, int total, int *first) {
    if (!first)
        return;
    if (inView > 0 && inView < total) {
        // One less than the lines in view, so that the last page is full: with 20 of 100 lines in
        // view the highest first line is 100 - 19 = 81, showing 81 to 100.
        inView--;
        if (*first > total - inView) {
            *first = total - inView;
            xvt_dwin_invalidate_rect(win, nullptr);
        }
        // Position 1 lies inside the new range whatever the total, so the old position cannot fall
        // outside it when the range changes.
        xvt_sbar_set_pos(win, bar, 1);
        xvt_sbar_set_range(win, bar, 1, total);
        xvt_sbar_set_proportion(win, bar, inView);
        xvt_sbar_set_pos(win, bar, *first);
        xvt_sbar_set_proportion(win, bar, inView);
    } else {
        *first = 1;
        // Everything fits, or nothing is in view: the proportion fills the whole range of 10,
        // leaving nothing to scroll.
        xvt_sbar_set_pos(win, bar, 0);
        xvt_sbar_set_range(win, bar, 0, 10);
        xvt_sbar_set_proportion(win, bar, 10);
        xvt_sbar_set_pos(win, bar, 0);
        xvt_sbar_set_proportion(win, bar, 10);
    }
}

WINDOW CreateWindowAtStoredPlace(const char *base, int rid, const RCT *fallback, const char *title, long fallbackFlags,
                                 EVENT_MASK mask, EVENT_HANDLER handler, long data, bool show) {
    WINDOW task = reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
    RCT stored{};
    bool saved = GetRctRes(base, &stored) == 0;
    WINDOW win;
    if (WIN_DEF *def = xvt_res_get_win_def(rid)) {
        if (saved) {
            // Created invisible, so that it does not appear at its default place before it is
            // moved to the stored one.
            def->flags |= WSF_INVISIBLE;
            def->flags &= ~static_cast<long>(WSF_ICONIZED);
        }
        win = xvt_win_create_def(def, task, mask, handler, data);
        xvt_res_free_win_def(def);
    } else {
        win = xvt_win_create(W_DOC, fallback, title, 0, task, fallbackFlags | (saved ? static_cast<long>(WSF_INVISIBLE) : 0L),
                             mask, handler, data);
    }
    // Without a stored rectangle, show is not looked at and the definition or the fallback flags
    // decide on visibility. With one and show false, the window stays invisible for the caller to
    // show.
    if (win && saved) {
        PositionWindow(win, &stored);
        if (show)
            xvt_vobj_set_visible(win, true);
    }
    return win;
}
