// Tab controls of the Motif dialog layer: a tab book made in code inside a
// dialog, one push button per tab and one page per tab (its face, a
// modeless dialog of its own from the resource file), and the generic
// tabbed dialog 12000 that frames one tab book with its optional standard
// buttons and grows around the faces put into it.
//
// The tab record sits in the book's XmNuserData and is freed with its page
// entries by the book's destroy call-back; faces and tab buttons are the
// book's children and go with it.
#include "gui/framework/rgui.h"

#include <X11/IntrinsicP.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/widgets/tabbook.h"

namespace {

const int kDialogRid = 12000;
const int kBookId = 12005;
const int kMaxIndex = 32767;  // tab indices are 16-bit

rgui_tab_t *Record(Widget tab) {
    if (!tab || !XtIsSubclass(tab, xcgTabBookWidgetClass))
        return nullptr;
    XtPointer data = nullptr;
    XtVaGetValues(tab, XmNuserData, &data, nullptr);
    return static_cast<rgui_tab_t *>(data);
}

rgui_tab_page_t *Entry(Widget tab, int index) {
    rgui_tab_t *rec = Record(tab);
    if (!rec || index < 0 || index > kMaxIndex)
        return nullptr;
    return static_cast<rgui_tab_page_t *>(vct_get(rec->pages, (unsigned)index));
}

void FreeRecord(Widget, XtPointer client, XtPointer) {
    auto *rec = static_cast<rgui_tab_t *>(client);
    int n = vct_size(rec->pages);
    for (int i = 0; i < n; i++)
        free(vct_get(rec->pages, (unsigned)i));
    vct_delete(rec->pages);
    free(rec);
}

// A face or tab destroyed by someone else is forgotten by its entry, so the
// entry never destroys it a second time.
void Forgotten(Widget w, XtPointer client, XtPointer) {
    auto *e = static_cast<rgui_tab_page_t *>(client);
    if (e->face == w)
        e->face = nullptr;
    if (e->button == w)
        e->button = nullptr;
}

void Keep(rgui_tab_page_t *e, Widget *slot, Widget w) {
    if (*slot)
        XtRemoveCallback(*slot, XtNdestroyCallback, Forgotten, e);
    *slot = w;
    XtAddCallback(w, XtNdestroyCallback, Forgotten, e);
}

// Destroys the entry's face and tab button and forgets both.
void Clear(rgui_tab_page_t *e) {
    for (Widget *slot : {&e->face, &e->button}) {
        if (!*slot)
            continue;
        XtRemoveCallback(*slot, XtNdestroyCallback, Forgotten, e);
        XtDestroyWidget(*slot);
        *slot = nullptr;
    }
}

void Size(Widget w, int *width, int *height) {
    Dimension wd = 0, ht = 0;
    XtVaGetValues(w, XmNwidth, &wd, XmNheight, &ht, nullptr);
    *width = wd;
    *height = ht;
}

int Width(Widget w) {
    int width, height;
    Size(w, &width, &height);
    return width;
}

// Moves a standard control's wrapper form by (dx, dy).
void Shift(Widget dialog, int id, int dx, int dy) {
    Widget c = rgui_window_get_child(dialog, id);
    rgui_rect_t r;
    if (c && rgui_window_get_outer_rect(c, &r))
        rgui_window_move(c, r.left + dx, r.top + dy);
}

}  // namespace

void rgui_tab_page_callback(Widget w, XtPointer client, XtPointer call) {
    rgui_dialog_notebook_callback(w, client, call);
}

Widget rgui_tab_create(Widget parent, int x, int y) {
    if (!parent || !XtIsComposite(parent))
        return nullptr;
    auto *rec = static_cast<rgui_tab_t *>(calloc(1, sizeof(rgui_tab_t)));
    if (!rec)
        return nullptr;
    rec->pages = vct_new(1);
    if (!rec->pages) {
        free(rec);
        return nullptr;
    }
    char name[32];
    snprintf(name, sizeof name, "control_%d_%d", kDialogRid, kBookId);
    Widget book = XtVaCreateManagedWidget(name, xcgTabBookWidgetClass, parent, XmNx, (Position)(int16_t)x, XmNy,
                                          (Position)(int16_t)y, XmNwidth, 100, XmNheight, 100, XmNuserData, rec,
                                          nullptr);
    XtAddCallback(book, XtNdestroyCallback, FreeRecord, rec);
    XtAddCallback(book, XtNnewPageCallback, rgui_tab_page_callback, parent);
    return book;
}

Widget rgui_tab_get_notebook_handle(Widget dialog) {
    if (!dialog)
        return nullptr;
    char name[32];
    snprintf(name, sizeof name, "*control_%d_%d", kDialogRid, kBookId);
    return XtNameToWidget(dialog, name);
}

void rgui_tab_destroy(Widget tab) {
    if (tab)
        XtDestroyWidget(tab);
}

int rgui_tab_add_tab(Widget tab, int index, const char *label) {
    rgui_tab_t *rec = Record(tab);
    if (!rec || !label || index < 0 || index > kMaxIndex)
        return -1;
    // The old tab would stay on the book, numbering the pages after it.
    if (auto *old = static_cast<rgui_tab_page_t *>(vct_get(rec->pages, (unsigned)index))) {
        Clear(old);
        free(old);
        vct_set(rec->pages, (unsigned)index, nullptr);
    }
    auto *e = static_cast<rgui_tab_page_t *>(calloc(1, sizeof(rgui_tab_page_t)));
    XmString s = XmStringCreateLocalized(const_cast<char *>(label));
    if (!e || !s) {
        free(e);
        if (s)
            XmStringFree(s);
        return -1;
    }
    Widget button = XtVaCreateManagedWidget("button", xmPushButtonWidgetClass, tab, XmNlabelString, s, nullptr);
    XmStringFree(s);
    if (vct_set(rec->pages, (unsigned)index, e) != 0) {
        XtDestroyWidget(button);
        free(e);
        return -1;
    }
    Keep(e, &e->button, button);
    return index;
}

Widget rgui_tab_create_face(Widget tab, int index, int rid, rgui_event_handler_t handler, uint32_t flags,
                            void *context) {
    if (!tab)
        return nullptr;
    Widget face = rgui_dialog_create_modeless_param(tab, rid, handler, flags, context);
    if (!face)
        return nullptr;
    if (rgui_tab_page_t *e = Entry(tab, index))
        Keep(e, &e->face, face);
    rgui_tab_fit_face(tab, face);
    XtManageChild(face);
    return face;
}

int rgui_tab_delete_tab(Widget tab, int index) {
    rgui_tab_page_t *e = Entry(tab, index);
    if (!e)
        return 0;
    Clear(e);
    return 1;
}

int rgui_tab_get_num(Widget tab) {
    rgui_tab_t *rec = Record(tab);
    if (!rec)
        return 0;
    int n = 0, size = vct_size(rec->pages);
    for (int i = 0; i < size; i++) {
        auto *e = static_cast<rgui_tab_page_t *>(vct_get(rec->pages, (unsigned)i));
        n += e && e->button;
    }
    return n;
}

char *rgui_tab_get_title(Widget tab, int index, char *buffer, int size) {
    if (!buffer || size <= 0)
        return nullptr;
    rgui_tab_page_t *e = Entry(tab, index);
    if (!e || !e->button)
        return nullptr;
    char *text = rgui_window_get_text(e->button);
    if (!text)
        return nullptr;
    size_t n = std::min(strlen(text), (size_t)size - 1);
    memcpy(buffer, text, n);
    buffer[n] = '\0';
    XtFree(text);
    return buffer;
}

Widget rgui_tab_set_title(Widget tab, int index, const char *text) {
    rgui_tab_page_t *e = Entry(tab, index);
    if (e && e->button && text)
        rgui_res_set_string_resource(e->button, XmNlabelString, text);
    return tab;
}

Widget rgui_tab_get_handle(Widget tab, int index) {
    rgui_tab_page_t *e = Entry(tab, index);
    return e ? e->face : nullptr;
}

int rgui_tab_get_sel(Widget tab) { return tab ? XcgTabBookGetActivePage(tab) - 1 : -1; }

int rgui_tab_set_sel(Widget tab, int index) {
    if (!tab || index < 0 || index > kMaxIndex)
        return -1;
    int previous = XcgTabBookGetActivePage(tab) - 1;
    XcgTabBookSetActivePage(tab, index + 1, nullptr);
    return previous;
}

rgui_event_handler_t rgui_tab_get_event_handler(Widget tab, int index) {
    rgui_tab_page_t *e = Entry(tab, index);
    return e ? e->handler : nullptr;
}

rgui_event_handler_t rgui_tab_set_event_handler(Widget tab, int index, rgui_event_handler_t handler) {
    rgui_tab_page_t *e = Entry(tab, index);
    if (!e || !handler)
        return nullptr;
    rgui_event_handler_t old = e->handler;
    e->handler = handler;
    return old;
}

void *rgui_tab_get_native_event_handler(Widget tab, int index) {
    rgui_tab_page_t *e = Entry(tab, index);
    return e ? e->native_handler : nullptr;
}

void *rgui_tab_set_native_event_handler(Widget tab, int index, void *handler) {
    rgui_tab_page_t *e = Entry(tab, index);
    if (!e || !handler)
        return nullptr;
    void *old = e->native_handler;
    e->native_handler = handler;
    return old;
}

void *rgui_tab_get_context(Widget tab, int index) {
    rgui_tab_page_t *e = Entry(tab, index);
    return e ? e->context : nullptr;
}

Widget rgui_tab_set_context(Widget tab, int index, void *context) {
    if (rgui_tab_page_t *e = Entry(tab, index))
        e->context = context;
    return tab;
}

void rgui_tab_fit_face(Widget tab, Widget face) {
    if (!tab || !face)
        return;
    int tw, th, fw, fh;
    Size(tab, &tw, &th);
    Size(face, &fw, &fh);
    int needW = fw + 35, needH = fh + 35;
    if (tw >= needW && th >= needH)
        return;
    int w = std::min(32767, std::max(tw, needW)), h = std::min(32767, std::max(th, needH));
    // Sized directly: a geometry request would let the dialog's form resize
    // itself to the book before the owner grows by the same amount.
    XtResizeWidget(tab, (Dimension)w, (Dimension)h, tab->core.border_width);
    rgui_tab_t *rec = Record(tab);
    if (!rec || !rec->owner)
        return;
    int dw = w - tw, dh = h - th;
    Widget d = rec->owner;
    Shift(d, 12001, 0, dh);
    for (int id : {3, 2, 1})
        Shift(d, id, dw, dh);
    int ow, oh;
    Size(d, &ow, &oh);
    XtVaSetValues(d, XmNwidth, (Dimension)std::min(32767, ow + dw), XmNheight, (Dimension)std::min(32767, oh + dh),
                  nullptr);
}

// ---- the generic tabbed dialog ------------------------------------------------------

void rgui_tab_dialog_layout(Widget dialog, const rgui_tab_dialog_params_t *p) {
    if (!dialog || !p)
        return;
    if (p->title)
        rgui_res_set_string_resource(dialog, XmNdialogTitle, p->title);
    rgui_window_move(dialog, (int16_t)p->x, (int16_t)p->y);
    XtVaSetValues(dialog, XmNwidth, (Dimension)400, XmNheight, (Dimension)100, nullptr);
    int row = 8;
    if (p->flags & RGUI_TAB_SHOW_BOOK) {
        if (Widget book = rgui_tab_create(dialog, 8, 8)) {
            Record(book)->owner = dialog;
            XtResizeWidget(book, 391, 44, book->core.border_width);
            row = 60;
        }
    }
    // Each standard control sits in a wrapper form of its own, which is what
    // moves and what is unmanaged.
    if (Widget c = rgui_window_get_child(dialog, 12001)) {
        if (p->flags & RGUI_TAB_SHOW_12001)
            rgui_window_move(c, 8, row);
        else
            XtUnmanageChild(XtParent(c));
    }
    int x = 395;
    for (auto [id, flag] : {std::pair{3, (int)RGUI_TAB_SHOW_3}, std::pair{2, (int)RGUI_TAB_SHOW_2}}) {
        Widget c = rgui_window_get_child(dialog, id);
        if (!c)
            continue;
        if (p->flags & flag) {
            x -= Width(c) + 8;
            rgui_window_move(c, x, row);
        } else {
            XtUnmanageChild(XtParent(c));
        }
    }
    if (Widget c = rgui_window_get_child(dialog, 1)) {
        if (p->flags & RGUI_TAB_SHOW_1)
            rgui_window_move(c, x - Width(c) - 2, row - 6);
        else
            XtUnmanageChild(XtParent(c));
    }
}

int rgui_tab_dialog_handler(Widget dialog, rgui_event_t *ev) {
    auto *p = ev ? static_cast<rgui_tab_dialog_params_t *>(ev->context) : nullptr;
    if (!p)
        return 0;
    if (ev->type == M_CREATE)
        rgui_tab_dialog_layout(dialog, p);
    return p->handler ? p->handler(dialog, ev) : 0;
}

int rgui_tab_create_dialog(Widget parent, const char *title, int x, int y, int flags, rgui_event_handler_t handler,
                           void *value) {
    if (!parent)
        return 0;
    rgui_tab_dialog_params_t p{title, x, y, flags, handler, value};
    Widget d = rgui_dialog_create_param(parent, kDialogRid, rgui_tab_dialog_handler, (uint32_t)(uintptr_t)value, &p);
    // A dialog only unmanaged ends the modal run alive. Its later events
    // would carry this frame's parameters: they are taken from it, and it
    // goes (at once, or after the event being dispatched).
    if (rgui_dialog_t *rec = d ? rgui_dialog_find(d) : nullptr) {
        rec->context = nullptr;
        rgui_window_set_context(d, nullptr);
        XtDestroyWidget(d);
    }
    return 0;
}
