// Command input: the default command for null and empty texts, comment
// lines, history, echo and recording, questions, the line reader, the
// execution tag and the queue of lines that arrive while an instrument call
// holds the interface.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/cmdqueue.h"
#include "cmd/dispatch.h"
#include "exec/process.h"
#include "expr/parser.h"
#include "frame_testing.h"
#include "gui/shell/notify.h"
#include "instrument/gdi.h"

namespace {

class Input : public FrameTest {};

TEST_F(Input, NullRunsTheDefaultCommandTenTimesEmptyOnce) {
    OpenRecordFile();
    EXPECT_EQ(HandleCmdInputWoLockingGdi(nullptr), 1);
    std::string tenTimes;
    for (int i = 0; i < 10; i++)
        tenTimes += "~\n";
    EXPECT_EQ(RecordFileText(), tenTimes);
    EXPECT_EQ(frame::echoes.size(), 10u);
    EXPECT_EQ(frame::history, std::vector<std::string>{"0:~"});
    EXPECT_EQ(HandleCmdInputWoLockingGdi(""), 1);
    EXPECT_EQ(frame::echoes.size(), 11u);
    EXPECT_EQ(frame::echoes.back(), "> ~");
}

TEST_F(Input, ACommentLineIsEchoedAndRecordedButNotKeptInTheHistory) {
    OpenRecordFile();
    OpenOutputFile();
    EXPECT_EQ(HandleCmdInputWoLockingGdi("/* note */"), 1);
    EXPECT_EQ(frame::echoes, std::vector<std::string>{"> /* note */"});
    EXPECT_EQ(RecordFileText(), "/* note */\n");
    EXPECT_EQ(OutputFileText(), "/* note */\n");
    EXPECT_TRUE(frame::history.empty());
    EXPECT_EQ(Output(), "");
}

TEST_F(Input, CommentLines) {
    struct Case {
        const char *text;
        int comment;
    } cases[] = {
        {"/* note */", 1},      {"  /* a */\t/* b */  ", 1}, {"/* a */ x", 0},
        {"x /* a */", 0},       {"   ", 0},                  {"", 0},
        {"/ * a */", 0},        {"/* a */ /", 0},            {"/*/", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsCommentLine(c.text), c.comment) << "'" << c.text << "'";
    EXPECT_EQ(IsCommentLine(nullptr), 0);
}

TEST_F(Input, AnOpenCommentIsClosedInACopyForTheRecord) {
    OpenRecordFile();
    // A literal: the caller's text is never written.
    static const char line[] = "/* open";
    EXPECT_EQ(HandleCmdInputWoLockingGdi(line), 1);
    EXPECT_EQ(Output(), "Warning: QPK comment terminated by end of command line\n/* open\n");
    EXPECT_EQ(RecordFileText(), "/* open*/\n");
    EXPECT_EQ(frame::echoes, std::vector<std::string>{"> /* open*/"});
    EXPECT_STREQ(line, "/* open");
}

TEST_F(Input, LinesStartingOrStoppingFilesAreEchoedButWrittenToNoFile) {
    OpenRecordFile();
    OpenOutputFile();
    // Both leave the files as they are: recording and output stay on.
    EXPECT_EQ(HandleCmdInputWoLockingGdi("> t"), 1);
    EXPECT_EQ(HandleCmdInputWoLockingGdi(">> t"), 1);
    EXPECT_EQ(frame::echoes, (std::vector<std::string>{"> > t", "> >> t"}));
    EXPECT_EQ(RecordFileText(), "");
    EXPECT_EQ(OutputFileText(), "");
}

TEST_F(Input, TheRecordFileHoldsEachLineAtOnce) {
    char path[] = "/tmp/qpk_record_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    vfpRecord = fdopen(fd, "w");
    vfRecord = 1;
    EXPECT_EQ(HandleCmdInputWoLockingGdi("\"a\""), 1);
    FILE *fp = fopen(path, "r");
    ASSERT_NE(fp, nullptr);
    char buf[64] = "";
    EXPECT_NE(fgets(buf, sizeof buf, fp), nullptr);
    EXPECT_STREQ(buf, "\"a\"\n");
    fclose(fp);
    remove(path);
}

TEST_F(Input, AUserErrorInTheFirstCommandDropsTheOthers) {
    OpenRecordFile();
    EXPECT_EQ(HandleCmdInputWoLockingGdi("#; \"b\"; \"c\""), 0);
    EXPECT_EQ(Output(), "Unknown command `#' (0x23)\n");
    // The line was recorded before it ran.
    EXPECT_EQ(RecordFileText(), "#; \"b\"; \"c\"\n");
}

TEST_F(Input, ALineTooLongForTheExpansionIsRefusedNotCut) {
    OpenRecordFile();
    std::string words;
    for (int i = 0; i < 2045; i++)
        words += "a ";
    std::string line = "echo " + words + "b";
    EXPECT_EQ(HandleCmdInputWoLockingGdi(line.c_str()), 0);
    EXPECT_EQ(Output(), "Macro expansion error:  expansion too large\n");
    EXPECT_EQ(RecordFileText(), "");
    // One character less fits, and runs.
    line = "echo " + words;
    EXPECT_EQ(HandleCmdInputWoLockingGdi(line.c_str()), 1);
    EXPECT_EQ(RecordFileText(), line + "\n");
    Output();
}

TEST_F(Input, TheRecoveryClosesTheLoadersFileAndResetsTheNesting) {
    v->fpAbs = tmpfile();
    vcNest = 4;
    EXPECT_EQ(HandleCmdInputWoLockingGdi("#"), 0);
    EXPECT_EQ(v->fpAbs, nullptr);
    EXPECT_EQ(vcNest, 0);
    Output();
}

TEST_F(Input, TheAnswerToAQuestionIsRecorded) {
    OpenRecordFile();
    fake::notifyAnswer = NOTIFY_ANS_YES;
    EXPECT_EQ(YesNo("Go on?"), 1);
    fake::notifyAnswer = NOTIFY_ANS_NO;
    EXPECT_EQ(YesNo("Go on?"), 0);
    fake::notifyAnswer = NOTIFY_ANS_YES;
    EXPECT_EQ(AskYesNo("Quietly?"), 1);
    EXPECT_EQ(RecordFileText(), "y\nn\n");
    ASSERT_EQ(fake::notifies.size(), 3u);
    EXPECT_EQ(fake::notifies[0].level, NOTIFY_QUESTION);
    EXPECT_EQ(fake::notifies[0].buttons, NOTIFY_BTN_YES | NOTIFY_BTN_NO);
    EXPECT_EQ(fake::notifies[0].defaultButton, NOTIFY_BTN_YES);
    EXPECT_EQ(fake::notifies[0].text, "Go on?");
}

TEST_F(Input, TheExecutionTagChangesOnlyAfterAnExecution) {
    int tag = get_current_execution_tag();
    EXPECT_GE(tag, 1);
    EXPECT_EQ(get_current_execution_tag(), tag);
    something_has_been_executed();
    EXPECT_EQ(get_current_execution_tag(), tag + 1);
    EXPECT_EQ(get_current_execution_tag(), tag + 1);
}

TEST_F(Input, TheBusyFlag) {
    EXPECT_EQ(CmdInterpreterBusy(), 0);
    SetCmdInterpreterBusy();
    EXPECT_EQ(CmdInterpreterBusy(), 1);
    SetCmdInterpreterRdy();
    EXPECT_EQ(CmdInterpreterBusy(), 0);
}

TEST_F(Input, AQuietStopIsShownOnceTheLineIsDone) {
    v->flags |= PR_FLAG_QUIET;
    v->adrPC = ADRT_NONE;
    EXPECT_EQ(HandleCmdInputWoLockingGdi("\"x\""), 1);
    EXPECT_EQ(v->flags & PR_FLAG_QUIET, 0u);
    Output();
}

// --- The line reader --------------------------------------------------------

// The lines GetCmdInput reads from a file holding text, with a buffer of size.
std::vector<std::string> ReadLines(const std::string &text, int size) {
    FILE *fp = tmpfile();
    fwrite(text.data(), 1, text.size(), fp);
    rewind(fp);
    std::vector<std::string> lines;
    std::vector<char> buf((size_t)size + 8, 'X');
    while (GetCmdInput("> ", buf.data(), size, fp)) {
        lines.push_back(buf.data());
        // Nothing past the buffer was written.
        for (size_t i = (size_t)size; i < buf.size(); i++)
            EXPECT_EQ(buf[i], 'X');
        if (lines.size() > 20)
            break;
    }
    fclose(fp);
    return lines;
}

TEST_F(Input, FileLinesAndTheirContinuations) {
    using L = std::vector<std::string>;
    struct Case {
        std::string text;
        int size;
        L lines;
    } cases[] = {
        {"one\ntwo\n", 64, L{"one", "two"}},
        {"ab\\\ncd\nnext\n", 64, L{"abcd", "next"}},
        {"a\\\nb\\\nc\n", 64, L{"abc"}},
        {"x\\\\\ny\n", 64, L{"x\\", "y"}},
        {"last\\", 64, L{"last"}},
        {"\n\nz", 64, L{"", "", "z"}},
        // A line that does not fit is cut, the rest of it dropped.
        {"0123456789\nnext\n", 8, L{"0123456", "next"}},
        // So is a continuation that does not fit.
        {"abcdef\\\nXYZW\nz\n", 9, L{"abcdefXY", "z"}},
        // A cut line does not continue, whatever its last character.
        {"abcdefg\\\nXYZ\nz\n", 9, L{"abcdefg\\", "XYZ", "z"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadLines(c.text, c.size), c.lines) << c.text;
}

TEST_F(Input, ReadingAFileLineClearsTheQuietStop) {
    v->flags |= PR_FLAG_QUIET;
    EXPECT_EQ(ReadLines("a\n", 16), std::vector<std::string>{"a"});
    EXPECT_EQ(v->flags & PR_FLAG_QUIET, 0u);
    char buf[4] = "abc";
    EXPECT_EQ(GetCmdInput("", buf, 0, nullptr), buf);
    EXPECT_STREQ(buf, "abc");
}

// --- The command queue --------------------------------------------------------

std::vector<std::string> calls;

void Before(int status, void *data) {
    calls.push_back(std::string("before ") + static_cast<const char *>(data) + " " +
                    std::to_string(status) + (CmdInterpreterBusy() ? " busy" : ""));
}

void After(int status, void *data) {
    calls.push_back(std::string("after ") + static_cast<const char *>(data) + " " +
                    std::to_string(status));
}

TEST_F(Input, ALineArrivingWhileTheInterfaceIsHeldIsQueuedAndRunsAfterwards) {
    calls.clear();
    ASSERT_EQ(gdi_GotInterfaceAccess(), 1);
    EXPECT_EQ(HandleCmdInput("\"later\""), 1);
    EXPECT_EQ(Output(), "");
    // Not while the interface is still held.
    EXPECT_EQ(cmd_queue_handle_entry(), 0);
    gdi_ReleaseInterfaceLock();
    ASSERT_EQ(cmd_queue_append_entry("#", Before, After, (void *)"bad"), 1);
    EXPECT_EQ(cmd_queue_handle_entry(), 1);
    EXPECT_EQ(Output(), "later\n");
    EXPECT_EQ(cmd_queue_handle_entry(), 1);
    EXPECT_EQ(Output(), "Unknown command `#' (0x23)\n");
    EXPECT_EQ(cmd_queue_handle_entry(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"before bad 0 busy", "after bad 1"}));
    EXPECT_EQ(CmdInterpreterBusy(), 0);
    // The interface is free again.
    ASSERT_EQ(gdi_GotInterfaceAccess(), 1);
    gdi_ReleaseInterfaceLock();
}

TEST_F(Input, AFlushCallsBothCallBacksWithTwo) {
    calls.clear();
    ASSERT_EQ(cmd_queue_append_entry("\"x\"", Before, After, (void *)"q"), 1);
    cmd_queue_flush();
    EXPECT_EQ(cmd_queue_handle_entry(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"before q 2", "after q 2"}));
    EXPECT_EQ(Output(), "");
}

TEST_F(Input, WithTheInterfaceFreeTheLineRunsAtOnce) {
    EXPECT_EQ(HandleCmdInput("\"now\""), 1);
    EXPECT_EQ(Output(), "now\n");
    EXPECT_EQ(HandleCmdInput("#"), 0);
    Output();
    ASSERT_EQ(gdi_GotInterfaceAccess(), 1);
    gdi_ReleaseInterfaceLock();
}

}  // namespace
