// Execution control's answers to the instrument layer's calls up
// (instrument/hooks.h): the decoding of a stop, the temporary breakpoints
// of a step and the breakpoints removed as the session ends.
//
// Linked into every program built on the core with cmd/ground_hooks.cpp; it
// sets its entries of the table before main runs.
#include "exec/bp.h"
#include "exec/stop.h"
#include "instrument/hooks.h"

namespace {

struct Install {
    Install() {
        instrument_hooks.place_temporary_bp = GdiPlaceTemporaryBp;
        instrument_hooks.remove_bp = GdiRemoveBp;
        instrument_hooks.remove_temporary_bps = GdiRemoveTemporaryBps;
        instrument_hooks.decode_stop = GdiDecodeStop;
        instrument_hooks.remove_all_breakpoints = bp_admin_remove_all_breakpoints;
    }
} install;

}  // namespace
