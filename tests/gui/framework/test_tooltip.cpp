// Tooltips and the quick watch on the recording back end: synthetic X events
// into the hooks, the pointer scripted through the seam, the 100 ms ticks
// advanced one by one.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <map>
#include <string>
#include <vector>

#include "gui/framework/tooltip.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/timer.h"

namespace {

PNT pointer{50, 50};
std::map<unsigned long, WINDOW> xwins;
std::vector<std::pair<WINDOW, long>> userEvents;
const char *answer = "Step over";

// The services read the pointer once per tick (and once more to place a
// pop-up): the reads while the clock runs count the ticks.
bool advancing;
long reads;
PNT Pointer() {
    reads += advancing;
    return pointer;
}

// Runs the clock on until n ticks of the service whose timer runs have
// come (one service's timer at a time in these tests).
void Ticks(int n) {
    advancing = true;
    for (int i = 0; i < n; i++) {
        long before = reads;
        for (int ms = 0; ms < 1000 && reads == before; ms += 10)
            timer_advance(10);
    }
    advancing = false;
}
WINDOW WindowOf(unsigned long x) {
    auto it = xwins.find(x);
    return it == xwins.end() ? nullptr : it->second;
}

long Answering(WINDOW win, EVENT *ev) {
    if (ev->type == E_USER) {
        userEvents.push_back({win, ev->v.user.id});
        if (ev->v.user.id == TT_USER_ENTER)
            tt_set_tooltip(answer);
    }
    return 0;
}

int chained;
bool Before(void *) {
    chained++;
    return false;
}

class Tooltip : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(false);
        TtSeam s{Pointer, WindowOf};
        tt_set_seam(&s);
        pointer = PNT{50, 50};
        xwins.clear();
        userEvents.clear();
        answer = "Step over";
        chained = 0;
        xvt_vobj_set_attr(NULL_WIN, ATTR_EVENT_HOOK, (long)Before);
        tt_init(0);
        a = Window(0, 0, 100, 100, 1001);
        b = Window(200, 0, 300, 100, 1002);
    }
    void TearDown() override {
        if (qwOn)
            qw_uninit();
        tt_uninit();
        xvt_vobj_set_attr(NULL_WIN, ATTR_EVENT_HOOK, 0);
        tt_set_seam(nullptr);
    }
    WINDOW Window(int l, int t, int r, int bt, unsigned long xid) {
        RCT rc;
        xvt_rect_set(&rc, l, t, r, bt);
        WINDOW w = xvt_win_create(W_DOC, &rc, "Tip", 0, nullptr, 0, EM_ALL, Answering, 0);
        xwins[xid] = w;
        return w;
    }
    static bool Send(int type, unsigned long xid, int x = 0, int y = 0) {
        XEvent xe{};
        xe.type = type;
        xe.xany.window = xid;
        if (type == MotionNotify) {
            xe.xmotion.x_root = x;
            xe.xmotion.y_root = y;
        }
        auto hook = (XVT_EVENT_HOOK)xvt_vobj_get_attr(NULL_WIN, ATTR_EVENT_HOOK);
        return hook(&xe);
    }
    // Ticks until the tooltip shows, at most limit; the tick it showed on.
    static int TicksUntilShown(int limit) {
        for (int i = 1; i <= limit; i++) {
            Ticks(1);
            if (tt_is_shown())
                return i;
        }
        return -1;
    }
    // The quick watch's hook also arms on every crossing; the tests of the
    // tooltip leave it out so that the ticks counted are the tooltip's.
    void QuickWatchToo() {
        qw_init(0);
        qwOn = true;
    }
    WINDOW a = NULL_WIN, b = NULL_WIN;
    bool qwOn = false;
};

TEST_F(Tooltip, ShownOnTheNinthQuietTickAndAtOnceWhenWarm) {
    Send(EnterNotify, 1001);
    EXPECT_EQ(tt_mouse_window(), a);
    ASSERT_EQ(userEvents.size(), 1u);
    EXPECT_EQ(userEvents[0].first, a);
    EXPECT_EQ(userEvents[0].second, TT_USER_ENTER);
    EXPECT_EQ(TicksUntilShown(20), 9);
    // A click closes it; the next window within eight ticks shows at once.
    Send(ButtonPress, 1001);
    EXPECT_FALSE(tt_is_shown());
    Ticks(3);
    pointer = PNT{50, 250};
    Send(EnterNotify, 1002);
    EXPECT_EQ(TicksUntilShown(20), 1);
    // A key press closes it too; once cold again the delay is back.
    Send(KeyPress, 1002);
    EXPECT_FALSE(tt_is_shown());
    Ticks(9);
    pointer = PNT{50, 50};
    Send(EnterNotify, 1001);
    EXPECT_EQ(TicksUntilShown(20), 9);
}

TEST_F(Tooltip, HidesAfterEightyQuietTicksAndStaysAwayUntilTheNextEntry) {
    Send(EnterNotify, 1001);
    ASSERT_EQ(TicksUntilShown(20), 9);
    Ticks(80);
    EXPECT_TRUE(tt_is_shown());
    Ticks(1);
    EXPECT_FALSE(tt_is_shown());
    EXPECT_EQ(TicksUntilShown(100), -1);
    // Moving inside the window does not bring it back; leaving and
    // entering does.
    pointer = PNT{60, 60};
    EXPECT_EQ(TicksUntilShown(20), -1);
    Send(LeaveNotify, 1001);
    Send(EnterNotify, 1001);
    EXPECT_EQ(TicksUntilShown(20), 9);
    // Movement inside the region keeps a shown tooltip.
    for (int i = 0; i < 100; i++) {
        pointer.h = (short)(pointer.h == 60 ? 61 : 60);
        Ticks(1);
    }
    EXPECT_TRUE(tt_is_shown());
}

TEST_F(Tooltip, AMoveOnTheTickTheCountdownRunsOutSkipsThisVisit) {
    Send(EnterNotify, 1001);
    Ticks(8);
    EXPECT_FALSE(tt_is_shown());
    pointer = PNT{51, 51};  // still inside
    Ticks(1);
    EXPECT_FALSE(tt_is_shown());
    EXPECT_EQ(TicksUntilShown(100), -1);
    EXPECT_EQ(tt_mouse_window(), a);
}

TEST_F(Tooltip, LeavingSendsLeaveToTheCurrentWindowAndAWindowWithoutTextShowsNothing) {
    Send(EnterNotify, 1001);
    Send(LeaveNotify, 1001);
    ASSERT_EQ(userEvents.size(), 2u);
    EXPECT_EQ(userEvents[1].second, TT_USER_LEAVE);
    EXPECT_EQ(tt_mouse_window(), nullptr);
    answer = "";
    Send(EnterNotify, 1002);
    EXPECT_EQ(TicksUntilShown(30), -1);
    // Windows the toolkit does not know are ignored.
    userEvents.clear();
    Send(EnterNotify, 4242);
    Send(LeaveNotify, 4242);
    EXPECT_TRUE(userEvents.empty());
}

std::vector<std::string> errors;
bool RecordError(XVT_ERRMSG msg, void *) {
    errors.push_back(xvt_errmsg_get_text(msg));
    return true;
}

// The X window of a destroyed window may still reach the hooks (its events
// were queued before it went, or its widget still names it): no window.
TEST_F(Tooltip, AWindowTheToolkitNoLongerKnowsIsNoWindowAndNoErrorGoesFurther) {
    errors.clear();
    xvt_errmsg_push_handler(RecordError, nullptr);
    Send(EnterNotify, 1001);
    ASSERT_EQ(tt_mouse_window(), a);
    xvt_vobj_destroy(b);  // 1002 still names it
    userEvents.clear();
    Send(EnterNotify, 1002);
    EXPECT_EQ(tt_mouse_window(), a);
    Send(MotionNotify, 1002, 250, 50);
    EXPECT_EQ(tt_mouse_window(), a);
    Send(LeaveNotify, 1002);
    EXPECT_EQ(tt_mouse_window(), a);
    EXPECT_TRUE(userEvents.empty());
    // Its leaving did not close the visit to a: the tooltip still comes.
    EXPECT_EQ(TicksUntilShown(20), 9);
    xvt_errmsg_pop_handler();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(Tooltip, ControlsGetNoUserEventsAndAListButtonCountsWithItsClosedHeight) {
    RCT r;
    xvt_rect_set(&r, 10, 10, 90, 90);  // 80 high open; closed 24
    WINDOW lb = xvt_ctl_create(WC_LISTBUTTON, &r, "", a, 0, 0, 5);
    ASSERT_NE(lb, nullptr);
    ASSERT_EQ(xvt_vobj_get_type(lb), WC_LISTBUTTON);
    xwins[1003] = lb;
    pointer = PNT{20, 20};
    Send(EnterNotify, 1003);
    EXPECT_TRUE(userEvents.empty());
    EXPECT_EQ(tt_mouse_window(), lb);
    // Inside the closed field: still the list button.
    pointer = PNT{30, 20};
    Ticks(1);
    EXPECT_EQ(tt_mouse_window(), lb);
    // Below the closed field, inside the open list: left.
    pointer = PNT{60, 20};
    Ticks(1);
    EXPECT_EQ(tt_mouse_window(), nullptr);
    EXPECT_TRUE(userEvents.empty());
}

TEST_F(Tooltip, MotionIntoAnotherWindowEntersIt) {
    Send(EnterNotify, 1001);
    userEvents.clear();
    Send(MotionNotify, 1001, 50, 50);  // the last entered window: nothing
    EXPECT_TRUE(userEvents.empty());
    Send(MotionNotify, 1002, 250, 50);
    ASSERT_EQ(userEvents.size(), 1u);
    EXPECT_EQ(userEvents[0].first, b);
    EXPECT_EQ(tt_mouse_window(), b);
}

TEST_F(Tooltip, QuickWatchShowsOnTheSixthQuietTickAndVanishesAtTheFirstMove) {
    tt_uninit();
    QuickWatchToo();
    qw_close(0);
    qw_open(a);
    qw_set_quick_watch("x = 5");
    for (int i = 1; i <= 5; i++) {
        Ticks(1);
        EXPECT_FALSE(qw_is_shown()) << i;
    }
    Ticks(1);
    EXPECT_TRUE(qw_is_shown());
    pointer = PNT{51, 50};
    Ticks(1);
    EXPECT_FALSE(qw_is_shown());
    Ticks(20);
    EXPECT_FALSE(qw_is_shown());

    qw_close(0);
    qw_open(a);
    qw_set_quick_watch("");
    Ticks(30);
    EXPECT_FALSE(qw_is_shown());

    qw_close(0);
    qw_open(a);
    qw_set_quick_watch("y");
    Ticks(6);
    ASSERT_TRUE(qw_is_shown());
    Send(KeyPress, 1001);
    EXPECT_FALSE(qw_is_shown());
}

TEST_F(Tooltip, TheHooksChainAndUninitInReverseOrderPutsBackTheOneBefore) {
    QuickWatchToo();
    EXPECT_FALSE(Send(KeyPress, 1001));  // the earlier hook's answer
    EXPECT_EQ(chained, 1);
    long qwHook = xvt_vobj_get_attr(NULL_WIN, ATTR_EVENT_HOOK);
    qw_uninit();
    long ttHook = xvt_vobj_get_attr(NULL_WIN, ATTR_EVENT_HOOK);
    EXPECT_NE(ttHook, qwHook);
    EXPECT_FALSE(Send(KeyPress, 1001));
    EXPECT_EQ(chained, 2);
    tt_uninit();
    EXPECT_EQ(xvt_vobj_get_attr(NULL_WIN, ATTR_EVENT_HOOK), (long)Before);
    tt_init(0);
    qw_init(0);
}

} // namespace
