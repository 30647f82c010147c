// Small helpers the whole core calls: allocation, power, file age and size,
// comparisons under the search-case mode, bounded copies, field helpers and
// temporary files, and the opening of the user's files that never waits
// for a FIFO's other end.
#include "support/util.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/error.h"
#include "support/tok.h"

// Set by the interpreter's case switch; read by the name comparisons.
unsigned char vcaseMod = 0;

void *array_alloc(int count, int16_t size)
{
    if (count < 0 || size < 0)
        return nullptr;
    return std::calloc((size_t)count, (size_t)size);
}

void array_free(void *array)
{
    std::free(array);
}

void *array_halloc(int count, const int16_t *psize)
{
    if (psize == nullptr)
        return nullptr;
    return array_alloc(count, *psize);
}

void array_hfree(void *array)
{
    std::free(array);
}

uint32_t power(int base, int exponent)
{
    if (exponent == 0)
        return 1;
    if (base == 0)
        return 0;
    if (base == 1)
        return 1;
    uint32_t result = 1;
    for (int n = (int16_t)(uint16_t)(unsigned)exponent; n > 0; n--)
        result *= (uint32_t)base;
    return result;
}

long AgeFSb(const char *path)
{
    struct stat st;
    if (path == nullptr || stat(path, &st) != 0)
        return -1;
    return (long)st.st_mtime;
}

long CblFSb(const char *path)
{
    struct stat st;
    if (path == nullptr || stat(path, &st) != 0)
        return -1;
    return (long)st.st_size;
}

int FHdrCmp(const char *head, const char *text)
{
    if (head == nullptr || text == nullptr)
        return 0;
    const unsigned char m = vcaseMod;
    const unsigned char *h = reinterpret_cast<const unsigned char *>(head);
    const unsigned char *t = reinterpret_cast<const unsigned char *>(text);
    for (;; h++, t++) {
        if (*h == 0)
            return 1;
        if (*t == 0 || (*h | m) != (*t | m))
            return 0;
    }
}

int FSbCmp(const char *text1, const char *text2)
{
    if (text1 == nullptr || text2 == nullptr)
        return text1 == text2 ? 1 : 0;
    const unsigned char m = vcaseMod;
    const unsigned char *a = reinterpret_cast<const unsigned char *>(text1);
    const unsigned char *b = reinterpret_cast<const unsigned char *>(text2);
    // The first text's terminator is compared too (folded, it matches a
    // blank); the second text's end matches only the first's.
    for (;; a++, b++) {
        if (*b == 0)
            return *a == 0 ? 1 : 0;
        if ((*a | m) != (*b | m))
            return 0;
        if (*a == 0)
            return 1;
    }
}

int stricmp(const char *text1, const char *text2)
{
    if (text1 == nullptr || text2 == nullptr)
        return text1 == text2 ? 0 : (text1 == nullptr ? -1 : 1);
    const unsigned char *a = reinterpret_cast<const unsigned char *>(text1);
    const unsigned char *b = reinterpret_cast<const unsigned char *>(text2);
    for (;; a++, b++) {
        int ca = std::tolower(*a);
        int cb = std::tolower(*b);
        if (ca != cb)
            return (unsigned char)ca < (unsigned char)cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

char *SbFAlloc(const char *text)
{
    if (text == nullptr)
        return nullptr;
    size_t n = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(n));
    if (copy == nullptr)
        UError("Not enough space");
    std::memcpy(copy, text, n);
    return copy;
}

void safe_strcat(char *buffer, size_t size, const char *text)
{
    if (buffer == nullptr || text == nullptr)
        return;
    size_t old = strnlen(buffer, size);
    size_t add = std::strlen(text);
    if (old + add < size)
        std::memcpy(buffer + old, text, add + 1);
}

char *safe_strncpy(char *buffer, const char *text, size_t size)
{
    if (buffer == nullptr || size == 0)
        return buffer;
    // strncpy semantics: copy up to size - 1 bytes, pad the rest with zeros.
    size_t n = text != nullptr ? strnlen(text, size - 1) : 0;
    if (n > 0)
        std::memcpy(buffer, text, n);
    std::memset(buffer + n, 0, size - n);
    return buffer;
}

const char *SbNextField(const char *text, int *length, const char *seps)
{
    return tok_next_token(text, length, seps);
}

int FFieldInString(const char *field, const char *list, const char *seps)
{
    return tok_token_is_in_string(field, list, seps);
}

int FStringContainsNoField(const char *text, const char *seps)
{
    return tok_no_token_in_string(text, seps);
}

// Temporary names: the pid tag is written on first use; the letter counter
// (first position changes fastest) persists between calls.
enum { TN_LETTERS = 4 };
static char tn_tag[24];
static char tn_counter[TN_LETTERS + 1];
// Distinct counter values before the sequence repeats: 26 + 26^2 + 26^3 + 26^4.
static const long TN_NAMES = 26L + 26L * 26 + 26L * 26 * 26 + 26L * 26 * 26 * 26;

static void tn_step(void)
{
    for (int pos = 0; pos < TN_LETTERS; pos++) {
        char &c = tn_counter[pos];
        if (c == '\0') {
            c = 'a';
            return;
        }
        if (c != 'z') {
            c++;
            return;
        }
        c = 'a'; // carry into the next position; past the last it has wrapped
    }
}

char *tempname(const char *directory, const char *prefix, const char *suffix)
{
    if (prefix == nullptr || suffix == nullptr)
        return nullptr;
    if (tn_tag[0] == '\0')
        std::snprintf(tn_tag, sizeof tn_tag, "%lu", (unsigned long)getpid());
    const char *dir = directory != nullptr ? directory : "/tmp";
    size_t dlen = std::strlen(dir);
    const char *slash = (dlen > 0 && dir[dlen - 1] != '/') ? "/" : "";
    size_t cap = dlen + 1 + std::strlen(prefix) + std::strlen(tn_tag) + TN_LETTERS + std::strlen(suffix) + 1;
    char *name = static_cast<char *>(std::malloc(cap));
    if (name == nullptr)
        return nullptr;
    for (long tries = 0; tries < TN_NAMES; tries++) {
        tn_step();
        std::snprintf(name, cap, "%s%s%s%s%s%s", dir, slash, prefix, tn_tag, tn_counter, suffix);
        // Create it here, exclusively: a name someone else holds (file,
        // symbolic link, even a dangling one) fails with EEXIST.
        int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    std::free(name);
    return nullptr;
}

// --- Opening the user's files ---------------------------------------------------

namespace {

// One end of a FIFO behind a stdio stream. The descriptor stays
// non-blocking; a transfer that has to wait does so in poll, which a signal
// ends even where the handler asks for restarted calls (a blocking read or
// write would be restarted, and Ctrl-C could never end the wait).
struct FifoEnd {
    int fd;
    int pending;  // a byte read while looking for a writer, -1 for none
};

// false (errno EINTR) when a signal ended the wait.
bool fifo_wait(int fd, short events)
{
    pollfd p{fd, events, 0};
    return poll(&p, 1, -1) >= 0;
}

ssize_t fifo_read(void *cookie, char *buf, size_t size)
{
    FifoEnd *f = static_cast<FifoEnd *>(cookie);
    if (size == 0)
        return 0;
    if (f->pending >= 0) {
        buf[0] = static_cast<char>(f->pending);
        f->pending = -1;
        return 1;
    }
    for (;;) {
        ssize_t n = read(f->fd, buf, size);
        if (n >= 0 || errno != EAGAIN)
            return n;
        if (!fifo_wait(f->fd, POLLIN))
            return -1;
    }
}

// A count short of size is the stream's write error.
ssize_t fifo_write(void *cookie, const char *buf, size_t size)
{
    FifoEnd *f = static_cast<FifoEnd *>(cookie);
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(f->fd, buf + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EAGAIN && fifo_wait(f->fd, POLLOUT))
            continue;
        break;
    }
    return static_cast<ssize_t>(done);
}

int fifo_close(void *cookie)
{
    FifoEnd *f = static_cast<FifoEnd *>(cookie);
    int r = close(f->fd);
    delete f;
    return r;
}

void close_keeping_errno(int fd)
{
    int err = errno;
    close(fd);
    errno = err;
}

}  // namespace

int fopen_mode_flags(const char *mode)
{
    int flags;
    switch (mode ? mode[0] : 0) {
    case 'r': flags = O_RDONLY; break;
    case 'w': flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    case 'a': flags = O_WRONLY | O_CREAT | O_APPEND; break;
    default: return -1;
    }
    if (strchr(mode + 1, '+'))
        flags = (flags & ~O_ACCMODE) | O_RDWR;
    return flags;
}

FILE *fdopen_blocking(int fd, const char *mode)
{
    int fl = fcntl(fd, F_GETFL);
    FILE *fp = nullptr;
    if (fl >= 0 && fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) == 0)
        fp = fdopen(fd, mode);
    if (!fp)
        close_keeping_errno(fd);
    return fp;
}

FILE *fopen_no_wait(const char *path, const char *mode)
{
    int flags = fopen_mode_flags(mode);
    if (!path || flags < 0) {
        errno = EINVAL;
        return nullptr;
    }
    // A FIFO without a reader refuses a non-blocking open for writing
    // (ENXIO); one for reading succeeds and is looked at below.
    int fd = open(path, flags | O_NONBLOCK, 0666);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close_keeping_errno(fd);
        return nullptr;
    }
    if (!S_ISFIFO(st.st_mode))
        return fdopen_blocking(fd, mode);
    FILE *fp = nullptr;
    int pending = -1;
    if ((flags & O_ACCMODE) == O_RDONLY) {
        // No writer: nothing will ever come (a read gives the end at once),
        // so the missing peer fails the open as it does for writing. A
        // writer that waits in its own open counts already.
        unsigned char c;
        ssize_t n = read(fd, &c, 1);
        if (n == 0 || (n < 0 && errno != EAGAIN)) {
            if (n == 0)
                errno = ENXIO;
            close_keeping_errno(fd);
            return nullptr;
        }
        if (n == 1)
            pending = c;
    }
    FifoEnd *f = new (std::nothrow) FifoEnd{fd, pending};
    if (f)
        fp = fopencookie(f, mode, cookie_io_functions_t{fifo_read, fifo_write, nullptr, fifo_close});
    if (!fp) {
        if (!f)
            errno = ENOMEM;
        delete f;
        close_keeping_errno(fd);
    }
    return fp;
}
