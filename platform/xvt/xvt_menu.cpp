// Menu trees: copies and releases of item arrays (ended by tag 0), each
// window's own copy of its menu bar, enabling, checking and retitling items
// by tag, and popup menus. Check marks are only what the application sets.
#include <cstdlib>
#include <cstring>

#include "platform/xvt/xvt_be.h"

// The closing item with tag 0 is not counted; a null tree counts 0.
static size_t Count(const MENU_ITEM *tree) {
    size_t n = 0;
    while (tree && tree[n].tag != 0)
        n++;
    return n;
}

// Frees texts and submenus with free, so the tree must come from malloc, calloc or strdup, as
// xvt_mem_menu_copy makes it.
void xvt_res_free_menu_tree(MENU_ITEM *tree) {
    if (!tree)
        return;
    for (MENU_ITEM *it = tree; it->tag != 0; it++) {
        free(it->text);
        xvt_res_free_menu_tree(it->child);
    }
    free(tree);
}

MENU_ITEM *xvt_mem_menu_copy(const MENU_ITEM *tree) {
    if (!tree)
        return nullptr;
    size_t n = Count(tree);
    // One more item than counted: calloc's zeros give it tag 0, which ends the copy.
    MENU_ITEM *copy = static_cast<MENU_ITEM *>(calloc(n + 1, sizeof(MENU_ITEM)));
    if (!copy)
        return nullptr;
    for (size_t i = 0; i < n; i++) {
        // Brings over tag, flags and key; the two pointers still belong to the source until the
        // next lines replace them.
        copy[i] = tree[i];
        copy[i].text = tree[i].text ? strdup(tree[i].text) : nullptr;
        copy[i].child = xvt_mem_menu_copy(tree[i].child);
        if ((tree[i].text && !copy[i].text) || (tree[i].child && !copy[i].child)) {
            // This item's parts are freed by hand, because its tag becomes 0 and the release of
            // the array stops before it.
            free(copy[i].text);
            xvt_res_free_menu_tree(copy[i].child);
            copy[i].tag = 0;  // the items before it go with the array
            xvt_res_free_menu_tree(copy);
            return nullptr;
        }
    }
    return copy;
}

void xvt_menu_set_tree(WINDOW win, const MENU_ITEM *tree) {
    if (!xvt_win_is_valid(win) || win->type == W_SCREEN || win->type == W_PIXMAP)
        return;
    // Copied before the old menu is freed: a failed copy leaves the menu in place, and tree may be
    // the window's own. A null tree removes the menu.
    MENU_ITEM *copy = xvt_mem_menu_copy(tree);
    if (tree && !copy)
        return;
    xvt_res_free_menu_tree(win->menu);
    win->menu = copy;
    xvtBe->menu_changed(win);
}

// A copy that the caller must free with xvt_res_free_menu_tree.
MENU_ITEM *xvt_menu_get_tree(WINDOW win) {
    return xvt_win_is_valid(win) ? xvt_mem_menu_copy(win->menu) : nullptr;
}

// The window's own tree, not a copy: it must not be freed, and it ends with the next
// xvt_menu_set_tree. After changing flags in it, call xvt_menu_tree_flags_changed.
MENU_ITEM *xvt_menu_tree_for_flags(WINDOW win) { return xvt_win_is_valid(win) ? win->menu : nullptr; }

void xvt_menu_tree_flags_changed(WINDOW win) {
    if (xvt_win_is_valid(win) && win->menu)
        xvtBe->menu_changed(win);
}

// Every item with the tag, in submenus too.
template <typename F>
static bool ForTag(MENU_ITEM *tree, short tag, F f) {
    bool any = false;
    for (MENU_ITEM *it = tree; it && it->tag != 0; it++) {
        if (it->tag == tag) {
            f(it);
            any = true;
        }
        // The |= still makes the call when any is already true, so later matches are not skipped.
        any |= ForTag(it->child, tag, f);
    }
    return any;
}

void xvt_menu_set_item_enabled(WINDOW win, short tag, bool enabled) {
    if (!xvt_win_is_valid(win))
        return;
    auto f = [&](MENU_ITEM *it) {
        it->flags = enabled ? (it->flags | MF_ENABLED) : (it->flags & ~MF_ENABLED);
    };
    if (ForTag(win->menu, tag, f))
        xvtBe->menu_changed(win);
}

void xvt_menu_set_item_checked(WINDOW win, short tag, bool checked) {
    if (!xvt_win_is_valid(win))
        return;
    auto f = [&](MENU_ITEM *it) {
        // Setting a mark, even to off, makes the item checkable; Motif then builds it as a toggle
        // button.
        it->flags |= MF_CHECKABLE;
        it->flags = checked ? (it->flags | MF_CHECKED) : (it->flags & ~MF_CHECKED);
    };
    if (ForTag(win->menu, tag, f))
        xvtBe->menu_changed(win);
}

void xvt_menu_set_item_title(WINDOW win, short tag, const char *title) {
    if (!xvt_win_is_valid(win) || !title)
        return;
    bool failed = false;
    auto f = [&](MENU_ITEM *it) {
        // Copied before the old text is freed, so title may be that very text and a failure keeps
        // the old one.
        char *copy = strdup(title);
        if (!copy) {
            failed = true;
            return;
        }
        free(it->text);
        it->text = copy;
    };
    if (ForTag(win->menu, tag, f) && !failed)
        xvtBe->menu_changed(win);
}

void xvt_menu_popup(const MENU_ITEM *tree, WINDOW win, PNT pos, int, short) {
    if (!tree || !xvt_win_is_valid(win) || Count(tree) == 0)
        return;
    long tag = xvtBe->menu_popup(tree, win, pos);
    // Tag 0 means nothing was chosen. The window is checked again, since it may have gone while
    // the menu was up.
    if (tag == 0 || !xvt_win_is_valid(win))
        return;
    EVENT ev{};
    ev.type = E_COMMAND;
    ev.v.cmd.tag = tag;
    xvt_be_deliver(win, &ev);
}
