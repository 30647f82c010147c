// The instrument call guards against a fake instrument whose entry points are
// functions of this test, placed straight into the binding's entry table:
// the interface lock and semaphore, the answers of refused calls, the error
// text, Ctrl-C during a call (raised from inside the fake instrument call),
// the handler stack of nested calls and the call-back boundary.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "cmd/display/display.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/guard.h"
#include "support/error.h"
#include "support/gl.h"
#include "target/val.h"

#include "instrument_testing.h"

namespace {

// --- The fake instrument ---------------------------------------------------------

namespace fi {
int reached; // calls of any entry except cancel and the error text
int cancels;
DiReturnT cancelAnswer;
const char *errorText;
DiReturnT errorAnswer;
std::function<void()> during; // runs once inside the next instrument call
} // namespace fi

// Takes the work out of fi::during before running it, so an instrument call made by the work does
// not run it again, and the work can place new work for such a nested call. The explicit null is
// needed because a moved-from std::function has an unspecified state. The count goes up first, so
// the work sees its own call counted.
void During() {
    fi::reached++;
    if (fi::during) {
        std::function<void()> work = std::move(fi::during);
        fi::during = nullptr;
        work();
    }
}

// The items are filled after the work has run, so DI_VS_DEFINED in the result shows that the read
// went on to its end, even when a Ctrl-C was raised in the middle.
DiReturnT FakeMemoryRead(DiAddrT, DiMemValueT *items, DiUInt32T n) {
    During();
    for (DiUInt32T i = 0; i < n; i++) {
        items[i].dvValue = ValFUInt32(0x123456);
        items[i].dnStatus = DI_VS_DEFINED;
    }
    return DI_OK;
}
// The comma runs During first and then gives DI_OK. The plain entries below do the same and leave
// their output arguments alone, since their tests look only at the answer, the messages and the
// count.
DiReturnT FakeMemoryWrite(DiAddrT, DiMemValueT *, DiUInt32T) {
    return During(), DI_OK;
}
DiReturnT FakeRegisterRead(DiUInt32T, DiRegisterValueT *r) {
    During();
    r->dnStatus = DI_VS_DEFINED;
    return DI_OK;
}
DiReturnT FakeRegisterWrite(DiUInt32T, DiRegisterValueT) {
    return During(), DI_OK;
}
DiReturnT FakeDirectCommand(const char *, DiUserInfoT *) {
    return During(), DI_OK;
}
DiReturnT FakeDirectReadNoWait(DiUInt32T, char *, DiUInt32T *) {
    return During(), DI_OK;
}
DiReturnT FakeCoverageGetInfo(DiAddrT, DiUInt32T, DiUInt32T *) {
    return During(), DI_OK;
}
DiReturnT FakeProfileGetInfo(DiProfileT *) {
    return During(), DI_OK;
}
DiReturnT FakeExecResetChild() {
    return During(), DI_OK;
}
DiReturnT FakeBreakpointSet(DiBreakpointIdT *, DiBreakpointT) {
    return During(), DI_OK;
}
DiReturnT FakeBreakpointClear(DiUInt32T) {
    return During(), DI_OK;
}
DiReturnT FakeBreakpointClearAll() {
    return During(), DI_OK;
}
DiReturnT FakeMeeEnumExecEnv(DiExecEnvListT *) {
    return During(), DI_OK;
}
DiReturnT FakeExecSingleStep(DiUInt32T) {
    return During(), DI_OK;
}
DiReturnT FakeExecContinueUntil(DiAddrT) {
    return During(), DI_OK;
}
DiReturnT FakeExecContinue() {
    return During(), DI_OK;
}
DiReturnT FakeExecContinueBackground() {
    return During(), DI_OK;
}
// Does not go through During: a cancel comes while another call is in progress and must neither
// change fi::reached nor use up work placed for a nested call.
DiReturnT FakeGdiCancel() {
    fi::cancels++;
    return fi::cancelAnswer;
}
DiReturnT FakeErrorGetMessage(const char **text) {
    *text = fi::errorText;
    return fi::errorAnswer;
}

// Reads the handler in force with a null new action; asking through signal() would replace it.
SigHandler CurrentSigint() {
    struct sigaction sa;
    sigaction(SIGINT, nullptr, &sa);
    return sa.sa_handler;
}

// H0 serves as a handler to be saved and restored, not to be run: the nesting test compares its
// address and expects this count to stay 0. H1 just supplies a second, different address.
int h0Calls;
void H0(int) {
    h0Calls++;
}
void H1(int) {}

DiAddrT Addr() {
    DiAddrT a{};
    a.dnMemSpace = 2;
    return a;
}

class GuardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed test can leave saved handlers on the stack. They are disposed of before the
        // state is overwritten, because the reset would lose the only pointer to them.
        gl_dispose(vGdiGuard.handlerStack, nullptr);
        vGdiGuard = GdiGuardState{};
        gMessages.clear();
        fi::reached = fi::cancels = 0;
        fi::cancelAnswer = DI_OK;
        fi::errorText = "instrument text";
        fi::errorAnswer = DI_OK;
        fi::during = nullptr;
        // Starts from an empty table, so entries not set below stay null and a test can unbind a
        // single entry without affecting the next test.
        DigdiEntryTable = DigdiEntryTableT{};
        DigdiEntryTableT &t = DigdiEntryTable;
        t.DiMemoryRead = FakeMemoryRead;
        t.DiMemoryWrite = FakeMemoryWrite;
        t.DiRegisterRead = FakeRegisterRead;
        t.DiRegisterWrite = FakeRegisterWrite;
        t.DiDirectCommand = FakeDirectCommand;
        t.DiDirectReadNoWait = FakeDirectReadNoWait;
        t.DiCoverageGetInfo = FakeCoverageGetInfo;
        t.DiProfileGetInfo = FakeProfileGetInfo;
        t.DiExecResetChild = FakeExecResetChild;
        t.DiBreakpointSet = FakeBreakpointSet;
        t.DiBreakpointClear = FakeBreakpointClear;
        t.DiBreakpointClearAll = FakeBreakpointClearAll;
        t.DiMeeEnumExecEnv = FakeMeeEnumExecEnv;
        t.DiExecSingleStep = FakeExecSingleStep;
        t.DiExecContinueUntil = FakeExecContinueUntil;
        t.DiExecContinue = FakeExecContinue;
        t.DiExecContinueBackground = FakeExecContinueBackground;
        t.DiGdiCancel = FakeGdiCancel;
        t.DiErrorGetMessage = FakeErrorGetMessage;
        vfWindows = 1;
        // The guards save and restore whatever handler they find, so the tests begin with Fixer in
        // force, the handler that records a Ctrl-C between calls.
        signal(SIGINT, Fixer);
    }
    void TearDown() override {
        // The default handler goes in first, then the recorded request is dropped; otherwise it
        // would abandon the first write of the next test.
        signal(SIGINT, SIG_DFL);
        ServiceInterruptRequest(); // drops an interrupt Fixer recorded
        vfWindows = 0;
        DigdiEntryTable = DigdiEntryTableT{};
    }

    // The guards' bookkeeping is back where it started.
    void ExpectBalanced() {
        EXPECT_EQ(vGdiGuard.lockCount, 0);
        EXPECT_EQ(vGdiGuard.callNesting, 0);
        EXPECT_EQ(vGdiGuard.callbackDepth, 0);
        EXPECT_EQ(vGdiGuard.handlerStack, nullptr);
        EXPECT_EQ(gdi_ExecutingGdiInterfaceCall(), 0);
    }

    // Runs fn while a guarded call (a memory read) holds the interface.
    static void InsideGuardedCall(std::function<void()> fn) {
        // The work runs in FakeMemoryRead, below gdi_DiMemoryRead, so the guard has already taken
        // the lock when it starts. A read is used as the outer call because it does not unwind on
        // a pending Ctrl-C.
        fi::during = std::move(fn);
        DiMemValueT unit{};
        ASSERT_EQ(gdi_DiMemoryRead(Addr(), &unit, 1), DI_OK);
        // During empties the function when it runs it, so one that is still set means the call
        // never reached the fake. A failing ASSERT returns from this helper only; the test goes on
        // with its own checks.
        ASSERT_FALSE(fi::during) << "the instrument call did not run";
    }
};

// --- Interface semaphore ------------------------------------------------------------

TEST_F(GuardTest, InterfaceAccessDependsOnSemaphoreLockAndCallbacks) {
    // The values start at -1, which is neither answer, so a probe that was never made cannot pass
    // for a 0 or a 1.
    int outside = -1, inCall = -1, inCallback = -1, takenInCallback = -1;
    // An answer of 1 also takes the semaphore, so it has to be paired with a release; an answer of
    // 0 takes nothing and must not be.
    outside = gdi_GotInterfaceAccess();
    gdi_ReleaseInterfaceLock();
    InsideGuardedCall([&] {
        inCall = gdi_GotInterfaceAccess();
        // The scope opens the interface again for the call-back although the outer read is still
        // in progress: the first request gets the semaphore and the second finds it taken. Hence
        // one release for two requests.
        GdiCallbackScope cb(DI_CB_EVAL_EXPR);
        inCallback = gdi_GotInterfaceAccess();
        takenInCallback = gdi_GotInterfaceAccess();
        gdi_ReleaseInterfaceLock();
    });
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(inCall, 0);
    EXPECT_EQ(inCallback, 1);
    EXPECT_EQ(takenInCallback, 0) << "the semaphore is taken";
    // An empty message list also proves that the releases matched, because a surplus one writes a
    // message.
    EXPECT_TRUE(gMessages.empty());
    ExpectBalanced();
}

TEST_F(GuardTest, ReleaseWithoutTakeWritesMessageAndLeavesSemaphoreFree) {
    gdi_ReleaseInterfaceLock();
    EXPECT_EQ(gMessages, std::vector<std::string>{"gdi_interface_semaphore was not set\n"});
    EXPECT_EQ(gdi_GotInterfaceAccess(), 1);
    gdi_ReleaseInterfaceLock();
    // Still the one message from the first release: the pair of take and release after it adds
    // none, so the surplus release did not upset the semaphore.
    EXPECT_EQ(gMessages.size(), 1u);
}

// --- Refused calls -----------------------------------------------------------------------

TEST_F(GuardTest, RefusedMemoryReadMarksEveryItemUnknown) {
    // A refused read answers DI_OK, unlike a refused write, so the status of the items is the one
    // sign that there is no data. All three must be marked, not just the first.
    DiMemValueT items[3] = {};
    DiReturnT rc = DI_ERR_FATAL;
    // Taken inside the outer call, which has already counted itself, so any increase would come
    // from the refused read.
    int reachedBefore = 0;
    InsideGuardedCall([&] {
        reachedBefore = fi::reached;
        rc = gdi_DiMemoryRead(Addr(), items, 3);
    });
    EXPECT_EQ(rc, DI_OK);
    EXPECT_EQ(fi::reached, reachedBefore) << "the instrument was called";
    for (const DiMemValueT &item : items)
        EXPECT_EQ(item.dnStatus, (DiUInt32T)DI_VS_UNKNOWN);
    EXPECT_TRUE(gMessages.empty());
    ExpectBalanced();
}

TEST_F(GuardTest, RefusedRegisterReadGivesUnknownStatus) {
    DiRegisterValueT value{};
    DiReturnT rc = DI_ERR_FATAL;
    InsideGuardedCall([&] { rc = gdi_DiRegisterRead(3, &value); });
    EXPECT_EQ(rc, DI_OK);
    EXPECT_EQ(value.dnStatus, (DiUInt32T)DI_VS_UNKNOWN);
    // The one call counted is the outer memory read.
    EXPECT_EQ(fi::reached, 1);
}

// One guarded call with the exact text it writes when refused, newline included; the row's name
// serves for the failure trace.
struct Refusal {
    const char *what;
    std::function<DiReturnT()> call;
    const char *message;
};

// Writes, commands and runs that are refused say so and answer 5: the
// caller must not take a refused write for a done one.
TEST_F(GuardTest, RefusedCallsWriteTheirMessageAndAnswerNonFatal) {
    // Static, so that the lambdas in the table can use them without a capture.
    static DiMemValueT unit;
    static DiUserInfoT info;
    static char buf[8];
    static DiUInt32T n;
    static DiProfileT profile;
    static DiBreakpointIdT id;
    static DiExecEnvListT envs;
    // The messages are compared as whole strings, so their wording matters to the letter: the
    // register row, for one, has no colon after "when".
    const Refusal rows[] = {
        {"memory write", [] { return gdi_DiMemoryWrite(Addr(), &unit, 1); },
         "GDI already locked when: writing memory\n"},
        {"register write", [] { return gdi_DiRegisterWrite(3, DiRegisterValueT{}); },
         "GDI already locked when writing register\n"},
        {"direct command", [] { return gdi_DiDirectCommand("reset", &info); },
         "GDI already locked when: writing target command\n"},
        {"read no wait", [] { return gdi_DiDirectReadNoWait(8, buf, &n); },
         "GDI already locked when: reading command response\n"},
        {"coverage", [] { return gdi_DiCoverageGetInfo(Addr(), 1, &n); },
         "GDI already locked when: reading coverage data\n"},
        {"profile", [] { return gdi_DiProfileGetInfo(&profile); },
         "GDI already locked when: reading profiling data\n"},
        {"reset", [] { return gdi_DiExecResetChild(); },
         "GDI already locked when: reseting target\n"},
        {"breakpoint set", [] { return gdi_DiBreakpointSet(&id, DiBreakpointT{}); },
         "GDI already locked when: placing a breakpoint\n"},
        {"breakpoint clear", [] { return gdi_DiBreakpointClear(1); },
         "GDI already locked when: removing a breakpoint\n"},
        {"clear all", [] { return gdi_DiBreakpointClearAll(); },
         "GDI already locked when: removing all breakpoints\n"},
        {"environments", [] { return gdi_DiMeeEnumExecEnv(&envs); },
         "GDI already locked when: MEE enum exec env\n"},
        {"single step", [] { return gdi_DiExecSingleStep(1); },
         "GDI already locked when: single step\n"},
        {"continue until", [] { return gdi_DiExecContinueUntil(Addr()); },
         "GDI already locked when: continue exec until\n"},
        {"continue", [] { return gdi_DiExecContinue(); },
         "GDI already locked when: continue execution\n"},
        {"background", [] { return gdi_DiExecContinueBackground(); },
         "GDI already locked when: continue execution in background\n"},
    };
    for (const Refusal &row : rows) {
        SCOPED_TRACE(row.what);
        gMessages.clear();
        // Starts as DI_OK so that the DI_ERR_NONFATAL expected below must come from the refused
        // call.
        DiReturnT rc = DI_OK;
        int reachedBefore = 0;
        InsideGuardedCall([&] {
            reachedBefore = fi::reached;
            rc = row.call();
        });
        EXPECT_EQ(rc, DI_ERR_NONFATAL);
        EXPECT_EQ(fi::reached, reachedBefore) << "the instrument was called";
        EXPECT_EQ(gMessages, std::vector<std::string>{row.message});
        ExpectBalanced();

        // Inside a call-back the same call passes the lock.
        gMessages.clear();
        // By now rc holds DI_ERR_NONFATAL, so DI_OK afterwards shows that the call was made. The
        // scope ends with the lambda, before the outer read returns, and the balance check relies
        // on that order.
        InsideGuardedCall([&] {
            GdiCallbackScope cb(DI_CB_RESOURCES);
            rc = row.call();
        });
        EXPECT_EQ(rc, DI_OK);
        EXPECT_TRUE(gMessages.empty());
        ExpectBalanced();
    }
}

// --- Error text -------------------------------------------------------------------------------

TEST_F(GuardTest, ErrorMessageFallsBackWhenTheInstrumentHasNoText) {
    // The fallback covers a null text, an empty one, and a text that came with a failing answer:
    // "stale text" is ignored because the answer was not DI_OK.
    struct Row {
        const char *text;
        DiReturnT answer;
        const char *expected;
    } rows[] = {
        {nullptr, DI_OK, "no error message available"},
        {"", DI_OK, "no error message available"},
        {"stale text", DI_ERR_COMMUNICATION, "no error message available"},
        {"bad address", DI_OK, "bad address"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expected);
        fi::errorText = row.text;
        fi::errorAnswer = row.answer;
        const char *text = nullptr;
        EXPECT_EQ(gdi_DiErrorGetMessage(&text), 0);
        EXPECT_STREQ(text, row.expected);
        // Never refused, not even while a call holds the interface.
        text = nullptr;
        // Other guarded calls would be refused here; this one still delivers the same text.
        InsideGuardedCall([&] { gdi_DiErrorGetMessage(&text); });
        EXPECT_STREQ(text, row.expected);
    }
    // With no entry bound there is nothing to ask, and the fallback text is given as well.
    DigdiEntryTable.DiErrorGetMessage = nullptr;
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    EXPECT_STREQ(text, "no error message available");
    ExpectBalanced();
}

TEST_F(GuardTest, CancelReturnsTheInstrumentCodeAndNeedsABoundLibrary) {
    fi::cancelAnswer = DI_ERR_STATE;
    EXPECT_EQ(gdi_DiGdiCancel(), DI_ERR_STATE);
    EXPECT_EQ(fi::cancels, 1);
    // With the entry unbound the answer is DI_OK, and the count stays at the 1 from the first
    // cancel.
    DigdiEntryTable.DiGdiCancel = nullptr;
    EXPECT_EQ(gdi_DiGdiCancel(), DI_OK);
    EXPECT_EQ(fi::cancels, 1);
    ExpectBalanced();
}

// --- Ctrl-C
// ----------------------------------------------------------------------------------------

TEST_F(GuardTest, OneCtrlCDuringAWriteLetsItFinishThenAbandonsTheCommand) {
    bool finished = false;
    // raise() returns only after the handler has run, so reaching the next statement proves that
    // the handler did not unwind out of the instrument call.
    fi::during = [&] {
        raise(SIGINT);
        finished = true;
    };
    DiMemValueT unit{};
    // Protected gives the code of the unwind that ended the work, or 0 when it ran to its end. The
    // unwind comes from the guard, after the fake has returned.
    int code = Protected([&] { gdi_DiMemoryWrite(Addr(), &unit, 1); });
    EXPECT_EQ(code, UNWIND_INTERRUPT);
    EXPECT_TRUE(finished);
    EXPECT_EQ(fi::cancels, 0);
    EXPECT_TRUE(gMessages.empty());
    EXPECT_EQ(CurrentSigint(), &Fixer);
    ExpectBalanced();
}

TEST_F(GuardTest, OneCtrlCDuringAReadFinishesItAndAbandonsTheCommandAtTheNextUnwindingGuard) {
    fi::during = [] { raise(SIGINT); };
    DiMemValueT unit{};
    DiReturnT rc = DI_ERR_FATAL;
    EXPECT_EQ(Protected([&] { rc = gdi_DiMemoryRead(Addr(), &unit, 1); }), 0);
    EXPECT_EQ(rc, DI_OK);
    EXPECT_EQ(unit.dnStatus, (DiUInt32T)DI_VS_DEFINED);
    EXPECT_EQ(fi::cancels, 0);
    ExpectBalanced();
    // The Ctrl-C is not lost with the read: the next write abandons the
    // command before it reaches the instrument, and the one after it runs.
    EXPECT_EQ(Protected([&] { gdi_DiMemoryWrite(Addr(), &unit, 1); }), UNWIND_INTERRUPT);
    // Still the count of the read alone: the write was abandoned before its entry was called.
    EXPECT_EQ(fi::reached, 1);
    // The unwind used up the request, so this write goes through.
    EXPECT_EQ(Protected([&] { gdi_DiMemoryWrite(Addr(), &unit, 1); }), 0);
    EXPECT_EQ(fi::reached, 2);
    ExpectBalanced();
}

TEST_F(GuardTest, SecondCtrlCCancelsAndAFailedCancelIsReportedAfterTheCall) {
    // What the instrument answers to the cancel, and the messages that must have been written once
    // the call is over.
    struct Row {
        DiReturnT cancelAnswer;
        std::vector<std::string> messages;
    } rows[] = {
        {DI_OK, {}},
        {DI_ERR_COMMUNICATION, {"cancel refused\n"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.cancelAnswer);
        gMessages.clear();
        fi::cancels = 0;
        fi::cancelAnswer = row.cancelAnswer;
        fi::errorText = "cancel refused";
        // The 99 cannot be mistaken for the expected 0, so the check fails if the work below never
        // ran.
        size_t messagesDuringCall = 99;
        bool finished = false;
        fi::during = [&] {
            // The first Ctrl-C is only noted, the second calls the cancel entry. If that fails,
            // the handler keeps quiet and the error text comes out after the call, which is why
            // the message count is taken right here.
            raise(SIGINT);
            raise(SIGINT);
            messagesDuringCall = gMessages.size();
            finished = true;
        };
        DiMemValueT unit{};
        EXPECT_EQ(Protected([&] { gdi_DiMemoryWrite(Addr(), &unit, 1); }), UNWIND_INTERRUPT);
        EXPECT_EQ(fi::cancels, 1);
        EXPECT_TRUE(finished);
        EXPECT_EQ(messagesDuringCall, 0u) << "the handler wrote a message";
        EXPECT_EQ(gMessages, row.messages);
        ExpectBalanced();
    }
}

// The handler goes from H0 to the guard's in the outer read, to H1 in the call-back, to the
// guard's again in the inner write, then back to H1 and to H0. With a single saved handler instead
// of a stack, the inner save of H1 would overwrite H0.
TEST_F(GuardTest, NestedCallsRestoreTheHandlersInReverseOrder) {
    signal(SIGINT, H0);
    SigHandler inOuter = nullptr, inInner = nullptr, afterInner = nullptr;
    int nestingInInner = 0;
    InsideGuardedCall([&] {
        inOuter = CurrentSigint();
        GdiCallbackScope cb(DI_CB_EVAL_EXPR);
        signal(SIGINT, H1); // the call-back's own handler
        // Can be refilled here because During emptied it before running the present work; the
        // inner write runs it.
        fi::during = [&] {
            inInner = CurrentSigint();
            nestingInInner = vGdiGuard.callNesting;
        };
        DiMemValueT unit{};
        EXPECT_EQ(gdi_DiMemoryWrite(Addr(), &unit, 1), DI_OK);
        afterInner = CurrentSigint();
    });
    EXPECT_EQ(inOuter, &gdi_sigint_handler);
    EXPECT_EQ(inInner, &gdi_sigint_handler);
    // The outer read and the inner write are both in progress at that point.
    EXPECT_EQ(nestingInInner, 2);
    EXPECT_EQ(afterInner, &H1);
    EXPECT_EQ(CurrentSigint(), &H0);
    ExpectBalanced();

    // From the idle state the last handler restored is Fixer.
    signal(SIGINT, Fixer);
    InsideGuardedCall([&] {
        GdiCallbackScope cb(DI_CB_EVAL_EXPR);
        DiMemValueT unit{};
        gdi_DiMemoryWrite(Addr(), &unit, 1);
    });
    EXPECT_EQ(CurrentSigint(), &Fixer);
    // No signal is raised in this test, so H0 must have been put back without being called.
    EXPECT_EQ(h0Calls, 0);
}

TEST_F(GuardTest, CtrlCBetweenCallsIsActedOnByTheNextUnwindingGuard) {
    raise(SIGINT); // Fixer is in force between calls
    DiMemValueT unit{};
    // A read does not unwind: the request stays pending.
    EXPECT_EQ(Protected([&] { gdi_DiMemoryRead(Addr(), &unit, 1); }), 0);
    EXPECT_EQ(fi::reached, 1);
    EXPECT_EQ(Protected([&] { gdi_DiMemoryWrite(Addr(), &unit, 1); }), UNWIND_INTERRUPT);
    // The count is still that of the read: the pending request is acted on before the instrument
    // is called.
    EXPECT_EQ(fi::reached, 1) << "the write was made after the Ctrl-C";
    EXPECT_EQ(Protected([&] { gdi_DiMemoryWrite(Addr(), &unit, 1); }), 0);
    EXPECT_EQ(fi::reached, 2);
    ExpectBalanced();
}

// --- Call-back boundary ----------------------------------------------------------------------

TEST_F(GuardTest, NothingUnwindsPastACallbackIntoTheInstrument) {
    int userError = -1, interrupted = -1;
    bool outerFinished = false;
    fi::during = [&] {
        // The 5 is the answer to give when the work unwinds; 5 and 7 differ from each other and
        // from the work's own 0, so each result can be told apart. UError unwinds, so its return
        // statement serves only to give the lambda a type.
        userError = gdi_ServeCallback(DI_CB_EVAL_EXPR, 5, [] {
            UError("no such symbol");
            return 0;
        });
        interrupted = gdi_ServeCallback(DI_CB_RESOURCES, 7, [] {
            // Raised in the nested write, whose guard then unwinds with UNWIND_INTERRUPT. The
            // call-back boundary stops that and turns it into the answer 7.
            fi::during = [] { raise(SIGINT); };
            DiMemValueT unit{};
            gdi_DiMemoryWrite(Addr(), &unit, 1);
            return 0;
        });
        // Reached only if both call-backs returned in the ordinary way into the fake instrument.
        outerFinished = true;
    };
    DiMemValueT unit{};
    int code = Protected([&] { EXPECT_EQ(gdi_DiMemoryRead(Addr(), &unit, 1), DI_OK); });
    // The interrupt ended at the boundary of its call-back, so nothing is left to abandon the
    // outer command.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(userError, 5);
    EXPECT_EQ(interrupted, 7);
    EXPECT_TRUE(outerFinished);
    EXPECT_EQ(venv, nullptr);
    ExpectBalanced();
}

TEST_F(GuardTest, AnExceptionFromInsideTheCallLeavesTheGuardsBalanced) {
    // Thrown straight from the fake, so it leaves through the guard without an ordinary return.
    // Handler, lock and nesting count must be restored on that path as well.
    fi::during = [] { throw QpkUnwind{UNWIND_USER_ERROR}; };
    DiMemValueT unit{};
    EXPECT_EQ(Protected([&] { gdi_DiMemoryWrite(Addr(), &unit, 1); }), UNWIND_USER_ERROR);
    EXPECT_EQ(CurrentSigint(), &Fixer);
    ExpectBalanced();
    // Beyond the counters, the interface must really be available again; the release keeps the
    // semaphore free for the next test.
    EXPECT_EQ(gdi_GotInterfaceAccess(), 1);
    gdi_ReleaseInterfaceLock();
}

TEST_F(GuardTest, ExecutingFlagIsSetOnlyDuringACall) {
    int during = -1;
    EXPECT_EQ(gdi_ExecutingGdiInterfaceCall(), 0);
    InsideGuardedCall([&] { during = gdi_ExecutingGdiInterfaceCall(); });
    EXPECT_EQ(during, 1);
    EXPECT_EQ(gdi_ExecutingGdiInterfaceCall(), 0);
}

} // namespace
