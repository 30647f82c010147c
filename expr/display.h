// Value display: a value record printed in a display format.
#pragma once

struct SER;
struct DisplayMode;

// Prints the record in the display mode (null: its default format): its
// name when fName is set, its value (fValue set) or only its address, and
// with fLayout aggregates one item per line.
void DisplaySe(SER *se, const DisplayMode *mode, int fName, int fValue, int fLayout);
