// The busy window and the save-options dialog on the recording back end,
// their definitions read from the program's resource file (which needs the
// tests' Xvfb): how long a busy window stays, and what the save-options
// dialog shows, returns and stores, its modal loop answered by scripts.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "gui/dialogs/busy.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/history.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

namespace {

// Splits the toolkit's test clock, which counts milliseconds, into the two fields: 2500 becomes 2
// seconds and 500 milliseconds.
int TestClock(ts_t *now) {
    now->seconds = xvt_test_clock() / 1000;
    now->milliseconds = xvt_test_clock() % 1000;
    return 0;
}

class Busy : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        xvt_test_reset(false);
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
        // The window's age is now measured on the same clock that drives its timer, so advancing
        // that clock moves both and no test really waits.
        busy_window_clock = TestClock;
    }
    void TearDown() override {
        // A window still lingering is destroyed before the clock and the toolkit are put back, so
        // that its timer cannot reach into the next test.
        if (busy_window())
            xvt_vobj_destroy(busy_window());
        busy_window_clock = ts_gettime;
        xvt_test_reset(false);
        xvt_res_register_base_name("qpk");
    }
    static std::string Title(WINDOW w) {
        char buf[256] = "";
        return w && xvt_vobj_get_title(w, buf, sizeof buf) ? buf : "<none>";
    }
};

TEST_F(Busy, ClosedYoungItStaysOneSecondOnATimerClosedOldItGoesAtOnce) {
    struct Case {
        long ageMs;       // how long it was up before the close
        long lingersMs;   // how long it stays after
    } cases[] = {{0, 1000}, {1999, 1000}, {2000, 0}, {3000, 0}};
    for (const Case &c : cases) {
        busy_window_open_modeless("Target Initialization");
        WINDOW w = busy_window();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Title(w), "Target Initialization");
        xvt_test_clock_advance(c.ageMs);
        long before = xvt_test_clock();
        busy_window_close();  // returns at once: the caller goes on
        // An unchanged clock shows that the close did not wait for the window to go.
        EXPECT_EQ(xvt_test_clock(), before);
        if (c.lingersMs == 0) {
            EXPECT_EQ(busy_window(), nullptr) << c.ageMs;
            continue;
        }
        EXPECT_EQ(busy_window(), w) << c.ageMs;
        busy_window_close();  // a second close changes nothing
        // Stops one millisecond short of the end, where the window must still be up. The next
        // single millisecond takes it down.
        xvt_test_clock_advance(c.lingersMs - 1);
        EXPECT_EQ(busy_window(), w) << c.ageMs;
        xvt_test_clock_advance(1);
        EXPECT_EQ(busy_window(), nullptr) << c.ageMs;
    }
}

TEST_F(Busy, TextGoesToItsLineAndANewWindowReplacesALingeringOne) {
    busy_window_set_text("nothing open");  // only the events are pumped
    EXPECT_EQ(busy_window(), nullptr);
    busy_window_open_modeless("");
    WINDOW first = busy_window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Title(first), "Busy");  // an empty title keeps the resource's
    busy_window_set_text("Loading the library");
    EXPECT_EQ(Title(xvt_win_get_ctl(first, 1)), "Loading the library");
    // The first window is young, so it would linger. Opening the next one straight away has to
    // replace it.
    busy_window_close();
    busy_window_open_modeless("Again");
    WINDOW second = busy_window();
    ASSERT_NE(second, nullptr);
    // The handle value alone proves little, since a new window may get the same one. The check
    // fails only if the handle is valid and also still found under the first window's title.
    EXPECT_FALSE(xvt_win_is_valid(first) && xvt_test_find_window("Busy") == first);
    xvt_test_clock_advance(5000);  // the old timer is gone with its window
    EXPECT_EQ(busy_window(), second);
    // This opener uses the same single busy window: it replaces the second one and shows the title
    // from the resource again.
    WINDOW third = invoke_dlg521(NULL_WIN);
    EXPECT_EQ(third, busy_window());
    EXPECT_EQ(Title(busy_window()), "Busy");
}

// These settings are deleted before and after each test of the fixtures below, so no value set by
// one test is read by another.
const char *const kSaveSettings[] = {
    "desktop_options_save", "macro_autosave", "macro_file", "macro_autoload", "load_application_autostart",
    "load_application_file", "qpkpback_autostart", "qpkpback_file", "emupback_autostart", "emupback_file",
    "record_autostart", "record_file", "cmdio_log_autostart", "cmdio_log_file", "rawio_log_autostart",
    "rawio_log_file", "GDI_log_autostart", "GDI_log_file",
};

class SaveOptions : public ::testing::Test {
  protected:
    GuiUp gui;
    char existing[128];
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        xvt_test_reset(true);
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
        gui.Enter();
        notify_set_visible(1);
        history_init_admin();
        for (const char *s : kSaveSettings)
            DeleteRes(s);
        // Set after the deletion above, which would otherwise remove it again.
        SetBoolRes("desktop_options_save", 1);
        // A file that really exists, for the fields that must pass the dialog's check. The process
        // number keeps test programs running side by side from sharing it.
        std::snprintf(existing, sizeof existing, "/tmp/qpk_saveopts_%d.cmd", (int)getpid());
        if (FILE *f = std::fopen(existing, "w"))
            std::fclose(f);
    }
    void TearDown() override {
        // A test may leave the interpreter marked busy. The loop repeats until the mark is gone,
        // however many times it was set.
        while (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
        for (const char *s : kSaveSettings)
            DeleteRes(s);
        std::remove(existing);
        gui.Leave();
        xvt_test_reset(false);
        xvt_res_register_base_name("qpk");
    }
    // A setting that does not exist reads as an empty text, so a null pointer never reaches
    // std::string.
    static std::string Res(const char *name) {
        const char *r = GetRes(name);
        return r ? r : "";
    }
    static bool Logged(const std::vector<std::string> &log, const std::string &part) {
        for (const std::string &l : log)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(SaveOptions, OkReturnsFourCancelOneAndOnlyTheMenuFormSaysSave) {
    struct Case {
        int exiting, press, result;
        // Press 1 is OK and 2 is Cancel. The result depends on the press alone, the title on the
        // exiting flag alone.
        bool saveTitle;
    } cases[] = {{0, 1, 4, true}, {1, 1, 4, false}, {0, 2, 1, true}, {1, 2, 1, false}};
    for (const Case &c : cases) {
        // Empties the log first, so the title looked for below can only come from this round's
        // dialog. The closing quote in the pattern keeps "Save Options" from matching.
        xvt_test_log_take();
        xvt_test_script_dialog(151, c.press);
        EXPECT_EQ(invoke_dlg151(NULL_WIN, c.exiting), c.result) << c.exiting << " " << c.press;
        EXPECT_EQ(Logged(xvt_test_log_take(), "\"Save\""), c.saveTitle) << c.exiting;
    }
}

TEST_F(SaveOptions, AMissingDefinitionCountsAsConfirmed) {
    // With this base name the dialog's definition cannot be found. The result is then the same 4
    // that OK gives, so a caller goes on as if confirmed.
    xvt_res_register_base_name("/nonexistent/qpk");
    EXPECT_EQ(invoke_dlg151(NULL_WIN, 1), 4);
    xvt_test_boxes_take();
}

TEST_F(SaveOptions, ARefusedMissingFileKeepsItOpenWithEarlierGroupsStored) {
    // Macro group stored, then the application's file is missing: No.
    SetBoolRes("macro_autosave", 1);
    SetRes("macro_file", existing);
    SetBoolRes("load_application_autostart", 1);
    SetRes("load_application_file", "/nonexistent/prog.abs");
    SetBoolRes("record_autostart", 1);
    SetRes("record_file", existing);
    // The answers are laid down before the dialog opens, because its modal loop does not return to
    // the test until it ends.
    xvt_test_script_ask(1);  // No
    // Two presses for one call: the refused question keeps the dialog open after OK, so a second
    // press is needed to end it.
    xvt_test_script_dialog(151, 1);
    xvt_test_script_dialog(151, 2);  // then Cancel
    // The result is Cancel's 1, although the macro group was stored by the OK before it.
    EXPECT_EQ(invoke_dlg151(NULL_WIN, 1), 1);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    bool asked = false;
    // The loop only asks whether some box had this text, so other boxes and their order do not
    // matter.
    for (const std::string &b : boxes)
        asked = asked || b.find("Could not find the application \"/nonexistent/prog.abs\". Do you still want to exit "
                                "Quorvex?") != std::string::npos;
    EXPECT_TRUE(asked);
    EXPECT_EQ(Res("macro_file"), existing);
    EXPECT_TRUE(GetBoolRes("macro_autosave"));
    EXPECT_TRUE(GetBoolRes("load_application_autostart"));  // not reached: as it was
    EXPECT_EQ(Res("load_application_file"), "/nonexistent/prog.abs");
}

TEST_F(SaveOptions, YesStoresTheGroupAndTheRest) {
    SetBoolRes("load_application_autostart", 1);
    // An empty name with its autostart on raises the question just as a missing file does.
    SetRes("load_application_file", "");
    SetBoolRes("record_autostart", 1);
    SetRes("record_file", existing);
    SetBoolRes("cmdio_log_autostart", 0);
    SetRes("cmdio_log_file", "/nonexistent/io.log");  // off: no question, still stored
    xvt_test_script_ask(0);  // Yes
    xvt_test_script_dialog(151, 1);
    // The flag 0 is the menu form, whose question speaks of saving the configuration. The exiting
    // form above asks about exiting instead.
    EXPECT_EQ(invoke_dlg151(NULL_WIN, 0), 4);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    bool asked = false;
    for (const std::string &b : boxes)
        asked = asked || b.find("Do you continue saving the configuration?") != std::string::npos;
    EXPECT_TRUE(asked);
    // Empty field: autostart off however the box stands.
    EXPECT_FALSE(GetBoolRes("load_application_autostart"));
    EXPECT_TRUE(GetBoolRes("record_autostart"));
    EXPECT_EQ(Res("record_file"), existing);
    EXPECT_FALSE(GetBoolRes("cmdio_log_autostart"));
    EXPECT_EQ(Res("cmdio_log_file"), "/nonexistent/io.log");
    EXPECT_TRUE(GetBoolRes("desktop_options_save"));
}

TEST_F(SaveOptions, WhileACommandRunsTheTwoNotesShowAndTheDialogGrows) {
    // The idle round comes first, since the interpreter then stays busy until TearDown.
    for (bool busy : {false, true}) {
        if (busy)
            SetCmdInterpreterBusy();
        xvt_test_log_take();
        xvt_test_script_dialog(151, 2);
        EXPECT_EQ(invoke_dlg151(NULL_WIN, 1), 1);
        std::vector<std::string> log = xvt_test_log_take();
        int notesShown = 0;
        std::vector<std::string> ids;
        // Finds the handles of controls 25 and 26. "ctl_create " is 11 characters long, so the
        // handle starts at index 11 and runs to the next blank.
        for (const std::string &l : log)
            if (l.find("ctl_create") == 0 && (l.find(" id 25 ") != std::string::npos || l.find(" id 26 ") != std::string::npos))
                ids.push_back(l.substr(11, l.find(' ', 11) - 11));
        // A note counts as shown only if the log has exactly "win_show", its handle and 1.
        // Creating the control is not enough.
        for (const std::string &l : log)
            for (const std::string &id : ids)
                if (l == "win_show " + id + " 1")
                    notesShown++;
        EXPECT_EQ(notesShown, busy ? 2 : 0) << busy;
    }
}

// The dialog made modeless from its definition, so the test looks at it
// between presses.
class SaveOptionsOpen : public SaveOptions {
  protected:
    WINDOW dlg = nullptr;
    void Open() {
        WIN_DEF *def = xvt_res_get_dlg_def(151);
        ASSERT_NE(def, nullptr);
        // Made modeless, the dialog's creation returns at once and the test can press controls one
        // by one. As a modal dialog it would hold the test in its loop.
        def[0].wtype = W_MODELESS;
        dlg = xvt_dlg_create_def(def, EM_ALL, save_options_eh, 0);
        // The definition is needed only for the creation and is released before the assertion,
        // which may leave the function.
        xvt_res_free_win_def(def);
        ASSERT_NE(dlg, nullptr);
    }
    void TearDown() override {
        // A press may have closed the dialog already, so it is destroyed only if it is still found
        // by its title with the same handle. This must come before the base class resets the
        // toolkit.
        if (dlg && xvt_test_find_window("Save Options") == dlg)
            xvt_vobj_destroy(dlg);
        SaveOptions::TearDown();
    }
    // Calls the control handler directly. For a check box that call also turns the box, so two
    // presses bring it back to where it was.
    void Press(int id) { save_options_control(dlg, id); }
    // A control that does not exist counts as not enabled.
    bool Enabled(int id) { return xvt_win_get_ctl(dlg, id) && xvt_vobj_is_enabled(xvt_win_get_ctl(dlg, id)); }
};

TEST_F(SaveOptionsOpen, UnknownControlsAreReportedAndTheDialogStays) {
    Open();
    for (int id : {9, 24, 27}) {
        // Drops boxes from the round before, so the count of exactly one below belongs to this
        // control.
        xvt_test_boxes_take();
        Press(id);
        std::vector<std::string> boxes = xvt_test_boxes_take();
        ASSERT_EQ(boxes.size(), 1u) << id;
        EXPECT_NE(boxes[0].find("Unrecognized control in \"D_SAVE_OPTIONS\""), std::string::npos) << boxes[0];
        EXPECT_EQ(xvt_test_find_window("Save Options"), dlg);
    }
}

TEST_F(SaveOptionsOpen, ACheckBoxEnablesItsFieldAndMakesItTheBrowseTarget) {
    SetRes("record_file", "/tmp/typed.cmd");
    Open();
    // The field has a text, but its check box is off, and that alone decides whether it and the
    // browse button are enabled.
    EXPECT_FALSE(Enabled(17));
    EXPECT_FALSE(Enabled(3));
    Press(16);
    EXPECT_TRUE(Enabled(17));
    EXPECT_TRUE(Enabled(3));
    // The file chooser's answer must be waiting before control 3 is pressed. The chosen path goes
    // to field 17, whose check box was pressed last.
    xvt_test_script_file(FL_OK, existing);
    Press(3);
    char buf[256] = "";
    EXPECT_STREQ(xvt_vobj_get_title(xvt_win_get_ctl(dlg, 17), buf, sizeof buf), existing);
    Press(16);
    EXPECT_FALSE(Enabled(17));
    EXPECT_FALSE(Enabled(3));
    // The macro file serves both 6 and 8: it stays enabled while either is on.
    Press(6);
    // Both boxes are now on. Each following press turns one off, and field 7 is disabled only by
    // the second.
    Press(8);
    EXPECT_TRUE(Enabled(7));
    Press(6);
    EXPECT_TRUE(Enabled(7));
    Press(8);
    EXPECT_FALSE(Enabled(7));
}

}  // namespace
