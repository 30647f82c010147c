// Target-control commands: background runs and their wait, transparency
// mode, the CPU and kernel-task selection, the instrument's state sets,
// enabling and disabling breakpoints, the routing of the target program's
// output, communication debugging, and the words this platform refuses.
#pragma once

#include <cstdint>

#include "target/adr.h"

struct CmdArgs;
struct PRR;
struct SymModule;

// "CB" [line]: continue in background mode.
void CmdBackground(CmdArgs *cmd);
// "wt": wait for a background run to end.
void CmdWaitTarget(CmdArgs *cmd);
// "o" commands: send them to the instrument.
void CmdTransparency(CmdArgs *cmd);
// "ec" and "eC": show, select or hand over to another CPU.
void CmdCpu(CmdArgs *cmd);
// "et" "task": select a kernel task's context.
void CmdSelectTask(CmdArgs *cmd);
// "di_state" open/save/restore/close name [, number].
void CmdDiState(CmdArgs *cmd);
// "bena" and "bdis".
void CmdEnableBreakpoint(CmdArgs *cmd);
void CmdDisableBreakpoint(CmdArgs *cmd);
// "dio" and "vio" [screen | DDE | dumpbuffers].
void CmdDio(CmdArgs *cmd);
// "XX": instrument communication debugging on or off.
void CmdCommDebug(CmdArgs *cmd);
// "AddDDEMenuEntry".
void CmdAddDDEMenuEntry(CmdArgs *cmd);

// Sends one transparency-mode command of length characters (the GUI's
// transparency window calls it too). Longer texts than the line buffer
// holds are cut at it.
void TransCmd(const char *text, int length);
// Largest command text TransCmd passes whole (its newline and terminator
// take the rest of the buffer).
enum { TRANS_CMD_MAX = 252 };

// With a count, the breakpoint of that number; without one, every
// breakpoint at the view address. Unknown ones are user errors.
void EnableBreakpointCmd(int16_t fCount, int32_t number);
void DisableBreakpointCmd(int16_t fCount, int32_t number);
// Address of a source line; without a module or file those of the view
// address (line -1: the view address itself).
ADRT AdrOfSourceLine(PRR *prr, SymModule *module, const char *file, int32_t line);
void DioCmd(void);
void AddDDEMenuEntryCmd(void);

// The named state sets opened with "di_state open".
int StateNameCount(void);
// The name of state set index (0 .. count - 1) in the order opened; none outside.
const char *StateNameAt(int index);
// Forgets every state set (their handles are the instrument's).
void FreeStateNames(void);
