// Target-dependent initialisation after a change of the target configuration
// or connection, the CPU types offered to the configuration dialog, and the
// release of the instrument before a reconnection.
#pragma once

#include <cstdint>

// The toolkit's sorted list (SLIST).
struct XvtSlist;

// Set once the CPU's specials, registers and register map are built.
extern int16_t vfInitZrnResDepCalled;

// Repeats what a changed configuration requires (the first-time flags that
// the dialogs cleared say what) and refreshes the windows.
void ReInitZrnResDep(int ignored);
// The supported CPU types in sorted order, or null; the caller destroys it
// (made by the window back end, cmd/display/dspkit.cpp).
XvtSlist *CoreCpuTypesSlist(void);
// Removes the run-time menu items of the instrument and the kernel library,
// closes the kernel library and releases the instrument session and library.
void CloseTargetConnection(void);
