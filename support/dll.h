// Intrusive doubly linked lists.
//
// The caller's own records are linked through a link pair inside each
// record, found by the list's accessor links_of; the list only records head
// and tail and never allocates or frees elements. An element for which the
// accessor gives no link pair is left alone by every operation.
#pragma once

// The link pair inside an element.
struct DLL_links_t {
    void *prev;
    void *next;
};

// Returns the address of the element's link pair, or NULL; NULL for NULL.
typedef DLL_links_t *(*DLL_links_of_fn)(void *element);
typedef void (*DLL_visit_fn)(void *element);
typedef void (*DLL_contexed_visit_fn)(void *element, void *context);

struct DLL_list_t {
    void *head; // first element, NULL when empty
    void *tail; // last element
    DLL_links_of_fn links_of;
};

// Empty list; NULL when it cannot be allocated.
DLL_list_t *DLL_create_list(DLL_links_of_fn links_of);
// Frees the list record (not the elements); returns NULL.
DLL_list_t *DLL_destroy_list(DLL_list_t *list);

// NULL for a NULL list or an element without a link pair.
void *DLL_get_head(const DLL_list_t *list);
void *DLL_get_tail(const DLL_list_t *list);
void *DLL_get_next(const DLL_list_t *list, void *element);
void *DLL_get_prev(const DLL_list_t *list, void *element);

// Insertions return list (NULL for a NULL list). A pos that is NULL or has
// no link pair means the tail (insert_after) or the head (insert_before).
DLL_list_t *DLL_insert_at_head(DLL_list_t *list, void *element);
DLL_list_t *DLL_insert_at_tail(DLL_list_t *list, void *element);
DLL_list_t *DLL_insert_after(DLL_list_t *list, void *pos, void *element);
DLL_list_t *DLL_insert_before(DLL_list_t *list, void *pos, void *element);
// Unlinks element and clears its links; returns list.
DLL_list_t *DLL_remove_from_list(DLL_list_t *list, void *element);

// Visit each element from head to tail; an element's next is read after it
// was visited, and the walk stops at an element without a link pair.
DLL_list_t *DLL_sequential_walk(DLL_list_t *list, DLL_visit_fn visit);
DLL_list_t *DLL_contexed_sequential_walk(DLL_list_t *list, DLL_contexed_visit_fn visit,
                                         void *context);
