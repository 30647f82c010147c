// Controls: push buttons, radio buttons, check boxes, static texts, edit
// fields, list boxes and buttons, scroll bars and group boxes, as window
// records of their parent. The state lives here (check marks, text
// selections, colours, fonts); the back end shows it. A control has no
// handler: what the user does to it reaches its parent as E_CONTROL with the
// control's id and the kind's information, and the application, not the
// click, decides check marks.
#include <algorithm>
#include <cstring>

#include "platform/xvt/xvt_be.h"

namespace {

// Passes calls from two sides through the control's record. Application calls change the record
// and then notify the back end through xvtBe, without sending E_CONTROL. User actions arrive
// through the xvt_be_ctl_ functions, which update the record where the kind calls for it and
// finish with Send, which delivers E_CONTROL to the parent. Calls on a control of the wrong kind
// do nothing or return a neutral value.
bool IsKind(WINDOW ctl, int a, int b = -1, int c = -1) {
    return xvt_be_is_control(ctl) && (ctl->type == a || ctl->type == b || ctl->type == c);
}

// The caller fills in only the part specific to the kind, in a zeroed event; the rest is set here.
// The parent's handler may destroy the control, so callers touch nothing of it after this returns.
void Send(WINDOW ctl, EVENT &ev) {
    ev.type = E_CONTROL;
    ev.v.ctl.id = ctl->ctl.id;
    ev.v.ctl.win = ctl;
    ev.v.ctl.ci.type = ctl->type;
    ev.v.ctl.ci.win = ctl;
    xvt_be_deliver(ctl->parent, &ev);
}

}  // namespace

// Searches direct children only. If two controls share an id, the one created first is found.
WINDOW xvt_win_get_ctl(WINDOW win, int id) {
    if (!xvt_win_is_valid(win))
        return nullptr;
    for (WINDOW k : win->children)
        if (xvt_be_is_control(k) && k->ctl.id == id)
            return k;
    return nullptr;
}

int xvt_ctl_get_id(WINDOW ctl) { return xvt_be_is_control(ctl) ? ctl->ctl.id : -1; }

void xvt_ctl_set_checked(WINDOW ctl, bool checked) {
    // An unchanged state returns early, which spares the back end a needless update.
    if (!IsKind(ctl, WC_CHECKBOX, WC_RADIOBUTTON) || ctl->ctl.checked == checked)
        return;
    ctl->ctl.checked = checked;
    xvtBe->ctl_changed(ctl, XVT_CHG_CHECKED);
}

bool xvt_ctl_is_checked(WINDOW ctl) { return IsKind(ctl, WC_CHECKBOX, WC_RADIOBUTTON) && ctl->ctl.checked; }

// The other marks are cleared before the new one is set, so two are not shown at once along the
// way. ctl may itself be in ctls, and with a null ctls only ctl is changed.
void xvt_ctl_check_radio_button(WINDOW ctl, WINDOW *ctls, int count) {
    if (!IsKind(ctl, WC_RADIOBUTTON))
        return;
    for (int i = 0; ctls && i < count; i++)
        if (ctls[i] != ctl)
            xvt_ctl_set_checked(ctls[i], false);
    xvt_ctl_set_checked(ctl, true);
}

void xvt_ctl_set_text_sel(WINDOW ctl, int first, int last) {
    if (!IsKind(ctl, WC_EDIT, WC_LISTEDIT))
        return;
    int len = (int)ctl->title.size();
    first = std::clamp(first, 0, len);
    // The lower bound is the already clamped first, so the range cannot run backwards. With 5
    // characters, 3 to 99 becomes 3 to 5, and 4 to 2 becomes the empty selection 4 to 4.
    last = std::clamp(last, first, len);
    ctl->ctl.selFirst = first;
    ctl->ctl.selLast = last;
    xvtBe->ctl_changed(ctl, XVT_CHG_TEXT_SEL);
}

// The stored ends are limited again because the text may have become shorter since they were set:
// a selection of 3 to 5 reads as 3 to 4 once the text has 4 characters.
void xvt_ctl_get_text_sel(WINDOW ctl, int *first, int *last) {
    bool ok = IsKind(ctl, WC_EDIT, WC_LISTEDIT);
    int len = ok ? (int)ctl->title.size() : 0;
    if (first)
        *first = ok ? std::min(ctl->ctl.selFirst, len) : 0;
    if (last)
        *last = ok ? std::min(ctl->ctl.selLast, len) : 0;
}

// The array ends at an entry of type 0, which must be there. Components other than these three are
// skipped, and the back end is told once for the whole array.
void xvt_ctl_set_colors(WINDOW ctl, const XVT_COLOR_COMPONENT *colors) {
    if (!xvt_be_is_control(ctl) || !colors)
        return;
    bool any = false;
    for (const XVT_COLOR_COMPONENT *c = colors; c->type != 0; c++)
        if (c->type == XVT_COLOR_FORE || c->type == XVT_COLOR_BACK || c->type == XVT_COLOR_BLEND) {
            ctl->ctl.colors[c->type] = c->color;
            any = true;
        }
    if (any)
        xvtBe->ctl_changed(ctl, XVT_CHG_COLORS);
}

// An unset component gives 0, which looks the same as a stored colour of 0.
COLOR xvt_ctl_get_color(WINDOW ctl, int type) {
    if (!xvt_be_is_control(ctl))
        return 0;
    auto it = ctl->ctl.colors.find(type);
    return it == ctl->ctl.colors.end() ? 0 : it->second;
}

void xvt_ctl_set_font(WINDOW ctl, XVT_FNTID font) {
    if (!xvt_be_is_control(ctl) || !font)
        return;
    ctl->font = *font;
    ctl->ctl.ownFont = true;
    xvtBe->ctl_changed(ctl, XVT_CHG_FONT);
}

// Hands out a new font object filled from the control's, so changing it does not affect the
// control until it is set again. Null means no font was set on the control.
XVT_FNTID xvt_ctl_get_font(WINDOW ctl) {
    if (!xvt_be_is_control(ctl) || !ctl->ctl.ownFont)
        return nullptr;
    XVT_FNTID f = xvt_font_create();
    if (f)
        *f = ctl->font;
    return f;
}

size_t xvt_be_text_limit(WINDOW ctl) {
    if (IsKind(ctl, WC_EDIT, WC_LISTEDIT))
        return (size_t)ctl->ctl.textLimit;
    return XVT_CTL_TEXT_MAX - 1;
}

void xvt_ctl_set_text_limit(WINDOW ctl, int limit) {
    if (!IsKind(ctl, WC_EDIT, WC_LISTEDIT))
        return;
    // The limit is forced into range first, and text that is now too long loses its end. Raising
    // the limit later does not bring it back, and the parent gets no E_CONTROL for the cut.
    ctl->ctl.textLimit = std::clamp(limit, 0, (int)XVT_CTL_TEXT_LIMIT_MAX);
    if (ctl->title.size() > (size_t)ctl->ctl.textLimit) {
        ctl->title.resize((size_t)ctl->ctl.textLimit);
        xvtBe->win_title(ctl);
    }
}

int xvt_ctl_get_text_limit(WINDOW ctl) { return (int)xvt_be_text_limit(ctl); }

// --- What the user does -------------------------------------------------------------

void xvt_be_ctl_pressed(WINDOW ctl) {
    if (!IsKind(ctl, WC_PUSHBUTTON, WC_CHECKBOX, WC_RADIOBUTTON) || !ctl->enabled)
        return;
    EVENT ev{};
    Send(ctl, ev);
}

void xvt_be_ctl_text_changed(WINDOW ctl, const char *text) {
    if (!IsKind(ctl, WC_EDIT, WC_LISTEDIT))
        return;
    std::string t = text ? text : "";
    if (t.size() > xvt_be_text_limit(ctl))
        t.resize(xvt_be_text_limit(ctl));
    // Compared after the cut, so typing past the limit is no change: with limit 3 and text "abc",
    // a report of "abcd" becomes "abc" and sends nothing.
    if (t == ctl->title)
        return;
    ctl->title = t;
    EVENT ev{};
    ev.v.ctl.ci.v.edit.focus_change = false;
    Send(ctl, ev);
}

void xvt_be_ctl_focus(WINDOW ctl, bool active) {
    if (!IsKind(ctl, WC_EDIT, WC_LISTEDIT))
        return;
    EVENT ev{};
    ev.v.ctl.ci.v.edit.focus_change = true;
    ev.v.ctl.ci.v.edit.active = active;
    Send(ctl, ev);
}

void xvt_be_ctl_list_clicked(WINDOW ctl, int index, bool dbl) {
    if (!IsKind(ctl, WC_LBOX, WC_LISTBUTTON, WC_LISTEDIT) || index < 0 ||
        index >= (int)ctl->ctl.items.size())
        return;
    XvtCtl &c = ctl->ctl;
    // Only a single click in a multiple list toggles. With items 0 and 2 selected, a click on 2
    // leaves just 0, while a double click on 2 leaves just 2. The index is checked against items,
    // so selected must hold one flag per item.
    if (c.multiple && !dbl) {
        c.selected[(size_t)index] = !c.selected[(size_t)index];
    } else {
        std::fill(c.selected.begin(), c.selected.end(), 0);
        c.selected[(size_t)index] = 1;
    }
    if (ctl->type == WC_LISTEDIT)
        ctl->title = c.items[(size_t)index];
    // The back end shows the new selection before the parent's handler hears of it.
    xvtBe->ctl_changed(ctl, XVT_CHG_SEL);
    EVENT ev{};
    ev.v.ctl.ci.v.lbox.dbl_click = dbl;
    Send(ctl, ev);
}

void xvt_be_ctl_list_selection(WINDOW ctl, const std::vector<char> &sel) {
    if (!IsKind(ctl, WC_LBOX, WC_LISTBUTTON, WC_LISTEDIT))
        return;
    XvtCtl &c = ctl->ctl;
    // A short sel leaves the remaining items unselected, and extra flags are ignored. The back end
    // is not notified, as the selection came from its side.
    for (size_t i = 0; i < c.selected.size(); i++)
        c.selected[i] = i < sel.size() && sel[i];
    EVENT ev{};
    ev.v.ctl.ci.v.lbox.dbl_click = false;
    Send(ctl, ev);
}

// Only reports the action and position; the control's stored scroll position is not changed here.
void xvt_be_ctl_scrolled(WINDOW ctl, int what, int pos) {
    if (!IsKind(ctl, WC_HSCROLL, WC_VSCROLL) || !ctl->enabled)
        return;
    EVENT ev{};
    ev.v.ctl.ci.v.scroll.what = what;
    ev.v.ctl.ci.v.scroll.pos = xvt_coord(pos);
    Send(ctl, ev);
}
