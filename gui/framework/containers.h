// The framework's small containers: hash tables with the caller's hashing,
// matching and key functions; closed integer ranges handled by value; and
// doubly linked lists of element pointers with bookmarks, cursors that pin
// the node they stand on so that removing its element leaves a hole, never
// a dangling cursor. Misuse is reported through one optional error
// call-back and answered with the operation's neutral result.
#pragma once

// --- Error call-back -------------------------------------------------------------

enum {
    LST_ERR_ARGUMENT = 1, // a missing list, element, key, function or bookmark
    LST_ERR_MEMORY = 2,
    LST_ERR_FREE = 3,     // the memory pool refused to take a block back
    LST_ERR_PINNED = 4,   // a list with a pinned node was to be deleted
    LST_ERR_HOLE = 5,     // the bookmark stands on a hole
};
typedef void (*lst_callback_t)(int code);
// Sets the call-back (null: none); returns it.
lst_callback_t lst_callback(lst_callback_t fn);

// --- Lists -------------------------------------------------------------------------

struct lst_node_t {
    int pins; // bookmarks standing on it
    lst_node_t *prev, *next;
    void *element; // null: a hole (its element went while it was pinned)
};

struct lst_t {
    lst_node_t *first, *last;
};

// Owned by the caller; starts zeroed (standing nowhere). A bookmark dropped
// without lst_bmreset leaves its node pinned for good.
struct lst_bookmark_t {
    lst_t *list;
    lst_node_t *node;
};

typedef int (*lst_match_fn)(const void *key, void *element);
typedef int (*lst_visit_fn)(void *element);

lst_t *lst_new(void);
// Frees the nodes from the first on; a pinned node stops it (-1, code 4)
// and stays with the rest. 0 once the list itself is freed.
int lst_delete(lst_t *list);
// A node at the end (atEnd) or the front; the bookmark, when given, is set
// to it. 0 or -1.
int lst_insert(lst_t *list, int atEnd, void *element, lst_bookmark_t *bm);
// The first node holding the element loses it: freed (0), or left as a hole
// when pinned (-1); -1 when the element is not in the list.
int lst_remove(lst_t *list, void *element);
void *lst_search(lst_t *list, const void *key, lst_match_fn match, lst_bookmark_t *bm);
void *lst_first(lst_t *list, lst_bookmark_t *bm);
void *lst_last(lst_t *list, lst_bookmark_t *bm);
// The element after (before) the bookmark, passing over holes; with move 1
// the bookmark goes there.
void *lst_next(lst_bookmark_t *bm, int move);
void *lst_prev(lst_bookmark_t *bm, int move);
void *lst_bmcurrent(lst_bookmark_t *bm);
int lst_bminsert(lst_bookmark_t *bm, int after, void *element);
// Removes the element at the bookmark; when no other bookmark pins the node
// it is freed and the bookmark moves to the nearest element before
// (backwards) or after it (0); otherwise it stays a hole (-1).
int lst_bmremove(lst_bookmark_t *bm, int backwards);
int lst_bmcopy(lst_bookmark_t *target, lst_bookmark_t *source);
int lst_bmreset(lst_bookmark_t *bm);
int lst_bmcheck(lst_bookmark_t *bm);
int lst_contains(lst_t *list, void *element);
int lst_size(lst_t *list);
// Calls fn front to back until it returns 0; 1 when no call did. fn may
// remove the element it is given.
int lst_foreach(lst_t *list, lst_visit_fn fn);

// --- Hash tables -------------------------------------------------------------------

typedef int (*htb_hash_fn)(const void *key);
typedef int (*htb_match_fn)(const void *key, void *element);
typedef const void *(*htb_key_fn)(void *element);

struct htb_t {
    int size; // buckets
    htb_hash_fn hash;
    htb_match_fn match;
    htb_key_fn key;
    int load; // elements inserted and not removed
    lst_t **buckets; // each made when first needed
};

// Null for a bucket count below 1, a missing function or without memory.
htb_t *htb_new(int size, htb_hash_fn hash, htb_match_fn match, htb_key_fn key);
void htb_delete(htb_t *table);
// At the front of its bucket; returns the table.
htb_t *htb_insert(htb_t *table, void *element);
void *htb_lookup(htb_t *table, const void *key);
// 0 when the element's node was freed, -1 otherwise.
int htb_remove(htb_t *table, void *element);
htb_t *htb_compare(htb_t *table, htb_match_fn match);
int htb_foreach(htb_t *table, lst_visit_fn fn);
int htb_load(htb_t *table);
int htb_size(htb_t *table);
// For keys held in string objects (str_t *): h = upper-case(byte) + 4h.
int htb_string_hash(const void *key);

// --- Ranges ------------------------------------------------------------------------

// lo..hi, both included; empty when lo > hi.
struct rng_t {
    int lo, hi;
};

rng_t rng_range(int lo, int hi);
rng_t rng_max(void);
rng_t rng_empty(void);
// Bounds summed, saturated at the int range; the full range absorbs.
rng_t rng_add(rng_t a, rng_t b);
rng_t rng_union(rng_t a, rng_t b);
rng_t rng_intersect(rng_t a, rng_t b);
int rng_in_range(rng_t r, int value);
int rng_is_max(rng_t r);
int rng_is_empty(rng_t r);
int rng_contains(rng_t a, rng_t b);
