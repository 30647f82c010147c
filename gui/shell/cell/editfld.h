// The edit field: a single-line text entry written on the toolkit's
// custom-control manager. It draws its text itself, scrolls it horizontally
// by whole characters so that the moving end of the selection stays in
// view, shows a caret, selects with the mouse and with shifted arrows, and
// cuts, copies and pastes through the application's clipboard. Its owner
// gets every event first (owner callback) and hears of focus, text and
// selection changes through notices sent to the parent window.
#pragma once

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvtcm.h"

// The owner's callback: 0 when it dealt with the event itself, anything
// else lets the field process it.
typedef long (*EditFieldOwnerFn)(WINDOW ctl, EVENT *ev, long ownerData);

// The most characters a field holds; a longer text or paste is cut there
// (with a beep for typing and pasting).
enum { EDITFLD_MAX_CHARS = 4096 };

// Notice codes.
enum { EDITFLD_FOCUS_GAINED = 300, EDITFLD_FOCUS_LOST = 301, EDITFLD_TEXT_CHANGED = 302, EDITFLD_SEL_CHANGED = 303 };

// The control's state, kept by the custom-control manager (zero-filled on
// the first event). Positions obey 0 <= sel_start <= sel_end <= length of
// text < capacity <= EDITFLD_MAX_CHARS + 1.
struct EditFieldModel {
    int capacity;
    char *text;
    int sel_start, sel_end;
    int anchor;             // the last empty selection: the fixed end of a drag
    int tracking;           // between a captured mouse-down and its mouse-up
    int first_visible;      // leading characters scrolled out to the left
    COLOR text_color, back_color, sel_text_color, sel_back_color;
    int baseline;
    int caret_shown;
    int caret_x;
    RCT text_rect;
    int border;
    EditFieldOwnerFn owner;
    long owner_data;
    XVT_FNTID font;         // the field's own copy; null: the window's font
    int suspend_draw;       // set while a paste inserts its characters
};

// What a notice carries: the manager's head with the code (300..303).
struct EditFieldNotice {
    XVTCM_NOTICE head;
};

// Creates the field at rct in parent with the property strings ("INVISIBLE"
// hides it, "NOBORDER" leaves the frame out; without properties it has no
// frame). ignored1..3 are the resource id, 0 and "WINDOW" callers pass by
// custom. Null when the control could not be made.
WINDOW editfld_create(int id, const RCT *rct, int propCount, const char *const *props, WINDOW parent,
                      long ignored1, long ignored2, const char *ignored3, EditFieldOwnerFn owner,
                      long ownerData);
// Sets the selection (clamped to the text; start > end gives the empty
// selection at end); redraws and notifies 303 when it changed.
void editfld_set_sel(WINDOW ctl, int start, int end);
// Either output may be null.
void editfld_get_sel(WINDOW ctl, int *start, int *end);
// Replaces the text (cut to EDITFLD_MAX_CHARS), keeping the selection as
// far as the new text allows. Nothing is redrawn when the selection stays.
void editfld_set_text(WINDOW ctl, const char *text);
// A copy of the text (malloc'ed, the caller frees it); null for a
// window that is no edit field.
char *editfld_get_text(WINDOW ctl);
// Draws in a copy of font from now on (redrawing nothing).
void editfld_set_font(WINDOW ctl, XVT_FNTID font);
void editfld_set_colors(WINDOW ctl, COLOR text, COLOR back, COLOR selText, COLOR selBack);

// The field's model; null for a window that is no edit field.
EditFieldModel *editfld_model(WINDOW ctl);
// The control's own event handler (after the owner callback allowed it).
long editfld_event(WINDOW ctl, EVENT *ev);
