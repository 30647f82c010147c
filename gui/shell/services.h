// Small services the dialogs and windows share: radio buttons and check
// boxes tied to settings, fonts and colours of controls, focus and synthetic
// keys, file checks and file pickers, string-list searches, and the
// application's icon on every top-level window.
#pragma once

#include "platform/xvt/xvt.h"
#include "support/avl.h"

// --- Radio buttons and check boxes (a group: its control ids and their number) ---

// Checks control id and clears the others of the group.
void check_radio_buttons(WINDOW win, int id, const int *ids, int count);
// The first id of the group whose control is checked; 0 when none is.
int get_checked_radio_button(WINDOW win, const int *ids, int count);
void toggle_check_button(WINDOW win, int id);
// The id at the first position whose value equals the setting's value
// exactly; defaultId when none does (also for a missing setting).
int GetRadioButtonRes(const char *setting, int count, const int *ids, const char *const *values, int defaultId);
// Stores the value of the group's first checked button, or "-" when none is.
void SetRadioButtonRes(WINDOW win, const char *setting, int count, const int *ids, const char *const *values);

// --- Fonts and colours ---------------------------------------------------------

// Gives the control the font of the command window (nothing without one).
void SetCtrlFont(WINDOW ctl);
// Leaves the control as it is; 1.
int InitCtrlFont(WINDOW ctl);
COLOR GetBkgColor(WINDOW win);
// On a colour display, the colours of every control of the window from the
// framework's class: elements prefix + ".foreground" and ".background"
// (without prefix and dot for a null or empty prefix).
void gui_set_all_ctls_colors(WINDOW win, const char *className, const char *prefix);

// --- Focus and keys --------------------------------------------------------------

WINDOW gui_scr_get_focus_topwin(void);
// Focus to obj unless it is null, no top window has the focus, or it is the
// focused top window already; obj.
WINDOW gui_scr_set_focus_vobj(WINDOW obj);
// Selects first..last of the control while some object has the focus; ctl.
WINDOW gui_ctl_set_text_sel(WINDOW ctl, int first, int last);
// A character event to the focused control (fToControl) or top window, then
// the pending events; key.
int gui_dispatch_char_event_to_win_in_focus(int key, int shift, int control, int virtualKey, int fToControl);

// --- Files -------------------------------------------------------------------------

// 1 when path names a readable regular file; otherwise an error box saying
// why, and 0.
int exists(const char *path);
// The lines of a text file without their line ends, each whole however long
// (a cut line would read as another line); null when it cannot be opened.
SLIST file2slist(const char *path);
// The toolkit's file-open box with the title, starting in the directory of
// start (itself when it is one, the part up to its last "/", else the
// current directory), filtered by type. 1 with the chosen path in pathOut,
// 0 when cancelled, -1 when the choice is bad or does not fit size (after
// the box "Invalid filename selected." with fReportInvalid). The current
// directory is the same afterwards.
int browse_for_filename(const char *title, const char *start, const char *current, char *pathOut, int size,
                        const char *type, int fReportInvalid, int flag);
// The current directory ending in "/" (static, overwritten by the next
// call); the empty text when it does not fit.
const char *get_default_dir(void);
// The names of the directory's files matching "*." ext ("*" for a null ext),
// bare or joined to the directory; null when the directory cannot be listed.
SLIST get_slist_of_type_files_from_dir(const char *dir, const char *ext, int fFullPaths);

// --- String lists -------------------------------------------------------------------

// The first element equal to text (letter case aside with fNoCase) and its
// index; null and -1 when there is none.
const char *search_slist_elt(SLIST list, const char *text, int *index, int fNoCase);
int is_present_in_slist(SLIST list, const char *text, int fNoCase);
// A new list of the text of every value of the tree, in its order.
SLIST gui_slist_from_avl_tree(const AVT *tree, const char *(*textOf)(void *value));

// --- Windows --------------------------------------------------------------------------

void gui_destroy_window(WINDOW win);
long gui_place_title_bar_boxes(long x);
long gui_enable_listbox_horizontal_scrolling(long x);
long gui_enable_combobox_droppedwidth_sizing(long x);

// The application's X resources for the toolkit (a null-ended list of
// resource lines), building the two icon bitmaps first.
const char *const *xvt_xres_create_table(void);
// The icon bitmaps, width x height bits in X bitmap order (64 or 32).
const unsigned char *xvt_xres_icon_bits(int size);
// Gives a new top-level window the application icon and the icon name; at
// most 64 windows are remembered, later ones get nothing. win.
WINDOW xWinCreate(WINDOW win, const char *iconName);
// Frees a remembered window's icon.
void xWinDestroy(WINDOW win);
// Whether the window is remembered (has the icon).
int xWinHasIcon(WINDOW win);
