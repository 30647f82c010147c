// The item cache: target memory held unit by unit, at most a fixed number
// of units, the least recently used one making room. It never touches the
// target itself: operations that may have to read or write call the
// caller's call-backs, and a per-cache write-through test decides, address
// by address, whether a write goes to the target at once or waits in the
// cache as a dirty item until a flush writes it, batched into runs of
// consecutive addresses.
//
// Items are keyed by memory-space id and the low 32 bits of the offset; the
// upper four bytes of an offset take no part. They sit in an AVL tree for
// lookups and in a doubly linked list by recency; retired item records wait
// on a free list for reuse.
#pragma once

#include <cstdint>

#include "target/di.h"
#include "support/avl.h"

// Call-backs get their own copy of the address and the caller's context
// unchanged; 0 means success, anything else is the caller's failure code.
typedef int (*CacheReadFn)(DiAddrT address, DiMemValueT *values, unsigned count, void *context);
typedef int (*CacheWriteFn)(DiAddrT address, const DiMemValueT *values, unsigned count,
                            void *context);
// Non-zero when a write to the address must go to the target at once.
typedef int (*CacheWriteThroughFn)(DiAddrT address, void *context);

struct CacheItem {
    CacheItem *newer; // towards the most recent end; null at the head
    CacheItem *older; // towards the least recent end; the next record on the free list
    DiAddrT address;
    DiMemValueT value;
    int dirty; // non-zero while the value has not reached the target
};

struct ItemCache {
    AVT *tree;
    CacheItem *mostRecent;
    CacheItem *leastRecent;
    CacheItem *freeList;
    int count;
    int capacity;
    int hits;   // items found by the counting lookups
    int misses; // items those lookups did not find
    CacheWriteThroughFn writeThrough; // null: every write goes through
    void *writeThroughContext;
};

constexpr uint32_t CACHE_RUN_UNITS = 256;

// The working record of a flush: dirty values collected into one run of
// consecutive addresses, written when it is full or the next one does not
// follow.
struct DirtyRun {
    int result; // 0, or the code of the last write that failed
    uint32_t count;
    DiAddrT start;
    DiMemValueT values[CACHE_RUN_UNITS];
    CacheWriteFn write;
    void *writeContext;
    CacheItem *items[CACHE_RUN_UNITS]; // whose values these are, dirty again when the write fails
};

// Everything zero or null except the capacity (which should be at least 1).
void init_cache(ItemCache *cache, int capacity);
// Drops every item without writing anything.
void invalidate_cache(ItemCache *cache);
// Drops every item without writing anything and returns all item records
// to the heap; the cache is then as init_cache left it, capacity and counts
// kept.
void release_cache(ItemCache *cache);
// Install the test or its context; return the one replaced.
CacheWriteThroughFn set_cache_write_through(ItemCache *cache, CacheWriteThroughFn test);
void *set_cache_write_through_context(ItemCache *cache, void *context);

// The write call-back and context of the next three also serve the flushes
// that making room may need.

// Stores one unit, written through or kept dirty; 0 or a write failure code.
int put_data(ItemCache *cache, const DiAddrT *address, const DiMemValueT *value, CacheWriteFn write,
             void *writeContext);
// Fills count units from the cache and, for each run of units it lacks, one
// read; then caches them. 0 or the read failure code.
int get_n_data(ItemCache *cache, const DiAddrT *first, DiMemValueT *out, unsigned count,
               CacheReadFn read, void *readContext, CacheWriteFn write, void *writeContext);
// Enters units the caller already holds; a unit already cached keeps its
// cached value and dirty flag.
void add_items_to_cache(ItemCache *cache, const DiAddrT *first, unsigned count,
                        const DiMemValueT *values, CacheWriteFn write, void *writeContext);
// Writes every dirty item, in runs; 0 or the last write failure code. Items
// of a run whose write failed stay dirty, so that the next flush retries them.
int flush_dirty_values(ItemCache *cache, CacheWriteFn write, void *writeContext);
