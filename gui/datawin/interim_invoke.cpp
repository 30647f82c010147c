// The register bit-field window's opener until it is built: none opens.
#include "gui/datawin/datawin.h"
#include "gui/shell/openers.h"
#include "support/compiler.h"

QPK_INTERIM long invoke_win527(void *) { return 0; }
