// The fake streams of fake_streams.h, in place of the stream layer's own.
#include "tests/exec/fss/fake_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cmd/os.h"
#include "exec/ios_confine.h"
#include "exec/ios_host.h"
#include "exec/sio.h"

namespace fakeio {
// A stream's number is its index here. Closed entries stay in place, so the numbers of the others
// do not shift.
std::vector<Stream> streams;
int openFlags;
std::vector<std::string> windows;
std::string keyboard, shown;
bool haltInRead, haltInWrite, restart;

void Reset()
{
    for (Stream &s : streams)
        if (s.fd >= 0)
            close(s.fd);
    streams.clear();
    // -1 tells that nothing was opened yet, because 0 is a valid set of flags (read only).
    openFlags = -1;
    windows.clear();
    keyboard.clear();
    shown.clear();
    haltInRead = haltInWrite = restart = false;
}

namespace {
// The lowest closed entry is reused before the list grows: with 0, 1 and 2 open, closing 1 makes
// the next stream 1 again.
int NewStream(const Stream &s)
{
    for (size_t i = 0; i < streams.size(); i++)
        if (!streams[i].in_use) {
            streams[i] = s;
            return (int)i;
        }
    streams.push_back(s);
    return (int)streams.size() - 1;
}
// A wrong kind, a number out of range and a closed entry all give null, which callers turn into
// EBADF or an empty answer. The pointer is into the vector, so opening another stream may
// invalidate it.
Stream *Get(int n, int kind)
{
    if (kind != IOS_FSS || n < 0 || (size_t)n >= streams.size() || !streams[(size_t)n].in_use)
        return nullptr;
    return &streams[(size_t)n];
}
int HostFlags(int target)
{
    // The access bits are the host's own; the others are moved one by one, so 0x301 becomes
    // O_WRONLY | O_CREAT | O_TRUNC. 0x8000 (binary) has no host flag and is handled in ios_open.
    int f = target & 3;
    if (target & 0x08)
        f |= O_APPEND;
    if (target & 0x100)
        f |= O_CREAT;
    if (target & 0x200)
        f |= O_TRUNC;
    if (target & 0x400)
        f |= O_EXCL;
    return f;
}
}  // namespace
}  // namespace fakeio

using namespace fakeio;

int ios_wopen(int, const char *name)
{
    if (!name)
        return -1;
    windows.push_back(name);
    // The descriptor keeps its default of -1, which makes ios_read and ios_write treat the stream
    // as a terminal.
    Stream s;
    s.in_use = true;
    s.terminal = name;
    return NewStream(s);
}
int ios_open(int, const char *path, int flags, int *fd, int *err)
{
    openFlags = flags;
    errno = 0;
    int h = ios_confined_open(path, HostFlags(flags), 0600);
    if (fd)
        *fd = h;
    if (h < 0) {
        *err = errno;
        return -1;
    }
    Stream s;
    s.in_use = true;
    s.fd = h;
    s.flags = flags;
    s.binary = (flags & 0x8000) != 0;
    *err = 0;
    return NewStream(s);
}
int ios_close(int n, int kind, int *fd, int *err)
{
    Stream *s = Get(n, kind);
    if (!s) {
        if (fd)
            *fd = -1;
        if (err)
            *err = EBADF;
        return -1;
    }
    if (fd)
        *fd = s->fd;
    // A terminal has no descriptor to close and succeeds with 0.
    int r = s->fd >= 0 ? vIosHost.close(s->fd) : 0;
    if (err)
        *err = r ? errno : 0;
    // Cleared even after a failed close, so Reset does not close the same number again.
    s->fd = -1;
    s->in_use = false;
    return r;
}
int ios_read(int n, int kind, int *count, void *buffer, int *err)
{
    Stream *s = Get(n, kind);
    if (!s)
        return *err = EBADF, -1;
    if (s->fd < 0) {
        if (haltInRead)
            flag_halt_request(1);
        // At most the typed characters are delivered: with "abc" typed and a count of 2, "ab" is
        // returned and "c" stays for the next read.
        int k = (int)keyboard.size() < *count ? (int)keyboard.size() : *count;
        memcpy(buffer, keyboard.data(), (size_t)k);
        keyboard.erase(0, (size_t)k);
        *err = 0;
        return k;
    }
    errno = 0;
    ssize_t r = vIosHost.read(s->fd, buffer, (size_t)*count);
    *err = r < 0 ? errno : 0;
    return (int)r;
}
int ios_write(int n, int kind, int *count, const void *buffer, int *err)
{
    Stream *s = Get(n, kind);
    if (!s)
        return *err = EBADF, -1;
    if (haltInWrite)
        flag_halt_request(1);
    if (s->fd < 0) {
        shown.append((const char *)buffer, (size_t)*count);
        *err = 0;
        return *count;
    }
    errno = 0;
    ssize_t r = vIosHost.write(s->fd, buffer, (size_t)*count);
    *err = r < 0 ? errno : 0;
    return (int)r;
}
int ios_stream_is_created(int n, int kind) { return Get(n, kind) != nullptr; }
int ios_stream_is_enabled(int n, int kind) { return Get(n, kind) && Get(n, kind)->enabled; }
int ios_get_host_file_descr(int n, int kind) { return Get(n, kind) ? Get(n, kind)->fd : -1; }
int ios_is_binary(int n, int kind) { return Get(n, kind) ? Get(n, kind)->binary : 0; }
int ios_set_flags(int n, int kind, int flags)
{
    if (Stream *s = Get(n, kind))
        s->flags = flags;
    return n;
}
int ios_set_opened_by_qpk(int n, int, int) { return n; }
const char *ios_get_terminal(int n, int kind)
{
    Stream *s = Get(n, kind);
    return s && !s->terminal.empty() ? s->terminal.c_str() : nullptr;
}
int ios_get_maximum_used_stream_number(int) { return (int)streams.size(); }
void ios_signal_need_to_restart_ios_call(int) { restart = true; }
void ios_remove_need_to_restart_ios_call(int) { restart = false; }
