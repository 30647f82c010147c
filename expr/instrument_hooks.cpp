// The expression language's answers to the instrument layer's calls up
// (instrument/hooks.h): value conversion and the host-double view of a
// value, which the memory block commands and the instrument services use.
//
// Linked into every program built on the core with cmd/ground_hooks.cpp; it
// sets its entries of the table before main runs.
#include "expr/coerce.h"
#include "instrument/hooks.h"

namespace {

struct Install {
    Install() {
        instrument_hooks.coerce = Coerce;
        instrument_hooks.double_of = DoubleFSe;
    }
} install;

}  // namespace
