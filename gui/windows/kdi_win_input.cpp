// The user's side of a KDI window: clicks on cells, the in-place edit
// field's Return, Tab and Escape, the right-button popup with the library's
// items, call requests arriving as user events, and the window's end. The
// library hears each through its own functions, with the window's cell data
// as handle, but never while a running command pumps GUI events: the
// library is not re-entered in the middle of a command.
#include <cstdio>

#include "cmd/cmd.h"
#include "cmd/pump.h"
#include "gui/shell/cell/cellpopup.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/cellwin.h"
#include "gui/windows/kdi_win.h"
#include "rtos/ksm.h"

namespace {

// The framework's edit buffer: the library never gets more.
enum { kEditTextMax = 256 };

CellData *CellDataOf(WINDOW win) { return win ? cell_data_of_window(win) : nullptr; }

void Click(WINDOW win, int column, int row, int, int, void *data) {
    KdiWindow *w = static_cast<KdiWindow *>(data);
    KdiCell *cell = kdi_cell_at(w, column, row);
    if (!cell)
        return;
    if (cell->flags & KDI_CELL_EDITABLE) {
        cell_move_editfield(win, column, row, 1);
        return;
    }
    if (kdi_calls_allowed() && cell->on_click)
        cell->on_click(w->cell_data, cell->row_id, cell->column_id);
}

void Commit(WINDOW, int column, int row, const char *text, void *data, uint32_t movingOn) {
    KdiWindow *w = static_cast<KdiWindow *>(data);
    KdiCell *cell = kdi_cell_at(w, column, row);
    if (CmdInterpreterBusy()) {
        xvt_scr_beep();
        return;
    }
    if (!kdi_calls_allowed() || !cell || !cell->on_edit)
        return;
    char buffer[kEditTextMax];
    std::snprintf(buffer, sizeof buffer, "%s", text ? text : "");
    cell->on_edit(w->cell_data, cell->row_id, cell->column_id, buffer, movingOn);
}

void CommitReturn(WINDOW win, int column, int row, const char *text, void *data) {
    Commit(win, column, row, text, data, 0);
}

void CommitTab(WINDOW win, int column, int row, const char *text, void *data) {
    Commit(win, column, row, text, data, 1);
}

void Escape(WINDOW win, int column, int row, const char *, void *) { cell_move_editfield(win, column, row, 2); }

long MousePrefilter(WINDOW win, EVENT *ev, void *) {
    if (!ev || !cell_is_right_mouse_down_event(ev))
        return 0;
    cell_do_local_popup(win, ev);
    return 1;
}

long UserEvent(WINDOW win, EVENT *ev, void *) {
    if (!CellDataOf(win) || !ev || ev->v.user.id != 0)
        return 0;
    KdiCallRequest *request = static_cast<KdiCallRequest *>(ev->v.user.ptr);
    if (request && request->function && kdi_calls_allowed())
        request->function(win, request->argument);
    release_reference(request);
    return 1;
}

void Help(WINDOW, void *) {}

void Destroyed(WINDOW win, void *) {
    if (CellData *cd = CellDataOf(win))
        if (vkdiEntry.pKdiWindowDestroy)
            vkdiEntry.pKdiWindowDestroy(cd, 0);
}

template <typename F> CellCallbackFn Fn(F f) { return reinterpret_cast<CellCallbackFn>(f); }

}  // namespace

int kdi_calls_allowed(void) { return !InsideSecondEventLoop(); }

int kdi_popup_state(WINDOW win, int, void *data) {
    KdiPopupAction *item = static_cast<KdiPopupAction *>(data);
    CellData *cd = CellDataOf(win);
    if (!cd || !item || !item->state)
        return CELL_ITEM_ENABLED;
    if (!kdi_calls_allowed())
        return CELL_ITEM_DISABLED;
    uint32_t state = item->state(cd, item->argument);
    return state <= 6 ? (int)state : CELL_ITEM_ENABLED;
}

void kdi_popup_action(WINDOW win, int shift, int control, int, void *data) {
    KdiPopupAction *item = static_cast<KdiPopupAction *>(data);
    CellData *cd = CellDataOf(win);
    if (cd && item && item->action && kdi_calls_allowed())
        item->action(cd, shift ? 1 : 0, control ? 1 : 0, item->argument);
}

void kdi_window_install(CellData *cd, KdiWindow *w) {
    if (!cd || !w)
        return;
    cell_set_attribute(cd, CELL_ATTR_CLIENT_DATA, reinterpret_cast<intptr_t>(w));
    // Colours, texts, styles, alignment, scrolling, size and the page keys.
    kdi_install_draw_slots(cd, w);
    struct Slot {
        int type;
        CellCallbackFn fn;
        bool withWindow;
    };
    const Slot slots[] = {
        {CELL_CB_EDIT_RETURN, Fn(CommitReturn), true},
        {CELL_CB_EDIT_TAB, Fn(CommitTab), true},
        {CELL_CB_EDIT_ESCAPE, Fn(Escape), true},
        {CELL_CB_DOWN_0, Fn(Click), true},
        {CELL_CB_USER_EVENT, Fn(UserEvent), false},
        {CELL_CB_HELP, Fn(Help), false},
        {CELL_CB_MOUSE_PREFILTER, Fn(MousePrefilter), false},
        {CELL_CB_DESTROYED, Fn(Destroyed), false},
    };
    for (const Slot &s : slots)
        cell_set_call_back(cd, s.type, s.fn, s.withWindow ? w : nullptr);
    w->cell_data = cd;
}
