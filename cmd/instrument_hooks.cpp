// The interpreter's answers to the instrument layer's calls up
// (instrument/hooks.h): its busy state, the refresh of every view, the
// background refresh of the display layer, the current position, the
// progress indicator, the instrument's features and the log file. The GUI installs the
// rest (gui/shell/instrument_hooks.cpp).
//
// Like ground_hooks.cpp, this file is linked into every program built on the
// core (not into the core's archive) and installs its entries before main.
#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "instrument/hooks.h"

namespace {

void ProgressEnd(const char *name) { progress_terminate_indicator(name); }
void ReadFeatures(PRR *prr) { get_GDI_features(prr); }
FILE *CommLog(void) { return vfCommLog ? vfpLog : nullptr; }
const char *LogName(void) { return vsbLog; }

struct Install {
    Install() {
        instrument_hooks.mark_busy = SetCmdInterpreterBusy;
        instrument_hooks.mark_ready = SetCmdInterpreterRdy;
        instrument_hooks.update_all_windows = UpdateAllWindows;
        instrument_hooks.background_update = DspBGUpdate;
        instrument_hooks.set_pc = SetUpc;
        instrument_hooks.progress_end = ProgressEnd;
        instrument_hooks.read_features = ReadFeatures;
        instrument_hooks.comm_log = CommLog;
        instrument_hooks.flush_log = FlushLog;
        instrument_hooks.log_name = LogName;
    }
} install;

}  // namespace
