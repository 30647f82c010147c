// Source, code and command windows as the core uses them: the view mode and
// marks of the source window, the trace and stack windows' refresh, and the
// command window's text pane.
//
// Without a GUI (-nw, and until these windows are built) none of them is
// open: the source window shows no source lines, refreshes and marks do
// nothing and the command window takes no text. The real bodies keep these
// answers while no GUI is up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "target/adr.h"

// Non-zero when the GUI source window is open and shows source lines.
int active_HLL_SrcWindow(void);
// Source window view modes (menu ids).
enum { SRCWIN_SOURCE = 1247, SRCWIN_MIXED = 1248, SRCWIN_DISASSEMBLY = 1249 };
// Sets the source window's view mode and stores it as a setting.
void setSrcWindowType(int menuId);
// Redraws the visible lines of the GUI source window; (-1, -1, 0) after its
// content was cleared.
void XXExposeTxt(long line, ADRT adr, int force);
// Sets the view position (kind 0), the execution mark (1) or a breakpoint
// mark (2) of a source line.
void XXMarkTxt(long line, const char *source, ADRT adr, int16_t kind, int16_t on);
// The trace window's entry: refreshes it from display window w.
void XXDspCtrace(int w);
// Drops the assembly window's cached disassembly.
void empty_asm_window_cache(void);
// Rebuilds and redraws the GUI stack window.
void InvalidateStackWindow(void);
// Line-number column text "%*ld " of width 5 into buf; buf.
char *srcwin_get_line_number_string(char *buf, size_t size, long line);

// The command window, null while it is closed.
extern void *NCMDWIN;
// 1 when the command window win shows its output panes.
int CmdWinPanesShown(void *win);
// Appends text, line by line, to the command window; nothing without it.
void CmdOutput(const char *text);
// Plays the command file name back through the command window (mode 0:
// the debugger's own commands), continuously or one line per step. Without
// the window the terminal loop reads the file, asking the step question
// before each line when not continuous. A file that cannot be read is a
// user error.
void XXPlayback(int mode, const char *name, int continuous);
// Non-zero while the command window sends a line typed in its emulator
// command mode to the instrument.
int CmdWinSendingEmulatorCommand(void);
// Adds text to the command window's history of the mode (0: the debugger's
// own commands).
void XXAddHistory(int mode, const char *text);

struct bp_breakpoint_t;

// Breakpoint call-back: repaints the marker of a code breakpoint's line or
// address in the source window; other types are passed over. Returns bp.
bp_breakpoint_t *XXRefreshBpMarker(bp_breakpoint_t *bp, const char *callback, void *data);

// Asks for the communication parameters the instrument needs when they are
// missing (fStartup: at start-up, with the note about an unsaved desktop).
void startup_enforce_IO_config(void *window, int fStartup);

// Opens the current source file at the view line in the external editor
// named by the "editor" setting; 0.
int ExecEditSource(void);
