// Run-time menu items: the register sets, terminals, the instrument's direct
// commands and the kernel library's functions, each named by a path of menu
// texts, inserted into every menu bar with a tag of its own (8000..9999) and
// remembered so that choosing it runs its action. Items of a kind can be
// removed, which rebuilds the menu bars from the task window's resource.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/shell_hooks.h"
#include "gui/framework/unq.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/winadm.h"
#include "instrument/bgmode.h"
#include "instrument/gdi.h"
#include "instrument/session.h"
#include "rtos/kdi.h"
#include "target/di.h"

namespace {

// One registered tag.
struct AddedMenuItem {
    char *path;  // null for kind 1
    int kind;
    int16_t tag;
    char *command;
    void *data;
    int (*callback)(int);
    KdiMenuFn kdiFn;
    int16_t fState;
    AddedMenuItem *next;
};

AddedMenuItem *added_menu_items;
unq_pool_t *vTags;
std::string vPending;
bool vHasPending;

enum { MENU_BAR_RID = 1052 };

void FreeRecord(AddedMenuItem *r) {
    if (vTags && r->tag)
        unq_put(vTags, r->tag);
    free(r->path);
    free(r->command);
    free(r);
}

// A tag from the pool, 0 (after the message) when none is left.
int TakeTag() {
    if (!vTags)
        vTags = unq_new(MENU_TAG_FIRST, MENU_TAG_LAST);
    int tag = 0;
    if (!vTags || !unq_get(vTags, &tag)) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
               "Cannot add menu item because all menu tags are in use.");
        return 0;
    }
    return tag;
}

char *Dup(const char *s) { return s ? strdup(s) : nullptr; }

// Appends a record, or gives a registered tag new contents in place.
void MenuItemRegister(const char *path, int tag, int kind, const char *command, int (*cb)(int),
                      KdiMenuFn kdiFn, void *data, int fState) {
    AddedMenuItem **link = &added_menu_items;
    for (; *link; link = &(*link)->next) {
        if ((*link)->tag == tag)
            break;
    }
    AddedMenuItem *r = *link;
    char *p = Dup(path), *c = Dup(command);
    if ((path && !p) || (command && !c)) {
        free(p);
        free(c);
        return;
    }
    if (!r) {
        r = static_cast<AddedMenuItem *>(calloc(1, sizeof(AddedMenuItem)));
        if (!r) {
            free(p);
            free(c);
            return;
        }
        *link = r;
    } else {
        free(r->path);
        free(r->command);
    }
    r->path = p;
    r->kind = kind;
    r->tag = (int16_t)tag;
    r->command = c;
    r->callback = cb;
    r->kdiFn = kdiFn;
    r->data = data;
    r->fState = (int16_t)fState;
}

size_t Count(const MENU_ITEM *level) {
    size_t n = 0;
    while (level && level[n].tag != 0)
        n++;
    return n;
}

// Splits a path into its elements; false when it is not one we take.
bool SplitPath(const char *path, std::vector<std::string> *out) {
    size_t len = strlen(path);
    if (len == 0 || len > MENU_PATH_MAX)
        return false;
    std::string cur;
    for (size_t i = 0; i <= len; i++) {
        if (i == len || path[i] == '|') {
            size_t plus = cur.find_first_not_of('+');
            if (plus == std::string::npos)
                return false;  // an empty element or separators only
            std::string bare = cur.substr(plus);
            if (bare == "&")
                return false;
            out->push_back(cur);
            cur.clear();
            if (out->size() > MENU_PATH_DEPTH)
                return false;
        } else {
            cur += path[i];
        }
    }
    return true;
}


WINDOW CommandWindow() { return XvtWinHandleFAbstractWinId(AWI_COMMAND); }

// Without the command window there are no menu bars (no GUI, or not yet):
// items are neither shown nor kept.
bool NoMenuBars() { return CommandWindow() == nullptr; }

void OpenContext(MenuTreeEdit *ctx, MENU_ITEM *tree) {
    ctx->win = CommandWindow();
    ctx->tree = tree;
}

// Adds one record's path to a fresh context (kind, command...).
int AddOne(MenuTreeEdit *ctx, const char *path, int kind, const char *command, int (*cb)(int),
           KdiMenuFn kdiFn, void *data, int fState) {
    int tag = MenuPathAdd(ctx, path);
    if (tag)
        MenuItemRegister(path, tag, kind, command, cb, kdiFn, data, fState);
    return tag;
}

}  // namespace

char MenuMnemonic(char *text) {
    char *amp = strchr(text, '&');
    if (!amp)
        return text[0];
    char key = amp[1];
    memmove(amp, amp + 1, strlen(amp + 1) + 1);
    return key ? key : text[0];
}

int MenuPathAdd(MenuTreeEdit *ctx, const char *path, int keepTag) {
    if (!path)
        return 0;
    if (!ctx || !ctx->tree) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
               "Cannot add menu item because there is no menubar.");
        return 0;
    }
    std::vector<std::string> elements;
    if (!SplitPath(path, &elements)) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
               "Cannot add menu item \"%s\" because its path is not valid.", path);
        return 0;
    }
    MENU_ITEM **slot = &ctx->tree;
    int result = 0;
    for (size_t e = 0; e < elements.size(); e++) {
        std::string el = elements[e];
        size_t seps = el.find_first_not_of('+');
        std::string text = el.substr(seps);
        char key = MenuMnemonic(text.data());
        text.resize(strlen(text.c_str()));
        MENU_ITEM *level = *slot;
        size_t n = Count(level);
        size_t found = n;
        for (size_t i = 0; i < n; i++) {
            if (level[i].text && text == level[i].text && !(level[i].flags & MF_SEPARATOR)) {
                found = i;
                break;
            }
        }
        if (found < n) {
            slot = &level[found].child;
            result = 0;
            continue;
        }
        size_t pos = n;
        if (slot == &ctx->tree) {
            for (size_t i = 0; i < n; i++) {
                if (level[i].text && strcmp(level[i].text, "View") == 0) {
                    pos = i + 1;
                    break;
                }
            }
        }
        bool last = e + 1 == elements.size();
        // Tags first, so that a refusal leaves the tree as it was.
        std::vector<int> tags;
        for (size_t s = 0; s <= seps; s++) {
            int t = (last && s == seps && keepTag) ? keepTag : TakeTag();
            if (!t) {
                for (size_t k = 0; k < tags.size(); k++)
                    unq_put(vTags, tags[k]);
                return 0;
            }
            tags.push_back(t);
        }
        char *copy = strdup(text.c_str());
        MENU_ITEM *grown = static_cast<MENU_ITEM *>(calloc(n + seps + 2, sizeof(MENU_ITEM)));
        if (!copy || !grown) {
            free(copy);
            free(grown);
            for (size_t k = 0; k < tags.size(); k++)
                if (tags[k] != keepTag)
                    unq_put(vTags, tags[k]);
            notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
                   "Cannot add menu item \"%s\" because there is not enough memory.", path);
            return 0;
        }
        for (size_t i = 0; i < pos; i++)
            grown[i] = level[i];
        for (size_t s = 0; s < seps; s++) {
            grown[pos + s].tag = (short)tags[s];
            grown[pos + s].flags = MF_SEPARATOR;
            grown[pos + s].text = strdup("");
            MenuItemRegister(nullptr, tags[s], MENU_ITEMS_ELEMENT, nullptr, nullptr, nullptr, nullptr, 0);
        }
        MENU_ITEM *item = &grown[pos + seps];
        item->tag = (short)tags[seps];
        item->text = copy;
        item->mkey = (short)(unsigned char)key;
        item->flags = MF_ENABLED;
        item->child = nullptr;
        // A kept item's own tag is registered already, with its real kind.
        if (!(last && keepTag))
            MenuItemRegister(nullptr, tags[seps], MENU_ITEMS_ELEMENT, nullptr, nullptr, nullptr, nullptr, 0);
        for (size_t i = pos; i < n; i++)
            grown[i + seps + 1] = level[i];
        free(level);  // its items moved into the new array
        *slot = grown;
        slot = &item->child;
        result = item->tag;
    }
    return result;
}

void MenuTreeInstall(MenuTreeEdit *ctx) {
    if (!ctx->tree)
        return;
    if (TOOLBOX_DLG && xvt_win_is_valid(TOOLBOX_DLG))
        xvt_menu_set_tree(TOOLBOX_DLG, ctx->tree);
    OpenWindowIter it;
    for (OpenWindowNode *node = GetFirstOpenWindow(&it); node; node = GetNextOpenWindow(&it)) {
        if (WindowHasMenuBar(node->win))
            xvt_menu_set_tree(node->win, ctx->tree);
    }
    xvt_res_free_menu_tree(ctx->tree);
    ctx->tree = nullptr;
}

void menu_add_items_of_type(int count, RuntimeMenuItem *items, int kind) {
    if (!items || count <= 0 || NoMenuBars())
        return;
    MenuTreeEdit ctx;
    OpenContext(&ctx, xvt_menu_get_tree(CommandWindow()));
    for (int i = 0; i < count; i++) {
        items[i].tag = (int16_t)AddOne(&ctx, items[i].path, kind, nullptr, items[i].callback,
                                       nullptr, nullptr, items[i].fState);
        if (items[i].tag)
            for (AddedMenuItem *r = added_menu_items; r; r = r->next)
                if (r->tag == items[i].tag)
                    r->data = reinterpret_cast<void *>((intptr_t)items[i].data);
    }
    MenuTreeInstall(&ctx);
}

void menu_add_items(int count, RuntimeMenuItem *items) {
    menu_add_items_of_type(count, items, MENU_ITEMS_CALLBACK);
}

void AddGdiMenuItems(uint32_t count, DiMenuItemT *items) {
    if (!items || count == 0 || NoMenuBars())
        return;
    MenuTreeEdit ctx;
    OpenContext(&ctx, xvt_menu_get_tree(CommandWindow()));
    for (uint32_t i = 0; i < count; i++)
        AddOne(&ctx, items[i].szMenuPath, MENU_ITEMS_INSTRUMENT, items[i].szCommand, nullptr,
               nullptr, nullptr, 1);
    MenuTreeInstall(&ctx);
}

void AddKdiMenuItems(int count, const KdiMenuItem *items) {
    if (!items || count <= 0 || NoMenuBars())
        return;
    MenuTreeEdit ctx;
    OpenContext(&ctx, xvt_menu_get_tree(CommandWindow()));
    for (int i = 0; i < count; i++)
        AddOne(&ctx, items[i].szMenuPath, MENU_ITEMS_KERNEL, nullptr, nullptr, items[i].pfn,
               items[i].data, 1);
    MenuTreeInstall(&ctx);
}

void RemoveMenuItems(int kind) {
    AddedMenuItem **link = &added_menu_items;
    while (*link) {
        AddedMenuItem *r = *link;
        if (r->kind == kind || !r->path) {
            *link = r->next;
            FreeRecord(r);
        } else {
            link = &r->next;
        }
    }
    // Without menu bars there is nothing to rebuild (and no display to read
    // the menu bar's resource from).
    if (NoMenuBars())
        return;
    MenuTreeEdit ctx;
    OpenContext(&ctx, xvt_res_get_menu(MENU_BAR_RID));
    if (!ctx.tree)
        return;
    // Kept items keep their tags: rebuilds never run the pool dry. Their
    // elements along the way are made (and registered) anew.
    std::vector<AddedMenuItem *> kept;
    for (AddedMenuItem *r = added_menu_items; r; r = r->next)
        kept.push_back(r);
    for (AddedMenuItem *r : kept)
        MenuPathAdd(&ctx, r->path, r->tag);
    MenuTreeInstall(&ctx);
}

void ExecMenuCommand(int tag) {
    if (!tag)
        return;
    AddedMenuItem *r = added_menu_items;
    while (r && r->tag != tag)
        r = r->next;
    if (!r)
        return;
    switch (r->kind) {
    case MENU_ITEMS_CALLBACK:
    case MENU_ITEMS_CALLBACK3:
        if (r->callback)
            r->callback((int)reinterpret_cast<intptr_t>(r->data));
        break;
    case MENU_ITEMS_INSTRUMENT:
        if (!bgmode_target_runs()) {
            exec_zrnmenu_gdi_cmd_str(r->command);
        } else if (gdi_GotInterfaceAccess()) {
            exec_zrnmenu_gdi_cmd_str(r->command);
            gdi_ReleaseInterfaceLock();
        } else {
            xvt_scr_beep();
        }
        break;
    case MENU_ITEMS_KERNEL:
        DoKdiMenuItem(r->kdiFn, r->data);
        break;
    default:
        break;
    }
}

int MenuTreeSetFlag(MENU_ITEM *tree, short tag, unsigned short bits, bool on) {
    int changed = 0;
    for (MENU_ITEM *it = tree; it && it->tag; it++) {
        if (it->tag == tag) {
            unsigned short flags = on ? (it->flags | bits) : (it->flags & ~bits);
            changed |= flags != it->flags;
            it->flags = flags;
        }
        changed |= MenuTreeSetFlag(it->child, tag, bits, on);
    }
    return changed;
}

int UpdateMenuTreeItems(MENU_ITEM *tree, int disable) {
    int changed = 0;
    for (AddedMenuItem *r = added_menu_items; r; r = r->next) {
        if (r->fState && r->tag)
            changed |= MenuTreeSetFlag(tree, r->tag, MF_ENABLED, !disable);
    }
    return changed;
}

void UpdateMenuItems(WINDOW win, int disable) {
    MENU_ITEM *tree = xvt_menu_tree_for_flags(win);
    if (tree && UpdateMenuTreeItems(tree, disable))
        xvt_menu_tree_flags_changed(win);
}

int zrnmenu_get_tag_from_title(const char *path) {
    if (!path)
        return 0;
    for (AddedMenuItem *r = added_menu_items; r; r = r->next) {
        if (r->path && strcmp(r->path, path) == 0)
            return r->tag;
    }
    return 0;
}

void zrnmenu_enqueue_command(const char *text) {
    vPending = text ? text : "";
    vHasPending = text != nullptr;
}

void zrnmenu_exec_enqueued_command(void) {
    if (!vHasPending)
        return;
    std::string text;
    text.swap(vPending);
    vHasPending = false;
    exec_zrnmenu_gdi_cmd_str(text.c_str());
}

void exec_zrnmenu_gdi_cmd_str(const char *text) {
    DiFeaturesT *features = GdiGetFeatures();
    if (!text || !features || !features->fDirectCommands)
        return;
    if (gdi_DiDirectCommand(text, nullptr) != DI_OK) {
        const char *message = nullptr;
        gdi_DiErrorGetMessage(&message);
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s",
               message ? message : "no error message available");
    }
}

int MenuItemCount(void) {
    int n = 0;
    for (AddedMenuItem *r = added_menu_items; r; r = r->next)
        n++;
    return n;
}

void MenuItemsReset(void) {
    while (added_menu_items) {
        AddedMenuItem *r = added_menu_items;
        added_menu_items = r->next;
        FreeRecord(r);
    }
}
