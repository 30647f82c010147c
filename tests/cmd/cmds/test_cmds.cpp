// The file, macro, setting and control-flow commands as typed lines: the
// written files opened, switched and closed, playback handed to the
// terminal loop's line source, macros and options, the search path, the
// bias, conditionals and blocks, and the pause before each command.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "exec/process.h"
#include "expr/macro.h"
#include "frame_testing.h"
#include "gui/shell/notify.h"
#include "instrument/gdi.h"
#include "cmd/playback.h"
#include "support/files.h"
#include "support/res.h"
#include "symbols/symsrc.h"

namespace {

// A file that cannot be opened gives an empty string, just like an empty file, so tests that care
// about existence use access().
std::string FileText(const char *path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test in a scratch directory of its own, with no macros, no files
// open and no pause.
class Cmds : public FrameTest {
protected:
    // mkdtemp replaces the X's in place, so this must be a writable array. TearDown removes the
    // directory by the same name.
    char dir[64] = "/tmp/qpk_cmds_XXXXXX";
    int home = -1;
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_NE(mkdtemp(dir), nullptr);
        // Opened before the chdir, as "." would name the scratch directory afterwards. It stays -1
        // if SetUp stops earlier, and TearDown then skips the way back.
        home = open(".", O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(chdir(dir), 0);
        InitUDF();
        DeleteAllUDF();
        // Drops what the set-up printed, so that the first Run returns its own text only.
        Output();
    }
    void TearDown() override {
        // The pause is a global, so a test that stops early would otherwise slow down the ones
        // after it.
        vcSecPause = 0;
        DeleteAllUDF();
        SetOutput(nullptr, 0);
        SetRecord(nullptr, 0);
        SetLog(nullptr, 0);
        gdi_stop_logging();
        ResetSrcSearchPath();
        if (home >= 0) {
            // Leave the scratch directory before it is deleted, or the next test would start in a
            // directory that is gone.
            EXPECT_EQ(fchdir(home), 0);
            close(home);
        }
        std::string rm = std::string("rm -rf ") + dir;
        EXPECT_EQ(system(rm.c_str()), 0);
        FrameTest::TearDown();
    }
    std::string Run(const char *line) {
        HandleCmdInputWoLockingGdi(line);
        return Output();
    }
};

TEST_F(Cmds, TheWordAloneShowsTheThreeFilesStates) {
    EXPECT_EQ(Run(">"), "Output logging is OFF\nCommand recording is OFF\n"
                        "Target communication logging is OFF\n");
    // The record file is opened first, yet the output file is reported first: the order of the
    // report is fixed and not that of opening.
    EXPECT_EQ(Run("> rec.cmd; >> out.log; >"),
              "Sending OUTPUT to \"out.log\"\nSending COMMANDS to \"rec.cmd\"\n"
              "Output logging is ON\nCommand recording is ON\n"
              "Target communication logging is OFF\n");
}

TEST_F(Cmds, TheRecordFileIsSwitchedOffAndOnAndClosed) {
    Run("> rec.cmd");
    ASSERT_NE(vfpRecord, nullptr);
    EXPECT_EQ(vfRecord, 1);
    // "f" only stops the writing and the file stays open. Of the lines typed from here on, just
    // "kept" reaches it; the switching words themselves are not recorded.
    Run("> f");
    EXPECT_EQ(vfRecord, 0);
    Run("\"not kept\"");
    Run("> t");
    EXPECT_EQ(vfRecord, 1);
    Run("\"kept\"");
    EXPECT_EQ(Run("> c"), "Closing record file: \"rec.cmd\"\n");
    EXPECT_EQ(vfpRecord, nullptr);
    EXPECT_EQ(FileText("rec.cmd"), "\"kept\"\n");
}

TEST_F(Cmds, EachWrittenFileHasItsWordAndALetterOnlyWhenItStandsAlone) {
    Run(">& raw.log");
    EXPECT_NE(vfpLog, nullptr);
    EXPECT_EQ(vfCommLog, 1);
    Run(">& f");
    EXPECT_EQ(vfCommLog, 0);
    Run(">& c");
    EXPECT_EQ(vfpLog, nullptr);
    // A letter with more behind it names a file; so does one before ":".
    Run(">> t.log; > c:x");
    EXPECT_STREQ(vsbOutput, "t.log");
    EXPECT_STREQ(vsbRecord, "c:x");
    // Blanks behind a name are no part of it.
    Run(">> out.log  ; \"a\"");
    EXPECT_STREQ(vsbOutput, "out.log");
    EXPECT_EQ(access("out.log", F_OK), 0);
}

TEST_F(Cmds, AnOutputFileWithABangIsFlushedAfterEveryLine) {
    Run(">>!out.log");
    Run("\"hello\"");
    // Read while the file is still open: the line is there.
    EXPECT_EQ(FileText("out.log"), "\"hello\"\n");
}

TEST_F(Cmds, TheCallLogStartsWithItsNameStoredAndStops) {
    Run(">* calls.log");
    int on = 0, suspended = 0;
    gdi_logging_status(&on, &suspended);
    EXPECT_EQ(on, 1);
    EXPECT_STREQ(GetRes("GDI_log_file"), "calls.log");
    // "f" suspends the log and "t" resumes it, which the second flag shows; only "c" is checked to
    // clear the first.
    Run(">* f");
    gdi_logging_status(&on, &suspended);
    EXPECT_EQ(suspended, 1);
    Run(">* t");
    gdi_logging_status(&on, &suspended);
    EXPECT_EQ(suspended, 0);
    Run(">* c");
    gdi_logging_status(&on, &suspended);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(access("calls.log", F_OK), 0);
}

TEST_F(Cmds, AFileNameTooLongIsRefusedWithoutRunningItsRest) {
    // A long name that fits is a name, not a token.
    std::string fits = "> ";
    // Twenty "./" add 40 characters without needing a directory, and with 250 x's the path has
    // 290. The last part stays below the usual limit of 255 bytes for one file name.
    for (int i = 0; i < 20; i++)
        fits += "./";
    fits += std::string(250, 'x');
    EXPECT_EQ(Run(fits.c_str()), "");
    EXPECT_NE(vfpRecord, nullptr);
    // Takes the closing message here, so that it does not turn up in the output compared below.
    Run("> c");
    // 1100 characters exceed the limit of 1023. The expected text has no "after", so the error
    // also drops the commands behind the name.
    std::string line = ">> " + std::string(1100, 'x') + "; \"after\"";
    EXPECT_EQ(Run(line.c_str()), "File name too long (more than 1023 characters)\n");
    EXPECT_EQ(vfpOutput, nullptr);
}

TEST_F(Cmds, PlaybackHandsTheFileToTheLineSourceWithTheStepModeAsked) {
    {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before playback opens it.
        std::ofstream("cmds") << "\"one\"\n";
    }
    EXPECT_EQ(Run("< cmds"), "Playing back from cmds\n");
    ASSERT_NE(vfpPlayback, nullptr);
    EXPECT_EQ(vcStepPlayback, 0);
    char line[64];
    ASSERT_EQ(NextCmd(line, sizeof line, "qpk>", 0), 0);
    EXPECT_STREQ(line, "\"one\"");
    Output();
    Run("<< cmds");
    EXPECT_EQ(vcStepPlayback, 1);
    // A file that cannot be opened ends the whole line, so "after" is not printed.
    EXPECT_EQ(Run("< nosuch; \"after\""), "Cannot open \"nosuch\" as playback file\n");
    EXPECT_EQ(Run("<"), "No playback name specified\n");
}

TEST_F(Cmds, MacrosAreDefinedListedShownAndRefused) {
    // The rows share one macro table and must stay in this order. "echo m(a)" gives "a" only
    // because the row that redefines m as "$1" came before it.
    struct Case {
        const char *line, *out;
    } cases[] = {
        {"set", "No macros defined\n"},
        {"set m \"print $1 + $2\"", ""},
        {"set two \"1 + 1\"", ""},
        {"set", "m                print $1 + $2\ntwo              1 + 1\n"},
        // The line is expanded first: "!" keeps the name.
        {"set m!", "print $1 + $2\n"},
        {"set m! x", "Illegal third arg to set: 'x'\n"},
        {"set m! \"$1\"", "Redefining macro: m\n"},
        {"echo two", "1 + 1\n"},
        {"echo m(a)", "a\n"},
        {"unset m! x", "Too many args to unset: 'x'\n"},
        {"unset m!; set", "two              1 + 1\n"},
        {"unset nosuch", "Unknown macro \"nosuch\"\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Run(c.line), c.out) << c.line;
}

TEST_F(Cmds, UnsetAloneDeletesEveryMacroOnlyOnYes) {
    Run("set a \"1\"; set b \"2\"");
    // The fake message box returns this for each question until it is changed, so the same command
    // is first declined and then confirmed.
    fake::notifyAnswer = NOTIFY_ANS_NO;
    Run("unset");
    EXPECT_NE(GetUDFList(), nullptr);
    // back() on an empty vector is undefined, so the test has to stop here if no question was
    // asked.
    ASSERT_FALSE(fake::notifies.empty());
    EXPECT_EQ(fake::notifies.back().text, "Do you want to delete all macros? ");
    fake::notifyAnswer = NOTIFY_ANS_YES;
    Run("unset");
    EXPECT_EQ(GetUDFList(), nullptr);
}

TEST_F(Cmds, SavedMacrosReadBackAsCommands) {
    Run("set m \"print \\\"$1\\\"\"; set k \"I\"");
    Run("save m.cmd");
    // The file is in name order, k before m, although m was defined first. Quotes inside a body
    // are written with a backslash, so that the line can be read as a command again.
    EXPECT_EQ(FileText("m.cmd"), "set k \"I\"\nset m \"print \\\"$1\\\"\"\n");
    DeleteAllUDF();
    std::ifstream in("m.cmd");
    for (std::string line; std::getline(in, line);)
        Run(line.c_str());
    EXPECT_EQ(Run("set"), "k                I\nm                print \"$1\"\n");
}

TEST_F(Cmds, OptionsAreListedShownSetAndRefused) {
    EXPECT_NE(Run("opt").find("mixedasm=ON\n"), std::string::npos);
    // The rows build on each other, and the last one turns mixedasm on again, the state that the
    // check above expects.
    struct Case {
        const char *line, *out;
    } cases[] = {
        {"opt 3", "option name expected\n"},
        {"opt x y", "syntax error\n"},
        {"opt nosuch", "error: unknown option name specified\n"},
        {"opt mixedasm = off; \"after\"", "mixedasm=OFF\nafter\n"},
        {"opt mixedasm", "mixedasm=OFF\n"},
        {"opt mixedasm = on", "mixedasm=ON\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Run(c.line), c.out) << c.line;
}

TEST_F(Cmds, IfRunsOneOfItsBlocksAndTheRestOfTheLine) {
    // 65536 has sixteen zero low bits, so a condition cut to 16 bits would count as false. A "}"
    // inside quotes does not end a block, and an if without a condition counts as false. A block
    // with no if before it is skipped whole: its "x" is not printed and zz gives no error.
    struct Case {
        const char *line, *out;
    } cases[] = {
        {"if (0) {\"a\"} {\"b\"}", "b\n"},
        {"if (1) {\"a\"} {\"b\"}", "a\n"},
        {"if (0) {\"a\"} \"c\"", "c\n"},
        {"if (0) {\"a\"}; \"c\"", "c\n"},
        {"if (0) {\"a\"} {\"b\"} \"c\"", "b\nc\n"},
        {"if (2) {\"a\"; \"a2\"} {\"b\"} \"c\"", "a\na2\nc\n"},
        {"if (0) {\"a\"; {\"x\"} \"}\"} {\"b\"}", "b\n"},
        {"if (65536) {\"a\"}", "a\n"},
        {"if {\"a\"} \"c\"", "c\n"},
        {"if 1 x; \"after\"", "Missing { after if command\n"},
        {"{ \"x\"; zz }; \"after\"", "after\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Run(c.line), c.out) << c.line;
}

// Uses the steady clock, so that a change of the system time cannot disturb the measurement.
double Seconds(const char *line) {
    auto t0 = std::chrono::steady_clock::now();
    FDoCommand(line);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST_F(Cmds, APauseComesBeforeEveryCommandButTheYWords) {
    // The pause set here is one second, so 0.9 tells a command that did not wait from one that
    // did. "Yp" itself must not wait, and "Yn" must end the pause without sitting through it.
    EXPECT_LT(Seconds("Yp 1"), 0.9);
    EXPECT_EQ(vcSecPause, 1);
    EXPECT_GE(Seconds("n"), 1.0);
    EXPECT_LT(Seconds("Yn"), 0.9);
    EXPECT_EQ(vcSecPause, 0);
    EXPECT_LT(Seconds("n"), 0.9);
    EXPECT_EQ(vcmdDef, 0);
}

TEST_F(Cmds, UseInstallsTheQuotedListAndLeavesTheLineAlone) {
    // A writable array and not a literal, so that a command that changed the line would show up in
    // the comparison below.
    char line[] = "use \"src;inc\"; \"after\"";
    EXPECT_EQ(Run(line), "after\n");
    EXPECT_STREQ(line, "use \"src;inc\"; \"after\"");
    // "." is searched last although the list does not name it, and it remains when the list is
    // emptied.
    EXPECT_EQ(Run("l d"), "Source directories - search order\n 0  src\n 1  inc\n 2  .\n");
    EXPECT_EQ(Run("use; l d"),
              "Source search paths set to empty\nSource directories - search order\n 0  .\n");
}

TEST_F(Cmds, TheBiasIsShownAndSet) {
    EXPECT_EQ(Run("n"), "address bias is 0x0\n");
    EXPECT_EQ(Run("n 0x10; n"), "address bias is 0x10\n");
    // Also puts the global bias back to zero for the tests that follow.
    EXPECT_EQ(Run("n 0; n"), "address bias is 0x0\n");
}

}  // namespace
