// The terminal back end while it waits for a line: it pumps the events, and
// output that comes meanwhile ends the prompt line and shows the prompt
// again; what was posted before the read is applied before the prompt. The
// toolkit's event processing is faked (linked first, it wins).
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "support/output.h"
#include "term_testing.h"

namespace {
int pumps;
int feedFd = -1;  // write end of standard input's pipe
}  // namespace

// The first pump comes before the prompt, the others while it waits.
void xvt_app_process_pending_events(void) {
    pumps++;
    if (feedFd < 0)
        return;
    if (pumps == 1)
        Xprintf("posted\n");
    if (pumps == 2)
        Xprintf("note\n");
    if (pumps == 3) {
        if (write(feedFd, "\"x\"\n", 4) != 4)
            ADD_FAILURE() << "not fed";
    }
}

namespace {

using TermWait = TermTest;

TEST_F(TermWait, TheWaitPumpsAndOutputMeanwhileStartsOnANewLine) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    dup2(p[0], 0);
    close(p[0]);
    feedFd = p[1];
    pumps = 0;
    char buf[64];
    char *got = DspRead(0, "qpk>", buf, sizeof buf, 1);
    close(feedFd);
    feedFd = -1;
    ASSERT_EQ(got, buf);
    EXPECT_STREQ(buf, "\"x\"");
    EXPECT_GE(pumps, 3);
    EXPECT_EQ(Output(), "posted\nqpk>\nnote\nqpk>\"x\"\n");
}

TEST_F(TermWait, ThePromptIsShownOncePerLine) {
    Input("\"a\"\n");
    DspRead(0, "qpk>", nullptr, 0, 0);
    DspRead(0, "qpk>", nullptr, 0, 0);
    char buf[64];
    ASSERT_EQ(DspRead(0, "qpk>", buf, sizeof buf, 1), buf);
    EXPECT_EQ(DspRead(0, "qpk>", buf, sizeof buf, 1), nullptr);  // end of input
    EXPECT_EQ(Output(), "qpk>\"a\"\nqpk>");
}

}  // namespace

#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "cmd/playback.h"
#include "support/files.h"

namespace {

int cRunningAnswers;  // execution-state reads still answering "running"

DiReturnT RunningThenStopped(DiExitStatusT *status) {
    status->dnCause = cRunningAnswers-- > 0 ? (DiUInt32T)DI_WAIT_RUNNING : 1u;
    return DI_OK;
}

TEST_F(TermWait, AStopWhileThePromptWaitsEndsTheReadWithMinusOne) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    dup2(p[0], 0);
    close(p[0]);
    auto saved = DigdiEntryTable.DiExecGetStatus;
    DigdiEntryTable.DiExecGetStatus = RunningThenStopped;
    cRunningAnswers = 3;
    char buf[64];
    EXPECT_EQ(NextCmd(buf, sizeof buf, "qpk>", -1), -1);
    DigdiEntryTable.DiExecGetStatus = saved;
    close(p[1]);
    // The running prompt was shown, and its line ended at the stop.
    EXPECT_EQ(Output(), "qpk% \n");
}

}  // namespace
