// The save-options dialog that quitting brings up, driven by real input:
// Cancel keeps the program running, OK ends it and the settings file keeps
// the desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

class Dialogs1E2e : public ::testing::Test {
  protected:
    Session run;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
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

}  // namespace
