// The memory block commands against our simulator: values written, filled,
// searched and copied in X and Y memory, read back through the instrument;
// the argument errors; the halt request; the number of units read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "expr/parser.h"
#include "cpu/cpu.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/memblock.h"
#include "instrument/memcache.h"
#include "support/avl.h"
#include "support/output.h"
#include "support/res.h"
#include "support/sys.h"
#include "support/timer.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "testing/uerror.h"

// The memory window told about a search's first hit (a fake of the data
// windows' service).
namespace memfake {
// Holds one pair of window number and address for each call, in call order. It outlives a single
// test, so the fixture empties it in SetUp.
std::vector<std::pair<long, ADRT>> hits;
}

void first_memory_search_hit(long memWin, ADRT adr)
{
    memfake::hits.emplace_back(memWin, adr);
}

namespace {

// One buffer takes the text of all three print hooks, so ordinary output and error text would show
// up in the order they were printed.
PrintCapture vcap;

const char *Capture(const char *text, void *)
{
    return print_hook_capture_output(text, &vcap);
}

// Units read from the instrument, counted in its bound entry.
decltype(DigdiEntryTable.DiMemoryRead) vRealRead;
// Counts units, not calls: one read of 32 units adds 32. A test sets it to 0 just before the
// command it measures.
unsigned long vcUnitsRead;

// Has the signature of the table entry it replaces and passes the call on unchanged, so commands
// still get the simulator's data and result code.
DiReturnT CountingRead(DiAddrT a, DiMemValueT *buf, DiUInt32T n)
{
    vcUnitsRead += n;
    return vRealRead(a, buf, n);
}

// A module hook that gives Y memory 4-byte units.
int WideY(int space)
{
    // The answer is in bits: 32 for space 3, which is Y memory in these tests, and 24 for the
    // others, X (space 2) among them.
    return space == 3 ? 32 : 24;
}

// Registers WideY under the name by which the width is looked up. The cast only fits the general
// function type of the table; the user must call it as a function from int to int.
int FillWideY(TdpSetImportFn set, TdpTableContext *imp, TdpGetExportFn, TdpTableContext *)
{
    set("get_width_from_memspace", reinterpret_cast<TdpFn>(&WideY), imp);
    return 1;
}

// Each test gets a freshly opened simulator and its own processor set-up. If an ASSERT in SetUp
// fails, the test body is skipped but TearDown still runs.
class MemBlockSim : public ::testing::Test {
protected:
    CpuTarget savedCpu;
    void SetUp() override
    {
        print_hook = print_cmdwindow_hook = print_uerror_hook = Capture;
        memfake::hits.clear();
        // Kept before the module is loaded, so that TearDown can put back the processor that was
        // set before the test.
        savedCpu = vacpu56k;
        load_target_dependent_stuff(TDP56K_MODULE);
        InitSe();
        SetRes("qpkstartup_etc_dir", std::getenv("QPK_BUILD_DIR") ? std::getenv("QPK_BUILD_DIR") : QPK_BUILD_DIR_DEFAULT);
        SetRes("cpu_type", "DSP56301");
        InitCpuReg();
        ASSERT_EQ(_digdi_dllopen(SIM_LIBRARY), 0) << _digdi_dllerror();
        ASSERT_EQ(gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr), DI_OK);
        // The real entry exists only after the library is opened, and it must be saved before the
        // next line replaces it; saved afterwards, CountingRead would call itself without end.
        vRealRead = DigdiEntryTable.DiMemoryRead;
        DigdiEntryTable.DiMemoryRead = CountingRead;
        // Units cached from an earlier simulator session say nothing about the memory of this one.
        mem_invalidate_cache();
        reset_halt_request(0);
        // Drops what the set-up printed, so that a test compares only the text of its own
        // commands.
        Output();
    }
    // Undoes SetUp roughly in reverse: the session is closed while the library is still open, and
    // the saved processor comes back after the module is unloaded.
    void TearDown() override
    {
        reset_halt_request(0);
        mem_invalidate_cache();
        gdi_DiGdiClose(0);
        _digdi_dllclose();
        FreeCpuReg();
        DeleteRes("cpu_type");
        DeleteRes("qpkstartup_etc_dir");
        unload_target_dependent_stuff();
        vacpu56k = savedCpu;
        InitSe();
        print_hook = print_cmdwindow_hook = print_uerror_hook = nullptr;
        Output();
    }
    // Hands over the text captured so far and starts again empty, so a second call in a row gives
    // "". The text is built from the recorded length, and the buffer is freed before the record is
    // reset, as its pointer would otherwise be lost.
    std::string Output()
    {
        std::string s = vcap.text ? std::string(vcap.text, (size_t)vcap.length) : "";
        free(vcap.text);
        vcap = PrintCapture{};
        return s;
    }
    // A text that does not parse fails the test but does not stop it; the message names the text.
    static SER Expr(const char *text)
    {
        SER se{};
        EXPECT_EQ(ParseExpr(text, &se, 0), 1) << text;
        return se;
    }
    // Runs a command on "start" with the argument text; the user error's
    // text, or "<no error>".
    static std::string Run(int mode, const char *start, const char *args, long win = 0)
    {
        // The start is parsed outside UErrorText, so a bad start expression shows as a test
        // failure and not as the command's error. Mode 'c' goes to block_copy, which has no use
        // for win; the other modes are passed on as they are.
        SER se = Expr(start);
        return UErrorText([&] {
            if (mode == 'c')
                block_copy(&se, args);
            else
                block_fill_or_find(&se, args, mode, win);
        });
    }
    // Units of a space straight from the instrument.
    static std::vector<uint32_t> Units(int space, uint32_t off, int n)
    {
        // Reads through the instrument call and not through the memory cache, so the result shows
        // what a command really wrote.
        std::vector<DiMemValueT> buf((size_t)n);
        ADRT a = AdrtFMemSpaceOffset(space, off);
        EXPECT_EQ(gdi_DiMemoryRead(DiAddrTFADRT(a), buf.data(), (DiUInt32T)n), DI_OK);
        std::vector<uint32_t> out;
        // A 24-bit unit sits in the last three of the value's eight bytes, highest first: bytes
        // 0xab, 0xcd, 0xef at 5, 6, 7 give 0xabcdef.
        for (const DiMemValueT &u : buf)
            out.push_back((uint32_t)u.dvValue.b[5] << 16 | (uint32_t)u.dvValue.b[6] << 8 | u.dvValue.b[7]);
        return out;
    }
    static void SetUnits(int space, uint32_t off, const std::vector<uint32_t> &values)
    {
        std::vector<DiMemValueT> buf(values.size());
        for (size_t i = 0; i < values.size(); i++) {
            // Clears the whole value first, since only its last three bytes are set below.
            buf[i] = DiMemValueT{};
            buf[i].dvValue.b[5] = (uint8_t)(values[i] >> 16);
            buf[i].dvValue.b[6] = (uint8_t)(values[i] >> 8);
            buf[i].dvValue.b[7] = (uint8_t)values[i];
        }
        ADRT a = AdrtFMemSpaceOffset(space, off);
        ASSERT_EQ(gdi_DiMemoryWrite(DiAddrTFADRT(a), buf.data(), (DiUInt32T)buf.size()), DI_OK);
        // The write went past the memory cache, so a command could otherwise still see the old
        // units.
        mem_invalidate_cache();
    }
};

using U = std::vector<uint32_t>;

TEST_F(MemBlockSim, WriteValuesPutsThemInConsecutiveUnits)
{
    // Fills 0xFF to 0x103, one unit more on each side than the three values need, so a write that
    // starts early or runs on would change a 0x777.
    SetUnits(2, 0xFF, U(5, 0x777));
    EXPECT_EQ(Run('F', "_X:0x100", "1, 2, 3"), "<no error>");
    EXPECT_EQ(Units(2, 0xFF, 5), (U{0x777, 1, 2, 3, 0x777}));
    // Values are cut to the unit width; no arguments write nothing.
    EXPECT_EQ(Run('F', "_X:0x100", "0x1abcdef, -1"), "<no error>");
    // With 24-bit units 0x1abcdef loses its top bit and becomes 0xabcdef, and -1 becomes 0xffffff.
    EXPECT_EQ(Units(2, 0x100, 2), (U{0xabcdef, 0xffffff}));
    EXPECT_EQ(Run('F', "_X:0x100", nullptr), "<no error>");
    EXPECT_EQ(Run('F', "_X:0x100", "  "), "<no error>");
    EXPECT_EQ(Units(2, 0x100, 2), (U{0xabcdef, 0xffffff}));
    EXPECT_EQ(Output(), "");
}

TEST_F(MemBlockSim, FillRepeatsTheListUpToTheEndAddress)
{
    SetUnits(2, 0, U(12, 0x55));
    EXPECT_EQ(Run('f', "_X:0", "_X:9, 1, 2, 3"), "<no error>");
    // The end address is included: 0 to 9 are ten units, so the list of three goes in three times
    // and then its first value once more. Unit 10 keeps its 0x55.
    EXPECT_EQ(Units(2, 0, 11), (U{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 0x55}));
    // An end address alone fills nothing.
    EXPECT_EQ(Run('f', "_X:0", "_X:9"), "<no error>");
    EXPECT_EQ(Units(2, 0, 2), (U{1, 2}));
}

TEST_F(MemBlockSim, SearchReportsOverlappingOccurrencesAndTellsTheWindowOfTheFirst)
{
    SetUnits(2, 0x200, {1, 1, 1, 7});
    EXPECT_EQ(Run('s', "_X:0x200", "_X:0x203, 1, 1", 42), "<no error>");
    std::string a0 = SbExprFAdr(AdrtFMemSpaceOffset(2, 0x200));
    std::string a1 = SbExprFAdr(AdrtFMemSpaceOffset(2, 0x201));
    // The pattern 1, 1 fits at 0x200 and again at 0x201, sharing the middle unit. A search that
    // went on behind a match would miss the second.
    EXPECT_EQ(Output(), "FOUND pattern at " + a0 + "\nFOUND pattern at " + a1 + "\n");
    ASSERT_EQ(memfake::hits.size(), 1u);
    EXPECT_EQ(memfake::hits[0].first, 42);
    EXPECT_EQ(memfake::hits[0].second, AdrtFMemSpaceOffset(2, 0x200));
}

TEST_F(MemBlockSim, SearchFindsWhatEndsAtTheEndAddressAndNothingPastIt)
{
    // The failure table must bring back partial matches: in 1 2 1 2 1 3 the
    // pattern 1 2 1 3 starts at the third unit.
    SetUnits(2, 0x300, {1, 2, 1, 2, 1, 3, 9, 9});
    struct Row {
        const char *args;
        std::string want;
    } rows[] = {
        {"_X:0x305, 1, 2, 1, 3", "FOUND pattern at " + std::string(SbExprFAdr(AdrtFMemSpaceOffset(2, 0x302))) + "\n"},
        {"_X:0x304, 1, 2, 1, 3", "No matches found\n"},
        {"_X:0x307, 4", "No matches found\n"},
        {"_X:0x307", ""},
    };
    for (const Row &r : rows) {
        // Each row starts from a zero count, so no row's reads add to those of the row before.
        vcUnitsRead = 0;
        EXPECT_EQ(Run('s', "_X:0x300", r.args), "<no error>") << r.args;
        EXPECT_EQ(Output(), r.want) << r.args;
    }
    // Only the first row finds anything, so the four searches together tell the window once.
    EXPECT_TRUE(memfake::hits.size() == 1u);
}

TEST_F(MemBlockSim, SearchReadsEveryUnitOnce)
{
    // Builds 1, 1, 2 over and over. The pattern 1, 1, 2, 1, 1, 3 agrees for five units and fails
    // on the sixth, again and again, so a search that went back to re-read after a partial match
    // would count more than the 100 units from 0x400 to 0x463.
    std::vector<uint32_t> units;
    for (int i = 0; i < 100; i++)
        units.push_back(i % 3 == 2 ? 2 : 1);
    SetUnits(3, 0x400, units);
    vcUnitsRead = 0;
    EXPECT_EQ(Run('s', "_Y:0x400", "_Y:0x463, 1, 1, 2, 1, 1, 3"), "<no error>");
    EXPECT_EQ(vcUnitsRead, 100u);
    EXPECT_EQ(Output(), "No matches found\n");
}

TEST_F(MemBlockSim, CopyMovesUnitsAndKeepsAnOverlappingBlockIntact)
{
    SetUnits(2, 0, {10, 11, 12, 13, 14, 15});
    SetUnits(3, 0x10, U(5, 0));
    EXPECT_EQ(Run('c', "_X:0", "_X:3, _Y:0x10"), "<no error>");
    EXPECT_EQ(Units(3, 0x10, 5), (U{10, 11, 12, 13, 0}));
    // A target above the source inside the block, and one below it.
    EXPECT_EQ(Run('c', "_X:0", "_X:3, _X:2"), "<no error>");
    // Copying unit by unit from the low end would overwrite 12 and 13 before they were read and
    // leave 10, 11, 10, 11, 10, 11.
    EXPECT_EQ(Units(2, 0, 6), (U{10, 11, 10, 11, 12, 13}));
    EXPECT_EQ(Run('c', "_X:2", "_X:5, _X:1"), "<no error>");
    // Here the high end is the wrong place to start: it would spread the 13 over units 1 to 5.
    EXPECT_EQ(Units(2, 0, 6), (U{10, 10, 11, 12, 13, 13}));
}

TEST_F(MemBlockSim, ArgumentErrorsEndTheCommandWithTheirMessage)
{
    struct Row {
        int mode;
        const char *start, *args, *want;
    } rows[] = {
        {'f', "_X:0x10", "_X:0x10, 1", "End address should be after start address"},
        {'s', "_X:0x10", "_X:0x8, 1", "End address should be after start address"},
        {'f', "_X:0x10", "_Y:0x20, 1", "Start- and end address should be in the same memory space"},
        {'f', "_X:0x10", nullptr, "End address expected"},
        {'s', "_X:0x10", "", "End address expected"},
        {'f', "_X:0x10", "_X:0x20 +", "Couldn't parse end address"},
        {'f', "_X:0x10", "_X:0x20, 1, )", "Couldn't parse expression"},
        {'F', "_X:0x10", "1, nosuchname", "Couldn't parse expression"},
        {'f', "$r0", "_X:0x20, 1", "Wrong storage class for absolute address"},
        {'f', "_X:0x10", "$r1, 1", "Wrong storage class for absolute address"},
        {'c', "_X:0", nullptr, "Source end address expected"},
        {'c', "_X:0", "(", "Couldn't parse source end address"},
        {'c', "_X:0", "_Y:3, _Y:0", "Source start- and end address should be in the same memory space"},
        {'c', "_X:3", "_X:3, _Y:0", "Source end address should be after source start address"},
        {'c', "_X:0", "_X:3", "Target start address expected"},
        {'c', "_X:0", "_X:3, (", "Couldn't parse target start address"},
        {'c', "_X:0", "_X:3, $r2", "Wrong storage class for absolute address"},
        {'c', "_X:0", "_X:3, _Y:0x10, 5", "Unexpected typing after target end address"},
    };
    // Covers 0x10 to 0x20, the X range the fill rows name. The rows whose later value does not
    // parse matter most: they show that the whole list is parsed before the first unit is written.
    SetUnits(2, 0x10, U(0x11, 0x66));
    for (const Row &r : rows)
        EXPECT_EQ(Run(r.mode, r.start, r.args), r.want) << (char)r.mode << " " << r.start << " "
                                                        << (r.args ? r.args : "(null)");
    // Nothing was written by the failed commands.
    EXPECT_EQ(Units(2, 0x10, 0x11), U(0x11, 0x66));
}

TEST_F(MemBlockSim, CopyRefusesSpacesOfAnotherUnitWidth)
{
    AVT *root = nullptr;
    ASSERT_EQ(do_ini_call(FillWideY, &root), 1);
    // Makes sure the hook is in force; without it both spaces have 24-bit units and the copy would
    // rightly go through.
    ASSERT_EQ(MauSizeFMemSpace(3), 32);
    std::string err = Run('c', "_X:0", "_X:3, _Y:0x10");
    // Takes the hook out again before the result is checked, as it would change the width of Y
    // memory for later tests too.
    do_fini_call(FillWideY, &root);
    EXPECT_EQ(err, "Source and target memory spaces have a different MAU size");
}

// Has the shape of a timer callback and ignores its arguments; all it does is raise the halt
// request.
void RequestHalt(void *, int)
{
    flag_halt_request(0);
}

TEST_F(MemBlockSim, AHaltStopsAFillWithin32UnitsWithoutAMessage)
{
    // Zeroes the 1000 units from 0x1001 to 0x13E8, so that a 5 can only come from the fill.
    SetUnits(2, 0x1001, U(1000, 0));
    // Comes due at the first time the command lets the toolkit run.
    ASSERT_NE(timer_call(0, 0, RequestHalt, nullptr), 0);
    EXPECT_EQ(Run('f', "_X:0x1001", "_X:0x13E8, 5"), "<no error>");
    EXPECT_EQ(Output(), "");
    // The command must use up the request, or it would stop the next command as well.
    EXPECT_EQ(halt_requested(), 0);
    std::vector<uint32_t> units = Units(2, 0x1001, 1000);
    size_t written = 0;
    while (written < units.size() && units[written] == 5)
        written++;
    // At least one unit shows that the fill had begun; a fill that did not let the timer run would
    // write all 1000 and break the upper limit.
    EXPECT_GE(written, 1u);
    EXPECT_LE(written, 32u);
    // What follows the written run must be untouched, so the fill stopped in one place and left no
    // gaps.
    for (size_t i = written; i < units.size(); i++)
        ASSERT_EQ(units[i], 0u) << i;
}

}  // namespace
