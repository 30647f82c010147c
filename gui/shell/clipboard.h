// Clipboard text: the lines windows copy, joined into one text, and the text
// pasted back, on the toolkit's clipboard (the X CLIPBOARD selection, shared
// with other clients). Every failure is an error box and ends the operation.
#pragma once

#include "platform/xvt/xvt.h"

// Puts the lines as one text: with fNewline each line followed by "\n",
// except the last one when fNoLastNewline is set too. The text's length, or
// -1 on failure.
int clipboard_put_text(const char *const *lines, int fNewline, int fNoLastNewline);
int clipboard_put_slist(SLIST lines, int fNewline, int fNoLastNewline);
// The clipboard's text up to its first NUL as a new string (freed with
// clipboard_free_gotten_data), or null when there is none or on failure.
// With fTrim the tabs and line ends at its end go and the others become
// blanks: one line of plain text.
char *clipboard_get_text_data(int fTrim);
void clipboard_free_gotten_data(char *text);
// The trim of clipboard_get_text_data on a text of n bytes, in place; the
// new length.
long clipboard_trim(char *text, long n);
