// Minimal bodies of what the window administration calls before its owners
// are built: the shell's own toolbar configuration dialog
// opens nothing, the toolbars, the source and trace windows and the data
// windows are never open.
#include "gui/datawin/datawin.h"
#include "gui/shell/openers.h"
#include "gui/shell/winadm.h"
#include "gui/windows/windows.h"
#include "platform/xvt/xvt.h"
#include "support/compiler.h"


QPK_INTERIM void suspend_srcwin_stat_bar(void) {}
QPK_INTERIM void activate_srcwin_stat_bar(void) {}

