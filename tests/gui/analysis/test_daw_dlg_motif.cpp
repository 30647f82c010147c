// The data-analysis set-up dialogs on the recording back end, their
// definitions read from the program's resource file (which needs the tests'
// Xvfb) and made modeless so the test can look between presses: the window
// list's adding and deleting, and the configuration dialog's visibility
// rules, storing, checking, Apply, Cancel and Defaults, the settings
// compared key by key and the command lines it hands the interpreter.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <string>
#include <vector>

#include "cmd/daw_settings.h"
#include "gui/analysis/daw_dlg.h"
#include "gui/testing/fake_interp.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

namespace {

using Lines = std::vector<std::string>;

// Every setting under the prefix, "name=value" in name order.
Lines Settings(const std::string &prefix) {
    // The callback captures nothing, so prefix and result travel through the void pointer. The
    // added dot keeps "daw.1" from also matching "daw.10.name". With daw.0.name set to "a",
    // Settings("daw") yields "0.name=a".
    struct Ctx {
        std::string prefix;
        Lines out;
    } ctx{prefix + ".", {}};
    ResWalk(
        [](const ResEntry *e, void *p) {
            auto *c = static_cast<Ctx *>(p);
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (std::string(e->name).rfind(c->prefix, 0) == 0)
                c->out.push_back(std::string(e->name).substr(c->prefix.size()) + "=" + e->value);
            return 1;
        },
        &ctx);
    return ctx.out;
}
std::string Res(const char *name) { return GetRes(name); }

// Button presses are synthetic events sent straight to the dialog's handler. Their effects are
// read back from the controls, from the settings store, from the recorded message boxes and from
// the lines collected in interp.
class DawDlg : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        xvt_test_reset(false);
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
        // The settings are global, so they are emptied before and after each test; window numbers
        // then start again at daw.0.
        DeleteAllRes();
    }
    void TearDown() override {
        // A test that pressed a closing button has already destroyed the dialog, and dlg still
        // holds the old handle, so it is checked before use.
        if (dlg && xvt_win_is_valid(dlg))
            xvt_vobj_destroy(dlg);
        DeleteAllRes();
        xvt_test_reset(false);
        xvt_res_register_base_name("qpk");
    }
    // Element 0 of the definition describes the dialog itself, and its type must be changed before
    // creation. dlg is simply overwritten, so an earlier dialog has to be closed before another is
    // opened.
    void Open(long rid) {
        WIN_DEF *def = xvt_res_get_dlg_def(rid);
        ASSERT_NE(def, nullptr);
        def[0].wtype = W_MODELESS;
        dlg = xvt_dlg_create_def(def, EM_ALL, rid == DAW_SETUP_DLG_RID ? D_DAW_SETUP_eh : D_DAWCFG_eh, 0);
        // Freed ahead of the assertion, which returns from this function when it fails.
        xvt_res_free_win_def(def);
        ASSERT_NE(dlg, nullptr);
    }
    // Dialog 175 on window "w", as the set-up dialog hands it over.
    void OpenCfg() {
        // A test may define "w" and its settings beforehand; they are then left as they are. The
        // fixed "daw.0" below relies on "w" being the first window added.
        if (daw_window_number_from_name("w") < 0) {
            ASSERT_EQ(daw_add_new_window_resources("w"), 1);
            ASSERT_EQ(daw_generate_update_commands("daw.0"), "");
        }
        // The dialog shows the daw.cfg template, so the copy has to be made before it opens.
        daw_copy_resources_from_window_to_cfg("w");
        Open(DAWCFG_DLG_RID);
    }
    bool Alive() { return dlg && xvt_win_is_valid(dlg); }
    // Only the notification is sent; no text, selection or check mark is changed first. A test
    // sets those itself, or through Choose, before pressing.
    void Press(int id, bool dbl = false) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.win = xvt_win_get_ctl(dlg, id);
        ev.v.ctl.ci.v.lbox.dbl_click = dbl;
        xvt_win_dispatch_event(dlg, &ev);
    }
    WINDOW Ctl(int id) { return xvt_win_get_ctl(dlg, id); }
    void SetText(int id, const std::string &t) { xvt_vobj_set_title(Ctl(id), t.c_str()); }
    std::string Text(int id) {
        char buf[1024] = "";
        return Ctl(id) && xvt_vobj_get_title(Ctl(id), buf, sizeof buf) ? buf : "<none>";
    }
    // The selection is set before the press, so the handler already finds the new row when it
    // runs.
    void Choose(int list, int index) {
        xvt_list_set_sel(Ctl(list), index, true);
        Press(list);
    }
    Lines ListTexts(int id) {
        Lines out;
        for (int i = 0; i < xvt_list_count_all(Ctl(id)); i++) {
            char buf[256];
            out.push_back(xvt_list_get_elt(Ctl(id), i, buf, sizeof buf));
        }
        return out;
    }
    WINDOW dlg = nullptr;
    fake_interp::Scope interp;
};

// --- 174 ---------------------------------------------------------------------------

TEST_F(DawDlg, AddedNamesLoseTheirBlanksAndAreUniqueWithoutRegardToCase) {
    Open(DAW_SETUP_DLG_RID);
    EXPECT_FALSE(xvt_vobj_is_enabled(Ctl(6)));
    SetText(5, " a ");
    // Setting the text does not by itself notify the dialog. This press reports the edit, and that
    // enables button 6.
    Press(5);
    EXPECT_TRUE(xvt_vobj_is_enabled(Ctl(6)));
    Press(6);
    EXPECT_EQ(ListTexts(8), Lines{"a"});
    EXPECT_EQ(Text(5), "");
    EXPECT_FALSE(xvt_vobj_is_enabled(Ctl(6)));
    EXPECT_TRUE(xvt_vobj_is_enabled(Ctl(9)));
    Press(1);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Res("daw.0.name"), "a");
    EXPECT_EQ(Res("n_data_analysis_windows"), "1");

    Open(DAW_SETUP_DLG_RID);
    // Drops boxes left from earlier steps, so that each later take holds only what one press
    // raised.
    xvt_test_boxes_take();
    // "A" clashes with the "a" stored above, and 256 characters is one more than the limit. A
    // refused name must leave the list as it was.
    struct Case {
        std::string typed, box;
    } cases[] = {
        {"A", "Window name: A, already defined\nChange name"},
        {"x\"y", "Window name: x\"y, not allowed"},
        {DAW_RESERVED_NAME, "Window name: " DAW_RESERVED_NAME ", not allowed"},
        {std::string(256, 'n'), "Field text longer than 255 characters"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        SetText(5, c.typed);
        Press(6);
        Lines boxes = xvt_test_boxes_take();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
        EXPECT_EQ(ListTexts(8), Lines{"a"});
    }
    Press(1);
    // Equal counts mean that every setting under "daw." belongs to window 0, so no refused name
    // left an entry behind.
    EXPECT_EQ(Settings("daw").size(), Settings("daw.0").size());
}

TEST_F(DawDlg, DeletingTakesEffectOnlyWithOk) {
    // Added out of alphabetical order on purpose: c, a, b become windows 0, 1, 2 while the list
    // shows a, b, c. A list row is therefore not a window number.
    for (const char *n : {"c", "a", "b"})
        ASSERT_EQ(daw_add_new_window_resources(n), 1);
    SetRes("daw.2.processing_mode", "Eye diagram");  // "b"
    Lines before = Settings("daw");
    Open(DAW_SETUP_DLG_RID);
    EXPECT_EQ(ListTexts(8), (Lines{"a", "b", "c"}));
    EXPECT_FALSE(xvt_vobj_is_enabled(Ctl(9)));
    Choose(8, 0);
    EXPECT_TRUE(xvt_vobj_is_enabled(Ctl(9)));
    Press(9);
    EXPECT_EQ(ListTexts(8), (Lines{"b", "c"}));
    // Button 2 abandons the edit, so the deletion seen in the list must not reach the settings.
    Press(2);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Settings("daw"), before);

    Open(DAW_SETUP_DLG_RID);
    // Row 0 is "a", which is window 1. Removing it moves "b" from number 2 down to 1 together with
    // its processing mode, and nothing may remain under daw.2.
    Choose(8, 0);
    Press(9);
    Press(1);
    EXPECT_EQ(Res("n_data_analysis_windows"), "2");
    EXPECT_EQ(Res("daw.0.name"), "c");
    EXPECT_EQ(Res("daw.1.name"), "b");
    EXPECT_EQ(Res("daw.1.processing_mode"), "Eye diagram");
    EXPECT_EQ(Settings("daw.2"), Lines{});
}

TEST_F(DawDlg, ConfigureHandsTheSelectedWindowToTheTemplate) {
    ASSERT_EQ(daw_add_new_window_resources("w"), 1);
    Open(DAW_SETUP_DLG_RID);
    SetText(5, "new");
    Press(5);
    Press(6);
    xvt_list_set_sel(Ctl(8), -1, false);
    Press(10);  // nothing selected: the list is applied, nothing configured
    EXPECT_FALSE(Alive());
    // "w" already holds number 0, so the new name gets 1.
    EXPECT_EQ(daw_window_number_from_name("new"), 1);
    EXPECT_EQ(Settings("daw.cfg"), Lines{});

    Open(DAW_SETUP_DLG_RID);
    Choose(8, 1);  // "w"
    // A double click on a row configures that window, which fills daw.cfg from it and closes this
    // dialog.
    Press(8, true);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Res("daw.cfg.name"), "w");
    EXPECT_EQ(Res("daw.cfg.processing_mode"), "X-T plot");
}

TEST_F(DawDlg, TheSetupReportsControlsItDoesNotKnow) {
    Open(DAW_SETUP_DLG_RID);
    xvt_test_boxes_take();
    Press(7);
    Lines boxes = xvt_test_boxes_take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Unrecognized control in \"D_DAW_SETUP\""), std::string::npos);
    EXPECT_TRUE(Alive());
}

// --- 175 ---------------------------------------------------------------------------

TEST_F(DawDlg, TheModeAndFlavoursDecideWhatShows) {
    // mode, flavour1 and flavour2 are the rows chosen in lists 10, 11 and 28. The cases share one
    // dialog, so a control hidden by one row must come back in a later one: 73 is hidden by the
    // first two and shown again in mode 0.
    struct Case {
        int mode, flavour1, flavour2;
        std::vector<int> shown, hidden;
    } cases[] = {
        {6, 0, 0, {13, 15, 20, 94, 96, 98, 63, 88}, {73, 74, 75, 76, 22, 28, 46, 51, 68}},
        {4, 0, 0, {15, 20, 68, 63}, {94, 96, 98, 73}},
        {4, 1, 0, {22, 21, 26}, {13, 15, 20, 17}},
        {0, 0, 0, {46, 48, 73, 77, 80, 24, 72}, {15, 20, 28, 63, 88, 94, 51}},
        {1, 0, 1, {28, 39, 41, 73, 13}, {30, 34, 36, 46, 32, 37}},
        {1, 1, 0, {30, 34, 36, 22}, {39, 13}},
        {2, 0, 0, {51, 53, 55, 58, 57, 60, 78}, {46, 63, 94}},
    };
    OpenCfg();
    for (const Case &c : cases) {
        // Packs the case into one number: mode 4 with flavours 1 and 0 is traced as 410.
        SCOPED_TRACE(c.mode * 100 + c.flavour1 * 10 + c.flavour2);
        Choose(10, c.mode);
        Choose(11, c.flavour1);
        // Set in every case, even where the mode hides list 28, so no choice carries over from the
        // case before.
        Choose(28, c.flavour2);
        for (int id : c.shown)
            EXPECT_TRUE(xvt_vobj_is_visible(Ctl(id))) << id;
        for (int id : c.hidden)
            EXPECT_FALSE(xvt_vobj_is_visible(Ctl(id))) << id;
    }
}

TEST_F(DawDlg, OpeningShowsTheTemplateAndKeepsABackup) {
    ASSERT_EQ(daw_add_new_window_resources("w"), 1);
    SetRes("daw.0.processing_mode", "FFT waterfall");
    SetRes("daw.0.display.style", "cross");
    SetRes("daw.0.multi.framesize", "512");
    SetRes("daw.0.display.autoscale_power", "1");
    // An unknown type has no row of its own; list 17 is expected to fall back to row 0.
    SetRes("daw.0.data_source.1.type", "no such type");
    OpenCfg();
    EXPECT_EQ(Text(8), "w");
    EXPECT_EQ(xvt_list_get_sel_index(Ctl(10)), 5);
    EXPECT_EQ(xvt_list_get_sel_index(Ctl(98)), 7);
    EXPECT_EQ(xvt_list_get_sel_index(Ctl(17)), 0);
    EXPECT_TRUE(xvt_ctl_is_checked(Ctl(75)));
    EXPECT_FALSE(xvt_ctl_is_checked(Ctl(73)));
    EXPECT_TRUE(xvt_ctl_is_checked(Ctl(88)));
    // Control 90 is disabled while autoscaling, check box 88, is on. The press further down
    // switches it off and enables 90.
    EXPECT_FALSE(xvt_vobj_is_enabled(Ctl(90)));
    EXPECT_TRUE(xvt_vobj_is_visible(Ctl(94)));
    EXPECT_FALSE(xvt_vobj_is_visible(Ctl(73)));
    // Opening also copies the window's settings to daw.9876, the backup that Cancel restores from.
    EXPECT_EQ(Res("daw.9876.processing_mode"), "FFT waterfall");
    Press(88);
    EXPECT_TRUE(xvt_vobj_is_enabled(Ctl(90)));
}

TEST_F(DawDlg, HiddenFieldsAreStoredToo) {
    OpenCfg();
    SetText(51, "77");  // the eye's display size, hidden in X-T
    // Selects the "plus" style, and the next press turns history on; both are looked up in daw.0
    // after Apply.
    Press(74);
    Press(71);
    Press(6);
    EXPECT_TRUE(Alive());
    EXPECT_EQ(Res("daw.0.eye.display_size"), "77");
    EXPECT_EQ(Res("daw.0.display.style"), "plus");
    EXPECT_EQ(Res("daw.0.history_enabled"), "1");
    EXPECT_EQ(Res("daw.0.defined_by_setup"), "1");
    EXPECT_EQ(Res("daw.0.update_command.2"), "bufa $_in_1_1,$_tmp_1_1,1024");
    // Apply stores the settings and the update commands but hands the interpreter no line.
    EXPECT_EQ(interp.interp.lines, Lines{});
}

TEST_F(DawDlg, AFailedCheckShowsItsTextAndLeavesTheWindow) {
    OpenCfg();
    Lines before = Settings("daw.0");
    xvt_test_boxes_take();
    // Each bad text is tried with all three storing buttons. Every one must raise a single box,
    // stay open and leave daw.0 unchanged.
    struct Case {
        int field;
        std::string text, box;
    } cases[] = {
        {13, "1+", "Syntax error in: 1+"},
        {24, "", "Syntax error in: "},
        {13, std::string(256, '1'), "Field text longer than 255 characters"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        std::string was = Text(c.field);
        SetText(c.field, c.text);
        for (int button : {6, 1, 5}) {
            Press(button);
            Lines boxes = xvt_test_boxes_take();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
            EXPECT_TRUE(Alive());
            EXPECT_EQ(Settings("daw.0"), before);
        }
        // The valid text goes back in, since otherwise the next case would still meet this error.
        SetText(c.field, was);
    }
    EXPECT_EQ(interp.interp.lines, Lines{});
}

TEST_F(DawDlg, CancelAfterApplyRestoresTheWindowAndRefreshesIt) {
    OpenCfg();
    // Taken after OpenCfg, so it includes the update commands generated there.
    Lines before = Settings("daw.0");
    SetText(46, "5");
    Choose(10, 3);
    Press(6);
    EXPECT_EQ(Res("daw.0.processing_mode"), "FFT analysis");
    Press(2);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Settings("daw.0"), before);
    EXPECT_EQ(Settings("daw.9876"), Lines{});
    EXPECT_EQ(Settings("daw.cfg"), Lines{});
    // The single line comes from Cancel: the window was changed by Apply, so it has to be
    // refreshed after the restore.
    EXPECT_EQ(interp.interp.lines, Lines{"update \"w\""});
}

TEST_F(DawDlg, CancelWithoutApplyOnlyDropsTheBackup) {
    OpenCfg();
    Lines before = Settings("daw.0");
    SetText(46, "5");
    Press(2);
    EXPECT_EQ(Settings("daw.0"), before);
    EXPECT_EQ(Settings("daw.9876"), Lines{});
    // Nothing was applied, so there is nothing to restore and no refresh is sent.
    EXPECT_EQ(interp.interp.lines, Lines{});
}

TEST_F(DawDlg, CancelAfterApplyOnADeletedWindowCreatesNothing) {
    OpenCfg();
    Press(6);
    // The window disappears while its dialog is open. Cancel still holds a backup, but must not
    // bring the window back from it, and both daw.cfg and daw.9876 have to go as well.
    daw_destroy_window_resources("w");
    Press(2);
    EXPECT_EQ(Res("n_data_analysis_windows"), "0");
    EXPECT_EQ(Settings("daw"), Lines{});
    EXPECT_EQ(interp.interp.lines, Lines{});
}

TEST_F(DawDlg, OkStoresMarksAndRefreshesOnce) {
    OpenCfg();
    SetText(13, "0x100");
    Press(1);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Res("daw.0.defined_by_setup"), "1");
    // The address is passed on as typed, 0x100, not as an evaluated number.
    EXPECT_EQ(Res("daw.0.update_command.1"), "rawmemget 0x100,int,100,$_in_1_1,1");
    EXPECT_EQ(interp.interp.lines, Lines{"update \"w\""});
    EXPECT_EQ(Settings("daw.cfg"), Lines{});

    OpenCfg();
    SetText(13, "0x200");
    Press(5);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Res("daw.0.data_source.1.address"), "0x200");
    // The list still holds only the line from the first OK, so button 5 stores and closes without
    // a refresh.
    EXPECT_EQ(interp.interp.lines, Lines{"update \"w\""});
}

TEST_F(DawDlg, DefaultsResetTheTemplateOnly) {
    ASSERT_EQ(daw_add_new_window_resources("w"), 1);
    SetRes("daw.0.processing_mode", "Eye diagram");
    SetRes("daw.0.x-t.offset", "9");
    OpenCfg();
    Lines before = Settings("daw.0");
    // Defaults rewrites daw.cfg and the controls but keeps the name, which still says where a
    // later store goes. daw.0 keeps its Eye diagram and offset 9.
    Press(4);
    EXPECT_EQ(Text(46), "0");
    EXPECT_EQ(xvt_list_get_sel_index(Ctl(10)), 0);
    EXPECT_TRUE(xvt_vobj_is_visible(Ctl(46)));
    EXPECT_EQ(Res("daw.cfg.processing_mode"), "X-T plot");
    EXPECT_EQ(Res("daw.cfg.name"), "w");
    EXPECT_EQ(Settings("daw.0"), before);
}

TEST_F(DawDlg, TheConfigurationReportsControlsWithoutAnAction) {
    OpenCfg();
    xvt_test_boxes_take();
    // Ids for which the handler has no action raise one box each. Those in the second loop are
    // known fields and must stay silent.
    for (int id : {7, 99, 0}) {
        Press(id);
        Lines boxes = xvt_test_boxes_take();
        ASSERT_EQ(boxes.size(), 1u) << id;
        EXPECT_NE(boxes[0].find("Unrecognized control in \"D_DAWCFG\""), std::string::npos);
    }
    for (int id : {13, 17, 63, 98}) {
        Press(id);
        EXPECT_EQ(xvt_test_boxes_take(), Lines{}) << id;
    }
    EXPECT_TRUE(Alive());
}

}  // namespace
