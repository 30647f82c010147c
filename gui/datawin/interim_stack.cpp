// Until the data windows are built, the stack window's locals of a frame go
// nowhere.
#include "gui/datawin/datawin.h"
#include "support/compiler.h"

QPK_INTERIM void ShowLocals(int, int, int) {}
