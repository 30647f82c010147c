// Named data buffers through the real expression evaluator over an
// instrument whose memory is a table of the test's own: appending, the
// bounded tail, deleting, sampling arrays and structure members with the
// instrument's reads counted, raw layouts with an interleave, and what a
// failing or interrupted read leaves behind.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "exec/process.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/memcache.h"
#include "plot/qel_buffer.h"
#include "plot/qel_graph.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/symbld.h"
#include "target/target.h"
#include "target/val.h"
#include "tests/testing/symbuild.h"

namespace {

const uint32_t kX = 2;

ADRT P(uint32_t off) { return AdrtFMemSpaceOffset(1, off); }
ADRT X(uint32_t off) { return AdrtFMemSpaceOffset(kX, off); }

struct Read {
    uint32_t space, offset, count;
};

// Every memory space holds the same words.
std::map<uint32_t, uint32_t> gMemory;   // offset -> word
std::set<uint32_t> gUnreadable;         // offsets the instrument cannot read
std::vector<Read> gReads;
int gInterruptAtRead = -1;              // Ctrl-C arrives during this read

DiReturnT FakeRead(DiAddrT a, DiMemValueT *units, DiUInt32T n)
{
    uint32_t offset = UInt32FVal(&a.dvOffset);
    gReads.push_back({a.dnMemSpace, offset, n});
    if ((int)gReads.size() == gInterruptAtRead)
        PostInterruptRequest();
    DiReturnT rc = DI_OK;
    for (DiUInt32T i = 0; i < n; i++) {
        units[i].dvValue = ValFUInt32(gMemory[offset + i]);
        units[i].dnStatus = 0;
        if (gUnreadable.count(offset + i)) {
            units[i].dnStatus = DI_VS_UNKNOWN;
            rc = DI_ERR_NONFATAL;
        }
    }
    return rc;
}

const char *Capture(const char *text, void *data)
{
    static_cast<std::string *>(data)->append(text);
    return text;
}

// Module m.c with the globals ints (an int at X:0x100, the start of a run of
// ints), recs (struct rec of 12 units, member flag at 5, from X:0x400).
class BufferTest : public ::testing::Test {
protected:
    SymBuild b;
    CpuTarget saved;
    decltype(DigdiEntryTable.DiMemoryRead) savedRead;
    std::string out;
    PrintHookFn savedHook, savedErrHook, savedCmdHook;
    void *savedData, *savedErrData, *savedCmdData;

    void SetUp() override
    {
        saved = vacpu56k;
        InitSe();
        if (!vrgPr)
            InitProcessTable(1);
        v = vrgPr[0];
        b.module("m.c", P(0x100), P(0x400));
        int rec = b.struct_tag("rec", 12, {{"a", 0}, {"flag", 5}});
        b.end_module();
        b.global("ints", X(0x100));
        int recs = b.global("recs", X(0x400), btStruct);
        b.globals[(size_t)(-recs - 1)].tag = rec;
        b.build(v);
        v->adrPC = P(0x150);
        v->adrFP = X(0x800);
        v->ppdCur = nullptr;
        v->pfdCur = nullptr;
        savedRead = DigdiEntryTable.DiMemoryRead;
        DigdiEntryTable.DiMemoryRead = FakeRead;
        gMemory.clear();
        gUnreadable.clear();
        gReads.clear();
        gInterruptAtRead = -1;
        for (uint32_t i = 0; i < 0x1000; i++)
            gMemory[0x100 + i] = i * 3;
        for (uint32_t i = 0; i < 20; i++)
            gMemory[0x400 + 12 * i + 5] = 100 + i;
        savedHook = print_hook;
        savedData = print_hook_data;
        savedErrHook = print_uerror_hook;
        savedErrData = print_uerror_hook_data;
        savedCmdHook = print_cmdwindow_hook;
        savedCmdData = print_cmdwindow_hook_data;
        print_hook = print_uerror_hook = print_cmdwindow_hook = Capture;
        print_hook_data = print_uerror_hook_data = print_cmdwindow_hook_data = &out;
        qel_graph_window_set_debug_mode("0");
    }
    void TearDown() override
    {
        for (const char *name : {"$d", "$s", "$a", "$m", "$r", "$t", "$e"})
            qel_buffer_delete(name);
        print_hook = savedHook;
        print_hook_data = savedData;
        print_uerror_hook = savedErrHook;
        print_uerror_hook_data = savedErrData;
        print_cmdwindow_hook = savedCmdHook;
        print_cmdwindow_hook_data = savedCmdData;
        DigdiEntryTable.DiMemoryRead = savedRead;
        mem_invalidate_cache();
        ClearProcesses();
        sym_InitLabelFAdrHashtable(v);
        vacpu56k = saved;
        InitSe();
    }

    static void Fill(const char *name, std::vector<double> values)
    {
        qel_buffer *buffer = qel_buffer_set_size(name, (uint32_t)values.size());
        ASSERT_NE(buffer, nullptr);
        for (size_t i = 0; i < values.size(); i++)
            buffer->values[i] = values[i];
    }
    static std::vector<double> Values(const char *name)
    {
        const qel_buffer *buffer = qel_buffer_find(name);
        if (!buffer)
            return {-1};
        return std::vector<double>(buffer->values, buffer->values + buffer->count);
    }
};

TEST_F(BufferTest, AppendCreatesKeepsATailAndRepeatsItself)
{
    Fill("$s", {1, 2, 3, 4, 5});
    EXPECT_EQ(qel_buffer_append("$d", "$s", nullptr), 1);
    EXPECT_EQ(Values("$d"), (std::vector<double>{1, 2, 3, 4, 5}));

    Fill("$d", {0, 1, 2, 3, 4, 5, 6, 7});
    Fill("$s", {10, 11, 12});
    EXPECT_EQ(qel_buffer_append("$d", "$s", "4"), 1);
    EXPECT_EQ(Values("$d"), (std::vector<double>{7, 10, 11, 12}));
    EXPECT_EQ(Values("$s"), (std::vector<double>{10, 11, 12}));

    EXPECT_EQ(qel_buffer_append("$d", "$s", "2 * 50"), 1);
    EXPECT_EQ(Values("$d").size(), 7u);
    EXPECT_EQ(qel_buffer_append("$d", "$s", "0"), 1);
    EXPECT_EQ(Values("$d"), std::vector<double>{});

    Fill("$a", {1, 2, 3});
    EXPECT_EQ(qel_buffer_append("$a", "$a", nullptr), 1);
    EXPECT_EQ(Values("$a"), (std::vector<double>{1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(out, "");
}

TEST_F(BufferTest, AppendFailures)
{
    Fill("$s", {1, 2, 3});
    // A bad size is told after the values went in.
    EXPECT_EQ(qel_buffer_append("$d", "$s", "-1"), 0);
    EXPECT_EQ(out, "Illegal size expression\n");
    EXPECT_EQ(Values("$d"), (std::vector<double>{1, 2, 3}));
    out.clear();
    EXPECT_EQ(qel_buffer_append("$d", "$s", "1 +"), 0);
    EXPECT_EQ(out, "Illegal size expression\n");
    // A missing source leaves the destination, created empty.
    out.clear();
    EXPECT_EQ(qel_buffer_append("$e", "$nosuch", nullptr), 0);
    EXPECT_EQ(Values("$e"), std::vector<double>{});
    EXPECT_EQ(out, "");
}

TEST_F(BufferTest, DeleteOfAnyNameSucceeds)
{
    Fill("$d", {1});
    EXPECT_EQ(qel_buffer_delete("$d"), 1);
    EXPECT_EQ(qel_buffer_find("$d"), nullptr);
    EXPECT_EQ(qel_buffer_delete("$nosuch"), 1);
    EXPECT_EQ(qel_buffer_delete("$d"), 1);
}

TEST_F(BufferTest, MemoryGetCounts)
{
    Fill("$m", {5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    for (const char *count : {"0", "-3", "zz +"}) {
        EXPECT_EQ(qel_buffer_memory_get("(&ints)[$i]", count, "$m"), 0) << count;
        EXPECT_EQ(Values("$m").size(), 10u) << count;
    }
    EXPECT_EQ(gReads.size(), 0u);
    EXPECT_EQ(qel_buffer_memory_get("(&ints)[$i]", "3", "$m"), 1);
    EXPECT_EQ(Values("$m"), (std::vector<double>{0, 3, 6}));
    EXPECT_EQ(out, "");
}

// The reader parses its template inside the cache range, so that element
// 0's fetch is part of the sweep.
TEST_F(BufferTest, ConsecutiveWordsInOnePageAreOneRead)
{
    qel_buffer *m = qel_buffer_set_size("$m", 256);
    ASSERT_EQ(qel_buffer_read_elements("(&ints)[0]", m, 256, X(0x100), X(0x101), 1), 1);
    ASSERT_EQ(gReads.size(), 1u);
    EXPECT_EQ(gReads[0].offset, 0x100u);
    EXPECT_EQ(gReads[0].count, 256u);
    std::vector<double> values = Values("$m");
    for (int i = 0; i < 256; i++)
        EXPECT_EQ(values[(size_t)i], 3.0 * i) << i;
    // Released afterwards: the next read goes to the instrument again.
    EXPECT_EQ(MemBlockCache.active, 0);

    // Through the command's operation the values are the same; the
    // evaluator fetches elements 0 and 1 while it takes their address and
    // size, before the sweep.
    gReads.clear();
    ASSERT_EQ(qel_buffer_memory_get("(&ints)[$i]", "256", "$m"), 1);
    EXPECT_EQ(Values("$m"), values);
    int sweeps = 0;
    for (const Read &r : gReads)
        sweeps += r.count > 1;
    EXPECT_EQ(sweeps, 1);
}

// A buffer filled again from the range it was filled from last (a window's
// refresh after a step) takes one transfer: the evaluator's fetches of
// elements 0 and 1, made while it takes their address and size, come out of
// the sweep. A first fill or a range elsewhere reads those two apart; a
// range moved inside the last one reads the last one for them. The values
// are always the memory's words of the moment.
TEST_F(BufferTest, AReadIntoABufferFromItsLastRangeIsOneTransfer)
{
    struct Case {
        const char *what;
        const char *address, *count, *interleave;
        size_t reads;
        uint32_t offset, words;  // of the last read
    } cases[] = {
        {"a first fill", "0x100", "256", "1", 4, 0x100, 256},
        {"the same range", "0x100", "256", "1", 1, 0x100, 256},
        {"the same range again", "0x100", "256", "1", 1, 0x100, 256},
        {"moved inside the last", "0x180", "256", "1", 2, 0x180, 256},
        {"grown", "0x180", "300", "1", 2, 0x180, 300},
        {"the same grown range", "0x180", "300", "1", 1, 0x180, 300},
        {"interleaved", "0x180", "100", "2", 2, 0x180, 199},
        {"the same interleaved range", "0x180", "100", "2", 1, 0x180, 199},
        {"one element elsewhere", "0x123", "1", "1", 4, 0x123, 1},
        // Element 1 lies past a range of one; the sweep was the first read.
        {"the same element", "0x123", "1", "1", 2, 0x124, 1},
    };
    for (const Case &c : cases) {
        for (uint32_t i = 0; i < 0x1000; i++)
            gMemory[0x100 + i] += 7;  // the program ran
        mem_invalidate_cache();
        gReads.clear();
        ASSERT_EQ(qel_buffer_raw_memory_get(c.address, "int", c.count, "$r", c.interleave), 1)
            << c.what;
        uint32_t first = (uint32_t)strtoul(c.address, nullptr, 16);
        uint32_t step = (uint32_t)atoi(c.interleave);
        std::vector<double> values = Values("$r");
        ASSERT_EQ(values.size(), (size_t)atoi(c.count)) << c.what;
        for (size_t i = 0; i < values.size(); i++)
            ASSERT_EQ(values[i], (double)gMemory[first + step * (uint32_t)i]) << c.what << ", " << i;
        EXPECT_EQ(gReads.size(), c.reads) << c.what;
        ASSERT_FALSE(gReads.empty());
        EXPECT_EQ(gReads.back().offset, c.offset) << c.what;
        EXPECT_EQ(gReads.back().count, c.words) << c.what;
        EXPECT_EQ(MemBlockCache.active, 0) << c.what;
    }
    // Another buffer has no last range of its own.
    gReads.clear();
    ASSERT_EQ(qel_buffer_raw_memory_get("0x123", "int", "1", "$t", "1"), 1);
    EXPECT_EQ(gReads.size(), 4u);
}

// 20 structures of 12 units, their 1-unit member at 5: the stride is more
// than 10 element sizes, so only the members are fetched.
TEST_F(BufferTest, AMemberOfSparseStructuresIsReadElementByElement)
{
    const char *member = "((int *) &(&recs)[$i])[5]";
    ASSERT_EQ(qel_buffer_memory_get(member, "20", "$m"), 1);
    std::vector<double> values = Values("$m");
    ASSERT_EQ(values.size(), 20u);
    for (uint32_t i = 0; i < 20; i++)
        EXPECT_EQ(values[i], 100.0 + i);
    for (const Read &r : gReads)
        EXPECT_EQ(r.count, 1u);

    gReads.clear();
    qel_buffer *m = qel_buffer_find("$m");
    ASSERT_EQ(qel_buffer_read_elements("((int *) &(&recs)[0])[5]", m, 20, X(0x405), X(0x411), 1),
              1);
    ASSERT_EQ(gReads.size(), 20u);
    for (uint32_t i = 0; i < 20; i++)
        EXPECT_EQ(gReads[i].offset, 0x405u + 12 * i);
}

TEST_F(BufferTest, RawMemoryGetWithAnInterleave)
{
    ASSERT_EQ(qel_buffer_raw_memory_get("0x100", "int", "4", "$r", "2"), 1);
    EXPECT_EQ(Values("$r"), (std::vector<double>{0, 6, 12, 18}));
    ASSERT_EQ(qel_buffer_raw_memory_get("0x100", "int", "4", "$r", nullptr), 1);
    EXPECT_EQ(Values("$r"), (std::vector<double>{0, 3, 6, 9}));
    EXPECT_EQ(qel_buffer_raw_memory_get("0x100", "int", "4", "$r", "1 +"), 0);
}

TEST_F(BufferTest, AnExpressionWithoutTheIndexReadsOnePlace)
{
    ASSERT_EQ(qel_buffer_memory_get("(&ints)[7]", "5", "$m"), 1);
    EXPECT_EQ(Values("$m"), (std::vector<double>{21, 21, 21, 21, 21}));
}

TEST_F(BufferTest, ANegativeStrideReadsInTheOrderOfTheIndex)
{
    ASSERT_EQ(qel_buffer_memory_get("(&ints)[10 - $i]", "4", "$m"), 1);
    EXPECT_EQ(Values("$m"), (std::vector<double>{30, 27, 24, 21}));
    // One sweep from the lowest element up.
    std::vector<Read> sweeps;
    for (const Read &r : gReads)
        if (r.count > 1)
            sweeps.push_back(r);
    ASSERT_EQ(sweeps.size(), 1u);
    EXPECT_EQ(sweeps[0].offset, 0x107u);
    EXPECT_EQ(sweeps[0].count, 4u);
}

TEST_F(BufferTest, ASpanPastTheSpaceWrapsTheElementsNotTheCache)
{
    // Two strides of half the space: the third element wraps to the first.
    uint32_t half = (get_ADDRESS_BUS_MASK(kX) + 1) / 2;
    gMemory[0x100 + half] = 55;
    ASSERT_EQ(qel_buffer_raw_memory_get("0x100", "int", "3", "$r", std::to_string(half).c_str()), 1);
    EXPECT_EQ(Values("$r"), (std::vector<double>{0, 55, 0}));
    for (const Read &r : gReads)
        EXPECT_EQ(r.count, 1u);
}

TEST_F(BufferTest, AnUnreadableElementEndsTheReadAndReleasesTheCache)
{
    Fill("$m", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    gUnreadable.insert(0x400 + 12 * 3 + 5);
    EXPECT_EQ(qel_buffer_memory_get("((int *) &(&recs)[$i])[5]", "6", "$m"), 0);
    // The count was set first; the elements before the failing one were
    // read, the rest kept what they held.
    EXPECT_EQ(Values("$m"), (std::vector<double>{100, 101, 102, 9, 9, 9}));
    EXPECT_EQ(MemBlockCache.active, 0);
}

TEST_F(BufferTest, ACtrlCDuringTheReadReleasesTheCacheAndUnwinds)
{
    qel_buffer *m = qel_buffer_set_size("$m", 10);
    gInterruptAtRead = 3;  // the fourth element's read unwinds
    int code = 0;
    try {
        RecoveryPoint rp;
        qel_buffer_read_elements("((int *) &(&recs)[0])[5]", m, 10, X(0x405), X(0x411), 1);
    } catch (const QpkUnwind &u) {
        code = u.code;
    }
    EXPECT_EQ(code, UNWIND_INTERRUPT);
    EXPECT_EQ(MemBlockCache.active, 0);
    EXPECT_EQ(Values("$m"), (std::vector<double>{100, 101, 102, 0, 0, 0, 0, 0, 0, 0}));

    // Without an outer recovery point the reader just fails.
    gReads.clear();
    gInterruptAtRead = 1;
    EXPECT_EQ(qel_buffer_read_elements("((int *) &(&recs)[0])[5]", m, 10, X(0x405), X(0x411), 1),
              0);
    EXPECT_EQ(MemBlockCache.active, 0);
}

TEST_F(BufferTest, DebugEchoAndPrint)
{
    qel_graph_window_set_debug_mode("1");
    ASSERT_EQ(qel_buffer_memory_get("(&ints)[$i]", "2", "$m"), 1);
    EXPECT_EQ(out, "memory get \"(&ints)[$i]\", 2, \"$m\"\n"
                   "elem_size = 1\n"
                   "first_address = 10000100\n"
                   "second_address = 10000101\n"
                   "0 0.000000\n"
                   "1 3.000000\n");
    out.clear();
    ASSERT_EQ(qel_buffer_raw_memory_get("0x100", "int", "1", "$r", "2"), 1);
    EXPECT_EQ(out.substr(0, out.find('\n') + 1),
              "memory get \"((int []) 0x100)[$i]\", 1, \"$r\", interleave = 2\n");
    EXPECT_NE(out.find("forced interleave = 2\n"), std::string::npos) << out;
    out.clear();
    Fill("$s", {4});
    ASSERT_EQ(qel_buffer_append("$d", "$s", nullptr), 1);
    EXPECT_EQ(out, "buffer append \"$d\", \"$s\"\n0 4.000000\n");
    out.clear();
    ASSERT_EQ(qel_buffer_delete("$d"), 1);
    EXPECT_EQ(out, "buffer delete \"$d\"\n");
    qel_graph_window_set_debug_mode("0");
}

} // namespace
