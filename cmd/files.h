// Plain file services of the command interpreter: silent existence tests,
// finding a file in the working directory or the configuration ("etc")
// directory, absolute path names and the path of a shared library next to
// the program.
#pragma once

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

// Opens the file that etc_abs_filename finds, with fopenRsrcs when flag is
// set, else with fopen. Null when not found or it cannot be opened.
FILE *etc_fopen(const char *path, const char *mode, int flag);

// New heap text: name (leading blanks skipped) joined to the working
// directory; an absolute name comes back as it is, an empty one as "".
char *AbsPathName(const char *name);

// Fills buffer (size bytes, always terminated) with the file to load for the
// shared library name: the name with ".so" added unless it ends in ".so" (or
// is 1020 characters or longer), joined to the program's directory when that
// file exists there, else as it stands. Returns buffer.
char *DllPathNameFfname(const char *name, char *buffer, int size);

// Replaces the setting "qpkstartup_target_cfg" by the absolute name of the
// file it names, when that file is found as etc_fopen finds files and the
// name differs.
void ensure_absolute_tcfg_filename(void);
