// The host side of the file-system simulation: the operations on the target's
// path names, each resolved beneath the root against the simulation's
// working directory, and the few host services a test replaces (memory for
// a request's data, seeking a stream's descriptor).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

struct FssHostT {
    void *(*alloc)(size_t bytes);
    void (*release)(void *p);
    off_t (*lseek)(int fd, off_t offset, int whence);
};
extern FssHostT fss_host;

// Each answers the host result (0 or -1) with the host errno in *err.
int fss_unlink(const char *name, int *err);
int fss_stat(const char *name, struct stat *st, int *err);
int fss_access(const char *name, int mode, int *err);
int fss_rename(const char *from, const char *to, int *err);
// The new working directory on success (*used: the directory entered, or
// the name asked for when it could not be).
int fss_chdir(const char *name, std::string *used, int *err);
// The working directory as the target sees it: relative to the root ("/" at
// the root), or the host's path without a root; false when unknown.
bool fss_getcwd(std::string *dir, int *err);
// Keyboard bytes waiting in the named terminal window; -1 without one.
long fss_keyboard_bytes(const char *terminal);
