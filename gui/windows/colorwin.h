// The colour and font preferences window (505): execution and coverage
// colours, the desktop font size and whether the command window empties its
// edit line. It edits one process-wide copy of the settings and stores them
// on OK.
#pragma once

#include "platform/xvt/xvt.h"

enum { COLOR_ITEMS = 8, COLOR_SWATCHES = 11 };

// One item's colours: the text and background colours now and when the
// window was opened.
struct ColorPrefItem {
    COLOR text, text_at_open, back, back_at_open;
};

long invoke_win505(void *data);
long W_COLOR_eh(WINDOW win, EVENT *ev);
void W_COLOR_control(WINDOW win, int id, const CONTROL_INFO *info);
// Reads one item from its two settings (a text that is not a number keeps
// the colour) and makes the read colours the values at opening.
void color_read_item(int item, const char *text_setting, const char *back_setting);

// What the window edits (for tests): the item table, the current item and
// the edited font size; the swatch of a colour word (-1: none of the eleven).
ColorPrefItem *color_items(void);
int color_current_item(void);
int color_font_size(void);
int color_swatch_of(COLOR c);
// The swatch rectangles of the text (0) or background (1) column.
RCT color_swatch_rect(int column, int swatch);
