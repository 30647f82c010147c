// Minimal bodies of the command window's entries the command road uses until
// the window is built: it takes commands from the start, and no playback runs.
#include "gui/windows/windows.h"
#include "support/compiler.h"

QPK_INTERIM int CmdWinReady(void) { return 1; }
QPK_INTERIM int XXStopPlayback(void) { return 0; }

// No source window yet: no cursor line, nothing to edit, no toolbar.
QPK_INTERIM int SrcwinCursorVisible(void) { return 0; }
QPK_INTERIM int ExecEditSourceOk(void) { return 0; }
QPK_INTERIM void UpdateSrcToolbar(WINDOW) {}
QPK_INTERIM int CmdWinPlaybackRuns(void) { return 0; }

// The source, stack and trace windows' menu entries: none of them is open.
QPK_INTERIM int do_SRC_COMMAND(WINDOW, int, int, int) { return 0; }
QPK_INTERIM void RunToCursor(WINDOW) {}
QPK_INTERIM void JumpToCursor(WINDOW) {}
QPK_INTERIM void SetCmdMode(int) {}
QPK_INTERIM int StackWinSelectedItem(void) { return 0; }
QPK_INTERIM void setSrcWindowType(int) {}
QPK_INTERIM void SetTraceWindowType(int) {}
