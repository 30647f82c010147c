// Host operations of the file-system simulation on the target's path names.
// None of them uses the debugger's own current directory: a name is resolved
// by the stream layer beneath the root directory, relative names against the
// simulation's working directory, and the operation then acts on the last
// component inside the directory the resolver opened.
#include "exec/fss_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "exec/hooks.h"
#include "exec/ios_confine.h"
#include "exec/ios_host.h"
#include "exec/sio.h"
#include "support/sys.h"

namespace {

void *Alloc(size_t bytes) { return malloc(bytes); }
void Release(void *p) { free(p); }
off_t Seek(int fd, off_t offset, int whence) { return vIosHost.lseek(fd, offset, whence); }

// The directory holding the name's last component, opened beneath the root,
// closed on every way out.
struct Parent {
    int fd = -1;
    char *last = nullptr;
    int err = 0;
    explicit Parent(const char *name)
    {
        errno = 0;
        fd = ios_confined_parent(name, &last);
        err = fd < 0 ? (errno ? errno : EACCES) : 0;
    }
    ~Parent()
    {
        if (fd >= 0)
            vIosHost.close(fd);
        free(last);
    }
};

int Result(int r, int *err)
{
    *err = r == 0 ? 0 : errno;
    return r == 0 ? 0 : -1;
}

}  // namespace

FssHostT fss_host = {Alloc, Release, Seek};

int fss_unlink(const char *name, int *err)
{
    Parent p(name);
    if (p.fd < 0) {
        *err = p.err;
        return -1;
    }
    errno = 0;
    return Result(vIosHost.unlinkat(p.fd, p.last, 0), err);
}

int fss_stat(const char *name, struct stat *st, int *err)
{
    Parent p(name);
    if (p.fd < 0) {
        *err = p.err;
        return -1;
    }
    errno = 0;
    return Result(vIosHost.fstatat(p.fd, p.last, st, 0), err);
}

int fss_access(const char *name, int mode, int *err)
{
    Parent p(name);
    if (p.fd < 0) {
        *err = p.err;
        return -1;
    }
    errno = 0;
    return Result(vIosHost.faccessat(p.fd, p.last, mode, 0), err);
}

int fss_rename(const char *from, const char *to, int *err)
{
    Parent a(from);
    if (a.fd < 0) {
        *err = a.err;
        return -1;
    }
    Parent b(to);
    if (b.fd < 0) {
        *err = b.err;
        return -1;
    }
    errno = 0;
    return Result(vIosHost.renameat(a.fd, a.last, b.fd, b.last), err);
}

int fss_chdir(const char *name, std::string *used, int *err)
{
    errno = 0;
    char *dir = ios_confined_chdir(name);
    if (!dir) {
        *err = errno ? errno : EACCES;
        *used = name;
        return -1;
    }
    ios_set_current_working_directory(dir);
    *used = dir;
    free(dir);
    *err = 0;
    return 0;
}

bool fss_getcwd(std::string *dir, int *err)
{
    *err = 0;
    const char *cwd = ios_get_current_working_directory();
    const char *root = ios_get_root_directory();
    if (!cwd) {
        char *here = GetDirectory();
        if (!here) {
            *err = errno ? errno : ENOENT;
            return false;
        }
        *dir = here;
        free(here);
    } else {
        *dir = cwd;
    }
    if (!root || !*root)
        return true;
    // The target sees the root as "/".
    std::string r(root);
    while (r.size() > 1 && r.back() == '/')
        r.pop_back();
    if (*dir == r)
        *dir = "/";
    else if (dir->compare(0, r.size(), r) == 0 && (*dir)[r.size()] == '/')
        *dir = dir->substr(r.size());
    else
        *dir = "/";
    return true;
}

long fss_keyboard_bytes(const char *terminal)
{
    if (!terminal || !*terminal)
        return -1;
    return exec_hooks.terminal_keyboard_bytes(terminal);
}
