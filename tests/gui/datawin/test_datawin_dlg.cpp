// The data windows' two dialogs on the recording back end, made from
// definitions of their controls: D_MODVAR runs name=value as a command and
// tells its caller what the user did; D_FORMTYPE sets the value printer's
// default formats with their settings and runs the address format command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/display.h"
#include "gui/datawin/showitem.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/history.h"
#include "gui/shell/notify.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"
#include "tests/gui/testing/fake_interp.h"

namespace {

struct Control {
    int type, id;
};

class DataDialogs : public ::testing::Test {
protected:
    fake_interp::Scope fake;
    GuiUp gui;
    std::vector<WIN_DEF> def;
    WINDOW dlg = nullptr;
    EVENT_HANDLER handler = nullptr;

    void SetUp() override {
        xvt_test_reset(false);
        DeleteAllRes();
        gui.Enter();
        notify_set_visible(1);
        history_init_admin();
    }
    void TearDown() override {
        // A dialog may have closed itself during the test. Looking the title up first keeps the
        // destroy away from a window that is already gone.
        if (dlg && xvt_test_find_window("Probe") == dlg)
            xvt_vobj_destroy(dlg);
        gui.Leave();
        xvt_test_reset(false);
        DeleteAllRes();
    }
    // Builds the dialog from a bare list of control types and ids, so the handler runs without a
    // resource file. The definitions stay in a member and outlive this call. A failed ASSERT
    // returns from this helper alone, not from the test.
    void Open(EVENT_HANDLER h, long data, const std::vector<Control> &controls) {
        static char title[] = "Probe", empty[] = "";
        handler = h;
        def = {{0, W_MODELESS, RCT{0, 0, 600, 400}, title, 0, 0, 0}};
        short y = 0;
        // Controls are 20 high and start 22 apart, so they do not overlap: the first spans 0 to
        // 20, the second 22 to 42.
        for (const Control &c : controls)
            def.push_back({0, c.type, RCT{y, 0, (short)(y + 20), 200}, empty, 0, 0, c.id}), y += 22;
        // The W_NONE entry ends the list, since the array is passed without a length.
        def.push_back({0, W_NONE, RCT{}, empty, 0, 0, 0});
        dlg = dlg_open_def(def.data(), NULL_WIN, DLG_CENTRED, h, data);
        ASSERT_NE(dlg, nullptr);
        xvt_test_boxes_take();
    }
    // Calls the handler directly with a control event. The handler may destroy the dialog here,
    // after which dlg is stale and Open() is the way to find out.
    void Press(int id) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.win = dlg_ctl(dlg, id);
        handler(dlg, &ev);
    }
    // Compares the handle with the one found by title and does not look inside it, so it can be
    // asked after the dialog has closed.
    bool Open() const { return dlg && xvt_test_find_window("Probe") == dlg; }
};

const std::vector<Control> kModVar = {{WC_PUSHBUTTON, 1}, {WC_PUSHBUTTON, 2}, {WC_PUSHBUTTON, 3},
                                      {WC_LISTEDIT, 5},   {WC_LISTEDIT, 7},   {WC_PUSHBUTTON, 8}};

TEST_F(DataDialogs, ModifyRunsTheAssignmentAndReportsAnEditedName) {
    struct Case {
        const char *name, *value;  // typed into the fields
        int press;
        std::vector<std::string> lines;
        int accepted, nameChanged;
        const char *nameAfter;
    } cases[] = {
        {"g_pt.x", "9", 1, {"g_pt.x=9"}, 1, 0, "g_pt.x"},
        {"g_pt.y", "3", 1, {"g_pt.y=3"}, 1, 1, "g_pt.y"},
        {"g_table[2]", "", 8, {}, 1, 1, "g_table[2]"},
        {"g_pt.x", "4", 2, {}, 0, 0, "g_pt.x"},
        {"g_pt.x", "1; q", 1, {}, 0, 0, "g_pt.x"},
    };
    for (const Case &c : cases) {
        fake.interp.lines.clear();
        // Both result flags start at 1, so the zeros checked after opening prove that the dialog
        // clears them itself.
        ModVarRequest req{nullptr, "g_pt.x", "1", 1, 1};
        Open(D_MODVAR_eh, reinterpret_cast<long>(&req), kModVar);
        EXPECT_EQ(dlg_text(dlg, 5), "g_pt.x");
        EXPECT_EQ(dlg_text(dlg, 7), "1");
        EXPECT_EQ(req.accepted, 0);
        EXPECT_EQ(req.nameChanged, 0);
        dlg_set_text(dlg, 5, c.name);
        dlg_set_text(dlg, 7, c.value);
        // Button 1 runs name=value and accepts. Button 8 accepts the edited name without running a
        // command, and 2 cancels. A value such as "1; q" would be two commands, so nothing runs
        // and the request stays unaccepted.
        Press(c.press);
        EXPECT_EQ(fake.interp.lines, c.lines) << c.name << " " << c.press;
        EXPECT_EQ(req.accepted, c.accepted) << c.name << " " << c.press;
        EXPECT_EQ(req.nameChanged, c.nameChanged) << c.name << " " << c.press;
        EXPECT_EQ(req.name, c.nameAfter);
        if (Open())
            xvt_vobj_destroy(dlg);
        dlg = nullptr;
    }
    ModVarRequest req{nullptr, "x", "", 0, 0};
    Open(D_MODVAR_eh, reinterpret_cast<long>(&req), kModVar);
    // No control has id 44, so the handler reports it in a box and leaves the dialog open.
    Press(44);
    EXPECT_EQ(xvt_test_boxes_take(), (std::vector<std::string>{"Unrecognized control in \"D_MODVAR\""}));
    EXPECT_TRUE(Open());
}

TEST_F(DataDialogs, DefaultFormatsSetThePrinterAndTheSettings) {
    // The formats are globals shared with other tests. They are saved here and put back at the
    // end, which the EXPECT checks in between do not cut short.
    int32_t savedInt = viIntDf, savedUint = viUintDf, savedChar = viCharDf, savedFlt = viFltDf;
    int32_t savedAscii = vfNoShowASCII;
    viIntDf = 1;
    viUintDf = 2;
    viCharDf = 8;
    viFltDf = 5;
    vfNoShowASCII = 0;
    std::vector<Control> controls = {{WC_PUSHBUTTON, 1}, {WC_PUSHBUTTON, 2}, {WC_PUSHBUTTON, 3}};
    for (int id : {4, 5, 6, 7, 9, 10, 11, 12, 14, 15, 16, 18, 19, 20, 21, 23, 24, 25, 26, 28, 29})
        controls.push_back({WC_RADIOBUTTON, id});
    for (int id : {17, 32, 33})
        controls.push_back({WC_CHECKBOX, id});
    controls.push_back({WC_EDIT, 31});
    Open(D_FORMTYPE_eh, 0, controls);
    // The buttons checked at the start follow from the values set above, such as 4 for viIntDf at
    // 1 and 28 for vfNoShowASCII at 0.
    EXPECT_TRUE(dlg_checked(dlg, 4));
    EXPECT_TRUE(dlg_checked(dlg, 15));
    EXPECT_TRUE(dlg_checked(dlg, 18));
    EXPECT_TRUE(dlg_checked(dlg, 28));
    EXPECT_FALSE(dlg_enabled(dlg, 10));
    Press(5);
    EXPECT_TRUE(dlg_checked(dlg, 5));
    EXPECT_FALSE(dlg_checked(dlg, 4));
    Press(14);
    Press(20);
    Press(29);
    Press(33);
    dlg_set_text(dlg, 31, "%04x");
    Press(1);
    EXPECT_FALSE(Open());
    dlg = nullptr;
    // Button 5 moved viIntDf from 1 to 4. The test presses nothing in the group 9 to 12, yet
    // viUintDf ends at 4 as well.
    EXPECT_EQ(viIntDf, 4);
    EXPECT_EQ(viUintDf, 4);
    EXPECT_EQ(viFltDf, 6);
    EXPECT_EQ(viCharDf, 4);
    EXPECT_EQ(vfNoShowASCII, 1);
    EXPECT_STREQ(GetRes("tdefault_int"), "x");
    EXPECT_STREQ(GetRes("tdefault_flt"), "e");
    EXPECT_STREQ(GetRes("tdefault_char"), "x");
    EXPECT_TRUE(GetBoolRes("tdefault_str"));
    EXPECT_TRUE(GetBoolRes("data_print_address"));
    // The address format is not stored directly: it goes to the interpreter as an f command with
    // the text in quotes.
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"f \"%04x\""}));
    viIntDf = savedInt;
    viUintDf = savedUint;
    viCharDf = savedChar;
    viFltDf = savedFlt;
    vfNoShowASCII = savedAscii;
}

}  // namespace
