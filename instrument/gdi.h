// Guarded calls into the debug-instrument library.
#pragma once

// Cancels the instrument call in progress; non-zero when one was cancelled.
// Safe to call from a signal handler.
int gdi_DiGdiCancel(void);
// Sets *text to the instrument's text for its last error ("no error message
// available" when there is none); the text stays the instrument's. Returns 0.
int gdi_DiErrorGetMessage(const char **text);
