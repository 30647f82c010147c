// The shared dialog pattern on the recording back end (a 1024 x 768
// screen): centring, opening from a definition, the unknown-control report
// by either route, and the bounded reads of control texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/dialogs/dlg_common.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/notify.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

namespace {

// Supplies the recording back end, whose fixed screen size lets the tests compare exact positions.
class DlgCommon : public ::testing::Test {
  protected:
    GuiUp gui;
    void SetUp() override {
        xvt_test_reset(true);
        gui.Enter();
        notify_set_visible(1);
    }
    void TearDown() override {
        gui.Leave();
        xvt_test_reset(false);
    }
};

// The position is half of what the screen leaves over. For 900 high and 1100 wide that is (768 -
// 900) / 2 = -66 and (1024 - 1100) / 2 = -38, so a window too large hangs over equally on both
// sides.
TEST_F(DlgCommon, CenterDlgCentresKeepsTheSizeAndGoesNegativeWhenLarger) {
    struct Case {
        RCT in;
        RCT out;
    } cases[] = {
        {{0, 0, 200, 100}, {334, 412, 434, 612}},           // top, left, bottom, right
        {{50, 60, 250, 160}, {334, 412, 434, 612}},         // only the position matters
        {{0, 0, 900, 1100}, {-66, -38, 834, 1062}},         // larger than the screen
        {{0, 0, 768, 1024}, {0, 0, 768, 1024}},             // exactly the screen
        {{0, 0, 101, 201}, {333, 411, 434, 612}},           // odd sizes truncate
        {{0, 0, 771, 1027}, {-1, -1, 770, 1026}},           // toward zero: -3 / 2 is -1
    };
    for (const Case &c : cases) {
        WIN_DEF def{};
        def.rct = c.in;
        // The definition is changed in place and the same pointer is returned, which lets a caller
        // pass the result straight on.
        EXPECT_EQ(CenterDlg(&def), &def);
        EXPECT_EQ(def.rct.top, c.out.top) << c.in.bottom << "x" << c.in.right;
        EXPECT_EQ(def.rct.left, c.out.left) << c.in.bottom << "x" << c.in.right;
        EXPECT_EQ(def.rct.bottom - def.rct.top, c.in.bottom - c.in.top);
        EXPECT_EQ(def.rct.right - def.rct.left, c.in.right - c.in.left);
    }
    // Null passes through, so a definition that failed to load needs no check before centring.
    EXPECT_EQ(CenterDlg(nullptr), nullptr);
}

// Both routes must end in exactly one box. The text is searched for and not compared whole, so a
// route may add words around it.
TEST_F(DlgCommon, UnrecognizedControlGoesByEitherRouteWithTheDialogsName) {
    for (DlgRoute route : {DLG_ROUTE_NOTIFY, DLG_ROUTE_POST_ERROR}) {
        xvt_test_boxes_take();
        dlg_unrecognized_control("D_LOG", route);
        std::vector<std::string> boxes = xvt_test_boxes_take();
        ASSERT_EQ(boxes.size(), 1u) << route;
        EXPECT_NE(boxes[0].find("Unrecognized control in \"D_LOG\""), std::string::npos) << boxes[0];
    }
}

// File-wide because the handler is a plain function with no access to the fixture.
long vSeenData = 0;
int vCreates = 0;
// Reads the window's data during E_CREATE, which proves that the opener attaches it before the
// creation event is delivered and not after.
long RememberData(WINDOW win, EVENT *ev) {
    if (ev->type == E_CREATE) {
        vCreates++;
        vSeenData = xvt_vobj_get_data(win);
    }
    return 0;
}

TEST_F(DlgCommon, OpeningPlacesCentredOrBesideTheParentAndHandsTheData) {
    static char title[] = "Probe", empty[] = "";
    // Three entries: the window, one edit field with id 7, and the W_NONE entry that ends the
    // list.
    std::vector<WIN_DEF> def(3);
    def[0] = WIN_DEF{0, W_MODELESS, RCT{0, 0, 100, 200}, title, 0, 0, 0};
    def[1] = WIN_DEF{0, WC_EDIT, RCT{10, 10, 30, 190}, empty, 0, 0, 7};
    def[2].wtype = W_NONE;
    // The counter is shared with the other test that uses this handler, so it starts again from 0.
    vCreates = 0;
    WINDOW dlg = dlg_open_def(def.data(), NULL_WIN, DLG_CENTRED, RememberData, 1234);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(vCreates, 1);
    EXPECT_EQ(vSeenData, 1234);
    // Centring writes into the caller's definition: (768 - 100) / 2 = 334 and (1024 - 200) / 2 =
    // 412.
    EXPECT_EQ(def[0].rct.top, 334);
    EXPECT_EQ(def[0].rct.left, 412);
    xvt_vobj_destroy(dlg);
    // A null definition opens nothing and gives null instead of a window.
    EXPECT_EQ(dlg_open_def(nullptr, NULL_WIN, DLG_CENTRED, RememberData, 0), nullptr);
}

// The limit is inclusive: 79 characters pass a limit of 79, and 80 are refused with a box that
// names the field. An empty text is accepted.
TEST_F(DlgCommon, ABoundedReadRefusesATextThatWouldBeCut) {
    static char title[] = "Probe", empty[] = "";
    std::vector<WIN_DEF> def(3);
    def[0] = WIN_DEF{0, W_MODELESS, RCT{0, 0, 100, 200}, title, 0, 0, 0};
    def[1] = WIN_DEF{0, WC_EDIT, RCT{10, 10, 30, 190}, empty, 0, 0, 7};
    def[2].wtype = W_NONE;
    WINDOW dlg = dlg_open_def(def.data(), NULL_WIN, DLG_CENTRED, RememberData, 0);
    ASSERT_NE(dlg, nullptr);
    struct Case {
        size_t length, max;
        bool ok;
    } cases[] = {{79, 79, true}, {80, 79, false}, {0, 79, true}, {1023, 1023, true}};
    for (const Case &c : cases) {
        std::string typed(c.length, 'x');
        dlg_set_text(dlg, 7, typed.c_str());
        xvt_test_boxes_take();
        // A marker that must survive a refusal, since the read may not leave a shortened text in
        // the output.
        std::string out = "before";
        EXPECT_EQ(dlg_text_within(dlg, 7, c.max, "host name", &out), c.ok) << c.length;
        EXPECT_EQ(out, c.ok ? typed : std::string("before"));
        std::vector<std::string> boxes = xvt_test_boxes_take();
        EXPECT_EQ(boxes.size(), c.ok ? 0u : 1u);
        if (!c.ok && !boxes.empty()) {
            EXPECT_NE(boxes[0].find("host name"), std::string::npos) << boxes[0];
        }
    }
    // A missing control is empty, unchecked and disabled.
    EXPECT_EQ(dlg_text(dlg, 99), "");
    EXPECT_FALSE(dlg_checked(dlg, 99));
    EXPECT_FALSE(dlg_enabled(dlg, 99));
    // Has no result to compare; it is enough that checking a control that does not exist returns
    // normally.
    dlg_check(dlg, 99, true);
    xvt_vobj_destroy(dlg);
}

}  // namespace
