// Minimal bodies of the menu layer and the context menus until they are
// built: no menu is built and no command reaches a variable.
#include "gui/framework/gs.h"
#include "gui/framework/popup.h"
#include "support/compiler.h"

QPK_INTERIM void mn_handle_command(WINDOW, int, int, int, int) {}
QPK_INTERIM MENU_ITEM *mn_build_menu(WINDOW, const wd_def_t *) { return nullptr; }
QPK_INTERIM void cm_request(WINDOW, PNT, wt_widget_t *) {}
