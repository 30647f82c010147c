// The CPU model's answers to the instrument layer's calls up
// (instrument/hooks.h): the register model, the end of the program, the
// successors of an instruction, reading the target state and the download's
// start and end.
//
// Like cmd/ground_hooks.cpp, this file is linked into every program built on
// the core (not into the core's archive) and installs its entries before
// main.
#include "cpu/frame.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "instrument/hooks.h"

namespace {

int RegisterCount(void) { return viregMax; }
const char *InstrumentRegisterName(int i) { return EmTargetRegNameFSymtabRegName(RegNameFRegTabIdx(i)); }

struct Install {
    Install() {
        instrument_hooks.register_count = RegisterCount;
        instrument_hooks.is_exec_register = IsExecReg;
        instrument_hooks.is_sfr_register = IsSFRReg;
        instrument_hooks.instrument_register_name = InstrumentRegisterName;
        instrument_hooks.is_exit_address = IsExitAddress;
        instrument_hooks.next_instruction_addresses = NextInstructionAddresses;
        instrument_hooks.read_state = ReadState;
        instrument_hooks.download_init = EmDownloadInit;
        instrument_hooks.download_finish = EmDownloadFinish;
    }
} install;

}  // namespace
