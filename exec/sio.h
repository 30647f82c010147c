// Simulated I/O streams of the target program.
#pragma once

#include "exec/ios.h"
#include "target/adr.h"

// Sets up stream number (0 to 7) on the host file name, or on the screen for
// "screen"; input is nonzero for an input stream; format is 'c', 'x', 'o' or
// 0 ('c'). Errors end the command.
void SetSIO(unsigned number, const char *name, int input, int format);
// Closes and removes one stream; "No such stream" when it does not exist.
void DeleteSIO(unsigned number);
// Deletes every simulated I/O stream.
void DeleteAllSIO(void);
// Lists the streams.
void ListSIOAll(void);
// The prompt shown when an input stream reads interactively.
void PromptSIO(unsigned number, const char *prompt);
// Serves the simulated-I/O request of the target program that stopped at the
// breakpoint at bpAdr (program counter, stack and frame pointer of the
// process record); *cont is 1 when the target may run on, 0 when it stays
// stopped (also when a halt was requested meanwhile).
void DoSIO(ADRT bpAdr, ADRT pc, ADRT sp, ADRT fp, int *cont);
// After a load: plants the simulated-I/O service breakpoints for the new
// program.
void ReloadSioAdmin(void);
// At a program reset: forgets the simulated-I/O state of the last run.
void ResetSIO(void);
// Gives every screen stream a display-layer screen of its own.
void ResetSIOScrn(void);

// --- Target I/O streams (the rest of them is exec/ios.h)

// Frees every target I/O stream of the target program.
void ios_free_all(void);
// The stream administration, with the root directory of the target
// program's file I/O (null: none).
void ios_init_admin(const char *root);
// Before a run: completes a file-system request that a halt interrupted;
// *cont is 0 when the target must stay stopped.
void ios_restart_aborted_IOS_call(int *cont);
// At a program reset: rewinds and resets the target program's streams and
// the file-system simulation.
void ios_reset(void);
// The target program's output goes to DDE clients (1) or to the terminal
// windows (0).
int applio_redirected_output_to_DDE(void);
void applio_redirect_output_to_DDE(int toDDE);
// Prints the output every stream still holds.
void applio_dump_output_buffers(void);
// Where the simulated-I/O service stops for input and for output (the first
// source-line address of its input and output routines), ADRT_NONE while no
// stream of that direction needed one.
ADRT SioInputRoutineAdr(void);
ADRT SioOutputRoutineAdr(void);
