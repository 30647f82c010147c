// The capture of a value display as text, for the commands that show a
// value's display (and the data windows).
#pragma once

struct SER;
struct DisplayMode;

// What displaying the value in the mode (null: its default format) would
// print, as a new text the caller frees (its length in *length when given);
// null when nothing was printed.
char *catch_DisplaySe_output(SER *se, const DisplayMode *mode, int *length);
