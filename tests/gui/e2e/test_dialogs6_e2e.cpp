// The download, toolbox, terminal set-up, buffer sizes, about, load
// statistics and target identification dialogs on the demo, by real
// input, each opened as a user opens it, one action, and its command line
// (the command record), setting (qpk.ini after Exit) or window checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace {

using namespace gui_e2e;

enum { kFile = 0, kView = 2, kOptions = 7, kHelp = 8 };
// Entries of the pull-downs (separators counted).
enum { kDownload = 1, kToolbox = 0, kTerminalSetup = 2, kToolboxSetup = 4, kBufferSizes = 6,
       kAbout = 3, kLoadStatistics = 4 };

// Centres of controls in their dialog's client area (the resource file).
constexpr At kOk{55, 24};
constexpr At kDownloadFile{100, 175}, kDownloadSpaceSecondRow{300, 36};
constexpr At kToolboxPlace1{100, 174}, kToolboxAssign{55, 114}, kToolboxMacroFirstRow{300, 290};
constexpr At kHistorySize{100, 354};
constexpr At kTerminalWidth{300, 234};
constexpr At kAboutLoadStatistics{55, 144}, kAboutTarget{55, 174};

class Dialogs6E2e : public DialogE2e {
protected:
    // Exit from the File menu; the settings file once the program ended.
    std::string ExitAndIni() {
        std::vector<Box> menu = OpenMenu(run, command, kFile);
        EXPECT_FALSE(menu.empty());
        if (menu.empty())
            return "";
        EXPECT_TRUE(Click(run, menu.back()));
        EXPECT_TRUE(WaitExit(run)) << "still running after Exit";
        return Ini(run);
    }
};

TEST_F(Dialogs6E2e, TheDownloadDialogIssuesDnmForTheChosenMemorySpace) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kFile, kDownload}));
    Window dlg = Dialog("Download");
    ASSERT_NE(dlg, 0u);
    std::string image = BuildDir() + "/demo.abs";
    TypeInto(dlg, kDownloadFile, image);
    // "Autodetect", then "_P".
    Press(dlg, kDownloadSpaceSecondRow);
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, "Download"));
    std::string line = "dnm _P " + image;
    std::vector<std::string> got = WaitLine(line);
    EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << (got.empty() ? "" : got.back());
    // The chosen space is kept for the next download.
    std::string ini = ExitAndIni();
    EXPECT_NE(ini.find("load_mem_space: 1\n"), std::string::npos) << ini;
}

TEST_F(Dialogs6E2e, TheToolboxSetUpAssignsAMacroThatTheToolboxButtonRuns) {
    ASSERT_TRUE(TypeCommand(run, command, "set twice \"s;s\""));
    ASSERT_FALSE(WaitLine("set twice \"s;s\"").empty());
    ASSERT_TRUE(ChooseMenuPath(run, command, {kOptions, kToolboxSetup}));
    Window setup = Dialog("Toolbox Setup");
    ASSERT_NE(setup, 0u);
    Press(setup, kToolboxPlace1);
    Press(setup, kToolboxMacroFirstRow);
    Press(setup, kToolboxAssign);
    Press(setup, kOk);
    ASSERT_TRUE(WaitGone(run, "Toolbox Setup"));
    ASSERT_TRUE(ChooseMenuPath(run, command, {kView, kToolbox}));
    Window toolbox = Dialog("Toolbox");
    ASSERT_NE(toolbox, 0u);
    before = Record(run).size();
    // One labelled place: one button filling the client area under the
    // window's menu bar, 16 pixels high.
    Box frame = WindowBox(run, toolbox);
    ASSERT_EQ(Xdo("mousemove " + std::to_string(frame.x + 60) + " " + std::to_string(frame.y + frame.height - 8) +
                  " click 1"),
              0);
    // The record keeps the line as the interpreter expanded the macro.
    std::vector<std::string> got = WaitLine("s;s");
    EXPECT_NE(std::find(got.begin(), got.end(), "s;s"), got.end()) << (got.empty() ? "" : got.back());
    std::string ini = ExitAndIni();
    EXPECT_NE(ini.find("R_TBOX_01: twice\n"), std::string::npos) << ini;
}

TEST_F(Dialogs6E2e, BufferSizesAndTheTerminalSetUpStoreWhatWasTyped) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kOptions, kBufferSizes}));
    Window sizes = Dialog("Buffer Sizes");
    ASSERT_NE(sizes, 0u);
    TypeInto(sizes, kHistorySize, "123");
    Press(sizes, kOk);
    ASSERT_TRUE(WaitGone(run, "Buffer Sizes"));
    ASSERT_TRUE(ChooseMenuPath(run, command, {kOptions, kTerminalSetup}));
    Window terminals = Dialog("Terminal Setup");
    ASSERT_NE(terminals, 0u);
    TypeInto(terminals, kTerminalWidth, "5000");
    Press(terminals, kOk);
    ASSERT_TRUE(WaitGone(run, "Terminal Setup"));
    std::string ini = ExitAndIni();
    EXPECT_NE(ini.find("init_history_max: 123\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("terminal.Default.width: 999\n"), std::string::npos) << ini;
}

TEST_F(Dialogs6E2e, TheAboutBoxLeadsToTheLoadStatisticsAndTheTargetIdentification) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kHelp, kAbout}));
    Window about = Dialog("About");
    ASSERT_NE(about, 0u);
    Press(about, kAboutTarget);
    Window target = Dialog("Target Identification");
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(PressReturnIn(run, target));
    ASSERT_TRUE(WaitGone(run, "Target Identification"));
    Press(about, kAboutLoadStatistics);
    Window stats = Dialog("Load Statistics");
    ASSERT_NE(stats, 0u);
    Press(stats, kOk);
    ASSERT_TRUE(WaitGone(run, "Load Statistics"));
    Press(about, kOk);
    ASSERT_TRUE(WaitGone(run, "About"));
}

TEST_F(Dialogs6E2e, TheHelpMenusLoadStatisticsOpensAndCloses) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kHelp, kLoadStatistics}));
    Window stats = Dialog("Load Statistics");
    ASSERT_NE(stats, 0u);
    Press(stats, kOk);
    ASSERT_TRUE(WaitGone(run, "Load Statistics"));
}

}  // namespace
