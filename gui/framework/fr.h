// Frames: rectangular areas of a toolkit window that arrange their members
// (controls, nested frames, empty spaces, foreign widgets) with a packer,
// draw their background, an optional relief and title, hide, show, enable
// and disable their members, and keep their natural size (what the members
// need) so that a change inside a nested frame is passed up to the
// enclosing frame and, at the root, makes the window grow or shrink.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/framework/pk.h"
#include "platform/xvt/xvt.h"

struct fr_t;

enum { FR_WINDOW = 0, FR_WIDGET = 1, FR_FRAME = 2, FR_SPACE = 3 };

struct fr_member_t {
    int kind;     // FR_*
    int number;   // its index in the frame's members, also its parcel's id
    long value;   // the caller's, found again by fr_parcel_id
    fr_t *frame;  // the frame that holds it
    void *object; // the WINDOW, the widget or the nested fr_t; null for a space
};

struct fr_t {
    WINDOW window;        // the frame draws in it; window members are its children
    fr_member_t *parent;  // this frame's member in the enclosing frame; null at the root
    char *title;          // " title " or empty
    char *relief;         // draw_frame's style; empty for none
    char *colorClass;     // gui_color's class; empty for none
    bool hidden;
    bool autoSize;        // a change of the natural size is passed on
    int enabled;
    RCT rect;             // the frame's area in its window
    int borderX, borderY; // inner border on each side
    int marginX, marginY; // outer margin on each side; the relief line is inside it
    bool dirty;           // members changed since the natural size was computed
    int naturalWidth, naturalHeight;  // the packed members, without borders and margins
    pk_t *packer;         // one parcel per member
    std::vector<fr_member_t *> members;  // by number; null: a free number
};

// A frame without members (rectangle all zero when none is given); null
// without memory. A title or a relief gives borders 6 and margins 6 (relief
// "toolbar": borders 2); neither none. Texts are copied.
fr_t *fr_new(WINDOW win, const char *title, const char *relief, const char *colorClass, const RCT *rct,
             int autoSize);
// Deletes the members from the last: windows are destroyed with destroy and
// without keepWindows; nested frames are unlinked and, with destroy, deleted
// with the same flags. A nested frame leaves its enclosing frame.
void fr_delete(fr_t *fr, int destroy, int keepWindows);

// Members: the member number, -1 for a null frame or object. A window's or
// a nested frame's width and height both 0 take its outer (natural) size.
// The insert operations put the parcel before the parcel of member
// `before`, or at the end when that member has none.
int fr_append_window(fr_t *fr, long value, WINDOW win, int width, int height, uint32_t flags);
int fr_append_frame(fr_t *fr, long value, fr_t *sub, int width, int height, uint32_t flags);
int fr_append_space(fr_t *fr, long value, int width, int height, uint32_t flags);
int fr_append_widget(fr_t *fr, long value, void *widget, int width, int height, uint32_t flags);
int fr_insert_window(fr_t *fr, int before, long value, WINDOW win, int width, int height, uint32_t flags);
// Note the order: the value before the member number.
int fr_insert_frame(fr_t *fr, long value, int before, fr_t *sub, int width, int height, uint32_t flags);
int fr_insert_space(fr_t *fr, int before, long value, int width, int height, uint32_t flags);
int fr_insert_widget(fr_t *fr, int before, long value, void *widget, int width, int height, uint32_t flags);
// Removes the member and its parcel; with destroy its window is destroyed or
// its nested frame deleted.
void fr_remove(fr_t *fr, int member, int destroy);

// Lays the frame out again (in rct when given), after passing a changed
// natural size on (with propagate); returns the frame.
fr_t *fr_repack(fr_t *fr, const RCT *rct, int propagate);
// Background, relief, title and the nested frames.
void fr_draw(fr_t *fr);
// The frame's rectangle and 1; 0 for null arguments or a hidden frame.
int fr_rect(fr_t *fr, RCT *rct);
// The smallest outer size: the natural size with borders and margins.
void fr_minxy(fr_t *fr, int *width, int *height);
void fr_hide(fr_t *fr);
void fr_show(fr_t *fr);
void fr_enable(fr_t *fr, int recursive);
void fr_disable(fr_t *fr, int recursive);

void fr_parcel_hide(fr_t *fr, int member);
void fr_parcel_show(fr_t *fr, int member);
int fr_parcel_visible(fr_t *fr, int member);
void fr_parcel_enable(fr_t *fr, int member);
void fr_parcel_disable(fr_t *fr, int member);
void fr_parcel_size(fr_t *fr, int member, int width, int height);
void fr_parcel_maxsize(fr_t *fr, int member, int maxWidth, int maxHeight);
// pk_expand on the member's parcel; the frame stays clean.
void fr_parcel_expand(fr_t *fr, int member, int weightX, int weightY);
// The highest member number with the value, -1 when none.
int fr_parcel_id(fr_t *fr, long value);
// The member's parcel position, -1 when none.
int fr_parcel_index(fr_t *fr, int member);
pk_t *fr_packing(fr_t *fr);
