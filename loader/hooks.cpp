// The program loader's hook table and its defaults (see hooks.h).
#include "loader/hooks.h"

namespace {

void NoEvents(void) {}
void NoStatistics(void) {}

// Constant: the table holds its defaults before any installer runs, whatever
// the order of the start-up objects.
constexpr LoaderHooks kDefaults = {NoEvents, NoStatistics};

}  // namespace

const LoaderHooks loader_hook_defaults = kDefaults;
LoaderHooks loader_hooks = kDefaults;
