// The menu layer: menu commands become variable assignments (the built-in
// table first, then the items attached by the definition parser, else
// "gui.menu" with the id), and menu definitions become toolkit menu-item
// arrays.
//
// Owns the built-in command table; the attached pairs are wd.cpp's.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/framework/gs.h"
#include "gui/framework/wd.h"
#include "gui/framework/wf.h"

const mn_command_t mn_commands[] = {
    {32009, "gui.request", "quit"},
    {32010, "gui.request", "help-about"},
    {-1, nullptr, nullptr},
};

void mn_handle_command(WINDOW win, int id, int shift, int alt, int control) {
    vr_setf("gui.keys.shift", vr_from_bool(shift, nullptr));
    vr_setf("gui.keys.alt", vr_from_bool(alt, nullptr));
    vr_setf("gui.keys.control", vr_from_bool(control, nullptr));
    for (const mn_command_t *row = mn_commands;; row++) {
        if (row->id == id) {
            if (row->name)
                wf_setf(win, row->name, row->value);
            return;
        }
        if (row->id == -1)
            break;
    }
    if (wd_def_t *item = mn_lookup(id)) {
        if (item->kind == WD_MENU) {
            // Copies: a listener of the variable may release the definition.
            std::string var = item->menu.var ? item->menu.var : "gui.menu";
            std::string value = item->menu.value ? item->menu.value : "#t";
            wf_setf(win, var.c_str(), value.c_str());
        }
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "#%d", id);
    vr_setf("gui.menu", text);
}

namespace {

// The truth of a variable named relative to the window.
bool VariableIsTrue(WINDOW win, const char *name) { return vr_to_bool(wf_get(win, name)) != 0; }

// Menus may hold other stored menus by reference, so a few definitions can
// describe a tree of any depth and of exponential size. A tree without
// shared parts has at most one entry per command id, and no deeper levels
// than one text can nest: beyond either, items are left out.
const int kMaxEntries = WD_LAST_COMMAND_ID - WD_FIRST_COMMAND_ID + 1;

MENU_ITEM *Build(WINDOW win, const wd_def_t *def, int depth, int *budget) {
    if (!def || def->kind != WD_MENU || vct_size(def->menu.children) == 0 || depth >= WD_MAX_NESTING ||
        *budget <= 0)
        return nullptr;
    int n = vct_size(def->menu.children);
    MENU_ITEM *items = (MENU_ITEM *)std::calloc((size_t)n + 1, sizeof *items);
    if (!items)
        return nullptr;
    MENU_ITEM *entry = items;
    for (int i = 0; i < n && *budget > 0; i++) {
        const wd_def_t *child = (const wd_def_t *)vct_get(def->menu.children, (unsigned)i);
        // An id of 0 would end the array here.
        if (!child || child->kind != WD_MENU || (short)child->menu.id == 0)
            continue;
        if (child->visible && !VariableIsTrue(win, child->visible))
            continue;
        --*budget;
        entry->tag = (short)child->menu.id;
        const char *title = child->title ? child->title : "(-";
        bool greyed = title[0] == '(';
        if (greyed)
            title++;
        if (std::strcmp(title, "-") == 0) {
            entry->flags |= MF_SEPARATOR;
        } else {
            entry->text = strdup(title);
            if (vct_size(child->menu.children) > 0)
                entry->child = Build(win, child, depth + 1, budget);
        }
        if (const char *check = child->menu.check) {
            entry->flags |= MF_CHECKABLE;
            bool checked = vr_is_boolean_asciiz_string(check) ? vr_is_boolean_asciiz_true_string(check) != 0
                                                               : VariableIsTrue(win, check);
            if (checked)
                entry->flags |= MF_CHECKED;
        }
        // "enable" is a literal that inverts the greying: the popup
        // writer's "#f" is an enabled item.
        bool enabled = !greyed;
        if (child->enable && vr_is_boolean_asciiz_true_string(child->enable))
            enabled = greyed;
        if (enabled)
            entry->flags |= MF_ENABLED;
        entry++;
    }
    return items;
}

} // namespace

MENU_ITEM *mn_build_menu(WINDOW win, const wd_def_t *def) {
    int budget = kMaxEntries;
    return Build(win, def, 0, &budget);
}
