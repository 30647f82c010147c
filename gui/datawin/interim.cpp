// Minimal bodies of the data windows until they are built: none is open,
// so a refresh does nothing.
#include "gui/datawin/datawin.h"
#include "support/compiler.h"
#include "expr/monitor.h"

#include <cstring>

QPK_INTERIM void InvalidateShowWindow(void) {}
QPK_INTERIM void refresh_all_data_windows(int) {}
QPK_INTERIM void first_memory_search_hit(long, ADRT) {}
// No terminal windows yet: none to reset.
QPK_INTERIM void terminal_reset(void) {}
// No memory windows yet: none to store.
QPK_INTERIM void set_memory_window_resources(void) {}

// No data window: the items are the data monitors, printed after each run.
QPK_INTERIM void ShowAddDataItemByCmd(const char *text) {
    if (text)
        InsertMon(text, (int)strlen(text));
}
QPK_INTERIM void ShowDeleteDataItemByCmd(int label) { DeleteMon(label); }
QPK_INTERIM void ShowDisplayDataItemsByCmd(void) { PrintAllMon(); }
