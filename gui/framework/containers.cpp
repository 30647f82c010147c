// Hash tables, integer ranges and bookmarked lists.
//
// A node that a bookmark pins is never freed: removing its element leaves a
// hole that every traversal passes over, and only lst_bmremove (when no
// other bookmark pins it) or lst_delete takes the node out. List headers
// and nodes come from two size classes of the memory pools.
//
// Owns the error call-back.
#include "gui/framework/containers.h"

#include <cctype>
#include <climits>
#include <new>

#include "support/mmi.h"
#include "support/str.h"

namespace {

lst_callback_t vCallback;

void Error(int code) {
    if (vCallback)
        vCallback(code);
}

void Free(void *block, int size) {
    if (mmi_delete(block, size) != 0)
        Error(LST_ERR_FREE);
}

lst_node_t *NewNode(void *element) {
    lst_node_t *n = (lst_node_t *)mmi_new((int)sizeof(lst_node_t));
    if (!n) {
        Error(LST_ERR_MEMORY);
        return nullptr;
    }
    *n = lst_node_t{0, nullptr, nullptr, element};
    return n;
}

void Unlink(lst_t *list, lst_node_t *n) {
    (n->prev ? n->prev->next : list->first) = n->next;
    (n->next ? n->next->prev : list->last) = n->prev;
    Free(n, (int)sizeof(lst_node_t));
}

void Unpin(lst_bookmark_t *bm) {
    if (bm->node && bm->node->pins > 0)
        bm->node->pins--;
}

// Moves the bookmark onto node (of list), pinning it.
void Pin(lst_bookmark_t *bm, lst_t *list, lst_node_t *node) {
    node->pins++;
    Unpin(bm);
    bm->list = list;
    bm->node = node;
}

// The first node holding an element from n on, forwards or backwards.
lst_node_t *Skip(lst_node_t *n, bool forwards) {
    while (n && !n->element)
        n = forwards ? n->next : n->prev;
    return n;
}

void *Found(lst_t *list, lst_node_t *n, lst_bookmark_t *bm) {
    if (!n)
        return nullptr;
    if (bm)
        Pin(bm, list, n);
    return n->element;
}

void *Step(lst_bookmark_t *bm, int move, bool forwards) {
    if (!bm) {
        Error(LST_ERR_ARGUMENT);
        return nullptr;
    }
    if (!bm->node)
        return nullptr;
    lst_node_t *n = Skip(forwards ? bm->node->next : bm->node->prev, forwards);
    if (!n)
        return nullptr;
    if (move == 1)
        Pin(bm, bm->list, n);
    return n->element;
}

} // namespace

lst_callback_t lst_callback(lst_callback_t fn) {
    vCallback = fn;
    return fn;
}

lst_t *lst_new(void) {
    mmi_pool((int)sizeof(lst_t), 50, 50);
    mmi_pool((int)sizeof(lst_node_t), 1000, 1000);
    lst_t *list = (lst_t *)mmi_new((int)sizeof(lst_t));
    if (!list) {
        Error(LST_ERR_MEMORY);
        return nullptr;
    }
    *list = lst_t{nullptr, nullptr};
    return list;
}

int lst_delete(lst_t *list) {
    if (!list) {
        Error(LST_ERR_ARGUMENT);
        return -1;
    }
    while (lst_node_t *n = list->first) {
        if (n->pins > 0) {
            Error(LST_ERR_PINNED);
            return -1;
        }
        Unlink(list, n);
    }
    Free(list, (int)sizeof(lst_t));
    return 0;
}

int lst_insert(lst_t *list, int atEnd, void *element, lst_bookmark_t *bm) {
    if (!list || !element) {
        Error(LST_ERR_ARGUMENT);
        return -1;
    }
    lst_node_t *n = NewNode(element);
    if (!n)
        return -1;
    if (atEnd) {
        n->prev = list->last;
        (list->last ? list->last->next : list->first) = n;
        list->last = n;
    } else {
        n->next = list->first;
        (list->first ? list->first->prev : list->last) = n;
        list->first = n;
    }
    if (bm)
        Pin(bm, list, n);
    return 0;
}

int lst_remove(lst_t *list, void *element) {
    if (!list || !element) {
        Error(LST_ERR_ARGUMENT);
        return -1;
    }
    for (lst_node_t *n = list->first; n; n = n->next) {
        if (n->element != element)
            continue;
        if (n->pins > 0) {
            n->element = nullptr;
            return -1;
        }
        Unlink(list, n);
        return 0;
    }
    return -1;
}

void *lst_search(lst_t *list, const void *key, lst_match_fn match, lst_bookmark_t *bm) {
    if (!list || !key || !match) {
        Error(LST_ERR_ARGUMENT);
        return nullptr;
    }
    for (lst_node_t *n = list->first; n; n = n->next)
        if (n->element && match(key, n->element) == 1)
            return Found(list, n, bm);
    return nullptr;
}

void *lst_first(lst_t *list, lst_bookmark_t *bm) {
    if (!list) {
        Error(LST_ERR_ARGUMENT);
        return nullptr;
    }
    return Found(list, Skip(list->first, true), bm);
}

void *lst_last(lst_t *list, lst_bookmark_t *bm) {
    if (!list) {
        Error(LST_ERR_ARGUMENT);
        return nullptr;
    }
    return Found(list, Skip(list->last, false), bm);
}

void *lst_next(lst_bookmark_t *bm, int move) { return Step(bm, move, true); }

void *lst_prev(lst_bookmark_t *bm, int move) { return Step(bm, move, false); }

void *lst_bmcurrent(lst_bookmark_t *bm) {
    if (!bm) {
        Error(LST_ERR_ARGUMENT);
        return nullptr;
    }
    if (!bm->node)
        return nullptr;
    if (!bm->node->element)
        Error(LST_ERR_HOLE);
    return bm->node->element;
}

int lst_bminsert(lst_bookmark_t *bm, int after, void *element) {
    if (!bm || !element) {
        Error(LST_ERR_ARGUMENT);
        return -1;
    }
    lst_node_t *at = bm->node;
    if (!at || !bm->list)
        return -1;
    if (!at->element) {
        Error(LST_ERR_HOLE);
        return -1;
    }
    lst_node_t *n = NewNode(element);
    if (!n)
        return -1;
    lst_t *list = bm->list;
    if (after) {
        n->prev = at;
        n->next = at->next;
        (at->next ? at->next->prev : list->last) = n;
        at->next = n;
    } else {
        n->next = at;
        n->prev = at->prev;
        (at->prev ? at->prev->next : list->first) = n;
        at->prev = n;
    }
    return 0;
}

int lst_bmremove(lst_bookmark_t *bm, int backwards) {
    if (!bm) {
        Error(LST_ERR_ARGUMENT);
        return -1;
    }
    lst_node_t *n = bm->node;
    lst_t *list = bm->list;
    if (!n || !list)
        return -1;
    Unpin(bm);
    bm->node = nullptr;
    if (!n->element) {
        bm->list = nullptr;
        Error(LST_ERR_HOLE);
        return -1;
    }
    n->element = nullptr;
    if (n->pins > 0) {
        bm->list = nullptr;
        return -1;
    }
    lst_node_t *to = backwards ? Skip(n->prev, false) : Skip(n->next, true);
    if (to)
        Pin(bm, list, to);
    else
        bm->list = nullptr;
    Unlink(list, n);
    return 0;
}

int lst_bmcopy(lst_bookmark_t *target, lst_bookmark_t *source) {
    if (!target || !source || !source->node) {
        Error(LST_ERR_ARGUMENT);
        return -1;
    }
    if (target != source)
        Pin(target, source->list, source->node);
    return 0;
}

int lst_bmreset(lst_bookmark_t *bm) {
    if (!bm || !bm->list) {
        Error(LST_ERR_ARGUMENT);
        return -1;
    }
    Unpin(bm);
    bm->list = nullptr;
    bm->node = nullptr;
    return 0;
}

int lst_bmcheck(lst_bookmark_t *bm) {
    if (!bm || !bm->list || !bm->node || !bm->node->element || bm->node->pins <= 0)
        return 0;
    for (lst_node_t *n = bm->list->first; n; n = n->next)
        if (n == bm->node)
            return 1;
    return 0;
}

int lst_contains(lst_t *list, void *element) {
    if (!list || !element) {
        Error(LST_ERR_ARGUMENT);
        return 0;
    }
    for (lst_node_t *n = list->first; n; n = n->next)
        if (n->element == element)
            return 1;
    return 0;
}

int lst_size(lst_t *list) {
    if (!list) {
        Error(LST_ERR_ARGUMENT);
        return 0;
    }
    int count = 0;
    for (lst_node_t *n = list->first; n; n = n->next)
        count += n->element != nullptr;
    return count;
}

int lst_foreach(lst_t *list, lst_visit_fn fn) {
    if (!list || !fn) {
        Error(LST_ERR_ARGUMENT);
        return 0;
    }
    // The node ahead is pinned while fn runs, so that fn may remove the
    // element it was given (or that one) without leaving us on a freed node.
    lst_bookmark_t ahead{};
    lst_node_t *n = Skip(list->first, true);
    while (n) {
        lst_node_t *next = Skip(n->next, true);
        if (next)
            Pin(&ahead, list, next);
        int more = fn(n->element);
        if (next)
            lst_bmreset(&ahead);
        if (!more)
            return 0;
        n = next ? Skip(next, true) : nullptr;
    }
    return 1;
}

// --- Hash tables -------------------------------------------------------------------

namespace {

lst_t *Bucket(htb_t *t, const void *key, bool make) {
    unsigned i = (unsigned)t->hash(key) % (unsigned)t->size;
    if (!t->buckets[i] && make)
        t->buckets[i] = lst_new();
    return t->buckets[i];
}

} // namespace

htb_t *htb_new(int size, htb_hash_fn hash, htb_match_fn match, htb_key_fn key) {
    if (size < 1 || !hash || !match || !key)
        return nullptr;
    htb_t *t = new (std::nothrow) htb_t{size, hash, match, key, 0, nullptr};
    if (!t)
        return nullptr;
    t->buckets = new (std::nothrow) lst_t *[(size_t)size]();
    if (!t->buckets) {
        delete t;
        return nullptr;
    }
    return t;
}

void htb_delete(htb_t *table) {
    if (!table)
        return;
    for (int i = 0; i < table->size; i++)
        if (table->buckets[i])
            lst_delete(table->buckets[i]);
    delete[] table->buckets;
    delete table;
}

htb_t *htb_insert(htb_t *table, void *element) {
    if (!table)
        return nullptr;
    if (!element) {
        Error(LST_ERR_ARGUMENT);
        return table;
    }
    lst_t *bucket = Bucket(table, table->key(element), true);
    if (bucket && lst_insert(bucket, 0, element, nullptr) == 0)
        table->load++;
    return table;
}

void *htb_lookup(htb_t *table, const void *key) {
    if (!table)
        return nullptr;
    lst_t *bucket = Bucket(table, key, false);
    return bucket ? lst_search(bucket, key, table->match, nullptr) : nullptr;
}

int htb_remove(htb_t *table, void *element) {
    if (!table)
        return -1;
    if (!element) {
        Error(LST_ERR_ARGUMENT);
        return -1;
    }
    lst_t *bucket = Bucket(table, table->key(element), false);
    if (!bucket || lst_remove(bucket, element) != 0)
        return -1;
    table->load--;
    return 0;
}

htb_t *htb_compare(htb_t *table, htb_match_fn match) {
    if (table && match)
        table->match = match;
    return table;
}

int htb_foreach(htb_t *table, lst_visit_fn fn) {
    if (!table || !fn)
        return 0;
    for (int i = 0; i < table->size; i++)
        if (table->buckets[i] && !lst_foreach(table->buckets[i], fn))
            return 0;
    return 1;
}

int htb_load(htb_t *table) { return table ? table->load : 0; }

int htb_size(htb_t *table) { return table ? table->size : 0; }

int htb_string_hash(const void *key) {
    str_t *s = (str_t *)key;
    if (!s)
        return 0;
    unsigned h = 0;
    const unsigned char *p = (const unsigned char *)s->buf;
    for (int i = 0, n = str_len(s); i < n; i++)
        h = (unsigned)std::toupper(p[i]) + 4 * h;
    return (int)h;
}

// --- Ranges ------------------------------------------------------------------------

rng_t rng_range(int lo, int hi) { return lo > hi ? rng_empty() : rng_t{lo, hi}; }

rng_t rng_max(void) { return rng_t{INT_MIN, INT_MAX}; }

rng_t rng_empty(void) { return rng_t{INT_MAX, INT_MIN}; }

namespace {

int Saturated(long long n) { return n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : (int)n; }

} // namespace

rng_t rng_add(rng_t a, rng_t b) {
    if (rng_is_empty(a))
        return b;
    if (rng_is_empty(b) || a.hi == INT_MAX)
        return a;
    if (b.hi == INT_MAX)
        return b;
    return rng_t{Saturated((long long)a.lo + b.lo), Saturated((long long)a.hi + b.hi)};
}

rng_t rng_union(rng_t a, rng_t b) {
    if (rng_is_empty(a))
        return b;
    if (rng_is_empty(b))
        return a;
    return rng_t{a.lo < b.lo ? a.lo : b.lo, a.hi > b.hi ? a.hi : b.hi};
}

rng_t rng_intersect(rng_t a, rng_t b) {
    if (rng_is_empty(a) || rng_is_empty(b))
        return rng_empty();
    return rng_t{a.lo > b.lo ? a.lo : b.lo, a.hi < b.hi ? a.hi : b.hi};
}

int rng_in_range(rng_t r, int value) { return r.lo <= value && value <= r.hi; }

int rng_is_max(rng_t r) { return r.lo == INT_MIN && r.hi == INT_MAX; }

int rng_is_empty(rng_t r) { return r.hi < r.lo; }

int rng_contains(rng_t a, rng_t b) {
    return rng_is_empty(b) || (!rng_is_empty(a) && a.lo <= b.lo && b.hi <= a.hi);
}
