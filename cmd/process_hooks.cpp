// The interpreter's answers to the process record's calls up
// (exec/process.h): the interrupt-enabled debugging, the communication
// settings and the name of the main entry function.
//
// Like ground_hooks.cpp, this file is linked into every program built on the
// core (not into the core's archive) and installs the table before main.
#include "cmd/cmd.h"
#include "exec/process.h"

namespace {

const char *EntryFunction(void) { return vsbInit; }

struct Install {
    Install() { process_hooks = ProcessHooks{init_IRQ_enabled_debugging, ValidateResFFeatures, EntryFunction}; }
} install;

}  // namespace
