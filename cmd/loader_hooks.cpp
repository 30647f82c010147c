// The interpreter's answer to the program loader's calls up
// (loader/hooks.h): its event pump.
//
// Like ground_hooks.cpp, this file is linked into every program built on the
// core (not into the core's archive) and installs its entry before main.
#include "cmd/cmd.h"
#include "loader/hooks.h"

namespace {
struct Install {
    Install() { loader_hooks.events = EventsZRN; }
} install;
}  // namespace
