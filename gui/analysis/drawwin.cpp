// The drawing-area control (see drawwin.h): the pixmap it paints into, the
// graph area with its margins, and the XOR marks (cross-hair and selection
// band) drawn on the control's window over the copied picture.
#include "gui/analysis/drawwin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gui/framework/color.h"
#include "platform/xvt/xvtcm.h"

namespace {

// The tag given to xvtcm_create and compared again in Model, so that a custom control of another
// kind is never taken for a drawing area.
const char kKind[] = "drawwin";

// Answers null unless the window is a custom control of this kind. The kind is compared before the
// cast because another kind's model has a different layout.
draw_window_model *Model(WINDOW ctl) {
    if (!xvtcm_is_control(ctl))
        return nullptr;
    const char *kind = xvtcm_get_kind(ctl);
    if (!kind || strcmp(kind, kKind) != 0)
        return nullptr;
    return static_cast<draw_window_model *>(xvtcm_get_model(ctl, sizeof(draw_window_model)));
}

// The model of a control that has its pixmap.
draw_window_model *Drawn(WINDOW ctl) {
    draw_window_model *m = Model(ctl);
    return m && m->pixmap ? m : nullptr;
}

// Measured on draw_area, which keeps the size asked for, so Height and Width can be 0 although the
// pixmap itself is at least 1 x 1.
int Height(const draw_window_model *m) { return m->draw_area.bottom - m->draw_area.top; }
int Width(const draw_window_model *m) { return m->draw_area.right - m->draw_area.left; }
// The window row of picture y.
long Row(const draw_window_model *m, long y) { return (long)Height(m) - 1 - y; }
// PNT holds the row first, so the (column, row) arguments change places here. Passing them through
// xvt_coord turns long values into toolkit coordinates.
PNT At(long column, long row) { return PNT{xvt_coord(row), xvt_coord(column)}; }

DRAW_CTOOLS DefaultTools(void) {
    DRAW_CTOOLS t;
    xvt_app_get_default_ctools(&t);
    t.fore_color = gui_color("draw", "text.foreground");
    t.back_color = gui_color("draw", "text.background");
    t.brush.color = t.back_color;
    return t;
}

void Release(void *model) {
    // The pixmap goes on E_DESTROY; a toolkit reset forgets it with the
    // other windows.
    auto *m = static_cast<draw_window_model *>(model);
    m->pixmap = nullptr;
    xvt_font_destroy(m->font);
    m->font = nullptr;
}

// XOR mode on the control's window: the tools saved and the XOR tools set.
// True when this call turned it on.
bool XorBegin(WINDOW ctl, draw_window_model *m) {
    // A second start must not save again: it would put the XOR tools into saved_tools, and XorEnd
    // would then restore XOR instead of the normal tools. Callers keep the answer and end the mode
    // only if they began it, so the marks can also be drawn while a button press holds XOR mode
    // on.
    if (m->xor_on)
        return false;
    xvt_dwin_get_draw_ctools(ctl, &m->saved_tools);
    DRAW_CTOOLS x;
    xvt_dwin_set_draw_ctools(ctl, xor_tools(&x));
    m->xor_on = 1;
    return true;
}

void XorEnd(WINDOW ctl, draw_window_model *m) {
    if (!m->xor_on)
        return;
    xvt_dwin_set_draw_ctools(ctl, &m->saved_tools);
    m->xor_on = 0;
}

// The lower limit wins when the range is empty: with lo 20 and hi 19 every value becomes 20.
short Clamp(long v, long lo, long hi) { return xvt_coord(std::max(lo, std::min(v, hi))); }

// The point clamped into the graph area (rows to bottom - 1).
PNT ClampToGraph(const draw_window_model *m, PNT p) {
    const RCT &g = m->graph_area;
    return PNT{Clamp(p.v, g.top, (long)g.bottom - 1), Clamp(p.h, g.left, g.right)};
}

// Unlike ClampToGraph, this accepts the bottom row itself, so a point at p.v == bottom counts as
// inside and is drawn one row higher.
bool InGraph(const draw_window_model *m, PNT p) {
    const RCT &g = m->graph_area;
    return p.h >= g.left && p.h <= g.right && p.v >= g.top && p.v <= g.bottom;
}

void Segment(WINDOW win, long h1, long v1, long h2, long v2) {
    xvt_dwin_draw_set_pos(win, At(h1, v1));
    xvt_dwin_draw_line(win, At(h2, v2));
}

// XOR-drawn on the window; twice erases it.
void CrossHair(WINDOW ctl, const draw_window_model *m, PNT p) {
    const RCT &g = m->graph_area;
    // Clamping here lets callers hand over a position far outside, such as the (2000, 2000) set by
    // a resize; the lines then lie on the graph area's edge.
    PNT c = ClampToGraph(m, p);
    Segment(ctl, c.h, g.top, c.h, g.bottom);
    Segment(ctl, g.left, c.v, g.right, c.v);
}

// The band between two columns over the graph area's height.
void Band(WINDOW ctl, const draw_window_model *m, int a, int b) {
    if (a == b)
        return;
    const RCT &g = m->graph_area;
    long lo = Clamp(std::min(a, b), g.left, g.right), hi = Clamp(std::max(a, b), g.left, g.right);
    // A step of one column is drawn as a line. Slow drags consist of such steps, each toggling a
    // single column.
    if (std::abs(a - b) == 1) {
        Segment(ctl, lo, g.top, lo, g.bottom);
        return;
    }
    // Both ends beyond the same edge clamp to one column: with the left edge at 50, columns 10 and
    // 30 both become 50 and nothing is drawn.
    if (hi <= lo)
        return;
    RCT r;
    xvt_rect_set(&r, (int)lo, g.top, (int)hi, g.bottom);
    xvt_dwin_draw_rect(ctl, &r);
}

void EraseCrossHair(WINDOW ctl, draw_window_model *m) {
    if (!m->cross_hair_shown)
        return;
    bool entered = XorBegin(ctl, m);
    // Drawn at the stored position, which has to be the one last drawn, because XOR removes only
    // the very same pixels.
    CrossHair(ctl, m, m->cross_hair);
    if (entered)
        XorEnd(ctl, m);
    m->cross_hair_shown = 0;
}

void Paint(WINDOW ctl, draw_window_model *m) {
    DRAW_CTOOLS t = DefaultTools();
    xvt_dwin_set_draw_ctools(ctl, &t);
    // Setting the default tools has just ended XOR mode on the window. The flag must say so, or
    // XorBegin would do nothing and the marks would be painted as plain lines.
    m->xor_on = 0;
    if (m->pixmap) {
        RCT r = m->draw_area;
        xvt_dwin_draw_pmap(ctl, m->pixmap, &r, &r);
    }
    // The copied picture has covered the old marks, so each mark is drawn exactly once here; a
    // second pass would remove it again.
    bool entered = XorBegin(ctl, m);
    if (m->cross_hair_shown && !m->cross_hair_suppressed)
        CrossHair(ctl, m, m->cross_hair);
    if (m->selection_present)
        Band(ctl, m, m->sel_start_x, m->sel_end_x);
    if (entered)
        XorEnd(ctl, m);
}

// A line including both ends, in picture coordinates, on the pixmap (the
// pixmap's thin pen draws both). A line wholly beside the pixmap is not
// sent: a zoomed picture leaves most of its lines there.
void PixLine(const draw_window_model *m, long x1, long y1, long x2, long y2) {
    long r1 = Row(m, y1), r2 = Row(m, y2);
    if (std::max(x1, x2) < 0 || std::min(x1, x2) >= Width(m) || std::max(r1, r2) < 0 ||
        std::min(r1, r2) >= Height(m))
        return;
    Segment(m->pixmap, x1, r1, x2, r2);
}

// Fills the polygon (window points) row by row through the pixel centres.
void FillPolygon(const draw_window_model *m, const std::vector<PNT> &pts) {
    if (pts.size() < 3)
        return;
    long top = pts[0].v, bottom = pts[0].v;
    for (const PNT &p : pts) {
        top = std::min<long>(top, p.v);
        bottom = std::max<long>(bottom, p.v);
    }
    // Rows outside the picture are cut off first, so a polygon reaching far beyond a zoomed view
    // costs no more than the visible height.
    top = std::max(top, 0L);
    bottom = std::min(bottom, (long)Height(m) - 1);
    std::vector<double> xs;
    for (long row = top; row <= bottom; row++) {
        xs.clear();
        // Corners lie on whole rows, so a centre at row + 0.5 never meets one and each edge is
        // clearly crossed or not.
        double yc = row + 0.5;
        for (size_t i = 0; i < pts.size(); i++) {
            // The last point is joined to the first, so the shape is closed even without a
            // repeated first point; a repeated one only adds an edge of no length, which is
            // skipped.
            const PNT &a = pts[i], &b = pts[(i + 1) % pts.size()];
            // Both ends on the same side means no crossing. This also drops horizontal edges,
            // which would divide by zero below.
            if ((a.v <= yc) == (b.v <= yc))
                continue;
            xs.push_back(a.h + (yc - a.v) * (b.h - a.h) / (double)(b.v - a.v));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings are taken in pairs, so overlapping parts follow the even-odd rule and
        // holes stay empty.
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Only pixels whose centres lie between the crossings are filled. The square with
            // columns 2 to 6 and rows 2 to 5 crosses at 2 and 6 in row 2, giving columns 2 to 5;
            // row 5 has no crossings. The outline drawn afterwards covers the right column and
            // bottom row.
            long from = (long)std::ceil(xs[i] - 0.5), to = (long)std::floor(xs[i + 1] - 0.5);
            // Spans are cut to one pixel beyond either side, which loses nothing visible. A span
            // wholly to the right, 500 to 600 in a width of 300, becomes 500 to 300 and is
            // skipped.
            from = std::max(from, -1L);
            to = std::min(to, (long)Width(m));
            if (from <= to)
                Segment(m->pixmap, from, row, to, row);
        }
    }
}

}  // namespace

// Fills the caller's structure and returns the same pointer, so the call can stand directly as an
// argument, as in XorBegin. Null is passed back as null.
DRAW_CTOOLS *xor_tools(DRAW_CTOOLS *t) {
    if (!t)
        return nullptr;
    *t = DRAW_CTOOLS{};
    t->pen = CPEN{1, PAT_SOLID, P_SOLID, COLOR_BLACK};
    t->brush = CBRUSH{PAT_SOLID, COLOR_BLACK};
    t->mode = M_XOR;
    t->fore_color = COLOR_BLACK;
    t->back_color = COLOR_BLACK;
    t->opaque_text = false;
    return t;
}

WINDOW draw_window_create(int id, const RCT *rct, long flags, WINDOW parent, const char *name,
                          DRAW_WINDOW_CALLBACK callback, void *data) {
    const char *props[] = {name ? name : ""};
    WINDOW ctl = xvtcm_create(id, rct, flags, 0, parent, props, 1, draw_window_eh, kKind);
    if (!ctl)
        return nullptr;
    draw_window_model *m = Model(ctl);
    if (!m) {
        xvt_vobj_destroy(ctl);
        return nullptr;
    }
    // Set only once the model is known to exist, since Release works on that model.
    xvtcm_set_release(ctl, Release);
    m->callback = callback;
    m->callback_data = data;
    m->saved_tools = DefaultTools();
    RCT r;
    xvt_vobj_get_client_rect(ctl, &r);
    // Makes the first pixmap from the real client size. Until then Drawn answers null and the
    // drawing calls do nothing.
    draw_window_resize(ctl, r.right - r.left, r.bottom - r.top);
    return ctl;
}

void draw_window_destroy(WINDOW ctl) {
    if (Model(ctl))
        xvt_vobj_destroy(ctl);
}

draw_window_model *draw_window_get_model(WINDOW ctl) { return Model(ctl); }

void draw_window_reset_tools(WINDOW ctl) {
    draw_window_model *m = Model(ctl);
    if (!m)
        return;
    // The colours are looked up again here, so a changed colour setting reaches the control with
    // this call; draw_window_clear takes its background from saved_tools too.
    m->saved_tools = DefaultTools();
    xvt_dwin_set_draw_ctools(ctl, &m->saved_tools);
    // The black XOR marks turn the background black and back.
    xvt_vobj_set_attr(ctl, ATTR_XOR_BACK_COLOR, (long)m->saved_tools.back_color);
    if (m->pixmap) {
        // The picture's pen is X's thin line: a one-pixel line with both
        // ends (a point for a line of no length) through the server's fast
        // path, where a line of width 1 goes through its wide-line polygons
        // at many times the cost (10^5 lines: 320 against 26 ms) and leaves
        // out an end. Rectangles are filled, never outlined, so the width
        // leaves them as they were.
        DRAW_CTOOLS pt = m->saved_tools;
        pt.pen.width = 0;
        xvt_dwin_set_draw_ctools(m->pixmap, &pt);
        // A pixmap just made by draw_window_resize does not have the kept font yet, so it is
        // selected again here.
        if (m->font)
            xvt_dwin_set_font(m->pixmap, m->font);
    }
    // The window's tools have been replaced above, so XOR mode is over, and a later XorEnd must
    // not restore anything.
    m->xor_on = 0;
}

void draw_window_resize(WINDOW ctl, int width, int height) {
    draw_window_model *m = Model(ctl);
    if (!m)
        return;
    // Sizes are kept within what a short holds, because the pixmap is created with short
    // dimensions and the margins are shorts.
    width = std::clamp(width, 0, 32767);
    height = std::clamp(height, 0, 32767);
    xvt_rect_set(&m->draw_area, 0, 0, width, height);
    // When the margins need more room than there is, the graph area becomes empty instead of
    // inverted: width 100 with margins 60 and 50 gives left 60 and right 60.
    int right = std::max<int>(m->left_margin, width - m->right_margin);
    int bottom = std::max<int>(m->top_margin, height - m->bottom_margin);
    xvt_rect_set(&m->graph_area, m->left_margin, m->top_margin, right, bottom);
    m->selection_present = 0;
    m->cross_hair = PNT{2000, 2000};
    if (m->pixmap && xvt_win_is_valid(m->pixmap))
        xvt_pmap_destroy(m->pixmap);
    // X refuses a pixmap of no size.
    m->pixmap = xvt_pmap_create(ctl, W_PIXMAP, (short)std::max(width, 1), (short)std::max(height, 1), 0);
    // The tools come before the clearing, which uses the background colour they have just set. The
    // picture is empty afterwards, and the owner has to draw it again.
    draw_window_reset_tools(ctl);
    draw_window_clear(ctl);
    if (m->cross_hair_shown && !m->cross_hair_suppressed) {
        bool entered = XorBegin(ctl, m);
        CrossHair(ctl, m, m->cross_hair);
        if (entered)
            XorEnd(ctl, m);
    }
}

void draw_window_update(WINDOW ctl) {
    if (draw_window_model *m = Drawn(ctl))
        Paint(ctl, m);
}

// Changes only the pixmap; the screen keeps the old picture until the next paint.
void draw_window_clear(WINDOW ctl) {
    if (draw_window_model *m = Drawn(ctl))
        xvt_dwin_clear(m->pixmap, m->saved_tools.back_color);
}

// Stores the area as four margins, from which draw_window_resize works it out again. In a 400 x
// 300 control, left 40, bottom 30, width 350 and height 250 give a right margin of 10, a top
// margin of 20 and the window rectangle (40, 20) to (390, 270). After growing to 500 x 400 the
// margins stay and the area ends at (490, 370).
void draw_window_set_graph_area(WINDOW ctl, int left, int bottom, int width, int height) {
    draw_window_model *m = Drawn(ctl);
    if (!m)
        return;
    int w = Width(m), h = Height(m);
    // Inside the draw area, so that the margins stay >= 0.
    left = std::clamp(left, 0, w);
    // The limit depends on the clamped left edge, so left has to be clamped first; the same holds
    // for bottom and height.
    width = std::clamp(width, 0, w - left);
    bottom = std::clamp(bottom, 0, h);
    height = std::clamp(height, 0, h - bottom);
    m->left_margin = (short)left;
    m->bottom_margin = (short)bottom;
    m->right_margin = (short)(w - width - left);
    m->top_margin = (short)(h - height - bottom);
    xvt_rect_set(&m->graph_area, left, h - bottom - height, left + width, h - bottom);
}

void draw_window_get_graph_area(WINDOW ctl, RCT *rct) {
    draw_window_model *m = Drawn(ctl);
    if (m && rct)
        *rct = m->graph_area;
}

// Also sets the foreground colour, so lines and text share it. It lasts until the next call or
// until the tools are reset, which every resize does.
void draw_window_set_pen_color(WINDOW ctl, COLOR color) {
    draw_window_model *m = Drawn(ctl);
    if (!m)
        return;
    DRAW_CTOOLS t;
    xvt_dwin_get_draw_ctools(m->pixmap, &t);
    t.pen.color = color;
    t.fore_color = color;
    xvt_dwin_set_draw_ctools(m->pixmap, &t);
}

void draw_window_set_brush_color(WINDOW ctl, COLOR color) {
    draw_window_model *m = Drawn(ctl);
    if (!m)
        return;
    DRAW_CTOOLS t;
    xvt_dwin_get_draw_ctools(m->pixmap, &t);
    t.brush.color = color;
    t.brush.pat = PAT_SOLID;
    xvt_dwin_set_draw_ctools(m->pixmap, &t);
}

// Keeps its own copy in the model, and so asks only for the model, not for a pixmap;
// draw_window_reset_tools selects the copy into each new pixmap.
void draw_window_set_font(WINDOW ctl, XVT_FNTID font) {
    draw_window_model *m = Model(ctl);
    if (!m || !font || !xvtcm_copy_font(&m->font, font))
        return;
    if (m->pixmap)
        xvt_dwin_set_font(m->pixmap, m->font);
}

void draw_window_draw_dot(WINDOW ctl, int x, int y) {
    if (draw_window_model *m = Drawn(ctl))
        PixLine(m, x, y, x, y);
}

void draw_window_draw_line(WINDOW ctl, int x1, int y1, int x2, int y2) {
    if (draw_window_model *m = Drawn(ctl))
        PixLine(m, x1, y1, x2, y2);
}

void draw_window_draw_text(WINDOW ctl, int x, int y, int anchor, const char *text) {
    draw_window_model *m = Drawn(ctl);
    if (!m || !text)
        return;
    int leading, ascent, descent;
    xvt_dwin_get_font_metrics(m->pixmap, &leading, &ascent, &descent);
    long width = xvt_dwin_get_text_width(m->pixmap, text, -1);
    // Rows grow downward, so a larger baseline puts the text lower. With the point at row 100,
    // leading 2, ascent 10 and descent 3, the bottom anchor gives baseline 99, the top anchor 112
    // and the middle one 105. A centred text 40 wide at x 50 starts at column 30.
    long bottom = Row(m, y) + leading - descent;
    long top = bottom + ascent + descent;
    long middle = bottom + (ascent + descent) / 2;
    long baseline = bottom, left = x;
    switch (anchor) {
    case 1: baseline = top; break;
    case 2: baseline = top; left = x - width / 2; break;
    case 3: baseline = top; left = x - width; break;
    case 4: baseline = middle; break;
    case 5: baseline = middle; left = x - width / 2; break;
    case 6: baseline = middle; left = x - width; break;
    case 8: left = x - width / 2; break;
    case 9: left = x - width; break;
    default: break;
    }
    xvt_dwin_draw_text(m->pixmap, xvt_coord(left), xvt_coord(baseline), text, -1);
}

void draw_window_draw_fill_rect(WINDOW ctl, int x1, int y1, int x2, int y2) {
    draw_window_model *m = Drawn(ctl);
    if (!m)
        return;
    DRAW_CTOOLS t;
    xvt_dwin_get_draw_ctools(m->pixmap, &t);
    DRAW_CTOOLS fill = t;
    // The pen takes the brush colour for this call so that no edge shows in another colour; the
    // caller's tools are put back below.
    fill.pen.color = t.brush.color;
    xvt_dwin_set_draw_ctools(m->pixmap, &fill);
    long r1 = Row(m, y1), r2 = Row(m, y2);
    RCT r;
    // The corners may come in any order. A rectangle's right and bottom edges are not painted,
    // hence the + 1: in a height of 100, (2, 0) to (5, 3) becomes columns 2 to 6 and rows 96 to
    // 100.
    xvt_rect_set(&r, xvt_coord(std::min(x1, x2)), xvt_coord(std::min(r1, r2)),
                 xvt_coord((long)std::max(x1, x2) + 1), xvt_coord(std::max(r1, r2) + 1));
    xvt_dwin_draw_rect(m->pixmap, &r);
    xvt_dwin_set_draw_ctools(m->pixmap, &t);
}

int draw_window_draw_polygon(WINDOW ctl, const PNT *points, int count, int mode) {
    draw_window_model *m = Drawn(ctl);
    if (!m || !points || count < 1)
        return -1;
    std::vector<PNT> pts;
    pts.reserve((size_t)count + 1);
    for (int i = 0; i < count; i++)
        pts.push_back(At(points[i].h, Row(m, points[i].v)));
    // A filled polygon without the open bit gets its first point repeated at the end, unless the
    // caller already closed it.
    if ((mode & 4) && !(mode & 2) && (pts.back().h != pts[0].h || pts.back().v != pts[0].v))
        pts.push_back(pts[0]);
    DRAW_CTOOLS t;
    xvt_dwin_get_draw_ctools(m->pixmap, &t);
    if (mode & 4) {
        DRAW_CTOOLS fill = t;
        // FillPolygon paints with line segments, so the fill colour has to be in the pen.
        fill.pen.color = t.brush.color;
        xvt_dwin_set_draw_ctools(m->pixmap, &fill);
        FillPolygon(m, pts);
        xvt_dwin_set_draw_ctools(m->pixmap, &t);
    }
    // Without this bit the outline keeps the current pen colour, so fill and outline can differ.
    if (mode & 1) {
        DRAW_CTOOLS outline = t;
        outline.pen.color = t.brush.color;
        xvt_dwin_set_draw_ctools(m->pixmap, &outline);
    }
    // The outline: closed around a filled polygon, each end point drawn.
    size_t n = pts.size();
    // An unfilled polygon of three points gets two segments and stays open; a filled one also gets
    // the segment back to the first point. A single point has no segments and is drawn as a line
    // of no length.
    size_t segments = (mode & 4) && n > 2 ? n : n - 1;
    if (n == 1)
        Segment(m->pixmap, pts[0].h, pts[0].v, pts[0].h, pts[0].v);
    for (size_t i = 0; i < segments; i++) {
        const PNT &a = pts[i], &b = pts[(i + 1) % n];
        Segment(m->pixmap, a.h, a.v, b.h, b.v);
    }
    if (mode & 1)
        xvt_dwin_set_draw_ctools(m->pixmap, &t);
    return 0;
}

void draw_window_get_cursor_pos(WINDOW ctl, PNT *point) {
    draw_window_model *m = Drawn(ctl);
    if (!point)
        return;
    *point = m && m->cross_hair_shown ? m->cross_hair : PNT{-1, -1};
}

int draw_window_get_draw_area_x_size(WINDOW ctl) {
    draw_window_model *m = Drawn(ctl);
    return m ? Width(m) : 0;
}

int draw_window_get_draw_area_y_size(WINDOW ctl) {
    draw_window_model *m = Drawn(ctl);
    return m ? Height(m) : 0;
}

int draw_window_selected(WINDOW ctl) {
    draw_window_model *m = Drawn(ctl);
    return m ? m->selection_present : 0;
}

// Clears only the flag; a band already on the screen goes with the next paint.
void draw_window_unselect(WINDOW ctl) {
    if (draw_window_model *m = Drawn(ctl))
        m->selection_present = 0;
}

// The ends are not sorted: start is where the button went down and end where it came up. With the
// graph area's left edge at 40, dragging from column 300 back to 200 gives start 260 and end 160.
int draw_window_get_sel_start(WINDOW ctl) {
    draw_window_model *m = Drawn(ctl);
    return m && m->selection_present ? m->sel_start_x - m->graph_area.left : 0;
}

int draw_window_get_sel_end(WINDOW ctl) {
    draw_window_model *m = Drawn(ctl);
    return m && m->selection_present ? m->sel_end_x - m->graph_area.left : 0;
}

// A window that is no drawing area has no drag to disturb, so it answers true.
int draw_window_popup_allowed(WINDOW ctl) {
    draw_window_model *m = Model(ctl);
    return !m || m->mouse_state != DRAW_MOUSE_DRAGGING;
}

void draw_window_cross_hair_set_enabled(WINDOW ctl, int on) {
    draw_window_model *m = Drawn(ctl);
    if (!m)
        return;
    if (on) {
        // Nothing is drawn yet; the next mouse move inside the graph area brings the cross-hair
        // back, even at an unchanged position.
        m->cross_hair_suppressed = 0;
        return;
    }
    EraseCrossHair(ctl, m);
    m->cross_hair_suppressed = 1;
}

// Without a pixmap or an event the answer is also true, so callers treat the point as not usable.
int draw_window_draw_is_outside_graph_area(WINDOW ctl, const EVENT *ev) {
    draw_window_model *m = Drawn(ctl);
    if (!m || !ev)
        return 1;
    return !InGraph(m, ev->v.mouse.where);
}

// The owner's callback sees each event first and can end it; what remains updates the mouse state,
// the marks and the selection. The marks are never stored in the pixmap, so moving them costs no
// redrawing of the picture.
long draw_window_eh(WINDOW ctl, EVENT *ev) {
    draw_window_model *m = Model(ctl);
    if (!m || !ev)
        return 0;
    EVENT leave;
    if (ev->type == E_USER && ev->v.user.id == XVTCM_USER_LEAVE) {
        // Leaving the control hides the cross-hair.
        leave = EVENT{};
        leave.type = E_MOUSE_MOVE;
        // Negative coordinates are outside any graph area, as its margins are never negative. The
        // replacement is made before the callback, so the owner sees an ordinary mouse move.
        leave.v.mouse.where = PNT{-10, -10};
        ev = &leave;
    }
    // An owner that answers 0 also switches off the built-in handling, for E_UPDATE the painting
    // included.
    if (m->callback && m->callback(ctl, ev, m->callback_data) == 0)
        return 0;
    m = Model(ctl);  // the owner may have resized or gone
    if (!m)
        return 0;
    // Paired with xvtcm_eh_end below; the cases leave the switch by break so that the end call is
    // reached.
    xvtcm_eh_start(ctl, ev);
    PNT raw{}, p{};
    bool mouse = ev->type == E_MOUSE_DOWN || ev->type == E_MOUSE_UP || ev->type == E_MOUSE_MOVE ||
                 ev->type == E_MOUSE_DBL;
    if (mouse) {
        raw = ev->v.mouse.where;
        // The marks use the clamped point, while the inside test needs the raw one, since a
        // clamped point always lies in the graph area.
        p = ClampToGraph(m, raw);
    }
    switch (ev->type) {
    case E_CREATE:
        xvt_win_set_cursor(ctl, CURSOR_CROSS);
        m->mouse_state = DRAW_MOUSE_OUTSIDE;
        m->cross_hair_shown = 0;
        m->cross_hair_suppressed = 0;
        break;
    case E_DESTROY:
        if (m->pixmap && xvt_win_is_valid(m->pixmap))
            xvt_pmap_destroy(m->pixmap);
        // Cleared so that Drawn answers null from here on and no later call paints into a
        // destroyed pixmap.
        m->pixmap = nullptr;
        break;
    case E_UPDATE:
        Paint(ctl, m);
        break;
    case E_MOUSE_DOWN:
        if (ev->v.mouse.button != XVT_BUTTON_LEFT || !m->pixmap)
            break;
        if (m->mouse_state == DRAW_MOUSE_OUTSIDE || m->mouse_state == DRAW_MOUSE_INSIDE)
            m->mouse_state = DRAW_MOUSE_DRAGGING;
        // XOR mode stays on after this event and is ended when the button comes up; the calls made
        // during the drag find it on and leave it so.
        XorBegin(ctl, m);
        // Drawing the old band a second time removes it before the new selection starts.
        if (m->selection_present)
            Band(ctl, m, m->sel_start_x, m->sel_end_x);
        m->selection_present = 0;
        m->sel_start_x = p.h;
        if (!m->cross_hair_suppressed) {
            if (m->cross_hair_shown)
                CrossHair(ctl, m, m->cross_hair);
            CrossHair(ctl, m, p);
            m->cross_hair_shown = 1;
        }
        // Stored even while the cross-hair is suppressed, because the drag takes its previous
        // column from here.
        m->cross_hair = p;
        break;
    case E_MOUSE_UP:
        if (ev->v.mouse.button != XVT_BUTTON_LEFT)
            break;
        if (m->mouse_state == DRAW_MOUSE_DRAGGING) {
            m->mouse_state = DRAW_MOUSE_INSIDE;
            m->sel_end_x = p.h;
            // A click without a sideways move ends in the column where it began and leaves no
            // selection.
            m->selection_present = m->sel_end_x != m->sel_start_x;
        }
        XorEnd(ctl, m);
        break;
    case E_MOUSE_MOVE: {
        if (!m->pixmap)
            break;
        bool inside = InGraph(m, raw);
        if (m->mouse_state == DRAW_MOUSE_OUTSIDE && inside) {
            m->mouse_state = DRAW_MOUSE_INSIDE;
        } else if (m->mouse_state == DRAW_MOUSE_INSIDE && !inside) {
            m->mouse_state = DRAW_MOUSE_OUTSIDE;
            EraseCrossHair(ctl, m);
        } else if (m->mouse_state == DRAW_MOUSE_DRAGGING) {
            // Only the strip between the previous and the new column is toggled. From a start at
            // 100, a move to 110 marks 100 to 110, and going back to 105 toggles 105 to 110 off
            // again, leaving 100 to 105.
            Band(ctl, m, m->cross_hair.h, p.h);
        }
        bool moved = p.h != m->cross_hair.h || p.v != m->cross_hair.v;
        // The old cross is removed and the new one drawn only if something changed, which avoids
        // flicker when the pointer rests.
        if (!m->cross_hair_suppressed && (moved || !m->cross_hair_shown)) {
            bool entered = XorBegin(ctl, m);
            if (m->cross_hair_shown)
                CrossHair(ctl, m, m->cross_hair);
            m->cross_hair_shown = 0;
            // During a drag beyond the graph area the cross-hair stays hidden, while the band goes
            // on following the clamped column.
            if (inside) {
                CrossHair(ctl, m, p);
                m->cross_hair_shown = 1;
            }
            if (entered)
                XorEnd(ctl, m);
        }
        // Must come after the band and the erasing above, which both need the previous position.
        m->cross_hair = p;
        break;
    }
    default:
        break;
    }
    xvtcm_eh_end(ctl, ev);
    return 0;
}
