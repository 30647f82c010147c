// Source, code and command windows as the floors below the interpreter use
// them: whether the source window shows source lines, the command window's
// text pane and its output panes, and the source window's breakpoint
// markers. What the interpreter and its display layer ask of these windows
// is its hook table (cmd/shell_hooks.h, which also holds the view modes and
// the command window's handle NCMDWIN); the windows install their bodies
// into it (gui/hooks.cpp).
//
// Without a GUI (-nw, and until these windows are built) none of them is
// open: the source window shows no source lines, markers are not repainted
// and the command window takes no text.
#pragma once

#include "cmd/shell_hooks.h"
#include "platform/xvt/xvt.h"

// Non-zero when the GUI source window is open and shows source lines.
int active_HLL_SrcWindow(void);
// 1 when the command window win shows its output panes.
int CmdWinPanesShown(void *win);
// Appends text, line by line, to the command window; nothing without it.
void CmdOutput(const char *text);

struct XXLineList;
// Shows the trace display's finished lines (null: none) in the trace window.
void XXDisplayTrace(XvtWindow *win, const XXLineList *lines);

struct bp_breakpoint_t;

// Breakpoint call-back: repaints the marker of a code breakpoint's line or
// address in the source window; other types are passed over. Returns bp.
bp_breakpoint_t *XXRefreshBpMarker(bp_breakpoint_t *bp, const char *callback, void *data);

// The source window shows the view mode last chosen; the trace window lists
// the trace kind last chosen (win: the window whose controls are then
// re-evaluated). The busy pointer over the source window's position bar,
// and its normal pointer.
void UpdateSrcDspType(void);
void UpdateTraceDspType(void *win);
void suspend_srcwin_stat_bar(void);
void activate_srcwin_stat_bar(void);

// The command window's ready flag: set once it takes commands (the queue of
// the command road waits for it).
int CmdWinReady(void);
// Stops a running command-file playback; returns 0.
int XXStopPlayback(void);

// The source window: whether it shows a cursor line, whether its viewed
// source may be edited, and the refresh of its step-type buttons.
int SrcwinCursorVisible(void);
int ExecEditSourceOk(void);
void UpdateSrcToolbar(WINDOW win);
// Non-zero while the command window plays a command file back.
int CmdWinPlaybackRuns(void);

// Menu commands handed to the source window (0: not its command), its
// cursor commands, the command window's mode (0 debugger, 1 emulator), the
// stack window's selected item (0: none) and the view types of the source
// and trace windows.
int do_SRC_COMMAND(WINDOW win, int id, int shift, int control);
void RunToCursor(WINDOW win);
// Toolbar buttons handed to the source window: a search for the last string
// (direction 1 up, 2 down) and a data breakpoint at its selection.
void do_search(WINDOW win, int direction);
void do_databp(WINDOW win);
// The stack window's handler of its toolbar's user events (id 900 with a
// TOOLBAR_EVENT); what it does not take answers 0.
long do_stack_user_event(WINDOW win, EVENT *ev);
void JumpToCursor(WINDOW win);
void SetCmdMode(int mode);
int StackWinSelectedItem(void);
void setSrcWindowType(int id);
// The source window's kind from the value of its setting "window_source".
void setSrcWindowTypeFromRes(int value);
void SetTraceWindowType(int id);

// Set by the colour and font preferences while the desktop font size
// changes: windows take "desktop_fontsize" again on their next size event.
extern int ChangeFont;

// Rebuilds the register sets' run-time menu items.
void UpdateRegisterMenu(void);

// The source window's view: the viewed line and its address (0 and 0 when
// nothing is viewed), the viewed source and file names (null: none), and
// the selected text copied into buf of size bytes (its length; 0 when
// nothing is selected).
void XXGetViewPosition(int *line, long *address);
const char *XXGetViewSource(void);
const char *XXGetViewFile(void);
int XXGetSelectedText(WINDOW win, char *buf, int size);
// The breakpoint at a source position: its edit dialog, or set/cleared.
void EditBreakpoint(WINDOW win, int line, long address);
void ToggleBreakpoint(const char *source, const char *file, int line, long address);

// A search request: the text to look for (empty: the last one), the
// direction (0 keeps the last one, 1 backward, others forward) and the
// routine that frees the record. XXSearch takes what the record holds (null:
// no change) and frees it, then searches in the window, or shows the search
// dialog when ask is set or no text is known yet.
struct XXSearchRecord {
    char text[201];
    long direction;
    void (*free_fn)(XXSearchRecord *record);
};
void XXSearch(WINDOW win, XXSearchRecord *record, int ask);

// The source window's toolbar and its coverage and profiling columns, and
// the stack window's toolbar, shown or hidden as their settings say; the
// column queries answer non-zero while the column is shown.
void ToggleSrcToolbar(WINDOW win);
int SrcCoverageDisplayOn(void);
void ToggleSrcCoverage(void);
int SrcProfilingDisplayOn(void);
void ToggleSrcProfiling(void);
long ToggleStackToolbar(long value);

// The register window's menu commands 5000 .. 5002 on its selected entry.
void do_reg_menu_command(WINDOW win, int tag);
// A line from (x1, y1) to (x2, y2) in the colour with the default tools; the
// window's tools are restored afterwards.
void DrawColoredLine(WINDOW win, int x1, int y1, int x2, int y2, COLOR color);

// The first line (column), counted from 1, that the scroll action what (pos
// for the thumb) leaves a list at whose first shown one is first, with
// inView of total shown; -1 for an action that does not scroll.
int list_scroll_target(int what, int pos, int first, int inView, int total);
