// The toolbox and its set-up dialog from the resource file (tests' Xvfb) on
// the recording back end with the interpreter's real macro table and the
// recording fake of the interpreter: the button layout, the first opening's
// height, the rectangle kept by the frame's close only, what a button sends,
// and what the set-up dialog assigns and stores.
#include "gui/dialogs/cmd_dlgs_testing.h"

#include <string>
#include <vector>

#include "cmd/display/desktop.h"
#include "expr/macro.h"
#include "gui/shell/geometry.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/openers.h"

namespace {

using namespace cmd_dlgs_testing;

// Yields 33 keys: the rectangle, then a label key and a macro-body key for each of the places 1 to
// 16. The number is padded to two digits, so place 3 gives "R_TBOX_03" and "tbox_03_macro".
std::vector<std::string> ToolboxKeys() {
    std::vector<std::string> keys = {"toolbox_dialog.rectangle"};
    char key[32];
    for (int i = 1; i <= 16; i++) {
        std::snprintf(key, sizeof key, "R_TBOX_%02d", i);
        keys.push_back(key);
        std::snprintf(key, sizeof key, "tbox_%02d_macro", i);
        keys.push_back(key);
    }
    return keys;
}

// Must format the place exactly as ToolboxKeys() does, or the tests would set and read a resource
// outside the fixture's list.
std::string LabelKey(int i) {
    char key[32];
    std::snprintf(key, sizeof key, "R_TBOX_%02d", i);
    return key;
}

class Toolbox : public DlgFixture {
public:
    Toolbox() : DlgFixture(ToolboxKeys()) {}
    // The table is emptied before the two inserts, so the macros are exactly "twice" and "say";
    // the set-up dialog's test counts on two list rows. The quotes in the body of "say" let that
    // test see how a body is escaped when stored.
    void SetUp() override {
        DlgFixture::SetUp();
        InitUDF();
        DeleteAllUDF();
        InsertUDF("twice", "s;s");
        InsertUDF("say", "print \"hi\"");
    }
    // A test may end with its toolbox still open. TOOLBOX_DLG is global, so the window is
    // destroyed here, before the next test opens its own.
    void TearDown() override {
        if (TOOLBOX_DLG)
            xvt_vobj_destroy(TOOLBOX_DLG);
        Close();
        DeleteAllUDF();
        DlgFixture::TearDown();
    }
    // Sets the label resources only, not the macro bodies, so a label need not name an existing
    // macro.
    void Labels(const std::vector<std::pair<int, std::string>> &labels) {
        for (const auto &[place, text] : labels)
            SetRes(LabelKey(place).c_str(), text.c_str());
    }
    // Uses EXPECT because gtest's ASSERT macros need a function returning void; after a failed
    // opening the caller goes on with a null window.
    WINDOW OpenToolbox() {
        WINDOW win = reinterpret_cast<WINDOW>(invoke_dlg110(opener));
        EXPECT_NE(win, nullptr);
        EXPECT_EQ(win, TOOLBOX_DLG);
        return win;
    }
    // Calls the window's handler directly, so its effects can be checked as soon as this returns.
    // The id matters for E_CONTROL; other events leave it 0.
    static void Send(WINDOW win, int type, int id = 0) {
        EVENT ev{};
        ev.type = type;
        ev.v.ctl.id = id;
        W_TBOX_eh(win, &ev);
    }
};

// For example, 16 labels in 200 x 64: 64 / 16 gives 4 rows, so 4 columns are needed, each 200 / 4
// = 50 wide, and the places run down a column before starting the next. With the least size of 32
// x 16, or after an exchange of sides, buttons may reach past the area given.
TEST_F(Toolbox, ButtonsFillRowsOfSixteenPixelsThenColumnsAndAreNeverTallerThanWide) {
    struct Case {
        int count, width, height;
        int bw, bh;
        std::vector<std::pair<int, int>> origins;  // left, top of each button
    } cases[] = {
        {5, 120, 200, 120, 40, {{0, 0}, {0, 40}, {0, 80}, {0, 120}, {0, 160}}},
        {16, 200, 64, 50, 16, {{0, 0}, {0, 16}, {0, 32}, {0, 48}, {50, 0}, {50, 16}, {50, 32}, {50, 48},
                               {100, 0}, {100, 16}, {100, 32}, {100, 48}, {150, 0}, {150, 16}, {150, 32}, {150, 48}}},
        {2, 40, 200, 100, 40, {{0, 0}, {0, 40}}},  // 40 x 100 exchanged
        {3, 10, 10, 32, 16, {{0, 0}, {32, 0}, {64, 0}}},  // the least sizes; one row fits
        {0, 100, 100, 100, 100, {}},
    };
    for (const Case &c : cases) {
        RCT rects[16];
        toolbox_layout(c.count, c.width, c.height, rects);
        // Only the first count rectangles are looked at; the rest of the array is uninitialised.
        // With no labels nothing is compared.
        for (int k = 0; k < c.count; k++) {
            SCOPED_TRACE(std::to_string(c.count) + " labels, button " + std::to_string(k + 1));
            EXPECT_EQ(rects[k].left, c.origins[k].first);
            EXPECT_EQ(rects[k].top, c.origins[k].second);
            EXPECT_EQ(rects[k].right - rects[k].left, c.bw);
            EXPECT_EQ(rects[k].bottom - rects[k].top, c.bh);
        }
    }
}

TEST_F(Toolbox, AFirstOpeningIsSixteenPixelsPerLabelAndShowsOnlyLabelledButtons) {
    Labels({{1, "twice"}, {4, "say"}, {16, "nomacro"}});
    WINDOW win = OpenToolbox();
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    // Three labels at 16 pixels each make 48: the height follows the number of labels, not the
    // highest place used, which is 16 here.
    EXPECT_EQ(client.bottom - client.top, 48);
    for (int place = 1; place <= 16; place++) {
        // A button's control id is its place plus 2, so places 1 to 16 are ids 3 to 18 and the
        // "say" of place 4 is control 6.
        WINDOW b = xvt_win_get_ctl(win, place + 2);
        ASSERT_NE(b, nullptr);
        bool labelled = place == 1 || place == 4 || place == 16;
        EXPECT_EQ(xvt_vobj_is_visible(b), labelled) << place;
    }
    char title[64] = "";
    xvt_vobj_get_title(xvt_win_get_ctl(win, 6), title, sizeof title);
    EXPECT_STREQ(title, "say");
}

TEST_F(Toolbox, AButtonSendsItsLabelEvenWithoutSuchAMacroButNeverACutOne) {
    std::string longLabel(40, 'x');
    Labels({{1, "nomacro"}, {2, longLabel}});
    WINDOW win = OpenToolbox();
    // Empties the recorded boxes, so that the count below covers only what the sends of this test
    // bring up.
    xvt_test_boxes_take();
    Send(win, E_CONTROL, 3);
    EXPECT_EQ(fake.interp.lines, Lines{"nomacro"});
    Send(win, E_CONTROL, 4);
    EXPECT_EQ(fake.interp.lines, Lines{"nomacro"}) << "a label longer than 31 characters is not run";
    Lines boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(longLabel), std::string::npos) << "the label is named whole";
    // 19 is the first id past the last button, 18.
    Send(win, E_CONTROL, 19);
    boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Unrecognized control in \"W_TBOX\"");
}

TEST_F(Toolbox, OnlyTheFramesCloseKeepsTheRectangleWhichTheNextOpeningTakes) {
    Labels({{1, "twice"}});
    WINDOW win = OpenToolbox();
    // Control 2 is the Close button. It is tried first, while the stored rectangle is still empty,
    // so a save by it would show.
    Send(win, E_CONTROL, 2);
    EXPECT_EQ(TOOLBOX_DLG, nullptr);
    EXPECT_EQ(Res("toolbox_dialog.rectangle"), "") << "the Close button saves nothing";

    win = OpenToolbox();
    RCT moved{300, 200, 400, 350};  // top, left, bottom, right
    PositionWindow(win, &moved);
    Send(win, E_CLOSE);
    EXPECT_EQ(TOOLBOX_DLG, nullptr);
    std::string stored = Res("toolbox_dialog.rectangle");
    EXPECT_FALSE(stored.empty());

    // The next opening stands where the stored rectangle says.
    RCT want{};
    ASSERT_EQ(GetRctRes("toolbox_dialog", &want), 0);
    win = OpenToolbox();
    EXPECT_TRUE(xvt_vobj_is_visible(win));
    RCT now{};
    xvt_vobj_get_client_rect(win, &now);
    // Widths and heights are compared, so the two rectangles need not share an origin.
    EXPECT_EQ(now.right - now.left, want.right - want.left);
    EXPECT_EQ(now.bottom - now.top, want.bottom - want.top);
}

// In the set-up dialog the control of a place is the place plus 5: 6, 7 and 8 are places 1, 2 and
// 3. Pressing one picks the place that the next assignment or clearing acts on. Control 4 assigns
// the macro selected in list 22, 3 clears, 1 is OK and 2 is Cancel.
TEST_F(Toolbox, TheSetUpAssignsAndClearsPlacesAndOkStoresLabelsBodiesAndRebuildsTheToolbox) {
    Labels({{2, "old"}});
    WINDOW tbox = OpenToolbox();
    Open(109, D_TBOX_SETUP_eh);
    EXPECT_EQ(Text(7), "old");
    ASSERT_EQ(xvt_list_count_all(Ctl(22)), 2);
    for (int id : {3, 4, 6, 21, 22})
        EXPECT_TRUE(Enabled(id)) << id;
    // Place 1 gets "twice" by the assign button, place 3 "say" by a double click.
    auto row = [&](const char *name) {
        // Finds a macro's row by name, so the test does not depend on the list's order; the bound
        // of 2 is the count asserted above.
        char buf[64];
        for (int i = 0; i < 2; i++)
            if (xvt_list_get_elt(Ctl(22), i, buf, sizeof buf) && std::string(buf) == name)
                return i;
        return -1;
    };
    Press(6);
    xvt_list_set_sel(Ctl(22), row("twice"), true);
    Press(22);
    Press(4);
    EXPECT_EQ(Text(6), "twice");
    Press(8);
    xvt_list_set_sel(Ctl(22), row("say"), true);
    // The event is built by hand because it must carry the double-click flag.
    EVENT ev{};
    ev.type = E_CONTROL;
    ev.v.ctl.id = 22;
    ev.v.ctl.ci.v.lbox.dbl_click = true;
    handler(dlg, &ev);
    EXPECT_EQ(Text(8), "say");
    Press(7);
    Press(3);  // place 2 cleared
    EXPECT_EQ(Text(7), "");
    EXPECT_EQ(Res("R_TBOX_01"), "") << "nothing is stored before OK";
    Press(1);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Res("R_TBOX_01"), "twice");
    EXPECT_EQ(Res("tbox_01_macro"), "s;s");
    EXPECT_EQ(Res("R_TBOX_02"), "");
    EXPECT_EQ(Res("R_TBOX_03"), "say");
    // The body print "hi" is stored with a backslash before each quote.
    EXPECT_EQ(Res("tbox_03_macro"), "print \\\"hi\\\"");
    // The open toolbox follows: the buttons of places 1 and 3 show, 2 not.
    EXPECT_TRUE(xvt_vobj_is_visible(xvt_win_get_ctl(tbox, 3)));
    // The handle from before the set-up is used again: OK changes the buttons within the open
    // window.
    EXPECT_FALSE(xvt_vobj_is_visible(xvt_win_get_ctl(tbox, 4)));
    EXPECT_TRUE(xvt_vobj_is_visible(xvt_win_get_ctl(tbox, 5)));
}

TEST_F(Toolbox, WithoutMacrosTheSetUpOffersNothingAndCancelStoresNothing) {
    // Removes the macros that SetUp() inserted; the label of place 1 stays, yet its control must
    // be disabled too.
    DeleteAllUDF();
    Labels({{1, "twice"}});
    Open(109, D_TBOX_SETUP_eh);
    for (int id : {3, 4, 6, 21, 22})
        EXPECT_FALSE(Enabled(id)) << id;
    xvt_test_boxes_take();
    Press(23);
    EXPECT_EQ(xvt_test_boxes_take(), Lines{"Unrecognized control in \"D_TBOX_SETUP\""});
    Press(2);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Res("R_TBOX_01"), "twice");
}

}  // namespace
