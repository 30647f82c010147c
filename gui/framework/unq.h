// Integer pools: unique numbers handed out from a fixed range and taken
// back (the control ids of window definitions, the menu tags of run-time
// menu items). The free values are kept as disjoint ranges in an AVL tree
// ordered by their low bound.
#pragma once

#include "support/avl.h"

struct unq_pool_t {
    AVT *free; // rng_t ranges, ascending lo
};

// A pool holding lo..hi (empty when lo > hi); null without memory.
unq_pool_t *unq_new(int lo, int hi);
void unq_delete(unq_pool_t *pool);
// 1 and the smallest free value in *value, which is no longer free; 0 and
// 0 for a null or empty pool; 0 without writing for a null out-pointer.
int unq_get(unq_pool_t *pool, int *value);
// Makes the value free again (nothing when it already is); returns the pool.
unq_pool_t *unq_put(unq_pool_t *pool, int value);
