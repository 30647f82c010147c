// The kernel-object dispatch with its no-kernel defaults, and the front end
// over it: first as the debugger starts (no kernel), then with a test kernel
// installed in the dispatch slots that records which slot was called.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rtos/kdi.h"
#include "rtos/kernel.h"
#include "rtos/ks.h"
#include "support/error.h"
#include "support/output.h"

namespace {

// Two fixtures observe the dispatch through the text it prints, the errors it raises and the slots
// it calls. KernelTest loads the module afresh with no kernel and captures ordinary output and
// user errors in strings. TestKernel builds on it, putting recording functions into the slots and
// describing a kernel named "Tiny". A listing then runs from its key through the descriptor's
// flags to one slot, which notes itself in a shared list, so tests can check the order of calls as
// well as their number. That state outlives a test, so the fixtures reset it around each one.
struct Printed {
    std::string format;
    std::string text;
};
std::vector<Printed> printed;

// Keeps the format beside the finished text, so a test can tell a fixed message from one filled in
// with arguments. Text beyond 511 characters is cut, the format is not; both are copied into
// strings before buf goes away.
void QPK_PRINTF(1, 2) Record(const char *fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    printed.push_back({fmt, buf});
}

std::string output, uerror;
// Appends, so a message printed in pieces compares as one string; a test that loops has to clear
// it between rounds.
const char *CaptureOutput(const char *text, void *) {
    output += text;
    return text;
}
const char *CaptureError(const char *text, void *) {
    uerror += text;
    return text;
}

// Runs f under a recovery point; true when it unwound.
template <typename F> bool Unwinds(F f) {
    // The recovery point lives inside the try block, so it is already destroyed when the handler
    // runs. An exception of another type passes through to the test framework.
    try {
        RecoveryPoint rp;
        f();
    } catch (const QpkUnwind &) {
        return true;
    }
    return false;
}

struct KernelTest : ::testing::Test {
    void SetUp() override {
        printed.clear();
        output.clear();
        uerror.clear();
        print_hook = CaptureOutput;
        print_uerror_hook = CaptureError;
        ksKernelLoadModule();
        ksKernelSupportInit();
    }
    void TearDown() override {
        // Takes back whatever flags a test set in the shared descriptor, so the next test does not
        // find a kernel present.
        ksKernelSupportInit();
        print_hook = nullptr;
        print_uerror_hook = nullptr;
    }
};

// ---- no kernel -------------------------------------------------------------------------

TEST_F(KernelTest, EveryListingWithoutAKernelSaysSoOnce) {
    // The cast gives the braced list a single element type. "zz" names no kind but gets the same
    // line, which shows that presence is checked before the key is.
    for (const char *key : {(const char *)nullptr, "t", "q", "misc", "zz"}) {
        output.clear();
        ksListKernel(key);
        EXPECT_EQ(output, "No kernel present\n") << (key ? key : "(no key)");
    }
    KernelListFn listers[] = {
        KernelListTasks,   KernelListMailBoxes,    KernelListQueues,       KernelListPipes,
        KernelListSemaphores, KernelListEventGroups, KernelListHISRs,      KernelListSignals,
        KernelListTimers,  KernelListPartitionMem, KernelListDynamicMem,   KernelListResources,
        KernelListMisc,
    };
    for (KernelListFn list : listers) {
        printed.clear();
        list(Record);
        // ASSERT, because the next line reads element 0.
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].format, "No kernel present\n");
    }
}

// The per-kind listers look only at the display flag, not at "present".
TEST_F(KernelTest, APerKindListerWithoutAKernelNamesTheKindAndTheDetector) {
    ksKernelListMailBoxes(Record);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].format, "%s are not supported by the \"%s\" kernel\n");
    EXPECT_EQ(printed[0].text, "Mailboxes are not supported by the \"No kernel detected\" kernel\n");
}

TEST_F(KernelTest, NoKernelAnswers) {
    // The kinds run from 0 to 12, so -1 and 13 lie just outside on either side and must be
    // answered with 0 as well.
    for (int kind : {-1, 0, 12, 13})
        EXPECT_EQ(ksfFKernelDisplay(kind), 0) << kind;
    EXPECT_EQ(ksfFKernelPresent(), 0);
    EXPECT_EQ(ksfFKernelContextsAccessible(), 0);
    EXPECT_EQ(ksfFKernelTaskAwareBpSupport(), 0);
    EXPECT_STREQ(KernelRunningTask(), "none");
    EXPECT_EQ(fFKernelIsRunningTask("none"), 1);
    EXPECT_STREQ(KernelSelectedTask(), "");
    KernelCacheRunningTask();
    EXPECT_STREQ(KernelRunningTaskCache(), "???");
    EXPECT_STREQ(KernelRunningTask(), "none");
    EXPECT_EQ(ksKernelSelectTaskContext("x"), 0);
    EXPECT_EQ(ksKernelResetTaskContext(), 0);
    EXPECT_EQ(KernelGetTaskReg(nullptr, 3, nullptr), 0);
    EXPECT_EQ(KernelPutTaskReg(3, nullptr), 0);
}

TEST_F(KernelTest, SelectingATaskWithoutAKernelIsAUserError) {
    // The dispatch function raises the error; ksKernelSelectTaskContext with the same name merely
    // returns 0, as the test above checks.
    EXPECT_TRUE(Unwinds([] { KernelSelectTaskContext("x"); }));
    EXPECT_EQ(uerror, "No kernel present\n");
}

TEST_F(KernelTest, InitialisingAgainClearsEveryFlag) {
    KernelSupportInfo info{};
    info.name = "K";
    // Every flag starts at 1, so one that initialising missed would show up below.
    info.present = info.contexts_accessible = info.task_aware_breakpoints = 1;
    for (int32_t &d : info.display)
        d = 1;
    EXPECT_EQ(InitKernelSupport(&info), &info);
    EXPECT_STREQ(info.name, "No kernel detected");
    EXPECT_EQ(info.present + info.contexts_accessible + info.task_aware_breakpoints, 0);
    for (int32_t d : info.display)
        EXPECT_EQ(d, 0);
}

// The checks of the commands that need a kernel's help.
TEST_F(KernelTest, CommandsNeedingTheKernelAreRefusedWithItsName) {
    KernelSupportInfo *info = ksKernelDescriptor();
    // In the first row both flags are 1 and both commands are still refused, since a missing
    // kernel outweighs them. Only the context check then says that no kernel is present; the
    // breakpoint check gives its usual text.
    struct Case {
        int present, contexts, bps;
        const char *contextsError, *bpError;
    } cases[] = {
        {0, 1, 1, "No kernel present", "Task-aware breakpoints are not supported by the \"K\" kernel"},
        {1, 0, 0, "Task contexts are not supported by the \"K\" kernel",
         "Task-aware breakpoints are not supported by the \"K\" kernel"},
        {1, 1, 1, "", ""},
    };
    for (const Case &c : cases) {
        info->name = "K";
        info->present = c.present;
        info->contexts_accessible = c.contexts;
        info->task_aware_breakpoints = c.bps;
        uerror.clear();
        EXPECT_EQ(Unwinds(ksRequireTaskContexts), *c.contextsError != '\0');
        EXPECT_EQ(uerror, c.contextsError);
        uerror.clear();
        EXPECT_EQ(Unwinds(ksRequireTaskAwareBreakpoints), *c.bpError != '\0');
        EXPECT_EQ(uerror, c.bpError);
    }
}

// ---- a test kernel ---------------------------------------------------------------------

std::vector<std::string> calls;
std::string running = "main";
std::vector<std::string> resets;

void ListTasks(KernelPrintFn print) { calls.push_back("tasks"), print("tasks\n"); }
void ListSignals(KernelPrintFn print) { calls.push_back("signals"), print("signals\n"); }
// Shared by eleven of the thirteen listing slots, so "other" tells only that neither the task nor
// the signal lister was called.
void ListOther(KernelPrintFn print) { calls.push_back("other"), print("other\n"); }
// The pointer leads into running itself, so it is good only until that string is next assigned.
const char *Running(void) {
    calls.push_back("running");
    return running.c_str();
}
// Stands for a fresh look at the target: whatever name was there, the running task is "main"
// afterwards.
void Cache(void) {
    calls.push_back("cache");
    running = "main";
}
// Kept apart from calls, so a test can compare the arguments of resets without the other slots'
// entries in between.
const char *Reset(const char *task) {
    resets.push_back(task);
    return task;
}
// The slot itself writes the selected name, cut to the buffer's size if need be.
int Select(const char *task) {
    calls.push_back(std::string("select ") + task);
    std::snprintf(KernelSelectedTask(), KERNEL_TASK_NAME_SIZE, "%s", task);
    return 1;
}
// The register arrives as 16 bits, so 0x10005 is recorded as "get 5". The 7 differs from the 0 of
// an unhandled register, so a test can see that the slot's answer came back unchanged.
int GetReg(void *, int16_t reg, void *) {
    calls.push_back("get " + std::to_string(reg));
    return 7;
}

struct TestKernel : KernelTest {
    void SetUp() override {
        // The base goes first: it reloads the slots and clears the descriptor, which would wipe
        // out a test kernel installed earlier.
        KernelTest::SetUp();
        calls.clear();
        resets.clear();
        running = "main";
        KernelFunctionTable *slots = KernelSlots();
        // The list holds the addresses of the slots, so the loop writes into the table itself. The
        // two special listers must be set after it or they would be overwritten.
        for (KernelListFn *l : {&slots->ListTasks, &slots->ListMailBoxes, &slots->ListQueues,
                                &slots->ListPipes, &slots->ListSemaphores, &slots->ListEventGroups,
                                &slots->ListHISRs, &slots->ListSignals, &slots->ListTimers,
                                &slots->ListPartitionMem, &slots->ListDynamicMem,
                                &slots->ListResources, &slots->ListMisc})
            *l = ListOther;
        slots->ListTasks = ListTasks;
        slots->ListSignals = ListSignals;
        slots->RunningTask = Running;
        slots->CacheRunningTask = Cache;
        slots->ResetTaskContext = Reset;
        slots->SelectTaskContext = Select;
        slots->GetTaskReg = GetReg;
        KernelSupportInfo *info = ksKernelDescriptor();
        info->name = "Tiny";
        info->present = info->contexts_accessible = 1;
        for (int32_t &d : info->display)
            d = 1;
        std::strcpy(KernelSelectedTask(), KS_NO_TASK);
    }
    void TearDown() override {
        // Drops the selected name so that it does not carry over into a later test.
        KernelSelectedTask()[0] = '\0';
        KernelTest::TearDown();
    }
};

TEST_F(TestKernel, AListingCallsOnlyTheListerOfItsKey) {
    // "si" must reach the signal lister although "s" is a key of its own, so keys are compared
    // whole. A null key lists the tasks.
    struct Case {
        const char *key;
        const char *lister;
    } cases[] = {{nullptr, "tasks"}, {"t", "tasks"}, {"si", "signals"}, {"s", "other"}, {"misc", "other"}};
    for (const Case &c : cases) {
        calls.clear();
        ksListKernel(c.key);
        EXPECT_EQ(calls, std::vector<std::string>{c.lister}) << (c.key ? c.key : "(no key)");
    }
}

TEST_F(TestKernel, AKindTheKernelDoesNotShowIsNamedWithTheKernel) {
    ksKernelDescriptor()->display[KOK_TASKS] = 0;
    ksKernelDescriptor()->display[KOK_MISC] = 0;
    ksListKernel(nullptr);
    ksListKernel("misc");
    EXPECT_EQ(output, "Tasks are not supported by the \"Tiny\" kernel\n"
                      "Misc info's are not supported by the \"Tiny\" kernel\n");
    // The display flag is checked before the slot, so the kernel is not asked at all.
    EXPECT_TRUE(calls.empty());
}

TEST_F(TestKernel, AKeyThatNamesNoKindListsTheKinds) {
    // Near misses: "S" shows that case counts, and "mis" that neither a shortened "misc" nor a
    // leading "m" is accepted.
    for (const char *key : {"zz", "S", "mis", "x"}) {
        output.clear();
        ksListKernel(key);
        EXPECT_EQ(output, std::string("Unknown kernel object kind \"") + key +
                              "\"; the kinds are t, m, q, p, s, e, h, si, ti, pm, dm, r, misc\n");
    }
    EXPECT_TRUE(calls.empty());
}

// Returning to the running task: 1 exactly when another task was selected;
// "no%task!" goes to the slot unless both names are stale.
TEST_F(TestKernel, ResettingTheContextTellsWhetherAnotherTaskWasSelected) {
    struct Case {
        const char *running, *selected;
        int result;
        std::vector<std::string> resets;
    } cases[] = {
        {"main", KS_NO_TASK, 0, {KS_NO_TASK}},
        {"main", "main", 0, {KS_NO_TASK}},
        {"main", "idle", 1, {KS_NO_TASK}},
        {KS_NO_TASK, "idle", 1, {KS_NO_TASK}},
        {KS_NO_TASK, KS_NO_TASK, 0, {}},
    };
    for (const Case &c : cases) {
        running = c.running;
        std::strcpy(KernelSelectedTask(), c.selected);
        resets.clear();
        calls.clear();
        EXPECT_EQ(ksKernelResetTaskContext(), c.result) << c.running << " / " << c.selected;
        EXPECT_EQ(resets, c.resets) << c.running << " / " << c.selected;
        // Resetting takes the running task's name as it stands, stale or not, and does not have it
        // read again.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "cache"), 0);
    }
}

TEST_F(TestKernel, AStaleRunningTaskIsReReadFirst) {
    running = KS_NO_TASK;
    EXPECT_EQ(ksKernelSelectTaskContext("idle"), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"running", "cache", "select idle"}));
    calls.clear();
    // Cache left "main" behind, so the name has to be made stale again for the second half.
    running = KS_NO_TASK;
    EXPECT_STREQ(ksKernelRunningTask(), "main");
    // The slot is asked twice: the first answer is stale, and the name read after caching is the
    // one returned.
    EXPECT_EQ(calls, (std::vector<std::string>{"running", "cache", "running"}));
}

TEST_F(TestKernel, TaskRegistersGoToTheKernelOnlyForAnotherTask) {
    EXPECT_EQ(ksKernelGetTaskReg(nullptr, 5, nullptr), 0);  // none selected
    std::strcpy(KernelSelectedTask(), "main");
    EXPECT_EQ(ksKernelGetTaskReg(nullptr, 5, nullptr), 0);  // the running one
    // Only register reads are counted, since telling whether "main" is the running task may itself
    // call the running-task slot.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "get 5"), 0);
    std::strcpy(KernelSelectedTask(), "idle");
    EXPECT_EQ(ksKernelGetTaskReg(nullptr, 0x10005, nullptr), 7);
    EXPECT_EQ(calls.back(), "get 5");  // narrowed to 16 bits
    // "idle" is still selected, yet with contexts switched off not even the running task is asked
    // for: this flag is checked first.
    ksKernelDescriptor()->contexts_accessible = 0;
    calls.clear();
    EXPECT_EQ(ksKernelGetTaskReg(nullptr, 5, nullptr), 0);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
