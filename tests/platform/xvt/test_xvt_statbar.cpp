// The status bar on the recording back end: its text and default text,
// where it draws them in its font, fitting itself to its parent, fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_statbar.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvtcm.h"

namespace {

// Offers each event to xvtcm_parent_event, so the controls in this window can learn what happens
// to their parent.
long Host(WINDOW win, EVENT *ev) {
    xvtcm_parent_event(win, ev);
    return 0;
}
long Field(WINDOW, EVENT *) { return 0; }

// Settings are NAME=value strings with no end mark, so the count of 10 passed with either list
// must match its length. An empty first entry and a repeated PLAIN have to be accepted.
const char *const kTaskList[] = {"", "DEBUG=FALSE", "DEFAULT_TEXT=\"\"", "FIELD_OFFSET=16", "FILL_COLOR=LTGRAY",
                                 "TEXT_COLOR=BLACK", "PLAIN=FALSE", "LEFT_OFFSET=8", "PLAIN=FALSE",
                                 "TASK_WIN=FALSE"};
const char *const kSourceList[] = {"", "AUTOSIZED=FALSE", "PLAIN=FALSE", "FILL_COLOR=LTGRAY", "TEXT_COLOR=BLACK",
                                   "PLAIN=FALSE", "TASK_WIN=FALSE", "DEBUG=FALSE", "HEIGHT=29", "TOP_OFFSET=4"};

class XvtStatbar : public ::testing::Test {
protected:
    WINDOW host = nullptr;
    // The host is 400 wide (410 - 10) and 300 high; the widths expected after autosizing come from
    // this.
    void SetUp() override {
        xvt_test_reset(true);
        RCT r;
        xvt_rect_set(&r, 10, 20, 410, 320);
        host = xvt_win_create(W_DOC, &r, "host", 0, nullptr, 0, EM_ALL, Host, 0);
    }
    void TearDown() override { xvt_test_reset(false); }
    // The "?" keeps a null return apart from an empty title, which several checks expect.
    static std::string Title(WINDOW bar) {
        char buf[64];
        return statbar_get_title(bar, buf, sizeof buf) ? buf : "?";
    }
    // The texts a paint of the bar drew, with their place.
    static std::vector<std::string> Painted(WINDOW bar) {
        // Empties the log first, so that earlier drawing is not taken for this paint. Of the lines
        // logged afterwards, those starting with "text " are kept from the bracket on, as in
        // (8,17) "...".
        xvt_test_log_take();
        xvt_dwin_invalidate_rect(bar, nullptr);
        xvt_dwin_update(bar);
        std::vector<std::string> texts;
        for (const std::string &l : xvt_test_log_take())
            if (l.rfind("text ", 0) == 0)
                texts.push_back(l.substr(l.find('(')));
        return texts;
    }
};

TEST_F(XvtStatbar, ShowsItsTextOrItsDefaultText) {
    RCT r;
    xvt_rect_set(&r, 0, 0, 300, 28);
    WINDOW bar = statbar_create(901, &r, kTaskList, 10, host, 143, "ignored");
    ASSERT_TRUE(statbar_is_statbar(bar));
    EXPECT_EQ(Title(bar), "");  // the list's empty default wins
    EXPECT_TRUE(Painted(bar).empty());
    statbar_set_title(bar, "Continue execution (F5)");
    // The 8 is the list's LEFT_OFFSET. With the larger font below, x stays and the baseline moves
    // from 17 to 21.
    EXPECT_EQ(Painted(bar), (std::vector<std::string>{"(8,17) \"Continue execution (F5)\""}));
    XVT_FNTID big = xvt_font_create();
    xvt_font_set_size(big, 24);
    statbar_set_font(bar, big);
    // Destroyed before the next paint, so the bar must not depend on the caller's font handle.
    xvt_font_destroy(big);
    EXPECT_EQ(Painted(bar), (std::vector<std::string>{"(8,21) \"Continue execution (F5)\""}));
    statbar_set_title(bar, nullptr);
    EXPECT_EQ(Title(bar), "");

    const char *list[] = {"", "DEFAULT_TEXT=Ready"};
    WINDOW other = statbar_create(902, &r, list, 2, host, 0, "");
    EXPECT_EQ(Title(other), "Ready");
    // Without a list, the title argument is what shows.
    WINDOW plain = statbar_create(903, &r, nullptr, 0, host, 0, "Idle");
    EXPECT_EQ(Title(plain), "Idle");
    // The host is a valid window but no status bar, so the answer is null.
    EXPECT_EQ(statbar_get_title(host, nullptr, 0), nullptr);
}

TEST_F(XvtStatbar, FitsItselfToItsParentAndHoldsFields) {
    RCT r;
    // 28 high (43 to 71) and 300 wide. Autosizing keeps the top and widens both bars to 400; the
    // task bar stays 28 high, while HEIGHT=29 puts the source bar's bottom at 43 + 29 = 72.
    xvt_rect_set(&r, 0, 43, 300, 71);
    WINDOW task = statbar_create(901, &r, kTaskList, 10, host, 143, "");
    WINDOW source = statbar_create(901, &r, kSourceList, 10, host, 143, "");
    statbar_autosize(task);
    statbar_autosize(source);
    RCT o;
    xvt_vobj_get_outer_rect(task, &o);
    EXPECT_EQ((std::vector<int>{o.left, o.top, o.right, o.bottom}), (std::vector<int>{0, 43, 400, 71}));
    xvt_vobj_get_outer_rect(source, &o);
    EXPECT_EQ((std::vector<int>{o.left, o.top, o.right, o.bottom}), (std::vector<int>{0, 43, 400, 72}));
    const char *props[] = {"line"};
    RCT f;
    xvt_rect_set(&f, 16, 2, 80, 26);
    WINDOW field = xvtcm_create(1, &f, 0, 0, source, props, 1, Field, "field");
    // Both bars share the id 901, so the field has to be found through the bar that is its parent,
    // not through the bar's id.
    EXPECT_EQ(statbar_get_ctl_window(source, 1), field);
    EXPECT_EQ(statbar_get_ctl_window(task, 1), nullptr);
    statbar_autosize(host);  // no bar: nothing
}

}  // namespace
