// The Motif dialog layer: dialogs fetched by resource id from the
// application's UID file, one event handler per dialog fed with small event
// records, the window and rectangle operations the handlers lay out with,
// and the controls they drive (buttons, check and radio boxes, edit fields,
// image lists, list boxes and our own combo boxes), plus a modal file and
// directory selection.
//
// Texts handed out are new heap texts the caller frees (toolkit texts with
// XtFree where said, our own with free); string vectors are the support
// library's (vcts_t) and belong to the caller. NULL widgets are tolerated
// everywhere and give the neutral results documented per function.
#pragma once

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stddef.h>
#include <stdint.h>

#include "support/vct.h"

// ---- rectangles -------------------------------------------------------------

// Right and bottom are exclusive.
struct rgui_rect_t {
    int32_t left, top, right, bottom;
};

rgui_rect_t *rgui_rect_copy(rgui_rect_t *dst, const rgui_rect_t *src);
rgui_rect_t *rgui_rect_set(rgui_rect_t *r, int left, int top, int right, int bottom);
rgui_rect_t *rgui_rect_offset(rgui_rect_t *r, int dx, int dy);
rgui_rect_t *rgui_rect_set_empty(rgui_rect_t *r);
int rgui_rect_is_empty(const rgui_rect_t *r);
int rgui_rect_get_width(const rgui_rect_t *r);
int rgui_rect_get_height(const rgui_rect_t *r);
rgui_rect_t *rgui_rect_set_width(rgui_rect_t *r, int w);
rgui_rect_t *rgui_rect_set_height(rgui_rect_t *r, int h);
int rgui_rect_has_point(const rgui_rect_t *r, int x, int y);

// ---- widgets ----------------------------------------------------------------

// Inside a dialog fetched as rgui_dlg_N: the widget control_N_<id> at any
// depth; on any other widget: child number id. NULL for id < 0.
Widget rgui_window_get_child(Widget w, int id);
int rgui_window_move(Widget w, int x, int y);
int rgui_window_move_and_size(Widget w, const rgui_rect_t *r);
Widget rgui_window_place_centered(Widget w, Widget reference);
int rgui_window_get_outer_rect(Widget w, rgui_rect_t *r);
int rgui_window_get_screen_rect(Widget w, rgui_rect_t *r);
int rgui_window_get_client_rect(Widget w, rgui_rect_t *r);
int rgui_window_has_point(Widget w, int x, int y, int client);
void rgui_window_show(Widget w, int show);
void rgui_window_enable(Widget w, int enable);
int rgui_window_is_enabled(Widget w);
Widget rgui_window_get_parent(Widget w);
// The context attached to a widget lives until the widget is destroyed.
Widget rgui_window_set_context(Widget w, void *context);
void *rgui_window_get_context(Widget w);
Widget rgui_window_destroy_context(Widget w);
Widget rgui_window_destroy(Widget w);
// A new text (XtFree) of the control's label, value or title; NULL for
// other classes.
char *rgui_window_get_text(Widget w);
int rgui_window_set_text(Widget w, const char *text);
Widget rgui_window_get_topwin(void);
Widget rgui_window_get_focus(void);
int rgui_window_set_focus(Widget w);

// ---- dialogs ----------------------------------------------------------------

enum t_event_t {
    M_CREATE = 0,
    M_DESTROY = 1,
    M_SIZE = 2,
    M_CLOSE = 3,
    M_CHAR = 4,
    M_CONTROL = 5,
    M_NOTIFY = 6,
    M_UPDATE = 7,
    M_NONE = 8,
};

struct rgui_event_t {
    int32_t type;      // t_event_t
    int16_t id;        // M_CONTROL: control id; M_SIZE: height
    uint16_t width;    // M_SIZE: width
    Widget control;    // M_CONTROL: the widget that fired
    int32_t detail;    // M_CONTROL: list default action 1; tree activation 1
    intptr_t item;     // M_CONTROL: tree item; tab book page number
    void *context;     // every event
};

typedef int (*rgui_event_handler_t)(Widget w, rgui_event_t *ev);

struct rgui_dialog_t {
    Widget dialog;
    rgui_event_handler_t handler;
    uint32_t flags;
    void *context;
    int resource_id;
    int min_width;
    int min_height;
};

// The control id in a widget name: the number after its last underscore, or
// after the one before when the last part is no number ("control_185_3_form"
// gives 3); -1 when there is none or it does not fit 16 bits.
int rgui_control_id_from_name(const char *name);

const char *rgui_app_register_name(const char *name);
const char *rgui_app_get_registered_name(void);
long rgui_app_free_name(long value);

// Fetches the named widget tree from NAME.uid in the program's directory
// under parent (unmanaged) into *out; returns parent (NULL for a NULL
// parent). *out stays NULL, after a message through the toolkit's error
// handler, when the file or the name is missing.
Widget rgui_res_get_widget(Widget parent, const char *name, Widget *out);
// Closes the resource file kept open between fetches.
void rgui_res_close(void);
char *rgui_res_get_string_resource(Widget w, const char *resource);
void rgui_res_set_string_resource(Widget w, const char *resource, const char *text);

Widget rgui_dialog_create(Widget parent, int rid, rgui_event_handler_t handler, uint32_t flags);
Widget rgui_dialog_create_param(Widget parent, int rid, rgui_event_handler_t handler, uint32_t flags,
                                void *context);
Widget rgui_dialog_create_modeless(Widget parent, int rid, rgui_event_handler_t handler, uint32_t flags);
Widget rgui_dialog_create_modeless_param(Widget parent, int rid, rgui_event_handler_t handler, uint32_t flags,
                                         void *context);
Widget rgui_dialog_set_event_handler(Widget dialog, rgui_event_handler_t handler);
void rgui_dialog_destroy(Widget dialog);
int rgui_dialog_get_resource_id(Widget dialog);
Widget rgui_dialog_set_minimum_width_and_height(Widget dialog, int width, int height);
void rgui_dialog_send_event(Widget dialog, rgui_event_t *ev);
// The registry record of a dialog; NULL when it is not registered.
rgui_dialog_t *rgui_dialog_find(Widget dialog);
// The registry slot of a dialog, (size_t)-1 when unregistered (tests).
size_t rgui_dialog_registry_slot(Widget dialog);

// Messages through the toolkit's error handler (attribute 706).
enum : unsigned long {
    RGUI_MSG_RESOURCE = 58101,       // no name, no file, or no such widget in it
    RGUI_MSG_PATH_TOO_LONG = 58102,  // a chosen path does not fit the caller's buffer
};

void rgui_dialog_control_callback(Widget w, XtPointer client, XtPointer call);
void rgui_dialog_list_callback(Widget w, XtPointer client, XtPointer call);
void rgui_dialog_tree_click_callback(Widget w, XtPointer client, XtPointer call);
void rgui_dialog_tree_double_click_callback(Widget w, XtPointer client, XtPointer call);
void rgui_dialog_notebook_callback(Widget w, XtPointer client, XtPointer call);

// Modal selection: 1 with the chosen path in buffer, else 0 (buffer
// untouched). A path that does not fit the buffer gives 0 and a message.
int rgui_dialog_file_browse(Widget parent, const char *label, const char *directory, const char *file,
                            char *buffer, int size, const char *pattern);
int rgui_dialog_directory_browse(Widget parent, const char *label, char *buffer, int size);

// ---- buttons, edit fields, texts, image lists -----------------------------

char *rgui_button_get_text(Widget w);
int rgui_button_set_text(Widget w, const char *text);
int rgui_checkbox_set_checked(Widget toggle, int state);
int rgui_checkbox_is_checked(Widget toggle);
int rgui_radiobutton_get_checked(Widget dialog, int first, int last);
int rgui_radiobutton_set_checked(Widget dialog, int first, int last, int checked);
void rgui_radiobutton_callback(Widget toggle, XtPointer client, XtPointer call);
int rgui_button_set_icon(Widget button, Pixmap pixmap);
Pixmap rgui_button_get_icon(Widget button);
int rgui_button_get_image(void);
int rgui_button_set_image(Widget button, void *image);

char *rgui_edit_get_text(Widget w);
int rgui_edit_set_text(Widget w, const char *text);
char *rgui_text_get_text(Widget w);
int rgui_text_set_text(Widget w, const char *text);
int rgui_edit_get_sel(Widget w, long *first, long *last);
int rgui_edit_set_sel(Widget w, long first, long last);
int rgui_edit_create_spin_control(Widget edit, int button_id, int value);

typedef vct_t rgui_imagelist_t;
rgui_imagelist_t *rgui_imagelist_create(Widget owner, int width, int height);
int rgui_imagelist_add(rgui_imagelist_t *list, XImage *image, XImage *mask);
Pixmap rgui_imagelist_get_icon(rgui_imagelist_t *list, int index);
XImage *rgui_imagelist_get_image(rgui_imagelist_t *list, int index);
int rgui_imagelist_get_image_count(rgui_imagelist_t *list);
int rgui_imagelist_destroy(rgui_imagelist_t *list);

// ---- list boxes (XmList; 0-based indices) ---------------------------------

int rgui_lbox_get_count(Widget list);
int rgui_lbox_get_visible_count(Widget list);
int rgui_lbox_get_top_index(Widget list);
Widget rgui_lbox_set_top_index(Widget list, int index);
void rgui_lbox_set_view(Widget list, int index);
int rgui_lbox_get_sel_count(Widget list);
int rgui_lbox_get_first_sel(Widget list);
int rgui_lbox_get_last_sel(Widget list);
// The 1-based positions in a new array (XtFree).
int rgui_lbox_get_sel_positions(Widget list, int **positions);
int rgui_lbox_set_sel(Widget list, int index, int select);
char *rgui_lbox_get_text(Widget list, int index);
vcts_t *rgui_lbox_get_vct(Widget list);
vcts_t *rgui_lbox_get_sel_vct(Widget list);
int rgui_lbox_set_vct(Widget list, vcts_t *strings);
int rgui_lbox_add_vct(Widget list, vcts_t *strings);
int rgui_lbox_insert_text(Widget list, int index, const char *text);
int rgui_lbox_delete(Widget list, int index);
int rgui_lbox_clear(Widget list);
int rgui_lbox_delete_sel(Widget list);
Widget rgui_lbox_move_sel(Widget list, int up);

// ---- combo boxes (a row-column of an XmText and an XmArrowButton) ---------

struct rgui_combo_t {
    Widget combo;
    Widget arrow;
    Widget text;
    Widget list;
    Widget scrollbar;
    Widget shell;
    int attached;
    vcts_t *items;
    int editable;
    int16_t drop_height;
    int selection;
    int press_inside;
    int just_opened;
};

int rgui_combo_clear(Widget combo);
int rgui_combo_get_sel(Widget combo);
int rgui_combo_set_sel(Widget combo, int index);
int rgui_combo_set_vct(Widget combo, vcts_t *strings);
int rgui_combo_add_vct(Widget combo, vcts_t *strings);
int local_rgui_combo_add_vct(Widget combo, vcts_t *strings);
int rgui_combo_add_text(Widget combo, int index, const char *text);
char *rgui_combo_get_text(Widget combo);
int rgui_combo_set_text(Widget combo, const char *text);
char *rgui_combo_get_lb_text(Widget combo, int index);
// The record of an attached combo (tests and the drop-down); NULL otherwise.
rgui_combo_t *rgui_combo_attach(Widget combo);

// ---- tab controls and dialog tooltips -------------------------------------

// A tab book made by rgui_tab_create holds this record in its XmNuserData;
// both go with the book. Indices are 0-based (at most 32767); the book
// numbers its pages from 1 in the order the faces are made.
struct rgui_tab_t {
    Widget owner;  // the generic tabbed dialog around the book, else NULL
    vct_t *pages;  // rgui_tab_page_t * by tab index; empty slots NULL
};

struct rgui_tab_page_t {
    Widget face;    // the page: a modeless dialog under the book; NULL until made
    Widget button;  // the tab
    // Kept for the callers; the layer never calls them.
    rgui_event_handler_t handler;
    void *native_handler;
    void *context;
};

// Valid while rgui_tab_create_dialog runs: the context of every event of
// the generic tabbed dialog.
struct rgui_tab_dialog_params_t {
    const char *title;
    int x, y;
    int flags;  // RGUI_TAB_SHOW_*
    rgui_event_handler_t handler;
    void *value;
};

// Flags of the generic tabbed dialog: which of its parts show.
enum : int {
    RGUI_TAB_SHOW_1 = 0x01,      // control 1
    RGUI_TAB_SHOW_3 = 0x02,      // control 3
    RGUI_TAB_SHOW_2 = 0x04,      // control 2
    RGUI_TAB_SHOW_12001 = 0x08,  // control 12001
    RGUI_TAB_SHOW_BOOK = 0x10,   // a tab book, made in code
};

// A managed tab book control_12000_12005 at (x, y) under parent, whose page
// changes reach parent's handler as M_CONTROL (id 12005, detail the page
// widget, item the page number); NULL for a NULL or non-composite parent.
Widget rgui_tab_create(Widget parent, int x, int y);
Widget rgui_tab_get_notebook_handle(Widget dialog);
void rgui_tab_destroy(Widget tab);
// A tab button in slot index (what was there goes first); index, or -1.
int rgui_tab_add_tab(Widget tab, int index, const char *label);
// The page dialog rid under the book, kept as face of slot index when the
// slot exists; book and owner dialog grow to hold it. NULL when it cannot be
// made.
Widget rgui_tab_create_face(Widget tab, int index, int rid, rgui_event_handler_t handler, uint32_t flags,
                            void *context);
int rgui_tab_delete_tab(Widget tab, int index);
int rgui_tab_get_num(Widget tab);
char *rgui_tab_get_title(Widget tab, int index, char *buffer, int size);
Widget rgui_tab_set_title(Widget tab, int index, const char *text);
Widget rgui_tab_get_handle(Widget tab, int index);
int rgui_tab_get_sel(Widget tab);
int rgui_tab_set_sel(Widget tab, int index);
rgui_event_handler_t rgui_tab_get_event_handler(Widget tab, int index);
rgui_event_handler_t rgui_tab_set_event_handler(Widget tab, int index, rgui_event_handler_t handler);
void *rgui_tab_get_native_event_handler(Widget tab, int index);
void *rgui_tab_set_native_event_handler(Widget tab, int index, void *handler);
void *rgui_tab_get_context(Widget tab, int index);
Widget rgui_tab_set_context(Widget tab, int index, void *context);
// Grows the book (never shrinks it) to hold face, and its owner dialog with
// it.
void rgui_tab_fit_face(Widget tab, Widget face);
void rgui_tab_page_callback(Widget w, XtPointer client, XtPointer call);
// Runs the generic tabbed dialog 12000 modally; handler sees every event
// with the parameter record as context. 0.
int rgui_tab_create_dialog(Widget parent, const char *title, int x, int y, int flags, rgui_event_handler_t handler,
                           void *value);
int rgui_tab_dialog_handler(Widget dialog, rgui_event_t *ev);
void rgui_tab_dialog_layout(Widget dialog, const rgui_tab_dialog_params_t *p);

// A LiteClue tooltip shell per window with a copy of each control's tip.
// A shell's record goes when the shell is destroyed, however that happens.
Widget rgui_tooltip_create(Widget window);
int rgui_tooltip_register(Widget window, Widget shell);
Widget rgui_tooltip_destroy(Widget shell);
int rgui_tooltip_add(Widget shell, Widget control, const char *text);
int rgui_tooltip_set_text(Widget shell, Widget control, const char *text);
// A new text (free) of the control's tip, or NULL.
char *rgui_tooltip_get_text(Widget shell, Widget control);
Widget rgui_tooltip_delete(Widget shell, Widget control);
void rgui_tooltip_enable(Widget shell, Widget control, int enable);
int rgui_tooltip_is_enabled(Widget shell, Widget control);
// The registered shell of window with the lowest address; NULL for none.
Widget rgui_tooltip_get_window(Widget window);

// ---- tree controls (ListTree in a scrolled window; records per item) -------

struct AVT;
struct str_t;
typedef struct _ListTreeItem ListTreeItem;  // platform/widgets/listtree.h

typedef void (*rgui_tree_expand_callback_t)(Widget tree, ListTreeItem *item, void *data);

// One per tree, kept by the widget's address until the widget goes.
struct rgui_tree_t {
    Widget tree;
    AVT *items;                 // rgui_tree_item_t by item address
    rgui_imagelist_t *images;   // made 16 x 16 on the first image; NULL before
    rgui_imagelist_t *active;   // images while they are shown, else NULL
    int shown;
    Widget tip_shell;           // the item tip shown, NULL when none
    ListTreeItem *tip_item;
    XtIntervalId tip_timer;     // the pending tip delay, 0 when none
};

struct rgui_tree_item_t {
    ListTreeItem *item;
    void *context;
    int closed_image;           // image indices; -1 none
    int closed_highlighted_image;
    int open_image;
    int open_highlighted_image;
    str_t *tip;
    rgui_tree_expand_callback_t expand;
    void *expand_data;
};

// The tree is named control_<dialog suffix>_<id>, its scrolled window the
// same with "_form", so rgui_window_get_child finds it by id.
Widget rgui_tree_create(Widget dialog, int id, int x, int y, int width, int height);
int rgui_tree_register(Widget dialog, Widget tree);
Widget rgui_tree_destroy(Widget tree);
// The record of a registered tree, NULL otherwise.
rgui_tree_t *rgui_tree_find(Widget tree);
rgui_tree_item_t *rgui_tree_find_item(Widget tree, ListTreeItem *item);

ListTreeItem *rgui_tree_add(Widget tree, const char *text, int closed_image, int closed_highlighted_image,
                            int open_image, int open_highlighted_image, void *context, ListTreeItem *parent);
int rgui_tree_delete(Widget tree, ListTreeItem *item);
int rgui_tree_delete_sel(Widget tree);
// Deletes every root with its subtree.
int rgui_tree_clear(Widget tree);
ListTreeItem *rgui_tree_get_sel(Widget tree);
int rgui_tree_set_sel(Widget tree, ListTreeItem *item);
int rgui_tree_set_text(Widget tree, ListTreeItem *item, const char *text);
int rgui_tree_get_text(Widget tree, ListTreeItem *item, char *buffer, int size);
ListTreeItem *rgui_tree_get_root(Widget tree);
ListTreeItem *rgui_tree_get_parent(Widget tree, ListTreeItem *item);
ListTreeItem *rgui_tree_get_child(Widget tree, ListTreeItem *item);
ListTreeItem *rgui_tree_get_prev(Widget tree, ListTreeItem *item);
ListTreeItem *rgui_tree_get_next(Widget tree, ListTreeItem *item);
int rgui_tree_set_visible(Widget tree, ListTreeItem *item);
int rgui_tree_suspend(Widget tree);
int rgui_tree_resume(Widget tree);

void *rgui_tree_get_context(Widget tree, ListTreeItem *item);
Widget rgui_tree_set_context(Widget tree, ListTreeItem *item, void *context);
int rgui_tree_set_info_tip(Widget tree, ListTreeItem *item, const char *text);
int rgui_tree_set_expand_callback(Widget tree, ListTreeItem *item, rgui_tree_expand_callback_t callback,
                                  void *data);
int rgui_tree_get_expand_callback(Widget tree, ListTreeItem *item, rgui_tree_expand_callback_t *callback,
                                  void **data);
int rgui_tree_is_expanded(Widget tree, ListTreeItem *item);
int rgui_tree_set_expanded(Widget tree, ListTreeItem *item, int open);

int rgui_tree_add_image(Widget tree, XImage *image, XImage *mask);
int rgui_tree_show_images(Widget tree, int show);
int rgui_tree_get_image(Widget tree, ListTreeItem *item, int *normal, int *highlighted);
int rgui_tree_get_expanded_image(Widget tree, ListTreeItem *item, int *normal, int *highlighted);
int rgui_tree_set_image(Widget tree, ListTreeItem *item, int normal, int highlighted);
int rgui_tree_set_expanded_image(Widget tree, ListTreeItem *item, int normal, int highlighted);

int rgui_tree_sort_children(Widget tree, ListTreeItem *item);
// compare(context, context) as for qsort; NULL for a child without record.
// Not re-entrant: a sort started while one runs is refused (0).
int rgui_tree_sort_children_callback(Widget tree, ListTreeItem *item, int (*compare)(void *, void *));

void rgui_tree_highlight_callback(Widget w, XtPointer client, XtPointer call);
void rgui_tree_activate_callback(Widget w, XtPointer client, XtPointer call);
void rgui_tree_destroy_callback(Widget w, XtPointer client, XtPointer call);
void rgui_tree_pointer_handler(Widget w, XtPointer client, XEvent *event, Boolean *dispatch);
void rgui_tree_tip_timeout(XtPointer client, XtIntervalId *id);
