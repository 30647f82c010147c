// The Motif dialog layer's generic widget operations: finding a dialog's
// control by id, moving and sizing through the wrapper managers the UID
// layouts put around controls, geometry, showing and enabling, the text of
// any kind of control, the context attached to a widget, and the integer
// rectangle the handlers lay out with.
//
// Owns the context registry: one entry per widget, removed by the widget's
// own destroy call-back so that a later widget at the same address never
// sees a stale context.
#include "gui/framework/rgui.h"

#include <X11/IntrinsicP.h>
#include <Xm/ArrowB.h>
#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrolledW.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstring>
#include <map>

// ---- rectangles -------------------------------------------------------------

rgui_rect_t *rgui_rect_copy(rgui_rect_t *dst, const rgui_rect_t *src) {
    // A null on either side leaves dst as it was; dst is returned in every case, so calls can be
    // nested.
    if (dst && src)
        *dst = *src;
    return dst;
}

rgui_rect_t *rgui_rect_set(rgui_rect_t *r, int left, int top, int right, int bottom) {
    if (r)
        *r = rgui_rect_t{left, top, right, bottom};
    return r;
}

rgui_rect_t *rgui_rect_offset(rgui_rect_t *r, int dx, int dy) {
    if (r) {
        r->left += dx;
        r->right += dx;
        r->top += dy;
        r->bottom += dy;
    }
    return r;
}

// Collapses the rectangle onto its left top corner, so the position survives: {10, 20, 50, 60}
// becomes {10, 20, 10, 20}.
rgui_rect_t *rgui_rect_set_empty(rgui_rect_t *r) {
    if (r) {
        r->right = r->left;
        r->bottom = r->top;
    }
    return r;
}

// Both extents must be zero: {5, 5, 5, 9} has no width but does not count as empty, and neither
// does null.
int rgui_rect_is_empty(const rgui_rect_t *r) { return r && r->right == r->left && r->bottom == r->top; }
int rgui_rect_get_width(const rgui_rect_t *r) { return r ? r->right - r->left : 0; }
int rgui_rect_get_height(const rgui_rect_t *r) { return r ? r->bottom - r->top : 0; }

rgui_rect_t *rgui_rect_set_width(rgui_rect_t *r, int w) {
    if (r)
        r->right = r->left + w;
    return r;
}

rgui_rect_t *rgui_rect_set_height(rgui_rect_t *r, int h) {
    if (r)
        r->bottom = r->top + h;
    return r;
}

// Left and top are inside, right and bottom outside: {0, 0, 10, 10} holds (9, 9) but not (10, 10),
// so adjoining rectangles never share a point.
int rgui_rect_has_point(const rgui_rect_t *r, int x, int y) {
    return r && r->left <= x && x < r->right && r->top <= y && y < r->bottom;
}

// ---- widgets ----------------------------------------------------------------

namespace {

// Null answers false, so the parent of a top-level shell can be passed unchecked.
bool IsWrapper(Widget w) { return w && (XmIsForm(w) || XmIsRowColumn(w) || XmIsScrolledWindow(w)); }

// The widget that moves and measures for w: its wrapping manager, if any.
Widget Outer(Widget w) {
    // Looks one level up only. w itself must not be null; the public functions check that first.
    Widget p = XtParent(w);
    return IsWrapper(p) ? p : w;
}

void Size(Widget w, Dimension *width, Dimension *height) {
    *width = *height = 0;
    XtVaGetValues(w, XmNwidth, width, XmNheight, height, nullptr);
}

// The last argument is the border width, so each resize also sets the widget's border to zero.
void Resize(Widget w, int width, int height) {
    XtResizeWidget(w, (Dimension)(uint16_t)width, (Dimension)(uint16_t)height, 0);
}

void Move(Widget w, int x, int y) { XtMoveWidget(w, (Position)(int16_t)x, (Position)(int16_t)y); }

Widget Child(Widget w, int index) {
    if (!XtIsComposite(w) || index < 0)
        return nullptr;
    // Xt hands out the widget's own child array here, not a copy, so it must not be freed or kept.
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(w, XtNchildren, &kids, XtNnumChildren, &n, nullptr);
    return (Cardinal)index < n && kids ? kids[index] : nullptr;
}

}  // namespace

// In a dialog the id is part of the control's name: for a dialog whose name ends in "_42", id 7
// looks up "*control_42_7". The leading asterisk matches at any depth, so wrapping managers don't
// get in the way. For any other widget the id is a plain index into its children.
Widget rgui_window_get_child(Widget w, int id) {
    if (!w || id < 0)
        return nullptr;
    const char *name = XtName(w);
    if (name && strncmp(name, "rgui_dlg", 8) == 0) {
        const char *us = strrchr(name, '_');
        if (!us)
            return nullptr;
        char pattern[96];
        // snprintf returns the length it needed, so a name too long for the buffer is refused
        // instead of being searched for in cut form.
        if (snprintf(pattern, sizeof pattern, "*control_%s_%d", us + 1, id) >= (int)sizeof pattern)
            return nullptr;
        return XtNameToWidget(w, pattern);
    }
    return Child(w, id);
}

int rgui_window_move(Widget w, int x, int y) {
    if (!w)
        return 0;
    Move(Outer(w), x, y);
    return 1;
}

// A simple control is placed through its wrapper but sized itself; a manager passed directly is
// moved, and its first child takes the size. Composites that are neither Form nor RowColumn stay
// as they are, still with 1 returned.
int rgui_window_move_and_size(Widget w, const rgui_rect_t *r) {
    if (!w || !r)
        return 0;
    int x = r->left, y = r->top, width = r->right - r->left, height = r->bottom - r->top;
    if (!XtIsComposite(w)) {
        Widget p = XtParent(w);
        Widget g = p ? XtParent(p) : nullptr;
        // Only the wrapper moves, since the control's own position is relative to it.
        if (IsWrapper(p)) {
            Move(p, x, y);
            Resize(w, width, height);
        } else if (g && XmIsScrolledWindow(g)) {
            Move(g, x, y);
            Resize(p, width, height);
            Resize(g, width, height);
        } else {
            Move(w, x, y);
            Resize(w, width, height);
        }
    } else if (XmIsForm(w)) {
        Widget c = Child(w, 0);
        Move(w, x, y);
        Resize(c ? c : w, width, height);
    } else if (XmIsRowColumn(w)) {
        Widget c0 = Child(w, 0), c1 = Child(w, 1);
        // A text field with an arrow beside it shares the width: at 120 with an arrow 20 wide, the
        // text gets 100 and the arrow moves to x 100. The arrow keeps its own size.
        if (c0 && c1 && XmIsText(c0) && XmIsArrowButton(c1)) {
            Resize(w, width, height);
            Move(w, x, y);
            Dimension aw = 0, ah = 0;
            Size(c1, &aw, &ah);
            Resize(c0, width - aw, height);
            Move(c1, width - aw, 0);
        } else {
            Move(w, x, y);
            Resize(c0 ? c0 : w, width, height);
        }
    }
    return 1;
}

int rgui_window_get_outer_rect(Widget w, rgui_rect_t *r) {
    if (!w || !r)
        return 0;
    // The position is relative to the parent of the outer widget, not to the screen.
    Widget o = Outer(w);
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(o, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
    rgui_rect_set(r, x, y, x + width, y + height);
    return 1;
}

Widget rgui_window_place_centered(Widget w, Widget reference) {
    if (!w)
        return nullptr;
    if (!reference)
        reference = XtParent(w);
    rgui_rect_t W, R;
    if (!reference || !rgui_window_get_outer_rect(w, &W) || !rgui_window_get_outer_rect(reference, &R))
        return w;
    // Half the difference in size is added to the reference's corner: 400 against 100 gives an
    // offset of 150. A larger w gets a negative offset and overhangs evenly on both sides.
    Move(Outer(w), R.left + (rgui_rect_get_width(&R) - rgui_rect_get_width(&W)) / 2,
         R.top + (rgui_rect_get_height(&R) - rgui_rect_get_height(&W)) / 2);
    return w;
}

int rgui_window_get_screen_rect(Widget w, rgui_rect_t *r) {
    if (!w || !r)
        return 0;
    Dimension width = 0, height = 0;
    Size(w, &width, &height);
    Position x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Both corners are translated to root window coordinates.
    XtTranslateCoords(w, 0, 0, &x0, &y0);
    XtTranslateCoords(w, (Position)width, (Position)height, &x1, &y1);
    rgui_rect_set(r, x0, y0, x1, y1);
    return 1;
}

int rgui_window_get_client_rect(Widget w, rgui_rect_t *r) {
    if (!w || !r)
        return 0;
    Dimension width = 0, height = 0;
    Size(w, &width, &height);
    rgui_rect_set(r, 0, 0, width, height);
    return 1;
}

// client tells which frame x and y are in: relative to the widget's own corner, or to the screen.
int rgui_window_has_point(Widget w, int x, int y, int client) {
    rgui_rect_t r;
    if (!w || !(client ? rgui_window_get_client_rect(w, &r) : rgui_window_get_screen_rect(w, &r)))
        return 0;
    return rgui_rect_has_point(&r, x, y);
}

void rgui_window_show(Widget w, int show) {
    if (!w)
        return;
    Widget p = XtParent(w);
    // Only a Form parent is shown or hidden in the control's place; other wrappers are not
    // considered here.
    Widget t = p && XmIsForm(p) ? p : w;
    if (XtWindow(t)) {
        if (show)
            XMapWindow(XtDisplay(t), XtWindow(t));
        else
            XUnmapWindow(XtDisplay(t), XtWindow(t));
    } else {
        // Without an X window there is nothing to map yet, so the choice is stored for Xt to apply
        // when the widget is realized.
        XtSetMappedWhenManaged(t, show ? True : False);
    }
}

void rgui_window_enable(Widget w, int enable) {
    if (w)
        XtSetSensitive(w, enable ? True : False);
}

// XtIsSensitive also counts the ancestors: an enabled control within a disabled dialog reports 0.
int rgui_window_is_enabled(Widget w) { return w && XtIsSensitive(w) ? 1 : 0; }
Widget rgui_window_get_parent(Widget w) { return w ? XtParent(w) : nullptr; }

// ---- contexts -----------------------------------------------------------------

namespace {

// Holds the context pointers without owning them; erasing an entry frees nothing behind it.
std::map<uintptr_t, void *> contexts;

void ForgetContext(Widget w, XtPointer, XtPointer) { contexts.erase((uintptr_t)w); }

}  // namespace

Widget rgui_window_set_context(Widget w, void *context) {
    if (!w)
        return nullptr;
    // emplace leaves an existing entry alone, and fresh tells the cases apart, so the destroy
    // call-back is added once per entry however often the context is replaced.
    auto [it, fresh] = contexts.emplace((uintptr_t)w, context);
    if (fresh)
        XtAddCallback(w, XtNdestroyCallback, ForgetContext, nullptr);
    else
        it->second = context;
    return w;
}

// A context stored as null can't be told from none at all.
void *rgui_window_get_context(Widget w) {
    if (!w)
        return nullptr;
    auto it = contexts.find((uintptr_t)w);
    return it == contexts.end() ? nullptr : it->second;
}

Widget rgui_window_destroy_context(Widget w) {
    if (!w)
        return nullptr;
    // Entry and call-back go together, which keeps one call-back per entry if a context is set
    // again later.
    if (contexts.erase((uintptr_t)w))
        XtRemoveCallback(w, XtNdestroyCallback, ForgetContext, nullptr);
    return w;
}

Widget rgui_window_destroy(Widget w) {
    if (!w)
        return nullptr;
    // Xt may put off the destroy call-backs until the current event is dispatched; dropping the
    // context first makes lookups return null at once.
    rgui_window_destroy_context(w);
    XtDestroyWidget(w);
    return w;
}

// ---- texts --------------------------------------------------------------------

namespace {

char *FromXmString(XmString s) {
    if (!s)
        return nullptr;
    return (char *)XmCvtXmStringToCT(s);
}

// Motif returns a copy of a compound string resource, so it is freed here; the converted text is a
// separate allocation that passes to the caller.
char *ResourceText(Widget w, const char *resource) {
    XmString s = nullptr;
    XtVaGetValues(w, resource, &s, nullptr);
    char *text = FromXmString(s);
    if (s)
        XmStringFree(s);
    return text;
}

bool IsLabel(Widget w) { return XmIsPushButton(w) || XmIsToggleButton(w) || XmIsLabel(w); }
// A Form is a kind of BulletinBoard, so it counts as titled too.
bool IsTitled(Widget w) { return XmIsBulletinBoard(w) || XmIsDialogShell(w); }

}  // namespace

// The caller owns the returned string and releases it with XtFree. Null means a null widget, a
// kind without text, or a label or title that gave no string.
char *rgui_window_get_text(Widget w) {
    if (!w)
        return nullptr;
    if (IsLabel(w))
        return ResourceText(w, XmNlabelString);
    if (XmIsText(w))
        return XmTextGetString(w);
    if (XmIsTextField(w))
        return XmTextFieldGetString(w);
    if (IsTitled(w))
        return ResourceText(w, XmNdialogTitle);
    return nullptr;
}

int rgui_window_set_text(Widget w, const char *text) {
    if (!w)
        return 0;
    // Null clears the text, just as an empty string does.
    if (!text)
        text = "";
    if (XmIsText(w)) {
        XmTextSetString(w, const_cast<char *>(text));
        return 1;
    }
    if (XmIsTextField(w)) {
        XmTextFieldSetString(w, const_cast<char *>(text));
        return 1;
    }
    const char *resource = IsLabel(w) ? XmNlabelString : IsTitled(w) ? XmNdialogTitle : nullptr;
    if (!resource)
        return 0;
    XmString s = XmStringCreateLocalized(const_cast<char *>(text));
    if (!s)
        return 0;
    XtVaSetValues(w, resource, s, nullptr);
    // The widget keeps its own copy of the string, so this one is released after the set.
    XmStringFree(s);
    return 1;
}

Widget rgui_window_get_topwin(void) { return nullptr; }
Widget rgui_window_get_focus(void) { return nullptr; }
int rgui_window_set_focus(Widget w) { return w ? 1 : 0; }
