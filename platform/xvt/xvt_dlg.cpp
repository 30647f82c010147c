// Windows and dialogs made from definitions (WIN_DEF arrays, usually read
// from the resource file). A modal dialog runs the back end's event loop
// until the dialog is gone, however it goes (its handler, another handler,
// its parent's destruction); the loop knows the dialog by its serial, so a
// new window at the freed address never keeps it running, and it never
// touches the dialog after its destruction.
#include <cstdio>

#include "platform/xvt/xvt_be.h"

namespace {

WINDOW Build(const WIN_DEF *def, WINDOW parent, EVENT_MASK mask, EVENT_HANDLER handler, long appData) {
    if (!def || def->wtype == W_NONE)
        return nullptr;
    WINDOW w = xvt_be_create(def->wtype, &def->rct, def->text, def->menu_rid, parent, def->flags, mask, handler,
                             appData, def + 1);
    if (w)
        w->rid = def->rid;
    return w;
}

bool IsDialog(WINDOW w) { return w->type == W_MODAL || w->type == W_MODELESS; }

// The dialog's Cancel button, when it shows an enabled one.
WINDOW CancelButton(WINDOW dlg) {
    for (WINDOW c : dlg->children)
        if (xvt_be_is_control(c) && !c->dead && c->type == WC_PUSHBUTTON && c->enabled && c->visible &&
            c->title == "Cancel")
            return c;
    return nullptr;
}

}  // namespace

void xvt_be_close_box(WINDOW win) {
    if (!xvt_win_is_valid(win))
        return;
    unsigned long serial = win->serial;
    EVENT ev{};
    ev.type = E_CLOSE;
    xvt_be_deliver(win, &ev);
    // A dialog that does not take its close box as Cancel itself.
    if (xvt_be_alive(win, serial) && IsDialog(win))
        if (WINDOW cancel = CancelButton(win))
            xvt_be_ctl_pressed(cancel);
}

void xvt_be_escape(WINDOW win) {
    if (!xvt_win_is_valid(win))
        return;
    unsigned long serial = win->serial;
    EVENT ev{};
    ev.type = E_CHAR;
    ev.v.chr.ch = 27;
    xvt_be_deliver(win, &ev);
    if (xvt_be_alive(win, serial) && IsDialog(win))
        xvt_be_close_box(win);
}

WINDOW xvt_win_create_def(const WIN_DEF *def, WINDOW parent, EVENT_MASK mask, EVENT_HANDLER handler,
                          long appData) {
    if (!def || def->wtype == W_MODAL || def->wtype == W_MODELESS)
        return nullptr;
    return Build(def, parent ? parent : xvt_be_task_window(), mask, handler, appData);
}

WINDOW xvt_win_create_res(long rid, WINDOW parent, EVENT_MASK mask, EVENT_HANDLER handler, long appData) {
    WIN_DEF *def = xvt_res_get_win_def(rid);
    if (!def)
        return nullptr;
    WINDOW w = xvt_win_create_def(def, parent, mask, handler, appData);
    xvt_res_free_win_def(def);
    return w;
}

bool xvt_win_run_modal(WINDOW win) {
    if (!xvt_win_is_valid(win))
        return false;
    unsigned long serial = win->serial;
    return xvtBe->modal(win, serial) || !xvt_be_alive(win, serial);
}

WINDOW xvt_dlg_create_def(const WIN_DEF *def, EVENT_MASK mask, EVENT_HANDLER handler, long appData) {
    if (!def || (def->wtype != W_MODAL && def->wtype != W_MODELESS))
        return nullptr;
    bool modal = def->wtype == W_MODAL;
    WINDOW dlg = Build(def, xvt_be_task_window(), mask, handler, appData);
    if (!dlg || !modal)
        return dlg;
    unsigned long serial = dlg->serial;
    long rid = dlg->rid;
    if (!xvtBe->modal(dlg, serial) && xvt_be_alive(dlg, serial)) {
        // Nothing will ever answer it: end it rather than hang.
        char text[96];
        snprintf(text, sizeof text, "Modal dialog %ld was left open", rid);
        xvt_errmsg_report(SEV_ERROR, XVT_MSG_MODAL_LEFT_OPEN, text);
        xvt_vobj_destroy(dlg);
    }
    return dlg;
}
