// The shared opening of dialogs and their small control helpers.
#include "gui/dialogs/dlg_common.h"

#include <climits>
#include <cstdio>
#include <vector>

#include "gui/shell/geometry.h"
#include "gui/shell/notify.h"

// Opens dialogs in one fixed sequence and gives access to their controls by id. dlg_open looks the
// definition up, hands it to dlg_open_def to be placed and created, then frees it. Placing comes
// before creation because it works on the rectangle inside the definition. The control helpers
// resolve their id through dlg_ctl, which turns a null dialog into a null control, so callers need
// no test of their own. No state is kept between calls.
WIN_DEF *CenterDlg(WIN_DEF *def) {
    if (!def)
        return def;
    long screenHeight = xvt_vobj_get_attr(NULL_WIN, ATTR_SCREEN_HEIGHT);
    long screenWidth = xvt_vobj_get_attr(NULL_WIN, ATTR_SCREEN_WIDTH);
    RCT &r = def->rct;
    // The size is taken before the corners are overwritten, since r refers to the definition
    // itself. On a screen 1000 high, a dialog 300 high gets top 350 and bottom 650.
    long height = (long)r.bottom - r.top, width = (long)r.right - r.left;
    long top = (screenHeight - height) / 2, left = (screenWidth - width) / 2;
    r.top = (short)top;
    r.left = (short)left;
    r.bottom = (short)(top + height);
    r.right = (short)(left + width);
    return def;
}

WINDOW dlg_open_def(WIN_DEF *def, WINDOW parent, DlgPlace place, EVENT_HANDLER handler, long data) {
    if (!def)
        return nullptr;
    if (place == DLG_CENTRED)
        CenterDlg(def);
    else
        PositionDlg(parent, def);
    return xvt_dlg_create_def(def, EM_ALL, handler, data);
}

WINDOW dlg_open(long rid, WINDOW parent, DlgPlace place, EVENT_HANDLER handler, long data, bool *found) {
    WIN_DEF *def = xvt_res_get_dlg_def(rid);
    if (found)
        *found = def != nullptr;
    if (!def)
        return nullptr;
    WINDOW dlg = dlg_open_def(def, parent, place, handler, data);
    // The definition was fetched here and the caller never sees it, so it is freed even when
    // creation returned null.
    xvt_res_free_win_def(def);
    return dlg;
}

void dlg_unrecognized_control(const char *resourceName, DlgRoute route) {
    if (route == DLG_ROUTE_NOTIFY)
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Unrecognized control in \"%s\"", resourceName);
    else
        xvt_dm_post_error("Unrecognized control in \"%s\"", resourceName);
}

WINDOW dlg_ctl(WINDOW dlg, int id) { return dlg ? xvt_win_get_ctl(dlg, id) : nullptr; }

bool dlg_checked(WINDOW dlg, int id) {
    WINDOW c = dlg_ctl(dlg, id);
    return c && xvt_ctl_is_checked(c);
}

void dlg_check(WINDOW dlg, int id, bool on) {
    if (WINDOW c = dlg_ctl(dlg, id))
        xvt_ctl_set_checked(c, on);
}

bool dlg_enabled(WINDOW dlg, int id) {
    WINDOW c = dlg_ctl(dlg, id);
    return c && xvt_vobj_is_enabled(c);
}

void dlg_enable(WINDOW dlg, int id, bool on) {
    if (WINDOW c = dlg_ctl(dlg, id))
        xvt_vobj_set_enabled(c, on);
}

void dlg_show(WINDOW dlg, int id, bool on) {
    if (WINDOW c = dlg_ctl(dlg, id))
        xvt_vobj_set_visible(c, on);
}

std::string dlg_text(WINDOW dlg, int id) {
    WINDOW c = dlg_ctl(dlg, id);
    if (!c)
        return "";
    // The extra byte holds the terminating zero of a text of the greatest length.
    std::vector<char> buf(XVT_CTL_TEXT_MAX + 1, '\0');
    return xvt_vobj_get_title(c, buf.data(), (long)buf.size()) ? std::string(buf.data()) : std::string();
}

void dlg_set_text(WINDOW dlg, int id, const char *text) {
    if (WINDOW c = dlg_ctl(dlg, id))
        xvt_vobj_set_title(c, text ? text : "");
}

void dlg_select_all(WINDOW dlg, int id) {
    if (WINDOW c = dlg_ctl(dlg, id))
        xvt_ctl_set_text_sel(c, 0, SHRT_MAX);
}

bool dlg_text_within(WINDOW dlg, int id, std::size_t max, const char *what, std::string *out) {
    std::string text = dlg_text(dlg, id);
    // The length counts bytes, and a text of exactly max passes. On refusal *out keeps its old
    // value.
    if (text.size() > max) {
        xvt_dm_post_error("The %s is longer than %zu characters.", what, max);
        return false;
    }
    if (out)
        *out = std::move(text);
    return true;
}
