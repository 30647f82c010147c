// The register-window set-up dialog on the recording back end, over the
// register model of our simulator: names refused in any case, what OK
// writes and deletes and which windows it closes, Cancel leaving everything
// as it was, and moves at the ends of the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/dialogs/dlg_common.h"
#include "gui/windows/regwin.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"
#include "tests/gui/windows/reg_testing.h"

#ifdef SIM_LIBRARY

namespace {

// Calls the dialog's event handler directly, on a dialog whose controls OpenDlg defines in code.
// List 18 holds the sets, list 13 the registers of the set shown and list 7 the ones that can be
// added. Choose selects rows without any event, and Press then tells the handler which control was
// used. Button 1 is OK, which writes the edits, and button 2 is Cancel, which drops them. Message
// boxes are recorded until they are taken, so a test takes them after each step it checks.
struct RegSetup : RegWin {
    WINDOW dlg = nullptr;
    std::vector<WIN_DEF> def;

    void TearDown() override {
        // OK and Cancel close the dialog themselves, so the handle may no longer be valid by now.
        if (dlg && xvt_win_is_valid(dlg))
            xvt_vobj_destroy(dlg);
        RegWin::TearDown();
    }
    void OpenDlg(WINDOW regwin) {
        // Static because the definitions point to these texts and def, a member, outlives this
        // call.
        static char title[] = "Register setup probe", empty[] = "";
        def = {{0, W_MODELESS, RCT{0, 0, 500, 400}, title, 0, 0, 0}};
        // y is the top edge of the next control. Eleven buttons of 22 each put the edit field at
        // 242 and the lists at 264, 326 and 388, so the last one ends at 448, inside the height of
        // 500.
        short y = 0;
        for (int id : {1, 2, 3, 4, 5, 8, 9, 10, 11, 14, 15})
            def.push_back({0, WC_PUSHBUTTON, RCT{y, 0, static_cast<short>(y + 20), 80}, empty, 0, 0, id}), y += 22;
        def.push_back({0, WC_EDIT, RCT{y, 0, static_cast<short>(y + 20), 80}, empty, 0, 0, 19}), y += 22;
        // Lists 7 and 13 allow several rows to be selected, as adding and moving need; list 18
        // shows one set at a time and does not.
        def.push_back({0, WC_LBOX, RCT{y, 0, static_cast<short>(y + 60), 180}, empty, CTL_FLAG_MULTIPLE, 0, 7}), y += 62;
        def.push_back({0, WC_LBOX, RCT{y, 0, static_cast<short>(y + 60), 180}, empty, CTL_FLAG_MULTIPLE, 0, 13}), y += 62;
        def.push_back({0, WC_LBOX, RCT{y, 0, static_cast<short>(y + 60), 180}, empty, 0, 0, 18});
        def.push_back({0, W_NONE, RCT{}, empty, 0, 0, 0});
        dlg = dlg_open_def(def.data(), NULL_WIN, DLG_CENTRED, D_REGWIN_SETUP_eh, reinterpret_cast<long>(regwin));
        ASSERT_NE(dlg, nullptr);
        // Drops the boxes raised while opening, so that a later count covers only what the test
        // pressed.
        xvt_test_boxes_take();
    }
    void Press(int id, bool dbl = false) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.win = dlg_ctl(dlg, id);
        ev.v.ctl.ci.v.lbox.dbl_click = dbl;
        D_REGWIN_SETUP_eh(dlg, &ev);
    }
    std::vector<std::string> Rows(int id) {
        std::vector<std::string> rows;
        WINDOW list = dlg_ctl(dlg, id);
        char buf[256];
        // A list that does not exist gives no rows, just like an empty one. A row that cannot be
        // read becomes an empty string rather than being left out, because Choose uses the
        // position in this vector as the list's row index.
        for (int i = 0; list && i < xvt_list_count_all(list); i++)
            rows.push_back(xvt_list_get_elt(list, i, buf, sizeof buf) ? buf : "");
        return rows;
    }
    // Selects the rows with these texts in the list (and only them).
    void Choose(int id, const std::vector<std::string> &texts) {
        WINDOW list = dlg_ctl(dlg, id);
        xvt_list_set_all_sel(list, false);
        std::vector<std::string> rows = Rows(id);
        // A text that matches no row is passed over in silence, so a misspelt name shows up only
        // in the checks that follow.
        for (size_t i = 0; i < rows.size(); i++)
            for (const std::string &t : texts)
                if (rows[i] == t)
                    xvt_list_set_sel(list, static_cast<int>(i), true);
    }
    void ShowSetNamed(const char *name) {
        Choose(18, {name});
        Press(18);
    }
    // Two named sets, "fast" and "slow", and a window on each.
    void TwoSets(WINDOW *fast, WINDOW *slow) {
        // The names are stored under numbers from 1. The default set has no such entry; its list
        // is stored under the empty name.
        SetRes("register_set1", "fast");
        SetRes("register_set2", "slow");
        StoreSet("", {0, -1});
        StoreSet("fast", {Reg("X0"), -1});
        StoreSet("slow", {Reg("Y0"), -1});
        *fast = Open("fast");
        *slow = Open("slow");
    }
};

// "default" is refused too, although no setting holds that name.
TEST_F(RegSetup, ANameOfAnExistingSetInAnyCaseIsRefused) {
    StoreSet("", {0, -1});
    SetRes("register_set1", "fast");
    OpenDlg(Open(""));
    EXPECT_EQ(Rows(18), (std::vector<std::string>{"Default", "fast"}));
    for (const char *name : {"default", "FAST", "  Fast "}) {
        dlg_set_text(dlg, 19, name);
        Press(14);
        std::vector<std::string> boxes = xvt_test_boxes_take();
        ASSERT_EQ(boxes.size(), 1u) << name;
        std::string trimmed = std::string(name);
        // The message quotes the name without its outer blanks but in the case typed: "  Fast "
        // becomes "Fast " here and "Fast" on the next line. A name of blanks only would make
        // substr throw.
        trimmed = trimmed.substr(trimmed.find_first_not_of(' '));
        trimmed = trimmed.substr(0, trimmed.find_last_not_of(' ') + 1);
        EXPECT_NE(boxes[0].find("Register set name: " + trimmed + ", already defined\nChange name"), std::string::npos)
            << boxes[0];
    }
    EXPECT_EQ(Rows(18).size(), 2u);
    // A new name is taken, shown and its list started with the end mark.
    dlg_set_text(dlg, 19, "slow");
    Press(14);
    EXPECT_TRUE(xvt_test_boxes_take().empty());
    EXPECT_EQ(Rows(18), (std::vector<std::string>{"Default", "fast", "slow"}));
    EXPECT_TRUE(Rows(13).empty());
    EXPECT_EQ(Rows(7).front(), "Decoded Status");
    // Entry n of a set is stored as rwe_, the set's name and n, so -1 in entry 0 is an empty set.
    // It can be read here before OK is pressed.
    EXPECT_EQ(GetTargetConfigIntRes("rwe_slow0"), -1);
}

TEST_F(RegSetup, OkWritesTheListsAndNamesAndClosesTheWindowsOfDeletedSets) {
    WINDOW fast, slow;
    TwoSets(&fast, &slow);
    OpenDlg(fast);
    EXPECT_EQ(Rows(13), std::vector<std::string>{Name(Reg("X0"))});
    // Add the status line and R0 before X0.

    Choose(13, {Name(Reg("X0"))});
    // The row selected in list 13 is the place to insert at, and the rows selected in list 7 go in
    // before it in their list order.
    Choose(7, {"Decoded Status", Name(Reg("R0"))});
    Press(8);
    EXPECT_EQ(Rows(13), (std::vector<std::string>{"Decoded Status", Name(Reg("R0")), Name(Reg("X0"))}));
    ShowSetNamed("slow");
    Press(15);
    // After the delete the last set is shown.
    EXPECT_EQ(Rows(18), (std::vector<std::string>{"Default", "fast"}));
    EXPECT_EQ(Rows(13), (std::vector<std::string>{"Decoded Status", Name(Reg("R0")), Name(Reg("X0"))}))
        << "fast again, as edited";
    ShowSetNamed("fast");
    Press(1);
    EXPECT_FALSE(xvt_win_is_valid(dlg));
    std::vector<int> written;
    // Reads one entry beyond the end mark: three registers fill 0 to 2, -1 is at 3, and entry 4
    // reads as 0 because nothing was written there.
    for (int n = 0; n < 5; n++)
        written.push_back(GetTargetConfigIntRes(("rwe_fast" + std::to_string(n)).c_str()));
    EXPECT_EQ(written, (std::vector<int>{REGWIN_STATUS, Reg("R0"), Reg("X0"), -1, 0}));
    EXPECT_STREQ(GetRes("register_set1"), "fast");
    EXPECT_FALSE(ResHasValue("register_set2"));
    EXPECT_FALSE(PersistentTargetConfigResHasValue("rwe_slow0"));
    // The window of the deleted set goes with it, while the one whose set was only edited stays
    // open.
    EXPECT_FALSE(xvt_win_is_valid(slow));
    ASSERT_TRUE(xvt_win_is_valid(fast));
    // The window rebuilt its set from what OK wrote.
    std::vector<int> shown;
    for (RegWinEntry *e : Entries(fast))
        shown.push_back(e->reg);
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown.at(1), Reg("R0"));
}

TEST_F(RegSetup, CancelWritesAndDeletesNothing) {
    WINDOW fast, slow;
    TwoSets(&fast, &slow);
    OpenDlg(fast);
    Choose(7, {Name(Reg("R0"))});
    Press(8);
    ShowSetNamed("slow");
    // By now the dialog holds an added register in one set and has deleted the other; Cancel has
    // to drop both.
    Press(15);
    Press(2);
    EXPECT_FALSE(xvt_win_is_valid(dlg));
    EXPECT_STREQ(GetRes("register_set2"), "slow");
    EXPECT_EQ(GetIntRes("rwe_slow0"), Reg("Y0"));
    EXPECT_FALSE(PersistentTargetConfigResHasValue("rwe_fast0"));
    EXPECT_TRUE(xvt_win_is_valid(slow));
    EXPECT_TRUE(xvt_win_is_valid(fast));
}

// Button 4 moves the chosen rows up and button 5 down. Chosen rows move as a block: with the first
// two chosen, button 5 turns X0, Y0, R0 into R0, X0, Y0. A block already at the end it is moved
// towards stays put and keeps its inner order.
TEST_F(RegSetup, MovesAtTheEndsOfTheListLeaveItAsItIs) {
    StoreSet("", {Reg("X0"), Reg("Y0"), Reg("R0"), -1});
    OpenDlg(Open(""));
    std::vector<std::string> start = Rows(13);
    ASSERT_EQ(start.size(), 3u);
    struct Case {
        std::vector<std::string> chosen;
        int button;
        std::vector<std::string> after;
    } cases[] = {
        {{start[0]}, 4, start},
        {{start[2]}, 5, start},
        {{start[0], start[1]}, 4, start},
        {{start[1]}, 4, {start[1], start[0], start[2]}},
        {{start[0], start[1]}, 5, {start[2], start[0], start[1]}},
    };
    for (const Case &c : cases) {
        Choose(13, c.chosen);
        Press(c.button);
        EXPECT_EQ(Rows(13), c.after) << c.button;
        // Back to the start for the next case.
        Press(2);
        // Cancel dropped the moves and left the register window open, so the new dialog reads the
        // stored order again.
        OpenDlg(XvtWinHandleFAbstractWinId(AWI_REGISTER));
    }
}

TEST_F(RegSetup, AnUnknownControlIsReported) {
    StoreSet("", {0, -1});
    OpenDlg(Open(""));
    // OpenDlg creates no control with any of these ids; the handler judges by the id in the event
    // alone.
    for (int id : {6, 12, 16, 17, 99}) {
        Press(id);
        std::vector<std::string> boxes = xvt_test_boxes_take();
        ASSERT_EQ(boxes.size(), 1u) << id;
        EXPECT_NE(boxes[0].find("Unrecognized control in \"D_REGWIN_SETUP\""), std::string::npos);
    }
}

}  // namespace

#endif
