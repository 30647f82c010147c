// The Load Program dialog on the recording back end, its definition read
// from the program's resource file (which needs the tests' Xvfb), made
// modeless so the test can look at it between presses: what creation
// fills in, the options that depend on one another, and what OK, Store and
// the unknown controls do, with the load replaced by the test's own.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "gui/shell/history.h"
#include "gui/shell/loadprog.h"
#include "gui/shell/services.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "record/process.h"
#include "support/error.h"
#include "support/res.h"

namespace {

// unwind is set by a test before the load; the other members are written by FakeLoad. Assigning a
// fresh LoadSeen in SetUp resets both.
struct LoadSeen {
    int calls = 0;
    bool busy = false;
    std::string file;
    bool unwind = false;
} vLoad;

void FakeLoad() {
    vLoad.calls++;
    // Busy state and file setting are read during the call, since the interpreter is ready again
    // once OK has finished. The record is complete before the unwind, so the call is counted in
    // that case too.
    vLoad.busy = CmdInterpreterBusy() != 0;
    vLoad.file = GetRes("load_application_file");
    if (vLoad.unwind)
        UnwindTo(1);
}

// Cleared before and after each test. A setting that the dialog starts to store has to be added
// here, or its value carries over into the next test. The numbered entry is listed because OK also
// puts the file into the history.
const char *const kSettings[] = {
    "load_application_file", "load_application_file1", "load_application_bias", "load_application_download",
    "load_application_signal", "load_application_target_reset", "load_application_program_reset",
    "load_application_goto_main", "load_application_break_on_exit", "load_application_c++_nd",
    "load_application_autostart", "load_application_debug_~abs", "load_application_statistics",
};

class LoadProg : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        xvt_test_reset(false);
        // The dialog definition that Open reads comes from this file, so the name must be
        // registered before the first Open. TearDown sets it back to "qpk".
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
        history_init_admin();
        for (const char *s : kSettings)
            DeleteRes(s);
        vLoad = LoadSeen{};
        savedLoad = vLoadProgramCall;
        vLoadProgramCall = FakeLoad;
        // v points to the target process record. With null no process is held, which leaves the
        // debug-only option available; the one test that needs a held process sets it itself.
        savedV = v;
        v = nullptr;
        // The process id in the name keeps test programs that run at the same time from sharing
        // the file. It has to exist, because OK turns down a missing file, but its content does
        // not matter as FakeLoad never reads it.
        std::snprintf(file, sizeof file, "/tmp/qpk_loadprog_%d.abs", (int)getpid());
        if (FILE *f = std::fopen(file, "w")) {
            std::fputs("x", f);
            std::fclose(f);
        }
    }
    void TearDown() override {
        // OK and Store may have closed the dialog already, and then dlg no longer names a window.
        if (dlg && Alive())
            xvt_vobj_destroy(dlg);
        vLoadProgramCall = savedLoad;
        v = savedV;
        for (const char *s : kSettings)
            DeleteRes(s);
        // A busy state left by a failed test would otherwise be seen by the next one.
        while (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
        std::remove(file);
        xvt_test_reset(false);
        xvt_res_register_base_name("qpk");
    }
    void Open() {
        WIN_DEF *def = xvt_res_get_dlg_def(LOADPROG_DLG_RID);
        ASSERT_NE(def, nullptr);
        // Element 0 describes the dialog itself. A modal dialog would keep control until it was
        // closed, and the test could not press anything. The definition is freed once the dialog
        // has been created from it.
        def[0].wtype = W_MODELESS;
        dlg = xvt_dlg_create_def(def, EM_ALL, D_LOAD_PROGRAM_eh, 0);
        xvt_res_free_win_def(def);
        ASSERT_NE(dlg, nullptr);
    }
    // Looks the dialog up by its title instead of asking the handle, which may be stale after OK
    // or Store.
    bool Alive() { return xvt_test_find_window("Load Program") == dlg; }
    // Calls the handler directly, without the event queue, so the effect is complete when Press
    // returns.
    void Press(int id) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.win = xvt_win_get_ctl(dlg, id);
        D_LOAD_PROGRAM_eh(dlg, &ev);
    }
    WINDOW Ctl(int id) { return xvt_win_get_ctl(dlg, id); }
    // A control that the dialog does not have counts as unchecked, and below as disabled.
    bool Checked(int id) { return Ctl(id) && xvt_ctl_is_checked(Ctl(id)); }
    bool Enabled(int id) { return Ctl(id) && xvt_vobj_is_enabled(Ctl(id)); }
    std::string Text(int id) {
        char buf[1024] = "";
        return Ctl(id) && xvt_vobj_get_title(Ctl(id), buf, sizeof buf) ? buf : "<none>";
    }
    void SetText(int id, const std::string &t) { xvt_vobj_set_title(Ctl(id), t.c_str()); }
    std::string Res(const char *name) {
        const char *r = GetRes(name);
        return r ? r : "";
    }
    WINDOW dlg = nullptr;
    char file[128];
    void (*savedLoad)(void) = nullptr;
    PRR *savedV = nullptr;
};

TEST_F(LoadProg, TheFileFieldShowsTheSettingElseTheLatestEntryElseTheCurrentDirectory) {
    struct Case {
        const char *setting, *latest;
        std::string shown;
    } cases[] = {
        {"/p/set.abs", "/p/hist.abs", "/p/set.abs"},
        {"", "/p/hist.abs", "/p/hist.abs"},
        {"", "", get_default_dir()},
    };
    // Each case opens a new dialog, because the field is filled at creation. An empty setting
    // counts as not set: with "" and /p/hist.abs the history entry is shown, and with both empty
    // the default directory.
    for (const Case &c : cases) {
        SetRes("load_application_file", c.setting);
        SetRes("load_application_file1", c.latest);
        Open();
        EXPECT_EQ(Text(8), c.shown) << c.setting << " / " << c.latest;
        xvt_vobj_destroy(dlg);
    }
}

TEST_F(LoadProg, GotoMainNeedsProgramResetBothWays) {
    Open();
    ASSERT_FALSE(Checked(14));
    ASSERT_FALSE(Checked(25));
    // 14 is goto main and 25 program reset. Checking 14 brings 25 along, and unchecking 25 takes
    // 14 away. Checking 25 again does not bring 14 back, since a reset without goto main is a
    // valid choice.
    Press(14);
    EXPECT_TRUE(Checked(14));
    EXPECT_TRUE(Checked(25));
    Press(25);
    EXPECT_FALSE(Checked(25));
    EXPECT_FALSE(Checked(14));
    Press(25);
    EXPECT_TRUE(Checked(25));
    EXPECT_FALSE(Checked(14));
}

TEST_F(LoadProg, ASavedGotoMainComesWithProgramReset) {
    // The two settings contradict each other on purpose; creation settles it by checking program
    // reset.
    SetBoolRes("load_application_goto_main", 1);
    SetBoolRes("load_application_program_reset", 0);
    Open();
    EXPECT_TRUE(Checked(14));
    EXPECT_TRUE(Checked(25));
}

TEST_F(LoadProg, DebugOnlyDisablesEveryLoadOption) {
    Open();
    const int options[] = {6, 8, 9, 10, 11, 12, 13, 14, 16, 17, 24, 25};
    for (int id : options)
        EXPECT_TRUE(Enabled(id)) << id;
    Press(19);
    EXPECT_TRUE(Checked(19));
    for (int id : options)
        EXPECT_FALSE(Enabled(id)) << id;
    // Control 15 is not in the list because its state outside debug-only mode is not checked here;
    // it only has to be disabled in this mode.
    EXPECT_FALSE(Enabled(15));
    Press(19);
    for (int id : options)
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(LoadProg, AHeldTargetProcessClearsAndDisablesDebugOnly) {
    // Static because v still points to it when the test body has returned: TearDown destroys the
    // dialog first and puts v back afterwards.
    static PRR held{};
    held.pid = 1;
    v = &held;
    SetBoolRes("load_application_debug_~abs", 1);
    Open();
    EXPECT_FALSE(Checked(19));
    EXPECT_FALSE(Enabled(19));
    // Opening alone turns the stored setting off as well; no button has been pressed.
    EXPECT_EQ(GetBoolRes("load_application_debug_~abs"), 0);
    EXPECT_TRUE(Enabled(11));
}

TEST_F(LoadProg, OkAndStoreWithABadFileKeepTheDialogAndStoreNothing) {
    // A missing path, no name at all and a directory, each tried with OK (1) and Store (3).
    const char *const bad[] = {"/nonexistent/dir/prog.abs", "", "/tmp"};
    for (const char *name : bad) {
        for (int button : {1, 3}) {
            Open();
            SetText(8, name);
            // Changes the download option, so that a store that went through in spite of the bad
            // name would show as 1 below.
            Press(11);
            Press(button);
            EXPECT_TRUE(Alive()) << button << " '" << name << "'";
            EXPECT_EQ(GetBoolRes("load_application_download"), 0) << button << " '" << name << "'";
            EXPECT_EQ(Res("load_application_file"), "") << button << " '" << name << "'";
            EXPECT_EQ(vLoad.calls, 0) << button << " '" << name << "'";
            xvt_vobj_destroy(dlg);
        }
    }
}

TEST_F(LoadProg, OkWithDebugOnlyStoresAndLoadsNothing) {
    // With debug only, even a path that does not exist is accepted: the dialog closes and the name
    // stays stored.
    SetRes("load_application_file", "/nonexistent/prog.abs");
    Open();
    Press(19);
    Press(1);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(vLoad.calls, 0);
    EXPECT_EQ(GetBoolRes("load_application_debug_~abs"), 1);
    EXPECT_EQ(Res("load_application_file"), "/nonexistent/prog.abs");
}

TEST_F(LoadProg, OkStoresEverythingThenLoadsWhileBusy) {
    Open();
    SetText(8, file);
    SetText(10, "p:$100");
    // 25 is not pressed, yet program reset is expected as 1 below, because pressing 14 checks it.
    for (int id : {11, 13, 14, 16, 24})
        Press(id);
    Press(1);
    EXPECT_FALSE(Alive());
    ASSERT_EQ(vLoad.calls, 1);
    EXPECT_TRUE(vLoad.busy);
    // FakeLoad read this from the settings, so they had been stored before the load began.
    EXPECT_EQ(vLoad.file, file);
    EXPECT_FALSE(CmdInterpreterBusy());
    EXPECT_EQ(Res("load_application_file1"), file);
    EXPECT_EQ(Res("load_application_bias"), "p:$100");
    struct Expect {
        const char *name;
        int value;
    } bools[] = {
        {"load_application_download", 1},     {"load_application_signal", 0},
        {"load_application_target_reset", 1}, {"load_application_program_reset", 1},
        {"load_application_goto_main", 1},    {"load_application_break_on_exit", 0},
        {"load_application_c++_nd", 1},       {"load_application_autostart", 0},
        {"load_application_debug_~abs", 0},   {"load_application_statistics", 1},
    };
    for (const Expect &e : bools)
        EXPECT_EQ(GetBoolRes(e.name), e.value) << e.name;
}

TEST_F(LoadProg, ALoadThatUnwindsLeavesTheInterpreterReady) {
    // The load leaves through UnwindTo instead of returning normally; the busy state must be
    // lifted on that path too, or the interpreter would stay blocked.
    vLoad.unwind = true;
    Open();
    SetText(8, file);
    Press(1);
    EXPECT_EQ(vLoad.calls, 1);
    EXPECT_FALSE(CmdInterpreterBusy());
}

TEST_F(LoadProg, StoreKeepsTheChoicesWithoutLoading) {
    Open();
    SetText(8, file);
    // 12 is the signal option, which shows below as load_application_signal = 1.
    Press(12);
    Press(3);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(vLoad.calls, 0);
    EXPECT_EQ(Res("load_application_file"), file);
    EXPECT_EQ(GetBoolRes("load_application_signal"), 1);
}

TEST_F(LoadProg, ControlsWithoutAnActionAreReported) {
    Open();
    for (int id : {5, 7, 9, 18, 20, 26}) {
        // Empties the recorded boxes first, so that the single box found afterwards belongs to
        // this press.
        xvt_test_boxes_take();
        Press(id);
        std::vector<std::string> boxes = xvt_test_boxes_take();
        ASSERT_EQ(boxes.size(), 1u) << id;
        EXPECT_NE(boxes[0].find("Unrecognized control in \"D_LOAD_PROGRAM\""), std::string::npos) << boxes[0];
        EXPECT_TRUE(Alive());
    }
}

}  // namespace
