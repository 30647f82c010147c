// Window administration on the recording back end: the kinds' table and its
// agreement with the interpreter's no-GUI answers, the open-window list and
// its lookups, opening by kind through a scripted opener (waiting for the
// new window to report itself ready, and the ways that wait ends), user
// events to every window of a kind while a recipient closes another, and
// the busy pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cmd/shell_hooks.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/invoke.h"
#include "gui/shell/winadm.h"
#include "instrument/bgmode.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/error.h"
#include "support/ground.h"
#include "support/output.h"

// --- A scripted opener in place of the resource-id dispatcher ------------------------

namespace {
// While this is null, Scripted answers 0, which DisplayWindow takes as an opener that made no
// window. SetUp and TearDown both clear it, so a test that needs a window must set it.
long (*vOpener)(int rid, void *arg);
std::vector<std::pair<int, void *>> vInvoked;
}  // namespace

// The openers of the resource ids the kinds' table names, in the rows of
// the resource-id dispatcher, call the script.
long Scripted(int rid, void *arg) {
    // The call is recorded before the opener runs, so vInvoked also counts calls that give no
    // window.
    vInvoked.push_back({rid, arg});
    return vOpener ? vOpener(rid, arg) : 0;
}
// A table row holds a plain function pointer that gets only the argument, so each id needs a
// function of its own that carries the id as its template parameter.
template <int R> long Open(void *arg) { return Scripted(R, arg); }
const std::pair<int, long (*)(void *)> kScripted[] = {
    {503, Open<503>}, {509, Open<509>}, {510, Open<510>}, {511, Open<511>}, {512, Open<512>},
    {513, Open<513>}, {300, Open<300>}, {526, Open<526>}, {527, Open<527>}};
std::vector<InvokeRow> vSavedRows;

// Replaces the rows of the scripted ids and keeps a full copy of each one first. An id without a
// row is skipped and not saved, which is why RestoreInvoke can dereference invoke_row for every
// saved entry without a check.
void ScriptInvoke() {
    for (const auto &[rid, fn] : kScripted) {
        InvokeRow *row = invoke_row(rid);
        if (!row)
            continue;
        vSavedRows.push_back(*row);
        *row = InvokeRow{rid, fn, nullptr, nullptr, 0, 0};
    }
}
void RestoreInvoke() {
    for (const InvokeRow &saved : vSavedRows)
        *invoke_row(saved.rid) = saved;
    // Emptied so that the next test's ScriptInvoke saves into a fresh list.
    vSavedRows.clear();
}

namespace {

// User events the test windows act on.
enum { EV_READY = 901, EV_CLOSE_SELF = 902, EV_CLOSE_OTHER = 903, EV_NOTE = 904 };

// A test window: its kind, whether it reports itself ready when created,
// the window it closes on EV_CLOSE_OTHER and the user events it got.
struct Probe {
    int kind;
    bool readyOnCreate;
    // Only read on EV_CLOSE_OTHER, and checked for validity there, because the victim may have
    // been closed by then.
    WINDOW victim;
    std::vector<long> got;
};
// Filled on E_CREATE and erased on E_DESTROY, so its keys are the test windows still open.
// TearDown relies on this to find what a test left behind.
std::map<WINDOW, Probe *> vProbes;
std::vector<std::string> vMessages;
std::vector<std::string> vErrors;

// One handler serves every kind, because the probe travels as the window's data. The probe must
// outlive its window: E_DESTROY still reads its kind to take the window off the list.
long Handler(WINDOW win, EVENT *ev) {
    Probe *probe = reinterpret_cast<Probe *>(xvt_vobj_get_data(win));
    switch (ev->type) {
    case E_CREATE:
        vProbes[win] = probe;
        // Registration comes before the ready mark, since SetWindowToInitialized does nothing for
        // a window that is not in the open-window list.
        register_window(win, probe->kind, nullptr, 1);
        if (probe->readyOnCreate)
            SetWindowToInitialized(win);
        break;
    case E_DESTROY:
        register_window(win, probe->kind, nullptr, 0);
        vProbes.erase(win);
        break;
    case E_USER:
        // Noted before it is acted on, so that an event which closes this window is still
        // recorded. After the destroy calls below, the handler touches neither the window nor the
        // probe.
        probe->got.push_back(ev->v.user.id);
        if (ev->v.user.id == EV_READY)
            SetWindowToInitialized(win);
        else if (ev->v.user.id == EV_CLOSE_SELF)
            xvt_vobj_destroy(win);
        else if (ev->v.user.id == EV_CLOSE_OTHER && xvt_win_is_valid(probe->victim))
            xvt_vobj_destroy(probe->victim);
        break;
    default:
        break;
    }
    return 0;
}

void Message(int, const char *text) { vMessages.push_back(text); }
// Stands in for the user error output. It hands the text back unchanged, and the tests compare
// what was collected in vErrors.
const char *Error(const char *text, void *) {
    vErrors.push_back(text);
    return text;
}

class WinAdm : public ::testing::Test {
protected:
    // Owned by the fixture and deleted in TearDown only after the windows are closed. It holds
    // pointers, so growing the vector never moves a probe that a window already refers to.
    std::vector<Probe *> probes;
    int16_t savedWindows = 0;
    void (*savedPrint)(int, const char *) = nullptr;

    void SetUp() override {
        xvt_test_reset(false);
        vOpener = nullptr;
        vInvoked.clear();
        ScriptInvoke();
        vMessages.clear();
        vErrors.clear();
        savedWindows = vfWindows;
        vfWindows = 1;
        savedPrint = ground_hooks.print_window;
        ground_hooks.print_window = Message;
        print_uerror_hook = Error;
        // Long enough that a window with a queued ready event does not run into the limit. The
        // test of the timeout lowers it to 20, so TearDown sets it back too.
        winadm_wait_limit_ms = 10000;
    }
    void TearDown() override {
        // Closed through the toolkit, so that every window leaves the list.
        std::vector<WINDOW> open;
        // The handles are copied first because each destroy runs E_DESTROY in Handler, which
        // erases from vProbes and would invalidate an iterator over it.
        for (auto &s : vProbes)
            open.push_back(s.first);
        for (WINDOW w : open)
            if (xvt_win_is_valid(w))
                xvt_vobj_destroy(w);
        OpenWindowIter it;
        EXPECT_EQ(GetFirstOpenWindow(&it), nullptr) << "a window stayed in the open-window list";
        for (Probe *s : probes)
            delete s;
        vOpener = nullptr;
        RestoreInvoke();
        vfWindows = savedWindows;
        ground_hooks.print_window = savedPrint;
        print_uerror_hook = nullptr;
        vBgMode.inBackgroundMode = 0;
        shell_hooks = shell_hook_defaults;
        winadm_wait_limit_ms = 10000;
    }

    Probe *NewProbe(int kind, bool ready) {
        probes.push_back(new Probe{kind, ready, nullptr, {}});
        return probes.back();
    }
    // Opens a window of the given kind directly, without DisplayWindow or the opener. With ready
    // false the window is listed but stays uninitialized until it gets EV_READY.
    WINDOW Open(int kind, bool ready = true) {
        RCT r{10, 10, 110, 210};
        return xvt_win_create(W_DOC, &r, "test", 0, nullptr, WSF_NONE, EM_ALL, Handler,
                              (long)NewProbe(kind, ready));
    }
    static Probe *ProbeOf(WINDOW w) { return reinterpret_cast<Probe *>(xvt_vobj_get_data(w)); }
    // The ready flag is kept in the list node, so the list is walked to find it. A window that is
    // not listed also gives false.
    static bool Initialized(WINDOW w) {
        OpenWindowIter it;
        for (OpenWindowNode *n = GetFirstOpenWindow(&it); n; n = GetNextOpenWindow(&it))
            if (n->win == w)
                return n->fInitialized != 0;
        return false;
    }
};

// The GUI's answers about the kinds agree with the interpreter's no-GUI
// ones, which the desktop's save walks when no window is open.
TEST_F(WinAdm, KindsAgreeWithTheInterpretersAnswersForEveryId) {
    // The range starts below 0 and runs past 22, so refusals of invalid ids are compared as well
    // as answers for valid ones.
    for (int id = -1; id <= 24; id++) {
        char ours[WIN_SETTING_NAME_MAX], theirs[WIN_SETTING_NAME_MAX];
        WINDOW w1 = nullptr, w2 = nullptr;
        int o1 = 7, o2 = 7;
        int r1 = getWindowStatus(id, &w1, ours, &o1);
        int r2 = shell_hook_defaults.getWindowStatus(id, &w2, theirs, &o2);
        EXPECT_EQ(r1, r2) << id;
        EXPECT_STREQ(ours, theirs) << id;
        EXPECT_EQ(ValidAbstractWinId(id), shell_hook_defaults.ValidAbstractWinId(id)) << id;
        // Only valid ids go further: for an invalid one WinDefFAbstractWinId returns null, which
        // the rectName comparison would dereference.
        if (r1 == 0) {
            EXPECT_EQ(WinHasMultipleInstances(id), shell_hook_defaults.WinHasMultipleInstances(id)) << id;
            EXPECT_STREQ(WinDefFAbstractWinId(id)->rectName, ours) << id;
        }
    }
}

TEST_F(WinAdm, RowFlagsOfTheKindsThatDiffer) {
    struct Case {
        int id, rid, menuBar, cursorColors, maySuspend;
    } cases[] = {
        {0, 503, 1, 1, 1}, {1, 509, 0, 0, 1}, {5, 513, 1, 0, 1}, {6, 300, 0, 0, 1},
        {18, 312, 0, 0, 1}, {19, 525, 0, 1, 1}, {22, 526, 0, 1, 0},
    };
    // The id is printed with most checks because one loop covers all rows. Kind 22 is the one
    // listed here that refuses the busy pointer, and the busy pointer test depends on that.
    for (const Case &c : cases) {
        WinDef *row = WinDefFAbstractWinId(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->rid, c.rid) << c.id;
        EXPECT_EQ(row->parent, -1) << c.id;
        EXPECT_EQ(row->fMenuBar, c.menuBar) << c.id;
        EXPECT_EQ(WinUsesCursorColors(c.id), c.cursorColors) << c.id;
        EXPECT_EQ(MaySuspendMousePointer(c.id), c.maySuspend) << c.id;
    }
    EXPECT_TRUE(vMessages.empty());
}

TEST_F(WinAdm, StatusOfAnInvalidIdIsMinusOneWithClearedOutputs) {
    WINDOW w = Open(AWI_COMMAND);
    for (int id : {23, -1, 1000}) {
        // Each output starts with a value that differs from the cleared one, so the checks prove
        // that a refused id overwrites them.
        WINDOW out = w;
        char name[WIN_SETTING_NAME_MAX] = "junk";
        int fOpen = 1;
        EXPECT_EQ(getWindowStatus(id, &out, name, &fOpen), -1) << id;
        EXPECT_EQ(out, nullptr);
        EXPECT_STREQ(name, "");
        EXPECT_EQ(fOpen, 0);
    }
}

TEST_F(WinAdm, StatusOfTheCommandWindowBeforeAndAfterItOpens) {
    // A non-null placeholder shows that a valid kind with no open window answers 0 and still sets
    // the handle to null. Status 0 therefore means that the id is valid, and only fOpen tells
    // whether a window is open.
    WINDOW out = reinterpret_cast<WINDOW>(1);
    char name[WIN_SETTING_NAME_MAX] = "";
    int fOpen = 1;
    EXPECT_EQ(getWindowStatus(AWI_COMMAND, &out, name, &fOpen), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(fOpen, 0);
    EXPECT_STREQ(name, "window_command");
    WINDOW cmd = Open(AWI_COMMAND);
    // The name pointer may be null when the caller does not want the name.
    EXPECT_EQ(getWindowStatus(AWI_COMMAND, &out, nullptr, &fOpen), 0);
    EXPECT_EQ(out, cmd);
    EXPECT_EQ(fOpen, 1);
}

TEST_F(WinAdm, NewestWindowOfAKindUntilAnOlderOneIsMovedToTheTop) {
    WINDOW first = Open(AWI_REGISTER, true);
    WINDOW second = Open(AWI_REGISTER, false);
    WINDOW stack = Open(AWI_STACK);
    // New windows go to the head and the lookup takes the first match from there. The list is now
    // stack, second, first, so second is found; after the move it is first, stack, second.
    EXPECT_EQ(XvtWinHandleFAbstractWinId(AWI_REGISTER), second);
    MoveWindowToTopOfOpenWindowsList(first);
    EXPECT_EQ(XvtWinHandleFAbstractWinId(AWI_REGISTER), first);
    // Moved with its kind and flag, and only one node per window.
    EXPECT_EQ(AbstractWinIdFXvtWinHandle(first), AWI_REGISTER);
    // The two windows were opened with different ready flags so that a flag left behind by the
    // move, or mixed up between them, would show.
    EXPECT_TRUE(Initialized(first));
    EXPECT_FALSE(Initialized(second));
    int nodes = 0;
    OpenWindowIter it;
    std::vector<WINDOW> order;
    for (OpenWindowNode *n = GetFirstOpenWindow(&it); n; n = GetNextOpenWindow(&it), nodes++)
        order.push_back(n->win);
    EXPECT_EQ(order, (std::vector<WINDOW>{first, stack, second}));
    // A window not in the list and the head itself change nothing.
    MoveWindowToTopOfOpenWindowsList(reinterpret_cast<WINDOW>(8));
    MoveWindowToTopOfOpenWindowsList(first);
    EXPECT_EQ(GetFirstOpenWindow(&it)->win, first);
    EXPECT_EQ(GetNextOpenWindow(&it)->win, stack);
}

TEST_F(WinAdm, AClosedWindowHasNoKindAnyMore) {
    WINDOW w = Open(AWI_STACK);
    EXPECT_EQ(AbstractWinIdFXvtWinHandle(w), AWI_STACK);
    xvt_vobj_destroy(w);
    EXPECT_EQ(AbstractWinIdFXvtWinHandle(w), AWI_NONE);
    EXPECT_EQ(XvtWinHandleFAbstractWinId(AWI_STACK), nullptr);
    // Null and a closed handle both give AWI_NONE, so callers need not check the handle first.
    EXPECT_EQ(AbstractWinIdFXvtWinHandle(nullptr), AWI_NONE);
    // Marking a window that is not open does nothing.
    EXPECT_EQ(SetWindowToInitialized(w), w);
    EXPECT_EQ(WindowHasMenuBar(w), 0);
}

TEST_F(WinAdm, AnUnknownIdIsReportedAndDisplayingItIsAUserError) {
    EXPECT_EQ(WinDefFAbstractWinId(23), nullptr);
    EXPECT_EQ(WinHasMultipleInstances(40), 0);
    EXPECT_EQ(MaySuspendMousePointer(-2), 0);
    EXPECT_EQ(vMessages, (std::vector<std::string>{"Undefined abstract window id 23 in WinDefFAbstractWinId\n",
                                                   "Undefined abstract window id 40 in WinDefFAbstractWinId\n",
                                                   "Undefined abstract window id -2 in WinDefFAbstractWinId\n"}));
    vMessages.clear();
    // Stays 0 if DisplayWindow returns normally, so the comparison below also fails when no error
    // is thrown.
    int code = 0;
    try {
        RecoveryPoint rp;
        DisplayWindow(nullptr, 40);
    } catch (const QpkUnwind &u) {
        code = u.code;
    }
    EXPECT_EQ(code, UNWIND_USER_ERROR);
    EXPECT_EQ(vMessages, (std::vector<std::string>{"Undefined abstract window id 40 in WinDefFAbstractWinId\n"}));
    EXPECT_EQ(vErrors, (std::vector<std::string>{"Failed to start window (abstract window id=40)"}));
    // The id is refused before the resource-id dispatcher is reached, so no opener has run.
    EXPECT_TRUE(vInvoked.empty());
}

// A menu item array of one item.
MENU_ITEM *Menu(short tag, const char *text) {
    // The item with tag 0 ends the array. The array is local, so a copy is returned, and the
    // caller must release it with xvt_res_free_menu_tree.
    MENU_ITEM items[2] = {{tag, const_cast<char *>(text), 0, MF_ENABLED, nullptr}, {0, nullptr, 0, 0, nullptr}};
    return xvt_mem_menu_copy(items);
}

TEST_F(WinAdm, AKindWithAMenuBarGetsTheCommandWindowsMenu) {
    WINDOW cmd = Open(AWI_COMMAND);
    MENU_ITEM *tree = Menu(1171, "Exit");
    // The command window needs its menu before the source window opens, because nothing later in
    // the test hands the menu on. The tree is freed at once, so the later checks cannot be reading
    // this test's own copy.
    xvt_menu_set_tree(cmd, tree);
    xvt_res_free_menu_tree(tree);
    WINDOW src = Open(AWI_SOURCE);
    WINDOW stack = Open(AWI_STACK);
    MENU_ITEM *got = xvt_menu_get_tree(src);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got[0].tag, 1171);
    EXPECT_STREQ(got[0].text, "Exit");
    EXPECT_EQ(got[1].tag, 0);
    xvt_res_free_menu_tree(got);
    EXPECT_EQ(xvt_menu_get_tree(stack), nullptr);
    EXPECT_EQ(WindowHasMenuBar(src), 1);
    EXPECT_EQ(WindowHasMenuBar(stack), 0);
    EXPECT_EQ(WindowHasMenuBar(cmd), 1);
}

// Several menu ids may lead to one kind, as 1164 and 1247 to 1249 do to kind 0. Ids that open no
// window give 23, which is itself not a valid kind.
TEST_F(WinAdm, MenuIdsThatOpenWindowsAndTheOthers) {
    struct Case {
        int menu, id;
    } cases[] = {
        {1006, 1}, {1007, 1}, {1009, 1}, {1164, 0}, {1247, 0}, {1248, 0}, {1249, 0}, {1241, 2},
        {1245, 5}, {1246, 5}, {1250, 22}, {1263, 4}, {1293, 3}, {3002, 6}, {3008, 12}, {3014, 18},
        {1008, 23}, {3001, 23}, {3015, 23}, {0, 23}, {-1, 23},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AbstractWinIdFMenuId(c.menu), c.id) << c.menu;
}

// --- Opening by kind -------------------------------------------------------------------------

// The opener's window, and what it makes the window do at the next pump.
WINDOW vMade;
// The user event id to queue for the new window; 0 queues none, so the window never becomes ready.
// The fixture does not reset it, so each test that uses OpenQueued sets it.
long vQueued;
// Turns the resource id back into a kind: 511 gives the register window, 510 the stack window and
// anything else the trace window. The window is always created not ready.
long OpenQueued(int rid, void *) {
    RCT r{0, 0, 50, 50};
    // Static because the window keeps a pointer to it after this function returns. It is refilled
    // on each call, so only one window made here should be open at a time.
    static Probe probe;
    probe = Probe{rid == 511 ? AWI_REGISTER : rid == 510 ? AWI_STACK : AWI_TRACE, false, nullptr, {}};
    vMade = xvt_win_create(W_DOC, &r, "made", 0, nullptr, WSF_NONE, EM_ALL, Handler, (long)&probe);
    if (vQueued) {
        EVENT ev{};
        ev.type = E_USER;
        ev.v.user.id = vQueued;
        // Queued rather than sent, so the window acts on it only when DisplayWindow pumps events
        // during its wait.
        xvt_test_queue_event(vMade, &ev);
    }
    return (long)vMade;
}

TEST_F(WinAdm, DisplayWindowPumpsUntilTheNewWindowIsReadyThenFocusesIt) {
    WINDOW parent = Open(AWI_COMMAND);
    // Focus starts on the parent, so finding it on the new window afterwards proves that
    // DisplayWindow moved it.
    xvt_scr_set_focus_vobj(parent);
    vOpener = OpenQueued;
    vQueued = EV_READY;
    DisplayWindow(parent, AWI_REGISTER);
    ASSERT_EQ(vInvoked.size(), 1u);
    EXPECT_EQ(vInvoked[0].first, 511);
    EXPECT_EQ(vInvoked[0].second, parent);
    EXPECT_TRUE(Initialized(vMade));
    EXPECT_EQ(xvt_scr_get_focus_vobj(), vMade);
    EXPECT_TRUE(vMessages.empty());
}

TEST_F(WinAdm, DisplayWindowStopsWhenTheOpenerGivesNoWindowOrItGoesFirst) {
    // With no opener set the script returns 0, and DisplayWindow returns without waiting.
    DisplayWindow(nullptr, AWI_TRACE);
    EXPECT_EQ(vInvoked.size(), 1u);
    vOpener = OpenQueued;
    // The window destroys itself at the first pump. The wait must notice that it is gone; it ends
    // with no message, unlike a timeout.
    vQueued = EV_CLOSE_SELF;
    DisplayWindow(nullptr, AWI_TRACE);
    EXPECT_EQ(vInvoked.size(), 2u);
    EXPECT_FALSE(xvt_win_is_valid(vMade));
    EXPECT_EQ(XvtWinHandleFAbstractWinId(AWI_TRACE), nullptr);
    EXPECT_TRUE(vMessages.empty());
}

TEST_F(WinAdm, DisplayWindowGivesUpOnAWindowThatNeverGetsReady) {
    vOpener = OpenQueued;
    vQueued = 0;
    winadm_wait_limit_ms = 20;
    DisplayWindow(nullptr, AWI_STACK);
    EXPECT_FALSE(Initialized(vMade));
    // Giving up leaves the window open and listed, and TearDown closes it.
    EXPECT_EQ(XvtWinHandleFAbstractWinId(AWI_STACK), vMade);
    ASSERT_EQ(vMessages.size(), 1u);
    EXPECT_NE(vMessages[0].find("abstract window id=2"), std::string::npos) << vMessages[0];
}

TEST_F(WinAdm, AnOpenSingleInstanceWindowIsShownAndASeveralInstanceKindOpensAgain) {
    WINDOW stack = Open(AWI_STACK);
    // Hidden first, so that its visibility afterwards can only come from DisplayWindow, which here
    // calls no opener.
    xvt_vobj_set_visible(stack, false);
    DisplayWindow(nullptr, AWI_STACK);
    EXPECT_TRUE(vInvoked.empty());
    EXPECT_TRUE(xvt_vobj_is_visible(stack));
    Open(AWI_REGISTER);
    vOpener = OpenQueued;
    vQueued = EV_READY;
    DisplayWindow(nullptr, AWI_REGISTER);
    EXPECT_EQ(vInvoked.size(), 1u);
    // The menu dispatcher's way to show the open one instead.
    WinDefFAbstractWinId(AWI_REGISTER)->fMultiple = 0;
    DisplayWindow(nullptr, AWI_REGISTER);
    // The row belongs to the shared kinds' table and TearDown does not restore it, so the flag is
    // set back by hand.
    WinDefFAbstractWinId(AWI_REGISTER)->fMultiple = 1;
    EXPECT_EQ(vInvoked.size(), 1u);
}

// --- Walks over the open windows ----------------------------------------------------------------

TEST_F(WinAdm, AUserEventToAKindReachesItsWindowsNewestFirstSkippingOnesClosedMeanwhile) {
    WINDOW oldest = Open(AWI_REGISTER);
    WINDOW middle = Open(AWI_REGISTER);
    WINDOW other = Open(AWI_STACK);
    WINDOW newest = Open(AWI_REGISTER);
    // The list is newest, other, middle, oldest. The newest window gets the event first and
    // destroys middle before its turn, yet the walk must go on to oldest. Only the newest has a
    // victim, so oldest just records the event.
    ProbeOf(newest)->victim = middle;
    Probe *oldestProbe = ProbeOf(oldest);
    EXPECT_EQ(send_user_event2abstract_window(AWI_REGISTER, EV_CLOSE_OTHER, nullptr), AWI_REGISTER);
    EXPECT_FALSE(xvt_win_is_valid(middle));
    EXPECT_EQ(ProbeOf(newest)->got, (std::vector<long>{EV_CLOSE_OTHER}));
    EXPECT_EQ(oldestProbe->got, (std::vector<long>{EV_CLOSE_OTHER}));
    EXPECT_TRUE(ProbeOf(other)->got.empty());
    EXPECT_EQ(send_user_event2xvt_window(other, EV_NOTE, nullptr), other);
    EXPECT_EQ(ProbeOf(other)->got, (std::vector<long>{EV_NOTE}));
}

std::vector<WINDOW> vWalked;
WINDOW vStopAt, vCloseOnWalk;
long Walk(OpenWindowNode *node) {
    vWalked.push_back(node->win);
    // The window is closed on the first visit; the validity check keeps later visits from
    // destroying it again.
    if (vCloseOnWalk && xvt_win_is_valid(vCloseOnWalk))
        xvt_vobj_destroy(vCloseOnWalk);
    // A nonzero answer ends the walk and becomes the result of ProcessAllOpenWindows; 0 lets it
    // continue.
    return node->win == vStopAt ? 42 : 0;
}

TEST_F(WinAdm, ProcessAllOpenWindowsWalksASnapshotOldestFirstUntilAnAnswer) {
    WINDOW a = Open(AWI_STACK), b = Open(AWI_TRACE), c = Open(AWI_DATA);
    vWalked.clear();
    vStopAt = b;
    vCloseOnWalk = nullptr;
    EXPECT_EQ(ProcessAllOpenWindows(Walk), 42);
    EXPECT_EQ(vWalked, (std::vector<WINDOW>{a, b}));
    vWalked.clear();
    vStopAt = nullptr;
    // Window c is destroyed during the visit to a, but it is still visited last because the walk
    // uses a snapshot. The final lookup shows that it has left the real list.
    vCloseOnWalk = c;
    EXPECT_EQ(ProcessAllOpenWindows(Walk), 0);
    EXPECT_EQ(vWalked, (std::vector<WINDOW>{a, b, c}));
    EXPECT_EQ(XvtWinHandleFAbstractWinId(AWI_DATA), nullptr);
}

TEST_F(WinAdm, TheBusyPointerOverTheWindowsThatAllowItAndTheNormalOneAfter) {
    WINDOW src = Open(AWI_SOURCE);
    WINDOW term = Open(22);
    WINDOW reg = Open(AWI_REGISTER);
    mouse_pointer_suspended();
    EXPECT_EQ(src->cursor, CURSOR_WAIT);
    EXPECT_EQ(reg->cursor, CURSOR_WAIT);
    EXPECT_EQ(term->cursor, CURSOR_ARROW);
    mouse_pointer_activated();
    EXPECT_EQ(src->cursor, CURSOR_ARROW);
    EXPECT_EQ(reg->cursor, CURSOR_ARROW);
    // In background mode the pointer set after the busy one is the background cursor instead of
    // the arrow. Kind 22 keeps its arrow in every step.
    vBgMode.inBackgroundMode = 1;
    mouse_pointer_activated();
    EXPECT_EQ(src->cursor, CURSOR_BACKGROUND);
    EXPECT_EQ(term->cursor, CURSOR_ARROW);
}

TEST_F(WinAdm, InstalledHooksAnswerForTheOpenWindows) {
    WINDOW reg = Open(AWI_REGISTER);
    // Before installation the hook gives the no-GUI answer, null, even though a register window is
    // open.
    EXPECT_EQ(shell_hooks.XvtWinHandleFAbstractWinId(AWI_REGISTER), nullptr);
    winadm_install_hooks();
    EXPECT_EQ(shell_hooks.XvtWinHandleFAbstractWinId(AWI_REGISTER), reg);
    int fOpen = 0;
    EXPECT_EQ(shell_hooks.getWindowStatus(AWI_REGISTER, nullptr, nullptr, &fOpen), 0);
    EXPECT_EQ(fOpen, 1);
    OpenWindowIter it;
    OpenWindowNode *n = shell_hooks.GetFirstOpenWindow(&it);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->win, reg);
    EXPECT_EQ(shell_hooks.GetNextOpenWindow(&it), nullptr);
    shell_hooks.send_user_event2abstract_window(AWI_REGISTER, EV_NOTE);
    shell_hooks.send_user_event2xvt_window(reg, EV_NOTE + 1);
    // Two different ids in this order show that the hook by kind and the hook by window both reach
    // the same window, once each.
    EXPECT_EQ(ProbeOf(reg)->got, (std::vector<long>{EV_NOTE, EV_NOTE + 1}));
    vOpener = OpenQueued;
    vQueued = EV_READY;
    shell_hooks.DisplayWindow(nullptr, AWI_STACK);
    EXPECT_EQ(XvtWinHandleFAbstractWinId(AWI_STACK), vMade);
    shell_hooks.mouse_pointer_suspended();
    EXPECT_EQ(reg->cursor, CURSOR_WAIT);
    shell_hooks.mouse_pointer_activated();
    EXPECT_EQ(reg->cursor, CURSOR_ARROW);
}

}  // namespace
