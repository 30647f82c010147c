// What every dialog of the debugger shares: the centring of a definition,
// the one way a dialog is opened (definition, place, create, free), the
// report of a control event the dialog does not know, and small readers and
// writers of controls by id that leave a missing control alone.
#pragma once

#include <cstddef>
#include <string>

#include "platform/xvt/xvt.h"

// Where a dialog stands when it opens: beside its parent (PositionDlg: 50
// pixels right of and below it, the focused top window for a null parent)
// or in the middle of the screen (CenterDlg).
enum DlgPlace { DLG_BESIDE_PARENT = 0, DLG_CENTRED = 1 };

// How a dialog shows "Unrecognized control in "NAME"": a notify error box
// (level 2, an OK button) or the toolkit's error box.
enum DlgRoute { DLG_ROUTE_NOTIFY = 0, DLG_ROUTE_POST_ERROR = 1 };

// Moves the definition's rectangle to the middle of the screen, its size
// kept: top (screen height - height) / 2, left (screen width - width) / 2,
// truncated toward zero, so a dialog larger than the screen gets a negative
// top or left. Returns def (nothing done for null).
WIN_DEF *CenterDlg(WIN_DEF *def);

// Opens dialog rid: its definition from the resource file, placed as asked,
// created with the handler and the data word for all event kinds, the
// definition freed. Returns what the toolkit returned (for a modal dialog
// after it closed), null when the resource holds no such definition; with
// found given, *found tells whether the definition was there.
WINDOW dlg_open(long rid, WINDOW parent, DlgPlace place, EVENT_HANDLER handler, long data, bool *found = nullptr);
// The same for a definition the caller has (and still owns): placed and
// created, not freed. Null for a null definition.
WINDOW dlg_open_def(WIN_DEF *def, WINDOW parent, DlgPlace place, EVENT_HANDLER handler, long data);

// "Unrecognized control in "NAME"" by the route; the dialog stays as it is.
void dlg_unrecognized_control(const char *resourceName, DlgRoute route);

// --- Controls by id (a missing control reads as empty, unchecked, disabled) ---

WINDOW dlg_ctl(WINDOW dlg, int id);
bool dlg_checked(WINDOW dlg, int id);
void dlg_check(WINDOW dlg, int id, bool on);
bool dlg_enabled(WINDOW dlg, int id);
void dlg_enable(WINDOW dlg, int id, bool on);
void dlg_show(WINDOW dlg, int id, bool on);
// The whole text of the control (as much as the toolkit keeps).
std::string dlg_text(WINDOW dlg, int id);
void dlg_set_text(WINDOW dlg, int id, const char *text);
// Selects all of an edit field's text.
void dlg_select_all(WINDOW dlg, int id);
// The control's text into *out when it has at most max characters; a longer
// one is refused with the error box "The <what> is longer than <max>
// characters." so that a cut value (another port, host or file) is never
// stored. False when refused.
bool dlg_text_within(WINDOW dlg, int id, std::size_t max, const char *what, std::string *out);
