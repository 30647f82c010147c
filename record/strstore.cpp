// Symbol-table string store. Strings go from the end of a block's area
// towards its start; a string longer than a block gets a block of its own,
// linked behind the head so that the head block keeps filling.
#include "record/strstore.h"

#include <cstdlib>
#include <cstring>

#include "record/process.h"
#include "support/error.h"

namespace {

char *Area(StringStoreBlock *b)
{
    return (char *)(b + 1);
}

StringStoreBlock *NewBlock(size_t area)
{
    // Header and area share one allocation. malloc leaves the header unset, so the caller must
    // fill every field.
    StringStoreBlock *b = (StringStoreBlock *)malloc(sizeof(StringStoreBlock) + area);
    if (!b)
        Death("Out of memory (string store)\n");
    return b;
}

}  // namespace

char *strstore_add(StringStoreBlock **head, const char *text)
{
    size_t n = strlen(text) + 1;
    // Keeps the casts to int32_t below from overflowing.
    if (n > (size_t)INT32_MAX / 2)
        Death("Out of memory (string store)\n");
    StringStoreBlock *h = *head;
    if (!h) {
        h = NewBlock(STRSTORE_AREA);
        h->cBlocks = 1;
        h->cStrings = 0;
        h->cbFree = STRSTORE_AREA;
        h->cbExcess = 0;
        h->next = nullptr;
        *head = h;
    }
    // n includes the terminator, so 1,023 characters still fit an ordinary block.
    if (n > STRSTORE_AREA) {
        StringStoreBlock *big = NewBlock(n);
        // The new block takes over the head's place in the count and the head moves up one: a lone
        // head with cBlocks 1 becomes 2, the big block gets 1. A string of 1,500 bytes adds 476 to
        // cbExcess.
        big->cBlocks = h->cBlocks;
        big->cStrings = (h->next ? h->next->cStrings : 0) + 1;
        big->cbExcess = h->cbExcess + (int32_t)(n - STRSTORE_AREA);
        big->next = h->next;
        h->next = big;
        h->cBlocks = big->cBlocks + 1;
        h->cbExcess = big->cbExcess;
        h->cStrings++;
        memcpy(Area(big), text, n);
        big->cbFree = 0;
        return Area(big);
    }
    // Only the head is tried, so the bytes left in the old head stay unused from here on.
    if ((int32_t)n > h->cbFree) {
        StringStoreBlock *fresh = NewBlock(STRSTORE_AREA);
        fresh->cBlocks = h->cBlocks + 1;
        fresh->cStrings = h->cStrings;
        fresh->cbExcess = h->cbExcess;
        fresh->cbFree = STRSTORE_AREA;
        fresh->next = h;
        *head = h = fresh;
    }
    // cbFree doubles as the offset of the new copy: in an empty block, 6 bytes lower it to 1018
    // and the copy fills 1018 to 1023.
    h->cbFree -= (int32_t)n;
    char *copy = Area(h) + h->cbFree;
    memcpy(copy, text, n);
    h->cStrings++;
    return copy;
}

char *strstore_add_to_PRR(const char *text)
{
    if (!text || !v)
        return nullptr;
    return strstore_add(&v->strStore, text);
}

void strstore_free(StringStoreBlock *head)
{
    while (head) {
        // The link must be read before its block is freed.
        StringStoreBlock *next = head->next;
        free(head);
        head = next;
    }
}

long total_size_in_list(const StringStoreBlock *head)
{
    if (!head)
        return 0;
    long block = (long)sizeof(StringStoreBlock) + STRSTORE_AREA;
    // Blocks behind the head count whole, the head only by its used bytes: one block holding 6
    // bytes gives 1024 - 1018 = 6.
    return (head->cBlocks - 1) * block + head->cbExcess + STRSTORE_AREA - head->cbFree;
}

void FreeSymbolTableStrings(PRR *prr)
{
    strstore_free(prr->strStore);
    // Null makes the next add start a new chain; names handed out earlier are now dangling.
    prr->strStore = nullptr;
}
