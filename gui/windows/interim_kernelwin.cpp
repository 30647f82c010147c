// Until the colour and font preferences are built: the desktop font size
// never changes under the windows.
#include "gui/windows/windows.h"
#include "support/compiler.h"

QPK_INTERIM int ChangeFont = 0;
