// The LiteClue shell: class record, the watch list, the rest timer and the
// drawing of the tip. Each watched widget carries an event handler and a
// destroy call-back with the shell as client data; both are removed when the
// widget stops being watched or the shell goes, so neither side is left
// pointing at the other.
#define _CONST_X_STRING
#include "platform/widgets/liteclue.h"

#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
#include <X11/StringDefs.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Find hands out pointers to these records inside the vector, so such a pointer is good until the
// next push_back or erase.
struct Entry {
    Widget widget;
    std::string text;
    bool sensitive;
};

// Kept behind a pointer because Xt allocates the widget record as raw memory and copies it
// bytewise in XtSetValues; members with constructors cannot live directly in such a record.
struct Priv {
    std::vector<Entry> entries;
    XtIntervalId timer = 0;
    Widget pending = nullptr;  // the widget the timer waits for
    Widget shown = nullptr;    // the widget whose tip is up
    std::string text;          // what is drawn
};

}  // namespace

struct XcgLiteCluePart {
    XFontStruct *font;
    Pixel foreground;
    int waitPeriod;
    GC gc;
    Priv *priv;
};

// The parts must follow the superclass chain in this order, as Xt and the superclasses reach their
// own fields by offset.
struct _XcgLiteClueRec {
    CorePart core;
    CompositePart composite;
    ShellPart shell;
    OverrideShellPart override;
    XcgLiteCluePart clue;
};

struct XcgLiteClueClassPart {
    int unused;
};

struct _XcgLiteClueClassRec {
    CoreClassPart core_class;
    CompositeClassPart composite_class;
    ShellClassPart shell_class;
    OverrideShellClassPart override_shell_class;
    XcgLiteClueClassPart liteclue_class;
};

namespace {

const int kPad = 3;
// Adding and removing the handler use this same mask. Removal with fewer bits would leave Watch
// registered for the rest.
const EventMask kWatch = EnterWindowMask | LeaveWindowMask | ButtonPressMask | PointerMotionMask;

// Gives null for a null widget or one of another class, which the public functions and the
// handlers turn into a plain return.
XcgLiteClueWidget Clue(Widget w) {
    return w && XtIsSubclass(w, xcgLiteClueWidgetClass) ? reinterpret_cast<XcgLiteClueWidget>(w) : nullptr;
}

Entry *Find(XcgLiteClueWidget c, Widget w) {
    for (Entry &e : c->clue.priv->entries)
        if (e.widget == w)
            return &e;
    return nullptr;
}

// Clears the id together with the widget, so that a later call cannot remove a timer that is
// already gone.
void CancelTimer(XcgLiteClueWidget c) {
    Priv *p = c->clue.priv;
    if (p->timer)
        XtRemoveTimeOut(p->timer);
    p->timer = 0;
    p->pending = nullptr;
}

void PopDown(XcgLiteClueWidget c) {
    Priv *p = c->clue.priv;
    if (!p->shown)
        return;
    // Cleared even when the shell is being destroyed; in that case just the XtPopdown call is left
    // out.
    p->shown = nullptr;
    if (!c->core.being_destroyed)
        XtPopdown(reinterpret_cast<Widget>(c));
}

// Forgets w as the widget waited for or shown.
void Quiet(XcgLiteClueWidget c, Widget w) {
    Priv *p = c->clue.priv;
    // A wait or a tip that belongs to another widget is left running.
    if (p->pending == w)
        CancelTimer(c);
    if (p->shown == w)
        PopDown(c);
}

// Sizes the shell to the text and places it by the pointer. With a 60 pixel text, ascent 11 and
// descent 3 the tip is 66 by 20. For a pointer at (1270, 1000) on a 1280 by 1024 screen, x = 1278
// is pulled back to 1212, and y = 1020 would overrun the bottom, so the tip goes above the pointer
// at 972.
void Show(XcgLiteClueWidget c, const Entry &e) {
    Widget shell = reinterpret_cast<Widget>(c);
    Display *dpy = XtDisplay(shell);
    XFontStruct *f = c->clue.font;
    // Without a font the size is estimated: 13 pixels of height and 6 for each byte, so "Open"
    // gives 30 by 19 with the padding.
    int ascent = f ? f->ascent : 10, descent = f ? f->descent : 3;
    int tw = f ? XTextWidth(f, e.text.data(), (int)e.text.size()) : 6 * (int)e.text.size();
    // Xt positions are signed 16-bit values, hence the cap on the width of a very long text.
    int width = std::min(tw + 2 * kPad, 32767), height = ascent + descent + 2 * kPad;
    Window root, child;
    int rx = 0, ry = 0, wx, wy;
    unsigned mask;
    XQueryPointer(dpy, RootWindowOfScreen(XtScreen(shell)), &root, &child, &rx, &ry, &wx, &wy, &mask);
    Screen *scr = XtScreen(shell);
    // The offset keeps the pointer off the tip. A tip popping up beneath it would send the watched
    // widget a LeaveNotify, and Watch would take the tip down at once.
    int x = rx + 8, y = ry + 20;
    x = std::max(0, std::min(x, WidthOfScreen(scr) - width - 2));
    if (y + height + 2 > HeightOfScreen(scr))
        y = std::max(0, ry - height - 8);
    // The text is copied for ExposeClue, which may run long after this call, when the entry may
    // have been changed or erased.
    c->clue.priv->text = e.text;
    c->clue.priv->shown = e.widget;
    XtConfigureWidget(shell, (Position)x, (Position)y, (Dimension)width, (Dimension)height, c->core.border_width);
    XtPopup(shell, XtGrabNone);
    // XtPopup realizes the shell when needed, so from here on there is a window to raise and
    // clear.
    XRaiseWindow(dpy, XtWindow(shell));
    // Clearing with exposures on makes the server send an Expose, so the new text is drawn even if
    // the shell was already up at the same size.
    XClearArea(dpy, XtWindow(shell), 0, 0, 0, 0, True);
}

// Runs once the pointer has rested long enough. The timer is spent by now, so its id is dropped
// before any return; the entry is looked up again, and its sensitivity and text are judged as they
// are now, not as they were when the wait began.
void Fire(XtPointer client, XtIntervalId *) {
    XcgLiteClueWidget c = reinterpret_cast<XcgLiteClueWidget>(client);
    Priv *p = c->clue.priv;
    Widget w = p->pending;
    p->timer = 0;
    p->pending = nullptr;
    Entry *e = w ? Find(c, w) : nullptr;
    if (!e || !e->sensitive || e->text.empty() || !XtIsRealized(w) || w->core.being_destroyed)
        return;
    Show(c, *e);
}

// Event handler of a watched widget. With a wait of 500 ms, motion at 0 and again at 300 puts the
// tip up at 800. After a button press has taken the tip down, the next motion starts a new wait.
void Watch(Widget w, XtPointer client, XEvent *ev, Boolean *) {
    XcgLiteClueWidget c = Clue(static_cast<Widget>(client));
    if (!c || c->core.being_destroyed)
        return;
    Priv *p = c->clue.priv;
    switch (ev->type) {
    case EnterNotify:
    case MotionNotify:
        // Motion under a tip that is already up must not start another wait for the same widget.
        if (p->shown == w)
            return;
        // The pointer moved: the rest starts again.
        if (p->timer)
            XtRemoveTimeOut(p->timer);
        p->pending = w;
        // A wait of zero or less becomes 1 ms; a negative value cast to unsigned long would be an
        // enormous delay.
        p->timer = XtAppAddTimeOut(XtWidgetToApplicationContext(w), (unsigned long)std::max(1, c->clue.waitPeriod),
                                   Fire, c);
        break;
    case LeaveNotify:
    case ButtonPress:
        Quiet(c, w);
        break;
    default:
        break;
    }
}

// Destroy call-back of a watched widget. Its handler and call-back go with the widget itself, so
// dropping the wait, the tip and the entry is enough.
void Gone(Widget w, XtPointer client, XtPointer) {
    XcgLiteClueWidget c = Clue(static_cast<Widget>(client));
    if (!c || !c->clue.priv)
        return;
    Quiet(c, w);
    auto &v = c->clue.priv->entries;
    v.erase(std::remove_if(v.begin(), v.end(), [w](const Entry &e) { return e.widget == w; }), v.end());
}

// Gadgets have no window of their own: they keep an entry (and its
// sensitivity) but never show a tip.
void Unwatch(XcgLiteClueWidget c, Widget w) {
    if (w->core.being_destroyed)
        return;
    // Mirrors the test in XcgLiteClueAddWidget: a gadget was given no event handler, so there is
    // none to take away.
    if (XtIsWidget(w))
        XtRemoveEventHandler(w, kWatch, False, Watch, c);
    XtRemoveCallback(w, XtNdestroyCallback, Gone, c);
}

// --- Class methods ----------------------------------------------------------------------

void MakeGc(XcgLiteClueWidget c) {
    // The GC comes from Xt's shared pool and must be treated as read-only. Without a font GCFont
    // stays out of the mask, since v.font would be uninitialized.
    XGCValues v;
    XtGCMask mask = GCForeground | GCBackground;
    v.foreground = c->clue.foreground;
    v.background = c->core.background_pixel;
    if (c->clue.font) {
        v.font = c->clue.font->fid;
        mask |= GCFont;
    }
    c->clue.gc = XtGetGC(reinterpret_cast<Widget>(c), mask, &v);
}

void InitializeClue(Widget, Widget nw, ArgList, Cardinal *) {
    XcgLiteClueWidget c = reinterpret_cast<XcgLiteClueWidget>(nw);
    c->clue.priv = new Priv;
    // X refuses windows of zero size. Show sets the real size before the tip appears.
    if (c->core.width == 0)
        c->core.width = 1;
    if (c->core.height == 0)
        c->core.height = 1;
    MakeGc(c);
}

void DestroyClue(Widget w) {
    XcgLiteClueWidget c = reinterpret_cast<XcgLiteClueWidget>(w);
    // The timer holds the shell as client data, so it has to go before the record does. Unwatch
    // then needs the entries, which is why priv is deleted after the loop.
    CancelTimer(c);
    for (Entry &e : c->clue.priv->entries)
        Unwatch(c, e.widget);
    delete c->clue.priv;
    c->clue.priv = nullptr;
    XtReleaseGC(w, c->clue.gc);
}

void ExposeClue(Widget w, XEvent *, Region) {
    XcgLiteClueWidget c = reinterpret_cast<XcgLiteClueWidget>(w);
    const std::string &t = c->clue.priv->text;
    int ascent = c->clue.font ? c->clue.font->ascent : 10;
    // The y coordinate is the baseline: padding plus ascent, 3 + 11 = 14 for an ascent of 11. The
    // fallback ascent has to match the one in Show.
    XDrawString(XtDisplay(w), XtWindow(w), c->clue.gc, kPad, kPad + ascent, t.data(), (int)t.size());
}

// A new GC is needed when the font or a colour changes, and returning True makes Xt redraw the
// window. A new wait period needs neither, as Watch reads it whenever it starts a timer.
Boolean SetValuesClue(Widget old, Widget, Widget nw, ArgList, Cardinal *) {
    XcgLiteClueWidget o = reinterpret_cast<XcgLiteClueWidget>(old), c = reinterpret_cast<XcgLiteClueWidget>(nw);
    if (o->clue.font == c->clue.font && o->clue.foreground == c->clue.foreground &&
        o->core.background_pixel == c->core.background_pixel)
        return False;
    XtReleaseGC(old, o->clue.gc);
    MakeGc(c);
    return True;
}

#define OFF(field) XtOffsetOf(struct _XcgLiteClueRec, clue.field)
XtResource resources[] = {
    {XtNfont, XtCFont, XtRFontStruct, sizeof(XFontStruct *), OFF(font), XtRString, (XtPointer)XtDefaultFont},
    {XtNforeground, XtCForeground, XtRPixel, sizeof(Pixel), OFF(foreground), XtRString,
     (XtPointer)XtDefaultForeground},
    {XgcNwaitPeriod, XgcCWaitPeriod, XtRInt, sizeof(int), OFF(waitPeriod), XtRImmediate, (XtPointer)500},
};
#undef OFF

}  // namespace

// Initialize, destroy and set_values are chained by Xt, so the methods here deal with this class's
// own part and leave the shell parts to the superclasses.
static _XcgLiteClueClassRec xcgLiteClueClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&overrideShellClassRec),
        /* class_name */ "XcgLiteClue",
        /* widget_size */ sizeof(_XcgLiteClueRec),
        /* class_initialize */ nullptr,
        /* class_part_initialize */ nullptr,
        /* class_inited */ False,
        /* initialize */ InitializeClue,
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
        /* destroy */ DestroyClue,
        /* resize */ XtInheritResize,
        /* expose */ ExposeClue,
        /* set_values */ SetValuesClue,
        /* set_values_hook */ nullptr,
        /* set_values_almost */ XtInheritSetValuesAlmost,
        /* get_values_hook */ nullptr,
        /* accept_focus */ nullptr,
        /* version */ XtVersion,
        /* callback_private */ nullptr,
        /* tm_table */ nullptr,
        /* query_geometry */ nullptr,
        /* display_accelerator */ nullptr,
        /* extension */ nullptr,
    },
    {
        /* geometry_manager */ XtInheritGeometryManager,
        /* change_managed */ XtInheritChangeManaged,
        /* insert_child */ XtInheritInsertChild,
        /* delete_child */ XtInheritDeleteChild,
        /* extension */ nullptr,
    },
    {/* extension */ nullptr},
    {/* extension */ nullptr},
    {0},
};

WidgetClass xcgLiteClueWidgetClass = reinterpret_cast<WidgetClass>(&xcgLiteClueClassRec);

// The last argument is ignored. A null text gives an empty entry, which is watched but shows no
// tip; size 3 with "Save" keeps "Sav".
void XcgLiteClueAddWidget(Widget shell, Widget w, const char *text, int size, int) {
    XcgLiteClueWidget c = Clue(shell);
    if (!c || !w || w->core.being_destroyed)
        return;
    std::string t;
    if (text) {
        size_t n = size > 0 ? strnlen(text, (size_t)size) : strlen(text);
        t.assign(text, n);
    }
    if (Entry *e = Find(c, w)) {
        e->text = std::move(t);
        // A tip on screen still carries the old text, so it is taken down. A running wait is kept,
        // and Fire will show the new text.
        if (c->clue.priv->shown == w)
            PopDown(c);
        return;
    }
    c->clue.priv->entries.push_back(Entry{w, std::move(t), true});
    if (XtIsWidget(w))
        XtAddEventHandler(w, kWatch, False, Watch, c);
    XtAddCallback(w, XtNdestroyCallback, Gone, c);
}

void XcgLiteClueDeleteWidget(Widget shell, Widget w) {
    XcgLiteClueWidget c = Clue(shell);
    if (!c || !w || !Find(c, w))
        return;
    // Done while the entry still exists, so that no timer or tip outlives it.
    Quiet(c, w);
    Unwatch(c, w);
    auto &v = c->clue.priv->entries;
    v.erase(std::remove_if(v.begin(), v.end(), [w](const Entry &e) { return e.widget == w; }), v.end());
}

void XcgLiteClueSetSensitive(Widget shell, Widget w, Boolean sensitive) {
    XcgLiteClueWidget c = Clue(shell);
    Entry *e = c ? Find(c, w) : nullptr;
    if (!e)
        return;
    e->sensitive = sensitive;
    // Switching off also ends a wait or a tip in progress. Switching on starts nothing by itself;
    // the next enter or motion event does.
    if (!sensitive)
        Quiet(c, w);
}

Boolean XcgLiteClueGetSensitive(Widget shell, Widget w) {
    XcgLiteClueWidget c = Clue(shell);
    Entry *e = c ? Find(c, w) : nullptr;
    return e && e->sensitive ? True : False;
}
