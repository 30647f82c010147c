// The application shell's menus and toolbar as the core drives them: the
// enabled states of toolbar buttons and menu items, the run-time menu items,
// and the one deferred instrument direct command of the run-time menu items.
// The toolbar container and the tool-box dialog are the interpreter's handles
// (cmd/shell_hooks.h), which the shell sets.
#pragma once

#include "cmd/display/desktop.h"
#include "cmd/shell_hooks.h"
#include "platform/xvt/xvt.h"
#include "rtos/kdi_api.h"

// Re-evaluates the enabled states of the toolbar buttons and menu items of
// the window (null: of all windows).
void UpdateControls(void *window);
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

// Animation mode of the toolbar's step buttons: non-zero while the GUI
// repeats steps on its own; ClrAnimateMode switches it off.
int AnimateMode(void);
void ClrAnimateMode(void);
