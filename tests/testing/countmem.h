// Counts the instrument's memory calls: wraps the bound read and write
// entries, so a test or benchmark sees how many of each an operation made.
#pragma once

#include "instrument/bind.h"

namespace countmem {

inline decltype(DigdiEntryTable.DiMemoryWrite) write;
inline decltype(DigdiEntryTable.DiMemoryRead) read;
inline long writes, reads;

inline DiReturnT CountedWrite(DiAddrT a, DiMemValueT *units, DiUInt32T n)
{
    writes++;
    return write(a, units, n);
}

inline DiReturnT CountedRead(DiAddrT a, DiMemValueT *units, DiUInt32T n)
{
    reads++;
    return read(a, units, n);
}

// Puts the counting wrappers in front of the bound entries (once per binding).
inline void Install()
{
    if (DigdiEntryTable.DiMemoryWrite != CountedWrite) {
        write = DigdiEntryTable.DiMemoryWrite;
        DigdiEntryTable.DiMemoryWrite = CountedWrite;
    }
    if (DigdiEntryTable.DiMemoryRead != CountedRead) {
        read = DigdiEntryTable.DiMemoryRead;
        DigdiEntryTable.DiMemoryRead = CountedRead;
    }
}

}  // namespace countmem
