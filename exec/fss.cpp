// The file-system simulation: the target's C library places a request in
// _fss_buffer and calls _fss_break; the debugger stops there on an internal
// "FSS" breakpoint, performs the request on the host beneath the configured
// root and writes the reply into the same buffer. This module owns the
// activation, the request framing, the fourteen requests, the errno table
// and the logging; the argument request's stub lives here too.
//
// The request is target-chosen data: every count and name length is checked
// against the request's own size and the target's memory space before the
// debugger allocates or touches memory, and every path goes through the
// stream layer's confined resolver, never through the process's own current
// directory.
#include "exec/fss.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "exec/bp_qpk.h"
#include "exec/fss_host.h"
#include "exec/process.h"
#include "exec/sio.h"
#include "value/se.h"
#include "instrument/mem.h"
#include "instrument/memcache.h"
#include "instrument/session.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "support/sys.h"
#include "symbols/symbols.h"
#include "target/adr.h"
#include "cpu/frame.h"
#include "target/target.h"

namespace {

int vfFssDisabled;
int vfFssLogAll;
int vfFssLogError;
ADRT vAdrFssBuffer = ADRT_NONE;
ADRT vAdrFssBreak = ADRT_NONE;

enum { REPLY_DONE = 0xFFFF, MAX_CALL_ID = 14 };

// The request buffer's geometry: B bytes per unit, n units per int, m per
// long.
struct Geometry {
    ADRT buffer;
    int space;
    int B;
    int n;
    int m;
    int intBits;
    int longBits;
    uint32_t mask;  // offsets of the space
};

Geometry Geo()
{
    Geometry g{};
    g.buffer = vAdrFssBuffer;
    g.space = MemSpaceFAdrt(vAdrFssBuffer);
    int bits = MauSizeFMemSpace(g.space);
    g.B = bits > 0 ? (bits + 7) / 8 : 1;
    int cbInt = vcpuTarget && vcpuTarget->cbInt > 0 ? vcpuTarget->cbInt : 3;
    int cbLong = vcpuTarget && vcpuTarget->cbLong > 0 ? vcpuTarget->cbLong : 6;
    g.n = (cbInt + g.B - 1) / g.B;
    g.m = (cbLong + g.B - 1) / g.B;
    g.intBits = cbInt * 8 > 32 ? 32 : cbInt * 8;
    g.longBits = cbLong * 8 > 64 ? 64 : cbLong * 8;
    g.mask = AdrtMaskFMemSpace(g.space);
    return g;
}

bool Logs(bool failed) { return vfFssLogAll || (vfFssLogError && failed); }

ADRT At(const Geometry &g, uint32_t unit) { return AdrtAddOffset(g.buffer, (int32_t)unit); }

uint32_t ReadValue(ADRT a, int bits)
{
    Nht x{};
    x.ucSize = (uint8_t)bits;
    DiAddrT d = DiAddrTFAdrt(a);
    GetNht(&d, &x);
    return UInt32FNht(x);
}

void WriteValue(ADRT a, int bits, uint32_t value)
{
    Nht x = NhtFUInt32(value);
    x.ucSize = (uint8_t)bits;
    x.fSigned = 0;
    DiAddrT d = DiAddrTFAdrt(a);
    PutNht(&d, &x);
}

uint32_t Word(const Geometry &g, int k) { return ReadValue(At(g, (uint32_t)(k * g.n)), g.intBits); }
int32_t SignedWord(const Geometry &g, int k)
{
    uint32_t w = Word(g, k);
    if (g.intBits < 32 && (w >> (g.intBits - 1)) & 1)
        w |= ~UINT32_C(0) << g.intBits;
    return (int32_t)w;
}
void PutWordAt(const Geometry &g, uint32_t unit, uint32_t value) { WriteValue(At(g, unit), g.intBits, value); }
void PutLongAt(const Geometry &g, uint32_t unit, uint32_t value) { WriteValue(At(g, unit), g.longBits, value); }

void Cache(ADRT first, uint32_t units, int mode, uint32_t chunk)
{
    DiAddrT d = DiAddrTFAdrt(first);
    mem_set_block_cache(&d, units, mode, chunk);
}

// The standard reply: done, the result, the target errno.
void Reply(const Geometry &g, uint32_t units, int result, int hostErrno)
{
    Cache(g.buffer, units, 1, 1);
    PutWordAt(g, 0, REPLY_DONE);
    PutWordAt(g, (uint32_t)g.n, (uint32_t)result);
    PutWordAt(g, (uint32_t)(2 * g.n), (uint32_t)fss_translate_errno(hostErrno));
}

void Fail(const Geometry &g, int hostErrno) { Reply(g, (uint32_t)(3 * g.n), -1, hostErrno); }

// Units from offset to the end of the request, one character each, up to the
// first NUL.
std::string TrailingName(const Geometry &g, uint32_t size, uint32_t offset)
{
    std::string name;
    for (uint32_t u = offset; u < size; u++) {
        char c = (char)GetByte(At(g, u));
        if (!c)
            break;
        name += c;
    }
    return name;
}

// A target range of count units from the word's address in the buffer's
// space; false when it would run past the end of the space.
bool TargetRange(const Geometry &g, uint32_t word, uint32_t count, ADRT *first)
{
    uint32_t offset = word & g.mask;
    if ((uint64_t)offset + count > (uint64_t)g.mask + 1)
        return false;
    *first = AdrtFMemSpaceOffset(g.space, offset);
    return true;
}

// Room for count units of B bytes each (null when the host has none),
// released on every way out.
struct Bytes {
    unsigned char *p = nullptr;
    Bytes(uint64_t count, int B)
    {
        uint64_t bytes = count * (uint64_t)B + 1;
        if (bytes <= SIZE_MAX / 2)
            p = (unsigned char *)fss_host.alloc((size_t)bytes);
    }
    ~Bytes()
    {
        if (p)
            fss_host.release(p);
    }
    Bytes(const Bytes &) = delete;
    Bytes &operator=(const Bytes &) = delete;
};

void CloseLog(int stream, int hadFd, int fd, int result, int err)
{
    if (result == 0) {
        if (!vfFssLogAll)
            return;
        if (hadFd)
            Xprintf("FSS: close(%d); host-fd=%d retval=%d errno=%d\n", stream, fd, result, err);
        else
            Xprintf("FSS: close(%d); retval=%d errno=%d\n", stream, result, err);
    } else if (err == EBADF && (vfFssLogAll || vfFssLogError)) {
        Xprintf("FSS: close(%d); no-fss retval=%d errno=%d\n", stream, result, err);
    }
}

void CloseAll()
{
    int top = ios_get_maximum_used_stream_number(IOS_FSS);
    for (int i = 0; i < top; i++) {
        if (!ios_stream_is_created(i, IOS_FSS))
            continue;
        int hadFd = ios_get_host_file_descr(i, IOS_FSS) != -1;
        int fd = -1, err = 0;
        int r = ios_close(i, IOS_FSS, &fd, &err);
        CloseLog(i, hadFd, fd, r, err);
    }
}

// --- The requests ---------------------------------------------------------------

void Open(const Geometry &g, uint32_t size)
{
    int flags = (int)Word(g, 2);
    std::string name = TrailingName(g, size, (uint32_t)(3 * g.n));
    int result, err = 0;
    if (name.compare(0, 10, "FSS_window") == 0) {
        std::string window;
        size_t colon = name.find(':');
        if (colon != std::string::npos)
            window = name.substr(colon + 1);
        else {
            unsigned long number = strtoul(name.c_str() + 10, nullptr, 10);
            char text[32];
            snprintf(text, sizeof text, "FSS %lu", number);
            window = text;
        }
        result = ios_wopen(IOS_FSS, window.c_str());
        err = result < 0 ? ENOENT : 0;
        if (Logs(result < 0))
            Xprintf("FSS: open(%s, %d); retval=%d errno=%d\n", name.c_str(), flags, result, err);
    } else {
        int fd = -1;
        errno = 0;
        if (name.empty()) {
            // Refused as the host refuses it: the stream layer would make a
            // stream without a file, and the target would take it for open.
            result = -1;
            err = ENOENT;
        } else {
            result = ios_open(IOS_FSS, name.c_str(), fss_translate_open_flags(flags), &fd, &err);
        }
        if (result >= 0) {
            ios_set_opened_by_qpk(result, IOS_FSS, 0);
            err = 0;
        }
        if (Logs(result < 0)) {
            const char *root = ios_get_root_directory();
            if (root) {
                Xprintf("FSS: open root(%s) dest(%s)\n", root, name.c_str());
                Xprintf("FSS: open(%s, %d, (S_IREAD|S_IWRITE)); host-retval=%d retval=%d errno=%d\n",
                        name.c_str(), flags, fd, result, err);
            } else {
                Xprintf("FSS: open(%s, %d, (S_IREAD | S_IWRITE)); host-retval=%d retval=%d errno=%d\n",
                        name.c_str(), flags, fd, result, err);
            }
        }
    }
    if (result >= 0)
        ios_set_flags(result, IOS_FSS, flags);
    Reply(g, (uint32_t)(3 * g.n), result, err);
}

void Close(const Geometry &g)
{
    int stream = SignedWord(g, 2);
    int hadFd = ios_get_host_file_descr(stream, IOS_FSS) != -1;
    int fd = -1, err = 0;
    int r = ios_close(stream, IOS_FSS, &fd, &err);
    CloseLog(stream, hadFd, fd, r, err);
    Reply(g, (uint32_t)(3 * g.n), r, r == 0 ? 0 : err);
}

void Unlink(const Geometry &g, uint32_t size)
{
    std::string name = TrailingName(g, size, (uint32_t)(2 * g.n));
    int err = 0;
    int r = fss_unlink(name.c_str(), &err);
    if (Logs(r != 0))
        Xprintf("FSS: unlink(%s); retval=%d errno=%d\n", name.c_str(), r, err);
    Reply(g, (uint32_t)(3 * g.n), r, err);
}

// Requests 4 and 5.
void Read(const Geometry &g, uint32_t callId)
{
    ios_remove_need_to_restart_ios_call(IOS_FSS);
    int stream = SignedWord(g, 2);
    if (!ios_stream_is_created(stream, IOS_FSS) || !ios_stream_is_enabled(stream, IOS_FSS)) {
        // Word 1 must not keep the call id: the target would take it for a
        // count of units read.
        Fail(g, EBADF);
        return;
    }
    uint32_t count = Word(g, 3);
    ADRT target = ADRT_NONE;
    if (callId == 4) {
        // The data comes back in the buffer after the header: at most what
        // the buffer holds there.
        uint32_t room = (uint32_t)(g.n + 255);
        if (count > room)
            count = room;
    } else if (!TargetRange(g, Word(g, 4), count, &target)) {
        Fail(g, EFAULT);
        return;
    }
    int binary = ios_is_binary(stream, IOS_FSS);
    Bytes room(count, g.B);
    unsigned char *data = room.p;
    if (!data) {
        Fail(g, ENOMEM);
        return;
    }
    uint64_t want = binary ? (uint64_t)count * (uint64_t)g.B : count;
    int bytes = want > INT32_MAX ? INT32_MAX : (int)want;
    int result, err = 0;
    const char *terminal = ios_get_terminal(stream, IOS_FSS);
    errno = 0;
    if (is_redirected(stream)) {
        result = redirected_read_from_file(stream, data, (size_t)bytes);
        err = result < 0 ? errno : 0;
        if (result > 0 && terminal && *terminal) {
            int shown = result, e = 0;
            ios_terminal_output(terminal, stream, IOS_FSS, &shown, (char *)data, &e);
        }
    } else {
        int inout = bytes;
        result = ios_read(stream, IOS_FSS, &inout, (char *)data, &err);
        if (result >= 0)
            err = 0;
    }
    if (result > bytes)
        result = bytes;
    // A partial last unit of a binary read is kept, zero-filled: the bytes
    // are gone from the file.
    int units = result;
    if (result > 0 && binary)
        units = (result + g.B - 1) / g.B;
    if (Logs(result < 0))
        Xprintf("FSS: read(%d, buffer, %d); retval=%d errno=%d\n", stream, (int)count, units, err);
    if (terminal && *terminal && result <= 0 && (halt_requested() || InterruptPending())) {
        // Interrupted while it waited for keyboard input: served again
        // before the target next runs. Bytes that did come are answered,
        // or they would be lost.
        ios_signal_need_to_restart_ios_call(IOS_FSS);
        return;
    }
    if (result > 0)
        memset(data + result, 0, (size_t)units * (size_t)(binary ? g.B : 1) - (size_t)result + 1);
    auto unit = [&](int k) -> uint32_t {
        if (!binary)
            return data[k];
        uint32_t w = 0;
        for (int b = g.B - 1; b >= 0; b--)
            w = w << 8 | data[(size_t)k * (size_t)g.B + (size_t)b];
        return w;
    };
    if (callId == 4) {
        Reply(g, (uint32_t)(3 * g.n + (units > 0 ? units : 0)), units, err);
        for (int k = 0; k < units; k++)
            PutTargetWord(At(g, (uint32_t)(3 * g.n + k)), unit(k));
    } else {
        Reply(g, (uint32_t)(3 * g.n), units, err);
        if (units > 0) {
            Cache(target, (uint32_t)units, 1, 1);
            for (int k = 0; k < units; k++)
                PutTargetWord(AdrtAddOffset(target, k), unit(k));
        }
    }
}

// Requests 6 and 7.
void Write(const Geometry &g, uint32_t size, uint32_t callId)
{
    int stream = SignedWord(g, 2);
    if (!ios_stream_is_created(stream, IOS_FSS) || !ios_stream_is_enabled(stream, IOS_FSS)) {
        Fail(g, EBADF);
        return;
    }
    uint32_t count;
    ADRT source;
    if (callId == 6) {
        count = size > (uint32_t)(3 * g.n) ? size - (uint32_t)(3 * g.n) : 0;
        source = At(g, (uint32_t)(3 * g.n));
    } else {
        count = Word(g, 3);
        if (!TargetRange(g, Word(g, 4), count, &source)) {
            Fail(g, EFAULT);
            return;
        }
    }
    int binary = ios_is_binary(stream, IOS_FSS);
    uint64_t total = binary ? (uint64_t)count * (uint64_t)g.B : count;
    Bytes room(total > INT32_MAX ? 0 : count, g.B);
    unsigned char *data = total > INT32_MAX ? nullptr : room.p;
    if (!data) {
        Fail(g, total > INT32_MAX ? EFBIG : ENOMEM);
        return;
    }
    if (callId == 7 && count > 0)
        Cache(source, count, 0, 0);
    for (uint32_t k = 0; k < count; k++) {
        uint32_t w = GetTargetWord(AdrtAddOffset(source, (int32_t)k));
        if (binary)
            for (int b = 0; b < g.B; b++)
                data[(size_t)k * (size_t)g.B + (size_t)b] = (unsigned char)(w >> (8 * b));
        else
            data[k] = (unsigned char)w;
    }
    if (callId == 7 && count > 0)
        Cache(g.buffer, size, 0, 0);
    int bytes = (int)total;
    int result, err = 0;
    errno = 0;
    if (is_redirected(stream)) {
        result = redirected_write_to_file(stream, data, (size_t)bytes);
        err = result < 0 ? errno : 0;
    } else {
        int inout = bytes;
        result = ios_write(stream, IOS_FSS, &inout, (char *)data, &err);
        if (result >= 0)
            err = 0;
    }
    if (result > 0 && binary)
        result /= g.B;
    if (Logs(result <= 0))
        Xprintf("FSS: write(%d, buffer, %d); retval=%d errno=%d\n", stream, (int)count, result, err);
    Reply(g, (uint32_t)(3 * g.n), result, err);
}

void Stat(const Geometry &g, uint32_t size)
{
    std::string name = TrailingName(g, size, (uint32_t)(2 * g.n));
    struct stat st{};
    int err = 0;
    int r = fss_stat(name.c_str(), &st, &err);
    if (Logs(r != 0))
        Xprintf("FSS: stat(%s, &buf); retval=%d errno=%d\n", name.c_str(), r, err);
    Reply(g, (uint32_t)(7 * g.n + 3 * g.m), r, err);
    if (r != 0)
        return;
    uint32_t n = (uint32_t)g.n, m = (uint32_t)g.m;
    PutWordAt(g, 3 * n, (uint32_t)st.st_dev);
    PutWordAt(g, 4 * n, (uint32_t)st.st_mode);
    PutWordAt(g, 5 * n, (uint32_t)st.st_nlink);
    PutWordAt(g, 6 * n, (uint32_t)st.st_size);
    PutLongAt(g, 6 * n + m, (uint32_t)st.st_atime);
    PutLongAt(g, 6 * n + 2 * m, (uint32_t)st.st_mtime);
    PutLongAt(g, 6 * n + 3 * m, (uint32_t)st.st_ctime);
}

void Lseek(const Geometry &g)
{
    int stream = SignedWord(g, 2);
    int32_t offset = (int32_t)ReadValue(At(g, (uint32_t)(3 * g.n)), g.longBits);
    int origin = (int)ReadValue(At(g, (uint32_t)(3 * g.n + g.m)), g.intBits);
    long result;
    int err = 0;
    int fd = ios_get_host_file_descr(stream, IOS_FSS);
    if (fd < 0) {
        result = -1;
        err = EBADF;
    } else {
        errno = 0;
        result = (long)fss_host.lseek(fd, (off_t)offset, fss_translate_whence(origin));
        err = result < 0 ? errno : 0;
    }
    if (Logs(result < 0))
        Xprintf("FSS: lseek(%d, %d, %d); retval=%ld errno=%d\n", stream, offset, origin, result, err);
    Reply(g, (uint32_t)(3 * g.n + g.m), (int)result, err);
    PutLongAt(g, (uint32_t)(3 * g.n), (uint32_t)result);
}

void Getcwd(const Geometry &g)
{
    int err = 0;
    std::string dir;
    bool known = fss_getcwd(&dir, &err);
    uint32_t room = (uint32_t)(g.n + 255);
    int result = known ? 1 : 0;
    if (known && dir.size() + 1 > room) {
        // The target's buffer has no room for it.
        known = false;
        result = -1;
        err = ERANGE;
    }
    if (Logs(!known)) {
        Xprintf("FSS: getcwd()=\"%s\"; errno=%d\n", known ? dir.c_str() : "", err);
    }
    Cache(g.buffer, (uint32_t)(3 * g.n) + (known ? (uint32_t)dir.size() + 1 : 0), 1, 1);
    PutWordAt(g, 0, REPLY_DONE);
    PutWordAt(g, (uint32_t)g.n, (uint32_t)result);
    PutWordAt(g, (uint32_t)(2 * g.n), (uint32_t)fss_translate_errno(err));
    if (!known)
        return;
    for (size_t i = 0; i <= dir.size(); i++)
        PutByte(At(g, (uint32_t)(3 * g.n + i)), (unsigned char)dir.c_str()[i]);
}

void Chdir(const Geometry &g, uint32_t size)
{
    std::string name = TrailingName(g, size, (uint32_t)(2 * g.n));
    int err = 0;
    std::string used;
    int r = fss_chdir(name.c_str(), &used, &err);
    if (Logs(r != 0)) {
        const char *root = ios_get_root_directory();
        if (root)
            Xprintf("FSS: chdir root(%s) dest(%s)\n", root, name.c_str());
        Xprintf("FSS: chdir(%s); retval=%d, errno=%d\n", used.c_str(), r, err);
    }
    Reply(g, (uint32_t)(3 * g.n), r, err);
}

void Access(const Geometry &g, uint32_t size)
{
    int mode = (int)Word(g, 2);
    std::string name = TrailingName(g, size, (uint32_t)(3 * g.n));
    int host = mode == 0 ? F_OK : mode & (X_OK | W_OK | R_OK);
    int err = 0;
    int r = fss_access(name.c_str(), host, &err);
    if (Logs(r != 0))
        Xprintf("FSS: access(%s,%d); host-mode=%d retval=%d errno=%d\n", name.c_str(), mode, host, r, err);
    Reply(g, (uint32_t)(3 * g.n), r, err);
}

// A name of length units at a target address, one character per unit.
bool TargetName(const Geometry &g, uint32_t address, uint32_t length, std::string *out, int *err)
{
    ADRT first;
    if (!TargetRange(g, address, length, &first)) {
        *err = EFAULT;
        return false;
    }
    try {
        out->reserve(length);
    } catch (const std::bad_alloc &) {
        *err = ENOMEM;
        return false;
    }
    if (length > 0)
        Cache(first, length, 0, 0);
    for (uint32_t k = 0; k < length; k++) {
        char c = (char)GetByte(AdrtAddOffset(first, (int32_t)k));
        if (!c)
            break;
        *out += c;
    }
    return true;
}

void Rename(const Geometry &g, uint32_t size)
{
    uint32_t oldAdr = Word(g, 2), oldLen = Word(g, 3), newAdr = Word(g, 4), newLen = Word(g, 5);
    std::string from, to;
    int err = 0, r = -1;
    bool ok = TargetName(g, oldAdr, oldLen, &from, &err) && TargetName(g, newAdr, newLen, &to, &err);
    Cache(g.buffer, size, 0, 0);
    if (ok)
        r = fss_rename(from.c_str(), to.c_str(), &err);
    if (Logs(r != 0))
        Xprintf("FSS: rename(%s,%s); retval=%d errno=%d\n", from.c_str(), to.c_str(), r, err);
    Reply(g, (uint32_t)(3 * g.n), r, err);
}

void Insize(const Geometry &g)
{
    int stream = SignedWord(g, 2);
    long bytes = fss_keyboard_bytes(ios_get_terminal(stream, IOS_FSS));
    int result = bytes == -1 ? -1 : 0;
    int err = bytes == -1 ? EBADF : 0;
    if (Logs(result < 0))
        Xprintf("FSS: %ld = insize(%d); errno=%d \n", bytes, stream, err);
    PutLongAt(g, (uint32_t)(3 * g.n), (uint32_t)bytes);
    PutWordAt(g, (uint32_t)g.n, (uint32_t)result);
    PutWordAt(g, (uint32_t)(2 * g.n), (uint32_t)fss_translate_errno(err));
}

// The fewest units a request of the call needs: the header, the words it
// reads and, for a trailing name, at least the name's NUL. 0 for an unknown
// call.
uint32_t MinimumSize(const Geometry &g, uint32_t callId)
{
    uint32_t n = (uint32_t)g.n, m = (uint32_t)g.m;
    switch (callId) {
    case 1: return 3 * n + 1;   // flags, name
    case 2: return 3 * n;       // stream
    case 3: return 2 * n + 1;   // name
    case 4: return 4 * n;       // stream, count
    case 5: return 5 * n;       // stream, count, address
    case 6: return 3 * n;       // stream, data (maybe none)
    case 7: return 5 * n;       // stream, count, address
    case 8: return 2 * n + 1;   // name
    case 9: return 4 * n + m;   // stream, long offset, origin
    case 10: return 2 * n;      // nothing
    case 11: return 2 * n + 1;  // name
    case 12: return 3 * n + 1;  // mode, name
    case 13: return 6 * n;      // two addresses and lengths
    case 14: return 3 * n;      // stream
    default: return 0;
    }
}

void Dispatch(const Geometry &g, uint32_t size, uint32_t callId)
{
    if (size < MinimumSize(g, callId)) {
        // Its arguments would be read from behind the request, from what an
        // earlier reply left there.
        Xprintf("FSS failure: Illegal size of request buffer: %d\n", (int)size);
        Fail(g, EINVAL);
        return;
    }
    switch (callId) {
    case 1: Open(g, size); break;
    case 2: Close(g); break;
    case 3: Unlink(g, size); break;
    case 4:
    case 5: Read(g, callId); break;
    case 6:
    case 7: Write(g, size, callId); break;
    case 8: Stat(g, size); break;
    case 9: Lseek(g); break;
    case 10: Getcwd(g); break;
    case 11: Chdir(g, size); break;
    case 12: Access(g, size); break;
    case 13: Rename(g, size); break;
    case 14: Insize(g); break;
    default:
        Xprintf("FSS faillure: Illegal call_id: %d\n", (int)callId);
        Fail(g, ENOSYS);
        break;
    }
}

// Halt servicing suspended and the block cache set for the whole service;
// both undone on every way out.
struct Service {
    Service() { suspend_halt_request_servicing(0); }
    ~Service()
    {
        mem_delete_last_data_block_from_cache();
        mem_flush_cache();
        resume_halt_request_servicing(0);
    }
};

}  // namespace

int fss_translate_errno(int host)
{
    static const struct {
        int host;
        int target;
    } table[] = {
        {0, 0},        {EPERM, 1},   {ENOENT, 2},   {EINTR, 3},         {EIO, 4},     {EBADF, 5},
        {EAGAIN, 6},   {ENOMEM, 7},  {EACCES, 8},   {EFAULT, 9},        {EEXIST, 10}, {ENOTDIR, 11},
        {EISDIR, 12},  {EINVAL, 13}, {ENFILE, 14},  {EMFILE, 15},       {ETXTBSY, 16}, {ENOSPC, 17},
        {ESPIPE, 18},  {EROFS, 19},  {EPIPE, 20},   {ERANGE, 24},       {ENAMETOOLONG, 22},
        {ELOOP, 21},
    };
    for (const auto &e : table)
        if (e.host == host)
            return e.target;
    if (vfFssLogError)
        Xprintf("FSS: Can't convert host errno: %d to target errno\n", host);
    return -1;
}

int fss_translate_open_flags(int target)
{
    int mode = target & 3;
    return (mode >= 2 ? 2 : mode) | (target & 0xCF9C);
}

int fss_translate_whence(int target)
{
    return target >= 0 && target <= 2 ? target : -1;
}

int IsVioFssSupported(void) { return vfGdiKdiSymTabOk; }

void SetFssStatus(int enabled, int log_all, int log_error)
{
    SetBoolRes("fss_enabled", enabled);
    SetBoolRes("fss_log_all", log_all);
    SetBoolRes("fss_log_error", log_error);
    vfFssDisabled = !enabled;
    vfFssLogAll = log_all != 0;
    vfFssLogError = log_error != 0;
}

void ReloadFssAdmin(void)
{
    vAdrFssBuffer = vAdrFssBreak = ADRT_NONE;
    if (vfFssDisabled || !v)
        return;
    CloseAll();
    SymProcedure *pd = sym_search_function_by_name(v, "_fss_break");
    ADRT brk = pd ? AdrFPreamble(sym_function_start_address(pd))
                  : sym_get_code_label_address(v, "F_fss_break");
    if (brk == ADRT_NONE) {
        Xprintf("FSS not activated: can't find symbol: _fss_break\n");
        return;
    }
    vAdrFssBreak = brk;
    SER se{};
    if (sym_search_global(v, "_fss_buffer", &se) || sym_search_global_label(v, "F_fss_buffer", &se)) {
        vAdrFssBuffer = se.adr;
    } else {
        vAdrFssBreak = ADRT_NONE;
        Xprintf("FSS not activated: can't find symbol: _fss_buffer\n");
        return;
    }
    if (v->bpAdmin)
        bp_qpk_add_internal_breakpoint_at_ADRT(v->bpAdmin, vAdrFssBreak, "FSS");
    Xprintf("FSS activated, Log: %s, Error log: %s\n", vfFssLogAll ? "enabled" : "disabled",
            vfFssLogError ? "enabled" : "disabled");
    if (vfFssLogAll) {
        Xprintf("FSS: breakpoint at address: %s\n", SbFAdr(vAdrFssBreak));
        Xprintf("FSS: IO buffer  at address: %s\n", SbFAdr(vAdrFssBuffer));
    }
}

void ResetFss(void) { CloseAll(); }

void DoFss(int *cont)
{
    int c = 1;
    if (vAdrFssBuffer == ADRT_NONE) {
        if (cont)
            *cont = 1;
        return;
    }
    {
        Service service;
        try {
            RecoveryPoint rp;
            Geometry g = Geo();
            uint32_t size = Word(g, 0);
            uint32_t lowest = (uint32_t)(2 * g.n), highest = (uint32_t)(4 * g.n + 255);
            if (size < lowest || size > highest) {
                Xprintf("FSS failure: Illegal size of request buffer: %d\n", (int)size);
                // Word 1 still holds the call id: answer, or the target takes
                // it for the operation's result.
                Fail(g, EINVAL);
            } else {
                Cache(g.buffer, size, 0, 0);
                uint32_t callId = Word(g, 1);
                Dispatch(g, size, callId);
            }
        } catch (const QpkUnwind &) {
            // The instrument failed under the service: the target stays put.
            c = 0;
        } catch (const std::bad_alloc &) {
            // No memory for a name or a log line: the target is told, if the
            // reply can still be written.
            try {
                RecoveryPoint rp;
                Fail(Geo(), ENOMEM);
            } catch (const QpkUnwind &) {
                c = 0;
            }
        }
        // A halt or a Ctrl-C during the service keeps the target stopped; the
        // command loop acts on the Ctrl-C.
        if (halt_requested_and_clear_flag() || InterruptPending())
            c = 0;
    }
    if (cont)
        *cont = c;
}

void ReloadArgcvAdmin(void) {}

void DoArgcv(int *cont)
{
    if (cont)
        *cont = 1;
}
