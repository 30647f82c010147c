// Value tuples and their pool of spare element arrays.
#include "plot/qel_tuple.h"

#include <cstdlib>
#include <new>

namespace {

// A spare array links to the next through its own first bytes.
struct SpareArray {
    SpareArray *next;
};
static_assert(sizeof(SpareArray) <= sizeof(qel_value), "a spare array holds its link");

// Last in, first out: the array released latest is handed out first. The count has to move with
// each push and pop, because the release path tests it against the cap.
SpareArray *vpool;
int vpoolCount;

} // namespace

int qel_new_value_tuple(qel_value_tuple *tuple, int capacity)
{
    tuple->count = 0;
    // Exactly 16 is served from the pool; a request for 15 goes to malloc. Elements are
    // uninitialised on both paths, and a spare array still has its old link in the first bytes.
    if (capacity == QEL_TUPLE_POOLED_CAPACITY && vpool) {
        SpareArray *spare = vpool;
        vpool = spare->next;
        vpoolCount--;
        tuple->elements = reinterpret_cast<qel_value *>(spare);
        tuple->capacity = capacity;
        return 1;
    }
    tuple->elements = nullptr;
    if (capacity < 0 || (size_t)capacity > SIZE_MAX / sizeof(qel_value)) {
        tuple->capacity = 0;
        return 0;
    }
    // Capacity 0 succeeds with null elements, so success shows in the return value and not in the
    // pointer.
    if (capacity > 0) {
        tuple->elements = static_cast<qel_value *>(malloc((size_t)capacity * sizeof(qel_value)));
        if (!tuple->elements) {
            tuple->capacity = 0;
            return 0;
        }
    }
    tuple->capacity = capacity;
    return 1;
}

void qel_free_value_tuple(qel_value_tuple *tuple)
{
    // Because the reference is cleared below, releasing the same tuple again ends here instead of
    // linking one array into the pool twice.
    if (!tuple->elements)
        return;
    if (tuple->capacity == QEL_TUPLE_POOLED_CAPACITY && vpoolCount < QEL_TUPLE_POOL_MAX) {
        SpareArray *spare = new (tuple->elements) SpareArray{vpool};
        vpool = spare;
        vpoolCount++;
    } else {
        free(tuple->elements);
    }
    tuple->elements = nullptr;
}

int qel_grow_value_tuple(qel_value_tuple *tuple, int capacity)
{
    if (capacity <= tuple->capacity)
        return 1;
    if ((size_t)capacity > SIZE_MAX / sizeof(qel_value))
        return 0;
    // With null elements realloc allocates afresh. On failure the old block stays valid, so the
    // tuple is updated after the check.
    void *grown = realloc(tuple->elements, (size_t)capacity * sizeof(qel_value));
    if (!grown)
        return 0;
    tuple->elements = static_cast<qel_value *>(grown);
    tuple->capacity = capacity;
    return 1;
}

void qel_swap_tuple_contents(qel_value_tuple *a, qel_value_tuple *b)
{
    qel_value_tuple t = *a;
    *a = *b;
    *b = t;
}

int qel_tuple_pool_count()
{
    return vpoolCount;
}
