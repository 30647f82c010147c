// Addresses and memory words of the instrument interface for the benchmarks
// that call the simulator library's entry points directly.
#pragma once

#include <cstdint>

#include "target/di.h"

// An address of a memory space, its 24-bit offset in the low bytes.
inline DiAddrT BenchAddr(DiUInt32T space, uint32_t off) {
    DiAddrT a{};
    a.dnMemSpace = space;
    a.dvOffset.b[5] = (DiUInt8T)(off >> 16);
    a.dvOffset.b[6] = (DiUInt8T)(off >> 8);
    a.dvOffset.b[7] = (DiUInt8T)off;
    return a;
}

// A 24-bit memory word.
inline DiMemValueT BenchWord(uint32_t w) {
    DiMemValueT v{};
    v.dvValue.b[5] = (DiUInt8T)(w >> 16);
    v.dvValue.b[6] = (DiUInt8T)(w >> 8);
    v.dvValue.b[7] = (DiUInt8T)w;
    return v;
}
