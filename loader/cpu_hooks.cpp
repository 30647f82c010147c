// The program loader's answer to the CPU model's call up (cpu/hooks.h): the
// DSP56xxx's S-record hooks go into the image reader as a download starts.
//
// Like cmd/ground_hooks.cpp, this file is linked into every program built on
// the core (not into the core's archive) and installs its entry before main.
#include "cpu/hooks.h"
#include "loader/image.h"

namespace {
struct Install {
    Install() { cpu_hooks.install_reader_hooks = dsp_hexrdr_install_hooks; }
} install;
}  // namespace
