// Display layer: the numbered display windows and the flags that route output
// into them.
#pragma once

#include <cstdint>

// Set while the display layer is up: command output goes through windows.
extern int16_t vfWindows;
// Set while a display window is refilled, and the number of that window.
extern int16_t vfWinUpdate;
extern int16_t vWinUpdate;
// Set while the trace analysis runs: user errors are neither boxed nor printed.
extern int16_t AnaSpec;

// Appends text to display window w (0 is the command window).
void DspPrint(int w, const char *text, int ignored);
// Reads a line from window w into buf (size bytes) after showing prompt;
// returns buf, or null when there is no buffer or input ended.
char *DspRead(int w, const char *prompt, char *buf, int size, int fKeyTranslation);
// Lines per page of window w.
int DspWinSize(int w);
