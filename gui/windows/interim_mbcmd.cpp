// Minimal bodies of the source, stack and trace windows' entries the command
// road uses until those windows are built.
#include "gui/windows/windows.h"
#include "support/compiler.h"

// No source window yet: no cursor line, nothing to edit, no toolbar.
QPK_INTERIM int SrcwinCursorVisible(void) { return 0; }
QPK_INTERIM int ExecEditSourceOk(void) { return 0; }
QPK_INTERIM void UpdateSrcToolbar(WINDOW) {}

// The source, stack and trace windows' menu entries: none of them is open.
QPK_INTERIM int do_SRC_COMMAND(WINDOW, int, int, int) { return 0; }
QPK_INTERIM void RunToCursor(WINDOW) {}
QPK_INTERIM void JumpToCursor(WINDOW) {}
QPK_INTERIM int StackWinSelectedItem(void) { return 0; }
QPK_INTERIM void setSrcWindowType(int) {}
QPK_INTERIM void SetTraceWindowType(int) {}
