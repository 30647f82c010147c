// Combo boxes of the Motif dialog layer. In the layouts a combo box is an
// XmRowColumn holding an XmText (the edit field) and an XmArrowButton; this
// module keeps the item strings itself, opens its own drop-down list in an
// override shell below the composite when the arrow is armed, holds pointer
// and keyboard for the list while it is open, and copies the chosen item
// into the edit field.
//
// Owns the combo record (the composite's XmNuserData, freed with it) and the
// drop-down, whose grabs are released on every way it closes.
#include "gui/framework/rgui.h"

#include <X11/Shell.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <Xm/ArrowB.h>
#include <Xm/Frame.h>
#include <Xm/List.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>

namespace {

void DropDown(Widget, XtPointer client, XtPointer);

void ComboDestroy(Widget, XtPointer client, XtPointer) {
    auto *c = static_cast<rgui_combo_t *>(client);
    vcts_delete(c->items);
    free(c);
}

// The record of a combo, attached or not; NULL for a widget that is none.
rgui_combo_t *Record(Widget combo) {
    if (!combo || !XmIsRowColumn(combo))
        return nullptr;
    XtPointer data = nullptr;
    XtVaGetValues(combo, XmNuserData, &data, nullptr);
    return static_cast<rgui_combo_t *>(data);
}

void ShowSelection(rgui_combo_t *c) {
    if (c->selection < 0 || !c->text || !c->items || c->selection >= vct_size(c->items))
        return;
    const char *t = vcts_get(c->items, (unsigned)c->selection);
    XmTextSetString(c->text, const_cast<char *>(t ? t : ""));
    if (c->editable) {
        XmTextSetSelection(c->text, 0, XmTextGetLastPosition(c->text), CurrentTime);
        XmProcessTraversal(c->text, XmTRAVERSE_CURRENT);
    }
}

void GrabPointer(Widget w) {
    static Display *cursorDisplay;
    static Cursor arrow;
    if (cursorDisplay != XtDisplay(w)) {
        cursorDisplay = XtDisplay(w);
        arrow = XCreateFontCursor(cursorDisplay, XC_arrow);
    }
    XtGrabPointer(w, False, ButtonPressMask | ButtonReleaseMask | ButtonMotionMask, GrabModeAsync, GrabModeAsync,
                  None, arrow, CurrentTime);
}

void CloseUp(rgui_combo_t *c) {
    if (!c->shell)
        return;
    if (c->list) {
        XtUngrabKeyboard(c->list, CurrentTime);
        XtUngrabPointer(c->list, CurrentTime);
    }
    if (c->scrollbar)
        XtUngrabPointer(c->scrollbar, CurrentTime);
    Widget shell = c->shell;
    c->shell = nullptr;
    c->list = nullptr;
    c->scrollbar = nullptr;
    XtPopdown(shell);
    XtDestroyWidget(shell);
}

bool Inside(Widget w, int x, int y) { return w && rgui_window_has_point(w, x, y, 0); }

void Choose(rgui_combo_t *c, int selection) {
    c->selection = selection;
    CloseUp(c);
    ShowSelection(c);
}

// Whether a key event goes on to the list.
bool ListKey(rgui_combo_t *c, XKeyEvent *ev) {
    KeySym sym = XLookupKeysym(ev, 0);
    switch (sym) {
    case XK_space:
    case XK_Return:
    case XK_KP_Enter:
        if (ev->type == KeyPress)
            Choose(c, rgui_lbox_get_first_sel(c->list));
        return false;
    case XK_Tab:
    case XK_Escape:
        return false;
    case XK_Up:
    case XK_Down:
    case XK_Prior:
    case XK_Next:
        break;
    default:
        return true;
    }
    if (ev->type != KeyPress)
        return false;
    int page = rgui_lbox_get_visible_count(c->list);
    int move = sym == XK_Up ? -1 : sym == XK_Down ? 1 : sym == XK_Prior ? -page : page;
    int first = rgui_lbox_get_first_sel(c->list);
    int index = first < 0 ? 0 : first + move;
    if (index >= 0 && index < rgui_lbox_get_count(c->list)) {
        rgui_lbox_set_sel(c->list, index, 1);
        XmListSetKbdItemPos(c->list, index + 1);
    }
    return false;
}

void ListEvents(Widget w, XtPointer client, XEvent *ev, Boolean *dispatch) {
    auto *c = static_cast<rgui_combo_t *>(client);
    switch (ev->type) {
    case KeyPress:
    case KeyRelease:
        *dispatch = ListKey(c, &ev->xkey) ? True : False;
        return;
    case ButtonPress: {
        int x = ev->xbutton.x_root, y = ev->xbutton.y_root;
        c->press_inside = Inside(XtParent(w), x, y);
        if (c->scrollbar && Inside(c->scrollbar, x, y)) {
            XButtonEvent saved = ev->xbutton;
            Window child;
            XTranslateCoordinates(XtDisplay(w), saved.root, XtWindow(c->scrollbar), x, y, &ev->xbutton.x,
                                  &ev->xbutton.y, &child);
            ev->xbutton.window = XtWindow(c->scrollbar);
            if (!saved.send_event) {
                XtUngrabPointer(w, CurrentTime);
                GrabPointer(c->scrollbar);
                XSendEvent(XtDisplay(w), XtWindow(c->scrollbar), True, ButtonPressMask, ev);
                XAllowEvents(XtDisplay(w), AsyncBoth, CurrentTime);
            }
            ev->xbutton = saved;
        }
        *dispatch = Inside(w, x, y) ? True : False;
        return;
    }
    case ButtonRelease: {
        int x = ev->xbutton.x_root, y = ev->xbutton.y_root;
        bool inList = Inside(w, x, y);
        *dispatch = inList ? True : False;
        if (c->just_opened) {
            c->just_opened = 0;
            return;
        }
        if (!c->press_inside) {
            *dispatch = False;
            CloseUp(c);
            ShowSelection(c);
        }
        return;
    }
    default:
        return;
    }
}

void ScrollbarEvents(Widget, XtPointer client, XEvent *ev, Boolean *dispatch) {
    auto *c = static_cast<rgui_combo_t *>(client);
    *dispatch = True;
    if (ev->type == ButtonRelease && c->list) {
        XtUngrabPointer(c->scrollbar, CurrentTime);
        GrabPointer(c->list);
    }
}

void ArrowFocus(Widget, XtPointer client, XEvent *ev, Boolean *dispatch) {
    auto *c = static_cast<rgui_combo_t *>(client);
    *dispatch = True;
    if (ev->type == FocusIn && c->list) {
        XtGrabKeyboard(c->list, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XmProcessTraversal(c->list, XmTRAVERSE_CURRENT);
    }
}

void ListSelect(Widget, XtPointer client, XtPointer call) {
    auto *c = static_cast<rgui_combo_t *>(client);
    auto *cb = static_cast<XmListCallbackStruct *>(call);
    Choose(c, cb ? cb->item_position - 1 : -1);
}

// The arrow goes before the drop-down when the combo's dialog is destroyed
// (children before pop-ups): the grabs are given back while every widget of
// the drop-down still stands.
void ArrowDestroyed(Widget, XtPointer client, XtPointer) { CloseUp(static_cast<rgui_combo_t *>(client)); }

void ListDestroyed(Widget, XtPointer client, XtPointer) {
    auto *c = static_cast<rgui_combo_t *>(client);
    if (c->arrow)
        XtRemoveEventHandler(c->arrow, FocusChangeMask, False, ArrowFocus, c);
}

void DropDown(Widget, XtPointer client, XtPointer) {
    auto *c = static_cast<rgui_combo_t *>(client);
    if (c->shell)
        return;
    Widget shell = XtVaCreatePopupShell("shell", overrideShellWidgetClass, c->combo, XtNborderWidth, 0, nullptr);
    if (!shell)
        return;
    rgui_rect_t cr, ar;
    rgui_window_get_screen_rect(c->combo, &cr);
    rgui_window_get_screen_rect(c->arrow, &ar);
    int width = rgui_rect_get_width(&cr), height = c->drop_height > 0 ? c->drop_height : 100;
    XtVaSetValues(shell, XtNx, (Position)cr.left, XtNy, (Position)ar.bottom, XtNwidth, (Dimension)width,
                  XtNheight, (Dimension)height, nullptr);
    Widget frame = XtVaCreateManagedWidget("frame", xmFrameWidgetClass, shell, XmNx, 0, XmNy, 0, XmNwidth,
                                           (Dimension)width, XmNheight, (Dimension)height, XmNshadowType,
                                           XmSHADOW_OUT, XmNshadowThickness, 2, nullptr);
    Arg args[7];
    int n = 0;
    XtSetArg(args[n], XmNx, 0), n++;
    XtSetArg(args[n], XmNy, 0), n++;
    XtSetArg(args[n], XmNwidth, (Dimension)width), n++;
    XtSetArg(args[n], XmNheight, (Dimension)height), n++;
    XtSetArg(args[n], XmNselectionPolicy, XmSINGLE_SELECT), n++;
    XtSetArg(args[n], XmNhighlightThickness, 1), n++;
    XtSetArg(args[n], XmNscrollBarDisplayPolicy, XmSTATIC), n++;
    Widget list = XmCreateScrolledList(frame, const_cast<char *>("scrolled_list"), args, n);
    if (!list) {
        XtDestroyWidget(shell);
        return;
    }
    XtVaSetValues(list, XmNshadowThickness, 2, nullptr);
    c->shell = shell;
    c->list = list;
    rgui_lbox_set_vct(list, c->items);
    if (c->selection >= 0 && c->selection < vct_size(c->items)) {
        rgui_lbox_set_sel(list, c->selection, 1);
        rgui_lbox_set_view(list, c->selection);
    }
    c->scrollbar = XtNameToWidget(frame, "*VertScrollBar");
    XtManageChild(list);
    XtAddCallback(list, XmNsingleSelectionCallback, ListSelect, c);
    EventMask keysButtons = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask;
    XtAddEventHandler(list, keysButtons, True, ListEvents, c);
    if (c->scrollbar)
        XtAddEventHandler(c->scrollbar, keysButtons, True, ScrollbarEvents, c);
    XtAddEventHandler(c->arrow, FocusChangeMask, False, ArrowFocus, c);
    c->just_opened = 1;
    c->press_inside = 0;
    XtPopup(shell, XtGrabNone);
    GrabPointer(list);
    XtGrabKeyboard(list, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XmProcessTraversal(list, XmTRAVERSE_CURRENT);
    XtAddCallback(list, XtNdestroyCallback, ListDestroyed, c);
}

}  // namespace

rgui_combo_t *rgui_combo_attach(Widget combo) {
    if (!combo || !XmIsRowColumn(combo))
        return nullptr;
    rgui_combo_t *c = Record(combo);
    if (!c) {
        c = static_cast<rgui_combo_t *>(calloc(1, sizeof(rgui_combo_t)));
        if (!c)
            return nullptr;
        c->selection = -1;
    }
    if (c->attached)
        return c;
    c->combo = combo;
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(combo, XtNchildren, &kids, XtNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; i++) {
        if (XmIsArrowButton(kids[i]))
            c->arrow = kids[i];
        else if (XmIsText(kids[i]))
            c->text = kids[i];
    }
    if (c->text) {
        Boolean editable = False;
        XtVaGetValues(c->text, XmNeditable, &editable, nullptr);
        c->editable = editable ? 1 : 0;
        XtVaSetValues(c->text, XmNcursorPositionVisible, editable, nullptr);
    }
    Dimension h = 0;
    XtVaGetValues(combo, XtNheight, &h, nullptr);
    c->drop_height = (int16_t)h;
    XtVaSetValues(combo, XmNresizeHeight, True, nullptr);
    c->items = vct_new(4);
    XtVaSetValues(combo, XmNuserData, c, nullptr);
    if (c->arrow) {
        XtAddCallback(c->arrow, XmNarmCallback, DropDown, c);
        XtAddCallback(c->arrow, XtNdestroyCallback, ArrowDestroyed, c);
    }
    XtAddCallback(combo, XtNdestroyCallback, ComboDestroy, c);
    c->attached = 1;
    c->selection = -1;
    return c;
}

int rgui_combo_clear(Widget combo) {
    rgui_combo_t *c = rgui_combo_attach(combo);
    if (c) {
        vcts_delete(c->items);
        c->items = vct_new(4);
    }
    return 1;
}

int rgui_combo_get_sel(Widget combo) {
    rgui_combo_t *c = rgui_combo_attach(combo);
    return c ? c->selection : -1;
}

int rgui_combo_set_sel(Widget combo, int index) {
    rgui_combo_t *c = rgui_combo_attach(combo);
    if (!c || index < 0)
        return -1;
    c->selection = index;
    ShowSelection(c);
    return index;
}

namespace {

void AddAll(rgui_combo_t *c, vcts_t *strings) {
    if (!c->items)
        c->items = vct_new(4);
    for (int i = 0; i < vct_size(strings); i++) {
        const char *t = vcts_get(strings, (unsigned)i);
        vcts_append(c->items, t ? t : "", 0);
    }
}

}  // namespace

int rgui_combo_set_vct(Widget combo, vcts_t *strings) {
    rgui_combo_t *c = rgui_combo_attach(combo);
    if (c) {
        vcts_delete(c->items);
        c->items = vct_new(4);
        AddAll(c, strings);
    }
    return 0;
}

int rgui_combo_add_vct(Widget combo, vcts_t *strings) {
    if (rgui_combo_t *c = rgui_combo_attach(combo))
        AddAll(c, strings);
    return 0;
}

int local_rgui_combo_add_vct(Widget combo, vcts_t *strings) {
    rgui_combo_t *c = Record(combo);
    if (c && c->attached)
        AddAll(c, strings);
    return 0;
}

int rgui_combo_add_text(Widget combo, int index, const char *text) {
    rgui_combo_t *c = rgui_combo_attach(combo);
    if (!c || !text)
        return 0;
    if (!c->items)
        c->items = vct_new(4);
    if (index < 0 || index >= vct_size(c->items))
        vcts_append(c->items, text, 0);
    else
        vcts_insert(c->items, (unsigned)index, text, 0);
    return 0;
}

char *rgui_combo_get_text(Widget combo) {
    rgui_combo_t *c = rgui_combo_attach(combo);
    return c && c->text ? XmTextGetString(c->text) : nullptr;
}

int rgui_combo_set_text(Widget combo, const char *text) {
    rgui_combo_t *c = rgui_combo_attach(combo);
    if (!c || !c->text)
        return 0;
    XmTextSetString(c->text, const_cast<char *>(text ? text : ""));
    return 1;
}

char *rgui_combo_get_lb_text(Widget combo, int index) {
    rgui_combo_t *c = rgui_combo_attach(combo);
    if (!c || index < 0 || index >= vct_size(c->items))
        return nullptr;
    const char *t = vcts_get(c->items, (unsigned)index);
    return t ? strdup(t) : nullptr;
}
