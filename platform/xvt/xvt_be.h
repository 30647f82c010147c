// The toolkit layer's inside: the window record that both back ends share,
// and the table of window-system operations a back end supplies.
//
// The common layer (xvt_win.cpp, xvt_draw.cpp, ...) owns the window tree,
// event delivery, masks, visibility, the invalid areas and the drawing
// tools; a back end only talks to its window system. The recording back end
// writes one log line per operation and answers from scripts; the Motif one
// draws on an X display.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/xvt/xvt.h"

struct XvtSbar {
    int min = 0, max = 100, pos = 0, prop = 1;
};

struct XvtFont {
    std::string family = "system";
    unsigned long style = XVT_FS_NONE;
    long size = 12;
};

// A control's own state (the window record of a control carries one).
struct XvtCtl {
    int id = -1;
    bool checked = false;
    int selFirst = 0, selLast = 0;        // text selection of edit fields
    std::map<int, COLOR> colors;          // by component
    bool ownFont = false;
    std::vector<std::string> items;       // lists
    std::vector<char> selected;           // one per item
    bool multiple = false;
    bool multiline = false;               // edit fields: CTL_FLAG_MULTILINE
    int suspended = 0;                    // xvt_list_suspend depth
    bool changedWhileSuspended = false;
    int firstVisible = 0;
    int changedIndex = -1;                // the item XVT_CHG_ITEM_ADDED or _REMOVED names
    int textLimit = XVT_CTL_TEXT_MAX - 1; // edit fields: the characters kept
};

// What of a control changed (XvtBackEnd::ctl_changed).
enum XvtCtlChange {
    XVT_CHG_CHECKED, XVT_CHG_ITEMS, XVT_CHG_SEL, XVT_CHG_TEXT_SEL, XVT_CHG_COLORS, XVT_CHG_FONT,
    XVT_CHG_FIRST_VISIBLE,
    XVT_CHG_ITEM_ADDED, XVT_CHG_ITEM_REMOVED,  // one item, at changedIndex
    XVT_CHG_ITEM_SHOWN                         // the item at changedIndex is to come into view
};

struct XvtWindow {
    int type;
    WINDOW parent;
    std::vector<WINDOW> children;  // in creation order
    EVENT_HANDLER handler;
    long appData;
    EVENT_MASK mask;
    long flags;
    RCT rect;                       // client area in the parent's coordinates
    std::string title, docTitle;
    bool visible, enabled, shown;   // shown: E_SIZE/E_UPDATE have started
    bool dead;                      // destroyed, released when no handler runs
    int running;                    // handler calls under way
    DRAW_CTOOLS tools;
    XvtFont font;
    bool clipOn;
    RCT clip;
    bool invalid;                   // an E_UPDATE is pending for invalidRct
    RCT invalidRct;
    bool scrollUpdate;              // the pending update comes from a scroll
    bool inScrollUpdate;
    MENU_ITEM *menu;                // the window's own copy
    int menuBar;
    XvtSbar sbar[2];
    std::map<long, long> attrs;
    PNT penPos;
    int cursor;
    void *native;                   // the back end's record
    unsigned long serial;           // never reused: tells a new window at an old address apart
    long rid;                       // the resource it was made from, 0 none
    XvtCtl ctl;                     // controls (type WC_*) only
    void *cmRecord;                 // the custom-control manager's record (xvtcm.cpp)
    void *cmChildren;               // and its list of the custom controls inside
};

struct XvtImage {
    int format;
    short width, height;
    std::vector<unsigned long> pixels;  // palette index or RGB
    std::vector<COLOR> clut;
};

// What a back end does on its window system. Every entry is given.
struct XvtBackEnd {
    const char *name;
    // Connects; false (after reporting) when there is no display.
    bool (*open)(int argc, char **argv, const XVT_CONFIG *config);
    // Runs until xvt_be_loop_end is set.
    void (*run)(void);
    // Handles what is pending without blocking.
    void (*pending)(void);
    void (*close)(void);
    void (*win_create)(WINDOW win);
    void (*win_destroy)(WINDOW win);
    void (*win_show)(WINDOW win, bool visible);
    void (*win_move)(WINDOW win);
    void (*win_title)(WINDOW win);
    void (*win_raise)(WINDOW win);
    void (*win_enable)(WINDOW win);
    void (*win_focus)(WINDOW win);
    void (*win_cursor)(WINDOW win);
    void (*trap_pointer)(WINDOW win);
    void (*release_pointer)(void);
    void (*beep)(void);
    void (*menu_changed)(WINDOW win);
    // The window's scroll bar of the type (HSCROLL, VSCROLL) changed.
    void (*sbar_changed)(WINDOW win, int type);
    // The chosen tag, 0 when dismissed.
    long (*menu_popup)(const MENU_ITEM *tree, WINDOW win, PNT pos);
    bool (*timer_start)(long id, long interval);
    void (*timer_stop)(long id);
    void (*clear)(WINDOW win, COLOR c);
    void (*rect)(WINDOW win, const RCT *rct);
    void (*line)(WINDOW win, PNT from, PNT to);
    void (*text)(WINDOW win, int x, int y, const char *text, int len);
    int (*text_width)(WINDOW win, const char *text, int len);
    void (*metrics)(const XvtFont *font, int *leading, int *ascent, int *descent);
    void (*tools_changed)(WINDOW win);
    void (*scroll)(WINDOW win, const RCT *rct, int dh, int dv);
    void (*image)(WINDOW win, XVT_IMAGE image, const RCT *dest, const RCT *source);
    void (*pmap_draw)(WINDOW win, WINDOW pmap, const RCT *dest, const RCT *source);
    // Box kinds: 0 note, 1 error, 2 message, 3 ask, 4 fatal. The answer
    // (0..2) for ask, 0 otherwise.
    int (*box)(int kind, const char *text, const char *b1, const char *b2, const char *b3);
    // FL_OK with the chosen path in path (size bytes), FL_CANCEL, FL_BAD.
    int (*file_box)(bool save, const FILE_SPEC *fs, const char *msg, char *path, size_t size);
    bool (*cb_put)(const char *data, long size);
    char *(*cb_get)(long *size);
    long (*native_attr)(WINDOW win, long attr);
    // A control's state other than title, visibility and scroll bar changed.
    void (*ctl_changed)(WINDOW ctl, int what);
    // Handles events until dlg (of that serial) is gone; false when it gave
    // up first (nothing left to happen, or the test watchdog ran out).
    bool (*modal)(WINDOW dlg, unsigned long serial);
};

extern const XvtBackEnd xvt_be_recording;
extern const XvtBackEnd xvt_be_motif;
// The back end in use: the recording one until xvt_app_create opens Motif.
extern const XvtBackEnd *xvtBe;
// Set to end the running event loop.
extern bool xvt_be_loop_end;

// --- Services of the common layer for the back ends -----------------------------

// Delivers an event the window system produced (masked, to a live window).
long xvt_be_deliver(WINDOW win, EVENT *ev);
// The window system exposed or the toolkit invalidated rct of win.
void xvt_be_invalidate(WINDOW win, const RCT *rct);
// Sends every pending E_UPDATE.
void xvt_be_flush_updates(void);
// The window system changed win's client area to rct (parent coordinates).
void xvt_be_resized(WINDOW win, const RCT *rct);
// Every live window, parents before their children.
std::vector<WINDOW> xvt_be_windows(void);
// Drops every window without events (a fresh recording back end).
void xvt_be_forget_windows(void);
WINDOW xvt_be_task_window(void);
WINDOW xvt_be_screen_window(void);
// A timer's tick: E_TIMER with the id to its window.
void xvt_be_timer_tick(long id);
// The window system asks to quit: E_QUIT asking the task window, and when
// it allows the quit, E_QUIT telling it.
void xvt_be_quit_query(void);
// The window system gave the top window win the keyboard focus (active) or
// took it away: the focus moves to it, or leaves it, with E_FOCUS to the
// windows concerned. Nothing when the toolkit's focus already agrees.
void xvt_be_focus_changed(WINDOW win, bool active);
// Calls the event hooks (attribute 703) with a native event.
bool xvt_be_call_hook(void *nativeEvent);
// Creates a window (xvt_win_create) whose controls, from the definition's
// elements after the first (null: none), exist before its E_CREATE.
WINDOW xvt_be_create(int type, const RCT *rct, const char *title, int menuBar, WINDOW parent, long flags,
                     EVENT_MASK mask, EVENT_HANDLER handler, long appData, const WIN_DEF *controls);
// True while win is the live window of that serial.
bool xvt_be_alive(WINDOW win, unsigned long serial);
// The user closed win with the window manager's close box: E_CLOSE. A
// dialog that its handler leaves up is cancelled, as by its Cancel button.
void xvt_be_close_box(WINDOW win);
// The user pressed Escape in win or one of its controls: the key (E_CHAR
// 27); a dialog that its handler leaves up takes it as its close box.
void xvt_be_escape(WINDOW win);
bool xvt_be_is_control(WINDOW win);
// User actions on controls, as a back end (or a test) reports them: each
// updates the control's state and sends E_CONTROL to its parent.
void xvt_be_ctl_pressed(WINDOW ctl);
void xvt_be_ctl_text_changed(WINDOW ctl, const char *text);
void xvt_be_ctl_focus(WINDOW ctl, bool active);
// The user selected (or, in a multiple list, toggled) index, or
// double-clicked it; -1: the selection is now sel (one flag per item).
void xvt_be_ctl_list_clicked(WINDOW ctl, int index, bool dbl);
void xvt_be_ctl_list_selection(WINDOW ctl, const std::vector<char> &sel);
void xvt_be_ctl_scrolled(WINDOW ctl, int what, int pos);
// The menu bar rid for a new window: read only where a display is at hand.
MENU_ITEM *xvt_be_menu_for_window(long rid);
// True once the resource file is open.
bool xvt_res_is_open(void);
// A copy of text, cut to size bytes with its terminator.
void xvt_be_copy_text(char *buf, long size, const char *text);
// The characters of its text a control keeps.
size_t xvt_be_text_limit(WINDOW ctl);
int xvt_be_text_len(const char *text, int len);

// The Motif back end's X display and Xt application context (XtAppContext),
// null while it is not open.
void *xvt_motif_display(void);
void *xvt_motif_app_context(void);
// The resource file's base name (the file is the name and ".uid"); the
// application registers it at start.
void xvt_res_register_base_name(const char *name);
// Keeps the resource file open between reads (the default), or opens and
// closes it for every read.
void xvt_res_keep_open(bool keep);
