// The CPU model's answer to the value layer's call up (value/hooks.h): the
// width of a register from the register description.
//
// Like cmd/ground_hooks.cpp, this file is linked into every program built on
// the core (not into the core's archive) and installs its entry before
// main.
#include "cpu/reg.h"
#include "value/hooks.h"

namespace {

struct Install {
    Install() { value_hooks.register_width = GetRegisterWidth; }
} install;

}  // namespace
