// The small controls of the Motif dialog layer: push buttons, check boxes
// and radio groups (toggle buttons), icons on toggle buttons painted over
// their hidden indicator, edit fields and the numeric spin field, static
// texts, and image lists that turn client images into pixmaps on demand.
//
// Owns the icon entries of toggle buttons (dropped with their widget) and
// the pixmaps of image lists (made from a copy of the client image, so the
// shared images are never changed, under a process-wide unique name, and
// uninstalled with the list).
#include "gui/framework/rgui.h"

#include <Xm/Form.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <map>

// ---- buttons and toggles ------------------------------------------------------

char *rgui_button_get_text(Widget w) { return rgui_window_get_text(w); }
int rgui_button_set_text(Widget w, const char *text) { return rgui_window_set_text(w, text); }

namespace {
void RedrawIcon(Widget toggle);
}  // namespace

int rgui_checkbox_set_checked(Widget toggle, int state) {
    if (!toggle)
        return 0;
    XmToggleButtonSetState(toggle, state ? True : False, False);
    RedrawIcon(toggle);
    return 1;
}

int rgui_checkbox_is_checked(Widget toggle) {
    return toggle && XmIsToggleButton(toggle) && XmToggleButtonGetState(toggle) ? 1 : 0;
}

int rgui_radiobutton_get_checked(Widget dialog, int first, int last) {
    if (!dialog)
        return -1;
    for (int id = first; id <= last; id++)
        if (rgui_checkbox_is_checked(rgui_window_get_child(dialog, id)))
            return id;
    return -1;
}

int rgui_radiobutton_set_checked(Widget dialog, int first, int last, int checked) {
    if (!dialog)
        return 0;
    for (int id = first; id <= last; id++)
        if (Widget t = rgui_window_get_child(dialog, id))
            rgui_checkbox_set_checked(t, id == checked);
    return 1;
}

void rgui_radiobutton_callback(Widget toggle, XtPointer, XtPointer) {
    Widget form = toggle ? XtParent(toggle) : nullptr;
    if (!form || !XmIsForm(form))
        return;
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(form, XtNchildren, &kids, XtNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; i++)
        if (XmIsToggleButton(kids[i]))
            XmToggleButtonSetState(kids[i], kids[i] == toggle, False);
}

// ---- icons on toggle buttons --------------------------------------------------

namespace {

struct rgui_button_icon_t {
    Widget widget;
    Pixmap pixmap;
    GC gc;
};

std::map<uintptr_t, rgui_button_icon_t *> icons;

void IconExpose(Widget w, XtPointer client, XEvent *ev, Boolean *dispatch) {
    *dispatch = True;
    auto *e = static_cast<rgui_button_icon_t *>(client);
    if (ev->type != Expose || e->pixmap == XmUNSPECIFIED_PIXMAP || !XtWindow(w))
        return;
    XCopyArea(XtDisplay(w), e->pixmap, XtWindow(w), e->gc, 0, 0, 16, 16, 8, 8);
}

// A toggle draws its own face over its picture whenever its state changes;
// the picture is drawn on exposure only, so an exposure puts it back.
void RedrawIcon(Widget toggle) {
    if (toggle && XtIsRealized(toggle) && icons.count((uintptr_t)toggle))
        XClearArea(XtDisplay(toggle), XtWindow(toggle), 0, 0, 0, 0, True);
}

void IconToggled(Widget w, XtPointer, XtPointer) { RedrawIcon(w); }

void IconDestroy(Widget w, XtPointer client, XtPointer) {
    auto *e = static_cast<rgui_button_icon_t *>(client);
    icons.erase((uintptr_t)w);
    if (e->gc)
        XtReleaseGC(w, e->gc);
    free(e);
}

}  // namespace

int rgui_button_set_icon(Widget button, Pixmap pixmap) {
    if (!button || pixmap == XmUNSPECIFIED_PIXMAP)
        return 0;
    if (!XmIsToggleButton(button)) {
        XtVaSetValues(button, XmNlabelPixmap, pixmap, nullptr);
        return 1;
    }
    XtVaSetValues(button, XmNindicatorOn, False, nullptr);
    rgui_button_icon_t *e;
    auto it = icons.find((uintptr_t)button);
    if (it != icons.end()) {
        e = it->second;
    } else {
        e = static_cast<rgui_button_icon_t *>(calloc(1, sizeof(rgui_button_icon_t)));
        if (!e)
            return 1;
        e->widget = button;
        e->pixmap = XmUNSPECIFIED_PIXMAP;
        XtAddCallback(button, XtNdestroyCallback, IconDestroy, e);
        XtAddEventHandler(button, ExposureMask, True, IconExpose, e);
        XtAddCallback(button, XmNvalueChangedCallback, IconToggled, nullptr);
        Pixel fg = 0, bg = 0;
        XtVaGetValues(button, XtNforeground, &fg, XtNbackground, &bg, nullptr);
        XGCValues v;
        v.foreground = fg;
        v.background = bg;
        e->gc = XtGetGC(button, GCForeground | GCBackground, &v);
        icons[(uintptr_t)button] = e;
    }
    e->pixmap = pixmap;
    return 1;
}

Pixmap rgui_button_get_icon(Widget button) {
    if (!button)
        return XmUNSPECIFIED_PIXMAP;
    auto it = icons.find((uintptr_t)button);
    return it == icons.end() ? XmUNSPECIFIED_PIXMAP : it->second->pixmap;
}

int rgui_button_get_image(void) { return 0; }
int rgui_button_set_image(Widget button, void *image) { return button && image ? 1 : 0; }

// ---- edit fields and texts -----------------------------------------------------

char *rgui_edit_get_text(Widget w) { return rgui_window_get_text(w); }
int rgui_edit_set_text(Widget w, const char *text) { return rgui_window_set_text(w, text); }
char *rgui_text_get_text(Widget w) { return rgui_window_get_text(w); }
int rgui_text_set_text(Widget w, const char *text) { return rgui_window_set_text(w, text); }

int rgui_edit_get_sel(Widget w, long *first, long *last) {
    if (!w || !first || !last)
        return 0;
    XmTextPosition a = 0, b = 0;
    int got;
    if (XmIsText(w))
        got = XmTextGetSelectionPosition(w, &a, &b);
    else if (XmIsTextField(w))
        got = XmTextFieldGetSelectionPosition(w, &a, &b);
    else
        return 0;
    if (got) {
        *first = a;
        *last = b;
    }
    return got;
}

int rgui_edit_set_sel(Widget w, long first, long last) {
    if (!w || first < 0 || last < 0)
        return 0;
    if (XmIsText(w))
        XmTextSetSelection(w, first, last, CurrentTime);
    else if (XmIsTextField(w))
        XmTextFieldSetSelection(w, first, last, CurrentTime);
    else
        return 0;
    return 1;
}

int rgui_edit_create_spin_control(Widget edit, int, int value) {
    if (!edit)
        return 0;
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return rgui_window_set_text(edit, text);
}

// ---- image lists ----------------------------------------------------------------

namespace {

struct rgui_image_t {
    XImage *image;      // the caller's
    XImage *mask;       // the caller's, or NULL
    Pixmap pixmap;      // XmUNSPECIFIED_PIXMAP until first use
    XImage *installed;  // our masked copy, installed under name
    char name[32];
};

// Pixmap names must be unique for the life of the process: the image cache
// is global and keyed by name alone.
unsigned long imageSerial;

rgui_image_t *Entry(rgui_imagelist_t *list, int index) {
    if (!list || index < 0)
        return nullptr;
    return static_cast<rgui_image_t *>(vct_get(list, (unsigned)index + 1));
}

Widget Owner(rgui_imagelist_t *list) { return static_cast<Widget>(vct_get(list, 0)); }

}  // namespace

rgui_imagelist_t *rgui_imagelist_create(Widget owner, int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    vct_t *v = vct_new(4);
    if (!v)
        return nullptr;
    if (vct_set(v, 0, owner) != 0) {
        vct_delete(v);
        return nullptr;
    }
    return v;
}

int rgui_imagelist_add(rgui_imagelist_t *list, XImage *image, XImage *mask) {
    if (!list || !image)
        return -1;
    auto *e = static_cast<rgui_image_t *>(calloc(1, sizeof(rgui_image_t)));
    if (!e)
        return -1;
    e->image = image;
    e->mask = mask;
    e->pixmap = XmUNSPECIFIED_PIXMAP;
    int index = vct_size(list) - 1;
    if (vct_append(list, e) != 0) {
        free(e);
        return -1;
    }
    return index;
}

Pixmap rgui_imagelist_get_icon(rgui_imagelist_t *list, int index) {
    rgui_image_t *e = Entry(list, index);
    if (!e)
        return XmUNSPECIFIED_PIXMAP;
    if (e->pixmap != XmUNSPECIFIED_PIXMAP)
        return e->pixmap;
    Widget owner = Owner(list);
    if (!owner || e->installed)
        return XmUNSPECIFIED_PIXMAP;
    XImage *copy = XSubImage(e->image, 0, 0, (unsigned)e->image->width, (unsigned)e->image->height);
    if (!copy)
        return XmUNSPECIFIED_PIXMAP;
    Pixel bg = 0, fg = 0;
    XtVaGetValues(owner, XtNbackground, &bg, XtNforeground, &fg, nullptr);
    if (e->mask && e->mask->width == copy->width && e->mask->height == copy->height)
        for (int x = 0; x < copy->width; x++)
            for (int y = 0; y < copy->height; y++)
                if (XGetPixel(e->mask, x, y))
                    XPutPixel(copy, x, y, bg);
    snprintf(e->name, sizeof e->name, "rgui_image_%lu", ++imageSerial);
    if (!XmInstallImage(copy, e->name)) {
        XDestroyImage(copy);
        return XmUNSPECIFIED_PIXMAP;
    }
    e->installed = copy;
    e->pixmap = XmGetPixmap(XtScreen(owner), e->name, bg, fg);
    return e->pixmap;
}

XImage *rgui_imagelist_get_image(rgui_imagelist_t *list, int index) {
    rgui_image_t *e = Entry(list, index);
    return e ? e->image : nullptr;
}

int rgui_imagelist_get_image_count(rgui_imagelist_t *list) {
    int n = list ? vct_size(list) - 1 : 0;
    return n > 0 ? n : 0;
}

int rgui_imagelist_destroy(rgui_imagelist_t *list) {
    if (!list)
        return 0;
    Widget owner = Owner(list);
    for (int i = 1; i < vct_size(list); i++) {
        auto *e = static_cast<rgui_image_t *>(vct_get(list, (unsigned)i));
        if (!e)
            continue;
        if (owner && e->pixmap != XmUNSPECIFIED_PIXMAP)
            XmDestroyPixmap(XtScreen(owner), e->pixmap);
        if (e->installed) {
            XmUninstallImage(e->installed);
            XDestroyImage(e->installed);
        }
        free(e);
    }
    vct_delete(list);
    return 0;
}
