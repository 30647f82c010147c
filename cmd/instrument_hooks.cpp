// The interpreter's answers to the instrument layer's calls up
// (instrument/hooks.h): its busy state, the refresh of every view, the
// background refresh of the display layer, the current position, the
// progress indicator, the instrument's features, the log file, and for the
// run its playback step, questions, event pump and command lines; the
// expression language's evaluation, the symbol tables' label texts and
// positions, and the profile's count of a profiling breakpoint. The GUI installs the
// rest (gui/shell/instrument_hooks.cpp).
//
// Like ground_hooks.cpp, this file is linked into every program built on the
// core (not into the core's archive) and installs its entries before main.
#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "exec/process.h"
#include "exec/fprof.h"
#include "expr/fetch.h"
#include "expr/parser.h"
#include "instrument/hooks.h"
#include "support/error.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"

namespace {

void ProgressEnd(const char *name) { progress_terminate_indicator(name); }
void ReadFeatures(PRR *prr) { get_GDI_features(prr); }
FILE *CommLog(void) { return vfCommLog ? vfpLog : nullptr; }
const char *LogName(void) { return vsbLog; }
void PlaybackStep(void) {
    if (vfpPlayback && vcStepPlayback == 0) vcStepPlayback = 1;
}
void RunNext(const char *commands) { vsbCmd = commands; }
int RunLine(const char *text) {
    CmdLineKept outer;
    try {
        RecoveryPoint rp;
        FDoCommand(text);
    } catch (const QpkUnwind &) {
        return 0;
    }
    return 1;
}
int16_t DefaultCommand(void) { return vcmdDef; }
void ProfileHit(ADRT pc) { ProcessProfileBp(v ? sym_search_function_by_address(v, pc) : nullptr, pc); }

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
        instrument_hooks.playback_step = PlaybackStep;
        instrument_hooks.yes_no = YesNo;
        instrument_hooks.events = EventsZRN;
        instrument_hooks.run_next = RunNext;
        instrument_hooks.run_line = RunLine;
        instrument_hooks.default_command = DefaultCommand;
        instrument_hooks.parse_expr = ParseExpr;
        instrument_hooks.fetch_value = ValFSe;
        instrument_hooks.data_label = sPrintDataPos;
        instrument_hooks.set_position = SetPosition;
        instrument_hooks.set_mark = SetMark;
        instrument_hooks.show_position = ShowPosition;
        instrument_hooks.show_source_position = ShowSrcWinPos;
        instrument_hooks.profile_hit = ProfileHit;
    }
} install;

}  // namespace
