// The folder-list browser: a Motif dialog in which the engineer edits a list
// of folders (the source folders of the start-up options) with a small edit
// dialog for one folder and a directory picker behind it. It returns at once;
// OK writes the list back into the caller's vector and the caller hears of
// the end through its call-backs, once the dialog is gone. Also the native
// widget of a toolkit window, the parent Motif dialogs need.
#pragma once

#include <X11/Intrinsic.h>

#include "platform/xvt/xvt.h"
#include "support/vct.h"

// Called with the parent window and the (destroyed) folder dialog.
typedef void (*bfd_callback_t)(WINDOW parent, Widget dialog);

// Opens the folder dialog over parent with the folders of *folders; empty
// prompts are "Select folder:" and "Selected folders:". OK replaces *folders
// (the old vector is freed) and calls ok, Cancel calls cancel. While one is
// open another call raises it and changes nothing. Returns the parent's
// native widget.
Widget bfd_browse_for_folders(WINDOW parent, const char *folderPrompt, const char *listPrompt, vcts_t **folders,
                              bfd_callback_t ok, bfd_callback_t cancel);
// Opens the edit dialog over the folder dialog: empty for a new folder (text
// null or empty), else with text to replace the selected folder.
void bfd_edit_folder(Widget dialog, const char *text);
// The folder dialog while it is open, else null.
Widget bfd_dialog(void);

// The Motif widget of a toolkit window (its attribute ATTR_X_WIDGET).
Widget rgui_xvt_native_handle(WINDOW win);
