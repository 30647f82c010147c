// Pointer vectors, string vectors, jvr_qsort and the two-vector lookup table.
//
// Record and slots come from mmi_new; the slot array of capacity c is given
// back with mmi_delete(items, c * sizeof(void *)). A vector of capacity 0
// has no slot array.
#include "support/vct.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "support/mmi.h"
#include "support/str.h"
#include "support/util.h"

namespace {

// Largest capacity whose byte count still fits the int that slot_bytes returns. With 8-byte
// pointers this is 268435455 slots, or 2147483640 bytes.
constexpr int64_t kMaxSlots = INT_MAX / static_cast<int>(sizeof(void *));
constexpr int64_t kMinStep = 32;

int slot_bytes(int64_t capacity)
{
    return static_cast<int>(capacity * static_cast<int64_t>(sizeof(void *)));
}

// Replaces the slot array by one of capacity n (n >= size), keeping the
// slots that fit; new slots are null. The vector is unchanged on failure.
bool set_capacity(vct_t *v, int64_t n)
{
    // Refusing n below size means no counted element is ever dropped, and the upper bound keeps
    // the cast in slot_bytes from overflowing.
    if (n < v->size || n > kMaxSlots)
        return false;
    void **items = nullptr;
    if (n > 0) {
        items = static_cast<void **>(mmi_new0(slot_bytes(n)));
        if (items == nullptr)
            return false;
        // The copy goes by capacity, not size, because vct_get can also read the slots past size.
        const int64_t keep = n < v->capacity ? n : v->capacity;
        if (keep > 0)
            std::memcpy(items, v->items, static_cast<size_t>(keep) * sizeof(void *));
    }
    // The old array must be given back with its old byte count, so this comes before capacity is
    // overwritten.
    if (v->items != nullptr)
        mmi_delete(v->items, slot_bytes(v->capacity));
    v->items = items;
    v->capacity = static_cast<int>(n);
    return true;
}

// Grows by whole steps of max(capacity, 32) until index i is a slot.
bool cover_index(vct_t *v, unsigned i)
{
    const int64_t cap = v->capacity;
    if (i < cap)
        return true;
    // The step is at least the current capacity, so repeated appends cost few reallocations.
    // Capacity 0 with i 0 gives 32; capacity 40 with i 100 gives step 40, add (60 / 40 + 1) * 40 =
    // 80, and a new capacity of 120.
    const int64_t step = cap > kMinStep ? cap : kMinStep;
    const int64_t add = ((static_cast<int64_t>(i) - cap) / step + 1) * step;
    return set_capacity(v, cap + add);
}

// Builds a str_t holding a copy of text. A cap of 0 asks str_new for exactly the length plus the
// terminator, and the length check keeps that sum within an int.
str_t *new_string(const char *text, int cap)
{
    const size_t len = std::strlen(text);
    if (len >= static_cast<size_t>(INT_MAX))
        return nullptr;
    str_t *s = str_new(cap != 0 ? cap : static_cast<int>(len) + 1);
    if (s != nullptr && str_addbin(s, text, static_cast<unsigned>(len)) != 0) {
        str_delete(s);
        return nullptr;
    }
    return s;
}

// The comparison of the running sort; saved and restored so that a
// comparison may itself sort.
int (*sort_cmp)(void *, void *);
int (*sort_scmp)(const char *, const char *);

// A template because the two comparison slots have different function types. The destructor puts
// the outer comparison back on every way out of the scope, and copying is disabled since a copy
// would restore the slot a second time.
template <typename Fn>
struct SortScope {
    Fn &slot;
    Fn saved;
    SortScope(Fn &s, Fn fn) : slot(s), saved(s) { slot = fn; }
    ~SortScope() { slot = saved; }
    SortScope(const SortScope &) = delete;
    SortScope &operator=(const SortScope &) = delete;
};

// jvr_qsort passes the addresses of slots, while the caller's comparison expects the elements,
// hence one dereference on each side.
int compare_slots(const void *a, const void *b)
{
    return sort_cmp(*static_cast<void *const *>(a), *static_cast<void *const *>(b));
}

// An element without text sorts as the empty text, so the caller's comparison never receives null.
const char *text_of(void *elem)
{
    const char *t = str(static_cast<str_t *>(elem));
    return t != nullptr ? t : "";
}

int compare_strings(const void *a, const void *b)
{
    return sort_scmp(text_of(*static_cast<void *const *>(a)), text_of(*static_cast<void *const *>(b)));
}

void swap_records(unsigned char *a, unsigned char *b, size_t width)
{
    if (a == b)
        return;
    for (size_t k = 0; k < width; k++) {
        const unsigned char t = a[k];
        a[k] = b[k];
        b[k] = t;
    }
}

} // namespace

// ---- pointer vectors -----------------------------------------------------

vct_t *vct_new(int n)
{
    vct_t *v = static_cast<vct_t *>(mmi_new(sizeof(vct_t)));
    if (v == nullptr)
        return nullptr;
    // set_capacity reads all three fields, so they need values before it runs.
    v->capacity = 0;
    v->size = 0;
    v->items = nullptr;
    if (n > 0 && !set_capacity(v, n)) {
        mmi_delete(v, sizeof(vct_t));
        return nullptr;
    }
    return v;
}

// Releases the slot array and the record but not the elements, which stay with whoever owns them.
int vct_delete(vct_t *v)
{
    if (v == nullptr)
        return -1;
    if (v->items != nullptr)
        mmi_delete(v->items, slot_bytes(v->capacity));
    mmi_delete(v, sizeof(vct_t));
    return 0;
}

// Calls destroy for each index below size, null elements included, so destroy must accept null if
// the vector can hold gaps.
int vct_delete_destruct(vct_t *v, void (*destroy)(void *))
{
    if (v == nullptr)
        return -1;
    for (int i = 0; destroy != nullptr && i < v->size; i++)
        destroy(v->items[i]);
    return vct_delete(v);
}

// Stores p without releasing what the slot held before. Storing past the end extends the vector:
// size 3 with i 7 gives size 8, and slots 3 to 6 hold the null that allocation and removal leave
// in spare slots.
int vct_set(vct_t *v, unsigned i, void *p)
{
    if (v == nullptr || !cover_index(v, i))
        return -1;
    v->items[i] = p;
    if (i >= static_cast<unsigned>(v->size))
        v->size = static_cast<int>(i) + 1;
    return 0;
}

int vct_append(vct_t *v, void *p)
{
    if (v == nullptr)
        return -1;
    return vct_set(v, static_cast<unsigned>(v->size), p);
}

// An index equal to size appends; a larger one is refused, so unlike vct_set this never creates a
// gap.
int vct_insert(vct_t *v, unsigned i, void *p)
{
    if (v == nullptr || i > static_cast<unsigned>(v->size))
        return -1;
    if (!cover_index(v, static_cast<unsigned>(v->size)))
        return -1;
    // The ranges overlap, so this has to be memmove. With size 5 and i 2, the three slots 2 to 4
    // move to 3 to 5.
    std::memmove(v->items + i + 1, v->items + i, (v->size - i) * sizeof(void *));
    v->items[i] = p;
    v->size++;
    return 0;
}

int vct_remove(vct_t *v, unsigned i)
{
    if (v == nullptr || i >= static_cast<unsigned>(v->size))
        return -1;
    std::memmove(v->items + i, v->items + i + 1, (v->size - i - 1) * sizeof(void *));
    // The vacated last slot must become null: vcts_delete walks the whole capacity and would
    // otherwise delete the string that was shifted down from it twice.
    v->items[--v->size] = nullptr;
    return 0;
}

int vct_remove_destruct(vct_t *v, unsigned i, void (*destroy)(void *))
{
    if (v != nullptr && i < static_cast<unsigned>(v->size) && destroy != nullptr)
        destroy(v->items[i]);
    return vct_remove(v, i);
}

// The bound is the capacity, not the size, so an index between the two reads a spare slot instead
// of being refused.
void *vct_get(vct_t *v, unsigned i)
{
    if (v == nullptr || i >= static_cast<unsigned>(v->capacity))
        return nullptr;
    return v->items[i];
}

int vct_size(vct_t *v)
{
    return v != nullptr ? v->size : 0;
}

int vct_grow(vct_t *v, int delta)
{
    // The delta is widened before negation, so INT_MIN does not overflow. A shrink must leave at
    // least one slot, and set_capacity also refuses to go below size: with capacity 32 and size
    // 10, -20 gives 12, while -25 would give 7 and fails.
    if (v == nullptr || (delta < 0 && -static_cast<int64_t>(delta) >= v->capacity))
        return -1;
    if (delta == 0)
        return 0;
    return set_capacity(v, static_cast<int64_t>(v->capacity) + delta) ? 0 : -1;
}

int vct_resize(vct_t *v, int n)
{
    if (v == nullptr)
        return -1;
    // Tested before the sign check, so asking a vector without slots for capacity 0 succeeds;
    // otherwise 0 is refused.
    if (n == v->capacity)
        return 0;
    if (n <= 0)
        return -1;
    return set_capacity(v, n) ? 0 : -1;
}

// Empties the vector but keeps its slot array for reuse, and does not release the elements. The
// result is null only for a null vector, which vct_copy and vct_pack use as their check of dst.
vct_t *vct_flush(vct_t *v)
{
    if (v == nullptr)
        return nullptr;
    for (int i = 0; i < v->size; i++)
        v->items[i] = nullptr;
    v->size = 0;
    return v;
}

vct_t *vct_copy(vct_t *dst, vct_t *src, void *(*map)(void *))
{
    if (vct_flush(dst) == nullptr)
        return nullptr;
    if (src == nullptr || src->capacity == 0)
        return dst;
    // Storing null at the last index of src's capacity makes dst at least that large, so both
    // branches below can write straight into its slots. It also raises the size for a moment,
    // which the assignment after the copy corrects. On failure dst comes back empty.
    if (vct_set(dst, static_cast<unsigned>(src->capacity) - 1, nullptr) != 0)
        return dst;
    if (map != nullptr) {
        // Unlike vct_pack, this hands null elements to map as well, because positions are
        // preserved.
        for (int i = 0; i < src->size; i++)
            dst->items[i] = map(src->items[i]);
    } else if (dst != src) {
        std::memcpy(dst->items, src->items, static_cast<size_t>(src->capacity) * sizeof(void *));
    }
    dst->size = src->size;
    return dst;
}

// Copies the non-null elements in order and closes the gaps: a, null, b becomes a, b. The map
// function never sees null.
vct_t *vct_pack(vct_t *dst, vct_t *src, void *(*map)(void *))
{
    if (vct_flush(dst) == nullptr)
        return nullptr;
    if (src == nullptr || src->capacity == 0)
        return dst;
    int count = 0;
    for (int i = 0; i < src->size; i++)
        if (src->items[i] != nullptr)
            count++;
    // Only a reservation, so its result can be ignored: vct_set grows the vector itself when
    // needed.
    vct_grow(dst, count);
    unsigned k = 0;
    for (int i = 0; i < src->size; i++) {
        void *e = src->items[i];
        if (e == nullptr)
            continue;
        if (vct_set(dst, k, map != nullptr ? map(e) : e) != 0)
            break;
        k++;
    }
    dst->size = static_cast<int>(k);
    return dst;
}

// Searches from the end, so the last of several equal pointers is found: a, b, a gives 2 for a.
// Searching for null finds the last empty slot below size.
int vct_find(vct_t *v, void *p)
{
    for (int i = vct_size(v) - 1; i >= 0; i--)
        if (v->items[i] == p)
            return i;
    return -1;
}

int vct_search(vct_t *v, void *key, int (*cmp)(void *elem, void *key))
{
    if (cmp == nullptr)
        return -1;
    for (int i = vct_size(v) - 1; i >= 0; i--)
        if (cmp(v->items[i], key) == 0)
            return i;
    return -1;
}

vct_t *vct_foreach(vct_t *v, void (*fn)(void *))
{
    // The size is read again on each pass, so elements that fn appends are visited too.
    for (int i = 0; fn != nullptr && i < vct_size(v); i++)
        fn(v->items[i]);
    return v;
}

void vct_sort(vct_t *v, int (*cmp)(void *a, void *b))
{
    if (v == nullptr || cmp == nullptr || v->size < 2)
        return;
    // Short vectors are sorted by direct exchange, without touching the shared sort_cmp. Equal
    // elements can change order: 2a, 2b, 1 becomes 1, 2b, 2a, since 2a trades places with 1.
    if (v->size <= 14) {
        for (int i = 0; i < v->size; i++)
            for (int j = i + 1; j < v->size; j++)
                if (cmp(v->items[i], v->items[j]) > 0) {
                    void *t = v->items[i];
                    v->items[i] = v->items[j];
                    v->items[j] = t;
                }
        return;
    }
    SortScope scope(sort_cmp, cmp);
    jvr_qsort(v->items, static_cast<unsigned>(v->size), sizeof(void *), compare_slots);
}

int jvr_qsort(void *base, unsigned n, unsigned width, int (*cmp)(const void *, const void *))
{
    if (base == nullptr || width == 0 || cmp == nullptr)
        return 0;
    unsigned char *b = static_cast<unsigned char *>(base);
    const size_t w = width;
    while (n > 1) {
        // The middle record becomes the pivot and waits at the front, so input that is already
        // sorted splits evenly.
        swap_records(b, b + static_cast<size_t>(n / 2) * w, w);
        unsigned last = 0;
        // Throughout the scan, records 1 to last are less than the pivot and those from last + 1
        // up to i are not. For 5 1 3 4 2 the pivot is 3; the scan leaves 3 1 2 4 5 with last 2,
        // and the swap after it gives 2 1 3 4 5.
        for (unsigned i = 1; i < n; i++)
            if (cmp(b + i * w, b) < 0) {
                last++;
                swap_records(b + last * w, b + i * w, w);
            }
        // The pivot now stands in its final place and belongs to neither side, so n shrinks on
        // each pass even when all records are equal.
        swap_records(b, b + last * w, w);
        // The two sides are sorted independently, so recursing into the
        // smaller one gives the same result with a bounded stack.
        unsigned char *right = b + (last + 1) * w;
        const unsigned nright = n - last - 1;
        // The side sorted by recursion has at most (n - 1) / 2 records; the other continues in
        // this loop.
        if (last < nright) {
            jvr_qsort(b, last, width, cmp);
            b = right;
            n = nright;
        } else {
            jvr_qsort(right, nright, width, cmp);
            n = last;
        }
    }
    return 0;
}

// ---- string vectors ------------------------------------------------------

int vcts_delete(vcts_t *v)
{
    if (v == nullptr)
        return -1;
    // Goes up to the capacity so that strings in slots past size are released too. This relies on
    // spare slots being null or holding a string of their own.
    for (int i = 0; i < v->capacity; i++)
        str_delete(static_cast<str_t *>(v->items[i]));
    return vct_delete(v);
}

int vcts_set(vcts_t *v, unsigned i, const char *text, int cap)
{
    if (v == nullptr || text == nullptr)
        return -1;
    // The new string is made before the old one is touched, so running out of memory leaves the
    // element as it was.
    str_t *s = new_string(text, cap);
    if (s == nullptr)
        return -1;
    if (i < static_cast<unsigned>(v->size)) {
        str_delete(static_cast<str_t *>(v->items[i]));
        v->items[i] = nullptr;
    }
    const int r = vct_set(v, i, s);
    if (r != 0)
        str_delete(s);
    return r;
}

int vcts_append(vcts_t *v, const char *text, int cap)
{
    if (v == nullptr)
        return -1;
    return vcts_set(v, static_cast<unsigned>(v->size), text, cap);
}

int vcts_insert(vcts_t *v, unsigned i, const char *text, int cap)
{
    if (v == nullptr || text == nullptr)
        return -1;
    str_t *s = new_string(text, cap);
    if (s == nullptr)
        return -1;
    const int r = vct_insert(v, i, s);
    if (r != 0)
        str_delete(s);
    return r;
}

int vcts_remove(vcts_t *v, unsigned i)
{
    // The string is fetched first because vct_remove overwrites its slot, and it is deleted only
    // once the removal has succeeded.
    str_t *s = i < static_cast<unsigned>(vct_size(v)) ? static_cast<str_t *>(v->items[i]) : nullptr;
    const int r = vct_remove(v, i);
    if (r == 0)
        str_delete(s);
    return r;
}

// The text returned belongs to the stored string, so it must not be used after that element is
// replaced or removed.
char *vcts_get(vcts_t *v, unsigned i)
{
    return str(static_cast<str_t *>(vct_get(v, i)));
}

// Splits text at sep into at most max pieces. With VCTS_PLAIN the pieces are pointers into text,
// which is modified and must outlive the vector; otherwise each piece is a str_t the vector owns.
// Splitting "a,b,,c," at "," gives a, b, an empty piece and c.
int vcts_splitstring(vct_t **out, char *text, const char *sep, unsigned max, int flags)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    if (text == nullptr || *text == '\0')
        return -1;
    if (sep == nullptr)
        sep = "\n";
    const size_t seplen = std::strlen(sep);
    const bool in_place = (flags & VCTS_PLAIN) != 0;
    // A limit too large for one slot array starts small and grows.
    vct_t *v = vct_new(max <= static_cast<unsigned>(kMaxSlots) ? static_cast<int>(max) : 0);
    // The loop writes terminators over the separators, so without VCTS_PLAIN it works on a copy.
    char *work = in_place ? text : strdup(text);
    if (v == nullptr || work == nullptr) {
        vct_delete(v);
        if (!in_place)
            std::free(work);
        return -1;
    }
    unsigned count = 0;
    bool failed = false;
    for (char *p = work; p != nullptr && count < max;) {
        // An empty separator never matches: it would split forever.
        char *q = seplen != 0 ? std::strstr(p, sep) : nullptr;
        char *next = nullptr;
        if (q != nullptr) {
            *q = '\0';
            next = q + seplen;
            if (*next == '\0')
                next = nullptr; // a trailing separator ends the text
        }
        void *piece = p;
        if (!in_place && (piece = new_string(p, 0)) == nullptr) {
            failed = true;
            break;
        }
        if (vct_set(v, count, piece) != 0) {
            if (!in_place)
                str_delete(static_cast<str_t *>(piece));
            failed = true;
            break;
        }
        count++;
        p = next;
    }
    if (!in_place)
        std::free(work);
    if (failed || count == 0) {
        if (in_place)
            vct_delete(v);
        else
            vcts_delete(v);
        return failed ? -1 : -2; // count 0 only when max is 0
    }
    *out = v;
    // Reaching max gives -2 even if the text ended exactly there, and the vector is still
    // delivered: four pieces give 4 with max 10 but -2 with max 4.
    return count == max ? -2 : static_cast<int>(count);
}

int vcts_joinstring(vct_t *v, const char *sep, char *dst, unsigned dst_len, int flags)
{
    if (sep == nullptr)
        sep = "\n";
    if (v == nullptr || dst == nullptr)
        return -1;
    const bool plain = (flags & VCTS_PLAIN) != 0;
    const size_t seplen = std::strlen(sep);
    if (dst_len > 0)
        dst[0] = '\0';
    int result = 0;
    size_t used = 0;
    for (int i = 0; i < v->size; i++) {
        const char *t = plain ? static_cast<const char *>(v->items[i]) : str(static_cast<str_t *>(v->items[i]));
        if (t == nullptr)
            t = "";
        const size_t len = std::strlen(t);
        // Elements go in whole or not at all, each followed by the separator, the last one
        // included. "ab" with "," counts 2 + 1 + 1 = 4, so it is refused at dst_len 4 and accepted
        // at 5. After a refusal dst keeps the elements already joined.
        if (used + len + seplen + 1 >= dst_len) {
            result = -2;
            break;
        }
        std::memcpy(dst + used, t, len);
        std::memcpy(dst + used + len, sep, seplen);
        used += len + seplen;
        dst[used] = '\0';
    }
    // The vector is released even when the result is -2, but not on the early return of -1. In
    // plain mode the texts themselves are left alone.
    if (flags & VCTS_DELETE) {
        if (plain)
            vct_delete(v);
        else
            vcts_delete(v);
    }
    return result;
}

void vcts_sort(vcts_t *v, int (*cmp)(const char *, const char *))
{
    if (v == nullptr || cmp == nullptr)
        return;
    SortScope scope(sort_scmp, cmp);
    jvr_qsort(v->items, static_cast<unsigned>(v->size), sizeof(void *), compare_strings);
}

vct_t *vcts_convert(vct_t *src, int mode, int free_src)
{
    if (src == nullptr)
        return nullptr;
    // Reserving src->size slots up front means the vct_set calls in the loop need no further
    // memory.
    vct_t *r = vct_new(src->size);
    if (r == nullptr)
        return nullptr;
    for (int i = 0; i < src->size; i++) {
        void *e = src->items[i];
        void *made = nullptr;
        if (mode == 1) {
            if (e != nullptr && (made = new_string(static_cast<const char *>(e), 0)) == nullptr) {
                vcts_delete(r);
                return nullptr;
            }
        } else if (free_src) {
            // The strings go with src, so the texts handed back are heap
            // copies (released with free) rather than pointers into them.
            if (e != nullptr && (made = strdup(str(static_cast<str_t *>(e)))) == nullptr) {
                vct_delete_destruct(r, [](void *p) { std::free(p); });
                return nullptr;
            }
        } else {
            // These pointers lead into the strings of src, so src must stay alive and unchanged
            // while the result is in use.
            made = str(static_cast<str_t *>(e));
        }
        vct_set(r, static_cast<unsigned>(i), made);
    }
    // Reached only on success, so a failed conversion leaves src whole. In mode 1 only the vector
    // goes; the plain texts it pointed to stay with the caller.
    if (free_src) {
        if (mode == 1)
            vct_delete(src);
        else
            vcts_delete(src);
    }
    return r;
}

vcts_t *vcts_dup(vcts_t *v)
{
    if (v == nullptr)
        return nullptr;
    vcts_t *r = vct_new(v->size);
    if (r == nullptr)
        return nullptr;
    for (int i = 0; i < v->size; i++) {
        str_t *s = static_cast<str_t *>(v->items[i]);
        str_t *copy = nullptr;
        if (s != nullptr) {
            const int len = str_len(s);
            copy = str_new(len + 1);
            if (copy == nullptr || str_addbin(copy, s->buf, static_cast<unsigned>(len)) != 0) {
                str_delete(copy);
                vcts_delete(r);
                return nullptr;
            }
        }
        vct_set(r, static_cast<unsigned>(i), copy);
    }
    return r;
}

// ---- lookup table --------------------------------------------------------

namespace {

// Here how selects the match: 0 compares pointers and finds the last one, 1 compares text exactly
// and 2 ignores case, both finding the first. Null entries are skipped in the text modes, and null
// data is accepted only with 0.
int index_by_data(vcts_hash_t *h, const void *data, int how)
{
    if (h == nullptr)
        return -1;
    if (how == 0)
        return vct_find(h->data, const_cast<void *>(data));
    if ((how != 1 && how != 2) || data == nullptr)
        return -1;
    const char *want = static_cast<const char *>(data);
    for (int i = 0; i < vct_size(h->data); i++) {
        const char *t = static_cast<const char *>(h->data->items[i]);
        if (t != nullptr && (how == 1 ? std::strcmp(t, want) : stricmp(t, want)) == 0)
            return i;
    }
    return -1;
}

} // namespace

// Adds one pair, creating the two vectors on first use, so both pointers must be null or valid
// beforehand. A key's index in keys is its data's index in data. Keys are not checked for
// duplicates; a lookup by key finds the latest.
int vcts_hash_init(vcts_hash_t *h, void *key, void *data)
{
    if (h == nullptr)
        return -1;
    if (h->keys == nullptr)
        h->keys = vct_new(20);
    if (h->data == nullptr)
        h->data = vct_new(20);
    if (h->keys == nullptr || h->data == nullptr || vct_append(h->keys, key) != 0) {
        // Vectors that are still empty are released and reset, so a failed first call leaves the
        // table as unused as before.
        if (vct_size(h->keys) == 0 && vct_size(h->data) == 0) {
            vct_delete(h->keys);
            vct_delete(h->data);
            h->keys = h->data = nullptr;
        }
        return -1;
    }
    const int r = vct_append(h->data, data);
    if (r != 0) // keep the two vectors in step
        vct_remove(h->keys, static_cast<unsigned>(h->keys->size) - 1);
    return r;
}

// A null result can mean that the key is absent or that null was stored for it.
void *vcts_hash_findbykey(vcts_hash_t *h, void *key)
{
    if (h == nullptr)
        return nullptr;
    const int i = vct_find(h->keys, key);
    return i < 0 ? nullptr : vct_get(h->data, static_cast<unsigned>(i));
}

void *vcts_hash_findbydata(vcts_hash_t *h, const void *data, int how)
{
    const int i = index_by_data(h, data, how);
    return i < 0 ? nullptr : vct_get(h->keys, static_cast<unsigned>(i));
}

vcts_hash_t *vcts_hash_deletebyindex(vcts_hash_t *h, unsigned i)
{
    if (h == nullptr || i >= static_cast<unsigned>(vct_size(h->data)))
        return h;
    vct_remove(h->keys, i);
    vct_remove(h->data, i);
    // When the last pair goes, both vectors are released and the pointers cleared, the state from
    // which vcts_hash_init starts afresh. The record h itself is not freed.
    if (vct_size(h->data) == 0) {
        vct_delete(h->keys);
        vct_delete(h->data);
        h->keys = h->data = nullptr;
    }
    return h;
}

vcts_hash_t *vcts_hash_deletebykey(vcts_hash_t *h, void *key)
{
    if (h == nullptr)
        return h;
    const int i = vct_find(h->keys, key);
    return i < 0 ? h : vcts_hash_deletebyindex(h, static_cast<unsigned>(i));
}

vcts_hash_t *vcts_hash_deletebydata(vcts_hash_t *h, const void *data, int how)
{
    const int i = index_by_data(h, data, how);
    return i < 0 ? h : vcts_hash_deletebyindex(h, static_cast<unsigned>(i));
}
