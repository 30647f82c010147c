// Operating-system layer of the interpreter: the signal handlers, the staged
// shutdown, the clean exit and the shell escape. The plain system services
// (set_signal, SbFError, halt requests, directories) are the ground's.
#pragma once

#include "support/sys.h"

// Installs Fixer for SIGINT, a self-renewing handler for SIGALRM and the
// fatal-signal handler for SIGILL, SIGFPE, SIGBUS, SIGSEGV and SIGSYS.
// SIGPIPE is ignored: a failed write is reported where it happens.
void InitSignals(void);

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
