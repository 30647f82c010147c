// Output layer: command output, messages, output hooks and capture.
//
// Xprintf text goes to print_hook when one is set, else (display layer up)
// into the window being refilled or to the command window (or
// print_cmdwindow_hook) and the output file. WriteMsg always means the command
// window; DisplayMsg and DisplayNote show boxes. Every text is formatted into
// a fixed buffer and cut when longer; nothing here raises a user error.
#pragma once

#include <cstdarg>

#include <cstdint>

#include "support/error.h"

// An output-capture pair: the function gets the finished text and the data.
typedef const char *(*PrintHookFn)(const char *text, void *data);
struct PrintHook {
    PrintHookFn fn;
    void *data;
};

extern PrintHookFn print_hook;
extern void *print_hook_data;
extern PrintHookFn print_cmdwindow_hook;
extern void *print_cmdwindow_hook_data;
extern PrintHookFn print_uerror_hook;
extern void *print_uerror_hook_data;

// Record that print_hook_capture_output appends to.
struct PrintCapture {
    int capacity;
    int length;
    char *text;
    int crlf;
};

// The display layer's routing flags (support/dspvars.cpp):
// Set while the display layer is up: command output goes through windows.
extern int16_t vfWindows;
// Set while a display window is refilled, and the number of that window.
extern int16_t vfWinUpdate;
extern int16_t vWinUpdate;
// Set while the trace analysis runs: user errors are neither boxed nor printed.
extern int16_t AnaSpec;
// Set while the data monitors refresh: an error text stays in the window
// being refilled.
extern int16_t vfUErrorCurWin;

// Set by the terminal wait loop while its prompt waits for input; the next
// output first ends the prompt line.
extern int vfPromptPending;

// Paging ("more") state of the command line that runs: active flag and page
// length in lines (the command window's page, 24 without windows).
extern int vfMoreActive;
extern int vcMoreLines;

void Xprintf(const char *fmt, ...) QPK_PRINTF(1, 2);
void vXprintf(const char *fmt, va_list ap) QPK_PRINTF(1, 0);
void WriteMsg(const char *fmt, ...) QPK_PRINTF(1, 2);
// Note box (DisplayMsg) and error box (DisplayNote) with the text.
void DisplayMsg(const char *fmt, ...) QPK_PRINTF(1, 2);
void DisplayNote(const char *fmt, ...) QPK_PRINTF(1, 2);
// A PrintHookFn: appends text to the PrintCapture record `capture`, growing
// its heap text; returns text. On exhausted memory (or a size past int) it
// warns on stderr and keeps the record as it was.
const char *print_hook_capture_output(const char *text, void *capture);
// Paging off for the next command line; returns n.
int reset_more(int n);
// Paging on or off for the command that runs, as $more allows; returns on.
int set_more(int on);
// Recomputes the page length; returns n.
int recompute_more(int n);
