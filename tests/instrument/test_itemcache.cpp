// The item cache against a fake target that logs every read and write call:
// which transfers the cache makes, in which order, and what stays cached.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "instrument/itemcache.h"
#include "target/val.h"

namespace {

// One logged transfer. Equality covers all four fields, so comparing two vectors of these checks
// the kind, place and length of the transfers as well as their order.
struct Call {
    char kind; // 'r' or 'w'
    uint32_t space, offset, count;
    bool operator==(const Call &o) const
    {
        return kind == o.kind && space == o.space && offset == o.offset && count == o.count;
    }
};

// Lets gtest print a mismatch readably: a read of one unit at offset 20 of space 2 appears as "r
// 2:20 x1".
std::ostream &operator<<(std::ostream &os, const Call &c)
{
    return os << c.kind << " " << c.space << ":" << c.offset << " x" << c.count;
}

// Builds an address whose offset has its low 32 bits from offset and its first four bytes, most
// significant first, from upper. With upper 0x12345678, b[0] is 0x12 and b[3] is 0x78. These bytes
// are set after the conversion, which assigns the whole value.
DiAddrT At(uint32_t space, uint32_t offset, uint32_t upper = 0)
{
    DiAddrT a{};
    a.dnMemSpace = space;
    a.dvOffset = ValFUInt32(offset);
    a.dvOffset.b[0] = static_cast<uint8_t>(upper >> 24);
    a.dvOffset.b[1] = static_cast<uint8_t>(upper >> 16);
    a.dvOffset.b[2] = static_cast<uint8_t>(upper >> 8);
    a.dvOffset.b[3] = static_cast<uint8_t>(upper);
    return a;
}

DiMemValueT Val(uint32_t v)
{
    DiMemValueT m{};
    m.dvValue = ValFUInt32(v);
    return m;
}

uint32_t V(const DiMemValueT &m) { return UInt32FVal(&m.dvValue); }

// The target: memory by (space, offset), reads of unwritten units give
// 1000 + offset; a failing call answers its code.
struct Target {
    std::vector<Call> calls;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> mem;
    std::vector<std::vector<uint32_t>> written; // the values of each write
    int failRead = 0;                            // code of every read when set
    uint32_t failReadAt = UINT32_MAX;            // ... or only of a read starting there
    int failWrite = 0;
    int through = 1; // the write-through test's answer
};

// Logs the call before deciding whether to fail, so a refused read still shows up in the expected
// call lists. On failure the buffer is left untouched.
int ReadFn(DiAddrT a, DiMemValueT *v, unsigned n, void *ctx)
{
    Target *t = static_cast<Target *>(ctx);
    uint32_t off = UInt32FVal(&a.dvOffset);
    t->calls.push_back({'r', a.dnMemSpace, off, n});
    // A nonzero failRead alone fails every read. Setting failReadAt as well narrows that to reads
    // starting exactly there: a read of 20 to 24 does not fail because of failReadAt 23.
    if (t->failRead && (t->failReadAt == UINT32_MAX || t->failReadAt == off))
        return t->failRead;
    for (unsigned i = 0; i < n; i++) {
        auto it = t->mem.find({a.dnMemSpace, off + i});
        v[i] = Val(it == t->mem.end() ? 1000 + off + i : it->second);
    }
    return 0;
}

// A refused write is logged in calls but changes neither mem nor written. After a failure written
// therefore has fewer entries than there are 'w' calls, and its indexes count successful writes
// only.
int WriteFn(DiAddrT a, const DiMemValueT *v, unsigned n, void *ctx)
{
    Target *t = static_cast<Target *>(ctx);
    uint32_t off = UInt32FVal(&a.dvOffset);
    t->calls.push_back({'w', a.dnMemSpace, off, n});
    if (t->failWrite)
        return t->failWrite;
    std::vector<uint32_t> vals;
    for (unsigned i = 0; i < n; i++) {
        t->mem[{a.dnMemSpace, off + i}] = V(v[i]);
        vals.push_back(V(v[i]));
    }
    t->written.push_back(vals);
    return 0;
}

int ThroughFn(DiAddrT, void *ctx) { return static_cast<Target *>(ctx)->through; }

// Holds one cache and one fake target per test. Init has to come before any other helper, because
// TearDown releases whatever it set up.
struct ItemCacheTest : ::testing::Test {
    ItemCache cache;
    Target target;

    // Chooses the write policy. With no write-through test installed, a put goes to the target at
    // once. With ThroughFn installed and answering 0, a put only marks the item dirty until a
    // flush or the making of room writes it.
    void Init(int capacity, bool writeBack)
    {
        init_cache(&cache, capacity);
        if (writeBack) {
            target.through = 0;
            set_cache_write_through(&cache, ThroughFn);
            set_cache_write_through_context(&cache, &target);
        }
    }
    void TearDown() override { release_cache(&cache); }

    int Put(uint32_t space, uint32_t off, uint32_t v)
    {
        DiAddrT a = At(space, off);
        DiMemValueT m = Val(v);
        return put_data(&cache, &a, &m, WriteFn, &target);
    }
    // Fills out even when the read fails, so a test can look at the part that was delivered. The
    // buffer starts zeroed and has at least one element, which keeps its pointer usable for n = 0.
    int Get(uint32_t space, uint32_t off, unsigned n, std::vector<uint32_t> *out = nullptr)
    {
        DiAddrT a = At(space, off);
        std::vector<DiMemValueT> buf(n ? n : 1);
        int r = get_n_data(&cache, &a, buf.data(), n, ReadFn, &target, WriteFn, &target);
        if (out) {
            out->clear();
            for (unsigned i = 0; i < n; i++)
                out->push_back(V(buf[i]));
        }
        return r;
    }
    int Flush() { return flush_dirty_values(&cache, WriteFn, &target); }
    // Calls made by f alone.
    template <class F> std::vector<Call> CallsOf(F f)
    {
        // Forgets what the preparation logged, so the list returned holds just the transfers made
        // while f runs. Only calls is cleared; written keeps growing over the whole test.
        target.calls.clear();
        f();
        return target.calls;
    }
};

// The get shows the value was cached, since it makes no read, and the flush shows the item is
// clean, since it makes no write.
TEST_F(ItemCacheTest, WithoutTestEveryPutWritesOneUnitAndCachesItClean)
{
    Init(8, false);
    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(Put(2, 5, 77), 0); }), (std::vector<Call>{{'w', 2, 5, 1}}));
    std::vector<uint32_t> got;
    EXPECT_TRUE(CallsOf([&] { EXPECT_EQ(Get(2, 5, 1, &got), 0); }).empty());
    EXPECT_EQ(got, std::vector<uint32_t>{77});
    EXPECT_TRUE(CallsOf([&] { EXPECT_EQ(Flush(), 0); }).empty());
}

// The first put misses and enters the item, the second hits and overwrites it in place. The flush
// therefore makes one write carrying 2; the value 1 never reaches the target.
TEST_F(ItemCacheTest, WriteBackKeepsOneDirtyItemWithTheLastValue)
{
    Init(8, true);
    EXPECT_TRUE(CallsOf([&] {
                    EXPECT_EQ(Put(2, 5, 1), 0);
                    EXPECT_EQ(Put(2, 5, 2), 0);
                }).empty());
    EXPECT_EQ(cache.misses, 1);
    EXPECT_EQ(cache.hits, 1);
    EXPECT_EQ(cache.count, 1);
    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(Flush(), 0); }), (std::vector<Call>{{'w', 2, 5, 1}}));
    EXPECT_EQ(target.written, (std::vector<std::vector<uint32_t>>{{2}}));
}

// Space sorts before offset. Units 10 to 12 of space 2 form one run, the clean 13 ends it although
// it is cached, and 14 needs its own write. Offset 11 of space 3 comes last.
TEST_F(ItemCacheTest, FlushWritesRunsOfConsecutiveDirtyItemsInAddressOrder)
{
    Init(16, true);
    // Stored out of order; 13 of space 2 is clean.
    Put(3, 11, 311);
    Put(2, 14, 214);
    Put(2, 12, 212);
    Put(2, 10, 210);
    Put(2, 11, 211);
    DiAddrT a13 = At(2, 13);
    DiMemValueT v13 = Val(213);
    add_items_to_cache(&cache, &a13, 1, &v13, WriteFn, &target);

    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(Flush(), 0); }),
              (std::vector<Call>{{'w', 2, 10, 3}, {'w', 2, 14, 1}, {'w', 3, 11, 1}}));
    EXPECT_EQ(target.written, (std::vector<std::vector<uint32_t>>{{210, 211, 212}, {214}, {311}}));
    // All clean and all still cached.
    EXPECT_TRUE(CallsOf([&] { EXPECT_EQ(Flush(), 0); }).empty());
    EXPECT_TRUE(CallsOf([&] {
                    Get(2, 10, 5);
                    Get(3, 11, 1);
                }).empty());
    // Five puts and one added unit: a flush turns items clean without removing them.
    EXPECT_EQ(cache.count, 6);
}

TEST_F(ItemCacheTest, FlushSplitsLongRunsAt256Units)
{
    // Capacity 400 leaves space for all 300 items, so no write for making room mixes with the
    // flush.
    Init(400, true);
    for (uint32_t i = 0; i < 300; i++)
        Put(1, 0x100 + i, i);
    EXPECT_EQ(CallsOf([&] { Flush(); }),
              (std::vector<Call>{{'w', 1, 0x100, 256}, {'w', 1, 0x200, 44}}));
    // The split falls after values 0 to 255, so the second write starts with 256 at offset 0x100 +
    // 256 = 0x200 and carries the remaining 44.
    EXPECT_EQ(target.written[1].front(), 256u);
    EXPECT_EQ(target.written[1].back(), 299u);
}

TEST_F(ItemCacheTest, RunsFollowTheLow32BitsOfTheOffsetAcrossTheirWrap)
{
    Init(8, true);
    Put(1, 0xFFFFFFFF, 1);
    Put(1, 0, 2);
    // 0 sorts first, so no run crosses from 0xFFFFFFFF to 0.
    EXPECT_EQ(CallsOf([&] { Flush(); }),
              (std::vector<Call>{{'w', 1, 0, 1}, {'w', 1, 0xFFFFFFFF, 1}}));
}

TEST_F(ItemCacheTest, GetReadsEachRunOfUncachedUnitsInOrder)
{
    Init(8, true);
    Put(2, 21, 5021); // cached, dirty: the cache's value wins over the target's
    Put(2, 23, 5023);
    // The two puts have already counted a miss each, so the counts are compared as differences
    // from here.
    int hits = cache.hits, misses = cache.misses;
    std::vector<uint32_t> got;
    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(Get(2, 20, 5, &got), 0); }),
              (std::vector<Call>{{'r', 2, 20, 1}, {'r', 2, 22, 1}, {'r', 2, 24, 1}}));
    EXPECT_EQ(got, (std::vector<uint32_t>{1020, 5021, 1022, 5023, 1024}));
    // The two cached units count a hit when served and another when entered.
    EXPECT_EQ(cache.hits - hits, 4);
    EXPECT_EQ(cache.misses - misses, 3);
    EXPECT_TRUE(CallsOf([&] { Get(2, 20, 5); }).empty());
    // They stayed dirty.
    EXPECT_EQ(CallsOf([&] { Flush(); }), (std::vector<Call>{{'w', 2, 21, 1}, {'w', 2, 23, 1}}));
}

// All five units miss and come in one read. Entering them in order into three places pushes out 0
// and 1, leaving 2, 3 and 4.
TEST_F(ItemCacheTest, GetLargerThanTheCapacityReadsOnceAndKeepsTheLastUnits)
{
    Init(3, false);
    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(Get(2, 0, 5), 0); }), (std::vector<Call>{{'r', 2, 0, 5}}));
    EXPECT_EQ(cache.misses, 5);
    EXPECT_EQ(cache.count, 3);
    EXPECT_TRUE(CallsOf([&] { Get(2, 2, 3); }).empty());
    EXPECT_EQ(CallsOf([&] { Get(2, 1, 1); }), (std::vector<Call>{{'r', 2, 1, 1}}));
}

// Unit 22 is cached, so the request splits into reads at 20 and at 23, and the second fails. The
// buffer already holds the first run and the cached unit, but units are entered only after all
// reads succeed. That is why the count stays 1 and the last get has to read 20 and 21 again.
TEST_F(ItemCacheTest, FailedReadReturnsItsCodeAndEntersNothing)
{
    Init(8, false);
    DiAddrT a = At(2, 22);
    DiMemValueT v = Val(9);
    add_items_to_cache(&cache, &a, 1, &v, WriteFn, &target);
    target.failRead = 42;
    target.failReadAt = 23;
    std::vector<uint32_t> got;
    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(Get(2, 20, 5, &got), 42); }),
              (std::vector<Call>{{'r', 2, 20, 2}, {'r', 2, 23, 2}}));
    EXPECT_EQ(got[0], 1020u);
    EXPECT_EQ(got[2], 9u);
    EXPECT_EQ(cache.count, 1);
    target.failRead = 0;
    EXPECT_EQ(CallsOf([&] { Get(2, 20, 2); }), (std::vector<Call>{{'r', 2, 20, 2}}));
}

// After a refused write the cache must not go on answering with the older value, so the item is
// removed and the next get asks the target. The failed put counts neither as a hit nor as a miss.
TEST_F(ItemCacheTest, FailedWriteThroughDropsTheCachedItem)
{
    Init(8, false);
    Put(2, 7, 1);
    target.failWrite = 5;
    int hits = cache.hits, misses = cache.misses;
    EXPECT_EQ(Put(2, 7, 2), 5);
    EXPECT_EQ(cache.hits, hits);
    EXPECT_EQ(cache.misses, misses);
    EXPECT_EQ(cache.count, 0);
    EXPECT_EQ(CallsOf([&] { Get(2, 7, 1); }), (std::vector<Call>{{'r', 2, 7, 1}}));
}

// The third put finds two dirty items at capacity 2. Both are written, in two calls because 10 and
// 20 are not adjacent, and then only 10, the least recently used, is dropped.
TEST_F(ItemCacheTest, MakingRoomWritesEveryDirtyItemThenDropsTheLeastRecent)
{
    Init(2, true);
    Put(2, 10, 1);
    Put(2, 20, 2);
    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(Put(2, 30, 3), 0); }),
              (std::vector<Call>{{'w', 2, 10, 1}, {'w', 2, 20, 1}}));
    EXPECT_EQ(cache.count, 2);
    // 20 stayed, now clean; 30 is the new dirty one.
    EXPECT_EQ(CallsOf([&] { Flush(); }), (std::vector<Call>{{'w', 2, 30, 1}}));
    // Checked before 10 is read, because that read enters a new item and pushes another one out.
    EXPECT_TRUE(CallsOf([&] { Get(2, 20, 1); }).empty());
    EXPECT_EQ(CallsOf([&] { Get(2, 10, 1); }), (std::vector<Call>{{'r', 2, 10, 1}}));
}

TEST_F(ItemCacheTest, RecentUseDecidesWhichItemLeaves)
{
    Init(2, false);
    Get(2, 1, 1);
    Get(2, 2, 1);
    Get(2, 1, 1); // 1 is now the most recent
    Get(2, 3, 1);
    EXPECT_TRUE(CallsOf([&] { Get(2, 1, 1); }).empty());
    EXPECT_EQ(CallsOf([&] { Get(2, 2, 1); }), (std::vector<Call>{{'r', 2, 2, 1}}));
}

// Units 3 to 5 are added while 4 is dirty. The unwritten 44 is newer than the 2 being added, so it
// must survive, and it must stay dirty or the flush would lose it.
TEST_F(ItemCacheTest, AddingOverADirtyItemKeepsItsValueAndFlag)
{
    Init(8, true);
    Put(2, 4, 44);
    DiAddrT a = At(2, 3);
    DiMemValueT v[3] = {Val(1), Val(2), Val(3)};
    add_items_to_cache(&cache, &a, 3, v, WriteFn, &target);
    std::vector<uint32_t> got;
    Get(2, 3, 3, &got);
    EXPECT_EQ(got, (std::vector<uint32_t>{1, 44, 3}));
    EXPECT_EQ(CallsOf([&] { Flush(); }), (std::vector<Call>{{'w', 2, 4, 1}}));
    EXPECT_EQ(target.written.back(), std::vector<uint32_t>{44});
}

// Dirty values are discarded, so a caller that needs them has to flush first. The hit count and
// the capacity survive, and the cache can be used again without another init.
TEST_F(ItemCacheTest, InvalidateDropsDirtyValuesWithoutWriting)
{
    Init(8, true);
    Put(2, 1, 1);
    Put(2, 2, 2);
    int hits = cache.hits;
    EXPECT_TRUE(CallsOf([&] { invalidate_cache(&cache); }).empty());
    EXPECT_EQ(cache.count, 0);
    EXPECT_EQ(cache.hits, hits);
    EXPECT_EQ(cache.capacity, 8);
    EXPECT_TRUE(CallsOf([&] { Flush(); }).empty());
    EXPECT_EQ(CallsOf([&] { Get(2, 1, 2); }), (std::vector<Call>{{'r', 2, 1, 2}}));
}

TEST_F(ItemCacheTest, RetiredRecordsAreReused)
{
    Init(4, false);
    Get(2, 0, 4);
    // Remembers the addresses of the four records in use. They are only compared after the
    // invalidation, not followed.
    std::vector<CacheItem *> records;
    for (CacheItem *c = cache.mostRecent; c; c = c->older)
        records.push_back(c);
    invalidate_cache(&cache);
    Get(2, 100, 1);
    EXPECT_EQ(cache.count, 1);
    EXPECT_NE(std::find(records.begin(), records.end(), cache.mostRecent), records.end());
    int onFreeList = 0;
    for (CacheItem *c = cache.freeList; c; c = c->older)
        onFreeList++;
    // Retired records are chained through older, the same link the list in use has. Four were
    // retired and one was taken back for offset 100, which leaves three.
    EXPECT_EQ(onFreeList, 3);
}

// Items are keyed by space and the low 32 bits of the offset. The second put therefore overwrites
// the first, and a get through either address would find the value 2.
TEST_F(ItemCacheTest, OffsetsDifferingOnlyInTheirUpperBytesAreOneItem)
{
    Init(8, true);
    DiAddrT a = At(2, 9, 0), b = At(2, 9, 0x12345678);
    DiMemValueT v1 = Val(1), v2 = Val(2);
    put_data(&cache, &a, &v1, WriteFn, &target);
    put_data(&cache, &b, &v2, WriteFn, &target);
    EXPECT_EQ(cache.count, 1);
    DiMemValueT out;
    EXPECT_TRUE(CallsOf([&] { get_n_data(&cache, &a, &out, 1, ReadFn, &target, WriteFn, &target); })
                    .empty());
    EXPECT_EQ(V(out), 2u);
}

TEST_F(ItemCacheTest, CountZeroCallsNothing)
{
    Init(8, false);
    DiAddrT a = At(2, 0);
    DiMemValueT v = Val(0);
    EXPECT_TRUE(CallsOf([&] {
                    EXPECT_EQ(get_n_data(&cache, &a, &v, 0, ReadFn, &target, WriteFn, &target), 0);
                    add_items_to_cache(&cache, &a, 0, &v, WriteFn, &target);
                }).empty());
    EXPECT_EQ(cache.count, 0);
    EXPECT_EQ(cache.hits + cache.misses, 0);
}

// Items become clean only once their write succeeds. The second flush has to repeat both runs, and
// written shows that no value was lost in between.
TEST_F(ItemCacheTest, FailedFlushKeepsTheRunDirtyForTheNextFlush)
{
    Init(8, true);
    Put(2, 1, 1);
    Put(2, 2, 2);
    Put(3, 5, 5);
    target.failWrite = 9;
    EXPECT_EQ(Flush(), 9);
    target.failWrite = 0;
    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(Flush(), 0); }),
              (std::vector<Call>{{'w', 2, 1, 2}, {'w', 3, 5, 1}}));
    EXPECT_EQ(target.written, (std::vector<std::vector<uint32_t>>{{1, 2}, {5}}));
}

// Keeping unwritten values takes priority over the capacity: with every item dirty and the target
// refusing, the count rises to 3 at capacity 2. The put reports the flush's code 6 but still
// stores its own value, as the later flush of 30 shows.
TEST_F(ItemCacheTest, MakingRoomNeverDropsAValueTheTargetRefused)
{
    Init(2, true);
    Put(2, 10, 1);
    Put(2, 20, 2);
    target.failWrite = 6;
    EXPECT_EQ(Put(2, 30, 3), 6);
    // Nothing could leave: the cache holds all three until a write succeeds.
    EXPECT_EQ(cache.count, 3);
    target.failWrite = 0;
    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(Flush(), 0); }),
              (std::vector<Call>{{'w', 2, 10, 1}, {'w', 2, 20, 1}, {'w', 2, 30, 1}}));
    // With everything clean the next new item brings the cache back to its capacity.
    Get(2, 40, 1);
    // One new item made two old ones leave, since the cache was already one over its capacity.
    EXPECT_EQ(cache.count, 2);
}

// Sets up a dirty item that is the least recent and a clean one that is the most recent, so that
// recency and cleanness disagree about which should leave.
TEST_F(ItemCacheTest, MakingRoomAfterAFailedFlushDropsTheLeastRecentCleanItem)
{
    Init(2, true);
    Get(2, 10, 1);  // clean
    Put(2, 20, 2);  // dirty, and more recent
    Put(2, 10, 1);  // 10 dirty now too ...
    DiAddrT a = At(2, 10);
    // Answering 1 for a single put sends it to the target, which leaves 10 clean and moves it to
    // the most recent place.
    target.through = 1;
    DiMemValueT v = Val(1);
    put_data(&cache, &a, &v, WriteFn, &target); // ... and clean again, most recent
    target.through = 0;
    // Least recent is 20, dirty; the flush fails, so 10 (clean) leaves.
    target.failWrite = 7;
    EXPECT_EQ(Put(2, 30, 3), 7);
    // Here a clean item could leave, so the capacity holds even though the flush failed. The two
    // that remain, 20 and 30, are both dirty.
    EXPECT_EQ(cache.count, 2);
    target.failWrite = 0;
    EXPECT_EQ(CallsOf([&] { Flush(); }), (std::vector<Call>{{'w', 2, 20, 1}, {'w', 2, 30, 1}}));
}

} // namespace
