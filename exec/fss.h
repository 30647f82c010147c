// File-system simulation and the argument request of the target program,
// served at their internal breakpoints.
#pragma once

// Serves a file-system-simulation request; *cont as DoSIO gives it.
void DoFss(int *cont);
// Serves the argument request; *cont becomes 1.
void DoArgcv(int *cont);
// After a load: plant the file-system simulation's and the argument
// request's service breakpoints for the new program.
void ReloadFssAdmin(void);
void ReloadArgcvAdmin(void);
// Switches the file-system simulation and its logging of all requests and
// of the failing ones.
void SetFssStatus(int enabled, int log_all, int log_error);
// At a program reset: closes every stream of the file-system simulation.
void ResetFss(void);
