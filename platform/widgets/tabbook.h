// TabBook: an Xt tab widget over Motif's manager class. Its push-button
// children are the tabs, in the order they were created, and its manager
// children the pages, numbered from 1 in the same way; tab N shows page N.
// Only the active page is mapped. Pages keep their own size: the book lays
// the tabs out in a row along its top and the pages below them, and grows
// (never shrinks) when a page asks for more room than it has.
//
// XmNuserData is left to the book's users.
#pragma once

#include <X11/Intrinsic.h>

extern WidgetClass xcgTabBookWidgetClass;

typedef struct _XcgTabBookClassRec *XcgTabBookWidgetClass;
typedef struct _XcgTabBookRec *XcgTabBookWidget;

// The page-change call-back list. Its name ends in a comma: that is the
// resource's name, and callers name it so.
#define XtNnewPageCallback "newPageCallback,"

enum { XcgCR_NEW_PAGE = 1 };

// Call data of "newPageCallback,": the page now active and its widget (NULL
// when the tab has no page yet).
typedef struct {
    int reason;
    XEvent *event;
    int page;
    Widget page_widget;
} XcgTabBookCallbackStruct;

// The active page number, 1 for the first page; 0 for a widget that is no
// tab book.
int XcgTabBookGetActivePage(Widget w);
// The active page's widget, or NULL.
Widget XcgTabBookGetActivePageWidget(Widget w);
// Makes page number page active. With a NULL event nothing is called; with
// the event that caused it "newPageCallback," is called as for a tab press.
// False for a page number out of range (then nothing changes).
Boolean XcgTabBookSetActivePage(Widget w, int page, XEvent *event);
