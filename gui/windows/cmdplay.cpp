// The command window's playback. While no command window is built the
// core's own playback file serves: the terminal loop's line source reads it,
// with the single-step question when the playback is not continuous.
#include "gui/windows/windows.h"
#include "cmd/playback.h"
#include "support/files.h"

void XXPlayback(int, const char *name, int continuous) {
    SetPlayback(name, 0, (int16_t)(continuous ? 0 : 1));
}
