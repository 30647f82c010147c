// The application shell's menus and toolbar as the core drives them: the
// enabled states of toolbar buttons and menu items, and the one deferred
// instrument direct command of the run-time menu items.
#pragma once

#include "platform/xvt/xvt.h"
#include "rtos/kdi_api.h"

// Re-evaluates the enabled states of the toolbar buttons and menu items of
// the window (null: of all windows).
void UpdateControls(void *window);
// Sends the deferred instrument direct command of the run-time menu items,
// when one is queued.
void zrnmenu_exec_enqueued_command(void);

// The task window's toolbar container, null while there is none.
extern WINDOW bar_container;
// Enables and disables the toolbar's buttons for the current state.
void UpdateToolbarControls(WINDOW container);
// Kinds of run-time menu items: the instrument's and the kernel library's.
enum { MENU_ITEMS_INSTRUMENT = 4, MENU_ITEMS_KERNEL = 5 };
// Removes the run-time menu items of the kind from every menu bar.
void RemoveMenuItems(int kind);
// Adds the kernel-awareness library's items as run-time menu items of kind 5
// to every menu bar; choosing one runs DoKdiMenuItem with its function and
// data. The array stays the library's.
void AddKdiMenuItems(int count, const KdiMenuItem *items);
// Shows the text in the status bar.
void StatbarMessage(const char *text);
// The tool-box dialog, null while it is closed.
extern WINDOW TOOLBOX_DLG;
// The text with its inner double quotes escaped by a backslash, for a
// setting that is read back as a quoted text; a buffer reused by each call.
const char *DqStr2Str(const char *text);

// Animation mode of the toolbar's step buttons: non-zero while the GUI
// repeats steps on its own; ClrAnimateMode switches it off.
int AnimateMode(void);
void ClrAnimateMode(void);
