// The progress window on the recording back end, its definition read from
// the program's resource file (which needs the tests' Xvfb): the setters'
// controls and bar, the layout that keeps the bar clear, the prompt that
// pumps no events, and Cancel and the close box that only ask for a halt.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gui/framework/progress.h"
#include "gui/shell/probar.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/error.h"
#include "support/sys.h"

namespace {

// Number of E_USER events the witness window has received. A test reads it before and after a
// setter call, and a rise of one shows that the call pumped the event queue.
int vDelivered;

long CountingHandler(WINDOW, EVENT *ev) {
    // The window is created with EM_ALL and so may get other events too; counting only E_USER
    // keeps those out of the pump count.
    if (ev->type == E_USER)
        vDelivered++;
    return 0;
}

// Each test gets an open progress window and a second, unrelated witness window. A setter has no
// reason to touch the witness, so an event arriving there can only come from a pump of the queue.
class Probar : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here skips the test body, but TearDown still runs. That is why bar and
        // witness start as null: probar_close takes a null handle and the witness is tested before
        // it is destroyed.
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        xvt_test_reset(false);
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
        // The halt request is global state that outlives a test. Reading it clears it, so a
        // request left by an earlier test cannot reach this one; TearDown does the same for the
        // next.
        halt_requested_and_clear_flag();
        bar = probar_create("Downloading", "load");
        ASSERT_NE(bar, nullptr);
        RCT r{0, 0, 100, 100};
        witness = xvt_win_create(W_DOC, &r, "witness", 0, nullptr, WSF_NONE, EM_ALL, CountingHandler, 0);
        ASSERT_NE(witness, nullptr);
        // Zeroed last, after both windows exist, so that whatever is delivered while they open
        // does not count.
        vDelivered = 0;
    }
    void TearDown() override {
        probar_close(bar, "load");
        if (witness)
            xvt_vobj_destroy(witness);
        halt_requested_and_clear_flag();
        xvt_test_reset(false);
        xvt_res_register_base_name("qpk");
    }
    // Until the setters' last pump is more than 50 ms ago.
    void PastThePumpInterval() {
        // Waits by spinning on the steady clock and handles no events meanwhile, so an event
        // queued before the wait is still queued after it. 60 ms leaves a margin of 10 over the
        // interval.
        auto from = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - from < std::chrono::milliseconds(60))
            ;
    }
    // An input event waiting for the witness window: a pump delivers it.
    void QueueWitness() {
        // One call queues one event, so a later pump raises vDelivered by exactly one however many
        // pumps follow. Queue it before the setter under test, or there is nothing to deliver.
        EVENT ev{};
        ev.type = E_USER;
        xvt_test_queue_event(witness, &ev);
    }
    std::string Title(int id) {
        char buf[256] = "";
        WINDOW ctl = xvt_win_get_ctl(probar_window(bar), id);
        return ctl ? xvt_vobj_get_title(ctl, buf, sizeof buf) : "<none>";
    }
    PROBAR bar = nullptr;
    WINDOW witness = nullptr;
};

TEST_F(Probar, CreationShowsTheTitledWindowWithTheBarAtItsPlace) {
    WINDOW win = probar_window(bar);
    EXPECT_EQ(xvt_test_find_window("Downloading"), win);
    EXPECT_TRUE(xvt_vobj_is_visible(win));
    WINDOW ctl = probar_bar(bar);
    ASSERT_NE(ctl, nullptr);
    RCT r{};
    xvt_vobj_get_outer_rect(ctl, &r);
    EXPECT_EQ(r.left, PROBAR_BAR_LEFT);
    EXPECT_EQ(r.top, PROBAR_BAR_TOP);
    EXPECT_EQ(r.right, PROBAR_BAR_RIGHT);
    EXPECT_EQ(r.bottom, PROBAR_BAR_BOTTOM);
    ASSERT_NE(progress_model(ctl), nullptr);
    EXPECT_EQ(progress_model(ctl)->low, 0);
    EXPECT_EQ(progress_model(ctl)->high, 100);
}

// The window's definition leaves the bar's band to the bar and is wide
// enough for it: no control may cover it.
TEST_F(Probar, NoControlOfTheDefinitionOverlapsTheBar) {
    WIN_DEF *def = xvt_res_get_win_def(PROBAR_WIN_RID);
    ASSERT_NE(def, nullptr);
    // Entry 0 of the definition is the window itself; the controls start at entry 1 and end at the
    // W_NONE entry.
    EXPECT_GE(def[0].rct.right - def[0].rct.left, PROBAR_BAR_RIGHT + 8);
    int controls = 0;
    for (WIN_DEF *d = def + 1; d->wtype != W_NONE; d++) {
        controls++;
        // Two rectangles are apart when one lies wholly to the left, right, above or below the
        // other. Equality counts as apart, so a control whose right edge is exactly
        // PROBAR_BAR_LEFT passes.
        bool apart = d->rct.right <= PROBAR_BAR_LEFT || d->rct.left >= PROBAR_BAR_RIGHT ||
                     d->rct.bottom <= PROBAR_BAR_TOP || d->rct.top >= PROBAR_BAR_BOTTOM;
        EXPECT_TRUE(apart) << "control " << d->ctl_id << " at " << d->rct.left << "," << d->rct.top << "-"
                           << d->rct.right << "," << d->rct.bottom;
    }
    // Without the count, a definition with no controls would pass the loop above unchecked.
    EXPECT_EQ(controls, 6);
    xvt_res_free_win_def(def);
}

TEST_F(Probar, EachTextSetterFillsItsControlAndPumpsEvents) {
    struct Case {
        const char *what;
        void (*set)(PROBAR, const char *);
        int ctl;
    } cases[] = {
        {"action", probar_set_action, PROBAR_CTL_ACTION},
        {"subject", probar_set_subject, PROBAR_CTL_SUBJECT},
        {"postfix", probar_set_bar_postfix_text, PROBAR_CTL_POSTFIX},
        {"time left", probar_set_est_time_left, PROBAR_CTL_TIME_LEFT},
    };
    for (const Case &c : cases) {
        std::string text = std::string("text of ") + c.what;
        // Waiting before every setter rules out the 50 ms interval as a reason for a missing pump,
        // whatever the previous round did.
        PastThePumpInterval();
        QueueWitness();
        int before = vDelivered;
        c.set(bar, text.c_str());
        EXPECT_EQ(Title(c.ctl), text) << c.what;
        EXPECT_EQ(vDelivered, before + 1) << c.what;
        // The other controls keep what they had.
        for (const Case &o : cases) {
            if (o.ctl != c.ctl) {
                EXPECT_NE(Title(o.ctl), text) << c.what << " reached " << o.what;
            }
        }
    }
    PastThePumpInterval();
    QueueWitness();
    probar_set_window_title(bar, "Symbols");
    char buf[64] = "";
    EXPECT_STREQ(xvt_vobj_get_title(probar_window(bar), buf, sizeof buf), "Symbols");
    // The four table entries and the window title make five deliveries since SetUp zeroed the
    // counter.
    EXPECT_EQ(vDelivered, (int)(sizeof cases / sizeof cases[0]) + 1);
}

// Each download sets the window up again with mostly the same texts: what
// the window already shows is not sent again; right after a pump a new
// estimate or position pumps no more, one 50 ms later does, and a new
// subject at once.
TEST_F(Probar, ASetterSendsOnlyChangesAndPumpsOncePerFiftyMilliseconds) {
    auto setAll = [&] {
        probar_set_window_title(bar, "Downloading");
        probar_set_action(bar, "Downloading program image from");
        probar_set_subject(bar, "demo.abs");
        probar_set_est_time_left(bar, "--:--:--");
        probar_enable_cancel_button(bar, 1);
        probar_set_range(bar, 0, 100);
        probar_set_new_position(bar, 40);
    };
    // The first pass fills SetUp's window, the second a newly created one, and the third repeats
    // the same values on that one. Only the third pass's log is judged, so the logs before it are
    // taken and dropped.
    setAll();
    xvt_test_log_take();
    xvt_test_reset(true);
    xvt_res_register_base_name(QPK_UID_DIR "/qpk");
    // The new window and witness replace the handles from SetUp, so the rest of the test and
    // TearDown work on these.
    bar = probar_create("Downloading", "load");
    ASSERT_NE(bar, nullptr);
    RCT r{0, 0, 100, 100};
    witness = xvt_win_create(W_DOC, &r, "witness", 0, nullptr, WSF_NONE, EM_ALL, CountingHandler, 0);
    ASSERT_NE(witness, nullptr);
    setAll();
    xvt_test_log_take();
    setAll();
    std::vector<std::string> log = xvt_test_log_take();
    for (const std::string &line : log)
        ADD_FAILURE() << "sent again: " << line;
    // An empty log would also come from setters that do nothing, so the values themselves are
    // checked as well.
    EXPECT_EQ(Title(PROBAR_CTL_ACTION), "Downloading program image from");
    EXPECT_EQ(progress_get_value(probar_bar(bar)), 40);

    PastThePumpInterval();
    QueueWitness();
    int before = vDelivered;
    probar_set_est_time_left(bar, "00:00:07");
    EXPECT_EQ(vDelivered, before + 1) << "no pump 60 ms after the last";
    // This event stays queued through the next two setters, which fall inside the interval, and is
    // delivered by the subject setter. The three calls must therefore follow the last pump within
    // 50 ms.
    QueueWitness();
    probar_set_est_time_left(bar, "00:00:06");
    probar_set_new_position(bar, 50);
    EXPECT_EQ(vDelivered, before + 1) << "a pump right after the last";
    // A new operation's texts go out at once.
    probar_set_subject(bar, "other.abs");
    EXPECT_EQ(vDelivered, before + 2) << "a new subject waited";
    QueueWitness();
    PastThePumpInterval();
    // The bar already stands at 50, so this call changes nothing and still pumps: the time since
    // the last pump decides, not a change of value.
    probar_set_new_position(bar, 50);
    EXPECT_EQ(vDelivered, before + 3) << "no pump 60 ms after the last";
}

TEST_F(Probar, TheBarTakesRangeLabelAndAClampedPosition) {
    WINDOW ctl = probar_bar(bar);
    ASSERT_NE(ctl, nullptr);
    // A low end other than 0 shows that the clamp uses the range that was set: -3 ends at 100, not
    // at 0, and 5000 at 1100.
    probar_set_range(bar, 100, 1100);
    probar_set_new_position(bar, 600);
    EXPECT_EQ(progress_model(ctl)->low, 100);
    EXPECT_EQ(progress_model(ctl)->high, 1100);
    EXPECT_EQ(progress_get_value(ctl), 600);
    probar_set_new_position(bar, 5000);
    EXPECT_EQ(progress_get_value(ctl), 1100);  // a full bar
    probar_set_new_position(bar, -3);
    EXPECT_EQ(progress_get_value(ctl), 100);
    probar_set_bar_prompt(bar, "Words");
    EXPECT_STREQ(progress_model(ctl)->label, "Words");
}

TEST_F(Probar, TheCancelButtonIsShownAndEnabledByTheFlag) {
    WINDOW cancel = xvt_win_get_ctl(probar_window(bar), PROBAR_CTL_CANCEL);
    ASSERT_NE(cancel, nullptr);
    // Off comes first, so that the second call has to switch both states on rather than find them
    // on.
    probar_enable_cancel_button(bar, 0);
    EXPECT_FALSE(xvt_vobj_is_visible(cancel));
    EXPECT_FALSE(xvt_vobj_is_enabled(cancel));
    probar_enable_cancel_button(bar, 1);
    EXPECT_TRUE(xvt_vobj_is_visible(cancel));
    EXPECT_TRUE(xvt_vobj_is_enabled(cancel));
}

TEST_F(Probar, ThePromptSwitchesControlThreeWithoutPumping) {
    QueueWitness();
    probar_display_est_time_left_prompt(bar, 0);
    EXPECT_EQ(Title(PROBAR_CTL_TIME_PROMPT), "");
    probar_display_est_time_left_prompt(bar, 1);
    EXPECT_EQ(Title(PROBAR_CTL_TIME_PROMPT), "Estimated time left:");
    EXPECT_EQ(vDelivered, 0);
    // Delivering the event now proves it was waiting during both prompt calls, so the count of 0
    // above was not due to an empty queue.
    xvt_app_process_pending_events();
    EXPECT_EQ(vDelivered, 1);
}

TEST_F(Probar, CancelAndTheCloseBoxAskForAHaltAndLeaveTheWindow) {
    WINDOW win = probar_window(bar);
    EVENT cancel{};
    cancel.type = E_CONTROL;
    cancel.v.ctl.id = PROBAR_CTL_CANCEL;
    cancel.v.ctl.win = xvt_win_get_ctl(win, PROBAR_CTL_CANCEL);
    EVENT close{};
    close.type = E_CLOSE;
    // Same event type as Cancel but another control id, so a handler that halted on any control
    // event would fail here.
    EVENT other{};
    other.type = E_CONTROL;
    other.v.ctl.id = PROBAR_CTL_ACTION;
    struct Case {
        const char *what;
        EVENT *ev;
        bool halts;
    } cases[] = {{"cancel", &cancel, true}, {"close box", &close, true}, {"other control", &other, false}};
    for (const Case &c : cases) {
        // Cleared before each case; otherwise the request raised by the close box would still
        // stand when the other control is checked.
        halt_requested_and_clear_flag();
        W_LOAD_PROGRESS_eh(win, c.ev);
        EXPECT_EQ(halt_requested() != 0, c.halts) << c.what;
        EXPECT_EQ(xvt_test_find_window("Downloading"), win) << c.what;
    }
    probar_close(bar, "load");
    // Only probar_close takes the window away. The handle is nulled so that TearDown does not
    // close it a second time.
    bar = nullptr;
    EXPECT_EQ(xvt_test_find_window("Downloading"), nullptr);
}

TEST_F(Probar, ANullHandleOnlyPumps) {
    std::function<void()> calls[] = {
        [] { probar_set_action(nullptr, "a"); },
        [] { probar_set_subject(nullptr, "s"); },
        [] { probar_set_bar_postfix_text(nullptr, "p"); },
        [] { probar_set_bar_prompt(nullptr, "l"); },
        [] { probar_set_est_time_left(nullptr, "t"); },
        [] { probar_set_window_title(nullptr, "w"); },
        [] { probar_enable_cancel_button(nullptr, 1); },
        [] { probar_set_range(nullptr, 0, 10); },
        [] { probar_set_new_position(nullptr, 5); },
    };
    int n = 0;
    for (auto &call : calls) {
        PastThePumpInterval();
        QueueWitness();
        call();
        // The counter starts at 0 and each call delivers the one event queued for it, so it runs
        // from 1 to 9 over the table.
        EXPECT_EQ(vDelivered, ++n);
    }
    // These two stay out of the table because no pump is expected of them here; it is enough that
    // they return.
    probar_display_est_time_left_prompt(nullptr, 1);
    probar_close(nullptr, "load");
    // No setter got the real handle in this test, so the open window must still show its starting
    // text.
    EXPECT_EQ(Title(PROBAR_CTL_ACTION), "Working...");
}

// An interrupt waiting when the window opens unwinds from its first pump;
// the window must not stay behind without an owner.
TEST_F(Probar, AnInterruptWhileOpeningLeavesNoWindowBehind) {
    PostInterruptRequest();
    bool unwound = false;
    try {
        // Declared inside the try block, so it is destroyed during the unwinding, before the catch
        // clause runs.
        RecoveryPoint guard;
        PROBAR other = probar_create("Opening", "load");
        // Reached only when nothing unwinds; it then closes the window, so that the failure shows
        // up in the unwound check alone.
        probar_close(other, "load");
    } catch (const QpkUnwind &) {
        unwound = true;
    }
    // Needed beside the window check, because a plain create and close would leave no "Opening"
    // window either.
    EXPECT_TRUE(unwound);
    EXPECT_EQ(xvt_test_find_window("Opening"), nullptr);
}

}  // namespace
