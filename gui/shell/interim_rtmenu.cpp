// Minimal run-time menu items until they are built: no title has a menu id.
#include "gui/shell/menu.h"
#include "support/compiler.h"

QPK_INTERIM int zrnmenu_get_tag_from_title(const char *) { return 0; }
