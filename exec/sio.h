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

// --- Target I/O streams, as simulated I/O and the file-system simulation use them
// (their administration is exec/ios.h)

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
// A new stream of the kind on the named terminal window; its number or -1.
int ios_wopen(int kind, const char *name);
// A new stream on a host file (the target's open flags, 0x8000 binary); its
// number, or -1 with the host errno in *error.
int ios_open(int kind, const char *path, int flags, int *fd, int *error);
// 0, or -1 with the errno in *error (9 for a stream that is not open).
int ios_close(int n, int kind, int *fd, int *error);
// Bytes moved, 0 at the end of input, -1 with the errno in *error.
int ios_read(int n, int kind, int *count, void *buffer, int *error);
int ios_write(int n, int kind, int *count, const void *buffer, int *error);
int ios_stream_is_created(int n, int kind);
int ios_stream_is_enabled(int n, int kind);
int ios_get_host_file_descr(int n, int kind);
int ios_is_binary(int n, int kind);
int ios_set_flags(int n, int kind, int flags);
int ios_set_opened_by_qpk(int n, int kind, int flag);
const char *ios_get_terminal(int n, int kind);
int ios_get_maximum_used_stream_number(int kind);
void ios_signal_need_to_restart_ios_call(int kind);
void ios_remove_need_to_restart_ios_call(int kind);
// Shows the bytes in the named terminal window.
const char *ios_terminal_output(const char *name, int n, int kind, int *count, const void *buffer,
                                int *error);

// The target program's output goes to DDE clients (1) or to the terminal
// windows (0).
int applio_redirected_output_to_DDE(void);
void applio_redirect_output_to_DDE(int toDDE);
// Prints the output every stream still holds.
void applio_dump_output_buffers(void);
