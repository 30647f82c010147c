// The memory windows' dialogs on the recording back end over the demo in
// our simulator's memory, with the interpreter a recording fake: the set-up
// dialog's controls and OK, the histories, the copy, fill and search lines,
// a busy interpreter, and the search hit moving a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/memwin.h"
#include "gui/datawin/memwin_dlg.h"
#include "gui/datawin/memwin_res.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/cell/alive.h"
#include "gui/testing/fake_interp.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"
#include "target/target.h"
#include "tests/gui/datawin/memsim.h"

namespace {

// Calls the dialog handlers with hand-made events and checks the controls, the windows and the
// command lines that result. A test creates a record, opens a table of controls around the
// handler, sets texts and presses a control. The helpers share dlg, so one dialog is driven at a
// time. Pressing OK can destroy it; such tests then set dlg to null, and TearDown destroys what is
// still open.
class MemDlg : public MemSim {
protected:
    // A member rather than a local of Open, so the table outlives the call that creates the
    // dialog.
    std::vector<WIN_DEF> def;
    WINDOW dlg = nullptr;
    void TearDown() override {
        if (dlg && xvt_win_is_valid(dlg))
            xvt_vobj_destroy(dlg);
        // Backwards, because destroying a window shortens the list and would shift the indices
        // still to come.
        for (int i = memory_window_count() - 1; i >= 0; i--)
            xvt_vobj_destroy(memory_window_nth(i));
        // The busy state outlives the fixture, so a test that stopped half way would hand it to
        // the next one.
        if (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
        MemSim::TearDown();
    }
    // Relies on a new window being appended to the list. The count is compared because a result of
    // 1 does not prove that a window opened; the caller must check for null.
    WINDOW Window(const char *line) {
        int before = memory_window_count();
        EXPECT_EQ(handle_launch_memory_window_by_command(line), 1);
        return memory_window_count() == before + 1 ? memory_window_nth(before) : nullptr;
    }
    // A dialog of the controls, each of its kind, around the handler.
    void Open(EVENT_HANDLER handler, void *record, const std::vector<std::pair<int, int>> &controls) {
        // Static, so that the pointers put into the table stay valid after the return.
        static char title[] = "Probe", empty[] = "";
        // The first entry describes the dialog itself; the controls follow, 20 high and 21 apart,
        // so the first spans 0 to 20 and the second 21 to 41.
        def = {{0, W_MODELESS, RCT{0, 0, 400, 800}, title, 0, 0, 0}};
        short y = 0;
        for (auto [kind, id] : controls)
            def.push_back({0, kind, RCT{y, 0, (short)(y + 20), 200}, empty, 0, 0, id}), y += 21;
        def.push_back({0, W_NONE, RCT{}, empty, 0, 0, 0});
        // The record travels as the dialog's long creation argument, from which the handler has to
        // recover it.
        dlg = dlg_open_def(def.data(), NULL_WIN, DLG_CENTRED, handler, reinterpret_cast<long>(record));
        ASSERT_NE(dlg, nullptr);
    }
    void OpenSetup(MemWinSetupData *s) {
        std::vector<std::pair<int, int>> c = {{WC_PUSHBUTTON, 1}, {WC_PUSHBUTTON, 2}, {WC_PUSHBUTTON, 3}};
        for (int id : {5, 6, 7, 8, 9, 10, 12, 13})
            c.push_back({WC_RADIOBUTTON, id});
        c.push_back({WC_CHECKBOX, 14});
        for (int id = 16; id <= 23; id++)
            c.push_back({WC_RADIOBUTTON, id});
        // 26 is the rows field with its scroll bar 27, and 29 the columns field with 30.
        c.insert(c.end(), {{WC_EDIT, 26}, {WC_VSCROLL, 27}, {WC_EDIT, 29}, {WC_VSCROLL, 30}, {WC_LISTEDIT, 32},
                           {WC_CHECKBOX, 33}, {WC_CHECKBOX, 34}, {WC_CHECKBOX, 35}});
        // Taken on the dialog's behalf before the handler first sees the record.
        increment_reference_count(s);
        Open(D_MEMCFG_eh, s, c);
    }
    // One layout serves both handlers: 6 is the start, 8 the end, and 10 the destination or the
    // values. The handler must suit the record's kind.
    void OpenFill(MemWinDialogData *d, EVENT_HANDLER handler) {
        increment_reference_count(d);
        Open(handler, d, {{WC_PUSHBUTTON, 1}, {WC_PUSHBUTTON, 2}, {WC_PUSHBUTTON, 3}, {WC_LISTEDIT, 6},
                          {WC_TEXT, 7}, {WC_LISTEDIT, 8}, {WC_TEXT, 9}, {WC_LISTEDIT, 10}});
    }
    // The handler runs to its end inside this call, so its effects can be checked at once. After
    // an OK that closes the dialog, dlg is stale.
    void Press(int id, EVENT_HANDLER handler) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.win = dlg_ctl(dlg, id);
        handler(dlg, &ev);
    }
    // Keeps the order of the ids asked for, which the expected lists must follow.
    std::vector<int> Checked(std::initializer_list<int> ids) {
        std::vector<int> on;
        for (int id : ids)
            if (dlg_checked(dlg, id))
                on.push_back(id);
        return on;
    }
    std::vector<int> Enabled(std::initializer_list<int> ids) {
        std::vector<int> on;
        for (int id : ids)
            if (dlg_enabled(dlg, id))
                on.push_back(id);
        return on;
    }
};

TEST_F(MemDlg, TheSetUpDialogShowsTheWindowsTypeAndMode) {
    WINDOW w = Window("launch_memory_window base_type=unsigned short;display_mode=d;n_rows=3;");
    ASSERT_TRUE(w);
    OpenSetup(new_memory_window_setup(w, 161));
    // 6 is the short type, 14 the unsigned box and 19 mode d; the two buttons 12 and 13 both stay
    // off.
    EXPECT_EQ(Checked({5, 6, 7, 8, 9, 10, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23}),
              (std::vector<int>{6, 14, 19}));
    EXPECT_EQ(dlg_text(dlg, 26), "3");
}

TEST_F(MemDlg, AFloatingTypeAllowsOnlyTheFloatingModes) {
    WINDOW w = Window("launch_memory_window base_type=unsigned short;display_mode=d;");
    ASSERT_TRUE(w);
    OpenSetup(new_memory_window_setup(w, 161));
    // 9 is a floating type. Mode d does not suit it, so the check moves from 19 to 20, and the
    // unsigned box is both cleared and disabled.
    Press(9, D_MEMCFG_eh);
    EXPECT_EQ(Enabled({14, 16, 17, 18, 19, 20, 21, 22, 23}), (std::vector<int>{20, 21, 22}));
    EXPECT_EQ(Checked({14, 16, 17, 18, 19, 20, 21, 22, 23}), (std::vector<int>{20}));
    // Each class remembers its mode: the window's for the integers, the
    // one chosen for the floating types.
    Press(22, D_MEMCFG_eh);
    Press(6, D_MEMCFG_eh);
    EXPECT_EQ(Checked({16, 17, 18, 19, 20, 21, 22, 23}), (std::vector<int>{19}));
    // 10 is another floating type than 9, yet 22 comes back: the mode is remembered for the class,
    // not for the single type.
    Press(10, D_MEMCFG_eh);
    EXPECT_EQ(Checked({16, 17, 18, 19, 20, 21, 22, 23}), (std::vector<int>{22}));
}

TEST_F(MemDlg, OkReconfiguresTheWindowWithTheCountsKeptWithinAHundred) {
    WINDOW w = Window("launch_memory_window base_type=unsigned short;display_mode=d;n_rows=3;n_columns=2;");
    ASSERT_TRUE(w);
    OpenSetup(new_memory_window_setup(w, 161));
    // 250 is cut to 100 with a message, while a text that is no number ends as the lower limit, 1.
    dlg_set_text(dlg, 26, "250");
    dlg_set_text(dlg, 29, "zero");
    Press(1, D_MEMCFG_eh);
    dlg = nullptr;
    std::vector<std::string> boxes = Boxes();
    // Searched for rather than compared whole, so further boxes do not fail the test.
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Maximally 100 rows allowed - set to 100"), boxes.end());
    EXPECT_EQ(data_window_get_attribute(w, 2), 100);
    EXPECT_EQ(data_window_get_attribute(w, 3), 1);
    // Attribute 0 is a text whose pointer comes back as an integer; 2 and 3 are plain numbers.
    EXPECT_STREQ(reinterpret_cast<const char *>(data_window_get_attribute(w, 0)), "unsigned short");
}

TEST_F(MemDlg, TheRowsScrollBarStaysWithinOneToAHundred) {
    OpenSetup(new_memory_window_setup(nullptr, 161));
    dlg_set_text(dlg, 26, "100");
    // Built by hand because Press leaves the scroll action unset. Line up counts upwards, so 100
    // must not become 101; line down must not turn 1 into 0.
    EVENT ev{};
    ev.type = E_CONTROL;
    ev.v.ctl.id = 27;
    ev.v.ctl.ci.v.scroll.what = SC_LINE_UP;
    D_MEMCFG_eh(dlg, &ev);
    EXPECT_EQ(dlg_text(dlg, 26), "100");
    dlg_set_text(dlg, 26, "1");
    ev.v.ctl.ci.v.scroll.what = SC_LINE_DOWN;
    D_MEMCFG_eh(dlg, &ev);
    EXPECT_EQ(dlg_text(dlg, 26), "1");
}

TEST_F(MemDlg, AHistoryIsAlphabeticalAndHoldsEachTextOnce) {
    OpenFill(new_mem_win_dialog_data(nullptr, 3), D_BFILL_SEARCH_eh);
    SLIST list = xvt_slist_create();
    WINDOW ctl = dlg_ctl(dlg, 6);
    // Case is ignored when comparing: BETA meets beta and alpha meets Alpha, so five entries leave
    // three.
    for (const char *t : {"beta", "Alpha", "gamma", "BETA", "alpha"})
        add_to_ctl_history_list(ctl, list, t);
    std::vector<std::string> items;
    for (int i = 0; i < xvt_list_count_all(ctl); i++) {
        char buf[64];
        items.push_back(xvt_list_get_elt(ctl, i, buf, sizeof buf));
    }
    // The spelling entered first stays.
    EXPECT_EQ(items, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    xvt_slist_destroy(list);
}

TEST_F(MemDlg, TheCommandDialogsIssueTheirLines) {
    // Kind 1 copies, 2 fills a single place, 3 fills a range and 4 searches. A null end means that
    // the line has no end address.
    struct Case {
        int kind;
        const char *start, *end, *dest, *values, *line;
    } cases[] = {
        {1, "_X:0x10", "_X:0x1f", "_Y:0", nullptr, "_X:0x10 mcp _X:0x1f,_Y:0"},
        {2, "_X:0x10", nullptr, nullptr, "7", "_X:0x10 mF 7"},
        {3, "_X:0x10", "_X:0x1f", nullptr, "1,2", "_X:0x10 mf _X:0x1f,1,2"},
        {4, "_X:0x10", "_X:0x1f", nullptr, "5", "_X:0x10 ms _X:0x1f,5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // Fresh for each case, so the recorded lines hold just the one this OK issued.
        fake_interp::Scope fake;
        MemWinDialogData *d = new_mem_win_dialog_data(nullptr, c.kind);
        EVENT_HANDLER handler = c.kind == 1 ? D_BLOCK_TRANSFER_eh : D_BFILL_SEARCH_eh;
        OpenFill(d, handler);
        EXPECT_EQ(dlg_enabled(dlg, 8), c.kind != 2);
        dlg_set_text(dlg, 6, c.start);
        if (c.end)
            dlg_set_text(dlg, 8, c.end);
        dlg_set_text(dlg, 10, c.kind == 1 ? c.dest : c.values);
        Press(1, handler);
        EXPECT_FALSE(xvt_win_is_valid(dlg));
        dlg = nullptr;
        EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{c.line}));
    }
}

TEST_F(MemDlg, WhileACommandRunsOkOnlyBeeps) {
    fake_interp::Scope fake;
    MemWinDialogData *d = new_mem_win_dialog_data(nullptr, 3);
    OpenFill(d, D_BFILL_SEARCH_eh);
    dlg_set_text(dlg, 6, "_X:0x10");
    // Busy just around the press. The dialog must survive it and no line may reach the
    // interpreter.
    SetCmdInterpreterBusy();
    Press(1, D_BFILL_SEARCH_eh);
    SetCmdInterpreterRdy();
    EXPECT_TRUE(xvt_win_is_valid(dlg));
    EXPECT_TRUE(fake.interp.lines.empty());
}

TEST_F(MemDlg, ACopyFromAWindowWithoutAutoRefreshReadsItAgain) {
    // Written before the window opens, so its cell starts with 1 and, without auto refresh, would
    // keep showing it.
    PutWord(X(0x40), 1);
    WINDOW w = Window("launch_memory_window start_address=_X:0x40;do_auto_refresh=0;n_rows=1;n_columns=1;");
    ASSERT_TRUE(w);
    fake_interp::Scope fake;
    // The copy "runs": the word changes.
    fake.interp.during["_X:0x40 mcp _X:0x40,_X:0x40"] = [] { PutWord(X(0x40), 2); };
    MemWinDialogData *d = new_mem_win_dialog_data(w, 1);
    // The start text is filled from the window's first address, which is why field 6 is not set
    // below.
    EXPECT_STREQ(d->texts[2], SbExprFAdr(X(0x40)));
    OpenFill(d, D_BLOCK_TRANSFER_eh);
    dlg_set_text(dlg, 8, "_X:0x40");
    dlg_set_text(dlg, 10, "_X:0x40");
    Press(1, D_BLOCK_TRANSFER_eh);
    dlg = nullptr;
    ASSERT_EQ(fake.interp.lines.size(), 1u);
    char buf[CELL_TEXT_MAX];
    cell_get_text(cell_data_of_window(w), 1, 1, buf);
    EXPECT_STREQ(buf, "0x000002");
}

TEST_F(MemDlg, ASearchHitMovesOnlyAnAutoRefreshWindow) {
    WINDOW follows = Window("launch_memory_window start_address=_X:0x40;do_auto_refresh=1;");
    WINDOW stays = Window("launch_memory_window start_address=_X:0x40;do_auto_refresh=0;");
    ASSERT_TRUE(follows && stays);
    // The function takes the window's number, not its handle.
    first_memory_search_hit(cell_WINDOW2window(follows, "memory_window"), X(0x123));
    first_memory_search_hit(cell_WINDOW2window(stays, "memory_window"), X(0x123));
    // A number that belongs to neither window must leave both addresses as they are.
    first_memory_search_hit(987654, X(0x123));
    EXPECT_EQ(data_window_get_first_address(follows), X(0x123));
    EXPECT_EQ(data_window_get_first_address(stays), X(0x40));
}

}  // namespace
