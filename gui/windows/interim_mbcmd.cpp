// Minimal bodies of the source, stack and trace windows' entries the command
// road uses until those windows are built.
#include "gui/windows/windows.h"
#include "support/compiler.h"

// The source, stack and trace windows' menu entries: none of them is open.
QPK_INTERIM int do_SRC_COMMAND(WINDOW, int, int, int) { return 0; }
QPK_INTERIM void RunToCursor(WINDOW) {}
QPK_INTERIM void JumpToCursor(WINDOW) {}

// Nothing is viewed or selected in the source window, no breakpoint is
// edited from it, no toolbar or column is shown and no register entry is
// selected.
QPK_INTERIM int XXGetSelectedText(WINDOW, char *buf, int size) {
    if (buf && size > 0)
        buf[0] = '\0';
    return 0;
}
QPK_INTERIM void EditBreakpoint(WINDOW, int, long) {}
QPK_INTERIM void ToggleBreakpoint(const char *, const char *, int, long) {}
