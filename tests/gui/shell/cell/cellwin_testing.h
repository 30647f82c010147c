// The cell window's tests share: records of a three-column grid, windows
// opened through invoke_win525 and closed after each test, and recording
// callbacks that note "slot:arguments" in vCalls (their data holds the slot).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cell_testing.h"
#include "gui/framework/color.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/cellwin.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

namespace cellwin {

// Shared by the callbacks below and emptied both by SetUp and by Open, so a test reads just the
// calls made since the later of the two.
inline std::vector<std::string> vCalls;

// The data must be the CellAnyVal that SetSlot made from the slot number; a callback registered
// with other data can't go through Note.
inline int SlotOf(void *data) { return (int)cell_get_any_val(static_cast<CellAnyVal *>(data)); }
inline void Note(void *data, const std::string &args) { vCalls.push_back(std::to_string(SlotOf(data)) + ":" + args); }

inline void EditCb(WINDOW, int c, int r, const char *text, void *d) {
    Note(d, std::to_string(c) + "," + std::to_string(r) + "," + text);
}
// No comma stands between the last two numbers: column 1, row 2 with ctl 1 and sh 0 in slot 7
// gives "7:1,2,10".
inline void MouseCb(WINDOW, int c, int r, int ctl, int sh, void *d) {
    Note(d, std::to_string(c) + "," + std::to_string(r) + "," + std::to_string(ctl) + std::to_string(sh));
}
inline void PlainCb(WINDOW, void *d) { Note(d, ""); }
inline void ScrollCb(WINDOW, int pos, void *d) { Note(d, std::to_string(pos)); }
inline void SizeCb(WINDOW, int w, int h, void *d) { Note(d, std::to_string(w) + "x" + std::to_string(h)); }
inline long EventCb(WINDOW, EVENT *ev, void *d) {
    Note(d, std::to_string(ev->type));
    return 0;
}
inline void KeyCb(WINDOW, EVENT *ev, void *d) { Note(d, std::to_string(ev->v.chr.ch)); }

// The cast hides the signature from the compiler, so fn must take just the arguments its slot is
// called with.
template <typename F> inline void SetSlot(CellData *r, int slot, F fn) {
    cell_set_call_back(r, slot, reinterpret_cast<CellCallbackFn>(fn), new_destroyable_any_val_handle(slot));
}

// Writes no note and ignores its data, which is why NewRecord can register it with a null handle.
inline void Text(int c, int r, char *buffer, void *) { snprintf(buffer, CELL_TEXT_MAX, "%d,%d", c, r); }

class CellWin : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(true);
        gui_color_reset();
        vCalls.clear();
        SetIntRes("desktop_fontsize", 10);
        rec = NewRecord();
    }
    // Windows go before the records they carry. A test may have destroyed a window itself, hence
    // the validity check.
    void TearDown() override {
        for (WINDOW w : opened)
            if (xvt_win_is_valid(w))
                xvt_vobj_destroy(w);
        for (CellData *r : records)
            release_reference(r);
    }
    // Three columns of 20 behind separators of 3, five rows of one line.
    CellData *NewRecord() {
        // This reference belongs to the fixture and is given back in TearDown, so the record can
        // still be examined after its window is gone.
        CellData *r = static_cast<CellData *>(increment_reference_count(new_cell_data()));
        cell_add_width_description(r, 3, 3, 20, nullptr);
        // An entry of width 0 adds the closing separator: 3 * (3 + 20) + 3 = 72 pixels across. The
        // rows end the same way.
        cell_add_width_description(r, 1, 3, 0, nullptr);
        cell_add_height_description(r, 5, 1, 1);
        cell_add_height_description(r, 1, 1, 0);
        cell_set_attribute(r, CELL_ATTR_VRANGE_HIGH, 100);
        cell_set_attribute(r, CELL_ATTR_HRANGE_HIGH, 100);
        cell_set_call_back(r, CELL_CB_TEXT, reinterpret_cast<CellCallbackFn>(Text), nullptr);
        records.push_back(r);
        return r;
    }
    // The loops rely on the slots of each range being consecutive and sharing one callback
    // signature; a new slot inside a range gets that range's recorder.
    void RecordAll(CellData *r) {
        for (int s = CELL_CB_EDIT_RETURN; s <= CELL_CB_EDIT_ESCAPE; s++)
            SetSlot(r, s, EditCb);
        for (int s = CELL_CB_DOWN_0; s <= CELL_CB_MOUSE_MOVE; s++)
            SetSlot(r, s, MouseCb);
        for (int s : {CELL_CB_FOCUS_GAINED, CELL_CB_FOCUS_LOST, CELL_CB_DESTROYED, CELL_CB_HELP})
            SetSlot(r, s, PlainCb);
        for (int s = CELL_CB_HSCROLL_LINE_LEFT; s <= CELL_CB_VSCROLL_THUMBTRACK; s++)
            SetSlot(r, s, ScrollCb);
        SetSlot(r, CELL_CB_RESIZED, SizeCb);
        for (int s : {CELL_CB_USER_EVENT, CELL_CB_MOUSE_PREFILTER, CELL_CB_CLOSE})
            SetSlot(r, s, EventCb);
        for (int s = CELL_CB_KEY_UP; s <= CELL_CB_KEY_PAGE_DOWN; s++)
            SetSlot(r, s, KeyCb);
    }
    // Calls and log lines caused by the opening itself are dropped before returning. A null window
    // is passed back but not kept for TearDown.
    WINDOW Open(CellData *r) {
        WINDOW w = invoke_win525(r, EM_ALL);
        if (w)
            opened.push_back(w);
        vCalls.clear();
        xvt_test_log_take();
        return w;
    }
    // The centre of a cell. Separators take the even area indices, so column 2 is index 5; the
    // area must already exist. PNT takes the vertical coordinate first.
    PNT CellPoint(CellData *r, int c, int row) {
        RCT rc;
        cell_get_rectangle_from_area_indices(r->area, &rc, 2 * c + 1, 2 * row + 1);
        return PNT{xvt_coord((rc.top + rc.bottom) / 2), xvt_coord((rc.left + rc.right) / 2)};
    }
    // The event is a copy, so changes made during dispatch don't reach the caller.
    static long Send(WINDOW w, EVENT ev) { return xvt_win_dispatch_event(w, &ev); }
    static EVENT Mouse(int type, PNT p, int button) {
        EVENT ev{};
        ev.type = type;
        ev.v.mouse.where = p;
        ev.v.mouse.button = button;
        return ev;
    }
    static EVENT Char(int ch, bool shift = false) {
        EVENT ev{};
        ev.type = E_CHAR;
        ev.v.chr.ch = ch;
        ev.v.chr.shift = shift;
        // Codes above 255 count as virtual keys: 'A' (65) does not, 300 does.
        ev.v.chr.virtual_key = ch > 255;
        return ev;
    }
    static EVENT Scroll(int type, int what, int pos) {
        EVENT ev{};
        ev.type = type;
        ev.v.scroll.what = what;
        ev.v.scroll.pos = (short)pos;
        return ev;
    }
    // Also listed in records, which does the releasing; releasing it separately would drop the
    // reference twice.
    CellData *rec = nullptr;
    std::vector<CellData *> records;
    std::vector<WINDOW> opened;
};

}  // namespace cellwin
