// Extensible arrays (XA) and hashed name tables (NT).
//
// An XA hands out fixed-size records by a 1-based index from chained blocks
// that are allocated (zeroed) on demand and never move, so record addresses
// stay valid; nothing is ever freed. An NT maps names to entries that are
// records of an XA: each entry starts with the name pointer (the caller's
// text, not copied) and the bucket chain link, and the caller may keep more
// data behind them. New entries go in front of their bucket's chain.
#pragma once

struct XA {
    int per_block;   // records per block
    int size;        // bytes per record
    int high;        // highest index handed out so far (0 at first)
    int block_bytes; // per_block * size
    void *first;     // first block, null until one is needed
};

// Head of every name table entry.
struct NTEntry {
    char *name;
    NTEntry *next;
};

struct NT {
    int last;          // bucket index computed by the most recent lookup
    int count;         // number of buckets
    NTEntry **buckets; // count chains
};

// Empty array of per_block records of size bytes per block; null when it
// cannot be allocated or either figure is not positive or too large.
XA *NewXA(int per_block, int size);

// Address of record i, allocating every missing block up to the one holding
// it and raising high to i; null for a null array, i of 0 or less, or when a
// block cannot be allocated.
void *XAItoP(XA *xa, int i);

// Table of count empty buckets; null when count is not positive or memory is
// short (nothing kept).
NT *NewNT(int count);

// The entry named name (strcmp); null when absent. Leaves the bucket index in
// nt->last, except for a null table or name (null, last untouched).
NTEntry *NTLookUp(NT *nt, const char *name);

// The entry named name; when there is none, record high + 1 of xa becomes a
// new entry in front of its bucket. Null when name, nt or xa is missing, the
// record cannot be had, or xa's records cannot hold an aligned entry.
NTEntry *NTInstall(NT *nt, char *name, XA *xa);

// Unlinks the entry named name, if any; its record stays allocated and is
// not reused. Returns nt.
NT *NTRemove(NT *nt, const char *name);
