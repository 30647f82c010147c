// Kernel support over a kernel-awareness library: the test library, loaded
// for real through the session, describes a kernel (or does not), and the
// front end lists it, selects and resets task contexts and reaches a selected
// task's registers through the library's requests.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "instrument/session.h"
#include "rtos/kdi.h"
#include "rtos/kernel.h"
#include "rtos/ks.h"
#include "rtos/ksm.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "tests/rtos/kdi_stub.h"

namespace {

KdiStub *vLib;
std::string vOutput;

const char *CaptureOutput(const char *text, void *) {
    vOutput += text;
    return text;
}

// The kernel the test library describes: three tasks, producer running,
// tasks, semaphores and misc listed, mailboxes not.
KdiKernelInfo Rtk() {
    KdiKernelInfo k{};
    std::snprintf(k.szName, sizeof k.szName, "RTK56");
    k.fTaskContexts = 1;
    k.fTaskBreakpoints = 1;
    k.afDisplay[KOK_TASKS] = k.afDisplay[KOK_SEMAPHORES] = k.afDisplay[KOK_MISC] = 1;
    return k;
}

struct KernelKdi : ::testing::Test {
    void *pin = nullptr;

    void SetUp() override {
        // Pinned, so the records stay readable after the session's close.
        pin = dlopen(KDISTUB_FULL, RTLD_NOW);
        ASSERT_NE(pin, nullptr);
        auto control = reinterpret_cast<KdiStubControlFn>(dlsym(pin, "kdistub_control"));
        ASSERT_NE(control, nullptr);
        vLib = control();
        KdiStub fresh{};
        fresh.version = "1.2.0";
        fresh.failRegister = fresh.failCallback = KDISTUB_NO_REGISTER;
        fresh.kernelPresent = 1;
        fresh.kernelInfo = Rtk();
        fresh.tasks[0] = "producer";
        fresh.tasks[1] = "consumer";
        fresh.tasks[2] = "idle";
        fresh.runningTask = 1;
        fresh.listing[KOK_TASKS] = "Task  Name\n1  \"producer\"\n2  \"consumer\"";
        fresh.listing[KOK_SEMAPHORES] = "Semaphore  Count\nitems  1";
        fresh.listing[KOK_MISC] = "Version 1";
        *vLib = fresh;
        SetRes("cpu_type", "DSP56303");
        vOutput.clear();
        print_hook = CaptureOutput;
        ksKernelLoadModule();
        ksKernelSupportInit();
    }
    void TearDown() override {
        CloseKdi();
        print_hook = nullptr;
        DeleteRes("cpu_type");
        if (pin)
            dlclose(pin);
    }

    static std::string Listing(const char *key) {
        vOutput.clear();
        ksListKernel(key);
        return vOutput;
    }
    // The KdiGetList requests the library was sent, in order.
    static std::vector<uint32_t> Requests() {
        std::vector<uint32_t> r;
        for (int i = 0; i < vLib->nCalls; i++)
            if (std::strcmp(vLib->calls[i].name, "KdiGetList") == 0)
                r.push_back(vLib->calls[i].a);
        return r;
    }
    static int Count(const char *name) {
        int n = 0;
        for (int i = 0; i < vLib->nCalls; i++)
            n += std::strcmp(vLib->calls[i].name, name) == 0;
        return n;
    }
};

TEST_F(KernelKdi, TheDescriptorComesFromTheLibrarysKernel) {
    KdiKernelInfo longName = Rtk();
    std::memset(longName.szName, 'K', sizeof longName.szName);  // not ended in its field
    KdiKernelInfo bare{};
    std::snprintf(bare.szName, sizeof bare.szName, "bare");
    struct Case {
        const char *what;
        int present;
        KdiKernelInfo info;
        const char *name;
        int contexts, taskBps;
        std::vector<int> display;
    };
    const Case cases[] = {
        {"described", 1, Rtk(), "RTK56", 1, 1, {KOK_TASKS, KOK_SEMAPHORES, KOK_MISC}},
        {"a name filling its field", 1, longName, "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK", 1, 1,
         {KOK_TASKS, KOK_SEMAPHORES, KOK_MISC}},
        {"nothing offered", 1, bare, "bare", 0, 0, {}},
        {"no kernel", 0, Rtk(), "No kernel detected", 0, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vLib->kernelPresent = c.present;
        vLib->kernelInfo = c.info;
        kdi_open_library(KDISTUB_FULL);
        ASSERT_EQ(KdiDllLoaded(), 1);
        EXPECT_EQ(ksfFKernelPresent(), c.present);
        EXPECT_EQ(ksKernelName(), std::string(c.name));
        EXPECT_EQ(ksfFKernelContextsAccessible(), c.contexts);
        EXPECT_EQ(ksfFKernelTaskAwareBpSupport(), c.taskBps);
        for (int k = 0; k < KERNEL_OBJECT_KINDS; k++) {
            bool shown = std::find(c.display.begin(), c.display.end(), k) != c.display.end();
            EXPECT_EQ(ksfFKernelDisplay(k), shown ? 1 : 0) << "kind " << k;
        }
        CloseKdi();
    }
}

TEST_F(KernelKdi, ListingsGoThroughTheLibraryAndItsPrintFunction) {
    kdi_open_library(KDISTUB_FULL);
    struct Case {
        const char *key;
        const char *output;
    };
    const Case cases[] = {
        {nullptr, "0: Task  Name\n0: 1  \"producer\"\n0: 2  \"consumer\"\n"},
        {"t", "0: Task  Name\n0: 1  \"producer\"\n0: 2  \"consumer\"\n"},
        {"s", "4: Semaphore  Count\n4: items  1\n"},
        {"misc", "12: Version 1\n"},
        {"m", "Mailboxes are not supported by the \"RTK56\" kernel\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Listing(c.key), c.output) << (c.key ? c.key : "(no key)");
    // A kind the library describes as listed but then refuses still gets a
    // line rather than silence.
    vLib->listing[KOK_SEMAPHORES] = nullptr;
    EXPECT_EQ(Listing("s"), "Semaphores are not supported by the \"RTK56\" kernel\n");
}

// The debugger's error raised while the library is printing must not unwind
// through the library: it comes out once the library has returned.
void QPK_PRINTF(1, 2) Unwinding(const char *, ...) { UError("stop"); }

TEST_F(KernelKdi, AnErrorInThePrintFunctionWaitsForTheLibraryToReturn) {
    kdi_open_library(KDISTUB_FULL);
    bool unwound = false;
    try {
        RecoveryPoint rp;
        ksKernelListTasks(Unwinding);
    } catch (const QpkUnwind &) {
        unwound = true;
    }
    EXPECT_TRUE(unwound);
    EXPECT_EQ(vLib->nListingsDone, 1);
    // The next listing prints normally.
    EXPECT_EQ(Listing("misc"), "12: Version 1\n");
}

TEST_F(KernelKdi, SelectionFollowsTheLibraryUntilTheResetRequest) {
    kdi_open_library(KDISTUB_FULL);
    EXPECT_STREQ(KernelSelectedTask(), KS_NO_TASK);
    EXPECT_STREQ(ksKernelRunningTask(), "producer");

    EXPECT_EQ(ksKernelSelectTaskContext("consumer"), 1);
    EXPECT_STREQ(KernelSelectedTask(), "consumer");
    // An unknown name changes nothing.
    EXPECT_EQ(ksKernelSelectTaskContext("nosuch"), 0);
    EXPECT_STREQ(KernelSelectedTask(), "consumer");
    EXPECT_EQ(vLib->selectedTask, 2);

    // Re-initialised as a program load does: the selection stays.
    ksKernelSupportInit();
    EXPECT_STREQ(KernelSelectedTask(), "consumer");
    EXPECT_EQ(vLib->selectedTask, 2);

    // Another task than the running one was selected: 1, and the library
    // was told to drop it.
    int before = (int)Requests().size();
    EXPECT_EQ(ksKernelResetTaskContext(), 1);
    std::vector<uint32_t> sent = Requests();
    EXPECT_NE(std::find(sent.begin() + before, sent.end(), (uint32_t)KDI_LIST_RESET_SELECTION), sent.end());
    EXPECT_EQ(vLib->selectedTask, 0);
    EXPECT_STREQ(KernelSelectedTask(), KS_NO_TASK);
    EXPECT_EQ(ksKernelResetTaskContext(), 0);

    // The running task selected: the registers were the CPU's already.
    EXPECT_EQ(ksKernelSelectTaskContext("producer"), 1);
    EXPECT_EQ(ksKernelResetTaskContext(), 0);
    EXPECT_EQ(vLib->selectedTask, 0);
}

TEST_F(KernelKdi, NoRunningTaskReadsAsStale) {
    vLib->runningTask = 0;
    kdi_open_library(KDISTUB_FULL);
    EXPECT_STREQ(KernelRunningTask(), KS_NO_TASK);
    KernelCacheRunningTask();
    EXPECT_STREQ(KernelRunningTaskCache(), "???");
    vLib->runningTask = 3;
    KernelCacheRunningTask();
    EXPECT_STREQ(KernelRunningTaskCache(), "idle");
    EXPECT_EQ(fFKernelIsRunningTask("idle"), 1);
    // With neither a running nor a selected task the reset sends nothing.
    vLib->runningTask = 0;
    int before = (int)Requests().size();
    EXPECT_EQ(ksKernelResetTaskContext(), 0);
    EXPECT_EQ((int)Requests().size(), before + 1);  // the running task's only
}

DiRegisterValueT Value(uint8_t low) {
    DiRegisterValueT r{};
    r.dvValue.b[7] = low;
    return r;
}

TEST_F(KernelKdi, ASelectedTasksRegistersComeFromTheLibrary) {
    vLib->forwardRegisters = 0;
    vLib->regValue[7] = 0x42;
    kdi_open_library(KDISTUB_FULL);
    DiRegisterValueT r = Value(0);
    // Nothing selected: the CPU's register, not the slot's.
    EXPECT_EQ(ksKernelGetTaskReg(nullptr, 5, &r), 0);
    EXPECT_EQ(Count("KdiTaskRegisterRead"), 0);

    ASSERT_EQ(ksKernelSelectTaskContext("idle"), 1);
    EXPECT_EQ(ksKernelGetTaskReg(nullptr, 5, &r), 1);
    EXPECT_EQ(r.dvValue.b[7], 0x42);
    EXPECT_EQ(vLib->calls[vLib->nCalls - 1].a, 5u);
    EXPECT_EQ(ksKernelPutTaskReg(6, &(r = Value(0x17))), 1);
    const KdiStubCall &write = vLib->calls[vLib->nCalls - 1];
    EXPECT_STREQ(write.name, "KdiTaskRegisterWrite");
    EXPECT_EQ(write.a, 6u);
    EXPECT_EQ(write.value.dvValue.b[7], 0x17);
    // A refused read is no register.
    vLib->failRegister = 5;
    EXPECT_EQ(ksKernelGetTaskReg(nullptr, 5, &r), 0);
}

TEST_F(KernelKdi, ClosingTheLibraryLeavesNoKernel) {
    kdi_open_library(KDISTUB_FULL);
    ASSERT_EQ(ksKernelSelectTaskContext("consumer"), 1);
    CloseKdi();
    int calls = vLib->nCalls;
    EXPECT_EQ(Listing(nullptr), "No kernel present\n");
    EXPECT_EQ(ksfFKernelPresent(), 0);
    EXPECT_STREQ(ksKernelName(), "No kernel detected");
    EXPECT_STREQ(KernelRunningTask(), "none");
    EXPECT_STREQ(KernelSelectedTask(), "");
    EXPECT_EQ(ksKernelResetTaskContext(), 0);
    EXPECT_EQ(vLib->nCalls, calls) << "a slot reached the closed library";
}

}  // namespace
