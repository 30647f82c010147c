// The interpreter's answers to the kernel awareness's calls up
// (rtos/hooks.h): the interpreter's busy marks and whether an event pump
// runs.
//
// Linked into every program built on the core with cmd/ground_hooks.cpp; it
// sets its entries of the table before main runs.
#include "cmd/cmd.h"
#include "cmd/pump.h"
#include "rtos/hooks.h"

namespace {

struct Install {
    Install() {
        rtos_hooks.set_busy = SetCmdInterpreterBusy;
        rtos_hooks.set_ready = SetCmdInterpreterRdy;
        rtos_hooks.inside_event_pump = InsideSecondEventLoop;
    }
} install;

}  // namespace
