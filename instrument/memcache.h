// The target memory block cache: one contiguous range of one memory space,
// declared by a caller about to touch it repeatedly, held in at most eight
// resident pages of 4096 units. Reads inside the range are fetched in large
// chunks, writes inside it are kept and written back in runs of changed
// units when a page is evicted or the cache is flushed. Everything outside
// the range goes straight to the instrument.
#pragma once

#include <cstddef>
#include <cstdint>

#include "target/di.h"

constexpr uint32_t MEM_CACHE_PAGE_UNITS = 4096;
constexpr int MEM_CACHE_PAGES = 8;

// Per-unit state of a resident page.
enum MemUnitState : uint32_t { MEM_UNIT_ABSENT = 0, MEM_UNIT_CLEAN = 1, MEM_UNIT_DIRTY = 2 };

struct MemCachePage {
    uint32_t page;
    uint32_t *states;
    DiMemValueT values[MEM_CACHE_PAGE_UNITS];
    uint32_t stateWords[MEM_CACHE_PAGE_UNITS];
};

struct MemBlockCacheT {
    int active;
    DiAddrT base;
    uint32_t size;
    MemCachePage **pages;
    uint32_t unitsPerPage;
    uint32_t readChunk;
    uint32_t pageCount;
    MemCachePage *recent[MEM_CACHE_PAGES];
};

extern MemBlockCacheT MemBlockCache;
// Allocates the cache's pages (calloc); replaced by tests that make an
// allocation fail. A page that cannot be had sends its units to the target.
extern void *(*mem_cache_page_calloc)(size_t count, size_t size);

// Flushes, then declares the range: mode 0 reads in 4096-unit chunks, mode 1
// in chunk units (4096 when 0 or above); any other mode leaves it inactive.
void mem_set_block_cache(const DiAddrT *first, uint32_t size, int mode, uint32_t chunk);
// count units at the address, from the cache when the request lies wholly
// in the range, else from the target; status words carry the outcome.
void mem_get_data(const DiAddrT *addr, DiMemValueT *units, uint32_t count);
void mem_put_data(const DiAddrT *addr, const DiMemValueT *units, uint32_t count);
// Writes every changed unit back and drops the range; returns 0.
int mem_flush_cache(void);
void mem_invalidate_cache(void);
void mem_init_cache(void);
void mem_delete_last_data_block_from_cache(void);
void mem_disable_caching(void);
void mem_enable_caching(void);
void mem_enable_cache_write_through(void);
void mem_disable_cache_write_through(void);
struct MemReadAhead {
    DiAddrT addr;
    uint32_t count;
};
void mem_read_ahead_data_into_cache(const MemReadAhead *request);
