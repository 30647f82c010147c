// Operating-system layer: signals, the staged shutdown, the clean exit, halt
// requests, the current directory and drive, the shell escape and system
// error texts.
#pragma once

#include <csignal>

typedef void (*SigHandler)(int);

// Installs Fixer for SIGINT, a self-renewing handler for SIGALRM and the
// fatal-signal handler for SIGILL, SIGFPE, SIGBUS, SIGSEGV and SIGSYS.
// SIGPIPE is ignored: a failed write is reported where it happens.
void InitSignals(void);

// Installs handler for signo; returns the previous one. Installing SIG_IGN and
// re-installing the result at once is how the current handler is read.
SigHandler set_signal(int signo, SigHandler handler);

// Runs the shutdown stages not run yet, in their fixed order; each stage runs
// at most once per process, also when the shutdown is entered again.
void shutdownOperatingEnvironment(void);
// Once per process: the shutdown under its own recovery point. Always sets
// qpk_state to 3.
void ShutdownQpk(void);
// ShutdownQpk, then ends the application with status 0.
[[noreturn]] void CleanExit(int ignored);

// The shell escape: the status of system (command).
int SysCmd(const char *command);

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

