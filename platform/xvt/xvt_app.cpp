// The toolkit's application life cycle. There is no event loop to leave yet,
// so destroying the application ends the process at once.
#include <cstdlib>

#include "platform/xvt/xvt.h"

int xvt_app_exit_status = 0;

void xvt_app_destroy(void) {
    // exit, not _exit: the streams are flushed and closed on the way out.
    std::exit(xvt_app_exit_status);
}
