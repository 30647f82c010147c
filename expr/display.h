// Value display: a value record printed in a display format.
#pragma once

#include <cstdint>

struct SER;

// A display format: format code, width of one item in memory units (-1: the
// value's type; the 'a' format keeps a negative length here) and the number
// of items.
struct DisplayMode {
    int32_t format;
    int32_t width;
    int16_t count;
};

// The print commands' current display format.
extern DisplayMode *vmode;

// Reads a format text from the command's token stream into *mode; answers
// the code of the token after it.
int GetMode(DisplayMode *mode);
// Sets the whole record from a format text (x, c10, ...) and a count.
DisplayMode *SetMode(DisplayMode *mode, const char *format, int count);
// Default format code of a value; deep asks for strings and aggregate dumps.
int DfFSe(SER *se, int16_t deep);
// Moves the value's address by n blocks of mode->count items.
SER *IncFSeMode(SER *se, DisplayMode *mode, int n);

// Prints the record in the display mode (null: its default format): its
// name when fName is set, its value (fValue set) or only its address, and
// with fLayout aggregates one item per line.
void DisplaySe(SER *se, const DisplayMode *mode, int fName, int fValue, int fLayout);
