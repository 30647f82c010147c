// The data-analysis set-up dialogs: 174 lists, adds and deletes the
// windows and hands one to 175, which edits it through the template set,
// checks it by generating its update commands and refreshes the window.
#pragma once

#include <string>
#include <vector>

#include "platform/xvt/xvt.h"

enum { DAW_SETUP_DLG_RID = 174, DAWCFG_DLG_RID = 175 };

long D_DAW_SETUP_eh(WINDOW dlg, EVENT *ev);
long D_DAWCFG_eh(WINDOW dlg, EVENT *ev);

// Deletes the settings (and graph windows) of the removed names, then
// creates those of the names that are new in the list.
void daw_setup_apply(const std::vector<std::string> &initial, const std::vector<std::string> &removed,
                     const std::vector<std::string> &list);

// Dialog 175's control -> visibility rule, applied for the mode (list index
// 0 .. 6) and the flavours of sources 1 and 2.
void daw_cfg_visibility(WINDOW dlg, int mode, int flavour1, int flavour2);
// Whether the control is visible under those choices.
bool daw_cfg_control_visible(int id, int mode, int flavour1, int flavour2);
void daw_cfg_load_controls(WINDOW dlg);
// Writes every control into the template; false, writing nothing, when a
// field's text is refused (its message shown).
bool daw_cfg_store_controls(WINDOW dlg);
