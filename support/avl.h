// Height-balanced binary search trees (AVL) over caller-owned values.
//
// A tree is the pointer to its root node (NULL when empty); every operation
// that can change the shape returns the new root, which the caller stores
// back. Values are ordered by the caller's comparison and are unique: a value
// comparing equal to a stored one is never stored. The tree never copies a
// value; it calls the caller's destructor where it removes one.
//
// Comparisons are called as compare(key, value): negative when key sorts
// before the stored value, 0 when equal, positive after. Inserting passes the
// new value as the key, so a comparison must accept a value as its key.
//
// Nodes come from malloc. A node that cannot be allocated, or a rotation that
// meets a missing child (a corrupt tree), is fatal: see avl_set_exit_call_back.
#pragma once

#include <cstddef>

struct AVT {
    AVT *left;   // values that sort before this one
    AVT *right;  // values that sort after it
    int height;  // 1 for a leaf; a missing subtree counts 0
    void *value; // the caller's value
};

typedef int (*avl_compare_fn)(const void *key, const void *value);
typedef void (*avl_destroy_fn)(void *value);
typedef void (*avl_contexed_destroy_fn)(void *value, void *context);
// Visitors: in the conditional walks a result of 0 stops the walk; the
// unconditional walks ignore it.
typedef int (*avl_visit_fn)(void *value);
typedef int (*avl_contexed_visit_fn)(void *value, void *context);
typedef int (*avl_match_fn)(void *value);
// Fatal-error call-back, called as function(1, context).
typedef void (*avl_exit_fn)(int code, int context);

// Bound modes of avl_interval_walk.
enum { AVL_NO_BOUND = 0, AVL_EXCLUSIVE = 1, AVL_INCLUSIVE = 2 };

// Inserts value and rebalances. When an equal value is stored nothing
// changes and value is not stored (the caller is not told).
AVT *avl_insert(AVT *root, void *value, avl_compare_fn compare);

// Removes the value equal to key, destroying it when destroy is given; a
// missing key changes nothing.
AVT *avl_delete(AVT *root, const void *key, avl_compare_fn compare, avl_destroy_fn destroy);
AVT *avl_contexed_delete(AVT *root, const void *key, avl_compare_fn compare,
                         avl_contexed_destroy_fn destroy, void *context);

// Removes (and destroys, when destroy is given) every value for which match
// is non-zero. The way to remove while iterating.
AVT *avl_delete_all_matching(AVT *root, avl_match_fn match, avl_compare_fn compare,
                             avl_destroy_fn destroy);

// Frees every node, children before their parent, destroying each value when
// destroy is given. Returns NULL.
AVT *avl_destroy_tree(AVT *root, avl_destroy_fn destroy);
AVT *avl_contexed_destroy_tree(AVT *root, avl_contexed_destroy_fn destroy, void *context);

// Lookups; NULL when there is no such value.
void *avl_find(const AVT *root, const void *key, avl_compare_fn compare);
void *avl_find_least_greater_or_equal(const AVT *root, const void *key, avl_compare_fn compare);
void *avl_find_largest_less_or_equal(const AVT *root, const void *key, avl_compare_fn compare);
void *avl_find_least_greater(const AVT *root, const void *key, avl_compare_fn compare);
void *avl_find_largest_less(const AVT *root, const void *key, avl_compare_fn compare);
void *avl_least(const AVT *root);
void *avl_largest(const AVT *root);

size_t avl_count_nodes(const AVT *root);
size_t avl_sizeof_AVT();

// Walks in ascending order. A visitor must not change the tree it walks.
// The unconditional walks' results carry no meaning (always 1); the
// conditional ones stop at the first visit returning 0 and answer 1 when
// every value was visited, else 0.
int avl_sequential_walk(const AVT *root, avl_visit_fn visit);
int avl_contexed_sequential_walk(const AVT *root, avl_contexed_visit_fn visit, void *context);
int avl_conditional_sequential_walk(const AVT *root, avl_visit_fn visit);
int avl_conditional_contexed_sequential_walk(const AVT *root, avl_contexed_visit_fn visit,
                                             void *context);
// The same in descending order.
int avl_sequential_reverse_walk(const AVT *root, avl_visit_fn visit);
int avl_contexed_sequential_reverse_walk(const AVT *root, avl_contexed_visit_fn visit,
                                         void *context);
int avl_conditional_sequential_reverse_walk(const AVT *root, avl_visit_fn visit);
int avl_conditional_contexed_sequential_reverse_walk(const AVT *root,
                                                     avl_contexed_visit_fn visit, void *context);

// Conditional contexed walk over exactly the values between two bounds, in
// ascending order (descending when descending is non-zero). A bound mode is
// AVL_NO_BOUND (the bound is not looked at), AVL_EXCLUSIVE (a value equal to
// the bound is outside) or AVL_INCLUSIVE (any other non-zero mode is taken as
// inclusive). Bounds are passed to compare as the key. Result 1 when the walk
// ran to the end (also when the interval is empty), 0 when visit stopped it.
int avl_interval_walk(const AVT *root, int low_mode, const void *low, int high_mode,
                      const void *high, int descending, avl_compare_fn compare,
                      avl_contexed_visit_fn visit, void *context);

// Inserts every value of src, in ascending order, into dst (values shared,
// not copied; values equal to one already in dst are skipped). Returns dst's
// new root; src is unchanged.
AVT *avl_add_tree_value_references_to_tree(const AVT *src, AVT *dst, avl_compare_fn compare);

// Installs the process-wide fatal-error call-back and its context; returns
// function. Should the call-back return, the library still writes its
// message and ends the program with status 1.
avl_exit_fn avl_set_exit_call_back(avl_exit_fn function, int context);
