// MUFOM library allocation: the value-node pool, the record pool, the
// library settings and its fatal exit.
//
// Both pools carve fixed-size items from zero-filled blocks of 512 and keep
// released items on a free list; blocks are never returned. The blocks are
// chained so that they stay reachable for the whole run.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "expr/mufom/i3e_int.h"
#include "support/error.h"

namespace {

const int kBlockItems = 512;

// Library settings. Before mfm_init_mf the fatal exit is exit(1).
MfmFatalHandler mf_fatal = exit;
int mf_fatal_value = 1;
MfmAssignHook mf_assign = nullptr;
int mf_mufom_size = (int)sizeof(MUFOM);

struct NodeBlock {
    NodeBlock *next;
    ExpValue nodes[kBlockItems];
};
NodeBlock *node_blocks = nullptr;
int node_used = kBlockItems;  // nodes handed out of the newest block
ExpValue *node_free = nullptr;

struct RecBlock {
    RecBlock *next;
    // records follow, mf_mufom_size bytes each
};
RecBlock *rec_blocks = nullptr;
int rec_used = kBlockItems;
int rec_size = 0;             // record size of the newest block
MUFOM *rec_free = nullptr;

}  // namespace

MfmHook mfm_usr_construct = nullptr;
MfmHook mfm_usr_destruct = nullptr;

const unsigned short us_expr_size = sizeof(ExpValue);
long exp_dbg_exprn_size = 0;
long exp_dbg_exprn_used = 0;
long mfm_dbg_mufom_size = 0;

void MfmFatal()
{
    mf_fatal(mf_fatal_value);
    abort();  // a handler must not return: nothing sound is left to do
}

void MfmAssertFailed(const char *what)
{
    Death("I3E library: assertion failed: %s", what);
}

void mfi_mem_fatal(int, long, long, long)
{
    MfmFatal();
}

int mfm_init_mf(int size, MfmFatalHandler fatal, int value, MfmHook construct, MfmHook destruct)
{
    // The library's own fields take more than 32 bytes on a 64-bit host.
    if (size >= 32 && size < (int)sizeof(MUFOM))
        size = (int)sizeof(MUFOM);
    if (size > 0 && size <= INT_MAX - (int)alignof(MUFOM))
        size = (size + (int)alignof(MUFOM) - 1) / (int)alignof(MUFOM) * (int)alignof(MUFOM);
    // Records of another size cannot serve this one; the next block is new.
    if (size != mf_mufom_size)
        rec_free = nullptr;
    mf_mufom_size = size;
    mf_fatal = fatal ? fatal : exit;
    mf_fatal_value = fatal ? value : 1;
    mfm_usr_construct = construct;
    mfm_usr_destruct = destruct;
    return size;
}

void mfm_init_ext(MfmAssignHook assign)
{
    mf_assign = assign;
}

int mfi_assign(void *a, void *b, void *c, void *d, void *e, void *f)
{
    MFM_ASSERT(mf_assign != NULL);
    return mf_assign(a, b, c, d, e, f);
}

long exp_mem_usage(long x)
{
    return x;
}

long mfm_mem_usage(long x)
{
    return x;
}

ExpValue *exp_alloc()
{
    ExpValue *e;
    exp_dbg_exprn_used++;
    if (node_free) {
        e = node_free;
        node_free = e->op.left;
        memset(e, 0, sizeof *e);
        return e;
    }
    if (node_used == kBlockItems) {
        NodeBlock *b = (NodeBlock *)calloc(1, sizeof(NodeBlock));
        if (!b)
            MfmFatal();
        b->next = node_blocks;
        node_blocks = b;
        node_used = 0;
        exp_dbg_exprn_size += (long)sizeof(b->nodes);
    }
    return &node_blocks->nodes[node_used++];
}

ExpValue *exp_free(ExpValue *node)
{
    if (node) {
        exp_dbg_exprn_used--;
        node->op.left = node_free;
        node_free = node;
    }
    return node;
}

MUFOM *mfi_alloc()
{
    MFM_ASSERT(mf_mufom_size >= (signed int)sizeof(MUFOM));
    // Records start after the block header, aligned for MUFOM.
    const size_t head = (sizeof(RecBlock) + alignof(MUFOM) - 1) / alignof(MUFOM) * alignof(MUFOM);
    MUFOM *mp;
    if (rec_free) {
        mp = rec_free;
        rec_free = (MUFOM *)(void *)mp->name;
        memset(mp, 0, (size_t)mf_mufom_size);
    } else {
        if (rec_used == kBlockItems || rec_size != mf_mufom_size) {
            RecBlock *b = (RecBlock *)calloc(1, head + (size_t)kBlockItems * (size_t)mf_mufom_size);
            if (!b)
                MfmFatal();
            b->next = rec_blocks;
            rec_blocks = b;
            rec_used = 0;
            rec_size = mf_mufom_size;
            mfm_dbg_mufom_size += (long)kBlockItems * mf_mufom_size;
        }
        mp = (MUFOM *)(void *)((char *)rec_blocks + head + (size_t)rec_used * (size_t)rec_size);
        rec_used++;
    }
    mp->refcount = 1;
    return mp;
}

MUFOM *mfm_alloc()
{
    MUFOM *mp = mfi_alloc();
    if (mfm_usr_construct)
        mfm_usr_construct(mp);
    return mp;
}

// Back to the free list without the destruct hook (for records that were
// never handed out).
void MfmRelease(MUFOM *mp)
{
    mp->name = (char *)(void *)rec_free;
    rec_free = mp;
}
