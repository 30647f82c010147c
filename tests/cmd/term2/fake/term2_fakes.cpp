/*
 * Stands in for the parts of the program that the code under test calls, recording what it is told
 * and answering from variables in namespace term2. A test calls Reset, fills the open windows or
 * the environment list, runs the code and compares the recorded boxes, lines and writes. Some
 * fakes are linked in under the real function names, while the window registry is reached through
 * shell_hooks, which a static object fills during static initialisation.
 */
#include "tests/cmd/term2/fake/term2_fakes.h"

#include <cstdarg>
#include <cstdio>

#include "cmd/cmd.h"
#include "gui/shell/notify.h"
#include "instrument/gdi.h"
#include "support/resfile.h"
#include "cmd/shell_hooks.h"

namespace term2 {
std::vector<std::string> boxes, lines;
int writes = 0;
std::vector<FakeWindow> open;
int envResult = DI_OK;
std::vector<const char *> envs;

void Reset() {
    boxes.clear();
    lines.clear();
    writes = 0;
    open.clear();
    envResult = DI_OK;
    envs.clear();
}
}  // namespace term2

using term2::open;

int notify(int, int, int defaultButton, const char *fmt, ...) {
    char text[4096];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt ? fmt : "", ap);
    va_end(ap);
    term2::boxes.push_back(text);
    // A box whose default button is Yes is answered with Yes and any other with OK, so no test
    // waits for a user.
    return defaultButton == NOTIFY_BTN_YES ? NOTIFY_ANS_YES : NOTIFY_ANS_OK;
}

int16_t HandleCmdInput(const char *text) {
    term2::lines.push_back(text ? text : "(null)");
    return 1;
}

int WriteRes(void) {
    term2::writes++;
    return 1;
}

DiReturnT gdi_DiMeeEnumExecEnv(DiExecEnvListT *list) {
    list->dnNrEnvs = (DiUInt32T)term2::envs.size();
    // The list points into term2::envs, so it holds only until that vector is changed or reset.
    list->pszEnvNames = term2::envs.data();
    return (DiReturnT)term2::envResult;
}

// The window registry: the kinds of the real table, the open windows of the
// test.
int FakeWindowStatus(int id, WINDOW *win, char *name, int *fOpen) {
    static const char *const names[] = {
        "window_source", "window_trace", "window_stack", "window_register", "window_data",
        "window_command", "window_tasks", "window_mailboxes", "window_queues", "window_pipes",
        "window_semaphores", "window_eventgroups", "window_signals", "window_timers",
        "window_hisrs", "window_partition_memory", "window_dynamic_memory", "window_resources",
        "window_miscellaneous", "none", "window_symreg", "none", "terminal"};
    *win = nullptr;
    *fOpen = 0;
    // The table has 23 names, indexed by kind; outside 0 to 22 the name is left untouched.
    if (id < 0 || id > 22)
        return -1;
    snprintf(name, WIN_SETTING_NAME_MAX, "%s", names[id]);
    for (const term2::FakeWindow &w : open)
        if (w.id == id) {
            *win = w.win;
            *fOpen = 1;
            break;
        }
    return 0;
}

OpenWindowNode *FakeNextOpenWindow(OpenWindowIter *it) {
    // One node serves all calls, so each step overwrites the node returned before.
    static OpenWindowNode node;
    // The iterator is an index kept in a pointer: null is window 0, and after the first step it
    // holds 1.
    size_t i = reinterpret_cast<size_t>(*it);
    if (i >= open.size())
        return nullptr;
    node = OpenWindowNode{open[i].win, open[i].id, 1};
    *it = reinterpret_cast<void *>(i + 1);
    return &node;
}

OpenWindowNode *FakeFirstOpenWindow(OpenWindowIter *it) {
    *it = nullptr;
    return FakeNextOpenWindow(it);
}

void FakeWindowRct(WINDOW win, RCT *rct) {
    *rct = RCT{0, 0, 0, 0};
    for (const term2::FakeWindow &w : open)
        if (w.win == win)
            *rct = w.rct;
}

// The fakes above answer the interpreter's calls up through its hook tables.
namespace {
struct InstallFakes {
    InstallFakes() {
        shell_hooks.getWindowStatus = FakeWindowStatus;
        shell_hooks.GetFirstOpenWindow = FakeFirstOpenWindow;
        shell_hooks.GetNextOpenWindow = FakeNextOpenWindow;
        shell_hooks.GetWindowRct = FakeWindowRct;
    }
} installFakes;
}  // namespace
