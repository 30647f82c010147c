// Stand-in until the source window is built: the source window's kind from
// its setting is not taken over.
#include "gui/windows/windows.h"
#include "support/compiler.h"

QPK_INTERIM void setSrcWindowTypeFromRes(int) {}
