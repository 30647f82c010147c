// Singly linked lists of caller pointers.
//
// A list is the pointer to its first cell (NULL when empty); operations that
// change the head return the new head. Elements belong to the caller. Cells
// come from malloc, or first from one process-wide free list of released
// cells that the *_reusing disposers fill. A cell that cannot be had is fatal
// (gl_memory_alloc_failure).
#pragma once

struct gl_cell_t {
    gl_cell_t *next; // the following cell, NULL at the end
    void *data;      // the caller's element
};

typedef void (*gl_destroy_fn)(void *data);
typedef int (*gl_map_fn)(void *data);
typedef int (*gl_foreach_fn)(void *data, void *user);
// Key comparisons: 0 when data matches key.
typedef int (*gl_key_cmp_fn)(const void *key, const void *data);
typedef int (*gl_key_context_cmp_fn)(const void *key, const void *data, void *context);
// Sort order: positive when a sorts after b.
typedef int (*gl_sort_cmp_fn)(const void *a, const void *b);

// The empty list (NULL).
gl_cell_t *gl_new();

// New cell in front; returns the new head. gl_cons is the same operation.
gl_cell_t *gl_push(gl_cell_t *list, void *data);
gl_cell_t *gl_cons(gl_cell_t *list, void *data);
// New cell at the end (walks the list); returns the head.
gl_cell_t *gl_cat(gl_cell_t *list, void *data);
// Links second behind the last cell of first; returns the joined head.
gl_cell_t *gl_append(gl_cell_t *first, gl_cell_t *second);
// Reverses *plist in place and stores the new head; returns plist.
gl_cell_t **gl_reverse(gl_cell_t **plist);
int gl_length(const gl_cell_t *list);

// Calls fn on each element in order until one returns non-zero; that value,
// or 0 when none did.
int gl_map_car(const gl_cell_t *list, gl_map_fn fn);
int gl_foreach(const gl_cell_t *list, gl_foreach_fn fn, void *user);

// The first element for which cmp(key, data) is 0; NULL when none.
void *gl_search(const gl_cell_t *list, gl_key_cmp_fn cmp, const void *key);
void *gl_search_context(const gl_cell_t *list, gl_key_context_cmp_fn cmp, const void *key,
                        void *context);

// Free every cell (destroy(data) first, when given); return NULL. The
// reusing forms put the cells on the free list instead of freeing them.
gl_cell_t *gl_dispose(gl_cell_t *list, gl_destroy_fn destroy);
gl_cell_t *gl_dispose_reusing(gl_cell_t *list, gl_destroy_fn destroy);
// Free the first cell (destroy on its element); return the rest.
gl_cell_t *gl_dispose_head(gl_cell_t *list, gl_destroy_fn destroy);
gl_cell_t *gl_dispose_head_reusing(gl_cell_t *list, gl_destroy_fn destroy);
// Unlink and free the first cell whose element gives cmp(key, data) == 0,
// destroying the element when destroy is given; with all non-zero every such
// cell. Returns the new head.
gl_cell_t *gl_dispose_keyed_element(gl_cell_t *list, int all, gl_destroy_fn destroy,
                                    gl_key_cmp_fn cmp, const void *key);
gl_cell_t *gl_dispose_keyed_element_reusing(gl_cell_t *list, int all, gl_destroy_fn destroy,
                                            gl_key_cmp_fn cmp, const void *key);

// Frees every cell of the free list.
void gl_release_internal_free_list();

// Sorts *plist in place by relinking (a list quicksort; equal elements may
// change their order) and stores the new head.
void gl_qsort(gl_cell_t **plist, gl_sort_cmp_fn cmp);
