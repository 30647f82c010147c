// Progress bars on the custom-control manager. Drawing the bar alone (from
// a setter or the animation timer) leaves the frame and label alone and, in
// the indeterminate state, moves the block by one step.
#include "gui/framework/progress.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "gui/framework/color.h"
#include "platform/xvt/xvtcm.h"
#include "support/timer.h"
#include "support/vct.h"

namespace {

// This one string names the control kind at creation, identifies a bar in IsBar, and is the class
// for colour and frame lookups, so all of these change together.
const char KIND[] = "progress";

// Filled on E_CREATE and emptied entry by entry on E_DESTROY by the handler; the vector itself is
// made with the first bar.
vct_t *bars;  // the live bars, for the animation

bool IsBar(WINDOW ctl) {
    const char *k = xvtcm_get_kind(ctl);
    return k && strcmp(k, KIND) == 0;
}

// Gives null for a window of another kind, so its memory is never read as a ProgressModel. The
// public functions rely on this to ignore such windows.
ProgressModel *Model(WINDOW ctl) {
    return IsBar(ctl) ? (ProgressModel *)xvtcm_get_model(ctl, sizeof(ProgressModel)) : nullptr;
}

void Rect(WINDOW ctl, int l, int t, int r, int b) {
    RCT rc;
    xvt_rect_set(&rc, l, t, r, b);
    xvt_dwin_draw_rect(ctl, &rc);
}

// Paints from the model. With whole set it clears the control and redraws label, frame and
// interior; otherwise it repaints the interior only, and a block moves one step. Both modes
// compute the same geometry, so a partial draw lands exactly inside the frame painted earlier.
void Draw(WINDOW ctl, bool whole) {
    ProgressModel *m = Model(ctl);
    if (!m)
        return;
    RCT R;
    xvt_vobj_get_client_rect(ctl, &R);
    // A bar of no area (or with its corners swapped) has nothing to show,
    // not even its label.
    if (R.right <= R.left || R.bottom <= R.top)
        return;
    // The returns above come before any tool is changed; from here on control must reach the
    // restore at the end.
    DRAW_CTOOLS saved, t;
    xvt_dwin_get_draw_ctools(ctl, &saved);
    t = saved;
    t.pen = CPEN{1, PAT_SOLID, P_SOLID, m->back};
    t.brush = CBRUSH{PAT_SOLID, m->back};
    t.fore_color = COLOR_BLACK;
    t.back_color = m->back;
    t.opaque_text = false;
    xvt_dwin_set_draw_ctools(ctl, &t);
    if (whole)
        xvt_dwin_clear(ctl, m->back);
    int L = R.left, T = R.top, Rt = R.right, B = R.bottom;
    if (m->label[0]) {
        // The label's width plus a gap of 4 is taken off even when the label is not drawn, or a
        // partial draw would paint over the text.
        int space = xvt_dwin_get_text_width(ctl, m->label, -1) + 4;
        if (whole) {
            RCT lr;
            xvt_rect_set(&lr, L, T, L + space, B);
            draw_textrect(ctl, &lr, "w", m->label);
        }
        L += space;
    }
    int W = Rt - L, H = B - T;
    if (W > 0 && H > 0) {
        // A trough 14 pixels thick across the longer side, centred.
        if (W > H && H >= 15) {
            // A client area 190 wide and 20 high without a label gives T = 3 and B = 17.
            T += (H - 14) / 2;
            B = T + 14;
        } else if (H >= W && W >= 15) {
            L += (W - 14) / 2;
            Rt = L + 14;
        }
        RCT trough;
        xvt_rect_set(&trough, L, T, Rt, B);
        if (whole)
            draw_frame(ctl, &trough, "sunken", KIND);
        // Equal bounds leave the interior unpainted and keep the percentage below from dividing by
        // zero.
        if (m->high != m->low) {
            int il = L + 2, it = T + 2, ir = Rt - 1, ib = B - 1;
            int iw = ir - il, ih = ib - it;
            t.pen = CPEN{1, PAT_SOLID, P_SOLID, COLOR_BLACK};
            t.brush = CBRUSH{PAT_SOLID, m->barBack};
            xvt_dwin_set_draw_ctools(ctl, &t);
            // Wipes the previous fill or block, which a partial draw has not cleared; without it a
            // moving block would leave a trail.
            Rect(ctl, il, it, ir, ib);
            bool vertical = ih >= iw;
            t.pen = CPEN{1, PAT_SOLID, P_SOLID, m->barFore};
            t.brush = CBRUSH{PAT_SOLID, m->barFore};
            xvt_dwin_set_draw_ctools(ctl, &t);
            if (m->value == m->low) {
                // The block is a tenth of the longer side, held within 1 to 10 pixels: an interior
                // 187 long gives 18, cut to 10.
                int len = std::clamp(std::max(iw, ih) / 10, 1, 10);
                // Only partial draws advance the block, so an expose repaint does not normally
                // shift it. Passing the start turns it round at offset 1: from 0 with step -2 it
                // reaches -2, then becomes 1 with step 2.
                if (!whole) {
                    m->blockPos += m->blockStep;
                    if (m->blockPos < 0) {
                        m->blockPos = 1;
                        m->blockStep = -m->blockStep;
                    }
                }
                int start = (vertical ? it : il) + m->blockPos, end = vertical ? ib : ir;
                // At the far end the last step is undone and the direction reversed. With il = 2,
                // ir = 189 and len = 10, offset 178 would end at 190, so it falls back to 176 with
                // step -2.
                if (start + len > end) {
                    m->blockPos -= m->blockStep;
                    m->blockStep = -m->blockStep;
                    start = (vertical ? it : il) + m->blockPos;
                }
                if (vertical)
                    Rect(ctl, il, start, ir, start + len);
                else
                    Rect(ctl, start, it, start + len, ib);
            } else {
                // In 64 bits: (value - low) * 100 overflows an int for ranges
                // above about 21 million.
                long long pct = ((long long)m->value - m->low) * 100 / ((long long)m->high - m->low);
                // Vertical bars fill from the bottom up, horizontal ones from the left. The
                // percentage is cut to a whole number: 3 in 0..10 gives 30, which is 56 of 187
                // pixels, while 1 in 0..300 gives 0 and draws nothing.
                if (vertical) {
                    int fill = (int)(ih * pct / 100);
                    if (fill > 0)
                        Rect(ctl, il, ib - fill, ir, ib);
                } else {
                    int fill = (int)(iw * pct / 100);
                    if (fill > 0)
                        Rect(ctl, il, it, il + fill, ib);
                }
            }
        }
    }
    xvt_dwin_set_draw_ctools(ctl, &saved);
}

// The handler appends a control once, on creation, so the search can stop at the first match.
void Forget(WINDOW ctl) {
    for (int i = vct_size(bars) - 1; i >= 0; i--)
        if (vct_get(bars, (unsigned)i) == ctl) {
            vct_remove(bars, (unsigned)i);
            return;
        }
}

// Every case leaves through break, so xvtcm_eh_end always pairs with xvtcm_eh_start.
long Handler(WINDOW ctl, EVENT *ev) {
    xvtcm_eh_start(ctl, ev);
    ProgressModel *m = Model(ctl);
    switch (ev->type) {
    case E_CREATE:
        if (m) {
            m->fore = gui_color(KIND, "foreground");
            m->back = gui_color(KIND, "background");
            m->barFore = gui_color(nullptr, "progress.bar.foreground");
            m->barBack = gui_color(nullptr, "progress.bar.background");
            m->blockStep = 2;
            m->blockPos = 0;
            m->low = 0;
            m->high = 100;
            m->value = 0;
            m->label[0] = '\0';
            // Properties are read after the defaults are stored, since EMPTY has to override the
            // upper bound of 100.
            const XvtProps *p = xvtcm_get_props(ctl);
            if (p->invisible)
                xvt_vobj_set_visible(ctl, false);
            if (p->empty)
                m->high = 0;
            xvtcm_adjust_ctools(ctl);
            if (!bars)
                bars = vct_new(10);
            vct_append(bars, ctl);
        }
        break;
    case E_DESTROY:
        Forget(ctl);
        break;
    case E_SIZE:
        if (m) {
            // An offset from the old size could lie beyond the end of a smaller trough, so the
            // block starts over.
            m->blockPos = 0;
            m->blockStep = 2;
        }
        xvt_dwin_invalidate_rect(ctl, nullptr);
        break;
    case E_UPDATE:
        Draw(ctl, true);
        break;
    default:
        break;
    }
    xvtcm_eh_end(ctl, ev);
    return 0;
}

void Animate(void *, int) {
    for (int i = vct_size(bars) - 1; i >= 0; i--) {
        WINDOW ctl = (WINDOW)vct_get(bars, (unsigned)i);
        ProgressModel *m = Model(ctl);
        // Bars with equal bounds or a value above the lower bound have no block to move and are
        // skipped.
        if (m && m->low < m->high && m->value == m->low)
            Draw(ctl, false);
    }
}

// Takes 64 bits so that progress_delta can add without overflow: 2000000000 plus 2000000000 is
// simply clamped to high. The clamp needs low <= high, which progress_set_range ensures.
void SetValue(WINDOW ctl, ProgressModel *m, long long v) {
    m->value = (int)std::clamp<long long>(v, m->low, m->high);
    Draw(ctl, false);
}

}  // namespace

ProgressModel *progress_model(WINDOW ctl) { return Model(ctl); }

int progress_init(void) { return timer_call(150, 1, Animate, nullptr); }

WINDOW progress_create(int id, int left, int top, int right, int bottom, long flags, long appData,
                       WINDOW parent, long, long, const char *props) {
    std::vector<std::string> words{""};
    std::istringstream in(props ? props : "");
    for (std::string w; in >> w;)
        words.push_back(w);
    // Pointers are collected only once words is complete, because a growing vector moves its
    // strings and would leave earlier pointers dangling.
    std::vector<const char *> ptrs;
    for (const std::string &w : words)
        ptrs.push_back(w.c_str());
    RCT r;
    xvt_rect_set(&r, left, top, right, bottom);
    WINDOW ctl = xvtcm_create(id, &r, flags, appData, parent, ptrs.data(), (int)ptrs.size(), Handler, KIND);
    if (!ctl)
        return nullptr;
    draw_font_set_default(ctl);
    ProgressModel *m = Model(ctl);
    // The handler sets high to 0 only for EMPTY. Such a bar must skip the default range, or it
    // would lose its upper bound of 0.
    bool empty = m && m->high == 0;
    if (!empty)
        progress_set_range(ctl, 0, 100);
    progress_set(ctl, 0);
    return ctl;
}

void progress_set_range(WINDOW ctl, int low, int high) {
    ProgressModel *m = Model(ctl);
    if (!m)
        return;
    // Both bounds are stored before SetValue clamps the current value to them: value 50 becomes 10
    // under 0..10, and a range of 10, 5 becomes 10..10.
    m->low = low;
    m->high = std::max(low, high);
    SetValue(ctl, m, m->value);
}

void progress_set(WINDOW ctl, int value) {
    if (ProgressModel *m = Model(ctl))
        SetValue(ctl, m, value);
}

void progress_delta(WINDOW ctl, int amount) {
    if (ProgressModel *m = Model(ctl))
        SetValue(ctl, m, (long long)m->value + amount);
}

int progress_get_value(WINDOW ctl) {
    ProgressModel *m = Model(ctl);
    return m ? m->value : 0;
}

void progress_set_label(WINDOW ctl, const char *text) {
    ProgressModel *m = Model(ctl);
    if (!m)
        return;
    // Longer text is cut to fit the field with its terminator, and null clears the label. The
    // whole control is redrawn because the label's width moves the trough.
    snprintf(m->label, sizeof m->label, "%s", text ? text : "");
    Draw(ctl, true);
}

namespace {

// Shared by all test windows, so it refers to the bar created last.
WINDOW testBar;

long TestWindow(WINDOW win, EVENT *ev) {
    if (xvtcm_parent_event(win, ev))
        return 0;
    if (ev->type == E_CREATE) {
        testBar = progress_create(1, 10, 10, 200, 30, 0, 0, win, 0, 0, "none");
        progress_set_label(testBar, "Label");
        progress_set_range(testBar, 0, 10);
    } else if (ev->type == E_MOUSE_UP && xvt_win_is_valid(testBar)) {
        // Each click moves the value by one, a tenth of the range; back at 0 the bar shows the
        // bouncing block again.
        int v = progress_get_value(testBar);
        if (ev->v.mouse.button == XVT_BUTTON_LEFT) {
            if (v < 10)
                progress_set(testBar, v + 1);
        } else if (v > 0) {
            progress_set(testBar, v - 1);
        }
    } else if (ev->type == E_DESTROY) {
        testBar = nullptr;
    }
    return 0;
}

}  // namespace

long progress_test(long word) {
    RCT r;
    xvt_rect_set(&r, 100, 100, 350, 170);
    xvt_win_create(W_PLAIN, &r, "QPK Progress Bar", 0, nullptr, 0x800, EM_ALL, TestWindow, 0);
    return word;
}
