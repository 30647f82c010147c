// Value tuples: the lists of values that evaluating an expression yields.
//
// Evaluation asks for capacity 16 at every operator node, so spare arrays of
// that capacity are kept in a process-wide pool (at most 128) instead of
// going back to the system.
#pragma once

#include "plot/qel_value.h"

enum { QEL_TUPLE_POOLED_CAPACITY = 16, QEL_TUPLE_POOL_MAX = 128 };

struct qel_value_tuple {
    int count;    // elements in use
    int capacity; // elements the array holds
    qel_value *elements;
};

// An empty tuple of the capacity: 1, or 0 with capacity 0 and no elements.
int qel_new_value_tuple(qel_value_tuple *tuple, int capacity);

// Releases the elements (to the pool or the system) and clears the
// reference; count and capacity stay.
void qel_free_value_tuple(qel_value_tuple *tuple);

// 1 when the capacity is at least the asked one, or has been raised to it
// with the elements kept; 0 when memory runs out (the tuple is unchanged).
int qel_grow_value_tuple(qel_value_tuple *tuple, int capacity);

void qel_swap_tuple_contents(qel_value_tuple *a, qel_value_tuple *b);

// Spare arrays in the pool.
int qel_tuple_pool_count();
