// The kernel-awareness library for the sample kernel, as the debugger uses
// it: its binding answers, the descriptor, the three listings line by
// line, selecting a task and its saved registers, and the events that make
// it read the kernel again.
#include "kdi_fake.h"

namespace kdifake {
namespace {

using Lines = std::vector<std::string>;

TEST_F(KdiRtk, ExportsEveryEntryTheDebuggerBinds) {
    EXPECT_NE(lib.KdiGetKdiVersion, nullptr);
    EXPECT_NE(lib.KdiTaskNameFTaskId, nullptr);
    EXPECT_NE(lib.KdiWindowDestroy, nullptr);
    EXPECT_NE(lib.KdiTaskRegisterClassWrite, nullptr);
    EXPECT_STREQ(lib.KdiGetKdiVersion(), "1.2.0");
    // Nothing but the entry points leaves the library.
    EXPECT_EQ(dlsym(lib.handle, "reset_state"), nullptr);
    // count starts at 7, so the 1 checked below must have been written by the call. The ASSERT on
    // it ends the test before items[0] is read.
    uint32_t count = 7;
    KdiMenuItem *items = reinterpret_cast<KdiMenuItem *>(&count);
    EXPECT_EQ(lib.KdiAddMenuItems(&count, &items), 0u);
    // One item: the task table window under its own menu.
    ASSERT_EQ(count, 1u);
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(items[0].szMenuPath, "RTK|RTK task table");
    EXPECT_EQ(lib.KdiGetList(99, nullptr), -1);
    EXPECT_NE(lib.KdiSetCallback(KDI_CB_COMMAND + 1, nullptr), 0u);
}

// The first version decides: the second stays at 0x110 throughout, while the first is accepted
// from 0x120 upwards and refused at 0x110, 0x100 and 0.
TEST_F(KdiRtk, OpensForInterface120AndLater) {
    struct Case {
        uint32_t high;
        uint32_t rc;
    } cases[] = {{0x120, 0}, {0x121, 0}, {0x130, 0}, {0x200, 0}, {0x110, 1}, {0x100, 1}, {0, 1}};
    // Both sides are reduced to zero or non-zero, so the 1 in the table stands for a refusal of
    // whatever code, not for one particular number.
    for (const Case &c : cases)
        EXPECT_EQ(lib.KdiOpen(KdiVersion{c.high}, KdiVersion{0x110}, 0, nullptr, nullptr) != 0,
                  c.rc != 0)
            << std::hex << c.high;
}

TEST_F(KdiRtk, KnowsTheDsp563xxNames) {
    // A known name is 563 plus two digits or xx, in either case, with or without the DSP prefix.
    // In a list one match is enough, so "DSP56001 DSP56302" passes. The digits must stand alone:
    // "DSP563010" and "1563011" both contain 56301 but are longer numbers. An empty name is
    // accepted, a null pointer is not.
    struct Case {
        const char *name;
        bool known;
    } cases[] = {{"DSP56301", true},
                 {"DSP56300", true},
                 {"dsp56309", true},
                 {"56303", true},
                 {"DSP563xx", true},
                 {"", true},
                 {"DSP56303 DSP56309", true},
                 {"DSP56001 DSP56302", true},
                 {"DSP56001", false},
                 {"DSP5630", false},
                 {"DSP563010", false},
                 {"1563011", false},
                 {"56xxx", false},
                 {"nonsense", false}};
    for (const Case &c : cases)
        EXPECT_EQ(lib.KdiSetCpuName(c.name) == 0, c.known) << '"' << c.name << '"';
    EXPECT_NE(lib.KdiSetCpuName(nullptr), 0u);
}

TEST_F(KdiRtk, DescribesTheKernelWhenTheBlockEvaluates) {
    KdiKernelInfo info;
    // The fill makes every display flag non-zero beforehand, so the zeros expected for the kinds
    // that are not displayed prove that the library writes those entries too.
    std::memset(&info, 0xAB, sizeof info);
    ASSERT_EQ(lib.KdiGetList(KDI_LIST_DESCRIBE, &info), 0);
    EXPECT_STREQ(info.szName, "RTK56");
    EXPECT_EQ(info.fTaskContexts, 1u);
    EXPECT_EQ(info.fTaskBreakpoints, 1u);
    // The three flags set are the kinds that List() is asked for in the tests below: 0 for tasks,
    // 4 for semaphores and 12 for the miscellaneous facts.
    for (uint32_t k = 0; k < KDI_OBJECT_KINDS; k++)
        EXPECT_EQ(info.afDisplay[k] != 0, k == 0 || k == 4 || k == 12) << k;
    EXPECT_EQ(f.evaluated, (std::vector<std::string>{"&k_kernel"}));
    // The descriptor needs no kernel data: a load asks it before the download.
    EXPECT_EQ(f.blockReads, 0);
}

TEST_F(KdiRtk, NoDescriptorWhenTheSettingDoesNotEvaluate) {
    f.settings["kdi_kernel_block"] = "nosuch";
    KdiKernelInfo info{};
    EXPECT_NE(lib.KdiGetList(KDI_LIST_DESCRIBE, &info), 0);
    EXPECT_EQ(f.evaluated, (std::vector<std::string>{"nosuch"}));
    EXPECT_EQ(List(0), (Lines{"No kernel present"}));
    // A setting naming another place is used as it is.
    f.settings["kdi_kernel_block"] = "0x200";
    // This expression gives a plain number, without a memory space, and that is enough to find the
    // block. No event comes between the failure above and the success below, so a failed
    // evaluation must not be remembered.
    f.expressions["0x200"] = Value(kBlock);
    EXPECT_EQ(lib.KdiGetList(KDI_LIST_DESCRIBE, &info), 0);
    EXPECT_EQ(List(0).back(), "3 tasks, tick 7");
}

TEST_F(KdiRtk, TheCommandLineSettingComesFirst) {
    // --kdi_kernel_block=nosuch: the debugger keeps it as "#kdi_kernel_block".
    f.settings["kdi_kernel_block"] = "&k_kernel";
    f.settings["#kdi_kernel_block"] = "nosuch";
    KdiKernelInfo info{};
    EXPECT_NE(lib.KdiGetList(KDI_LIST_DESCRIBE, &info), 0);
    // The setting with the "#" wins even though its expression fails: the valid "&k_kernel" under
    // the plain name is not tried as a fallback.
    EXPECT_EQ(f.evaluated, (std::vector<std::string>{"nosuch"}));
    f.settings["kdi_max_tasks"] = "1";
    f.settings["#kdi_max_tasks"] = "2";
    // With the "#" entry gone the plain block setting counts again, while the limit still comes
    // from "#kdi_max_tasks". Two tasks therefore give five lines: heading, two tasks, the message
    // at index 3 and the closing count. The plain limit of 1 would give four.
    f.settings.erase("#kdi_kernel_block");
    Lines lines = List(0);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "Task list corrupt: more than 2 tasks");
}

TEST_F(KdiRtk, ListsTheTasksAsTheKernelHoldsThem) {
    // rc starts at a value the test does not expect, so the 0 checked at the end has to come from
    // the listing.
    intptr_t rc = -2;
    EXPECT_EQ(List(0, &rc),
              (Lines{
                  "Task      Name          State     Stack      PC",
                  "00000001  \"producer\"    delayed   X:$000403  P:$000140 (p_back)  until tick 9",
                  "00000002  \"consumer\"    running   X:$000502  P:$000150 (c_got)",
                  "00000003  \"idle\"        ready     X:$000601  P:$000160 (i_back)",
                  "3 tasks, tick 7",
              }));
    EXPECT_EQ(rc, 0);
    // One read for the block, one per TCB and one per name.
    EXPECT_EQ(f.blockReads, 7);
}

TEST_F(KdiRtk, ListsTheSemaphoreAndWhoWaitsOnIt) {
    // The first stop at p_sig, with the consumer still waiting on "items".
    Block(kProducer, kProducer, 1, kItems, 3, kIdle);
    // Block() sets the kernel's own words, not the task states, so the two TCBs must be brought
    // into line with it here.
    f.x[kProducer + T_STATE] = RUNNING;
    f.x[kConsumer + T_STATE] = WAITING;
    f.x[kItems + S_COUNT] = 1;
    // The producer is now the running task, and its Stack and PC columns come from these CPU
    // registers: 0x402 and p_sig instead of the 0x403 and p_back saved in its TCB.
    f.regs[PC] = kPSig;
    f.regs[R6] = 0x402;
    EXPECT_EQ(List(4),
              (Lines{"Semaphore     Count  Waiting", "\"items\"           1  \"consumer\""}));
    Lines tasks = List(0);
    ASSERT_EQ(tasks.size(), 5u);
    EXPECT_EQ(tasks[1], "00000001  \"producer\"    running   X:$000402  P:$000130 (p_sig)");
    EXPECT_EQ(tasks[2],
              "00000002  \"consumer\"    waiting   X:$000501  P:$000124 (0x124)  on \"items\"");

    // Only the state changes and the TCB keeps its reference to the semaphore, so a task counts as
    // a waiter by its state, not by a leftover argument.
    f.x[kConsumer + T_STATE] = READY;
    EXPECT_EQ(List(4), (Lines{"Semaphore     Count  Waiting", "\"items\"           1  -"}));
}

TEST_F(KdiRtk, ListsTheMiscellaneousFacts) {
    EXPECT_EQ(List(12),
              (Lines{"Kernel block X:$000200", "Version 1", "Tick 7", "Running task \"consumer\"",
                     "Debugger qpk 5.1r7", "sizeof(k_kernel) 8"}));
    // Without sizeof in the debugger's expressions the size is left out.
    f.sizeofAnswer = "0";
    // A running pointer of 0 means that no task runs yet, which is reported as "none" and is not
    // an error.
    Block(kProducer, 0, 0, kItems, 3, kIdle);
    EXPECT_EQ(List(12), (Lines{"Kernel block X:$000200", "Version 1", "Tick 0", "Running task none",
                               "Debugger qpk 5.1r7"}));
}

TEST_F(KdiRtk, ListsOnlyTheKindsItDisplays) {
    for (uint32_t kind : {1u, 2u, 3u, 5u, 11u, 13u, 1000u}) {
        intptr_t rc = 0;
        EXPECT_TRUE(List(kind, &rc).empty()) << kind;
        EXPECT_EQ(rc, -1) << kind;
    }
    // A listing without a print function has nowhere to send its lines and is refused with -1,
    // just like a missing listing, even though kind 0 is one that is displayed.
    KdiListing noPrint{0, nullptr};
    EXPECT_EQ(lib.KdiGetList(KDI_LIST_OBJECTS, &noPrint), -1);
    EXPECT_EQ(lib.KdiGetList(KDI_LIST_OBJECTS, nullptr), -1);
}

TEST_F(KdiRtk, AHundredTasksListInTwoReadsATask) {
    // k_extra 97, stopped at k_started: nothing runs yet, every task ready.
    constexpr uint32_t kWorkers = 0x0800, kWorkerName = 0x0030;
    Name(kWorkerName, "worker");
    // The count is 3 fixture tasks plus 97 workers. TCBs lie 16 words apart, so the last one,
    // given here as the tail, is at 0x0800 + 96 * 16 = 0x0E00.
    Block(kProducer, 0, 0, kItems, 100, kWorkers + 96 * 16);
    f.x[kProducer + T_STATE] = READY;
    f.x[kConsumer + T_STATE] = READY;
    // Idle ended the list before; linking it to the first worker joins the two chains, and the
    // last worker ends the list with a next of 0.
    f.x[kIdle + T_NEXT] = kWorkers;
    for (uint32_t i = 0; i < 97; i++)
        Tcb(kWorkers + i * 16, i + 1 < 97 ? kWorkers + (i + 1) * 16 : 0, 4 + i, kWorkerName, READY,
            0, 0x1000 + i * 4, 0x300, kIBack, 0x1000 + i * 4);
    Lines lines = List(0);
    ASSERT_EQ(lines.size(), 102u);
    // Index 0 is the heading, so index 100 is the hundredth task. It is worker 96 with id 4 + 96 =
    // 100 = 0x64 and stack 0x1000 + 96 * 4 = 0x1180.
    EXPECT_EQ(lines[100], "00000064  \"worker\"      ready     X:$001180  P:$000160 (i_back)");
    EXPECT_EQ(lines[101], "100 tasks, tick 0");
    EXPECT_LE(f.blockReads, 2 * 100 + 4);
}

TEST_F(KdiRtk, TheRunningTaskByNameAndById) {
    EXPECT_EQ(NameOf(KDI_LIST_RUNNING_TASK), "consumer");
    // A buffer of four characters holds three letters and the terminator, so the name is cut and
    // the request still succeeds.
    EXPECT_EQ(NameOf(KDI_LIST_RUNNING_TASK, 4), "con");
    EXPECT_EQ(lib.KdiGetActiveTask(), 2u);
    char buf[16];
    EXPECT_EQ(lib.KdiTaskNameFTaskId(3, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "idle");
    EXPECT_NE(lib.KdiTaskNameFTaskId(9, buf, sizeof buf), 0u);

    Block(kProducer, 0, 0, kItems, 3, kIdle);
    EXPECT_EQ(NameOf(KDI_LIST_RUNNING_TASK), "<none>");
    // Id 0 stands for no active task, which is why the fixture's tasks are numbered from 1.
    EXPECT_EQ(lib.KdiGetActiveTask(), 0u);
    KdiTaskName none{nullptr, 8};
    EXPECT_NE(lib.KdiGetList(KDI_LIST_RUNNING_TASK, &none), 0);
    EXPECT_NE(lib.KdiGetList(KDI_LIST_RUNNING_TASK, nullptr), 0);
}

TEST_F(KdiRtk, ASelectedTaskShowsItsSavedRegisters) {
    // The saved words are 24 bits wide and the registers are cut or joined from them. A2 keeps the
    // low 8 bits, 0xFF; A is A2, A1 and A0 in a row, 0xFF 800000 000001; X is X1 followed by X0.
    // MR and CCR are the second and the lowest byte of SR, 0x03 and 0x08.
    f.x[kProducer + T_SR] = 0x0A0308;
    f.x[kProducer + T_A2] = 0xFFFFFF;
    f.x[kProducer + T_A1] = 0x800000;
    f.x[kProducer + T_A0] = 0x000001;
    f.x[kProducer + T_X1] = 0x400000;
    f.x[kProducer + T_X0] = 0x000123;
    f.x[kProducer + T_R0] = 0x403;
    f.x[kProducer + T_R1] = 2;
    EXPECT_EQ(NameOf(KDI_LIST_SELECTED_TASK), "<none>");
    ASSERT_EQ(Select("producer"), 1);
    EXPECT_EQ(NameOf(KDI_LIST_SELECTED_TASK), "producer");
    struct Case {
        uint32_t reg;
        int64_t value;
    } cases[] = {
        {PC, kPBack},          {R6, 0x403}, {SR, 0x0A0308}, {MR, 0x03}, {CCR, 0x08},
        {A, 0xFF800000000001}, {A2, 0xFF},  {A1, 0x800000}, {A0, 1},    {X, 0x400000000123},
        {X1, 0x400000},        {X0, 0x123}, {R0, 0x403},    {R1, 2},    {Y0, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(Reg(c.reg), c.value) << c.reg;
    // A register the kernel does not save cannot be written either.
    EXPECT_NE(WriteReg(Y0, 5), 0u);
    // The refused write must reach neither the target's memory nor the CPU's register of that
    // name.
    EXPECT_TRUE(f.writes.empty());
    EXPECT_EQ(f.registerWrites, 0);
}

TEST_F(KdiRtk, WritesLandOnlyInTheSelectedTasksSavedContext) {
    f.x[kIdle + T_SR] = 0x0A0308;
    ASSERT_EQ(Select("idle"), 1);
    // A copy of the whole memory is compared after the write, so a stray change to another task or
    // to the kernel block would show, not just a wrong value in the intended word.
    auto before = f.x;
    ASSERT_EQ(WriteReg(X1, 0xABCDEF), 0u);
    EXPECT_EQ(f.writes, (std::vector<std::pair<uint32_t, uint32_t>>{{kIdle + T_X1, 0xABCDEF}}));
    before[kIdle + T_X1] = 0xABCDEF;
    EXPECT_EQ(f.x, before);
    EXPECT_EQ(f.regs[X1], 0x123456u);
    EXPECT_EQ(Reg(X1), 0xABCDEF);

    // A2 is stored sign-extended, 0x80 as 0xFFFF80. The partial writes to SR keep its other bits
    // and build on one another: MR turns 0x0A0308 into 0x0A0108, and CCR then gives 0x0A0104, so
    // the order of these two cases matters. A PC wider than 24 bits loses its top, 0x1234567
    // becoming 0x234567.
    struct Case {
        uint32_t reg;
        uint64_t value;
        std::vector<std::pair<uint32_t, uint32_t>> writes;
    } cases[] = {
        {A,
         0x80123456ABCDEF,
         {{kIdle + T_A2, 0xFFFF80}, {kIdle + T_A1, 0x123456}, {kIdle + T_A0, 0xABCDEF}}},
        {X, 0x111111222222, {{kIdle + T_X1, 0x111111}, {kIdle + T_X0, 0x222222}}},
        {MR, 0x01, {{kIdle + T_SR, 0x0A0108}}},
        {CCR, 0x04, {{kIdle + T_SR, 0x0A0104}}},
        {PC, 0x1234567, {{kIdle + T_PC, 0x234567}}},
    };
    for (const Case &c : cases) {
        // The log is emptied first because each case is compared with its own writes, in their
        // exact order.
        f.writes.clear();
        EXPECT_EQ(WriteReg(c.reg, c.value), 0u) << c.reg;
        EXPECT_EQ(f.writes, c.writes) << c.reg;
    }
    EXPECT_EQ(Reg(A), 0x80123456ABCDEF);
    EXPECT_EQ(f.registerWrites, 0);

    f.failWrites = true;
    EXPECT_NE(WriteReg(R0, 1), 0u);
}

TEST_F(KdiRtk, RegisterNumbersComeFromTheMapByName) {
    ASSERT_EQ(Select("producer"), 1);
    // Another numbering, lower-case names, R0 missing: R0 is unknown then.
    std::vector<KdiRegisterMapEntry> map = {{"pc", 40}, {"r6", 41}, {nullptr, 42}, {"", 43}};
    ASSERT_EQ(lib.KdiInitRegisterMap((uint32_t)map.size(), map.data()), 0u);
    EXPECT_EQ(Reg(40), kPBack);
    EXPECT_EQ(Reg(41), 0x403);
    // A new map replaces the old numbering as a whole: PC is found at 40 now and no longer at its
    // former number.
    EXPECT_EQ(Reg(PC), -1);
    EXPECT_EQ(Reg(R0), -1);
    EXPECT_NE(lib.KdiInitRegisterMap(2, nullptr), 0u);
    // An instrument that tells no registers leaves the DSP563xx numbers.
    ASSERT_EQ(lib.KdiInitRegisterMap(0, nullptr), 0u);
    EXPECT_EQ(Reg(PC), kPBack);
    EXPECT_EQ(Reg(R6), 0x403);
}

TEST_F(KdiRtk, WithoutASelectionTheRegistersAreTheCpus) {
    EXPECT_EQ(Reg(X1), 0x123456);
    EXPECT_EQ(Reg(PC), kCGot);
    ASSERT_EQ(WriteReg(X1, 0x654321), 0u);
    EXPECT_EQ(f.regs[X1], 0x654321u);
    EXPECT_TRUE(f.writes.empty());
    // The running task's context is the CPU's too.
    ASSERT_EQ(Select("consumer"), 1);
    // The live R6 is 0x502. Reads and writes go to the CPU for the running task because the
    // context in its TCB is out of date while it runs.
    EXPECT_EQ(Reg(R6), 0x502);
    ASSERT_EQ(WriteReg(R6, 0x503), 0u);
    EXPECT_EQ(f.regs[R6], 0x503u);
    EXPECT_TRUE(f.writes.empty());
    KdiRegisterValue v{};
    EXPECT_NE(lib.KdiTaskRegisterRead(Y0, &v), 0u); // the fake CPU has no Y0
}

TEST_F(KdiRtk, AnUnknownNameChangesNothing) {
    ASSERT_EQ(Select("producer"), 1);
    EXPECT_EQ(Select("nosuch"), 0);
    EXPECT_EQ(f.messages, (std::vector<std::string>{"No task \"nosuch\" in kernel RTK56"}));
    // The failed lookup keeps the earlier selection, so a mistyped name does not switch the
    // registers shown back to the CPU's.
    EXPECT_EQ(NameOf(KDI_LIST_SELECTED_TASK), "producer");
    EXPECT_EQ(Reg(PC), kPBack);
    EXPECT_EQ(Select(nullptr), 0);
    // A name that would not fit a message is cut, not overrun.
    std::string huge(5000, 'n');
    EXPECT_EQ(Select(huge.c_str()), 0);
    EXPECT_LT(f.messages.back().size(), 200u);
}

TEST_F(KdiRtk, OnlyTheResetRequestDropsTheSelection) {
    ASSERT_EQ(Select("idle"), 1);
    // Runs, stops, downloads and new symbols are among these events. They may drop what was read
    // from the target, but the user's choice of task has to outlive them.
    for (uint32_t event : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 8u, 9u})
        lib.KdiEventOccurred(event);
    EXPECT_EQ(NameOf(KDI_LIST_SELECTED_TASK), "idle");
    // The answer tells whether there was a selection to drop: 1 here, and 0 when the request is
    // repeated below.
    EXPECT_EQ(lib.KdiGetList(KDI_LIST_RESET_SELECTION, nullptr), 1);
    EXPECT_EQ(NameOf(KDI_LIST_SELECTED_TASK), "<none>");
    EXPECT_EQ(lib.KdiGetList(KDI_LIST_RESET_SELECTION, nullptr), 0);
    EXPECT_EQ(Reg(PC), kCGot);
}

TEST_F(KdiRtk, RunsAndStopsMakeItReadTheTasksAgain) {
    ASSERT_EQ(Select("idle"), 1);
    EXPECT_EQ(Reg(PC), kIBack);
    int reads = f.blockReads;
    EXPECT_EQ(Reg(R6), 0x601);
    EXPECT_EQ(f.blockReads, reads) << "a context is read once per stop";
    f.x[kIdle + T_PC] = kIBack + 1;
    for (uint32_t event : {1u, 2u, 3u, 4u, 0u}) {
        lib.KdiEventOccurred(event);
        // The word changes after the event and before the read, so the event may only mark the
        // context as stale. Reading it during the event would return the previous PC.
        f.x[kIdle + T_PC]++;
        EXPECT_EQ(Reg(PC), f.x[kIdle + T_PC]) << event;
    }
    // Once idle runs, its registers are the CPU's.
    f.x[kBlock + K_RUNNING] = kIdle;
    // Another event is needed for the library to notice that the selected task is now the running
    // one.
    lib.KdiEventOccurred(2);
    EXPECT_EQ(Reg(PC), kCGot);
    EXPECT_EQ(f.evaluated.size(), 1u) << "the block stays where it was";
}

TEST_F(KdiRtk, ADownloadOrNewSymbolsFindTheBlockAgain) {
    EXPECT_EQ(List(0).size(), 5u);
    lib.KdiEventOccurred(2);
    EXPECT_EQ(List(0).size(), 5u);
    EXPECT_EQ(f.evaluated.size(), 1u);
    for (uint32_t event : {5u, 6u}) {
        // The count is taken anew for each event because every pass adds one evaluation: events 5
        // and 6 make the library look up the block's address again, unlike event 2 above.
        size_t before = f.evaluated.size();
        lib.KdiEventOccurred(event);
        EXPECT_EQ(List(0).size(), 5u);
        EXPECT_EQ(f.evaluated.size(), before + 1) << event;
    }
    // The block moved with the new program.
    f.expressions["&k_kernel"] = Address(kXSpace, 0x4000);
    lib.KdiEventOccurred(5);
    // The expression still evaluates, but no valid block lies at the new address. The message
    // therefore names the place, unlike "No kernel present" for a failed expression.
    EXPECT_EQ(List(0), (Lines{"No RTK56 kernel at X:$004000"}));
}

TEST_F(KdiRtk, RegisterClassesReadTheirRegistersOneByOne) {
    uint32_t regs[] = {PC, R6, Y0};
    ASSERT_EQ(lib.KdiRegisterClassCreate(7, regs, 3), 0u);
    ASSERT_EQ(Select("producer"), 1);
    KdiRegisterValue v[3]{};
    // A register that is not saved does not fail the whole class read. The call returns 0 and Y0
    // carries its own unknown status, whereas the write of the same class is refused.
    ASSERT_EQ(lib.KdiTaskRegisterClassRead(7, v), 0u);
    EXPECT_EQ(Get(v[0].dvValue), kPBack);
    EXPECT_EQ(Get(v[1].dvValue), 0x403u);
    EXPECT_EQ(v[2].dnStatus, (uint32_t)KDI_RS_UNKNOWN);
    EXPECT_NE(lib.KdiTaskRegisterClassWrite(7, v), 0u) << "Y0 is refused";
    EXPECT_EQ(lib.KdiRegisterClassDelete(7), 0u);
    EXPECT_NE(lib.KdiTaskRegisterClassRead(7, v), 0u);
    EXPECT_NE(lib.KdiRegisterClassCreate(8, regs, 0), 0u);
}

} // namespace
} // namespace kdifake
