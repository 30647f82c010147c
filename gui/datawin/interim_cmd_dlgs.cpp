// Until the data windows are built, an expression added to the data window
// goes nowhere.
#include "gui/datawin/datawin.h"
#include "support/compiler.h"

QPK_INTERIM void ShowAddDataItem(WINDOW, const char *, void *, void *, int) {}
