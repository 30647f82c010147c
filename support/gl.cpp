// Singly linked lists: construction, traversal, disposal (optionally into a
// process-wide free list of cells) and an in-place list quicksort. Owns the
// free list and the comparison of the running sort.
#include "support/gl.h"

#include <cstdlib>

#include "support/sys.h" // gl_memory_alloc_failure

// Cells enter through new_cell, which empties the free list before asking malloc, and leave
// through release_cell, whose reuse flag picks between that list and free. The disposers come in
// pairs that share one static worker and differ just in this flag. Cells from either source are
// plain malloc blocks, so both kinds of disposal can be mixed on one list. The free list and the
// running comparison are unlocked statics, so calls that create, release or sort cells must not
// overlap between threads.
static gl_cell_t *gl_free_cells = nullptr;
// Null except while gl_qsort runs; sorts_after calls it unchecked, so the sort helpers may run
// only beneath gl_qsort.
static gl_sort_cmp_fn gl_sort_cmp = nullptr;

static gl_cell_t *new_cell(void *data, gl_cell_t *next)
{
    gl_cell_t *cell = gl_free_cells;
    if (cell) {
        gl_free_cells = cell->next;
    } else {
        cell = static_cast<gl_cell_t *>(malloc(sizeof(gl_cell_t)));
        // The failure call must not return, because the stores below would go through a null cell.
        if (!cell)
            gl_memory_alloc_failure();
    }
    cell->next = next;
    cell->data = data;
    return cell;
}

// Frees the cell or overwrites its next, so callers must read next beforehand.
static void release_cell(gl_cell_t *cell, bool reuse)
{
    if (reuse) {
        cell->next = gl_free_cells;
        cell->data = nullptr;
        gl_free_cells = cell;
    } else {
        free(cell);
    }
}

gl_cell_t *gl_new()
{
    return nullptr;
}

gl_cell_t *gl_push(gl_cell_t *list, void *data)
{
    return new_cell(data, list);
}

gl_cell_t *gl_cons(gl_cell_t *list, void *data)
{
    return new_cell(data, list);
}

// Each call walks the whole list, so building a long list this way takes quadratic time; gl_push
// for each element and one gl_reverse give the same order in linear time.
gl_cell_t *gl_cat(gl_cell_t *list, void *data)
{
    gl_cell_t *cell = new_cell(data, nullptr);
    if (!list)
        return cell;
    gl_cell_t *last = list;
    while (last->next)
        last = last->next;
    last->next = cell;
    return list;
}

gl_cell_t *gl_append(gl_cell_t *first, gl_cell_t *second)
{
    if (!first)
        return second;
    gl_cell_t *last = first;
    // The test for second comes before the test for the end, so a second that is the last cell of
    // first is caught too. A null second never matches and the final store leaves the list as it
    // was.
    for (;;) {
        // Joining a list to a part of itself would make a cycle.
        if (last == second)
            return first;
        if (!last->next)
            break;
        last = last->next;
    }
    last->next = second;
    return first;
}

gl_cell_t **gl_reverse(gl_cell_t **plist)
{
    if (!plist)
        return plist;
    // done is the reversed front part and cell the untouched rest: for 1, 2, 3, after two rounds
    // done is 2, 1 and cell is 3.
    gl_cell_t *done = nullptr, *cell = *plist;
    while (cell) {
        gl_cell_t *next = cell->next;
        cell->next = done;
        done = cell;
        cell = next;
    }
    *plist = done;
    return plist;
}

int gl_length(const gl_cell_t *list)
{
    int n = 0;
    for (; list; list = list->next)
        n++;
    return n;
}

int gl_map_car(const gl_cell_t *list, gl_map_fn fn)
{
    if (!fn)
        return 0;
    // The step to next happens after fn returns, so fn must not free the cell being visited.
    for (; list; list = list->next) {
        if (int r = fn(list->data))
            return r;
    }
    return 0;
}

int gl_foreach(const gl_cell_t *list, gl_foreach_fn fn, void *user)
{
    if (!fn)
        return 0;
    for (; list; list = list->next) {
        if (int r = fn(list->data, user))
            return r;
    }
    return 0;
}

// A match whose element is itself null cannot be told from no match.
void *gl_search(const gl_cell_t *list, gl_key_cmp_fn cmp, const void *key)
{
    if (!cmp)
        return nullptr;
    for (; list; list = list->next) {
        if (cmp(key, list->data) == 0)
            return list->data;
    }
    return nullptr;
}

void *gl_search_context(const gl_cell_t *list, gl_key_context_cmp_fn cmp, const void *key,
                        void *context)
{
    if (!cmp)
        return nullptr;
    for (; list; list = list->next) {
        if (cmp(key, list->data, context) == 0)
            return list->data;
    }
    return nullptr;
}

static gl_cell_t *dispose_all(gl_cell_t *list, gl_destroy_fn destroy, bool reuse)
{
    while (list) {
        gl_cell_t *next = list->next;
        if (destroy)
            destroy(list->data);
        release_cell(list, reuse);
        list = next;
    }
    return nullptr;
}

gl_cell_t *gl_dispose(gl_cell_t *list, gl_destroy_fn destroy)
{
    return dispose_all(list, destroy, false);
}

gl_cell_t *gl_dispose_reusing(gl_cell_t *list, gl_destroy_fn destroy)
{
    return dispose_all(list, destroy, true);
}

static gl_cell_t *dispose_head(gl_cell_t *list, gl_destroy_fn destroy, bool reuse)
{
    if (!list)
        return nullptr;
    gl_cell_t *rest = list->next;
    if (destroy)
        destroy(list->data);
    release_cell(list, reuse);
    return rest;
}

gl_cell_t *gl_dispose_head(gl_cell_t *list, gl_destroy_fn destroy)
{
    return dispose_head(list, destroy, false);
}

gl_cell_t *gl_dispose_head_reusing(gl_cell_t *list, gl_destroy_fn destroy)
{
    return dispose_head(list, destroy, true);
}

// With all set, cmp still reads key after earlier matches were destroyed, so key must not lie in
// an element that destroy frees.
static gl_cell_t *dispose_keyed(gl_cell_t *list, int all, gl_destroy_fn destroy,
                                gl_key_cmp_fn cmp, const void *key, bool reuse)
{
    if (!cmp)
        return list;
    gl_cell_t *head = list, *prev = nullptr, *cell = list;
    while (cell) {
        gl_cell_t *next = cell->next;
        if (cmp(key, cell->data) == 0) {
            // prev is the last cell kept and does not move on a removal. Removing 5 from 5, 5, 7
            // leaves it null throughout, so head advances twice and ends at 7.
            if (prev)
                prev->next = next;
            else
                head = next;
            if (destroy)
                destroy(cell->data);
            release_cell(cell, reuse);
            if (!all)
                break;
        } else {
            prev = cell;
        }
        cell = next;
    }
    return head;
}

gl_cell_t *gl_dispose_keyed_element(gl_cell_t *list, int all, gl_destroy_fn destroy,
                                    gl_key_cmp_fn cmp, const void *key)
{
    return dispose_keyed(list, all, destroy, cmp, key, false);
}

gl_cell_t *gl_dispose_keyed_element_reusing(gl_cell_t *list, int all, gl_destroy_fn destroy,
                                            gl_key_cmp_fn cmp, const void *key)
{
    return dispose_keyed(list, all, destroy, cmp, key, true);
}

void gl_release_internal_free_list()
{
    // The reuse flag must be false here: true would push the cells back onto the list being
    // walked, and storing the null result would then lose them.
    gl_free_cells = dispose_all(gl_free_cells, nullptr, false);
}

static bool sorts_after(const gl_cell_t *a, const gl_cell_t *b)
{
    return gl_sort_cmp(a->data, b->data) > 0;
}

// Moves the median of the first cell, the cell at position n/2 + 1 and the
// last cell of a list of n > 6 cells to its front; returns the new head.
static gl_cell_t *median_to_front(gl_cell_t *list, int n)
{
    // For n = 7, counting from 0, mid_prev stops at cell 3, mid is cell 4 and last is cell 6. The
    // walk to last_prev needs a cell behind mid, which n > 6 guarantees.
    gl_cell_t *mid_prev = list;
    for (int i = 0; i < n / 2; i++)
        mid_prev = mid_prev->next;
    gl_cell_t *mid = mid_prev->next;
    gl_cell_t *last_prev = mid;
    while (last_prev->next->next)
        last_prev = last_prev->next;
    gl_cell_t *last = last_prev->next;

    gl_cell_t *median;
    // Takes two or three comparisons. With 9, 2, 5 as first, mid and last, 9 sorts after 2, 2 not
    // after 5, and 9 after 5, so last is the median.
    if (sorts_after(list, mid)) {
        if (sorts_after(mid, last))
            median = mid;
        else if (sorts_after(list, last))
            median = last;
        else
            median = list;
    } else {
        if (!sorts_after(mid, last))
            median = mid;
        else if (sorts_after(list, last))
            median = list;
        else
            median = last;
    }
    if (median == mid) {
        mid_prev->next = mid->next;
    } else if (median == last) {
        last_prev->next = nullptr;
    } else {
        return list;
    }
    median->next = list;
    return median;
}

// Sorts list and returns it followed by suffix. The first cell is the pivot;
// the shorter side is sorted by recursion and the longer one by the loop, so
// the depth stays logarithmic whatever the input.
static gl_cell_t *sort_cells(gl_cell_t *list, gl_cell_t *suffix)
{
    gl_cell_t *result = nullptr;
    // The result grows from both ends: out is the link awaiting the next sorted piece, suffix the
    // finished tail behind the cells still in list.
    gl_cell_t **out = &result;
    while (list) {
        gl_cell_t *pivot = list;
        gl_cell_t *lower = nullptr, *upper = nullptr;
        gl_cell_t **lower_end = &lower, **upper_end = &upper;
        int n_lower = 0, n_upper = 0;
        for (gl_cell_t *cell = pivot->next; cell; cell = cell->next) {
            if (sorts_after(pivot, cell)) {
                *lower_end = cell;
                // This link is overwritten only when a later cell joins the same side, after the
                // loop has stepped past it, so cell->next stays valid for the step.
                lower_end = &cell->next;
                n_lower++;
            } else {
                *upper_end = cell;
                upper_end = &cell->next;
                n_upper++;
            }
        }
        *lower_end = nullptr;
        *upper_end = nullptr;
        if (n_lower > 6)
            lower = median_to_front(lower, n_lower);
        if (n_upper > 6)
            upper = median_to_front(upper, n_upper);
        // For 3, 1, 4, 2 the pivot 3 gives lower 1, 2 and upper 4. Upper is shorter, so suffix
        // becomes 3, 4 and the loop goes on with 1, 2, which it hangs on out before the suffix.
        if (n_lower <= n_upper) {
            *out = sort_cells(lower, pivot);
            out = &pivot->next;
            list = upper;
        } else {
            pivot->next = sort_cells(upper, suffix);
            suffix = pivot;
            list = lower;
        }
    }
    *out = suffix;
    return result;
}

// During the sort the links are in pieces and *plist still holds the old head, so cmp must not
// walk or change this list.
void gl_qsort(gl_cell_t **plist, gl_sort_cmp_fn cmp)
{
    if (!plist || !cmp)
        return;
    // Kept process-wide while the sort runs; restored so that a comparison
    // that sorts a list of its own does not break this sort.
    struct Restore {
        // Null for an outermost sort, the outer comparison for a nested one.
        gl_sort_cmp_fn saved;
        ~Restore() { gl_sort_cmp = saved; }
    } restore{gl_sort_cmp};
    gl_sort_cmp = cmp;
    *plist = sort_cells(*plist, nullptr);
}
