// Globals of the command interpreter that the lower layers read, and the
// interpreter services that the error and output layers call.
#pragma once

#include <cstdint>
#include <cstdio>

// The read position vsbCmd is the scanner's (expr/token.h).
#include "expr/token.h"
// The case mode of name comparisons, vcaseMod, is the ground's (support/util.h).
#include "support/util.h"

// Output file (a copy of the command window): handle, null when none, and
// its on/off switch.
extern FILE *vfpOutput;
extern int16_t vfOutput;
// Flushes the output file when it was opened with flushing.
void FlushOutput(void);

// Record file (the command lines alone): handle, null when none, and its
// on/off switch. FlushRecord flushes it when it was opened with flushing.
extern FILE *vfpRecord;
extern int16_t vfRecord;
void FlushRecord(void);

// Command file being played back (null when none) and its step mode: 0 runs
// the lines without asking, a positive count asks again after that many.
extern FILE *vfpPlayback;
extern int vcStepPlayback;

// After a quiet stop, brings the source view to the execution position.
void UpdateWindowsIfStoppedQuietly(void);

// Display layer: updates the register windows' label from sbRegWinLabel and
// refreshes them.
void DspRegWinLabelUpd(void);

// The help window's line count. (The maximum trace size victMax is the
// trace's, exec/trace.h.)
extern int16_t cHelpLines;

// --- Services the process record calls --------------------------------------

struct PRR;
// Reads the instrument's features record into prr (null: nothing); returns prr.
PRR *get_GDI_features(PRR *prr);
// Interrupt-debugging hook of a new process record; nothing for this target.
void init_IRQ_enabled_debugging(PRR *prr);
// Checks the communication settings against the instrument's features.
void ValidateResFFeatures(void);
// Name of the program's entry function: "main" (or "program").
extern const char *vsbInit;

// --- Services the download calls ------------------------------------------------

// Writes the address into the target's program counter and shows the new
// position; failures go through UError.
void SetUpc(uint32_t adr);
// Opens the progress window (or reuses the open one) with its title, action
// and subject texts and the range low to high; name is given to the window's
// creation, not shown.
void progress_init_indicator(const char *title, const char *action, const char *subject,
                             const char *name, int fTimeLeft, int fCancel, int low, int high);
// Moves the running command's progress bar to percent (negative: unknown)
// and shows text in its time-left field.
void progress_indicator(int percent, const char *text);
// Closes the running command's progress bar; returns name.
const char *progress_terminate_indicator(const char *name);

// --- Services the run, wait and background polling of the instrument call ---

// Communication log file (null when none), its on/off switch and its name;
// FlushLog flushes it when it was opened with flushing.
extern FILE *vfpLog;
extern int16_t vfCommLog;
extern char vsbLog[256];
void FlushLog(void);

// The event pump of long operations: pending GUI events, a pending halt
// request, then, unless an instrument call is executing, a pending Ctrl-C
// (which unwinds to the innermost recovery point).
void EventsZRN(void);
// Executes one command line (0; 2 after the command that leaves assertion
// mode); user errors unwind.
int16_t FDoCommand(const char *text);
// The default command of an empty line; 4 to 7 are the stepping commands.
extern int16_t vcmdDef;
// The read position in the command text being executed is vsbCmd (with the
// scanner); the commands left there run next. The text is owned by whoever
// pointed it there.
// Start of the current command in that text: a count expression's text
// begins there.
extern const char *vsbCmdStart;
// A line run inside another line's command (an assertion, a breakpoint's
// commands) leaves the read position, the command start and the default
// command on its own text. Its caller keeps the outer line's in one of
// these around the call; they are put back on every way out.
struct CmdLineKept {
    const char *cmd = vsbCmd;
    const char *start = vsbCmdStart;
    int16_t def = vcmdDef;
    CmdLineKept() = default;
    ~CmdLineKept() {
        vsbCmd = cmd;
        vsbCmdStart = start;
        vcmdDef = def;
    }
    CmdLineKept(const CmdLineKept &) = delete;
    CmdLineKept &operator=(const CmdLineKept &) = delete;
};
// Asks the question in a Yes/No box: 1 for yes, 0 for no. YesNo records the
// answer ("y" or "n"), AskYesNo does not.
int YesNo(const char *question);
int AskYesNo(const char *question);
// Re-reads the target state and refreshes all windows.
void UpdateAllWindows(void);
// The interpreter's busy flag and its marks: busy shows the busy mouse
// pointer, ready the normal one.
int CmdInterpreterBusy(void);
void SetCmdInterpreterBusy(void);
void SetCmdInterpreterRdy(void);

// --- Command input -------------------------------------------------------------

// Runs a command line (null: the default command ten times, "": once) with
// the instrument interface taken; when an instrument call holds it, the line
// is queued instead (1), or 0 when that fails.
int16_t HandleCmdInput(const char *text);
// As HandleCmdInput for callers that hold the interface: 1 when the line ran
// to its end or was a comment, 0 when a user error abandoned it.
int HandleCmdInputWoLockingGdi(const char *text);
// 1 when text holds only blanks and complete comments (at least one). An
// unterminated comment is warned about and counts as closed at the end.
int IsCommentLine(const char *text);
// Echoes "> text" to the command window and writes the line to the record
// and output files (lines beginning with ">" or "<" to no file); text.
const char *RecordCmd(const char *text);
// Reads one logical line (backslash continuations joined) from fp, or
// without a file from the command window or the terminal; null at the end.
char *GetCmdInput(const char *prompt, char *buffer, int size, FILE *fp);
// Closes the progress window of an abandoned command.
void TerminateCommandProgress(void);
// Notes that the target executed; the next execution tag is a new one.
void something_has_been_executed(void);
// The execution tag: changes only when the target executed since the last
// call.
int get_current_execution_tag(void);

// --- Run reports, the life cycle and the terminal loop ------------------------

// Reports the end of a step (kernel and DDE events).
void ReportStepStop(void);
// After the target ran: the windows are brought up to date, or without
// them the data monitors printed.
void RefreshAfterRun(void);

// The life-cycle state: 0 starting, 1 GUI start-up running, 2 GUI up,
// 3 terminating.
extern int qpk_state;
// The identification banner: one line with its line end.
const char *id_header(void);
// Ends the session in the core (saving the desktop when asked): 1 when it
// ended normally, 0 when an error interrupted it.
int TermZRN(int16_t fSaveDesktop);
// Ends the program after TermZRN as CleanExit does, with a failure status
// when its save could not write the settings file.
[[noreturn]] void ExitAfterTermZRN(void);
// Saves the macros (when "macro_autosave" is set) and the changed settings.
void SaveIniFile(int16_t fSaveDesktop, int ignored);
// 1 while the GUI start-up runs or the GUI is up; 1 while terminating.
int qpkstate_gui_is_up(void);
int qpkstate_is_terminating(void);

// The terminal command loop: prompt "qpk>" (mode non-zero) or, while a
// target procedure call runs, "qpk>>" (mode 0, which ends when the
// procedure-call breakpoint is current). End of input that is not a
// terminal ends the run (TermZRN, CleanExit). Returns mode.
int DebugIt(int mode);
