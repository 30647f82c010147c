// Minimal bodies of the instrument-access layer until it is built: no
// instrument is connected, so no call is ever in progress.
#include "instrument/gdi.h"
#include "support/compiler.h"

QPK_INTERIM int gdi_DiGdiCancel(void) { return 0; }

QPK_INTERIM int gdi_DiErrorGetMessage(const char **text) {
    if (text)
        *text = "no error message available";
    return 0;
}
