#include "display_testing.h"

#include <cstring>

#include "cmd/cmd.h"
#include "cmd/display/fill.h"
#include "gui/datawin/datawin.h"
#include "gui/windows/windows.h"
#include "instrument/bgmode.h"
#include "instrument/services.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "cpu/glue.h"

namespace fake {
std::map<int, WINDOW> openWin;
std::vector<std::string> cmdOutput;
int invalidateShow, invalidateStack, refreshData, readState, beeps;
std::vector<int> refreshDataArgs;
int execState = 1;
int simulatedBgmode;
std::vector<std::pair<int, int>> displayed;
std::vector<int> viewModes;
std::function<void()> onDoMon;
std::map<int, std::string> wwText;
// failOpenAt is compared with the count of opens made so far, starting at 0, so -1 matches none.
int failInit, failOpenAt = -1, opens;
std::vector<int> getStrCodes;
std::vector<std::pair<int, int>> scrolls;
}  // namespace fake

// --- GUI side ------------------------------------------------------------------

WINDOW FakeWindowOfKind(int id) {
    auto it = fake::openWin.find(id);
    return it == fake::openWin.end() ? nullptr : it->second;
}
// The first half of the pair is a constant 0; only the kind comes from the call.
void FakeDisplayWindow(WINDOW, int id) { fake::displayed.push_back({0, id}); }
// A user event to the one open window of the kind.
void FakeEventToKind(int id, int n) {
    EVENT ev{};
    ev.type = E_USER;
    ev.v.user.id = n;
    xvt_win_dispatch_event(FakeWindowOfKind(id), &ev);
}
void setSrcWindowType(int id) { fake::viewModes.push_back(id); }
void CmdOutput(const char *text) { fake::cmdOutput.push_back(text); }
void InvalidateShowWindow(void) { fake::invalidateShow++; }
void InvalidateStackWindow(void) { fake::invalidateStack++; }
void refresh_all_data_windows(int f) {
    fake::refreshData++;
    fake::refreshDataArgs.push_back(f);
}
void xvt_scr_beep(void) { fake::beeps++; }

// --- Target state ---------------------------------------------------------------

int GdiTargetExecutionState(void) { return fake::execState; }
int bgmode_simulated_bgmode_active(void) { return fake::simulatedBgmode; }
void ReadState(void) { fake::readState++; }
void DoMon(void) {
    // Calling an empty std::function would throw, and SetUp leaves this one empty.
    if (fake::onDoMon)
        fake::onDoMon();
}

// --- Recording back end ----------------------------------------------------------

static int WinOf(WW ww) {
    // The first window with this handle wins. A handle not in the table gives -1, which the
    // recorders below then use as the window number.
    for (int w = 0; w < DSP_WINDOWS; w++)
        if (vrgDspWin[w].ww == ww)
            return w;
    return -1;
}

// The lambdas capture nothing, as they must to become plain function pointers, so their state
// lives in namespace fake.
const WWBackEnd kRecordingBackEnd = [] {
    WWBackEnd be = WWNullBackEnd;
    be.Init = [] { return fake::failInit ? 0 : 1; };
    be.Open = [](int l, int c, int r, int col, WW p, VW vw, int a, int b, int d, int e,
                 int f) -> WW {
        // The count goes up for a failed open too. With failOpenAt at 9, nine opens succeed and
        // the tenth returns null.
        if (fake::opens++ == fake::failOpenAt)
            return nullptr;
        return WWNullBackEnd.Open(l, c, r, col, p, vw, a, b, d, e, f);
    };
    be.AddStr = [](WW ww, const char *text) { fake::wwText[WinOf(ww)] += text; };
    // Only the code is scripted; the caller's buffer is left as it was.
    be.GetStr = [](WW, const char *, char *, int, int, int) {
        if (fake::getStrCodes.empty())
            return static_cast<int>(WW_KEY_LINE);
        int code = fake::getStrCodes.front();
        fake::getStrCodes.erase(fake::getStrCodes.begin());
        return code;
    };
    be.Scroll = [](WW ww, int n) {
        fake::scrolls.push_back({WinOf(ww), n});
        return 1;
    };
    return be;
}();

// --- Fixture ------------------------------------------------------------------------

static std::string g_error;
static const char *CatchError(const char *text, void *) {
    // Copied, so that ErrorOf can still read the text after the unwind.
    g_error = text;
    return text;
}

void DisplayTest::SetUp() {
    // These variables are global and outlive the fixture object. One added to the namespace needs
    // its reset here too, or its value carries over into the next test of the same process.
    fake::openWin.clear();
    fake::cmdOutput.clear();
    fake::invalidateShow = fake::invalidateStack = fake::refreshData = fake::readState = 0;
    fake::beeps = 0;
    fake::refreshDataArgs.clear();
    fake::execState = 1;
    fake::simulatedBgmode = 0;
    fake::displayed.clear();
    fake::viewModes.clear();
    fake::onDoMon = nullptr;
    fake::wwText.clear();
    fake::failInit = 0;
    fake::failOpenAt = -1;
    fake::opens = 0;
    fake::getStrCodes.clear();
    fake::scrolls.clear();
    DeleteAllRes();
    pr = PRR{};
    pr.iline = -1;
    // Points into the fixture itself, so TearDown must clear it before the object goes.
    v = &pr;
    vfWinUpdate = 0;
    vWinUpdate = 0;
    print_hook = nullptr;
    print_cmdwindow_hook = nullptr;
    print_uerror_hook = CatchError;
}

void DisplayTest::TearDown() {
    // Finishing comes before the back end is switched, so the layer closes down on the one it was
    // started with.
    if (up) {
        DspFinish(0);
        vfWindows = 0;
    }
    WWSetBackEnd(nullptr);
    print_uerror_hook = nullptr;
    v = nullptr;
    DeleteAllRes();
}

int DisplayTest::Up(const WWBackEnd *be) {
    WWSetBackEnd(be);
    int r = DspInit();
    // Set even when DspInit fails, so TearDown also finishes a layer that came up only in part.
    up = true;
    return r;
}

std::string DisplayTest::ErrorOf(const std::function<void()> &fn) {
    g_error.clear();
    try {
        // Declared inside the try, so it is already destroyed when the handler runs.
        RecoveryPoint rp;
        fn();
    } catch (const QpkUnwind &) {
        // Tells an unwind without a message from a run without an error. A text reported without
        // an unwind is not returned: fn then ends normally and the answer is "".
        return g_error.empty() ? "(unwound)" : g_error;
    }
    return "";
}

std::vector<std::string> DisplayTest::Lines(int w) {
    XXLineList *l = vrgDspWin[w].out.lines;
    // A window without a list reads as having no lines. The result is a copy, so later output does
    // not change it.
    return l ? l->lines : std::vector<std::string>{};
}

// The call stack of window 9's fill: nothing to unwind here.
#include "expr/stackprint.h"
#include "cmd/shell_hooks.h"
void StackTrace(int16_t, int16_t) {}

// The fakes above answer the interpreter's calls up through its hook tables.
namespace {
// The constructor runs at static initialisation, not once per test. Nothing here puts the entries
// back, so a test that replaces one has to restore it itself.
struct InstallFakes {
    InstallFakes() {
        shell_hooks.XvtWinHandleFAbstractWinId = FakeWindowOfKind;
        shell_hooks.DisplayWindow = FakeDisplayWindow;
        shell_hooks.send_user_event2abstract_window = FakeEventToKind;
        window_hooks.setSrcWindowType = setSrcWindowType;
        datawin_hooks.InvalidateShowWindow = InvalidateShowWindow;
        window_hooks.InvalidateStackWindow = InvalidateStackWindow;
        datawin_hooks.refresh_all_data_windows = refresh_all_data_windows;
    }
} installFakes;
}  // namespace
