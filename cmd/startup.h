// Core start-up: the program directory and environment, the settings store
// with the "--name=value" overrides, and the host start-up that maps the
// switches, gives the defaults, loads the target-dependent module, starts
// the autostart logs and picks the default source language.
#pragma once

#include <cstdint>

struct PRR;

// The program's path as it was started (argv[0]); set by the entry or by
// InitEnv.
extern const char *main_argv0;
// Address of the target's breakpoint trap; -1 when none is known.
extern long vbrktrap;

// Program directory and environment ("UIDPATH", "LD_LIBRARY_PATH"), the
// "-G" working directory. Returns argc.
int InitEnv(int argc, char **argv);
// Creates the settings store, reads the settings file ("qpk.ini" for null)
// and applies the overrides; a failure ends the program with "Incomplete
// initialization".
void InitResources(int argc, char **argv, const char *name);
// Switches, defaults, option globals, target-dependent module, title, logs
// and source language; a failure ends the program as InitResources does.
int InitQpkHostExecEnvironment(int argc, char **argv);

// "--name=value" becomes "#name" := value, "--name" the boolean "#name".
void ApplyArgumentOverrides(int argc, char **argv);
// Starts every log whose autostart setting is true and whose file is set.
void StartAutostartLogs(void);
// "qpkstartup_etc_dir" := the program directory's "../etc" when it exists,
// else the program directory (absolute).
void ValidateEtcDirResource(void);
// The store's own text of "qpkstartup_description_file".
const char *GetCurrentLocatorDescriptionFilename(void);

// The task window's title: the application name, with " - " and the program
// file when rec has a program loaded.
int RedisplayTaskwinTitle(int any);
PRR *displayCurrentApplicationNameInTaskWinTitle(PRR *rec);

// Start-up messages: the command output once the display layer is up,
// standard error before (the output layer would drop them).
void StartupPrintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
