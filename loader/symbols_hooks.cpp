// The loader's answer to the symbol tables' calls up (symbols/hooks.h): the
// progress of building the label hash table, shown with the load's.
//
// Like cmd/ground_hooks.cpp, this file is linked into every program built on
// the core (not into the core's archive) and installs its entry before main.
#include "loader/ieeeconv.h"
#include "symbols/hooks.h"

namespace {
struct Install {
    Install() { symbol_hooks.hash_progress = HashtableSizeBuild; }
} install;
}  // namespace
