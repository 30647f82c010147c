// Resolution of the target program's file names beneath the root directory.
// The names are first joined and folded as text (catpath), which catches a
// ".." that leads out before any host call and gives the messages their
// path; then the kernel resolves the rest beneath an O_PATH descriptor of
// the root (openat2 with RESOLVE_BENEATH), so that neither a ".." the text
// kept nor a symbolic link leaves the root.
#include "exec/ios_confine.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/ios.h"
#include "exec/ios_host.h"
#include "support/path.h"

namespace {

const uint64_t kBeneath = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;

const char *root_directory(void) {
    const char *root = ios_get_root_directory();
    return root && *root ? root : nullptr;
}

// Length of root without its trailing '/'s ("/" gives 0).
size_t root_length(const char *root) {
    size_t len = strlen(root);
    while (len && root[len - 1] == '/')
        len--;
    return len;
}

// 1 when path equals the root or continues it after a '/'.
int lies_inside(const char *path, const char *root) {
    size_t len = root_length(root);
    return strncmp(path, root, len) == 0 && (path[len] == '\0' || path[len] == '/');
}

// What path names beneath the root, relative to it ("." for the root).
const char *beneath_part(const char *joined, const char *root) {
    const char *rest = joined + root_length(root);
    while (*rest == '/')
        rest++;
    return *rest ? rest : ".";
}

// path joined to the root (a leading '/' or '\') or to the working directory
// of the target's file system, folded as text; null with errno on failure.
char *join_beneath(const char *path, const char *root) {
    const char *base = root;
    if (path[0] == '/' || path[0] == '\\') {
        path++;
    } else {
        const char *cwd = ios_get_current_working_directory();
        if (cwd && *cwd && lies_inside(cwd, root)) base = cwd;
    }
    char *joined = catpath(base, path);
    if (!joined) errno = ENOMEM;
    return joined;
}

// Without a root: a relative path joined to the working directory of the
// target's file system, as the root's branch joins it, so that a chdir of
// the target moves what its relative names mean; an absolute path (or one
// before any working directory is known) as given. Null with errno.
char *join_working(const char *path) {
    const char *cwd = ios_get_current_working_directory();
    char *joined = path[0] != '/' && cwd && *cwd ? catpath(cwd, path) : strdup(path);
    if (!joined) errno = ENOMEM;
    return joined;
}

// The root directory as an O_PATH descriptor; -1 with errno on failure.
int open_root(const char *root) {
    return vIosHost.open(root, O_PATH | O_DIRECTORY, 0);
}

// openat2 beneath rootfd; a way out is refused as permission denied.
int open_beneath(int rootfd, const char *rest, int flags, mode_t mode) {
    int fd = vIosHost.openat2(rootfd, rest, flags, mode, kBeneath);
    if (fd < 0 && errno == EXDEV) errno = EACCES;
    return fd;
}

void close_keeping_errno(int fd) {
    int saved = errno;
    vIosHost.close(fd);
    errno = saved;
}

// 1 for a last component that names its directory itself.
int names_directory(const char *last) {
    return !*last || !strcmp(last, ".") || !strcmp(last, "..");
}

} // namespace

int ios_confined_open(const char *path, int flags, mode_t mode) {
    if (!path) {
        errno = EFAULT;
        return -1;
    }
    const char *root = root_directory();
    if (!root) {
        char *joined = join_working(path);
        if (!joined) return -1;
        int fd = vIosHost.open(joined, flags, mode);
        int saved = errno;
        free(joined);
        errno = saved;
        return fd;
    }
    char *joined = join_beneath(path, root);
    if (!joined) return -1;
    int fd = -1;
    if (!lies_inside(joined, root)) {
        errno = EACCES;
    } else {
        int rootfd = open_root(root);
        if (rootfd >= 0) {
            fd = open_beneath(rootfd, beneath_part(joined, root), flags, mode);
            close_keeping_errno(rootfd);
        }
    }
    free(joined);
    return fd;
}

int ios_confined_parent(const char *path, char **last) {
    *last = nullptr;
    if (!path) {
        errno = EFAULT;
        return -1;
    }
    const char *root = root_directory();
    char *joined = root ? join_beneath(path, root) : join_working(path);
    if (!joined) {
        errno = ENOMEM;
        return -1;
    }
    if (root && !lies_inside(joined, root)) {
        free(joined);
        errno = EACCES;
        return -1;
    }
    // Split what is to be resolved into its directory and last component.
    char *rest = root ? const_cast<char *>(beneath_part(joined, root)) : joined;
    char *slash = strrchr(rest, '/');
    const char *name = slash ? slash + 1 : rest;
    const char *dir = ".";
    if (names_directory(name)) {
        dir = rest;
        name = ".";
    } else if (slash == rest) {
        dir = "/";
    } else if (slash) {
        *slash = '\0';
        dir = rest;
    }
    *last = strdup(name);
    if (!*last) {
        free(joined);
        errno = ENOMEM;
        return -1;
    }
    int dirfd = -1;
    if (!root) {
        dirfd = vIosHost.open(dir, O_PATH | O_DIRECTORY, 0);
    } else {
        int rootfd = open_root(root);
        if (rootfd >= 0) {
            dirfd = open_beneath(rootfd, dir, O_PATH | O_DIRECTORY, 0);
            // A symbolic link as the last component is followed by stat and
            // access: it must not lead out of the root either.
            struct stat st;
            if (dirfd >= 0 && strcmp(*last, ".") &&
                vIosHost.fstatat(dirfd, *last, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode)) {
                char *whole = catpath(dir, *last);
                int probe = whole ? open_beneath(rootfd, whole, O_PATH, 0) : -1;
                if (probe >= 0) {
                    vIosHost.close(probe);
                } else if (errno == EACCES) {
                    close_keeping_errno(dirfd);
                    dirfd = -1;
                }
                free(whole);
            }
            close_keeping_errno(rootfd);
        }
    }
    free(joined);
    if (dirfd < 0) {
        free(*last);
        *last = nullptr;
    }
    return dirfd;
}

char *ios_confined_chdir(const char *path) {
    if (!path) {
        errno = EFAULT;
        return nullptr;
    }
    // A trailing '/' makes catpath fold a last ".." too: the working
    // directory is kept as a plain text without ".." or "." components.
    std::string dirPath = std::string(path) + "/";
    path = dirPath.c_str();
    const char *root = root_directory();
    char *joined;
    if (root) {
        joined = join_beneath(path, root);
        if (joined && !lies_inside(joined, root)) {
            free(joined);
            joined = strdup(root);
        }
    } else {
        const char *cwd = ios_get_current_working_directory();
        joined = cwd && *cwd ? catpath(cwd, path) : strdup(path);
    }
    if (!joined) {
        errno = ENOMEM;
        return nullptr;
    }
    size_t len = strlen(joined);
    while (len > 1 && joined[len - 1] == '/')
        joined[--len] = '\0';
    int fd = -1;
    if (!root) {
        fd = vIosHost.open(joined, O_PATH | O_DIRECTORY, 0);
    } else {
        int rootfd = open_root(root);
        if (rootfd >= 0) {
            fd = open_beneath(rootfd, beneath_part(joined, root), O_PATH | O_DIRECTORY, 0);
            close_keeping_errno(rootfd);
        }
    }
    if (fd < 0) {
        int saved = errno;
        free(joined);
        errno = saved;
        return nullptr;
    }
    vIosHost.close(fd);
    return joined;
}
