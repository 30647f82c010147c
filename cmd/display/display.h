// Display layer: the numbered display windows and the flags that route output
// into them.
#pragma once

#include <cstdint>

struct SymModule;
typedef uint32_t ADRT;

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

// --- The source window --------------------------------------------------------

// Writes one numbered source line into the source window; more is set while
// further lines follow.
void DspWriteSrc(const char *text, long line, int more);
// Marks a line of a file in the source window (unless its updates are
// suppressed).
void DspMarkTxt(const char *file, long line, ADRT pc, int a, int b);
// Brings the source window to a line of a file; fExplicit when the user
// chose the position.
void DspExposeTxt(const char *file, long line, ADRT adr, int fExplicit);
// Shows text as the source window's label.
void DspStatTxt(const char *text);
// Columns of the source window.
int DspSrcCols(void);
// Whether that line of the file is visible in a display window.
int fDspVisible(long line, const char *file, const SymModule *module, ADRT pc);

// --- Background refresh and the command window --------------------------------

// After anything that may have changed the target; fPartial leaves the
// stack and trace windows unmarked.
void DspPostRun(int16_t fPartial);
// Refreshes the windows chosen for refreshing during background runs (w -1:
// all of them); force refreshes the chosen ones even when not chosen.
void DspBGUpdate(int w, int force);
// The command window, null while it is closed.
extern void *NCMDWIN;
// 1 when the command window win shows its output panes.
int CmdWinPanesShown(void *win);
// Appends text to the command window's pane; nothing without the window.
void CmdOutput(const char *text);
