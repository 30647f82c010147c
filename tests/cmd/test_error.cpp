// Error recovery and fatal exits: recovery points, user-error routing, the
// deferred Ctrl-C, the dialogs, and the fatal exits (as death tests).
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd_fakes.h"
#include "exec/process.h"
#include "expr/parser.h"
#include "gui/shell/notify.h"
#include "support/error.h"
#include "support/output.h"
#include "support/sys.h"

using ::testing::ExitedWithCode;

namespace {

// Runs fn under a recovery point; returns the unwind code, 0 when it returned.
template <class F> int Protected(F fn) {
    try {
        RecoveryPoint rp;
        fn();
    } catch (const QpkUnwind &u) {
        return u.code;
    }
    return 0;
}

class ErrorTest : public CmdTest {};

// --- recovery points -------------------------------------------------------

TEST_F(ErrorTest, NestedRecoveryPointsRestoreVenvOnEveryWayOut) {
    RecoveryPoint *outerSeen = nullptr;
    {
        RecoveryPoint outer;
        outerSeen = venv;
        EXPECT_EQ(venv, &outer);
        // Normal return.
        {
            RecoveryPoint inner;
            EXPECT_EQ(venv, &inner);
            EXPECT_EQ(inner.saved, &outer);
        }
        EXPECT_EQ(venv, &outer);
        // User error caught by the inner section.
        EXPECT_EQ(Protected([] { UError("user"); }), UNWIND_USER_ERROR);
        EXPECT_EQ(venv, &outer);
        // Interrupt caught by the inner section.
        EXPECT_EQ(Protected([] { UnwindTo(UNWIND_INTERRUPT); }), UNWIND_INTERRUPT);
        EXPECT_EQ(venv, &outer);
    }
    EXPECT_NE(outerSeen, nullptr);
    EXPECT_EQ(venv, nullptr);
}

TEST_F(ErrorTest, UnwindPassingThroughInnerSectionRestoresBoth) {
    RecoveryPoint *inCatch = reinterpret_cast<RecoveryPoint *>(1);
    try {
        RecoveryPoint outer;
        {
            RecoveryPoint inner;
            UError("deep");
        }
    } catch (const QpkUnwind &u) {
        inCatch = venv;
        EXPECT_EQ(u.code, UNWIND_USER_ERROR);
    }
    EXPECT_EQ(inCatch, nullptr);
}

// --- UError routing ---------------------------------------------------------

TEST_F(ErrorTest, UErrorBoxesPrintsAndUnwindsWithUserErrorCode) {
    fake::popups = 1;
    vfWindows = 1;
    OpenOutputFile();
    EXPECT_EQ(Protected([] { UError("x %d", 5); }), UNWIND_USER_ERROR);
    ASSERT_EQ(fake::notifies.size(), 1u);
    EXPECT_EQ(fake::notifies[0].level, NOTIFY_ERROR);
    EXPECT_EQ(fake::notifies[0].buttons, NOTIFY_BTN_OK);
    EXPECT_EQ(fake::notifies[0].defaultButton, NOTIFY_BTN_OK);
    EXPECT_EQ(fake::notifies[0].fmt, "%s");
    EXPECT_EQ(fake::notifies[0].text, "x 5");
    ASSERT_EQ(fake::prints.size(), 2u);
    EXPECT_EQ(fake::prints[0].w, 0);
    EXPECT_EQ(fake::prints[0].text, "x 5");
    EXPECT_EQ(fake::prints[1].text, "\n");
    EXPECT_EQ(OutputFileText(), "x 5\n");
}

TEST_F(ErrorTest, UErrorWithoutGuiPrintsButShowsNoBox) {
    vfWindows = 1;
    EXPECT_EQ(Protected([] { UError("x %d", 5); }), UNWIND_USER_ERROR);
    EXPECT_TRUE(fake::notifies.empty());
    EXPECT_EQ(fake::WindowText(0), "x 5\n");
}

TEST_F(ErrorTest, NullFormatAbandonsSilently) {
    fake::popups = 1;
    vfWindows = 1;
    OpenOutputFile();
    static std::string hooked;
    hooked.clear();
    EXPECT_EQ(Protected([] { UError(nullptr); }), UNWIND_USER_ERROR);
    print_uerror_hook = [](const char *t, void *) -> const char * {
        hooked += t;
        return t;
    };
    EXPECT_EQ(Protected([] { UError(nullptr); }), UNWIND_USER_ERROR);
    EXPECT_TRUE(fake::notifies.empty());
    EXPECT_TRUE(fake::prints.empty());
    EXPECT_EQ(hooked, "");
    EXPECT_EQ(OutputFileText(), "");
}

TEST_F(ErrorTest, UErrorHookTakesTheTextInsteadOfTheOutput) {
    static std::string hooked;
    static void *hookedData;
    hooked.clear();
    int token = 0;
    print_uerror_hook = [](const char *t, void *d) -> const char * {
        hooked += t;
        hookedData = d;
        return t;
    };
    print_uerror_hook_data = &token;
    vfWindows = 1;
    vfWinUpdate = 1;
    vWinUpdate = 5;
    OpenOutputFile();
    EXPECT_EQ(Protected([] { UError("x %d", 5); }), UNWIND_USER_ERROR);
    EXPECT_EQ(hooked, "x 5");
    EXPECT_EQ(hookedData, &token);
    EXPECT_TRUE(fake::prints.empty());
    EXPECT_EQ(OutputFileText(), "");
    EXPECT_EQ(vfWinUpdate, 1);  // the output path alone ends a refill
}

TEST_F(ErrorTest, SilentParsingOnlyUnwinds) {
    static int hookCalls;
    hookCalls = 0;
    fake::popups = 1;
    vfWindows = 1;
    gfSilentParsing = 1;
    EXPECT_EQ(Protected([] { UError("syntax error"); }), UNWIND_USER_ERROR);
    print_uerror_hook = [](const char *t, void *) -> const char * {
        hookCalls++;
        return t;
    };
    EXPECT_EQ(Protected([] { UError("syntax error"); }), UNWIND_USER_ERROR);
    EXPECT_TRUE(fake::notifies.empty());
    EXPECT_TRUE(fake::prints.empty());
    EXPECT_EQ(hookCalls, 0);
}

TEST_F(ErrorTest, TraceAnalysisShowsAndPrintsNothing) {
    fake::popups = 1;
    vfWindows = 1;
    AnaSpec = 1;
    EXPECT_EQ(Protected([] { UError("x"); }), UNWIND_USER_ERROR);
    EXPECT_TRUE(fake::notifies.empty());
    EXPECT_TRUE(fake::prints.empty());
}

TEST_F(ErrorTest, ErrorDuringRefillGoesToCommandWindowWithoutBox) {
    fake::popups = 1;
    vfWindows = 1;
    vfWinUpdate = 1;
    vWinUpdate = 5;
    EXPECT_EQ(Protected([] { UError("bad refill"); }), UNWIND_USER_ERROR);
    EXPECT_TRUE(fake::notifies.empty());
    EXPECT_EQ(vfWinUpdate, 0);
    EXPECT_EQ(fake::WindowText(0), "bad refill\n");
    EXPECT_EQ(fake::WindowText(5), "");
}

TEST_F(ErrorTest, MonitorErrorStaysInTheRefilledWindow) {
    vfWindows = 1;
    vfWinUpdate = 1;
    vWinUpdate = 7;
    vfUErrorCurWin = 1;
    OpenOutputFile();
    EXPECT_EQ(Protected([] { UError("no symbol"); }), UNWIND_USER_ERROR);
    EXPECT_EQ(vfWinUpdate, 1);
    EXPECT_EQ(fake::WindowText(7), "no symbol\n");
    EXPECT_EQ(fake::WindowText(0), "");
    EXPECT_EQ(OutputFileText(), "");
}

TEST_F(ErrorTest, OutsideTextIsNeverAFormat) {
    fake::popups = 1;
    vfWindows = 1;
    static const char outside[] = "50%n %s %d%%";
    EXPECT_EQ(Protected([] { UError("%s", outside); }), UNWIND_USER_ERROR);
    EXPECT_EQ(XPrintfStderr("%s", outside), std::string("%s"));
    ASSERT_EQ(fake::notifies.size(), 2u);
    for (const NotifyCall &c : fake::notifies) {
        EXPECT_EQ(c.fmt, "%s");
        EXPECT_EQ(c.text, outside);
    }
    EXPECT_EQ(fake::WindowText(0), std::string(outside) + "\n");
}

TEST_F(ErrorTest, LongMessagesAreCutToTheBuffers) {
    static const std::string huge(10000, 'y');
    static std::string hooked;
    fake::popups = 1;
    vfWindows = 1;
    EXPECT_EQ(Protected([] { UError("%s", huge.c_str()); }), UNWIND_USER_ERROR);
    ASSERT_EQ(fake::notifies.size(), 1u);
    EXPECT_EQ(fake::notifies[0].text, huge.substr(0, 4095));
    EXPECT_EQ(fake::prints[0].text, huge.substr(0, 4095));

    hooked.clear();
    print_uerror_hook = [](const char *t, void *) -> const char * {
        hooked = t;
        return t;
    };
    EXPECT_EQ(Protected([] { UError("%s", huge.c_str()); }), UNWIND_USER_ERROR);
    EXPECT_EQ(hooked, huge.substr(0, 4095));

    XPrintfStderr("%s", huge.c_str());
    EXPECT_EQ(fake::notifies.back().text, huge.substr(0, 4095));
}

// --- dialogs and boxes ------------------------------------------------------

TEST_F(ErrorTest, XPrintfStderrShowsAnErrorBoxAndReturnsTheFormat) {
    EXPECT_EQ(XPrintfStderr(nullptr), nullptr);
    EXPECT_TRUE(fake::notifies.empty());
    const char *fmt = "cannot open %s";
    EXPECT_EQ(XPrintfStderr(fmt, "x.cfg"), fmt);
    ASSERT_EQ(fake::notifies.size(), 1u);
    EXPECT_EQ(fake::notifies[0].level, NOTIFY_ERROR);
    EXPECT_EQ(fake::notifies[0].text, "cannot open x.cfg");
}

TEST_F(ErrorTest, InitErrorContinuingUnwindsWithUserErrorCode) {
    fake::invokeAnswer = 1;
    EXPECT_EQ(Protected([] { InitError(1, "no %s", "target"); }), UNWIND_USER_ERROR);
    ASSERT_EQ(fake::notifies.size(), 1u);
    EXPECT_EQ(fake::notifies[0].level, NOTIFY_NOTE);
    EXPECT_EQ(fake::notifies[0].text, "no target");
    ASSERT_EQ(fake::invokes.size(), 1u);
    EXPECT_EQ(fake::invokes[0].dlg, DLG_STARTUP_ERROR);
    EXPECT_EQ(fake::invokes[0].text, "no target");

    fake::Reset();
    fake::invokeAnswer = 1;
    EXPECT_EQ(Protected([] { InitError(0, "quiet"); }), UNWIND_USER_ERROR);
    EXPECT_TRUE(fake::notifies.empty());
    EXPECT_EQ(fake::invokes.size(), 1u);
}

TEST_F(ErrorTest, RunErrorPassesTextAndCodeToTheDialog) {
    RunError(7, "step %s", "failed");
    RunError(8, "again");  // the first dialog closed: not fatal
    ASSERT_EQ(fake::invokes.size(), 2u);
    EXPECT_EQ(fake::invokes[0].dlg, DLG_RUN_ERROR);
    EXPECT_EQ(fake::invokes[0].text, "step failed");
    EXPECT_EQ(fake::invokes[0].code, 7);
    EXPECT_EQ(fake::invokes[1].code, 8);
}

TEST_F(ErrorTest, RunErrorFlagIsClearedWhenTheDialogUnwinds) {
    fake::onInvoke = [](int) { UError("inside dialog"); };
    EXPECT_EQ(Protected([] { RunError(1, "first"); }), UNWIND_USER_ERROR);
    fake::onInvoke = nullptr;
    RunError(2, "next");  // would be fatal if the flag had stayed set
    EXPECT_EQ(fake::invokes.back().text, "next");
}

TEST_F(ErrorTest, DuplicateString) {
    EXPECT_EQ(duplicate_string(nullptr), nullptr);
    const char text[] = "copy me";
    char *copy = duplicate_string(text);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy, text);
    free(copy);
}

TEST(SbFErrorTest, SystemTextOrUnknownNumber) {
    EXPECT_STREQ(SbFError(ENOENT), strerror(ENOENT));
    struct Case {
        int err;
        const char *text;
    } cases[] = {{0, "unknown errno = 0"}, {-3, "unknown errno = -3"}, {99999, "unknown errno = 99999"}};
    for (const Case &k : cases)
        EXPECT_STREQ(SbFError(k.err), k.text);
}

// --- Ctrl-C -----------------------------------------------------------------

class InterruptTest : public ErrorTest {
protected:
    SigHandler previous = nullptr;
    PRR record{};
    void SetUp() override {
        ErrorTest::SetUp();
        previous = set_signal(SIGINT, Fixer);
        record.fAssertArmed = 0;
        // Stopped quietly: servicing the interrupt shows the position.
        record.flags = PR_FLAG_QUIET;
        record.adrPC = ADRT_NONE;
        record.iline = -1;
        v = &record;
        vcNest = 3;
        vfWindows = 1;
        vfWinUpdate = 1;
        vWinUpdate = 5;
    }
    void TearDown() override {
        ServiceInterruptRequest();  // nothing may stay pending
        set_signal(SIGINT, previous);
        v = nullptr;
        ErrorTest::TearDown();
    }
};

TEST_F(InterruptTest, NothingPendingDoesNothing) {
    EXPECT_EQ(ServiceInterruptRequest(), 0);
    EXPECT_EQ(vcNest, 3);
    EXPECT_EQ(vfWinUpdate, 1);
    EXPECT_EQ(record.flags & PR_FLAG_QUIET, PR_FLAG_QUIET);
}

TEST_F(InterruptTest, HandlerOnlyRecordsAndSafePointUnwindsWithCode2) {
    fake::cancelAnswer = 1;
    fake::instrumentError = "call cancelled";
    vfpPlayback = tmpfile();
    vcStepPlayback = 0;
    raise(SIGINT);
    // The handler asked the instrument to cancel, and did nothing else.
    EXPECT_EQ(fake::cancels, 1);
    EXPECT_EQ(vcNest, 3);
    EXPECT_EQ(vfWinUpdate, 1);
    EXPECT_TRUE(fake::prints.empty());
    // It stays installed.
    SigHandler now = set_signal(SIGINT, SIG_IGN);
    set_signal(SIGINT, now);
    EXPECT_EQ(now, &Fixer);

    RecoveryPoint *before = venv;
    EXPECT_EQ(Protected([] { ServiceInterruptRequest(); }), UNWIND_INTERRUPT);
    EXPECT_EQ(venv, before);
    EXPECT_EQ(vcNest, 0);
    EXPECT_EQ(record.fAssertArmed, 1);
    EXPECT_EQ(vcStepPlayback, 1);
    EXPECT_EQ(vfWinUpdate, 0);
    EXPECT_EQ(fake::WindowText(0), "call cancelled\n");
    EXPECT_EQ(fake::WindowText(5), "");
    EXPECT_EQ(record.flags & PR_FLAG_QUIET, 0u);
    EXPECT_EQ(ServiceInterruptRequest(), 0);  // serviced once
}

TEST_F(InterruptTest, WithoutRecoveryPointTheInterruptIsAbsorbed) {
    vfpPlayback = tmpfile();
    vcStepPlayback = 3;  // already stepping: left alone
    raise(SIGINT);
    EXPECT_EQ(ServiceInterruptRequest(), 1);
    EXPECT_EQ(vcStepPlayback, 3);
    EXPECT_EQ(vcNest, 0);
    EXPECT_EQ(fake::prints.size(), 0u);  // nothing was cancelled
    EXPECT_EQ(record.flags & PR_FLAG_QUIET, 0u);
}

// --- fatal exits ------------------------------------------------------------

class ErrorDeathTest : public CmdTest {};

TEST_F(ErrorDeathTest, DeathReportsOnceAndShutsDownOnce) {
    EXPECT_EXIT(Death("bad %s", "thing"), ExitedWithCode(QPK_EXIT_FATAL),
                "^\\[shutdown 1\\]\n\\[notify 3\\] QPK error - bad thing\n$");
}

TEST_F(ErrorDeathTest, DeathCalledAgainFromTheShutdownDoesNotRestartIt) {
    fake::onShutdown = [] { Death("bad %s", "thing"); };
    EXPECT_EXIT(Death("bad %s", "thing"), ExitedWithCode(QPK_EXIT_FATAL),
                "^\\[shutdown 1\\]\n\\[notify 3\\] QPK error - bad thing\n$");
}

TEST_F(ErrorDeathTest, UserErrorInTheShutdownCannotUnwindOutOfDeath) {
    fake::onShutdown = [] { UError("stage failed"); };
    auto run = [] {
        try {
            RecoveryPoint rp;
            Death("first");
        } catch (const QpkUnwind &) {
            fprintf(stderr, "unwound\n");
            exit(99);
        }
    };
    EXPECT_EXIT(run(), ExitedWithCode(QPK_EXIT_FATAL), "QPK error - first\n$");
}

TEST_F(ErrorDeathTest, DeathWithoutTextShowsThePrefixAlone) {
    static const char *empty = "";
    EXPECT_EXIT(Death("%s", empty), ExitedWithCode(QPK_EXIT_FATAL), "\\[notify 3\\] QPK error - \n$");
    EXPECT_EXIT(Death(empty), ExitedWithCode(QPK_EXIT_FATAL), "\\[notify 3\\] QPK error - \n$");
    EXPECT_EXIT(Death(nullptr), ExitedWithCode(QPK_EXIT_FATAL), "\\[notify 3\\] QPK error - \n$");
}

TEST_F(ErrorDeathTest, LongFatalTextIsCut) {
    static const std::string huge(10000, 'z');
    EXPECT_EXIT(Death("%s", huge.c_str()), ExitedWithCode(QPK_EXIT_FATAL),
                "\\[notify 3\\] QPK error - z+\n$");
}

TEST_F(ErrorDeathTest, UErrorWithoutRecoveryPointIsFatal) {
    EXPECT_EXIT(UError("x %d", 5), ExitedWithCode(QPK_EXIT_FATAL),
                "\\[notify 3\\] QPK error - Internal error: error handler not installed\\.\n$");
}

TEST_F(ErrorDeathTest, SysDeathAppendsTheSystemTextOfErrnoAtEntry) {
    // The shutdown runs first and must not change which error is reported.
    fake::onShutdown = [] { errno = EACCES; };
    std::string expected = "^\\[shutdown 1\\]\n\\[notify 3\\] QPK error - open\n" + std::string(SbFError(ENOENT)) + "\n$";
    EXPECT_EXIT((errno = ENOENT, SysDeath("open")), ExitedWithCode(QPK_EXIT_FATAL), expected);
    EXPECT_EXIT((errno = 0, SysDeath("open %s", "x")), ExitedWithCode(QPK_EXIT_FATAL),
                "\\[notify 3\\] QPK error - open x\n$");
}

TEST_F(ErrorDeathTest, I3eLibraryErrors) {
    EXPECT_EXIT(I3eLibraryError(0), ExitedWithCode(QPK_EXIT_FATAL),
                "\\[notify 3\\] QPK error - Memory allocation error in I3E library\n$");
    EXPECT_EXIT(I3eLibraryError(1), ExitedWithCode(QPK_EXIT_FATAL),
                "\\[notify 3\\] QPK error - Unknown error in I3E library\n$");
}

TEST_F(ErrorDeathTest, InitErrorNotContinuingEndsTheProgram) {
    // Not shown: a clean exit.
    EXPECT_EXIT(InitError(0, "no %s", "target"), ExitedWithCode(0), "^\\[shutdown 1\\]\n$");
    // Shown: the note, then a fatal exit.
    EXPECT_EXIT((errno = 0, InitError(1, "no %s", "target")), ExitedWithCode(QPK_EXIT_FATAL),
                "^\\[notify 0\\] no target\n\\[shutdown 1\\]\n\\[notify 3\\] QPK error - Exiting\n$");
}

TEST_F(ErrorDeathTest, SecondRunErrorWhileTheFirstIsShownIsFatal) {
    fake::onInvoke = [](int) { RunError(2, "second %d", 2); };
    EXPECT_EXIT(RunError(1, "first"), ExitedWithCode(QPK_EXIT_FATAL), "\\[notify 3\\] QPK error - second 2\n$");
}

}  // namespace
