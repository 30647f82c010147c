// The command window on the demo, by real input: lines typed into its edit
// line run (the command record holds them, the session's output shows the
// stop at main), its title names the debugger mode, and its close box ends
// the session keeping the window's place.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

class CmdWinE2e : public ::testing::Test {
  protected:
    Session run;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
    // With the output log in the session's directory when asked.
    Window StartOnDemo(bool outputLog = true) {
        std::string why;
        std::vector<std::string> args{BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i",
                                      "--desktop_options_save"};
        if (outputLog)
            args.insert(args.end(), {"-R", "output.txt"});
        if (!Start(run, args, &why)) {
            ADD_FAILURE() << why;
            return 0;
        }
        return WaitWindow(run, "Command", 5000);
    }
    // What the session's output log (in its directory) holds so far.
    std::string Output() {
        std::ifstream in(run.dir + "/output.txt");
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Types a line and Return into the edit line, at the window's bottom
    // left (the keys go to the field under the pointer).
    bool TypeLine(Window command, const std::string &text) {
        Box box = WindowBox(run, command);
        return TypeLineAt(run, box.x + 40, box.y + box.height - 20, text);
    }
    // The command record's lines after the first skip, once there are n.
    std::vector<std::string> WaitRecorded(size_t skip, size_t n) {
        std::vector<std::string> lines;
        WaitFor(run, [&] {
            lines = Record(run);
            return lines.size() >= skip + n;
        });
        return lines.size() > skip ? std::vector<std::string>(lines.begin() + (long)skip, lines.end())
                                   : std::vector<std::string>{};
    }
};

TEST_F(CmdWinE2e, TypedLinesRunInTurnAndTheirOutputShowsTheStopAtMain) {
    // The output log is written as the lines run.
    run.iniText = "cmdio_log_force_flushing: TRUE\n";
    Window command = StartOnDemo();
    ASSERT_NE(command, 0u) << "no command window";
    size_t before = Record(run).size();
    ASSERT_TRUE(TypeLine(command, "break main"));
    EXPECT_EQ(WaitRecorded(before, 1), std::vector<std::string>{"break main"});
    // The line run stays selected in the edit line: typing replaces it.
    ASSERT_TRUE(TypeLine(command, "C"));
    EXPECT_EQ(WaitRecorded(before, 2), (std::vector<std::string>{"break main", "C"}));
    EXPECT_TRUE(WaitFor(run, [&] { return Output().find("main#38:") != std::string::npos; })) << Output();
}

// Lines typed one after the other without waiting for the answers, as an
// engineer who knows what comes next types them: each runs as entered.
TEST_F(CmdWinE2e, LinesTypedAheadRunEachAsEntered) {
    Window command = StartOnDemo(false);
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(WaitDrawn(run, command));
    size_t before = Record(run).size();
    ASSERT_TRUE(TypeLine(command, "break main"));
    ASSERT_TRUE(TypeLine(command, "break square"));
    ASSERT_TRUE(TypeLine(command, "B"));
    EXPECT_EQ(WaitRecorded(before, 3), (std::vector<std::string>{"break main", "break square", "B"}));
}

TEST_F(CmdWinE2e, WithTheEditLineErasedTheNextLineIsTypedIntoAnEmptyOne) {
    run.iniText = "desktop_erase_cmdline: TRUE\n";
    Window command = StartOnDemo();
    ASSERT_NE(command, 0u) << "no command window";
    size_t before = Record(run).size();
    ASSERT_TRUE(TypeLine(command, "break main"));
    EXPECT_EQ(WaitRecorded(before, 1), std::vector<std::string>{"break main"});
    ASSERT_TRUE(TypeLine(command, "B"));
    EXPECT_EQ(WaitRecorded(before, 2), (std::vector<std::string>{"break main", "B"}));
}

TEST_F(CmdWinE2e, TheTitleNamesTheModeAndTheCloseBoxEndsTheSessionKeepingThePlace) {
    // Without the output log: its relative name no longer names the file
    // once the load has made the program's directory the working one, and
    // quitting would ask about it.
    Window command = StartOnDemo(false);
    ASSERT_NE(command, 0u) << "no command window";
    EXPECT_EQ(WindowName(run, command), "Command: Quorvex");
    DeleteWindow(run, command);
    ASSERT_TRUE(WaitExit(run)) << "still running after the close box";
    EXPECT_NE(Ini(run).find("window_command.rectangle"), std::string::npos) << Ini(run);
}

// The close box asks first; Cancel keeps the session and its window, which
// still runs the lines typed into it.
TEST_F(CmdWinE2e, CancellingTheCloseBoxsQuestionKeepsTheWindow) {
    Window command = StartOnDemo(false);
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(WaitDrawn(run, command));
    DeleteWindow(run, command);
    Window ask = WaitWindow(run, kSaveOptionsTitle);
    ASSERT_NE(ask, 0u) << "no question before quitting";
    ASSERT_TRUE(WaitDrawn(run, ask));
    Box at = WindowBox(run, ask);
    // Cancel: 90 x 28 at (10, 40) of the dialog, below OK.
    ASSERT_TRUE(Click(run, Box{at.x + 10, at.y + 40, 90, 28}));
    ASSERT_TRUE(WaitGone(run, kSaveOptionsTitle));
    EXPECT_NE(WaitWindow(run, "Command", 1000), 0u) << "the window went with the question";
    size_t before = Record(run).size();
    ASSERT_TRUE(TypeLine(command, "break main"));
    EXPECT_EQ(WaitRecorded(before, 1), std::vector<std::string>{"break main"});
}

}  // namespace
