// Popup menus built item by item: turned into toolkit menu trees, or
// published as menu definitions whose items report through variables; and
// the context menu of a right-button press.
//
// Owns the popups and their items, and the record of what each published
// name registered, so that publishing a name again or uninstalling it
// drops the listeners of its previous publication.
#include "gui/framework/popup.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "gui/framework/fr.h"
#include "gui/framework/gs.h"
#include "gui/framework/pk.h"
#include "gui/framework/wd.h"
#include "gui/framework/wf.h"
#include "gui/framework/wt.h"

// --- Building popups ---------------------------------------------------------------

popup_t *popup_new(const char *title) {
    popup_t *p = (popup_t *)std::calloc(1, sizeof *p);
    if (!p)
        return nullptr;
    p->title = str_new(20);
    p->items = vct_new(20);
    if (!p->title || !p->items) {
        str_delete(p->title);
        vct_delete(p->items);
        std::free(p);
        return nullptr;
    }
    if (title)
        str_set(p->title, title);
    return p;
}

void popup_delete(popup_t *popup) {
    if (!popup)
        return;
    for (int i = 0; i < vct_size(popup->items); i++) {
        popup_item_t *it = (popup_item_t *)vct_get(popup->items, (unsigned)i);
        if (!it)
            continue;
        popup_delete(it->submenu);
        str_delete(it->title);
        std::free(it);
    }
    vct_delete(popup->items);
    str_delete(popup->title);
    std::free(popup);
}

namespace {

// Appends a new item of the kind; null when it cannot be made.
popup_item_t *Append(popup_t *popup, int kind) {
    if (!popup)
        return nullptr;
    popup_item_t *it = (popup_item_t *)std::calloc(1, sizeof *it);
    if (!it)
        return nullptr;
    it->kind = kind;
    if (vct_append(popup->items, it) != 0) {
        std::free(it);
        return nullptr;
    }
    return it;
}

// Calls f on every command item with the id (compared as 16-bit values),
// in submenus too.
template <typename F>
void ForId(popup_t *popup, int id, F f) {
    if (!popup)
        return;
    for (int i = 0; i < vct_size(popup->items); i++) {
        popup_item_t *it = (popup_item_t *)vct_get(popup->items, (unsigned)i);
        if (!it)
            continue;
        if (it->kind == POPUP_COMMAND && it->id == (short)id)
            f(it);
        else if (it->kind == POPUP_SUBMENU)
            ForId(it->submenu, id, f);
    }
}

} // namespace

void popup_add_item(popup_t *popup, int id, const char *title, int enabled, int checkable, int checked) {
    str_t *t = popup ? str_newset(title ? title : "") : nullptr;
    if (!t)
        return;
    popup_item_t *it = Append(popup, POPUP_COMMAND);
    if (!it) {
        str_delete(t);
        return;
    }
    it->id = (short)id;
    it->title = t;
    it->flags = (enabled ? POPUP_ENABLED : 0u) | (checkable ? POPUP_CHECKABLE : 0u) | (checked ? POPUP_CHECKED : 0u);
}

void popup_add_separator(popup_t *popup) { Append(popup, POPUP_SEPARATOR); }

void popup_add_popup(popup_t *popup, popup_t *submenu) {
    if (!submenu)
        return;
    popup_item_t *it = Append(popup, POPUP_SUBMENU);
    if (!it) {
        popup_delete(submenu); // handed over all the same
        return;
    }
    it->submenu = submenu;
}

void popup_set_item_enable(popup_t *popup, int id, int flag) {
    ForId(popup, id, [&](popup_item_t *it) {
        it->flags = flag ? (it->flags | POPUP_ENABLED) : (it->flags & ~POPUP_ENABLED);
    });
}

void popup_set_item_check(popup_t *popup, int id, int flag) {
    ForId(popup, id, [&](popup_item_t *it) {
        it->flags |= POPUP_CHECKABLE;
        it->flags = flag ? (it->flags | POPUP_CHECKED) : (it->flags & ~POPUP_CHECKED);
    });
}

void popup_set_item_title(popup_t *popup, int id, const char *title) {
    if (!title)
        return;
    ForId(popup, id, [&](popup_item_t *it) { str_set(it->title, title); });
}

// --- Toolkit menus -----------------------------------------------------------------

namespace {

// The text without its mnemonic markers; the character after a marker is
// the mnemonic and stays. A marker at the very end is a plain character.
char *StripMarkers(const char *text, short *mkey) {
    std::string out;
    for (const char *c = text ? text : ""; *c; c++) {
        if ((*c == '~' || *c == '&') && c[1]) {
            c++;
            *mkey = (short)(unsigned char)*c;
        }
        out += *c;
    }
    return strdup(out.c_str());
}

} // namespace

MENU_ITEM *popup_make_menu(popup_t *popup) {
    if (!popup)
        return nullptr;
    int n = vct_size(popup->items);
    MENU_ITEM *items = (MENU_ITEM *)std::calloc((size_t)n + 1, sizeof *items);
    if (!items)
        return nullptr;
    MENU_ITEM *e = items;
    for (int i = 0; i < n; i++) {
        popup_item_t *it = (popup_item_t *)vct_get(popup->items, (unsigned)i);
        if (!it)
            continue;
        switch (it->kind) {
        case POPUP_SEPARATOR:
            e->tag = 2000;
            e->flags = MF_SEPARATOR;
            e->text = strdup("-");
            break;
        case POPUP_COMMAND:
            // Tag 0 ends the array: such an item cannot be shown.
            if (it->id == 0)
                continue;
            e->tag = it->id;
            e->flags = (unsigned short)(((it->flags & POPUP_ENABLED) ? MF_ENABLED : 0) |
                                        ((it->flags & POPUP_CHECKABLE) ? MF_CHECKABLE : 0) |
                                        ((it->flags & POPUP_CHECKED) ? MF_CHECKED : 0));
            e->text = StripMarkers(str(it->title), &e->mkey);
            break;
        case POPUP_SUBMENU:
            e->tag = 2000;
            e->flags = MF_ENABLED;
            e->child = popup_make_menu(it->submenu);
            e->text = StripMarkers(it->submenu ? str(it->submenu->title) : "", &e->mkey);
            break;
        default:
            continue;
        }
        e++;
    }
    return items;
}

// --- Publishing --------------------------------------------------------------------

namespace {

// The number written as the variable and value of a submenu entry; no
// command sets it.
const int kSubmenuVar = 2000;

// One listener registered by a publication. Publications that register the
// same one share it: it is dropped when the last of them lets it go.
typedef std::tuple<std::string, vr_callback_t, void *> Registration;
std::map<Registration, int> vShared;
// By published name, lowered (the definition store ignores case).
std::map<std::string, std::vector<Registration>> vPublished;

std::string Lowered(const char *name) {
    std::string s(name);
    for (char &c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}

void Release(const std::string &key) {
    auto it = vPublished.find(key);
    if (it == vPublished.end())
        return;
    std::vector<Registration> regs = std::move(it->second);
    vPublished.erase(it);
    for (const Registration &r : regs) {
        auto s = vShared.find(r);
        if (s == vShared.end() || --s->second > 0)
            continue;
        vShared.erase(s);
        vr_drop(std::get<0>(r).c_str(), std::get<1>(r), std::get<2>(r));
    }
}

// A quoted string the definition scanner reads back as text.
void AddQuoted(str_t *out, const char *text) {
    str_add(out, '\'');
    for (const char *c = text ? text : ""; *c; c++) {
        if (*c == '\\' || *c == '\'')
            str_add(out, '\\');
        str_add(out, *c);
    }
    str_add(out, '\'');
}

void AddItems(str_t *out, popup_t *popup, std::vector<int> &vars) {
    bool first = true;
    for (int i = 0; i < vct_size(popup->items); i++) {
        popup_item_t *it = (popup_item_t *)vct_get(popup->items, (unsigned)i);
        if (!it || (it->kind == POPUP_SUBMENU && !it->submenu))
            continue;
        if (!first)
            str_add(out, ',');
        first = false;
        if (it->kind == POPUP_SEPARATOR) {
            str_addstr(out, "menu [ title '-' ]");
            continue;
        }
        bool sub = it->kind == POPUP_SUBMENU;
        int id = sub ? kSubmenuVar : it->id;
        char num[16];
        std::snprintf(num, sizeof num, "%d", id);
        str_addstr(out, "menu [ title ");
        AddQuoted(out, str(sub ? it->submenu->title : it->title));
        str_addstr(out, ", var '");
        str_addstr(out, num);
        str_addstr(out, "', value '");
        str_addstr(out, num);
        str_addstr(out, "'");
        str_addstr(out, sub || (it->flags & POPUP_ENABLED) ? ", enable '#f'" : ", enable '#t'");
        if (!sub && (it->flags & POPUP_CHECKABLE))
            str_addstr(out, (it->flags & POPUP_CHECKED) ? ", check '#t'" : ", check '#f'");
        str_addstr(out, " ]");
        vars.push_back(id);
        if (sub) {
            str_add(out, '[');
            AddItems(out, it->submenu, vars);
            str_add(out, ']');
        }
    }
}

// The name reads back as one name of the definition language.
bool IsOneName(const char *name) {
    wd_scanner_t s;
    wd_scan_begin(&s, name);
    bool one = wd_scan_next(&s) == WD_T_NAME && std::strcmp(wd_scan_text(&s), name) == 0 &&
               wd_scan_next(&s) == WD_T_END;
    wd_scan_end(&s);
    return one;
}

} // namespace

const char *popup_install_VNGUI_menu(const char *name, popup_t *popup, vr_callback_t listener, void *data) {
    if (!name || !popup || !IsOneName(name))
        return name;
    str_t *text = str_new(16384);
    if (!text)
        return name;
    std::vector<int> vars;
    str_addstr(text, "define ");
    str_addstr(text, name);
    str_addstr(text, " = menu [title ");
    AddQuoted(text, name);
    str_addstr(text, "][");
    AddItems(text, popup, vars);
    str_addstr(text, "]");

    // The previous publication's listeners go before this one's come.
    std::string key = Lowered(name);
    Release(key);
    std::vector<Registration> regs;
    if (listener) {
        for (int id : vars) {
            Registration r{std::to_string(id), listener, data};
            bool known = false;
            for (const Registration &o : regs)
                known |= o == r;
            if (known)
                continue;
            regs.push_back(r);
            vShared[r]++;
            // Made again even when shared: a variable that was deleted
            // took its listeners along.
            vr_listen(std::get<0>(r).c_str(), listener, data);
        }
    }
    vPublished[key] = std::move(regs);

    // An unchanged "gui.request" is not parsed again: force it when the
    // definition it made is gone.
    if (wd_get(name))
        vr_set("gui.request", str(text));
    else
        vr_setf("gui.request", str(text));
    str_delete(text);
    return name;
}

void popup_uninstall_VNGUI_menu(const char *name) {
    if (!name)
        return;
    Release(Lowered(name));
    wd_undefine(name);
}

// --- Context menus -----------------------------------------------------------------

namespace {

// The "context-id" found at pos inside a window built from a definition:
// the window's, replaced by that of the control under pos, through the
// nested frames.
const char *NameAt(WINDOW win, PNT pos) {
    wf_window_t *w = wf_data(win);
    if (!w)
        return nullptr;
    const char *name = w->def ? w->def->context_id : nullptr;
    fr_t *fr = w->root;
    while (fr && fr->packer) {
        fr_member_t *hit = nullptr;
        int at = 0;
        for (; at < (int)fr->packer->parcels.size(); at++) {
            RCT r;
            if (pk_parcel_rect(fr->packer, at, &r, PK_RECT_CELL) && xvt_rect_has_point(&r, pos))
                break;
        }
        int id = pk_id(fr->packer, at);
        if (id >= 0 && id < (int)fr->members.size())
            hit = fr->members[(size_t)id];
        if (!hit)
            return name;
        if (hit->kind == FR_WINDOW) {
            WINDOW ctl = (WINDOW)hit->object;
            RCT r;
            if (!xvt_win_is_valid(ctl) || !xvt_vobj_get_outer_rect(ctl, &r) || !xvt_rect_has_point(&r, pos))
                return name;
            wt_widget_t *widget = (wt_widget_t *)xvt_vobj_get_data(ctl);
            if (widget && widget->def && widget->def->context_id)
                name = widget->def->context_id;
            return name;
        }
        if (hit->kind != FR_FRAME)
            return name;
        fr_t *sub = (fr_t *)hit->object;
        RCT r;
        if (!sub || !pk_parcel_rect(fr->packer, at, &r, PK_RECT_INNER) || !xvt_rect_has_point(&r, pos))
            return name;
        fr = sub;
    }
    return name;
}

} // namespace

void cm_request(WINDOW win, PNT pos, wt_widget_t *control) {
    if (!xvt_win_is_valid(win))
        return;
    const char *found = nullptr;
    if (win == (WINDOW)xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW))
        found = str(vr_get("gui.task-window.context-id"));
    else if (control && control->def && control->def->context_id)
        found = control->def->context_id;
    else
        found = NameAt(win, pos);
    if (!found || !*found)
        return;
    // The listeners may change what the name was read from.
    std::string name = found;
    vr_setf("gui.context-request", name.c_str());
    if (!xvt_win_is_valid(win))
        return;
    wd_def_t *def = wd_get(name.c_str());
    if (!def || def->kind != WD_MENU)
        return;
    MENU_ITEM *menu = mn_build_menu(win, def);
    if (!menu)
        return;
    if (wf_window_t *w = wf_data(win)) {
        wd_def_t *previous = w->contextMenu;
        w->contextMenu = wd_ref(def);
        wd_unref(previous);
    }
    // The chosen command is handled inside the popup call: its item must
    // still be attached then, whatever runs while the menu is up.
    wd_ref(def);
    xvt_menu_popup(menu, win, pos, 1, 1);
    wd_unref(def);
    xvt_res_free_menu_tree(menu);
}
