// Operating-system layer: signals, the staged shutdown, the clean exit, halt
// requests and system error texts.
#pragma once

typedef void (*SigHandler)(int);

// Installs handler for signo; returns the previous one. Installing SIG_IGN and
// re-installing the result at once is how the current handler is read.
SigHandler set_signal(int signo, SigHandler handler);

// Runs the shutdown stages not run yet, in their fixed order; each stage runs
// at most once per process, also when the shutdown is entered again.
void shutdownOperatingEnvironment(void);
// Once per process: the shutdown under its own recovery point.
void ShutdownQpk(void);
// ShutdownQpk, then ends the application with status 0.
[[noreturn]] void CleanExit(int ignored);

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
// Defer and resume the servicing of halt requests.
int suspend_halt_request_servicing(int n);
int resume_halt_request_servicing(int n);

struct PRR;
// Operating-system hook of a loaded process record; nothing on this host.
void InitOs(PRR *prr);
