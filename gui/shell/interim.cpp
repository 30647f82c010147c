// Minimal bodies of the application shell's cell windows and toolkit error
// report until they are built: no cell window is ever open, and an internal
// error of the toolkit is a fatal box.
#include "cmd/shell_hooks.h"
#include "gui/shell/notify.h"
#include "platform/xvt/xvt.h"
#include "support/compiler.h"

// The toolkit's internal-error report: a fatal box.
QPK_INTERIM void xvt_interr(unsigned code) { notify(NOTIFY_FATAL, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Quorvex internal error: %u", code); }

// No cell window is ever open.
QPK_INTERIM void cell_for_all_class_windows(const char *, void (*)(WINDOW, void *), void *) {}
