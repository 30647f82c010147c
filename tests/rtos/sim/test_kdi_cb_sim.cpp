// The library's call-backs on the demo downloaded into our simulator:
// memory values and blocks, registers, expressions and command lines, label
// texts and register classes; each recovers from an error inside it.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calllog/gdilog.h"
#include "cmd/cmd.h"
#include "gui/shell/cmdqueue.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "rtos/kdi.h"
#include "rtos/kdi_cb.h"
#include "support/error.h"
#include "symbols/symbols.h"
#include "target/adr.h"
#include "target/dsp563xx_regs.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/rtos/kdi_stub.h"
#include "tests/testing/countmem.h"
#include "tests/testing/demo.h"

namespace {

// Runs the call-backs against the demo program in the simulator and checks the values, statuses
// and return codes they give. Small helpers convert between plain integers and the eight-byte
// records the call-backs use, and the fixture loads the demo before each test and finds variables
// by evaluating expressions. Some tests swap entries of DigdiEntryTable for refusing or counting
// functions; the table is shared, so the old entries have to be put back afterwards. The last test
// goes the whole way: it opens the stub library, steps the program and uses the registered
// call-backs from inside the event.
KdiValue Value(uint64_t x) {
    KdiValue k{};
    for (int i = 7; i >= 0; i--, x >>= 8)
        k.b[i] = (uint8_t)x;
    return k;
}

// The inverse of Value: b[0] is the most significant byte, so a value of 0x123456 sits in b[5],
// b[6] and b[7] as 12, 34, 56.
uint64_t Number(const KdiValue &k) {
    uint64_t x = 0;
    for (uint8_t b : k.b)
        x = x << 8 | b;
    return x;
}

// In these tests space 2 is X memory and space 3 is Y; the offset counts memory units, not bytes.
KdiAddress Address(uint32_t space, uint64_t offset) {
    KdiAddress a{};
    a.dnMemSpace = space;
    a.dvOffset = Value(offset);
    return a;
}

// The calls of an entry point in a call log: its before-call lines.
int LoggedCalls(const std::string &path, const std::string &entry) {
    std::ifstream in(path);
    int n = 0;
    // A line counts once, whether the entry's name starts it or follows "> ". The opening bracket
    // in the pattern keeps longer names with the same beginning from counting. A log that can't be
    // opened gives 0.
    for (std::string line; std::getline(in, line);)
        n += line.rfind(entry + "(", 0) == 0 || line.find("> " + entry + "(") != std::string::npos;
    return n;
}

struct KdiCallbacksSim : ExprSim {
    void SetUp() override {
        ExprSim::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // checked here before the demo is loaded.
        if (HasFatalFailure())
            return;
        std::string why;
        if (!LoadDemo(why) || !PutDemoImage(why))
            GTEST_SKIP() << why;
        // Drops what the debugger has cached, so the tests' first reads see the image just put in
        // place.
        mem_invalidate_cache();
    }
    // The address an expression denotes, through call-back 43.
    KdiAddress AddressOf(const char *expr) {
        KdiEvalResult r{};
        EXPECT_EQ(kdi_cb_evaluate(expr, &r, 0), 0u) << expr;
        EXPECT_EQ(r.dnKind, (uint32_t)KDI_EVAL_ADDRESS) << expr;
        KdiAddress a{};
        // The payload is raw bytes whose meaning depends on dnKind; copying them out avoids
        // relying on their alignment.
        std::memcpy(&a, r.payload, sizeof a);
        return a;
    }
    static uint64_t Read(const KdiAddress &a, uint32_t bits, uint32_t *status = nullptr) {
        KdiValue value{};
        // The odd start value shows up in the caller's status check if the call-back leaves the
        // status unset.
        uint32_t st = 99;
        EXPECT_EQ(kdi_cb_read_memory(&a, 0, bits, &value, &st), 0u);
        if (status)
            *status = st;
        return Number(value);
    }
};

TEST_F(KdiCallbacksSim, AValueOfOneOrTwoUnits) {
    KdiAddress pt = AddressOf("&g_pt");
    uint32_t status = 9;
    EXPECT_EQ(Read(pt, 24, &status), 1u);
    EXPECT_EQ(status, 0u);
    // g_pt.x and g_pt.y, the unit at the higher address the more
    // significant.
    EXPECT_EQ(Read(pt, 48), (uint64_t)2 << 24 | 1);
    // Only the low byte of the size counts: 0x118 is 24 bits.
    EXPECT_EQ(Read(pt, 0x118), 1u);
    // Signed: sign-extended to 64 bits.
    KdiValue minus1 = Value(0xFFFFFF);
    ASSERT_EQ(kdi_cb_write_memory(&pt, 0, 24, &minus1), 0u);
    KdiValue v{};
    uint32_t st = 9;
    // The second argument of 1 asks for a signed value: the 24 set bits written above come back as
    // 64 set bits.
    ASSERT_EQ(kdi_cb_read_memory(&pt, 1, 24, &v, &st), 0u);
    EXPECT_EQ(Number(v), ~(uint64_t)0);
}

TEST_F(KdiCallbacksSim, ABlockWrittenIntoYReadsBackAndLeavesXAlone) {
    const uint32_t at = 0x200;
    uint64_t xBefore[4];
    // Y is written at the same offsets, so a block that went to the wrong space would change these
    // saved X values.
    for (uint32_t i = 0; i < 4; i++)
        xBefore[i] = Read(Address(2, at + i), 24);
    KdiValue values[4] = {Value(0x111111), Value(0x222222), Value(0x333333), Value(0x444444)};
    KdiAddress y = Address(3, at);
    ASSERT_EQ(kdi_cb_write_memory_block(&y, 0, 24, 4, values), 0u);
    KdiValue back[4];
    uint32_t statuses[4];
    ASSERT_EQ(kdi_cb_read_memory_block(&y, 0, 24, 4, back, statuses), 0u);
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(Number(back[i]), Number(values[i])) << i;
        EXPECT_EQ(statuses[i], 0u) << i;
        EXPECT_EQ(Read(Address(2, at + i), 24), xBefore[i]) << i;
    }
}

TEST_F(KdiCallbacksSim, ABlockReadIsThatManyValueReadsInOneInstrumentRead) {
    countmem::Install();
    KdiAddress table = AddressOf("&g_table");
    for (uint32_t bits : {24u, 48u}) {
        SCOPED_TRACE(bits);
        const uint32_t n = 6;
        // The stride is in 24-bit units: 1 for 24-bit elements and 2 for 48-bit ones, so element 3
        // of the wider kind starts 6 units above the table.
        uint32_t stride = bits / 24;
        std::vector<uint64_t> one(n);
        std::vector<uint32_t> oneStatus(n);
        for (uint32_t i = 0; i < n; i++) {
            KdiAddress a = table;
            a.dvOffset = Value(Number(table.dvOffset) + i * stride);
            one[i] = Read(a, bits, &oneStatus[i]);
        }
        KdiValue values[n];
        uint32_t statuses[n];
        long reads = countmem::reads;
        // The process id in the name keeps test processes running side by side from writing to the
        // same log.
        std::string log = std::filesystem::temp_directory_path() / ("kdi_block_" + std::to_string(getpid()));
        gdilog_start_logging(log.c_str());
        ASSERT_EQ(kdi_cb_read_memory_block(&table, 1, bits, n, values, statuses), 0u);
        gdilog_stop_logging();
        // The single read is checked twice, by the counting entry and by the call log. The
        // value-by-value reads below come after both counts are taken and don't disturb them.
        EXPECT_EQ(countmem::reads - reads, 1);
        EXPECT_EQ(LoggedCalls(log, "DiMemoryRead"), 1) << log;
        // The log counts what it should: one value is one read.
        gdilog_start_logging(log.c_str());
        Read(table, bits);
        gdilog_stop_logging();
        EXPECT_EQ(LoggedCalls(log, "DiMemoryRead"), 1) << log;
        std::filesystem::remove(log);
        for (uint32_t i = 0; i < n; i++) {
            KdiValue single{};
            uint32_t st = 0;
            KdiAddress a = table;
            a.dvOffset = Value(Number(table.dvOffset) + i * stride);
            // Read with the same signed argument as the block, since a negative element would
            // otherwise differ in its upper bits.
            ASSERT_EQ(kdi_cb_read_memory(&a, 1, bits, &single, &st), 0u);
            EXPECT_EQ(Number(values[i]), Number(single)) << i;
            EXPECT_EQ(statuses[i], st) << i;
        }
        // The block read must leave the block cache switched off, or later reads could be answered
        // from it.
        EXPECT_FALSE(MemBlockCache.active);
    }
}

TEST_F(KdiCallbacksSim, ElementsSmallerThanTheirUnitsStepByTheUnitsTheyCover) {
    // 32 bits in 24-bit units take two units each.
    KdiValue values[2] = {Value(0x12345678), Value(0x9abcdef0)};
    KdiAddress y = Address(3, 0x300);
    ASSERT_EQ(kdi_cb_write_memory_block(&y, 0, 32, 2, values), 0u);
    KdiValue back[2];
    uint32_t statuses[2];
    ASSERT_EQ(kdi_cb_read_memory_block(&y, 0, 32, 2, back, statuses), 0u);
    EXPECT_EQ(Number(back[0]), 0x12345678u);
    EXPECT_EQ(Number(back[1]), 0x9abcdef0u);
    // Reading the second element alone at 0x302 pins down the step: 32 bits need two 24-bit units,
    // so element 1 starts two units after 0x300.
    EXPECT_EQ(Read(Address(3, 0x302), 32), 0x9abcdef0u);
}

TEST_F(KdiCallbacksSim, SizesThatMoveNothingFailWithAnUnknownValue) {
    KdiAddress y = Address(3, 0x200);
    // The three sizes fail for different reasons: 0 has no bits, 65 is more than the eight bytes
    // of a value, and 0x100 has a low byte of 0.
    for (uint32_t bits : {0u, 65u, 0x100u}) {
        SCOPED_TRACE(bits);
        // Starting from a nonzero value and a status of 0 shows that the failing read itself sets
        // the value to 0 and the status to 3.
        KdiValue v = Value(0x5555);
        uint32_t st = 0;
        EXPECT_EQ(kdi_cb_read_memory(&y, 0, bits, &v, &st), 2u);
        EXPECT_EQ(Number(v), 0u);
        EXPECT_EQ(st, 3u);
        KdiValue block[2] = {Value(7), Value(7)};
        uint32_t statuses[2] = {0, 0};
        EXPECT_EQ(kdi_cb_read_memory_block(&y, 0, bits, 2, block, statuses), 2u);
        EXPECT_EQ(Number(block[1]), 0u);
        EXPECT_EQ(statuses[1], 3u);
        EXPECT_EQ(kdi_cb_write_memory(&y, 0, bits, &v), 2u);
        EXPECT_EQ(kdi_cb_write_memory_block(&y, 0, bits, 2, block), 2u);
    }
}

// Instrument entries that raise a user error, as an error inside the
// memory or register layer does.
DiReturnT RefusingRead(DiAddrT, DiMemValueT *, DiUInt32T) { UError("refused"); }
DiReturnT RefusingRegisterRead(DiUInt32T, DiRegisterValueT *) { UError("refused"); }
DiReturnT RefusingRegisterWrite(DiUInt32T, DiRegisterValueT) { UError("refused"); }

TEST_F(KdiCallbacksSim, AnErrorInsideACallBackGivesTwoAndNeverReachesTheLibrary) {
    // A command is running: its recovery point is the one in place.
    try {
        RecoveryPoint command;
        auto read = DigdiEntryTable.DiMemoryRead;
        auto regRead = DigdiEntryTable.DiRegisterRead;
        auto regWrite = DigdiEntryTable.DiRegisterWrite;
        DigdiEntryTable.DiMemoryRead = RefusingRead;
        DigdiEntryTable.DiRegisterRead = RefusingRegisterRead;
        DigdiEntryTable.DiRegisterWrite = RefusingRegisterWrite;
        // Taking the address has to succeed even now, with the refusing read already in place: it
        // needs the symbol's location, not its contents.
        KdiAddress pt = AddressOf("&g_pt");
        KdiValue v = Value(0x5555);
        uint32_t st = 0;
        EXPECT_EQ(kdi_cb_read_memory(&pt, 0, 24, &v, &st), 2u);
        EXPECT_EQ(Number(v), 0u);
        EXPECT_EQ(st, 3u);
        KdiValue block[3];
        uint32_t statuses[3];
        EXPECT_EQ(kdi_cb_read_memory_block(&pt, 0, 24, 3, block, statuses), 2u);
        // The error strikes in the middle of a block read, so this checks that the block cache is
        // switched off on the failing path too.
        EXPECT_FALSE(MemBlockCache.active);
        KdiRegisterValue r{};
        EXPECT_EQ(kdi_cb_read_register(DSP_R0, &r), 2u);
        EXPECT_EQ(kdi_cb_write_register(DSP_R0, &r), 2u);
        // After four failed calls the current recovery point must again be the command's own; a
        // leftover one would catch the command's later errors in the wrong place.
        EXPECT_EQ(venv, &command);
        // The real entries go back before the read below, which needs them, and before UError
        // leaves this block.
        DigdiEntryTable.DiMemoryRead = read;
        DigdiEntryTable.DiRegisterRead = regRead;
        DigdiEntryTable.DiRegisterWrite = regWrite;
        // The next access works, and the command's own errors still unwind
        // to it.
        EXPECT_EQ(Read(pt, 24), 1u);
        EXPECT_EQ(venv, &command);
        UError("after");
    } catch (const QpkUnwind &u) {
        EXPECT_EQ(u.code, UNWIND_USER_ERROR);
        EXPECT_NE(Output().find("after"), std::string::npos);
        return;
    }
    // Reached only if UError came back without unwinding, because the handler above returns from
    // the test.
    ADD_FAILURE() << "the command's error did not unwind to it";
}

TEST_F(KdiCallbacksSim, ACtrlCDuringAReadGivesTwoAndIsUsedUp) {
    RecoveryPoint *outer = venv;
    KdiAddress pt = AddressOf("&g_pt");
    KdiValue v{};
    uint32_t st = 0;
    // The request is posted before the call, so the read finds it pending as soon as it checks for
    // one.
    PostInterruptRequest();
    EXPECT_EQ(kdi_cb_read_memory(&pt, 0, 24, &v, &st), 2u);
    // The failed read must consume the request; if it stayed pending, the plain read at the end
    // would be interrupted as well.
    EXPECT_EQ(InterruptPending(), 0);
    EXPECT_EQ(venv, outer);
    EXPECT_EQ(Read(pt, 24), 1u);
}

TEST_F(KdiCallbacksSim, RegistersRoundTrip) {
    KdiRegisterValue r0{Value(0x123456), 0};
    ASSERT_EQ(kdi_cb_write_register(DSP_R0, &r0), 0u);
    KdiRegisterValue back{};
    // Preset to a nonzero status, so the 0 expected below can only come from the read.
    back.dnStatus = 9;
    ASSERT_EQ(kdi_cb_read_register(DSP_R0, &back), 0u);
    EXPECT_EQ(Number(back.dvValue), 0x123456u);
    EXPECT_EQ(back.dnStatus, 0u);
}

// The table takes plain function pointers, which can't carry state, so the real entry and the
// counter live in variables outside the test.
decltype(DigdiEntryTable.DiRegisterClassRead) vClassRead;
int vClassReads;
DiReturnT CountedClassRead(DiUInt32T id, DiRegisterValueT *values) {
    vClassReads++;
    return vClassRead(id, values);
}

TEST_F(KdiCallbacksSim, AClassNeverCreatedIsRefusedBeforeTheInstrument) {
    vClassRead = DigdiEntryTable.DiRegisterClassRead;
    DigdiEntryTable.DiRegisterClassRead = CountedClassRead;
    vClassReads = 0;
    KdiRegisterValue values[4];
    EXPECT_EQ(kdi_cb_read_register_class(77, values), 2u);
    EXPECT_EQ(kdi_cb_write_register_class(77, values), 2u);
    // The codes alone wouldn't show where the refusal happened; a count of 0 proves that the read
    // never got as far as the instrument's entry.
    EXPECT_EQ(vClassReads, 0);
    DigdiEntryTable.DiRegisterClassRead = vClassRead;
}

TEST_F(KdiCallbacksSim, LabelTexts) {
    KdiAddress square = AddressOf("square");
    const char *text = nullptr;
    ASSERT_EQ(kdi_cb_address_to_symbol(&square, 1, &text), 0u);
    EXPECT_STREQ(text, "square");
    KdiAddress above = square;
    // One unit past the label is still named after it, with the distance added to the name.
    above.dvOffset = Value(Number(square.dvOffset) + 1);
    ASSERT_EQ(kdi_cb_address_to_symbol(&above, 1, &text), 0u);
    EXPECT_STREQ(text, "square+1");
    // Far from any label: the address as the instrument's address text.
    KdiAddress far = Address(1, 0xF000);
    ASSERT_EQ(kdi_cb_address_to_symbol(&far, 0, &text), 0u);
    EXPECT_STREQ(text, "0x800F000");
}

TEST_F(KdiCallbacksSim, CommandLinesAndScopes) {
    KdiEvalResult r{};
    // Preset so that the 0 afterwards shows the call-back clearing the kind. Command lines do this
    // whether they succeed or fail, unlike a failing plain expression, which leaves the result
    // alone.
    r.dnKind = 3;
    EXPECT_EQ(kdi_cb_evaluate("#l p", &r, 1), 0u);
    EXPECT_EQ(r.dnKind, 0u);
    EXPECT_NE(Output().find("square"), std::string::npos);
    r.dnKind = 3;
    EXPECT_EQ(kdi_cb_evaluate("#zz", &r, 1), 2u);
    EXPECT_EQ(r.dnKind, 0u);
    Output();

    // Stopped in square: its parameter is in the current scope only.
    SymModule *demo = sym_search_module_by_name(v, "demo.c");
    ASSERT_NE(demo, nullptr);
    RunProgramTo(sym_get_adrs_of_src_line_in_srcfile(v, demo, "demo.c", 17));
    ASSERT_FALSE(HasFatalFailure());
    // The last argument decides whether the current scope is searched: 1 finds the parameter v, 0
    // doesn't. The scopeless form turns the scope off even with 1, so v fails there while the
    // global g_pt.y still evaluates to 2.
    EXPECT_EQ(kdi_cb_evaluate("v", &r, 1), 0u);
    EXPECT_EQ(r.dnKind, (uint32_t)KDI_EVAL_VALUE);
    EXPECT_EQ(kdi_cb_evaluate("v", &r, 0), 2u);
    EXPECT_EQ(kdi_cb_evaluate("##eval scopeless v", &r, 1), 2u);
    EXPECT_EQ(kdi_cb_evaluate_current("v", &r), 0u);
    EXPECT_EQ(kdi_cb_evaluate("##eval scopeless g_pt.y", &r, 1), 0u);
    EXPECT_EQ(r.dnKind, (uint32_t)KDI_EVAL_VALUE);
    EXPECT_EQ(Number(*reinterpret_cast<KdiValue *>(r.payload)), 2u);
    // The expression is valid, so the failure comes from the last argument: 2 isn't an accepted
    // value.
    EXPECT_EQ(kdi_cb_evaluate("g_pt.y", &r, 2), 2u);
    // A memory-window request without a window to open.
    EXPECT_EQ(kdi_cb_evaluate("##launch_memory_window name=m;", &r, 1), 2u);
    EXPECT_EQ(r.dnKind, 0u);
}

TEST_F(KdiCallbacksSim, CommandLinesWaitWhileACommandRunsOrTheInstrumentIsHeld) {
    KdiEvalResult r{};
    SetCmdInterpreterBusy();
    // The answer is 2, yet the line isn't lost: it is kept and its text turns up first in the
    // output checked at the end.
    EXPECT_EQ(kdi_cb_evaluate("#echo first", &r, 1), 2u);
    SetCmdInterpreterRdy();
    EXPECT_EQ(Output(), "");
    // Held by an instrument call: queued, and counted as done.
    ASSERT_EQ(gdi_GotInterfaceAccess(), 1);
    EXPECT_EQ(kdi_cb_evaluate("#echo second", &r, 1), 0u);
    // The lock must be given back before the third line, which is expected to run at once and to
    // bring the waiting lines with it.
    gdi_ReleaseInterfaceLock();
    EXPECT_EQ(Output(), "");
    // The queued lines run first, in order.
    EXPECT_EQ(kdi_cb_evaluate("#echo third", &r, 1), 0u);
    std::string out = Output();
    size_t first = out.find("first"), second = out.find("second"), third = out.find("third");
    // Only the third position needs its own check. A text that isn't found gives npos, the largest
    // size_t, so a missing first or second line already fails the comparisons below.
    ASSERT_NE(third, std::string::npos) << out;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

TEST_F(KdiCallbacksSim, ResultKinds) {
    KdiAddress ptr = AddressOf("&g_ptr");
    KdiAddress table3 = AddressOf("&g_table[3]");
    // The pointer variable holds just a 24-bit offset; the memory space checked below has to come
    // from the evaluation.
    KdiValue target = table3.dvOffset;
    ASSERT_EQ(kdi_cb_write_memory(&ptr, 0, 24, &target), 0u);
    KdiEvalResult r{};
    ASSERT_EQ(kdi_cb_evaluate("g_ptr", &r, 0), 0u);
    EXPECT_EQ(r.dnKind, (uint32_t)KDI_EVAL_ADDRESS);
    KdiAddress held{};
    std::memcpy(&held, r.payload, sizeof held);
    EXPECT_EQ(held.dnMemSpace, table3.dnMemSpace);
    EXPECT_EQ(Number(held.dvOffset), Number(table3.dvOffset));

    // 12/4 divides: the slash is doubled for the evaluator.
    ASSERT_EQ(kdi_cb_evaluate("12/4", &r, 0), 0u);
    EXPECT_EQ(r.dnKind, (uint32_t)KDI_EVAL_VALUE);
    EXPECT_EQ(Number(*reinterpret_cast<KdiValue *>(r.payload)), 3u);

    // A text stays until the next evaluation, whatever else is called.
    KdiAddress square = AddressOf("square");
    // The address of square was taken beforehand because AddressOf evaluates too, and that would
    // end the life of the text fetched here.
    ASSERT_EQ(kdi_cb_evaluate("0.5", &r, 0), 0u);
    ASSERT_EQ(r.dnKind, (uint32_t)KDI_EVAL_TEXT);
    const char *text = nullptr;
    std::memcpy(&text, r.payload, sizeof text);
    const char *label = nullptr;
    ASSERT_EQ(kdi_cb_address_to_symbol(&square, 1, &label), 0u);
    EXPECT_STREQ(text, "0.5");
    KdiEvalResult untouched{};
    // A marker value: a name that can't be resolved must leave the caller's result as it was.
    untouched.dnKind = 42;
    EXPECT_EQ(kdi_cb_evaluate("no_such_name", &untouched, 0), 2u);
    EXPECT_EQ(untouched.dnKind, 42u);
}

// The tests' library opened on the simulator; from inside the step's event
// it reads the target and hands the debugger a command line.
struct InsideEvent {
    KdiAddress at;
    // The start value 99 means that the call was never made, which sets it apart from the codes 0
    // and 2 expected in the test.
    uint32_t readRc = 99, value = 0, commandRc = 99;
    int events = 0;
};

void ReadFromInsideTheStep(uint32_t event, KdiCallbackFn *callbacks, void *data) {
    auto *inside = static_cast<InsideEvent *>(data);
    inside->events++;
    if (event != KDI_EVENT_STEP)
        return;
    // The table stores every call-back under one general function type, so each has to be cast
    // back to its real signature before it is called.
    auto read = reinterpret_cast<decltype(&kdi_cb_read_memory)>(callbacks[KDI_CB_READ_MEMORY]);
    KdiValue value{};
    uint32_t status = 9;
    inside->readRc = read(&inside->at, 0, 24, &value, &status);
    inside->value = (uint32_t)Number(value);
    auto evaluate = reinterpret_cast<decltype(&kdi_cb_evaluate)>(callbacks[KDI_CB_EVALUATE]);
    KdiEvalResult r{};
    inside->commandRc = evaluate("#echo queued", &r, 1);
}

TEST_F(KdiCallbacksSim, TheLibraryReadsTheTargetFromInsideAnEvent) {
    // Opening the same path again gives the already loaded library, so the knobs set through this
    // handle are the ones the debugger's copy uses. The handle also keeps the stub's state valid
    // after the debugger closes its own.
    void *pin = dlopen(KDISTUB_FULL, RTLD_NOW);
    ASSERT_NE(pin, nullptr);
    KdiStub *stub = reinterpret_cast<KdiStubControlFn>(dlsym(pin, "kdistub_control"))();
    InsideEvent inside;
    inside.at = AddressOf("&g_pt");
    // Set before the library is opened, so the hook sees every event from the opening on.
    stub->eventHook = ReadFromInsideTheStep;
    stub->eventHookData = &inside;
    kdi_open_library(KDISTUB_FULL);
    ASSERT_EQ(KdiDllLoaded(), 1);
    SymModule *demo = sym_search_module_by_name(v, "demo.c");
    ASSERT_NE(demo, nullptr);
    RunProgramTo(sym_get_adrs_of_src_line_in_srcfile(v, demo, "demo.c", 17));
    Output();
    // The step runs as a command of its own: the library's line waits.
    EXPECT_EQ(HandleWinCmdInput(nullptr, "si"), 1) << Output();
    EXPECT_EQ(inside.events, 2);
    EXPECT_EQ(inside.readRc, 0u);
    EXPECT_EQ(inside.value, 1u);
    // The step command is still running when the hook calls, so the line is answered with 2 and
    // kept for later, as in the busy case above.
    EXPECT_EQ(inside.commandRc, 2u);
    EXPECT_EQ(Output().find("queued"), std::string::npos);
    EXPECT_EQ(HandleWinCmdInput(nullptr, "echo next"), 1);
    std::string out = Output();
    EXPECT_LT(out.find("queued"), out.find("next")) << out;
    // The hook's data is a local of this test, and closing could raise another event, so the hook
    // is removed first.
    stub->eventHook = nullptr;
    CloseKdi();
    EXPECT_EQ(KdiDllLoaded(), 0);
    dlclose(pin);
}

}  // namespace
