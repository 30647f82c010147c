// Text-edit objects: the paragraphs, their display lines, the origin and
// the selection of each object, and its painting with the layer's drawing
// calls (clipped to the view, in the window's colours).
//
// A paragraph keeps the starts of its display lines and the number of its
// first line; the numbers are renumbered from the paragraph that changed,
// so appending at the end and removing the first paragraph (what a log pane
// does with every line) cost nothing for the paragraphs in between.
#include "platform/xvt/xvt_tx.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/xvt/xvt_be.h"

// Keeps scrollable text panes on windows, from the caller's paragraphs to painted rows. Text comes
// in through the paragraph functions, is cut into display lines, and the lines touched are marked
// invalid; apart from moving pixels when scrolling, drawing waits for E_UPDATE, which reaches the
// painter through xvt_tx_process_event. Public functions look their handle up in a shared list of
// live objects before using it. Those that can move the origin or change the line count note both
// beforehand and report the difference to the scroll callback as their last step, because the
// callback may destroy the object.
struct XvtTx {
    WINDOW win;
    unsigned long serial;  // of win: a new window at its address is not ours
    int id;                // a pane of a definition: its id; 0 made in code
    // In window coordinates, with border and margin included; Inner gives the part left for text.
    RCT view;
    unsigned long attrs;
    XvtFont font;
    int margin;
    struct Par {
        std::string text;
        std::vector<int> starts;  // display line starts, starts[0] == 0
        long first;               // number of its first line (before `base`)
    };
    std::deque<Par> pars;
    long base = 0;  // pars[0].first: line numbers are first - base
    // Number of the display line at the top of the view, clamped between 0 and the last line, or 0
    // without text.
    int origin = 0;
    // Pixels by which the text is shifted to the left, 0 to 32767.
    int horz = 0;
    // Selection from (sp, sc) to (ep, ec) in paragraph characters; the
    // anchor is the fixed end of a drag.
    int sp = 0, sc = 0, ep = 0, ec = 0, ap = 0, ac = 0;
    bool tracking = false;
    bool suspended = false, visible = true, enabled = true;
    // Set while a pointer from xvt_tx_lock_line may be in use. It points into a paragraph's
    // string, so the functions that ask Changeable refuse to work until the unlock.
    bool locked = false;
    // Above 0 while cb runs: changes made from inside the callback do not call it again.
    int inCallback = 0;
    XVT_TX_SCROLL_CB cb = nullptr;
    // The painted lines were moved on the screen since the object's last
    // paint: a further move in the same turn repaints the view once instead.
    bool moved = false;
    int lineHeight = 0;  // of font, once asked (0: not yet)
};

namespace {

std::vector<TXEDIT> txs;  // live objects, in creation order
TXEDIT active = nullptr;  // the object that takes the keys

// The pointer is compared with the list before anything is read through it, so a handle that has
// left the list is refused without being dereferenced. The window must also still be the one the
// object was made on.
bool Ok(TXEDIT tx) {
    return tx && std::find(txs.begin(), txs.end(), tx) != txs.end() && xvt_be_alive(tx->win, tx->serial);
}

// Reads through tx at once, so it is meant for entries of the list or handles that Ok has passed.
bool Mine(TXEDIT tx, WINDOW win) { return tx->win == win && xvt_be_alive(win, tx->serial); }

// Draws and measures in the object's font, restoring the window's after.
struct InFont {
    WINDOW win;
    XvtFont saved;
    // The window's font is copied into saved before the object's font replaces it; the destructor
    // puts it back on every way out of the scope.
    InFont(TXEDIT tx) : win(tx->win), saved(tx->win->font) { xvt_dwin_set_font(win, &tx->font); }
    ~InFont() { xvt_dwin_set_font(win, &saved); }
    // A copy would set the saved font a second time when it went out of scope.
    InFont(const InFont &) = delete;
    InFont &operator=(const InFont &) = delete;
};

// Width of n characters; the layer measures at most 32767 at a time.
long Width(WINDOW win, const char *s, long n) {
    // Longer runs are added up in pieces: 40000 characters are measured as 16384, 16384 and 7232.
    long w = 0;
    while (n > 0) {
        int k = (int)std::min<long>(n, 16384);
        w += xvt_dwin_get_text_width(win, s, k);
        s += k;
        n -= k;
    }
    return w;
}

// How many of the n characters fit into width (binary search on widths).
// No character is narrower than a pixel, so at most width + 1 are tried:
// a long paragraph costs its view's width, not its length.
long Fitting(WINDOW win, const char *s, long n, long width) {
    // With characters 7 pixels wide, 5000 of them and a width of 200, hi starts at 201 and the
    // search ends at 28 (196 pixels; 29 would need 203). A width of zero or less gives 0.
    long lo = 0, hi = std::min(n, std::max(0L, width) + 1);
    while (lo < hi) {
        // Rounded up, so that with hi == lo + 1 the middle is hi and setting lo to it makes
        // progress; rounded down, the loop would not end.
        long mid = lo + (hi - lo + 1) / 2;
        if (Width(win, s, mid) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// Asked several times for every line added: the metrics come from the font
// once, until the font changes.
int LineHeight(TXEDIT tx) {
    if (tx->lineHeight > 0)
        return tx->lineHeight;
    int l = 0, a = 0, d = 0;
    xvt_font_get_metrics(&tx->font, &l, &a, &d);
    if (l + a + d > 0)  // a font without metrics yet is asked again
        tx->lineHeight = l + a + d;
    // At least 1, because callers divide by it.
    return std::max(1, l + a + d);
}

// The view less margin and border on each side. A view from 0 to 100 with margin 4 and a border
// gives 5 to 95; one too small for its margins gives an empty rectangle at its left or top edge,
// not an inverted one.
RCT Inner(TXEDIT tx) {
    RCT r = tx->view;
    int in = tx->margin + ((tx->attrs & TX_BORDER) ? 1 : 0);
    r.left = xvt_coord((long)r.left + in);
    r.top = xvt_coord((long)r.top + in);
    r.right = xvt_coord(std::max<long>(r.left, (long)r.right - in));
    r.bottom = xvt_coord(std::max<long>(r.top, (long)r.bottom - in));
    return r;
}

// Counts whole rows, so a row cut off at the bottom is not included; a view lower than one row
// still counts as 1.
int LinesInView(TXEDIT tx) {
    RCT r = Inner(tx);
    return std::max(1, (r.bottom - r.top) / LineHeight(tx));
}

// Fills p.starts greedily, line by line. For "one two three" where nine characters fit, "one two
// t" is cut back after the blank at 7, giving starts {0, 8}. The blank stays on the line it ends,
// so the lines joined give the paragraph back. It does not renumber: the caller follows with
// Renumber when the count may have changed.
void Wrap(TXEDIT tx, XvtTx::Par &p) {
    // Empty and unwrapped paragraphs also have one line. The line arithmetic relies on this:
    // paragraph numbers rise strictly, and the binary search in Locate needs that.
    p.starts.assign(1, 0);
    if (!(tx->attrs & TX_WRAP) || p.text.empty())
        return;
    RCT r = Inner(tx);
    long width = std::max(1, r.right - r.left);
    InFont f(tx);
    const char *s = p.text.data();
    long n = (long)p.text.size(), at = 0;
    while (n - at > 0) {
        long fit = Fitting(tx->win, s + at, n - at, width);
        if (fit >= n - at)
            break;
        if (fit < 1)
            fit = 1;  // a character wider than the view still takes a line
        // Without a blank in the part that fits, the word is broken at the edge.
        long cut = fit;
        for (long k = fit; k > 0; k--) {
            if (s[at + k - 1] == ' ') {
                cut = k;  // after the last blank that fits
                break;
            }
        }
        at += cut;
        if (at >= n)
            break;
        p.starts.push_back((int)at);
    }
}

// Numbers are stored with an offset of base, so dropping paragraphs at the front changes base
// alone. With base 13, a paragraph whose first is 20 has 7 display lines above it.
long LinesBefore(TXEDIT tx, size_t i) { return tx->pars[i].first - tx->base; }

int TotalLines(TXEDIT tx) {
    if (tx->pars.empty())
        return 0;
    // Read from the last paragraph without a loop, so it is right only once Renumber has run after
    // a change.
    const XvtTx::Par &last = tx->pars.back();
    return (int)(last.first - tx->base + (long)last.starts.size());
}

// Expects the paragraph before from to be numbered correctly already; from may equal the paragraph
// count, and then nothing is done. Starting at 0 takes the number from base.
void Renumber(TXEDIT tx, size_t from) {
    if (tx->pars.empty())
        return;
    if (from == 0) {
        tx->pars[0].first = tx->base;
        from = 1;
    }
    for (size_t i = from; i < tx->pars.size(); i++)
        tx->pars[i].first = tx->pars[i - 1].first + (long)tx->pars[i - 1].starts.size();
}

// The paragraph holding display line L and the line's number in it.
bool Locate(TXEDIT tx, int L, size_t *par, int *line) {
    if (L < 0 || L >= TotalLines(tx))
        return false;
    // Looks for the last paragraph that starts at or before L; its numbers rise strictly, so there
    // is exactly one. On failure the outputs stay unset.
    size_t lo = 0, hi = tx->pars.size() - 1;
    while (lo < hi) {
        size_t mid = lo + (hi - lo + 1) / 2;
        if (LinesBefore(tx, mid) <= L)
            lo = mid;
        else
            hi = mid - 1;
    }
    *par = lo;
    *line = (int)(L - LinesBefore(tx, lo));
    return true;
}

// The display line of character c in paragraph p.
int LineOf(const XvtTx::Par &p, int c) {
    auto it = std::upper_bound(p.starts.begin(), p.starts.end(), c);
    return (int)(it - p.starts.begin()) - 1;
}

// Text, origin and selection go on changing while this is false; just the painting is left out,
// and xvt_tx_resume or xvt_tx_set_visible then repaints the whole view.
bool Drawn(TXEDIT tx) { return tx->visible && !tx->suspended && xvt_vobj_is_visible(tx->win); }

void InvalidateView(TXEDIT tx) {
    if (Drawn(tx))
        xvt_dwin_invalidate_rect(tx->win, &tx->view);
}

// The whole view already waits for the window's next update, so output
// added in the same turn costs no drawing of its own: a pane fed line by
// line is painted once per turn.
bool ViewPending(TXEDIT tx) {
    WINDOW win = tx->win;
    if (!win->invalid)
        return false;
    RCT client, v;
    xvt_vobj_get_client_rect(win, &client);
    // A view wholly outside the client area has nothing to paint, which counts as already taken
    // care of.
    if (!xvt_rect_intersect(&v, &tx->view, &client))
        return true;
    const RCT &u = win->invalidRct;
    return u.left <= v.left && u.top <= v.top && u.right >= v.right && u.bottom >= v.bottom;
}

// Display lines from..to (inclusive) that are in view need painting.
void InvalidateLines(TXEDIT tx, long from, long to) {
    if (!Drawn(tx) || ViewPending(tx))
        return;
    // One row more than LinesInView is allowed, for the row cut off at the bottom. With 50 pixels
    // and rows of 16, three rows fit and rows 0 to 3 are marked, the last one trimmed to the
    // view's bottom edge.
    long first = std::max<long>(from, tx->origin), last = std::min<long>(to, tx->origin + LinesInView(tx));
    if (first > last)
        return;
    RCT in = Inner(tx), r = in;
    int lh = LineHeight(tx);
    r.top = xvt_coord(in.top + (first - tx->origin) * lh);
    r.bottom = xvt_coord(std::min<long>(in.bottom, in.top + (last - tx->origin + 1) * (long)lh));
    if (r.bottom > r.top)
        xvt_dwin_invalidate_rect(tx->win, &r);
}

// Passes -1 for a value that did not change: when a tenth line is joined by an eleventh and the
// origin stays, cb gets (tx, -1, 11). Nothing is called when both are unchanged.
void CallBack(TXEDIT tx, int oldOrigin, int oldLines) {
    int o = tx->origin != oldOrigin ? tx->origin : -1;
    int n = TotalLines(tx) != oldLines ? TotalLines(tx) : -1;
    if ((o == -1 && n == -1) || !tx->cb || tx->inCallback)
        return;
    tx->inCallback++;
    // Held in a local, so the call does not depend on the object's field.
    XVT_TX_SCROLL_CB cb = tx->cb;
    try {
        cb(tx, o, n);
    } catch (...) {
        tx->inCallback--;
        throw;
    }
    // The callback may have destroyed the object, so it is looked up again before its counter is
    // touched. For the same reason callers do not use tx after CallBack.
    if (Ok(tx))
        tx->inCallback--;
}

// Moves the origin to o (clamped), scrolling the painted lines.
void SetOrigin(TXEDIT tx, long o) {
    int total = TotalLines(tx);
    // The last line may go up to the top of the view, so the limit is the total less one, not less
    // the rows in view.
    o = std::clamp<long>(o, 0, std::max(0, total - 1));
    long d = o - tx->origin;
    if (d == 0)
        return;
    tx->origin = (int)o;
    // With the whole view waiting for an update, moving its pixels would be wasted; the paint will
    // use the new origin.
    if (!Drawn(tx) || ViewPending(tx))
        return;
    int v = LinesInView(tx);
    if (tx->moved && tx->win->invalid) {
        InvalidateView(tx);  // moved once this turn: the next paint draws it all
    } else if (d > -v && d < v) {
        tx->moved = true;
        RCT in = Inner(tx);
        xvt_dwin_scroll_rect(tx->win, &in, 0, (int)(-d * LineHeight(tx)));
    } else {
        InvalidateView(tx);
    }
}

// Brings both selection ends and the anchor back onto existing text; without paragraphs all become
// (0, 0). Code that indexes pars by sp or ep calls this first.
void ClampSel(TXEDIT tx) {
    int np = (int)tx->pars.size();
    auto fix = [&](int &p, int &c) {
        if (np == 0) {
            p = c = 0;
            return;
        }
        p = std::clamp(p, 0, np - 1);
        c = std::clamp(c, 0, (int)tx->pars[(size_t)p].text.size());
    };
    fix(tx->sp, tx->sc);
    fix(tx->ep, tx->ec);
    fix(tx->ap, tx->ac);
}

// Asked by functions that alter or rewrap the text. Scrolling and selecting ask just Ok and so go
// on working while a line is locked.
bool Changeable(TXEDIT tx) { return Ok(tx) && !tx->locked; }

// After paragraph i changed its text: new lines, renumbering, painting.
void Rewrapped(TXEDIT tx, size_t i) {
    // The old count tells whether the paragraphs below have shifted.
    int before = (int)tx->pars[i].starts.size();
    Wrap(tx, tx->pars[i]);
    long first = LinesBefore(tx, i);
    if ((int)tx->pars[i].starts.size() != before) {
        Renumber(tx, i + 1);
        // The range runs a view's height past the last line, so rows left empty by a shorter text
        // are cleared too.
        InvalidateLines(tx, first, TotalLines(tx) + LinesInView(tx));
    } else {
        InvalidateLines(tx, first, first + before - 1);
    }
}

int NearestChar(TXEDIT tx, const XvtTx::Par &p, int line, long x) {
    // The line ends where the next one starts, or at the end of the text for the last line.
    int from = p.starts[(size_t)line];
    int to = line + 1 < (int)p.starts.size() ? p.starts[(size_t)line + 1] : (int)p.text.size();
    if (x <= 0)
        return from;
    InFont f(tx);
    const char *s = p.text.data() + from;
    long k = Fitting(tx->win, s, to - from, x);
    if (k < to - from) {
        // Past the middle of a character the position after it is nearer. With 10 pixel
        // characters, x = 24 gives 2 and x = 27 gives 3.
        long w0 = Width(tx->win, s, k), w1 = Width(tx->win, s + k, 1);
        if (x - w0 > w1 / 2)
            k++;
    }
    return from + (int)k;
}

// The paragraph and character under the window point.
void PointPos(TXEDIT tx, PNT p, int *par, int *chr) {
    *par = 0;
    *chr = 0;
    int total = TotalLines(tx);
    if (total == 0)
        return;
    RCT in = Inner(tx);
    long L = tx->origin + (p.v < in.top ? -1 : (p.v - in.top) / LineHeight(tx));
    L = std::clamp<long>(L, 0, total - 1);
    size_t pi;
    int line;
    // The result needs no check: L was clamped to an existing line and total is not 0.
    Locate(tx, (int)L, &pi, &line);
    *par = (int)pi;
    *chr = NearestChar(tx, tx->pars[pi], line, (long)p.h - in.left + tx->horz);
}

// Takes the ends in either order, as a drag may run backwards, and leaves the anchor to the
// caller.
void SetSelection(TXEDIT tx, int p1, int c1, int p2, int c2) {
    if (p2 < p1 || (p2 == p1 && c2 < c1)) {
        std::swap(p1, p2);
        std::swap(c1, c2);
    }
    // The lines of the old selection are worked out before the ends are replaced. The repaint
    // spans old and new, so a highlight that shrinks is also removed.
    long oldFirst = -1, oldLast = -1;
    if (!tx->pars.empty()) {
        ClampSel(tx);
        oldFirst = LinesBefore(tx, (size_t)tx->sp) + LineOf(tx->pars[(size_t)tx->sp], tx->sc);
        oldLast = LinesBefore(tx, (size_t)tx->ep) + LineOf(tx->pars[(size_t)tx->ep], tx->ec);
    }
    tx->sp = p1, tx->sc = c1, tx->ep = p2, tx->ec = c2;
    ClampSel(tx);
    if (tx->pars.empty())
        return;
    long first = LinesBefore(tx, (size_t)tx->sp) + LineOf(tx->pars[(size_t)tx->sp], tx->sc);
    long last = LinesBefore(tx, (size_t)tx->ep) + LineOf(tx->pars[(size_t)tx->ep], tx->ec);
    InvalidateLines(tx, std::min(first, oldFirst < 0 ? first : oldFirst), std::max(last, oldLast));
}

bool HasSel(TXEDIT tx) { return tx->sp != tx->ep || tx->sc != tx->ec; }

// Paints background, border and then text within area, and puts the window's drawing tools and
// clip back at the end. The view is filled first, so the text needs no background of its own.
void Paint(TXEDIT tx, const RCT *area) {
    if (!Drawn(tx))
        return;
    RCT paint;
    if (!xvt_rect_intersect(&paint, area, &tx->view))
        return;
    WINDOW win = tx->win;
    DRAW_CTOOLS saved;
    xvt_dwin_get_draw_ctools(win, &saved);
    bool clipOn = win->clipOn;
    RCT clip = win->clip;
    COLOR fore = saved.fore_color, back = saved.back_color;
    DRAW_CTOOLS t = saved;
    t.mode = M_COPY;
    t.pen.pat = PAT_HOLLOW;
    t.brush = CBRUSH{PAT_SOLID, back};
    t.opaque_text = false;
    xvt_dwin_set_draw_ctools(win, &t);
    xvt_dwin_set_clip(win, &paint);
    xvt_dwin_draw_rect(win, &paint);
    if (tx->attrs & TX_BORDER) {
        t.pen = CPEN{1, PAT_SOLID, P_SOLID, fore};
        t.brush.pat = PAT_HOLLOW;
        xvt_dwin_set_draw_ctools(win, &t);
        xvt_dwin_draw_rect(win, &tx->view);
        t.pen.pat = PAT_HOLLOW;
        t.brush.pat = PAT_SOLID;
        xvt_dwin_set_draw_ctools(win, &t);
    }
    RCT in = Inner(tx), textClip;
    if (xvt_rect_intersect(&textClip, &paint, &in)) {
        // Text is kept off border and margin by a narrower clip; the border above was drawn with
        // the wider one.
        xvt_dwin_set_clip(win, &textClip);
        InFont f(tx);
        int l, a, d;
        xvt_font_get_metrics(&tx->font, &l, &a, &d);
        int lh = std::max(1, l + a + d);
        long firstRow = std::max(0, (textClip.top - in.top) / lh);
        // The bottom edge is exclusive, hence the -1. With the area's top at 5, rows of 16 and a
        // clip from 21 to 53, rows 1 and 2 are painted.
        long lastRow = (textClip.bottom - 1 - in.top) / lh;
        long width = in.right - in.left;
        for (long row = firstRow; row <= lastRow; row++) {
            size_t pi;
            int line;
            // Past the last line there is just background, already filled.
            if (!Locate(tx, (int)(tx->origin + row), &pi, &line))
                break;
            const XvtTx::Par &p = tx->pars[pi];
            int from = p.starts[(size_t)line];
            int to = line + 1 < (int)p.starts.size() ? p.starts[(size_t)line + 1] : (int)p.text.size();
            const char *s = p.text.data();
            // Only the characters that reach into the view are drawn.
            long skip = tx->horz > 0 ? Fitting(win, s + from, to - from, tx->horz) : 0;
            // With horz 25 and characters of 10 pixels, two are skipped and drawing starts 5
            // pixels left of the text area, where the clip cuts the third one.
            long x = in.left - tx->horz + (skip ? Width(win, s + from, skip) : 0);
            long shown = Fitting(win, s + from + skip, to - from - skip, width + tx->horz + 64);
            // One character more than fits, so that the one crossing the right edge is drawn in
            // part.
            shown = std::min<long>(shown + 1, to - from - skip);
            int y = (int)(in.top + row * lh + l + a);
            int c0 = (int)(from + skip), c1 = (int)(c0 + shown);
            // The selected part of this line, in paragraph characters.
            int s0 = c1, s1 = c1;
            // The line is split into c0..s0 plain, s0..s1 selected and s1..c1 plain. For
            // characters 10 to 30 with 15 to 22 selected, that is 10..15, 15..22 and 22..30.
            // Without a selection on the line, s0 and s1 stay at c1 and the first piece is all of
            // it.
            if (HasSel(tx) && (int)pi >= tx->sp && (int)pi <= tx->ep) {
                s0 = (int)pi == tx->sp ? std::max(c0, tx->sc) : c0;
                s1 = (int)pi == tx->ep ? std::min(c1, tx->ec) : c1;
                if (s1 < s0)
                    s0 = s1 = c1;
            }
            xvt_dwin_set_fore_color(win, fore);
            if (s0 > c0)
                xvt_dwin_draw_text(win, (int)x, y, s + c0, s0 - c0);
            if (s1 > s0) {
                long xs = x + Width(win, s + c0, s0 - c0), xe = xs + Width(win, s + s0, s1 - s0);
                RCT band;
                xvt_rect_set(&band, (int)xs, (int)(in.top + row * lh), (int)xe, (int)(in.top + (row + 1) * lh));
                // Selected text swaps the colours: a band in the foreground colour with letters in
                // the background colour. Both are set back for the next piece.
                t.brush.color = fore;
                xvt_dwin_set_draw_ctools(win, &t);
                xvt_dwin_draw_rect(win, &band);
                t.brush.color = back;
                xvt_dwin_set_draw_ctools(win, &t);
                xvt_dwin_set_fore_color(win, back);
                xvt_dwin_draw_text(win, (int)xs, y, s + s0, s1 - s0);
                xvt_dwin_set_fore_color(win, fore);
            }
            if (c1 > s1) {
                long xa = x + Width(win, s + c0, s1 - c0);
                xvt_dwin_draw_text(win, (int)xa, y, s + s1, c1 - s1);
            }
        }
    }
    xvt_dwin_set_draw_ctools(win, &saved);
    xvt_dwin_set_clip(win, clipOn ? &clip : nullptr);
}

// Takes the object off the list and out of active before deleting it, so neither keeps a dead
// pointer. It changes txs, so callers looping over that list first collect what they want to free.
void Free(TXEDIT tx) {
    txs.erase(std::remove(txs.begin(), txs.end(), tx), txs.end());
    if (active == tx)
        active = nullptr;
    delete tx;
}

// The object last clicked gets the keys if it is on this window and can be used; otherwise the
// earliest created one that is enabled and visible.
TXEDIT KeyTarget(WINDOW win) {
    if (Ok(active) && Mine(active, win) && active->enabled && active->visible)
        return active;
    for (TXEDIT tx : txs)
        if (Mine(tx, win) && tx->enabled && tx->visible)
            return tx;
    return nullptr;
}

}  // namespace

TXEDIT xvt_tx_create(WINDOW win, const RCT *view, unsigned long attrs, XVT_FNTID font, int margin) {
    if (!xvt_win_is_valid(win) || !view)
        return BAD_TXEDIT;
    // Objects whose window went without its E_DESTROY reaching us.
    std::vector<TXEDIT> stale;
    for (TXEDIT t : txs)
        if (!xvt_be_alive(t->win, t->serial))
            stale.push_back(t);
    for (TXEDIT t : stale)
        Free(t);
    XvtTx *tx = new XvtTx{};
    tx->win = win;
    tx->serial = win->serial;
    tx->view = *view;
    tx->attrs = attrs;
    // The font is copied, so the object does not depend on the caller's font afterwards; without
    // one it takes the window's current font.
    tx->font = font ? *font : win->font;
    tx->margin = std::clamp(margin, 0, 1000);
    txs.push_back(tx);
    InvalidateView(tx);
    return tx;
}

void xvt_tx_destroy(TXEDIT tx) {
    // Does not ask Ok, which would refuse an object whose window is gone; such an object still has
    // to be freed.
    if (!tx || std::find(txs.begin(), txs.end(), tx) == txs.end())
        return;
    if (xvt_be_alive(tx->win, tx->serial))
        InvalidateView(tx);
    Free(tx);
}

WINDOW xvt_tx_get_win(TXEDIT tx) { return Ok(tx) ? tx->win : NULL_WIN; }

bool xvt_tx_add_par(TXEDIT tx, int par, const char *text) {
    if (!Changeable(tx))
        return false;
    int oldOrigin = tx->origin, oldLines = TotalLines(tx);
    // A negative or too large position means the end.
    size_t at = par < 0 || (size_t)par > tx->pars.size() ? tx->pars.size() : (size_t)par;
    XvtTx::Par p;
    p.text = text ? text : "";
    Wrap(tx, p);
    tx->pars.insert(tx->pars.begin() + (long)at, std::move(p));
    // Set before renumbering: the new first paragraph takes over the number of the one it pushed
    // down, and Renumber then moves all the others.
    if (at == 0 && tx->pars.size() > 1)
        tx->base = tx->pars[1].first;
    Renumber(tx, at);
    if (tx->pars.size() == 1)
        tx->base = tx->pars[0].first;
    if (tx->pars.size() > 1) {  // the selection stays with its text
        for (int *p : {&tx->sp, &tx->ep, &tx->ap})
            if ((int)at <= *p)
                (*p)++;
    }
    InvalidateLines(tx, LinesBefore(tx, at), TotalLines(tx) + LinesInView(tx));
    CallBack(tx, oldOrigin, oldLines);
    return true;
}

bool xvt_tx_append(TXEDIT tx, int par, const char *text) {
    if (!Changeable(tx))
        return false;
    // Creates the first paragraph even when text is null or empty; with paragraphs present, such
    // text changes nothing and counts as success.
    if (tx->pars.empty())
        return xvt_tx_add_par(tx, -1, text);
    size_t at = par < 0 || (size_t)par >= tx->pars.size() ? tx->pars.size() - 1 : (size_t)par;
    if (!text || !*text)
        return true;
    int oldOrigin = tx->origin, oldLines = TotalLines(tx);
    tx->pars[at].text += text;
    Rewrapped(tx, at);
    CallBack(tx, oldOrigin, oldLines);
    return true;
}

bool xvt_tx_rem_par(TXEDIT tx, int par) {
    if (!Changeable(tx) || par < 0 || (size_t)par >= tx->pars.size())
        return false;
    int oldOrigin = tx->origin, oldLines = TotalLines(tx);
    size_t at = (size_t)par;
    // Both are read before the erase, as the origin and the repaint below need them.
    long first = LinesBefore(tx, at), n = (long)tx->pars[at].starts.size();
    tx->pars.erase(tx->pars.begin() + (long)at);
    if (at == 0) {
        if (!tx->pars.empty())
            tx->base = tx->pars[0].first;  // the rest keep their numbers
    } else {
        Renumber(tx, at);
    }
    // The lines in view stay in view when lines above them go.
    if (first + n <= tx->origin)
        tx->origin = (int)(tx->origin - n);
    else if (first < tx->origin)
        tx->origin = (int)first;
    tx->origin = std::clamp(tx->origin, 0, std::max(0, TotalLines(tx) - 1));
    // Positions in later paragraphs follow their text; one in the removed paragraph goes to the
    // start of its successor, and ClampSel handles the case where there is none.
    auto shift = [&](int &p, int &c) {
        if (p > par)
            p--;
        else if (p == par)
            c = 0;
    };
    shift(tx->sp, tx->sc);
    shift(tx->ep, tx->ec);
    shift(tx->ap, tx->ac);
    ClampSel(tx);
    // Repaints if the removed lines reached into the old view. Lines wholly above it just lowered
    // the origin, so the picture is the same.
    if (first < oldOrigin + LinesInView(tx) && first + n > oldOrigin)
        InvalidateLines(tx, first, TotalLines(tx) + LinesInView(tx));
    CallBack(tx, oldOrigin, oldLines);
    return true;
}

void xvt_tx_clear(TXEDIT tx) {
    if (!Changeable(tx))
        return;
    int oldOrigin = tx->origin, oldLines = TotalLines(tx);
    tx->pars.clear();
    tx->base = 0;
    tx->origin = 0;
    tx->sp = tx->sc = tx->ep = tx->ec = tx->ap = tx->ac = 0;
    InvalidateView(tx);
    CallBack(tx, oldOrigin, oldLines);
}

int xvt_tx_get_num_pars(TXEDIT tx) { return Ok(tx) ? (int)tx->pars.size() : 0; }

int xvt_tx_get_num_par_lines(TXEDIT tx, int par) {
    if (!Ok(tx) || par < 0 || (size_t)par >= tx->pars.size())
        return 0;
    return (int)tx->pars[(size_t)par].starts.size();
}

int xvt_tx_get_num_lines(TXEDIT tx) { return Ok(tx) ? TotalLines(tx) : 0; }

int xvt_tx_get_num_chars(TXEDIT tx, int par) {
    if (!Ok(tx) || par < 0 || (size_t)par >= tx->pars.size())
        return 0;
    return (int)tx->pars[(size_t)par].text.size();
}

static bool LineSpan(TXEDIT tx, int par, int line, int *from, int *to) {
    if (!Ok(tx) || par < 0 || (size_t)par >= tx->pars.size())
        return false;
    const XvtTx::Par &p = tx->pars[(size_t)par];
    if (line < 0 || (size_t)line >= p.starts.size())
        return false;
    *from = p.starts[(size_t)line];
    *to = (size_t)line + 1 < p.starts.size() ? p.starts[(size_t)line + 1] : (int)p.text.size();
    return true;
}

// The returned text is not terminated at the line's end; len tells where it stops. It is valid
// until the text changes, which the lock holds off. Locks are not counted: one xvt_tx_unlock_line
// ends them all.
const char *xvt_tx_lock_line(TXEDIT tx, int par, int line, int *len) {
    int from, to;
    if (len)
        *len = 0;
    if (!LineSpan(tx, par, line, &from, &to))
        return nullptr;
    tx->locked = true;
    if (len)
        *len = to - from;
    return tx->pars[(size_t)par].text.data() + from;
}

// Returns the full length of the line even if the buffer was too small: 12 characters into a
// buffer of 8 store 7 and a terminator and return 12. A line that does not exist gives -1 and an
// empty string.
int xvt_tx_get_line(TXEDIT tx, int par, int line, char *buf, int size) {
    int from, to;
    if (!LineSpan(tx, par, line, &from, &to)) {
        if (buf && size > 0)
            buf[0] = '\0';
        return -1;
    }
    if (buf && size > 0) {
        int n = std::min(to - from, size - 1);
        memcpy(buf, tx->pars[(size_t)par].text.data() + from, (size_t)n);
        buf[n] = '\0';
    }
    return to - from;
}

void xvt_tx_unlock_line(TXEDIT tx) {
    if (Ok(tx))
        tx->locked = false;
}

bool xvt_tx_get_sel(TXEDIT tx, int *startPar, int *startLine, int *startChar, int *endPar, int *endLine,
                    int *endChar) {
    int v[6] = {0, 0, 0, 0, 0, 0};
    bool some = false;
    if (Ok(tx) && !tx->pars.empty()) {
        ClampSel(tx);
        const XvtTx::Par &a = tx->pars[(size_t)tx->sp], &b = tx->pars[(size_t)tx->ep];
        int la = LineOf(a, tx->sc), lb = LineOf(b, tx->ec);
        some = HasSel(tx);
        // An end at the start of a wrapped line belongs to the line before.
        if (some && lb > 0 && b.starts[(size_t)lb] == tx->ec)
            lb--;
        // Characters are counted from the start of their display line, not of the paragraph.
        v[0] = tx->sp, v[1] = la, v[2] = tx->sc - a.starts[(size_t)la];
        v[3] = tx->ep, v[4] = lb, v[5] = tx->ec - b.starts[(size_t)lb];
        // End paragraph and end line are reported one past the last, the end character is not.
        // With starts {0, 8} and characters 2 to 8 of paragraph 0 selected, the result is (0, 0,
        // 2) to (1, 1, 8).
        if (some)
            v[3]++, v[4]++;
    }
    int *out[6] = {startPar, startLine, startChar, endPar, endLine, endChar};
    for (int i = 0; i < 6; i++)
        if (out[i])
            *out[i] = v[i];
    return some;
}

void xvt_tx_set_sel(TXEDIT tx, int par, int start, int end) {
    if (!Ok(tx) || tx->pars.empty() || par < 0 || (size_t)par >= tx->pars.size())
        return;
    int n = (int)tx->pars[(size_t)par].text.size();
    start = std::clamp(start, 0, n);
    // An end before the start becomes the start, leaving an empty selection.
    end = std::clamp(end, start, n);
    SetSelection(tx, par, start, par, end);
    // A later click with shift extends from here.
    tx->ap = par, tx->ac = start;
}

int xvt_tx_get_origin(TXEDIT tx) { return Ok(tx) ? tx->origin : 0; }

void xvt_tx_scroll_vert(TXEDIT tx, int n) {
    if (!Ok(tx))
        return;
    int oldOrigin = tx->origin, oldLines = TotalLines(tx);
    // A positive n goes back towards the first line, a negative one forward; SetOrigin limits the
    // result.
    SetOrigin(tx, (long)tx->origin - n);
    CallBack(tx, oldOrigin, oldLines);
}

void xvt_tx_reset(TXEDIT tx) {
    if (!Ok(tx))
        return;
    int oldOrigin = tx->origin, oldLines = TotalLines(tx);
    SetOrigin(tx, 0);
    if (tx->horz) {
        tx->horz = 0;
        InvalidateView(tx);
    }
    CallBack(tx, oldOrigin, oldLines);
}

int xvt_tx_get_horz_origin(TXEDIT tx) { return Ok(tx) ? tx->horz : 0; }

void xvt_tx_scroll_horz(TXEDIT tx, int dx) {
    if (!Ok(tx))
        return;
    // A positive dx moves back to the left: horz 30 with dx 50 ends at 0. The scroll callback is
    // not told of horizontal moves.
    int h = (int)std::clamp<long>((long)tx->horz - dx, 0, 32767);
    if (h == tx->horz)
        return;
    tx->horz = h;
    InvalidateView(tx);
}

RCT *xvt_tx_get_view(TXEDIT tx, RCT *rct) {
    if (!rct)
        return nullptr;
    *rct = Ok(tx) ? tx->view : RCT{0, 0, 0, 0};
    return rct;
}

static void Rewrap(TXEDIT tx) {
    if (tx->attrs & TX_WRAP) {
        for (XvtTx::Par &p : tx->pars)
            Wrap(tx, p);
        Renumber(tx, 0);
    }
    // Wider lines may leave fewer of them than the origin had above it.
    tx->origin = std::clamp(tx->origin, 0, std::max(0, TotalLines(tx) - 1));
}

void xvt_tx_move(TXEDIT tx, const RCT *view) {
    if (!Changeable(tx) || !view)
        return;
    int oldOrigin = tx->origin, oldLines = TotalLines(tx);
    // Marks the old area before the view is replaced and the new one after it, since the two may
    // not overlap.
    InvalidateView(tx);
    // Line breaks depend on the width alone, so a change of height or place keeps them.
    bool widthChanged = view->right - view->left != tx->view.right - tx->view.left;
    tx->view = *view;
    if (widthChanged)
        Rewrap(tx);
    InvalidateView(tx);
    CallBack(tx, oldOrigin, oldLines);
}

void xvt_tx_suspend(TXEDIT tx) {
    if (Ok(tx))
        tx->suspended = true;
}

void xvt_tx_resume(TXEDIT tx) {
    if (!Ok(tx) || !tx->suspended)
        return;
    tx->suspended = false;
    InvalidateView(tx);
}

void xvt_tx_set_font(TXEDIT tx, XVT_FNTID font) {
    if (!Changeable(tx) || !font)
        return;
    int oldOrigin = tx->origin, oldLines = TotalLines(tx);
    tx->font = *font;
    // Dropped before anything asks LineHeight again, as it belongs to the old font.
    tx->lineHeight = 0;
    for (XvtTx::Par &p : tx->pars)
        Wrap(tx, p);
    Renumber(tx, 0);
    tx->origin = std::clamp(tx->origin, 0, std::max(0, TotalLines(tx) - 1));
    InvalidateView(tx);
    CallBack(tx, oldOrigin, oldLines);
}

XVT_FNTID xvt_tx_get_font(TXEDIT tx) {
    if (!Ok(tx))
        return nullptr;
    // The caller gets a separate font holding a copy, which later changes to the object's font do
    // not reach.
    XVT_FNTID f = xvt_font_create();
    if (f)
        *f = tx->font;
    return f;
}

void xvt_tx_set_scroll_callback(TXEDIT tx, XVT_TX_SCROLL_CB cb) {
    if (Ok(tx))
        tx->cb = cb;
}

void xvt_tx_set_enabled(TXEDIT tx, bool enabled) {
    if (!Ok(tx))
        return;
    tx->enabled = enabled;
    // A drag in progress ends here, because it holds the pointer that the button's release would
    // otherwise give back.
    if (!enabled && tx->tracking) {
        tx->tracking = false;
        xvt_win_release_pointer();
    }
}

void xvt_tx_set_visible(TXEDIT tx, bool visible) {
    if (!Ok(tx) || tx->visible == visible)
        return;
    // Hiding leaves the area to the window, which repaints it.
    if (!visible && !tx->suspended && xvt_vobj_is_visible(tx->win))
        xvt_dwin_invalidate_rect(tx->win, &tx->view);
    tx->visible = visible;
    InvalidateView(tx);
}

// Lets a window ask whether the present update comes from scrolling and concerns a window with
// text objects on it.
bool xvt_tx_is_scroll_update(WINDOW win) {
    if (!xvt_dwin_is_scroll_update(win))
        return false;
    for (TXEDIT tx : txs)
        if (Mine(tx, win))
            return true;
    return false;
}

bool xvt_tx_process_event(WINDOW win, EVENT *ev) {
    if (!ev || !xvt_win_is_valid(win))
        return false;
    switch (ev->type) {
    case E_UPDATE: {
        // Works on a copy of the list, and Ok is asked again before each object is painted.
        std::vector<TXEDIT> mine;
        for (TXEDIT tx : txs)
            if (Mine(tx, win))
                mine.push_back(tx);
        // Windows clear themselves whole on an update that no scroll
        // caused, so the objects then paint their whole view.
        bool strip = xvt_dwin_is_scroll_update(win);
        for (TXEDIT tx : mine)
            if (Ok(tx)) {
                tx->moved = false;
                Paint(tx, strip ? &ev->v.update.rct : &tx->view);
            }
        return !mine.empty();
    }
    case E_DESTROY: {
        std::vector<TXEDIT> mine;
        for (TXEDIT tx : txs)
            if (Mine(tx, win))
                mine.push_back(tx);
        for (TXEDIT tx : mine)
            Free(tx);
        return !mine.empty();
    }
    case E_MOUSE_DOWN:
    case E_MOUSE_DBL: {
        if (ev->v.mouse.button != XVT_BUTTON_LEFT)
            return false;
        for (TXEDIT tx : txs) {
            if (!Mine(tx, win) || !tx->enabled || !tx->visible || !xvt_rect_has_point(&tx->view, ev->v.mouse.where))
                continue;
            // Clicking an object also makes it the one that takes the keys.
            active = tx;
            int p, c;
            PointPos(tx, ev->v.mouse.where, &p, &c);
            if (ev->type == E_MOUSE_DBL) {
                // A double click selects the whole paragraph and starts no drag.
                xvt_tx_set_sel(tx, p, 0, xvt_tx_get_num_chars(tx, p));
                return true;
            }
            if (ev->v.mouse.shift && !tx->pars.empty()) {
                // The anchor stays where it was, so repeated clicks with shift stretch or shrink
                // the same selection.
                SetSelection(tx, tx->ap, tx->ac, p, c);
            } else {
                tx->ap = p, tx->ac = c;
                SetSelection(tx, p, c, p, c);
            }
            tx->tracking = true;
            // The pointer is trapped so that the drag goes on outside the window; the release of
            // the button ends it.
            xvt_win_trap_pointer(win);
            return true;
        }
        return false;
    }
    case E_MOUSE_MOVE:
    case E_MOUSE_UP: {
        for (TXEDIT tx : txs) {
            // A move is taken just by an object with a drag under way; otherwise the event is left
            // to the window.
            if (!Mine(tx, win) || !tx->tracking)
                continue;
            int p, c;
            PointPos(tx, ev->v.mouse.where, &p, &c);
            SetSelection(tx, tx->ap, tx->ac, p, c);
            if (ev->type == E_MOUSE_UP) {
                tx->tracking = false;
                xvt_win_release_pointer();
            }
            return true;
        }
        return false;
    }
    case E_CHAR: {
        TXEDIT tx = KeyTarget(win);
        if (!tx)
            return false;
        int v = LinesInView(tx);
        switch (ev->v.chr.ch) {
        case K_UP: xvt_tx_scroll_vert(tx, 1); return true;
        case K_DOWN: xvt_tx_scroll_vert(tx, -1); return true;
        case K_PREV: xvt_tx_scroll_vert(tx, v); return true;
        case K_NEXT: xvt_tx_scroll_vert(tx, -v); return true;
        case K_HOME: xvt_tx_scroll_vert(tx, tx->origin); return true;
        // Brings the last full page into view: 100 lines, 20 rows and origin 30 give a scroll of
        // -50, so origin 80. A text shorter than the view goes to 0.
        case K_END: xvt_tx_scroll_vert(tx, tx->origin - std::max(0, TotalLines(tx) - v)); return true;
        default: return false;
        }
    }
    default:
        return false;
    }
}

TXEDIT xvt_tx_create_def(WINDOW win, const WIN_DEF *def) {
    if (!def || def->wtype != WO_TE || !xvt_win_is_valid(win))
        return BAD_TXEDIT;
    // Objects from a definition do not wrap and use the window's font, with no border or margin.
    TXEDIT tx = xvt_tx_create(win, &def->rct, TX_NONE, nullptr, 0);
    if (!tx)
        return BAD_TXEDIT;
    tx->id = def->ctl_id;
    if (def->flags & CTL_FLAG_INVISIBLE)
        tx->visible = false;
    if (def->flags & CTL_FLAG_DISABLED)
        tx->enabled = false;
    if (def->text && *def->text)
        xvt_tx_add_par(tx, -1, def->text);
    return tx;
}

// Objects made in code share id 0, so asking for 0 gives the earliest of the window's objects with
// that id.
TXEDIT xvt_tx_get_tx(WINDOW win, int id) {
    for (TXEDIT tx : txs)
        if (Mine(tx, win) && tx->id == id)
            return tx;
    return BAD_TXEDIT;
}

void xvt_tx_window_gone(WINDOW win) {
    if (!win)
        return;
    std::vector<TXEDIT> mine;
    // Compares address and serial directly instead of using Mine, so it also finds the objects of
    // a window no longer counted as alive. The window's memory must still be readable here.
    for (TXEDIT tx : txs)
        if (tx->win == win && tx->serial == win->serial)
            mine.push_back(tx);
    for (TXEDIT tx : mine)
        Free(tx);
}
