// The block cache and the value accessors against our simulator. Every
// memory call that reaches the library is counted by wrapping the bound
// entries, so the tests see exactly which transfers the cache makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/display/display.h"
#include "exec/process.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "instrument/memcache.h"
#include "target/target.h"
#include "target/val.h"

#include "instrument_testing.h"

#ifdef SIM_LIBRARY

namespace {

// A transfer that reached the bound entries, with count in units of the space, not in bytes.
struct Call {
    char kind;  // 'r' read, 'w' write
    uint32_t space, offset, count;
    bool operator==(const Call &o) const {
        return kind == o.kind && space == o.space && offset == o.offset && count == o.count;
    }
};

std::ostream &operator<<(std::ostream &os, const Call &c) {
    return os << c.kind << " " << c.space << ":" << c.offset << " x" << c.count;
}

std::vector<Call> gCalls;
// The library's own entries, saved by SetUp. The counting wrappers forward to them, and Poke and
// Peek call them directly to stay out of gCalls.
decltype(DigdiEntryTable.DiMemoryRead) gRead;
decltype(DigdiEntryTable.DiMemoryWrite) gWrite;

DiReturnT CountRead(DiAddrT a, DiMemValueT *units, DiUInt32T n) {
    gCalls.push_back({'r', a.dnMemSpace, UInt32FVal(&a.dvOffset), n});
    return gRead(a, units, n);
}

bool gWritesFail;  // the instrument refuses every write

// A refused write is still logged, but it is not forwarded, so the simulator's memory keeps its
// previous contents.
DiReturnT CountWrite(DiAddrT a, DiMemValueT *units, DiUInt32T n) {
    gCalls.push_back({'w', a.dnMemSpace, UInt32FVal(&a.dvOffset), n});
    return gWritesFail ? DI_ERR_COMMUNICATION : gWrite(a, units, n);
}

// Has calloc's signature so that it can replace mem_cache_page_calloc, and fails the way calloc
// does, with a null result.
void *NoPage(size_t, size_t) {
    return nullptr;
}

const uint32_t X = 2, Y = 3;

DiAddrT At(uint32_t space, uint32_t offset) {
    DiAddrT a{};
    a.dnMemSpace = space;
    a.dvOffset = ValFUInt32(offset);
    return a;
}

DiMemValueT Unit(uint32_t x) {
    DiMemValueT u{};
    u.dvValue = ValFUInt32(x);
    return u;
}

// Reads eight bytes with the most significant first, the order in which Nht keeps its value: 00 00
// AB CD EF 12 34 56 gives 0xABCDEF123456.
uint64_t U64(const uint8_t *b) {
    uint64_t x = 0;
    for (int i = 0; i < 8; i++)
        x = x << 8 | b[i];
    return x;
}

// Opens the simulator for each test and puts the counting wrappers in front of its memory entries.
// The order matters at both ends: wrap after opening, and flush before closing.
class MemSimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitSe();
        ASSERT_EQ(_digdi_dllopen(SIM_LIBRARY), 0) << _digdi_dllerror();
        ASSERT_EQ(gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr),
                  DI_OK);
        // The originals have to be saved before the table is changed; otherwise the wrappers would
        // forward to themselves.
        gRead = DigdiEntryTable.DiMemoryRead;
        gWrite = DigdiEntryTable.DiMemoryWrite;
        DigdiEntryTable.DiMemoryRead = CountRead;
        DigdiEntryTable.DiMemoryWrite = CountWrite;
        // The flush in the previous test's TearDown still runs through the wrappers, so its writes
        // may be left in the list.
        gCalls.clear();
        gMessages.clear();
        vfWindows = 1;
    }
    void TearDown() override {
        // Undoes the simulated failures first, so that the flush below can write changed units
        // back. That flush needs the library still open.
        mem_cache_page_calloc = calloc;
        gWritesFail = false;
        mem_flush_cache();
        vfWindows = 0;
        gdi_DiGdiClose(0);
        _digdi_dllclose();
    }

    // Target memory as the simulator holds it, past the cache and uncounted.
    void Poke(uint32_t space, uint32_t offset, uint32_t x) {
        DiMemValueT u = Unit(x);
        ASSERT_EQ(gWrite(At(space, offset), &u, 1), DI_OK);
    }
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions can only be used in
    // functions returning void.
    uint32_t Peek(uint32_t space, uint32_t offset) {
        DiMemValueT u{};
        EXPECT_EQ(gRead(At(space, offset), &u, 1), DI_OK);
        return UInt32FVal(&u.dvValue);
    }
    // Reads one unit through the cache, unlike Peek. Comparing the two shows whether a change is
    // still held back from the target.
    uint32_t Get(uint32_t space, uint32_t offset) {
        DiAddrT a = At(space, offset);
        DiMemValueT u{};
        mem_get_data(&a, &u, 1);
        return UInt32FVal(&u.dvValue);
    }
    // Writes the same value to count consecutive units as one request, so the range check applies
    // to all of them together.
    void Put(uint32_t space, uint32_t offset, uint32_t x, uint32_t count = 1) {
        DiAddrT a = At(space, offset);
        std::vector<DiMemValueT> units(count, Unit(x));
        mem_put_data(&a, units.data(), count);
    }
    // Sets the range to cache. In mode 0 the first read of a small range fetches all of it, mode 1
    // fetches only the chunk around the unit asked for, and mode 2 caches nothing.
    void Declare(uint32_t space, uint32_t offset, uint32_t size, int mode = 0, uint32_t chunk = 0) {
        DiAddrT a = At(space, offset);
        mem_set_block_cache(&a, size, mode, chunk);
    }
};

// Unit 7 lies in the chunk 6 to 8, so the one read starts at 6 and also serves the get of 8.
TEST_F(MemSimTest, AReadChunkOfThreeFetchesOnlyTheChunkOfTheUnit) {
    Poke(X, 7, 0x777777);
    Declare(X, 0, 2 * 4096, 1, 3);
    EXPECT_EQ(Get(X, 7), 0x777777u);
    EXPECT_EQ(Get(X, 8), 0u);
    EXPECT_EQ(gCalls, (std::vector<Call>{{'r', X, 6, 3}}));
}

// The range is 100 to 149. Ten units from 140 end exactly there and load the whole range; eleven
// reach 150, and the full request goes to the target although ten of its units are cached. The
// same offset in another space does not match the range.
TEST_F(MemSimTest, ARequestEndingAtTheRangesEndIsCachedOneMoreGoesDirect) {
    Declare(X, 100, 50);
    DiAddrT a = At(X, 140);
    DiMemValueT units[11];
    mem_get_data(&a, units, 10);
    EXPECT_EQ(gCalls, (std::vector<Call>{{'r', X, 100, 50}}));
    gCalls.clear();
    mem_get_data(&a, units, 11);
    EXPECT_EQ(gCalls, (std::vector<Call>{{'r', X, 140, 11}}));
    gCalls.clear();
    DiAddrT other = At(Y, 140);
    mem_get_data(&other, units, 1);
    EXPECT_EQ(gCalls, (std::vector<Call>{{'r', Y, 140, 1}}));
}

// A read that the range covers only in part goes to the target, and still
// sees the changed units the cache holds.
TEST_F(MemSimTest, AReadStraddlingTheRangesEndReturnsWhatWasLastWritten) {
    Poke(X, 145, 0x000AAA);
    Poke(X, 150, 0x000BBB);
    Declare(X, 100, 50);
    Put(X, 145, 0x000145);
    DiAddrT a = At(X, 140);
    DiMemValueT units[11]{};
    mem_get_data(&a, units, 11);
    // Index 5 is unit 145, where the cache's changed value replaces the 0x000AAA just read. Index
    // 10 is unit 150, outside the range, and keeps the target's value.
    EXPECT_EQ(UInt32FVal(&units[5].dvValue), 0x000145u);
    EXPECT_EQ(UInt32FVal(&units[10].dvValue), 0x000BBBu);
    EXPECT_EQ(Peek(X, 145), 0x000AAAu);  // still only in the cache
    mem_flush_cache();
    EXPECT_EQ(Peek(X, 145), 0x000145u);
}

// A write whose second page cannot be allocated: the units already in the
// cache stay changed there, the rest goes to the target. When the target
// refuses them, nothing the cache holds is lost or taken for the target's.
TEST_F(MemSimTest, AWriteThatRunsOutOfPagesKeepsWhatTheCacheHolds) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "target refuses the write" : "target takes the write");
        Poke(X, 4096, 0x000EEE);
        Declare(X, 0, 2 * 4096);
        Get(X, 0);  // page 0 resident
        gCalls.clear();
        gMessages.clear();
        // Installed only after page 0 has been allocated, so that just the second page of the
        // write fails.
        mem_cache_page_calloc = NoPage;
        gWritesFail = refused;
        Put(X, 4090, 0x0000AB, 11);  // 4090..4095 in page 0, 4096..4100 in page 1
        mem_cache_page_calloc = calloc;
        gWritesFail = false;
        // Of the eleven units, six stay in page 0 and make no call; the five from 4096 on go out
        // in one direct write.
        EXPECT_EQ(gCalls, (std::vector<Call>{{'w', X, 4096, 5}}));
        EXPECT_EQ(gMessages.empty(), !refused);
        EXPECT_EQ(Peek(X, 4095), 0u);
        EXPECT_EQ(Peek(X, 4096), refused ? 0x000EEEu : 0x0000ABu);
        EXPECT_EQ(Get(X, 4095), 0x0000ABu);
        EXPECT_EQ(Get(X, 4096), refused ? 0x000EEEu : 0x0000ABu);
        mem_flush_cache();
        EXPECT_EQ(Peek(X, 4090), 0x0000ABu);
        EXPECT_EQ(Peek(X, 4095), 0x0000ABu);
        // Clears what this pass wrote, since the second pass again expects the target to hold 0 at
        // 4095 before the flush.
        for (uint32_t i = 4090; i <= 4100; i++)
            Poke(X, i, 0);
    }
}

// With a chunk of 1 each get touches a page at the cost of one unit. Pages 0 to 7 fit together, so
// no write happens until the ninth page needs a place.
TEST_F(MemSimTest, CachedWritesStayUntilTheirPageIsEvictedThenGoInRuns) {
    Declare(X, 0, 9 * 4096, 1, 1);
    Put(X, 0, 0x111111, 3);
    Put(X, 5, 0x555555);
    EXPECT_EQ(Get(X, 1), 0x111111u);
    for (uint32_t page = 1; page < 8; page++)
        Get(X, page * 4096);
    for (const Call &c : gCalls)
        EXPECT_EQ(c.kind, 'r') << c;
    EXPECT_EQ(Peek(X, 0), 0u);
    gCalls.clear();
    Get(X, 8 * 4096);  // the ninth page pushes out the first
    // Page 0 goes back before the new read, in two runs because units 3 and 4 were not changed.
    EXPECT_EQ(gCalls, (std::vector<Call>{{'w', X, 0, 3}, {'w', X, 5, 1}, {'r', X, 8 * 4096, 1}}));
    EXPECT_EQ(Peek(X, 2), 0x111111u);
    EXPECT_EQ(Peek(X, 5), 0x555555u);
}

TEST_F(MemSimTest, InvalidatingWritesChangedUnitsBackAndDropsTheRange) {
    Declare(X, 200, 100);
    Put(X, 210, 0xABCDEF, 2);
    // A cached put neither writes through nor loads the rest of the range first.
    EXPECT_TRUE(gCalls.empty());
    mem_invalidate_cache();
    EXPECT_EQ(gCalls, (std::vector<Call>{{'w', X, 210, 2}}));
    EXPECT_EQ(Peek(X, 211), 0xABCDEFu);
    gCalls.clear();
    EXPECT_EQ(Get(X, 210), 0xABCDEFu);
    // A read of one unit instead of the whole 100 shows that the range itself is gone, not just
    // its contents.
    EXPECT_EQ(gCalls, (std::vector<Call>{{'r', X, 210, 1}}));
}

// A direct write over part of the range must not be undone by the cache's
// older changed copy at the next flush, nor hidden from cached reads.
TEST_F(MemSimTest, ADirectWriteOverlappingTheRangeWinsOverOlderCachedUnits) {
    Declare(X, 10, 10);
    Put(X, 12, 0x000111);
    // Starts below the range at 10, so all six units go directly to the target, while the cache
    // still has its own changed copy of 12.
    Put(X, 8, 0x000999, 6);  // units 8 to 13: not wholly inside, so direct
    EXPECT_EQ(Get(X, 12), 0x000999u);
    mem_flush_cache();
    EXPECT_EQ(Peek(X, 12), 0x000999u);
    EXPECT_EQ(Peek(X, 13), 0x000999u);
}

// The first word loads the whole block and the other 4095 are served from it. Checking the last
// value ensures that the single call covered the end.
TEST_F(MemSimTest, ReadingA4096UnitBlockOfXMemoryCostsOneCall) {
    Poke(X, 4095, 0x123456);
    Declare(X, 0, 4096);
    uint32_t last = 0;
    for (uint32_t i = 0; i < 4096; i++)
        last = GetTargetWord(AdrtFMemSpaceOffset(X, i));
    EXPECT_EQ(last, 0x123456u);
    EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(MemSimTest, ModeTwoFlushesThePreviousRangeAndCachesNothing) {
    Declare(X, 0, 10);
    Put(X, 3, 0x333333);
    Declare(X, 0, 10, 2);
    EXPECT_EQ(gCalls, (std::vector<Call>{{'w', X, 3, 1}}));
    gCalls.clear();
    Get(X, 3);
    EXPECT_EQ(gCalls, (std::vector<Call>{{'r', X, 3, 1}}));
}

// --- Values over units ------------------------------------------------------------

TEST_F(MemSimTest, A48BitValueTakesTwoUnitsTheLowerAddressSupplyingTheLowBits) {
    Poke(X, 20, 0x123456);
    Poke(X, 21, 0xABCDEF);
    struct Row {
        int bits, fSigned;
        uint64_t expect;
    } rows[] = {
        {48, 0, 0xABCDEF123456ull},
        {32, 0, 0xEF123456ull},
        {32, 1, 0xFFFFFFFFEF123456ull},
        {8, 0, 0x56ull},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.bits);
        gCalls.clear();
        Nht n{};
        n.ucSize = (uint8_t)row.bits;
        n.fSigned = row.fSigned;
        DiAddrT a = At(X, 20);
        GetNht(&a, &n);
        EXPECT_EQ(U64(n.value), row.expect);
        EXPECT_EQ(gCalls.size(), 1u);
        // Units hold 24 bits, so 32 and 48 bits both need two, fetched in one call. At 32 bits
        // only the low byte of the second unit, 0xEF, is used, and its set top bit makes the
        // signed row extend with ones.
        EXPECT_EQ(gCalls[0].count, row.bits > 24 ? 2u : 1u);
    }
}

// A value narrower than its unit needs the unit read first; without that the top byte 0xFF would
// be lost.
TEST_F(MemSimTest, A16BitWriteReplacesTheLow16BitsOfItsUnit) {
    Poke(X, 30, 0xFFFFFF);
    PutShort(AdrtFMemSpaceOffset(X, 30), 0x1234);
    EXPECT_EQ(Peek(X, 30), 0xFF1234u);
    EXPECT_EQ(gCalls, (std::vector<Call>{{'r', X, 30, 1}, {'w', X, 30, 1}}));
    EXPECT_EQ(GetShort(AdrtFMemSpaceOffset(X, 30)), 0x1234u);
    EXPECT_EQ(GetByte(AdrtFMemSpaceOffset(X, 30)), 0x34u);
}

// 64 bits in 24-bit units need more than the 64 bits a value holds: all of
// the value still reaches the target, and the bits beyond it stay.
TEST_F(MemSimTest, A64BitWriteToA24BitSpaceWritesAllOfItsUnits) {
    for (uint32_t i = 40; i < 44; i++)
        Poke(X, i, 0xEEEEEE);
    Nht n{};
    n.ucSize = 64;
    uint64_t x = 0x0123456789ABCDEFull;
    for (int i = 7; i >= 0; i--, x >>= 8)
        n.value[i] = (uint8_t)x;
    DiAddrT a = At(X, 40);
    PutNht(&a, &n);
    // The value's low 24 bits come first, then the next 24. The third unit takes the last 16,
    // 0x0123, and keeps its own top byte 0xEE; a fourth unit is not touched.
    EXPECT_EQ(Peek(X, 40), 0xABCDEFu);
    EXPECT_EQ(Peek(X, 41), 0x456789u);
    EXPECT_EQ(Peek(X, 42), 0xEE0123u);
    EXPECT_EQ(Peek(X, 43), 0xEEEEEEu);
    Nht back{};
    back.ucSize = 64;
    GetNht(&a, &back);
    EXPECT_EQ(U64(back.value), 0x0123456789ABCDEFull);
}

TEST_F(MemSimTest, TargetWordsAreOneUnitWide) {
    PutTargetWord(AdrtFMemSpaceOffset(Y, 5), 0xFEDCBA98);
    // Only the low 24 bits fit. The top byte 0xFE is dropped rather than carried into unit 6.
    EXPECT_EQ(Peek(Y, 5), 0xDCBA98u);
    EXPECT_EQ(Peek(Y, 6), 0u);
    EXPECT_EQ(GetTargetWord(AdrtFMemSpaceOffset(Y, 5)), 0xDCBA98u);
}

TEST_F(MemSimTest, BlocksGoStraightToTheInstrumentAndInvalidSpacesToProgramSpace) {
    DiMemValueT units[3] = {Unit(1), Unit(2), Unit(3)};
    PutBlock(AdrtFMemSpaceOffset(X, 50), units, 3);
    DiMemValueT back[3]{};
    GetBlock(AdrtFMemSpaceOffset(X, 50), back, 3);
    EXPECT_EQ(UInt32FVal(&back[2].dvValue), 3u);
    EXPECT_EQ(gCalls, (std::vector<Call>{{'w', X, 50, 3}, {'r', X, 50, 3}}));
    gCalls.clear();
    // Space 0 is replaced by 1 in the address that reaches the instrument, and the caller learns
    // of it only through the message.
    GetBlock(AdrtFMemSpaceOffset(0, 60), back, 1);
    EXPECT_EQ(gCalls, (std::vector<Call>{{'r', 1, 60, 1}}));
    EXPECT_EQ(gMessages,
              std::vector<std::string>{"GetBlock(): force memory space qualifier 0 to program space\n"});
}

// At three bytes a unit, seven bytes are two units and one byte over. The whole units are copied,
// the odd byte is not, and the message reports the uneven length.
TEST_F(MemSimTest, ABlockTransferOfSevenBytesCopiesTwoUnitsAndSaysSo) {
    Poke(X, 70, 0x010203);
    Poke(X, 71, 0x040506);
    Poke(X, 72, 0x070809);
    BlockTransfer(AdrtFMemSpaceOffset(Y, 70), AdrtFMemSpaceOffset(X, 70), 7);
    EXPECT_EQ(Peek(Y, 70), 0x010203u);
    EXPECT_EQ(Peek(Y, 71), 0x040506u);
    EXPECT_EQ(Peek(Y, 72), 0u);
    EXPECT_EQ(gMessages, std::vector<std::string>{"BlockTransfer(): internal error\n"});
}

}  // namespace

#endif
