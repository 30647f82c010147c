// Task registers and register classes through a bound kernel-awareness
// library (the test library, through the client's entry copies), and the
// text form of task ids.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <cstring>
#include <random>

#include "target/di.h"
#include "rtos/kdi.h"
#include "rtos/ksm.h"
#include "tests/rtos/kdi_stub.h"

namespace {

// Runs the client's task-register, register-class and list calls against a test library, and
// checks both what the library receives and what the caller gets back. The fixture loads the
// library itself to reach its KdiStub, then has _ksm_dllopen bind the same path, so tests and
// bound calls share one stub. Tests put answers into the stub, make a call and look at the last
// recorded entry. Calls reach the library only while kdi_set_entry_copies is at 0, which SetUp
// chooses and TearDown undoes. The task-id tests at the end need no library.
struct TaskRegs : ::testing::Test {
    // This handle holds its own reference to the library, so stub stays readable until TearDown
    // has finished with _ksm_dllclose.
    void *pin = nullptr;
    KdiStub *stub = nullptr;
    void SetUp() override {
        pin = dlopen(KDISTUB_FULL, RTLD_NOW);
        ASSERT_NE(pin, nullptr) << dlerror();
        // dlsym returns an untyped pointer, so it is cast to the control function's type and
        // called at once. The reset that follows keeps settings of an earlier test from carrying
        // over.
        stub = reinterpret_cast<KdiStubControlFn>(dlsym(pin, "kdistub_control"))();
        *stub = KdiStub{};
        stub->failRegister = KDISTUB_NO_REGISTER;
        ASSERT_EQ(_ksm_dllopen(KDISTUB_FULL), 0) << _ksm_dllerror();
        kdi_set_entry_copies(0);
        // Drops any calls recorded while binding, so a test counts from its own first call.
        stub->nCalls = 0;
    }
    void TearDown() override {
        // Goes back to 1 before the library is closed, so that no later call is sent into it.
        kdi_set_entry_copies(1);
        // The sizes live in the client, not in the fixture. Left behind, the 6 recorded for class
        // 3 would break the test that expects 0 for it.
        kdi_destroy_register_class_sizes();
        _ksm_dllclose();
        // TearDown also runs when an assertion in SetUp failed, and then pin may still be null.
        if (pin)
            dlclose(pin);
    }
    int Count(const char *name) const {
        int n = 0;
        for (int i = 0; i < stub->nCalls; i++)
            n += std::strcmp(stub->calls[i].name, name) == 0;
        return n;
    }
};

// memset fills padding bytes as well, which lets two sentinels be compared whole with memcmp.
DiRegisterValueT Sentinel() {
    DiRegisterValueT v;
    std::memset(&v, 0x5a, sizeof v);
    return v;
}

TEST_F(TaskRegs, StatusesBeyondTheKnownOnesArriveAsUnknown) {
    // 0 to 3 pass unchanged and anything larger becomes 3, so a library status of 5 reads as 3.
    struct Case {
        uint32_t library, debugger;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 3}, {0xffffffff, 3}};
    const uint8_t value[8] = {0, 0, 0, 0, 0, 0x12, 0x34, 0x56};
    std::memcpy(stub->regValue, value, 8);
    for (const Case &c : cases) {
        stub->regStatus = c.library;
        // Starting from 0x5a bytes shows that the read really wrote both the status and the value.
        DiRegisterValueT got = Sentinel();
        EXPECT_EQ(TaskRegisterRead(7, &got), DI_OK);
        EXPECT_EQ(got.dnStatus, c.debugger) << c.library;
        EXPECT_EQ(std::memcmp(got.dvValue.b, value, 8), 0);

        DiRegisterValueT put{};
        put.dnStatus = c.library;
        EXPECT_EQ(TaskRegisterWrite(7, put), DI_OK);
        // The mapping also applies on the way out: the stub must see the mapped status, not the
        // one in put.
        EXPECT_EQ(stub->calls[stub->nCalls - 1].value.dnStatus, c.debugger) << c.library;
    }
}

TEST_F(TaskRegs, ALibraryFailureIsNonFatalAndLeavesTheOutputAlone) {
    stub->failRegister = 9;
    DiRegisterValueT got = Sentinel();
    EXPECT_EQ(TaskRegisterRead(9, &got), DI_ERR_NONFATAL);
    DiRegisterValueT sentinel = Sentinel();
    EXPECT_EQ(std::memcmp(&got, &sentinel, sizeof got), 0);
    EXPECT_EQ(TaskRegisterWrite(9, DiRegisterValueT{}), DI_ERR_NONFATAL);
}

TEST_F(TaskRegs, AClassKeepsItsLatestSizeAndTheLibraryGetsACopy) {
    uint32_t four[] = {10, 11, 12, 13}, six[] = {20, 21, 22, 23, 24, 25};
    EXPECT_EQ(kdi_RegisterClassCreate(3, four, 4), DI_OK);
    EXPECT_EQ(kdi_RegisterClassCreate(3, six, 6), DI_OK);
    EXPECT_EQ(kdi_register_class_size(3), 6u);
    // The last call is the second creation: class 3, six registers, the first of them 20.
    const KdiStubCall &create = stub->calls[stub->nCalls - 1];
    EXPECT_EQ(create.a, 3u);
    EXPECT_EQ(create.b, 6u);
    EXPECT_EQ(create.c, 20u);
    EXPECT_NE(create.p, reinterpret_cast<uintptr_t>(six));

    stub->answer = 1;  // refused: nothing recorded
    EXPECT_EQ(kdi_RegisterClassCreate(4, four, 4), DI_ERR_NONFATAL);
    EXPECT_EQ(kdi_register_class_size(4), 0u);
    EXPECT_EQ(kdi_RegisterClassDelete(3), DI_ERR_NONFATAL);
    EXPECT_EQ(kdi_register_class_size(3), 6u);
}

TEST_F(TaskRegs, AClassIsReadAndWrittenThroughTheLibraryUntilDeleted) {
    uint32_t regs[] = {1, 2};
    ASSERT_EQ(kdi_RegisterClassCreate(8, regs, 2), DI_OK);
    ASSERT_EQ(kdi_RegisterClassCreate(9, regs, 1), DI_OK);
    stub->regStatus = 6;
    DiRegisterValueT values[2] = {Sentinel(), Sentinel()};
    EXPECT_EQ(TaskRegisterClassRead(8, values), DI_OK);
    EXPECT_EQ(values[0].dnStatus, 3u);
    values[0].dnStatus = 4;
    EXPECT_EQ(TaskRegisterClassWrite(8, values), DI_OK);
    EXPECT_EQ(stub->calls[stub->nCalls - 1].value.dnStatus, 3u);

    EXPECT_EQ(kdi_RegisterClassDelete(8), DI_OK);
    EXPECT_EQ(kdi_register_class_size(9), 1u);  // only that class is gone
    // After the deletion the client itself answers DI_ERR_FATAL, so the stub's call count must not
    // move.
    int before = stub->nCalls;
    EXPECT_EQ(TaskRegisterClassRead(8, values), DI_ERR_FATAL);
    EXPECT_EQ(TaskRegisterClassWrite(8, values), DI_ERR_FATAL);
    EXPECT_EQ(TaskRegisterClassRead(77, values), DI_ERR_FATAL);  // never created
    EXPECT_EQ(stub->nCalls, before);
}

TEST_F(TaskRegs, WithoutALibraryNothingIsRecorded) {
    kdi_set_entry_copies(1);
    uint32_t regs[] = {1, 2};
    // Creation still answers DI_OK here, yet no size is kept.
    EXPECT_EQ(kdi_RegisterClassCreate(3, regs, 2), DI_OK);
    EXPECT_EQ(kdi_register_class_size(3), 0u);
    EXPECT_EQ(kdi_RegisterClassDelete(3), DI_OK);
    EXPECT_EQ(KdiGetCurrentTask(), 0u);
    EXPECT_EQ(KdiGetElems(1, nullptr), 0);
    EXPECT_EQ(stub->nCalls, 0);
}

TEST_F(TaskRegs, TheActiveTaskAndTheListsComeFromTheLibrary) {
    stub->activeTask = 0xdeadbeef;
    stub->answer = 42;
    EXPECT_EQ(KdiGetCurrentTask(), 0xdeadbeefu);
    int arg = 0;
    EXPECT_EQ(KdiGetElems(3, &arg), 42);
    const KdiStubCall &list = stub->calls[stub->nCalls - 1];
    EXPECT_EQ(list.a, 3u);
    EXPECT_EQ(list.p, reinterpret_cast<uintptr_t>(&arg));
}

// ---- task ids as text ------------------------------------------------------------------

TEST(TaskIds, AnIdIsEightLowerCaseDigits) {
    // Eight digits and the terminating zero.
    char buf[9];
    EXPECT_STREQ(MeaningLessStringFTaskId(buf, 0x1A2B), "00001a2b");
    EXPECT_STREQ(MeaningLessStringFTaskId(buf, 0xFFFFFFFF), "ffffffff");
    EXPECT_STREQ(MeaningLessStringFTaskId(buf, 0), "00000000");
}

TEST(TaskIds, OnlyExactlyEightLowerCaseDigitsParse) {
    struct Case {
        const char *text;
        int ok;
        uint32_t id;
    } cases[] = {
        {"00001a2b", 1, 0x1a2b}, {"ffffffff", 1, 0xffffffff}, {"00001A2B", 0, 0},
        {"1a2b", 0, 0},          {"00001a2b0", 0, 0},         {"", 0, 0},
        {"0000 a2b", 0, 0},      {"0000g a2b", 0, 0},
    };
    for (const Case &c : cases) {
        // A rejected text must set the id to 0; the starting 99 would show an output left
        // untouched.
        uint32_t id = 99;
        EXPECT_EQ(TaskIdFMeaningLessString(c.text, &id), c.ok) << c.text;
        EXPECT_EQ(id, c.id) << c.text;
    }
}

TEST(TaskIds, EveryIdSurvivesTheRoundTrip) {
    // The fixed seed gives the same ids on every run.
    std::mt19937 random(49);
    for (int i = 0; i < 1000; i++) {
        uint32_t id = random(), back = 0;
        char buf[9];
        ASSERT_EQ(TaskIdFMeaningLessString(MeaningLessStringFTaskId(buf, id), &back), 1) << buf;
        ASSERT_EQ(back, id);
    }
}

}  // namespace
