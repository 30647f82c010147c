// The GUI application on the recording back end: the watchdog of an
// unattended run (its delay, what does not arm it), the one-time rewrite
// of stored rectangles, the routes of menu and toolbar requests to their
// dispatchers (and a user error inside one), the "View" popup's enabled
// items while a command runs, a vetoed quit, the toolkit's error hook and
// the option-file error texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/display/desktop.h"
#include "cmd/shell_hooks.h"
#include "gui/framework/popup.h"
#include "gui/framework/vr.h"
#include "gui/shell/geometry.h"
#include "gui/shell/app.h"
#include "gui/shell/invoke.h"
#include "gui/shell/notify.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "support/timer.h"

namespace {

// What the scripted dispatchers were given.
struct Call {
    // Null in the entries Dlg151 makes, as it is handed no WINDOW.
    WINDOW win;
    int id;
    std::string text;
    // Dlg151 has no keys to log and puts its form number into shift, which is where the quit test
    // reads it.
    int shift, control;
};
// One log for all three scripted dispatchers. SetUp empties it, and tests that loop over cases
// clear it again for each case, so entry 0 belongs to the case at hand.
std::vector<Call> vCalls;
bool vMenuErrs = false;
void Menu(WINDOW win, int id, int shift, int control) {
    // Logged before the error is raised, so a command that fails still counts as one that was
    // reached.
    vCalls.push_back({win, id, "", shift, control});
    if (vMenuErrs)
        UError("menu command %d failed", id);
}
void Toolbar(WINDOW win, const char *text) { vCalls.push_back({win, 0, text, 0, 0}); }
// What the quit box answers. SetUp puts it back to NO, the answer that vetoes a quit.
int vDlg151Answer = NOTIFY_ANS_NO;
int Dlg151(void *, int form) {
    vCalls.push_back({nullptr, 151, "", form, 0});
    return vDlg151Answer;
}

std::vector<std::string> vErrors;
// Stands in for print_uerror_hook: it keeps a copy of each user error's text and hands the text
// back unchanged.
const char *Error(const char *text, void *) {
    vErrors.push_back(text);
    return text;
}

// The settings outlive a test, so SetUp and TearDown both delete these names. Without that, a
// "#timeout" from one test would arm the watchdog in another.
const char *kSettings[] = {"#timeout", "ini_version", "window_trace.top", "window_trace.left",
                           "window_trace.bottom", "window_trace.right", "window_trace.rectangle",
                           "window_source.rectangle", "screen_window.rectangle"};

// The attribute comes back as an integer and has to be cast to be compared with the windows in the
// log.
WINDOW Task() { return reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW)); }

class App : public ::testing::Test {
protected:
    // Copied while the fixture is constructed, so it holds the real table before SetUp replaces
    // it. TearDown depends on that order.
    AppDispatch saved = app_dispatch;
    void SetUp() override {
        xvt_test_reset(false);
        vr_init(0);
        vCalls.clear();
        vErrors.clear();
        vMenuErrs = false;
        vDlg151Answer = NOTIFY_ANS_NO;
        app_dispatch = AppDispatch{Menu, Toolbar, Dlg151};
        print_uerror_hook = Error;
        for (const char *n : kSettings)
            DeleteRes(n);
        // Deleted and not set to a default, because some cases test what happens when the name
        // does not exist at all.
        vr_delete_name("gui.request.xvt-window-id");
        vr_delete_name("gui.keys.shift");
        vr_delete_name("gui.keys.control");
    }
    void TearDown() override {
        // The toolbar exists only if a test ran the start, hence the null check, and the pointer
        // may also name a window already destroyed.
        if (bar_container && xvt_win_is_valid(bar_container))
            xvt_vobj_destroy(bar_container);  // the start's toolbar, its icon given back
        app_dispatch = saved;
        print_uerror_hook = nullptr;
        // Each call removes at most one timer, so the loop runs until none is left. A watchdog
        // that stayed queued could come due in a later test and end the whole program.
        while (timer_kill_first_with_handler(app_timeout_expired)) {
        }
        for (const char *n : kSettings)
            DeleteRes(n);
    }
    // The listener called with the value as the framework sets it.
    static void Hear(void (*listener)(const char *, str_t *, void *), const char *value, void *data = nullptr) {
        // A listener takes a str_t and not a C string, so the value goes through the variable
        // store and is read back in that form.
        vr_set("test.value", value);
        listener("test.value", vr_get("test.value"), data);
    }
};

// The limit lies between two neighbouring rows: 2147483 s gives 2147483000 ms, just under INT_MAX
// (2147483647), while 2147484 s would give 2147484000 and is held at INT_MAX. 4294968 s would be
// 4294968000 ms, which 32 bits wrap to 704, so the watchdog would fire almost at once. LONG_MAX
// times 1000 overflows a 64-bit long too, so the limit must be applied before multiplying.
TEST_F(App, TimeoutSecondsBecomeMillisecondsWithoutWrapping) {
    struct Case {
        long seconds, ms;
    } cases[] = {
        {-3, 0}, {0, 0}, {1, 1000}, {2, 2000}, {2147483, 2147483000L},
        // Beyond what the timer list takes, and where 32 bits would wrap.
        {2147484, INT_MAX}, {4294968, INT_MAX}, {LONG_MAX, INT_MAX},
    };
    for (const Case &c : cases)
        EXPECT_EQ(app_timeout_ms(c.seconds), c.ms) << c.seconds;
}

TEST_F(App, TheWatchdogIsArmedOnlyForOneSecondOrMore) {
    struct Case {
        const char *value;  // null: no setting
        int armed;
    } cases[] = {{nullptr, 0}, {"0", 0}, {"-3", 0}, {"2", 1}};
    for (const Case &c : cases) {
        if (c.value)
            SetRes("#timeout", c.value);
        else
            DeleteRes("#timeout");
        // The return value says whether a timer was queued. The next check looks for the timer
        // itself, so the two must agree.
        EXPECT_EQ(app_arm_watchdog(), c.armed) << (c.value ? c.value : "none");
        // Killing the timer is both the test and the clean-up: it reports whether one was queued
        // and leaves none for the next row.
        EXPECT_EQ(timer_kill_first_with_handler(app_timeout_expired), c.armed == 1)
            << (c.value ? c.value : "none");
    }
    // Armed, a message ends the run instead of waiting; put back for the
    // others.
    EXPECT_EQ(notify_exits(), 1);
    notify_set_exit(0);
    notify_set_visible(1);
}

TEST_F(App, TheWatchdogComesDueAfterItsSecondsNotBefore) {
    SetRes("#timeout", "2");
    timer_use_clock(nullptr);
    timer_advance(0);  // the tests' clock from here
    ASSERT_EQ(app_arm_watchdog(), 1);
    // Ten milliseconds short of the 2000 that "2" stands for. The test cannot step past the due
    // time, since the handler ends the process.
    timer_advance(1990);
    // Still queued: it would have ended this program.
    EXPECT_TRUE(timer_kill_first_with_handler(app_timeout_expired));
    // Drops the advanced clock, so that later tests do not start 1990 ms ahead.
    timer_use_clock(nullptr);
    notify_set_exit(0);
    notify_set_visible(1);
}

// A version of "1.1" or none at all leads to a rewrite, "1.3" does not. Since the rewrite stores
// "1.3" itself, it happens once.
TEST_F(App, StoredRectanglesAreRewrittenOnceByTheSettingsVersion) {
    struct Case {
        const char *version;  // null: none
        bool rewritten;
    } cases[] = {{"1.1", true}, {nullptr, true}, {"1.3", false}};
    for (const Case &c : cases) {
        // Clears what the previous row left, above all the version and the rewritten rectangle,
        // which would decide this row's outcome.
        for (const char *n : kSettings)
            DeleteRes(n);
        if (c.version)
            SetRes("ini_version", c.version);
        SetRes("window_trace.top", "100");
        SetRes("window_trace.left", "50");
        SetRes("window_trace.bottom", "400");
        SetRes("window_trace.right", "600");
        // What the older four settings read as, under this version.
        RCT before{};
        if (c.rewritten) {
            // Must be read before the migration. The expected text is built from this reading and
            // not from the literals above, because how the four numbers are read depends on the
            // version.
            ASSERT_EQ(GetRctRes("window_trace", &before), 0);
        }
        app_migrate_rectangles();
        const char *rect = GetRes("window_trace.rectangle");
        // A missing setting and an empty one both count as not rewritten.
        EXPECT_EQ(rect != nullptr && *rect, c.rewritten) << (c.version ? c.version : "none");
        if (c.rewritten) {
            // The stored order is left, top, right, bottom. Numbers read exactly as stored above
            // would give "(50,100,600,400)".
            std::string want = "(" + std::to_string(before.left) + "," + std::to_string(before.top) + "," +
                               std::to_string(before.right) + "," + std::to_string(before.bottom) + ")";
            EXPECT_EQ(std::string(rect), want);
            // Read once more, now from the single setting and under version 1.3. The window must
            // come out where it was before.
            RCT after{};
            ASSERT_EQ(GetRctRes("window_trace", &after), 0);
            EXPECT_EQ(after.left, before.left);
            EXPECT_EQ(after.bottom, before.bottom);
        }
        // A kind with nothing stored stays without a setting.
        const char *other = GetRes("window_source.rectangle");
        EXPECT_TRUE(!other || !*other);
        // Only the last row takes the first branch, and its version is "1.3" as well, so every row
        // ends at "1.3".
        EXPECT_STREQ(GetRes("ini_version"), c.version && !c.rewritten ? c.version : "1.3");
    }
}

TEST_F(App, MenuRequestsReachTheDispatcherWithTheirWindow) {
    WINDOW task = Task();
    RCT r{10, 10, 100, 100};
    WINDOW other = xvt_win_create(W_DOC, &r, "w", 0, nullptr, WSF_NONE, EM_ALL,
                                  [](WINDOW, EVENT *) -> long { return 0; }, 0);
    // The request names its window by the handle's value in decimal, so the test writes it the
    // same way.
    std::string otherId = std::to_string(reinterpret_cast<long>(other));
    struct Case {
        const char *value;
        const char *windowId;  // null: not set
        bool called;
        WINDOW win;
        // For the last row 66729 - 65536 = 1193, the same command as in the first. The three rows
        // expecting no call lack the "#" or have no number after it.
        int id;
    } cases[] = {
        {"#1193", nullptr, true, task, 1193},
        {"#1193", "0", true, task, 1193},
        {"#1193", otherId.c_str(), true, other, 1193},
        {"1193", nullptr, false, nullptr, 0},
        {"#", nullptr, false, nullptr, 0},
        {"#abc", nullptr, false, nullptr, 0},
        // The id is taken as 16 bits.
        {"#66729", nullptr, true, task, 1193},
    };
    // One key on and one off, so that swapped arguments would show.
    vr_set("gui.keys.shift", "#t");
    vr_set("gui.keys.control", "#f");
    for (const Case &c : cases) {
        vCalls.clear();
        // An unset id and "0" both mean the task window. Another value is taken as the handle of
        // the window the request is for.
        if (c.windowId)
            vr_set("gui.request.xvt-window-id", c.windowId);
        else
            vr_delete_name("gui.request.xvt-window-id");
        Hear(app_gui_menu_listener, c.value);
        ASSERT_EQ(vCalls.size(), c.called ? 1u : 0u) << c.value;
        // Nothing was logged for these rows, so reading entry 0 below would run past the end of
        // the vector.
        if (!c.called)
            continue;
        EXPECT_EQ(vCalls[0].win, c.win) << c.value;
        EXPECT_EQ(vCalls[0].id, c.id) << c.value;
        EXPECT_EQ(vCalls[0].shift, 1);
        EXPECT_EQ(vCalls[0].control, 0);
    }
    xvt_vobj_destroy(other);
}

// Only a request starting with "toolbar." is passed on, with the prefix cut off: "toolbar.#304"
// arrives as "#304". The bare word "toolbar" has nothing after it and is dropped, as "quit" is.
TEST_F(App, ToolbarRequestsReachTheToolbarDispatcherOthersDoNot) {
    Hear(app_gui_request_listener, "toolbar.#304");
    Hear(app_gui_request_listener, "quit");
    Hear(app_gui_request_listener, "toolbar");
    ASSERT_EQ(vCalls.size(), 1u);
    EXPECT_EQ(vCalls[0].text, "#304");
    EXPECT_EQ(vCalls[0].win, Task());
}

// The error must be caught inside each listener. If it escaped the first one, the second request
// would never be made and the counts of two would fail.
TEST_F(App, AUserErrorInADispatchedCommandEndsOnlyThatCommand) {
    vMenuErrs = true;
    Hear(app_gui_menu_listener, "#1171");
    // A popup item's value is the bare number without "#", and its window comes as the listener's
    // data argument and not from a variable.
    Hear(app_popup_item_listener, "1171", Task());
    EXPECT_EQ(vCalls.size(), 2u);
    EXPECT_EQ(vErrors.size(), 2u);
}

// Only the text "#t" counts as a pressed key. "true" gives 0, and so does a name that is not set.
TEST_F(App, APopupItemGoesToTheDispatcherWithExactlyTrueKeys) {
    struct Case {
        const char *shift, *control;
        int wantShift, wantControl;
    } cases[] = {{"#t", "#t", 1, 1}, {"#f", "true", 0, 0}, {nullptr, "#t", 0, 1}};
    for (const Case &c : cases) {
        vCalls.clear();
        if (c.shift)
            vr_set("gui.keys.shift", c.shift);
        else
            vr_delete_name("gui.keys.shift");
        vr_set("gui.keys.control", c.control);
        Hear(app_popup_item_listener, "1247", Task());
        ASSERT_EQ(vCalls.size(), 1u);
        EXPECT_EQ(vCalls[0].id, 1247);
        EXPECT_EQ(vCalls[0].win, Task());
        EXPECT_EQ(vCalls[0].shift, c.wantShift) << (c.shift ? c.shift : "none");
        EXPECT_EQ(vCalls[0].control, c.wantControl) << c.control;
    }
}

// Every command item of the tree by id: enabled or not.
void Items(popup_t *p, std::map<int, bool> *out) {
    // Walks the submenus recursively into the one map. If an id occurs twice, the item visited
    // last decides its entry.
    for (int i = 0; i < (int)vct_size(p->items); i++) {
        popup_item_t *it = (popup_item_t *)vct_get(p->items, (unsigned)i);
        // Items of other kinds are passed over, so they play no part in the comparison of ids.
        if (it->kind == POPUP_COMMAND)
            (*out)[it->id] = (it->flags & POPUP_ENABLED) != 0;
        else if (it->kind == POPUP_SUBMENU)
            Items(it->submenu, out);
    }
}

TEST_F(App, WhileACommandRunsThePopupGreysExactlyTheIdleItems) {
    // The ids that must stay enabled while a command runs. Every other command in the tree must be
    // grey, so a new item that works during a command has to be added here.
    const std::vector<int> always = {1237, 1245, 1241, 3050, 3051, 3053, 3054, 3055, 3056};
    // The enabled flags are settled while the popup is built, so the busy state is needed only
    // around that call. It is lifted before the first assertion, so that a failure cannot leave
    // the interpreter busy for later tests.
    SetCmdInterpreterBusy();
    popup_t *busy = app_make_taskwin_popup();
    SetCmdInterpreterRdy();
    ASSERT_NE(busy, nullptr);
    std::map<int, bool> items;
    Items(busy, &items);
    popup_delete(busy);
    for (const auto &[id, enabled] : items) {
        bool stays = std::find(always.begin(), always.end(), id) != always.end();
        EXPECT_EQ(enabled, stays) << id;
    }
    // The loop above sees only items that exist. This one catches an id that has vanished from the
    // tree.
    for (int id : always)
        EXPECT_TRUE(items.count(id)) << id;

    // Idle, the items that need nothing else come back.
    popup_t *idle = app_make_taskwin_popup();
    std::map<int, bool> now;
    Items(idle, &now);
    popup_delete(idle);
    // Looking up an absent id with [] inserts false, so an item missing from the tree fails here
    // just like a grey one.
    for (int id : {1249, 1293, 1263, 1225, 1250})
        EXPECT_TRUE(now[id]) << id;
}

TEST_F(App, ACancelledQuitVetoesAndChangesNothingElse) {
    int state = qpk_state;
    // Starts as "#t" so that the "#f" below proves the listener wrote the veto.
    vr_set("gui.quit-ok", "#t");
    Hear(app_gui_event_listener, "quit-request");
    ASSERT_EQ(vCalls.size(), 1u);
    EXPECT_EQ(vCalls[0].id, 151);
    EXPECT_EQ(vCalls[0].shift, 1);  // the exit form
    EXPECT_STREQ(str(vr_get("gui.quit-ok")), "#f");
    EXPECT_EQ(qpk_state, state);
    // Other events are no quit.
    vCalls.clear();
    Hear(app_gui_event_listener, "task-window-resize");
    EXPECT_TRUE(vCalls.empty());
}

// The note is added only when both conditions hold: the message is fatal and its id is 57010.
// Either one alone gives no note.
TEST_F(App, TheToolkitErrorHookTakesAllButFatalMessages) {
    const std::string note = "\nNote: Possible video-card color depth problem of the display\n"
                             "      (e.g. 15 and 16 bit color configurations are not supported,\n"
                             "       only 8 bit and true color configurations are supported)\n";
    struct Case {
        int severity;
        unsigned long id;
        bool noted;
    } cases[] = {{SEV_FATAL, 57010, true}, {SEV_FATAL, 57001, false}, {SEV_ERROR, 57010, false},
                 {SEV_WARNING, 1, false}};
    xvt_errmsg_push_handler(app_xvt_error_hook, nullptr);
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        // A message the hook takes leaves stderr empty. For a fatal one there must be more than
        // the note alone, since the toolkit's own text follows.
        xvt_errmsg_report(c.severity, c.id, "m");
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find(note) != std::string::npos, c.noted) << c.severity << " " << c.id << ": " << err;
        // A fatal message is left to the toolkit, which says it itself.
        EXPECT_EQ(err.size() > (c.noted ? note.size() : 0), c.severity == SEV_FATAL) << err;
    }
    // The handlers form a stack, so the hook must come off again or it would take the messages of
    // later tests.
    xvt_errmsg_pop_handler();
}

// Codes 1 to 6 have their own texts, and a code on either side of that range, such as 0 or 7,
// gives "unknown error". In the row for code 5 the path must come out letter for letter, so it
// cannot have been used as a format.
TEST_F(App, OptionFileErrorsHaveTheirTextsAndPathsAreNoFormats) {
    struct Case {
        int code;
        const char *path, *text;
    } cases[] = {
        {1, "a.opt", "error for file \"a.opt\""},
        {2, "a.opt", "missing terminating quote"},
        {3, nullptr, "not enough memory available"},
        {4, nullptr, "option -f used without file"},
        {5, "%s%n", "error while reading file \"%s%n\""},
        {6, "a.opt", "maximum nesting pf command files reached"},
        {0, "a.opt", "unknown error"},
        {7, "a.opt", "unknown error"},
    };
    char buf[300];
    for (const Case &c : cases)
        EXPECT_STREQ(app_option_file_error_text(c.code, c.path, buf, sizeof buf), c.text) << c.code;
    // A path longer than the buffer. The text stops at 255 characters although buf has room for
    // 299, so the limit is the function's own and not the buffer's.
    std::string longPath(400, 'p');
    EXPECT_EQ(std::strlen(app_option_file_error_text(1, longPath.c_str(), buf, sizeof buf)), 255u);
}

}  // namespace

namespace {

// What the start had done when it opened the command window.
struct AtOpen {
    // The defaults are the opposite of what the test expects, so an open call that never happens
    // fails the checks.
    bool opened = false;
    int state = -1;
    bool taskVisible = true;
    std::string version;
    bool watchdog = false;
} vAtOpen;

// Runs in the middle of the start, in place of opening the command window, and notes how far the
// start has come.
long OpenCommandWindow(void *) {
    vAtOpen.opened = true;
    vAtOpen.state = qpk_state;
    vAtOpen.taskVisible = xvt_vobj_is_visible(Task());
    const char *v = GetRes("ini_version");
    vAtOpen.version = v ? v : "";
    // Looking for the watchdog removes it from the queue, so it is armed again right after with
    // the same five seconds and the start goes on as it would have.
    vAtOpen.watchdog = timer_kill_first_with_handler(app_timeout_expired);
    if (vAtOpen.watchdog)
        timer_call(app_timeout_ms(5), 0, app_timeout_expired, nullptr);
    return 0;  // no window: the start goes on without waiting
}

TEST_F(App, TheStartRunsItsStepsInOrderAroundTheCommandWindow) {
    InvokeRow *row = invoke_row(513);
    ASSERT_NE(row, nullptr);
    // Hides the fixture's member of the same name: here it is the table row, put back right after
    // the start.
    InvokeRow saved = *row;
    row->open = OpenCommandWindow;
    SetRes("#timeout", "5");
    SetRes("ini_version", "1.1");
    SetRes("#target_dependent_module", TDP56K_MODULE);
    // Static because glob_argv still points at these after the test has returned.
    static char arg0[] = "qpk";
    static char *argv[] = {arg0, nullptr};
    glob_argc = 1;
    glob_argv = argv;
    int state = qpk_state;
    // The state goes from 0 to 1 before the command window opens and to 2 when the start is done.
    // The callback sees the 1, the checks at the end the 2.
    qpk_state = 0;
    // Shown first, so that finding it hidden in the callback means the start hid it.
    xvt_vobj_set_visible(Task(), true);
    vAtOpen = AtOpen{};
    Hear(app_gui_event_listener, "start");
    *row = saved;
    EXPECT_TRUE(vAtOpen.opened);
    EXPECT_EQ(vAtOpen.state, 1);
    EXPECT_FALSE(vAtOpen.taskVisible);
    EXPECT_EQ(vAtOpen.version, "1.3");
    EXPECT_TRUE(vAtOpen.watchdog);
    EXPECT_EQ(qpk_state, 2);
    qpk_state = state;
    notify_set_exit(0);
    notify_set_visible(1);
}

}  // namespace
