// Ordered containers: a set of caller elements kept at once in an AVL tree
// under the container's comparison (for lookup) and in an intrusive doubly
// linked list in an order of the caller's choosing (for walks; walk it with
// the DLL_* operations on list_from_dbl_avl).
//
// The generic flavour stores (ID, value) pairs in elements of its own, keyed
// by an unsigned 32-bit ID.
//
// Misuse is reported as handler(1, "Internal error") and exhausted memory as
// handler(2, "Out of memory!") through one process-wide, replaceable error
// handler. An element handed to an insertion belongs to the container from
// then on: when it cannot be stored it is destroyed (unless it is the very
// element already stored), so the caller never touches it again.
#pragma once

#include <cstdint>

#include "support/avl.h"
#include "support/dll.h"

typedef int (*dbl_avl_error_handler_fn)(int level, const char *message);
typedef void (*dbl_avl_value_destroy_fn)(void *value);

struct dbl_avl_t {
    AVT *root;
    avl_compare_fn compare;          // compare(key, element)
    avl_contexed_destroy_fn destroy; // destroy(element, context); may be NULL
    void *context;
    DLL_list_t *list;
};

// Element of the generic flavour.
struct dbl_avl_generic_t {
    void *value;
    uint32_t ID;
    DLL_links_t links; // prev, next
};

// Installs handler (NULL: default_debug_error); returns the previous one.
dbl_avl_error_handler_fn dbl_avl_set_error_handler(dbl_avl_error_handler_fn handler);
// Writes message and a newline to standard error. Level 0 answers 0, level 1
// answers 1, level 2 exits with status 1; any other level also writes
// "Unknown error level\n" that way and exits with status 1.
int default_debug_error(int level, const char *message);

// Empty container; NULL (after a report) when memory is short or compare or
// links_of is missing.
dbl_avl_t *create_dbl_avl(avl_compare_fn compare, avl_contexed_destroy_fn destroy, void *context,
                          DLL_links_of_fn links_of);
// Destroys every element (tree order, children first), frees the list and
// the record. Returns 0.
int destroy_dbl_avl(dbl_avl_t *c);

// Accessors; 0 for NULL.
AVT *avl_root_from_dbl_avl(const dbl_avl_t *c);
avl_compare_fn compare_func_from_dbl_avl(const dbl_avl_t *c);
DLL_list_t *list_from_dbl_avl(const dbl_avl_t *c);

// The element equal to key; NULL when absent.
void *dbl_avl_find(const dbl_avl_t *c, const void *key);

// Puts e in the tree and links it in front of (behind) pos, which must be a
// stored element; a NULL pos means the head (the tail). 1 when stored, else 0.
int dbl_avl_insert_before(dbl_avl_t *c, void *pos, void *e);
int dbl_avl_insert_after(dbl_avl_t *c, void *pos, void *e);
// e must be the stored element: unlinks it, removes it from the tree and
// destroys it. Returns c.
dbl_avl_t *dbl_avl_delete_element(dbl_avl_t *c, void *e);

// Empty generic container whose values go through value_destroy (may be
// NULL) when they leave it.
dbl_avl_t *create_generic_dbl_avl(dbl_avl_value_destroy_fn value_destroy);
int destroy_generic_dbl_avl(dbl_avl_t *c);

uint32_t dbl_avl_get_ID_from_generic(const dbl_avl_generic_t *e);
void *dbl_avl_get_value_from_generic(const dbl_avl_generic_t *e);
dbl_avl_generic_t *dbl_avl_find_generic_by_ID(const dbl_avl_t *c, uint32_t ID);
void *dbl_avl_find_value(const dbl_avl_t *c, uint32_t ID);

// New element {value, ID} in front of (behind) the element with ref_ID; at
// the head (the tail) when no element has ref_ID. 1 when stored, else 0
// (value then destroyed).
int dbl_avl_insert_value_before(dbl_avl_t *c, uint32_t ID, void *value, uint32_t ref_ID);
int dbl_avl_insert_value_after(dbl_avl_t *c, uint32_t ID, void *value, uint32_t ref_ID);
// Removes the element with ID, destroying its value. Returns c.
dbl_avl_t *dbl_avl_delete_value(dbl_avl_t *c, uint32_t ID);
