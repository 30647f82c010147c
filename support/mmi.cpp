// Small-block allocator: pools of equal-sized elements and the size-class
// layer over them, with optional leak tracing.
//
// Physical layout (the word accounting stays in 4-byte words throughout):
// - A block is one malloc: the header, padded to 8 bytes, then the elements.
//   Element k starts at data + k * stride, where stride is alloc_size words
//   rounded up to 8 bytes, so every element is 8-byte aligned. Its word index
//   (what `free` and the chain words hold) is k * alloc_size, so units,
//   allocated and free count words exactly as if the elements were packed.
// - The free-chain words live in the first 8 bytes of a free element and are
//   read and written with memcpy.
// - While blocks carry a serial word it is the last 4 bytes of the class
//   size, behind the caller's bytes, so the block handed out is the element
//   (or malloc block) itself and keeps its alignment. The caller's size
//   locates the word, which is why mmi_delete needs nothing in front.
// - mmi_malloc keeps its size word in an 8-byte header, again for alignment.
#include "support/mmi.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// ---- pool layer ----------------------------------------------------------

pmm_callback_t pmm_err_fn;

void pmm_error(int code)
{
    if (pmm_err_fn != nullptr)
        pmm_err_fn(code);
}

constexpr size_t kDataOffset = (sizeof(pmm_block_t) + 7) & ~size_t{7};
static_assert(kDataOffset % 8 == 0, "elements must start 8-byte aligned");

uint32_t load_word(const unsigned char *p)
{
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

void store_word(unsigned char *p, uint32_t w)
{
    std::memcpy(p, &w, sizeof w);
}

size_t stride_of(const pmm_t *pool)
{
    return (static_cast<size_t>(pool->alloc_size) * 4 + 7) & ~size_t{7};
}

unsigned char *data_of(pmm_block_t *b)
{
    return reinterpret_cast<unsigned char *>(b) + kDataOffset;
}

unsigned char *element_at(const pmm_t *pool, pmm_block_t *b, unsigned word)
{
    return data_of(b) + static_cast<size_t>(word / pool->alloc_size) * stride_of(pool);
}

// A block of n elements chained in address order; null when n is unusable
// or memory is short.
pmm_block_t *new_block(const pmm_t *pool, int n, unsigned flags)
{
    if (n <= 0)
        return nullptr;
    const uint64_t units = static_cast<uint64_t>(n) * static_cast<unsigned>(pool->alloc_size);
    if (units >= PMM_END) // the end mark must stay out of range
        return nullptr;
    const size_t stride = stride_of(pool);
    void *mem = std::malloc(kDataOffset + static_cast<size_t>(n) * stride);
    if (mem == nullptr)
        return nullptr;
    pmm_block_t *b = new (mem) pmm_block_t{};
    b->next = nullptr;
    b->flags = flags | PMM_FIXED_SIZE;
    b->units = static_cast<unsigned>(units);
    b->allocated = 0;
    b->free = 0;
    unsigned char *e = data_of(b);
    const unsigned size = static_cast<unsigned>(pool->alloc_size);
    for (int k = 0; k < n; k++, e += stride) {
        store_word(e, k + 1 < n ? static_cast<unsigned>(k + 1) * size : PMM_END);
        store_word(e + 4, size);
    }
    return b;
}

enum class Release { freed, foreign, refused };

// Gives p back to its block. `refused` means p lies inside a block but is no
// element start (or the block has nothing allocated): it must not reach free().
Release pool_release(pmm_t *pool, void *p)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    const size_t stride = stride_of(pool);
    const unsigned size = static_cast<unsigned>(pool->alloc_size);
    for (pmm_block_t **link = &pool->blocks; *link != nullptr; link = &(*link)->next) {
        pmm_block_t *b = *link;
        const uintptr_t start = reinterpret_cast<uintptr_t>(b);
        const uintptr_t data = reinterpret_cast<uintptr_t>(data_of(b));
        const uintptr_t end = data + static_cast<uintptr_t>(b->units / size) * stride;
        if (a < start || a >= end)
            continue;
        if (a < data || (a - data) % stride != 0 || b->allocated < size) {
            pmm_error(0);
            return Release::refused;
        }
        const unsigned word = static_cast<unsigned>((a - data) / stride) * size;
        unsigned char *e = static_cast<unsigned char *>(p);
        store_word(e, b->free);
        store_word(e + 4, size);
        b->free = word;
        b->allocated -= size;
        if (b->allocated == 0 && (b->flags & PMM_DEL_EMPTY) != 0) {
            *link = b->next;
            std::free(b);
        }
        return Release::freed;
    }
    return Release::foreign;
}

} // namespace

pmm_t *pmm_new(unsigned size, int initial, int oflow)
{
    pmm_t *pool = static_cast<pmm_t *>(std::malloc(sizeof(pmm_t)));
    if (pool == nullptr) {
        pmm_error(2);
        return nullptr;
    }
    const uint64_t words = (static_cast<uint64_t>(size) + 3) / 4;
    pool->alloc_size = words < 2 ? 2 : static_cast<int>(words);
    pool->oflow = oflow;
    pool->blocks = initial > 0 ? new_block(pool, initial, 0) : nullptr;
    return pool;
}

int pmm_delete(pmm_t *pool)
{
    if (pool == nullptr)
        return -1;
    for (pmm_block_t *b = pool->blocks; b != nullptr;) {
        pmm_block_t *next = b->next;
        std::free(b);
        b = next;
    }
    std::free(pool);
    return 0;
}

void *pmm_alloc(pmm_t *pool)
{
    if (pool == nullptr) {
        pmm_error(4);
        return nullptr;
    }
    const unsigned size = static_cast<unsigned>(pool->alloc_size);
    for (bool grown = false;; grown = true) {
        for (pmm_block_t *b = pool->blocks; b != nullptr; b = b->next) {
            if (b->free >= b->units)
                continue;
            unsigned char *e = element_at(pool, b, b->free);
            if (load_word(e + 4) != size) {
                pmm_error(0);
                continue;
            }
            b->free = load_word(e);
            b->allocated += size;
            return e;
        }
        if (grown)
            return nullptr;
        if (pool->oflow <= 0) {
            pmm_error(3);
            return nullptr;
        }
        pmm_block_t *b = new_block(pool, pool->oflow, PMM_DEL_EMPTY);
        if (b == nullptr) {
            pmm_error(1);
            return nullptr;
        }
        b->next = pool->blocks;
        pool->blocks = b;
    }
}

void *pmm_alloc0(pmm_t *pool)
{
    void *p = pmm_alloc(pool);
    if (p != nullptr)
        std::memset(p, 0, static_cast<size_t>(pool->alloc_size) * 4);
    return p;
}

int pmm_free(pmm_t *pool, void *p)
{
    if (pool == nullptr) {
        pmm_error(4);
        return -1;
    }
    return pool_release(pool, p) == Release::freed ? 0 : -1;
}

pmm_t *pmm_oflow_elements(pmm_t *pool, int n)
{
    if (pool != nullptr && n > 0 && n > pool->oflow)
        pool->oflow = n;
    return pool;
}

pmm_callback_t pmm_callback(pmm_callback_t fn)
{
    pmm_err_fn = fn;
    return fn;
}

void pmm_dump(pmm_t *pool, FILE *f, int all)
{
    if (f == nullptr)
        f = stdout;
    if (pool == nullptr) {
        std::fputs("PMM_NO_POOL\n", f);
        return;
    }
    if (all) {
        std::fprintf(f, "alloc_size: %ld\n", static_cast<long>(pool->alloc_size));
        std::fprintf(f, "oflow     : %ld\n", static_cast<long>(pool->oflow));
        if (pool->blocks == nullptr)
            std::fputs("block     : NULL\n", f);
    }
    long in_use = 0, blocks = 0;
    for (pmm_block_t *b = pool->blocks; b != nullptr; b = b->next) {
        in_use += static_cast<long>(b->allocated / static_cast<unsigned>(pool->alloc_size));
        blocks++;
        if (!all)
            continue;
        std::fprintf(f, "block     : del_empty  %d\n", (b->flags & PMM_DEL_EMPTY) ? 1 : 0);
        std::fprintf(f, "            fixed_size %d\n", (b->flags & PMM_FIXED_SIZE) ? 1 : 0);
        std::fprintf(f, "            units      %ld\n", static_cast<long>(b->units));
        std::fprintf(f, "            allocated  %ld\n", static_cast<long>(b->allocated));
        std::fprintf(f, "            free       %ld\n", static_cast<long>(b->free));
    }
    std::fprintf(f, "Allocated %5ld (in %ld blocks)\n", in_use, blocks);
}

// ---- size-class layer ----------------------------------------------------

namespace {

mmi_callback_t mmi_err_fn;

void mmi_error(int code)
{
    if (mmi_err_fn != nullptr)
        mmi_err_fn(code);
}

constexpr int kBuckets = 511;
mmi_class_t *buckets[kBuckets];
bool buckets_set; // mmi_pool or a row of mmi_init ran; never reset

int min_class = INT_MAX;
int max_class = INT_MIN;

// Leak tracing. `framed` says blocks carry the serial word; it is set with
// tracing and kept when a failed bitmap growth stops the tracing, so every
// block is freed in the layout it was made in.
constexpr uint32_t kFirstCapacity = 20000;
constexpr uint64_t kMaxCapacity = uint64_t{1} << 31;
constexpr uint32_t kNoSerial = 0xFFFFFFFFu; // never issued
uint32_t leak_capacity;
uint32_t *leak_bitmap;
uint32_t next_serial;
bool tracing;
bool trace_all = true;
bool framed;

constexpr size_t kMallocHeader = 8; // size word plus padding

// The class size of a request; false when it does not fit an int.
bool class_size(int size, int *out)
{
    int64_t c = size <= 8 ? 8 : (static_cast<int64_t>(size) + 3) & ~int64_t{3};
    if (framed)
        c += 4;
    if (c > INT_MAX)
        return false;
    *out = static_cast<int>(c);
    return true;
}

mmi_class_t *lookup(int c)
{
    for (mmi_class_t *cls = buckets[c % kBuckets]; cls != nullptr; cls = cls->next)
        if (cls->size == c)
            return cls;
    return nullptr;
}

void drop_bitmap()
{
    std::free(leak_bitmap);
    leak_bitmap = nullptr;
    leak_capacity = 0;
}

// Makes the bitmap hold serial s; on failure tracing stops.
bool cover_serial(uint32_t s)
{
    uint64_t cap = leak_capacity != 0 ? uint64_t{leak_capacity} * 2 : kFirstCapacity;
    while (cap <= s)
        cap *= 2;
    uint32_t *bitmap = nullptr;
    if (cap <= kMaxCapacity)
        bitmap = static_cast<uint32_t *>(std::calloc(cap / 4, sizeof(uint32_t)));
    if (bitmap == nullptr) {
        drop_bitmap();
        tracing = false;
        return false;
    }
    if (leak_bitmap != nullptr)
        std::memcpy(bitmap, leak_bitmap, leak_capacity / 4 * sizeof(uint32_t));
    std::free(leak_bitmap);
    leak_bitmap = bitmap;
    leak_capacity = static_cast<uint32_t>(cap);
    return true;
}

uint32_t issue_serial()
{
    const uint32_t s = next_serial;
    if (s >= leak_capacity && !cover_serial(s))
        return kNoSerial;
    leak_bitmap[s / 4] |= 1u << (s % 4);
    next_serial++;
    return s;
}

void retire_serial(uint32_t s)
{
    if (s >= next_serial || s >= leak_capacity) {
        mmi_error(3);
        return;
    }
    const uint32_t bit = 1u << (s % 4);
    if (leak_bitmap[s / 4] & bit)
        leak_bitmap[s / 4] &= ~bit;
    else
        mmi_error(4);
}

void start_tracing()
{
    tracing = true;
    framed = true;
}

} // namespace

void *mmi_new(int size)
{
    if (size < 0) {
        mmi_error(2);
        return nullptr;
    }
    int c;
    if (!class_size(size, &c)) {
        mmi_error(1);
        return nullptr;
    }
    mmi_class_t *cls = lookup(c);
    void *p = cls != nullptr ? pmm_alloc(cls->pool) : std::malloc(static_cast<size_t>(c));
    if (p == nullptr) {
        mmi_error(1);
        return nullptr;
    }
    if (c < min_class)
        min_class = c;
    if (c > max_class)
        max_class = c;
    if (framed) {
        const uint32_t s = tracing && (cls != nullptr || trace_all) ? issue_serial() : kNoSerial;
        store_word(static_cast<unsigned char *>(p) + c - 4, s);
    }
    return p;
}

void *mmi_new0(int size)
{
    void *p = mmi_new(size);
    if (p != nullptr)
        std::memset(p, 0, static_cast<size_t>(size));
    return p;
}

int mmi_delete(void *block, int size)
{
    if (block == nullptr || size <= 0) {
        mmi_error(2);
        return -1;
    }
    int c;
    if (!class_size(size, &c) || c < min_class || c > max_class) {
        mmi_error(5);
        return -1;
    }
    mmi_class_t *cls = lookup(c);
    if (framed && tracing && (trace_all || cls != nullptr))
        retire_serial(load_word(static_cast<unsigned char *>(block) + c - 4));
    if (cls != nullptr) {
        switch (pool_release(cls->pool, block)) {
        case Release::freed:
            return 0;
        case Release::refused:
            return -1;
        case Release::foreign: // made before the class had its pool
            break;
        }
    }
    std::free(block);
    return 0;
}

namespace {

void *malloc_with_header(int size, bool zero)
{
    if (size < 0) {
        mmi_error(2);
        return nullptr;
    }
    int c;
    if (!class_size(size, &c) || c > INT_MAX - static_cast<int>(kMallocHeader)) {
        mmi_error(1);
        return nullptr;
    }
    const int n = c + static_cast<int>(kMallocHeader);
    unsigned char *p = static_cast<unsigned char *>(mmi_new(n));
    if (p == nullptr)
        return nullptr;
    if (zero)
        std::memset(p, 0, static_cast<size_t>(n));
    store_word(p, static_cast<uint32_t>(n));
    return p + kMallocHeader;
}

} // namespace

void *mmi_malloc(int size)
{
    return malloc_with_header(size, false);
}

void *mmi_malloc0(int size)
{
    return malloc_with_header(size, true);
}

int mmi_free(void *p)
{
    if (p == nullptr) {
        mmi_error(2);
        return -1;
    }
    unsigned char *base = static_cast<unsigned char *>(p) - kMallocHeader;
    return mmi_delete(base, static_cast<int>(load_word(base)));
}

int mmi_pool(int size, int initial, int oflow)
{
    if (!buckets_set) {
        std::memset(buckets, 0, sizeof buckets);
        buckets_set = true;
    }
    int c;
    if (size < 0 || !class_size(size, &c)) {
        mmi_error(2);
        return -1;
    }
    if (mmi_class_t *cls = lookup(c)) {
        pmm_oflow_elements(cls->pool, oflow);
        return 0;
    }
    mmi_class_t *cls = static_cast<mmi_class_t *>(std::malloc(sizeof(mmi_class_t)));
    if (cls == nullptr) {
        mmi_error(1);
        return 0;
    }
    cls->pool = pmm_new(static_cast<unsigned>(c), initial, oflow);
    if (cls->pool == nullptr) {
        std::free(cls);
        mmi_error(1);
        return 0;
    }
    cls->flags = 0;
    cls->size = c;
    cls->next = buckets[c % kBuckets];
    buckets[c % kBuckets] = cls;
    return 0;
}

int mmi_init(short count, const mmi_init_t *table)
{
    for (int i = 0; table != nullptr && i < count; i++)
        mmi_pool(table[i].size, table[i].initial, table[i].oflow);
    return 0;
}

int mmi_dispose()
{
    for (mmi_class_t *&head : buckets) {
        while (head != nullptr) {
            mmi_class_t *next = head->next;
            pmm_delete(head->pool);
            std::free(head);
            head = next;
        }
    }
    return 0;
}

FILE *mmi_dump(FILE *f)
{
    FILE *out = f != nullptr ? f : stdout;
    for (mmi_class_t *head : buckets) {
        for (mmi_class_t *cls = head; cls != nullptr; cls = cls->next) {
            std::fprintf(out, "MMI Size: %5ld  ", static_cast<long>(cls->size) - (framed ? 4 : 0));
            pmm_dump(cls->pool, out, 0);
        }
    }
    return f;
}

mmi_callback_t mmi_callback(mmi_callback_t fn)
{
    mmi_err_fn = fn;
    return fn;
}

void mmi_check()
{
    if (buckets_set) {
        std::fputs("*** Call mmi_leak() before mmi_pool() or mmi_init() ***\n", stderr);
        return;
    }
    if (leak_capacity != 0)
        return;
    uint32_t *bitmap = static_cast<uint32_t *>(std::calloc(kFirstCapacity / 4, sizeof(uint32_t)));
    if (bitmap == nullptr)
        return;
    std::free(leak_bitmap);
    leak_bitmap = bitmap;
    leak_capacity = kFirstCapacity;
    start_tracing();
}

void mmi_leak_trace(int size, int on)
{
    if (!tracing)
        return;
    if (size == 0) {
        trace_all = on != 0;
        return;
    }
    trace_all = false;
    int c;
    if (!class_size(size, &c))
        return;
    if (mmi_class_t *cls = lookup(c)) {
        if (on)
            cls->flags |= MMI_TRACE_MARK;
        else
            cls->flags &= ~MMI_TRACE_MARK;
    }
}

void mmi_leak_put(const char *path)
{
    if (!tracing)
        return;
    FILE *f = path != nullptr ? std::fopen(path, "w") : nullptr;
    if (f == nullptr) {
        std::fputs("**** Cannot write leak file ****\n", stderr);
        return;
    }
    const uint32_t cap = leak_capacity;
    const size_t words = cap / 4;
    bool ok = std::fwrite(&cap, sizeof cap, 1, f) == 1;
    if (words != 0 && std::fwrite(leak_bitmap, sizeof(uint32_t), words, f) != words)
        ok = false;
    if (std::fclose(f) != 0) // buffered write errors show up here
        ok = false;
    if (!ok)
        std::fputs("**** Error writing leak file ****\n", stderr);
}

void mmi_leak_get(const char *path)
{
    FILE *f = path != nullptr ? std::fopen(path, "r") : nullptr;
    if (f == nullptr) {
        std::fputs("**** Cannot open leak file ****\n", stderr);
        return;
    }
    drop_bitmap();
    uint32_t cap = 0;
    if (std::fread(&cap, sizeof cap, 1, f) != 1)
        cap = 0;
    // Read in growing chunks: a damaged capacity word must not make us
    // allocate more than the file holds. A short file gives the bitmap of
    // the words it has (the bits behind them would be clear anyway).
    const size_t want = cap / 4;
    uint32_t *words = nullptr;
    size_t have = 0, room = 0;
    while (have < want) {
        if (have == room) {
            size_t grow = room != 0 ? room * 2 : 4096;
            if (grow > want)
                grow = want;
            void *bigger = std::realloc(words, grow * sizeof(uint32_t));
            if (bigger == nullptr)
                break;
            words = static_cast<uint32_t *>(bigger);
            room = grow;
        }
        const size_t asked = room - have;
        const size_t got = std::fread(words + have, sizeof(uint32_t), asked, f);
        have += got;
        if (got < asked)
            break;
    }
    std::fclose(f);
    if (have == 0) {
        std::free(words);
        words = nullptr;
        std::fputs("**** Error reading leak file ****\n", stderr);
    }
    leak_bitmap = words;
    leak_capacity = static_cast<uint32_t>(have * 4);
    start_tracing();
}
