// The toolbar configuration dialog on the recording back end, made from a
// definition with its nineteen controls: the rows it opens with, what OK
// stores and rebuilds, the moves at the ends of the list, paging, Default
// and Cancel, and configurations with unknown or repeated indexes.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cmd/shell_hooks.h"
#include "gui/shell/app.h"
#include "gui/shell/toolbar.h"
#include "gui_up.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

namespace {

std::string Setting(int i) { return GetRes(("task_toolbar_config" + std::to_string(i)).c_str()); }

// The settings are shared by the whole process. They are cleared before and after each test so
// that one stored configuration does not shape the next dialog.
void ClearSettings() {
    for (int i = 1; i <= 5; i++)
        DeleteRes(("task_toolbar_config" + std::to_string(i)).c_str());
    DeleteRes("task_toolbar_container");
}

class TbConfig : public ::testing::Test {
  protected:
    GuiUp gui;
    WINDOW dlg = nullptr;
    void SetUp() override {
        xvt_test_reset(true);
        gui.Enter();
        ClearSettings();
    }
    void TearDown() override {
        // OK and Cancel already destroy the dialog, so it is destroyed here just when it is still
        // valid.
        if (dlg && xvt_win_is_valid(dlg))
            xvt_vobj_destroy(dlg);
        if (bar_container)
            xvt_vobj_destroy(bar_container);
        // These globals would otherwise keep pointing to destroyed windows when the next test
        // starts.
        bar_container = nullptr;
        task_toolbar = task_statbar = nullptr;
        ClearSettings();
        gui.Leave();
        xvt_test_reset(false);
    }
    void Open() {
        static char title[] = "Toolbar Configuration", empty[] = "";
        // Entry 0 is the dialog itself, 1 to 19 are the controls at the index of their id, and
        // entry 20 ends the definition with W_NONE.
        std::vector<WIN_DEF> def(21);
        def[0] = WIN_DEF{0, W_MODELESS, RCT{0, 0, 380, 420}, title, 0, 0, 0};
        for (int id = 1; id <= 19; id++) {
            // Ids 1 to 8 are buttons, 9 to 18 the ten check boxes that show the rows, and 19 the
            // scroll bar.
            int type = id <= 8 ? WC_PUSHBUTTON : id <= 18 ? WC_CHECKBOX : WC_VSCROLL;
            def[(size_t)id] = WIN_DEF{0, type, RCT{short(id * 15), 0, short(id * 15 + 14), 200}, empty, 0, 0, id};
        }
        def[20].wtype = W_NONE;
        dlg = xvt_dlg_create_def(def.data(), EM_ALL, ToolbarConfigDlg_eh, 0);
        ASSERT_NE(dlg, nullptr);
    }
    // The event goes straight to the dialog and does not touch the control, so a check mark seen
    // afterwards was set by the handler. The last two arguments are of use for the scroll bar
    // alone.
    void Press(int id, int what = 0, int pos = 0) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.win = xvt_win_get_ctl(dlg, id);
        ev.v.ctl.ci.v.scroll.what = what;
        ev.v.ctl.ci.v.scroll.pos = (short)pos;
        xvt_win_dispatch_event(dlg, &ev);
    }
    // Rows count from 0 and row 0 is control 9, so row 9 is control 18.
    std::string RowTitle(int row) {
        char buf[128];
        return xvt_vobj_get_title(xvt_win_get_ctl(dlg, 9 + row), buf, sizeof buf);
    }
    bool RowChecked(int row) { return xvt_ctl_is_checked(xvt_win_get_ctl(dlg, 9 + row)); }
    int First(int *selected = nullptr) { return ToolbarConfigPosition(dlg, selected); }
};

TEST_F(TbConfig, OpensOnTheDefaultOrder) {
    Open();
    EXPECT_EQ(RowTitle(0), "Load program");
    EXPECT_TRUE(RowChecked(0));
    EXPECT_EQ(RowTitle(3), "Stop program or command");
    EXPECT_FALSE(RowChecked(4));  // Show Expression, not on the default bar
    EXPECT_EQ(xvt_scr_get_focus_vobj(), xvt_win_get_ctl(dlg, 9));
}

TEST_F(TbConfig, OkAtOnceStoresPiecesAndKeepsTheButtons) {
    CreateToolbar();
    std::vector<int> before;
    // The ids that have a window before the dialog opens are collected here and compared with
    // those found after OK.
    for (int id = 301; id <= 403; id++)
        if (toolbar_get_ctl_window(task_toolbar, id))
            before.push_back(id);
    SetRes("task_toolbar_config5", "3 1");  // an older, longer configuration's tail
    Open();
    Press(1);
    EXPECT_FALSE(xvt_win_is_valid(dlg));
    std::string all;
    int pieces = 0;
    for (int i = 1; i <= 5; i++) {
        if (Setting(i).empty())
            continue;
        // Ends as the highest number in use, so the loop below can ask for more than 150
        // characters in each piece but the last.
        pieces = i;
        all += Setting(i);
    }
    EXPECT_TRUE(pieces == 3 || pieces == 4) << pieces;
    for (int i = 1; i < pieces; i++)
        EXPECT_GT(Setting(i).size(), 150u) << i;
    EXPECT_FALSE(ResHasValue("task_toolbar_config5"));
    // The pieces are read as one text. A blank lost at a seam would join two numbers and spoil the
    // count of 90 pairs.
    std::istringstream in(all);
    std::set<int> seen;
    int index, flag, pairs = 0;
    while (in >> index >> flag) {
        pairs++;
        seen.insert(index);
    }
    EXPECT_EQ(pairs, 90);
    // As many distinct indexes as pairs means that no entry is stored twice.
    EXPECT_EQ(seen.size(), 90u);
    std::vector<int> after;
    for (int id = 301; id <= 403; id++)
        if (toolbar_get_ctl_window(task_toolbar, id))
            after.push_back(id);
    EXPECT_EQ(after, before);
    EXPECT_EQ(after.size(), 20u);
}

TEST_F(TbConfig, TheEndsOfTheListDoNotMove) {
    Open();
    std::string order = ToolbarConfigOrder(dlg);
    Press(6);  // up from the first entry
    EXPECT_EQ(ToolbarConfigOrder(dlg), order);
    EXPECT_EQ(xvt_scr_get_focus_vobj(), xvt_win_get_ctl(dlg, 9));
    // With 90 entries and ten rows, 80 is the furthest the list can start, and entry 89 is then in
    // row 9.
    Press(19, SC_THUMB, 80);
    Press(18);  // select the last row
    Press(18);  // and put its check mark back
    order = ToolbarConfigOrder(dlg);
    Press(7);  // down from the last entry
    EXPECT_EQ(ToolbarConfigOrder(dlg), order);
    EXPECT_EQ(xvt_scr_get_focus_vobj(), xvt_win_get_ctl(dlg, 18));
}

TEST_F(TbConfig, MovesSwapNeighboursAndScrollAtTheRowEdges) {
    Open();
    Press(7);  // Load program one down, selection follows to row 1
    int sel = -1;
    EXPECT_EQ(First(&sel), 0);
    EXPECT_EQ(sel, 1);
    EXPECT_EQ(RowTitle(0), "Load program code+data images (symbols are unchanged)");
    EXPECT_EQ(RowTitle(1), "Load program");
    Press(8);  // to the bottom
    // The moved entry is now number 89, shown as row 9 of a list that starts at 80.
    EXPECT_EQ(First(&sel), 80);
    EXPECT_EQ(sel, 9);
    EXPECT_EQ(RowTitle(9), "Load program");
    Press(6);  // up at row 9 moves the selection
    EXPECT_EQ(First(&sel), 80);
    EXPECT_EQ(sel, 8);
    Press(5);  // to the top
    EXPECT_EQ(First(&sel), 0);
    EXPECT_EQ(RowTitle(0), "Load program");
    // The list now starts at 1 and the selection, kept in view, is entry 1 in row 0. Moving it up
    // has to bring the start back to 0.
    Press(19, SC_LINE_DOWN);
    Press(6);  // row 0 up scrolls the list back
    EXPECT_EQ(First(&sel), 0);
    EXPECT_EQ(sel, 0);
}

TEST_F(TbConfig, ScrollingKeepsTheSelectionInRange) {
    Open();
    struct Step {
        int what, pos, first, selected;
    };
    // The selection stays with its entry while that is in view: start 58 and row 9 is entry 67,
    // which is row 7 once the list starts at 60. An entry scrolled out of view gives way to the
    // nearest row, as in the first step. A target past an end selects that end: a page down from
    // 75 would reach 85, so the list starts at 80 with row 9 selected.
    const Step steps[] = {
        {SC_THUMB, 75, 75, 0},   {SC_PAGE_DOWN, 0, 80, 9}, {SC_LINE_DOWN, 0, 80, 9}, {SC_LINE_UP, 0, 79, 9},
        {SC_PAGE_UP, 0, 69, 9},  {SC_LINE_UP, 0, 68, 9},   {SC_PAGE_UP, 0, 58, 9},   {SC_THUMBTRACK, 60, 60, 7},
        {SC_THUMB, 0, 0, 9},     {SC_LINE_UP, 0, 0, 0},    {SC_THUMB, 500, 80, 9},   {SC_THUMB, -500, 0, 0},
    };
    // Each step goes on from the position the one before left, so their order matters.
    for (const Step &s : steps) {
        Press(19, s.what, s.pos);
        int sel = -1;
        EXPECT_EQ(First(&sel), s.first) << s.what << " " << s.pos;
        EXPECT_EQ(sel, s.selected) << s.what << " " << s.pos;
    }
}

TEST_F(TbConfig, ARowClickFlipsItsEntry) {
    Open();
    Press(9 + 4);
    EXPECT_TRUE(RowChecked(4));
    // The order text marks checked entries with a plus sign. The leading blank keeps 14+ or 24+
    // from matching.
    EXPECT_NE(ToolbarConfigOrder(dlg).find(" 4+ "), std::string::npos);
    Press(9 + 4);
    EXPECT_FALSE(RowChecked(4));
    int sel = -1;
    First(&sel);
    EXPECT_EQ(sel, 4);
}

TEST_F(TbConfig, DefaultThenCancelStoresNothing) {
    // Entry 3 comes first here, so the title of row 0 tells this order from the default one.
    SetRes("task_toolbar_config1", "3 1 0 1 ");
    Open();
    EXPECT_EQ(RowTitle(0), "Continue execution (F5)");
    Press(3);
    EXPECT_EQ(RowTitle(0), "Load program");
    Press(2);
    EXPECT_FALSE(xvt_win_is_valid(dlg));
    // Default changed just the open dialog, so after Cancel the stored text is the same to the
    // last blank and no second piece has appeared.
    EXPECT_EQ(Setting(1), "3 1 0 1 ");
    EXPECT_FALSE(ResHasValue("task_toolbar_config2"));
}

TEST_F(TbConfig, BadConfigurationsOpenWithNinetyDistinctEntries) {
    // The entries are numbered 0 to 89. Indexes out of range, repeats and text that is no number
    // must still lead to a full list.
    const char *configs[] = {"95 1 3 1 3 0 7 1", "3 1 3 1", "999999999999999999999999 1 x 1", "\x01\xff 1 {",
                             "89 1 88 1 87 1"};
    for (const char *config : configs) {
        SetRes("task_toolbar_config1", config);
        Open();
        std::istringstream in(ToolbarConfigOrder(dlg));
        std::set<std::string> seen;
        std::string entry;
        // The plus sign is cut off so that an index listed once checked and once unchecked would
        // count as one and lower the total.
        while (in >> entry)
            seen.insert(entry.back() == '+' ? entry.substr(0, entry.size() - 1) : entry);
        EXPECT_EQ(seen.size(), 90u) << config;
        xvt_vobj_destroy(dlg);
        // Cleared so that TearDown does not look at a dialog already destroyed.
        dlg = nullptr;
    }
    SetRes("task_toolbar_config1", "95 1 3 1 3 0 7 1");
    Open();
    // 95 is skipped as out of range, and of the two pairs for 3 the first wins, so it stays
    // checked and 7 follows.
    EXPECT_EQ(ToolbarConfigOrder(dlg).substr(0, 6), "3+ 7+ ");
}

TEST_F(TbConfig, AnUnknownControlIsReported) {
    Open();
    // No control has this id, so the handler has to answer from the id in the event.
    Press(42);
    EXPECT_EQ(xvt_test_boxes_take(), std::vector<std::string>{"Unrecognized control in \"D_CONFIG_TOOLBAR\""});
}

}  // namespace
