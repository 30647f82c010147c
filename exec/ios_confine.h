// File names that the target program chooses, resolved beneath the root
// directory of its file system: neither ".." nor a symbolic link leads out.
// Names are taken from the root when they begin with '/' or '\', else from
// the working directory of the target's file system. Without a root
// directory nothing confines them, but a relative name is still taken from
// that working directory, never from the debugger's own.
#pragma once

#include <sys/types.h>

// Opens path for the target program (host open flags and mode). A name
// that leaves the root fails with errno 13 (EACCES): without a host call
// when the name alone shows it, by the kernel's refusal otherwise.
int ios_confined_open(const char *path, int flags, mode_t mode);
// The directory that holds path, opened O_PATH|O_DIRECTORY beneath the root,
// and in *last its last component (malloc'ed, the caller frees), for the
// *at calls. A path ending in a directory ("d/", "d/..", ".") gives that
// directory and ".". A last component that is a symbolic link leading out
// of the root is refused with 13. -1 and errno on failure (*last null).
int ios_confined_parent(const char *path, char **last);
// The new working directory for a change to path (malloc'ed): a name that
// leaves the root ends in the root itself; the directory must exist beneath
// the root. Null and errno on failure.
char *ios_confined_chdir(const char *path);
