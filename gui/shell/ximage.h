// Images of the resource file converted for X: Motif widgets (tree items,
// buttons, the stream progress window) need X images and pixmaps where the
// toolkit gives its own images. Converted resource images are cached by
// resource id and installed in Motif's image cache under the id ("%d"), so
// that pixmaps can be fetched by name; on 15- and 16-bit displays the X
// colours allocated are cached too. Both caches live until the application
// quits.
#pragma once

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

#include "platform/xvt/xvt.h"

// The unspecified pixmap Motif answers when there is none.
enum { QPK_IMAGE_NO_PIXMAP = 2 };

// How resource images are read (xvt_res_get_image; the caller destroys the
// image).
extern XVT_IMAGE (*qpk_image_load_res)(long rid);

// A new X image of the screen's default depth (the caller destroys it);
// null when the widget has no display, the image is empty or too large for
// the X server, or memory runs out.
XImage *qpk_image_create_x_image_from_xvt_image(Widget w, XVT_IMAGE image);
// The cached X image of resource id, converted and installed on first use;
// null when the resource has no image. The cache owns it.
XImage *qpk_image_get_res(Widget w, long id);
XImage *qpk_image_create_x_image_from_xvt_res(Widget w, long id);
// The Motif pixmap of the resource's image for the widget's screen in its
// foreground and background colours, loading the image when needed;
// QPK_IMAGE_NO_PIXMAP without widget or image.
Pixmap qpk_image_create_x_pixmap_from_xvt_res(Widget w, long id);
// The same lookup without loading.
Pixmap qpk_image_pixmap_of_id(Widget w, long id);
// Puts the whole image, converted, from (sx, sy) at (dx, dy) of the
// widget's window; nothing when either is null.
void qpk_image_draw_x_image(Widget w, XVT_IMAGE image, int sx, int sy, int dx, int dy);
void qpk_image_destroy_ximage(XImage *image);
// Empty the colour cache, the image cache (uninstalling each image from
// Motif), and both (at application quit).
void qpk_image_destroy_color_tree(void);
void qpk_image_destroy_image_tree(void);
void qpk_image_destroy_data(void);
// The X pixel of a 24-bit colour 0xRRGGBB: black 0 and white 0xffff without
// allocation, else from the colour cache or allocated in the colormap and
// cached; 0 (nothing cached) when the allocation fails.
unsigned long qpk_image_alloc_color(Display *dpy, Colormap cmap, unsigned long rgb);
