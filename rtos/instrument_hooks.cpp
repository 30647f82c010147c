// The kernel awareness's answers to the instrument layer's calls up
// (instrument/hooks.h): the system's register access goes to the selected
// kernel task's registers.
//
// Linked into every program built on the core with cmd/ground_hooks.cpp; it
// sets its entries of the table before main runs.
#include "instrument/hooks.h"
#include "rtos/kdi.h"

namespace {

struct Install {
    Install() {
        instrument_hooks.task_register_read = TaskRegisterRead;
        instrument_hooks.task_register_write = TaskRegisterWrite;
    }
} install;

}  // namespace
