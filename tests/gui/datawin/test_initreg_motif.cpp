// The register and memory initialisation window on the recording back end,
// from the program's resource file (read under the tests' Xvfb): the kept
// lines of a configuration file and the initialisations of the settings,
// the table's selection and the moves, values edited through the prompt,
// and accepting: the question, the file written through a temporary one or
// kept with the window when it cannot be, the settings stored, the note.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/datawin/initreg.h"
#include "gui/dialogs/cmd_dlgs.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/invoke.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_table.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"
#include "testing/xvfb_fixture.h"

namespace {

std::string Slurp(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The prompt answers with the text the test sets (none: Cancel).
std::string vPromptAnswer;
bool vPromptCancels;
// Holds the label, a space and the text the prompt offered, taken before FakePrompt writes its
// answer into the same buffer.
std::string vPromptShown;
long FakePrompt(void *arg) {
    auto *req = static_cast<PromptRequest *>(arg);
    vPromptShown = std::string(req->label) + " " + req->buffer;
    if (vPromptCancels) {
        req->label = nullptr;
        req->buffer = nullptr;
        return 0;
    }
    snprintf(req->buffer, (size_t)req->size, "%s", vPromptAnswer.c_str());
    req->ok = 1;
    return 0;
}

// Each test gets its own folder and file, and the prompt in the invoke table is replaced while it
// runs, so editing a value never waits for a person. The volatile settings outlast a test, hence
// their deletion both before and after.
class Initreg : public ::testing::Test {
protected:
    GuiUp gui;
    std::string dir, file;
    WINDOW win = nullptr;
    InvokeRow saved{};
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        xvt_test_reset(false);
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
        gui.Enter();
        // mkdtemp writes the final name over the X's, so the template has to be a writable array.
        char tmpl[] = "/tmp/qpk_initreg_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        file = dir + "/target.cfg";
        InvokeRow *row = invoke_row(516);
        ASSERT_NE(row, nullptr);
        // row points into the live table, so its old contents are copied before the two handlers
        // are changed; TearDown puts the copy back for later tests.
        saved = *row;
        row->open = FakePrompt;
        row->open2 = nullptr;
        vPromptAnswer.clear();
        vPromptCancels = false;
        DeleteAllVolatileTargetConfigRes();
        xvt_test_boxes_take();
    }
    void TearDown() override {
        if (win && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        *invoke_row(516) = saved;
        DeleteAllVolatileTargetConfigRes();
        gui.Leave();
        xvt_test_reset(false);
        xvt_res_register_base_name("qpk");
        std::remove(file.c_str());
        rmdir(dir.c_str());
    }
    // The stream is a temporary that ends with its statement, which flushes and closes the file
    // before initreg_open reads it. Settings a test wants loaded must be set before this call.
    void Open(const std::string &text) {
        std::ofstream(file) << text;
        win = initreg_open(file.c_str());
        ASSERT_NE(win, nullptr);
    }
    bool Alive() { return win && xvt_win_is_valid(win); }
    // The tests rely on the press having been handled on return. The ids they use are 2 to accept,
    // 4 to cancel, 13 to delete, 14 to 17 for top, up, bottom and down, and 21 to add the address
    // in field 20.
    void Press(int id) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.ci.type = WC_PUSHBUTTON;
        xvt_win_dispatch_event(win, &ev);
    }
    // User event id 1 is the table's control id, the one xvtcm_get_ctl_window is given below. The
    // notice sits in this stack frame and is passed by pointer, so it is valid just while the
    // dispatch runs.
    void Notice(int code, int row, int state) {
        TABLE_NOTICE n{};
        n.head.code = (short)code;
        n.row = row;
        n.state = state;
        EVENT ev{};
        ev.type = E_USER;
        ev.v.user.id = 1;
        ev.v.user.ptr = &n;
        xvt_win_dispatch_event(win, &ev);
    }
    // Clears the selection first, so the rows listed are the whole selection and not an addition
    // to an earlier one.
    void Select(std::initializer_list<int> rows) {
        Notice(TABLE_DESELECT_ALL, -1, 0);
        for (int r : rows)
            Notice(TABLE_SELECT, r, 1);
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const InitregEntry &e : initreg_entries())
            out.push_back(e.name);
        return out;
    }
    static std::string Cfg(const char *name) {
        const char *v = GetTargetConfigRes(name);
        return v ? v : "<none>";
    }
};

TEST_F(Initreg, TheFileKeepsItsLinesAndSettingsTakeTheSystemsValues) {
    // Set before the file is read, because initreg_read_file prefers the system's value where
    // there is one; debug_instrument_module has none and keeps the file's sim.
    SetVolatileTargetConfigRes("title", "Simulator (from the system)");
    std::ofstream(file) << "! a comment\n  title : Simulator\ninitreg0: R0 5\ninitregmax: 1\n\ndebug_instrument_module: sim\n";
    std::vector<InitregLine> lines = initreg_read_file(file.c_str());
    // Six lines went in; the initreg0 and initregmax lines are left out, which leaves the comment,
    // title, the empty line and debug_instrument_module.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_FALSE(lines[0].setting);
    EXPECT_EQ(lines[0].text, "! a comment\n");
    EXPECT_TRUE(lines[1].setting);
    EXPECT_EQ(lines[1].name, "title");
    EXPECT_EQ(lines[1].value, "Simulator (from the system)");
    EXPECT_EQ(lines[2].text, "\n");
    std::vector<InitregEntry> entries{{"SR", 0x300, 0}, {"X:0x10", 0xFFFFFFFF, 1}};
    // The initialisations are numbered afresh and put after the kept lines, with values in
    // upper-case hexadecimal without a prefix. initregmax is the number of entries, 2, not the
    // last index, 1.
    EXPECT_EQ(initreg_file_text(lines, entries),
              "! a comment\ntitle: Simulator (from the system)\n\ndebug_instrument_module: sim\n"
              "initreg0: SR 300\ninitreg1: X:0x10 FFFFFFFF\ninitregmax: 2\n");
}

TEST_F(Initreg, TheInitialisationsLoadFromTheSettingsSkippingGapsAndBadNames) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> settings;
        std::vector<std::string> names;
        std::vector<uint32_t> values;
    } cases[] = {
        // Without "initregmax" indexes up to 1023 are looked at.
        {{{"initreg0", "SR 300"}, {"initreg7", "  OMR"}, {"initreg1023", "X:0x10 0xAB"}},
         {"SR", "OMR", "X:0x10"},
         {0x300, 0, 0xAB}},
        {{{"initregmax", "1"}, {"initreg0", "A 1"}, {"initreg1", "B 2"}}, {"A"}, {1}},
        // A name over 31 characters, an empty setting, a value over 32 bits.
        {{{"initregmax", "3"}, {"initreg0", std::string(32, 'n') + " 1"}, {"initreg1", ""}, {"initreg2", "C 1FFFFFFFF"}},
         {"C"},
         {0}},
    };
    for (const Case &c : cases) {
        DeleteAllVolatileTargetConfigRes();
        for (const auto &s : c.settings)
            SetVolatileTargetConfigRes(s.first.c_str(), s.second.c_str());
        // In the first case the gaps between 0, 7 and 1023 are skipped, a name without a value
        // gets 0, and a 0x prefix is accepted. In the second, a maximum of 1 means index 0 alone,
        // so B is not read. In the third, 1FFFFFFFF gives 0 and is neither cut to FFFFFFFF nor
        // dropped.
        std::vector<InitregEntry> got = initreg_load();
        std::vector<std::string> names;
        std::vector<uint32_t> values;
        for (const InitregEntry &e : got) {
            names.push_back(e.name);
            values.push_back(e.value);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(values, c.values);
    }
}

TEST_F(Initreg, MovesKeepTheBlockSelectedAndStopAtTheEnds) {
    SetVolatileTargetConfigRes("initregmax", "4");
    for (int i = 0; i < 4; i++) {
        std::string key = "initreg" + std::to_string(i), value = std::string(1, (char)('A' + i)) + " 0";
        SetVolatileTargetConfigRes(key.c_str(), value.c_str());
    }
    Open("title: T\n");
    using V = std::vector<std::string>;
    EXPECT_EQ(Names(), (V{"A", "B", "C", "D"}));
    Select({0});
    Press(15);  // up: the first row stays
    EXPECT_EQ(Names(), (V{"A", "B", "C", "D"}));
    // B and C are rows 1 and 2. Moving down lifts D over the block, which then covers rows 2 and 3
    // and cannot go further.
    Select({1, 2});
    Press(17);  // down
    EXPECT_EQ(Names(), (V{"A", "D", "B", "C"}));
    Press(17);  // the block ends at the last row now
    EXPECT_EQ(Names(), (V{"A", "D", "B", "C"}));
    Press(14);  // to top, still selected
    EXPECT_EQ(Names(), (V{"B", "C", "A", "D"}));
    // No new Select is sent between these moves, so each works on B and C wherever the last one
    // left them: rows 0 and 1 here, 2 and 3 for the next press.
    Press(16);  // to bottom
    EXPECT_EQ(Names(), (V{"A", "D", "B", "C"}));
    Press(15);
    EXPECT_EQ(Names(), (V{"A", "B", "C", "D"}));
    Press(13);  // delete B and C: A becomes the selection
    EXPECT_EQ(Names(), (V{"A", "D"}));
    WINDOW tbl = xvtcm_get_ctl_window(win, 1);
    ASSERT_NE(tbl, nullptr);
    EXPECT_EQ(table_get_rows(tbl), 2);
}

TEST_F(Initreg, AnEditedValueIsMarkedAndAcceptingWritesTheFileAndStoresTheSettings) {
    SetVolatileTargetConfigRes("initregmax", "1");
    SetVolatileTargetConfigRes("initreg0", "SR 300");
    SetVolatileTargetConfigRes("title", "T");
    Open("title: T\ninitreg0: OLD 1\ninitregmax: 1\n");
    vPromptAnswer = "0x0C00";
    Notice(TABLE_ACTIVATE, 0, 0);
    EXPECT_EQ(vPromptShown, "SR 0x300");
    ASSERT_EQ(initreg_entries().size(), 1u);
    EXPECT_EQ(initreg_entries()[0].value, 0xC00u);
    // The text is the name, a tab, then \c0 ahead of the padded value. The number is formatted
    // anew, so the prefix and leading zero typed in 0x0C00 are gone.
    EXPECT_EQ(initreg_row_text(initreg_entries()[0]), "SR\t\\c0       C00");
    // Not a hexadecimal value: the box, the value as it was.
    vPromptAnswer = "0xZZ";
    Notice(TABLE_ACTIVATE, 0, 0);
    EXPECT_EQ(initreg_entries()[0].value, 0xC00u);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Not a valid hexadecimal value"), std::string::npos);

    xvt_test_script_ask(0);  // Yes: save the file
    // The question is asked while the press is handled, so its answer must already be queued.
    Press(2);
    EXPECT_FALSE(Alive());
    // The file's own initreg0, OLD 1, is gone: the list came from the settings, and it replaces
    // those lines.
    EXPECT_EQ(Slurp(file), "title: T\ninitreg0: SR C00\ninitregmax: 1\n");
    EXPECT_EQ(Cfg("initreg0"), "SR C00");
    EXPECT_EQ(Cfg("initregmax"), "1");
    boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("Do you want to save the changes to " + file + "?"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("will have effect after a target system reset"), std::string::npos) << boxes[1];
    // Only the initialisations changed: nothing for the caller to re-check.
    EXPECT_FALSE(initreg_applied());
}

TEST_F(Initreg, AnEmptiedListStoresNoneWithoutTheNoteAndNoLeavesTheFile) {
    SetVolatileTargetConfigRes("initregmax", "1");
    SetVolatileTargetConfigRes("initreg0", "SR 300");
    Open("title: T\n");
    Select({0});
    Press(13);
    EXPECT_TRUE(initreg_entries().empty());
    xvt_test_script_ask(2);  // No (Yes, Cancel, No): apply without writing the file
    Press(2);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Slurp(file), "title: T\n");
    // A count of 0 is stored instead of leaving the setting out, because a load without initregmax
    // would look at indexes up to 1023.
    EXPECT_EQ(Cfg("initregmax"), "0");
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);  // the question alone
}

TEST_F(Initreg, AFileThatCannotBeWrittenKeepsTheWindowTheChangesAndTheOldFile) {
    SetVolatileTargetConfigRes("initregmax", "1");
    SetVolatileTargetConfigRes("initreg0", "SR 300");
    Open("title: T\n");
    Select({0});
    Press(13);
    // A folder where the temporary file would go: the file cannot be made.
    std::string blocker = file + ".tmp";
    ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
    xvt_test_script_ask(0);
    Press(2);
    // Removed before the checks because TearDown's rmdir fails on a folder that still holds
    // something.
    rmdir(blocker.c_str());
    EXPECT_TRUE(Alive());
    EXPECT_EQ(Slurp(file), "title: T\n");
    // Still 1 although the list is empty: a failed write stops the accept before the settings are
    // stored.
    EXPECT_EQ(Cfg("initregmax"), "1");
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find("Cannot write the target configuration"), std::string::npos) << boxes[1];
}

TEST_F(Initreg, ChangedSettingsApplyAndTellTheCaller) {
    SetVolatileTargetConfigRes("title", "T");
    Open("title: T\n");
    WINDOW field = xvt_win_get_ctl(win, 7);
    ASSERT_NE(field, nullptr);
    xvt_vobj_set_title(field, "  Other");
    EVENT ev{};
    ev.type = E_CONTROL;
    ev.v.ctl.id = 7;
    ev.v.ctl.ci.type = WC_EDIT;
    ev.v.ctl.ci.v.edit.focus_change = true;
    ev.v.ctl.ci.v.edit.active = false;
    xvt_win_dispatch_event(win, &ev);
    xvt_test_script_ask(2);  // No
    Press(2);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Cfg("title"), "Other");
    // title is not an initialisation, so the caller is told, even though the file itself was not
    // written.
    EXPECT_TRUE(initreg_applied());
}

TEST_F(Initreg, AnAddressMustParseAndCancelAsksWhenChanged) {
    Open("title: T\n");
    WINDOW field = xvt_win_get_ctl(win, 20);
    ASSERT_NE(field, nullptr);
    xvt_vobj_set_title(field, "no such place!");
    Press(21);
    EXPECT_TRUE(initreg_entries().empty());
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Invalid memory address specified"), std::string::npos);
    // A change: one initialisation deleted.
    DeleteAllVolatileTargetConfigRes();
    // Open overwrites win, and TearDown destroys just the last window, so the first one is
    // destroyed here.
    xvt_vobj_destroy(win);
    SetVolatileTargetConfigRes("initregmax", "1");
    SetVolatileTargetConfigRes("initreg0", "SR 300");
    Open("title: T\n");
    Select({0});
    Press(13);
    // Changed: Cancel asks; its Cancel keeps the window, No drops the change.
    xvt_test_script_ask(1);
    Press(4);
    EXPECT_TRUE(Alive());
    xvt_test_script_ask(2);
    Press(4);
    EXPECT_FALSE(Alive());
    // Answering No drops the deletion, so the setting still has its old count.
    EXPECT_EQ(Cfg("initregmax"), "1");
    EXPECT_FALSE(initreg_applied());
}

TEST_F(Initreg, CancelWithNothingChangedClosesAtOnce) {
    Open("title: T\n");
    Press(4);
    EXPECT_FALSE(Alive());
    EXPECT_TRUE(xvt_test_boxes_take().empty());
    EXPECT_FALSE(initreg_applied());
}

}  // namespace
