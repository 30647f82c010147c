// ListTree: an Xt tree widget over Motif's primitive class. Items form a
// forest of open and closed nodes drawn one per row, indented by depth; a
// click highlights one item ("highlightCallback"), a double click toggles its
// open flag and then calls "activateCallback". A click on the [+]/[-] box of
// an item with children only opens or closes it ("toggleCallback"): nothing
// is highlighted or activated. The item records are public: callers read
// the links and the drawn text area, and set the two pixmaps.
//
// Redrawing can be switched off around bulk changes (ListTreeRefreshOff);
// changes made meanwhile are laid out once when it is switched on again.
#pragma once

#include <X11/Intrinsic.h>

extern WidgetClass listtreeWidgetClass;

typedef struct _ListTreeClassRec *ListTreeWidgetClass;
typedef struct _ListTreeRec *ListTreeWidget;

// Resource names beyond the Intrinsics' own (XtNfont, XtNforeground, ...).
#define XtNhighlightCallback "highlightCallback"
#define XtNactivateCallback "activateCallback"
#define XtNtoggleCallback "toggleCallback"
#define XtNindent "indent"
#define XtNspacing "spacing"
#define XtCIndent "Indent"
#define XtCSpacing "Spacing"

// One item. The widget owns it (and its text) from ListTreeAdd until
// ListTreeDelete; the links and the text area are the widget's to write.
typedef struct _ListTreeItem {
    Boolean open;              // children shown
    Boolean highlighted;
    char *text;                // the label, a heap copy
    int length;                // strlen(text)
    Position x, y;             // the text area as last laid out, widget coordinates
    Dimension width, height;
    struct _ListTreeItem *parent;
    struct _ListTreeItem *firstchild;
    struct _ListTreeItem *prevsibling;
    struct _ListTreeItem *nextsibling;
    // Drawn left of the text, the first while the item is not highlighted,
    // the second while it is; XmUNSPECIFIED_PIXMAP (2) for none. An image
    // is drawn only when both are set.
    Pixmap pixmap;
    Pixmap highlightPixmap;
} ListTreeItem;

// Call data of "highlightCallback": the highlighted items (the widget's own
// list, valid until the next change) and their count.
typedef struct {
    ListTreeItem **items;
    int count;
} ListTreeMultiReturnStruct;

enum { XtLISTTREE_HIGHLIGHT = 1, XtLISTTREE_ACTIVATE = 2, XtLISTTREE_TOGGLE = 3 };

// Call data of "activateCallback" and "toggleCallback": the item, whose open
// flag has already been toggled.
typedef struct {
    int reason;
    ListTreeItem *item;
    Boolean open;
    XEvent *event;
} ListTreeActivateStruct;

// Appends a new item with a copy of text as the last child of parent (a root
// item for NULL). NULL for a widget that is no ListTree, a parent of another
// tree, no memory, or while the tree's children are being sorted.
ListTreeItem *ListTreeAdd(Widget w, ListTreeItem *parent, const char *text);
// Deletes item with its subtree; 1, or 0 when item is not in this tree or
// the tree's children are being sorted.
int ListTreeDelete(Widget w, ListTreeItem *item);
// Replaces the item's text with a copy of text; 1, or 0 when not in this tree.
int ListTreeRenameItem(Widget w, ListTreeItem *item, const char *text);
// Highlights item alone (NULL: none); no call-back is called.
void ListTreeHighlightItem(Widget w, ListTreeItem *item);
// The highlighted items and their count, in the order they were highlighted.
void ListTreeGetHighlighted(Widget w, ListTreeMultiReturnStruct *ret);
ListTreeItem *ListTreeFirstItem(Widget w);
// The shown item whose row holds widget y coordinate y, or NULL.
ListTreeItem *ListTreeGetItem(Widget w, int y);
// Lays the tree out and redraws it (only marks it while refresh is off).
void ListTreeRefresh(Widget w);
void ListTreeRefreshOff(Widget w);
void ListTreeRefreshOn(Widget w);
// Opens the item's ancestors and scrolls an enclosing scrolled window so that
// the item's row is in view.
void ListTreeEnsureVisible(Widget w, ListTreeItem *item);
// Sorts the children of item (the roots for NULL) by their texts; 1, 0 for a
// bad widget or item.
int ListTreeOrderChildren(Widget w, ListTreeItem *item);
// The same with compare(&item pointer, &item pointer) as for qsort. Refused
// (0) while another user-ordered sort runs anywhere, so a compare function
// that sorts again cannot disturb the sort in progress (nor the caller's
// state that compare reads); adding, deleting and sorting on the tree being
// sorted are refused too. Whatever compare answers, every child stays.
int ListTreeUserOrderChildren(Widget w, ListTreeItem *item, int (*compare)(const void *, const void *));
