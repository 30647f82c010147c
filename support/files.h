// Plain file services of the ground: silent existence tests, finding a file
// in the working directory or the configuration ("etc") directory, absolute
// path names and the path of a shared library next to the program.
#pragma once

#include <cstdint>
#include <cstdio>

// 1 when path is non-empty and names a regular file readable by its owner.
// Writes no message.
int silent_exists(const char *path);

// New heap text with the full name of a file: the name itself joined to the
// working directory when it names such a file there (or is absolute), else
// the same name in the configuration directory (setting
// "qpkstartup_etc_dir" when it is not empty, else "../etc/" beside the
// program's directory). Null when it is in neither place.
char *etc_abs_filename(const char *name);

// 1 when etc_abs_filename finds the file.
int etc_silent_file_exists(const char *name);
// The setting "qpkstartup_etc_dir", or null when it is missing or empty.
const char *etc_dir(void);
// As etc_fopen; *full (when given) receives the full name (freed by the
// caller), null when none was found.
FILE *etc_fopen_reporting_abs_filename(const char *path, const char *mode, int flag, char **full);

// Opens the file that etc_abs_filename finds, with fopenRsrcs when flag is
// set, else with fopen. Null when not found or it cannot be opened.
FILE *etc_fopen(const char *path, const char *mode, int flag);

// New heap text: name (leading blanks skipped) joined to the working
// directory; an absolute name comes back as it is, an empty one as "".
char *AbsPathName(const char *name);

// New heap text: path joined to the program's directory.
char *BinAbsPathName(const char *path);
// Fills dest with the environment value of "qpk56" followed by name, or
// def when it is not set; returns dest (which must hold the text).
char *sbFEnv(char *dest, const char *name, const char *def);

// Fills buffer (size bytes, always terminated) with the file to load for the
// shared library name: the name with ".so" added unless it ends in ".so" (or
// is 1020 characters or longer), joined to the program's directory when that
// file exists there, else as it stands. Returns buffer.
char *DllPathNameFfname(const char *name, char *buffer, int size);

// Replaces the setting "qpkstartup_target_cfg" by the absolute name of the
// file it names, when that file is found as etc_fopen finds files and the
// name differs.
void ensure_absolute_tcfg_filename(void);
// 1 when path names a readable directory.
int silent_dir_exists(const char *path);
