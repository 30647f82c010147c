// The playback file read through NextCmd with the step question answered at
// the terminal, and the yes/no answers a played-back record file holds.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/os.h"
#include "cmd/playback.h"
#include "support/error.h"
#include "support/files.h"
#include "term_testing.h"

namespace {

struct Playback : TermTest {
    // NextCmd until end of input: the lines it returned.
    std::vector<std::string> Lines(int max = 20) {
        std::vector<std::string> got;
        // The bound keeps a playback that never ends from hanging the test; a caller also passes a
        // small max to stop before the next question.
        for (int i = 0; i < max; i++) {
            char buf[4096];
            // EXPECT and not ASSERT, because ASSERT returns without a value and this function
            // returns a vector.
            EXPECT_EQ(NextCmd(buf, sizeof buf, "qpk>", -1), 0);
            // An empty buffer means end of input. An empty command does not stop the loop, since
            // NextCmd hands it over as "~".
            if (!buf[0])
                break;
            got.push_back(buf);
        }
        return got;
    }
    // Opens the text as the playback file; a nonzero step asks before each line, 0 runs straight
    // through. The same file name serves each call, so a later Play in a test replaces the earlier
    // text.
    void Play(const std::string &text, int step) {
        SetPlayback(File("play", text).c_str(), 1, (int16_t)step);
    }
};

const char *kFive = "\"1\"\n\"2\"\n\"3\"\n\"4\"\n\"5\"\n";

std::string Question(const std::string &line) {
    return line + "  (<cr>, <#>, c, q, i, s or ?): ";
}

TEST_F(Playback, ANumberRunsThatManyLinesAndAsksAtTheNext) {
    Play(kFive, 1);
    Input("3\n");
    std::vector<std::string> want{"\"1\"", "\"2\"", "\"3\""};
    EXPECT_EQ(Lines(), want);
    std::string out = Output();
    EXPECT_NE(out.find("qpk>" + Question("\"1\"") + "3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("qpk>\"2\"\nqpk>\"3\"\n"), std::string::npos) << out;
    EXPECT_NE(out.find(Question("\"4\"")), std::string::npos) << out;
    EXPECT_EQ(out.find(Question("\"2\"")), std::string::npos) << out;
}

// An empty line of the file is the empty command, as typed at the terminal;
// it neither ends the playback nor reads as the end of input.
TEST_F(Playback, AnEmptyLineIsTheEmptyCommand) {
    for (int step : {0, 1}) {
        Play("\"1\"\n\n\"2\"\n", step);
        // With the step question on, each of the three lines needs its own <cr>, the empty one
        // included. Without it the terminal is never asked and its end follows the file's.
        Input(step ? "\n\n\n" : "");
        std::vector<std::string> want{"\"1\"", "~", "\"2\""};
        EXPECT_EQ(Lines(), want) << "step " << step;
        Output();
    }
}

TEST_F(Playback, TheAnswersOfTheQuestion) {
    struct Case {
        // Where the answers run out before the file does, the end of standard input at the next
        // question ends the list: two <cr> run "1" and "2" and stop at "3". An unknown answer such
        // as x only brings the question again.
        const char *answers;
        std::vector<std::string> lines;
    } cases[] = {
        {"0\n", {"\"1\"", "\"2\"", "\"3\"", "\"4\"", "\"5\""}},  // 0 acts as c
        {"c\n", {"\"1\"", "\"2\"", "\"3\"", "\"4\"", "\"5\""}},
        {"\n\n", {"\"1\"", "\"2\""}},
        {"s\ns\n\n", {"\"3\""}},
        // q goes on at the terminal in the same call.
        {"q\n\"typed\"\n", {"\"typed\""}},
        // i runs the typed line, then asks about the same line again.
        {"i\n\"typed\"\n\n", {"\"typed\"", "\"1\""}},
        {"x\n?\n\n", {"\"1\""}},
    };
    for (const Case &c : cases) {
        Play(kFive, 1);
        Input(c.answers);
        EXPECT_EQ(Lines(), c.lines) << c.answers;
    }
}

TEST_F(Playback, TheHelpAnswerPrintsTheSevenLinesAndAsksAgain) {
    Play(kFive, 1);
    // The q leaves playback after the help, and the terminal then has nothing more, so Lines
    // returns at once.
    Input("?\nq\n");
    Lines();
    std::string out = Output();
    EXPECT_NE(out.find("<cr> executes THIS command line,\n"
                       "<#> does that number of command lines,\n"
                       "s skips this command,\n"
                       "q quits playback mode,\n"
                       "i does one command line from terminal\n"
                       "  but continues in playback mode\n"
                       "c continues until the end of ALL playback files.\n"
                       "qpk>" + Question("\"1\"")),
              std::string::npos)
        << out;
}

TEST_F(Playback, TheInsertedLineIsAskedForAndTheSavedLineOfferedAgain) {
    Play(kFive, 1);
    Input("i\n\"typed\"\n\n");
    // Two lines are the typed one and the saved "1"; stopping there keeps the question about "2"
    // out of the output.
    Lines(2);
    std::string out = Output();
    size_t first = out.find(Question("\"1\""));
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find("Enter a command line:\n"), std::string::npos) << out;
    EXPECT_NE(out.find(Question("\"1\""), first + 1), std::string::npos) << out;
}

TEST_F(Playback, TheEndOfTheFileGoesOnAtTheTerminalInTheSameCall) {
    Play("\"only\"\n", 0);
    Input("\"then typed\"\n");
    // An empty return at the end of the file would have stopped Lines after "only", so the second
    // entry shows that NextCmd changed to the terminal within one call.
    std::vector<std::string> want{"\"only\"", "\"then typed\""};
    EXPECT_EQ(Lines(), want);
    EXPECT_EQ(vfpPlayback, nullptr);
}

TEST_F(Playback, CommentLinesAreEchoedAndSkippedAndATildeBecomesABlank) {
    Play("/* note */\n~\"x\"\n", 0);
    std::vector<std::string> want{" \"x\""};
    EXPECT_EQ(Lines(), want);
    EXPECT_NE(Output().find("qpk>/* note */\n"), std::string::npos) << Output();
}

TEST_F(Playback, AnEmptyTerminalLineIsTheDefaultCommand) {
    Input("\n");
    std::vector<std::string> want{"~"};
    EXPECT_EQ(Lines(1), want);
}

TEST_F(Playback, AVeryLongLineIsAskedAboutSafely) {
    // With its terminator the line still fits the 4096 byte buffer in Lines. The s skips it and
    // the following <cr> runs "after".
    std::string line(4000, 'x');
    Play(line + "\n\"after\"\n", 1);
    Input("s\n\n");
    std::vector<std::string> want{"\"after\""};
    EXPECT_EQ(Lines(), want);
    EXPECT_NE(Output().find(Question(line)), std::string::npos);
}

TEST_F(Playback, OpeningFailuresAreUserErrors) {
    // A directory such as /tmp can be opened for reading with fopen on Linux, so a successful open
    // alone is not enough to accept a name.
    struct Case {
        const char *name, *message;
    } cases[] = {
        {"", "No playback name specified"},
        {"/nonexistent/x", "Cannot open \"/nonexistent/x\" as playback file"},
        {"/tmp", "Cannot open \"/tmp\" as playback file"},
    };
    for (const Case &c : cases) {
        bool unwound = false;
        try {
            RecoveryPoint rp;
            SetPlayback(c.name, 1, 0);
        } catch (const QpkUnwind &u) {
            unwound = u.code == UNWIND_USER_ERROR;
        }
        EXPECT_TRUE(unwound) << c.name;
        EXPECT_NE(Output().find(c.message), std::string::npos) << c.name << Output();
        EXPECT_EQ(vfpPlayback, nullptr);
    }
}

// One Ctrl-C as the terminal sends it, to this thread, once the thread
// waits in poll (as /proc shows its system call).
struct CtrlCInPoll {
    // Members are initialised in the order they are declared: the handler, target and tid must be
    // ready before the thread starts, because the thread reads them and may send the signal at
    // once.
    SigHandler saved = set_signal(SIGINT, Fixer);
    pthread_t target = pthread_self();
    // The entries under /proc/self/task are named by the kernel's thread id, which pthread_self
    // does not give.
    long tid = syscall(SYS_gettid);
    std::thread thread{[this] {
        std::string path = "/proc/self/task/" + std::to_string(tid) + "/syscall";
        for (;;) {
            std::ifstream in(path);
            // While the thread is running the file holds a word and not a number, so nothing
            // matches and the loop looks again a millisecond later.
            long call = -1;
            in >> call;
            if (call == SYS_poll || call == SYS_ppoll)
                break;
            usleep(1000);
        }
        // Aimed at the one thread, so that its own poll is interrupted; a signal to the process
        // could be delivered to another thread.
        pthread_kill(target, SIGINT);
    }};
    ~CtrlCInPoll() {
        // The join comes before the old handler returns, so SIGINT cannot arrive after Fixer is
        // gone. It ends only once the signal was sent, so the guarded scope has to reach a poll.
        thread.join();
        set_signal(SIGINT, saved);
    }
};

TEST_F(Playback, FifosWithoutAWriterAreRefusedAndCtrlCEndsAWaitForOne) {
    std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    try {
        RecoveryPoint rp;
        SetPlayback(fifo.c_str(), 1, 0);
        ADD_FAILURE() << "a FIFO without a writer was opened";
    } catch (const QpkUnwind &) {
    }
    EXPECT_NE(Output().find("Cannot open \"" + fifo + "\" as playback file"), std::string::npos);
    EXPECT_EQ(vfpPlayback, nullptr);

    // The test writes one line and then nothing.
    int writer = open(fifo.c_str(), O_RDWR);
    // Opening a FIFO with O_RDWR does not block on Linux, and this descriptor stays a writer:
    // after the first line the reader finds an empty FIFO and has to wait, instead of seeing end
    // of file.
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "\"1\"\n", 4), 4);
    SetPlayback(fifo.c_str(), 1, 0);
    Input("\"typed\"\n");
    char buf[4096];
    ASSERT_EQ(NextCmd(buf, sizeof buf, "qpk>", -1), 0);
    EXPECT_STREQ(buf, "\"1\"");
    {
        // Lives only for this one call; leaving the block, also through a failed ASSERT, joins the
        // thread and puts the handler back.
        CtrlCInPoll ctrlC;
        // The wait for the next line ends; the terminal takes over, and the
        // Ctrl-C was spent on the wait, not left for the typed line.
        ASSERT_EQ(NextCmd(buf, sizeof buf, "qpk>", -1), 0);
    }
    EXPECT_STREQ(buf, "\"typed\"");
    EXPECT_EQ(vfpPlayback, nullptr);
    EXPECT_EQ(InterruptPending(), 0);
    close(writer);
}

TEST_F(Playback, YesNoTakesItsAnswerFromTheRecordedLine) {
    Play("y\nn\n\"cmd\"\n", 0);
    EXPECT_EQ(YesNo("Really?"), 1);
    EXPECT_EQ(YesNo("Really?"), 0);
    // Both answers were consumed from the file, so the command is the first line NextCmd sees.
    std::vector<std::string> want{"\"cmd\""};
    EXPECT_EQ(Lines(), want);
}

TEST_F(Playback, ALineThatIsNoAnswerStaysForTheNextCommand) {
    Play("\"cmd\"\n", 0);
    // The -1 means that playback had no answer to give; the line is not used up.
    EXPECT_EQ(PlaybackYesNo(), -1);
    std::vector<std::string> want{"\"cmd\""};
    EXPECT_EQ(Lines(), want);
}

}  // namespace
