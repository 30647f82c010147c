// The GUI's answer to the program loader's calls up (loader/hooks.h): the
// load statistics dialog, brought up to date as the passes go on.
//
// Like cmd/ground_hooks.cpp, this file is linked into every program built on
// the core (not into the core's archive) and installs its entry before
// main.
#include "gui/dialogs/dialogs.h"
#include "loader/hooks.h"

namespace {

struct Install {
    Install() { loader_hooks.load_statistics = DispLoadStatistics; }
} install;

}  // namespace
