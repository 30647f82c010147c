// Minimal body of a call the GUI start makes into the windows built from
// definitions, until they are built: the event hook it installs has no
// effect, so the word comes back.
#include "gui/framework/wf.h"
#include "support/compiler.h"

QPK_INTERIM long wf_install_app_wide_event_hook(long hook) { return hook; }
