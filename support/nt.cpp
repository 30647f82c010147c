// Extensible arrays and hashed name tables.
//
// A block is one zeroed allocation: the link to the next block, then
// per_block records. Record i lies in block (i-1)/per_block at offset
// ((i-1)%per_block)*size of that block's record area.
#include "support/nt.h"

#include <climits>
#include <cstdlib>
#include <cstring>

struct XABlock {
    XABlock *next;
    // records follow
};

static unsigned char *xa_records(XABlock *block)
{
    return reinterpret_cast<unsigned char *>(block) + sizeof(XABlock);
}

XA *NewXA(int per_block, int size)
{
    if (per_block <= 0 || size <= 0 || per_block > (INT_MAX - (int)sizeof(XABlock)) / size)
        return nullptr;
    XA *xa = static_cast<XA *>(std::calloc(1, sizeof(XA)));
    if (xa == nullptr)
        return nullptr;
    xa->per_block = per_block;
    xa->size = size;
    xa->high = 0;
    xa->block_bytes = per_block * size;
    xa->first = nullptr;
    return xa;
}

static XABlock *xa_new_block(const XA *xa)
{
    return static_cast<XABlock *>(std::calloc(1, sizeof(XABlock) + (size_t)xa->block_bytes));
}

void *XAItoP(XA *xa, int i)
{
    if (xa == nullptr || i <= 0)
        return nullptr;
    if (xa->first == nullptr && (xa->first = xa_new_block(xa)) == nullptr)
        return nullptr;
    XABlock *block = static_cast<XABlock *>(xa->first);
    for (int b = (i - 1) / xa->per_block; b > 0; b--) {
        if (block->next == nullptr && (block->next = xa_new_block(xa)) == nullptr)
            return nullptr;
        block = block->next;
    }
    if (i > xa->high)
        xa->high = i;
    return xa_records(block) + (size_t)((i - 1) % xa->per_block) * (size_t)xa->size;
}

NT *NewNT(int count)
{
    if (count <= 0)
        return nullptr;
    NT *nt = static_cast<NT *>(std::calloc(1, sizeof(NT)));
    if (nt == nullptr)
        return nullptr;
    nt->buckets = static_cast<NTEntry **>(std::calloc((size_t)count, sizeof(NTEntry *)));
    if (nt->buckets == nullptr) {
        std::free(nt);
        return nullptr;
    }
    nt->last = 0;
    nt->count = count;
    return nt;
}

// Folding keeps h below 0x3100, so it never overflows.
static unsigned nt_hash(const char *name)
{
    unsigned h = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p != 0; p++) {
        if (h & 0xF000u)
            h = (h ^ (h >> 8)) & 0xFFu;
        h = 3 * h + *p;
    }
    return h;
}

NTEntry *NTLookUp(NT *nt, const char *name)
{
    if (nt == nullptr || name == nullptr)
        return nullptr;
    nt->last = (int)(nt_hash(name) % (unsigned)nt->count);
    for (NTEntry *e = nt->buckets[nt->last]; e != nullptr; e = e->next) {
        if (e->name != nullptr && std::strcmp(e->name, name) == 0)
            return e;
    }
    return nullptr;
}

NTEntry *NTInstall(NT *nt, char *name, XA *xa)
{
    if (nt == nullptr || name == nullptr)
        return nullptr;
    NTEntry *e = NTLookUp(nt, name);
    if (e != nullptr)
        return e;
    // Records must hold an entry at an address fit for its pointers.
    if (xa == nullptr || xa->size < (int)sizeof(NTEntry) || xa->size % (int)alignof(NTEntry) != 0 ||
        xa->high == INT_MAX)
        return nullptr;
    e = static_cast<NTEntry *>(XAItoP(xa, xa->high + 1));
    if (e == nullptr)
        return nullptr;
    e->name = name;
    e->next = nt->buckets[nt->last];
    nt->buckets[nt->last] = e;
    return e;
}

NT *NTRemove(NT *nt, const char *name)
{
    if (NTLookUp(nt, name) == nullptr)
        return nt;
    for (NTEntry **link = &nt->buckets[nt->last]; *link != nullptr; link = &(*link)->next) {
        if ((*link)->name != nullptr && std::strcmp((*link)->name, name) == 0) {
            *link = (*link)->next;
            break;
        }
    }
    return nt;
}
