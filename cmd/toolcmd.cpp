// The trace, coverage and profiling commands.
// Switching a facility on or off ends the whole line: the commands after it
// on the line would run under a state the user has not seen yet.
#include "cmd/toolcmd.h"

#include <cstring>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "exec/cover.h"
#include "exec/process.h"
#include "exec/profile.h"
#include "exec/trace.h"
#include "expr/token.h"
#include "instrument/services.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"

namespace {

// Trace display modes.
enum { TRACE_RAW = 1, TRACE_INSTRUCTIONS = 2, TRACE_SOURCE = 4 };

// A semicolon counts as the end as well as the end of input, so a command followed by another on
// the same line is seen as having no argument.
int at_command_end(TkCode tk) { return tk == tkEnd || tk == tkSemicolon; }

// UError does not return, so callers run on only when the facility is there and need no result to
// test. The caller passes the text because the wording differs between commands.
void need_trace(const char *message) {
    if (!GdiTraceAvailable())
        UError("%s", message);
}

void need_coverage(const char *message) {
    if (!CoverageAvailable())
        UError("%s", message);
}

void need_profiling(void) {
    if (!ProfilingAvailable())
        UError("GDI profiling not supported");
}

// Shared body of the four coverage searches: direction is 1 for next and -1 for previous, covered
// is 1 or 0 for the kind of position sought. Missing support and switched-off coverage are errors,
// tested in that order; a search that finds nothing only prints its message.
void coverage_position(int direction, int covered, const char *unsupported,
                       const char *nothing) {
    need_coverage(unsupported);
    if (!GetBoolRes("coverage_is_on"))
        UError("Coverage is off");
    if (!ShowNPCoveragePosition(v, direction, covered))
        WriteMsg("%s", nothing);
}

}  // namespace

void CmdTraceSetup(CmdArgs *cmd) {
    // Cleared before any check, so it is 0 even when the command ends in an error.
    vcmdDef = 0;
    need_trace("Target does not support trace facilities");
    if (!cmd->fCount)
        UError("Trace size is required");
    // Masking gives 0 to 65535, so a negative count cannot slip under the limit: -1 is compared as
    // 65535.
    int lines = cmd->count & 0xffff;
    if (lines > victMax)
        UError("Maximum trace size is: %d", (int)victMax);
    int mode = TRACE_SOURCE;
    // Peeking leaves a semicolon unread; TkNext runs only when there is an argument to take, and
    // puts its text in vsbTok.
    if (!at_command_end(TkPeek())) {
        TkNext();
        if (strcmp(vsbTok, "i") == 0)
            mode = TRACE_INSTRUCTIONS;
        else if (strcmp(vsbTok, "r") == 0)
            mode = TRACE_RAW;
        else
            UError("Illegal argument to ct: '%s'", vsbTok);
    }
    // Reached only with a valid count and mode, so a bad argument changes no trace setting. A
    // count of 20 with "i" gives SetTrace(20, 2); without an argument the mode is 4.
    SetTrace((int16_t)lines, (int16_t)mode);
    DoTrace();
}

void CmdTraceOn(CmdArgs *cmd) {
    vcmdDef = 0;
    need_trace("Trace not supported");
    EnableTrace();
    WriteMsg("Trace is on\n");
    // Set last, so it stays untouched when the support check fails.
    cmd->fEndLine = 1;
}

void CmdTraceOff(CmdArgs *cmd) {
    vcmdDef = 0;
    need_trace("Trace not supported");
    DisableTrace();
    WriteMsg("Trace is off\n");
    cmd->fEndLine = 1;
}

void CmdCoverageOn(CmdArgs *cmd) {
    vcmdDef = 0;
    need_coverage("Coverage not supported");
    EnableCoverage();
    WriteMsg("Coverage is on\n");
    cmd->fEndLine = 1;
}

void CmdCoverageOff(CmdArgs *cmd) {
    vcmdDef = 0;
    need_coverage("Coverage not supported");
    DisableCoverage();
    WriteMsg("Coverage is off\n");
    cmd->fEndLine = 1;
}

void CmdCoveredNext(CmdArgs *) {
    coverage_position(1, 1, "Coverage not supported",
                      "No next covered position found in current module\n");
}

void CmdUncoveredNext(CmdArgs *) {
    coverage_position(1, 0, "Coverage not supported",
                      "No next uncovered position found in current module\n");
}

void CmdCoveredPrev(CmdArgs *) {
    coverage_position(-1, 1, "Coverage not supported.",
                      "No previous covered position found in current module\n");
}

void CmdUncoveredPrev(CmdArgs *) {
    coverage_position(-1, 0, "Coverage not supported",
                      "No previous uncovered position found in current module\n");
}

void CmdProfilingOn(CmdArgs *) {
    need_profiling();
    EnableProfiling();
    WriteMsg("GDI profiling is on\n");
}

void CmdProfilingOff(CmdArgs *) {
    need_profiling();
    DisableProfiling();
    WriteMsg("GDI profiling is off\n");
}

void CmdProfileInfo(CmdArgs *) {
    need_profiling();
    // Support alone is not enough: the listing also needs profiling to be switched on.
    if (!GetBoolRes("profiling_is_on"))
        UError("GDI profiling is off");
    ListProfileInfo();
}
