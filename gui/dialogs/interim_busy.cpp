// Until the busy window is built nothing is shown while the instrument
// library is examined.
#include "gui/dialogs/busy.h"
#include "support/compiler.h"

QPK_INTERIM void busy_window_open_modeless(const char *) {}
QPK_INTERIM void busy_window_set_text(const char *) {}
QPK_INTERIM void busy_window_close(void) {}
