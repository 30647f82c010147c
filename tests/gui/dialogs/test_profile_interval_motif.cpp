// The background refresh interval dialog, its definition read from the
// program's resource file (which needs the tests' Xvfb) and made modeless so
// that the test looks at it between presses: what it opens with, what OK
// takes and refuses, the spin control and the trace box without trace.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <string>
#include <vector>

#include "gui/dialogs/dlg_common.h"
#include "gui/dialogs/profile_dlgs.h"
#include "gui/shell/gui_up.h"
#include "instrument/session.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

namespace {

// Every setting the tests read or write. They outlive a dialog, so the fixture deletes them all
// before and after each test.
const char *const kSettings[] = {
    "bgnd_exec_update_interval",    "bgnd_exec_update_disabled",  "bgnd_exec_refresh_hll_source",
    "bgnd_exec_refresh_assembly",   "bgnd_exec_refresh_stack",    "bgnd_exec_refresh_data",
    "bgnd_exec_refresh_memory",     "bgnd_exec_refresh_register", "bgnd_exec_refresh_trace",
};

// Opens the real dialog definition with an empty set of settings and without trace, and calls its
// handler directly. TearDown undoes the process-wide changes: settings, symbol table flag and
// resource base name.
class Interval : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        xvt_test_reset(false);
        // Must come before Open, which looks up dialog 171 in the registered resource file.
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
        gui.Enter();
        for (const char *s : kSettings)
            DeleteRes(s);
        savedSymTab = vfGdiKdiSymTabOk;
        vfGdiKdiSymTabOk = 0;  // no instrument: no trace
    }
    void TearDown() override {
        // OK closes the dialog without clearing dlg, so the handle alone does not tell whether
        // there is still a window to destroy.
        if (dlg && Alive())
            xvt_vobj_destroy(dlg);
        for (const char *s : kSettings)
            DeleteRes(s);
        vfGdiKdiSymTabOk = savedSymTab;
        gui.Leave();
        xvt_test_reset(false);
        xvt_res_register_base_name("qpk");
    }
    void Open() {
        WIN_DEF *def = xvt_res_get_dlg_def(171);
        ASSERT_NE(def, nullptr);
        // Entry 0 describes the window itself. The type must change before creation, because a
        // modal dialog would not return to the test while it is open.
        def[0].wtype = W_MODELESS;
        dlg = xvt_dlg_create_def(def, EM_ALL, D_UPDATEINTERVAL_eh, 0);
        xvt_res_free_win_def(def);
        ASSERT_NE(dlg, nullptr);
        // Drops boxes raised while opening, so that a test sees only those its own presses cause.
        xvt_test_boxes_take();
    }
    // Looks the window up by its title and compares handles; this also works when dlg names a
    // window that is gone.
    bool Alive() { return xvt_test_find_window("Update Interval") == dlg; }
    // The scroll code matters for the spin control 9; the other presses leave it at SC_NONE.
    void Press(int id, int scroll = SC_NONE) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.win = xvt_win_get_ctl(dlg, id);
        ev.v.ctl.ci.v.scroll.what = scroll;
        D_UPDATEINTERVAL_eh(dlg, &ev);
    }
    // A missing setting reads as "", because a std::string can't be built from a null pointer.
    // Tests use this to see that nothing was stored.
    std::string Res(const char *name) {
        const char *r = GetRes(name);
        return r ? r : "";
    }
    GuiUp gui;
    WINDOW dlg = nullptr;
    int savedSymTab = 0;
};

TEST_F(Interval, OpensWithTheStoredIntervalOrTwo) {
    struct {
        const char *interval, *disabled;
        std::string shown;
        bool off;
    } cases[] = {
        {nullptr, nullptr, "2", false},
        {"7", "FALSE", "7", false},
        {"7", "TRUE", "7", true},
        {"0", nullptr, "0", true},  // a stored 0 switches the refresh off
        {"-4", "FALSE", "-4", true},
    };
    for (const auto &c : cases) {
        // The settings of the previous case would otherwise remain, and a null entry in the table
        // means that the setting is absent.
        for (const char *s : kSettings)
            DeleteRes(s);
        if (c.interval)
            SetRes("bgnd_exec_update_interval", c.interval);
        if (c.disabled)
            SetRes("bgnd_exec_update_disabled", c.disabled);
        Open();
        // The stored number is shown even when it can't be used: -4 stays in the field, while the
        // refresh counts as off although the disabled setting says FALSE.
        EXPECT_EQ(c.shown, dlg_text(dlg, 5)) << c.shown;
        EXPECT_EQ(c.off, dlg_checked(dlg, 4)) << c.shown;
        EXPECT_EQ(!c.off, dlg_enabled(dlg, 5)) << c.shown;
        xvt_vobj_destroy(dlg);
    }
}

TEST_F(Interval, OkRefusesIntervalsBelowOneAndStoresNothing) {
    for (const char *text : {"0", "-3", "x", ""}) {
        Open();
        dlg_set_text(dlg, 5, text);
        // Changes a refresh box first, so that the check below shows that a refused OK stores none
        // of the boxes either, not just no interval.
        Press(10);
        Press(1);
        EXPECT_TRUE(Alive()) << text;
        EXPECT_EQ((std::vector<std::string>{"Only interval values larger than 0 are allowed"}),
                  xvt_test_boxes_take())
            << text;
        EXPECT_EQ("", Res("bgnd_exec_update_interval")) << text;
        EXPECT_EQ("", Res("bgnd_exec_refresh_hll_source")) << text;
        xvt_vobj_destroy(dlg);
    }
    Open();
    // 41 digits are more than a long can hold; this input must be refused with one box as well.
    dlg_set_text(dlg, 5, std::string(41, '1').c_str());
    Press(1);
    EXPECT_TRUE(Alive());
    EXPECT_EQ(1u, xvt_test_boxes_take().size());
    EXPECT_EQ("", Res("bgnd_exec_update_interval"));
}

TEST_F(Interval, OkStoresTheIntervalAndEveryRefreshBox) {
    // Starts with the refresh off, so that the press on 4 below turns it on and enables the field.
    SetBoolRes("bgnd_exec_update_disabled", 1);
    SetRes("bgnd_exec_update_interval", "9");
    SetBoolRes("bgnd_exec_refresh_stack", 1);
    Open();
    Press(4);  // refresh on again: the field is taken
    EXPECT_TRUE(dlg_enabled(dlg, 5));
    // The leading blank is accepted, and the value is stored as 15.
    dlg_set_text(dlg, 5, " 15");
    Press(10);
    Press(12);  // the stack box goes off
    Press(17);
    Press(1);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(15, GetLongRes("bgnd_exec_update_interval"));
    EXPECT_EQ("FALSE", Res("bgnd_exec_update_disabled"));
    EXPECT_EQ("TRUE", Res("bgnd_exec_refresh_hll_source"));
    EXPECT_EQ("FALSE", Res("bgnd_exec_refresh_stack"));
    EXPECT_EQ("TRUE", Res("bgnd_exec_refresh_memory"));
    // This box was never touched, yet its setting is written: an absent one would read as "" and
    // not as FALSE.
    EXPECT_EQ("FALSE", Res("bgnd_exec_refresh_assembly"));
}

TEST_F(Interval, RefreshOffLeavesTheFieldUnreadAndTheIntervalAsItWas) {
    SetRes("bgnd_exec_update_interval", "5");
    Open();
    // With the refresh off, OK must not look at this text: it would be refused otherwise, and the
    // stored 5 must survive.
    dlg_set_text(dlg, 5, "garbage");
    Press(4);
    EXPECT_FALSE(dlg_enabled(dlg, 5));
    Press(1);
    EXPECT_FALSE(Alive());
    EXPECT_TRUE(xvt_test_boxes_take().empty());
    EXPECT_EQ("TRUE", Res("bgnd_exec_update_disabled"));
    EXPECT_EQ("5", Res("bgnd_exec_update_interval"));
}

TEST_F(Interval, SpinningStepsByOneAndNeverBelowOne) {
    Open();
    struct {
        const char *text;
        int what;
        std::string shown;
    } cases[] = {
        {"1", SC_LINE_DOWN, "1"}, {"", SC_LINE_UP, "1"}, {"4", SC_LINE_UP, "5"},
        {"4", SC_LINE_DOWN, "3"}, {"4", SC_PAGE_UP, "4"},
    };
    // An empty field counts as 0, so one step up gives 1; a step down from 1 stays at 1. Page
    // scrolling leaves the number alone.
    for (const auto &c : cases) {
        dlg_set_text(dlg, 5, c.text);
        Press(9, c.what);
        EXPECT_EQ(c.shown, dlg_text(dlg, 5)) << c.text << " " << c.what;
    }
}

TEST_F(Interval, TheTraceBoxIsDisabledWithoutTraceButStillStored) {
    // SetUp has cleared vfGdiKdiSymTabOk, so there is no trace. The box still shows the stored
    // TRUE, and OK must write it back rather than lose the choice.
    SetBoolRes("bgnd_exec_refresh_trace", 1);
    Open();
    EXPECT_FALSE(dlg_enabled(dlg, 15));
    EXPECT_TRUE(dlg_checked(dlg, 15));
    Press(1);
    EXPECT_EQ("TRUE", Res("bgnd_exec_refresh_trace"));
}

TEST_F(Interval, AnUnknownControlIsReportedAndTheDialogStays) {
    Open();
    Press(77);
    EXPECT_TRUE(Alive());
    std::vector<std::string> boxes = xvt_test_boxes_take();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Unrecognized control in \"D_UPDATEINTERVAL\"", boxes[0]);
}

}  // namespace
