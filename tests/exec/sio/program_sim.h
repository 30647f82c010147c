// A small assembled program (an .abs beside the test, written at build
// time) downloaded into our simulator with the current process record's
// own breakpoint admin, and run as the go command runs it: through
// RunProcess and the stop decoding, which serves the simulated-I/O and
// file-system requests at their internal breakpoints.
#pragma once

#include <string>

#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "support/error.h"
#include "target/adr.h"
#include "tests/exec/test_bp.h"

#ifdef SIM_LIBRARY

namespace progtest {
// User errors raised, in order.
extern std::string uerror;
}  // namespace progtest

struct ProgramTest : BpTest {
    bool opened = false;

    // Loads dir/name (an .abs of the build) into the simulator; the test is
    // skipped when the build could not make it.
    void Open(const std::string &abs);
    void TearDown() override;

    // The user error text of fn ("" none).
    template <typename F> std::string Raised(F fn)
    {
        progtest::uerror.clear();
        try {
            RecoveryPoint rp;
            fn();
        } catch (const QpkUnwind &) {
        }
        return progtest::uerror;
    }
    // Runs from the label until the program stops for good (its end, or a
    // stop that is not served); 1 when the target started.
    int RunFrom(const char *label);
    ADRT Label(const char *name);
    void SetReg(int reg, uint32_t value);
    uint32_t Word(ADRT a);
    void Poke(ADRT a, uint32_t word);
    // Breakpoints of the admin whose options match.
    int Count(const char *options);
};

// The build directory's path of a test program.
std::string ProgramPath(const char *name);

#endif
