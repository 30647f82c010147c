// Integer pools over free ranges: a get takes the low end of the first
// range, a put joins the value to the range below or above it (or both)
// or adds a range of its own.
//
// Owns the pools' range records.
#include "gui/framework/unq.h"

#include <cstdlib>

#include "gui/framework/containers.h"

namespace {

int CompareLo(const void *key, const void *value) {
    int a = ((const rng_t *)key)->lo, b = ((const rng_t *)value)->lo;
    return a < b ? -1 : a > b;
}

void FreeRange(void *range) { std::free(range); }

rng_t *NewRange(int lo, int hi) {
    rng_t *r = (rng_t *)std::malloc(sizeof *r);
    if (r)
        *r = rng_t{lo, hi};
    return r;
}

} // namespace

unq_pool_t *unq_new(int lo, int hi) {
    unq_pool_t *pool = (unq_pool_t *)std::malloc(sizeof *pool);
    if (!pool)
        return nullptr;
    pool->free = nullptr;
    if (lo <= hi)
        if (rng_t *r = NewRange(lo, hi))
            pool->free = avl_insert(pool->free, r, CompareLo);
    return pool;
}

void unq_delete(unq_pool_t *pool) {
    if (!pool)
        return;
    avl_destroy_tree(pool->free, FreeRange);
    std::free(pool);
}

int unq_get(unq_pool_t *pool, int *value) {
    if (!value)
        return 0;
    *value = 0;
    rng_t *r = pool ? (rng_t *)avl_least(pool->free) : nullptr;
    if (!r)
        return 0;
    *value = r->lo;
    if (r->lo == r->hi)
        pool->free = avl_delete(pool->free, r, CompareLo, FreeRange);
    else
        r->lo++; // still below the next range's lo
    return 1;
}

unq_pool_t *unq_put(unq_pool_t *pool, int value) {
    if (!pool)
        return pool;
    rng_t key{value, value};
    rng_t *below = (rng_t *)avl_find_largest_less_or_equal(pool->free, &key, CompareLo);
    rng_t *above = (rng_t *)avl_find_least_greater_or_equal(pool->free, &key, CompareLo);
    if ((below && rng_in_range(*below, value)) || (above && rng_in_range(*above, value)))
        return pool;
    // Outside both, so value is above below->hi and below above->lo: the
    // neighbours' bounds take one step without overflow.
    bool joinsBelow = below && below->hi + 1 == value;
    bool joinsAbove = above && value + 1 == above->lo;
    if (joinsBelow && joinsAbove) {
        below->hi = above->hi;
        pool->free = avl_delete(pool->free, above, CompareLo, FreeRange);
    } else if (joinsBelow) {
        below->hi = value;
    } else if (joinsAbove) {
        above->lo = value; // keeps its place: still above below->hi
    } else if (rng_t *r = NewRange(value, value)) {
        pool->free = avl_insert(pool->free, r, CompareLo);
    }
    return pool;
}
