// The item cache: the tree of items by address, the recency list, the free
// list of item records, and the write-back runs of a flush.
#include "instrument/itemcache.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "target/val.h"

// --- Addresses and order ----------------------------------------------------------

// Item i of a request at first: same space, low 32 bits of the offset plus i.
static DiAddrT item_address(const DiAddrT *first, unsigned i)
{
    DiAddrT a;
    a.dnMemSpace = first->dnMemSpace;
    // The sum wraps at 32 bits: offset 0xFFFFFFFF plus 1 gives 0 in the same space.
    a.dvOffset = ValFUInt32(UInt32FVal(&first->dvOffset) + i);
    return a;
}

// Orders by space, then by ascending offset, which is the order flush_visit needs to see
// neighbouring addresses one after the other. The offsets are compared, not subtracted, because an
// unsigned 32-bit difference does not fit the int result.
static int item_compare(const void *key, const void *value)
{
    const DiAddrT *a = &static_cast<const CacheItem *>(key)->address;
    const DiAddrT *b = &static_cast<const CacheItem *>(value)->address;
    if (a->dnMemSpace != b->dnMemSpace)
        return a->dnMemSpace < b->dnMemSpace ? -1 : 1;
    uint32_t ao = UInt32FVal(&a->dvOffset), bo = UInt32FVal(&b->dvOffset);
    if (ao != bo)
        return ao < bo ? -1 : 1;
    return 0;
}

// Neither counts a hit nor changes the recency; callers do both. Only the key's address is set, so
// item_compare must not read any other field.
static CacheItem *find_item(const ItemCache *cache, const DiAddrT *address)
{
    CacheItem key;
    key.address = *address;
    return static_cast<CacheItem *>(avl_find(cache->tree, &key, item_compare));
}

// --- Recency and free lists ----------------------------------------------------------

static void unlink_item(ItemCache *cache, CacheItem *item)
{
    // The ends move first, while the item's own links still name its neighbours. For a sole item
    // both ends become null.
    if (cache->mostRecent == item)
        cache->mostRecent = item->older;
    if (cache->leastRecent == item)
        cache->leastRecent = item->newer;
    if (item->newer)
        item->newer->older = item->older;
    if (item->older)
        item->older->newer = item->newer;
    item->newer = item->older = nullptr;
    cache->count--;
}

// The item must be off the list, or its old neighbours would keep pointing at it. In an empty list
// it becomes both ends.
static void link_at_head(ItemCache *cache, CacheItem *item)
{
    item->newer = nullptr;
    item->older = cache->mostRecent;
    if (cache->mostRecent)
        cache->mostRecent->newer = item;
    cache->mostRecent = item;
    if (!cache->leastRecent)
        cache->leastRecent = item;
    cache->count++;
}

// The count drops by one and rises again, so it is unchanged afterwards.
static void move_to_head(ItemCache *cache, CacheItem *item)
{
    unlink_item(cache, item);
    link_at_head(cache, item);
}

// The free list is singly linked through older. The record keeps its address and value until
// new_item overwrites them.
static void retire(ItemCache *cache, CacheItem *item)
{
    item->newer = nullptr;
    item->older = cache->freeList;
    cache->freeList = item;
}

// A reused record still holds its former address, value and dirty flag, so the caller must set all
// three. Running out of heap ends the program, hence no null result.
static CacheItem *take_record(ItemCache *cache)
{
    CacheItem *item = cache->freeList;
    if (item) {
        cache->freeList = item->older;
    } else {
        item = static_cast<CacheItem *>(malloc(sizeof *item));
        if (!item) {
            fputs("Can't malloc\n", stderr);
            exit(1);
        }
    }
    item->newer = item->older = nullptr;
    return item;
}

// Takes an item out of the list and the tree and retires its record.
static void drop_item(ItemCache *cache, CacheItem *item)
{
    unlink_item(cache, item);
    // The tree finds the item by its address, so it must go from there before the record is
    // retired: a reused record gets a new address and would sit in the wrong place of the tree.
    cache->tree = avl_delete(cache->tree, item, item_compare, nullptr);
    retire(cache, item);
}

// Makes room for one more item; the code of a failed flush, else 0. The
// least recent item leaves; when it is dirty, every dirty item is written
// first. Should that write fail, the least recent clean item leaves instead,
// and with none the cache grows past its capacity rather than drop a value
// the target has not got.
static int make_room(ItemCache *cache, CacheWriteFn write, void *writeContext)
{
    int result = 0;
    // A loop, because earlier failed writes may have let the cache outgrow its capacity: with
    // capacity 4 and 6 items, three leave, and the new item makes 4 again.
    while (cache->count >= cache->capacity) {
        CacheItem *victim = cache->leastRecent;
        // Null only when the list is empty, as with a capacity of 0.
        if (!victim)
            break;
        if (victim->dirty) {
            int r = flush_dirty_values(cache, write, writeContext);
            if (r)
                result = r;
            // After a successful flush the victim is clean and this stops at once. After a failed
            // one it walks towards the recent end to the first clean item.
            while (victim && victim->dirty)
                victim = victim->newer;
            if (!victim)
                break;
        }
        drop_item(cache, victim);
    }
    return result;
}

// The address must not be cached yet, and make_room comes first, since nothing here checks the
// capacity. The address is set before the insertion because the tree sorts by it.
static CacheItem *new_item(ItemCache *cache, const DiAddrT *address, const DiMemValueT *value,
                           int dirty)
{
    CacheItem *item = take_record(cache);
    item->address = *address;
    item->value = *value;
    item->dirty = dirty;
    cache->tree = avl_insert(cache->tree, item, item_compare);
    link_at_head(cache, item);
    return item;
}

// --- Set-up ------------------------------------------------------------------------------

void init_cache(ItemCache *cache, int capacity)
{
    memset(cache, 0, sizeof *cache);
    cache->capacity = capacity;
}

// Changes only the list links and leaves the tree alone, because the walk is still moving through
// it.
static int retire_visit(void *value, void *context)
{
    ItemCache *cache = static_cast<ItemCache *>(context);
    CacheItem *item = static_cast<CacheItem *>(value);
    unlink_item(cache, item);
    retire(cache, item);
    return 1;
}

// Dirty values are lost, so flush first if the target is to get them. The records move to the free
// list and must outlive the tree; the hit and miss counts and the write-through test stay.
void invalidate_cache(ItemCache *cache)
{
    avl_contexed_sequential_walk(cache->tree, retire_visit, cache);
    cache->tree = avl_destroy_tree(cache->tree, nullptr);
    cache->mostRecent = cache->leastRecent = nullptr;
    cache->count = 0;
}

void release_cache(ItemCache *cache)
{
    invalidate_cache(cache);
    // Invalidating has put every record on the free list, so this one loop reaches them all. The
    // link is read before its record is freed.
    while (CacheItem *item = cache->freeList) {
        cache->freeList = item->older;
        free(item);
    }
}

// Changing the test writes nothing: items already dirty stay so until a flush or a written-through
// put of the same address.
CacheWriteThroughFn set_cache_write_through(ItemCache *cache, CacheWriteThroughFn test)
{
    CacheWriteThroughFn old = cache->writeThrough;
    cache->writeThrough = test;
    return old;
}

// The test gets whatever context is installed when put_data runs, so replace both before the next
// put.
void *set_cache_write_through_context(ItemCache *cache, void *context)
{
    void *old = cache->writeThroughContext;
    cache->writeThroughContext = context;
    return old;
}

// --- Access ------------------------------------------------------------------------------

int put_data(ItemCache *cache, const DiAddrT *address, const DiMemValueT *value, CacheWriteFn write,
             void *writeContext)
{
    DiAddrT a = item_address(address, 0);
    int through = !cache->writeThrough || cache->writeThrough(a, cache->writeThroughContext);
    int dirty = 0;
    if (through) {
        // The target is written before the cache changes, so a value it refused is never cached as
        // clean.
        int r = write(a, value, 1, writeContext);
        if (r) {
            // The target's value is now unknown: the next read fetches it.
            if (CacheItem *item = find_item(cache, &a))
                drop_item(cache, item);
            return r;
        }
    } else {
        dirty = 1;
    }
    if (CacheItem *item = find_item(cache, &a)) {
        cache->hits++;
        move_to_head(cache, item);
        item->value = *value;
        // A value written through also clears the mark of an older dirty one at this address,
        // which needs no flush any more.
        item->dirty = dirty;
        return 0;
    }
    cache->misses++;
    // A failure code from here concerns older dirty items; the new unit is cached all the same.
    int result = make_room(cache, write, writeContext);
    new_item(cache, &a, value, dirty);
    return result;
}

void add_items_to_cache(ItemCache *cache, const DiAddrT *first, unsigned count,
                        const DiMemValueT *values, CacheWriteFn write, void *writeContext)
{
    for (unsigned i = 0; i < count; i++) {
        DiAddrT a = item_address(first, i);
        if (CacheItem *item = find_item(cache, &a)) {
            cache->hits++;
            move_to_head(cache, item);
            // The cached value wins, since it may be dirty and so newer than what the caller read
            // from the target.
            continue;
        }
        cache->misses++;
        make_room(cache, write, writeContext);
        new_item(cache, &a, &values[i], 0);
    }
}

int get_n_data(ItemCache *cache, const DiAddrT *first, DiMemValueT *out, unsigned count,
               CacheReadFn read, void *readContext, CacheWriteFn write, void *writeContext)
{
    if (count == 0)
        return 0;
    unsigned p = 0; // first unit not yet delivered
    for (unsigned i = 0; i < count; i++) {
        DiAddrT a = item_address(first, i);
        CacheItem *item = find_item(cache, &a);
        // A missing unit is not counted here; add_items_to_cache counts the miss when it enters
        // the unit.
        if (!item)
            continue;
        cache->hits++;
        move_to_head(cache, item);
        out[i] = item->value;
        // Reads the gap before this cached unit. With 5 units of which only number 2 is cached,
        // this reads units 0 and 1, p becomes 3, and the read after the loop gets 3 and 4. Reads
        // never cover a cached unit, so a dirty value in out is not overwritten by the target's
        // older one.
        if (i > p) {
            int r = read(item_address(first, p), out + p, i - p, readContext);
            if (r)
                return r;
        }
        p = i + 1;
    }
    if (count > p) {
        int r = read(item_address(first, p), out + p, count - p, readContext);
        if (r)
            return r;
    }
    // Reached only when every read succeeded, so a failed request enters nothing. The whole range
    // is passed: a unit pushed out on the way is entered again from out. If count exceeds the
    // capacity, later units displace earlier ones.
    add_items_to_cache(cache, first, count, out, write, writeContext);
    return 0;
}

// --- Flush -------------------------------------------------------------------------------

static void write_run(DirtyRun *run)
{
    int r = run->write(run->start, run->values, run->count, run->writeContext);
    if (r) {
        // A later successful run does not reset this, so the flush still reports the failure.
        run->result = r;
        for (uint32_t i = 0; i < run->count; i++)
            run->items[i]->dirty = 1;
    }
    run->count = 0;
}

static int flush_visit(void *value, void *context)
{
    CacheItem *item = static_cast<CacheItem *>(value);
    DirtyRun *run = static_cast<DirtyRun *>(context);
    if (!item->dirty)
        return 1;
    // A clean item in between ends a run as well: with 0x10 and 0x11 dirty, 0x12 clean and 0x13
    // dirty, the run expects 0x12, so two units are written and a new run starts at 0x13.
    if (run->count > 0 &&
        (item->address.dnMemSpace != run->start.dnMemSpace ||
         UInt32FVal(&item->address.dvOffset) != UInt32FVal(&run->start.dvOffset) + run->count))
        write_run(run);
    if (run->count == 0)
        run->start = item->address;
    run->values[run->count] = item->value;
    run->items[run->count] = item;
    run->count++;
    // Cleared before the run may be written: write_run marks the items dirty again on failure, and
    // clearing afterwards would lose that mark.
    item->dirty = 0;
    // Writing at exactly CACHE_RUN_UNITS keeps the next index inside the arrays.
    if (run->count == CACHE_RUN_UNITS)
        write_run(run);
    return 1;
}

int flush_dirty_values(ItemCache *cache, CacheWriteFn write, void *writeContext)
{
    DirtyRun run;
    run.result = 0;
    run.count = 0;
    run.write = write;
    run.writeContext = writeContext;
    avl_contexed_sequential_walk(cache->tree, flush_visit, &run);
    // The walk writes a run only when it is full or broken, so the last one is usually still
    // pending.
    if (run.count > 0)
        write_run(&run);
    return run.result;
}
