// The host calls of the target program's I/O streams and of the file-system
// simulation. Every file operation those modules make goes through this one
// table, so a test can replace an entry to record or refuse the calls, and
// the paths the target program chooses meet the host only here.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>

struct IosHostCalls {
    int (*open)(const char *path, int flags, mode_t mode);
    // openat2 with the resolve bits of <linux/openat2.h>.
    int (*openat2)(int dirfd, const char *path, int flags, mode_t mode, uint64_t resolve);
    int (*close)(int fd);
    ssize_t (*read)(int fd, void *buf, size_t count);
    ssize_t (*write)(int fd, const void *buf, size_t count);
    off_t (*lseek)(int fd, off_t offset, int whence);
    int (*unlinkat)(int dirfd, const char *path, int flags);
    int (*fstatat)(int dirfd, const char *path, struct stat *st, int flags);
    int (*faccessat)(int dirfd, const char *path, int mode, int flags);
    int (*renameat)(int olddirfd, const char *oldpath, int newdirfd, const char *newpath);
    int (*mkdirat)(int dirfd, const char *path, mode_t mode);
};

// The table in use; starts as the host's own calls.
extern IosHostCalls vIosHost;
// The host's own calls (what vIosHost starts as), for tests to restore it or
// to pass calls through after recording them.
extern const IosHostCalls vIosHostDefault;
