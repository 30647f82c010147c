// The target configuration dialog on the recording back end, its definition
// read from the program's resource file (which needs the tests' Xvfb) and
// made modeless so the test can look at it between presses, with the
// simulator's instrument library and a scratch etc directory of
// configuration files: what is listed, what loading refuses, what a
// failed choice goes back to, and what OK and Cancel store and clear.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "cmd/connect.h"
#include "cmd/resdep.h"
#include "gui/dialogs/tcfg.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/notify.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/ground.h"
#include "support/res.h"
#include "support/resfile.h"
#include "target/target.h"

namespace {

// Settings the tests read or change. They are deleted before and after each test, so that no test
// starts from a value another one stored.
const char *const kSettings[] = {"qpkstartup_target_cfg", "qpkstartup_tcfg_titles", "qpkstartup_source_dirs",
                                 "qpkstartup_etc_dir", "cpu_type", "gdi_execution_environment",
                                 "gdi_features_config_item"};

// Each test writes configuration files, opens the dialog, sends control events straight to its
// handler and then reads the lists, tcfg_state() and the resources. The handler has finished when
// Press returns, so results can be checked on the next line. Helpers that use ASSERT macros return
// void, as those macros need.
class Tcfg : public ::testing::Test {
  protected:
    GuiUp gui;
    std::string dir;
    // Keeps its value after OK or Cancel has closed the window, so it may name a window that is
    // gone; Alive() tells.
    WINDOW dlg = nullptr;
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        xvt_test_reset(false);
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
        gui.Enter();
        notify_set_visible(1);
        for (const char *s : kSettings)
            DeleteRes(s);
        // mkdtemp writes the final name into this array, so it must be writable and not a string
        // literal.
        char tmpl[] = "/tmp/qpk_tcfg_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The setting ends in a slash while dir does not; File() adds its own, so the paths it
        // returns compare equal to the listed ones.
        SetRes("qpkstartup_etc_dir", (dir + "/").c_str());
        SetVolatileTargetConfigRes("target_dependent_module", TDP56K_MODULE);
    }
    void TearDown() override {
        // Null is tested first: with no dialog at all, Alive() would compare null with null and
        // say true. Alive() then avoids destroying a dialog that a button has already closed.
        if (dlg && Alive())
            xvt_vobj_destroy(dlg);
        for (const char *s : kSettings)
            DeleteRes(s);
        std::system(("rm -rf '" + dir + "'").c_str());
        gui.Leave();
        xvt_test_reset(false);
        xvt_res_register_base_name("qpk");
    }
    // A configuration file in the etc directory; the simulator's library
    // unless lib says otherwise ("" for none).
    std::string File(const std::string &name, const std::string &title, const std::string &lib = kSim) {
        // Writing the same name again replaces the file's content. An empty lib or title leaves
        // its line out altogether, which is how the tests get a file without a library, or one
        // listed by its path.
        std::string path = dir + "/" + name;
        std::ofstream out(path);
        if (!lib.empty())
            out << "debug_instrument_module: " << lib << "\n";
        out << "target_dependent_module: " << TDP56K_MODULE << "\n";
        if (!title.empty())
            out << "title: " << title << "\n";
        // The stream is closed on return, so the caller finds the file complete on disk.
        return path;
    }
    // The configuration the debugger runs with when the dialog opens.
    void Running(const std::string &path) {
        // Setting and loaded configuration are made to agree, because the tests check both: the
        // setting for what is stored, the loaded title for what is in effect.
        SetRes("qpkstartup_target_cfg", path.c_str());
        ASSERT_EQ(ReadAndInterpretTargetConfigResourceFile(path.c_str(), 0), 1);
    }
    static constexpr const char *kSim = QPK_BUILD_DIR_PATH "/sim56300";
    void Open() {
        WIN_DEF *def = xvt_res_get_dlg_def(149);
        ASSERT_NE(def, nullptr);
        // The first entry describes the dialog window itself; the controls follow it.
        def[0].wtype = W_MODELESS;
        dlg = xvt_dlg_create_def(def, EM_ALL, tcfg_dialog_eh, 0);
        // Freed before the check, so that a failed creation does not leave the definition behind.
        xvt_res_free_win_def(def);
        ASSERT_NE(dlg, nullptr);
    }
    // The search gives null once the dialog has closed, which differs from the handle still held
    // in dlg.
    bool Alive() { return xvt_test_find_window("Start-up Options") == dlg; }
    // Only the event is delivered; the control's own state stays as it is. A list row must
    // therefore be selected before the press, as Choose does.
    void Press(int id) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.win = xvt_win_get_ctl(dlg, id);
        tcfg_dialog_eh(dlg, &ev);
    }
    std::vector<std::string> Entries(int id) {
        std::vector<std::string> out;
        WINDOW c = xvt_win_get_ctl(dlg, id);
        char buf[1024];
        // A row that cannot be read becomes "?", so that positions and the count still match the
        // list.
        for (int i = 0, n = xvt_list_count_all(c); i < n; i++)
            out.emplace_back(xvt_list_get_elt(c, i, buf, sizeof buf) ? buf : "?");
        return out;
    }
    // Empty when nothing is selected.
    std::string Chosen(int id) {
        WINDOW c = xvt_win_get_ctl(dlg, id);
        int i = xvt_list_get_sel_index(c);
        char buf[1024] = "";
        return i >= 0 && xvt_list_get_elt(c, i, buf, sizeof buf) ? buf : "";
    }
    // Takes the first row with this text, so it cannot tell apart two rows that read the same. A
    // missing row fails the test without sending an event.
    void Choose(int id, const std::string &text) {
        std::vector<std::string> e = Entries(id);
        for (size_t i = 0; i < e.size(); i++)
            if (e[i] == text) {
                xvt_list_set_all_sel(xvt_win_get_ctl(dlg, id), false);
                xvt_list_set_sel(xvt_win_get_ctl(dlg, id), (int)i, true);
                Press(id);
                return;
            }
        ADD_FAILURE() << "no entry " << text;
    }
    // An unset setting and an empty one both read as "".
    static std::string Res(const char *name) {
        const char *r = GetRes(name);
        return r ? r : "";
    }
    // The title in the loaded configuration, not in the dialog: it shows which file is really in
    // effect.
    static std::string TargetConfigTitle() {
        const char *t = GetTargetConfigRes("title");
        return t ? t : "";
    }
    static bool Said(const std::vector<std::string> &boxes, const std::string &text) {
        for (const std::string &b : boxes)
            if (b.find(text) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(Tcfg, OnlyYesToTheOpeningQuestionOpensTheDialog) {
    // Answers are queued before the call, which returns only when the question, and the dialog if
    // any, is done with.
    xvt_test_script_ask(1);  // No
    EXPECT_EQ(invoke_dlg149(nullptr), 0);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    EXPECT_TRUE(Said(boxes, "Do you want to edit your target settings?"));
    EXPECT_EQ(xvt_test_find_window("Start-up Options"), nullptr);
    Running(File("good.cfg", "Good"));
    xvt_test_script_ask(0);  // Yes
    xvt_test_script_dialog(149, 2);
    EXPECT_NE(invoke_dlg149(nullptr), 0);
}

TEST_F(Tcfg, LoadingRefusesAFileWithoutLibraryOrWithAMissingOne) {
    struct Case {
        const char *name;
        std::string lib;
        std::string said;
    } cases[] = {
        {"nolib.cfg", "", "nolib.cfg\" contains no GDI DLL/shared library setting."},
        {"gone.cfg", "/nonexistent/libgone", "DLL/shared library \"/nonexistent/libgone\" is not found (\""},
    };
    for (const Case &c : cases) {
        std::string path = File(c.name, "", c.lib);
        // Drops earlier boxes, so that only those of the next call are searched.
        xvt_test_boxes_take();
        EXPECT_EQ(tcfg_load(nullptr, path.c_str(), 1), 0) << c.name;
        std::vector<std::string> boxes = xvt_test_boxes_take();
        EXPECT_TRUE(Said(boxes, c.said)) << c.name << ": " << (boxes.empty() ? "" : boxes[0]);
    }
    std::string good = File("good.cfg", "Good");
    Running(good);
    EXPECT_EQ(tcfg_load(nullptr, good.c_str(), 1), 1);
    // A configuration chosen in the start-up options that names no library.
    DeleteVolatileTargetConfigRes("debug_instrument_module");
    xvt_test_boxes_take();
    // No chosen.cfg is written: the check goes by the loaded settings, from which the library was
    // just removed, and the name serves for the message.
    EXPECT_EQ(tcfg_recheck_instrument(nullptr, "chosen.cfg", "before"), 0);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    EXPECT_TRUE(Said(boxes, "Target config. \"chosen.cfg\" contains no GDI DLL/shared library setting."))
        << (boxes.empty() ? "" : boxes[0]);
}

TEST_F(Tcfg, TitlesOrPathsAreListedAndTheSettingStartsTrue) {
    std::string good = File("good.cfg", "Good one"), plain = File("plain.cfg", "");
    std::string sim = File("sim56300.tcfg", "Simulator");
    Open();
    // SetUp deleted this setting, so the value comes from opening the dialog.
    EXPECT_TRUE(GetBoolRes("qpkstartup_tcfg_titles"));
    std::vector<std::string> shown = Entries(4);
    EXPECT_EQ(shown.size(), 3u);
    // The file without a title is listed by its path even while titles are on.
    for (const std::string &want : {std::string("Good one"), plain, std::string("Simulator")})
        EXPECT_NE(std::find(shown.begin(), shown.end(), want), shown.end()) << want;
    Press(5);  // titles off: the paths
    shown = Entries(4);
    for (const std::string &want : {good, plain, sim})
        EXPECT_NE(std::find(shown.begin(), shown.end(), want), shown.end()) << want;
}

// The etc directory gives its ".cfg" files in name order, then its ".tcfg"
// files: no other name, no directory, nothing twice.
TEST_F(Tcfg, TheEtcDirectoryListsItsConfigurationFilesByKindAndName) {
    // "xcfg" lacks the dot and "a.cfg.old" has the ending only in the middle. "B.cfg" shows that
    // capitals sort before small letters.
    for (const char *name : {"b.cfg", "a.cfg", "z.tcfg", "c.tcfg", "notes.txt", "xcfg", "a.cfg.old", "B.cfg"})
        File(name, "");
    ASSERT_EQ(mkdir((dir + "/dir.cfg").c_str(), 0700), 0);
    // A link is listed under its own name, although b.cfg, the file it leads to, is listed too.
    ASSERT_EQ(symlink((dir + "/b.cfg").c_str(), (dir + "/link.tcfg").c_str()), 0);
    Open();
    std::vector<std::string> etc;
    for (const std::string &f : tcfg_state().files)
        if (f.compare(0, dir.size() + 1, dir + "/") == 0)
            etc.push_back(f.substr(dir.size() + 1));
    EXPECT_EQ(etc, (std::vector<std::string>{"B.cfg", "a.cfg", "b.cfg", "c.tcfg", "link.tcfg", "z.tcfg"}));
    EXPECT_EQ(tcfg_state().titles.size(), tcfg_state().files.size());
}

// Titles are kept between openings: a file rewritten to the same size with
// its old modification time put back still shows its new title next time.
TEST_F(Tcfg, ARewrittenFileShowsItsNewTitleAtTheNextOpening) {
    auto aged = [](const std::string &path) {
        // The first entry is the access time, the second the modification time; both go back an
        // hour.
        timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 3600;
        times[1] = times[0];
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    std::string a = File("a.cfg", "Title A1");
    aged(a);
    aged(File("b.cfg", "Title B"));
    Open();
    std::vector<std::string> shown = Entries(4);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Title A1"), shown.end());
    // Closed without a button, so neither OK nor Cancel has a part in what the next opening shows.
    xvt_vobj_destroy(dlg);
    // "Title A2" is as long as "Title A1", which keeps the file size the same.
    File("a.cfg", "Title A2");
    aged(a);
    Open();
    shown = Entries(4);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Title A2"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Title B"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "Title A1"), shown.end());
}

TEST_F(Tcfg, ALongTitleIsCutForDisplayOnlyAndStillLeadsToItsFile) {
    std::string good = File("good.cfg", "Good");
    std::string longTitle(300, 't');
    File("far.cfg", longTitle);
    File("twin.cfg", longTitle);
    Running(good);
    Open();
    std::vector<std::string> shown = Entries(4);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), std::string(255, 't')), 2);
    // Two files under one long title: each row leads to its own file.
    std::vector<std::string> files = tcfg_state().files;
    for (size_t row = 0; row < files.size(); row++) {
        // This file is current from the start, so choosing it would prove nothing.
        if (files[row] == good)
            continue;
        // Selected by row because Choose goes by text and would take the first twin both times.
        xvt_list_set_all_sel(xvt_win_get_ctl(dlg, 4), false);
        xvt_list_set_sel(xvt_win_get_ctl(dlg, 4), (int)row, true);
        Press(4);
        EXPECT_EQ(tcfg_state().current, files[row]);
    }
}

TEST_F(Tcfg, AnUnusableChoiceGoesBackToTheUsableOne) {
    std::string good = File("good.cfg", "Good");
    // A missing library does not keep a file off the list; it is refused only when chosen.
    File("bad.cfg", "Bad", "/nonexistent/libbad");
    Running(good);
    Open();
    EXPECT_EQ(Chosen(4), "Good");
    Choose(4, "Bad");
    EXPECT_EQ(Chosen(4), "Good");
    EXPECT_EQ(tcfg_state().current, good);
}

TEST_F(Tcfg, OkStoresTheFoldersJoinedAndClearsTheFlagsOfWhatChanged) {
    std::string good = File("good.cfg", "Good"), other = File("other.cfg", "Other");
    Running(good);
    // Blanks and semicolons both separate, and empty pieces are dropped: "a b;c ; ;d" gives a, b,
    // c and d, stored as "a;b;c;d".
    SetRes("qpkstartup_source_dirs", "a b;c ; ;d");
    Open();
    EXPECT_EQ(Entries(17), (std::vector<std::string>{"a", "b", "c", "d"}));
    vfEmInitExecuted = 1;
    vfInitZrnResDepCalled = 1;
    Press(1);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Res("qpkstartup_source_dirs"), "a;b;c;d");
    EXPECT_EQ(Res("qpkstartup_target_cfg"), good);
    // The folder text was rewritten, yet the flag stays, since the file is the same.
    EXPECT_EQ(vfEmInitExecuted, 1) << "nothing changed";

    Open();
    Choose(4, "Other");
    EXPECT_EQ(tcfg_state().current, other);
    // Set after the choice, so that it must be OK that clears it.
    vfEmInitExecuted = 1;
    Press(1);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Res("qpkstartup_target_cfg"), other);
    EXPECT_EQ(vfEmInitExecuted, 0) << "the file changed";
}

TEST_F(Tcfg, ACpuChangeClearsTheResourceDependentFlag) {
    std::string good = File("good.cfg", "Good");
    Running(good);
    Open();
    std::vector<std::string> cpus = Entries(8);
    ASSERT_GE(cpus.size(), 2u) << "the simulator offers one CPU only";
    // Makes the first CPU the stored one, so that choosing the second is certainly a change.
    SetRes("cpu_type", cpus[0].c_str());
    Choose(8, cpus[1]);
    vfInitZrnResDepCalled = 1;
    vfEmInitExecuted = 1;
    Press(1);
    EXPECT_EQ(Res("cpu_type"), cpus[1]);
    EXPECT_EQ(vfInitZrnResDepCalled, 0);
    // The configuration file is unchanged, so its flag is left alone.
    EXPECT_EQ(vfEmInitExecuted, 1);
}

TEST_F(Tcfg, AFolderListTooLongToStoreIsRefusedAndTheDialogStays) {
    std::string good = File("good.cfg", "Good");
    Running(good);
    std::string folders;
    // Ten folders of 26 characters, thirty of 27 and 39 separators make 1109 characters, over the
    // 1023 checked below.
    for (int i = 0; i < 40; i++)
        folders += (i ? ";" : "") + std::string("/some/rather/long/folder/") + std::to_string(i);
    ASSERT_GT(folders.size(), 1023u);
    SetRes("qpkstartup_source_dirs", folders.c_str());
    Open();
    xvt_test_boxes_take();
    Press(1);
    EXPECT_TRUE(Alive());
    EXPECT_FALSE(xvt_test_boxes_take().empty());
    EXPECT_EQ(Res("qpkstartup_source_dirs"), folders);
}

TEST_F(Tcfg, OkWithoutASelectedFileKeepsTheDialogOpen) {
    // The list has a row, so what OK misses is the selection and not the files.
    File("good.cfg", "Good");
    Open();  // no setting: nothing selected
    xvt_test_boxes_take();
    Press(1);
    EXPECT_TRUE(Alive());
    EXPECT_TRUE(Said(xvt_test_boxes_take(), "No target configuration file selected"));
}

TEST_F(Tcfg, UnknownControlsAreReported) {
    File("good.cfg", "Good");
    Open();
    for (int id : {7, 9, 11, 14, 16, 18, 20, 22}) {
        xvt_test_boxes_take();
        Press(id);
        EXPECT_TRUE(Said(xvt_test_boxes_take(), "Unrecognized control in \"D_STARTUP_OPTS\"")) << id;
        EXPECT_TRUE(Alive());
    }
}

TEST_F(Tcfg, CancelAfterAnotherFileReloadsTheOpeningOneAndStoresNothing) {
    std::string good = File("good.cfg", "Good");
    File("other.cfg", "Other");
    Running(good);
    SetRes("qpkstartup_source_dirs", "a b");
    Open();
    Choose(4, "Other");
    ASSERT_NE(tcfg_state().current, good);
    // A choice is loaded at once, before OK, which is why Cancel has something to undo.
    EXPECT_EQ(TargetConfigTitle(), "Other");
    Press(2);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Res("qpkstartup_target_cfg"), good);
    EXPECT_EQ(TargetConfigTitle(), "Good");
    // Still the text as it was set; OK would have stored "a;b".
    EXPECT_EQ(Res("qpkstartup_source_dirs"), "a b");
}

TEST_F(Tcfg, CancelWithTheOpeningFileGoneEndsTheProgram) {
    std::string good = File("good.cfg", "Good");
    File("other.cfg", "Other");
    Running(good);
    Open();
    Choose(4, "Other");
    // Cancel has to reload the opening file only if another one is loaded, so this must hold for
    // the test to mean anything.
    ASSERT_NE(tcfg_state().current, good);
    std::remove(good.c_str());
    // The block runs in a child process: the replaced hook and the exit do not reach this one,
    // where the dialog stays open until TearDown. A normal exit with a nonzero status is required,
    // not a death by signal.
    EXPECT_EXIT(
        {
            // The fatal box as text, where the death test reads it.
            ground_hooks.box = [](int, const char *text) { std::fprintf(stderr, "%s\n", text); };
            Press(2);
        }, [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
                "Cannot start without proper configuration - Exiting");
}

}  // namespace
