// The colour table with its X resource overrides, and the drawing helpers
// built on it. The table is the program's own; init_gui_color changes the
// current display type's column once, set_preferred_color single entries.
#include "gui/framework/color.h"

#include <X11/Xlib.h>
#include <strings.h>

#include <algorithm>
#include <string>

#include "platform/xvt/xvt_be.h"

namespace {

// Columns: type 0; types 1 and 2; types 4 and 5; any other type.
enum { COLUMNS = 4 };

// One colour of the table: the element name that callers ask for, the X resource that may override
// it, and a value per display column. In this code kind matters only to init_gui_color, where 2, 5
// and 6 mark rows that follow the toolkit's background.
struct ColorRow {
    const char *element;
    const char *resource;
    COLOR col[COLUMNS];
    int kind;
};

constexpr COLOR WHITE = COLOR_WHITE, LTGREY = COLOR_LTGRAY, BLACK = COLOR_BLACK, DKGREY = COLOR_DKGRAY,
                BLUE = COLOR_BLUE, NAVY = 0x00000080UL;

// A dotted name is a special case for one class: for display type 1, "3Dshadow" is dark grey but
// "button.3Dshadow" is black. The last row has no element name; it is the fallback for unknown
// elements, and FindRow stops before it because comparing a null name would crash.
const ColorRow builtin[GUI_COLOR_ROWS + 1] = {
    {"background", "background", {WHITE, LTGREY, LTGREY, WHITE}, 6},
    {"foreground", "foreground", {BLACK, BLACK, BLACK, BLACK}, 7},
    {"text.background", "background", {WHITE, LTGREY, LTGREY, WHITE}, 5},
    {"text.foreground", "foreground", {BLACK, BLACK, BLACK, BLACK}, 7},
    {"text.separatorline", "highlightColor", {BLACK, WHITE, WHITE, WHITE}, 0},
    {"progress.bar.foreground", "foreground", {BLACK, BLACK, NAVY, BLUE}, 11},
    {"progress.bar.background", "background", {WHITE, WHITE, WHITE, WHITE}, 2},
    {"selection.itemtext", "itemtext", {WHITE, LTGREY, LTGREY, WHITE}, 10},
    {"selection.itembackground", "itembackground", {BLACK, BLACK, BLACK, BLACK}, 11},
    {"3Dhighlight", "highlightColor", {BLACK, WHITE, WHITE, WHITE}, 0},
    {"3Dlight", "highlightColor", {WHITE, WHITE, WHITE, WHITE}, 1},
    {"3Dface", "background", {WHITE, LTGREY, LTGREY, LTGREY}, 2},
    {"3Dshadow", "topShadowColor", {BLACK, DKGREY, DKGREY, DKGREY}, 3},
    {"3Ddarkshadow", "bottomShadowColor", {BLACK, BLACK, BLACK, BLACK}, 4},
    {"button.3Dhighlight", "highlightColor", {BLACK, WHITE, WHITE, WHITE}, 0},
    {"button.3Dshadow", "bottomShadowColor", {BLACK, BLACK, BLACK, BLACK}, 4},
    {nullptr, nullptr, {WHITE, LTGREY, LTGREY, WHITE}, 7},
};

// The working copy that lookups read and overrides change; builtin stays intact so that
// gui_color_reset can return to it.
ColorRow table[GUI_COLOR_ROWS + 1];
bool tableSet = false;

// Fills the table on first use. Each function that reads or writes it must come through here
// first, directly or through FindRow, or it would see zeroed rows with null names.
void Ready() {
    if (!tableSet) {
        std::copy(std::begin(builtin), std::end(builtin), table);
        tableSet = true;
    }
}

// A value of 0 or more replaces the toolkit's display type; -1 means the toolkit is asked each
// time.
int fixedType = -1;

int DisplayType() { return fixedType >= 0 ? fixedType : (int)xvt_vobj_get_attr(NULL_WIN, ATTR_DISPLAY_TYPE); }

// Maps a display type to its column in ColorRow: 2 shares column 1 with type 1, while 3 or 12
// falls to column 3.
int Column(int type) {
    switch (type) {
    case 0: return 0;
    case 1: case 2: return 1;
    case 4: case 5: return 2;
    default: return 3;
    }
}

// Matches names without regard to case and returns the row's index, or -1, which callers must test
// before indexing.
int FindRow(const char *element) {
    Ready();
    for (int i = 0; i < GUI_COLOR_ROWS; i++)
        if (strcasecmp(table[i].element, element) == 0)
            return i;
    return -1;
}

// The row of the element, or the default row.
int RowOf(const char *element) {
    int r = FindRow(element);
    return r < 0 ? GUI_COLOR_DEFAULT_ROW : r;
}

}  // namespace

// Any negative type lifts the override. Colours already changed stay in the column they were
// written to.
void gui_color_set_display_type(int type) { fixedType = type < 0 ? -1 : type; }
int gui_color_display_type(void) { return DisplayType(); }

// Drops the resource colours and those set by set_preferred_color. A display type fixed by
// gui_color_set_display_type stays.
void gui_color_reset(void) {
    tableSet = false;
    Ready();
}

// Looks for "class.element" first, then the bare element, then the default row. Class "button"
// with "3Dface" has no row of its own and so gets the plain "3Dface" colour. A null element gives
// light grey without a lookup.
COLOR gui_color(const char *className, const char *element) {
    if (!element)
        return COLOR_LTGRAY;
    int col = Column(DisplayType());
    if (className && *className) {
        std::string full = std::string(className) + "." + element;
        int r = FindRow(full.c_str());
        if (r >= 0)
            return table[r].col[col];
    }
    return table[RowOf(element)].col[col];
}

// Returns the row, or -1 when it is out of range; the default row may be changed too. The change
// reaches every display type that shares the column: setting type 4 also sets type 5. Types
// outside 0 to 5 go to the last column.
int set_preferred_color(int row, int displayType, COLOR color) {
    if (row < 0 || row > GUI_COLOR_DEFAULT_ROW)
        return -1;
    Ready();
    table[row].col[displayType < 0 || displayType > 5 ? 3 : Column(displayType)] = color;
    return row;
}

// Applies X resources and the toolkit's background to the current display type's column only. A
// display type fixed later selects a column that this call may not have touched, so fix the type
// first.
void init_gui_color(void) {
    Ready();
    int col = Column(DisplayType());
    Display *dpy = (Display *)xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY);
    // X gives channels of 16 bits, and dividing by 256 brings them to 8: 65535 becomes 255. Mid
    // grey serves as a probe: if it doesn't come back as 0x80 in each channel, 260 is used
    // instead, and 65535 becomes 252.
    unsigned divisor = 256;
    Colormap cmap = 0;
    if (dpy) {
        cmap = DefaultColormap(dpy, DefaultScreen(dpy));
        XColor xc;
        if (XParseColor(dpy, cmap, "#808080", &xc) &&
            (((xc.red / 256u) << 16) | ((xc.green / 256u) << 8) | (xc.blue / 256u)) != 0x808080u)
            divisor = 260;
    }
    // The background the toolkit gives windows: the task window's when there is one.
    WINDOW task = (WINDOW)xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW);
    COLOR back = (COLOR)xvt_vobj_get_attr(xvt_win_is_valid(task) ? task : NULL_WIN, ATTR_BACK_COLOR);
    for (int i = 0; i < GUI_COLOR_ROWS; i++) {
        ColorRow &row = table[i];
        // Without a display no resource is read, and only the background rows change. The string
        // belongs to Xlib and must not be freed.
        const char *value = dpy ? XGetDefault(dpy, "", row.resource) : nullptr;
        // A resource that is set but can't be parsed leaves the row's colour alone; the toolkit's
        // background is used only where no resource is set.
        if (value) {
            XColor xc;
            if (XParseColor(dpy, cmap, value, &xc))
                row.col[col] = XVT_MAKE_COLOR(xc.red / divisor, xc.green / divisor, xc.blue / divisor);
        } else if (row.kind == 2 || row.kind == 5 || row.kind == 6) {
            row.col[col] = back;
        }
    }
    // The same colour whether or not it carries a standard colour's index:
    // a resource gives plain RGB, the built-in rows the indexed values.
    int tb = FindRow("text.background"), sep = FindRow("text.separatorline");
    // Waits for the end of the loop, which may have changed either row. The indexes are used
    // untested, so the three element names must stay in the builtin table: FindRow would give -1
    // for a missing one.
    if (XVT_COLOR_RGB(table[tb].col[col]) == XVT_COLOR_RGB(table[sep].col[col]))
        table[sep].col[col] = table[FindRow("3Dlight")].col[col];
}

// --- Drawing ---------------------------------------------------------------------

void draw_textrect(WINDOW win, const RCT *rct, const char *anchor, const char *text) {
    if (!xvt_win_is_valid(win) || !rct || !text)
        return;
    // Text is placed by its baseline, so the ascent is added to the top of the text line, and
    // leading is left out. With top 10, height 30, ascent 12 and descent 3, centred text gets y =
    // 10 + 7 + 12 = 29, and "s" gets 37.
    int leading, ascent, descent;
    xvt_dwin_get_font_metrics(win, &leading, &ascent, &descent);
    int w = xvt_dwin_get_text_width(win, text, -1);
    int L = rct->left, T = rct->top, R = rct->right;
    int W = xvt_rect_get_width(rct), H = xvt_rect_get_height(rct);
    // Anchors are compass points, compared without case. A null or unknown one centres the text
    // both ways, and "n" or "s" alone still centres it horizontally.
    const char *a = anchor ? anchor : "center";
    auto is = [a](const char *s) { return strcasecmp(a, s) == 0; };
    int x, y;
    if (is("e") || is("ne") || is("se"))
        x = R - w - 1;
    else if (is("w") || is("nw") || is("sw"))
        x = L;
    else
        x = L + (W - w) / 2;
    if (is("n") || is("ne") || is("nw"))
        y = T + ascent;
    else if (is("s") || is("se") || is("sw"))
        y = T + H - (ascent + descent) + ascent;
    else
        y = T + (H - (ascent + descent)) / 2 + ascent;
    // The window's clip is copied before it is replaced, so that the caller's clipping, or the
    // lack of it, can be put back after the text is drawn.
    bool clipOn = win->clipOn;
    RCT clip = win->clip;
    xvt_dwin_set_clip(win, rct);
    xvt_dwin_draw_text(win, x, y, text, -1);
    xvt_dwin_set_clip(win, clipOn ? &clip : nullptr);
}

namespace {

// Draws a to b to d and leaves its pen set in the window; draw_frame restores the caller's tools
// once all its lines are drawn.
void Polyline(WINDOW win, COLOR c, PNT a, PNT b, PNT d) {
    CPEN pen{1, PAT_SOLID, P_SOLID, c};
    xvt_dwin_set_cpen(win, &pen);
    xvt_dwin_draw_set_pos(win, a);
    xvt_dwin_draw_line(win, b);
    xvt_dwin_draw_line(win, d);
}

// Takes the horizontal coordinate first, while PNT stores the vertical one first.
PNT Pt(int h, int v) { return PNT{xvt_coord(v), xvt_coord(h)}; }

// The bevel one pixel inside r: sunken draws the top-left in the shadow.
void Bevel(WINDOW win, const RCT &r, bool sunken, const char *cls) {
    // For a rectangle from 0,0 to 20,10 the first line runs from 19,1 over 1,1 to 1,9, and the
    // second from 2,9 over 19,9 to 19,1. The second starts one pixel further right to leave the
    // bottom-left corner to the first colour.
    COLOR shadow = gui_color(cls, "3Dshadow"), light = gui_color(cls, "3Dhighlight");
    int L = r.left, T = r.top, R = r.right, B = r.bottom;
    Polyline(win, sunken ? shadow : light, Pt(R - 1, T + 1), Pt(L + 1, T + 1), Pt(L + 1, B - 1));
    Polyline(win, sunken ? light : shadow, Pt(L + 2, B - 1), Pt(R - 1, B - 1), Pt(R - 1, T + 1));
}

// Moves each side inwards by d, so both width and height shrink by 2 * d: 20 by 10 with d = 2
// becomes 16 by 6.
RCT Inset(const RCT &r, int d) {
    RCT out;
    xvt_rect_set(&out, r.left + d, r.top + d, r.right - d, r.bottom - d);
    return out;
}

}  // namespace

// Draws the border named by style, compared without case; an unknown style draws nothing.
// className lets a class have bevel colours of its own through gui_color.
void draw_frame(WINDOW win, const RCT *rct, const char *style, const char *className) {
    if (!xvt_win_is_valid(win) || !rct || !style)
        return;
    DRAW_CTOOLS saved;
    // The helpers below change the pen and the disabled style also the brush, so the caller's
    // tools are saved here and restored on the way out.
    xvt_dwin_get_draw_ctools(win, &saved);
    CPEN pen{1, PAT_SOLID, P_SOLID, COLOR_BLACK};
    xvt_dwin_set_cpen(win, &pen);
    auto is = [style](const char *s) { return strcasecmp(style, s) == 0; };
    if (is("raised")) {
        Bevel(win, *rct, false, className);
    } else if (is("sunken")) {
        Bevel(win, *rct, true, className);
    } else if (is("groove")) {
        // A groove is a sunken bevel with a raised one directly inside it, so each edge shows a
        // shadow line next to a light one.
        Bevel(win, *rct, true, className);
        Bevel(win, Inset(*rct, 1), false, className);
    } else if (is("ridge")) {
        Bevel(win, Inset(*rct, 2), true, className);
        Bevel(win, *rct, false, className);
    } else if (is("disabled")) {
        CPEN shadow{1, PAT_SOLID, P_SOLID, gui_color(className, "3Dshadow")};
        // A hollow brush keeps the rectangle from painting over what is already inside the frame.
        CBRUSH hollow{PAT_HOLLOW, COLOR_WHITE};
        xvt_dwin_set_cpen(win, &shadow);
        xvt_dwin_set_cbrush(win, &hollow);
        xvt_dwin_draw_rect(win, rct);
    }
    xvt_dwin_set_draw_ctools(win, &saved);
}

// Leaves the window's font as it is when the toolkit names no default font resource or that font
// can't be loaded.
void draw_font_set_default(WINDOW win) {
    if (!xvt_win_is_valid(win))
        return;
    long rid = xvt_vobj_get_attr(NULL_WIN, ATTR_DEFAULT_FONT_RID);
    if (!rid)
        return;
    XVT_FNTID font = xvt_res_get_font(rid);
    if (!font)
        return;
    xvt_dwin_set_font(win, font);
    xvt_font_destroy(font);
}

namespace {

// Decides by the largest channel: grey 127 is dark, grey 128 is not. Pure red and pure blue have a
// channel of 255 and would count as light, so they are named as exceptions.
bool Dark(COLOR c) {
    COLOR rgb = XVT_COLOR_RGB(c);
    if (rgb == XVT_COLOR_RGB(COLOR_RED) || rgb == XVT_COLOR_RGB(COLOR_BLUE))
        return true;
    unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return std::max({r, g, b}) < 128;
}

}  // namespace

// Returns a new greyed image and leaves the source unchanged; the caller owns the result. Dark
// pixels become dark grey with a white highlight at their lower right, and the rest light grey.
// Formats other than CL8 and RGB come back as a plain copy, and a null image or a failed creation
// gives null.
XVT_IMAGE draw_image_disable(XVT_IMAGE image) {
    if (!image)
        return nullptr;
    int format = xvt_image_get_format(image);
    short w, h;
    xvt_image_get_dimensions(image, &w, &h);
    XVT_IMAGE out = xvt_image_create(format, w, h, 0);
    if (!out)
        return nullptr;
    if (format == XVT_IMAGE_CL8) {
        short n = xvt_image_get_ncolors(image);
        xvt_image_set_ncolors(out, n);
        for (short i = 0; i < n; i++)
            xvt_image_set_clut(out, i, xvt_image_get_clut(image, i));
    }
    // The fields of RCT run top, left, bottom, right, hence height before width.
    RCT all{0, 0, h, w};
    xvt_image_transfer(out, image, &all, &all);
    if (format != XVT_IMAGE_CL8 && format != XVT_IMAGE_RGB)
        return out;
    bool cl8 = format == XVT_IMAGE_CL8;
    // In a CL8 image a pixel is a palette index, so these are the places of the three greys in the
    // palette set at the end; in an RGB image they are the colours themselves.
    COLOR dark = cl8 ? 0 : XVT_COLOR_RGB(COLOR_DKGRAY), light = cl8 ? 1 : XVT_COLOR_RGB(COLOR_LTGRAY),
          white = cl8 ? 2 : XVT_COLOR_RGB(COLOR_WHITE);
    // Bottom up, so the highlight below-right is already final when it is set.
    for (int y = h - 1; y >= 0; y--)
        for (int x = 0; x < w; x++) {
            PNT p{(short)y, (short)x};
            // Still the source's pixel, because highlights go only to the row below, which is
            // already converted. Its index is looked up in the source's palette for the same
            // reason.
            COLOR c = xvt_image_get_pixel(out, p);
            bool isDark = Dark(cl8 ? xvt_image_get_clut(image, (short)c) : c);
            if (isDark) {
                xvt_image_set_pixel(out, p, dark);
                PNT q{(short)(y + 1), (short)(x + 1)};
                // Dark neighbours keep their colour, so the highlight shows only along the edge of
                // a dark shape. A dark pixel at x 4, y 2 whitens the one at x 5, y 3 only if that
                // one came out light.
                if (y + 1 < h && x + 1 < w && xvt_image_get_pixel(out, q) != dark)
                    xvt_image_set_pixel(out, q, white);
            } else {
                xvt_image_set_pixel(out, p, light);
            }
        }
    // The palette shrinks to three entries only now that each pixel holds 0, 1 or 2. Their order
    // must match dark, light and white above.
    if (cl8) {
        xvt_image_set_ncolors(out, 3);
        xvt_image_set_clut(out, 0, COLOR_DKGRAY);
        xvt_image_set_clut(out, 1, COLOR_LTGRAY);
        xvt_image_set_clut(out, 2, COLOR_WHITE);
    }
    return out;
}

// Shortens text to the given width with three dots. Mode "left" keeps the beginning, "right" keeps
// the end, and any other or null mode keeps both ends and cuts the middle.
void draw_text_ellipsis(WINDOW win, int width, const char *mode, const char *text, str_t *result) {
    if (!result)
        return;
    if (!xvt_win_is_valid(win) || !text) {
        str_clear(result);
        return;
    }
    static const char dots[] = "...";
    int dotsW = xvt_dwin_get_text_width(win, dots, 3);
    std::string t = text;
    // Text that fits, or is a single character, is returned whole, but a width no greater than
    // that of the dots gives an empty result. What goes on has at least two characters, so n below
    // is at least 1.
    if (t.size() <= 1 || xvt_dwin_get_text_width(win, text, -1) <= width || dotsW >= width) {
        str_set(result, dotsW < width ? text : "");
        return;
    }
    std::string head, tail;
    bool keepHead = mode && strcasecmp(mode, "left") == 0, keepTail = mode && strcasecmp(mode, "right") == 0;
    if (keepHead)
        head = t;
    else if (keepTail)
        tail = t;
    else {
        head = t.substr(0, t.size() / 2);
        tail = t.substr(t.size() / 2);
    }
    // Only the kept parts are shortened: an empty part stays empty (n
    // counts the head, or the tail when only the tail is kept).
    size_t n = keepTail ? tail.size() : head.size();
    std::string out;
    // Each round drops k characters from the cut side of each kept part. "abcdefgh" cut in the
    // middle has n = 4 and gives "abc...fgh", then "ab...gh". The loop ends at the latest when k
    // equals n, so n - k never goes below zero.
    for (size_t k = 1;; k++) {
        std::string h = keepTail ? std::string() : head.substr(0, n - k);
        std::string tl = keepHead ? std::string() : tail.substr(std::min(k, tail.size()));
        out = h + dots + tl;
        if (xvt_dwin_get_text_width(win, out.c_str(), (int)out.size()) <= width || n - k + 1 < 2)
            break;
    }
    str_set(result, out.c_str());
}
