// Simulated I/O streams of the target program.
#pragma once

#include "target/adr.h"

// Deletes every simulated I/O stream.
void DeleteAllSIO(void);
// Serves the simulated-I/O request of the target program that stopped at the
// breakpoint at bpAdr (program counter, stack and frame pointer of the
// process record); *cont is 1 when the target may run on, 0 when it stays
// stopped (also when a halt was requested meanwhile).
void DoSIO(ADRT bpAdr, ADRT pc, ADRT sp, ADRT fp, int *cont);
// After a load: plants the simulated-I/O service breakpoints for the new
// program.
void ReloadSioAdmin(void);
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
// At a program reset: forgets the simulated-I/O state of the last run.
void ResetSIO(void);
// The target program's output goes to DDE clients (1) or to the terminal
// windows (0).
int applio_redirected_output_to_DDE(void);
void applio_redirect_output_to_DDE(int toDDE);
// Prints the output every stream still holds.
void applio_dump_output_buffers(void);
