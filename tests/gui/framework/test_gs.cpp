// The GUI start and the framework's requests on the recording back end: the
// entry's presets, the start record, the task window's events turned into
// announcements, the quit steps with their veto (death tests for the ends of
// the process) and the request listener's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gui/framework/gs.h"
#include "gui/framework/vr.h"
#include "gui/framework/wd.h"
#include "gui/framework/wf.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvt_toolbar.h"

namespace {

using Lines = std::vector<std::string>;

// Filled by Hear and shared by the tests of the fixture. SetUp empties it, and a test that looks
// at several cases clears it again before each one.
Lines heard;

// A listener is called with a null value when its variable goes away. Such a call leaves no entry,
// so clearing the variables does not show up in heard.
void Hear(const char *name, str_t *value, void *) {
    if (value)
        heard.push_back(std::string(name) + "=" + str(value));
}

// Records what the application would hear of the framework's traffic.
void HearAnnouncements() {
    for (const char *name : {"gui.event", "gui.request"})
        vr_listen(name, Hear, nullptr);
}

long Plain(WINDOW, EVENT *) { return 0; }

WINDOW Task() { return xvt_be_task_window(); }

long Deliver(WINDOW win, EVENT ev) { return gs_task_window_handler(win, &ev); }

EVENT Event(int type) {
    EVENT ev{};
    ev.type = type;
    return ev;
}

// An absent variable reads as "(none)", which lets a test tell a variable that was not set from
// one that was set to something.
std::string Value(const char *name) {
    str_t *value = vr_get(name);
    return value ? str(value) : "(none)";
}

class GsTest : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(false);
        vr_delete("");
        heard.clear();
        // Most tests skip gs_start, so the handler is put on the task window by hand. Deliver
        // calls the handler directly and does not depend on this, but events the back end itself
        // sends to the task window do.
        Task()->handler = gs_task_window_handler;
    }
    void TearDown() override {
        vr_delete("");
        xvt_test_reset(false);
    }
};

// --- The entry and the start -------------------------------------------------------

TEST_F(GsTest, EntryPresetsTheFrameworksVariables) {
    // The argument vector is the same in both cases, so the name must depend on the count: with
    // argc 0 the handler of the entry may not use argv[0], although it is there.
    struct Case {
        int argc;
        const char *appName;
    } cases[] = {{1, "qpk"}, {0, "(none)"}};
    for (const Case &c : cases) {
        // Without this the name set in the round with argc 1 would still be there in the round
        // with argc 0, which expects none.
        vr_delete("");
        char prog[] = "qpk";
        char *argv[] = {prog, nullptr};
        gs_init(c.argc, argv);
        SCOPED_TRACE(c.argc);
        EXPECT_EQ(Value("gui.application-name"), c.appName);
        EXPECT_EQ(Value("gui.toolkit"), "xvt");
        EXPECT_EQ(Value("gui.toolkit.version"), "4.58");
        EXPECT_EQ(Value("gui.window-system"), "motif");
        EXPECT_EQ(Value("gui.task-window"), "#f");
        EXPECT_EQ(Value("gui.task-window.menubar"), "#100");
    }
}

// The services the task window starts at its creation stay for the process
// (the progress animation timer is queued once per process), so the tests
// that create it run in a child, which reports what it saw on one line.
std::string RegexQuoted(const std::string &text) {
    // EXPECT_EXIT matches the child's error output against a regular expression, so a literal
    // report has to be escaped first. "gui.event" becomes "gui\.event"; unescaped, its dot would
    // match any character.
    std::string out;
    for (char c : text) {
        if (std::strchr("\\^$.|?*+()[]{}", c))
            out += '\\';
        out += c;
    }
    return out;
}

// The report is evaluated in the child that EXPECT_EXIT starts, so whatever it changes is gone for
// the parent. The pattern may match anywhere in the output; the angle brackets tie it to both ends
// of the report, so extra text before or after the expected words fails. std::_Exit skips exit
// handlers and static destructors, and the report is not lost because stderr is not buffered.
#define EXPECT_IN_CHILD(report, expected)                                                      \
    EXPECT_EXIT(                                                                               \
        {                                                                                      \
            std::string seen = (report);                                                       \
            std::fprintf(stderr, "<%s>\n", seen.c_str());                                      \
            std::_Exit(0);                                                                     \
        },                                                                                     \
        testing::ExitedWithCode(0), RegexQuoted(std::string("<") + (expected) + ">"))

std::string Joined(const Lines &lines) {
    std::string out;
    for (const std::string &l : lines)
        out += (out.empty() ? "" : ",") + l;
    return out;
}

struct StartCase {
    const char *menubar;  // null: left as preset
    const char *title;    // null: not set
    const char *expected;
};

// The order matters: gs_init presets the menu bar to "#100", then the case puts its own values
// over the presets, and gs_start hands the result to the toolkit. The listeners must be in place
// before gs_start, or the start announcement would go unheard.
std::string StartWith(const StartCase &c) {
    char prog[] = "qpk";
    char *argv[] = {prog, nullptr};
    gs_init(1, argv);
    if (c.menubar)
        vr_set("gui.task-window.menubar", c.menubar);
    if (c.title)
        vr_set("gui.task-window.title", c.title);
    HearAnnouncements();
    gs_start(1, argv);  // the recording loop ends when nothing is left to do
    char title[80];
    char line[300];
    // The application shows the task window when it is ready.
    std::snprintf(line, sizeof line, "menu bar %d, title %s, heard %s, visible %d, 13004 %ld, no display %d",
                  Task()->menuBar, xvt_vobj_get_title(Task(), title, sizeof title), Joined(heard).c_str(),
                  (int)xvt_vobj_is_visible(Task()), xvt_vobj_get_attr(NULL_WIN, ATTR_X_MOTIF_13004),
                  (int)gs_no_display());
    return line;
}

TEST_F(GsTest, StartHandsTheVariablesToTheToolkitAndAnnouncesStart) {
    StartCase cases[] = {
        {nullptr, nullptr, "menu bar 100, title VNGUI, heard gui.event=start, visible 0, 13004 1, no display 0"},
        {"#1052", "Quorvex", "menu bar 1052, title Quorvex, heard gui.event=start, visible 0, 13004 1, no display 0"},
        // Without '#' no id is read.
        {"1052", "T", "menu bar 0, title T, heard gui.event=start, visible 0, 13004 1, no display 0"},
    };
    for (const StartCase &c : cases) {
        // Each case starts in a child of its own, so gs_start runs once per process and the
        // variables set by one case do not reach the next.
        SCOPED_TRACE(c.expected);
        EXPECT_IN_CHILD(StartWith(c), c.expected);
    }
}

// --- The task window's events ----------------------------------------------------

TEST_F(GsTest, TaskWindowEventsBecomeForcedAnnouncements) {
    // Deliver passes this window to the same handler as the task window, so the silence expected
    // for its E_SIZE shows that the handler looks at which window the event is for.
    WINDOW other = xvt_win_create(W_DOC, "other", NULL_WIN, Plain, 0);
    ASSERT_TRUE(other);
    struct Case {
        const char *what;
        WINDOW win;
        EVENT ev;
        Lines heard;  // twice: forced sets repeat
    } cases[] = {
        {"size of the task window", Task(), Event(E_SIZE),
         {"gui.event=task-window-resize", "gui.event=task-window-resize"}},
        {"size of another window", other, Event(E_SIZE), {}},
        {"close", Task(), Event(E_CLOSE), {"gui.request=quit", "gui.request=quit"}},
        {"focus", Task(), Event(E_FOCUS), {}},
        {"user event not from the toolbar", Task(), Event(E_USER), {}},
    };
    HearAnnouncements();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        EXPECT_EQ(Deliver(c.win, c.ev), 0);
        EXPECT_EQ(Deliver(c.win, c.ev), 0);
        EXPECT_EQ(heard, c.heard);
    }
}

// Serves as a recognisable address: CreateThenDestroy compares the installed hook with it to see
// who owns the hook at each step.
bool OwnHook(void *) { return true; }

// The own hook goes in before E_CREATE, so that the handler has something to replace and later to
// put back. Each check adds its words only when it holds, so a step that fails shows up as a
// shorter report.
std::string CreateThenDestroy() {
    xvt_vobj_set_attr(NULL_WIN, ATTR_EVENT_HOOK, (long)OwnHook);
    HearAnnouncements();
    Deliver(Task(), Event(E_CREATE));
    bool hooked = xvt_vobj_get_attr(NULL_WIN, ATTR_EVENT_HOOK) != (long)OwnHook;
    Deliver(Task(), Event(E_DESTROY));
    bool back = xvt_vobj_get_attr(NULL_WIN, ATTR_EVENT_HOOK) == (long)OwnHook;
    return Joined(heard) + (hooked ? ", tooltips hooked in" : "") + (back ? ", own hook back" : "");
}

TEST_F(GsTest, CreateStartsTheServicesAndDestroyGivesTheEventHookBack) {
    EXPECT_IN_CHILD(CreateThenDestroy(), "gui.event=start,gui.event=kill, tooltips hooked in, own hook back");
}

// The event carries just a pointer to the press record, so the record must live until Deliver has
// returned. The callers keep it on their stack for that long.
EVENT Press(TOOLBAR_EVENT *press) {
    EVENT ev = Event(E_USER);
    ev.v.user.id = 900;
    ev.v.user.ptr = press;
    return ev;
}

TEST_F(GsTest, ToolbarPressesBecomeRequestsNamingTheButtonAndTheWindow) {
    RCT r{0, 0, 20, 60};
    std::string longTitle(150, 'x');
    const char *toggleLabels[] = {"#386"};
    struct Case {
        const char *what;
        WINDOW ctl;
        const char *request;
    } cases[] = {
        {"push button", xvt_ctl_create(WC_PUSHBUTTON, &r, "Step", Task(), 0, 0, 1), "toolbar.Step"},
        {"check box", xvt_ctl_create(WC_CHECKBOX, &r, "Animate", Task(), 0, 0, 2), "toolbar.Animate"},
        {"static text", xvt_ctl_create(WC_TEXT, &r, "Go", Task(), 0, 0, 3), "toolbar.Go"},
        {"toggle button", toglbutn_create(4, &r, toggleLabels, 1, Task(), 0, 0, nullptr), "toolbar.#386"},
        {"title cut at 100", xvt_ctl_create(WC_PUSHBUTTON, &r, longTitle.c_str(), Task(), 0, 0, 5),
         nullptr},
    };
    // The limit counts the title alone, not the "toolbar." in front of it: the 150 letters are cut
    // to 100 and the whole request is 108 characters long. A case with a null request is compared
    // with this string.
    std::string cut = "toolbar." + std::string(100, 'x');
    HearAnnouncements();
    char id[32];
    // The variable holds the window's handle as decimal text, so the expected value is formatted
    // the same way.
    std::snprintf(id, sizeof id, "%ld", (long)Task());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.ctl);
        heard.clear();
        // Removed before each case, since the value is the same for all of them and one left by an
        // earlier press would satisfy the check below.
        vr_delete("gui.request.xvt-window-id");
        TOOLBAR_EVENT press{1, c.ctl, 0};
        Deliver(Task(), Press(&press));
        Deliver(Task(), Press(&press));
        std::string request = std::string("gui.request=") + (c.request ? c.request : cut.c_str());
        EXPECT_EQ(heard, (Lines{request, request}));
        EXPECT_EQ(Value("gui.request.xvt-window-id"), id);
    }
    // A press without its record or without a control says nothing.
    heard.clear();
    TOOLBAR_EVENT none{1, NULL_WIN, 0};
    Deliver(Task(), Press(nullptr));
    Deliver(Task(), Press(&none));
    EXPECT_TRUE(heard.empty());
}

// --- Quitting -------------------------------------------------------------------

// How a quit is asked for.
enum Route { kRequest, kRequestCapitals, kRequestTaskWindow, kToolkitQuery };

// The first two routes go through a variable and the listener that hears it, the third calls that
// listener directly, and the last comes from the toolkit without a request variable. The capitals
// route also carries blanks, a tab and a newline, so case and surrounding white space must not
// matter.
void AskQuit(Route route) {
    switch (route) {
    case kRequest:
        vr_setf("gui.request", "quit");
        break;
    case kRequestCapitals:
        vr_setf("gui.request", " \t QUIT\n");
        break;
    case kRequestTaskWindow: {
        // The registration a window built from a definition makes, with
        // the task window as its window.
        str_t *line = str_newset("quit");
        // The listener's third argument is the window it was registered for; here it is the task
        // window, which makes "quit" count. The string stays the caller's and is deleted after the
        // call.
        gr_listen_request("request", line, Task());
        str_delete(line);
        break;
    }
    case kToolkitQuery:
        xvt_be_quit_query();
        break;
    }
}

// kLeave keeps the "#t" that the framework puts into gui.quit-ok before asking, and kRefuse turns
// it into "#f". Deleting the variable is no refusal: the process still ends.
enum Answer { kLeave, kRefuse, kDeleteTheAnswer };
// The listener is registered without data, so the answer reaches it through this variable. Prepare
// sets it before a quit is asked for.
Answer answer;

void QuitListener(const char *, str_t *value, void *) {
    if (!value || std::strcmp(str(value), "quit-request") != 0)
        return;
    // Printed before the answer is given, so the text shows the value the framework had set by
    // itself. The parent test matches this line in the child's error output.
    std::fprintf(stderr, "quit-request with gui.quit-ok %s\n", Value("gui.quit-ok").c_str());
    if (answer == kRefuse)
        vr_setf("gui.quit-ok", "#f");
    else if (answer == kDeleteTheAnswer)
        vr_delete("gui.quit-ok");
}

// gs_init comes first because the request routes need the listening it sets up. QuitListener is
// added afterwards and answers from then on.
void Prepare(Answer a) {
    char prog[] = "qpk";
    char *argv[] = {prog, nullptr};
    gs_init(1, argv);
    answer = a;
    vr_listen("gui.event", QuitListener, nullptr);
}

TEST_F(GsTest, QuitEndsTheProcessWithStatusZeroUnlessRefused) {
    struct Case {
        Route route;
        Answer answer;
    } ends[] = {
        {kRequest, kLeave}, {kRequestCapitals, kLeave}, {kRequestTaskWindow, kLeave}, {kToolkitQuery, kLeave},
        {kRequest, kDeleteTheAnswer}, {kToolkitQuery, kDeleteTheAnswer},
    };
    for (const Case &c : ends) {
        SCOPED_TRACE(testing::Message() << "route " << c.route << " answer " << c.answer);
        // Status 3 is reached when AskQuit returns, so status 0 means that the process ended
        // inside it. The expected text adds that the listener was asked first and found "#t" in
        // gui.quit-ok.
        EXPECT_EXIT(
            {
                Prepare(c.answer);
                AskQuit(c.route);
                std::fprintf(stderr, "still running\n");
                std::_Exit(3);
            },
            testing::ExitedWithCode(0), "quit-request with gui.quit-ok #t\n");
    }
}

// Runs in the test program itself and not in a child: if the veto were ignored, the whole program
// would end here.
TEST_F(GsTest, AListenerRefusingTheQuitKeepsTheProgramRunning) {
    for (Route route : {kRequest, kRequestCapitals, kToolkitQuery}) {
        SCOPED_TRACE(route);
        vr_delete("");
        Prepare(kRefuse);
        HearAnnouncements();
        heard.clear();
        AskQuit(route);
        // Searched for and not compared as a whole list, because the two request routes also leave
        // their own gui.request entry in heard, while the toolkit's query does not.
        EXPECT_NE(std::find(heard.begin(), heard.end(), "gui.event=quit-request"), heard.end());
        EXPECT_EQ(Value("gui.quit-ok"), "#f");
    }
}

TEST_F(GsTest, QuitToTheRegistrationOfAnotherWindowDoesNothing) {
    WINDOW other = xvt_win_create(W_DOC, "other", NULL_WIN, Plain, 0);
    char prog[] = "qpk";
    char *argv[] = {prog, nullptr};
    gs_init(1, argv);
    HearAnnouncements();
    str_t *line = str_newset("quit");
    gr_listen_request("request", line, other);
    str_delete(line);
    EXPECT_TRUE(heard.empty());
    // The quit steps set gui.quit-ok before they ask, so its absence shows that they were not
    // begun at all.
    EXPECT_EQ(Value("gui.quit-ok"), "(none)");
}

// With v.query false the toolkit no longer asks but tells. The handler must then end the process
// with status 0; returning from Deliver would lead to status 3.
TEST_F(GsTest, ToolkitQuitTellingDestroysTheApplication) {
    EXPECT_EXIT(
        {
            EVENT ev = Event(E_QUIT);
            ev.v.query = false;
            Deliver(Task(), ev);
            std::_Exit(3);
        },
        testing::ExitedWithCode(0), "");
}

// --- The request listener's other words -------------------------------------------

struct Listening {
    WINDOW a, b;
};

// Two windows listening on "request" as windows built from definitions do,
// after the entry's steps.
Listening TwoListeningWindows() {
    char prog[] = "qpk";
    char *argv[] = {prog, nullptr};
    gs_init(1, argv);
    Listening l{xvt_win_create(W_DOC, "A", NULL_WIN, Plain, 0), xvt_win_create(W_DOC, "B", NULL_WIN, Plain, 0)};
    // The same function is registered twice on one name and the data tells the two apart: each
    // registration passes its own window to gr_listen_request.
    vr_listen("request", gr_listen_request, l.a);
    vr_listen("request", gr_listen_request, l.b);
    return l;
}

TEST_F(GsTest, HideAndShowActOnEveryListeningWindow) {
    Listening l = TwoListeningWindows();
    ASSERT_TRUE(l.a && l.b);
    // A new window starts hidden here, so "show" comes first and has something to change. "hide"
    // follows with a tab, capitals and a trailing blank around the same word.
    vr_setf("request", "show");
    EXPECT_TRUE(xvt_vobj_is_visible(l.a));
    EXPECT_TRUE(xvt_vobj_is_visible(l.b));
    vr_setf("request", "\tHIDE ");
    EXPECT_FALSE(xvt_vobj_is_visible(l.a));
    EXPECT_FALSE(xvt_vobj_is_visible(l.b));
    // The registration without a window has none to act on.
    vr_setf("gui.request", "show");
    EXPECT_FALSE(xvt_vobj_is_visible(l.a));
    EXPECT_FALSE(xvt_vobj_is_visible(l.b));
}

// Between the two windows' listeners: what the store held after the first.
wd_def_t *seenBetween;
// Takes a reference, so that the definition stays alive even if a later parse replaces it in the
// store. Without it a replacement could be placed at the same address and the comparison of
// pointers would not notice.
void SeeDefinition(const char *, str_t *value, void *) {
    seenBetween = value ? wd_ref(wd_get("gs-probe")) : nullptr;
}

TEST_F(GsTest, DefineIsParsedOncePerSetWhateverTheNumberOfWindows) {
    char prog[] = "qpk";
    char *argv[] = {prog, nullptr};
    gs_init(1, argv);
    WINDOW a = xvt_win_create(W_DOC, "A", NULL_WIN, Plain, 0);
    WINDOW b = xvt_win_create(W_DOC, "B", NULL_WIN, Plain, 0);
    // The test depends on this order of registration: the first window's listener defines,
    // SeeDefinition looks at the store, and the second window's listener must then leave it alone.
    vr_listen("request", gr_listen_request, a);
    vr_listen("request", SeeDefinition, nullptr);
    vr_listen("request", gr_listen_request, b);
    // The second round sets the same text again, so a second parse must be prevented for a later
    // set too and not just for the first.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        // Reset so that a round in which SeeDefinition is not called cannot pass with the pointer
        // of the round before.
        seenBetween = nullptr;
        vr_setf("request", "define gs-probe = window [ title 'Probe' ]");
        ASSERT_TRUE(seenBetween) << "the first window's listener defines it";
        // A second parse would have replaced the definition in the store.
        EXPECT_EQ(wd_get("gs-probe"), seenBetween);
        wd_unref(seenBetween);
    }
    // The text after the word reaches the parser whole, and the value is
    // left as it was.
    EXPECT_EQ(Value("request"), "define gs-probe = window [ title 'Probe' ]");
}

TEST_F(GsTest, OpenMakesOneWindowPerSetAndStoresItsPrefix) {
    Listening l = TwoListeningWindows();
    ASSERT_EQ(wd_define("gs-open = window [ title 'Opened' ]"), 1);
    // Opening the definition directly shows that it yields a window, so a failure further down
    // points at the request and not at the definition.
    WINDOW probe = wf_new("gs-open", nullptr, nullptr, nullptr, 0);
    ASSERT_NE(probe, nullptr);
    xvt_vobj_destroy(probe);
    vr_setf("request", "open gs-open as ~made");
    std::vector<WINDOW> opened;
    for (WINDOW w : xvt_be_windows()) {
        char title[80];
        // The probe had the same title, and a destroyed window may still be listed, marked dead;
        // it must not be counted.
        if (!w->dead && std::strncmp(xvt_vobj_get_title(w, title, sizeof title), "Opened", 6) == 0)
            opened.push_back(w);
    }
    // Both A and B hear the request, yet one window is made for the set and not one for each
    // listener.
    EXPECT_EQ(opened.size(), 1u);
    // "~made" is relative to the listener's window; A and B have no
    // record, so the name is global.
    EXPECT_EQ(Value("made").rfind("gui.window.Opened", 0), 0u);
    for (WINDOW w : opened)
        xvt_vobj_destroy(w);
    (void)l;
}

TEST_F(GsTest, MalformedOrForeignRequestsDoNothing) {
    Listening l = TwoListeningWindows();
    // One window is shown and the other stays hidden, so a line wrongly taken for "show" or for
    // "hide" would change one of the two.
    xvt_vobj_set_visible(l.a, true);
    HearAnnouncements();
    // Several lines are near misses of real words: "quitx", "hide-all" and "showy" begin with one,
    // "qui" stops short of one. A word must match whole. The others lack their argument or name a
    // definition that is not stored.
    const char *lines[] = {
        "", "   \t\n", "open", "open   ", "open no-such-definition x ~v", "qui", "quitx", "hide-all",
        "toolbar.Step", "define", "showy",
    };
    for (const char *line : lines) {
        SCOPED_TRACE(line);
        heard.clear();
        // Each line goes to the windows' listeners and to the one without a window.
        // HearAnnouncements does not listen on "request", so just the second set is expected in
        // heard.
        vr_setf("request", line);
        vr_setf("gui.request", line);
        Lines expected;
        if (*line)  // an empty forced set is silent
            expected = {std::string("gui.request=") + line};
        EXPECT_EQ(heard, expected);
        EXPECT_TRUE(xvt_vobj_is_visible(l.a));
        EXPECT_FALSE(xvt_vobj_is_visible(l.b));
        // Had the unknown definition been opened, "~v" would have been stored as the global "v",
        // as A and B have no prefix.
        EXPECT_EQ(Value("v"), "(none)");
        EXPECT_EQ(Value("gui.quit-ok"), "(none)");
    }
    // A null value (the variable going) is no request either.
    gr_listen_request("gui.request", nullptr, nullptr);
    gr_listen_request("request", nullptr, l.a);
    EXPECT_TRUE(xvt_vobj_is_visible(l.a));
}

}  // namespace
