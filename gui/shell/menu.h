// The application shell's menus and toolbar as the core drives them: the
// enabled states of toolbar buttons and menu items, the run-time menu items,
// and the one deferred instrument direct command of the run-time menu items.
// The toolbar container and the tool-box dialog are the interpreter's handles
// (cmd/shell_hooks.h), which the shell sets.
#pragma once

#include <cstdint>

#include "cmd/display/desktop.h"
#include "cmd/shell_hooks.h"
#include "platform/xvt/xvt.h"
#include "rtos/kdi_api.h"

// Re-evaluates the enabled states of the toolbar buttons and menu items of
// the window (null: of all windows).
void UpdateControls(void *window);
// The worker: with force 0 nothing is written when the window and the state
// it depends on are those of the last refresh (the current data window is
// always refreshed).
void RefreshControls(WINDOW win, int force);
// Refreshes them once more when they were last set while commands were
// blocked and are not any longer: whatever made the interpreter busy and
// ready again (a queue of target reads, say), they do not stay greyed.
void RefreshControlsWhenUnblocked(void);
// Sets the state of the buttons 301..403 of the window's toolbar: 4 while
// not available, a pressed button stays pressed; written only on a change.
WINDOW UpdateToolbarControls(WINDOW win);
// Whether toolbar button id may be used now.
int ButtonIsAvailable(int id);
// Whether button id needs an idle interpreter.
int ButtonIsProcessingDepended(int id);
// Whether a press of button id is to be refused now (the interpreter busy).
int IgnoreButtonCommand(int id);
// The check marks of the step-type items and the source toolbar.
void setMenuStepType(WINDOW win);
// Toolbar button states.
enum { BUTTON_NORMAL = 0, BUTTON_PRESSED = 2, BUTTON_DISABLED = 4 };
// Sends the deferred instrument direct command of the run-time menu items,
// when one is queued.
void zrnmenu_exec_enqueued_command(void);

// Removes the run-time menu items of the kind from every menu bar.
void RemoveMenuItems(int kind);
// The menu id of the run-time menu item of that title ("View|Register|%s"),
// 0 when there is none.
int zrnmenu_get_tag_from_title(const char *title);
// Adds the kernel-awareness library's items as run-time menu items of kind 5
// to every menu bar; choosing one runs DoKdiMenuItem with its function and
// data. The array stays the library's.
void AddKdiMenuItems(int count, const KdiMenuItem *items);

// The step buttons' click counters of the toolbar dispatcher; the halt
// request clears them.
extern int StepIntoCount, StepOverCount, IStepIntoCount, IStepOverCount;

// --- Run-time menu items ----------------------------------------------------

struct DiMenuItemT;

// Kinds of registered items: an element made along a path (separators and
// submenus), callback items, the instrument's direct commands and the kernel
// library's functions.
enum { MENU_ITEMS_ELEMENT = 1, MENU_ITEMS_CALLBACK = 2, MENU_ITEMS_CALLBACK3 = 3 };

// An item to add: its path of menu texts separated by "|" ("+" before a text
// puts a separator before it, "&" marks the mnemonic), what it runs, whether
// it is disabled while the debugger cannot take commands, and the tag it got
// (0 when its last element existed already or it was refused).
struct RuntimeMenuItem {
    const char *path;
    int (*callback)(int data);
    int data;
    int16_t fState;
    int16_t tag;
};

// Menu tags of run-time items, and the limits a path must keep.
enum { MENU_TAG_FIRST = 8000, MENU_TAG_LAST = 9999, MENU_PATH_MAX = 255, MENU_PATH_DEPTH = 8 };

void menu_add_items(int count, RuntimeMenuItem *items);
void menu_add_items_of_type(int count, RuntimeMenuItem *items, int kind);
// The instrument's items (direct commands), all disabled while busy.
void AddGdiMenuItems(uint32_t count, DiMenuItemT *items);
// Runs the action of the run-time item with the tag; nothing for others.
void ExecMenuCommand(int tag);
// Enables (disable 0) or disables the state-dependent items in win's menus.
void UpdateMenuItems(WINDOW win, int disable);
// The same on a menu tree; non-zero when an item changed.
int UpdateMenuTreeItems(MENU_ITEM *tree, int disable);
// Sets (on) or clears the flag bits of every item with the tag in the tree;
// non-zero when an item changed.
int MenuTreeSetFlag(MENU_ITEM *tree, short tag, unsigned short bits, bool on);
// Makes text the pending direct command (replacing an earlier one).
void zrnmenu_enqueue_command(const char *text);
// Sends a direct command at once when the instrument takes them.
void exec_zrnmenu_gdi_cmd_str(const char *text);

// The menu tree being edited: taken from the command window, put into every
// window with its own menu bar and the tool box.
struct MenuTreeEdit {
    WINDOW win;
    MENU_ITEM *tree;
};
// Inserts one path into the tree; the tag of the new last element (keepTag
// when non-zero: a kept item's own), 0 when it existed or was refused.
int MenuPathAdd(MenuTreeEdit *ctx, const char *path, int keepTag = 0);
void MenuTreeInstall(MenuTreeEdit *ctx);
// Takes the mnemonic out of a menu text (in place); the mnemonic character.
char MenuMnemonic(char *text);
// The number of registered items (of every kind), for checks.
int MenuItemCount(void);
// Forgets every registered item and gives their tags back (tests, fuzzing).
void MenuItemsReset(void);
