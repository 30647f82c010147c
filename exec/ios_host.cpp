// The host's own file calls behind the stream and file-system table.
#include "exec/ios_host.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Close-on-exec is added to each open, so a descriptor does not pass into a program started with
// exec.
int host_open(const char *path, int flags, mode_t mode) {
    return ::open(path, flags | O_CLOEXEC, mode);
}

// Goes through syscall(), which turns a kernel error into -1 with errno, as the plain calls report
// theirs.
int host_openat2(int dirfd, const char *path, int flags, mode_t mode, uint64_t resolve) {
    open_how how{};
    // The step through unsigned stops sign extension: with bit 31 set, a plain cast would fill the
    // upper 32 bits, and openat2 refuses flag bits it does not know.
    how.flags = static_cast<uint64_t>(static_cast<unsigned>(flags | O_CLOEXEC));
    // The kernel refuses a mode with flags that create nothing.
    how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
    how.resolve = resolve;
    // A signal that interrupts the open restarts it with the same request, so callers do not see
    // EINTR.
    long r;
    do
        r = syscall(SYS_openat2, dirfd, path, &how, sizeof how);
    while (r < 0 && errno == EINTR);
    return static_cast<int>(r);
}

int host_close(int fd) {
    return ::close(fd);
}
ssize_t host_read(int fd, void *buf, size_t count) {
    return ::read(fd, buf, count);
}
ssize_t host_write(int fd, const void *buf, size_t count) {
    return ::write(fd, buf, count);
}
off_t host_lseek(int fd, off_t offset, int whence) {
    return ::lseek(fd, offset, whence);
}
int host_unlinkat(int dirfd, const char *path, int flags) {
    return ::unlinkat(dirfd, path, flags);
}
int host_fstatat(int dirfd, const char *path, struct stat *st, int flags) {
    return ::fstatat(dirfd, path, st, flags);
}
int host_faccessat(int dirfd, const char *path, int mode, int flags) {
    return ::faccessat(dirfd, path, mode, flags);
}
int host_renameat(int olddirfd, const char *oldpath, int newdirfd, const char *newpath) {
    return ::renameat(olddirfd, oldpath, newdirfd, newpath);
}
int host_mkdirat(int dirfd, const char *path, mode_t mode) {
    return ::mkdirat(dirfd, path, mode);
}

} // namespace

// Filled by position: the entries must keep the order of the fields in IosHostCalls.
const IosHostCalls vIosHostDefault = {
    host_open,     host_openat2, host_close,     host_read,     host_write,   host_lseek,
    host_unlinkat, host_fstatat, host_faccessat, host_renameat, host_mkdirat,
};

// A copy, so replacing an entry here leaves vIosHostDefault intact.
IosHostCalls vIosHost = vIosHostDefault;
