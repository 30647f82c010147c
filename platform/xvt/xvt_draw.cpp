// Drawing on windows and pixmaps: rectangles and points, the drawing tools
// of each window, the drawing calls, fonts and images. Coordinates reach the
// back end clamped to 16 bits.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/xvt/xvt_be.h"

// Out-of-range values stick at the nearest limit instead of wrapping: 40000 becomes 32767, where a
// plain cast to short would give -25536.
short xvt_coord(long v) { return (short)std::clamp(v, -32768L, 32767L); }

void xvt_rect_set(RCT *rct, int left, int top, int right, int bottom) {
    if (!rct)
        return;
    rct->left = xvt_coord(left);
    rct->top = xvt_coord(top);
    rct->right = xvt_coord(right);
    rct->bottom = xvt_coord(bottom);
}

// The right and bottom edges lie outside, so two rectangles that share an edge never both hold a
// point: with left 0 and right 10, h = 9 is in and h = 10 is out. A null rectangle holds nothing.
bool xvt_rect_has_point(const RCT *rct, PNT p) {
    return rct && p.h >= rct->left && p.h < rct->right && p.v >= rct->top && p.v < rct->bottom;
}

// Edges in the wrong order count as empty too, not only zero width or height.
bool xvt_rect_is_empty(const RCT *rct) { return !rct || rct->right <= rct->left || rct->bottom <= rct->top; }

// The result is built in a local, so out may be the same rectangle as a or b. Rectangles that only
// touch do not intersect: 0..10 and 10..20 give left 10 and right 10, which is empty. With nothing
// in common, or a null input, out is set to all zeros.
bool xvt_rect_intersect(RCT *out, const RCT *a, const RCT *b) {
    RCT r{0, 0, 0, 0};
    if (a && b) {
        r.top = std::max(a->top, b->top);
        r.left = std::max(a->left, b->left);
        r.bottom = std::min(a->bottom, b->bottom);
        r.right = std::min(a->right, b->right);
    }
    bool some = !xvt_rect_is_empty(&r);
    if (!some)
        r = RCT{0, 0, 0, 0};
    if (out)
        *out = r;
    return some;
}

// Each edge is clamped on its own, so a rectangle pushed against the 16-bit limit loses size: left
// 32700 and right 32750 moved by 100 both end at 32767.
void xvt_rect_offset(RCT *rct, int dh, int dv) {
    if (!rct)
        return;
    rct->left = xvt_coord((long)rct->left + dh);
    rct->right = xvt_coord((long)rct->right + dh);
    rct->top = xvt_coord((long)rct->top + dv);
    rct->bottom = xvt_coord((long)rct->bottom + dv);
}

// The subtraction is done in int, so the widest rectangle, -32768 to 32767, gives 65535. Edges in
// the wrong order give a negative width.
int xvt_rect_get_width(const RCT *rct) { return rct ? rct->right - rct->left : 0; }
int xvt_rect_get_height(const RCT *rct) { return rct ? rct->bottom - rct->top : 0; }

// --- Tools ----------------------------------------------------------------------------

DRAW_CTOOLS *xvt_app_get_default_ctools(DRAW_CTOOLS *ct) {
    if (!ct)
        return nullptr;
    *ct = DRAW_CTOOLS{};
    ct->pen = CPEN{1, PAT_SOLID, P_SOLID, COLOR_BLACK};
    ct->brush = CBRUSH{PAT_SOLID, COLOR_WHITE};
    ct->mode = M_COPY;
    ct->fore_color = COLOR_BLACK;
    ct->back_color = COLOR_WHITE;
    ct->opaque_text = false;
    return ct;
}

// The gate that the window calls below pass first. The screen window is valid but takes neither
// tools nor drawing; pixmaps pass.
static bool Drawable(WINDOW win) { return xvt_win_is_valid(win) && win->type != W_SCREEN; }

// A window that cannot be drawn on yields the default tools, so a non-null ct is filled in either
// case.
DRAW_CTOOLS *xvt_dwin_get_draw_ctools(WINDOW win, DRAW_CTOOLS *ct) {
    if (!ct)
        return nullptr;
    if (!Drawable(win))
        return xvt_app_get_default_ctools(ct);
    *ct = win->tools;
    return ct;
}

void xvt_dwin_set_draw_ctools(WINDOW win, const DRAW_CTOOLS *ct) {
    if (!Drawable(win) || !ct)
        return;
    win->tools = *ct;
    // The width is clamped after the whole structure was copied, or the copy would bring the raw
    // value back: -3 is stored as 0 and 250 as 100.
    win->tools.pen.width = std::clamp<short>(ct->pen.width, 0, 100);
    // The back end keeps its own drawing state; Motif's GC takes mode, line style, clip and font
    // from the window only in this call. A setter without it would leave the next drawing with the
    // old values.
    xvtBe->tools_changed(win);
}

void xvt_dwin_set_cpen(WINDOW win, const CPEN *pen) {
    if (!Drawable(win) || !pen)
        return;
    win->tools.pen = *pen;
    win->tools.pen.width = std::clamp<short>(pen->width, 0, 100);
    xvtBe->tools_changed(win);
}

void xvt_dwin_set_cbrush(WINDOW win, const CBRUSH *brush) {
    if (!Drawable(win) || !brush)
        return;
    win->tools.brush = *brush;
    xvtBe->tools_changed(win);
}

void xvt_dwin_set_draw_mode(WINDOW win, int mode) {
    // An unknown mode is ignored and the window keeps the one it had.
    if (!Drawable(win) || (mode != M_COPY && mode != M_XOR))
        return;
    win->tools.mode = mode;
    xvtBe->tools_changed(win);
}

void xvt_dwin_set_fore_color(WINDOW win, COLOR c) {
    if (!Drawable(win))
        return;
    win->tools.fore_color = c;
    xvtBe->tools_changed(win);
}

void xvt_dwin_set_back_color(WINDOW win, COLOR c) {
    if (!Drawable(win))
        return;
    win->tools.back_color = c;
    xvtBe->tools_changed(win);
}

// --- Drawing -------------------------------------------------------------------------

void xvt_dwin_clear(WINDOW win, COLOR c) {
    if (Drawable(win))
        xvtBe->clear(win, c);
}

void xvt_dwin_draw_rect(WINDOW win, const RCT *rct) {
    // Back ends rely on getting no empty rectangle: Motif computes the size as unsigned and draws
    // the outline with width - 1, which would wrap to a huge number for width 0.
    if (Drawable(win) && rct && !xvt_rect_is_empty(rct))
        xvtBe->rect(win, rct);
}

// Draws nothing; it only sets where the next line starts.
void xvt_dwin_draw_set_pos(WINDOW win, PNT p) {
    if (Drawable(win))
        win->penPos = p;
}

// Each line starts where the one before ended: a position of (0,0) followed by lines to A and B
// draws (0,0)-A and A-B.
void xvt_dwin_draw_line(WINDOW win, PNT to) {
    if (!Drawable(win))
        return;
    xvtBe->line(win, win->penPos, to);
    // The window is checked again after the back end call, before its pen position is written.
    if (xvt_win_is_valid(win))
        win->penPos = to;
}

void xvt_dwin_draw_text(WINDOW win, int x, int y, const char *text, int len) {
    if (!Drawable(win) || !text)
        return;
    int n = xvt_be_text_len(text, len);
    // A length of 0 or less never reaches the back end.
    if (n > 0)
        xvtBe->text(win, xvt_coord(x), xvt_coord(y), text, n);
}

int xvt_dwin_get_text_width(WINDOW win, const char *text, int len) {
    if (!Drawable(win) || !text)
        return 0;
    int n = xvt_be_text_len(text, len);
    return n > 0 ? xvtBe->text_width(win, text, n) : 0;
}

void xvt_dwin_get_font_metrics(WINDOW win, int *leading, int *ascent, int *descent) {
    // The zeros remain when the window cannot be drawn on. Each result pointer may be null by
    // itself.
    int l = 0, a = 0, d = 0;
    if (Drawable(win))
        xvtBe->metrics(&win->font, &l, &a, &d);
    if (leading)
        *leading = l;
    if (ascent)
        *ascent = a;
    if (descent)
        *descent = d;
}

void xvt_dwin_set_clip(WINDOW win, const RCT *rct) {
    if (!Drawable(win))
        return;
    // A null rectangle turns clipping off. The old rectangle stays in clip, but has no effect
    // while clipOn is false.
    win->clipOn = rct != nullptr;
    if (rct)
        win->clip = *rct;
    xvtBe->tools_changed(win);
}

// --- Fonts --------------------------------------------------------------------------

static const char *const kFamilies[] = {"fixed", "times", "helvetica", "courier", "system"};

// The comparison is exact and minds case: "Times" is not known, and the setters then fall back to
// "system".
static bool KnownFamily(const char *family) {
    if (!family)
        return false;
    for (const char *f : kFamilies)
        if (strcmp(f, family) == 0)
            return true;
    return false;
}

// The caller owns the font and gives it back with xvt_font_destroy. Null when memory runs out,
// which the other font calls accept.
XVT_FNTID xvt_font_create(void) { return new (std::nothrow) XvtFont{}; }

// Windows hold copies of fonts, so destroying one that was set on a window leaves the window's
// font as it is.
void xvt_font_destroy(XVT_FNTID font) { delete font; }

void xvt_font_set_family(XVT_FNTID font, const char *family) {
    if (font)
        font->family = KnownFamily(family) ? family : "system";
}

void xvt_font_set_style(XVT_FNTID font, unsigned long style) {
    // Style bits other than bold are dropped.
    if (font)
        font->style = style & XVT_FS_BOLD;
}

void xvt_font_set_size(XVT_FNTID font, long size) {
    // Sizes stay within 4 to 96: 2 is stored as 4, and 200 as 96.
    if (font)
        font->size = std::clamp(size, 4L, 96L);
}

long xvt_font_get_family(XVT_FNTID font, char *buf, long size) {
    if (!font)
        return 0;
    xvt_be_copy_text(buf, size, font->family.c_str());
    // The length of the whole name, whatever the size of the buffer.
    return (long)font->family.size();
}

unsigned long xvt_font_get_style(XVT_FNTID font) { return font ? font->style : 0; }
long xvt_font_get_size(XVT_FNTID font) { return font ? font->size : 0; }

void xvt_font_get_metrics(XVT_FNTID font, int *leading, int *ascent, int *descent) {
    int l = 0, a = 0, d = 0;
    if (font)
        xvtBe->metrics(font, &l, &a, &d);
    if (leading)
        *leading = l;
    if (ascent)
        *ascent = a;
    if (descent)
        *descent = d;
}

void xvt_dwin_set_font(WINDOW win, XVT_FNTID font) {
    if (!Drawable(win) || !font)
        return;
    // Copied by value: later changes to font reach the window only through another call.
    win->font = *font;
    xvtBe->tools_changed(win);
}

// Returns a new font that the caller must destroy. Changing it does not change the window.
XVT_FNTID xvt_dwin_get_font(WINDOW win) {
    if (!Drawable(win))
        return nullptr;
    XVT_FNTID f = xvt_font_create();
    if (f)
        *f = win->font;
    return f;
}

void xvt_dwin_set_font_family(WINDOW win, const char *family) {
    if (!Drawable(win))
        return;
    win->font.family = KnownFamily(family) ? family : "system";
    xvtBe->tools_changed(win);
}

void xvt_dwin_set_font_style(WINDOW win, unsigned long style) {
    if (!Drawable(win))
        return;
    win->font.style = style & XVT_FS_BOLD;
    xvtBe->tools_changed(win);
}

void xvt_dwin_set_font_size(WINDOW win, long size) {
    if (!Drawable(win))
        return;
    win->font.size = std::clamp(size, 4L, 96L);
    xvtBe->tools_changed(win);
}

// --- Images --------------------------------------------------------------------------

XVT_IMAGE xvt_image_create(int format, short width, short height, long) {
    // Only the two known formats and positive sizes pass; the unnamed last argument is ignored.
    if ((format != XVT_IMAGE_CL8 && format != XVT_IMAGE_RGB) || width <= 0 || height <= 0)
        return nullptr;
    XvtImage *im = new (std::nothrow) XvtImage{};
    if (!im)
        return nullptr;
    im->format = format;
    im->width = width;
    im->height = height;
    try {
        // Both factors are widened before the multiplication. The assignments may throw, and the
        // handler turns that into a null result after freeing the image, so callers see one kind
        // of failure.
        im->pixels.assign((size_t)width * (size_t)height, 0);
        if (format == XVT_IMAGE_CL8)
            im->clut.assign(256, COLOR_BLACK);
    } catch (const std::bad_alloc &) {
        delete im;
        return nullptr;
    }
    return im;
}

void xvt_image_destroy(XVT_IMAGE image) { delete image; }

int xvt_image_get_format(XVT_IMAGE image) { return image ? image->format : 0; }

void xvt_image_get_dimensions(XVT_IMAGE image, short *width, short *height) {
    if (width)
        *width = image ? image->width : 0;
    if (height)
        *height = image ? image->height : 0;
}

// Guards the pixel index: a point beyond the right edge would otherwise land in the next row.
static bool Inside(XVT_IMAGE im, PNT p) {
    return im && p.h >= 0 && p.v >= 0 && p.h < im->width && p.v < im->height;
}

void xvt_image_set_pixel(XVT_IMAGE image, PNT p, COLOR c) {
    if (!Inside(image, p))
        return;
    // Pixels lie row by row: in an image 10 wide, v = 2 and h = 3 is element 23. An indexed image
    // keeps only the low byte, as its table has at most 256 entries.
    image->pixels[(size_t)p.v * image->width + p.h] =
        image->format == XVT_IMAGE_CL8 ? (c & 0xFF) : XVT_COLOR_RGB(c);
}

COLOR xvt_image_get_pixel(XVT_IMAGE image, PNT p) {
    // 0 is returned outside the image and is also a possible pixel value, so the result does not
    // tell the two apart.
    return Inside(image, p) ? image->pixels[(size_t)p.v * image->width + p.h] : 0;
}

void xvt_image_set_ncolors(XVT_IMAGE image, short n) {
    // Shrinking drops the last entries and growing adds black ones. The pixels are not touched, so
    // an index past the new end then reads as colour 0.
    if (image && image->format == XVT_IMAGE_CL8)
        image->clut.resize((size_t)std::clamp<short>(n, 0, 256), COLOR_BLACK);
}

short xvt_image_get_ncolors(XVT_IMAGE image) {
    return image && image->format == XVT_IMAGE_CL8 ? (short)image->clut.size() : 0;
}

void xvt_image_set_clut(XVT_IMAGE image, short index, COLOR c) {
    if (image && index >= 0 && (size_t)index < image->clut.size())
        image->clut[(size_t)index] = c;
}

COLOR xvt_image_get_clut(XVT_IMAGE image, short index) {
    return image && index >= 0 && (size_t)index < image->clut.size() ? image->clut[(size_t)index] : 0;
}

void xvt_image_transfer(XVT_IMAGE dst, XVT_IMAGE src, const RCT *dr, const RCT *sr) {
    if (!dst || !src)
        return;
    // RCT lists top, left, bottom, right, hence height before width; PNT likewise takes v before
    // h.
    RCT s = sr ? *sr : RCT{0, 0, src->height, src->width};
    RCT d = dr ? *dr : RCT{0, 0, dst->height, dst->width};
    // Nothing is scaled: the smaller size counts, from the top left corner of each rectangle. A
    // source 10 wide into a destination 4 wide copies the 4 left columns. A negative size runs no
    // loop.
    int w = std::min(s.right - s.left, d.right - d.left);
    int h = std::min(s.bottom - s.top, d.bottom - d.top);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            PNT sp{(short)(s.top + y), (short)(s.left + x)};
            PNT dp{(short)(d.top + y), (short)(d.left + x)};
            // Tested for each pixel, so either rectangle may reach past its image and only the
            // part inside both is copied.
            if (!Inside(src, sp) || !Inside(dst, dp))
                continue;
            COLOR c = xvt_image_get_pixel(src, sp);
            // Going from indexed to RGB, the index is looked up in the source's table. Between two
            // indexed images the bare index is copied and the destination keeps its own table.
            if (src->format == XVT_IMAGE_CL8 && dst->format == XVT_IMAGE_RGB)
                c = XVT_COLOR_RGB(xvt_image_get_clut(src, (short)c));
            xvt_image_set_pixel(dst, dp, c);
        }
}

void xvt_dwin_draw_image(WINDOW win, XVT_IMAGE image, const RCT *dest, const RCT *source) {
    if (!Drawable(win) || !image)
        return;
    RCT s = source ? *source : RCT{0, 0, image->height, image->width};
    // Without a destination the image goes to the same coordinates as its source rectangle.
    RCT d = dest ? *dest : s;
    if (!xvt_rect_is_empty(&s) && !xvt_rect_is_empty(&d))
        xvtBe->image(win, image, &d, &s);
}

void xvt_dwin_draw_pmap(WINDOW win, XVT_PIXMAP pmap, const RCT *dest, const RCT *source) {
    // Only a pixmap can be the source, and never the window being drawn on.
    if (!Drawable(win) || !xvt_win_is_valid(pmap) || pmap->type != W_PIXMAP || pmap == win)
        return;
    RCT s = source ? *source : pmap->rect;
    RCT d = dest ? *dest : s;
    if (!xvt_rect_is_empty(&s) && !xvt_rect_is_empty(&d))
        xvtBe->pmap_draw(win, pmap, &d, &s);
}
