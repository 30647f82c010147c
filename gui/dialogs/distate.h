// The instrument state-set dialog (201) and the event names the dialogs of
// the Motif dialog layer write in their trace lines.
#pragma once

#include "gui/framework/rgui.h"

// "M_CREATE" .. "M_NONE" for the codes 0 .. 8, "UNKNOWN" for any other.
const char *stringify_t_event_t(int code);
long invoke_dlg201(void *parent);
int handle_di_state(Widget dialog, rgui_event_t *ev);

// What the dialog's list holds and which entry is selected (-1 none), and the
// actions on it, for the handler and the tests: each issues its line and
// updates the list as the buttons do.
#include <string>
#include <vector>
const std::vector<std::string> &distate_names(void);
int distate_selected(void);
void distate_select(Widget dialog, int index);
bool distate_controls_enabled(void);
void distate_open(Widget dialog, const char *typed);
// save: 1 save, 0 restore.
void distate_save_restore(Widget dialog, int save, const char *number);
void distate_close(Widget dialog, int flag);
void distate_reset(void);
