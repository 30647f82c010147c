// Words of the sample kernel's records in X memory, read and written through
// the instrument itself; a write drops the debugger's memory cache so that
// the library and the commands see it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "target/adr.h"
#include "cpu/glue.h"

inline uint32_t RtkWord(uint32_t at)
{
    DiMemValueT m{};
    EXPECT_EQ(gdi_DiMemoryRead(DiAddrTFADRT(AdrtFMemSpaceOffset(2, at)), &m, 1), DI_OK) << std::hex << at;
    return (uint32_t)m.dvValue.b[5] << 16 | (uint32_t)m.dvValue.b[6] << 8 | m.dvValue.b[7];
}

inline void RtkPutWord(uint32_t at, uint32_t w)
{
    DiMemValueT m{};
    for (int k = 7; k >= 5; k--, w >>= 8)
        m.dvValue.b[k] = (uint8_t)w;
    ASSERT_EQ(gdi_DiMemoryWrite(DiAddrTFADRT(AdrtFMemSpaceOffset(2, at)), &m, 1), DI_OK);
    mem_invalidate_cache();
}
