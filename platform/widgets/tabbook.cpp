// The TabBook widget: class record, layout of tabs and pages, the geometry
// manager that lets pages grow the book, and the tab press that changes the
// page. Tabs and pages are found among the children each time (in child
// order), so there is no second list to keep in step with Xt's.
#define _CONST_X_STRING
#include "platform/widgets/tabbook.h"

#include <X11/IntrinsicP.h>
#include <X11/StringDefs.h>
#include <Xm/DrawP.h>
#include <Xm/ManagerP.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>
#include <Xm/XmP.h>

#include <algorithm>
#include <vector>

struct XcgTabBookPart {
    XtCallbackList newPageCallback;
    Dimension marginWidth;
    // Counts tabs and pages separately: the tab and the page with this number in child order
    // belong together.
    int active;        // page number, from 1
    Boolean fitToKids; // created without a size: sized to its children
};

// As in other Xt widgets the superclass parts come first and in class order, because superclass
// code finds its fields by offset.
struct _XcgTabBookRec {
    CorePart core;
    CompositePart composite;
    ConstraintPart constraint;
    XmManagerPart manager;
    XcgTabBookPart book;
};

struct XcgTabBookClassPart {
    int unused;
};

struct _XcgTabBookClassRec {
    CoreClassPart core_class;
    CompositeClassPart composite_class;
    ConstraintClassPart constraint_class;
    XmManagerClassPart manager_class;
    XcgTabBookClassPart tabbook_class;
};

namespace {

const int kRaise = 2;  // inactive tabs sit this much lower than the active one

XcgTabBookWidget Book(Widget w) {
    return w && XtIsSubclass(w, xcgTabBookWidgetClass) ? reinterpret_cast<XcgTabBookWidget>(w) : nullptr;
}

// Children are sorted into roles by class alone. One that is neither a push button nor a manager
// is left out of layout and numbering.
bool IsTab(Widget c) { return XmIsPushButton(c) || XmIsPushButtonGadget(c); }
bool IsPage(Widget c) { return XmIsManager(c); }

// Collects the children of one kind in child order. Those being destroyed are skipped, so the
// numbers close up as soon as a destruction begins; unmanaged ones are included and keep their
// number.
std::vector<Widget> Kids(XcgTabBookWidget b, bool (*is)(Widget)) {
    std::vector<Widget> v;
    for (Cardinal i = 0; i < b->composite.num_children; i++) {
        Widget c = b->composite.children[i];
        if (!c->core.being_destroyed && is(c))
            v.push_back(c);
    }
    return v;
}

struct Need {
    int tabTop;  // the pages' frame starts here
    int width, height;
};

// Outer size with the border on both sides: 100 wide with a border of 1 takes up 102. It works for
// gadgets too, whose records begin with the same geometry fields.
int Extent(Widget c, bool wide) {
    return (wide ? c->core.width : c->core.height) + 2 * c->core.border_width;
}

// Computes the room for the row of tabs and the largest page. With margin 4 and shadow 2, m is 6;
// tabs of 50 by 24 and 60 by 24 and a page of 200 by 100, without borders, give tabTop 26, width
// max(118, 212) = 212 and height 26 + 100 + 12 = 138.
Need Needs(XcgTabBookWidget b) {
    int m = b->book.marginWidth + b->manager.shadow_thickness;
    int tabsW = b->book.marginWidth, tabH = 0;
    for (Widget t : Kids(b, IsTab))
        if (XtIsManaged(t)) {
            tabsW += Extent(t, true);
            tabH = std::max(tabH, Extent(t, false));
        }
    Need n;
    // With no managed tab the frame starts at the very top of the book.
    n.tabTop = tabH ? tabH + kRaise : 0;
    int pageW = 0, pageH = 0;
    for (Widget p : Kids(b, IsPage))
        if (XtIsManaged(p)) {
            pageW = std::max(pageW, Extent(p, true));
            pageH = std::max(pageH, Extent(p, false));
        }
    n.width = std::max(tabsW + b->book.marginWidth, pageW + 2 * m);
    n.height = n.tabTop + pageH + 2 * m;
    return n;
}

// Puts the tabs in a row and the pages on top of one another, then maps just the active page.
// Children keep their own sizes. The one passed as except is not configured, because its geometry
// request is still in progress and Xt moves its window once the manager has answered yes; it still
// takes its place in the row.
void Layout(XcgTabBookWidget b, Widget except) {
    Need n = Needs(b);
    int m = b->book.marginWidth + b->manager.shadow_thickness;
    int x = b->book.marginWidth, number = 1;
    for (Widget t : Kids(b, IsTab)) {
        // The number advances for unmanaged tabs as well, so a hidden tab does not shift the
        // pairing of later tabs with their pages.
        bool on = number++ == b->book.active;
        int y = on ? 0 : kRaise;
        if (XtIsManaged(t) && t != except)
            XmeConfigureObject(t, (Position)x, (Position)y, t->core.width, t->core.height, t->core.border_width);
        if (XtIsManaged(t))
            x += Extent(t, true);
    }
    number = 1;
    for (Widget p : Kids(b, IsPage)) {
        bool on = number++ == b->book.active;
        if (p != except && XtIsManaged(p))
            XmeConfigureObject(p, (Position)m, (Position)(n.tabTop + m), p->core.width, p->core.height,
                               p->core.border_width);
        // Set for unmanaged pages too, so that a page managed later appears only if it is the
        // active one. The comparison avoids needless calls.
        if (p->core.mapped_when_managed != (on ? True : False))
            XtSetMappedWhenManaged(p, on ? True : False);
    }
    Widget w = reinterpret_cast<Widget>(b);
    // Generates an Expose for the whole window, through which ExposeBook draws the frame and the
    // gadget tabs in their new places.
    if (XtIsRealized(w))
        XClearArea(XtDisplay(w), XtWindow(w), 0, 0, 0, 0, True);
}

// Grows the book, never shrinking it, to hold what its children need.
void Grow(XcgTabBookWidget b) {
    // A book of 300 by 100 that needs 212 by 138 asks for 300 by 138. The cap keeps the result
    // within 16-bit geometry.
    Need n = Needs(b);
    Dimension w = (Dimension)std::min(32767, std::max<int>(n.width, b->core.width));
    Dimension h = (Dimension)std::min(32767, std::max<int>(n.height, b->core.height));
    if (w == b->core.width && h == b->core.height)
        return;
    Dimension rw, rh;
    // On Almost the parent has offered a compromise in rw and rh, and asking for exactly that
    // accepts it. If the parent refuses, the book stays as it is.
    if (XtMakeResizeRequest(reinterpret_cast<Widget>(b), w, h, &rw, &rh) == XtGeometryAlmost)
        XtMakeResizeRequest(reinterpret_cast<Widget>(b), rw, rh, nullptr, nullptr);
}

// The larger of the two counts is the highest page number: three tabs and two pages give 3, so a
// tab without a page can be active.
int Count(XcgTabBookWidget b) {
    return (int)std::max(Kids(b, IsTab).size(), Kids(b, IsPage).size());
}

// The layout is finished before the call-backs run, so they see the new page as active. A null
// event means a silent change. The call data lives on the stack and ends with the call.
void Activate(XcgTabBookWidget b, int page, XEvent *event) {
    b->book.active = page;
    Layout(b, nullptr);
    if (!event)
        return;
    XcgTabBookCallbackStruct data = {XcgCR_NEW_PAGE, event, page,
                                     XcgTabBookGetActivePageWidget(reinterpret_cast<Widget>(b))};
    XtCallCallbackList(reinterpret_cast<Widget>(b), b->book.newPageCallback, &data);
}

// The tab's position among the tabs gives the page number, found afresh at each press. Pressing
// the tab of the active page does nothing.
void TabPressed(Widget tab, XtPointer client, XtPointer call) {
    XcgTabBookWidget b = Book(static_cast<Widget>(client));
    if (!b)
        return;
    std::vector<Widget> tabs = Kids(b, IsTab);
    auto it = std::find(tabs.begin(), tabs.end(), tab);
    if (it == tabs.end())
        return;
    int page = (int)(it - tabs.begin()) + 1;
    if (page == b->book.active)
        return;
    auto *cbs = static_cast<XmAnyCallbackStruct *>(call);
    // The list is called with an event even for a synthesized activation.
    XEvent none = {};
    Activate(b, page, cbs && cbs->event ? cbs->event : &none);
}

// --- Class methods ----------------------------------------------------------------------

void InitializeBook(Widget, Widget nw, ArgList, Cardinal *) {
    XcgTabBookWidget b = reinterpret_cast<XcgTabBookWidget>(nw);
    b->book.active = 1;
    // A window of no size cannot be made; until children come it is tiny.
    b->book.fitToKids = b->core.width == 0 || b->core.height == 0;
    if (b->core.width == 0)
        b->core.width = 1;
    if (b->core.height == 0)
        b->core.height = 1;
}

void InsertChild(Widget child) {
    // Xt does not chain the composite methods, so the superclass version has to be called here; it
    // is what puts the child into the children list.
    xmManagerClassRec.composite_class.insert_child(child);
    if (IsTab(child))
        XtAddCallback(child, XmNactivateCallback, TabPressed, XtParent(child));
}

void DeleteChild(Widget child) {
    XcgTabBookWidget b = Book(XtParent(child));
    // The superclass removes the child first, so Count sees what remains. With page 3 of 3 active,
    // losing the last tab and page makes page 2 active; an empty book goes back to 1.
    xmManagerClassRec.composite_class.delete_child(child);
    if (b && !b->core.being_destroyed) {
        b->book.active = std::max(1, std::min(b->book.active, Count(b)));
        Layout(b, nullptr);
    }
}

void ChangeManaged(Widget w) {
    XcgTabBookWidget b = reinterpret_cast<XcgTabBookWidget>(w);
    // A book given its size keeps it when pages come: its users fit it.
    if (b->book.fitToKids)
        Grow(b);
    // Runs after Grow, so the children are placed and the book repainted at its new size.
    Layout(b, nullptr);
    // Tells Motif's keyboard traversal about the changed set of managed children.
    XmeNavigChangeManaged(w);
}

// Answers a child's request to change its geometry. Sizes and border widths are granted as asked,
// even if the book itself cannot grow; positions are not.
XtGeometryResult GeometryManager(Widget child, XtWidgetGeometry *request, XtWidgetGeometry *reply) {
    XcgTabBookWidget b = Book(XtParent(child));
    if (!b)
        return XtGeometryNo;
    XtGeometryMask sizes = CWWidth | CWHeight | CWBorderWidth;
    if (!(request->request_mode & sizes)) {
        // Children are placed by the book alone.
        return XtGeometryNo;
    }
    // A request for position and size together is answered with the size part alone. The child
    // gets its yes by asking again with that reply.
    if (request->request_mode & (CWX | CWY)) {
        reply->request_mode = request->request_mode & sizes;
        reply->width = request->width;
        reply->height = request->height;
        reply->border_width = request->border_width;
        return XtGeometryAlmost;
    }
    // A query wants just the answer, so this has to come before the child's fields are written.
    if (request->request_mode & XtCWQueryOnly)
        return XtGeometryYes;
    // The new size is stored first because Needs, called by both Grow and Layout, reads it from
    // the child's record.
    if (request->request_mode & CWWidth)
        child->core.width = request->width;
    if (request->request_mode & CWHeight)
        child->core.height = request->height;
    if (request->request_mode & CWBorderWidth)
        child->core.border_width = request->border_width;
    Grow(b);
    Layout(b, child);
    return XtGeometryYes;
}

// Positions do not depend on the size of the book, but the frame does, and Layout repaints the
// whole window.
void Resize(Widget w) { Layout(reinterpret_cast<XcgTabBookWidget>(w), nullptr); }

// Reports the size the children need, whatever the parent proposes. No tells the parent that the
// book already has that size, Almost that it would prefer the one in answer.
XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry *, XtWidgetGeometry *answer) {
    XcgTabBookWidget b = reinterpret_cast<XcgTabBookWidget>(w);
    Need n = Needs(b);
    answer->request_mode = CWWidth | CWHeight;
    answer->width = (Dimension)std::max(1, n.width);
    answer->height = (Dimension)std::max(1, n.height);
    if (answer->width == b->core.width && answer->height == b->core.height)
        return XtGeometryNo;
    return XtGeometryAlmost;
}

void ExposeBook(Widget w, XEvent *ev, Region region) {
    XcgTabBookWidget b = reinterpret_cast<XcgTabBookWidget>(w);
    Need n = Needs(b);
    int top = n.tabTop;
    // The frame surrounds the page area below the tabs. The height test matters because the
    // difference is cast to the unsigned Dimension, where a negative value would become a huge
    // height.
    if (b->manager.shadow_thickness && b->core.height > top)
        XmeDrawShadows(XtDisplay(w), XtWindow(w), b->manager.top_shadow_GC, b->manager.bottom_shadow_GC, 0,
                       (Position)top, b->core.width, (Dimension)(b->core.height - top), b->manager.shadow_thickness,
                       XmSHADOW_OUT);
    // Gadgets have no window and get no Expose of their own, so their parent must pass it on.
    XmeRedisplayGadgets(w, ev, region);
}

#define OFF(field) XtOffsetOf(struct _XcgTabBookRec, book.field)
// Naming shadowThickness again, with the offset of the manager's own field, replaces the
// superclass default with 2 and adds no second field.
XtResource resources[] = {
    {XtNnewPageCallback, XtCCallback, XtRCallback, sizeof(XtCallbackList), OFF(newPageCallback), XtRCallback,
     nullptr},
    {XmNmarginWidth, XmCMarginWidth, XmRHorizontalDimension, sizeof(Dimension), OFF(marginWidth), XmRImmediate,
     (XtPointer)4},
    {XmNshadowThickness, XmCShadowThickness, XmRHorizontalDimension, sizeof(Dimension),
     XtOffsetOf(struct _XcgTabBookRec, manager.shadow_thickness), XmRImmediate, (XtPointer)2},
};
#undef OFF

}  // namespace

// The book keeps no data of its own per child, so the constraint size is simply the manager's.
// Geometry and child methods are replaced here, while translations are inherited.
static _XcgTabBookClassRec xcgTabBookClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&xmManagerClassRec),
        /* class_name */ "XcgTabBook",
        /* widget_size */ sizeof(_XcgTabBookRec),
        /* class_initialize */ nullptr,
        /* class_part_initialize */ nullptr,
        /* class_inited */ False,
        /* initialize */ InitializeBook,
        /* initialize_hook */ nullptr,
        /* realize */ XtInheritRealize,
        /* actions */ nullptr,
        /* num_actions */ 0,
        /* resources */ resources,
        /* num_resources */ XtNumber(resources),
        /* xrm_class */ NULLQUARK,
        /* compress_motion */ True,
        /* compress_exposure */ XtExposeCompressMaximal,
        /* compress_enterleave */ True,
        /* visible_interest */ False,
        /* destroy */ nullptr,
        /* resize */ Resize,
        /* expose */ ExposeBook,
        /* set_values */ nullptr,
        /* set_values_hook */ nullptr,
        /* set_values_almost */ XtInheritSetValuesAlmost,
        /* get_values_hook */ nullptr,
        /* accept_focus */ nullptr,
        /* version */ XtVersion,
        /* callback_private */ nullptr,
        /* tm_table */ XtInheritTranslations,
        /* query_geometry */ QueryGeometry,
        /* display_accelerator */ nullptr,
        /* extension */ nullptr,
    },
    {
        /* geometry_manager */ GeometryManager,
        /* change_managed */ ChangeManaged,
        /* insert_child */ InsertChild,
        /* delete_child */ DeleteChild,
        /* extension */ nullptr,
    },
    {
        /* resources */ nullptr,
        /* num_resources */ 0,
        /* constraint_size */ sizeof(XmManagerConstraintRec),
        /* initialize */ nullptr,
        /* destroy */ nullptr,
        /* set_values */ nullptr,
        /* extension */ nullptr,
    },
    {
        /* translations */ XtInheritTranslations,
        /* syn_resources */ nullptr,
        /* num_syn_resources */ 0,
        /* syn_constraint_resources */ nullptr,
        /* num_syn_constraint_resources */ 0,
        /* parent_process */ XmInheritParentProcess,
        /* extension */ nullptr,
    },
    {0},
};

WidgetClass xcgTabBookWidgetClass = reinterpret_cast<WidgetClass>(&xcgTabBookClassRec);

// Page numbers start at 1, so 0 stands for a widget that is no TabBook. An empty book still
// answers 1.
int XcgTabBookGetActivePage(Widget w) {
    XcgTabBookWidget b = Book(w);
    return b ? b->book.active : 0;
}

Widget XcgTabBookGetActivePageWidget(Widget w) {
    XcgTabBookWidget b = Book(w);
    if (!b)
        return nullptr;
    std::vector<Widget> pages = Kids(b, IsPage);
    int i = b->book.active - 1;
    // Null when the active tab has no page to go with it, as happens when there are more tabs than
    // pages.
    return i >= 0 && i < (int)pages.size() ? pages[i] : nullptr;
}

Boolean XcgTabBookSetActivePage(Widget w, int page, XEvent *event) {
    XcgTabBookWidget b = Book(w);
    // Page 1 is accepted even for an empty book, where Count is 0.
    if (!b || page < 1 || page > std::max(1, Count(b)))
        return False;
    // The page shown already: laid out and drawn as it is (a new layout
    // clears the whole book and draws it again).
    if (page == b->book.active && !event)
        return True;
    // With an event the call-backs run even if the page was already active, unlike a press on the
    // active tab.
    Activate(b, page, event);
    return True;
}
