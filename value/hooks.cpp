// The value layer's hook table and its defaults (see hooks.h).
#include "value/hooks.h"

#include "target/target.h"

namespace {

int RecordRegisterWidth(int) { return vcpuTarget->cbRegister * 8; }

// Constant: the table holds its defaults before any installer runs, whatever
// the order of the start-up objects.
constexpr ValueHooks kDefaults = {RecordRegisterWidth};

}  // namespace

const ValueHooks value_hook_defaults = kDefaults;
ValueHooks value_hooks = kDefaults;
