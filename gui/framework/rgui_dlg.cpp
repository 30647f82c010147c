// Dialogs from the UID resource file: the registered application name that
// names the file, fetching named widget trees, compound-string resources,
// the registry of open dialogs with their handler and context, modal and
// modeless creation, the walk that wires every control to the dialog's
// handler, size changes, the window manager's close request, and the modal
// file and directory selection.
//
// The resource file is kept open between fetches (reopened when the name or
// the display changes) and closed by rgui_res_close or rgui_app_free_name.
#include "gui/framework/rgui.h"

#include <Mrm/MrmPublic.h>
#include <X11/Shell.h>
#include <Xm/ArrowB.h>
#include <Xm/FileSB.h>
#include <Xm/List.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/widgets/listtree.h"
#include "platform/widgets/tabbook.h"
#include "platform/xvt/xvt.h"
#include "support/path.h"

// ---- names --------------------------------------------------------------------

namespace {

// The decimal number at p up to the end of its digits; -1 when it is none
// or does not fit the event's 16-bit control id.
int Number(const char *p) {
    // Anything but a leading digit counts as no number, so a negative result means no id was
    // found.
    if (*p < '0' || *p > '9')
        return -1;
    long v = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        v = v * 10 + (*p - '0');
        // The limit is tested after every digit, so v never passes 327679 and cannot overflow,
        // however long the run of digits is.
        if (v > 32767)
            return -1;
    }
    return (int)v;
}

}  // namespace

// The id is the number after the last underscore, or, when that part does not start with a digit,
// the number in the part before it. "control_12000_12005" gives 12005 and "item_7_label" gives 7.
// A name with no such number gives -1.
int rgui_control_id_from_name(const char *name) {
    if (!name)
        return -1;
    std::string s(name);
    size_t us = s.rfind('_');
    if (us == std::string::npos)
        return -1;
    // When the underscore ends the name, this reads the string's terminating null, which is no
    // digit, so "item_7_" still gives 7.
    if (s[us + 1] >= '0' && s[us + 1] <= '9')
        return Number(s.c_str() + us + 1);
    s.resize(us);
    us = s.rfind('_');
    if (us == std::string::npos)
        return -1;
    return Number(s.c_str() + us + 1);
}

// ---- application name and resources ---------------------------------------------

namespace {

// A strdup copy owned here and null until a name is registered; release it with free.
char *appName;

// The three fields are set and cleared together: a non-null h means that the file at path is open
// for dpy.
struct Hierarchy {
    MrmHierarchy h = nullptr;
    Display *dpy = nullptr;
    std::string path;
} hier;

void Report(unsigned long id, const std::string &text) { xvt_errmsg_report(SEV_WARNING, id, text.c_str()); }

// The open hierarchy of NAME.uid in the program's directory for dpy; null
// after a message when it cannot be had.
MrmHierarchy OpenHierarchy(Display *dpy) {
    if (!appName) {
        Report(RGUI_MSG_RESOURCE, "No application name registered for the resource file");
        return nullptr;
    }
    std::string file = std::string(appName) + ".uid";
    char *joined = relpath(nullptr, nullptr, file.c_str());
    // A null or empty result from relpath falls back to the bare file name.
    std::string path = joined && *joined ? joined : file;
    free(joined);
    // Comparing the path is what notices a new application name, since rgui_app_register_name
    // leaves the open file alone.
    if (hier.h && hier.dpy == dpy && hier.path == path)
        return hier.h;
    // This also clears dpy and path, so after a failed open nothing is kept and the next fetch
    // tries again.
    rgui_res_close();
    MrmInitialize();
    char *names[] = {const_cast<char *>(path.c_str())};
    if (MrmOpenHierarchyPerDisplay(dpy, 1, names, nullptr, &hier.h) != MrmSUCCESS) {
        hier.h = nullptr;
        Report(RGUI_MSG_RESOURCE, "Cannot open the resource file " + path);
        return nullptr;
    }
    hier.dpy = dpy;
    hier.path = path;
    return hier.h;
}

// Walks the tree and gives each one-of-many toggle the radio call-back with its parent as client
// data. It runs on every fetched tree, apart from the dialog wiring in WireControls, which adds
// the value-changed call-back to the same toggles.
void WireRadioButtons(Widget w) {
    if (XmIsToggleButton(w)) {
        unsigned char type = 0;
        XtVaGetValues(w, XmNindicatorType, &type, nullptr);
        if (type == XmONE_OF_MANY)
            XtAddCallback(w, XmNdisarmCallback, rgui_radiobutton_callback, XtParent(w));
    } else if (XtIsComposite(w)) {
        WidgetList kids = nullptr;
        Cardinal n = 0;
        XtVaGetValues(w, XtNchildren, &kids, XtNnumChildren, &n, nullptr);
        for (Cardinal i = 0; i < n; i++)
            WireRadioButtons(kids[i]);
    }
}

}  // namespace

// A null or empty name keeps the earlier registration. The result is the caller's own pointer, not
// the stored copy.
const char *rgui_app_register_name(const char *name) {
    if (name && *name) {
        free(appName);
        appName = strdup(name);
    }
    return name;
}

const char *rgui_app_get_registered_name(void) { return appName; }

// The value is handed back unchanged and plays no part in the release. Later fetches fail with a
// message until a name is registered again.
long rgui_app_free_name(long value) {
    free(appName);
    appName = nullptr;
    rgui_res_close();
    return value;
}

// May be called with nothing open. Resetting the whole record keeps the same hierarchy from being
// closed twice.
void rgui_res_close(void) {
    if (hier.h)
        MrmCloseHierarchy(hier.h);
    hier = Hierarchy{};
}

// The result is the parent whether or not the fetch worked; the fetched widget comes only through
// *out, which is null after a failure. Callers must therefore test *out. With a null out nothing
// is fetched.
Widget rgui_res_get_widget(Widget parent, const char *name, Widget *out) {
    if (out)
        *out = nullptr;
    if (!parent)
        return nullptr;
    if (!out || !name)
        return parent;
    MrmHierarchy h = OpenHierarchy(XtDisplayOfObject(parent));
    if (!h)
        return parent;
    // Mrm creates the fetched widget unmanaged, so callers can wire and place it before it shows.
    Widget w = nullptr;
    MrmType cls = 0;
    if (MrmFetchWidget(h, const_cast<char *>(name), parent, &w, &cls) != MrmSUCCESS || !w) {
        Report(RGUI_MSG_RESOURCE, std::string("The resource file has no ") + name);
        return parent;
    }
    *out = w;
    WireRadioButtons(w);
    return parent;
}

// The resource must be of compound-string type, because the value is read straight into an
// XmString. The text belongs to the caller, who releases it with XtFree; null means there was no
// value or no conversion.
char *rgui_res_get_string_resource(Widget w, const char *resource) {
    if (!w || !resource)
        return nullptr;
    XmString s = nullptr;
    XtVaGetValues(w, resource, &s, nullptr);
    if (!s)
        return nullptr;
    char *text = (char *)XmCvtXmStringToCT(s);
    XmStringFree(s);
    return text;
}

// A null text leaves the resource as it is. Browse relies on this to keep the file box's own
// values for a label, directory or file it was not given.
void rgui_res_set_string_resource(Widget w, const char *resource, const char *text) {
    if (!w || !resource || !text)
        return;
    XmString s = XmStringCreateLocalized(const_cast<char *>(text));
    if (!s)
        return;
    XtVaSetValues(w, resource, s, nullptr);
    XmStringFree(s);
}

// ---- the registry -----------------------------------------------------------------

namespace {

// Slots are cleared, never removed, so indexes stay valid while handlers add
// and remove dialogs; lookups always rescan.
std::vector<rgui_dialog_t *> registry;

// Takes the first cleared slot, and the vector grows only when none is free.
void Register(rgui_dialog_t *d) {
    for (auto &slot : registry)
        if (!slot) {
            slot = d;
            return;
        }
    registry.push_back(d);
}

void Unregister(rgui_dialog_t *d) {
    for (auto &slot : registry)
        if (slot == d)
            slot = nullptr;
}

}  // namespace

// The index holds as long as the dialog is registered; afterwards another dialog may take the
// slot. Not found is the largest size_t, so test the result before indexing with it.
size_t rgui_dialog_registry_slot(Widget dialog) {
    for (size_t i = 0; i < registry.size(); i++)
        if (registry[i] && registry[i]->dialog == dialog)
            return i;
    return (size_t)-1;
}

// The argument is only compared, never followed, so this may be asked about a dialog that is
// already destroyed, as rgui_tab_create_dialog does after the modal run.
rgui_dialog_t *rgui_dialog_find(Widget dialog) {
    if (!dialog)
        return nullptr;
    for (rgui_dialog_t *d : registry)
        if (d && d->dialog == dialog)
            return d;
    return nullptr;
}

// The record is looked up for every event, so a handler or context replaced between two events
// applies from the next one. Events for a dialog that is not registered are dropped.
void rgui_dialog_send_event(Widget dialog, rgui_event_t *ev) {
    rgui_dialog_t *d = rgui_dialog_find(dialog);
    if (!d || !d->handler || !ev)
        return;
    ev->context = d->context;
    // The handler may destroy the dialog and with it free d, so d must not be used after this
    // call.
    d->handler(dialog, ev);
}

// A null handler is ignored. The dialog is returned even when it has no record, so the result does
// not tell whether the handler changed.
Widget rgui_dialog_set_event_handler(Widget dialog, rgui_event_handler_t handler) {
    rgui_dialog_t *d = rgui_dialog_find(dialog);
    if (d && handler)
        d->handler = handler;
    return dialog;
}

// The record is left to DestroyCallback, which sends M_DESTROY and then frees it. Called during
// event dispatch, Xt puts the destruction off until that dispatch ends.
void rgui_dialog_destroy(Widget dialog) {
    if (dialog)
        XtDestroyWidget(dialog);
}

int rgui_dialog_get_resource_id(Widget dialog) {
    rgui_dialog_t *d = rgui_dialog_find(dialog);
    return d ? d->resource_id : -1;
}

// Only stores the limits; nothing is resized here. ConfigureHandler applies them at the next size
// change, and only when both are above zero.
Widget rgui_dialog_set_minimum_width_and_height(Widget dialog, int width, int height) {
    if (!dialog)
        return nullptr;
    if (rgui_dialog_t *d = rgui_dialog_find(dialog)) {
        d->min_width = width;
        d->min_height = height;
    }
    return dialog;
}

// ---- call-backs -----------------------------------------------------------------

namespace {

// A widget whose name holds no number is reported with id -1. The event lives on this stack frame,
// so a handler must not keep its address.
void SendControl(Widget dialog, Widget w, int detail, intptr_t item) {
    rgui_event_t ev{};
    ev.type = M_CONTROL;
    ev.id = (int16_t)rgui_control_id_from_name(XtName(w));
    ev.control = w;
    ev.detail = detail;
    ev.item = item;
    rgui_dialog_send_event(dialog, &ev);
}

// Differs from rgui_dialog_send_event in that the widget shown to the handler and the dialog that
// owns the record may be two: a close request can pass the shell as the first.
void SendPlain(Widget to, Widget dialog, int type) {
    rgui_dialog_t *d = rgui_dialog_find(dialog);
    if (!d || !d->handler)
        return;
    rgui_event_t ev{};
    ev.type = type;
    ev.context = d->context;
    d->handler(to, &ev);
}

}  // namespace

void rgui_dialog_control_callback(Widget w, XtPointer client, XtPointer) {
    if (client)
        SendControl((Widget)client, w, 0, 0);
}

// Detail 1 marks the default action, a double click or its key equivalent; 0 marks a change of
// selection.
void rgui_dialog_list_callback(Widget w, XtPointer client, XtPointer call) {
    if (!client || !call)
        return;
    auto *cb = static_cast<XmListCallbackStruct *>(call);
    SendControl((Widget)client, w, cb->reason == XmCR_DEFAULT_ACTION ? 1 : 0, 0);
}

// The item is the first highlighted node's pointer carried as an integer, or 0 when nothing is
// highlighted.
void rgui_dialog_tree_click_callback(Widget w, XtPointer client, XtPointer call) {
    if (!client)
        return;
    auto *cb = static_cast<ListTreeMultiReturnStruct *>(call);
    intptr_t item = cb && cb->count > 0 && cb->items ? (intptr_t)cb->items[0] : 0;
    SendControl((Widget)client, w, 0, item);
}

void rgui_dialog_tree_double_click_callback(Widget w, XtPointer client, XtPointer call) {
    if (!client)
        return;
    auto *cb = static_cast<ListTreeActivateStruct *>(call);
    SendControl((Widget)client, w, 1, cb ? (intptr_t)cb->item : 0);
}

void rgui_dialog_notebook_callback(Widget w, XtPointer client, XtPointer) {
    if (!client)
        return;
    // The item is the page number as the book counts it, from 1; rgui_tab_get_sel takes 1 off the
    // same value to get a tab index.
    SendControl((Widget)client, w, (int32_t)(intptr_t)XcgTabBookGetActivePageWidget(w),
                (intptr_t)XcgTabBookGetActivePage(w));
}

namespace {

// The order matters: M_DESTROY goes out while the record is still registered, so the handler gets
// its context and can look the dialog up. Only then is the slot cleared and the record freed.
// Records are freed nowhere else, so d outlives the handler's call.
void DestroyCallback(Widget w, XtPointer, XtPointer) {
    rgui_dialog_t *d = rgui_dialog_find(w);
    if (!d)
        return;
    SendPlain(w, w, M_DESTROY);
    Unregister(d);
    free(d);
}

// The call-back sits on the shell. If the shell is itself the registered dialog, w serves;
// otherwise the dialog comes as client data and the handler receives the shell as its widget. What
// closing means is left to the handler.
void CloseCallback(Widget w, XtPointer client, XtPointer) {
    Widget dialog = rgui_dialog_find(w) ? w : (Widget)client;
    SendPlain(w, dialog, M_CLOSE);
}

void ConfigureHandler(Widget w, XtPointer client, XEvent *ev, Boolean *dispatch) {
    *dispatch = True;
    Widget dialog = (Widget)client;
    // The handler is installed with a very wide event mask, so everything except a size or
    // position change of the dialog's own window is dropped here.
    if (ev->type != ConfigureNotify || ev->xconfigure.window != XtWindow(dialog))
        return;
    rgui_dialog_t *d = rgui_dialog_find(dialog);
    if (!d)
        return;
    int width = ev->xconfigure.width, height = ev->xconfigure.height;
    // With a minimum of 300 by 200, an event of 250 by 220 is rewritten to 300 by 220, the handler
    // is told that size, and further dispatch of the event stops.
    if (d->min_width > 0 && d->min_height > 0) {
        bool raised = false;
        if (width < d->min_width)
            width = d->min_width, raised = true;
        if (height < d->min_height)
            height = d->min_height, raised = true;
        if (raised) {
            ev->xconfigure.width = width;
            ev->xconfigure.height = height;
            *dispatch = False;
        }
    }
    rgui_event_t e{};
    // M_SIZE has no field of its own for the height: it travels in id, the width in width.
    e.type = M_SIZE;
    e.id = (int16_t)height;
    e.width = (uint16_t)width;
    rgui_dialog_send_event(w, &e);
}

void WireControls(Widget w, Widget dialog) {
    // The kinds of control are tested before the general composite case, which only descends. A
    // control is thus wired once, by the first test that fits.
    if (XmIsPushButton(w) || XmIsArrowButton(w)) {
        XtAddCallback(w, XmNactivateCallback, rgui_dialog_control_callback, dialog);
    } else if (XmIsToggleButton(w)) {
        XtAddCallback(w, XmNvalueChangedCallback, rgui_dialog_control_callback, dialog);
    } else if (XmIsText(w) || XmIsTextField(w)) {
        // All three reasons share one call-back, so the handler gets the same M_CONTROL with
        // detail 0 for the activate key, for gaining focus and for each edit, including text set
        // by the program.
        for (const char *cb : {XmNactivateCallback, XmNfocusCallback, XmNvalueChangedCallback})
            XtAddCallback(w, cb, rgui_dialog_control_callback, dialog);
    } else if (XmIsList(w)) {
        unsigned char policy = 0;
        XtVaGetValues(w, XmNselectionPolicy, &policy, nullptr);
        // A list calls only the selection call-back that belongs to its policy. For a policy not
        // named here nothing is added, not even the default action.
        const char *cb = policy == XmSINGLE_SELECT     ? XmNsingleSelectionCallback
                         : policy == XmMULTIPLE_SELECT ? XmNmultipleSelectionCallback
                         : policy == XmEXTENDED_SELECT ? XmNextendedSelectionCallback
                         : policy == XmBROWSE_SELECT   ? XmNbrowseSelectionCallback
                                                       : nullptr;
        if (cb) {
            XtAddCallback(w, cb, rgui_dialog_list_callback, dialog);
            XtAddCallback(w, XmNdefaultActionCallback, rgui_dialog_list_callback, dialog);
        }
    } else if (XtClass(w) == xcgTabBookWidgetClass) {
        // The book has child widgets, so it must be caught before the composite case. The walk
        // stops here: its pages are dialogs that wire their own controls.
        XtAddCallback(w, XtNnewPageCallback, rgui_dialog_notebook_callback, dialog);
    } else if (XtIsComposite(w)) {
        WidgetList kids = nullptr;
        Cardinal n = 0;
        XtVaGetValues(w, XtNchildren, &kids, XtNnumChildren, &n, nullptr);
        for (Cardinal i = 0; i < n; i++)
            WireControls(kids[i], dialog);
    } else if (XtClass(w) == listtreeWidgetClass) {
        XtAddCallback(w, XtNhighlightCallback, rgui_dialog_tree_click_callback, dialog);
        XtAddCallback(w, XtNactivateCallback, rgui_dialog_tree_double_click_callback, dialog);
    }
}

// Fetches rgui_dlg_<rid> and registers it; null when it cannot be had.
// *unmanaged is set when the record could not be made.
Widget FetchAndRegister(Widget parent, int rid, rgui_event_handler_t handler, uint32_t flags, void *context,
                        bool *recorded) {
    *recorded = false;
    // For rid 12000 the name is "rgui_dlg_12000"; prefix, sign and digits of a 32-bit int fit well
    // within the buffer.
    char name[32];
    snprintf(name, sizeof name, "%s_%d", "rgui_dlg", rid);
    Widget dialog = nullptr;
    rgui_res_get_widget(parent, name, &dialog);
    if (!dialog)
        return nullptr;
    // The record comes from calloc because DestroyCallback releases it with free. Without a record
    // the dialog is still returned, but *recorded stays false and both creators hand it back
    // unwired and unmanaged.
    auto *d = static_cast<rgui_dialog_t *>(calloc(1, sizeof(rgui_dialog_t)));
    if (!d)
        return dialog;
    *d = rgui_dialog_t{dialog, handler, flags, context, rid, 0, 0};
    Register(d);
    // The registry's destroy call-back goes first, so the context entry
    // (dropped by its own destroy call-back) is still there during M_DESTROY.
    XtAddCallback(dialog, XtNdestroyCallback, DestroyCallback, nullptr);
    rgui_window_set_context(dialog, context);
    *recorded = true;
    return dialog;
}

// The client data is a flag in some caller's stack frame, so the call-back must be removed before
// that frame ends unless the widget is gone.
void NoteDestroyed(Widget, XtPointer client, XtPointer) { *static_cast<bool *>(client) = true; }

// Dispatches the application's events until w is unmanaged or destroyed;
// true when it was destroyed.
bool RunModal(Widget w) {
    bool destroyed = false;
    XtAddCallback(w, XtNdestroyCallback, NoteDestroyed, &destroyed);
    XtAppContext app = XtWidgetToApplicationContext(w);
    Display *dpy = XtDisplayOfObject(w);
    // The flag is tested first because a destroyed widget can no longer be asked whether it is
    // managed.
    while (!destroyed && XtIsManaged(w)) {
        // Releases a pointer frozen by a synchronous grab, which would otherwise hold back the
        // pointer events this loop waits for.
        XAllowEvents(dpy, SyncPointer, CurrentTime);
        XEvent ev;
        // Events for all of the application's windows pass through here, so a handler can open
        // another modal dialog, whose loop then runs inside this one.
        XtAppNextEvent(app, &ev);
        XtDispatchEvent(&ev);
    }
    if (!destroyed)
        XtRemoveCallback(w, XtNdestroyCallback, NoteDestroyed, &destroyed);
    return destroyed;
}

// Returns only when the dialog is unmanaged or destroyed. The pointer may then name a widget that
// no longer exists, so check it with rgui_dialog_find before using it.
Widget CreateModal(Widget parent, int rid, rgui_event_handler_t handler, uint32_t flags, void *context) {
    bool recorded = false;
    Widget dialog = FetchAndRegister(parent, rid, handler, flags, context, &recorded);
    if (!dialog || !recorded)
        return dialog;
    // The dialog opens 50 pixels right of and below its parent's corner: a parent at 100, 80 puts
    // it at 150, 130.
    rgui_rect_t pr;
    if (parent && rgui_window_get_outer_rect(parent, &pr))
        rgui_window_move(dialog, pr.left + 50, pr.top + 50);
    // Done before M_CREATE, so controls the handler adds are not reached by this walk and need
    // their own call-backs; rgui_tab_create adds the one for its book itself.
    WireControls(dialog, dialog);
    XtAddEventHandler(dialog, 0xFFFFFF, True, ConfigureHandler, dialog);
    // A handler may destroy its dialog at any event; outside event dispatch
    // the widget is freed at once, so it is never touched after that.
    bool destroyed = false;
    XtAddCallback(dialog, XtNdestroyCallback, NoteDestroyed, &destroyed);
    SendPlain(dialog, dialog, M_CREATE);
    if (destroyed)
        return dialog;
    // The close request arrives on the shell: the dialog's parent, or the
    // dialog itself when the layout made it a shell.
    Widget shell = XtIsVendorShell(dialog)                                  ? dialog
                   : XtParent(dialog) && XtIsVendorShell(XtParent(dialog)) ? XtParent(dialog)
                                                                             : nullptr;
    if (shell) {
        Display *dpy = XtDisplayOfObject(dialog);
        Atom del = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
        XInternAtom(dpy, "WM_PROTOCOLS", False);
        XmAddWMProtocolCallback(shell, del, CloseCallback, dialog);
    }
    XtManageChild(dialog);
    if (!destroyed) {
        // The handler gets a first size here, before the loop has read any event, so it can lay
        // out without waiting for a ConfigureNotify.
        rgui_rect_t r;
        rgui_window_get_client_rect(dialog, &r);
        rgui_event_t ev{};
        ev.type = M_SIZE;
        ev.id = (int16_t)r.bottom;
        ev.width = (uint16_t)r.right;
        rgui_dialog_send_event(dialog, &ev);
    }
    if (!destroyed) {
        // RunModal brings its own flag, and no event is dispatched between the two, so a
        // destruction cannot slip through.
        XtRemoveCallback(dialog, XtNdestroyCallback, NoteDestroyed, &destroyed);
        RunModal(dialog);
    }
    return dialog;
}

// Returns at once with the dialog managed. Unlike the modal way, it neither places the dialog, nor
// installs the size and close handlers, nor sends a first M_SIZE.
Widget CreateModeless(Widget parent, int rid, rgui_event_handler_t handler, uint32_t flags, void *context) {
    bool recorded = false;
    Widget dialog = FetchAndRegister(parent, rid, handler, flags, context, &recorded);
    if (!dialog || !recorded)
        return dialog;
    XtVaSetValues(dialog, XmNdialogStyle, XmDIALOG_MODELESS, nullptr);
    WireControls(dialog, dialog);
    bool destroyed = false;
    XtAddCallback(dialog, XtNdestroyCallback, NoteDestroyed, &destroyed);
    SendPlain(dialog, dialog, M_CREATE);
    if (destroyed)
        return nullptr;  // the handler refused it: no widget to hand out
    // The flag lives in this frame while the dialog lives on, so the call-back has to go before
    // returning.
    XtRemoveCallback(dialog, XtNdestroyCallback, NoteDestroyed, &destroyed);
    XtManageChild(dialog);
    return dialog;
}

}  // namespace

Widget rgui_dialog_create(Widget parent, int rid, rgui_event_handler_t handler, uint32_t flags) {
    return CreateModal(parent, rid, handler, flags, nullptr);
}

Widget rgui_dialog_create_param(Widget parent, int rid, rgui_event_handler_t handler, uint32_t flags,
                                void *context) {
    return CreateModal(parent, rid, handler, flags, context);
}

Widget rgui_dialog_create_modeless(Widget parent, int rid, rgui_event_handler_t handler, uint32_t flags) {
    return CreateModeless(parent, rid, handler, flags, nullptr);
}

Widget rgui_dialog_create_modeless_param(Widget parent, int rid, rgui_event_handler_t handler, uint32_t flags,
                                         void *context) {
    return CreateModeless(parent, rid, handler, flags, context);
}

// ---- file and directory selection ---------------------------------------------

namespace {

// Lives in Browse's stack frame and reaches both button call-backs as client data, so the dialog
// must be destroyed before Browse returns.
struct rgui_browse_t {
    Widget dialog;
    char *buffer;
    int size;
    int result;
};

// The result is 1 only after the whole path was copied. A size of 256 takes up to 255 bytes and
// the terminator; a longer path gives a message and 0. The dialog closes in every case.
void BrowseOk(Widget, XtPointer client, XtPointer call) {
    auto *b = static_cast<rgui_browse_t *>(client);
    auto *cb = static_cast<XmFileSelectionBoxCallbackStruct *>(call);
    b->result = 0;
    if (b->buffer && b->size > 0 && cb && cb->value) {
        char *text = (char *)XmCvtXmStringToCT(cb->value);
        if (text) {
            // A cut path names another file: refuse it rather than open or
            // write that one.
            if (strlen(text) < (size_t)b->size) {
                strcpy(b->buffer, text);
                b->result = 1;
            } else {
                xvt_errmsg_report(SEV_WARNING, RGUI_MSG_PATH_TOO_LONG, "Path too long");
            }
            XtFree(text);
        }
    }
    // The parent is the shell that XmCreateFileSelectionDialog puts around the box. Destroying it
    // takes the box along, which sets RunModal's flag and ends its loop.
    XtDestroyWidget(XtParent(b->dialog));
}

void BrowseCancel(Widget, XtPointer client, XtPointer) {
    auto *b = static_cast<rgui_browse_t *>(client);
    b->result = 0;
    XtDestroyWidget(XtParent(b->dialog));
}

int Browse(Widget parent, const char *label, const char *directory, const char *file, char *buffer, int size,
           const char *pattern, bool dirs) {
    if (!parent)
        return 0;
    Arg args[2];
    XtSetArg(args[0], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
    XtSetArg(args[1], XmNfileTypeMask, dirs ? XmFILE_DIRECTORY : XmFILE_REGULAR);
    Widget fsb = XmCreateFileSelectionDialog(parent, const_cast<char *>("rgui_file_browser"), args, 2);
    if (!fsb)
        return 0;
    rgui_browse_t b{fsb, buffer, size, 0};
    rgui_res_set_string_resource(fsb, XmNdialogTitle, "");
    rgui_res_set_string_resource(fsb, XmNselectionLabelString, label);
    rgui_res_set_string_resource(fsb, XmNdirectory, directory);
    rgui_res_set_string_resource(fsb, XmNdirSpec, file);
    rgui_res_set_string_resource(fsb, XmNdirMask, pattern ? pattern : "*.*");
    if (dirs)
        rgui_res_set_string_resource(fsb, XmNfileListLabelString, "Select");
    XtAddCallback(fsb, XmNokCallback, BrowseOk, &b);
    XtAddCallback(fsb, XmNcancelCallback, BrowseCancel, &b);
    if (Widget help = XmFileSelectionBoxGetChild(fsb, XmDIALOG_HELP_BUTTON))
        XtUnmanageChild(help);
    XtManageChild(fsb);
    // Closed by the window manager it is only unmanaged; its call-backs
    // point at this frame, so it goes now.
    if (!RunModal(fsb))
        XtDestroyWidget(XtParent(fsb));
    // Still 0 when neither button was pressed.
    return b.result;
}

}  // namespace

// Blocks until the user is done; buffer is written only when the result is 1.
int rgui_dialog_file_browse(Widget parent, const char *label, const char *directory, const char *file,
                            char *buffer, int size, const char *pattern) {
    return Browse(parent, label, directory, file, buffer, size, pattern, false);
}

int rgui_dialog_directory_browse(Widget parent, const char *label, char *buffer, int size) {
    return Browse(parent, label, nullptr, nullptr, buffer, size, nullptr, true);
}
