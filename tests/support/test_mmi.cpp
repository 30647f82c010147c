// Memory pools and the size-class allocator: element accounting, free chains,
// overflow blocks, error codes, dumps and leak tracing.
//
// The allocator state is process-wide and leak tracing cannot be switched off
// again, so tests that depend on a fresh allocator run in a new copy of the
// test program (run_fresh); the others drop their pools with mmi_dispose.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/mmi.h"

namespace {

// The callbacks are plain functions without a data argument, so the codes are collected in
// globals. Tests compare the whole sequence, so an extra or missing report fails as well as a
// wrong one.
std::vector<int> pmm_codes;
std::vector<int> mmi_codes;

void record_pmm(int code)
{
    pmm_codes.push_back(code);
}

void record_mmi(int code)
{
    mmi_codes.push_back(code);
}

using Codes = std::vector<int>;

// Text written by fn(stream).
template <typename Fn>
std::string written(Fn fn)
{
    // open_memstream settles buf and len only on a flush or close, so the stream is closed before
    // the string is built. The buffer then belongs to the caller and is released with free().
    char *buf = nullptr;
    size_t len = 0;
    FILE *f = open_memstream(&buf, &len);
    fn(f);
    std::fclose(f);
    std::string s(buf, len);
    std::free(buf);
    return s;
}

// With all set to 0 the dump is just the "Allocated" line; with 1 the pool and block header words
// come before it.
std::string dump(pmm_t *pool, int all)
{
    return written([&](FILE *f) { pmm_dump(pool, f, all); });
}

std::string mmi_dump_text()
{
    return written([](FILE *f) { mmi_dump(f); });
}

bool aligned8(const void *p)
{
    return reinterpret_cast<uintptr_t>(p) % 8 == 0;
}

// Runs body with its failures collected; prints them on standard error (where
// the parent of a death test shows them) and gives the exit status.
template <typename Fn>
int collect_failures(Fn body)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // The MmiFresh tests have no fixture, so the recorders are installed here. Nothing takes
        // them out again, because the child process exits right after the body.
        pmm_callback(record_pmm);
        mmi_callback(record_mmi);
        // A failing ASSERT inside the body returns from the body only, so control still comes back
        // here and the failure is counted below.
        body();
    }
    int failed = 0;
    for (int i = 0; i < results.size(); i++) {
        const ::testing::TestPartResult &r = results.GetTestPartResult(i);
        if (r.failed()) {
            std::fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(), r.message());
            failed++;
        }
    }
    // Gives 1 and not the count: an exit status keeps only its low 8 bits, so 256 failures would
    // read as 0, a success.
    return failed != 0 ? 1 : 0;
}

// Runs body in a new copy of the test program and fails when it fails there.
template <typename Fn>
void run_fresh(Fn body)
{
    // The threadsafe style starts the program again and runs just this test up to the death
    // statement. The fast style would fork and inherit the allocator state that earlier tests left
    // behind.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(collect_failures(body)), ::testing::ExitedWithCode(0), "");
}

// The process id keeps runs that go on at the same time from sharing a file. In the fresh tests it
// is the child's id, as the body runs there.
std::string temp_path(const char *name)
{
    return ::testing::TempDir() + "qpk_mmi_" + std::to_string(getpid()) + "_" + name;
}

// A file that cannot be opened gives an empty vector, the same as an empty file, and a last piece
// shorter than four bytes is dropped. Check the size before indexing the result.
std::vector<uint32_t> read_words(const std::string &path)
{
    std::vector<uint32_t> words;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return words;
    uint32_t w;
    while (std::fread(&w, sizeof w, 1, f) == 1)
        words.push_back(w);
    std::fclose(f);
    return words;
}

// Returns void because the ASSERT macros leave the function with a plain return. An empty vector
// still creates the file, with no bytes in it, which LeakFileProblems needs.
void write_words(const std::string &path, const std::vector<uint32_t> &words)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!words.empty()) {
        ASSERT_EQ(std::fwrite(words.data(), sizeof(uint32_t), words.size(), f), words.size());
    }
    std::fclose(f);
}

// The parameter type is that of mmi_leak_get and mmi_leak_put, so either can be passed as it is.
std::string captured_stderr(void (*fn)(const char *), const char *arg)
{
    ::testing::internal::CaptureStderr();
    fn(arg);
    return ::testing::internal::GetCapturedStderr();
}

// ---- pool layer ----------------------------------------------------------

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pmm_codes.clear();
        pmm_callback(record_pmm);
    }
    void TearDown() override { pmm_callback(nullptr); }
};

TEST_F(PoolTest, ElementSizeIsWordsRoundedUpAndAtLeastTwo)
{
    // A word is 4 bytes: 9 bytes give 3 words and 13 give 4, while 0 to 4 bytes are raised to 2. A
    // free element keeps a size word at byte 4, as BadSizeWordSkipsTheBlock shows, which a single
    // word could not hold.
    const struct {
        unsigned bytes;
        int words;
    } cases[] = {{0, 2}, {1, 2}, {4, 2}, {5, 2}, {8, 2}, {9, 3}, {12, 3}, {13, 4}, {100, 25}};
    for (const auto &c : cases) {
        pmm_t *pool = pmm_new(c.bytes, 0, 0);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->alloc_size, c.words) << c.bytes << " bytes";
        EXPECT_EQ(pool->blocks, nullptr);
        pmm_delete(pool);
    }
}

TEST_F(PoolTest, WithoutOverflowTheInitialElementsAreAll)
{
    pmm_t *pool = pmm_new(16, 3, 0);
    void *a = pmm_alloc(pool);
    void *b = pmm_alloc(pool);
    void *c = pmm_alloc(pool);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a != b && b != c && a != c);
    EXPECT_EQ(pmm_alloc(pool), nullptr);
    // Exactly one code 3, from the fourth call: with an overflow of 0 the pool cannot add a block,
    // and the three successful calls reported nothing.
    EXPECT_EQ(pmm_codes, Codes{3});
    // A freed element goes to the front of the chain and comes back next.
    EXPECT_EQ(pmm_free(pool, b), 0);
    EXPECT_EQ(pmm_alloc(pool), b);
    pmm_delete(pool);
}

TEST_F(PoolTest, NewBlockIsChainedInAddressOrder)
{
    pmm_t *pool = pmm_new(24, 4, 0);
    unsigned char *prev = static_cast<unsigned char *>(pmm_alloc(pool));
    for (int i = 1; i < 4; i++) {
        unsigned char *p = static_cast<unsigned char *>(pmm_alloc(pool));
        EXPECT_EQ(p - prev, 24) << "element " << i;
        prev = p;
    }
    pmm_delete(pool);
}

TEST_F(PoolTest, OverflowBlockComesAndGoesWithItsElements)
{
    pmm_t *pool = pmm_new(8, 0, 50);
    EXPECT_EQ(dump(pool, 0), "Allocated     0 (in 0 blocks)\n");
    std::vector<void *> got;
    // Each overflow block holds 50 elements, so the 51st forces a second block: 50 + 1.
    for (int i = 0; i < 51; i++)
        got.push_back(pmm_alloc(pool));
    EXPECT_EQ(dump(pool, 0), "Allocated    51 (in 2 blocks)\n");
    ASSERT_NE(pool->blocks, nullptr);
    EXPECT_NE(pool->blocks->flags & PMM_DEL_EMPTY, 0u);
    EXPECT_NE(pool->blocks->flags & PMM_FIXED_SIZE, 0u);
    for (void *p : got)
        EXPECT_EQ(pmm_free(pool, p), 0);
    // Both blocks carry the delete-when-empty behaviour, so the last pmm_free leaves the pool with
    // no block, though the pool itself stays valid.
    EXPECT_EQ(pool->blocks, nullptr);
    EXPECT_TRUE(pmm_codes.empty());
    pmm_delete(pool);
}

TEST_F(PoolTest, FirstBlockOfAnInitialisedPoolStays)
{
    // Unlike a pool made with 0 initial elements, this one gets its first block from pmm_new. That
    // block lacks PMM_DEL_EMPTY, so it remains after both elements are freed.
    pmm_t *pool = pmm_new(8, 2, 2);
    void *a = pmm_alloc(pool);
    void *b = pmm_alloc(pool);
    pmm_free(pool, a);
    pmm_free(pool, b);
    ASSERT_NE(pool->blocks, nullptr);
    EXPECT_EQ(pool->blocks->flags & PMM_DEL_EMPTY, 0u);
    EXPECT_EQ(dump(pool, 0), "Allocated     0 (in 1 blocks)\n");
    pmm_delete(pool);
}

TEST_F(PoolTest, DumpShowsHeaderWordsInWords)
{
    pmm_t *pool = pmm_new(12, 2, 3);
    void *a = pmm_alloc(pool);
    ASSERT_NE(a, nullptr);
    // Two elements of 3 words make 6 units, and one handed out counts as 3 allocated words. The
    // last line counts elements instead, so it says 1.
    EXPECT_EQ(dump(pool, 1), "alloc_size: 3\n"
                             "oflow     : 3\n"
                             "block     : del_empty  0\n"
                             "            fixed_size 1\n"
                             "            units      6\n"
                             "            allocated  3\n"
                             "            free       3\n"
                             "Allocated     1 (in 1 blocks)\n");
    pmm_alloc(pool);
    // With both elements out, "free" is 4294967295 and not 0: the field is the head of the free
    // chain, with all bits set for an empty chain, and not a count of free words.
    EXPECT_NE(dump(pool, 1).find("            free       4294967295\n"), std::string::npos);
    pmm_delete(pool);

    pmm_t *empty = pmm_new(4, 0, 5);
    EXPECT_EQ(dump(empty, 1), "alloc_size: 2\n"
                              "oflow     : 5\n"
                              "block     : NULL\n"
                              "Allocated     0 (in 0 blocks)\n");
    pmm_delete(empty);
    EXPECT_EQ(dump(nullptr, 1), "PMM_NO_POOL\n");
    EXPECT_EQ(dump(nullptr, 0), "PMM_NO_POOL\n");
}

TEST_F(PoolTest, ElementsAreEightByteAlignedForOddWordSizes)
{
    // 12 and 20 bytes are odd word counts, where packing elements end to end would put every
    // second one off an 8-byte boundary; 16 and 8 need no padding. Twelve allocations fill blocks
    // of 5, 5 and 2, so overflow blocks are covered too.
    for (unsigned bytes : {12u, 20u, 16u, 8u}) {
        pmm_t *pool = pmm_new(bytes, 5, 5);
        for (int i = 0; i < 12; i++) {
            void *p = pmm_alloc(pool);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(aligned8(p)) << bytes << " bytes, element " << i;
            std::memset(p, 0xA5, bytes); // the whole element is the caller's
        }
        pmm_delete(pool);
    }
}

TEST_F(PoolTest, Alloc0ZeroesTheWholeElement)
{
    // The pool has a single element, so pmm_alloc0 has to return the one just filled with 0xFF.
    // All 12 bytes must be cleared, not just the 10 asked for.
    pmm_t *pool = pmm_new(10, 1, 0); // 3 words
    unsigned char *p = static_cast<unsigned char *>(pmm_alloc(pool));
    std::memset(p, 0xFF, 12);
    pmm_free(pool, p);
    unsigned char *q = static_cast<unsigned char *>(pmm_alloc0(pool));
    ASSERT_EQ(q, p);
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(q[i], 0) << i;
    pmm_delete(pool);
}

TEST_F(PoolTest, FreeRefusesWhatIsNoElement)
{
    pmm_t *pool = pmm_new(16, 4, 0);
    unsigned char *a = static_cast<unsigned char *>(pmm_alloc(pool));
    int outside;
    // Two refusals are told apart here: a pointer in no block gives -1 without a code, while one
    // inside a block but not at the start of an element gives -1 and code 0.
    EXPECT_EQ(pmm_free(pool, &outside), -1);
    EXPECT_TRUE(pmm_codes.empty());
    EXPECT_EQ(pmm_free(pool, a + 2), -1); // off a word boundary
    EXPECT_EQ(pmm_free(pool, a + 4), -1); // on a word, inside the element
    EXPECT_EQ(pmm_codes, (Codes{0, 0}));
    EXPECT_EQ(dump(pool, 0), "Allocated     1 (in 1 blocks)\n");
    EXPECT_EQ(pmm_free(pool, a), 0);
    EXPECT_EQ(pmm_free(pool, a), -1); // nothing left allocated in the block
    // The refused frees left the chain intact, so the element freed properly is the next one
    // handed out.
    EXPECT_EQ(pmm_alloc(pool), a);
    pmm_delete(pool);
}

TEST_F(PoolTest, NullPool)
{
    EXPECT_EQ(pmm_alloc(nullptr), nullptr);
    EXPECT_EQ(pmm_alloc0(nullptr), nullptr);
    int x;
    EXPECT_EQ(pmm_free(nullptr, &x), -1);
    EXPECT_EQ(pmm_codes, (Codes{4, 4, 4}));
    // These two calls come after the comparison of codes, so only their return values are pinned,
    // not whether they report anything.
    EXPECT_EQ(pmm_delete(nullptr), -1);
    EXPECT_EQ(pmm_oflow_elements(nullptr, 5), nullptr);
}

TEST_F(PoolTest, BadSizeWordSkipsTheBlock)
{
    pmm_t *pool = pmm_new(16, 1, 1);
    unsigned char *a = static_cast<unsigned char *>(pmm_alloc(pool));
    void *b = pmm_alloc(pool); // second block
    ASSERT_NE(b, nullptr);
    pmm_free(pool, a);
    // The elements are 16 / 4 = 4 words, so 7 cannot be a right size. It is written with memcpy at
    // byte 4 of the free element.
    const uint32_t junk = 7;
    std::memcpy(a + 4, &junk, sizeof junk); // the free element's size word
    void *c = pmm_alloc(pool);
    EXPECT_NE(c, nullptr);
    EXPECT_NE(c, a);
    EXPECT_EQ(pmm_codes, Codes{0});
    // The damaged block is passed over with code 0 and kept, and the second is full with b, so c
    // needs a third. That leaves b and c allocated in 3 blocks.
    EXPECT_EQ(dump(pool, 0), "Allocated     2 (in 3 blocks)\n");
    pmm_delete(pool);
}

TEST_F(PoolTest, OverflowOnlyRises)
{
    pmm_t *pool = pmm_new(8, 0, 10);
    // The result is the pool itself, and its overflow becomes the larger of old and new: 5 and -1
    // leave 10 alone, 20 replaces it.
    EXPECT_EQ(pmm_oflow_elements(pool, 5)->oflow, 10);
    EXPECT_EQ(pmm_oflow_elements(pool, -1)->oflow, 10);
    EXPECT_EQ(pmm_oflow_elements(pool, 20)->oflow, 20);
    pmm_delete(pool);
}

TEST_F(PoolTest, ImpossibleFirstBlockLeavesAnEmptyPool)
{
    // Four elements of this size cannot be made, yet pmm_new still returns a pool and reports
    // nothing. The failure shows at the first pmm_alloc, as the ordinary code 3 of a full pool.
    pmm_t *pool = pmm_new(UINT_MAX, 4, 0);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->blocks, nullptr);
    EXPECT_TRUE(pmm_codes.empty());
    EXPECT_EQ(pmm_alloc(pool), nullptr);
    EXPECT_EQ(pmm_codes, Codes{3});
    pmm_delete(pool);
}

// ---- size-class layer ----------------------------------------------------

class ClassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pmm_codes.clear();
        mmi_codes.clear();
        pmm_callback(record_pmm);
        mmi_callback(record_mmi);
    }
    void TearDown() override
    {
        // Pools are process-wide, and one left over would turn up in the next test's dump. They
        // are dropped while the recorders are still in place.
        mmi_dispose();
        pmm_callback(nullptr);
        mmi_callback(nullptr);
    }
};

TEST_F(ClassTest, RequestsMapOntoClassSizes)
{
    const int classes[] = {8, 12, 16, 20};
    for (int c : classes)
        ASSERT_EQ(mmi_pool(c, 8, 0), 0);
    // request -> class it is served from (0 is the 8-byte class)
    const struct {
        int size, cls;
    } cases[] = {{0, 8}, {1, 8}, {8, 8}, {9, 12}, {12, 12}, {13, 16}, {17, 20}, {20, 20}};
    std::vector<void *> blocks;
    for (const auto &c : cases)
        blocks.push_back(mmi_new(c.size));
    EXPECT_EQ(mmi_dump_text(), "MMI Size:     8  Allocated     3 (in 1 blocks)\n"
                               "MMI Size:    12  Allocated     2 (in 1 blocks)\n"
                               "MMI Size:    16  Allocated     1 (in 1 blocks)\n"
                               "MMI Size:    20  Allocated     2 (in 1 blocks)\n");
    // 9 and 12 share a class: either size frees either block.
    EXPECT_EQ(mmi_delete(blocks[3], 12), 0);
    EXPECT_EQ(mmi_delete(blocks[4], 9), 0);
    for (size_t i = 0; i < blocks.size(); i++) {
        if (i != 3 && i != 4) {
            // The request of size 0 was served from the 8-byte class, but mmi_delete refuses size
            // 0, so it is given back as size 1, which maps onto the same class.
            EXPECT_EQ(mmi_delete(blocks[i], cases[i].size == 0 ? 1 : cases[i].size), 0);
        }
    }
    EXPECT_EQ(mmi_dump_text(), "MMI Size:     8  Allocated     0 (in 1 blocks)\n"
                               "MMI Size:    12  Allocated     0 (in 1 blocks)\n"
                               "MMI Size:    16  Allocated     0 (in 1 blocks)\n"
                               "MMI Size:    20  Allocated     0 (in 1 blocks)\n");
    EXPECT_TRUE(mmi_codes.empty());
}

TEST_F(ClassTest, BlocksAreEightByteAligned)
{
    for (int c : {8, 12, 20, 28})
        mmi_pool(c, 3, 3);
    std::vector<std::pair<void *, int>> got;
    // Only some of these sizes have a pool: 13 to 16, 21 to 24 and everything above 28 come from
    // the system. Both sources must give aligned blocks, and mmi_delete must send each one back to
    // where it came from.
    for (int size = 1; size <= 40; size++) {
        void *p = mmi_new(size);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(aligned8(p)) << size;
        std::memset(p, 0x5A, static_cast<size_t>(size));
        got.emplace_back(p, size);
    }
    for (auto [p, size] : got)
        EXPECT_EQ(mmi_delete(p, size), 0);
}

TEST_F(ClassTest, FullPoolWithoutOverflowGivesNull)
{
    mmi_pool(32, 1, 0);
    void *a = mmi_new(32);
    ASSERT_NE(a, nullptr);
    // 30 rounds up to class 32, whose only element is out. The pool layer reports 3, then this
    // layer reports 1; a class with a pool does not fall back on the system allocator.
    EXPECT_EQ(mmi_new(30), nullptr);
    EXPECT_EQ(pmm_codes, Codes{3});
    EXPECT_EQ(mmi_codes, Codes{1});
    mmi_delete(a, 32);
}

TEST_F(ClassTest, PoolOverflowIsOnlyRaised)
{
    mmi_pool(24, 0, 2);
    mmi_pool(24, 0, 4); // raises the overflow to 4
    mmi_pool(24, 100, 1); // changes nothing
    std::vector<void *> got;
    // Five elements in 2 blocks prove an overflow of 4 (4 + 1). An overflow of 2 would need 3
    // blocks, and the 100 initial elements of the last call would show as a block of their own.
    for (int i = 0; i < 5; i++)
        got.push_back(mmi_new(24));
    EXPECT_EQ(mmi_dump_text(), "MMI Size:    24  Allocated     5 (in 2 blocks)\n");
    for (void *p : got)
        mmi_delete(p, 24);
    EXPECT_EQ(mmi_dump_text(), "MMI Size:    24  Allocated     0 (in 0 blocks)\n");
}

TEST_F(ClassTest, BlockFromBeforeThePoolGoesBackToTheSystem)
{
    // Class 44 has no pool yet, so this block comes from the system. The pool made next does not
    // contain it, and mmi_delete has to notice that by address, as the size alone points to the
    // pool.
    void *early = mmi_new(44);
    ASSERT_NE(early, nullptr);
    mmi_pool(44, 2, 0);
    EXPECT_EQ(mmi_delete(early, 44), 0); // the sanitizer checks it was free()d
    EXPECT_TRUE(mmi_codes.empty());
}

TEST_F(ClassTest, InteriorPointerOfAPoolIsRefused)
{
    mmi_pool(16, 2, 0);
    unsigned char *p = static_cast<unsigned char *>(mmi_new(16));
    // p + 8 is 8-byte aligned, so alignment cannot give it away; it is refused because it lies
    // inside a pool block without starting an element. The real element can still be freed
    // afterwards.
    EXPECT_EQ(mmi_delete(p + 8, 16), -1); // must not reach free()
    EXPECT_EQ(pmm_codes, Codes{0});
    EXPECT_EQ(mmi_delete(p, 16), 0);
}

TEST_F(ClassTest, BadArguments)
{
    EXPECT_EQ(mmi_new(-1), nullptr);
    EXPECT_EQ(mmi_pool(-4, 1, 1), -1);
    int x;
    EXPECT_EQ(mmi_delete(nullptr, 8), -1);
    EXPECT_EQ(mmi_delete(&x, 0), -1);
    EXPECT_EQ(mmi_delete(&x, -3), -1);
    EXPECT_EQ(mmi_free(nullptr), -1);
    // One code 2 for each call above: mmi_new, mmi_pool, three mmi_delete and mmi_free.
    EXPECT_EQ(mmi_codes, (Codes{2, 2, 2, 2, 2, 2}));
    mmi_codes.clear();
    // Far larger than any class handed out: refused, nothing freed.
    EXPECT_EQ(mmi_delete(&x, INT_MAX - 64), -1);
    // Rounding INT_MAX up to a multiple of 4 does not fit in an int, so the largest size is tried
    // as well; it must end in the same refusal, code 5.
    EXPECT_EQ(mmi_delete(&x, INT_MAX), -1);
    EXPECT_EQ(mmi_codes, (Codes{5, 5}));
}

TEST_F(ClassTest, InitRowsAndNegativeRow)
{
    const mmi_init_t rows[] = {{16, 1, 1}, {-1, 5, 5}, {40, 2, 0}};
    EXPECT_EQ(mmi_init(3, rows), 0);
    // The row with size -1 is reported and skipped. The row after it is still installed, and the
    // result stays 0, so a caller learns of a bad row only through the callback.
    EXPECT_EQ(mmi_codes, Codes{2});
    EXPECT_EQ(mmi_dump_text(), "MMI Size:    16  Allocated     0 (in 1 blocks)\n"
                               "MMI Size:    40  Allocated     0 (in 1 blocks)\n");
    EXPECT_EQ(mmi_init(0, nullptr), 0);
}

TEST_F(ClassTest, SameBucketListsNewestFirst)
{
    mmi_pool(8, 1, 0);
    mmi_pool(8 + 511 * 4, 0, 1); // bucket 8 + 4*511 mod 511 = 8
    mmi_pool(12, 0, 1);
    // The dump goes through the buckets in rising order. 2052 mod 511 is 8, so it shares a bucket
    // with class 8 and precedes it as the newer one; 12 was made last but sits in a later bucket.
    EXPECT_EQ(mmi_dump_text(), "MMI Size:  2052  Allocated     0 (in 0 blocks)\n"
                               "MMI Size:     8  Allocated     0 (in 1 blocks)\n"
                               "MMI Size:    12  Allocated     0 (in 0 blocks)\n");
}

TEST_F(ClassTest, DisposeDropsEveryPool)
{
    mmi_pool(8, 4, 4);
    mmi_pool(64, 4, 4);
    EXPECT_EQ(mmi_dispose(), 0);
    EXPECT_EQ(mmi_dump_text(), "");
    void *p = mmi_new(8); // now from the system again
    EXPECT_EQ(mmi_delete(p, 8), 0);
}

TEST_F(ClassTest, MallocKeepsItsSizeInFront)
{
    mmi_pool(20, 2, 0); // 10 bytes: class 12 plus the 8-byte header
    unsigned char *p = static_cast<unsigned char *>(mmi_malloc0(10));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(aligned8(p));
    // Looks at 12 bytes, not 10: zeroing covers the request rounded up to its class.
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(p[i], 0) << i;
    EXPECT_EQ(mmi_dump_text(), "MMI Size:    20  Allocated     1 (in 1 blocks)\n");
    // mmi_free takes no size and gets it from the header in front of p, so it accepts only
    // pointers that came from mmi_malloc or mmi_malloc0.
    EXPECT_EQ(mmi_free(p), 0);
    EXPECT_EQ(mmi_dump_text(), "MMI Size:    20  Allocated     0 (in 1 blocks)\n");

    void *big = mmi_malloc(1000); // no pool: the system allocator
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(aligned8(big));
    std::memset(big, 1, 1000);
    EXPECT_EQ(mmi_free(big), 0);
    EXPECT_EQ(mmi_malloc(-1), nullptr);
    EXPECT_EQ(mmi_codes, Codes{2});
}

TEST_F(ClassTest, New0ZeroesTheRequest)
{
    mmi_pool(48, 1, 0);
    unsigned char *p = static_cast<unsigned char *>(mmi_new(48));
    std::memset(p, 0xEE, 48);
    mmi_delete(p, 48);
    // 45 rounds up to class 48, whose only element was just filled with 0xEE and freed, so the
    // same address must come back with the requested bytes cleared.
    unsigned char *q = static_cast<unsigned char *>(mmi_new0(45));
    ASSERT_EQ(q, p);
    for (int i = 0; i < 45; i++)
        EXPECT_EQ(q[i], 0) << i;
    mmi_delete(q, 45);
}

TEST_F(ClassTest, CheckAfterPoolRefusesAndLeavesTracingOff)
{
    mmi_pool(8, 1, 0);
    ::testing::internal::CaptureStderr();
    // Tracing widens each class by a serial word, which pools that already exist have no room for.
    // With a pool in place the call therefore prints its message and changes nothing.
    mmi_check();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "*** Call mmi_leak() before mmi_pool() or mmi_init() ***\n");
    void *p = mmi_new(8); // still the untraced 8-byte class
    EXPECT_EQ(mmi_dump_text(), "MMI Size:     8  Allocated     1 (in 1 blocks)\n");
    mmi_delete(p, 8);
}

// ---- fresh allocator -----------------------------------------------------

TEST(MmiFresh, DeleteBelowTheSmallestClassIsRefused)
{
    run_fresh([] {
        void *p = mmi_new(100);
        int x;
        // Only class 100 has been handed out so far, so 8 lies below the smallest size and 104
        // above the largest. Both are refused with code 5 before the address of a local could
        // reach free(). Blocks from earlier tests would widen that range, hence the fresh process.
        EXPECT_EQ(mmi_delete(&x, 8), -1);
        EXPECT_EQ(mmi_delete(&x, 104), -1);
        EXPECT_EQ(mmi_codes, (Codes{5, 5}));
        EXPECT_EQ(mmi_delete(p, 100), 0);
    });
}

TEST(MmiFresh, CheckSwitchesTracingOn)
{
    run_fresh([] {
        // Has to come before mmi_pool, since the other order is refused.
        mmi_check();
        // Tracing widens every class by the serial word; the dump hides it.
        mmi_pool(16, 2, 0);
        void *p = mmi_new(16);
        EXPECT_EQ(mmi_dump_text(), "MMI Size:    16  Allocated     1 (in 1 blocks)\n");
        EXPECT_TRUE(aligned8(p));
        std::memset(p, 0xCC, 16); // the serial word is not the caller's
        EXPECT_EQ(mmi_delete(p, 16), 0);
        EXPECT_TRUE(mmi_codes.empty());
        EXPECT_TRUE(pmm_codes.empty());
    });
}

TEST(MmiFresh, TracedDoubleFreeIsReported)
{
    run_fresh([] {
        mmi_check();
        mmi_pool(8, 4, 0);
        // Keeps one element of the block in use, so that the second free of p meets a block with
        // something still allocated and is not refused just because the block is empty.
        void *keep = mmi_new(8);
        void *p = mmi_new(8);
        EXPECT_EQ(mmi_delete(p, 8), 0);
        EXPECT_TRUE(mmi_codes.empty());
        mmi_delete(p, 8);
        // Code 4 means that the block carries a serial whose bit is not set in the bitmap; the
        // first mmi_delete had cleared it.
        EXPECT_EQ(mmi_codes, Codes{4});
        mmi_delete(keep, 8);
    });
}

TEST(MmiFresh, LeakFileHoldsTheLiveSerials)
{
    run_fresh([] {
        const std::string path = temp_path("live");
        mmi_check();
        void *a = mmi_new(10); // serial 0
        void *b = mmi_new(10); // serial 1
        void *c = mmi_new(10); // serial 2
        void *d = mmi_new(10); // serial 3
        void *e = mmi_new(10); // serial 4
        mmi_delete(b, 10);
        mmi_delete(d, 10);
        mmi_leak_put(path.c_str());
        std::vector<uint32_t> words = read_words(path);
        // The file is a capacity word, counted in serials, followed by the bitmap: 20000 / 4 =
        // 5000 words. Serial n is bit n % 4 of word 1 + n / 4, so only the low four bits of a word
        // are used.
        ASSERT_EQ(words.size(), 1u + 5000u);
        EXPECT_EQ(words[0], 20000u);
        EXPECT_EQ(words[1], 0x5u); // serials 0 and 2; four serials a word
        EXPECT_EQ(words[2], 0x1u); // serial 4
        for (size_t i = 3; i < words.size(); i++)
            ASSERT_EQ(words[i], 0u) << i;
        mmi_delete(a, 10);
        mmi_delete(c, 10);
        mmi_delete(e, 10);
        EXPECT_TRUE(mmi_codes.empty());
        std::remove(path.c_str());
    });
}

TEST(MmiFresh, BitmapDoublesAtSerial20000)
{
    run_fresh([] {
        const std::string path = temp_path("grow");
        mmi_check();
        std::vector<void *> blocks;
        // Serials run from 0 to 20000. The last is one past the first capacity and makes the
        // bitmap grow to 40000 serials, or 10000 words.
        for (int i = 0; i < 20001; i++)
            blocks.push_back(mmi_new(4));
        mmi_leak_put(path.c_str());
        std::vector<uint32_t> words = read_words(path);
        ASSERT_EQ(words.size(), 1u + 10000u);
        EXPECT_EQ(words[0], 40000u);
        // The word for serials 19996 to 19999 shows that growing kept the old bits; the zero word
        // after serial 20000 shows that the added part starts out clear.
        EXPECT_EQ(words[1 + 4999], 0xFu); // serials 19996 to 19999
        EXPECT_EQ(words[1 + 5000], 0x1u); // serial 20000
        EXPECT_EQ(words[1 + 5001], 0x0u);
        for (void *p : blocks)
            mmi_delete(p, 4);
        EXPECT_TRUE(mmi_codes.empty());
        std::remove(path.c_str());
    });
}

TEST(MmiFresh, UntracedBlockFreedWhileTracingAllIsReported)
{
    run_fresh([] {
        mmi_check();
        mmi_leak_trace(0, 0); // classes without a pool stop being traced
        void *p = mmi_new(30);
        mmi_leak_trace(0, 1);
        // The block was made while its class was untraced, so no serial was recorded for it. Code
        // 3 is only a report: the block is freed all the same and the result is 0.
        EXPECT_EQ(mmi_delete(p, 30), 0);
        EXPECT_EQ(mmi_codes, Codes{3});
    });
}

TEST(MmiFresh, LeakFileRoundTrip)
{
    run_fresh([] {
        const std::string in = temp_path("in");
        const std::string out = temp_path("out");
        mmi_check();
        void *a = mmi_new(8); // serial 0
        void *b = mmi_new(8); // serial 1
        // A capacity of 32 serials takes 32 / 4 = 8 words after the first. Word 3 covers serials 8
        // to 11, so 0xA marks 9 and 11, which belong to no block made here.
        std::vector<uint32_t> words(1 + 8, 0);
        words[0] = 32;
        words[3] = 0xA;
        write_words(in, words);
        EXPECT_EQ(captured_stderr(mmi_leak_get, in.c_str()), "");
        mmi_leak_put(out.c_str());
        // Loading replaces the bitmap and does not merge it: the bits of a and b are gone, and the
        // file written equals the one read.
        EXPECT_EQ(read_words(out), words);
        // The serials go on where they were; the loaded bitmap knows only
        // its own bits, so a and b now count as never traced.
        void *c = mmi_new(8);
        mmi_leak_put(out.c_str());
        // c gets serial 2, which is bit 2 of the first bitmap word: 0x4.
        EXPECT_EQ(read_words(out)[1], 0x4u);
        EXPECT_EQ(mmi_delete(c, 8), 0);
        EXPECT_TRUE(mmi_codes.empty());
        EXPECT_EQ(mmi_delete(a, 8), 0);
        EXPECT_EQ(mmi_delete(b, 8), 0);
        // Freeing a and b finds no bit for serials 0 and 1, so each reports code 4, yet both calls
        // return 0.
        EXPECT_EQ(mmi_codes, (Codes{4, 4}));
        std::remove(in.c_str());
        std::remove(out.c_str());
    });
}

TEST(MmiFresh, LeakFileProblems)
{
    run_fresh([] {
        const std::string path = temp_path("bad");
        // Tracing off: nothing is written.
        mmi_leak_put(path.c_str());
        EXPECT_EQ(access(path.c_str(), F_OK), -1);
        EXPECT_EQ(captured_stderr(mmi_leak_get, "/nonexistent/qpk/leak"),
                  "**** Cannot open leak file ****\n");
        // A leak file that cannot be opened must not switch tracing on, so this call again creates
        // no file.
        mmi_leak_put(path.c_str()); // still off
        EXPECT_EQ(access(path.c_str(), F_OK), -1);

        write_words(path, {});
        // An empty file lacks even the capacity word. The read error is printed, but unlike a
        // failed open it leaves tracing switched on, which is why the next mmi_leak_put tries to
        // write.
        EXPECT_EQ(captured_stderr(mmi_leak_get, path.c_str()), "**** Error reading leak file ****\n");
        EXPECT_EQ(captured_stderr(mmi_leak_put, "/nonexistent/qpk/leak"),
                  "**** Cannot write leak file ****\n");
        // Tracing is on with an empty bitmap, which grows on first use.
        void *p = mmi_new(8);
        mmi_leak_put(path.c_str());
        std::vector<uint32_t> words = read_words(path);
        ASSERT_GE(words.size(), 2u);
        // The grown size itself is not pinned, only the rule that the capacity is four serials for
        // each bitmap word.
        EXPECT_EQ(words[0], 4 * (words.size() - 1));
        EXPECT_EQ(words[1], 0x1u);
        mmi_delete(p, 8);
        EXPECT_TRUE(mmi_codes.empty());
        std::remove(path.c_str());
    });
}

TEST(MmiFresh, DamagedCapacityWordIsHarmless)
{
    run_fresh([] {
        const std::string path = temp_path("damaged");
        // The first word claims almost 2^32 serials, but only two bitmap words follow.
        write_words(path, {0xFFFFFFF0u, 0x3u, 0x8u});
        ::testing::internal::CaptureStderr();
        mmi_leak_get(path.c_str());
        ::testing::internal::GetCapturedStderr();
        mmi_leak_put(path.c_str());
        // The capacity is taken from what was really read: 2 words of four serials give 8. The two
        // bitmap words come through unchanged.
        EXPECT_EQ(read_words(path), (std::vector<uint32_t>{8, 0x3, 0x8}));
        // A serial far beyond the loaded bitmap still gets its bit.
        std::vector<void *> blocks;
        // Serials 0 to 99 run far past the capacity of 8, so the bitmap has to grow. A serial
        // whose bit was lost on the way would report code 4 when its block is freed.
        for (int i = 0; i < 100; i++)
            blocks.push_back(mmi_new(8));
        for (void *p : blocks)
            mmi_delete(p, 8);
        EXPECT_TRUE(mmi_codes.empty());
        std::remove(path.c_str());
    });
}

} // namespace
