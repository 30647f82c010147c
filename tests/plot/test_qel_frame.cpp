// Stack frames of script runs: the call-depth and stack-size limits, chunk
// reuse, and failures that change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plot/qel_frame.h"
#include "warnings.h"

namespace {

constexpr int kMaxDepth = 1024;
// This equals 256 chunks of 4096 bytes, a figure the tests below rely on.
constexpr int kMaxStack = 1048576;

// Frames pushed on one context, popped in reverse order at the end.
struct Stack {
    qel_eval_context context;
    std::vector<qel_stack_frame> frames;
    std::vector<int> sizes;
    Stack(int max_depth = kMaxDepth, int max_stack = kMaxStack)
    {
        qel_init_eval_context(&context, max_depth, max_stack, this);
        // The context and the frames point at elements of this vector, so it must not reallocate.
        // 4096 is well above the 1025 pushes the deepest test tries.
        frames.reserve(4096);
    }
    ~Stack()
    {
        // Popping the frames also frees their chunks, so a test may end with frames still pushed.
        while (!frames.empty())
            pop();
    }
    int push(int size)
    {
        // The frame is created in its final place first, because the context keeps its address. If
        // the allocation is refused it is taken out again, which keeps frames and sizes equally
        // long.
        frames.emplace_back();
        if (qel_allocate_stack_frame(&context, size, &frames.back())) {
            sizes.push_back(size);
            return 1;
        }
        frames.pop_back();
        return 0;
    }
    void pop()
    {
        // The release needs the size the frame was pushed with, and frames must go in reverse
        // order of pushing.
        qel_deallocate_stack_frame(&context, sizes.back(), &frames.back());
        frames.pop_back();
        sizes.pop_back();
    }
    int chunks() const
    {
        int n = 0;
        for (const qel_stack_chunk *c = context.chunks; c; c = c->next)
            n++;
        return n;
    }
};

// The parts of a context that a failed allocation must leave alone.
struct Snapshot {
    // used is -1 when there is no chunk, which tells that state from a chunk that is present but
    // empty.
    int depth, stack_bytes;
    const qel_stack_chunk *chunks;
    int used;
    const qel_stack_frame *current;
    explicit Snapshot(const qel_eval_context &c)
        : depth(c.depth), stack_bytes(c.stack_bytes), chunks(c.chunks),
          used(c.chunks ? c.chunks->used : -1), current(c.current_frame)
    {
    }
    // The defaulted operator compares all members, so a field added here is checked without
    // further work.
    bool operator==(const Snapshot &) const = default;
};

TEST(QelFrames, ANewContextHoldsOnlyItsLimits)
{
    Stack s(7, 99);
    EXPECT_EQ(s.context.depth, 0);
    EXPECT_EQ(s.context.max_depth, 7);
    EXPECT_EQ(s.context.stack_bytes, 0);
    EXPECT_EQ(s.context.max_stack_bytes, 99);
    EXPECT_EQ(s.context.chunks, nullptr);
    EXPECT_EQ(s.context.current_frame, nullptr);
    EXPECT_EQ(s.context.client_data, &s);
}

TEST(QelFrames, TheRunsFrameAnd1023NestedCallsFitTheNextDoesNot)
{
    WarningsCleared clean;
    Stack s;
    // 1024 frames of 16 bytes take 16384 bytes, far below the stack limit, so the depth is what
    // refuses the next one.
    for (int i = 0; i < kMaxDepth; i++)
        ASSERT_EQ(s.push(16), 1) << i;
    EXPECT_EQ(s.context.depth, 1024);
    Snapshot before(s.context);
    EXPECT_EQ(s.push(16), 0);
    EXPECT_TRUE(Snapshot(s.context) == before);
    EXPECT_EQ(printed_warnings(), std::vector<std::string>{"Maximum call depth exceeded"});
    // Frames link inwards and lie one after the other in the chunks.
    EXPECT_EQ(s.context.current_frame, &s.frames.back());
    EXPECT_EQ(s.frames[1].previous, &s.frames[0]);
    // The first chunk holds 256 such frames, so these two are neighbours in it.
    EXPECT_EQ(s.frames[1].base, s.frames[0].base + 16);
}

TEST(QelFrames, OneFrameMayTakeTheWholeStack)
{
    const struct {
        int size, ok;
    } cases[] = {{kMaxStack, 1}, {kMaxStack + 1, 0}};
    for (const auto &c : cases) {
        WarningsCleared clean;
        Stack s;
        EXPECT_EQ(s.push(c.size), c.ok) << c.size;
        // A frame above 4096 bytes gets a chunk of exactly its own size, so the whole limit can go
        // to one frame.
        EXPECT_EQ(s.context.stack_bytes, c.ok ? c.size : 0);
        EXPECT_EQ(s.context.depth, c.ok);
        if (c.ok) {
            // Writing the full range shows that the storage is really there.
            memset(s.context.current_frame->base, 0x5a, (size_t)c.size);
            EXPECT_EQ(qel_get_n_warnings(), 0);
        } else {
            EXPECT_EQ(printed_warnings(), std::vector<std::string>{"Maximum stack usage exceeded"});
        }
    }
}

TEST(QelFrames, TwoHundredFiftySixChunksReachTheLimitExactly)
{
    WarningsCleared clean;
    Stack s;
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(s.push(4096), 1) << i;
    EXPECT_EQ(s.chunks(), 256);
    EXPECT_EQ(s.context.stack_bytes, kMaxStack);
    Snapshot before(s.context);
    EXPECT_EQ(s.push(4096), 0);
    // Even one byte is refused, because it would need another chunk and the limit is already
    // reached.
    EXPECT_EQ(s.push(1), 0);
    EXPECT_TRUE(Snapshot(s.context) == before);
    EXPECT_EQ(printed_warnings(), std::vector<std::string>(2, "Maximum stack usage exceeded"));
    // A frame that needs no storage still fits in the full chunk.
    EXPECT_EQ(s.push(0), 1);
    s.pop();
    EXPECT_EQ(s.chunks(), 256);
    while (!s.frames.empty())
        s.pop();
    EXPECT_EQ(s.chunks(), 0);
    EXPECT_EQ(s.context.stack_bytes, 0);
    EXPECT_EQ(s.context.depth, 0);
}

TEST(QelFrames, SmallFramesShareTheNewestChunk)
{
    Stack s;
    ASSERT_EQ(s.push(1000), 1);
    ASSERT_EQ(s.push(3000), 1);
    EXPECT_EQ(s.chunks(), 1);
    EXPECT_EQ(s.context.chunks->used, 4000);
    // 96 bytes are left: the next frame starts a chunk; the rest of the old
    // one stays empty until this one is gone.
    ASSERT_EQ(s.push(100), 1);
    EXPECT_EQ(s.chunks(), 2);
    // The limit counts the capacity of chunks, not the bytes in use: 4100 bytes are taken, but two
    // chunks of 4096 are charged.
    EXPECT_EQ(s.context.stack_bytes, 8192);
    ASSERT_EQ(s.push(5000), 1);
    EXPECT_EQ(s.chunks(), 3);
    EXPECT_EQ(s.context.chunks->capacity, 5000);
    // The two pops empty the two newer chunks, which are freed at once. The oldest is the newest
    // again with 4000 bytes used, so 96 more fill it exactly.
    s.pop();
    s.pop();
    EXPECT_EQ(s.chunks(), 1);
    EXPECT_EQ(s.context.chunks->used, 4000);
    ASSERT_EQ(s.push(96), 1);
    EXPECT_EQ(s.chunks(), 1);
}

TEST(QelFrames, AnEmptyFrameStartsAChunkThatIsFreedAgain)
{
    Stack s;
    ASSERT_EQ(s.push(0), 1);
    EXPECT_EQ(s.chunks(), 1);
    // With no chunk yet, even a frame of size 0 causes one of the standard size to be made.
    EXPECT_EQ(s.context.chunks->capacity, 4096);
    EXPECT_EQ(s.context.stack_bytes, 4096);
    s.pop();
    EXPECT_EQ(s.chunks(), 0);
    EXPECT_EQ(s.context.stack_bytes, 0);
    EXPECT_EQ(s.context.current_frame, nullptr);
}

TEST(QelFrames, AnEmptyFrameOutlivingItsChunkIsReleasedSafely)
{
    // The empty frame's chunk is emptied, and freed, by the frame above it.
    Stack s;
    ASSERT_EQ(s.push(0), 1);
    ASSERT_EQ(s.push(10), 1);
    // Removing the 10 bytes brings the chunk back to 0 used and frees it, though the empty frame
    // is still counted in the depth. Its base must not be used after that.
    s.pop();
    EXPECT_EQ(s.context.depth, 1);
    ASSERT_EQ(s.push(20), 1);
    s.pop();
    // This pop finds no chunk at all, since the one made for the 20 bytes went with that frame.
    s.pop();
    EXPECT_EQ(s.context.depth, 0);
    EXPECT_EQ(s.context.stack_bytes, 0);
    EXPECT_EQ(s.chunks(), 0);
}

TEST(QelFrames, ANegativeSizeIsRefused)
{
    WarningsCleared clean;
    Stack s;
    Snapshot before(s.context);
    // A negative size would move the fill mark backwards, so it is refused with one warning and
    // the context stays as it was.
    EXPECT_EQ(s.push(-1), 0);
    EXPECT_TRUE(Snapshot(s.context) == before);
    EXPECT_EQ(qel_get_n_warnings(), 1);
}

} // namespace
