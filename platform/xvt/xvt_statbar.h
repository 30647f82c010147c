// The status-bar control: a strip (custom control) that shows one text, its
// title, or its default text while it has none, in its font; the fields of
// a bar are child controls that the application puts on it.
//
// Properties: DEFAULT_TEXT, LEFT_OFFSET (where the text starts), HEIGHT (the
// bar's height when it sizes itself), FILL_COLOR, TEXT_COLOR, PLAIN (no
// sunken frame).
#pragma once

#include "platform/xvt/xvt.h"

// defaultText is used when the property list gives no DEFAULT_TEXT.
WINDOW statbar_create(int id, const RCT *rct, const char *const *props, int propCount, WINDOW parent, long flags,
                      const char *defaultText);
long statbar_eh(WINDOW bar, EVENT *ev);
// Shows text; null or empty shows the default text again.
void statbar_set_title(WINDOW bar, const char *text);
// The text shown into buf (cut and terminated); buf, or null for no bar.
char *statbar_get_title(WINDOW bar, char *buf, long size);
// Fits the bar to its parent: as wide as the parent's client area, with
// its top kept and HEIGHT (else its own height) as height.
void statbar_autosize(WINDOW bar);
// The bar draws its text in a copy of font.
void statbar_set_font(WINDOW bar, XVT_FNTID font);
// A field: the child control with the id, null when none.
WINDOW statbar_get_ctl_window(WINDOW bar, int id);
bool statbar_is_statbar(WINDOW win);
