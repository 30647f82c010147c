// File-system simulation and the argument request of the target program,
// served at their internal breakpoints.
#pragma once

#include <cstddef>

// 1 when a program and an instrument are ready for the simulation.
int IsVioFssSupported(void);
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

// The target's codes for host values: errno (-1 for a value without a
// code), open flags (access mode and the bits the host shares) and seek
// origins (-1 for an unknown one).
int fss_translate_errno(int host);
int fss_translate_open_flags(int target);
int fss_translate_whence(int target);

// The command line's redirection of target stream numbers to host files:
// non-zero when the number is redirected; the read and write answer the
// bytes moved, or -1 with errno.
int is_redirected(int stream);
int redirected_read_from_file(int stream, void *buffer, size_t size);
int redirected_write_to_file(int stream, const void *data, size_t length);
