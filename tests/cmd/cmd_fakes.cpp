// Strong definitions replacing the interim bodies in the test program: each
// records its calls so the tests can see where the text went.
#include "cmd_fakes.h"

#include <cstdarg>
#include <cstring>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "exec/process.h"
#include "expr/parser.h"
#include "gui/shell/notify.h"
#include "instrument/gdi.h"
#include "support/error.h"
#include "support/output.h"
#include "cmd/os.h"
#include "support/sys.h"
#include "cmd/shell_hooks.h"

namespace fake {
// Calls are appended in the order they come, so back() is the latest one. Nothing but Reset
// empties the lists.
std::vector<NotifyCall> notifies;
int popups;
int notifyAnswer;
std::vector<InvokeCall> invokes;
int invokeAnswer;
void (*onInvoke)(int dlg);
std::vector<DspCall> prints;
std::vector<DspReadCall> reads;
int shutdowns;
void (*onShutdown)();
int cancels;
int cancelAnswer;
const char *instrumentError;

// SetUp runs this before each test, so no record, answer or hook carries over. The error text gets
// a real string, because gdi_DiErrorGetMessage hands this pointer straight to its caller.
void Reset() {
    notifies.clear();
    popups = 0;
    notifyAnswer = 0;
    invokes.clear();
    invokeAnswer = 0;
    onInvoke = nullptr;
    prints.clear();
    reads.clear();
    shutdowns = 0;
    onShutdown = nullptr;
    cancels = 0;
    cancelAnswer = 0;
    instrumentError = "no error message available";
}

// Joins the pieces in call order with nothing between them, so a line printed in several calls
// reads as one string.
std::string WindowText(int w) {
    std::string s;
    for (const DspCall &c : prints)
        if (c.w == w)
            s += c.text;
    return s;
}
}  // namespace fake

// Prints to stderr as well, so that death tests can see the fatal box.
int notify(int level, int buttons, int defaultButton, const char *fmt, ...) {
    std::string text;
    if (fmt) {
        va_list ap, ap2;
        va_start(ap, fmt);
        // The measuring pass uses up ap, so the formatting pass needs a copy taken before it.
        va_copy(ap2, ap);
        int n = vsnprintf(nullptr, 0, fmt, ap);
        va_end(ap);
        if (n > 0) {
            // vsnprintf also writes a terminating NUL, so there is room for one more character,
            // which is cut off again. "a=%d" with 5 gives n = 3, a size of 4 and then 3.
            text.resize(static_cast<size_t>(n) + 1);
            vsnprintf(text.data(), text.size(), fmt, ap2);
            text.resize(static_cast<size_t>(n));
        }
        va_end(ap2);
    }
    fake::notifies.push_back({level, buttons, defaultButton, fmt ? fmt : "(null)", text});
    fprintf(stderr, "[notify %d] %s\n", level, text.c_str());
    // An answer of 0 counts as not set and becomes OK, so a test must store a nonzero answer to
    // get another button.
    return fake::notifyAnswer ? fake::notifyAnswer : NOTIFY_ANS_OK;
}

int notify_prints_instead_of_pops_up(void) { return !fake::popups; }

int fake_invoke(int dlg, void *data) {
    // The dialog number decides what data points to: a RunErrorDlgData that must not be null here,
    // a C string or null for other dialogs.
    if (dlg == DLG_RUN_ERROR) {
        const RunErrorDlgData *d = static_cast<const RunErrorDlgData *>(data);
        fake::invokes.push_back({dlg, d->text, d->code});
    } else {
        fake::invokes.push_back({dlg, data ? static_cast<const char *>(data) : "", 0});
    }
    // Runs after the call is recorded, so the hook already finds it at the back of invokes.
    if (fake::onInvoke)
        fake::onInvoke(dlg);
    return fake::invokeAnswer;
}

void DspPrint(int w, const char *text, int third) { fake::prints.push_back({w, text, third}); }

// Leaves the buffer as the caller filled it and returns it, null included.
char *DspRead(int w, const char *prompt, char *buf, int size, int flag) {
    fake::reads.push_back({w, prompt ? prompt : "", buf != nullptr, size, flag});
    return buf;
}

int DspWinSize(int w) { return w == 0 ? 17 : 5; }

void shutdownOperatingEnvironment(void) {
    fake::shutdowns++;
    fprintf(stderr, "[shutdown %d]\n", fake::shutdowns);
    // The count goes up first, so it holds even if the hook leaves without returning.
    if (fake::onShutdown)
        fake::onShutdown();
}

int gdi_DiGdiCancel(void) {
    fake::cancels++;
    return fake::cancelAnswer;
}

int gdi_DiErrorGetMessage(const char **text) {
    *text = fake::instrumentError;
    return 0;
}

void CmdTest::SetUp() {
    fake::Reset();
    // A failed ASSERT returns from SetUp at once, so the globals below would keep their old
    // values.
    ASSERT_EQ(venv, nullptr);
    vfWindows = 0;
    vfWinUpdate = 0;
    vWinUpdate = 0;
    AnaSpec = 0;
    gfSilentParsing = 0;
    vfUErrorCurWin = 0;
    o_more = 1;
    vcNest = 0;
    v = nullptr;
    print_hook = nullptr;
    print_hook_data = nullptr;
    print_cmdwindow_hook = nullptr;
    print_cmdwindow_hook_data = nullptr;
    print_uerror_hook = nullptr;
    print_uerror_hook_data = nullptr;
    vfPromptPending = 0;
    vfOutput = 0;
    vfpOutput = nullptr;
    vfpPlayback = nullptr;
    vcStepPlayback = 0;
}

void CmdTest::TearDown() {
    if (vfpOutput)
        fclose(vfpOutput);
    vfpOutput = nullptr;
    vfOutput = 0;
    if (vfpPlayback)
        fclose(vfpPlayback);
    vfpPlayback = nullptr;
    vfWindows = 0;
    vfWinUpdate = 0;
    print_hook = nullptr;
    print_cmdwindow_hook = nullptr;
    print_uerror_hook = nullptr;
}

void CmdTest::OpenOutputFile() {
    vfpOutput = tmpfile();
    ASSERT_NE(vfpOutput, nullptr);
    vfOutput = 1;
}

std::string CmdTest::OutputFileText() {
    if (!vfpOutput)
        return "";
    fflush(vfpOutput);
    // Writing has left the position at the end, so it equals the length of the file.
    long end = ftell(vfpOutput);
    std::string s(static_cast<size_t>(end), '\0');
    rewind(vfpOutput);
    size_t got = fread(s.data(), 1, s.size(), vfpOutput);
    s.resize(got);
    // Goes back to the end, so that later output is appended and the next call measures the full
    // length again.
    fseek(vfpOutput, 0, SEEK_END);
    return s;
}

// The fakes above answer the interpreter's calls up through its hook tables.
namespace {
// The constructor of the object below fills the hook tables during static initialisation, before a
// test body runs.
struct InstallFakes {
    InstallFakes() {
        shell_hooks.notify_prints_instead_of_pops_up = notify_prints_instead_of_pops_up;
        shell_hooks.invoke = fake_invoke;
    }
} installFakes;
}  // namespace
