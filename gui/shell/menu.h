// The application shell's menus and toolbar as the core drives them: the
// enabled states of toolbar buttons and menu items, and the one deferred
// instrument direct command of the run-time menu items.
#pragma once

// Re-evaluates the enabled states of the toolbar buttons and menu items of
// the window (null: of all windows).
void UpdateControls(void *window);
// Sends the deferred instrument direct command of the run-time menu items,
// when one is queued.
void zrnmenu_exec_enqueued_command(void);
