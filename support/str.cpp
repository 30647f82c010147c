// Growable byte strings over the size-class allocator.
//
// Growth: when length + n reaches the capacity c, the buffer is replaced by
// one of the smallest multiple of c (2c, 3c, ...) that exceeds length + n.
// A failed growth leaves the string as it was.
#include "support/str.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "support/mmi.h"

namespace {

constexpr int kMinCapacity = 10;

long length_of(const str_t *s)
{
    return static_cast<long>(s->end - s->buf);
}

// Makes room for n more bytes plus the terminator.
bool make_room(str_t *s, size_t n)
{
    const uint64_t len = static_cast<uint64_t>(length_of(s));
    const uint64_t c = static_cast<uint64_t>(s->capacity);
    if (len + n < c)
        return true;
    if (c == 0)
        return false;
    const uint64_t cap = ((len + n) / c + 1) * c;
    if (cap > INT_MAX)
        return false;
    char *buf = static_cast<char *>(mmi_new(static_cast<int>(cap)));
    if (buf == nullptr)
        return false;
    std::memcpy(buf, s->buf, len);
    mmi_delete(s->buf, s->capacity);
    s->buf = buf;
    s->end = buf + len;
    s->capacity = static_cast<int>(cap);
    return true;
}

// Appends n bytes; data may point into s's own buffer.
bool append(str_t *s, const void *data, size_t n)
{
    const char *src = static_cast<const char *>(data);
    const uintptr_t a = reinterpret_cast<uintptr_t>(src);
    const uintptr_t lo = reinterpret_cast<uintptr_t>(s->buf);
    const bool inside = a >= lo && a < lo + static_cast<uintptr_t>(s->capacity);
    const size_t offset = inside ? a - lo : 0;
    if (!make_room(s, n))
        return false;
    if (inside)
        src = s->buf + offset; // the buffer may have moved
    std::memmove(s->end, src, n);
    s->end += n;
    return true;
}

str_t *new_with_capacity(int64_t capacity)
{
    if (capacity < kMinCapacity)
        capacity = kMinCapacity;
    if (capacity > INT_MAX)
        return nullptr;
    str_t *s = static_cast<str_t *>(mmi_new(sizeof(str_t)));
    if (s == nullptr)
        return nullptr;
    s->buf = static_cast<char *>(mmi_new(static_cast<int>(capacity)));
    if (s->buf == nullptr) {
        mmi_delete(s, sizeof(str_t));
        return nullptr;
    }
    s->end = s->buf;
    s->capacity = static_cast<int>(capacity);
    return s;
}

} // namespace

str_t *str_new(int capacity)
{
    return new_with_capacity(capacity);
}

str_t *str_newset(const char *text)
{
    if (text == nullptr)
        return nullptr;
    const size_t len = std::strlen(text);
    const int64_t cap = static_cast<int64_t>((static_cast<uint64_t>(len) + 1 + 3) & ~uint64_t{3});
    str_t *s = new_with_capacity(cap);
    if (s != nullptr && !append(s, text, len)) {
        str_delete(s);
        return nullptr;
    }
    return s;
}

int str_delete(str_t *s)
{
    if (s == nullptr)
        return -1;
    if (s->buf != nullptr)
        mmi_delete(s->buf, s->capacity);
    mmi_delete(s, sizeof(str_t));
    return 0;
}

str_t *str_dup(str_t *s)
{
    if (s == nullptr || s->buf == nullptr || s->end < s->buf)
        return nullptr;
    const long len = length_of(s);
    str_t *d = new_with_capacity(len);
    if (d == nullptr)
        return nullptr;
    *s->end = '\0';
    if (!append(d, s->buf, static_cast<size_t>(len))) {
        str_delete(d);
        return nullptr;
    }
    return d;
}

int str_set(str_t *s, const char *text)
{
    if (s == nullptr || text == nullptr)
        return -1;
    const size_t len = std::strlen(text);
    s->end = s->buf;
    return append(s, text, len) ? 0 : -1;
}

int str_setstring(str_t *dst, str_t *src)
{
    if (dst == nullptr)
        return -1;
    if (src == dst) // emptying dst first would lose the text
        return 0;
    dst->end = dst->buf;
    if (src != nullptr && src->buf != nullptr) {
        *src->end = '\0';
        append(dst, src->buf, static_cast<size_t>(length_of(src)));
    }
    return 0;
}

int str_clear(str_t *s)
{
    if (s == nullptr)
        return -1;
    s->end = s->buf;
    return 0;
}

int str_reserve(str_t *s, unsigned n)
{
    if (s == nullptr)
        return -1;
    return make_room(s, n) ? 0 : -1;
}

int str_add(str_t *s, int c)
{
    if (s == nullptr)
        return -1;
    const char byte = static_cast<char>(c);
    return append(s, &byte, 1) ? 0 : -1;
}

int str_addstr(str_t *s, const char *text)
{
    if (s == nullptr || text == nullptr)
        return -1;
    return append(s, text, std::strlen(text)) ? 0 : -1;
}

int str_addstring(str_t *dst, str_t *src)
{
    if (dst == nullptr)
        return -1;
    if (src != nullptr && src->buf != nullptr) {
        *src->end = '\0';
        append(dst, src->buf, static_cast<size_t>(length_of(src)));
    }
    return 0;
}

int str_addbin(str_t *s, const void *data, unsigned n)
{
    if (s == nullptr || data == nullptr)
        return -1;
    return append(s, data, n) ? 0 : -1;
}

char *str(str_t *s)
{
    if (s == nullptr || s->buf == nullptr)
        return nullptr;
    *s->end = '\0';
    return s->buf;
}

int str_len(str_t *s)
{
    if (s == nullptr)
        return -1;
    return static_cast<int>(length_of(s));
}

int str_setlen(str_t *s, int n)
{
    if (s == nullptr || n < 0)
        return -1;
    const long len = length_of(s);
    if (n <= len) {
        s->end = s->buf + n;
        return 0;
    }
    const size_t pad = static_cast<size_t>(n - len);
    if (!make_room(s, pad))
        return -1;
    std::memset(s->end, ' ', pad);
    s->end += pad;
    return 0;
}
