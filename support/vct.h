// Growable pointer vectors, vectors of owned strings, the record sort behind
// them, and a small lookup table of two parallel vectors.
//
// Record and slot array come from the size-class allocator. Slots from size
// up to capacity - 1 always hold null; null is a valid element. Writing an
// index at or past the capacity grows the vector by whole steps of
// max(capacity, 32) slots. A null vector is tolerated wherever a result for
// it is given; indexes are unsigned, so a negative one counts as very large.
#pragma once

struct vct_t {
    int capacity; // slots
    int size;     // slots 0 .. size-1 are in use
    void **items;
};

// A vct_t whose elements are str_t strings owned by the vector (or, for the
// operations whose flag says so, plain char * texts).
typedef vct_t vcts_t;

// Two parallel vectors of caller-owned pointers; both null while empty.
struct vcts_hash_t {
    vct_t *keys;
    vct_t *data;
};

// ---- pointer vectors -----------------------------------------------------

vct_t *vct_new(int n);
int vct_delete(vct_t *v);
int vct_delete_destruct(vct_t *v, void (*destroy)(void *));
int vct_set(vct_t *v, unsigned i, void *p);
int vct_append(vct_t *v, void *p);
int vct_insert(vct_t *v, unsigned i, void *p);
int vct_remove(vct_t *v, unsigned i);
int vct_remove_destruct(vct_t *v, unsigned i, void (*destroy)(void *));
// Slot i; null beyond the capacity.
void *vct_get(vct_t *v, unsigned i);
int vct_size(vct_t *v);
// Capacity changes never go below the size.
int vct_grow(vct_t *v, int delta);
int vct_resize(vct_t *v, int n);
vct_t *vct_flush(vct_t *v);
// dst := src (through map when given); dst := src's non-null elements.
vct_t *vct_copy(vct_t *dst, vct_t *src, void *(*map)(void *));
vct_t *vct_pack(vct_t *dst, vct_t *src, void *(*map)(void *));
// Last index holding exactly p / for which cmp(elem, key) is 0; -1 if none.
int vct_find(vct_t *v, void *p);
int vct_search(vct_t *v, void *key, int (*cmp)(void *elem, void *key));
vct_t *vct_foreach(vct_t *v, void (*fn)(void *));
void vct_sort(vct_t *v, int (*cmp)(void *a, void *b));

// Sorts n records of width bytes in place (not stable).
int jvr_qsort(void *base, unsigned n, unsigned width, int (*cmp)(const void *, const void *));

// ---- string vectors ------------------------------------------------------

enum {
    VCTS_DELETE = 1, // vcts_joinstring: delete the vector afterwards
    VCTS_PLAIN = 2,  // elements are plain char * texts (split: in place)
};

int vcts_delete(vcts_t *v);
// Stores a new string holding all of text (initial capacity cap, 0: fits).
int vcts_set(vcts_t *v, unsigned i, const char *text, int cap);
int vcts_append(vcts_t *v, const char *text, int cap);
int vcts_insert(vcts_t *v, unsigned i, const char *text, int cap);
int vcts_remove(vcts_t *v, unsigned i);
char *vcts_get(vcts_t *v, unsigned i);
// Pieces of text between separators (null sep: "\n"); count, -1 or -2.
int vcts_splitstring(vct_t **out, char *text, const char *sep, unsigned max, int flags);
// Every element followed by sep into dst; 0, -1 or -2 (did not fit).
int vcts_joinstring(vct_t *v, const char *sep, char *dst, unsigned dst_len, int flags);
void vcts_sort(vcts_t *v, int (*cmp)(const char *, const char *));
// mode 1: plain texts to strings; else strings to their C strings.
vct_t *vcts_convert(vct_t *src, int mode, int free_src);
vcts_t *vcts_dup(vcts_t *v);

// ---- lookup table --------------------------------------------------------

int vcts_hash_init(vcts_hash_t *h, void *key, void *data);
void *vcts_hash_findbykey(vcts_hash_t *h, void *key);
// how: 0 same pointer (last), 1 strcmp (first), 2 stricmp (first).
void *vcts_hash_findbydata(vcts_hash_t *h, const void *data, int how);
vcts_hash_t *vcts_hash_deletebyindex(vcts_hash_t *h, unsigned i);
vcts_hash_t *vcts_hash_deletebykey(vcts_hash_t *h, void *key);
vcts_hash_t *vcts_hash_deletebydata(vcts_hash_t *h, const void *data, int how);
