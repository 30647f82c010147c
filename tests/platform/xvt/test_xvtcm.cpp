// The custom-control manager on the recording back end: models, the order
// in which handlers see events, the pointer's enter and leave, notices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvtcm.h"

namespace {

// Control is the handler of every control made here, App can be put in front of it, and Host is
// the parent window's procedure. All three write to seen, so a single list shows the order in
// which they were called. Make creates controls under the host, and Move sends a pointer move
// straight to a window, which is how enter and leave are provoked.
std::vector<std::string> seen;

std::string Name(WINDOW win) {
    char buf[64];
    return xvt_vobj_get_title(win, buf, sizeof buf) ? buf : "?";
}

// User events keep their number, since 100 and 101 tell the pointer's enter from its leave.
std::string What(const EVENT *ev) {
    switch (ev->type) {
    case E_CREATE: return "create";
    case E_DESTROY: return "destroy";
    case E_MOUSE_MOVE: return "move";
    case E_USER: return "user " + std::to_string(ev->v.user.id);
    default: return "event " + std::to_string(ev->type);
    }
}

// The counter shows whether a model was handed out afresh, and rest gives the zero-fill check more
// bytes to look at.
struct Model {
    int creates;
    int value;
    char rest[24];
};
Model *firstModel = nullptr;

long Control(WINDOW ctl, EVENT *ev) {
    // Left out of seen so that the expected lists don't depend on sizing and painting.
    if (ev->type == E_SIZE || ev->type == E_UPDATE)
        return 0;
    seen.push_back(Name(ctl) + ":" + What(ev));
    // The first request, made during E_CREATE, sets up the model; later ones must return the same
    // contents.
    Model *m = (Model *)xvtcm_get_model(ctl, sizeof(Model));
    if (ev->type == E_CREATE) {
        bool zero = m->creates == 0 && m->value == 0;
        for (char ch : m->rest)
            zero = zero && ch == 0;
        seen.push_back(zero ? "zeroed" : "dirty");
        m->creates++;
        m->value = 41;
        // Keeps the address the first control saw, to compare with what a later request returns.
        if (!firstModel)
            firstModel = m;
    }
    return 0;
}

long App(WINDOW ctl, EVENT *ev) {
    if (ev->type == E_USER)
        seen.push_back("app " + Name(ctl) + ":" + What(ev));
    // Passes the event on to Control, so App's entry comes before the control's own.
    return xvtcm_kit_event(ctl, ev);
}

XVTCM_NOTICE got{};
long Host(WINDOW win, EVENT *ev) {
    // A nonzero result means the manager has dealt with the event, and the host then records
    // nothing.
    if (xvtcm_parent_event(win, ev))
        return 0;
    if (ev->type == E_MOUSE_MOVE || ev->type == E_USER)
        seen.push_back("host:" + What(ev));
    if (ev->type == E_USER && ev->v.user.ptr)
        got = *(XVTCM_NOTICE *)ev->v.user.ptr;
    return 0;
}

class Xvtcm : public ::testing::Test {
protected:
    WINDOW host = nullptr;
    void SetUp() override {
        xvt_test_reset(false);
        seen.clear();
        firstModel = nullptr;
        RCT r;
        xvt_rect_set(&r, 10, 20, 410, 320);
        host = xvt_win_create(W_DOC, &r, "host", 0, nullptr, 0, EM_ALL, Host, 0);
    }
    void TearDown() override { xvt_test_reset(false); }
    WINDOW Make(int id, const char *title, int left, const char *prop = nullptr) {
        // The title comes first and properties follow; the count passed below leaves out a null
        // property.
        const char *props[] = {title, prop};
        RCT r;
        xvt_rect_set(&r, left, 0, left + 30, 30);
        return xvtcm_create(id, &r, 0, 0, host, props, prop ? 2 : 1, Control, "test");
    }
    void Move(WINDOW win) {
        EVENT ev{};
        ev.type = E_MOUSE_MOVE;
        ev.v.mouse.where = PNT{5, 5};
        xvt_win_dispatch_event(win, &ev);
    }
};

TEST_F(Xvtcm, AModelIsZeroFilledOnceAndKept) {
    WINDOW a = Make(1, "a", 0);
    ASSERT_TRUE(xvtcm_is_control(a));
    EXPECT_EQ(seen, (std::vector<std::string>{"a:create", "zeroed"}));
    Model *m = (Model *)xvtcm_get_model(a, sizeof(Model));
    EXPECT_EQ(m, firstModel);
    EXPECT_EQ(m->value, 41);
    EXPECT_EQ(m->creates, 1);
    // A larger request keeps what is there and zero-fills the rest.
    char *big = (char *)xvtcm_get_model(a, sizeof(Model) + 64);
    EXPECT_EQ(((Model *)big)->value, 41);
    for (size_t i = sizeof(Model); i < sizeof(Model) + 64; i++)
        ASSERT_EQ(big[i], 0);
    EXPECT_EQ(xvtcm_get_model(host, 8), nullptr);  // no control
    WINDOW b = Make(2, "b", 40);
    // Each control has a model of its own, even when both use the same handler.
    EXPECT_NE(xvtcm_get_model(b, sizeof(Model)), (void *)big);
}

TEST_F(Xvtcm, EnterAndLeaveComeBeforeTheMoveAndTheHostSeesItsOwnMovesFirst) {
    WINDOW a = Make(1, "a", 0), b = Make(2, "b", 40);
    xvtcm_set_handler(b, App);
    seen.clear();
    Move(a);
    Move(a);
    Move(b);
    Move(host);
    Move(host);
    // The second move over a brings no second enter. Moving to b first tells a of the leave, then
    // b of the enter, and only then delivers the move. Moving to the host likewise starts with b's
    // leave.
    EXPECT_EQ(seen, (std::vector<std::string>{"a:user 100", "a:move", "a:move", "a:user 101", "app b:user 100",
                                              "b:user 100", "b:move", "app b:user 101", "b:user 101", "host:move",
                                              "host:move"}));
}

TEST_F(Xvtcm, NoticesArriveAsUserEventsWithTheControlId) {
    WINDOW a = Make(42, "a", 0);
    XVTCM_NOTICE n{};
    n.code = 302;
    strcpy(n.name, "edit_fld");
    seen.clear();
    EXPECT_EQ(xvtcm_notify(a, &n), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"host:user 42"}));
    // The test left kind and win at zero, so xvtcm_notify filled them in.
    EXPECT_EQ(got.kind, XVTCM_KIND);
    EXPECT_EQ(got.win, a);
    EXPECT_EQ(got.code, 302);
    EXPECT_STREQ(got.name, "edit_fld");
    XVTCM_NOTICE plain{};
    xvtcm_notify(a, &plain);
    // A name left empty is replaced by the one given to xvtcm_create; "edit_fld" above was kept.
    EXPECT_STREQ(got.name, "test");  // the control's kind name
    // The host is a window but no control, so there is nothing to notify for.
    EXPECT_EQ(xvtcm_notify(host, &plain), -1);
}

TEST_F(Xvtcm, ControlsAreFoundByIdAndGoWithTheirWindow) {
    WINDOW a = Make(7, "a", 0, "INVISIBLE=TRUE");
    WINDOW b = Make(8, "b", 40, "TEXT_COLOR=red");
    EXPECT_EQ(xvtcm_get_ctl_window(host, 7), a);
    EXPECT_EQ(xvtcm_get_ctl_window(host, 8), b);
    EXPECT_EQ(xvtcm_get_ctl_window(host, 9), nullptr);
    // The host's controls in creation order; a plain child is not one.
    RCT pr{0, 0, 5, 5};
    WINDOW plain = xvt_win_create(W_PLAIN, &pr, "plain", 0, host, WSF_NONE, EM_ALL,
                                  [](WINDOW, EVENT *) -> long { return 0; }, 0);
    WINDOW listed[4] = {};
    EXPECT_EQ(xvtcm_get_ctl_windows(host, listed, 4), 2);
    EXPECT_EQ(listed[0], a);
    EXPECT_EQ(listed[1], b);
    // The result is the total, not the number written, so a caller can pass null and 0 to learn
    // the size needed.
    EXPECT_EQ(xvtcm_get_ctl_windows(host, listed, 1), 2);  // counted beyond the room
    xvt_vobj_destroy(plain);
    EXPECT_FALSE(xvt_vobj_is_visible(a));
    EXPECT_TRUE(xvt_vobj_is_visible(b));
    EXPECT_EQ(xvtcm_get_id(b), 8);
    EXPECT_EQ(xvtcm_get_props(b)->textColor, COLOR_RED);
    // Carries the colour from the properties over to the window's drawing tools.
    xvtcm_adjust_ctools(b);
    DRAW_CTOOLS t;
    xvt_dwin_get_draw_ctools(b, &t);
    EXPECT_EQ(t.fore_color, COLOR_RED);
    // Puts the pointer over b, so that its destruction happens with an enter still open.
    Move(b);
    seen.clear();
    xvt_vobj_destroy(b);
    EXPECT_EQ(seen, (std::vector<std::string>{"b:destroy"}));
    EXPECT_FALSE(xvtcm_is_control(b));
    EXPECT_EQ(xvtcm_get_ctl_window(host, 8), nullptr);
    EXPECT_EQ(xvtcm_get_ctl_windows(host, nullptr, 0), 1);
    Move(host);  // the control that was under the pointer is gone: no leave
    EXPECT_EQ(seen, (std::vector<std::string>{"b:destroy", "host:move"}));
    // Without a rectangle, or below without a parent, no control is made and the result is null.
    EXPECT_EQ(xvtcm_create(1, nullptr, 0, 0, host, nullptr, 0, Control, "x"), nullptr);
    RCT r{0, 0, 10, 10};
    EXPECT_EQ(xvtcm_create(1, &r, 0, 0, nullptr, nullptr, 0, Control, "x"), nullptr);
}

}  // namespace
