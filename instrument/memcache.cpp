// The target memory block cache (see memcache.h). Pages are fetched on first
// touch, in read chunks; changed units stay in the cache until their page
// drops off the recent-pages list or the cache is flushed, and are then
// written in maximal runs. Every failure falls back to the instrument.
#include "instrument/memcache.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "instrument/gdi.h"
#include "support/output.h"
#include "target/adr.h"
#include "target/target.h"
#include "target/val.h"

MemBlockCacheT MemBlockCache;
void *(*mem_cache_page_calloc)(size_t count, size_t size) = calloc;

namespace {

struct FreeDeleter {
    void operator()(void *p) const { free(p); }
};

const char *ErrorText(void) {
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    return text ? text : "no error message available";
}

uint32_t Low32(const DiAddrT &a) {
    return UInt32FVal(&a.dvOffset);
}

// Address word of unit k of the range: wraps within the space's bus mask.
ADRT UnitAdrt(uint32_t k) {
    return AdrtAddOffset(AdrtFDiAddrT(&MemBlockCache.base), (int32_t)k);
}

DiAddrT Translated(ADRT a) {
    DiAddrT d = DiAddrTFAdrt(a);
    return cpu_translate_address(&d);
}

// Whole request inside the cached range. Sums are taken in 64 bits so that
// a request near the top of the offsets cannot wrap into the range.
bool InRange(const DiAddrT *a, uint32_t count) {
    const MemBlockCacheT &c = MemBlockCache;
    if (!c.active || a->dnMemSpace != c.base.dnMemSpace)
        return false;
    uint64_t base = Low32(c.base), at = Low32(*a);
    return at >= base && base + c.size >= at + count;
}

// Units of the page that belong to the range (the last page may be partial).
uint32_t PageUnits(uint32_t page) {
    uint32_t first = page * MEM_CACHE_PAGE_UNITS;
    uint32_t left = MemBlockCache.size - first;
    return left < MEM_CACHE_PAGE_UNITS ? left : MEM_CACHE_PAGE_UNITS;
}

void WriteBack(MemCachePage *pg) {
    uint32_t end = PageUnits(pg->page);
    uint32_t first = pg->page * MEM_CACHE_PAGE_UNITS;
    for (uint32_t i = 0; i < end;) {
        if (pg->states[i] != MEM_UNIT_DIRTY) {
            i++;
            continue;
        }
        uint32_t run = 1;
        while (i + run < end && pg->states[i + run] == MEM_UNIT_DIRTY)
            run++;
        ADRT at = UnitAdrt(first + i);
        if (gdi_DiMemoryWrite(Translated(at), &pg->values[i], run) != DI_OK)
            WriteMsg("Cannot write target memory at %s: %s\n", SbFAdr(at), ErrorText());
        i += run;
    }
}

// Takes the page out of the cache first, so that a write-back that unwinds
// (Ctrl-C) still frees it and leaves no dangling slot.
void Evict(MemCachePage *pg) {
    std::unique_ptr<MemCachePage, FreeDeleter> hold(pg);
    MemBlockCache.pages[pg->page] = nullptr;
    WriteBack(pg);
}

// Resident page of unit k, moved to the front of the recent list; null when
// it cannot be allocated.
MemCachePage *Touch(uint32_t k) {
    MemBlockCacheT &c = MemBlockCache;
    uint32_t page = k / MEM_CACHE_PAGE_UNITS;
    MemCachePage *pg = c.pages[page];
    if (!pg) {
        pg = static_cast<MemCachePage *>(mem_cache_page_calloc(1, sizeof(MemCachePage)));
        if (!pg)
            return nullptr;
        pg->page = page;
        pg->states = pg->stateWords;
        c.pages[page] = pg;
    }
    MemCachePage *carry = pg;
    int i = 0;
    for (; i < MEM_CACHE_PAGES; i++) {
        MemCachePage *held = c.recent[i];
        c.recent[i] = carry;
        carry = held;
        if (held == pg)
            break;
    }
    if (i == MEM_CACHE_PAGES && carry)
        Evict(carry);
    return pg;
}

// Fetches the chunk that holds unit k into its page; false when the chunk
// cannot be read.
bool Fetch(MemCachePage *pg, uint32_t k) {
    const MemBlockCacheT &c = MemBlockCache;
    uint32_t first = pg->page * MEM_CACHE_PAGE_UNITS;
    uint32_t start = (k - first) / c.readChunk * c.readChunk;
    uint32_t len = c.readChunk;
    if (start + len > MEM_CACHE_PAGE_UNITS)
        len = MEM_CACHE_PAGE_UNITS - start;
    if (first + start + len >= c.size)
        len = c.size - (first + start);
    std::unique_ptr<DiMemValueT, FreeDeleter> tmp(
        static_cast<DiMemValueT *>(calloc(len, sizeof(DiMemValueT))));
    if (!tmp)
        return false;
    ADRT at = UnitAdrt(first + start);
    if (gdi_DiMemoryRead_allow_longjmp(Translated(at), tmp.get(), len) != DI_OK) {
        WriteMsg("Cannot read target memory from %s: %s\n", SbFAdr(at), ErrorText());
        return false;
    }
    for (uint32_t i = 0; i < len; i++) {
        if (pg->states[start + i] == MEM_UNIT_ABSENT) {
            pg->values[start + i] = tmp.get()[i];
            pg->states[start + i] = MEM_UNIT_CLEAN;
        }
    }
    return true;
}

bool ReadCached(const DiAddrT *a, DiMemValueT *units, uint32_t count) {
    uint32_t off = Low32(*a) - Low32(MemBlockCache.base);
    for (uint32_t i = 0; i < count; i++) {
        uint32_t k = off + i;
        MemCachePage *pg = Touch(k);
        if (!pg)
            return false;
        uint32_t idx = k % MEM_CACHE_PAGE_UNITS;
        if (pg->states[idx] == MEM_UNIT_ABSENT && !Fetch(pg, k))
            return false;
        units[i] = pg->values[idx];
    }
    return true;
}

// After a direct write the cached copies of the units it covered are the
// new contents (or, when the write failed, unknown): a changed unit left in
// the cache would later be written back over them.
void SyncOverlap(const DiAddrT *a, const DiMemValueT *units, uint32_t count, bool written) {
    const MemBlockCacheT &c = MemBlockCache;
    if (!c.active || a->dnMemSpace != c.base.dnMemSpace)
        return;
    uint64_t base = Low32(c.base), at = Low32(*a);
    for (uint32_t i = 0; i < count; i++) {
        uint64_t u = at + i;
        if (u < base || u >= base + c.size)
            continue;
        uint32_t k = (uint32_t)(u - base);
        MemCachePage *pg = c.pages[k / MEM_CACHE_PAGE_UNITS];
        if (!pg)
            continue;
        uint32_t idx = k % MEM_CACHE_PAGE_UNITS;
        if (written) {
            pg->values[idx] = units[i];
            pg->states[idx] = MEM_UNIT_CLEAN;
        } else {
            pg->states[idx] = MEM_UNIT_ABSENT;
        }
    }
}

// After a direct read of units that the range partly covers: changed units
// the cache still holds are what was last written, not what the target has.
void OverlayChanged(const DiAddrT *a, DiMemValueT *units, uint32_t count) {
    const MemBlockCacheT &c = MemBlockCache;
    if (!c.active || a->dnMemSpace != c.base.dnMemSpace)
        return;
    uint64_t base = Low32(c.base), at = Low32(*a);
    for (uint32_t i = 0; i < count; i++) {
        uint64_t u = at + i;
        if (u < base || u >= base + c.size)
            continue;
        uint32_t k = (uint32_t)(u - base);
        MemCachePage *pg = c.pages[k / MEM_CACHE_PAGE_UNITS];
        uint32_t idx = k % MEM_CACHE_PAGE_UNITS;
        if (pg && pg->states[idx] == MEM_UNIT_DIRTY)
            units[i] = pg->values[idx];
    }
}

void WriteDirect(const DiAddrT *a, const DiMemValueT *units, uint32_t count) {
    ADRT at = AdrtFDiAddrT(a);
    DiAddrT t = cpu_translate_address(a);
    bool ok = gdi_DiMemoryWrite(t, const_cast<DiMemValueT *>(units), count) == DI_OK;
    if (!ok)
        WriteMsg("Cannot write target memory at %s: %s\n", SbFAdr(at), ErrorText());
    SyncOverlap(a, units, count, ok);
}

}  // namespace

void mem_get_data(const DiAddrT *addr, DiMemValueT *units, uint32_t count) {
    if (InRange(addr, count)) {
        if (count == 0 || ReadCached(addr, units, count))
            return;
    }
    for (uint32_t i = 0; i < count; i++)
        units[i].dnStatus = 0;
    DiAddrT t = cpu_translate_address(addr);
    if (gdi_DiMemoryRead_allow_longjmp(t, units, count) != DI_OK)
        WriteMsg("Cannot read target memory from %s: %s\n", SbFAdr(AdrtFDiAddrT(addr)),
                 ErrorText());
    OverlayChanged(addr, units, count);
}

void mem_put_data(const DiAddrT *addr, const DiMemValueT *units, uint32_t count) {
    if (InRange(addr, count)) {
        if (count == 0)
            return;
        uint32_t off = Low32(*addr) - Low32(MemBlockCache.base);
        uint32_t i = 0;
        for (; i < count; i++) {
            MemCachePage *pg = Touch(off + i);
            if (!pg)
                break;
            uint32_t idx = (off + i) % MEM_CACHE_PAGE_UNITS;
            pg->values[idx] = units[i];
            pg->states[idx] = MEM_UNIT_DIRTY;
        }
        if (i == count)
            return;
        // No page for unit i: the units before it stay changed in the cache
        // (the target does not have them yet), the rest go to the target.
        DiAddrT rest = *addr;
        rest.dvOffset = ValFUInt32(Low32(*addr) + i);
        WriteDirect(&rest, units + i, count - i);
        return;
    }
    WriteDirect(addr, units, count);
}

int mem_flush_cache(void) {
    MemBlockCacheT &c = MemBlockCache;
    if (!c.active)
        return 0;
    // Detached first: a write-back that unwinds leaves an inactive cache and
    // frees what is left on the way out.
    std::unique_ptr<MemCachePage *, FreeDeleter> table(c.pages);
    uint32_t n = c.pageCount;
    c.pages = nullptr;
    c.active = 0;
    memset(c.recent, 0, sizeof c.recent);
    struct Rest {
        MemCachePage **t;
        uint32_t n, i;
        ~Rest() {
            for (; i < n; i++)
                free(t[i]);
        }
    } rest{table.get(), n, 0};
    for (; rest.i < n; rest.i++) {
        MemCachePage *pg = table.get()[rest.i];
        if (!pg)
            continue;
        std::unique_ptr<MemCachePage, FreeDeleter> hold(pg);
        table.get()[rest.i] = nullptr;
        WriteBack(pg);
    }
    return 0;
}

void mem_set_block_cache(const DiAddrT *first, uint32_t size, int mode, uint32_t chunk) {
    mem_flush_cache();
    MemBlockCacheT &c = MemBlockCache;
    memset(c.recent, 0, sizeof c.recent);
    uint32_t readChunk;
    if (mode == 0)
        readChunk = MEM_CACHE_PAGE_UNITS;
    else if (mode == 1)
        readChunk = chunk == 0 || chunk > MEM_CACHE_PAGE_UNITS ? MEM_CACHE_PAGE_UNITS : chunk;
    else
        return;
    c.unitsPerPage = MEM_CACHE_PAGE_UNITS;
    c.readChunk = readChunk;
    c.pageCount = (uint32_t)(((uint64_t)size + MEM_CACHE_PAGE_UNITS - 1) / MEM_CACHE_PAGE_UNITS);
    c.pages = static_cast<MemCachePage **>(calloc(c.pageCount ? c.pageCount : 1, sizeof *c.pages));
    if (!c.pages)
        return;
    c.size = size;
    c.base = *first;
    c.active = 1;
}

void mem_invalidate_cache(void) { mem_flush_cache(); }
void mem_init_cache(void) { mem_flush_cache(); }
void mem_delete_last_data_block_from_cache(void) { mem_flush_cache(); }
void mem_disable_caching(void) { mem_flush_cache(); }
void mem_enable_caching(void) {}
void mem_enable_cache_write_through(void) {}
void mem_disable_cache_write_through(void) {}
void mem_read_ahead_data_into_cache(const MemReadAhead *) {}
