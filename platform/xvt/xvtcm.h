// The toolkit's custom-control manager: controls of kind 7 written on the
// layer, each a child window with its property list, its own event handler
// (the control's part in the toolkit) and a private model record.
//
// Every event of a control passes the manager first: a mouse move tells a
// control that the pointer entered it (user event 100) and the one it left
// (user event 101). Then the application's handler runs when one was set
// (xvtcm_set_handler), which hands what it does not take to the control's
// own handler (xvtcm_kit_event); otherwise the control's handler runs.
//
// Hosts pass every event of theirs to xvtcm_parent_event first. Controls
// tell their parent about themselves with notices: user events whose id is
// the control id and whose data is a record that begins with XVTCM_NOTICE.
#pragma once

#include <cstddef>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_props.h"

enum { XVTCM_KIND = 7 };
// The user events of the pointer entering and leaving a control.
enum { XVTCM_USER_ENTER = 100, XVTCM_USER_LEAVE = 101 };

// The head of every notice: the control kind (set to 7 by the manager), the
// control, the notice code and the control kind's name.
struct XVTCM_NOTICE {
    int kind;
    WINDOW win;
    short code;
    char name[10];
};

// A control: id, rectangle in the parent, window flags (WSF_INVISIBLE,
// WSF_DISABLED), application data, parent; props[0] is its title, the rest
// its properties (INVISIBLE hides it from the start); handler its own event
// handler; kindName (at most 9 characters) names it in notices. The handler
// gets E_CREATE before the call returns. Null when there is no parent.
WINDOW xvtcm_create(int id, const RCT *rct, long flags, long appData, WINDOW parent, const char *const *props,
                    int propCount, EVENT_HANDLER handler, const char *kindName);
bool xvtcm_is_control(WINDOW win);
int xvtcm_get_id(WINDOW ctl);
// The kind name given at creation; null for a window that is no control.
const char *xvtcm_get_kind(WINDOW ctl);
// The parsed properties (defaults for a window that is no control).
const XvtProps *xvtcm_get_props(WINDOW ctl);
// The application's handler of the control (null: none).
void xvtcm_set_handler(WINDOW ctl, EVENT_HANDLER handler);
// Runs the control's own handler on the event.
long xvtcm_kit_event(WINDOW ctl, EVENT *ev);

// The control's model: size bytes, zero-filled on the first request and the
// same record on every later one (a larger size grows it, zero-filled, and
// may move it); it goes with the control. Null for a window that is no
// control.
void *xvtcm_get_model(WINDOW ctl, size_t size);

// Called with the model just before it is freed (when the control goes,
// however it goes), for what the model owns.
typedef void (*XVTCM_RELEASE)(void *model);
void xvtcm_set_release(WINDOW ctl, XVTCM_RELEASE release);

// Makes *own (created on first use) a copy of font's family, style and size,
// so a control keeps its font whatever the caller does with its own; false
// when there is no font or none could be made.
bool xvtcm_copy_font(XVT_FNTID *own, XVT_FNTID font);

// A control's own state in C++: made on the first request and kept in the
// model, deleted (its destructor releasing what it owns) when the control
// goes. Null for a window that is no control.
template <class State> State *xvtcm_state(WINDOW ctl) {
    struct Model {
        State *st;
    };
    Model *m = (Model *)xvtcm_get_model(ctl, sizeof(Model));
    if (m && !m->st) {
        m->st = new State;
        xvtcm_set_release(ctl, [](void *model) {
            Model *gone = (Model *)model;
            delete gone->st;
            gone->st = nullptr;
        });
    }
    return m ? m->st : nullptr;
}

// Bracket a control handler's work on one event: on E_UPDATE drawing is
// clipped to the area to paint until the end.
void xvtcm_eh_start(WINDOW ctl, EVENT *ev);
void xvtcm_eh_end(WINDOW ctl, EVENT *ev);
// The control's drawing tools from its properties: TEXT_COLOR for text and
// pen, FILL_COLOR for the brush, BACK_COLOR for the text background.
void xvtcm_adjust_ctools(WINDOW ctl);

// Hosts call it first with each of their events; true when the event was
// the manager's alone (the host then leaves it).
bool xvtcm_parent_event(WINDOW parent, EVENT *ev);
// The custom control with the id among parent's children, null when none.
WINDOW xvtcm_get_ctl_window(WINDOW parent, int id);
// The custom controls among parent's children, in creation order, into out
// (at most max); returns how many there are.
int xvtcm_get_ctl_windows(WINDOW parent, WINDOW *out, int max);

// The layer's call as a window's record is released: a control's record
// (and model) goes too.
void xvtcm_window_gone(WINDOW win);

// Sends the notice (its head filled in: kind 7, the control, the kind name)
// to the control's parent as a user event with the control's id; the
// parent's answer, -1 without a parent.
long xvtcm_notify(WINDOW ctl, XVTCM_NOTICE *notice);
