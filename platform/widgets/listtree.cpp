// The ListTree widget: its class record, item store, layout, drawing and the
// click and double-click action. Private state (the rows as laid out, the
// highlighted list, the set of live items) sits in a C++ record that the
// instance part points to, created in initialize and freed in destroy.
//
// Layout is lazy: a change marks the tree stale and, unless refresh is off,
// asks for an exposure; whatever reads positions (drawing, ListTreeGetItem,
// a click) lays the tree out first when it is stale.
#define _CONST_X_STRING
#include "platform/widgets/listtree.h"

#include <X11/IntrinsicP.h>
#include <X11/StringDefs.h>
#include <Xm/DrawP.h>
#include <Xm/PrimitiveP.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <Xm/XmP.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// A pixmap's size and depth as the server reports them. All zeros stand for a failed lookup: such
// a record takes no width in Layout, and DrawRow copies nothing for it.
struct PixInfo {
    unsigned width = 0, height = 0, depth = 0;
};

// Kept behind a pointer because Xt allocates the instance as raw memory and runs no constructors,
// which these containers need.
struct Priv {
    std::unordered_set<ListTreeItem *> all;       // every live item
    // Holds one item at most, in step with that item's highlighted flag. Highlight and
    // ListTreeDelete change both together.
    std::vector<ListTreeItem *> highlighted;
    std::vector<ListTreeItem *> rows;             // shown items, top to bottom
    // Row i covers y from rowTop[i] up to, not including, rowTop[i + 1]. With a margin of 4 and
    // two rows of 17 pixels it holds 4, 21, 38.
    std::vector<int> rowTop;                      // rows.size() + 1 boundaries
    std::unordered_map<Pixmap, PixInfo> pixmaps;  // geometry, per refresh
    // A null lastParent also means the top level, so lastAdded is the one that tells whether the
    // pair is usable.
    ListTreeItem *lastParent = nullptr;           // append fast path
    ListTreeItem *lastAdded = nullptr;
    bool stale = true;
    bool refreshOff = false;
    // True while a compare function runs. Adding, deleting and a nested sort of this tree are
    // refused meanwhile.
    bool sorting = false;
    Time lastClick = 0;
    ListTreeItem *lastClickItem = nullptr;
    // A lower bound for AskSize, so a short list does not shrink the widget below it. SetValues
    // moves it when the size is set later.
    Dimension wantWidth = 0, wantHeight = 0;      // the size asked for at creation
    int contentWidth = 0, contentHeight = 0;
};

}  // namespace

// The fields from font to toggleCallback are filled by Xt from the resource table; InitializeTree
// sets the rest.
struct ListTreePart {
    XFontStruct *font;
    Dimension indent;
    Dimension spacing;
    XtCallbackList highlightCallback;
    XtCallbackList activateCallback;
    XtCallbackList toggleCallback;
    ListTreeItem *first;
    GC gc, inverseGc;
    Priv *priv;
};

// The parts must follow the class chain, Core then Primitive then this widget, because Xt and
// Motif reach their own fields by offset.
struct _ListTreeRec {
    CorePart core;
    XmPrimitivePart primitive;
    ListTreePart list;
};

struct ListTreeClassPart {
    int unused;
};

struct _ListTreeClassRec {
    CoreClassPart core_class;
    XmPrimitiveClassPart primitive_class;
    ListTreeClassPart listtree_class;
};

namespace {

// Null for a null widget or one of another class. The public functions pass through here before
// they touch the instance.
ListTreeWidget Tree(Widget w) {
    return w && XtIsSubclass(w, listtreeWidgetClass) ? reinterpret_cast<ListTreeWidget>(w) : nullptr;
}

// An item gets a picture when both pixmaps are set. One alone counts as none, so highlighting
// never makes a picture appear or vanish.
bool Both(const ListTreeItem *it) {
    return it->pixmap != XmUNSPECIFIED_PIXMAP && it->pixmap != None &&
           it->highlightPixmap != XmUNSPECIFIED_PIXMAP && it->highlightPixmap != None;
}

Dimension Margin(ListTreeWidget t) {
    return t->primitive.highlight_thickness + t->primitive.shadow_thickness + 2;
}

// XGetGeometry is a round trip to the server, so each pixmap is asked for once and the answer,
// even a failure, is kept until ListTreeRefresh clears the map. The reference stays good while
// other entries are added, since unordered_map does not move its elements.
const PixInfo &Geometry(ListTreeWidget t, Pixmap p) {
    auto [it, fresh] = t->list.priv->pixmaps.try_emplace(p);
    if (fresh) {
        Window root;
        int x, y;
        unsigned border;
        PixInfo &g = it->second;
        if (!XGetGeometry(XtDisplay(reinterpret_cast<Widget>(t)), p, &root, &x, &y, &g.width, &g.height, &border,
                          &g.depth))
            g = PixInfo();
    }
    return it->second;
}

// The next shown item in display order, with its depth kept up to date.
ListTreeItem *NextShown(ListTreeItem *it, int *depth) {
    // Children come before siblings, and a closed item's children are passed over.
    if (it->open && it->firstchild) {
        (*depth)++;
        return it->firstchild;
    }
    // With no sibling left, climb until an ancestor has one. For A (open, child B) followed by C,
    // the walk goes A at depth 0, B at 1, back up through A to 0, then C. Climbing past the top
    // level yields null and ends the walk.
    while (it && !it->nextsibling) {
        it = it->parent;
        (*depth)--;
    }
    return it ? it->nextsibling : nullptr;
}

// Asks the parent for the content's size, raised to the wanted size and capped at 32767, the
// largest value a Position holds. The parent may refuse, so the widget can end up smaller than its
// content.
void AskSize(ListTreeWidget t) {
    Priv *p = t->list.priv;
    Dimension w = (Dimension)std::min(32767, std::max<int>(p->contentWidth, p->wantWidth));
    Dimension h = (Dimension)std::min(32767, std::max<int>(p->contentHeight, p->wantHeight));
    if (w == t->core.width && h == t->core.height)
        return;
    Dimension rw, rh;
    // Almost means the parent offered a compromise in rw and rh; asking again with exactly those
    // values accepts it.
    if (XtMakeResizeRequest(reinterpret_cast<Widget>(t), w, h, &rw, &rh) == XtGeometryAlmost)
        XtMakeResizeRequest(reinterpret_cast<Widget>(t), rw, rh, nullptr, nullptr);
}

// Walks the shown items once, storing each one's text cell in the item and its row band in rowTop,
// then asks for a fitting size. Items under a closed parent keep their old coordinates, so rows is
// what tells whether an item is shown.
void Layout(ListTreeWidget t) {
    Priv *p = t->list.priv;
    p->stale = false;
    p->rows.clear();
    p->rowTop.clear();
    XFontStruct *f = t->list.font;
    // Without a font the rows are sized with fixed numbers: 10 + 3 + 2 gives a text height of 15.
    int ascent = f ? f->ascent : 10, descent = f ? f->descent : 3;
    int textH = ascent + descent + 2;
    int margin = Margin(t), indent = t->list.indent;
    int y = margin, widest = 0, depth = 0;
    for (ListTreeItem *it = t->list.first; it; it = NextShown(it, &depth)) {
        // The extra indent leaves a column for the item's box. With margin 4 and indent 16, text
        // starts at 20 at depth 0 and at 36 at depth 1, before any picture.
        int x = margin + depth * indent + indent;
        int rowH = textH;
        // The picture sits left of the text, so it pushes the text right by its width and a gap of
        // 2, and a tall one stretches the row.
        if (Both(it)) {
            const PixInfo &g = Geometry(t, it->pixmap);
            x += (int)g.width + 2;
            rowH = std::max(rowH, (int)g.height);
        }
        rowH += t->list.spacing;
        // Two pixels of padding on each side of the text; DrawRow starts the string at x + 2.
        int tw = (f ? XTextWidth(f, it->text, it->length) : 6 * it->length) + 4;
        // Item coordinates are 16-bit and are clamped so they cannot wrap; rowTop keeps the full
        // int values.
        it->x = (Position)std::min(x, 32767);
        // Centres the text cell in the row. With a text height of 15, a picture 31 high and
        // spacing 2, rowH is 33 and the text starts 9 pixels down.
        it->y = (Position)std::min(y + (rowH - textH) / 2, 32767);
        it->width = (Dimension)std::min(tw, 65535);
        it->height = (Dimension)textH;
        p->rows.push_back(it);
        p->rowTop.push_back(y);
        widest = std::max(widest, x + tw);
        y += rowH;
    }
    // The closing boundary, there even for an empty tree, gives the last row a bottom and lets
    // readers use rowTop[i + 1] for any row.
    p->rowTop.push_back(y);
    p->contentWidth = widest + margin;
    p->contentHeight = y + margin;
    AskSize(t);
}

void Fresh(ListTreeWidget t) {
    if (t->list.priv->stale)
        Layout(t);
}

// Does not draw. Clearing with exposures on makes the server send an Expose event, and ExposeTree
// paints from that; a width and height of 0 reach to the window's edges. An unrealized widget has
// no window to clear.
void Redraw(ListTreeWidget t) {
    Widget w = reinterpret_cast<Widget>(t);
    if (!t->list.priv->refreshOff && XtIsRealized(w))
        XClearArea(XtDisplay(w), XtWindow(w), 0, 0, 0, 0, True);
}

// With refresh off this just marks the tree, and the repaint waits for ListTreeRefreshOn.
void Changed(ListTreeWidget t) {
    t->list.priv->stale = true;
    Redraw(t);
}

// XtGetGC hands out shared GCs: they must not be modified, and each needs its XtReleaseGC.
// Graphics exposures are off so that copying pixmaps does not produce an event per copy.
void MakeGcs(ListTreeWidget t) {
    XGCValues v;
    XtGCMask mask = GCForeground | GCBackground | GCGraphicsExposures;
    v.graphics_exposures = False;
    if (t->list.font) {
        v.font = t->list.font->fid;
        mask |= GCFont;
    }
    v.foreground = t->primitive.foreground;
    v.background = t->core.background_pixel;
    t->list.gc = XtGetGC(reinterpret_cast<Widget>(t), mask, &v);
    // The same values with the two colours swapped, for text on a highlighted item's filled cell.
    v.foreground = t->core.background_pixel;
    v.background = t->primitive.foreground;
    t->list.inverseGc = XtGetGC(reinterpret_cast<Widget>(t), mask, &v);
}

void FreeGcs(ListTreeWidget t) {
    XtReleaseGC(reinterpret_cast<Widget>(t), t->list.gc);
    XtReleaseGC(reinterpret_cast<Widget>(t), t->list.inverseGc);
}

// The left edge of an item's [+]/[-] box at that depth, drawn in its row; a
// click there opens or closes the item.
int BoxLeft(ListTreeWidget t, int depth) {
    // The box is 9 pixels wide and centred in its indent column. With margin 4, indent 16 and
    // depth 1 it starts at 4 + 16 + 3 = 23.
    return Margin(t) + depth * t->list.indent + (t->list.indent - 9) / 2;
}

// Uses the position Layout stored in the item, so the tree must be laid out first. The depth must
// be the item's own, or the box lands where OnBox does not look for it.
void DrawRow(ListTreeWidget t, ListTreeItem *it, int depth) {
    Display *dpy = XtDisplay(reinterpret_cast<Widget>(t));
    Window win = XtWindow(reinterpret_cast<Widget>(t));
    int mid = it->y + it->height / 2;
    if (it->firstchild) {
        // A box with a minus when open, a plus when closed.
        int bx = BoxLeft(t, depth), by = mid - 4;
        // X draws a rectangle of size 8 over 9 pixels, which puts the centre at offset 4, where
        // the strokes cross.
        XDrawRectangle(dpy, win, t->list.gc, bx, by, 8, 8);
        XDrawLine(dpy, win, t->list.gc, bx + 2, mid, bx + 6, mid);
        if (!it->open)
            XDrawLine(dpy, win, t->list.gc, bx + 4, by + 2, bx + 4, by + 6);
    }
    if (Both(it)) {
        Pixmap pm = it->highlighted ? it->highlightPixmap : it->pixmap;
        const PixInfo &g = Geometry(t, pm);
        // Undoes Layout's step: the picture ends 2 pixels left of the text. A highlight pixmap of
        // another width still ends there, since its own width is used.
        int px = it->x - 2 - (int)g.width, py = mid - (int)g.height / 2;
        // XCopyArea demands equal depths, while a one-plane bitmap is painted in the GC's two
        // colours. A pixmap of any other depth is left out.
        if (g.depth == t->core.depth)
            XCopyArea(dpy, pm, win, t->list.gc, 0, 0, g.width, g.height, px, py);
        else if (g.depth == 1)
            XCopyPlane(dpy, pm, win, t->list.gc, 0, 0, g.width, g.height, px, py, 1);
    }
    XFontStruct *f = t->list.font;
    int baseline = it->y + 1 + (f ? f->ascent : 10);
    if (it->highlighted) {
        XFillRectangle(dpy, win, t->list.gc, it->x, it->y, it->width, it->height);
        XDrawString(dpy, win, t->list.inverseGc, it->x + 2, baseline, it->text, it->length);
    } else {
        XDrawString(dpy, win, t->list.gc, it->x + 2, baseline, it->text, it->length);
    }
}

int DepthOf(const ListTreeItem *it) {
    int d = 0;
    for (it = it->parent; it; it = it->parent)
        d++;
    return d;
}

// --- Class methods ----------------------------------------------------------------------

void InitializeTree(Widget, Widget nw, ArgList, Cardinal *) {
    // The records need a valid first and priv before any other method runs. A size of 0 gets a
    // default because X does not allow a window without width or height.
    ListTreeWidget t = reinterpret_cast<ListTreeWidget>(nw);
    t->list.first = nullptr;
    t->list.priv = new Priv;
    if (t->core.width == 0)
        t->core.width = 100;
    if (t->core.height == 0)
        t->core.height = 100;
    t->list.priv->wantWidth = t->core.width;
    t->list.priv->wantHeight = t->core.height;
    MakeGcs(t);
}

// Frees top and all below it without mending links around it, so the caller must have unlinked top
// or be dropping the whole list.
void FreeSubtree(Priv *p, ListTreeItem *top) {
    // Iterative: a long chain of single children must not exhaust the stack.
    ListTreeItem *it = top;
    while (it) {
        // The child link is cut on the way down, so when the walk climbs back the parent looks
        // like a leaf and is freed in turn. For A with children B and C the order is B, C, A.
        if (it->firstchild) {
            ListTreeItem *c = it->firstchild;
            it->firstchild = nullptr;
            it = c;
            continue;
        }
        // Read before the item is freed. Stopping at top keeps the walk away from top's own
        // siblings and parent.
        ListTreeItem *next = it == top ? nullptr : (it->nextsibling ? it->nextsibling : it->parent);
        p->all.erase(it);
        free(it->text);
        free(it);
        it = next;
    }
}

void Destroy(Widget w) {
    ListTreeWidget t = reinterpret_cast<ListTreeWidget>(w);
    Priv *p = t->list.priv;
    ListTreeItem *it = t->list.first;
    while (it) {
        ListTreeItem *next = it->nextsibling;
        FreeSubtree(p, it);
        it = next;
    }
    t->list.first = nullptr;
    FreeGcs(t);
    delete p;
    t->list.priv = nullptr;
}

// Repaints the rows that meet the exposed vertical span, each at full width. Laying out comes
// first, since the row search reads rowTop.
void ExposeTree(Widget w, XEvent *ev, Region region) {
    ListTreeWidget t = reinterpret_cast<ListTreeWidget>(w);
    Fresh(t);
    Priv *p = t->list.priv;
    int top = 0, bottom = t->core.height;
    if (region) {
        XRectangle r;
        XClipBox(region, &r);
        top = r.y;
        bottom = r.y + r.height;
    } else if (ev && ev->type == Expose) {
        top = ev->xexpose.y;
        bottom = top + ev->xexpose.height;
    }
    // First row whose band reaches the exposed area.
    size_t i = std::upper_bound(p->rowTop.begin(), p->rowTop.end(), top) - p->rowTop.begin();
    // Step back from the first boundary below top to the row holding it. With boundaries 4, 21, 38
    // and top 25 the search gives 2, so drawing starts at row 1. A top above the first row gives
    // 0.
    i = i ? i - 1 : 0;
    int depth = i < p->rows.size() ? DepthOf(p->rows[i]) : 0;
    for (; i < p->rows.size() && p->rowTop[i] < bottom; i++) {
        ListTreeItem *it = p->rows[i];
        // Depth can differ from the row above only when the parent does, so the climb to the root
        // is skipped between adjacent siblings.
        if (i > 0 && it->parent != p->rows[i - 1]->parent)
            depth = DepthOf(it);
        DrawRow(t, it, depth);
    }
    // Drawn after the rows, so that a row reaching the edge does not cover the shadow.
    if (t->primitive.shadow_thickness)
        XmeDrawShadows(XtDisplay(w), XtWindow(w), t->primitive.top_shadow_GC, t->primitive.bottom_shadow_GC,
                       t->primitive.highlight_thickness, t->primitive.highlight_thickness,
                       t->core.width - 2 * t->primitive.highlight_thickness,
                       t->core.height - 2 * t->primitive.highlight_thickness, t->primitive.shadow_thickness,
                       XmSHADOW_IN);
}

Boolean SetValues(Widget old, Widget, Widget nw, ArgList, Cardinal *) {
    ListTreeWidget o = reinterpret_cast<ListTreeWidget>(old), t = reinterpret_cast<ListTreeWidget>(nw);
    bool redo = false;
    if (o->list.font != t->list.font || o->primitive.foreground != t->primitive.foreground ||
        o->core.background_pixel != t->core.background_pixel) {
        // The old copy still holds the GCs in use; they are released through it and the new record
        // gets its own pair.
        FreeGcs(o);
        MakeGcs(t);
        redo = true;
    }
    if (o->list.indent != t->list.indent || o->list.spacing != t->list.spacing || o->list.font != t->list.font)
        redo = true;
    // A size set from outside becomes the new lower bound; otherwise the next AskSize would ask
    // for the earlier one again.
    if (o->core.width != t->core.width)
        t->list.priv->wantWidth = t->core.width;
    if (o->core.height != t->core.height)
        t->list.priv->wantHeight = t->core.height;
    // Marking is enough: returning True makes Xt clear and expose the window, and ExposeTree then
    // lays the tree out.
    if (redo)
        t->list.priv->stale = true;
    return redo;
}

// --- The click action -------------------------------------------------------------------

void Highlight(ListTreeWidget t, ListTreeItem *item) {
    // Null leaves nothing highlighted. Repainting is left to the caller.
    Priv *p = t->list.priv;
    for (ListTreeItem *h : p->highlighted)
        h->highlighted = False;
    p->highlighted.clear();
    if (item) {
        item->highlighted = True;
        p->highlighted.push_back(item);
    }
}

// Whether x lies on the item's box (a pixel around it counts) in its row.
bool OnBox(ListTreeWidget t, const ListTreeItem *it, int x) {
    // Tests x alone, so the caller must already have picked the item by its row. A box starting at
    // 7 covers 7 to 15 and accepts 6 to 16.
    if (!it->firstchild)
        return false;
    int bx = BoxLeft(t, DepthOf(it));
    return x >= bx - 1 && x <= bx + 9;
}

// One press is tried as a box toggle, then as the second half of a double click, then as a plain
// click. State is updated before the call-backs run and the item is not used after them, so a
// call-back may delete it.
void Select(Widget w, XEvent *ev, String *, Cardinal *) {
    ListTreeWidget t = Tree(w);
    if (!t || !ev || ev->type != ButtonPress)
        return;
    Fresh(t);
    Priv *p = t->list.priv;
    ListTreeItem *item = ListTreeGetItem(w, ev->xbutton.y);
    if (item && OnBox(t, item, ev->xbutton.x)) {
        // Neither half of a double click: the next click starts afresh.
        p->lastClickItem = nullptr;
        item->open = !item->open;
        Changed(t);
        ListTreeActivateStruct data = {XtLISTTREE_TOGGLE, item, item->open, ev};
        XtCallCallbackList(w, t->list.toggleCallback, &data);
        return;
    }
    Time now = ev->xbutton.time;
    // Both presses must hit the same item within the multi-click time. With a limit of 200 ms,
    // presses at 1000 and 1150 count as double.
    bool twice = item && item == p->lastClickItem && now - p->lastClick <= (Time)XtGetMultiClickTime(XtDisplay(w));
    if (twice) {
        // Forgotten so that a quick third press starts a new click instead of a second double.
        p->lastClickItem = nullptr;
        item->open = !item->open;
        Changed(t);
        ListTreeActivateStruct data = {XtLISTTREE_ACTIVATE, item, item->open, ev};
        XtCallCallbackList(w, t->list.activateCallback, &data);
        return;
    }
    // A press below or above the rows gives a null item: the highlight is cleared and the
    // call-back gets a count of 0.
    p->lastClickItem = item;
    p->lastClick = now;
    Highlight(t, item);
    Redraw(t);
    // The call-back may change the list; it gets a copy that stays put.
    std::vector<ListTreeItem *> items = p->highlighted;
    ListTreeMultiReturnStruct data = {items.data(), (int)items.size()};
    XtCallCallbackList(w, t->list.highlightCallback, &data);
}

// The action name must match the one in the translations below, which bind it to the first button.
XtActionsRec actions[] = {{"ListTreeSelect", Select}};

const char translations[] = "<Btn1Down>: ListTreeSelect()\n";

#define OFF(field) XtOffsetOf(struct _ListTreeRec, list.field)
// Immediate defaults, such as the indent of 16, are stored as they stand; the font default is a
// string that Xt converts. Field types and sizes here must match ListTreePart, since Xt writes
// through the offsets.
XtResource resources[] = {
    {XtNfont, XtCFont, XtRFontStruct, sizeof(XFontStruct *), OFF(font), XtRString, (XtPointer)XtDefaultFont},
    {XtNindent, XtCIndent, XtRDimension, sizeof(Dimension), OFF(indent), XtRImmediate, (XtPointer)16},
    {XtNspacing, XtCSpacing, XtRDimension, sizeof(Dimension), OFF(spacing), XtRImmediate, (XtPointer)2},
    {XtNhighlightCallback, XtCCallback, XtRCallback, sizeof(XtCallbackList), OFF(highlightCallback), XtRCallback,
     nullptr},
    {XtNactivateCallback, XtCCallback, XtRCallback, sizeof(XtCallbackList), OFF(activateCallback), XtRCallback,
     nullptr},
    {XtNtoggleCallback, XtCCallback, XtRCallback, sizeof(XtCallbackList), OFF(toggleCallback), XtRCallback,
     nullptr},
};
#undef OFF

}  // namespace

// Entries are positional and must keep the order of the class parts. There is no resize method
// because the layout follows from the items and not from the window's size.
static _ListTreeClassRec listtreeClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&xmPrimitiveClassRec),
        /* class_name */ "ListTree",
        /* widget_size */ sizeof(_ListTreeRec),
        /* class_initialize */ nullptr,
        /* class_part_initialize */ nullptr,
        /* class_inited */ False,
        /* initialize */ InitializeTree,
        /* initialize_hook */ nullptr,
        /* realize */ XtInheritRealize,
        /* actions */ actions,
        /* num_actions */ XtNumber(actions),
        /* resources */ resources,
        /* num_resources */ XtNumber(resources),
        /* xrm_class */ NULLQUARK,
        /* compress_motion */ True,
        /* compress_exposure */ XtExposeCompressMaximal,
        /* compress_enterleave */ True,
        /* visible_interest */ False,
        /* destroy */ Destroy,
        /* resize */ nullptr,
        /* expose */ ExposeTree,
        /* set_values */ SetValues,
        /* set_values_hook */ nullptr,
        /* set_values_almost */ XtInheritSetValuesAlmost,
        /* get_values_hook */ nullptr,
        /* accept_focus */ nullptr,
        /* version */ XtVersion,
        /* callback_private */ nullptr,
        /* tm_table */ translations,
        /* query_geometry */ nullptr,
        /* display_accelerator */ nullptr,
        /* extension */ nullptr,
    },
    {
        /* border_highlight */ XmInheritBorderHighlight,
        /* border_unhighlight */ XmInheritBorderUnhighlight,
        /* translations */ XtInheritTranslations,
        /* arm_and_activate */ nullptr,
        /* syn_resources */ nullptr,
        /* num_syn_resources */ 0,
        /* extension */ nullptr,
    },
    {0},
};

WidgetClass listtreeWidgetClass = reinterpret_cast<WidgetClass>(&listtreeClassRec);

// --- Operations -------------------------------------------------------------------------

namespace {

// Looks the pointer up by value without following it, so a deleted item can be tested.
bool Member(ListTreeWidget t, ListTreeItem *item) { return item && t->list.priv->all.count(item); }

// Handles the three places that can point at the item: its previous sibling, its parent or the
// list head. The item's own parent link stays; FreeSubtree does not follow it for the top item.
void Unlink(ListTreeWidget t, ListTreeItem *item) {
    if (item->prevsibling)
        item->prevsibling->nextsibling = item->nextsibling;
    else if (item->parent)
        item->parent->firstchild = item->nextsibling;
    else
        t->list.first = item->nextsibling;
    if (item->nextsibling)
        item->nextsibling->prevsibling = item->prevsibling;
    item->prevsibling = item->nextsibling = nullptr;
}

// An item counts as within itself.
bool Within(const ListTreeItem *it, const ListTreeItem *top) {
    for (; it; it = it->parent)
        if (it == top)
            return true;
    return false;
}

// Gives the head pointer's address, so callers treat the top level (null parent) and an item's
// children alike.
ListTreeItem **FirstSlot(ListTreeWidget t, ListTreeItem *parent) {
    return parent ? &parent->firstchild : &t->list.first;
}

// Stable merge sort that stays in bounds whatever compare answers.
void MergeSort(std::vector<ListTreeItem *> &v, int (*compare)(const void *, const void *)) {
    // Merges runs of 1, 2, 4 and so on, with tmp and v trading places after each pass. Five items
    // go through widths 1, 2 and 4, the odd one waiting until the last pass. The indexes bound the
    // loops, so an inconsistent compare can spoil the order but not the memory.
    std::vector<ListTreeItem *> tmp(v.size());
    for (size_t width = 1; width < v.size(); width *= 2) {
        for (size_t lo = 0; lo < v.size(); lo += 2 * width) {
            size_t mid = std::min(lo + width, v.size()), hi = std::min(lo + 2 * width, v.size());
            size_t a = lo, b = mid, k = lo;
            while (a < mid && b < hi)
                tmp[k++] = compare(&v[b], &v[a]) < 0 ? v[b++] : v[a++];
            while (a < mid)
                tmp[k++] = v[a++];
            while (b < hi)
                tmp[k++] = v[b++];
        }
        v.swap(tmp);
    }
}

// Byte order by strcmp, so upper case sorts before lower case: "Z" precedes "a".
int ByText(const void *a, const void *b) {
    const ListTreeItem *x = *static_cast<ListTreeItem *const *>(a), *y = *static_cast<ListTreeItem *const *>(b);
    return strcmp(x->text, y->text);
}

// Sorts one level, the item's children or the top level for null, and leaves deeper levels alone.
// Returns 0 when refused and 1 otherwise, also when there are fewer than two to sort.
int Order(ListTreeWidget t, ListTreeItem *item, int (*compare)(const void *, const void *)) {
    if ((item && !Member(t, item)) || t->list.priv->sorting)
        return 0;
    ListTreeItem **slot = FirstSlot(t, item);
    // The sort works on this copy, so the tree's links stay whole while compare runs.
    std::vector<ListTreeItem *> kids;
    for (ListTreeItem *c = *slot; c; c = c->nextsibling)
        kids.push_back(c);
    if (kids.size() < 2)
        return 1;
    {
        // A destructor lowers the flag, so it also falls if compare throws; otherwise the tree
        // would refuse changes from then on.
        struct Busy {
            bool &flag;
            explicit Busy(bool &f) : flag(f) { flag = true; }
            ~Busy() { flag = false; }
        } busy(t->list.priv->sorting);
        MergeSort(kids, compare);
    }
    ListTreeItem *prev = nullptr;
    for (ListTreeItem *c : kids) {
        c->prevsibling = prev;
        c->nextsibling = nullptr;
        if (prev)
            prev->nextsibling = c;
        prev = c;
    }
    *slot = kids.front();
    // The item added last may no longer be the last sibling, so the append shortcut is dropped.
    t->list.priv->lastParent = t->list.priv->lastAdded = nullptr;
    ListTreeRefresh(reinterpret_cast<Widget>(t));
    return 1;
}

bool vfUserSort = false;  // a user-ordered sort is running somewhere in the process

}  // namespace

ListTreeItem *ListTreeAdd(Widget w, ListTreeItem *parent, const char *text) {
    ListTreeWidget t = Tree(w);
    // While its children are being sorted the tree's links are not to change.
    if (!t || (parent && !Member(t, parent)) || t->list.priv->sorting)
        return nullptr;
    // Zeroed memory makes the new item closed, childless and not highlighted. It comes from the C
    // allocator because FreeSubtree returns it with free.
    ListTreeItem *it = static_cast<ListTreeItem *>(calloc(1, sizeof(ListTreeItem)));
    char *copy = strdup(text ? text : "");
    if (!it || !copy) {
        free(it);
        free(copy);
        return nullptr;
    }
    Priv *p = t->list.priv;
    it->text = copy;
    it->length = (int)strlen(copy);
    it->parent = parent;
    it->pixmap = it->highlightPixmap = XmUNSPECIFIED_PIXMAP;
    ListTreeItem *last = nullptr;
    // Appending to the same parent again skips the walk along the siblings; without this, adding
    // 1000 children one by one would take about 500,000 steps.
    if (p->lastAdded && p->lastParent == parent && !p->lastAdded->nextsibling)
        last = p->lastAdded;
    else
        for (ListTreeItem *c = *FirstSlot(t, parent); c; c = c->nextsibling)
            last = c;
    if (last) {
        last->nextsibling = it;
        it->prevsibling = last;
    } else {
        *FirstSlot(t, parent) = it;
    }
    p->all.insert(it);
    p->lastParent = parent;
    p->lastAdded = it;
    Changed(t);
    return it;
}

int ListTreeDelete(Widget w, ListTreeItem *item) {
    ListTreeWidget t = Tree(w);
    if (!t || !Member(t, item) || t->list.priv->sorting)
        return 0;
    Priv *p = t->list.priv;
    // Must run before the subtree is freed, as Within climbs the parent links of the highlighted
    // items.
    auto gone = [item](ListTreeItem *h) {
        if (!Within(h, item))
            return false;
        h->highlighted = False;
        return true;
    };
    p->highlighted.erase(std::remove_if(p->highlighted.begin(), p->highlighted.end(), gone), p->highlighted.end());
    if (p->lastClickItem && Within(p->lastClickItem, item))
        p->lastClickItem = nullptr;
    // Either pointer may name an item about to be freed.
    p->lastParent = p->lastAdded = nullptr;
    Unlink(t, item);
    FreeSubtree(p, item);
    // The rows still name freed items, so they are emptied now and not at the next layout. The
    // single boundary keeps rowTop one longer than rows.
    p->rows.clear();
    p->rowTop.assign(1, 0);
    Changed(t);
    return 1;
}

int ListTreeRenameItem(Widget w, ListTreeItem *item, const char *text) {
    ListTreeWidget t = Tree(w);
    if (!t || !Member(t, item) || !text)
        return 0;
    // Copied before the old text is freed, so the new text may point into the old one, and a
    // failed copy leaves the item as it was.
    char *copy = strdup(text);
    if (!copy)
        return 0;
    free(item->text);
    item->text = copy;
    item->length = (int)strlen(copy);
    Changed(t);
    return 1;
}

// Null clears the highlight. Unlike a click, this does not run the highlight call-back.
void ListTreeHighlightItem(Widget w, ListTreeItem *item) {
    ListTreeWidget t = Tree(w);
    if (!t || (item && !Member(t, item)))
        return;
    Highlight(t, item);
    Redraw(t);
}

void ListTreeGetHighlighted(Widget w, ListTreeMultiReturnStruct *ret) {
    if (!ret)
        return;
    ListTreeWidget t = Tree(w);
    if (!t) {
        ret->items = nullptr;
        ret->count = 0;
        return;
    }
    // Points into the widget's own list: the caller must not free it, and it holds good only until
    // the highlight changes or the item is deleted.
    ret->items = t->list.priv->highlighted.data();
    ret->count = (int)t->list.priv->highlighted.size();
}

ListTreeItem *ListTreeFirstItem(Widget w) {
    ListTreeWidget t = Tree(w);
    return t ? t->list.first : nullptr;
}

// Finds the item whose row band holds y, at any x. With boundaries 4, 21, 38, y = 21 gives row 1,
// while 3 and 38 give null.
ListTreeItem *ListTreeGetItem(Widget w, int y) {
    ListTreeWidget t = Tree(w);
    if (!t)
        return nullptr;
    Fresh(t);
    Priv *p = t->list.priv;
    if (p->rows.empty() || y < p->rowTop.front() || y >= p->rowTop.back())
        return nullptr;
    size_t i = std::upper_bound(p->rowTop.begin(), p->rowTop.end(), y) - p->rowTop.begin() - 1;
    return i < p->rows.size() ? p->rows[i] : nullptr;
}

void ListTreeRefresh(Widget w) {
    ListTreeWidget t = Tree(w);
    if (!t)
        return;
    t->list.priv->stale = true;
    if (t->list.priv->refreshOff)
        return;
    // Pixmap sizes are forgotten here and nowhere else, so a pixmap whose size has changed is
    // measured anew only after a refresh.
    t->list.priv->pixmaps.clear();
    Layout(t);
    Redraw(t);
}

// A plain flag, not a count: one ListTreeRefreshOn ends any number of these calls.
void ListTreeRefreshOff(Widget w) {
    if (ListTreeWidget t = Tree(w))
        t->list.priv->refreshOff = true;
}

void ListTreeRefreshOn(Widget w) {
    if (ListTreeWidget t = Tree(w)) {
        // Cleared first, or ListTreeRefresh would return after marking the tree.
        t->list.priv->refreshOff = false;
        ListTreeRefresh(w);
    }
}

void ListTreeEnsureVisible(Widget w, ListTreeItem *item) {
    ListTreeWidget t = Tree(w);
    if (!t || !Member(t, item))
        return;
    bool opened = false;
    // Opens the ancestors but not the item itself, since a closed ancestor would keep it out of
    // rows.
    for (ListTreeItem *a = item->parent; a; a = a->parent)
        if (!a->open) {
            a->open = True;
            opened = true;
        }
    if (opened)
        Changed(t);
    Fresh(t);
    Priv *p = t->list.priv;
    auto row = std::find(p->rows.begin(), p->rows.end(), item);
    if (row == p->rows.end())
        return;
    size_t i = row - p->rows.begin();
    int top = p->rowTop[i], bottom = p->rowTop[i + 1];
    // In an automatic scrolled window the tree sits in a clip window.
    Widget sw = XtParent(w);
    // Looks at the parent and then one level further up; a tree placed deeper is left unscrolled.
    if (sw && !XmIsScrolledWindow(sw))
        sw = XtParent(sw);
    if (!sw || !XmIsScrolledWindow(sw))
        return;
    Widget bar = nullptr;
    XtVaGetValues(sw, XmNverticalScrollBar, &bar, nullptr);
    if (!bar)
        return;
    int value = 0, slider = 0, minimum = 0, maximum = 0, incr = 0, page = 0;
    XtVaGetValues(bar, XmNvalue, &value, XmNsliderSize, &slider, XmNminimum, &minimum, XmNmaximum, &maximum,
                  XmNincrement, &incr, XmNpageIncrement, &page, nullptr);
    // Scrolls as little as needed: a row above the view moves to its top, one below to its bottom.
    // With value 0 and slider 100, a row from 150 to 167 gives 67.
    int want = value;
    if (top < value)
        want = top;
    else if (bottom > value + slider)
        want = bottom - slider;
    // The largest value a scroll bar takes is maximum less slider, 300 for 400 and 100.
    want = std::max(minimum, std::min(want, maximum - slider));
    // True makes the bar notify its call-backs, through which the scrolled window moves the tree.
    if (want != value)
        XmScrollBarSetValues(bar, want, slider, incr, page, True);
}

int ListTreeOrderChildren(Widget w, ListTreeItem *item) {
    ListTreeWidget t = Tree(w);
    return t ? Order(t, item, ByText) : 0;
}

// The compare function is called as qsort would call it, with pointers to item pointers and not
// the items themselves.
int ListTreeUserOrderChildren(Widget w, ListTreeItem *item, int (*compare)(const void *, const void *)) {
    ListTreeWidget t = Tree(w);
    // A second user sort is refused even on another tree. The check comes before the guard below,
    // so a refused inner call does not clear the outer one's flag.
    if (!t || !compare || vfUserSort)
        return 0;
    vfUserSort = true;
    struct Clear {
        ~Clear() { vfUserSort = false; }
    } clear;
    return Order(t, item, compare);
}
