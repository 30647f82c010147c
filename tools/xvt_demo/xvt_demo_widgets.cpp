// The demo's third window: our own Xt widgets under a toolkit window. A
// ListTree of the demo program's pieces (with a picture beside each item) and
// a tab book of three pages sit in the window's Motif client area; a line at
// the bottom, drawn by the toolkit layer, names the item last highlighted or
// opened and the page last chosen. The widgets exist only on Motif: without
// a Motif widget to put them under (the recording back end) the window is
// not made.
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/ScrolledW.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <initializer_list>

#include "platform/widgets/listtree.h"
#include "platform/widgets/tabbook.h"
#include "platform/xvt/xvt.h"

// Shows how Xt widgets and toolkit drawing share one window. The open routine makes a hidden
// window, asks for its Motif client area, fills that with the tree and the tab book, and then
// shows it. The widget callbacks do not draw: they pass through Say, which stores a line of text
// and invalidates the strip at the bottom, and the window handler paints it on the next update.
// The window handle, the status text and the two pixmaps are file-level state, and the destroy
// event frees the pixmaps and clears the handle.
WINDOW xvt_demo_widgets_open(void);

namespace {

WINDOW win = nullptr;
// Holds the current line between repaints, since an update event may come at any time. Say cuts
// longer text to fit.
char status[160] = "Click an item of the tree or a tab";
// The pictures drawn left of every item: plain and highlighted.
Pixmap plainPicture = 0, highlightPicture = 0;

void Say(const char *what, const char *name) {
    snprintf(status, sizeof status, "%s: %s", what, name);
    RCT r;
    // The bottom 30 rows of the 480 by 280 window. They must cover the text that the update event
    // draws at y 268, or an old line would stay on screen.
    xvt_rect_set(&r, 0, 250, 480, 280);
    xvt_dwin_invalidate_rect(win, &r);
}

void Highlighted(Widget, XtPointer, XtPointer data) {
    const ListTreeMultiReturnStruct *ret = (const ListTreeMultiReturnStruct *)data;
    // Several items can be highlighted at once, but only the first is named. An empty selection
    // leaves the line as it was.
    if (ret && ret->count > 0 && ret->items[0]->text)
        Say("Highlighted", ret->items[0]->text);
}

void Activated(Widget, XtPointer, XtPointer data) {
    const ListTreeActivateStruct *ret = (const ListTreeActivateStruct *)data;
    // An item with children reports whether it was opened or closed; a leaf has nothing to open
    // and reports Activated.
    if (ret && ret->item && ret->item->text)
        Say(ret->item->firstchild ? (ret->open ? "Opened" : "Closed") : "Activated", ret->item->text);
}

// Runs parallel to kFaces: entry i is the tab label for the text at entry i, so both tables must
// change together.
const char *const kPages[] = {"Source", "Memory", "Registers"};
const char *const kFaces[] = {
    "main() calls filter() on every\nsample of the input buffer.",
    "X:$0000  000000 7FFFFF 400000\nY:$0000  123456 000000 654321",
    "a   = $00:000000:000000\nb   = $FF:800000:000000\npc  = $0040   sr = $0300",
};

void NewPage(Widget, XtPointer, XtPointer data) {
    const XcgTabBookCallbackStruct *ret = (const XcgTabBookCallbackStruct *)data;
    // Pages count from 1, the table from 0: page 2 gives kPages[1], "Memory". The upper bound 3 is
    // the length of the table.
    if (ret && ret->page >= 1 && ret->page <= 3)
        Say("Page", kPages[ret->page - 1]);
}

// A small square of the given colour framed in black.
Pixmap Picture(Widget w, const char *colour) {
    Display *d = XtDisplay(w);
    Screen *s = XtScreen(w);
    // The pixmap gets the depth of the screen's default visual, to match the widgets it is drawn
    // in. It belongs to the caller, who must free it with XFreePixmap.
    Pixmap pm = XCreatePixmap(d, RootWindowOfScreen(s), 12, 12, (unsigned)DefaultDepthOfScreen(s));
    XColor c, exact;
    // White stands in when the colour name is unknown or the colormap has no free cell.
    unsigned long fill = WhitePixelOfScreen(s);
    if (XAllocNamedColor(d, DefaultColormapOfScreen(s), colour, &c, &exact))
        fill = c.pixel;
    GC gc = XCreateGC(d, pm, 0, nullptr);
    XSetForeground(d, gc, BlackPixelOfScreen(s));
    XFillRectangle(d, pm, gc, 0, 0, 12, 12);
    XSetForeground(d, gc, fill);
    // Filling 10 by 10 from (1, 1) over the black 12 by 12 leaves a black frame one pixel wide.
    XFillRectangle(d, pm, gc, 1, 1, 10, 10);
    XFreeGC(d, gc);
    return pm;
}

void MakeTree(Widget area) {
    Widget sw = XtVaCreateManagedWidget("treeScroll", xmScrolledWindowWidgetClass, area, XmNx, 8, XmNy, 8,
                                        XmNwidth, 190, XmNheight, 236, XmNscrollingPolicy, XmAUTOMATIC, nullptr);
    Widget tree = XtVaCreateManagedWidget("tree", listtreeWidgetClass, sw, XmNwidth, 170, XmNheight, 220, nullptr);
    XtAddCallback(tree, XtNhighlightCallback, Highlighted, nullptr);
    XtAddCallback(tree, XtNactivateCallback, Activated, nullptr);
    plainPicture = Picture(tree, "khaki");
    highlightPicture = Picture(tree, "steel blue");
    // Holds off redrawing while items are added, reordered and given pictures; it is paired with
    // ListTreeRefreshOn at the end.
    ListTreeRefreshOff(tree);
    ListTreeItem *root = ListTreeAdd(tree, nullptr, "demo.abs");
    ListTreeItem *functions = ListTreeAdd(tree, root, "Functions");
    for (const char *name : {"main", "filter", "init_buffers"})
        ListTreeAdd(tree, functions, name);
    ListTreeItem *data = ListTreeAdd(tree, root, "Data");
    for (const char *name : {"coeffs", "samples", "result"})
        ListTreeAdd(tree, data, name);
    ListTreeAdd(tree, root, "Source files");
    ListTreeOrderChildren(tree, functions);
    root->open = True;
    functions->open = True;
    // Visits the items depth first without recursion: down to the first child, else to the next
    // sibling, else up until an ancestor has one. After the last function it climbs to Functions
    // and moves on to Data; after "Source files" it climbs past the root, and the null pointer
    // ends the loop.
    for (ListTreeItem *it = root; it;) {
        it->pixmap = plainPicture;
        it->highlightPixmap = highlightPicture;
        if (it->firstchild)
            it = it->firstchild;
        else {
            while (it && !it->nextsibling)
                it = it->parent;
            if (it)
                it = it->nextsibling;
        }
    }
    ListTreeRefreshOn(tree);
}

void MakeBook(Widget area) {
    Widget book = XtVaCreateManagedWidget("book", xcgTabBookWidgetClass, area, XmNx, 208, XmNy, 8, XmNwidth, 264,
                                          XmNheight, 236, nullptr);
    XtAddCallback(book, XtNnewPageCallback, NewPage, nullptr);
    // Tabs and pages are children of the same book and are created in table order, which is what
    // pairs the first label with the first face.
    for (const char *label : kPages) {
        XmString s = XmStringCreateLocalized(const_cast<char *>(label));
        XtVaCreateManagedWidget("tab", xmPushButtonWidgetClass, book, XmNlabelString, s, nullptr);
        // The widget made its own copy of the label string, so this one can be freed at once.
        XmStringFree(s);
    }
    for (const char *text : kFaces) {
        Widget face = XtVaCreateManagedWidget("page", xmFormWidgetClass, book, XmNwidth, 250, XmNheight, 190, nullptr);
        XmString s = XmStringCreateLocalized(const_cast<char *>(text));
        XtVaCreateManagedWidget("text", xmLabelWidgetClass, face, XmNlabelString, s, XmNalignment,
                                XmALIGNMENT_BEGINNING, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 12,
                                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 12, nullptr);
        XmStringFree(s);
    }
}

long WidgetsWindow(WINDOW w, EVENT *ev) {
    switch (ev->type) {
    case E_UPDATE:
        xvt_dwin_clear(w, COLOR_LTGRAY);
        xvt_dwin_set_font_family(w, "helvetica");
        xvt_dwin_set_font_size(w, 10);
        xvt_dwin_set_fore_color(w, COLOR_BLACK);
        xvt_dwin_set_back_color(w, COLOR_LTGRAY);
        xvt_dwin_draw_text(w, 10, 268, status, -1);
        break;
    case E_CLOSE:
        // Only starts the destruction. The clean-up sits under E_DESTROY, so it also serves a
        // window destroyed by other means, such as the failure path in the open routine.
        xvt_vobj_destroy(w);
        break;
    case E_DESTROY: {
        // The widgets go with the window; the pictures are ours.
        Display *d = (Display *)xvt_vobj_get_attr(nullptr, ATTR_X_DISPLAY);
        if (d && plainPicture)
            XFreePixmap(d, plainPicture);
        if (d && highlightPicture)
            XFreePixmap(d, highlightPicture);
        // Zeroed so that the handles are not freed twice and a later opening starts afresh. If the
        // window dies before MakeTree ran they are already 0, and the tests above skip the
        // freeing.
        plainPicture = highlightPicture = 0;
        win = nullptr;
        break;
    }
    default:
        break;
    }
    return 0;
}

}  // namespace

WINDOW xvt_demo_widgets_open(void) {
    // Asked with no window, before anything is created, so that a back end without widgets has
    // nothing to undo.
    if (!xvt_vobj_get_attr(nullptr, ATTR_X_WIDGET))
        return nullptr;
    RCT r;
    xvt_rect_set(&r, 700, 340, 1180, 620);
    win = xvt_win_create(W_DOC, &r, "XVT Demo: widgets", 0, nullptr, WSF_INVISIBLE | WSF_CLOSE, EM_ALL,
                         WidgetsWindow, 0);
    if (!win)
        return nullptr;
    Widget area = (Widget)xvt_vobj_get_attr(win, ATTR_X_WIDGET);
    if (!area) {
        xvt_vobj_destroy(win);
        return nullptr;
    }
    // The widgets are built while the window is still hidden, so it appears complete.
    MakeTree(area);
    MakeBook(area);
    xvt_vobj_set_visible(win, true);
    return win;
}
