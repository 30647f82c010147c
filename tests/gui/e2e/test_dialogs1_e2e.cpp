// The start-up dialogs driven by real input: the save-options dialog that
// quitting brings up (Cancel keeps the program running, OK ends it and the
// settings file keeps the desktop) and that File's Save Options saves at
// once; the target configuration dialog from File, where a click picks
// another configuration file that OK stores and reconnects under the busy
// window, and where a new source folder is added.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

class Dialogs1E2e : public ::testing::Test {
  protected:
    Session run;
    std::string other;  // a configuration file the test adds
    void TearDown() override {
        if (!other.empty())
            std::remove(other.c_str());
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
    // Presses the button until the dialog is gone: a press that comes while
    // the dialog still loads the file chosen before is ignored, as it is
    // for a user, who presses again.
    bool PressUntilGone(const std::string &title, const Box &button) {
        return WaitFor(run, [&] {
            if (WaitWindow(run, title, 0) == 0)
                return true;
            Click(run, button);
            return WaitFor(run, [&] { return WaitWindow(run, title, 0) == 0; }, 1000);
        });
    }
    // File, Exit (its last entry) by real input; the save-options dialog.
    Window FileExit(Window command) {
        std::vector<Box> file = OpenMenu(run, command, 0);
        if (file.empty() || !Click(run, file.back()))
            return 0;
        return WaitWindow(run, kSaveOptionsTitle);
    }
};

TEST_F(Dialogs1E2e, QuittingAsksWhatToSaveCancelStaysOkEndsAndStores) {
    run.answerSaveOptions = false;
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why)) << why;
    Window command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "no command window";
    Window dialog = FileExit(command);
    ASSERT_NE(dialog, 0u) << "Exit did not ask what to save";
    Box at = WindowBox(run, dialog);
    ASSERT_TRUE(Click(run, Box{at.x + 10, at.y + 40, 90, 28}));  // Cancel
    ASSERT_TRUE(WaitGone(run, kSaveOptionsTitle));
    dialog = FileExit(command);
    ASSERT_NE(dialog, 0u) << "the second Exit did not ask";
    ASSERT_TRUE(PressSaveOptionsOk(run, dialog));
    ASSERT_TRUE(WaitExit(run)) << "still running after OK";
    EXPECT_EQ(ExitStatus(run), 0);
    std::string ini = Ini(run);
    EXPECT_NE(ini.find("desktop_options_save:"), std::string::npos) << ini;
    EXPECT_NE(ini.find("window_command.rectangle:"), std::string::npos) << ini;
}

TEST_F(Dialogs1E2e, SaveOptionsFromFileSavesTheSettingsFileAtOnce) {
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why)) << why;
    Window command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(ChooseMenuPath(run, command, {0, 13}));  // File, Save Options...
    Window dialog = WaitWindow(run, kSaveOptionsTitle);
    ASSERT_NE(dialog, 0u) << "the dialog did not open";
    ASSERT_TRUE(WaitDrawn(run, dialog));
    Box at = WindowBox(run, dialog);
    ASSERT_TRUE(Click(run, Box{at.x + 10, at.y + 250, 180, 24}));  // Load program
    ASSERT_TRUE(PressSaveOptionsOk(run, dialog));                  // titled Save here
    ASSERT_TRUE(WaitGone(run, kSaveOptionsTitle));
    EXPECT_TRUE(WaitFor(run, [&] { return Ini(run).find("load_application_autostart: TRUE") != std::string::npos; }))
        << Ini(run);
}

TEST_F(Dialogs1E2e, StartUpOptionsPicksAnotherConfigurationWithAClickAndOkStoresIt) {
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why)) << why;
    Window command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "no command window";
    // The start's download holds the input until it ends: a menu chosen
    // meanwhile, or the dialog's buttons, are not answered.
    ASSERT_TRUE(WaitDownloaded(run)) << Stdout(run);
    // A second configuration beside sim56300.tcfg in the etc directory (the
    // build directory); "*.cfg" files are listed before "*.tcfg" ones.
    other = BuildDir() + "/qpk_e2e_other_" + std::to_string(getpid()) + ".cfg";
    std::ofstream(other) << "debug_instrument_module: sim56300\ntitle: Other simulator\n";
    // File, Start-up Options...
    ASSERT_TRUE(ChooseMenuPath(run, command, {0, 2}));
    Window question = WaitWindow(run, "Question");
    ASSERT_NE(question, 0u) << "no opening question";
    ASSERT_TRUE(PressReturnIn(run, question));  // Yes, its default
    Window dialog = WaitWindow(run, "Start-up Options");
    ASSERT_NE(dialog, 0u) << "the dialog did not open";
    ASSERT_TRUE(WaitDrawn(run, dialog));
    Box at = WindowBox(run, dialog);
    // The first row of the configuration list (10, 100, 180 x 86).
    ASSERT_TRUE(Click(run, Box{at.x + 10, at.y + 104, 160, 12}));
    ASSERT_TRUE(PressUntilGone("Start-up Options", Box{at.x + 10, at.y + 10, 90, 28}))  // OK
        << "OK left the dialog open";
    // The instrument was released for the other file: OK reconnects it
    // under the busy window, which stays up to be read and then goes.
    EXPECT_NE(WaitWindow(run, "Target Initialization"), 0u) << "no busy window while reconnecting";
    EXPECT_TRUE(WaitGone(run, "Target Initialization"));
    std::vector<Box> file = OpenMenu(run, command, 0);
    ASSERT_FALSE(file.empty()) << "the debugger did not go on";
    ASSERT_TRUE(Click(run, file.back()));
    ASSERT_TRUE(WaitExit(run)) << "still running after Exit";
    EXPECT_EQ(ExitStatus(run), 0);
    std::string ini = Ini(run);
    EXPECT_NE(ini.find("qpkstartup_target_cfg: " + other + "\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("qpkstartup_tcfg_titles:"), std::string::npos) << ini;
}

TEST_F(Dialogs1E2e, ANewSourceFolderFromStartUpOptionsIsStoredAfterExit) {
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why)) << why;
    Window command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(ChooseMenuPath(run, command, {0, 2}));  // File, Start-up Options...
    Window question = WaitWindow(run, "Question");
    ASSERT_NE(question, 0u) << "no opening question";
    ASSERT_TRUE(PressReturnIn(run, question));
    Window dialog = WaitWindow(run, "Start-up Options");
    ASSERT_NE(dialog, 0u) << "the dialog did not open";
    ASSERT_TRUE(WaitDrawn(run, dialog));
    Box at = WindowBox(run, dialog);
    ASSERT_TRUE(Click(run, Box{at.x + 410, at.y + 190, 90, 28}));  // Source Folders...
    Window folders = WaitWindow(run, "Source Folders");
    ASSERT_NE(folders, 0u) << "no folder dialog";
    ASSERT_TRUE(WaitDrawn(run, folders));
    Box f = WindowBox(run, folders);
    ASSERT_TRUE(Click(run, Box{f.x + 316, f.y + 132, 90, 24}));  // New...
    Window edit = WaitWindow(run, "New Source Directory");
    ASSERT_NE(edit, 0u) << "no edit dialog";
    ASSERT_TRUE(WaitDrawn(run, edit));
    Box e = WindowBox(run, edit);
    ASSERT_TRUE(TypeInto(run, Box{e.x + 10, e.y + 34, 400, 24}, run.dir));
    ASSERT_TRUE(Click(run, Box{e.x + 10, e.y + 72, 90, 24}));  // its OK
    ASSERT_TRUE(WaitGone(run, "New Source Directory"));
    ASSERT_TRUE(Click(run, Box{f.x + 316, f.y + 36, 90, 24}));  // the folders' OK
    ASSERT_TRUE(WaitGone(run, "Source Folders"));
    ASSERT_TRUE(Click(run, Box{at.x + 10, at.y + 10, 90, 28}));  // OK
    ASSERT_TRUE(WaitGone(run, "Start-up Options")) << "OK left the dialog open";
    std::vector<Box> file = OpenMenu(run, command, 0);
    ASSERT_FALSE(file.empty()) << "the debugger did not go on";
    ASSERT_TRUE(Click(run, file.back()));
    ASSERT_TRUE(WaitExit(run)) << "still running after Exit";
    std::string ini = Ini(run);
    size_t at_line = ini.find("qpkstartup_source_dirs: ");
    ASSERT_NE(at_line, std::string::npos) << ini;
    std::string line = ini.substr(at_line, ini.find('\n', at_line) - at_line);
    EXPECT_NE(line.find(run.dir), std::string::npos) << line;
}


// A first start without a target configuration: the start-up says why it
// asks, the opening question's Yes opens the dialog, a click picks the
// simulator's configuration, and OK lets the start-up go on to load the
// demo; the choice is in qpk.ini after Exit.
TEST_F(Dialogs1E2e, AStartWithoutAConfigurationAsksForOneAndGoesOnWithTheChoice) {
    // A settings file of its own in the working directory, found before one
    // in the etc directory, and naming no configuration.
    run.iniText = "desktop_options_save: TRUE\n";
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-i"}, &why)) << why;
    Window note = WaitWindow(run, "Note");
    ASSERT_NE(note, 0u) << "no note that the target is to be configured";
    ASSERT_TRUE(PressReturnIn(run, note));
    Window question = WaitWindow(run, "Question");
    ASSERT_NE(question, 0u) << "no opening question";
    ASSERT_TRUE(PressReturnIn(run, question));  // Yes, its default
    // Nothing is chosen yet: the dialog says so in a note of its own as it
    // opens.
    Window first = WaitWindow(run, "Note");
    ASSERT_NE(first, 0u) << "no note to select a configuration first";
    ASSERT_TRUE(PressReturnIn(run, first));
    Window dialog = WaitWindow(run, "Start-up Options");
    ASSERT_NE(dialog, 0u) << "the dialog did not open";
    ASSERT_TRUE(WaitDrawn(run, dialog));
    Box at = WindowBox(run, dialog);
    // The only row of the configuration list (10, 100, 180 x 86):
    // sim56300.tcfg in the etc directory (the build directory).
    ASSERT_TRUE(Click(run, Box{at.x + 10, at.y + 104, 160, 12}));
    ASSERT_TRUE(PressUntilGone("Start-up Options", Box{at.x + 10, at.y + 10, 90, 28}))  // OK
        << "OK left the dialog open";
    Window command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "the start-up did not go on";
    EXPECT_TRUE(WaitFor(run, [&] { return Stdout(run).find("Downloading program image") != std::string::npos; }))
        << Stdout(run);
    std::vector<Box> file = OpenMenu(run, command, 0);
    ASSERT_FALSE(file.empty()) << "File did not open";
    ASSERT_TRUE(Click(run, file.back()));
    ASSERT_TRUE(WaitExit(run)) << "still running after Exit";
    EXPECT_EQ(ExitStatus(run), 0);
    std::string ini = Ini(run);
    EXPECT_NE(ini.find("qpkstartup_target_cfg: " + BuildDir() + "/sim56300.tcfg\n"), std::string::npos) << ini;
}


// A configuration whose instrument library is missing: the dialog that the
// start-up opens for it cannot load it, Cancel leaves nothing to start with,
// and the session ends with one fatal box, its text said once.
TEST_F(Dialogs1E2e, AMissingInstrumentLibraryEndsTheStartWithOneFatalBox) {
    // Not in the build directory: the Start-up Options dialog of another
    // test run meanwhile would list it there among the rows it picks from.
    std::string broken = "/tmp/qpk_e2e_broken_" + std::to_string(getpid()) + ".tcfg";
    other = broken;
    std::ofstream(broken) << "debug_instrument_module: qpk_no_such_library\ntitle: Broken\n";
    run.iniText = "desktop_options_save: TRUE\n";
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", broken, "-i"}, &why)) << why;
    // Answers each box with its default button until the named window
    // shows; the boxes met on the way are counted by title.
    std::map<std::string, int> seen;
    auto answerUntil = [&](const std::string &title) -> Window {
        Window found = 0;
        WaitFor(run, [&] {
            if ((found = WaitWindow(run, title, 0)) != 0)
                return true;
            for (const char *box : {"Note", "Question", "Fatal Error"}) {
                Window w = WaitWindow(run, box, 0);
                if (w == 0 || title == box)
                    continue;
                seen[box]++;
                PressReturnIn(run, w);
                WaitFor(run, [&] { return WindowName(run, w).empty() || WaitWindow(run, box, 0) != w; }, 3000);
            }
            return false;
        });
        return found;
    };
    Window dialog = answerUntil("Start-up Options");
    ASSERT_NE(dialog, 0u) << "the dialog did not open";
    EXPECT_EQ(seen["Question"], 1);
    ASSERT_TRUE(WaitDrawn(run, dialog));
    Box at = WindowBox(run, dialog);
    ASSERT_TRUE(Click(run, Box{at.x + 10, at.y + 40, 90, 28}));  // Cancel
    Window fatal = answerUntil("Fatal Error");
    ASSERT_NE(fatal, 0u) << "no fatal box";
    ASSERT_TRUE(PressReturnIn(run, fatal));
    ASSERT_TRUE(WaitExit(run)) << "still running after the fatal box";
    EXPECT_NE(ExitStatus(run), 0);
    std::string out = Stdout(run) + Stderr(run);
    const std::string death = "Cannot start without proper configuration - Exiting";
    size_t first = out.find(death);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(death, first + 1), std::string::npos) << "said twice: " << out;
}


// Start-up Options, Initializations: an address typed into the register and
// memory initialisation window and added, OK and Yes to saving: the
// configuration file holds the initialisation, and the note says when it
// takes effect.
TEST_F(Dialogs1E2e, AnInitialisationAddedInItsWindowIsSavedInTheConfigurationFile) {
    // Not in the build directory, for the same reason.
    other = "/tmp/qpk_e2e_initreg_" + std::to_string(getpid()) + ".tcfg";
    {
        std::ifstream in(BuildDir() + "/sim56300.tcfg");
        std::ofstream out(other);
        out << in.rdbuf();
    }
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", other, "-i"}, &why)) << why;
    Window command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(ChooseMenuPath(run, command, {0, 2}));
    Window question = WaitWindow(run, "Question");
    ASSERT_NE(question, 0u) << "no opening question";
    ASSERT_TRUE(PressReturnIn(run, question));
    Window dialog = WaitWindow(run, "Start-up Options");
    ASSERT_NE(dialog, 0u) << "the dialog did not open";
    ASSERT_TRUE(WaitDrawn(run, dialog));
    Box at = WindowBox(run, dialog);
    ASSERT_TRUE(Click(run, Box{at.x + 410, at.y + 130, 90, 28}));  // Initializations...
    Window inits = WaitWindow(run, "Register and Memory Initializations");
    ASSERT_NE(inits, 0u) << "the initialisation window did not open";
    ASSERT_TRUE(WaitDrawn(run, inits));
    Box w = WindowBox(run, inits);
    ASSERT_TRUE(TypeInto(run, Box{w.x + 410, w.y + 10, 180, 28}, "X:0x10"));
    ASSERT_TRUE(Click(run, Box{w.x + 410, w.y + 40, 90, 28}));  // Add Address
    ASSERT_TRUE(Click(run, Box{w.x + 10, w.y + 10, 90, 28}));   // OK
    Window save = WaitWindow(run, "Question");
    ASSERT_NE(save, 0u) << "no question whether to save";
    ASSERT_TRUE(PressReturnIn(run, save));  // Yes
    Window note = WaitWindow(run, "Note");
    ASSERT_NE(note, 0u) << "no note on when the initialisations take effect";
    ASSERT_TRUE(PressReturnIn(run, note));
    EXPECT_TRUE(WaitGone(run, "Register and Memory Initializations"));
    std::ifstream in(other);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("initreg0: X:0x10 0\ninitregmax: 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("debug_instrument_module:"), std::string::npos) << text;
    ASSERT_TRUE(PressUntilGone("Start-up Options", Box{at.x + 10, at.y + 40, 90, 28}));  // Cancel
    std::vector<Box> file = OpenMenu(run, command, 0);
    ASSERT_FALSE(file.empty()) << "the debugger did not go on";
    ASSERT_TRUE(Click(run, file.back()));
    ASSERT_TRUE(WaitExit(run)) << "still running after Exit";
}

}  // namespace
