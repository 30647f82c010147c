// The Motif back end: windows are shells (top windows) or drawing areas
// (child windows) on an X display, drawing goes through one GC per window,
// menus are Motif menu bars and popup menus, boxes are Motif dialogs run in
// a modal loop, timers are Xt time-outs and the clipboard is the CLIPBOARD
// selection. Every widget's XmNuserData holds its toolkit window.
//
// X events reach the application-wide event hook through Xt's event
// dispatchers, so the hook also sees the events of Motif's own loops.
#include <X11/IntrinsicP.h>
#include <X11/CompositeP.h>
#include <dlfcn.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/CascadeB.h>
#include <Xm/ComboBox.h>
#include <Xm/DrawingA.h>
#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrollBar.h>
#include <Xm/Separator.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <map>
#include <chrono>
#include <string>
#include <unordered_map>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/xvt/xvt_be.h"

namespace {

XtAppContext app = nullptr;
Display *dpy = nullptr;
Widget appShell = nullptr;  // unmapped: parent of boxes, owner of the clipboard
Atom atomDelete, atomProtocols, atomClipboard, atomTargets, atomUtf8, atomText, atomTimestamp;

struct MWin {
    Widget shell = nullptr;  // top windows
    Widget form = nullptr;
    Widget menubar = nullptr;
    std::string menuShape;   // the shape of the tree menubar was built from
    Widget area = nullptr;   // the client area; a control's outermost widget
    Widget ctl = nullptr;    // a control's own widget (the list in its scrolled window)
    Widget text = nullptr;   // the text field of a control that has one
    Widget sbar[2] = {};     // HSCROLL, VSCROLL
    Pixmap pixmap = 0;       // W_PIXMAP
    GC gc = nullptr;
    XFontStruct *font = nullptr;
    Time lastPress = 0;
    unsigned lastButton = 0;
    unsigned long postsAtPress = 0;  // popupsPosted at lastPress
    // What a scroll-bar control's widget was last given: a window that sets
    // its bar after every line of output would otherwise spend its time in
    // the toolkit's resource handling for values the widget already has.
    bool sbarKnown = false;
    int sbarValues[4] = {};
    // The pointer last defined on the window: the busy and ready pointers are
    // set on every window at each change of state, mostly to what they have.
    Window cursorWindow = 0;
    int cursorKind = 0;
};

MWin *M(WINDOW w) { return w ? static_cast<MWin *>(w->native) : nullptr; }

Drawable DrawableOf(WINDOW w) {
    MWin *m = M(w);
    if (!m)
        return 0;
    if (m->pixmap)
        return m->pixmap;
    return m->area && XtIsRealized(m->area) ? XtWindow(m->area) : 0;
}

long Now() {
    using namespace std::chrono;
    return (long)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// --- Colours and fonts -----------------------------------------------------------------

unsigned long rMask, gMask, bMask;
int rShift, gShift, bShift, rBits, gBits, bBits;

void MaskInfo(unsigned long mask, int *shift, int *bits) {
    *shift = 0;
    *bits = 0;
    if (!mask)
        return;
    while (!(mask & 1)) {
        mask >>= 1;
        (*shift)++;
    }
    while (mask & 1) {
        mask >>= 1;
        (*bits)++;
    }
}

unsigned long Pixel(COLOR c) {
    unsigned long r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    auto put = [](unsigned long v, int shift, int bits) {
        return bits >= 8 ? (v << (bits - 8)) << shift : (v >> (8 - bits)) << shift;
    };
    return put(r, rShift, rBits) | put(g, gShift, gBits) | put(b, bShift, bBits);
}

unsigned long Rgb(unsigned long pixel) {
    auto get = [](unsigned long p, unsigned long mask, int shift, int bits) {
        unsigned long v = (p & mask) >> shift;
        return bits >= 8 ? v >> (bits - 8) : (v << (8 - bits)) | (v >> (2 * bits - 8 > 0 ? 2 * bits - 8 : 0));
    };
    return (get(pixel, rMask, rShift, rBits) << 16) | (get(pixel, gMask, gShift, gBits) << 8) |
           get(pixel, bMask, bShift, bBits);
}

// Kept for the life of the process, as the display is: never destroyed, so
// that the fonts stay reachable to the end.
std::map<std::string, XFontStruct *> &fonts = *new std::map<std::string, XFontStruct *>;

XFontStruct *LoadNewFont(const XvtFont &f);

XFontStruct *LoadFont(const XvtFont &f) {
    // The font of the last call again, as for every cell a window draws.
    static XvtFont lastFont;
    static XFontStruct *lastLoaded = nullptr;
    if (lastLoaded && f.size == lastFont.size && f.style == lastFont.style && f.family == lastFont.family)
        return lastLoaded;
    XFontStruct *fs = nullptr;
    char key[128];
    snprintf(key, sizeof key, "%s/%lu/%ld", f.family.c_str(), f.style, f.size);
    auto it = fonts.find(key);
    if (it != fonts.end())
        fs = it->second;
    else
        fs = fonts[key] = LoadNewFont(f);
    if (fs) {
        lastFont = f;
        lastLoaded = fs;
    }
    return fs;
}

XFontStruct *LoadNewFont(const XvtFont &f) {
    const char *weight = (f.style & XVT_FS_BOLD) ? "bold" : "medium";
    const char *foundry = "adobe", *family = "helvetica";
    if (f.family == "times")
        family = "times";
    else if (f.family == "courier")
        family = "courier";
    else if (f.family == "fixed")
        foundry = "misc", family = "fixed";
    char name[256];
    XFontStruct *fs = nullptr;
    // The 75 dpi fonts in points; the misc fixed fonts only in pixels.
    if (f.family == "fixed")
        snprintf(name, sizeof name, "-%s-%s-%s-r-normal--%ld-*-*-*-*-*-iso8859-1", foundry, family, weight, f.size);
    else
        snprintf(name, sizeof name, "-%s-%s-%s-r-normal--*-%ld-75-75-*-*-iso8859-1", foundry, family, weight,
                 f.size * 10);
    fs = XLoadQueryFont(dpy, name);
    if (!fs) {
        snprintf(name, sizeof name, "-*-%s-%s-r-*--*-%ld-*-*-*-*-iso8859-1", family, weight, f.size * 10);
        fs = XLoadQueryFont(dpy, name);
    }
    if (!fs)
        fs = XLoadQueryFont(dpy, "fixed");
    return fs;
}

// --- Event translation -----------------------------------------------------------------

WINDOW WinOfWidget(Widget w) {
    XtPointer data = nullptr;
    if (!w || !XtIsWidget(w))
        return nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    WINDOW win = static_cast<WINDOW>(data);
    return xvt_win_is_valid(win) ? win : nullptr;
}

int KeyCode(KeySym ks, const char *text, int n) {
    switch (ks) {
    case XK_Up: return K_UP;
    case XK_Down: return K_DOWN;
    case XK_Right: return K_RIGHT;
    case XK_Left: return K_LEFT;
    case XK_Prior: return K_PREV;
    case XK_Next: return K_NEXT;
    case XK_Home: return K_HOME;
    case XK_End: return K_END;
    case XK_Begin: return K_LHOME;
    case XK_Insert: return K_INS;
    case XK_ISO_Left_Tab: return K_BTAB;
    case XK_Help: return K_HELP;
    case XK_Clear: return K_CLEAR;
    case XK_Delete: return K_DEL;
    default: break;
    }
    if (ks >= XK_F1 && ks <= XK_F15)
        return K_F1 + (int)(ks - XK_F1);
    if (n == 1)
        return (unsigned char)text[0];
    return -1;
}

// Popup menus posted so far. A menu posted between two presses parts them:
// the clicks that chose from it went to the menu, so a press soon after a
// choice is a click of its own, not the second half of a double click.
unsigned long popupsPosted = 0;

int Button(unsigned b) { return b == Button3 ? XVT_BUTTON_RIGHT : b == Button2 ? XVT_BUTTON_THIRD : XVT_BUTTON_LEFT; }

void AreaEvent(Widget, XtPointer client, XEvent *xe, Boolean *) {
    WINDOW win = static_cast<WINDOW>(client);
    if (!xvt_win_is_valid(win))
        return;
    MWin *m = M(win);
    EVENT ev{};
    switch (xe->type) {
    case Expose: {
        RCT r;
        xvt_rect_set(&r, xe->xexpose.x, xe->xexpose.y, xe->xexpose.x + xe->xexpose.width,
                     xe->xexpose.y + xe->xexpose.height);
        xvt_be_invalidate(win, &r);
        return;
    }
    case ConfigureNotify: {
        RCT r = win->rect;
        r.right = xvt_coord((long)r.left + xe->xconfigure.width);
        r.bottom = xvt_coord((long)r.top + xe->xconfigure.height);
        xvt_be_resized(win, &r);
        return;
    }
    case ButtonPress: {
        bool dbl = m->lastButton == xe->xbutton.button && xe->xbutton.time - m->lastPress < 400 &&
                   m->postsAtPress == popupsPosted;
        m->lastButton = xe->xbutton.button;
        m->postsAtPress = popupsPosted;
        m->lastPress = dbl ? 0 : xe->xbutton.time;
        if (xe->xbutton.button == Button4 || xe->xbutton.button == Button5)
            return;
        ev.type = dbl ? E_MOUSE_DBL : E_MOUSE_DOWN;
        ev.v.mouse.where = PNT{xvt_coord(xe->xbutton.y), xvt_coord(xe->xbutton.x)};
        ev.v.mouse.shift = xe->xbutton.state & ShiftMask;
        ev.v.mouse.control = xe->xbutton.state & ControlMask;
        ev.v.mouse.button = Button(xe->xbutton.button);
        break;
    }
    case ButtonRelease:
        if (xe->xbutton.button == Button4 || xe->xbutton.button == Button5)
            return;
        ev.type = E_MOUSE_UP;
        ev.v.mouse.where = PNT{xvt_coord(xe->xbutton.y), xvt_coord(xe->xbutton.x)};
        ev.v.mouse.shift = xe->xbutton.state & ShiftMask;
        ev.v.mouse.control = xe->xbutton.state & ControlMask;
        ev.v.mouse.button = Button(xe->xbutton.button);
        break;
    case MotionNotify:
        ev.type = E_MOUSE_MOVE;
        ev.v.mouse.where = PNT{xvt_coord(xe->xmotion.y), xvt_coord(xe->xmotion.x)};
        ev.v.mouse.shift = xe->xmotion.state & ShiftMask;
        ev.v.mouse.control = xe->xmotion.state & ControlMask;
        break;
    case KeyPress: {
        char text[16];
        KeySym ks = 0;
        int n = XLookupString(&xe->xkey, text, sizeof text, &ks, nullptr);
        int code = KeyCode(ks, text, n);
        if (code < 0)
            return;
        if (code == 27) {
            xvt_be_escape(win);
            return;
        }
        ev.type = E_CHAR;
        ev.v.chr.ch = code;
        ev.v.chr.shift = xe->xkey.state & ShiftMask;
        ev.v.chr.control = xe->xkey.state & ControlMask;
        ev.v.chr.virtual_key = code > 255 || code == K_DEL;
        break;
    }
    default:
        return;
    }
    xvt_be_deliver(win, &ev);
}

// The window manager (or another client) moving the keyboard focus to or
// from a top window; focus moving inside the shell, and the pointer's
// focus, are no change of the top window's focus.
void ShellFocus(Widget, XtPointer client, XEvent *xe, Boolean *) {
    if ((xe->type != FocusIn && xe->type != FocusOut) || xe->xfocus.detail == NotifyInferior ||
        xe->xfocus.detail == NotifyPointer || xe->xfocus.mode != NotifyNormal)
        return;
    xvt_be_focus_changed(static_cast<WINDOW>(client), xe->type == FocusIn);
}

// The modal dialogs and message boxes running, innermost last: the dialog
// (none for a box) and the first serial of the windows made while it runs.
std::vector<std::pair<WINDOW, unsigned long>> modalRuns;

unsigned long NextSerial() {
    unsigned long next = 0;
    for (WINDOW w : xvt_be_windows())
        next = std::max(next, w->serial + 1);
    return next;
}

void CloseCb(Widget, XtPointer client, XtPointer) {
    WINDOW win = static_cast<WINDOW>(client);
    // The window manager's close box is no user input to Xt, so the modal
    // grab lets it through: a window that was there before the innermost
    // modal dialog stays while that dialog runs, since the code waiting
    // for the dialog goes on with the window afterwards. Windows the
    // dialog opened close as usual.
    if (!modalRuns.empty() && win != modalRuns.back().first && win->serial < modalRuns.back().second) {
        XBell(dpy, 0);
        return;
    }
    xvt_be_close_box(win);
}

// The click that posted the popup menu that is up, while its release has
// not come: the time of its press and the menu.
struct PostingClick {
    bool open = false;
    Time press = 0;
    Widget menu = nullptr;
} postingClick;

// Whether w is an item of the menu (or of one of its submenus).
bool InMenuItem(Widget w, Widget menu) {
    if (!w || !(XmIsPushButton(w) || XmIsToggleButton(w) || XmIsCascadeButton(w)))
        return false;
    for (; w; w = XtParent(w))
        if (w == menu)
            return true;
    return false;
}

// Whether the event is the release that ends the click that posted the menu,
// to be kept from Motif. A menu Motif posts from a press it saw itself stays
// up when the button comes up within the multi-click time; this menu was
// posted by hand from the application's press, and Motif would take that
// release for one outside the menu and pop the menu down, so a user's
// ordinary click (the button down for a tenth of a second) would lose the
// menu. A release on an item (the button dragged there) still chooses it,
// and a release later than a click's is left to Motif, which then ends the
// menu as for a drag let go off its items.
bool EndsPostingClick(const XEvent *xe) {
    if (!postingClick.open || (xe->type != ButtonPress && xe->type != ButtonRelease))
        return false;
    postingClick.open = false;
    return xe->type == ButtonRelease &&
           xe->xbutton.time - postingClick.press < (Time)XtGetMultiClickTime(xe->xany.display) &&
           !InMenuItem(XtWindowToWidget(xe->xany.display, xe->xany.window), postingClick.menu);
}

// Every X event passes the hook first; the previous dispatcher does the rest.
XtEventDispatchProc prevDispatch[LASTEvent];

// --- The keyboard of a modal dialog ----------------------------------------------------
//
// Without a window manager nobody moves the X input focus: it stays where
// the program put it last (a memory window's grid, say), and a modal dialog
// that opens would take no key until clicked. So a modal dialog takes a
// focus the program had put on a window when it maps, and a key that reaches it outside any control that
// takes keys (the pointer off the dialog, or over a label or the dialog's
// background) goes to its focus field: the control the dialog gave the focus
// to, else its first text field. Keys over a text field, a button or a list
// stay where the pointer is, as before.

bool IsModalDialog(WINDOW w) { return w && w->type == W_MODAL && xvt_win_is_valid(w); }

// The text widget that takes the dialog's stray keys; null when none.
Widget DialogKeyField(WINDOW dlg) {
    WINDOW focus = xvt_scr_get_focus_vobj();
    if (focus && focus->parent == dlg && xvt_be_is_control(focus) && M(focus) && M(focus)->text &&
        focus->enabled && focus->visible)
        return M(focus)->text;
    for (WINDOW c : dlg->children)
        if (xvt_be_is_control(c) && !c->dead && c->enabled && c->visible && M(c) && M(c)->text)
            return M(c)->text;
    return nullptr;
}

// Where a key event for a modal dialog goes instead; null to leave it.
Widget StrayKeyTarget(XEvent *xe) {
    if (xe->type != KeyPress && xe->type != KeyRelease)
        return nullptr;
    Widget w = XtWindowToWidget(xe->xany.display, xe->xany.window);
    if (!w)
        return nullptr;
    // Controls that take keys themselves keep them.
    if (XmIsText(w) || XmIsTextField(w) || XmIsList(w) || XmIsPushButton(w) || XmIsToggleButton(w) ||
        XmIsScrollBar(w) || XmIsCascadeButton(w) || XmIsComboBox(w))
        return nullptr;
    Widget shell = w;
    while (shell && !XtIsShell(shell))
        shell = XtParent(shell);
    WINDOW dlg = nullptr;
    for (WINDOW t : xvt_be_windows())
        if (shell && IsModalDialog(t) && M(t) && M(t)->shell == shell)
            dlg = t;
    if (!dlg)
        return nullptr;
    Widget field = DialogKeyField(dlg);
    return field && field != w && XtIsRealized(field) ? field : nullptr;
}

void TakeDialogFocus(WINDOW dlg) {
    MWin *m = M(dlg);
    XWindowAttributes a{};
    if (!IsModalDialog(dlg) || !m || !m->shell || !XtIsRealized(m->shell) ||
        !XGetWindowAttributes(dpy, XtWindow(m->shell), &a) || a.map_state != IsViewable)
        return;
    // Only the focus the program gave a window itself is taken: while the
    // focus follows the pointer (or a window manager moves it), the keys
    // already go where the user points.
    Window held = None;
    int revert = 0;
    XGetInputFocus(dpy, &held, &revert);
    if (held == None || held == PointerRoot || held == RootWindow(dpy, DefaultScreen(dpy)))
        return;
    XSetInputFocus(dpy, XtWindow(m->shell), RevertToParent, CurrentTime);
}

Boolean Dispatch(XEvent *xe) {
    if (Widget field = StrayKeyTarget(xe)) {
        XEvent to = *xe;
        to.xkey.window = XtWindow(field);
        to.xkey.subwindow = None;
        return XtDispatchEvent(&to);
    }
    if (EndsPostingClick(xe)) {
        // The menu holds the pointer frozen after each button event until
        // it has handled it: the pointer goes on as the menu would let it.
        XAllowEvents(xe->xany.display, SyncPointer, CurrentTime);
        return True;
    }
    if (!xvt_be_call_hook(xe))
        return True;
    XtEventDispatchProc prev = xe->type < LASTEvent ? prevDispatch[xe->type] : nullptr;
    return prev ? prev(xe) : XtDispatchEventToWidget(XtWindowToWidget(xe->xany.display, xe->xany.window), xe);
}

int XError(Display *, XErrorEvent *e) {
    char text[128];
    snprintf(text, sizeof text, "X protocol error %d on request %d", e->error_code, e->request_code);
    xvt_errmsg_report(SEV_WARNING, 57000 + e->error_code, text);
    return 0;
}

void XtWarning(String) {}

// --- Life cycle -------------------------------------------------------------------------

bool MotifOpen(int argc, char **argv, const XVT_CONFIG *config) {
    if (dpy)
        return true;
    XtToolkitInitialize();
    app = XtCreateApplicationContext();
    XtAppSetWarningHandler(app, XtWarning);
    int ac = argc > 0 ? argc : 0;
    const char *name = config && config->base_appl_name ? config->base_appl_name : "qpk";
    dpy = XtOpenDisplay(app, nullptr, name, "QPK", nullptr, 0, &ac, argv);
    if (!dpy) {
        XtDestroyApplicationContext(app);
        app = nullptr;
        xvt_errmsg_report(SEV_FATAL, 57001, "Cannot open the X display");
        return false;
    }
    XSetErrorHandler(XError);
    // A scrolled window made with Motif's default registers itself as a
    // drop site for scrolling under a drag, with a target it takes from a
    // pointer: no two registrations match, so each scrolled list (ours, a
    // combo box's, one from the resource file) costs three round trips
    // under a server grab and grows a property on the server for the rest
    // of the session. The toolkit offers no dragging into windows at all.
    XrmDatabase db = XtDatabase(dpy);
    XrmPutStringResource(&db, "*autoDragModel", "AUTO_DRAG_DISABLED");
    Visual *vis = DefaultVisual(dpy, DefaultScreen(dpy));
    rMask = vis->red_mask;
    gMask = vis->green_mask;
    bMask = vis->blue_mask;
    MaskInfo(rMask, &rShift, &rBits);
    MaskInfo(gMask, &gShift, &gBits);
    MaskInfo(bMask, &bShift, &bBits);
    atomDelete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    atomProtocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    atomClipboard = XInternAtom(dpy, "CLIPBOARD", False);
    atomTargets = XInternAtom(dpy, "TARGETS", False);
    atomUtf8 = XInternAtom(dpy, "UTF8_STRING", False);
    atomText = XInternAtom(dpy, "TEXT", False);
    atomTimestamp = XInternAtom(dpy, "TIMESTAMP", False);
    appShell = XtVaAppCreateShell(name, "QPK", applicationShellWidgetClass, dpy, XmNwidth, 1, XmNheight, 1,
                                  XmNmappedWhenManaged, False, nullptr);
    XtRealizeWidget(appShell);
    for (int t = 2; t < LASTEvent; t++)
        prevDispatch[t] = XtSetEventDispatcher(dpy, t, Dispatch);
    // Xt gives up on another client's selection after this long.
    XtAppSetSelectionTimeout(app, 3000);
    WINDOW screen = xvt_be_screen_window();
    screen->rect = RCT{0, 0, (short)DisplayHeight(dpy, DefaultScreen(dpy)), (short)DisplayWidth(dpy, DefaultScreen(dpy))};
    return true;
}

void ProcessAll() {
    while (app && XtAppPending(app) && !xvt_be_loop_end)
        XtAppProcessEvent(app, XtIMAll);
}

void MotifRun() {
    while (!xvt_be_loop_end) {
        ProcessAll();
        xvt_be_flush_updates();
        XFlush(dpy);
        if (xvt_be_loop_end)
            break;
        XtAppProcessEvent(app, XtIMAll);
    }
}

void MotifPending() {
    if (!dpy)
        return;
    XFlush(dpy);
    ProcessAll();
}

void MotifClose() {
    if (dpy)
        XFlush(dpy);
}

// --- Controls ---------------------------------------------------------------------------

// Set while the application changes a control, so that Motif's call-backs
// of that change do not come back as the user's.
bool settingCtl = false;

struct Setting {
    Setting() { settingCtl = true; }
    ~Setting() { settingCtl = false; }
};

WINDOW CtlOf(XtPointer client) {
    WINDOW w = static_cast<WINDOW>(client);
    return !settingCtl && xvt_be_is_control(w) ? w : nullptr;
}

void CtlActivate(Widget, XtPointer client, XtPointer) {
    if (WINDOW c = CtlOf(client))
        xvt_be_ctl_pressed(c);
}

// A click does not change the mark: the application sets it.
void CtlToggle(Widget w, XtPointer client, XtPointer) {
    WINDOW c = CtlOf(client);
    if (!c)
        return;
    {
        Setting s;
        XmToggleButtonSetState(w, c->ctl.checked, False);
    }
    xvt_be_ctl_pressed(c);
}

// An edit field's text widget is a text field, or a text of several lines
// for CTL_FLAG_MULTILINE.
void SetFieldText(Widget t, const char *text) {
    if (XmIsTextField(t))
        XmTextFieldSetString(t, const_cast<char *>(text));
    else
        XmTextSetString(t, const_cast<char *>(text));
}

char *FieldText(Widget t) { return XmIsTextField(t) ? XmTextFieldGetString(t) : XmTextGetString(t); }

long FieldLength(Widget t) {
    return XmIsTextField(t) ? (long)XmTextFieldGetLastPosition(t) : (long)XmTextGetLastPosition(t);
}

void SetFieldSelection(Widget t, int first, int last) {
    if (XmIsTextField(t))
        XmTextFieldSetSelection(t, first, last, CurrentTime);
    else
        XmTextSetSelection(t, first, last, CurrentTime);
}

// Return in an edit field reaches its window as the key it is, as keys
// outside the fields do: the field itself takes no action on it.
void EditReturn(Widget, XtPointer client, XtPointer) {
    WINDOW c = CtlOf(client);
    if (!c || !c->parent)
        return;
    EVENT ev{};
    ev.type = E_CHAR;
    ev.v.chr.ch = '\r';
    xvt_be_deliver(c->parent, &ev);
}

// Escape in a control reaches its window as the key it is, as keys outside
// the controls do: no control takes an action on it.
void CtlKey(Widget, XtPointer client, XEvent *xe, Boolean *) {
    WINDOW c = CtlOf(client);
    if (!c || !c->parent || xe->type != KeyPress || XLookupKeysym(&xe->xkey, 0) != XK_Escape)
        return;
    xvt_be_escape(c->parent);
}

// Typed or pasted text goes into an edit field without its control
// characters, which would only be invisible bytes there (Return, Tab and
// Escape are keys the field and its window act on, not text; a field of
// several lines keeps the line ends, Return's own included), and only as
// far as the field's text limit lets it: the field draws its whole text in
// one request, which the server refuses for a text of a quarter megabyte.
// The application's own texts, cut to the limit already, go in as they are.
void EditVerify(Widget w, XtPointer client, XtPointer call) {
    auto *cbs = static_cast<XmTextVerifyCallbackStruct *>(call);
    WINDOW c = static_cast<WINDOW>(client);
    if (settingCtl || !cbs || !cbs->text || !cbs->text->ptr || cbs->text->length <= 0 || !xvt_be_is_control(c))
        return;
    char *p = cbs->text->ptr;
    int kept = 0;
    for (int i = 0; i < cbs->text->length; i++) {
        unsigned char ch = (unsigned char)p[i];
        if ((ch >= 0x20 && ch != 0x7f) || (ch == '\n' && c->ctl.multiline))
            p[kept++] = p[i];
    }
    long stays = FieldLength(w) - (long)(cbs->endPos - cbs->startPos);
    long room = std::max(0L, (long)xvt_be_text_limit(c) - stays);
    kept = (int)std::min<long>(kept, room);
    if (kept == cbs->text->length)
        return;
    cbs->text->length = kept;
    if (kept == 0)
        cbs->doit = False;
}

void CtlText(Widget w, XtPointer client, XtPointer) {
    WINDOW c = CtlOf(client);
    if (!c)
        return;
    char *t = FieldText(w);
    xvt_be_ctl_text_changed(c, t);
    XtFree(t);
}

void CtlFocus(Widget, XtPointer client, XtPointer) {
    if (WINDOW c = CtlOf(client))
        xvt_be_ctl_focus(c, true);
}

void CtlUnfocus(Widget, XtPointer client, XtPointer) {
    if (WINDOW c = CtlOf(client))
        xvt_be_ctl_focus(c, false);
}

void CtlList(Widget w, XtPointer client, XtPointer call) {
    WINDOW c = CtlOf(client);
    auto *cbs = static_cast<XmListCallbackStruct *>(call);
    if (!c || !cbs)
        return;
    if (cbs->reason == XmCR_DEFAULT_ACTION) {
        xvt_be_ctl_list_clicked(c, cbs->item_position - 1, true);
        return;
    }
    std::vector<char> sel(c->ctl.items.size(), 0);
    if (cbs->reason == XmCR_MULTIPLE_SELECT) {
        for (int i = 0; i < cbs->selected_item_count; i++) {
            int p = cbs->selected_item_positions[i];
            if (p >= 1 && (size_t)p <= sel.size())
                sel[(size_t)p - 1] = 1;
        }
    } else if (cbs->item_position >= 1 && (size_t)cbs->item_position <= sel.size() &&
               XmListPosSelected(w, cbs->item_position)) {
        sel[(size_t)cbs->item_position - 1] = 1;
    }
    xvt_be_ctl_list_selection(c, sel);
}

// The entry chosen is found by its text: the callback's position counts
// from 0 on this Motif, where its documentation says 1, and text typed into
// an editable one that is no entry reports nothing.
void CtlCombo(Widget combo, XtPointer client, XtPointer call) {
    WINDOW c = CtlOf(client);
    auto *cbs = static_cast<XmComboBoxCallbackStruct *>(call);
    Widget list = nullptr;
    XtVaGetValues(combo, XmNlist, &list, nullptr);
    if (!c || !cbs || !cbs->item_or_text || !list)
        return;
    int pos = XmListItemPos(list, cbs->item_or_text);
    if (pos > 0)
        xvt_be_ctl_list_clicked(c, pos - 1, false);
}

void MotifCtlSbar(WINDOW w) {
    MWin *m = M(w);
    if (!m || !m->ctl)
        return;
    const XvtSbar &s = w->sbar[HSCROLL];
    int size = std::max(1, std::min(s.prop, s.max - s.min + s.prop));
    int values[4] = {s.min, s.max + size, size, s.pos};
    if (m->sbarKnown && std::equal(values, values + 4, m->sbarValues))
        return;
    Setting set;
    XtVaSetValues(m->ctl, XmNminimum, s.min, XmNmaximum, s.max + size, XmNsliderSize, size, XmNvalue, s.pos,
                  XmNpageIncrement, size, nullptr);
    std::copy(values, values + 4, m->sbarValues);
    m->sbarKnown = true;
}

void CtlScroll(Widget, XtPointer client, XtPointer call) {
    WINDOW c = CtlOf(client);
    auto *cbs = static_cast<XmScrollBarCallbackStruct *>(call);
    if (!c || !cbs)
        return;
    int what = SC_NONE;
    switch (cbs->reason) {
    case XmCR_DECREMENT: what = SC_LINE_UP; break;
    case XmCR_INCREMENT: what = SC_LINE_DOWN; break;
    case XmCR_PAGE_DECREMENT: what = SC_PAGE_UP; break;
    case XmCR_PAGE_INCREMENT: what = SC_PAGE_DOWN; break;
    case XmCR_DRAG: what = SC_THUMBTRACK; break;
    case XmCR_VALUE_CHANGED:
    case XmCR_TO_TOP:
    case XmCR_TO_BOTTOM: what = SC_THUMB; break;
    default: return;
    }
    xvt_be_ctl_scrolled(c, what, cbs->value);
    // The slider stays where the application puts it, also where the user
    // moved it and the application left the values as they were.
    if (xvt_be_is_control(c) && cbs->reason != XmCR_DRAG) {
        if (MWin *m = M(c))
            m->sbarKnown = false;
        MotifCtlSbar(c);
    }
}

Widget ComboField(Widget combo) {
    Widget field = nullptr;
    if (combo)
        XtVaGetValues(combo, XmNtextField, &field, nullptr);
    return field;
}

// A combo box lays its text field and arrow out only when its own size
// changes: after it is made, managed or given a font it is resized to its
// rectangle again (by way of another width), so its children lie inside it.
void FitCombo(WINDOW w) {
    MWin *m = M(w);
    if (!m || !m->ctl || (w->type != WC_LISTBUTTON && w->type != WC_LISTEDIT))
        return;
    Dimension width = (Dimension)std::max(1, w->rect.right - w->rect.left);
    Dimension height = (Dimension)std::max(1, w->rect.bottom - w->rect.top);
    XtVaSetValues(m->ctl, XmNwidth, (Dimension)(width + 1), XmNheight, height, nullptr);
    XtVaSetValues(m->ctl, XmNwidth, width, XmNheight, height, nullptr);
}

void MotifCtlCreate(WINDOW w) {
    MWin *m = M(w);
    MWin *pm = M(w->parent);
    Widget parent = pm && pm->area ? pm->area : appShell;
    Position x = w->rect.left, y = w->rect.top;
    Dimension width = (Dimension)std::max(1, w->rect.right - w->rect.left);
    Dimension height = (Dimension)std::max(1, w->rect.bottom - w->rect.top);
    char name[32];
    snprintf(name, sizeof name, "ctl_%d", w->ctl.id);
    XmString label = XmStringCreateLocalized(const_cast<char *>(w->title.c_str()));
    XtPointer data = (XtPointer)w;
    Arg args[12];
    int n = 0;
    switch (w->type) {
    case WC_PUSHBUTTON:
        m->ctl = XtVaCreateWidget(name, xmPushButtonWidgetClass, parent, XmNlabelString, label, XmNuserData, data,
                                  XmNx, x, XmNy, y, XmNwidth, width, XmNheight, height, nullptr);
        XtAddCallback(m->ctl, XmNactivateCallback, CtlActivate, data);
        break;
    case WC_CHECKBOX:
    case WC_RADIOBUTTON:
        m->ctl = XtVaCreateWidget(name, xmToggleButtonWidgetClass, parent, XmNlabelString, label, XmNindicatorType,
                                  w->type == WC_RADIOBUTTON ? XmONE_OF_MANY : XmN_OF_MANY, XmNindicatorOn,
                                  w->type == WC_RADIOBUTTON ? XmINDICATOR_FILL : XmINDICATOR_CHECK_BOX,
                                  XmNalignment, XmALIGNMENT_BEGINNING, XmNuserData, data, XmNx, x, XmNy, y,
                                  XmNwidth, width, XmNheight, height, nullptr);
        XtAddCallback(m->ctl, XmNvalueChangedCallback, CtlToggle, data);
        break;
    case WC_TEXT:
        m->ctl = XtVaCreateWidget(name, xmLabelWidgetClass, parent, XmNlabelString, label, XmNalignment,
                                  XmALIGNMENT_BEGINNING, XmNuserData, data, XmNx, x, XmNy, y, XmNwidth, width,
                                  XmNheight, height, nullptr);
        break;
    case WC_EDIT:
        if (w->ctl.multiline) {
            // Return is a line end here, not a key for the window.
            m->ctl = m->text = XtVaCreateWidget(name, xmTextWidgetClass, parent, XmNeditMode, XmMULTI_LINE_EDIT,
                                                XmNvalue, w->title.c_str(), XmNuserData, data, XmNx, x, XmNy, y,
                                                XmNwidth, width, XmNheight, height, nullptr);
            break;
        }
        m->ctl = m->text = XtVaCreateWidget(name, xmTextFieldWidgetClass, parent, XmNvalue, w->title.c_str(),
                                            XmNuserData, data, XmNx, x, XmNy, y, XmNwidth, width, XmNheight,
                                            height, nullptr);
        XtAddCallback(m->ctl, XmNactivateCallback, EditReturn, data);
        break;
    case WC_LBOX:
        XtSetArg(args[n], XmNselectionPolicy, w->ctl.multiple ? XmMULTIPLE_SELECT : XmSINGLE_SELECT), n++;
        XtSetArg(args[n], XmNuserData, data), n++;
        // The list fills its rectangle, not the few rows it holds.
        XtSetArg(args[n], XmNscrollBarDisplayPolicy, XmSTATIC), n++;
        XtSetArg(args[n], XmNlistSizePolicy, XmCONSTANT), n++;
        XtSetArg(args[n], XmNautoDragModel, XmAUTO_DRAG_DISABLED), n++;
        m->ctl = XmCreateScrolledList(parent, name, args, (Cardinal)n);
        XtVaSetValues(XtParent(m->ctl), XmNuserData, data, nullptr);
        XtManageChild(m->ctl);
        XtAddCallback(m->ctl, w->ctl.multiple ? XmNmultipleSelectionCallback : XmNsingleSelectionCallback, CtlList,
                      data);
        XtAddCallback(m->ctl, XmNdefaultActionCallback, CtlList, data);
        break;
    case WC_LISTBUTTON:
    case WC_LISTEDIT:
        XtSetArg(args[n], XmNuserData, data), n++;
        // Made at the size it is given, with thin borders so that a text
        // field of the usual fonts fits a row of 25 pixels.
        XtSetArg(args[n], XmNwidth, width), n++;
        XtSetArg(args[n], XmNheight, height), n++;
        XtSetArg(args[n], XmNmarginWidth, 0), n++;
        XtSetArg(args[n], XmNmarginHeight, 0), n++;
        XtSetArg(args[n], XmNhighlightThickness, 1), n++;
        XtSetArg(args[n], XmNshadowThickness, 1), n++;
        m->ctl = w->type == WC_LISTBUTTON ? XmCreateDropDownList(parent, name, args, (Cardinal)n)
                                          : XmCreateDropDownComboBox(parent, name, args, (Cardinal)n);
        XtAddCallback(m->ctl, XmNselectionCallback, CtlCombo, data);
        if (Widget field = ComboField(m->ctl))
            XtVaSetValues(field, XmNmarginHeight, 1, XmNmarginWidth, 2, XmNhighlightThickness, 0, XmNshadowThickness,
                          0, nullptr);
        if (w->type == WC_LISTEDIT) {
            XtVaGetValues(m->ctl, XmNtextField, &m->text, nullptr);
            if (m->text)
                XmTextFieldSetString(m->text, const_cast<char *>(w->title.c_str()));
        }
        break;
    case WC_HSCROLL:
    case WC_VSCROLL:
        m->ctl = XtVaCreateWidget(name, xmScrollBarWidgetClass, parent, XmNorientation,
                                  w->type == WC_VSCROLL ? XmVERTICAL : XmHORIZONTAL, XmNuserData, data, XmNx, x,
                                  XmNy, y, XmNwidth, width, XmNheight, height, nullptr);
        for (const char *r : {XmNdecrementCallback, XmNincrementCallback, XmNpageDecrementCallback,
                              XmNpageIncrementCallback, XmNdragCallback, XmNvalueChangedCallback, XmNtoTopCallback,
                              XmNtoBottomCallback})
            XtAddCallback(m->ctl, r, CtlScroll, data);
        break;
    case WC_GROUPBOX:
        m->ctl = XtVaCreateWidget(name, xmFrameWidgetClass, parent, XmNuserData, data, XmNx, x, XmNy, y, XmNwidth,
                                  width, XmNheight, height, nullptr);
        XtVaCreateManagedWidget("title", xmLabelWidgetClass, m->ctl, XmNlabelString, label, XmNchildType,
                                XmFRAME_TITLE_CHILD, XmNuserData, data, nullptr);
        break;
    default:
        break;
    }
    XmStringFree(label);
    if (!m->ctl)
        return;
    if (m->text) {
        XtAddCallback(m->text, XmNmodifyVerifyCallback, EditVerify, data);
        XtAddCallback(m->text, XmNvalueChangedCallback, CtlText, data);
        XtAddCallback(m->text, XmNfocusCallback, CtlFocus, data);
        XtAddCallback(m->text, XmNlosingFocusCallback, CtlUnfocus, data);
    }
    // Every part of the control that can take the keyboard focus: the text
    // field of a combo box, the scroll bars of a list.
    std::vector<Widget> keyed{m->ctl, m->text};
    if (w->type == WC_LBOX) {
        Widget bars[2] = {nullptr, nullptr};
        XtVaGetValues(XtParent(m->ctl), XmNverticalScrollBar, &bars[0], XmNhorizontalScrollBar, &bars[1], nullptr);
        keyed.insert(keyed.end(), bars, bars + 2);
    } else if (w->type == WC_LISTBUTTON || w->type == WC_LISTEDIT) {
        keyed.push_back(ComboField(m->ctl));
    }
    std::sort(keyed.begin(), keyed.end());
    keyed.erase(std::unique(keyed.begin(), keyed.end()), keyed.end());
    for (Widget k : keyed)
        if (k)
            XtAddEventHandler(k, KeyPressMask, False, CtlKey, data);
    m->area = w->type == WC_LBOX ? XtParent(m->ctl) : m->ctl;
    // The other kinds were made in their rectangle.
    if (w->type == WC_LBOX || w->type == WC_LISTBUTTON || w->type == WC_LISTEDIT)
        XtVaSetValues(m->area, XmNx, x, XmNy, y, XmNwidth, width, XmNheight, height, nullptr);
    FitCombo(w);
    if (w->type == WC_HSCROLL || w->type == WC_VSCROLL)
        MotifCtlSbar(w);
}

void MotifCtlTitle(WINDOW w) {
    MWin *m = M(w);
    if (!m || !m->ctl)
        return;
    Setting s;
    if (m->text) {
        SetFieldText(m->text, w->title.c_str());
        return;
    }
    Widget target = m->ctl;
    if (w->type == WC_GROUPBOX)
        target = XtNameToWidget(m->ctl, "title");
    else if (w->type != WC_PUSHBUTTON && w->type != WC_CHECKBOX && w->type != WC_RADIOBUTTON && w->type != WC_TEXT)
        return;
    if (!target)
        return;
    XmString label = XmStringCreateLocalized(const_cast<char *>(w->title.c_str()));
    XtVaSetValues(target, XmNlabelString, label, nullptr);
    XmStringFree(label);
}

void SetItems(Widget list, const std::vector<std::string> &items) {
    std::vector<XmString> strings;
    strings.reserve(items.size());
    for (const std::string &t : items)
        strings.push_back(XmStringCreateLocalized(const_cast<char *>(t.c_str())));
    XtVaSetValues(list, XmNitems, strings.empty() ? nullptr : strings.data(), XmNitemCount, (int)strings.size(),
                  nullptr);
    for (XmString x : strings)
        XmStringFree(x);
}

void ShowSelection(WINDOW w) {
    MWin *m = M(w);
    const XvtCtl &c = w->ctl;
    if (w->type == WC_LBOX) {
        XmListDeselectAllItems(m->ctl);
        for (size_t i = 0; i < c.selected.size(); i++)
            if (c.selected[i])
                XmListSelectPos(m->ctl, (int)i + 1, False);
        return;
    }
    for (size_t i = 0; i < c.selected.size(); i++)
        if (c.selected[i]) {
            XmString x = XmStringCreateLocalized(const_cast<char *>(c.items[i].c_str()));
            XmComboBoxSelectItem(m->ctl, x);
            XmStringFree(x);
            return;
        }
}

void MotifCtlChanged(WINDOW w, int what) {
    MWin *m = M(w);
    if (!m || !m->ctl)
        return;
    Setting s;
    const XvtCtl &c = w->ctl;
    switch (what) {
    case XVT_CHG_CHECKED:
        if (XmIsToggleButton(m->ctl))
            XmToggleButtonSetState(m->ctl, c.checked, False);
        break;
    case XVT_CHG_ITEMS:
        SetItems(m->ctl, c.items);
        ShowSelection(w);
        break;
    case XVT_CHG_ITEM_ADDED:
    case XVT_CHG_ITEM_REMOVED: {
        int pos = c.changedIndex + 1;
        if (pos < 1)
            break;
        if (what == XVT_CHG_ITEM_REMOVED) {
            if (w->type == WC_LBOX)
                XmListDeletePos(m->ctl, pos);
            else
                XmComboBoxDeletePos(m->ctl, pos);
            break;
        }
        XmString x = XmStringCreateLocalized(const_cast<char *>(c.items[(size_t)c.changedIndex].c_str()));
        if (w->type == WC_LBOX)
            XmListAddItemUnselected(m->ctl, x, pos);
        else
            XmComboBoxAddItem(m->ctl, x, pos, False);
        XmStringFree(x);
        break;
    }
    case XVT_CHG_SEL:
        ShowSelection(w);
        if (m->text && w->type == WC_LISTEDIT)
            XmTextFieldSetString(m->text, const_cast<char *>(w->title.c_str()));
        break;
    case XVT_CHG_TEXT_SEL:
        if (m->text)
            SetFieldSelection(m->text, c.selFirst, c.selLast);
        break;
    case XVT_CHG_COLORS: {
        auto back = c.colors.find(XVT_COLOR_BACK);
        if (back != c.colors.end())
            XmChangeColor(m->ctl, Pixel(back->second));
        auto fore = c.colors.find(XVT_COLOR_FORE);
        if (fore != c.colors.end())
            XtVaSetValues(m->ctl, XmNforeground, Pixel(fore->second), nullptr);
        break;
    }
    case XVT_CHG_FONT:
        if (XFontStruct *fs = LoadFont(w->font)) {
            XmFontList fl = XmFontListCreate(fs, const_cast<char *>(XmFONTLIST_DEFAULT_TAG));
            XtVaSetValues(m->ctl, XmNfontList, fl, nullptr);
            XmFontListFree(fl);
            FitCombo(w);
        }
        break;
    case XVT_CHG_FIRST_VISIBLE:
        if (w->type == WC_LBOX)
            XmListSetPos(m->ctl, c.firstVisible + 1);
        break;
    case XVT_CHG_ITEM_SHOWN:
        if (w->type == WC_LBOX && c.changedIndex >= 0 && (size_t)c.changedIndex < c.items.size()) {
            int top = 1, rows = 0, pos = c.changedIndex + 1;
            XtVaGetValues(m->ctl, XmNtopItemPosition, &top, XmNvisibleItemCount, &rows, nullptr);
            if (pos < top)
                XmListSetPos(m->ctl, pos);
            else if (rows > 0 && pos >= top + rows)
                XmListSetBottomPos(m->ctl, pos);
        }
        break;
    default:
        break;
    }
}

// --- Windows ---------------------------------------------------------------------------

bool IsTop(WINDOW w) {
    WINDOW p = w->parent;
    return !p || p->type == W_SCREEN || p->type == W_TASK || w->type == W_DOC || w->type == W_MODAL ||
           w->type == W_MODELESS || w->type == W_DBL || w->type == W_TASK;
}

void MakeGc(WINDOW w) {
    MWin *m = M(w);
    Drawable d = DrawableOf(w);
    if (!d || m->gc)
        return;
    m->gc = XCreateGC(dpy, d, 0, nullptr);
    XSetGraphicsExposures(dpy, m->gc, False);
    xvtBe->tools_changed(w);
}

// A scroll bar reports the user's action; its slider stays where the
// application puts it.
void SbarCb(Widget sb, XtPointer client, XtPointer call) {
    WINDOW win = static_cast<WINDOW>(client);
    auto *cbs = static_cast<XmScrollBarCallbackStruct *>(call);
    if (!xvt_win_is_valid(win) || !cbs)
        return;
    MWin *m = M(win);
    int type = m && sb == m->sbar[VSCROLL] ? VSCROLL : HSCROLL;
    EVENT ev{};
    ev.type = type == VSCROLL ? E_VSCROLL : E_HSCROLL;
    switch (cbs->reason) {
    case XmCR_DECREMENT: ev.v.scroll.what = SC_LINE_UP; break;
    case XmCR_INCREMENT: ev.v.scroll.what = SC_LINE_DOWN; break;
    case XmCR_PAGE_DECREMENT: ev.v.scroll.what = SC_PAGE_UP; break;
    case XmCR_PAGE_INCREMENT: ev.v.scroll.what = SC_PAGE_DOWN; break;
    case XmCR_DRAG: ev.v.scroll.what = SC_THUMBTRACK; break;
    case XmCR_VALUE_CHANGED:
    case XmCR_TO_TOP:
    case XmCR_TO_BOTTOM: ev.v.scroll.what = SC_THUMB; break;
    default: return;
    }
    ev.v.scroll.pos = xvt_coord(cbs->value);
    xvt_be_deliver(win, &ev);
    if (xvt_win_is_valid(win) && cbs->reason != XmCR_DRAG)
        xvtBe->sbar_changed(win, type);
}

void MakeSbar(WINDOW w, int type) {
    MWin *m = M(w);
    m->sbar[type] = XtVaCreateManagedWidget(type == VSCROLL ? "vbar" : "hbar", xmScrollBarWidgetClass, m->form,
                                            XmNorientation, type == VSCROLL ? XmVERTICAL : XmHORIZONTAL,
                                            XmNuserData, (XtPointer)w, nullptr);
    const char *const reasons[] = {XmNdecrementCallback, XmNincrementCallback, XmNpageDecrementCallback,
                                   XmNpageIncrementCallback, XmNdragCallback, XmNvalueChangedCallback,
                                   XmNtoTopCallback, XmNtoBottomCallback};
    for (const char *r : reasons)
        XtAddCallback(m->sbar[type], r, SbarCb, (XtPointer)w);
}

// Lays the form out: menu bar on top, scroll bars right and below, the
// client area in what is left.
void Attach(WINDOW w) {
    MWin *m = M(w);
    if (!m || !m->form)
        return;
    auto top = [&](Widget c) {
        if (m->menubar)
            XtVaSetValues(c, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, m->menubar, nullptr);
        else
            // No bar: forget the old one too, so that the form's layout never
            // walks an attachment to a bar that has been destroyed.
            XtVaSetValues(c, XmNtopAttachment, XmATTACH_FORM, XmNtopWidget, (Widget) nullptr, nullptr);
    };
    Widget v = m->sbar[VSCROLL], h = m->sbar[HSCROLL];
    top(m->area);
    if (v) {
        top(v);
        // Above the horizontal bar by its height, not attached to it: the
        // horizontal bar ends at the vertical one, and the form cannot
        // solve two bars attached to each other (the client area comes out
        // 1 x 1).
        Dimension below = 0;
        if (h)
            XtVaGetValues(h, XmNheight, &below, nullptr);
        XtVaSetValues(v, XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset,
                      (int)below, nullptr);
        XtVaSetValues(m->area, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, v, nullptr);
    }
    if (h) {
        XtVaSetValues(h, XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment,
                      v ? XmATTACH_WIDGET : XmATTACH_FORM, XmNrightWidget, v, nullptr);
        XtVaSetValues(m->area, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, h, nullptr);
    }
}

void MotifSbar(WINDOW w, int type) {
    if (type == HVSCROLL) {
        MotifCtlSbar(w);
        return;
    }
    MWin *m = M(w);
    if (!m || !m->sbar[type])
        return;
    const XvtSbar &s = w->sbar[type];
    int size = std::max(1, std::min(s.prop, s.max - s.min + s.prop));
    XtVaSetValues(m->sbar[type], XmNminimum, s.min, XmNmaximum, s.max + size, XmNsliderSize, size, XmNvalue, s.pos,
                  XmNpageIncrement, size, nullptr);
}

// A top window moved by the user or the window manager: its client area's
// place on the screen follows, so that the window can be put back there.
void ShellEvent(Widget shell, XtPointer client, XEvent *xe, Boolean *) {
    WINDOW win = static_cast<WINDOW>(client);
    if (xe->type == MapNotify && xvt_win_is_valid(win)) {
        TakeDialogFocus(win);
        return;
    }
    if (xe->type != ConfigureNotify || !xvt_win_is_valid(win) || !XtIsRealized(shell))
        return;
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(dpy, XtWindow(shell), RootWindow(dpy, DefaultScreen(dpy)), 0, 0, &x, &y, &child))
        return;
    RCT r = win->rect;
    r.right = xvt_coord((long)x + (r.right - r.left));
    r.bottom = xvt_coord((long)y + (r.bottom - r.top));
    r.left = xvt_coord(x);
    r.top = xvt_coord(y);
    xvt_be_resized(win, &r);
}

void MotifWinCreate(WINDOW w) {
    MWin *m = new MWin{};
    w->native = m;
    if (xvt_be_is_control(w)) {
        MotifCtlCreate(w);
        return;
    }
    if (w->type == W_PIXMAP) {
        m->pixmap = XCreatePixmap(dpy, RootWindow(dpy, DefaultScreen(dpy)), (unsigned)std::max<int>(1, w->rect.right),
                                  (unsigned)std::max<int>(1, w->rect.bottom), (unsigned)DefaultDepth(dpy, DefaultScreen(dpy)));
        MakeGc(w);
        XSetForeground(dpy, m->gc, Pixel(COLOR_WHITE));
        XFillRectangle(dpy, m->pixmap, m->gc, 0, 0, (unsigned)w->rect.right, (unsigned)w->rect.bottom);
        xvtBe->tools_changed(w);
        return;
    }
    Dimension width = (Dimension)std::max(1, w->rect.right - w->rect.left);
    Dimension height = (Dimension)std::max(1, w->rect.bottom - w->rect.top);
    if (IsTop(w)) {
        m->shell = XtVaAppCreateShell("xvtWindow", "QPK", topLevelShellWidgetClass, dpy, XmNtitle,
                                      w->title.c_str(), XmNx, (Position)w->rect.left, XmNy, (Position)w->rect.top,
                                      XmNmappedWhenManaged, False, XmNdeleteResponse, XmDO_NOTHING,
                                      XmNallowShellResize, True, XmNkeyboardFocusPolicy, XmPOINTER,
                                      XmNuserData, (XtPointer)w, nullptr);
        m->form = XtVaCreateManagedWidget("form", xmFormWidgetClass, m->shell, XmNuserData, (XtPointer)w, nullptr);
        m->area = XtVaCreateManagedWidget("area", xmDrawingAreaWidgetClass, m->form, XmNwidth, width, XmNheight,
                                          height, XmNmarginWidth, 0, XmNmarginHeight, 0, XmNtopAttachment,
                                          XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
                                          XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNtraversalOn, False,
                                          XmNresizePolicy, XmRESIZE_NONE, XmNuserData, (XtPointer)w, nullptr);
        XmAddWMProtocolCallback(m->shell, atomDelete, CloseCb, (XtPointer)w);
        XtAddEventHandler(m->shell, FocusChangeMask, False, ShellFocus, (XtPointer)w);
        XtAddEventHandler(m->shell, StructureNotifyMask, False, ShellEvent, (XtPointer)w);
        if (w->flags & WSF_VSCROLL)
            MakeSbar(w, VSCROLL);
        if (w->flags & WSF_HSCROLL)
            MakeSbar(w, HSCROLL);
        Attach(w);
        for (int type : {HSCROLL, VSCROLL})
            MotifSbar(w, type);
    } else {
        MWin *pm = M(w->parent);
        Widget parentArea = pm && pm->area ? pm->area : appShell;
        m->area = XtVaCreateWidget("child", xmDrawingAreaWidgetClass, parentArea, XmNx, (Position)w->rect.left,
                                   XmNy, (Position)w->rect.top, XmNwidth, width, XmNheight, height,
                                   XmNmarginWidth, 0, XmNmarginHeight, 0, XmNtraversalOn, False,
                                   XmNresizePolicy, XmRESIZE_NONE, XmNuserData, (XtPointer)w, nullptr);
    }
    // The crossings are for the application-wide event hook (tooltips
    // follow the pointer into and out of each window, a child inside its
    // parent included); the window's handler takes no event of theirs.
    XtAddEventHandler(m->area,
                      ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                          StructureNotifyMask | EnterWindowMask | LeaveWindowMask,
                      False, AreaEvent, (XtPointer)w);
    if (m->shell)
        XtRealizeWidget(m->shell);
    else if (XtIsRealized(XtParent(m->area)))
        XtRealizeWidget(m->area);
    MakeGc(w);
}

// Motif keeps an Xft draw for every window it has drawn a label or a text
// in, in one table it searches from end to end on each drawing and never
// empties when a widget goes: every window ever made would make drawing
// slower for the rest of the session. Its own entries of the table are
// given back just before a tree of ours goes (its destroy call-back runs
// while every window of the tree still exists). Where the library has no
// such table, nothing is done.
using XftDrawOf = void *(*)(Display *, Window);
using XftDrawGone = void (*)(Display *, Window, void *);

void ForgetXftDraws(Widget w) {
    static XftDrawOf drawOf = reinterpret_cast<XftDrawOf>(dlsym(RTLD_DEFAULT, "_XmXftDrawCreate"));
    static XftDrawGone gone = reinterpret_cast<XftDrawGone>(dlsym(RTLD_DEFAULT, "_XmXftDrawDestroy"));
    if (!drawOf || !gone || !XtIsWidget(w))
        return;
    if (XtIsRealized(w))
        if (void *draw = drawOf(XtDisplay(w), XtWindow(w)))
            gone(XtDisplay(w), XtWindow(w), draw);
    if (XtIsComposite(w)) {
        CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
        for (Cardinal i = 0; i < c->composite.num_children; i++)
            ForgetXftDraws(c->composite.children[i]);
    }
    for (Cardinal i = 0; i < w->core.num_popups; i++)
        ForgetXftDraws(w->core.popup_list[i]);
}

void ForgetXftDrawsCb(Widget w, XtPointer, XtPointer) { ForgetXftDraws(w); }

void DestroyTree(Widget w) {
    XtAddCallback(w, XtNdestroyCallback, ForgetXftDrawsCb, nullptr);
    XtDestroyWidget(w);
}

void MotifWinDestroy(WINDOW w) {
    MWin *m = M(w);
    if (!m)
        return;
    if (m->gc)
        XFreeGC(dpy, m->gc);
    if (m->pixmap)
        XFreePixmap(dpy, m->pixmap);
    if (m->shell)
        DestroyTree(m->shell);
    else if (m->area)
        DestroyTree(m->area);
    delete m;
    w->native = nullptr;
}

// Whether the top window w lies in is shown (or w lies in none).
bool TopShown(WINDOW w) {
    for (WINDOW p = w->parent; p; p = p->parent) {
        MWin *pm = M(p);
        if (pm && pm->shell)
            return p->visible;
    }
    return true;
}

void MotifShow(WINDOW w, bool visible) {
    MWin *m = M(w);
    if (!m || m->pixmap)
        return;
    if (m->shell) {
        if (visible)
            XtMapWidget(m->shell);
        else
            XtUnmapWidget(m->shell);
    } else if (m->area) {
        if (visible)
            XtManageChild(m->area);
        else
            XtUnmanageChild(m->area);
        if (visible)
            FitCombo(w);
        if (!m->ctl)
            MakeGc(w);
        // Controls and panes shown while their window is being built
        // reach the server with the window itself.
        if (!TopShown(w))
            return;
    }
    XFlush(dpy);
}

void MotifMove(WINDOW w) {
    MWin *m = M(w);
    if (!m || m->pixmap)
        return;
    Dimension width = (Dimension)std::max(1, w->rect.right - w->rect.left);
    Dimension height = (Dimension)std::max(1, w->rect.bottom - w->rect.top);
    if (m->shell) {
        XtVaSetValues(m->shell, XmNx, (Position)w->rect.left, XmNy, (Position)w->rect.top, nullptr);
        XtVaSetValues(m->area, XmNwidth, width, XmNheight, height, nullptr);
    } else {
        XtVaSetValues(m->area, XmNx, (Position)w->rect.left, XmNy, (Position)w->rect.top, XmNwidth, width,
                      XmNheight, height, nullptr);
    }
}

void MotifTitle(WINDOW w) {
    if (xvt_be_is_control(w)) {
        MotifCtlTitle(w);
        return;
    }
    MWin *m = M(w);
    if (m && m->shell)
        XtVaSetValues(m->shell, XmNtitle, w->title.c_str(), XmNiconName, w->title.c_str(), nullptr);
}

void MotifRaise(WINDOW w) {
    MWin *m = M(w);
    if (m && m->shell && XtIsRealized(m->shell))
        XRaiseWindow(dpy, XtWindow(m->shell));
    else if (m && m->area && XtIsRealized(m->area))
        XRaiseWindow(dpy, XtWindow(m->area));
}

void MotifEnable(WINDOW w) {
    MWin *m = M(w);
    if (m && m->area)
        XtSetSensitive(m->area, w->enabled);
}

void MotifFocus(WINDOW w) {
    Drawable d = DrawableOf(w);
    MWin *m = M(w);
    if (m && m->ctl) {
        XmProcessTraversal(m->text ? m->text : m->ctl, XmTRAVERSE_CURRENT);
        return;
    }
    XWindowAttributes a{};
    // Only a viewable window can take the focus (BadMatch otherwise).
    if (d && m && !m->pixmap && w->visible && XGetWindowAttributes(dpy, d, &a) && a.map_state == IsViewable)
        XSetInputFocus(dpy, d, RevertToParent, CurrentTime);
}

std::map<unsigned, Cursor> cursors;

void MotifCursor(WINDOW w) {
    MWin *m = M(w);
    if (!m || m->pixmap)
        return;
    Drawable d = DrawableOf(w);
    if (!d || (m->cursorWindow == d && m->cursorKind == w->cursor))
        return;
    unsigned shape = XC_left_ptr;
    switch (w->cursor) {
    case CURSOR_IBEAM: shape = XC_xterm; break;
    case CURSOR_CROSS: shape = XC_crosshair; break;
    case CURSOR_PLUS: shape = XC_plus; break;
    case CURSOR_WAIT: shape = XC_watch; break;
    case CURSOR_BACKGROUND: shape = XC_exchange; break;
    default: break;
    }
    Cursor &c = cursors[shape];
    if (!c)
        c = XCreateFontCursor(dpy, shape);
    XDefineCursor(dpy, d, c);
    m->cursorWindow = d;
    m->cursorKind = w->cursor;
}

void MotifTrap(WINDOW w) {
    Drawable d = DrawableOf(w);
    if (d && !M(w)->pixmap)
        XGrabPointer(dpy, d, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime);
}

void MotifRelease() {
    if (dpy)
        XUngrabPointer(dpy, CurrentTime);
}

void MotifBeep() {
    if (dpy)
        XBell(dpy, 0);
}

// --- Menus ----------------------------------------------------------------------------

struct PendingCommand {
    WINDOW win;
    unsigned long serial;
    long tag;
};

void DeliverCommand(XtPointer client, XtIntervalId *) {
    PendingCommand *pc = static_cast<PendingCommand *>(client);
    if (xvt_be_alive(pc->win, pc->serial)) {
        EVENT ev{};
        ev.type = E_COMMAND;
        ev.v.cmd.tag = pc->tag;
        xvt_be_deliver(pc->win, &ev);
    }
    delete pc;
}

// The command reaches the window once Motif is done with the menu: a
// handler that runs a modal loop (a dialog) must not run it inside the
// menu's own call-back, whose state the loop's events would disturb.
void MenuActivate(Widget w, XtPointer client, XtPointer) {
    long tag = (long)client;
    WINDOW win = nullptr;
    for (Widget p = w; p && !win; p = XtParent(p))
        win = WinOfWidget(p);
    // A check box item shows the application's mark, not the click's.
    if (XmIsToggleButton(w))
        XmToggleButtonSetState(w, !XmToggleButtonGetState(w), False);
    if (!win)
        return;
    XtAppAddTimeOut(app, 0, DeliverCommand, new PendingCommand{win, win->serial, tag});
}

std::string Label(const MENU_ITEM *it) { return it->text ? it->text : ""; }

// What each menu item is to show, and whether its widget shows it yet.
// An item of a pull-down that is not posted is only noted, and its widget
// set when the pull-down is about to be posted: every value set on a menu
// item costs a relayout of its menu and a focus query to the server, and a
// step greys and restores every entry of the bar's menus, which then costs
// nothing. Mnemonics reach an item only through its posted menu, and no
// item has an accelerator, so nothing acts on a widget that is behind.
struct ItemState {
    std::string label;
    bool enabled;
    bool checked;
    bool applied;
};
std::unordered_map<Widget, ItemState> &itemStates = *new std::unordered_map<Widget, ItemState>;
std::unordered_map<Widget, bool> &postedMenus = *new std::unordered_map<Widget, bool>;

void ForgetItem(Widget w, XtPointer, XtPointer) { itemStates.erase(w); }

// Gives the widget what its item is to show.
void ApplyItem(Widget item, ItemState &want) {
    XmString label = XmStringCreateLocalized(const_cast<char *>(want.label.c_str()));
    XmString shown = nullptr;
    Boolean sensitive = False;
    XtVaGetValues(item, XmNlabelString, &shown, XmNsensitive, &sensitive, nullptr);
    if (!shown || !XmStringCompare(label, shown))
        XtVaSetValues(item, XmNlabelString, label, nullptr);
    if (shown)
        XmStringFree(shown);
    XmStringFree(label);
    if ((sensitive != False) != want.enabled)
        XtSetSensitive(item, want.enabled);
    if (XtIsSubclass(item, xmToggleButtonWidgetClass) && (XmToggleButtonGetState(item) != False) != want.checked)
        XmToggleButtonSetState(item, want.checked, False);
    want.applied = true;
}

// A pull-down about to be posted gets the states noted for its items.
void ApplyNoted(Widget, XtPointer client, XtPointer) {
    Widget pull = (Widget)client;
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(pull, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    for (Cardinal k = 0; k < n; k++) {
        auto known = itemStates.find(kids[k]);
        if (known != itemStates.end() && !known->second.applied)
            ApplyItem(kids[k], known->second);
    }
}

void MenuMapped(Widget w, XtPointer, XtPointer) {
    postedMenus[w] = true;
    ApplyNoted(w, (XtPointer)w, nullptr);
}
void MenuUnmapped(Widget w, XtPointer, XtPointer) { postedMenus[w] = false; }
void ForgetMenu(Widget w, XtPointer, XtPointer) { postedMenus.erase(w); }

bool Posted(Widget pull) {
    auto it = postedMenus.find(pull);
    return it == postedMenus.end() || it->second;  // a pane not watched is set at once
}

// A pull-down of the menu bar whose items may be set late.
void WatchPulldown(Widget cascade, Widget pull) {
    postedMenus[pull] = false;
    XtAddCallback(cascade, XmNcascadingCallback, ApplyNoted, (XtPointer)pull);
    XtAddCallback(pull, XmNmapCallback, MenuMapped, nullptr);
    XtAddCallback(pull, XmNunmapCallback, MenuUnmapped, nullptr);
    XtAddCallback(pull, XmNdestroyCallback, ForgetMenu, nullptr);
}

void BuildItems(Widget parent, const MENU_ITEM *tree, WINDOW win, XtCallbackProc cb, bool bar) {
    for (const MENU_ITEM *it = tree; it && it->tag != 0; it++) {
        if (it->flags & MF_SEPARATOR) {
            if (!bar)
                XtVaCreateManagedWidget("sep", xmSeparatorWidgetClass, parent, XmNuserData, (XtPointer)win, nullptr);
            continue;
        }
        XmString label = XmStringCreateLocalized(const_cast<char *>(Label(it).c_str()));
        Widget item;
        char name[32];
        snprintf(name, sizeof name, "item%d", it->tag);
        if (it->child || bar) {
            Widget pull = nullptr;
            if (it->child) {
                pull = XmCreatePulldownMenu(parent, name, nullptr, 0);
                XtVaSetValues(pull, XmNuserData, (XtPointer)win, nullptr);
                BuildItems(pull, it->child, win, cb, false);
            }
            item = XtVaCreateManagedWidget(name, xmCascadeButtonWidgetClass, parent, XmNlabelString, label,
                                           XmNsubMenuId, pull, XmNuserData, (XtPointer)win, nullptr);
            if (!it->child)
                XtAddCallback(item, XmNactivateCallback, cb, (XtPointer)(long)it->tag);
            else if (cb == MenuActivate)
                WatchPulldown(item, pull);
        } else if (it->flags & MF_CHECKABLE) {
            item = XtVaCreateManagedWidget(name, xmToggleButtonWidgetClass, parent, XmNlabelString, label,
                                           XmNset, (it->flags & MF_CHECKED) ? XmSET : XmUNSET,
                                           XmNvisibleWhenOff, True, XmNuserData, (XtPointer)win, nullptr);
            XtAddCallback(item, XmNvalueChangedCallback, cb, (XtPointer)(long)it->tag);
        } else {
            item = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, parent, XmNlabelString, label,
                                           XmNuserData, (XtPointer)win, nullptr);
            XtAddCallback(item, XmNactivateCallback, cb, (XtPointer)(long)it->tag);
        }
        if (it->mkey > 0 && it->mkey < 128)
            XtVaSetValues(item, XmNmnemonic, (KeySym)it->mkey, nullptr);
        XtSetSensitive(item, (it->flags & MF_ENABLED) != 0);
        XmStringFree(label);
    }
}

// The shape of a tree as the widgets built from it have it: each item's
// kind and tag in order, a submenu's in brackets (a bar has no separators).
void AddShape(std::string &shape, const MENU_ITEM *tree, bool bar) {
    for (const MENU_ITEM *it = tree; it && it->tag != 0; it++) {
        if (it->flags & MF_SEPARATOR) {
            if (!bar)
                shape += '-';
            continue;
        }
        bool cascade = it->child || bar;
        shape += cascade ? (it->child ? 'c' : 'e') : (it->flags & MF_CHECKABLE) ? 't' : 'p';
        shape += std::to_string(it->tag);
        if (it->child) {
            shape += '(';
            AddShape(shape, it->child, false);
            shape += ')';
        }
    }
}

std::string MenuShape(const MENU_ITEM *tree) {
    std::string shape;
    AddShape(shape, tree, true);
    return shape;
}

// Sets the states and labels of widgets of the same shape in place: a
// menu that is open stays open.
void UpdateItems(Widget parent, const MENU_ITEM *tree, bool bar) {
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(parent, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    Cardinal k = 0;
    for (const MENU_ITEM *it = tree; it && it->tag != 0 && k < n; it++) {
        if ((it->flags & MF_SEPARATOR) && bar)
            continue;
        Widget item = kids[k++];
        if (it->flags & MF_SEPARATOR)
            continue;
        // Only what differs is set, and in a pull-down that is not posted
        // only noted.
        ItemState want{Label(it), (it->flags & MF_ENABLED) != 0, (it->flags & MF_CHECKED) != 0, false};
        auto known = itemStates.find(item);
        if (known == itemStates.end()) {
            XtAddCallback(item, XmNdestroyCallback, ForgetItem, nullptr);
            known = itemStates.emplace(item, want).first;
        } else if (known->second.label == want.label && known->second.enabled == want.enabled &&
                   known->second.checked == want.checked) {
            want.applied = known->second.applied;
        }
        known->second = want;
        if (!known->second.applied && (bar || Posted(parent)))
            ApplyItem(item, known->second);
        if (it->child) {
            Widget pull = nullptr;
            if (XtIsSubclass(item, xmCascadeButtonWidgetClass))
                XtVaGetValues(item, XmNsubMenuId, &pull, nullptr);
            if (pull)
                UpdateItems(pull, it->child, false);
        }
    }
}

void MotifMenuChanged(WINDOW w) {
    MWin *m = M(w);
    if (!m || !m->form)
        return;
    if (m->menubar && w->menu && MenuShape(w->menu) == m->menuShape) {
        UpdateItems(m->menubar, w->menu, true);
        return;
    }
    if (m->menubar) {
        // Out of the form's layout at once: destroyed only at the end of the
        // event's dispatch, it would still hold the top of the form while the
        // new bar is laid out, and the client area would go below both.
        // Outside a dispatch Xt frees it at once, so nothing may still name
        // it: the client area and the scroll bar are attached to the form
        // first.
        Widget old = m->menubar;
        m->menubar = nullptr;
        m->menuShape.clear();
        Attach(w);
        XtUnmanageChild(old);
        XtDestroyWidget(old);
    }
    if (w->menu) {
        m->menubar = XmCreateMenuBar(m->form, const_cast<char *>("menubar"), nullptr, 0);
        XtVaSetValues(m->menubar, XmNuserData, (XtPointer)w, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                      XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
        BuildItems(m->menubar, w->menu, w, MenuActivate, true);
        m->menuShape = MenuShape(w->menu);
        XtManageChild(m->menubar);
    }
    Attach(w);
}

// Modal loops end when done is set, or when the test watchdog runs out.
long watchdogMs = 0;
bool watchdogFired = false;

void WatchdogCb(XtPointer client, XtIntervalId *) { *static_cast<bool *>(client) = true; }

template <typename Done>
void ModalLoop(Done done) {
    modalRuns.emplace_back(nullptr, NextSerial());
    struct Pop {
        ~Pop() { modalRuns.pop_back(); }
    } pop;
    bool fired = false;
    XtIntervalId wd = 0;
    if (watchdogMs > 0)
        wd = XtAppAddTimeOut(app, (unsigned long)watchdogMs, WatchdogCb, &fired);
    while (!done() && !fired)
        XtAppProcessEvent(app, XtIMAll);
    if (fired)
        watchdogFired = true;
    else if (wd)
        XtRemoveTimeOut(wd);
}

long popupChoice = 0;
bool popupDone = false;

void PopupActivate(Widget w, XtPointer client, XtPointer) {
    popupChoice = (long)client;
    popupDone = true;
    if (XmIsToggleButton(w))
        XmToggleButtonSetState(w, !XmToggleButtonGetState(w), False);
}

void PopupUnmap(Widget, XtPointer client, XtPointer) { *static_cast<bool *>(client) = true; }

long MotifPopup(const MENU_ITEM *tree, WINDOW w, PNT pos) {
    MWin *m = M(w);
    if (!m || !m->area || !XtIsRealized(m->area))
        return 0;
    Widget menu = XmCreatePopupMenu(m->area, const_cast<char *>("popup"), nullptr, 0);
    XtVaSetValues(menu, XmNuserData, (XtPointer)w, nullptr);
    BuildItems(menu, tree, w, PopupActivate, false);
    Window child;
    int rx = 0, ry = 0;
    XTranslateCoordinates(dpy, XtWindow(m->area), RootWindow(dpy, DefaultScreen(dpy)), pos.h, pos.v, &rx, &ry, &child);
    XButtonPressedEvent be{};
    be.type = ButtonPress;
    be.x_root = rx;
    be.y_root = ry;
    be.button = Button3;
    XmMenuPosition(menu, &be);
    popupChoice = 0;
    popupDone = false;
    bool unmapped = false;
    XtAddCallback(XtParent(menu), XmNpopdownCallback, PopupUnmap, &unmapped);
    // A quick click has its release queued behind the press that posts the
    // menu, addressed to the window the press came to (which may be a
    // control inside w, not w itself): Motif would take it for a release
    // outside the menu and pop the menu down at once. That release ends the
    // click that posted the menu, which then stays up for the next click.
    // A release that comes later, once the menu is up, is caught on its way
    // to Motif (EndsPostingClick).
    XSync(dpy, False);
    XEvent release;
    bool released = false;
    while (XCheckTypedEvent(dpy, ButtonRelease, &release))
        released = true;
    popupsPosted++;
    postingClick = PostingClick{!released, XtLastTimestampProcessed(dpy), menu};
    XtManageChild(menu);
    ModalLoop([&] { return popupDone || unmapped; });
    postingClick = PostingClick{};
    // The item's activation may follow the menu's popdown.
    if (!popupDone) {
        XSync(dpy, False);
        ProcessAll();
    }
    XtRemoveCallback(XtParent(menu), XmNpopdownCallback, PopupUnmap, &unmapped);
    if (!unmapped)
        XtUnmanageChild(menu);
    XtDestroyWidget(menu);
    return popupDone ? popupChoice : 0;
}

// --- Timers ---------------------------------------------------------------------------

struct MTimer {
    long interval;
    XtIntervalId xt;
};
std::map<long, MTimer> mtimers;

void TimerCb(XtPointer client, XtIntervalId *) {
    long id = (long)client;
    auto it = mtimers.find(id);
    if (it == mtimers.end())
        return;
    it->second.xt = XtAppAddTimeOut(app, (unsigned long)it->second.interval, TimerCb, client);
    xvt_be_timer_tick(id);
}

bool MotifTimerStart(long id, long interval) {
    if (!app)
        return false;
    mtimers[id] = MTimer{interval, XtAppAddTimeOut(app, (unsigned long)interval, TimerCb, (XtPointer)id)};
    return true;
}

void MotifTimerStop(long id) {
    auto it = mtimers.find(id);
    if (it == mtimers.end())
        return;
    XtRemoveTimeOut(it->second.xt);
    mtimers.erase(it);
}

// --- Drawing ---------------------------------------------------------------------------

void MotifTools(WINDOW w) {
    MWin *m = M(w);
    if (!m || !m->gc)
        return;
    const DRAW_CTOOLS &t = w->tools;
    XSetFunction(dpy, m->gc, t.mode == M_XOR ? GXxor : GXcopy);
    XSetLineAttributes(dpy, m->gc, (unsigned)std::max<short>(0, t.pen.width), t.pen.style == P_SOLID ? LineSolid : LineOnOffDash,
                       CapButt, JoinMiter);
    if (w->clipOn) {
        XRectangle r{w->clip.left, w->clip.top, (unsigned short)std::max(0, w->clip.right - w->clip.left),
                     (unsigned short)std::max(0, w->clip.bottom - w->clip.top)};
        XSetClipRectangles(dpy, m->gc, 0, 0, &r, 1, Unsorted);
    } else {
        XSetClipMask(dpy, m->gc, None);
    }
    XFontStruct *f = LoadFont(w->font);
    if (f && f != m->font) {
        m->font = f;
        XSetFont(dpy, m->gc, f->fid);
    }
}

// The pixel drawn for colour c: in XOR mode the one that turns the window's
// inverting background (attribute 13009) into c and back.
unsigned long Ink(WINDOW w, COLOR c) {
    if (w->tools.mode != M_XOR)
        return Pixel(c);
    return Pixel(c) ^ Pixel((COLOR)xvt_vobj_get_attr(w, ATTR_XOR_BACK_COLOR));
}

void MotifClear(WINDOW w, COLOR c) {
    MWin *m = M(w);
    Drawable d = DrawableOf(w);
    if (!d || !m->gc)
        return;
    XSetFunction(dpy, m->gc, GXcopy);
    XSetForeground(dpy, m->gc, Pixel(c));
    XFillRectangle(dpy, d, m->gc, 0, 0, (unsigned)(w->rect.right - w->rect.left), (unsigned)(w->rect.bottom - w->rect.top));
    MotifTools(w);
}

void MotifRect(WINDOW w, const RCT *r) {
    MWin *m = M(w);
    Drawable d = DrawableOf(w);
    if (!d || !m->gc)
        return;
    unsigned width = (unsigned)(r->right - r->left), height = (unsigned)(r->bottom - r->top);
    if (w->tools.brush.pat == PAT_SOLID) {
        XSetForeground(dpy, m->gc, Ink(w, w->tools.brush.color));
        XFillRectangle(dpy, d, m->gc, r->left, r->top, width, height);
    }
    if (w->tools.pen.pat != PAT_HOLLOW && w->tools.pen.pat != PAT_NONE && w->tools.pen.width > 0 &&
        !(w->tools.mode == M_XOR && w->tools.brush.pat == PAT_SOLID)) {
        XSetForeground(dpy, m->gc, Ink(w, w->tools.pen.color));
        XDrawRectangle(dpy, d, m->gc, r->left, r->top, width - 1, height - 1);
    }
}

void MotifLine(WINDOW w, PNT a, PNT b) {
    MWin *m = M(w);
    Drawable d = DrawableOf(w);
    if (!d || !m->gc || w->tools.pen.pat == PAT_HOLLOW || w->tools.pen.pat == PAT_NONE)
        return;
    XSetForeground(dpy, m->gc, Ink(w, w->tools.pen.color));
    XDrawLine(dpy, d, m->gc, a.h, a.v, b.h, b.v);
}

void MotifText(WINDOW w, int x, int y, const char *text, int len) {
    MWin *m = M(w);
    Drawable d = DrawableOf(w);
    if (!d || !m->gc)
        return;
    XSetForeground(dpy, m->gc, Ink(w, w->tools.fore_color));
    bool opaque = w->tools.opaque_text && w->tools.mode == M_COPY;
    if (opaque)
        XSetBackground(dpy, m->gc, Pixel(w->tools.back_color));
    // In pieces that each fit one request of the server, however long the
    // text: a piece begins where the one before ended.
    XFontStruct *f = LoadFont(w->font);
    const int piece = 4096;
    for (int at = 0; at < len; at += piece) {
        int n = std::min(piece, len - at);
        if (opaque)
            XDrawImageString(dpy, d, m->gc, x, y, text + at, n);
        else
            XDrawString(dpy, d, m->gc, x, y, text + at, n);
        x += f ? XTextWidth(f, text + at, n) : n * 8;
        if (x > 32767)
            break;  // the rest lies beyond what a window shows
    }
}

int MotifTextWidth(WINDOW w, const char *text, int len) {
    XFontStruct *f = LoadFont(w->font);
    return f ? XTextWidth(f, text, len) : len * 8;
}

void MotifMetrics(const XvtFont *font, int *leading, int *ascent, int *descent) {
    XFontStruct *f = dpy ? LoadFont(*font) : nullptr;
    *leading = 0;
    *ascent = f ? f->ascent : 10;
    *descent = f ? f->descent : 3;
}

void MotifScroll(WINDOW w, const RCT *r, int dh, int dv) {
    MWin *m = M(w);
    Drawable d = DrawableOf(w);
    if (!d || !m->gc)
        return;
    XSetFunction(dpy, m->gc, GXcopy);
    XSetClipMask(dpy, m->gc, None);
    int sx = r->left + std::max(0, -dh), sy = r->top + std::max(0, -dv);
    int width = r->right - r->left - std::abs(dh), height = r->bottom - r->top - std::abs(dv);
    if (width > 0 && height > 0)
        XCopyArea(dpy, d, d, m->gc, sx, sy, (unsigned)width, (unsigned)height, sx + dh, sy + dv);
    MotifTools(w);
}

void MotifImage(WINDOW w, XVT_IMAGE im, const RCT *dr, const RCT *sr) {
    MWin *m = M(w);
    Drawable d = DrawableOf(w);
    if (!d || !m->gc)
        return;
    int width = std::min(dr->right - dr->left, sr->right - sr->left);
    int height = std::min(dr->bottom - dr->top, sr->bottom - sr->top);
    if (width <= 0 || height <= 0)
        return;
    Visual *vis = DefaultVisual(dpy, DefaultScreen(dpy));
    int depth = DefaultDepth(dpy, DefaultScreen(dpy));
    XImage *xi = XCreateImage(dpy, vis, (unsigned)depth, ZPixmap, 0, nullptr, (unsigned)width, (unsigned)height, 32, 0);
    if (!xi)
        return;
    xi->data = static_cast<char *>(calloc((size_t)xi->bytes_per_line, (size_t)height));
    if (!xi->data) {
        XDestroyImage(xi);
        return;
    }
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            PNT p{(short)(sr->top + y), (short)(sr->left + x)};
            COLOR c = xvt_image_get_pixel(im, p);
            if (im->format == XVT_IMAGE_CL8)
                c = xvt_image_get_clut(im, (short)c);
            XPutPixel(xi, x, y, Pixel(c));
        }
    XSetFunction(dpy, m->gc, GXcopy);
    XPutImage(dpy, d, m->gc, xi, 0, 0, dr->left, dr->top, (unsigned)width, (unsigned)height);
    XDestroyImage(xi);
    MotifTools(w);
}

void MotifPmapDraw(WINDOW w, WINDOW p, const RCT *dr, const RCT *sr) {
    MWin *m = M(w);
    Drawable d = DrawableOf(w), s = DrawableOf(p);
    if (!d || !s || !m->gc)
        return;
    int width = std::min(dr->right - dr->left, sr->right - sr->left);
    int height = std::min(dr->bottom - dr->top, sr->bottom - sr->top);
    if (width > 0 && height > 0)
        XCopyArea(dpy, s, d, m->gc, sr->left, sr->top, (unsigned)width, (unsigned)height, dr->left, dr->top);
}

// --- Boxes -----------------------------------------------------------------------------

int pressButton = -1;
int boxAnswer = -1;

void BoxButton(Widget, XtPointer client, XtPointer) { boxAnswer = (int)(long)client; }

struct BoxPress {
    Widget box;
    int button;
    bool fired;
};

void PressCb(XtPointer client, XtIntervalId *) {
    BoxPress *bp = static_cast<BoxPress *>(client);
    bp->fired = true;
    static const unsigned char children[] = {XmDIALOG_OK_BUTTON, XmDIALOG_CANCEL_BUTTON, XmDIALOG_HELP_BUTTON};
    Widget b = XmMessageBoxGetChild(bp->box, children[bp->button]);
    if (b && XtIsManaged(b)) {
        XmPushButtonCallbackStruct cbs{};
        cbs.reason = XmCR_ACTIVATE;
        XtCallCallbacks(b, XmNactivateCallback, &cbs);
    }
}

Widget BoxParent() {
    WINDOW task = xvt_be_task_window();
    MWin *m = M(task);
    return m && m->shell ? m->shell : appShell;
}

int MotifBox(int kind, const char *text, const char *b1, const char *b2, const char *b3) {
    if (!dpy)
        return xvt_be_recording.box(kind, text, b1, b2, b3);
    static const char *const titles[] = {"Note", "Error", "Message", "Question", "Fatal Error"};
    Arg args[4];
    int n = 0;
    XmString msg = XmStringCreateLtoR(const_cast<char *>(text), const_cast<char *>(XmFONTLIST_DEFAULT_TAG));
    XtSetArg(args[n], XmNmessageString, msg);
    n++;
    XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
    n++;
    XtSetArg(args[n], XmNuserData, (XtPointer) nullptr);
    n++;
    Widget box;
    char *name = const_cast<char *>(titles[kind]);
    if (kind == 1 || kind == 4)
        box = XmCreateErrorDialog(BoxParent(), name, args, (Cardinal)n);
    else if (kind == 3)
        box = XmCreateQuestionDialog(BoxParent(), name, args, (Cardinal)n);
    else
        box = XmCreateInformationDialog(BoxParent(), name, args, (Cardinal)n);
    XmStringFree(msg);
    XtVaSetValues(XtParent(box), XmNtitle, titles[kind], nullptr);
    const char *labels[3] = {kind == 3 ? b1 : "OK", kind == 3 ? b2 : nullptr, kind == 3 ? b3 : nullptr};
    if (kind == 3 && !labels[0])
        labels[0] = "OK";
    static const unsigned char children[] = {XmDIALOG_OK_BUTTON, XmDIALOG_CANCEL_BUTTON, XmDIALOG_HELP_BUTTON};
    for (int i = 0; i < 3; i++) {
        Widget b = XmMessageBoxGetChild(box, children[i]);
        if (!labels[i]) {
            XtUnmanageChild(b);
            continue;
        }
        XmString l = XmStringCreateLocalized(const_cast<char *>(labels[i]));
        XtVaSetValues(b, XmNlabelString, l, nullptr);
        XmStringFree(l);
        XtAddCallback(b, XmNactivateCallback, BoxButton, (XtPointer)(long)i);
    }
    boxAnswer = -1;
    XtManageChild(box);
    BoxPress bp{box, pressButton, false};
    XtIntervalId press = 0;
    if (pressButton >= 0) {
        press = XtAppAddTimeOut(app, 20, PressCb, &bp);
        pressButton = -1;
    }
    bool unanswered = kind != 3 && xvt_dm_is_unattended();
    if (unanswered) {
        // Nobody will press OK: the box is left once it is up, or after a
        // moment at most (a window manager may hold it back).
        bool late = false;
        XtIntervalId wait = XtAppAddTimeOut(app, 2000, WatchdogCb, &late);
        Widget shell = XtParent(box);
        ModalLoop([&] {
            XWindowAttributes a{};
            return late || boxAnswer >= 0 || !XtIsManaged(box) ||
                   (XtIsRealized(shell) && XGetWindowAttributes(dpy, XtWindow(shell), &a) &&
                    a.map_state == IsViewable);
        });
        if (!late)
            XtRemoveTimeOut(wait);
    } else {
        ModalLoop([&] { return boxAnswer >= 0 || !XtIsManaged(box); });
    }
    if (press && !bp.fired)
        XtRemoveTimeOut(press);
    XtDestroyWidget(XtParent(box));
    XSync(dpy, False);
    if (kind == 4 || unanswered)
        fprintf(stderr, "%s\n", text);
    return boxAnswer >= 0 ? boxAnswer : RESP_DEFAULT;
}

int fileStatus = -1;
std::string filePath;

void FileCb(Widget, XtPointer client, XtPointer call) {
    auto *cbs = static_cast<XmFileSelectionBoxCallbackStruct *>(call);
    if ((long)client == 0) {
        char *p = nullptr;
        if (cbs && cbs->value && XmStringGetLtoR(cbs->value, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &p) && p) {
            filePath = p;
            XtFree(p);
            fileStatus = FL_OK;
        } else {
            fileStatus = FL_BAD;
        }
    } else {
        fileStatus = FL_CANCEL;
    }
}

int MotifFileBox(bool save, const FILE_SPEC *fs, const char *msg, char *path, size_t size) {
    if (!dpy)
        return xvt_be_recording.file_box(save, fs, msg, path, size);
    Widget box = XmCreateFileSelectionDialog(BoxParent(), const_cast<char *>(save ? "save" : "open"), nullptr, 0);
    XtVaSetValues(XtParent(box), XmNtitle, msg, nullptr);
    XtVaSetValues(box, XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, nullptr);
    if (fs->dir.path[0]) {
        XmString dir = XmStringCreateLocalized(const_cast<char *>(fs->dir.path));
        XtVaSetValues(box, XmNdirectory, dir, nullptr);
        XmStringFree(dir);
    }
    XtUnmanageChild(XmFileSelectionBoxGetChild(box, XmDIALOG_HELP_BUTTON));
    XtAddCallback(box, XmNokCallback, FileCb, (XtPointer)0);
    XtAddCallback(box, XmNcancelCallback, FileCb, (XtPointer)1);
    fileStatus = -1;
    XtManageChild(box);
    ModalLoop([&] { return fileStatus >= 0 || !XtIsManaged(box); });
    XtDestroyWidget(XtParent(box));
    if (fileStatus != FL_OK)
        return fileStatus == FL_BAD ? FL_BAD : FL_CANCEL;
    if (filePath.size() >= size)
        return FL_BAD;
    memcpy(path, filePath.c_str(), filePath.size() + 1);
    return FL_OK;
}

// --- Clipboard -----------------------------------------------------------------------

std::string owned;
bool owning = false;

Boolean ConvertCb(Widget, Atom *, Atom *target, Atom *type, XtPointer *value, unsigned long *length, int *format) {
    if (*target == atomTargets) {
        Atom *t = reinterpret_cast<Atom *>(XtMalloc(4 * sizeof(Atom)));
        t[0] = atomTargets;
        t[1] = XA_STRING;
        t[2] = atomUtf8;
        t[3] = atomText;
        *type = XA_ATOM;
        *value = t;
        *length = 4;
        *format = 32;
        return True;
    }
    if (*target != XA_STRING && *target != atomUtf8 && *target != atomText)
        return False;
    char *copy = XtMalloc((Cardinal)owned.size() + 1);
    memcpy(copy, owned.data(), owned.size());
    *type = *target == atomText ? XA_STRING : *target;
    *value = copy;
    *length = owned.size();
    *format = 8;
    return True;
}

void LoseCb(Widget, Atom *) {
    owning = false;
    owned.clear();
}

void StampCb(Widget, XtPointer client, XEvent *xe, Boolean *) {
    if (xe->type == PropertyNotify)
        *static_cast<Time *>(client) = xe->xproperty.time;
}

// A server time stamp, from a property change on our own window.
Time ServerTime() {
    Time t = CurrentTime;
    XtAddEventHandler(appShell, PropertyChangeMask, False, StampCb, &t);
    unsigned char none = 0;
    XChangeProperty(dpy, XtWindow(appShell), atomTimestamp, XA_INTEGER, 8, PropModeAppend, &none, 0);
    long until = Now() + 1000;
    while (t == CurrentTime && Now() < until) {
        XSync(dpy, False);
        XEvent xe;
        if (XCheckTypedWindowEvent(dpy, XtWindow(appShell), PropertyNotify, &xe))
            XtDispatchEvent(&xe);
    }
    XtRemoveEventHandler(appShell, PropertyChangeMask, False, StampCb, &t);
    return t;
}

bool MotifCbPut(const char *data, long size) {
    if (!dpy)
        return xvt_be_recording.cb_put(data, size);
    owned.assign(data, (size_t)size);
    owning = XtOwnSelection(appShell, atomClipboard, ServerTime(), ConvertCb, LoseCb, nullptr);
    return owning;
}

struct Fetch {
    bool done = false;
    std::string text;
    bool ok = false;
};
Fetch *fetch = nullptr;

void GotCb(Widget, XtPointer, Atom *, Atom *type, XtPointer value, unsigned long *length, int *format) {
    if (fetch && !fetch->done) {
        fetch->done = true;
        if (value && *type != XT_CONVERT_FAIL && *type != None && *format == 8) {
            fetch->text.assign(static_cast<char *>(value), *length);
            fetch->ok = true;
        }
    }
    XtFree(static_cast<char *>(value));
}

char *MotifCbGet(long *size) {
    if (!dpy)
        return xvt_be_recording.cb_get(size);
    std::string text;
    // Another client may have taken the selection since: Xt must hear of it
    // first, or it answers from its own record of the owner.
    XSync(dpy, False);
    XEvent clear;
    while (XCheckTypedEvent(dpy, SelectionClear, &clear))
        XtDispatchEvent(&clear);
    if (owning && XGetSelectionOwner(dpy, atomClipboard) == XtWindow(appShell)) {
        text = owned;
    } else {
        Fetch f;
        fetch = &f;
        XtGetSelectionValue(appShell, atomClipboard, XA_STRING, GotCb, nullptr, ServerTime());
        // Bounded: a client that never answers costs at most this long.
        long until = Now() + 3000;
        while (!f.done && Now() < until) {
            if (XtAppPending(app))
                XtAppProcessEvent(app, XtIMAll);
            else {
                XFlush(dpy);
                struct timespec ts{0, 2000000};
                nanosleep(&ts, nullptr);
            }
        }
        fetch = nullptr;
        if (!f.ok)
            return nullptr;
        text.swap(f.text);
    }
    char *copy = static_cast<char *>(malloc(text.size() + 1));
    if (!copy)
        return nullptr;
    memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    *size = (long)text.size();
    return copy;
}

// A modal dialog takes the user's input from the other windows (an Xt
// grab, which goes with the dialog's widgets) until it is gone.
bool MotifModal(WINDOW dlg, unsigned long serial) {
    MWin *m = M(dlg);
    if (m && m->shell)
        XtAddGrab(m->shell, True, False);
    modalRuns.emplace_back(dlg, serial);
    struct Pop {
        ~Pop() { modalRuns.pop_back(); }
    } pop;
    bool fired = false;
    XtIntervalId wd = 0;
    if (watchdogMs > 0)
        wd = XtAppAddTimeOut(app, (unsigned long)watchdogMs, WatchdogCb, &fired);
    while (xvt_be_alive(dlg, serial) && !fired && !xvt_be_loop_end) {
        xvt_be_flush_updates();
        XFlush(dpy);
        if (!xvt_be_alive(dlg, serial))
            break;
        XtAppProcessEvent(app, XtIMAll);
    }
    if (fired)
        watchdogFired = true;
    else if (wd)
        XtRemoveTimeOut(wd);
    if (!xvt_be_alive(dlg, serial))
        return true;
    if (m && m->shell)
        XtRemoveGrab(m->shell);
    return false;
}

// The size Motif prefers for a widget of the class with a one-line label:
// its height, or for a vertical scroll bar its width. Asked once per kind
// of a widget made and destroyed again, never shown.
long PreferredSize(long attr) {
    static std::map<long, long> known;
    auto it = known.find(attr);
    if (it != known.end())
        return it->second;
    if (!appShell)
        return 0;
    XmString label = XmStringCreateLocalized(const_cast<char *>("Xg"));
    Widget w = nullptr;
    switch (attr) {
    case ATTR_CTL_BUTTON_HEIGHT:
        w = XtVaCreateWidget("probe", xmPushButtonWidgetClass, appShell, XmNlabelString, label, nullptr);
        break;
    case ATTR_CTL_CHECKBOX_HEIGHT:
        w = XtVaCreateWidget("probe", xmToggleButtonWidgetClass, appShell, XmNlabelString, label, nullptr);
        break;
    case ATTR_CTL_STATIC_TEXT_HEIGHT:
        w = XtVaCreateWidget("probe", xmLabelWidgetClass, appShell, XmNlabelString, label, nullptr);
        break;
    case ATTR_CTL_EDIT_HEIGHT:
        w = XtVaCreateWidget("probe", xmTextFieldWidgetClass, appShell, nullptr);
        break;
    case ATTR_CTL_HSCROLL_HEIGHT:
    case ATTR_CTL_VSCROLL_WIDTH:
        w = XtVaCreateWidget("probe", xmScrollBarWidgetClass, appShell, XmNorientation,
                             attr == ATTR_CTL_VSCROLL_WIDTH ? XmVERTICAL : XmHORIZONTAL, nullptr);
        break;
    default:
        break;
    }
    XmStringFree(label);
    if (!w)
        return 0;
    XtWidgetGeometry pref{};
    XtQueryGeometry(w, nullptr, &pref);
    Dimension width = pref.width, height = pref.height;
    if (!(pref.request_mode & CWWidth) || !(pref.request_mode & CWHeight))
        XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    XtDestroyWidget(w);
    long size = attr == ATTR_CTL_VSCROLL_WIDTH ? width : height;
    known[attr] = size;
    return size;
}

// The window manager's frame around a mapped top window (w's own when it
// has one, else the first that is mapped): left, right, top and bottom, as
// the manager announces them (_NET_FRAME_EXTENTS) or as its reparenting
// shows them; all 0 without a window manager or a mapped top window.
struct FrameExtents {
    long left = 0, right = 0, top = 0, bottom = 0;
};

bool MeasureFrame(Widget shell, FrameExtents *fe) {
    if (!shell || !XtIsRealized(shell))
        return false;
    Window win = XtWindow(shell);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, win, &a) || a.map_state != IsViewable)
        return false;
    Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", True);
    if (extents != None) {
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(dpy, win, extents, 0, 4, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
                Success &&
            data && type == XA_CARDINAL && format == 32 && n == 4) {
            const long *v = reinterpret_cast<const long *>(data);
            *fe = FrameExtents{v[0], v[1], v[2], v[3]};
            XFree(data);
            return true;
        }
        if (data)
            XFree(data);
    }
    // The frame is the ancestor that is a child of the root window.
    Window root = 0, parent = 0, *children = nullptr, frame = win;
    unsigned int count = 0;
    for (Window at = win; XQueryTree(dpy, at, &root, &parent, &children, &count); at = parent) {
        if (children)
            XFree(children);
        if (!parent || parent == root)
            break;
        frame = parent;
    }
    if (frame == win) {
        *fe = FrameExtents{};
        return true;
    }
    XWindowAttributes f{};
    int x = 0, y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(dpy, frame, &f) || !XTranslateCoordinates(dpy, win, frame, 0, 0, &x, &y, &child))
        return false;
    fe->left = x;
    fe->top = y;
    fe->right = std::max(0, f.width - a.width - x);
    fe->bottom = std::max(0, f.height - a.height - y);
    return true;
}

FrameExtents MeasuredFrame(WINDOW w) {
    FrameExtents fe;
    if (!dpy)
        return fe;
    // Only windows shown are asked (one round trip each): a window built
    // and not yet shown is never mapped.
    if (w && w->visible && M(w) && MeasureFrame(M(w)->shell, &fe))
        return fe;
    for (WINDOW top : xvt_be_windows())
        if (top->visible && M(top) && MeasureFrame(M(top)->shell, &fe))
            return fe;
    return FrameExtents{};
}

long MotifNativeAttr(WINDOW w, long attr) {
    switch (attr) {
    case ATTR_CTL_BUTTON_HEIGHT:
    case ATTR_CTL_CHECKBOX_HEIGHT:
    case ATTR_CTL_STATIC_TEXT_HEIGHT:
    case ATTR_CTL_EDIT_HEIGHT:
    case ATTR_CTL_HSCROLL_HEIGHT:
    case ATTR_CTL_VSCROLL_WIDTH:
        return PreferredSize(attr);
    case ATTR_CASCADE_STEP:
        return 20;
    case ATTR_FRAME_WIDTH:
    case ATTR_DOCFRAME_WIDTH:
        return MeasuredFrame(w).left;
    case ATTR_FRAME_HEIGHT:
        return MeasuredFrame(w).bottom;
    case ATTR_TITLE_HEIGHT: {
        FrameExtents fe = MeasuredFrame(w);
        return std::max(0L, fe.top - fe.bottom);
    }
    case ATTR_SMALL_TITLE_HEIGHT:
        return 0;
    case ATTR_X_DISPLAY:
        return (long)dpy;
    case ATTR_NATIVE_WINDOW:
        return w ? (long)DrawableOf(w) : 0;
    case ATTR_X_WIDGET:
        return w && M(w) ? (long)(M(w)->area ? M(w)->area : M(w)->shell) : (long)appShell;
    case ATTR_DISPLAY_TYPE:
        return dpy ? 5 : 0;
    default:
        return 0;
    }
}

}  // namespace

const XvtBackEnd xvt_be_motif = {
    "motif", MotifOpen, MotifRun, MotifPending, MotifClose, MotifWinCreate, MotifWinDestroy, MotifShow,
    MotifMove, MotifTitle, MotifRaise, MotifEnable, MotifFocus, MotifCursor, MotifTrap, MotifRelease,
    MotifBeep, MotifMenuChanged, MotifSbar, MotifPopup, MotifTimerStart, MotifTimerStop, MotifClear, MotifRect,
    MotifLine, MotifText, MotifTextWidth, MotifMetrics, MotifTools, MotifScroll, MotifImage, MotifPmapDraw,
    MotifBox, MotifFileBox, MotifCbPut, MotifCbGet, MotifNativeAttr, MotifCtlChanged, MotifModal,
};

void *xvt_motif_display(void) { return dpy; }
void *xvt_motif_app_context(void) { return app; }

// --- The test seam on Motif ---------------------------------------------------------------

extern bool xvtKeepRecording;
void xvt_rec_press_box_button(int n);

void xvt_test_set_watchdog(long ms) { watchdogMs = ms > 0 ? ms : 0; }

void xvt_test_press_box_button(int n) {
    if (xvtBe == &xvt_be_motif && dpy)
        pressButton = n;
    else
        xvt_rec_press_box_button(n);
}

bool xvt_test_open_motif(void) {
    xvtKeepRecording = false;
    char name[] = "qpk-test";
    char *argv[] = {name, nullptr};
    if (!MotifOpen(1, argv, nullptr))
        return false;
    xvtBe = &xvt_be_motif;
    return true;
}

void xvt_test_run_for(long ms) {
    if (!dpy)
        return;
    long until = Now() + ms;
    while (Now() < until) {
        XFlush(dpy);
        if (XtAppPending(app)) {
            XtAppProcessEvent(app, XtIMAll);
            continue;
        }
        xvt_be_flush_updates();
        if (XtAppPending(app))
            continue;
        struct timespec ts{0, 1000000};
        nanosleep(&ts, nullptr);
    }
    xvt_be_flush_updates();
    XSync(dpy, False);
    ProcessAll();
}

static void PointerTo(WINDOW win, PNT p) {
    Drawable d = DrawableOf(win);
    if (!d)
        return;
    Window child;
    int rx = 0, ry = 0;
    XTranslateCoordinates(dpy, d, RootWindow(dpy, DefaultScreen(dpy)), p.h, p.v, &rx, &ry, &child);
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), rx, ry, CurrentTime);
    XSync(dpy, False);
}

void xvt_test_x_key(WINDOW win, unsigned long keysym) {
    if (!dpy || !xvt_win_is_valid(win))
        return;
    PointerTo(win, PNT{(short)((win->rect.bottom - win->rect.top) / 2), (short)((win->rect.right - win->rect.left) / 2)});
    xvt_test_run_for(20);
    ::KeyCode kc = XKeysymToKeycode(dpy, keysym);
    XTestFakeKeyEvent(dpy, kc, True, CurrentTime);
    XTestFakeKeyEvent(dpy, kc, False, CurrentTime);
    XSync(dpy, False);
}

void xvt_test_x_click(WINDOW win, PNT p, int button, bool dbl) {
    if (!dpy || !xvt_win_is_valid(win))
        return;
    PointerTo(win, p);
    unsigned b = button == XVT_BUTTON_RIGHT ? 3 : button == XVT_BUTTON_THIRD ? 2 : 1;
    for (int i = 0; i < (dbl ? 2 : 1); i++) {
        XTestFakeButtonEvent(dpy, b, True, CurrentTime);
        XTestFakeButtonEvent(dpy, b, False, CurrentTime);
        XSync(dpy, False);
    }
}

void xvt_test_x_delete_window(WINDOW win) {
    MWin *m = xvt_win_is_valid(win) ? M(win) : nullptr;
    if (!dpy || !m || !m->shell)
        return;
    XEvent xe{};
    xe.xclient.type = ClientMessage;
    xe.xclient.window = XtWindow(m->shell);
    xe.xclient.message_type = atomProtocols;
    xe.xclient.format = 32;
    xe.xclient.data.l[0] = (long)atomDelete;
    xe.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, XtWindow(m->shell), False, NoEventMask, &xe);
    XSync(dpy, False);
}

static Widget FindItem(Widget parent, const char *name) {
    if (!parent || !XtIsComposite(parent))
        return nullptr;
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(parent, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; i++) {
        if (strcmp(XtName(kids[i]), name) == 0)
            return kids[i];
        Widget sub = nullptr;
        if (XmIsCascadeButton(kids[i]))
            XtVaGetValues(kids[i], XmNsubMenuId, &sub, nullptr);
        if (Widget found = FindItem(sub, name))
            return found;
    }
    return nullptr;
}

static void ClickWidget(Widget w) {
    Window child;
    int rx = 0, ry = 0;
    Dimension wd = 0, ht = 0;
    XtVaGetValues(w, XmNwidth, &wd, XmNheight, &ht, nullptr);
    XTranslateCoordinates(dpy, XtWindow(w), RootWindow(dpy, DefaultScreen(dpy)), wd / 2, ht / 2, &rx, &ry, &child);
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), rx, ry, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
}

void xvt_test_x_menu_activate(WINDOW win, short tag) {
    MWin *m = xvt_win_is_valid(win) ? M(win) : nullptr;
    if (!dpy || !m || !m->menubar)
        return;
    char name[32];
    snprintf(name, sizeof name, "item%d", tag);
    Widget item = FindItem(m->menubar, name);
    if (!item)
        return;
    // The cascade that holds the item: its pulldown's posting button.
    Widget pull = XtParent(item);
    Widget cascade = nullptr;
    if (pull != m->menubar) {
        WidgetList kids = nullptr;
        Cardinal n = 0;
        XtVaGetValues(m->menubar, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
        for (Cardinal i = 0; i < n && !cascade; i++) {
            Widget sub = nullptr;
            if (XmIsCascadeButton(kids[i]))
                XtVaGetValues(kids[i], XmNsubMenuId, &sub, nullptr);
            if (sub == pull)
                cascade = kids[i];
        }
    }
    if (cascade) {
        ClickWidget(cascade);
        xvt_test_run_for(150);
    }
    if (XtIsRealized(item) && XtIsManaged(item)) {
        ClickWidget(item);
        xvt_test_run_for(150);
    }
    // A menu still posted (the item could not be chosen) is taken down.
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, XK_Escape), True, CurrentTime);
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, XK_Escape), False, CurrentTime);
    XSync(dpy, False);
    xvt_test_run_for(50);
}

unsigned long xvt_test_x_pixel(WINDOW win, PNT p) {
    Drawable d = xvt_win_is_valid(win) ? DrawableOf(win) : 0;
    if (!dpy || !d)
        return 0;
    XSync(dpy, False);
    XImage *xi = XGetImage(dpy, d, p.h, p.v, 1, 1, AllPlanes, ZPixmap);
    if (!xi)
        return 0;
    unsigned long pixel = XGetPixel(xi, 0, 0);
    XDestroyImage(xi);
    return Rgb(pixel);
}

std::string xvt_test_x_wm_title(WINDOW win) {
    MWin *m = xvt_win_is_valid(win) ? M(win) : nullptr;
    if (!dpy || !m || !m->shell)
        return "";
    XTextProperty tp{};
    std::string title;
    if (XGetWMName(dpy, XtWindow(m->shell), &tp) && tp.value) {
        title.assign(reinterpret_cast<char *>(tp.value), tp.nitems);
        XFree(tp.value);
    }
    return title;
}

bool xvt_test_x_is_mapped(WINDOW win) {
    Drawable d = xvt_win_is_valid(win) ? DrawableOf(win) : 0;
    if (!dpy || !d)
        return false;
    XSync(dpy, False);
    XWindowAttributes a{};
    return XGetWindowAttributes(dpy, d, &a) && a.map_state == IsViewable;
}
