// The windowless start-up's autostart actions.
#include "cmd/nw.h"

void nw_autostart(void) {}
