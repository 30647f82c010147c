// Symbol-table string store: a chain of fixed-size blocks into which the
// loader copies symbol names once; a stored string never moves and is never
// freed alone, so symbol records keep plain pointers to their names.
#pragma once

#include <cstdint>

struct PRR;

enum { STRSTORE_AREA = 1024 };

// One block: this header, then its string area (1,024 bytes, or exactly one
// oversize string). The counts are kept current in the head block.
struct StringStoreBlock {
    int32_t cBlocks;    // blocks in the chain counting this one
    int32_t cStrings;   // strings stored up to this block
    int32_t cbFree;     // free bytes of this block's area (filled from its end)
    int32_t cbExcess;   // bytes by which oversize strings exceeded 1,024
    StringStoreBlock *next;  // older block
};

// The stored copy of text; creates the first block when *head is null.
char *strstore_add(StringStoreBlock **head, const char *text);
// strstore_add on the current record's store; null for a null text.
char *strstore_add_to_PRR(const char *text);
void strstore_free(StringStoreBlock *head);
// Bytes held by the chain.
long total_size_in_list(const StringStoreBlock *head);
// Frees the record's store and clears its head.
void FreeSymbolTableStrings(PRR *prr);
