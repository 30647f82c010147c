// The windowless start-up's checks of the target and its playback of a
// debugger command file.
#include "cmd/nw.h"

void nw_check_target(void) {}

void nw_debugger_playback(void) {}
