// The task toolbar and the toolbar command dispatcher: the bar of buttons
// the shell shows over its windows, and what a pressed button does.
//
// The bar container "Tool/Status" holds the task toolbar (control 900) and
// the task status bar (control 901). Which buttons the toolbar shows is a
// configuration text of pairs "index flag" kept in "task_toolbar_config1"
// to "task_toolbar_config5"; indexes 0..89 name the placeable buttons.
#pragma once

#include <string>
#include <vector>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_toolbar.h"

enum {
    TASK_TOOLBAR_ID = 900, TASK_STATBAR_ID = 901,
    TOOLBAR_HEIGHT = 43, STATBAR_HEIGHT = 28, PICTURE_BUTTON_SIZE = 37,
    TOOLBAR_INDEXES = 90, TOOLBAR_CONFIG_SETTINGS = 5
};

// The task toolbar, the task status bar and the bar container (the last one
// is the interpreter's handle, cmd/shell_hooks.h); null until created.
extern WINDOW task_toolbar;
extern WINDOW task_statbar;
// The id whose description the status bar shows, 0 for none.
extern int last_res_id;

// Creates or rebuilds the bar container, status bar and toolbar as the
// settings say; the address of task_toolbar.
WINDOW *CreateToolbar(void);
// Creates the task status bar when there is none.
void CreateStatbar(void);
// Gives the status bar its font.
void SetStatbarFont(WINDOW bar);
// Shows the text in the task status bar when it exists.
void StatbarMessage(const char *text);
// Flip the visibility of the toolbar or of the status bar; data passed back.
void *ToggleToolbar(void *data);
void *ToggleStatbar(void *data);
// The bar container at its stored rectangle when "task_toolbar_container"
// is TRUE; otherwise nothing.
void ContainerFromRes(void);
// Busy pointer over the toolbar and every button but Stop, and back.
void suspend_toolbar_mouse_ptr(WINDOW win);
void activate_toolbar_mouse_ptr(WINDOW win);

// The button id of index 0..89; -1 for any other index.
int ToolbarIdFIndex(int index);
// The default configuration text.
extern const std::string sbDefaultToolbar;
// The configuration text: the settings joined, or the default when
// "task_toolbar_config1" is empty.
std::string ToolbarConfigText(void);
// Walks a configuration text: fn(index, flag character) for every pair, in
// order; an index too long for an int is given as -1. Stops when fn answers
// false.
template <class Fn>
void ToolbarConfigWalk(const char *text, Fn fn);
// The button ids a configuration text puts on a toolbar of at most
// limit + 1 buttons.
std::vector<int> ToolbarButtonsFConfig(const char *text, int limit);

// Button texts: a setting "button_description_%d" / "button_tooltip_%d",
// else the built-in text, else the empty text; never null.
const char *DescriptionFButtonID(int id);
const char *TooltipFButtonID(int id);
// The built-in description alone (settings not read); empty when none.
const char *BuiltinDescriptionFButtonID(int id);
// The id from a "#id" or "$id" title (-1 for another title); with dest the
// tooltip (tooltip set) or the description, " (disabled)" added to a
// description in state 4, cut to length - 1 characters.
int ButtonTextFTitle(const char *title, int state, char *dest, int length, int tooltip);

// The image of a button id, loaded from the resources on first use; with
// greyed its greyed copy. Null when there is none.
XVT_IMAGE PictureButtonImage(int id, int greyed);
// A 37 x 37 picture button at (left, 0) in parent titled "#pictureId".
WINDOW CreatePictureButton(WINDOW parent, long appData, int ctlId, int pictureId, int left);
void my_xvt_dwin_draw_image(WINDOW win, XVT_IMAGE image, const RCT *dest, const RCT *source);
// The face of a picture button with the id in its state.
void draw_picture_button(WINDOW win, int id, int state, int hot);
// The right-click menu of a toolbar at pos (toolbar coordinates).
void toolbar_popup_menu(WINDOW toolbar, PNT pos);

long my_toolbar_eh(WINDOW win, EVENT *ev);
long my_picbutton_eh(WINDOW win, EVENT *ev);
long bar_container_eh(WINDOW win, EVENT *ev);

// Property lists of the other windows' toolbars and status bars and of
// picture buttons, coloured by CreateToolbar.
extern const char *ToolbarProplist[];
extern const int ToolbarPropcount;
extern const char *SourceStatbarPropList[];
extern const int SourceStatbarPropCount;
extern const char *PictureButtonPropList[];
extern const int PictureButtonPropCount;
// Colours the property lists from the framework's colours.
void ColorToolbarPropLists(void);

// --- The dispatcher ---------------------------------------------------------

// Runs the action of button id pressed in win.
void ToolbarDispatch(WINDOW win, int id);
// The button of a toolbar's user event.
void DoToolbar(WINDOW win, EVENT *ev);
// Carries out the request of the toolbar button named by text ("#304" for a
// button by its id) pressed in win.
void DoToolbarRequest(WINDOW win, const char *text);
// The step buttons' actions; data passed back.
void *DoStepOver(void *data);
void *DoStepInto(void *data);
void *DoIStepOver(void *data);
void *DoIStepInto(void *data);
// Whether a step of the button's kind (306..309) may start now: none of
// the other three kinds is running (tests).
int StepKindFree(int id);

// --- The configuration dialog (resource 156) -----------------------------------

long ToolbarConfigDlg_eh(WINDOW dlg, EVENT *ev);
// The dialog's state from a configuration text; its ten rows shown.
void ToolbarConfigInit(WINDOW dlg, const char *text);
void ToolbarConfigShowRows(WINDOW dlg);
void ToolbarConfigControl(WINDOW dlg, int id, const CONTROL_INFO *ci);
void ToolbarConfigFree(WINDOW dlg);
// The dialog's order as "index" per entry, "+" after a shown one (tests),
// and its first visible position (-1 without a state) and selected row.
std::string ToolbarConfigOrder(WINDOW dlg);
int ToolbarConfigPosition(WINDOW dlg, int *selected);

// --- Template body ------------------------------------------------------------

template <class Fn>
void ToolbarConfigWalk(const char *text, Fn fn) {
    const char *p = text ? text : "";
    for (;;) {
        while (*p == ' ')
            p++;
        if (!*p)
            return;
        long long index = 0;
        bool over = false;
        const char *start = p;
        while (*p && *p != ' ') {
            if (*p >= '0' && *p <= '9' && !over) {
                index = index * 10 + (*p - '0');
                if (index > 1000000)
                    over = true;
            } else if (!(*p >= '0' && *p <= '9')) {
                over = true;
            }
            p++;
        }
        if (p == start)
            over = true;
        while (*p == ' ')
            p++;
        char flag = *p;
        if (*p)
            p++;
        if (!fn(over ? -1 : (int)index, flag))
            return;
        if (!flag)
            return;
    }
}
