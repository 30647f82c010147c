// Small-block allocator: the lowest layer of the support library.
//
// Two layers. The pool layer (pmm_) keeps one pool of equal-sized elements
// carved out of chained blocks, with a free chain threaded through the free
// elements and no per-element header. The size-class layer (mmi_) maps each
// request onto a class size; a class that was given a pool is served from it,
// every other size goes to malloc/free. Callers of mmi_delete pass the size
// they allocated, so blocks carry no size word.
//
// Optional leak tracing numbers every traced block with a serial, keeps a
// bitmap of the live serials and writes/reads it as a leak file.
//
// Errors go to the installed call-back of each layer as numbered codes and
// are otherwise silent. All state is process-wide; single-threaded.
#pragma once

#include <cstdint>
#include <cstdio>

typedef void (*mmi_callback_t)(int code);
typedef void (*pmm_callback_t)(int code);

// ---- pool layer ----------------------------------------------------------

enum : unsigned {
    PMM_DEL_EMPTY = 1u << 31,  // block is released when its last element is freed
    PMM_FIXED_SIZE = 1u << 30, // set on every block
};

// End mark of a free chain; any free index not below `units` means full.
constexpr unsigned PMM_END = 0xFFFFFFFFu;

// Header of one system allocation; the data words follow it. Accounting
// (units, allocated, free) is in 4-byte words as the pool defines them.
struct pmm_block_t {
    pmm_block_t *next;
    unsigned flags;
    unsigned units;     // data words = elements * alloc_size
    unsigned allocated; // data words in use
    unsigned free;      // word index of the first free element
};

struct pmm_t {
    int alloc_size;      // element size in 4-byte words, at least 2
    int oflow;           // elements per overflow block; <= 0: never grows
    pmm_block_t *blocks; // newest first
};

pmm_t *pmm_new(unsigned size, int initial, int oflow);
int pmm_delete(pmm_t *pool);
void *pmm_alloc(pmm_t *pool);
void *pmm_alloc0(pmm_t *pool);
// 0 when p was an element of the pool and is free again; -1 otherwise.
int pmm_free(pmm_t *pool, void *p);
// Raises oflow to n when n is positive and larger; never lowers it.
pmm_t *pmm_oflow_elements(pmm_t *pool, int n);
pmm_callback_t pmm_callback(pmm_callback_t fn);
void pmm_dump(pmm_t *pool, FILE *f, int all);

// ---- size-class layer ----------------------------------------------------

// One size class that has a pool.
struct mmi_class_t {
    unsigned flags; // bit 31: trace mark (mmi_leak_trace)
    mmi_class_t *next;
    int size;       // class size in bytes
    pmm_t *pool;
};

constexpr unsigned MMI_TRACE_MARK = 1u << 31;

// One row of mmi_init.
struct mmi_init_t {
    int size;
    int initial;
    int oflow;
};

void *mmi_new(int size);
void *mmi_new0(int size);
// size must name the block's class. 0 on success, -1 on error.
int mmi_delete(void *block, int size);

// As mmi_new/mmi_delete with the size kept in a header in front of the block.
void *mmi_malloc(int size);
void *mmi_malloc0(int size);
int mmi_free(void *p);

int mmi_pool(int size, int initial, int oflow);
int mmi_init(short count, const mmi_init_t *table);
// Deletes every pool and class record; blocks from the pools become invalid.
int mmi_dispose();
FILE *mmi_dump(FILE *f);
mmi_callback_t mmi_callback(mmi_callback_t fn);

// Leak tracing: switch on before the first pool and the first block.
void mmi_check();
void mmi_leak_trace(int size, int on);
void mmi_leak_put(const char *path);
void mmi_leak_get(const char *path);
