// LiteClue: a tooltip popup shell. It watches widgets, each with a text, and
// pops the text up near the pointer once the pointer has rested on a watched
// widget for the wait period; leaving the widget or pressing a button takes
// it down. One shell serves any number of widgets; create it with
// XtCreatePopupShell under the window whose controls it watches.
#pragma once

#include <X11/Intrinsic.h>

extern WidgetClass xcgLiteClueWidgetClass;

typedef struct _XcgLiteClueClassRec *XcgLiteClueWidgetClass;
typedef struct _XcgLiteClueRec *XcgLiteClueWidget;

// Milliseconds the pointer rests before the tip shows (default 500).
#define XgcNwaitPeriod "waitPeriod"
#define XgcCWaitPeriod "WaitPeriod"

// Watches w with a copy of text: at most size bytes of it, up to its NUL
// (size 0 or less: all of it). For a widget already watched the text is
// replaced and its sensitivity kept. option is reserved (pass 0).
void XcgLiteClueAddWidget(Widget shell, Widget w, const char *text, int size, int option);
// Stops watching w (taking its tip down when it shows).
void XcgLiteClueDeleteWidget(Widget shell, Widget w);
// Switches the tip of a watched widget on or off; new entries are on.
void XcgLiteClueSetSensitive(Widget shell, Widget w, Boolean sensitive);
// The sensitivity of w's tip; False when w is not watched.
Boolean XcgLiteClueGetSensitive(Widget shell, Widget w);
