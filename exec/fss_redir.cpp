// The stdio redirection tables of the file-system simulation: eight host
// file slots with reference counts and the map of the target's stream
// numbers 0..31 onto them. A slot's count is the number of streams mapped
// to it; at zero its file is closed and the slot is free again.
//
// Also the end of a stream layer redirection (input or output of a stream
// sent to a host file or another stream), shared by the "FSS" command.
#include "exec/fss_redir.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "exec/fss.h"
#include "exec/ios.h"
#include "exec/ios_host.h"
#include "support/error.h"
#include "support/path.h"
#include "support/util.h"

namespace {

FssFile vrgFssFile[FSS_FILE_SLOTS + 1];       // [0] unused: slot 0 means none
int vrgFssRedirect[FSS_REDIRECT_STREAMS];      // slot per stream, 0 none

int good_stream(int stream) { return stream >= 0 && stream < FSS_REDIRECT_STREAMS; }

FILE *mapped_file(int stream) {
    if (!good_stream(stream))
        return nullptr;
    FssFile *f = FssFileSlot(vrgFssRedirect[stream]);
    return f ? f->fp : nullptr;
}

size_t root_length(const char *root) {
    size_t len = strlen(root);
    while (len && root[len - 1] == '/')
        len--;
    return len;
}

}  // namespace

int FssFreeFileSlot(void) {
    for (int slot = 1; slot <= FSS_FILE_SLOTS; slot++)
        if (!vrgFssFile[slot].fp)
            return slot;
    return 0;
}

FssFile *FssFileSlot(int slot) {
    return slot >= 1 && slot <= FSS_FILE_SLOTS ? &vrgFssFile[slot] : nullptr;
}

void FssReleaseFile(int slot) {
    FssFile *f = FssFileSlot(slot);
    if (!f || !f->fp)
        return;
    if (--f->cRef > 0)
        return;
    fclose(f->fp);
    f->fp = nullptr;
    f->cRef = 0;
}

void FssRedirectStream(int stream, int slot) {
    FssFile *f = FssFileSlot(slot);
    if (!good_stream(stream) || !f || !f->fp)
        return;
    // The new reference first: remapping a stream to the slot it already
    // has must not close the file on the way.
    f->cRef++;
    int old = vrgFssRedirect[stream];
    vrgFssRedirect[stream] = slot;
    if (old)
        FssReleaseFile(old);
}

int is_redirected(int stream) { return mapped_file(stream) != nullptr; }

int FssRedirectSlot(int stream) { return good_stream(stream) ? vrgFssRedirect[stream] : 0; }

void FssUnredirectStream(int stream) {
    if (!good_stream(stream) || !vrgFssRedirect[stream])
        return;
    int slot = vrgFssRedirect[stream];
    vrgFssRedirect[stream] = 0;
    FssReleaseFile(slot);
}

void close_FSS_redirected_files(void) {
    for (int stream = 0; stream < FSS_REDIRECT_STREAMS; stream++)
        FssUnredirectStream(stream);
    for (int slot = 1; slot <= FSS_FILE_SLOTS; slot++) {
        if (vrgFssFile[slot].fp)
            fclose(vrgFssFile[slot].fp);
        vrgFssFile[slot] = FssFile{};
    }
}

// Plain system calls on the descriptor: the target sees each transfer at
// once, and stdio's buffer of another stream of the same file cannot
// reorder it.
int redirected_read_from_file(int stream, void *buffer, size_t size) {
    FILE *fp = mapped_file(stream);
    if (!fp) {
        errno = EBADF;
        return -1;
    }
    return (int)read(fileno(fp), buffer, size);
}

int redirected_write_to_file(int stream, const void *data, size_t length) {
    FILE *fp = mapped_file(stream);
    if (!fp) {
        errno = EBADF;
        return -1;
    }
    return (int)write(fileno(fp), data, length);
}

FILE *FssOpenHostFile(const char *root, const char *name, const char *mode) {
    int flags = fopen_mode_flags(mode);
    if (flags < 0) {
        errno = EINVAL;
        return nullptr;
    }
    if (!root || !*root) {
        int fd = open(name, flags | O_NONBLOCK | O_CLOEXEC, 0666);
        return fd < 0 ? nullptr : fdopen_blocking(fd, mode);
    }
    if (name[0] == '/' || name[0] == '\\')
        name++;
    // Folded as text first, so that a ".." which leaves the root is refused
    // before any host call; then the kernel resolves the rest beneath the
    // root, so that no symbolic link leads out either.
    char *joined = catpath(root, name);
    if (!joined) {
        errno = ENOMEM;
        return nullptr;
    }
    size_t len = root_length(root);
    FILE *fp = nullptr;
    if (strncmp(joined, root, len) != 0 || (joined[len] != '\0' && joined[len] != '/')) {
        errno = EACCES;
    } else {
        const char *rest = joined + len;
        while (*rest == '/')
            rest++;
        int rootfd = open(root, O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (rootfd >= 0) {
            int fd = vIosHost.openat2(rootfd, *rest ? rest : ".", flags | O_NONBLOCK | O_CLOEXEC, 0666,
                                      RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS);
            int err = fd < 0 && errno == EXDEV ? EACCES : errno;
            close(rootfd);
            if (fd >= 0) {
                fp = fdopen_blocking(fd, mode);
                if (!fp)
                    err = errno;
            }
            errno = err;
        }
    }
    free(joined);
    return fp;
}

void IosCloseRedirection(int stream, int kind, int direction) {
    if (stream < 0)
        return;
    // Asked of the record whether or not the stream is open: a redirection
    // made before the target opened it holds a descriptor too.
    int fd = ios_get_redirected_file_descr(stream, kind, direction);
    if (fd < 0 && ios_get_redirected_stream(stream, kind, direction) < 0)
        return;
    ios_set_redirected_stream(stream, kind, direction, -1);
    if (fd < 0)
        return;
    if (vIosHost.close(fd) != 0) {
        // Linux has released the descriptor whatever close answers: it must
        // not be closed again once another file has been given that number.
        ios_set_redirected_file_descr(stream, kind, direction, -1);
        UError("Cannot close redirected file for %s stream %d.", ios_get_type_name(kind), stream);
    }
    ios_set_redirected_file_descr(stream, kind, direction, -1);
}
