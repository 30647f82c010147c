// The deferred target-access queue on the simulator's memory: where a read
// with an offset starts, one transfer per read, an interrupt in the middle
// of a read, failed expressions, the order of entries queued from a
// completion, the single-write flag and the interpreter's busy state.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "exec/process.h"
#include "gui/datawin/tma.h"
#include "instrument/bind.h"
#include "support/error.h"
#include "support/res.h"
#include "target/target.h"
#include "tests/gui/datawin/memsim.h"
#include "tests/testing/symbuild.h"
#include "value/se.h"

namespace {

std::vector<std::string> events;
// What a read delivered, kept beyond the entry's life.
struct Item {
    ADRT address, end_address;
    bool shown;       // a text was set
    std::string text;
    uint32_t coverage;
};
std::vector<Item> delivered;
int lastError = -1;

void KeepItems(int error, TMA_queue_elem *e) {
    lastError = error;
    delivered.clear();
    for (int i = 0; i < e->u.read.count; i++) {
        const TMA_read_item &it = e->u.read.items[i];
        delivered.push_back({it.address, it.end_address, it.text != nullptr, it.text ? it.text : "", it.coverage});
    }
    events.push_back("read");
}

std::string Lvalue(const char *type, ADRT a) {
    char text[256];
    snprintf(text, sizeof text, "*((%s *) (%s))", type, SbExprFAdr(a));
    return text;
}

class Tma : public MemSim {
protected:
    void SetUp() override {
        MemSim::SetUp();
        events.clear();
        delivered.clear();
        lastError = -1;
        savedPump = tma_events_pump;
        savedClock = tma_clock_ns;
    }
    void TearDown() override {
        tma_events_pump = savedPump;
        tma_clock_ns = savedClock;
        if (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
        MemSim::TearDown();
    }
    void (*savedPump)(void) = nullptr;
    uint64_t (*savedClock)(void) = nullptr;

    // A clock on which each reading is a tenth of the pump interval later:
    // the events are pumped after the 10th element, and after every 10th.
    static uint64_t TenthsClock() { return now += TMA_PUMP_INTERVAL_NS / 10; }
    static inline uint64_t now;
    void PumpAtTheTenthElement() {
        now = 0;
        tma_clock_ns = TenthsClock;
    }

    // Reads count elements of unsigned int at a, offset elements before it.
    void Read(ADRT a, int offset, int count) {
        TMA_handler(new_TMA_read(Lvalue("unsigned int", a).c_str(), offset, "x", count, KeepItems, nullptr));
    }
};

TEST_F(Tma, AReadWithAnOffsetStartsThatManyElementsBeforeTheAddress) {
    for (uint32_t i = 0; i < 4; i++)
        PutWord(X(0x2FE + i), 0x10 + i);
    Reads();
    Read(X(0x300), 2, 4);
    ASSERT_EQ(lastError, 0);
    ASSERT_EQ(delivered.size(), 4u);
    for (uint32_t i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(delivered[i].address, X(0x2FE + i));
        EXPECT_EQ(delivered[i].end_address, X(0x2FF + i));
        char want[16];
        snprintf(want, sizeof want, "%x", 0x10 + i);
        EXPECT_NE(delivered[i].text.find(want), std::string::npos) << delivered[i].text;
    }
}

// The address expression's own element and the elements are one block
// transfer however many there are, also when the address lies outside them
// (a page scrolled in names an address pages before its first element).
TEST_F(Tma, AReadIsOneTransferWhereverItsAddressLies) {
    struct Case {
        int offset, count;
    } cases[] = {{0, 100}, {2, 4}, {-8, 16}, {-1984, 64}, {0, 1}};
    for (uint32_t i = 0; i < 0xC00; i++)
        PutWord(X(0x100 + i), 0x1000 + i);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        delivered.clear();
        Reads();
        Read(X(0x400), c.offset, c.count);
        EXPECT_EQ(Reads(), 1);
        ASSERT_EQ(lastError, 0);
        ASSERT_EQ(delivered.size(), (size_t)c.count);
        for (int k = 0; k < c.count; k += c.count > 4 ? c.count / 4 : 1) {
            uint32_t at = (uint32_t)(0x400 - c.offset + k);
            EXPECT_EQ(delivered[k].address, X(at));
            char want[16];
            snprintf(want, sizeof want, "%x", 0x1000 + at - 0x100);
            EXPECT_NE(delivered[k].text.find(want), std::string::npos) << delivered[k].text;
        }
    }
}

int pumps;

TEST_F(Tma, AReadQuickerThanThePumpIntervalPumpsNoEvents) {
    tma_events_pump = [] { pumps++; };
    tma_clock_ns = [] { return (uint64_t)7; };
    pumps = 0;
    Read(X(0x400), 0, 100);
    ASSERT_EQ(delivered.size(), 100u);
    EXPECT_EQ(pumps, 0);
}

TEST_F(Tma, ALongReadPumpsEventsOncePerInterval) {
    tma_events_pump = [] { pumps++; };
    PumpAtTheTenthElement();
    pumps = 0;
    Read(X(0x400), 0, 100);
    ASSERT_EQ(delivered.size(), 100u);
    EXPECT_EQ(pumps, 10);
    for (const Item &it : delivered)
        EXPECT_NE(it.text, "---");
}

TEST_F(Tma, AnInterruptLeavesTheRestUnshownWithTheirAddresses) {
    tma_events_pump = [] { throw QpkUnwind{UNWIND_INTERRUPT}; };
    PumpAtTheTenthElement();
    Read(X(0x500), 0, 100);
    ASSERT_EQ(lastError, 0);
    ASSERT_EQ(delivered.size(), 100u);
    for (int i = 0; i < 100; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(delivered[i].text == "---", i >= 10) << delivered[i].text;
        EXPECT_EQ(delivered[i].address, X(0x500 + (uint32_t)i));
        EXPECT_EQ(delivered[i].end_address, X(0x501 + (uint32_t)i));
    }
}

int stillWanted;

TEST_F(Tma, AReadNoLongerWantedAfterAPumpShowsNoMore) {
    // The events pumped at the 10th element close the requester's window.
    tma_events_pump = [] { stillWanted = 0; };
    PumpAtTheTenthElement();
    stillWanted = 1;
    TMA_queue_elem *e = new_TMA_read(Lvalue("unsigned int", X(0x500)).c_str(), 0, "x", 40, KeepItems, nullptr);
    e->u.read.wanted = [](void *) { return stillWanted; };
    TMA_handler(e);
    ASSERT_EQ(delivered.size(), 40u);
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(delivered[i].text == "---", i >= 10) << i;
}

TEST_F(Tma, AnErrorInThePumpCostsNoText) {
    tma_events_pump = [] { throw QpkUnwind{UNWIND_USER_ERROR}; };
    PumpAtTheTenthElement();
    Read(X(0x500), 0, 64);
    ASSERT_EQ(delivered.size(), 64u);
    for (const Item &it : delivered)
        EXPECT_NE(it.text, "---");
}

TEST_F(Tma, AnAddressThatDoesNotParseCompletesWithTheErrorFlag) {
    TMA_handler(new_TMA_read("*((unsigned int *) (no_such_symbol_here))", 0, "x", 3, KeepItems, nullptr));
    EXPECT_EQ(lastError, 1);
    ASSERT_EQ(delivered.size(), 3u);
    for (const Item &it : delivered) {
        EXPECT_FALSE(it.shown);
        EXPECT_EQ(it.end_address, ADRT_NONE);
    }
}

void Note(void *, void *) { events.push_back("call"); }

void QueueACall(int error, TMA_queue_elem *e) {
    KeepItems(error, e);
    TMA_handler(new_TMA_call(Note, nullptr));
    events.push_back("queued");
}

TEST_F(Tma, AnEntryQueuedFromACompletionRunsLaterInTheSameDrain) {
    TMA_handler(new_TMA_read(Lvalue("unsigned int", X(0x10)).c_str(), 0, "x", 1, QueueACall, nullptr));
    events.push_back("returned");
    EXPECT_EQ(events, (std::vector<std::string>{"read", "queued", "call", "returned"}));
}

int flagSeenByWrite = -1;
int flagSeenByCompletion = -1;
decltype(DigdiEntryTable.DiMemoryWrite) realWrite;

DiReturnT WatchWrite(DiAddrT a, DiMemValueT *units, DiUInt32T n) {
    flagSeenByWrite = TMA_inside_single_write();
    return realWrite(a, units, n);
}

TEST_F(Tma, TheSingleWriteFlagIsSetOnlyWhileAnExpressionIsEvaluated) {
    realWrite = DigdiEntryTable.DiMemoryWrite;
    DigdiEntryTable.DiMemoryWrite = WatchWrite;
    std::string line = Lvalue("unsigned int", X(0x600)) + " = 0x1234";
    EXPECT_EQ(TMA_inside_single_write(), 0);
    TMA_handler(new_TMA_expression(line.c_str(), 0, 0,
                                   [](int error, TMA_queue_elem *) {
                                       lastError = error;
                                       flagSeenByCompletion = TMA_inside_single_write();
                                   },
                                   nullptr));
    DigdiEntryTable.DiMemoryWrite = realWrite;
    EXPECT_EQ(lastError, 0);
    EXPECT_EQ(flagSeenByWrite, 1);
    EXPECT_EQ(flagSeenByCompletion, 0);
    EXPECT_EQ(TMA_inside_single_write(), 0);
    EXPECT_EQ(Word(X(0x600)), 0x1234u);
}

TEST_F(Tma, AnExpressionThatFailsCompletesWithTheErrorFlag) {
    TMA_handler(new_TMA_expression("*((unsigned int *) (0)) = )", 0, 0,
                                   [](int error, TMA_queue_elem *) { lastError = error; }, nullptr));
    EXPECT_EQ(lastError, 1);
    EXPECT_EQ(TMA_inside_single_write(), 0);
}

TEST_F(Tma, TheDrainMarksAnIdleInterpreterBusyAndLeavesABusyOneBusy) {
    int busyInside = -1;
    static int *seen;
    seen = &busyInside;
    auto probe = [](int, TMA_queue_elem *) { *seen = CmdInterpreterBusy(); };
    ASSERT_EQ(CmdInterpreterBusy(), 0);
    TMA_handler(new_TMA_read(Lvalue("unsigned int", X(0)).c_str(), 0, "x", 1, probe, nullptr));
    EXPECT_EQ(busyInside, 1);
    EXPECT_EQ(CmdInterpreterBusy(), 0);

    SetCmdInterpreterBusy();
    busyInside = -1;
    TMA_handler(new_TMA_read(Lvalue("unsigned int", X(0)).c_str(), 0, "x", 1, probe, nullptr));
    EXPECT_EQ(busyInside, 1);
    EXPECT_EQ(CmdInterpreterBusy(), 1);
}

// The context of a read is held for the entry's life and released with it.
struct Counted {
    RefCounted rc;
    static int freed;
};
int Counted::freed;

TEST_F(Tma, AnEntryHoldsItsContextUntilItIsFreed) {
    Counted::freed = 0;
    auto *c = static_cast<Counted *>(calloc(1, sizeof(Counted)));
    c->rc.free_function = [](void *p) {
        Counted::freed++;
        free(p);
    };
    increment_reference_count(c);
    TMA_queue_elem *e = new_TMA_read(Lvalue("unsigned int", X(0)).c_str(), 0, "x", 1, nullptr, c);
    release_reference(c);
    EXPECT_EQ(Counted::freed, 0);
    TMA_handler(e);
    EXPECT_EQ(Counted::freed, 1);
}

// The instrument's coverage words as a fake: every unit executed and
// written (bits 0 and 2), with the units each call asked for.
std::vector<DiUInt32T> coverageAsked;

DiReturnT AllCovered(DiAddrT, DiUInt32T n, DiUInt32T *words) {
    coverageAsked.push_back(n);
    for (DiUInt32T i = 0; i < n; i++)
        words[i] = 5;
    return DI_OK;
}

// With coverage on, each element gets the coverage bits of its unit, asked
// for once per element.
TEST_F(Tma, EachElementGetsItsCoverageBits) {
    auto real = DigdiEntryTable.DiCoverageGetInfo;
    DigdiEntryTable.DiCoverageGetInfo = AllCovered;
    v->features.fCoverage = 1;
    SetBoolRes("coverage_is_on", 1);
    Read(X(0x400), 0, 3);
    ASSERT_EQ(lastError, 0);
    ASSERT_EQ(delivered.size(), 3u);
    for (const Item &it : delivered)
        EXPECT_EQ(it.coverage, 5u);
    EXPECT_EQ(coverageAsked, std::vector<DiUInt32T>(3, 1));
    // Coverage off: no bits and no questions.
    coverageAsked.clear();
    SetBoolRes("coverage_is_on", 0);
    Read(X(0x400), 0, 3);
    for (const Item &it : delivered)
        EXPECT_EQ(it.coverage, 0u);
    EXPECT_TRUE(coverageAsked.empty());
    DigdiEntryTable.DiCoverageGetInfo = real;
}

// An element's coverage bits are those of its units together, asked for in
// one call; an element of more than 32 units gets none. The program here
// has a struct of each size at X:0x400.
TEST_F(Tma, AnElementOfMoreThan32UnitsGetsNoCoverageBits) {
    SymBuild b;
    b.module("m.c", P(0x100), P(0x400));
    int mid = b.struct_tag("mid", 32, {{"a", 0}});
    int big = b.struct_tag("big", 40, {{"a", 0}});
    b.end_module();
    int g32 = b.global("g32", X(0x400), btStruct);
    b.globals[(size_t)(-g32 - 1)].tag = mid;
    int g40 = b.global("g40", X(0x400), btStruct);
    b.globals[(size_t)(-g40 - 1)].tag = big;
    b.build(v);
    auto real = DigdiEntryTable.DiCoverageGetInfo;
    DigdiEntryTable.DiCoverageGetInfo = AllCovered;
    v->features.fCoverage = 1;
    SetBoolRes("coverage_is_on", 1);
    struct {
        const char *expression;
        uint32_t units, bits;
    } cases[] = {{"g32", 32, 5}, {"g40", 40, 0}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.expression);
        coverageAsked.clear();
        TMA_handler(new_TMA_read(k.expression, 0, "x", 2, KeepItems, nullptr));
        ASSERT_EQ(lastError, 0);
        ASSERT_EQ(delivered.size(), 2u);
        ADRT units = 0;
        ASSERT_EQ(AdrtMinusAdrt(&units, delivered[1].address, delivered[0].address), 0);
        EXPECT_EQ(units, (ADRT)k.units);
        for (const Item &it : delivered)
            EXPECT_EQ(it.coverage, k.bits);
        EXPECT_EQ(coverageAsked, k.bits ? std::vector<DiUInt32T>(2, k.units) : std::vector<DiUInt32T>{});
    }
    DigdiEntryTable.DiCoverageGetInfo = real;
}

}  // namespace
