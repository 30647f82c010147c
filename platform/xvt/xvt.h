// The GUI toolkit layer (XVT): the application's life cycle, windows with
// their event handlers, drawing on windows and pixmaps, fonts, images, menus,
// timers, standard boxes, string lists and the clipboard.
//
// Two back ends carry the calls (xvt_be.h): Motif on an X display, and a
// recording back end that keeps the same window tree without a display. The
// recording one is the default: `-nw` and the core tests never open a
// display; there the bell is silent, boxes go to standard error and
// questions take their default answer.
//
// Rectangles and points are the toolkit's 16-bit records; every int that a
// call turns into a coordinate is clamped into the 16-bit range, never
// wrapped. Texts copied into a caller's buffer are cut to fit and always
// terminated.
#pragma once

#include <cstddef>

#include "support/compiler.h"

// --- Basic records -------------------------------------------------------------

typedef struct XvtWindow *WINDOW;
#define NULL_WIN ((WINDOW)0)

struct PNT {
    short v, h;
};

// top, left, bottom, right: the toolkit's order.
struct RCT {
    short top, left, bottom, right;
};

// A colour word: the low 24 bits red, green, blue (red highest); the top
// byte the number of one of the eleven standard colours, 0 for a plain RGB.
typedef unsigned long COLOR;
enum : unsigned long {
    COLOR_RED = 0x01FF0000UL,
    COLOR_GREEN = 0x0200FF00UL,
    COLOR_BLUE = 0x030000FFUL,
    COLOR_CYAN = 0x0400FFFFUL,
    COLOR_MAGENTA = 0x05FF00FFUL,
    COLOR_YELLOW = 0x06FFFF00UL,
    COLOR_BLACK = 0x07000000UL,
    COLOR_DKGRAY = 0x08404040UL,
    COLOR_GRAY = 0x09808080UL,
    COLOR_LTGRAY = 0x0AC0C0C0UL,
    COLOR_WHITE = 0x0BFFFFFFUL,
};
#define XVT_MAKE_COLOR(r, g, b) ((COLOR)((((r) & 0xFFUL) << 16) | (((g) & 0xFFUL) << 8) | ((b) & 0xFFUL)))
#define XVT_COLOR_RGB(c) ((c) & 0xFFFFFFUL)

// Sets the rectangle from ints, each clamped to the 16-bit range.
void xvt_rect_set(RCT *rct, int left, int top, int right, int bottom);
bool xvt_rect_has_point(const RCT *rct, PNT pnt);
// The common part of a and b into out; false (and an empty out) when none.
bool xvt_rect_intersect(RCT *out, const RCT *a, const RCT *b);
bool xvt_rect_is_empty(const RCT *rct);
void xvt_rect_offset(RCT *rct, int dh, int dv);
int xvt_rect_get_width(const RCT *rct);
int xvt_rect_get_height(const RCT *rct);
// An int clamped into a 16-bit coordinate.
short xvt_coord(long v);

// --- Events --------------------------------------------------------------------

enum EVENT_TYPE {
    E_CREATE = 0, E_DESTROY = 1, E_FOCUS = 2, E_SIZE = 3, E_UPDATE = 4, E_CLOSE = 5,
    E_MOUSE_DOWN = 6, E_MOUSE_UP = 7, E_MOUSE_MOVE = 8, E_MOUSE_DBL = 9, E_CHAR = 10,
    E_VSCROLL = 11, E_HSCROLL = 12, E_COMMAND = 13, E_FONT = 14, E_CONTROL = 15,
    E_TIMER = 16, E_QUIT = 17, E_HELP = 18, E_USER = 19,
    XVT_EVENT_TYPES = 20
};

// Scroll actions of E_VSCROLL and E_HSCROLL.
enum SCROLL_CONTROL {
    SC_NONE = 0, SC_LINE_UP = 1, SC_LINE_DOWN = 2, SC_PAGE_UP = 3, SC_PAGE_DOWN = 4,
    SC_THUMB = 5, SC_THUMBTRACK = 6
};
enum SCROLL_TYPE { HSCROLL = 0, VSCROLL = 1 };

// What a control's E_CONTROL tells beside its id: the control's kind and
// window, and per kind: a list (list box, list button, list edit) whether
// the selection changed (dbl_click false) or an item was double-clicked; a
// scroll bar the action (SCROLL_CONTROL) and the position; an edit field or
// list edit whether the focus changed (active: gained) or the text did.
struct CONTROL_INFO {
    int type;  // WIN_TYPE of the control
    WINDOW win;
    union {
        struct {
            bool dbl_click;
        } lbox;
        struct {
            int what;
            short pos;
        } scroll;
        struct {
            bool focus_change;
            bool active;
        } edit;
    } v;
};

// Key codes above 255 that E_CHAR carries (virtual keys).
enum {
    K_DEL = 127,
    K_UP = 301, K_DOWN = 302, K_RIGHT = 303, K_LEFT = 304, K_PREV = 305, K_NEXT = 306,
    K_LHOME = 307, K_LEND = 308, K_HOME = 309, K_END = 310, K_INS = 312, K_WLEFT = 313,
    K_WRIGHT = 314, K_BTAB = 315, K_HELP = 316, K_CLEAR = 317, K_COPY = 328, K_CUT = 329,
    K_PASTE = 330, K_F1 = 331, K_F15 = 345
};

// Mouse buttons.
enum { XVT_BUTTON_LEFT = 0, XVT_BUTTON_RIGHT = 1, XVT_BUTTON_THIRD = 2 };

struct EVENT {
    int type;  // EVENT_TYPE
    union {
        bool active;  // E_FOCUS: gained (true) or lost
        bool query;   // E_QUIT: the toolkit asks (true) or tells
        struct {
            PNT where;
            bool shift, control;
            int button;
        } mouse;
        struct {
            int ch;
            bool shift, control, virtual_key;
        } chr;
        struct {
            RCT rct;  // the area to paint
        } update;
        struct {
            short height, width;  // the new client size
        } size;
        struct {
            int what;  // SCROLL_CONTROL
            short pos;
        } scroll;
        struct {
            long tag;
            bool shift, control;
        } cmd;
        struct {
            long id;
        } timer;
        struct {
            int id;
            WINDOW win;
            CONTROL_INFO ci;
        } ctl;
        struct {
            WINDOW obj;
            long tag;
        } help;
        struct {
            long id;  // user event number
            void *ptr;
        } user;
        struct {
            struct XvtFont *font_id;  // E_FONT: the font chosen (the sender owns it)
        } font;
    } v;
};

typedef long (*EVENT_HANDLER)(WINDOW win, EVENT *ev);

// Event masks: bit (1 << type) lets events of that type through.
typedef unsigned long EVENT_MASK;
#define XVT_EM(type) (1UL << (type))
enum : unsigned long { EM_NONE = 0, EM_ALL = (1UL << XVT_EVENT_TYPES) - 1 };

// --- Window and control types, flags, attributes -------------------------------

enum WIN_TYPE {
    W_NONE = 0, W_DOC = 1, W_PLAIN = 2, W_DBL = 3, W_PRINT = 4, W_TASK = 5, W_SCREEN = 6,
    W_NO_BORDER = 7, W_PIXMAP = 8, W_MODAL = 9, W_MODELESS = 10,
    WC_PUSHBUTTON = 12, WC_RADIOBUTTON = 13, WC_CHECKBOX = 14, WC_HSCROLL = 15,
    WC_VSCROLL = 16, WC_EDIT = 17, WC_TEXT = 18, WC_LBOX = 19, WC_LISTBUTTON = 20,
    WC_LISTEDIT = 21, WC_GROUPBOX = 22,
    // A text-edit pane of a definition: recorded with its id and rectangle,
    // made by the text-edit layer, not by the control calls.
    WO_TE = 25
};

// Window flags of xvt_win_create.
enum : long {
    WSF_NONE = 0, WSF_SIZE = 0x1, WSF_CLOSE = 0x2, WSF_HSCROLL = 0x4, WSF_VSCROLL = 0x8,
    WSF_INVISIBLE = 0x10, WSF_DISABLED = 0x20, WSF_FLOAT = 0x40, WSF_ICONIZABLE = 0x80,
    WSF_ICONIZED = 0x100, WSF_NO_MENUBAR = 0x800
};

// Toolkit attributes (xvt_vobj_get_attr, xvt_vobj_set_attr). Those the
// toolkit answers itself: the screen and task windows, the X display, a
// window's X window (602) and Motif widget (13002), and the display type (5: true colour; 0 without a
// display). The others are kept per window (or for all, on no window):
// background (100, white by default), the closed height of list buttons
// and list edits (202, XVT_CTL_CLOSED_HEIGHT unless set), the resource id of the default font
// (719, 0 for none until the application sets one), the colour that XOR drawing inverts
// against (13009, the window's back colour by default), the resource id of
// the font of frame titles (720, XVT_FRAME_TITLE_FONT_RID unless set; 0 for
// none), the Motif setting
// 13004 (kept, no effect) and 13006, whether the task window shows itself
// when the application starts (yes unless set to 0); whether the display
// shows colours (101: unless set, yes on a display, no without one).
enum : long {
    ATTR_BACK_COLOR = 100, ATTR_COLOR_DISPLAY = 101, ATTR_DISPLAY_TYPE = 105, ATTR_CTL_CLOSED_HEIGHT = 202, ATTR_SCREEN_WINDOW = 300,
    ATTR_TASK_WINDOW = 301, ATTR_NATIVE_WINDOW = 602, ATTR_EVENT_HOOK = 703,
    ATTR_SUPPRESS_UPDATE_CHECK = 704, ATTR_ERRMSG_HANDLER = 706, ATTR_DEFAULT_FONT_RID = 719,
    ATTR_FRAME_TITLE_FONT_RID = 720, ATTR_X_DISPLAY = 13001,
    ATTR_X_WIDGET = 13002, ATTR_X_MOTIF_13004 = 13004, ATTR_X_SHOW_TASK_WINDOW = 13006, ATTR_XOR_BACK_COLOR = 13009
};
// Sizes the back end answers (read only): the standard heights of push
// buttons, check boxes (and radio buttons), static texts and edit fields,
// the height of a horizontal and the width of a vertical scroll bar, and
// the step by which document windows of one kind are cascaded.
enum : long {
    ATTR_CTL_BUTTON_HEIGHT = 203, ATTR_CTL_CHECKBOX_HEIGHT = 204, ATTR_CTL_STATIC_TEXT_HEIGHT = 205,
    ATTR_CTL_EDIT_HEIGHT = 206, ATTR_CTL_HSCROLL_HEIGHT = 207, ATTR_CTL_VSCROLL_WIDTH = 208,
    ATTR_CASCADE_STEP = 209
};

// The screen's size and the window manager's frames, which the toolkit
// answers itself (read-only): the screen's height (400) and width (401);
// the frame's width beside (500, 502 for a sizeable frame) and height below
// (501) a window's client area, and the title areas above it (507, and 503
// for a small title, which X window managers do not draw).
enum : long {
    ATTR_SCREEN_HEIGHT = 400, ATTR_SCREEN_WIDTH = 401, ATTR_FRAME_WIDTH = 500, ATTR_FRAME_HEIGHT = 501,
    ATTR_DOCFRAME_WIDTH = 502, ATTR_SMALL_TITLE_HEIGHT = 503, ATTR_TITLE_HEIGHT = 507
};

// The application-wide event hook (attribute 703): called with every native
// event (an XEvent under Motif) before the toolkit handles it, also inside
// the toolkit's own modal loops. A hook calls the one it replaced.
typedef bool (*XVT_EVENT_HOOK)(void *nativeEvent);

// What attribute 202 answers until it is set: the height of a list
// button's or list edit's field with its list closed.
enum { XVT_CTL_CLOSED_HEIGHT = 24 };
// What attribute 720 answers until it is set: the resource file's fixed font.
enum { XVT_FRAME_TITLE_FONT_RID = 10 };

// --- Application ---------------------------------------------------------------

// The start record of xvt_app_create.
struct XVT_CONFIG {
    short menu_bar_ID;
    short about_box_ID;
    const char *base_appl_name;
    const char *appl_name;
    const char *taskwin_title;
};

// Status the process exits with when the application is destroyed: 0 for a
// normal quit; the fatal exits set a non-zero one first.
extern int xvt_app_exit_status;

// Creates the task window (its handler gets E_CREATE) and runs the event loop
// until the application is destroyed or a test ends the loop. Without a
// display under Motif the failure is reported through the error-message
// handler (attribute 706) and the call returns at once.
void xvt_app_create(int argc, char **argv, unsigned long flags, EVENT_HANDLER taskHandler,
                    XVT_CONFIG *config);
// Sends E_DESTROY to every window (children before their parent, the task
// window last) and exits with xvt_app_exit_status.
[[noreturn]] void xvt_app_destroy(void);
// Answers an E_QUIT query with yes: the application is destroyed.
void xvt_app_allow_quit(void);
// Lets the toolkit handle what is pending, without blocking.
void xvt_app_process_pending_events(void);

// Error messages of the toolkit: severity 0 warning ... 3 fatal, and a
// message id. The handler (attribute 706) answers true when it dealt with
// the message; handlers can be pushed (the previous one comes back on pop).
typedef struct XvtErrmsg *XVT_ERRMSG;
typedef bool (*XVT_ERRMSG_HANDLER)(XVT_ERRMSG msg, void *context);
enum { SEV_WARNING = 1, SEV_ERROR = 2, SEV_FATAL = 3 };
int xvt_errmsg_get_sev_id(XVT_ERRMSG msg);
unsigned long xvt_errmsg_get_msg_id(XVT_ERRMSG msg);
const char *xvt_errmsg_get_text(XVT_ERRMSG msg);
void xvt_errmsg_push_handler(XVT_ERRMSG_HANDLER handler, void *context);
void xvt_errmsg_pop_handler(void);
// Reports a message to the handler on top (standard error when none took it).
void xvt_errmsg_report(int severity, unsigned long id, const char *text);
// The toolkit's internal-error report; the application shell owns its body.
void xvt_interr(unsigned code);

long xvt_vobj_get_attr(WINDOW win, long attr);
void xvt_vobj_set_attr(WINDOW win, long attr, long value);

// --- Windows -------------------------------------------------------------------

// A window of the type at rct (null: a default place) in the parent (null:
// the screen), with its handler and data. The handler gets E_CREATE before
// the call returns, E_SIZE and E_UPDATE once it is shown (WSF_INVISIBLE
// holds them back until then). menuBar is a menu-bar resource (0 none).
WINDOW xvt_win_create(int type, const RCT *rct, const char *title, int menuBar, WINDOW parent,
                      long flags, EVENT_MASK mask, EVENT_HANDLER handler, long appData);
// The short form the core's windows without a display use.
WINDOW xvt_win_create(int type, const char *title, WINDOW parent, EVENT_HANDLER handler,
                      long appData);
// Sends E_DESTROY to the children, then to the window, and releases them; a
// window destroyed inside its own handler goes when that handler returns.
void xvt_vobj_destroy(WINDOW win);
void xvt_win_destroy(WINDOW win);
// Calls the window's handler with the event now and returns its answer;
// -1 for a window that is gone (or null).
long xvt_win_dispatch_event(WINDOW win, EVENT *ev);
bool xvt_win_is_valid(WINDOW win);
void xvt_win_set_event_mask(WINDOW win, EVENT_MASK mask);
EVENT_MASK xvt_win_get_event_mask(WINDOW win);

long xvt_vobj_get_data(WINDOW win);
void xvt_vobj_set_data(WINDOW win, long appData);
int xvt_vobj_get_type(WINDOW win);
WINDOW xvt_vobj_get_parent(WINDOW win);
// The title into buf (cut to size, terminated); buf, or null for no window.
char *xvt_vobj_get_title(WINDOW win, char *buf, long size);
void xvt_vobj_set_title(WINDOW win, const char *title);
void xvt_vobj_set_visible(WINDOW win, bool visible);
bool xvt_vobj_is_visible(WINDOW win);
void xvt_vobj_set_enabled(WINDOW win, bool enabled);
bool xvt_vobj_is_enabled(WINDOW win);
// Client area (0, 0 at its top left) and outer rectangle (in the parent).
RCT *xvt_vobj_get_client_rect(WINDOW win, RCT *rct);
RCT *xvt_vobj_get_outer_rect(WINDOW win, RCT *rct);
// Places the window's client area at rct (in the parent); E_SIZE when the
// size changes.
void xvt_vobj_move(WINDOW win, const RCT *rct);
void xvt_vobj_raise(WINDOW win);
void xvt_scr_set_focus_vobj(WINDOW win);
WINDOW xvt_scr_get_focus_vobj(void);
WINDOW xvt_scr_get_focus_topwin(void);
// The title shown for a window's document (empty when none was set).
void xvt_win_set_doc_title(WINDOW win, const char *title);
const char *xvt_win_get_doc_title(WINDOW win);

// CURSOR_BACKGROUND: over the windows while the target runs in the background.
enum CURSOR { CURSOR_ARROW = 0, CURSOR_IBEAM = 1, CURSOR_CROSS = 2, CURSOR_PLUS = 3, CURSOR_WAIT = 4, CURSOR_BACKGROUND = 12 };
void xvt_win_set_cursor(WINDOW win, int cursor);
void xvt_win_trap_pointer(WINDOW win);
void xvt_win_release_pointer(void);
// Sounds the bell (silent without a display).
void xvt_scr_beep(void);

// Scroll bars of a window (WSF_HSCROLL, WSF_VSCROLL).
void xvt_sbar_set_range(WINDOW win, int type, int min, int max);
void xvt_sbar_get_range(WINDOW win, int type, int *min, int *max);
void xvt_sbar_set_pos(WINDOW win, int type, int pos);
int xvt_sbar_get_pos(WINDOW win, int type);
void xvt_sbar_set_proportion(WINDOW win, int type, int prop);
int xvt_sbar_get_proportion(WINDOW win, int type);

// Repeating timers: E_TIMER with the id every interval ms; -1 on failure.
// A window's timers end with it.
long xvt_timer_create(WINDOW win, long interval);
void xvt_timer_destroy(long id);

// --- Drawing -------------------------------------------------------------------

enum PAT_STYLE { PAT_NONE = 0, PAT_HOLLOW = 1, PAT_SOLID = 2 };
enum PEN_STYLE { P_SOLID = 0, P_DOT = 1, P_DASH = 2 };
enum DRAW_MODE { M_COPY = 0, M_XOR = 1 };

struct CPEN {
    short width;
    int pat;    // PAT_STYLE
    int style;  // PEN_STYLE
    COLOR color;
};
struct CBRUSH {
    int pat;
    COLOR color;
};
struct DRAW_CTOOLS {
    CPEN pen;
    CBRUSH brush;
    int mode;  // DRAW_MODE; M_XOR inverts against attribute 13009's colour
    COLOR fore_color, back_color;
    bool opaque_text;
};

// A pixmap is drawn on like a window (the W_PIXMAP type).
typedef WINDOW XVT_PIXMAP;

DRAW_CTOOLS *xvt_app_get_default_ctools(DRAW_CTOOLS *ct);
DRAW_CTOOLS *xvt_dwin_get_draw_ctools(WINDOW win, DRAW_CTOOLS *ct);
void xvt_dwin_set_draw_ctools(WINDOW win, const DRAW_CTOOLS *ct);
void xvt_dwin_set_cpen(WINDOW win, const CPEN *pen);
void xvt_dwin_set_cbrush(WINDOW win, const CBRUSH *brush);
void xvt_dwin_set_draw_mode(WINDOW win, int mode);
void xvt_dwin_set_fore_color(WINDOW win, COLOR c);
void xvt_dwin_set_back_color(WINDOW win, COLOR c);
// Fills the client area with the colour.
void xvt_dwin_clear(WINDOW win, COLOR c);
// Outline with the pen, inside with the brush.
void xvt_dwin_draw_rect(WINDOW win, const RCT *rct);
void xvt_dwin_draw_set_pos(WINDOW win, PNT p);
void xvt_dwin_draw_line(WINDOW win, PNT to);
// The text (len bytes, -1: all) with its baseline at y.
void xvt_dwin_draw_text(WINDOW win, int x, int y, const char *text, int len);
int xvt_dwin_get_text_width(WINDOW win, const char *text, int len);
void xvt_dwin_get_font_metrics(WINDOW win, int *leading, int *ascent, int *descent);
// Drawing is cut to rct (null: the whole window).
void xvt_dwin_set_clip(WINDOW win, const RCT *rct);
// Marks rct (null: the client area) for painting: E_UPDATE follows.
void xvt_dwin_invalidate_rect(WINDOW win, const RCT *rct);
// Delivers the pending E_UPDATE of the window now.
void xvt_dwin_update(WINDOW win);
// Moves the pixels inside rct by dh, dv and invalidates the uncovered strip.
void xvt_dwin_scroll_rect(WINDOW win, const RCT *rct, int dh, int dv);
// True while the E_UPDATE that a scroll caused is being handled.
bool xvt_dwin_is_scroll_update(WINDOW win);

// Fonts: family "fixed", "times", "helvetica", "courier" or "system";
// style plain or bold; size in points.
typedef struct XvtFont *XVT_FNTID;
enum { XVT_FS_NONE = 0, XVT_FS_BOLD = 1 };
XVT_FNTID xvt_font_create(void);
void xvt_font_destroy(XVT_FNTID font);
void xvt_font_set_family(XVT_FNTID font, const char *family);
void xvt_font_set_style(XVT_FNTID font, unsigned long style);
void xvt_font_set_size(XVT_FNTID font, long size);
// The family name into buf (cut and terminated); its full length.
long xvt_font_get_family(XVT_FNTID font, char *buf, long size);
unsigned long xvt_font_get_style(XVT_FNTID font);
void xvt_font_get_metrics(XVT_FNTID font, int *leading, int *ascent, int *descent);
long xvt_font_get_size(XVT_FNTID font);
void xvt_dwin_set_font(WINDOW win, XVT_FNTID font);
// A copy of the window's font (the caller destroys it); null for no window.
XVT_FNTID xvt_dwin_get_font(WINDOW win);
void xvt_dwin_set_font_family(WINDOW win, const char *family);
void xvt_dwin_set_font_style(WINDOW win, unsigned long style);
void xvt_dwin_set_font_size(WINDOW win, long size);

// Images: format 1 (8-bit palette) or 2 (RGB).
typedef struct XvtImage *XVT_IMAGE;
enum { XVT_IMAGE_CL8 = 1, XVT_IMAGE_RGB = 2 };
XVT_IMAGE xvt_image_create(int format, short width, short height, long reserved);
void xvt_image_destroy(XVT_IMAGE image);
int xvt_image_get_format(XVT_IMAGE image);
void xvt_image_get_dimensions(XVT_IMAGE image, short *width, short *height);
// CL8: the palette index; RGB: the colour's RGB.
void xvt_image_set_pixel(XVT_IMAGE image, PNT p, COLOR c);
COLOR xvt_image_get_pixel(XVT_IMAGE image, PNT p);
void xvt_image_set_ncolors(XVT_IMAGE image, short n);
short xvt_image_get_ncolors(XVT_IMAGE image);
void xvt_image_set_clut(XVT_IMAGE image, short index, COLOR c);
COLOR xvt_image_get_clut(XVT_IMAGE image, short index);
// Copies src's rectangle sr into dst's rectangle dr (same size, clipped).
void xvt_image_transfer(XVT_IMAGE dst, XVT_IMAGE src, const RCT *dr, const RCT *sr);
void xvt_dwin_draw_image(WINDOW win, XVT_IMAGE image, const RCT *dest, const RCT *source);

XVT_PIXMAP xvt_pmap_create(WINDOW win, int type, short width, short height, long reserved);
void xvt_pmap_destroy(XVT_PIXMAP pmap);
void xvt_dwin_draw_pmap(WINDOW win, XVT_PIXMAP pmap, const RCT *dest, const RCT *source);

// --- Menus ---------------------------------------------------------------------

// A menu item array ends with tag 0; every text is a malloc'ed copy.
enum : unsigned short {
    MF_ENABLED = 0x8000, MF_CHECKED = 0x4000, MF_CHECKABLE = 0x2000, MF_SEPARATOR = 0x1000
};
struct MENU_ITEM {
    short tag;
    char *text;
    short mkey;  // mnemonic character, 0 none
    unsigned short flags;
    MENU_ITEM *child;
};

// The toolkit copies the tree: the caller keeps (and frees) its own.
void xvt_menu_set_tree(WINDOW win, const MENU_ITEM *tree);
// A fresh copy of the window's tree (null: none), freed by the caller.
MENU_ITEM *xvt_menu_get_tree(WINDOW win);
// The window's own tree (null: none), for changing item flags in place
// without two copies of the whole tree; it stays the window's.
// xvt_menu_tree_flags_changed then shows the changes.
MENU_ITEM *xvt_menu_tree_for_flags(WINDOW win);
void xvt_menu_tree_flags_changed(WINDOW win);
MENU_ITEM *xvt_mem_menu_copy(const MENU_ITEM *tree);
void xvt_res_free_menu_tree(MENU_ITEM *tree);
void xvt_menu_set_item_enabled(WINDOW win, short tag, bool enabled);
void xvt_menu_set_item_checked(WINDOW win, short tag, bool checked);
void xvt_menu_set_item_title(WINDOW win, short tag, const char *title);
// Pops the menu up at pos (window coordinates); the chosen item reaches the
// window as E_COMMAND, nothing when the menu is dismissed.
void xvt_menu_popup(const MENU_ITEM *tree, WINDOW win, PNT pos, int alignment, short item);

// --- Boxes ---------------------------------------------------------------------

void xvt_dm_post_note(const char *fmt, ...) QPK_PRINTF(1, 2);
void xvt_dm_post_error(const char *fmt, ...) QPK_PRINTF(1, 2);
void xvt_dm_post_message(const char *fmt, ...) QPK_PRINTF(1, 2);
// Three buttons (a null label leaves that button out); 0, 1 or 2 for the
// button pressed. Without a display: the first button.
enum { RESP_DEFAULT = 0, RESP_2 = 1, RESP_3 = 2 };
int xvt_dm_post_ask(const char *b1, const char *b2, const char *b3, const char *fmt, ...)
    QPK_PRINTF(4, 5);
// Shows the fatal box and ends the process with a non-zero status.
[[noreturn]] void xvt_dm_post_fatal_exit(const char *fmt, ...) QPK_PRINTF(1, 2);
// Nobody is there to answer a box (an unattended run): a note, error,
// message or fatal box is shown, its text written to standard error, and
// the call returns (the fatal box ends the process) without waiting for its
// OK. Questions are still asked.
void xvt_dm_set_unattended(bool unattended);
bool xvt_dm_is_unattended(void);

enum { SZ_FNAME = 255, SZ_FDIR = 1023 };
struct DIRECTORY {
    char path[SZ_FDIR + 1];
};
struct FILE_SPEC {
    DIRECTORY dir;
    char type[6];
    char name[SZ_FNAME + 1];
};
enum FL_STATUS { FL_OK = 0, FL_CANCEL = 1, FL_BAD = 2 };
// The user's choice into fs (its dir and type say where to start). A path
// that does not fit the record is FL_BAD, never cut.
int xvt_dm_post_file_open(FILE_SPEC *fs, const char *msg);
int xvt_dm_post_file_save(FILE_SPEC *fs, const char *msg);
// Splits a path into fs; false (fs untouched) when it does not fit.
bool xvt_fsys_path_to_spec(const char *path, FILE_SPEC *fs);

// --- String lists --------------------------------------------------------------

typedef struct XvtSlist *SLIST;
typedef struct XvtSlistElt *SLIST_ELT;

// A new empty list; null when there is no memory.
SLIST xvt_slist_create(void);
// Releases the list and its texts; null is ignored.
void xvt_slist_destroy(SLIST list);
// Inserts a copy of text in order (case-sensitive: byte order; otherwise
// letters compare without case), after the equal texts already there. With
// fUnique set an equal text is not added again (answering TRUE). FALSE when
// there is no list, no text or no memory.
bool xvt_slist_add_sorted(SLIST list, const char *text, long data, bool fUnique, bool fCaseSensitive);
// Appends a copy of text (after elt, or at the end when elt is null).
bool xvt_slist_add_at_elt(SLIST list, SLIST_ELT elt, const char *text, long data);
int xvt_slist_count(SLIST list);
// The first element and the one after elt; null past the end.
SLIST_ELT xvt_slist_get_first(SLIST list);
SLIST_ELT xvt_slist_get_next(SLIST list, SLIST_ELT elt);
// The element at index (0 first), null past the end.
SLIST_ELT xvt_slist_get_elt(SLIST list, long index);
// The element's text (owned by the list) and, when data is given, its data.
const char *xvt_slist_get(SLIST list, SLIST_ELT elt, long *data);
// Removes the element (its text goes with it); false when it is not in the list.
bool xvt_slist_rem(SLIST list, SLIST_ELT elt);

// --- Clipboard -----------------------------------------------------------------

// The X CLIPBOARD selection, shared with other clients. Open, then put a
// buffer from alloc (which the toolkit keeps), or get a copy (freed with
// free_data), then close.
enum CB_FORMAT { CB_TEXT = 0 };
bool xvt_cb_open(bool writing);
bool xvt_cb_close(void);
char *xvt_cb_alloc_data(long size);
bool xvt_cb_put_data(int format, const char *name, long size, char *data);
// The clipboard's text (a copy, size in *size) or null; another client's
// selection is waited for at most a few seconds.
char *xvt_cb_get_data(int format, const char *name, long *size);
void xvt_cb_free_data(void);

// --- Controls ------------------------------------------------------------------

// Control flags (WIN_DEF flags and xvt_ctl_create): 0x10 created hidden,
// 0x20 disabled, 0x200 a list box that selects several items, 0x400 an
// edit field of several lines (Return starts a new line; its title holds
// the lines separated by '\n').
enum : long { CTL_FLAG_INVISIBLE = 0x10, CTL_FLAG_DISABLED = 0x20, CTL_FLAG_MULTIPLE = 0x200,
              CTL_FLAG_MULTILINE = 0x400 };

// A control of the kind (WC_PUSHBUTTON ... WC_GROUPBOX) at rct in the
// parent's client area, with the id its E_CONTROL events carry to the
// parent. Null for another kind, no parent, or an id the parent already
// has. Controls have no handler of their own.
WINDOW xvt_ctl_create(int type, const RCT *rct, const char *title, WINDOW parent, long flags, long appData,
                      int id);
// The parent's control with that id (null: none).
WINDOW xvt_win_get_ctl(WINDOW win, int id);
// The control's id; -1 for a window that is no control.
int xvt_ctl_get_id(WINDOW ctl);
// Check boxes and radio buttons.
void xvt_ctl_set_checked(WINDOW ctl, bool checked);
bool xvt_ctl_is_checked(WINDOW ctl);
// Checks ctl and clears the other buttons of the group (ctls[0..count-1]).
void xvt_ctl_check_radio_button(WINDOW ctl, WINDOW *ctls, int count);
// Texts of controls are xvt_vobj_get_title / xvt_vobj_set_title, at most
// XVT_CTL_TEXT_MAX - 1 characters kept.
enum { XVT_CTL_TEXT_MAX = 1024 };
// An edit field or list edit keeps up to its text limit instead: at first
// XVT_CTL_TEXT_MAX - 1, at most XVT_CTL_TEXT_LIMIT_MAX. A text longer than
// the limit, set or typed, is cut there.
enum { XVT_CTL_TEXT_LIMIT_MAX = 32767 };
void xvt_ctl_set_text_limit(WINDOW ctl, int limit);
int xvt_ctl_get_text_limit(WINDOW ctl);
// Selects characters first..last-1 of an edit field or list edit (0, 32767:
// all); first and last are clamped to the text.
void xvt_ctl_set_text_sel(WINDOW ctl, int first, int last);
void xvt_ctl_get_text_sel(WINDOW ctl, int *first, int *last);
// Colours of a control: components 2 (foreground), 4 (background), 8
// (blend), given as pairs ended by type 0.
enum { XVT_COLOR_FORE = 2, XVT_COLOR_BACK = 4, XVT_COLOR_BLEND = 8 };
struct XVT_COLOR_COMPONENT {
    int type;
    COLOR color;
};
void xvt_ctl_set_colors(WINDOW ctl, const XVT_COLOR_COMPONENT *colors);
// The control's colour of that component (0 when none was set).
COLOR xvt_ctl_get_color(WINDOW ctl, int type);
void xvt_ctl_set_font(WINDOW ctl, XVT_FNTID font);
// A copy of the control's font (null: the default); the caller destroys it.
XVT_FNTID xvt_ctl_get_font(WINDOW ctl);
// Scroll-bar controls: the xvt_sbar_* calls with the control and the type
// HVSCROLL.
enum { HVSCROLL = 2 };

// --- Lists: list boxes, list buttons, list edits ---------------------------------

// Adds a copy of text at index (-1: the end); false when ctl is no list.
bool xvt_list_add(WINDOW ctl, int index, const char *text);
// Removes the item at index (-1: all); false when there is none.
bool xvt_list_rem(WINDOW ctl, int index);
void xvt_list_clear(WINDOW ctl);
int xvt_list_count_all(WINDOW ctl);
int xvt_list_count_sel(WINDOW ctl);
// The item's text into buf (cut, terminated); null past the end.
char *xvt_list_get_elt(WINDOW ctl, int index, char *buf, int size);
// The selected items' texts in order: a new list the caller destroys
// (empty when none is selected; null when ctl is no list).
SLIST xvt_list_get_sel(WINDOW ctl);
// The first selected index, -1 when none.
int xvt_list_get_sel_index(WINDOW ctl);
// Selects (or deselects) the item at index, -1: every item. A single
// selection list keeps one selected item at most.
void xvt_list_set_sel(WINDOW ctl, int index, bool select);
void xvt_list_set_all_sel(WINDOW ctl, bool select);
// Between suspend and resume the list changes without drawing; resume shows
// the result once.
void xvt_list_suspend(WINDOW ctl);
void xvt_list_resume(WINDOW ctl);
bool xvt_list_is_suspended(WINDOW ctl);
// Scrolls the item at index into view; the first item shown.
void xvt_list_set_first_visible(WINDOW ctl, int index);
int xvt_list_get_first_visible(WINDOW ctl);

// --- Definitions from the resource file ----------------------------------------

// A window's or dialog's definition: element 0 the window (type, rect,
// title, WSF_ flags, menu bar), then one element per control (kind, id,
// rect, title, CTL_FLAG_ flags) in the file's order, ended by type W_NONE.
// Callers may change rect, type and flags before they create from it.
struct WIN_DEF {
    long rid;  // element 0: the resource id read (0 for a definition made in code)
    int wtype;
    RCT rct;
    char *text;  // malloc'ed, never null
    long flags;
    int menu_rid;  // element 0 only; 0 for none
    int ctl_id;    // controls only
};

// Messages (through attribute 706) of the resource reader.
enum : unsigned long {
    XVT_MSG_RES_MISSING = 58001,   // no definition of that id
    XVT_MSG_RES_SKIPPED = 58002,   // a control of a class the reader does not know
    XVT_MSG_RES_REPEATED = 58003,  // a control id given twice in one definition
    XVT_MSG_RES_FILE = 58004,      // the file cannot be opened (or no X display)
    XVT_MSG_MODAL_LEFT_OPEN = 58005,  // a modal dialog nothing could end (it is destroyed)
};

// The definition of window rid or dialog rid; null (after a message) when
// the file has none. Released with xvt_res_free_win_def.
WIN_DEF *xvt_res_get_win_def(long rid);
WIN_DEF *xvt_res_get_dlg_def(long rid);
void xvt_res_free_win_def(WIN_DEF *def);
// Menu bar rid as a fresh tree (xvt_res_free_menu_tree); null when absent.
MENU_ITEM *xvt_res_get_menu(long rid);
// Image rid (xvt_image_destroy); null when absent.
XVT_IMAGE xvt_res_get_image(long rid);
// Font rid (xvt_font_destroy); null when absent.
XVT_FNTID xvt_res_get_font(long rid);

// A window from a definition (its type, rect, title, flags and menu bar,
// then its controls; a repeated control id is refused with a message), in
// parent (null: the task window).
WINDOW xvt_win_create_def(const WIN_DEF *def, WINDOW parent, EVENT_MASK mask, EVENT_HANDLER handler,
                          long appData);
WINDOW xvt_win_create_res(long rid, WINDOW parent, EVENT_MASK mask, EVENT_HANDLER handler, long appData);
// Runs the toolkit until the window is gone (as a modal dialog waits);
// false when nothing could answer it and it is still there.
bool xvt_win_run_modal(WINDOW win);
// A dialog from a definition of type W_MODAL or W_MODELESS. Modeless: the
// dialog at once. Modal: events are handled until the dialog (or the task
// window) is destroyed; the handle returned then only tells that it ran,
// and null when it could not be made.
WINDOW xvt_dlg_create_def(const WIN_DEF *def, EVENT_MASK mask, EVENT_HANDLER handler, long appData);
