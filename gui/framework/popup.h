// Popup menus assembled item by item, turned into a toolkit menu tree or
// published as a named menu definition whose items report through
// variables; and the context menu of the place the right button pressed.
#pragma once

#include "gui/framework/vr.h"
#include "platform/xvt/xvt.h"
#include "support/str.h"
#include "support/vct.h"

struct popup_t;
struct wt_widget_t;

enum { POPUP_SEPARATOR = 1, POPUP_COMMAND = 2, POPUP_SUBMENU = 3 };
enum : unsigned { POPUP_ENABLED = 1u << 31, POPUP_CHECKABLE = 1u << 30, POPUP_CHECKED = 1u << 29 };

struct popup_item_t {
    int kind;  // POPUP_*
    short id;  // command items
    popup_t *submenu;  // submenu entries, owned
    str_t *title;      // command items
    unsigned flags;    // POPUP_ENABLED ...
};

struct popup_t {
    str_t *title;
    vct_t *items;  // popup_item_t *, in display order
};

popup_t *popup_new(const char *title);
void popup_delete(popup_t *popup);
void popup_add_item(popup_t *popup, int id, const char *title, int enabled, int checkable, int checked);
void popup_add_separator(popup_t *popup);
void popup_add_popup(popup_t *popup, popup_t *submenu);
void popup_set_item_enable(popup_t *popup, int id, int flag);
void popup_set_item_check(popup_t *popup, int id, int flag);
void popup_set_item_title(popup_t *popup, int id, const char *title);
// A toolkit menu-item array, freed with xvt_res_free_menu_tree; null for a
// null popup.
MENU_ITEM *popup_make_menu(popup_t *popup);
// Publishes the popup as the menu definition `name`; each item's variable
// gets the listener with its data. Returns name.
const char *popup_install_VNGUI_menu(const char *name, popup_t *popup, vr_callback_t listener, void *data);
// Drops the listeners of the publication of name and its definition.
void popup_uninstall_VNGUI_menu(const char *name);

// The context menu for a right-button press at pos (window coordinates).
void cm_request(WINDOW win, PNT pos, wt_widget_t *control);
