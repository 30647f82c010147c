// The memory windows' dialogs as the program's resource file defines them
// (reading it needs the tests' Xvfb), on the recording back end over the
// demo in our simulator's memory: the set-up dialog's radio buttons, check
// box and count fields, and the copy and fill/search dialogs' fields and
// the lines their OK issues, all found by the ids the handlers use.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gui/datawin/datawin.h"
#include "gui/datawin/memwin.h"
#include "gui/datawin/memwin_dlg.h"
#include "gui/datawin/memwin_res.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/cell/alive.h"
#include "gui/shell/cell/celldata.h"
#include "gui/testing/fake_interp.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "tests/gui/datawin/memsim.h"

namespace {

class MemDlgRes : public MemSim {
protected:
    WINDOW dlg = nullptr;
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        MemSim::SetUp();
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
    }
    void TearDown() override {
        if (dlg && xvt_win_is_valid(dlg))
            xvt_vobj_destroy(dlg);
        for (int i = memory_window_count() - 1; i >= 0; i--)
            xvt_vobj_destroy(memory_window_nth(i));
        xvt_res_register_base_name("qpk");
        MemSim::TearDown();
    }
    WINDOW Window(const char *line) {
        int before = memory_window_count();
        EXPECT_EQ(handle_launch_memory_window_by_command(line), 1);
        return memory_window_count() == before + 1 ? memory_window_nth(before) : nullptr;
    }
    // The dialog of the resource file, modeless so that the test can set
    // and press between looks; the dialog takes a reference of the record.
    void Open(int rid, EVENT_HANDLER handler, void *record) {
        WIN_DEF *def = xvt_res_get_dlg_def(rid);
        ASSERT_NE(def, nullptr) << "no dialog " << rid << " in the resource file";
        def[0].wtype = W_MODELESS;
        increment_reference_count(record);
        dlg = dlg_open_def(def, NULL_WIN, DLG_CENTRED, handler, reinterpret_cast<long>(record));
        xvt_res_free_win_def(def);
        ASSERT_NE(dlg, nullptr);
    }
    void Press(int id, EVENT_HANDLER handler) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.win = dlg_ctl(dlg, id);
        handler(dlg, &ev);
    }
    std::vector<int> Checked(const std::vector<int> &ids) {
        std::vector<int> on;
        for (int id : ids)
            if (dlg_checked(dlg, id))
                on.push_back(id);
        return on;
    }
    std::vector<int> Enabled(const std::vector<int> &ids) {
        std::vector<int> on;
        for (int id : ids)
            if (dlg_enabled(dlg, id))
                on.push_back(id);
        return on;
    }
};

const std::vector<int> kModeIds = {14, 16, 17, 18, 19, 20, 21, 22, 23};

TEST_F(MemDlgRes, TheSetUpDialogShowsTheWindowAndKeepsTheFloatingModesApart) {
    WINDOW w = Window("launch_memory_window base_type=unsigned short;display_mode=d;n_rows=3;n_columns=2;");
    ASSERT_TRUE(w);
    MemWinSetupData *s = new_memory_window_setup(w, 161);
    Open(161, D_MEMCFG_eh, s);
    EXPECT_EQ(Checked({5, 6, 7, 8, 9, 10, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23}),
              (std::vector<int>{6, 14, 19}));
    EXPECT_EQ(dlg_text(dlg, 26), "3");
    EXPECT_EQ(dlg_text(dlg, 29), "2");
    // A floating type: only its own modes.
    Press(9, D_MEMCFG_eh);
    EXPECT_EQ(Enabled(kModeIds), (std::vector<int>{20, 21, 22}));
    // Back to the integers: the window's mode again.
    Press(6, D_MEMCFG_eh);
    EXPECT_EQ(Checked({16, 17, 18, 19, 20, 21, 22, 23}), (std::vector<int>{19}));
    // OK with too many rows: the message, the window reconfigured.
    dlg_set_text(dlg, 26, "250");
    Press(1, D_MEMCFG_eh);
    EXPECT_FALSE(xvt_win_is_valid(dlg));
    dlg = nullptr;
    std::vector<std::string> boxes = Boxes();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Maximally 100 rows allowed - set to 100"), boxes.end());
    EXPECT_EQ(data_window_get_attribute(w, 2), 100);
    EXPECT_EQ(data_window_get_attribute(w, 3), 2);
}

TEST_F(MemDlgRes, TheCopyAndFillDialogsIssueTheirLines) {
    struct Case {
        int rid, kind;
        const char *start, *end, *third, *line;
    } cases[] = {
        {162, 1, "_X:0x10", "_X:0x1f", "_Y:0", "_X:0x10 mcp _X:0x1f,_Y:0"},
        {163, 2, "_X:0x10", nullptr, "7", "_X:0x10 mF 7"},
        {163, 3, "_X:0x10", "_X:0x1f", "1,2", "_X:0x10 mf _X:0x1f,1,2"},
        {163, 4, "_X:0x10", "_X:0x1f", "5", "_X:0x10 ms _X:0x1f,5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        fake_interp::Scope fake;
        MemWinDialogData *d = new_mem_win_dialog_data(nullptr, c.kind);
        EVENT_HANDLER handler = c.rid == 162 ? D_BLOCK_TRANSFER_eh : D_BFILL_SEARCH_eh;
        Open(c.rid, handler, d);
        // A single fill has no end address.
        EXPECT_EQ(dlg_enabled(dlg, 8), c.end != nullptr);
        dlg_set_text(dlg, 6, c.start);
        if (c.end)
            dlg_set_text(dlg, 8, c.end);
        dlg_set_text(dlg, 10, c.third);
        Press(1, handler);
        EXPECT_FALSE(xvt_win_is_valid(dlg));
        dlg = nullptr;
        EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{c.line}));
    }
}

}  // namespace
