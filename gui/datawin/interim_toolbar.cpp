// Minimal bodies of the data window's toolbar entries until the data window
// is built: nothing is shown or handled.
#include "gui/datawin/datawin.h"
#include "support/compiler.h"

QPK_INTERIM long do_data_user_event(WINDOW, EVENT *) { return 0; }
