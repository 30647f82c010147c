// X image conversion of the toolkit's images, with the caches of converted
// resource images and of X colours allocated on 15- and 16-bit displays.
//
// Owns both caches; the images in the image cache are also installed in
// Motif's image cache, so they are uninstalled before they are destroyed.
#include "gui/shell/ximage.h"

#include <Xm/Xm.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "support/avl.h"

XVT_IMAGE (*qpk_image_load_res)(long rid) = xvt_res_get_image;

namespace {

struct ColorNode {
    unsigned long rgb;
    unsigned long pixel;
};

struct ImageNode {
    long id;
    XImage *image;
};

AVT *vColors;
AVT *vImages;

int CompareColor(const void *key, const void *value) {
    unsigned long a = static_cast<const ColorNode *>(key)->rgb;
    unsigned long b = static_cast<const ColorNode *>(value)->rgb;
    return a < b ? -1 : a > b;
}

int CompareImage(const void *key, const void *value) {
    long a = static_cast<const ImageNode *>(key)->id;
    long b = static_cast<const ImageNode *>(value)->id;
    return a < b ? -1 : a > b;
}

void DestroyColor(void *value) { free(value); }

void DestroyImage(void *value) {
    ImageNode *node = static_cast<ImageNode *>(value);
    if (node->image) {
        XmUninstallImage(node->image);
        XDestroyImage(node->image);
    }
    free(node);
}

void ImageName(long id, char *name, size_t size) { snprintf(name, size, "%ld", id); }

Display *DisplayOf(Widget w) { return w ? XtDisplayOfObject(w) : nullptr; }

COLOR PixelColor(XVT_IMAGE image, int x, int y) {
    PNT p;
    p.h = static_cast<short>(x);
    p.v = static_cast<short>(y);
    COLOR c = xvt_image_get_pixel(image, p);
    if (xvt_image_get_format(image) == XVT_IMAGE_CL8)
        c = xvt_image_get_clut(image, static_cast<short>(c));
    return XVT_COLOR_RGB(c);
}

}  // namespace

unsigned long qpk_image_alloc_color(Display *dpy, Colormap cmap, unsigned long rgb) {
    rgb &= 0xffffffUL;
    if (rgb == 0)
        return 0;
    if (rgb == 0xffffffUL)
        return 0xffff;
    ColorNode key{rgb, 0};
    if (ColorNode *hit = static_cast<ColorNode *>(avl_find(vColors, &key, CompareColor)))
        return hit->pixel;
    if (!dpy)
        return 0;
    XColor xc{};
    xc.red = static_cast<unsigned short>(((rgb >> 16) & 0xff) * 257);
    xc.green = static_cast<unsigned short>(((rgb >> 8) & 0xff) * 257);
    xc.blue = static_cast<unsigned short>((rgb & 0xff) * 257);
    xc.flags = DoRed | DoGreen | DoBlue;
    if (!XAllocColor(dpy, cmap, &xc))
        return 0;
    ColorNode *node = static_cast<ColorNode *>(malloc(sizeof(ColorNode)));
    if (node) {
        *node = ColorNode{rgb, xc.pixel};
        vColors = avl_insert(vColors, node, CompareColor);
    }
    return xc.pixel;
}

XImage *qpk_image_create_x_image_from_xvt_image(Widget w, XVT_IMAGE image) {
    Display *dpy = DisplayOf(w);
    if (!dpy || !image)
        return nullptr;
    int screen = DefaultScreen(dpy);
    int depth = DefaultDepth(dpy, screen);
    int bpp = depth <= 16 ? (depth + 1) / 8 : 4;
    short width = 0, height = 0;
    xvt_image_get_dimensions(image, &width, &height);
    if (width <= 0 || height <= 0 || bpp <= 0)
        return nullptr;
    // Lines are padded to 32 bits, or X refuses odd widths at 8 and 16
    // bits; the image's fields are ints: a larger image cannot be described.
    size_t line = (static_cast<size_t>(width) * static_cast<size_t>(bpp) + 3) / 4 * 4;
    size_t bytes = line * static_cast<size_t>(height);
    if (bytes > static_cast<size_t>(INT_MAX))
        return nullptr;
    char *data = static_cast<char *>(calloc(bytes, 1));
    if (!data)
        return nullptr;
    XImage *xi = XCreateImage(dpy, DefaultVisual(dpy, screen), static_cast<unsigned>(depth), ZPixmap, 0, data,
                              static_cast<unsigned>(width), static_cast<unsigned>(height), 32,
                              static_cast<int>(line));
    if (!xi) {
        free(data);
        return nullptr;
    }
    bool lowColour = depth == 15 || depth == 16;
    Colormap cmap = DefaultColormap(dpy, screen);
    for (int x = 0; x < width; x++)
        for (int y = 0; y < height; y++) {
            unsigned long c = PixelColor(image, x, y);
            XPutPixel(xi, x, y, lowColour ? qpk_image_alloc_color(dpy, cmap, c) : c);
        }
    return xi;
}

XImage *qpk_image_get_res(Widget w, long id) {
    ImageNode key{id, nullptr};
    if (ImageNode *hit = static_cast<ImageNode *>(avl_find(vImages, &key, CompareImage)))
        return hit->image;
    if (!DisplayOf(w))
        return nullptr;
    XVT_IMAGE image = qpk_image_load_res(id);
    if (!image)
        return nullptr;
    XImage *xi = qpk_image_create_x_image_from_xvt_image(w, image);
    xvt_image_destroy(image);
    if (!xi)
        return nullptr;
    ImageNode *node = static_cast<ImageNode *>(malloc(sizeof(ImageNode)));
    if (!node) {
        XDestroyImage(xi);
        return nullptr;
    }
    *node = ImageNode{id, xi};
    vImages = avl_insert(vImages, node, CompareImage);
    char name[32];
    ImageName(id, name, sizeof name);
    XmInstallImage(xi, name);
    return xi;
}

XImage *qpk_image_create_x_image_from_xvt_res(Widget w, long id) { return qpk_image_get_res(w, id); }

Pixmap qpk_image_pixmap_of_id(Widget w, long id) {
    if (!w)
        return QPK_IMAGE_NO_PIXMAP;
    Pixel fg = BlackPixelOfScreen(XtScreenOfObject(w)), bg = WhitePixelOfScreen(XtScreenOfObject(w));
    if (XtIsWidget(w))
        XtVaGetValues(w, XmNbackground, &bg, nullptr);
    // Shells have no foreground colour of their own.
    if (XtIsSubclass(w, xmPrimitiveWidgetClass) || XtIsSubclass(w, xmManagerWidgetClass) ||
        XtIsSubclass(w, xmGadgetClass))
        XtVaGetValues(w, XmNforeground, &fg, nullptr);
    char name[32];
    ImageName(id, name, sizeof name);
    return XmGetPixmap(XtScreenOfObject(w), name, fg, bg);
}

Pixmap qpk_image_create_x_pixmap_from_xvt_res(Widget w, long id) {
    if (!w || !qpk_image_get_res(w, id))
        return QPK_IMAGE_NO_PIXMAP;
    return qpk_image_pixmap_of_id(w, id);
}

void qpk_image_draw_x_image(Widget w, XVT_IMAGE image, int sx, int sy, int dx, int dy) {
    if (!w || !image || !XtIsWidget(w) || !XtWindow(w))
        return;
    XImage *xi = qpk_image_create_x_image_from_xvt_image(w, image);
    if (!xi)
        return;
    Display *dpy = XtDisplay(w);
    XPutImage(dpy, XtWindow(w), DefaultGC(dpy, DefaultScreen(dpy)), xi, sx, sy, dx, dy,
              static_cast<unsigned>(xi->width), static_cast<unsigned>(xi->height));
    XDestroyImage(xi);
}

void qpk_image_destroy_ximage(XImage *image) {
    if (image)
        XDestroyImage(image);
}

void qpk_image_destroy_color_tree(void) { vColors = avl_destroy_tree(vColors, DestroyColor); }

void qpk_image_destroy_image_tree(void) { vImages = avl_destroy_tree(vImages, DestroyImage); }

void qpk_image_destroy_data(void) {
    qpk_image_destroy_color_tree();
    qpk_image_destroy_image_tree();
}
