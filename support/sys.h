// System services of the ground: installing signal handlers, the texts of
// system error numbers, the halt requests of the GUI's halt button, the
// current directory and drive, and the list routines' allocation failure.
#pragma once

#include <csignal>

typedef void (*SigHandler)(int);

// Installs handler for signo; returns the previous one. Installing SIG_IGN and
// re-installing the result at once is how the current handler is read.
SigHandler set_signal(int signo, SigHandler handler);

// The system's text for a system error number, else "unknown errno = %d"
// (a static buffer, overwritten by the next call).
const char *SbFError(int err);

// Called by the list routines when a cell cannot be allocated; fatal.
[[noreturn]] void gl_memory_alloc_failure(void);

// Halt requests raised by the GUI's halt button. Each returns its argument.
int flag_halt_request(int n);
int reset_halt_request(int n);
// Non-zero while a halt request is pending.
int halt_requested(void);
// The flag, which is cleared.
int halt_requested_and_clear_flag(void);
// Defer and resume the servicing of halt requests.
int suspend_halt_request_servicing(int n);
int resume_halt_request_servicing(int n);
// From the event pumps: a pending request (unless servicing is suspended)
// is cleared and, while the interpreter is busy, acted on as a Ctrl-C by
// the SIGINT handler in place; while idle it is dropped.
void service_halt_request(void);

// There are no drives: 65 ('A'); SetDrive returns its argument.
int GetDrive(void);
int SetDrive(int drive);
// The current directory as a new heap text (null when it cannot be read).
char *GetDirectory(void);
// chdir; UError "Cannot change directory to %s" on failure. Returns path.
const char *SetDirectory(const char *path);
// mkdir (0777); with report set a failure is shown in a note box.
int MakeDirectory(const char *path, int report);

struct PRR;
// Operating-system hook of a loaded process record; nothing on this host.
void InitOs(PRR *prr);
