// The instrument's call-backs, registered by GdiConnectGdiDll2Qpk with our
// test instrument library (cbfake) and called by it from inside its own
// calls; the fatal ends run in child processes.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <dlfcn.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "cbfake/cbfake.h"
#include "cmd/callback.h"
#include "cmd/cmd.h"
#include "cmd/cmdqueue.h"
#include "cmd/connect.h"
#include "cmd/display/display.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "gui/shell/notify.h"
#include "gui/windows/windows.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/guard.h"
#include "instrument/session.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/sympos.h"
#include "cpu/glue.h"
#include "cmd/shell_hooks.h"

using ::testing::AllOf;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::Not;

// --- Fakes of the services the call-backs use --------------------------------------

namespace fake {
std::string window0;              // command output and messages
std::vector<std::string> statbar;
std::vector<std::string> cmdOutput;
// Answered as it stands by CmdWinSendingEmulatorCommand. A test sets it to 1 to send messages to
// the command window instead of window 0.
int emulatorCommand;
std::vector<std::string> progress;
std::vector<std::string> views;   // the synchronisation's steps
// Run at the end of DspPostRun, the last step of a refresh, so a test can nest a second
// synchronisation or raise an error while the first is still in progress.
void (*onPostRun)();
// Returned by both breakpoint fakes. The call-back turns 1 into DI_OK and 0 into DI_ERR_NONFATAL.
int bpAnswer;
std::vector<std::string> bps;
int visible;

// Run by SetUp and again for each case of the table tests, because most fakes append to what they
// hold. It puts bpAnswer back to 1, so a case must set its own answer after this call.
void Reset() {
    window0.clear();
    statbar.clear();
    cmdOutput.clear();
    emulatorCommand = 0;
    progress.clear();
    views.clear();
    onPostRun = nullptr;
    bpAnswer = 1;
    bps.clear();
    visible = 0;
}
}  // namespace fake

// Keeps the text meant for window 0 and drops the rest, so pieces printed one after another read
// as one string.
void DspPrint(int w, const char *text, int) {
    if (w == 0)
        fake::window0 += text;
}
void StatbarMessage(const char *text) { fake::statbar.push_back(text); }
void CmdOutput(const char *text) { fake::cmdOutput.push_back(text); }
int CmdWinSendingEmulatorCommand(void) { return fake::emulatorCommand; }
// Adds the flags up instead of storing the last one: calls with 1 and then 0 leave 1, while two
// calls with 1 leave 2.
void fake_notify_set_visible(int flag) { fake::visible += flag; }

// Puts all eight arguments into one string, so a single comparison covers them, as in "init
// 'Flashing' '' 'Flashing' 'gdi_feedback_progress_window' 0 0 0..7".
void progress_init_indicator(const char *title, const char *action, const char *subject,
                             const char *name, int fTimeLeft, int fCancel, int low, int high) {
    char buf[512];
    snprintf(buf, sizeof buf, "init '%s' '%s' '%s' '%s' %d %d %d..%d", title, action, subject, name,
             fTimeLeft, fCancel, low, high);
    fake::progress.push_back(buf);
}
void progress_indicator(int percent, const char *text) {
    // A null text is spelled out, because a std::string must not be built from a null pointer.
    fake::progress.push_back("move " + std::to_string(percent) + " '" + (text ? text : "(null)") + "'");
}
const char *progress_terminate_indicator(const char *name) {
    fake::progress.push_back(std::string("close '") + name + "'");
    return name;
}

// The flag arrives as eight bits: the test passes 0x1FF to the call-back and finds 255 here.
// std::to_string promotes it to int, so it is recorded as a number and not as a character.
int BpAddExternalBpToAdmin(uint32_t id, const char *description, DiBreakpointT, uint8_t flag) {
    fake::bps.push_back("add " + std::to_string(id) + " '" + (description ? description : "") + "' " +
                        std::to_string(flag));
    return fake::bpAnswer;
}
int BpRemoveExternalBpToAdmin(uint32_t id) {
    fake::bps.push_back("remove " + std::to_string(id));
    return fake::bpAnswer;
}

// The processes' release withdraws a breakpoint placed in the target.
int ClearProcesses(void) {
    // Goes through the binding, so releasing the processes involves an instrument call. The exit
    // request test depends on this being kept away from the library.
    gdi_DiBreakpointClear(1);
    return 1;
}

void ReadState(void) { fake::views.push_back("ReadState"); }
void empty_asm_window_cache(void) { fake::views.push_back("empty_asm_window_cache"); }
void SetPosition(ADRT adr) { fake::views.push_back("SetPosition " + std::to_string(adr)); }
void SetMark(int32_t line) { fake::views.push_back("SetMark " + std::to_string(line)); }
void ShowPosition(int flags) { fake::views.push_back("ShowPosition " + std::to_string(flags)); }
void DspPostRun(int16_t fPartial) {
    fake::views.push_back("DspPostRun " + std::to_string(fPartial));
    if (fake::onPostRun)
        fake::onPostRun();
}

namespace {

// Bits 2 to 14, which makes 13 kinds. The highest bit number, 14, is also the last index of the
// control record's callbacks array.
const DiUInt32T kEveryKind = 0x7FFC;

// The library's control record, found in the library the binding opened.
CbFakeControl *Ctl() {
    // RTLD_NOLOAD gives a handle only if the library is already loaded. Before _digdi_dllopen the
    // result is therefore null, and this lookup can never load the library by itself.
    void *h = dlopen(CBFAKE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (!h)
        return nullptr;
    auto control = reinterpret_cast<CbFakeControl *(*)()>(dlsym(h, "cbfake_control"));
    // The binding's handle keeps it loaded; this one must not.
    dlclose(h);
    return control ? control() : nullptr;
}

// Turns a kind into its slot by bit number: 0x10 has four trailing zero bits and gives slot 4. The
// kind must have exactly one bit set, since __builtin_ctz is undefined for 0. The slot has lost
// the function's real type, so Fn must be the type that belongs to the kind.
template <class Fn> Fn Registered(DiCallbackT kind) {
    return reinterpret_cast<Fn>(Ctl()->callbacks[__builtin_ctz(kind)]);
}

// Runs f from inside an instrument call, as the library calls back.
template <class F> void Inside(F f) {
    CbFakeControl *c = Ctl();
    // A lambda without captures converts to the plain function pointer the record holds. The
    // caller's callable travels separately, as the address in insideData.
    c->inside = [](void *data) { (*static_cast<F *>(data))(); };
    c->insideData = &f;
    // f is a local of this function, so its address is good only until Inside returns; the work
    // has to be done within this direct command. The library does not count "cbfake_run" in
    // directs, which lets tests expect 0 there after a delivery.
    ASSERT_EQ(gdi_DiDirectCommand("cbfake_run", nullptr), DI_OK);
    c->inside = nullptr;
}

// Opens the library afresh for each test and registers every kind, so a test can fetch a call-back
// with Registered at once. ctl points into the library and is valid from SetUp until TearDown
// closes it.
class Callbacks : public ::testing::Test {
protected:
    void SetUp() override {
        // Again here: the GUI's own entry is installed before main as well,
        // in an order between the two that nothing fixes.
        shell_hooks.notify_set_visible = fake_notify_set_visible;
        fake::Reset();
        // Must come before Ctl(), which finds only a library that is already loaded. The mask in
        // turn has to be set before GdiConnectGdiDll2Qpk, which registers the kinds it names.
        ASSERT_EQ(_digdi_dllopen(CBFAKE_LIBRARY), 0) << _digdi_dllerror();
        vGdiSession.loaded = 1;
        ctl = Ctl();
        ASSERT_NE(ctl, nullptr);
        ctl->callbackMask = kEveryKind;
        GdiConnectGdiDll2Qpk(nullptr);
        // Forgets the round just made, so a test sees only its own registrations. addOrder has 16
        // places and a full round takes 13, so two rounds would not fit.
        ctl->addCount = 0;
        vfWindows = 1;
    }
    void TearDown() override {
        // Written while the library is still loaded, since ctl is of no use after _digdi_dllclose.
        // It also keeps the close and unload reports out of the output of ordinary tests.
        ctl->verbose = 0;
        vfWindows = 0;
        vfCommDebug = 0;
        // Tests point v at records of their own that do not outlive them, so the pointer must not
        // be carried into the next test.
        v = nullptr;
        DeleteRes("#misc_to_stdout");
        vGdiSession.loaded = 0;
        _digdi_dllclose();
    }
    std::vector<DiUInt32T> Order() const {
        return std::vector<DiUInt32T>(ctl->addOrder, ctl->addOrder + ctl->addCount);
    }
    // Fatal ends run in a child: no display layer to take down there.
    static void Quiet() { vfWindows = 0; }

    CbFakeControl *ctl = nullptr;
};

// --- Registration ----------------------------------------------------------------------

TEST_F(Callbacks, RegistersOneCallBackPerKindOfTheMaskInTheTablesOrder) {
    // The expected order is that of the registration table, not of the bits in the mask. Naming
    // DI_CB_COMMAND first in a mask still registers DI_CB_MISCELLANEOUS before it.
    const std::vector<DiUInt32T> all = {DI_CB_MISCELLANEOUS, DI_CB_LOG,       DI_CB_EXITREQUEST,
                                        DI_CB_EVAL_EXPR,     DI_CB_ADDRTOSYMBOL, DI_CB_DEBUG,
                                        DI_CB_RESOURCES,     DI_CB_EXTERNBPSET, DI_CB_SYNCHRONIZE,
                                        DI_CB_FEEDBACK,      DI_CB_APPLI_INPUT, DI_CB_APPLI_OUTPUT,
                                        DI_CB_COMMAND};
    struct {
        DiUInt32T mask;
        std::vector<DiUInt32T> order;
    } cases[] = {
        {0, {}},
        {kEveryKind, all},
        {DI_CB_COMMAND | DI_CB_MISCELLANEOUS, {DI_CB_MISCELLANEOUS, DI_CB_COMMAND}},
        {DI_CB_APPLI_INPUT | DI_CB_APPLI_OUTPUT, {DI_CB_APPLI_INPUT, DI_CB_APPLI_OUTPUT}},
    };
    for (const auto &c : cases) {
        ctl->callbackMask = c.mask;
        ctl->addCount = 0;
        // The connect call returns the record it was given, hence null here; with a null record
        // the call-backs are registered all the same.
        EXPECT_EQ(GdiConnectGdiDll2Qpk(nullptr), nullptr);
        EXPECT_EQ(Order(), c.order) << std::hex << c.mask;
    }
}

TEST_F(Callbacks, AKindTheInstrumentRefusesLeavesTheOthersRegistered) {
    for (DiReturnT code : {DI_ERR_NOTSUPPORTED, DI_ERR_NONFATAL, DI_ERR_PARAM}) {
        // SetUp has already filled these slots. Without clearing them, the old pointers would hide
        // whether this round registered the kind or not.
        ctl->callbacks[__builtin_ctz(DI_CB_EXITREQUEST)] = nullptr;
        ctl->callbacks[__builtin_ctz(DI_CB_COMMAND)] = nullptr;
        ctl->refuseKind = DI_CB_EXITREQUEST;
        ctl->refuseCode = code;
        ctl->addCount = 0;
        GdiConnectGdiDll2Qpk(nullptr);
        // The mask holds 13 kinds and one of them is refused, so the count includes the refused
        // attempt. It shows that registration went on to the end of the table.
        EXPECT_EQ(ctl->addCount, 13) << code;
        EXPECT_EQ(ctl->callbacks[__builtin_ctz(DI_CB_EXITREQUEST)], nullptr);
        EXPECT_NE(ctl->callbacks[__builtin_ctz(DI_CB_COMMAND)], nullptr) << code;
    }
}

TEST_F(Callbacks, TheFeaturesGoIntoTheProcessRecord) {
    PRR *rec = new PRR{};
    EXPECT_EQ(GdiConnectGdiDll2Qpk(rec), rec);
    EXPECT_STREQ(rec->features.szIdentification, "cbfake");
    EXPECT_EQ(rec->features.dcCallbacks, kEveryKind);
    delete rec;
}

TEST_F(Callbacks, ARegistrationRefusedAsFatalEndsTheProgramWithTheInstrumentsText) {
    ctl->refuseKind = DI_CB_DEBUG;
    ctl->refuseCode = DI_ERR_FATAL;
    snprintf(ctl->errorText, sizeof ctl->errorText, "%s", "no debug channel");
    // The statement runs in a child process, so Quiet() clears vfWindows there and the parent
    // keeps its value. The control record has to be prepared beforehand for the child to see it.
    // The inner parentheses make the two calls one macro argument.
    EXPECT_EXIT((Quiet(), GdiConnectGdiDll2Qpk(nullptr)), ExitedWithCode(QPK_EXIT_FATAL),
                HasSubstr("QPK error - no debug channel\n"));
}

// The features error is the instrument's text: shown as it is, and the
// session is closed before the program ends.
TEST_F(Callbacks, AFailedFeaturesCallEndsTheProgramAfterReleasingTheLibrary) {
    // Calls are counted from 1 and SetUp has already connected once, so the failing call is given
    // relative to the count so far: after one call, number 2 fails.
    ctl->featuresFailAt = ctl->featuresCalls + 1;
    ctl->verbose = 1;
    snprintf(ctl->errorText, sizeof ctl->errorText, "%s", "features %s %n unreadable");
    EXPECT_EXIT((Quiet(), GdiConnectGdiDll2Qpk(nullptr)), ExitedWithCode(QPK_EXIT_FATAL),
                HasSubstr("cbfake: session closed\ncbfake: unloaded\n"
                          "QPK error - features %s %n unreadable\n"));
}

// --- Messages ----------------------------------------------------------------------------

void Misc(const char *text) {
    // The text is passed as the argument of "%s" and never as the format, so percent signs in it
    // must come out unchanged.
    Inside([&] { Registered<DiCbMiscellaneousT>(DI_CB_MISCELLANEOUS)(DI_CB_MISCELLANEOUS, "%s", text); });
}

TEST_F(Callbacks, AMessageGoesToTheCommandOutputAndItsFirstLineToTheStatusBar) {
    // 50 letters, a line feed and 249 letters make 300 characters: the window gets them all, the
    // status bar only the first 50. The other cases show the limits: 600 characters are cut to 511
    // in the window, and 250 to 200 in the status bar. A carriage return also ends the status
    // bar's line, and tabs become blanks there.
    const std::string fifty(50, 'a'), long300 = fifty + "\n" + std::string(249, 'b');
    struct {
        std::string text, window, statbar;
    } cases[] = {
        {"ready", "ready\n", "ready"},
        {long300, long300 + "\n", fifty},
        {"a\tb\tc", "a\tb\tc\n", "a b c"},
        {"ab\rcd", "ab\rcd\n", "ab"},
        {std::string(250, 'c'), std::string(250, 'c') + "\n", std::string(200, 'c')},
        {std::string(600, 'd'), std::string(511, 'd') + "\n", std::string(200, 'd')},
        {"100% %s %n", "100% %s %n\n", "100% %s %n"},
    };
    for (const auto &c : cases) {
        fake::Reset();
        Misc(c.text.c_str());
        EXPECT_EQ(fake::window0, c.window);
        EXPECT_EQ(fake::statbar, std::vector<std::string>{c.statbar});
    }
}

TEST_F(Callbacks, TheInstrumentsFormatIsFormattedWithItsArguments) {
    Inside([] {
        Registered<DiCbMiscellaneousT>(DI_CB_MISCELLANEOUS)(DI_CB_MISCELLANEOUS, "%d%% of %s", 40,
                                                            "P:$100");
    });
    EXPECT_EQ(fake::window0, "40% of P:$100\n");
}

TEST_F(Callbacks, AnEmptyMessageShowsNothing) {
    Misc("");
    EXPECT_EQ(fake::window0, "");
    EXPECT_TRUE(fake::statbar.empty());
}

TEST_F(Callbacks, MiscToStdoutSendsMessagesToTheStandardOutputOnly) {
    SetIntRes("#misc_to_stdout", 1);
    testing::internal::CaptureStdout();
    Misc("to the terminal");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "to the terminal\n");
    EXPECT_EQ(fake::window0, "");
    EXPECT_TRUE(fake::statbar.empty());

    // A value of 0 counts as off, so messages return to the window although the setting still
    // exists.
    SetIntRes("#misc_to_stdout", 0);
    Misc("to the window");
    EXPECT_EQ(fake::window0, "to the window\n");
}

TEST_F(Callbacks, WhileAnEmulatorCommandIsSentTheMessageGoesToTheCommandWindow) {
    fake::emulatorCommand = 1;
    Misc("answer\nof two lines");
    // The command window gets the text without the line feed that is added for window 0. The
    // status bar still shows the first line.
    EXPECT_EQ(fake::cmdOutput, std::vector<std::string>{"answer\nof two lines"});
    EXPECT_EQ(fake::window0, "");
    EXPECT_EQ(fake::statbar, std::vector<std::string>{"answer"});
}

std::string vHooked;
void *vHookData;
// Uses up the argument list, so the message can be formatted only once here. It appends to
// vHooked, which the test therefore clears first.
void Hook(const char *fmt, void *data, va_list ap) {
    char buf[256];
    vsnprintf(buf, sizeof buf, fmt, ap);
    vHooked += buf;
    vHookData = data;
}

TEST_F(Callbacks, ThePrintHookTakesTheMessagesInsteadOfTheDisplay) {
    int data;
    // Installing a hook returns the previous function and data as a pair. Handing that pair back
    // later restores the former state, here no hook at all, and messages reach the display again.
    // Only the address of data matters; its value is never read.
    GdiMiscPrintHook none = set_GdiMiscCallback_print_hook(Hook, &data);
    EXPECT_EQ(none.fn, nullptr);
    vHooked.clear();
    Inside([] { Registered<DiCbMiscellaneousT>(DI_CB_MISCELLANEOUS)(DI_CB_MISCELLANEOUS, "x=%d", 5); });
    EXPECT_EQ(vHooked, "x=5");
    EXPECT_EQ(vHookData, &data);
    EXPECT_EQ(fake::window0, "");
    EXPECT_TRUE(fake::statbar.empty());
    GdiMiscPrintHook mine = set_GdiMiscCallback_print_hook(none.fn, none.data);
    EXPECT_EQ(mine.fn, &Hook);
    EXPECT_EQ(mine.data, &data);
    Misc("shown again");
    EXPECT_EQ(fake::window0, "shown again\n");
}

TEST_F(Callbacks, DebugMessagesAreShownOnlyWithDashX) {
    // Unlike the miscellaneous messages, this text gets no line feed of its own. The percent signs
    // inside the argument stay as they are, because only "dbg %s" is the format.
    auto debug = [] {
        Inside([] { Registered<DiCbDebugT>(DI_CB_DEBUG)(DI_CB_DEBUG, "dbg %s", "50%n %s"); });
    };
    debug();
    EXPECT_EQ(fake::window0, "");
    vfCommDebug = 1;
    debug();
    EXPECT_EQ(fake::window0, "dbg 50%n %s");
}

// --- Settings, breakpoints, progress --------------------------------------------------------

TEST_F(Callbacks, TheInstrumentReadsAndWritesTargetConfigurationSettings) {
    // Command 2 stores a setting persistently, 1 stores it for this run only, and 0 reads it
    // through the same pointer. After a read, value points at the store's own string, not at a
    // copy, so it must not be used once the setting is deleted.
    auto resources = Registered<DiCbResourcesT>(DI_CB_RESOURCES);
    char nineK[] = "9600", seven[] = "7";
    char *value = nineK;
    Inside([&] { resources(DI_CB_RESOURCES, 2, "cbfake_baud", &value); });
    EXPECT_TRUE(PersistentTargetConfigResHasValue("cbfake_baud"));
    value = seven;
    Inside([&] { resources(DI_CB_RESOURCES, 1, "cbfake_timeout", &value); });
    EXPECT_FALSE(PersistentTargetConfigResHasValue("cbfake_timeout"));
    value = nullptr;
    Inside([&] { resources(DI_CB_RESOURCES, 0, "cbfake_baud", &value); });
    EXPECT_EQ(value, GetTargetConfigRes("cbfake_baud"));
    EXPECT_STREQ(value, "9600");
    Inside([&] { resources(DI_CB_RESOURCES, 0, "cbfake_timeout", &value); });
    EXPECT_STREQ(value, "7");
    EXPECT_EQ(fake::window0, "");

    Inside([&] { resources(DI_CB_RESOURCES, 5, "cbfake_baud", &value); });
    EXPECT_EQ(fake::window0, "Unknown command 5 passed to GdiResourcesCallback");
    // Settings live outside the fixture, so each is removed from the store it was written to;
    // otherwise later tests would still find them.
    DeletePersistentTargetConfigRes("cbfake_baud");
    DeleteVolatileTargetConfigRes("cbfake_timeout");
}

// A name the store refuses raises a user error; it stays in the call-back.
TEST_F(Callbacks, ASettingTheStoreRefusesDoesNotReachTheInstrument) {
    char text[] = "x";
    char *value = text;
    // Three kinds of bad input follow: a name with a colon, a null name and a null value pointer.
    // After them venv must be null and callbackDepth 0 again, which shows that the call-back also
    // cleans up after itself on the error path.
    Inside([&] { Registered<DiCbResourcesT>(DI_CB_RESOURCES)(DI_CB_RESOURCES, 1, "a:b", &value); });
    Inside([&] { Registered<DiCbResourcesT>(DI_CB_RESOURCES)(DI_CB_RESOURCES, 1, nullptr, &value); });
    Inside([&] { Registered<DiCbResourcesT>(DI_CB_RESOURCES)(DI_CB_RESOURCES, 2, "n", nullptr); });
    EXPECT_EQ(venv, nullptr);
    EXPECT_EQ(vGdiGuard.callbackDepth, 0);
}

TEST_F(Callbacks, BreakpointsTheInstrumentSetAreAddedAndRemoved) {
    struct {
        DiUInt32T command;
        int answer;
        DiReturnT result;
        std::string call, window;
    } cases[] = {
        {0, 1, DI_OK, "add 12 'watch' 255", ""},
        {0, 0, DI_ERR_NONFATAL, "add 12 'watch' 255", ""},
        {1, 1, DI_OK, "remove 12", ""},
        {1, 0, DI_ERR_NONFATAL, "remove 12", ""},
        {9, 1, DI_ERR_NONFATAL, "", "Illegal bp command 9 received"},
    };
    for (const auto &c : cases) {
        fake::Reset();
        fake::bpAnswer = c.answer;
        // Preset to a code that no case expects, so the comparison fails if the call-back does not
        // write its result.
        DiReturnT result = DI_ERR_STATE;
        Inside([&] {
            Registered<DiCbExternBpSetT>(DI_CB_EXTERNBPSET)(DI_CB_EXTERNBPSET, c.command, 12,
                                                          DiBreakpointT{}, "watch", 0x1FF, &result);
        });
        EXPECT_EQ(result, c.result) << c.command;
        EXPECT_EQ(fake::bps, c.call.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{c.call});
        EXPECT_EQ(fake::window0, c.window);
    }
}

TEST_F(Callbacks, FeedbackOpensMovesAndClosesTheProgressWindow) {
    // The value's meaning depends on the command: the upper end of the range for 0, the position
    // for 1. A null text on opening gives the title 'Downloading'. An unknown command only reports
    // DI_ERR_FATAL in the result; the program goes on.
    struct {
        DiUInt32T command, value;
        const char *text;
        DiReturnT result;
        std::string call, window;
    } cases[] = {
        {0, 100, nullptr, DI_OK,
         "init 'Downloading' '' 'Downloading' 'gdi_feedback_progress_window' 0 0 0..100", ""},
        {0, 7, "Flashing", DI_OK,
         "init 'Flashing' '' 'Flashing' 'gdi_feedback_progress_window' 0 0 0..7", ""},
        {1, 40, "00:10", DI_OK, "move 40 '00:10'", ""},
        {2, 0, nullptr, DI_OK, "close 'gdi_feedback_progress_window'", ""},
        {3, 0, nullptr, DI_ERR_FATAL, "", "Unknown command 3 passed to GdiFeedbackCallback"},
    };
    for (const auto &c : cases) {
        fake::Reset();
        DiReturnT result = DI_ERR_STATE;
        Inside([&] {
            Registered<DiCbFeedbackT>(DI_CB_FEEDBACK)(DI_CB_FEEDBACK, c.command, &result, c.value,
                                                    c.text);
        });
        EXPECT_EQ(result, c.result) << c.command;
        EXPECT_EQ(fake::progress, c.call.empty() ? std::vector<std::string>{}
                                                 : std::vector<std::string>{c.call});
        EXPECT_EQ(fake::window0, c.window);
    }
}

// --- Queued command lines ----------------------------------------------------------------

void Command(const char *line) {
    Inside([&] { Registered<DiCbCommandT>(DI_CB_COMMAND)(DI_CB_COMMAND, line); });
}

TEST_F(Callbacks, AQueuedLineRunsLaterAndItsOutputIsSentBackWithCrLf) {
    Command("/* unclosed");
    // Never inside the call that delivered it.
    EXPECT_EQ(ctl->directs, 0);
    EXPECT_EQ(fake::window0, "");
    // Runs one queued line and returns 1, or returns 0 when the queue is empty. The line's output
    // is collected through print_cmdwindow_hook and sent with CR LF, while the window shows the
    // same text with plain line feeds. The hook must be null again afterwards, or later output
    // would be captured too.
    ASSERT_EQ(cmd_queue_handle_entry(), 1);
    EXPECT_STREQ(ctl->lastDirect,
                 "command_result Warning: QPK comment terminated by end of command line\r\n"
                 "/* unclosed\r\n");
    EXPECT_EQ(fake::window0,
              "command_result Warning: QPK comment terminated by end of command line\n"
              "/* unclosed\n");
    EXPECT_EQ(print_cmdwindow_hook, nullptr);
    EXPECT_EQ(fake::visible, 1);
}

TEST_F(Callbacks, ASilentLineAnswersCommandResultAlone) {
    Command("/* loud");
    // A closed comment prints nothing, so its answer is the bare word, without even a trailing
    // blank.
    Command("/* quiet */");
    ASSERT_EQ(cmd_queue_handle_entry(), 1);
    fake::window0.clear();
    // The first line's text is not carried into the second's answer.
    ASSERT_EQ(cmd_queue_handle_entry(), 1);
    EXPECT_STREQ(ctl->lastDirect, "command_result");
    EXPECT_EQ(fake::window0, "");
    EXPECT_EQ(ctl->directs, 2);
}

TEST_F(Callbacks, AFlushedQueueAnswersCanceledForEachLine) {
    Command("/* one */");
    Command("/* two */");
    cmd_queue_flush();
    // Flushing sends one answer for each line dropped, so two are counted, though lastDirect keeps
    // only the second.
    EXPECT_EQ(ctl->directs, 2);
    EXPECT_STREQ(ctl->lastDirect, "command_result CANCELED");
    EXPECT_EQ(print_cmdwindow_hook, nullptr);
    EXPECT_EQ(cmd_queue_handle_entry(), 0);
    EXPECT_EQ(fake::window0, "");
}

TEST_F(Callbacks, TheAnswerDependsOnTheStatusTheQueueGives) {
    // Status 0 and 1 send whatever was printed, 2 sends CANCELED, and 7 sends nothing at all. The
    // capture hook has to be gone in every case, including the one without an answer.
    struct {
        int status;
        const char *printed;
        int directs;
        const char *sent;
    } cases[] = {
        {0, "a\nb\n", 1, "command_result a\r\nb\r\n"},
        {1, "failed\n", 1, "command_result failed\r\n"},
        {0, nullptr, 1, "command_result"},
        {2, nullptr, 1, "command_result CANCELED"},
        {7, "x\n", 0, ""},
    };
    for (const auto &c : cases) {
        // fake::Reset does not touch the control record, so these two are cleared by hand.
        // Otherwise the last case would still see the answer of the one before it.
        ctl->directs = 0;
        ctl->lastDirect[0] = '\0';
        GdiCommandCaptureStart(c.status == 2 ? 2 : 0, nullptr);
        if (c.printed)
            Xprintf("%s", c.printed);
        GdiCommandCaptureEnd(c.status, nullptr);
        EXPECT_EQ(ctl->directs, c.directs) << c.status;
        EXPECT_STREQ(ctl->lastDirect, c.sent) << c.status;
        EXPECT_EQ(print_cmdwindow_hook, nullptr);
    }
}

TEST_F(Callbacks, ANullLineQueuesNothing) {
    Command(nullptr);
    EXPECT_EQ(cmd_queue_handle_entry(), 0);
    EXPECT_EQ(ctl->directs, 0);
}

// --- Synchronisation ---------------------------------------------------------------------

void Synchronize() {
    // Calls the call-back directly, without Inside, so it can serve both as the outer call's body
    // and as a nested call made from onPostRun.
    Registered<DiCbSynchronizeT>(DI_CB_SYNCHRONIZE)(DI_CB_SYNCHRONIZE);
}

class Synchronizing : public Callbacks {
protected:
    void SetUp() override {
        Callbacks::SetUp();
        rec.adrPC = 0x42;
        rec.iline = 7;
        v = &rec;
    }
    PRR rec{};
    const std::vector<std::string> steps = {"ReadState",  "empty_asm_window_cache", "SetPosition 66",
                                            "SetMark 7", "ShowPosition 0",         "DspPostRun 0"};
};

TEST_F(Synchronizing, ReReadsTheTargetStateAndRefreshesTheViews) {
    Inside(Synchronize);
    EXPECT_EQ(fake::views, steps);
}

TEST_F(Synchronizing, ASynchronizeArrivingDuringOneDoesNothing) {
    // The nested call arrives at the last step of the outer one. Were it not ignored, the steps
    // would be recorded again, and each repeat would call onPostRun once more.
    fake::onPostRun = [] { Synchronize(); };
    Inside(Synchronize);
    EXPECT_EQ(fake::views, steps);
}

TEST_F(Synchronizing, AnErrorWhileRefreshingStaysInTheCallBack) {
    fake::onPostRun = [] { UError("refresh failed"); };
    Inside(Synchronize);
    EXPECT_EQ(venv, nullptr);
    EXPECT_EQ(vGdiGuard.callbackDepth, 0);
    // The second run, now without the error, must record all the steps again. This shows that the
    // failed run did not leave the synchronisation marked as in progress.
    fake::onPostRun = nullptr;
    fake::views.clear();
    Inside(Synchronize);
    EXPECT_EQ(fake::views, steps);
}

// --- Exit requests -------------------------------------------------------------------------

void ExitRequest(DiUInt32T flag) {
    Inside([&] {
        // Set immediately before the call-back and inside the instrument call, so nothing in
        // between can change it. ENOENT is what yields "No such file or directory" when the flag
        // asks for the system's text.
        errno = ENOENT;
        Registered<DiCbExitRequestT>(DI_CB_EXITREQUEST)(DI_CB_EXITREQUEST, flag, "%s: 100%% gone",
                                                        "link lost");
    });
}

// Formatted once: the finished text's percent sign stays. The instrument is
// not called again from inside its own call: the library stays loaded
// until the process ends.
TEST_F(Callbacks, AnExitRequestEndsTheProgramWithoutReenteringTheInstrument) {
    ctl->verbose = 1;
    // Every instrument stage of the shutdown would have work to do.
    PRR rec{};
    rec.features.fExecEnvironments = 1;
    v = &rec;
    vGdiSession.envConnected = 1;
    vfEmInitExecuted = 1;
    vfDidCallEmInit = 1;
    EXPECT_EXIT((Quiet(), ExitRequest(0)), ExitedWithCode(QPK_EXIT_FATAL),
                AllOf(HasSubstr("QPK error - link lost: 100% gone\ncbfake: unloaded\n"),
                      Not(HasSubstr("cbfake: Di")), Not(HasSubstr("session closed")),
                      Not(HasSubstr("No such file"))));
    // The child ended with its own copies of these variables; in the parent they are still set.
    // TearDown does not clear them, so it must be done here.
    vfEmInitExecuted = 0;
    vfDidCallEmInit = 0;
    vGdiSession.envConnected = 0;
}

TEST_F(Callbacks, AnExitRequestWithItsFlagAddsTheSystemsErrorText) {
    EXPECT_EXIT((Quiet(), ExitRequest(1)), ExitedWithCode(QPK_EXIT_FATAL),
                HasSubstr("QPK error - link lost: 100% gone\nNo such file or directory\n"));
    // The flag is 16 bits wide.
    EXPECT_EXIT((Quiet(), ExitRequest(0x10000)), ExitedWithCode(QPK_EXIT_FATAL),
                AllOf(HasSubstr("QPK error - link lost: 100% gone\n"), Not(HasSubstr("No such file"))));
}

}  // namespace

// The fakes above answer the interpreter's calls up through its hook tables.
namespace {
// The constructor of the one static object fills the hook tables before main runs, so the entries
// are in place before the first test starts.
struct InstallFakes {
    InstallFakes() {
        shell_hooks.StatbarMessage = StatbarMessage;
        window_hooks.CmdWinSendingEmulatorCommand = CmdWinSendingEmulatorCommand;
        shell_hooks.notify_set_visible = fake_notify_set_visible;
        window_hooks.empty_asm_window_cache = empty_asm_window_cache;
    }
} installFakes;
}  // namespace
