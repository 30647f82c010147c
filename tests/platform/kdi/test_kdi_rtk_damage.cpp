// Damaged kernels: whatever the target holds, the library reports it in
// the listing and never follows it, never hangs on a list and never reads
// or writes past its own buffers.
#include <functional>

#include "kdi_fake.h"

namespace kdifake {
namespace {

using Lines = std::vector<std::string>;
// The heading and task lines of the undamaged fixture kernel. The cases below are built from them,
// so each expected listing differs just where its damage shows, and a change to the fixture's
// tasks must be repeated here.
const std::string kHeading = "Task      Name          State     Stack      PC";
const std::string kProducerLine =
    "00000001  \"producer\"    delayed   X:$000403  P:$000140 (p_back)  until tick 9";
const std::string kConsumerLine =
    "00000002  \"consumer\"    running   X:$000502  P:$000150 (c_got)";
const std::string kIdleLine = "00000003  \"idle\"        ready     X:$000601  P:$000160 (i_back)";

class KdiRtkDamage : public KdiRtk {
  public:
    // n TCBs from 0x4000 on, linked in order, all ready and unnamed.
    void ManyTasks(uint32_t n) {
        // No task runs, the tick is 3 and there are no semaphores. The last argument is the tail;
        // for 2000 tasks it is 0x4000 + 1999 * 16 = 0xBCF0.
        Block(0x4000, 0, 3, 0, n, 0x4000 + (n - 1) * 16);
        // Ids count from 1, so a task's id equals its line number in the listing. The name address
        // 0 makes a task unnamed, which lists as an empty string.
        for (uint32_t i = 0; i < n; i++)
            Tcb(0x4000 + i * 16, i + 1 < n ? 0x4000 + (i + 1) * 16 : 0, i + 1, 0, READY, 0, 0, 0,
                kIBack, 0);
    }
};

TEST_F(KdiRtkDamage, EachDamageIsReportedNotFollowed) {
    // Each case does one kind of damage to a good kernel, asks for one kind of listing and gives
    // every line of it. Comparing whole listings also shows that the intact part is still printed
    // and that nothing follows the damage but the closing count.
    struct Case {
        const char *what;
        std::function<void(KdiRtkDamage &)> damage;
        uint32_t kind;
        Lines lines;
    };
    // The messages separate two failures: "No kernel present" when the setting gives no usable
    // address, "No RTK56 kernel at" when the block there is unreadable or wrong. The address
    // beyond 24 bits is chosen to tempt a cut: 0x100000200 reduced to 32 or 24 bits is 0x200,
    // where the good block lies, so the range must be checked before narrowing.
    const Case cases[] = {
        {"idle linked back to the first TCB",
         [](KdiRtkDamage &t) { t.f.x[kIdle + T_NEXT] = kProducer; },
         0,
         {kHeading, kProducerLine, kConsumerLine, kIdleLine,
          "Task list corrupt: TCB X:$000300 is linked twice", "3 tasks, tick 7"}},
        {"a TCB linked to itself",
         [](KdiRtkDamage &t) { t.f.x[kProducer + T_NEXT] = kProducer; },
         0,
         {kHeading, kProducerLine, "Task list corrupt: TCB X:$000300 is linked twice",
          "1 tasks, tick 7"}},
        {"an unreadable TCB",
         [](KdiRtkDamage &t) { t.f.unreadable.insert(kConsumer + T_X1); },
         0,
         {kHeading, kProducerLine, "Task list corrupt: TCB X:$000310 cannot be read",
          "1 tasks, tick 7"}},
        {"a link into memory that cannot be read",
         [](KdiRtkDamage &t) {
             // The link points just below the end of the 24-bit space, and reading a TCB there
             // runs into the unreadable word 0xFFFFFF. The three tasks before it stay listed and
             // counted.
             t.f.x[kIdle + T_NEXT] = 0xFFFFF8;
             t.f.unreadable.insert(0xFFFFFF);
         },
         0,
         {kHeading, kProducerLine, kConsumerLine, kIdleLine,
          "Task list corrupt: TCB X:$fffff8 cannot be read", "3 tasks, tick 7"}},
        {"a state above 3",
         [](KdiRtkDamage &t) { t.f.x[kIdle + T_STATE] = 0xFFFFFF; },
         0,
         {kHeading, kProducerLine, kConsumerLine,
          "00000003  \"idle\"        ?(16777215)  X:$000601  P:$000160 (i_back)",
          "3 tasks, tick 7"}},
        {"a name of 40 characters",
         [](KdiRtkDamage &t) { t.Name(kNameIdle, "abcdefghijklmnopqrstuvwxyz0123456789ABCD"); },
         0,
         {kHeading, kProducerLine, kConsumerLine,
          "00000003  \"abcdefghijklmnopqrstuvwxyz012345...\"  ready     X:$000601  P:$000160 "
          "(i_back)",
          "3 tasks, tick 7"}},
        {"a name of exactly 32 characters",
         [](KdiRtkDamage &t) { t.Name(kNameIdle, "abcdefghijklmnopqrstuvwxyz012345"); },
         0,
         {kHeading, kProducerLine, kConsumerLine,
          "00000003  \"abcdefghijklmnopqrstuvwxyz012345\"  ready     X:$000601  P:$000160 (i_back)",
          "3 tasks, tick 7"}},
        {"a name that never ends",
         [](KdiRtkDamage &t) {
             // A word holds three characters, here "ABC", and none of the 64 words has a
             // terminating zero. The listing stops by itself after 32 characters, ten full words
             // and "AB", and marks the cut with dots.
             for (uint32_t i = 0; i < 64; i++)
                 t.f.x[kNameIdle + i] = 0x414243;
         },
         0,
         {kHeading, kProducerLine, kConsumerLine,
          "00000003  \"ABCABCABCABCABCABCABCABCABCABCAB...\"  ready     X:$000601  P:$000160 "
          "(i_back)",
          "3 tasks, tick 7"}},
        {"a name with a quote and control characters",
         [](KdiRtkDamage &t) { t.Name(kNameIdle, std::string("i\"d\x1b[2Jl\xff")); },
         0,
         {kHeading, kProducerLine, kConsumerLine,
          "00000003  \"i?d?[2Jl?\"   ready     X:$000601  P:$000160 (i_back)", "3 tasks, tick 7"}},
        {"a name that cannot be read",
         [](KdiRtkDamage &t) { t.f.unreadable.insert(kNameIdle); },
         0,
         {kHeading, kProducerLine, kConsumerLine,
          "00000003  \"?\"           ready     X:$000601  P:$000160 (i_back)", "3 tasks, tick 7"}},
        {"a long name running into memory that cannot be read",
         [](KdiRtkDamage &t) {
             // Sixteen characters take the words 0x7000 to 0x7005, and the last of these is
             // unreadable. The listing keeps the twelve characters of the first four words and
             // adds dots, instead of giving up the whole name.
             t.Name(0x7000, "abcdefghijklmnop");
             t.f.x[kIdle + T_NAME] = 0x7000;
             t.f.unreadable.insert(0x7005);
         },
         0,
         {kHeading, kProducerLine, kConsumerLine,
          "00000003  \"abcdefghijkl...\"  ready     X:$000601  P:$000160 (i_back)",
          "3 tasks, tick 7"}},
        {"a wait on a semaphore that cannot be read",
         [](KdiRtkDamage &t) {
             // For a waiting task T_ARG is the address of the semaphore. When its name cannot be
             // fetched the line falls back to that address, and the task itself is still listed as
             // usual.
             t.f.x[kIdle + T_STATE] = WAITING;
             t.f.x[kIdle + T_ARG] = 0x7000;
             t.f.unreadable.insert(0x7002);
         },
         0,
         {kHeading, kProducerLine, kConsumerLine,
          "00000003  \"idle\"        waiting   X:$000601  P:$000160 (i_back)  on X:$007000",
          "3 tasks, tick 7"}},
        {"a bad magic",
         [](KdiRtkDamage &t) { t.f.x[kBlock + K_MAGIC] = 0; },
         0,
         {"No RTK56 kernel at X:$000200"}},
        {"a bad version",
         [](KdiRtkDamage &t) { t.f.x[kBlock + K_VERSION] = 2; },
         4,
         {"No RTK56 kernel at X:$000200"}},
        {"a block that cannot be read",
         [](KdiRtkDamage &t) { t.f.unreadable.insert(kBlock + K_TAIL); },
         12,
         {"No RTK56 kernel at X:$000200"}},
        {"a failing expression",
         [](KdiRtkDamage &t) { t.f.expressions.clear(); },
         0,
         {"No kernel present"}},
        {"an expression that gives text",
         [](KdiRtkDamage &t) {
             // The rest of the result is zero, so the kind alone must decide. Taking the value
             // without looking at the kind would lead to address 0 and to the other message.
             KdiEvalResult r{};
             r.dnKind = KDI_EVAL_TEXT;
             t.f.expressions["&k_kernel"] = r;
         },
         4,
         {"No kernel present"}},
        {"an address beyond 24 bits",
         [](KdiRtkDamage &t) { t.f.expressions["&k_kernel"] = Value(0x100000200ull); },
         12,
         {"No kernel present"}},
        {"a semaphore linked to itself",
         [](KdiRtkDamage &t) { t.f.x[kItems + S_NEXT] = kItems; },
         4,
         {"Semaphore     Count  Waiting", "\"items\"           0  -",
          "Semaphore list corrupt: semaphore X:$000210 is linked twice"}},
        {"a semaphore that cannot be read",
         [](KdiRtkDamage &t) {
             // The list head itself is bad here: the heading is printed, then the message, and no
             // semaphore line in between.
             t.f.x[kBlock + K_SEMS] = 0x7000;
             t.f.unreadable.insert(0x7003);
         },
         4,
         {"Semaphore     Count  Waiting",
          "Semaphore list corrupt: semaphore X:$007000 cannot be read"}},
        {"a task list cycle under the semaphores",
         [](KdiRtkDamage &t) {
             // Finding the waiters means walking the task list for the semaphore, so a cycle there
             // could hang this listing too. Idle is the last task before the cycle closes and must
             // appear once, not once per round.
             t.f.x[kIdle + T_NEXT] = kProducer;
             t.f.x[kIdle + T_STATE] = WAITING;
             t.f.x[kIdle + T_ARG] = kItems;
         },
         4,
         {"Semaphore     Count  Waiting", "\"items\"           0  \"idle\""}},
        {"a running task that cannot be read",
         [](KdiRtkDamage &t) {
             // One unreadable fact does not end this listing: the running task is given by its
             // address and the lines after it still follow.
             t.f.x[kBlock + K_RUNNING] = 0x7000;
             t.f.unreadable.insert(0x7000);
         },
         12,
         {"Kernel block X:$000200", "Version 1", "Tick 7", "Running task X:$007000 cannot be read",
          "Debugger qpk 5.1r7", "sizeof(k_kernel) 8"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh fake, since damage such as the cleared expressions would
        // otherwise carry over into the next one. GoogleTest calls SetUp before the body and
        // TearDown after it, so calling them in this order keeps the pairs matched.
        TearDown();
        f = Fake{};
        SetUp();
        c.damage(*this);
        EXPECT_EQ(List(c.kind), c.lines);
    }
}

TEST_F(KdiRtkDamage, ListsAreCutAtMaxTasks) {
    // Settings that are no positive number, "junk", "0" and "-5", count as not set and give the
    // default of 1024. 1999 is one below the number of tasks and so still cuts the list.
    struct Case {
        const char *setting;
        uint32_t shown;
    } cases[] = {{nullptr, 1024}, {"10", 10},  {"1999", 1999},
                 {"junk", 1024},  {"0", 1024}, {"-5", 1024}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "default");
        TearDown();
        f = Fake{};
        SetUp();
        if (c.setting) f.settings["kdi_max_tasks"] = c.setting;
        ManyTasks(2000);
        f.blockReads = 0;
        Lines lines = List(0);
        // Besides the tasks shown there are three lines: the heading, the message about the limit
        // and the closing count.
        ASSERT_EQ(lines.size(), c.shown + 3);
        // The last task shown has the limit as its id, in hexadecimal: 1024 gives 00000400 and
        // 1999 gives 000007cf.
        EXPECT_EQ(
            lines[c.shown], "0000" + [&] {
                char id[8];
                snprintf(id, sizeof id, "%04x", c.shown);
                return std::string(id);
            }() + "  \"\"            ready     X:$000000  P:$000160 (i_back)");
        EXPECT_EQ(lines[c.shown + 1],
                  "Task list corrupt: more than " + std::to_string(c.shown) + " tasks");
        EXPECT_EQ(lines[c.shown + 2], std::to_string(c.shown) + " tasks, tick 3");
        // One read is for the block and one for each TCB shown, 1025 at the default limit, so the
        // first TCB beyond the limit is not even read.
        EXPECT_EQ(f.blockReads, (int)c.shown + 1) << "unnamed TCBs need no name reads";
    }
    // Exactly the limit is a whole list.
    f.settings["kdi_max_tasks"] = "2000";
    // The 2000 TCBs of the last case are still in place, and the new limit takes effect without an
    // event.
    EXPECT_EQ(List(0).back(), "2000 tasks, tick 3");
}

TEST_F(KdiRtkDamage, SemaphoreListsAreCutAtMaxTasksToo) {
    f.settings["kdi_max_tasks"] = "5";
    // Semaphores lie four words apart and each links to the next address, the last one to a place
    // past the array. With a limit of 5 the walk ends long before that.
    for (uint32_t i = 0; i < 2000; i++)
        Semaphore(0x4000 + i * 4, 0x4000 + (i + 1) * 4, kNameItems, i, i);
    f.x[kBlock + K_SEMS] = 0x4000;
    Lines lines = List(4);
    // Seven lines are the heading, five semaphores and the message. The fifth semaphore was made
    // with i = 4, hence its count of 4.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5], "\"items\"           4  -");
    EXPECT_EQ(lines[6], "Semaphore list corrupt: more than 5 semaphores");
}

TEST_F(KdiRtkDamage, LookupsEndOnACycleToo) {
    // Searches by name and by id walk the same list as the listing. A name or id that is not there
    // must end in a refusal once the cycle closes, while idle, the last task before that point, is
    // still found.
    f.x[kIdle + T_NEXT] = kProducer;
    EXPECT_EQ(Select("nosuch"), 0);
    char buf[8];
    EXPECT_NE(lib.KdiTaskNameFTaskId(77, buf, sizeof buf), 0u);
    EXPECT_EQ(Select("idle"), 1);
}

TEST_F(KdiRtkDamage, AnUnreadableSelectedTaskHasNoRegisters) {
    ASSERT_EQ(Select("idle"), 1);
    f.unreadable.insert(kIdle + T_R1);
    // The event comes after the damage so that the library has to read the TCB again; a context
    // read earlier in this stop could still answer.
    lib.KdiEventOccurred(2);
    EXPECT_EQ(Reg(PC), -1);
    EXPECT_NE(WriteReg(X1, 1), 0u);
    // The word for X1 is not the unreadable one, yet the write is refused as well: without a
    // readable context nothing is written to the task.
    EXPECT_TRUE(f.writes.empty());
    f.x[kBlock + K_RUNNING] = 0x7000;
    f.unreadable.insert(0x7001);
    EXPECT_EQ(lib.KdiGetActiveTask(), 0u);
    EXPECT_EQ(NameOf(KDI_LIST_RUNNING_TASK), "<none>");
}

TEST_F(KdiRtkDamage, WithoutCallBacksNothingIsReadAndNothingBreaks) {
    // Opening again without call-backs must replace those in use so far. The zero block reads
    // checked at the end show that the fake is no longer reached.
    ASSERT_EQ(lib.KdiOpen(KdiVersion{0x120}, KdiVersion{0x110}, 0, nullptr, nullptr), 0u);
    KdiKernelInfo info{};
    EXPECT_NE(lib.KdiGetList(KDI_LIST_DESCRIBE, &info), 0);
    EXPECT_EQ(List(0), (Lines{"No kernel present"}));
    EXPECT_EQ(Select("idle"), 0);
    EXPECT_EQ(lib.KdiGetActiveTask(), 0u);
    KdiRegisterValue v{};
    EXPECT_NE(lib.KdiTaskRegisterRead(PC, &v), 0u);
    EXPECT_NE(lib.KdiTaskRegisterWrite(PC, v), 0u);
    EXPECT_EQ(f.blockReads, 0);
}

TEST_F(KdiRtkDamage, ASettingThatRunsCommandsIsNotEvaluated) {
    // "#..." through call-back 43 is a command line: "#l k" would list the
    // kernel from inside its own listing, again and again.
    f.settings["kdi_kernel_block"] = "#l k";
    EXPECT_EQ(List(0), (Lines{"No kernel present"}));
    // The text is refused before the call-back is made, so the command does not run even once.
    EXPECT_TRUE(f.evaluated.empty());
}

TEST_F(KdiRtkDamage, ACallBackThatComesBackIsRefusedNotNested) {
    // These are static so that the hook can use them without capturing. They are set on each run,
    // and nested starts at 0 so that the -1 checked below must come from the inner call.
    static Library *reentered;
    static intptr_t nested;
    reentered = &lib;
    nested = 0;
    f.onEvaluate = [] {
        KdiListing l{0, &Print};
        nested = reentered->KdiGetList(KDI_LIST_OBJECTS, &l);
    };
    // The refused inner request leaves the outer listing undisturbed: it goes on and ends with its
    // usual count.
    EXPECT_EQ(List(0).back(), "3 tasks, tick 7");
    EXPECT_EQ(nested, -1);
    EXPECT_EQ(f.evaluated.size(), 1u) << "the nested request evaluates nothing";
}

} // namespace
} // namespace kdifake
