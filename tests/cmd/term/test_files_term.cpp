// The output, record and log files: the messages of opening and replacing
// them, their state display, a failed write, and the state of the "I"
// command.
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "exec/process.h"
#include "support/error.h"
#include "cmd/playback.h"
#include "support/files.h"
#include "support/output.h"
#include "term_testing.h"

namespace {

using UserFiles = TermTest;

// Calls fn inside a RecoveryPoint, with 0 as the second argument, and tells whether it left by a
// QpkUnwind carrying UNWIND_USER_ERROR. A normal return and an unwind with another code both give
// false; an exception of another type passes on to the test.
bool Unwinds(void (*fn)(const char *, int16_t), const char *name) {
    try {
        RecoveryPoint rp;
        fn(name, 0);
    } catch (const QpkUnwind &u) {
        return u.code == UNWIND_USER_ERROR;
    }
    return false;
}

TEST_F(UserFiles, TheFirstFilePrintsNothingAndReplacingItNamesBoth) {
    std::string a = dir + "/old", b = dir + "/new";
    SetOutput(a.c_str(), 0);
    EXPECT_EQ(Output(), "");
    SetOutput(b.c_str(), 0);
    EXPECT_EQ(Output(), "Closing output file: \"" + a + "\"\nOpening output file: \"" + b + "\"\n");
    // The old file got its closing line; the new one starts empty.
    EXPECT_EQ(ReadFile(a), "Closing output file: \"" + a + "\"\n");
    EXPECT_EQ(vfOutput, 1);
}

TEST_F(UserFiles, AQuietStopSilencesTheMessages) {
    SetRecord((dir + "/r1").c_str(), 0);
    // Quiet is needed only for the second call: the first file opens without a message even when
    // the flag is clear, and only a replacement would print.
    v->flags |= PR_FLAG_QUIET;
    SetRecord((dir + "/r2").c_str(), 0);
    v->flags &= ~PR_FLAG_QUIET;
    EXPECT_EQ(Output(), "");
}

TEST_F(UserFiles, EachKindNamesItselfWhenItCannotBeOpened) {
    struct Case {
        void (*fn)(const char *, int16_t);
        const char *word;
    } cases[] = {{SetOutput, "output"}, {SetRecord, "record"}, {SetLog, "log"}};
    for (const Case &c : cases) {
        // Each setter first gets a file it can open, so that the failing open has something to
        // lose. Without it the null checks after the loop would prove nothing about closing.
        c.fn((dir + "/first").c_str(), 0);
        EXPECT_TRUE(Unwinds(c.fn, "/nonexistent/x")) << c.word;
        EXPECT_NE(Output().find(std::string("Cannot open \"/nonexistent/x\" as ") + c.word + " file"),
                  std::string::npos)
            << Output();
    }
    // The previous files were closed before the open failed.
    EXPECT_EQ(vfpOutput, nullptr);
    EXPECT_EQ(vfpRecord, nullptr);
    EXPECT_EQ(vfpLog, nullptr);
    EXPECT_EQ(vfOutput + vfRecord + vfCommLog, 0);
}

TEST_F(UserFiles, ALongRecordNameIsOpenedWholeAndShownCut) {
    // Pads the path to exactly 60 characters: a dir of 20 gets 39 letters, and 20 + 1 + 39 = 60.
    // The count is unsigned, so dir must not be longer than 59.
    std::string name = dir + "/" + std::string(60 - dir.size() - 1, 'r');
    ASSERT_EQ(name.size(), 60u);
    SetRecord(name.c_str(), 0);
    EXPECT_EQ(access(name.c_str(), F_OK), 0);
    StateRecord();
    // The display shows the first 49 of the 60 characters, while the access check above needs the
    // file under its full name.
    EXPECT_NE(Output().find("Sending COMMANDS to \"" + name.substr(0, 49) + "\"\n"), std::string::npos)
        << Output();
}

TEST_F(UserFiles, ClosingTheRecordFileSwitchesRecordingOff) {
    SetRecord((dir + "/r").c_str(), 0);
    SetRecord(nullptr, 0);
    EXPECT_EQ(vfpRecord, nullptr);
    EXPECT_EQ(vfRecord, 0);
    Output();
    SetRecord(nullptr, 0);  // nothing open: nothing happens
    // Output() gives the whole capture again, so this exact comparison would also catch a second
    // closing line from the repeated call.
    EXPECT_EQ(Output(), "Closing record file: \"" + dir + "/r\"\n");
}

TEST_F(UserFiles, WithoutFilesTheStateIsThreeLines) {
    StateRecord();
    EXPECT_EQ(Output(), "Output logging is OFF\nCommand recording is OFF\n"
                        "Target communication logging is OFF\n");
}

TEST_F(UserFiles, AFailedWriteIsReportedOnceAndClosesTheFile) {
    // On Linux /dev/full can be opened, but writing to it fails with ENOSPC, which is where the
    // text in parentheses comes from.
    SetOutput("/dev/full", 1);
    Xprintf("some output\n");
    Xprintf("more output\n");
    EXPECT_EQ(vfpOutput, nullptr);
    EXPECT_EQ(vfOutput, 0);
    std::string out = Output();
    const std::string report = "Could not write output file \"/dev/full\" (No space left on device); "
                               "output logging is switched off\n";
    size_t at = out.find(report);
    ASSERT_NE(at, std::string::npos) << out;
    // Searching again from at + 1 finds a second copy of the report. The second Xprintf must not
    // add one, because the file is closed by then.
    EXPECT_EQ(out.find(report, at + 1), std::string::npos) << out;

    SetRecord("/dev/full", 0);
    RecordCmd("a command");
    RecordCmd("another");
    EXPECT_EQ(vfpRecord, nullptr);
    out = Output();
    const std::string rec = "Could not write record file \"/dev/full\" (No space left on device); "
                            "command recording is switched off\n";
    at = out.find(rec);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(rec, at + 1), std::string::npos) << out;
}

TEST_F(UserFiles, AFailureFoundAtTheCloseIsReportedToo) {
    SetOutput("/dev/full", 0);
    Xprintf("buffered\n");
    // The report is looked for only after this close, so it also covers a write error that shows
    // up when buffered text is flushed.
    SetOutput(nullptr, 0);
    EXPECT_NE(Output().find("Could not write output file \"/dev/full\""), std::string::npos) << Output();
}

TEST_F(UserFiles, TheStateOfTheICommand) {
    // A state of 2 hides the count: 3 assertions read as suspended. With state 1 the count picks
    // the wording, where 0 and 1 have words of their own and 4 is printed as a number.
    struct Case {
        int count, state;
        const char *line;
    } cases[] = {
        {0, 1, "No assertions\n"},
        {3, 2, "Assertions are suspended\n"},
        {1, 1, "one assertion is active\n"},
        {4, 1, "4 assertions are active\n"},
    };
    for (const Case &c : cases) {
        v->asrt.count = (int16_t)c.count;
        v->asrt.state = (int16_t)c.state;
        vcaseMod = 0x20;
        ShowState();
        std::string out = Output();
        EXPECT_NE(out.find(std::string("No symbols loaded\n") + c.line +
                           "Output logging is OFF\n"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("Searches are NOT case sensitive\n"), std::string::npos) << out;
        // Output() is cumulative, so each case gets a newly set up fixture; otherwise the case
        // sensitivity line of an earlier case would satisfy the check. The last SetUp is matched
        // by the TearDown that the test framework calls.
        TearDown();
        SetUp();
    }
    vcaseMod = 0;
    v->asrt.count = 0;
}

}  // namespace
