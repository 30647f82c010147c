// The byte-stream library's channels and transfers: the channel table, the
// abortable wait slice, the read and write loops, the two-way copier with
// the transparent mode built on it, and the error texts. The back ends sit
// in emio_serial.cpp and emio_tcpip.cpp.
#include "instrument/emio.h"

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/compiler.h"
#include "support/ts.h"

emfile_t em_file[EM_CHANNELS];
int em_errno;
char em_errmsg[256];

static char em_syserr_text[32];
// The copier's monitor, only while emmpx runs.
static em_monitor_fn em_mpx_monitor;

static void em_message(const char *format, ...) QPK_PRINTF(1, 2);

static void em_message(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    vsnprintf(em_errmsg, sizeof em_errmsg, format, ap);
    va_end(ap);
    em_errno = EM_MESSAGE;
}

// The record of an open channel with a descriptor select can watch; null
// with the code set otherwise, so that no misuse reaches FD_SET or a slot.
static emfile_t *em_usable(int ch)
{
    if (ch < 0 || ch >= EM_CHANNELS || em_file[ch].kind == EM_FREE) {
        em_errno = EM_UNSUPPORTED;
        return nullptr;
    }
    emfile_t *f = &em_file[ch];
    if (f->fd < 0 || f->fd >= FD_SETSIZE) {
        em_errno = EM_COMMUNICATION;
        return nullptr;
    }
    return f;
}

// --- Waits -----------------------------------------------------------------------

int em_abort_check(void)
{
    int abort = 0;
    for (int ch = 0; ch < EM_CHANNELS; ch++)
        if (em_file[ch].kind != EM_FREE && em_file[ch].wait)
            abort |= em_file[ch].wait();
    return abort;
}

int em_wait_check(fd_set *readSet, fd_set *writeSet)
{
    if (em_abort_check()) {
        em_errno = EM_ABORTED;
        return -1;
    }
    struct timeval tv = {0, 50000};
    int n = select(FD_SETSIZE, readSet, writeSet, nullptr, &tv);
    if (n >= 0)
        return n;
    int err = errno;
    if (err == EINTR) {
        if (readSet)
            FD_ZERO(readSet);
        if (writeSet)
            FD_ZERO(writeSet);
        return 0;
    }
    em_message("select failed: %s", em_syserrstr(err));
    return -1;
}

// One slice on a single descriptor; 1 ready, 0 not, -1 failed.
static int em_wait_fd(int fd, int forWrite)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    int n = forWrite ? em_wait_check(nullptr, &set) : em_wait_check(&set, nullptr);
    if (n < 0)
        return -1;
    return FD_ISSET(fd, &set) ? 1 : 0;
}

// --- Channel set-up ------------------------------------------------------------------

int em_decimal_prefix(const char *text)
{
    long n = 0;
    for (const char *p = text; p && *p >= '0' && *p <= '9'; p++) {
        n = n * 10 + (*p - '0');
        if (n > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(n);
}

int em_classify(const char *path, const char *options)
{
    if (!path || !*path)
        return EM_SERIAL;
    if (!strcmp(path, " tty "))
        return EM_TTY;
    if (!strcmp(path, " server "))
        return EM_TCPIP;
    if (strchr(path, '/'))
        return EM_SERIAL;
    if (!options)
        options = "";
    char c = options[0];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return EM_TCPIP;
    // A telnet port, or a number no line speed can be.
    int n = em_decimal_prefix(options);
    if (n == 23 || (n > 2400 && n < 65536 && n % 1200 != 0))
        return EM_TCPIP;
    struct stat st;
    if (stat(path, &st) == 0 && !S_ISDIR(st.st_mode))
        return EM_SERIAL;
    return EM_TCPIP;
}

static void em_release(emfile_t *f)
{
    free(f->path);
    free(f->options);
    *f = emfile_t{};
    f->fd = -1;
}

int em_alloc_emfile(const char **path, const char **options, em_wait_fn wait)
{
    int ch = 0;
    while (ch < EM_CHANNELS && em_file[ch].kind != EM_FREE)
        ch++;
    if (ch == EM_CHANNELS) {
        em_errno = EM_NO_CHANNEL;
        return -1;
    }
    emfile_t *f = &em_file[ch];
    *f = emfile_t{};
    f->fd = -1;
    f->read = em_fd_read;
    f->write = em_fd_write;

    const char *p = path && *path ? *path : "";
    const char *o = options && *options ? *options : "";
    int kind = em_classify(p, o);
    if (!*p) {
        p = em_serial_nextport(1);
        if (!p)
            p = "";
    }
    if (!*o && kind == EM_SERIAL)
        o = "9600";
    else if (!*o && kind == EM_TCPIP)
        o = "23";

    f->kind = kind;
    switch (kind) {
    case EM_SERIAL:
        f->init = em_serial_init;
        f->deinit = em_serial_deinit;
        f->close = em_serial_close;
        break;
    case EM_TTY:
        f->init = em_tty_init;
        f->deinit = em_tty_deinit;
        f->close = em_tty_close;
        break;
    default:
        f->init = em_tcpip_init;
        f->deinit = em_tcpip_deinit;
        f->close = em_tcpip_close;
        break;
    }
    int code = 0;
    f->path = strdup(p);
    f->options = strdup(o);
    f->wait = wait;
    if (!f->path || !f->options)
        code = EM_NO_MEMORY;
    else if (f->init(ch) != 0)
        code = em_errno;
    if (code) {
        em_release(f);
        em_errno = code;
        return -1;
    }
    if (path)
        *path = f->path;
    if (options)
        *options = f->options;
    return ch;
}

int em_free_emfile(int ch)
{
    if (ch >= 0 && ch < EM_CHANNELS && em_file[ch].kind != EM_FREE) {
        if (em_file[ch].deinit)
            em_file[ch].deinit(ch);
        em_release(&em_file[ch]);
    }
    return ch;
}

int emopen(const char *path, const char *options, int serialFlags, em_wait_fn wait)
{
    int ch = em_alloc_emfile(&path, &options, wait);
    if (ch < 0)
        return -1;
    switch (em_file[ch].kind) {
    case EM_SERIAL:
        return em_serial_open(ch, path, options, serialFlags);
    case EM_TTY:
        return em_tty_open(ch);
    default:
        return em_tcpip_open(ch, path, options);
    }
}

void emclose(int ch)
{
    if (ch < 0 || ch >= EM_CHANNELS || em_file[ch].kind == EM_FREE)
        return;
    if (em_file[ch].close)
        em_file[ch].close(ch);
    em_free_emfile(ch);
}

int emdlink(int ch, int *kind, char **path, char **options)
{
    if (ch < 0 || ch >= EM_CHANNELS) {
        em_errno = EM_UNSUPPORTED;
        return -1;
    }
    if (kind)
        *kind = em_file[ch].kind;
    if (path)
        *path = em_file[ch].path;
    if (options)
        *options = em_file[ch].options;
    return 0;
}

// --- Transfers -------------------------------------------------------------------------

int em_fd_read(int ch, void *buf, int count)
{
    emfile_t *f = &em_file[ch];
    ssize_t n = ::read(f->fd, buf, static_cast<size_t>(count));
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return 0;
        em_errno = EM_COMMUNICATION;
        return -1;
    }
    // Nothing available is would-block here, so no bytes is the end of the
    // data: a closed connection, or a line or terminal that hung up.
    if (n == 0) {
        em_errno = f->peerClosed ? EM_PEER_CLOSED : EM_COMMUNICATION;
        return -1;
    }
    return static_cast<int>(n);
}

int em_fd_write(int ch, const void *buf, int count)
{
    emfile_t *f = &em_file[ch];
    ssize_t n = ::write(f->fd, buf, static_cast<size_t>(count));
    if (n >= 0)
        return static_cast<int>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    em_errno = errno == EPIPE && f->peerClosed ? EM_PEER_CLOSED : EM_COMMUNICATION;
    return -1;
}

int emread(int ch, void *buf, int count)
{
    emfile_t *f = em_usable(ch);
    if (!f)
        return -1;
    if (count <= 0)
        return 0;
    char *p = static_cast<char *>(buf);
    int sum = 0, last = 0;
    while (sum < count) {
        last = em_wait_fd(f->fd, 0);
        if (last < 0)
            break;
        if (last == 0)
            continue;
        last = f->read(ch, p + sum, count - sum);
        if (last < 0)
            break;
        sum += last;
    }
    return sum ? sum : last;
}

int emminread(int ch, void *buf, int maximum, int minimum)
{
    emfile_t *f = em_usable(ch);
    if (!f)
        return -1;
    if (maximum <= 0)
        return 0;
    char *p = static_cast<char *>(buf);
    int sum = 0, last = 0;
    do {
        if (sum < minimum) {
            last = em_wait_fd(f->fd, 0);
            if (last < 0)
                break;
            if (last == 0)
                continue;
        }
        last = f->read(ch, p + sum, maximum - sum);
        if (last < 0)
            break;
        sum += last;
    } while (sum < minimum && sum < maximum);
    return sum ? sum : last;
}

int emnbread(int ch, void *buf, int count)
{
    emfile_t *f = em_usable(ch);
    if (!f)
        return -1;
    if (count <= 0)
        return 0;
    return f->read(ch, buf, count);
}

int emtmread(int ch, void *buf, int count, int timeout)
{
    emfile_t *f = em_usable(ch);
    if (!f)
        return -1;
    ts_t deadline;
    if (ts_gettime(&deadline) < 0)
        return -1;
    if (count <= 0)
        return 0;
    deadline.seconds += timeout;
    char *p = static_cast<char *>(buf);
    int sum = 0, last = 0, timedOut = 0;
    while (sum < count) {
        last = em_wait_fd(f->fd, 0);
        if (last < 0)
            break;
        last = f->read(ch, p + sum, count - sum);
        if (last < 0)
            break;
        sum += last;
        if (timeout != 0 && ts_timeout(&deadline) != 0) {
            timedOut = 1;
            break;
        }
    }
    if (timedOut)
        em_errno = EM_TIMED_OUT;
    return sum ? sum : last;
}

int emwrite(int ch, const void *buf, int count)
{
    emfile_t *f = em_usable(ch);
    if (!f)
        return -1;
    if (count <= 0)
        return 0;
    const char *p = static_cast<const char *>(buf);
    int sum = 0, last = 0;
    while (sum < count) {
        last = em_wait_fd(f->fd, 1);
        if (last < 0)
            break;
        last = f->write(ch, p + sum, count - sum);
        if (last < 0)
            break;
        sum += last;
    }
    return sum ? sum : last;
}

// --- Two-way copier ------------------------------------------------------------------------

constexpr unsigned char EM_ETX = 0x03;
constexpr int EM_MPX_BUFFER = 1024;

// Bytes read from one channel that wait to be written to the other.
struct EmMpxBuffer {
    char data[EM_MPX_BUFFER];
    int pos; // next byte to write
    int end;
};

// Clears the monitor on every way out of emmpx.
struct EmMonitorScope {
    explicit EmMonitorScope(em_monitor_fn m) { em_mpx_monitor = m; }
    ~EmMonitorScope() { em_mpx_monitor = nullptr; }
};

// Writes what buf holds to channel to: 1 when the copy ends here, 0 to go
// on, -1 on failure. *stop is the stop character found so far (-1 none).
static int em_mpx_write(EmMpxBuffer *buf, const char *stops, int to, int direction, int *stop)
{
    int pending = buf->end - buf->pos;
    int foundNow = 0;
    if (stops && *stop < 0) {
        for (int i = 0; i < pending; i++) {
            unsigned char c = static_cast<unsigned char>(buf->data[buf->pos + i]);
            if (c != 0 && strchr(stops, c)) {
                pending = i;
                *stop = c;
                foundNow = 1;
                break;
            }
            if (c == EM_ETX) {
                pending = i + 1;
                break;
            }
        }
    }
    if (foundNow) {
        if (pending == 0)
            return 1;
        buf->end = buf->pos + pending;
    }
    int n = em_file[to].write(to, buf->data + buf->pos, pending);
    if (n < 0)
        return -1;
    if (em_mpx_monitor && n > 0)
        em_mpx_monitor(direction, buf->data + buf->pos, n);
    // A passed-on ETX is followed by a NUL: the ETX's place is written again.
    if (stops && n > 0 && static_cast<unsigned char>(buf->data[buf->pos + n - 1]) == EM_ETX) {
        n--;
        buf->data[buf->pos + n] = 0;
    }
    buf->pos += n;
    if (*stop >= 0 && buf->pos == buf->end)
        return 1;
    return 0;
}

// Fills an empty buffer from channel from: -1 on failure, else the count.
static int em_mpx_read(EmMpxBuffer *buf, int from)
{
    int n = em_file[from].read(from, buf->data, EM_MPX_BUFFER);
    if (n > 0)
        buf->end = n;
    return n;
}

int emmpx(int a, const char *stopsA, int b, const char *stopsB, em_monitor_fn monitor)
{
    emfile_t *fa = em_usable(a);
    emfile_t *fb = fa ? em_usable(b) : nullptr;
    if (!fa || !fb)
        return -1;
    EmMonitorScope scope(monitor);
    EmMpxBuffer ab, ba;
    ab.pos = ab.end = 0;
    ba.pos = ba.end = 0;
    int stop = -1;
    for (;;) {
        fd_set rs, ws;
        FD_ZERO(&rs);
        FD_ZERO(&ws);
        int readA = 0, readB = 0;
        if (ab.pos == ab.end) {
            ab.pos = ab.end = 0;
            FD_SET(fa->fd, &rs);
            readA = 1;
        } else {
            FD_SET(fb->fd, &ws);
        }
        if (ba.pos == ba.end) {
            ba.pos = ba.end = 0;
            FD_SET(fb->fd, &rs);
            readB = 1;
        } else {
            FD_SET(fa->fd, &ws);
        }
        if (em_wait_check(&rs, &ws) < 0)
            return -1;
        int writeB = !readA && FD_ISSET(fb->fd, &ws);
        int writeA = !readB && FD_ISSET(fa->fd, &ws);

        if (readA && FD_ISSET(fa->fd, &rs)) {
            int n = em_mpx_read(&ab, a);
            if (n < 0)
                return -1;
            if (n > 0)
                writeB = 1;
        }
        if (writeB) {
            int r = em_mpx_write(&ab, stopsA, b, 0, &stop);
            if (r < 0)
                return -1;
            if (r > 0)
                return stop;
        }
        if (readB && FD_ISSET(fb->fd, &rs)) {
            int n = em_mpx_read(&ba, b);
            if (n < 0)
                return -1;
            if (n > 0)
                writeA = 1;
        }
        if (writeA) {
            int r = em_mpx_write(&ba, stopsB, a, 1, &stop);
            if (r < 0)
                return -1;
            if (r > 0)
                return stop;
        }
    }
}

int emtrans(int ch, const char *stops)
{
    const char *path = " tty ";
    const char *options = "";
    int tty = em_alloc_emfile(&path, &options, nullptr);
    if (tty < 0)
        return -1;
    if (em_tty_open(tty) < 0)
        return -1;
    int r = emmpx(tty, stops, ch, nullptr, nullptr);
    emclose(tty);
    return r;
}

// --- Error texts ---------------------------------------------------------------------------

static const char *const em_texts[EM_LAST_CODE + 1] = {
    nullptr,
    "illegal or unsupported baudrate",
    "operation aborted",
    "connection closed by peer",
    "no more emio file descriptors",
    nullptr, // em_errmsg
    "can't get tty port attributes",
    "communication error",
    "not enough memory",
    "unsupported operation",
    "can't open port to execution environment",
    "illegal or unsupported port",
    "can't set tty port attributes",
    "read timed out",
    "can't get terminal attributes",
    "transparency mode requires a tty",
    "can't set terminal attributes",
    "PWTCP not installed",
    "unknown host name",
    "unknown TCP/IP service",
    "services database not available",
    "no more sockets available",
    "can't set socket in nonblocking mode",
    "can't set TCP NODELAY option",
    nullptr, // em_errmsg
    "WINSOCK version out of range",
    "WINSOCK version too old",
    "WINSOCK found but TCP/IP not enabled",
};

const char *emerrstr(void)
{
    if (em_errno >= 1 && em_errno <= EM_LAST_CODE)
        return em_texts[em_errno] ? em_texts[em_errno] : em_errmsg;
    snprintf(em_errmsg, sizeof em_errmsg, "emio error %d", em_errno);
    em_errno = EM_MESSAGE;
    return em_errmsg;
}

const char *em_syserrstr(int number)
{
    if (number > 0) {
        const char *text = strerrordesc_np(number);
        if (text)
            return text;
    }
    const char *text = em_tcpip_errstr();
    if (text)
        return text;
    snprintf(em_syserr_text, sizeof em_syserr_text, "error %d", number);
    return em_syserr_text;
}
