// Moving bytes through streams: files, terminal windows, redirections.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <random>

#include "gui/datawin/datawin.h"
#include "ios_testing.h"
#include "support/error.h"
#include "support/res.h"
#include "support/sys.h"

namespace {

using TransferTest = IosTest;

TEST_F(TransferTest, AStreamNeverOpenedIsSetUpFromItsSettingsReadsItsFileAndEchoes) {
    Put("in.txt", "hello");
    SetRes("CXapp.abs&FIO3&terminal", "T");
    SetRes("CXapp.abs&FIO3&file", "in.txt");
    // Stream 3 exists only as two settings here. The read itself creates the stream, opens in.txt
    // and copies what it read to window T.
    Got g = Read(3, IOS_FIO, 16);
    EXPECT_EQ(g.result, 5);
    EXPECT_EQ(g.bytes, "hello");
    EXPECT_EQ(g.count, 5);
    EXPECT_EQ(g.error, 0);
    EXPECT_EQ(ios_stream_is_created(3, IOS_FIO), 1);
    EXPECT_EQ(ios_get_flags(3, IOS_FIO), 2); // read/write
    EXPECT_GE(ios_get_host_file_descr(3, IOS_FIO), 0);
    EXPECT_STREQ(terminal_output("T"), "hello");
    EXPECT_EQ(Read(3, IOS_FIO, 16).result, 0); // the end: nothing to echo
    EXPECT_STREQ(terminal_output("T"), "hello");
}

TEST_F(TransferTest, InputThroughARedirectionChainComesFromItsDescriptorAndEchoesAtItsEnd) {
    Put("chain.txt", "via fd");
    ASSERT_EQ(ios_wopen(IOS_FIO, "A"), 0);
    ASSERT_EQ(ios_wopen(IOS_FIO, "B"), 1);
    int fd = open("chain.txt", O_RDONLY);
    ASSERT_GE(fd, 0);
    // The third argument is the direction, 0 for input and 1 for output. Stream 0 gets both a
    // descriptor and a link to stream 1: the descriptor supplies the bytes, and the echo appears
    // in B at the end of the link, not in A.
    ios_set_redirected_file_descr(0, IOS_FIO, 0, fd);
    ios_set_redirected_stream(0, IOS_FIO, 0, 1);
    EXPECT_EQ(ios_stream_is_redirected(0, IOS_FIO, 0), 1);
    EXPECT_EQ(ios_stream_is_redirected(0, IOS_FIO, 1), 0);
    Got g = Read(0, IOS_FIO, 16);
    EXPECT_EQ(g.result, 6);
    EXPECT_EQ(g.bytes, "via fd");
    EXPECT_STREQ(terminal_output("B"), "via fd");
    EXPECT_STREQ(terminal_output("A"), "");
    // Output is not redirected: it goes to A's window.
    EXPECT_EQ(Write(0, IOS_FIO, "out").result, 3);
    EXPECT_STREQ(terminal_output("A"), "out");
    // The stream owns the descriptor.
    ios_close(0, IOS_FIO, nullptr, nullptr);
    // fcntl fails on a descriptor that is no longer open, so closing the stream has closed fd. The
    // test must not close it a second time.
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST_F(TransferTest, InputFromATerminalIsToldApartFromInputFromAFile) {
    Put("in.txt", "abc");
    ASSERT_EQ(ios_wopen(IOS_FIO, "A"), 0);                 // a window alone
    int fd = -1, err = 0;
    ASSERT_EQ(ios_open(IOS_FIO, "in.txt", 0, &fd, &err), 1); // a file
    ASSERT_EQ(ios_wopen(IOS_FIO, "B"), 2);                 // a window, input from 1
    ios_set_redirected_stream(2, IOS_FIO, 0, 1);
    ASSERT_EQ(ios_wopen(IOS_FIO, "C"), 3);                 // a window, input from a descriptor
    int in = open("in.txt", O_RDONLY);
    ASSERT_GE(in, 0);
    ios_set_redirected_file_descr(3, IOS_FIO, 0, in);
    // The link concerns the output direction, so the answer for stream 0 stays 1 although stream 1
    // reads from a file.
    ios_set_redirected_stream(0, IOS_FIO, 1, 1);            // output only: input stays A's
    ASSERT_EQ(ios_wopen(IOS_FIO, "D"), 4);
    ios_stream_set_enabled(4, IOS_FIO, 0);                 // disabled: nothing is read at all
    SetRes("CXapp.abs&FIO5&file", "in.txt");               // never opened, a file set
    const struct {
        int stream;
        int terminal;
    } cases[] = {{0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(ios_input_is_terminal(c.stream, IOS_FIO), c.terminal) << c.stream;
    // The stream was set up as a read sets it up: the read that follows
    // takes it as it is.
    EXPECT_EQ(ios_stream_is_created(5, IOS_FIO), 1);
    // The whole "abc" arrives, so asking about the terminal opened the file without using up any
    // of its input.
    EXPECT_EQ(Read(5, IOS_FIO, 8).bytes, "abc");
    EXPECT_EQ(Messages(), "");
}

struct InputCase {
    const char *fed;
    int fedCount;
    // Set on the stream after it is opened. With 0x80 or 0x04 a read without input fails at once
    // with EAGAIN; with 0 it would wait, so a case with 0 must feed something.
    int flags;
    // The number of bytes read, 0 at the end of the input, -1 on an error. The count handed back
    // to the caller is 0 for both of the last two.
    int result;
    const char *bytes;
    int error;
};

TEST_F(TransferTest, TerminalInput) {
    const InputCase cases[] = {
        {"\x04", 1, 0, 0, "", 0},       // Ctrl-D alone ends the input
        {"a\r", 2, 0, 2, "a\n", 0},     // carriage return becomes line feed
        {"\x04x", 2, 0, 2, "\x04x", 0}, // Ctrl-D among other bytes is data
        {"", 0, 0x80, -1, "", EAGAIN},  // non-blocking without input
        {"", 0, 0x04, -1, "", EAGAIN},  {"abc", 3, 0x80, 3, "abc", 0},
    };
    // Each case opens the window anew and closes the stream at its end, so every case gets stream
    // 0 again and sets its own flags.
    for (const InputCase &c : cases) {
        SCOPED_TRACE(c.fed);
        ASSERT_EQ(ios_wopen(IOS_FIO, "K"), 0);
        ios_set_flags(0, IOS_FIO, c.flags);
        terminal_feed("K", c.fed, c.fedCount);
        Got g = Read(0, IOS_FIO, 8);
        EXPECT_EQ(g.result, c.result);
        EXPECT_EQ(g.bytes, c.bytes);
        EXPECT_EQ(g.error, c.error);
        // The caller is told what arrived.
        EXPECT_EQ(g.count, c.result > 0 ? c.result : 0);
        ios_close(0, IOS_FIO, nullptr, nullptr);
    }
}

TEST_F(TransferTest, ABlockingTerminalReadEndsWithNothingAtAHalt) {
    ASSERT_EQ(ios_wopen(IOS_FIO, "K"), 0);
    // The request is made before the read, because the window has no input and the flags do not
    // forbid waiting: the halt is what lets the read return. The result looks like an end of
    // input, 0 without an error.
    flag_halt_request(0);
    Got g = Read(0, IOS_FIO, 8);
    EXPECT_EQ(g.result, 0);
    EXPECT_EQ(g.error, 0);
    // Withdrawn so that the second read below can end only because of the signal.
    reset_halt_request(0);

    // Ctrl-C, which cannot unwind inside an instrument's call-back.
    SigHandler saved = set_signal(SIGINT, Fixer);
    // raise returns only after the handler has run, so the interrupt is already noted when the
    // read starts.
    raise(SIGINT);
    g = Read(0, IOS_FIO, 8);
    EXPECT_EQ(g.result, 0);
    EXPECT_EQ(g.error, 0);
    // The read ends early but does not use up the interrupt, which is still there to be serviced
    // afterwards.
    EXPECT_EQ(ServiceInterruptRequest(), 1);
    set_signal(SIGINT, saved);
}

TEST_F(TransferTest, AWrapAroundFileStartsAgainAtItsEnd) {
    Put("ten.txt", "0123456789");
    int n = ios_open(IOS_FIO, "ten.txt", 0, nullptr, nullptr);
    ios_stream_set_wrap_around_option(n, IOS_FIO, 1);
    // The read asks for 16 bytes and the file has 10. It stops at the end with 10 instead of
    // filling up from the start, and the next read begins at the first byte again.
    for (int i = 0; i < 2; i++) {
        Got g = Read(n, IOS_FIO, 16);
        EXPECT_EQ(g.result, 10);
        EXPECT_EQ(g.bytes, "0123456789");
    }
    // With the option off the next read gives 0, so the position was still at the end. Going back
    // to the start is done by the read that finds the end, not by the one that reaches it.
    ios_stream_set_wrap_around_option(n, IOS_FIO, 0);
    EXPECT_EQ(Read(n, IOS_FIO, 16).result, 0);
}

TEST_F(TransferTest, StreamsThatCannotTransfer) {
    Got g = Read(-1, IOS_FIO, 4);
    EXPECT_EQ(g.result, -1);
    EXPECT_EQ(Messages(), "FIO stream -1 is disabled.\n");
    // Unlike an FIO stream, an FSS stream that was never opened is not set up by a read: it
    // reports both messages and stays uncreated.
    g = Read(3, IOS_FSS, 4);
    EXPECT_EQ(g.result, -1);
    EXPECT_EQ(Messages(), "FSS stream 3 is not opened.\nFSS stream 3 is disabled.\n");
    EXPECT_EQ(ios_stream_is_created(3, IOS_FSS), 0);
    ASSERT_EQ(ios_wopen(IOS_DIO, "D"), 0);
    ios_stream_set_enabled(0, IOS_DIO, 0);
    EXPECT_EQ(Write(0, IOS_DIO, "x").result, -1);
    EXPECT_EQ(Messages(), "DIO stream 0 is disabled.\n");
}

TEST_F(TransferTest, OutputGoesToTheFileAndTheWindow) {
    int n = ios_open(IOS_FIO, "out.txt", 0x100 | 1, nullptr, nullptr);
    ASSERT_GE(n, 0);
    EXPECT_EQ(Write(n, IOS_FIO, "to file").result, 7);
    // The window joins after the first write, so it shows only "+both", while the file holds both
    // texts.
    ios_set_terminal(n, IOS_FIO, "W");
    EXPECT_EQ(Write(n, IOS_FIO, "+both").result, 5);
    EXPECT_EQ(Slurp("out.txt"), "to file+both");
    EXPECT_STREQ(terminal_output("W"), "+both");
}

TEST_F(TransferTest, OutputWithoutAWindowNamesTheWindowThatOpened) {
    // DIO stream 2 has neither a file nor a window. The write gets a window opened and the stream
    // takes over its name.
    Got g = Write(2, IOS_DIO, "hi");
    EXPECT_EQ(g.result, 2);
    EXPECT_STREQ(ios_get_terminal(2, IOS_DIO), "Terminal 1");
    EXPECT_STREQ(terminal_output("Terminal 1"), "hi");
}

TEST_F(TransferTest, OutputThatReachesNeitherAFileNorAWindowFails) {
    iostest::refuseWindows = true;
    Got g = Write(0, IOS_DIO, "lost");
    EXPECT_EQ(g.result, -1);
    EXPECT_EQ(g.error, 1);
    // With a file the file's count stands.
    int n = ios_open(IOS_FIO, "out.txt", 0x100 | 1, nullptr, nullptr);
    ios_set_terminal(n, IOS_FIO, "W");
    g = Write(n, IOS_FIO, "kept");
    EXPECT_EQ(g.result, 4);
    // The error is set although the result is the full count: the file took all 4 bytes and only
    // the window failed. A caller has to look at both values.
    EXPECT_EQ(g.error, 1);
    EXPECT_EQ(Slurp("out.txt"), "kept");
}

TEST_F(TransferTest, AFailedFileWriteIsReportedAsSuch) {
    Put("ro.txt", "");
    int n = ios_open(IOS_FIO, "ro.txt", 0, nullptr, nullptr); // read-only
    ios_set_terminal(n, IOS_FIO, "W");
    Got g = Write(n, IOS_FIO, "x");
    // A mapped window does not make up for the file: when the file refuses the bytes, the whole
    // write counts as failed, with the error of the file.
    EXPECT_EQ(g.result, -1);
    EXPECT_EQ(g.error, EBADF);
}

struct SafeCase {
    // A pair {a, b} sends the output of stream a to stream b.
    std::vector<std::pair<int, int>> links; // existing output redirections
    // The link that is asked about; it is never made.
    int from, to;
    int safe;
};

TEST_F(TransferTest, RedirectionCycleCheck) {
    const SafeCase cases[] = {
        {{{2, 1}}, 1, 2, 0}, {{{2, 3}}, 1, 2, 1},         {{{2, 3}, {3, 4}, {4, 1}}, 1, 2, 0},
        {{}, 1, 2, 1},       {{{2, 3}, {3, 2}}, 1, 2, 0}, // a cycle beyond the stream itself
    };
    for (const SafeCase &c : cases) {
        // The links name streams up to 4, so streams 0 to 4 are opened first.
        for (int n = 0; n < 5; n++)
            ASSERT_EQ(ios_wopen(IOS_FIO, "W"), n);
        for (auto [a, b] : c.links)
            ios_set_redirected_stream(a, IOS_FIO, 1, b);
        // The check follows the links from the target. With 2->1 in place, 1->2 would lead back to
        // 1, so it is unsafe; with 2->3 the chain ends at 3, so it is safe. With 2->3 and 3->2 the
        // walk never meets stream 1 again, yet it must stop and answer 0.
        EXPECT_EQ(ios_stream_redirection_is_safe(c.from, IOS_FIO, 1, c.to), c.safe)
            << c.from << "->" << c.to;
        ios_free_all();
    }
    // Links of records not in use count: they come back with the opening.
    ios_set_redirected_stream(2, IOS_DIO, 0, 3);
    ios_set_redirected_stream(3, IOS_DIO, 0, 1);
    EXPECT_EQ(ios_stream_redirection_is_safe(1, IOS_DIO, 0, 2), 0);
    // The links were made for DIO streams. The same numbers among the FSS streams have none, so
    // links of one type do not count for another.
    EXPECT_EQ(ios_stream_redirection_is_safe(1, IOS_FSS, 0, 2), 1);
}

TEST_F(TransferTest, ACycleThatSlippedInCannotHoldATransfer) {
    ASSERT_EQ(ios_open(IOS_FIO, "a.txt", 0x100 | 2, nullptr, nullptr), 0);
    ASSERT_EQ(ios_open(IOS_FIO, "b.txt", 0x100 | 2, nullptr, nullptr), 1);
    // Setting a link does not check for a cycle, so these two calls build 0->1->0.
    ios_set_redirected_stream(0, IOS_FIO, 1, 1);
    ios_set_redirected_stream(1, IOS_FIO, 1, 0);
    EXPECT_EQ(Write(0, IOS_FIO, "ends").result, 4);
    // Which of the two files receives the text is left open. Joining them shows that it was
    // written exactly once.
    EXPECT_EQ(Slurp("a.txt") + Slurp("b.txt"), "ends");
}

// Random redirection graphs of file and terminal streams, cycles allowed,
// some streams closed, and random transfers: every transfer ends.
TEST_F(TransferTest, EveryTransferEndsWhateverTheRedirections) {
    for (unsigned seed = 1; seed <= 200; seed++) {
        SCOPED_TRACE(seed);
        // The numbers of mt19937 are fixed by the C++ standard, and they are reduced with % rather
        // than a distribution, which may differ between libraries. A traced seed therefore draws
        // the same numbers again.
        std::mt19937 rng(seed);
        int count = 1 + static_cast<int>(rng() % 8);
        // A terminal without input must not wait: also the streams that a
        // transfer sets up.
        for (int n = 0; n < count + 2; n++)
            ios_set_int_resource(n, IOS_DIO, "flags", 0x80);
        for (int n = 0; n < count; n++) {
            if (rng() % 2)
                ios_open(IOS_DIO, ("f" + std::to_string(n)).c_str(), 0x100 | 2, nullptr, nullptr);
            else
                ios_wopen(IOS_DIO, ("T" + std::to_string(n)).c_str());
            // The flag is added to those the opening set, so the access mode of a file stream
            // stays as it was.
            ios_set_flags(n, IOS_DIO, ios_get_flags(n, IOS_DIO) | 0x80);
        }
        for (int links = static_cast<int>(rng() % 12); links > 0; links--) {
            // The numbers go two beyond the opened streams, so links and transfers also meet
            // streams that were never opened. a and b may be equal, which links a stream to
            // itself.
            int a = static_cast<int>(rng() % (count + 2)),
                b = static_cast<int>(rng() % (count + 2));
            ios_set_redirected_stream(a, IOS_DIO, static_cast<int>(rng() % 2), b);
        }
        for (int closes = static_cast<int>(rng() % 3); closes > 0; closes--)
            ios_close(static_cast<int>(rng() % count), IOS_DIO, nullptr, nullptr);
        // The results are not checked, since they depend on the graph; the test passes when every
        // call returns.
        for (int t = 0; t < 10; t++) {
            int n = static_cast<int>(rng() % (count + 2));
            if (rng() % 2)
                Write(n, IOS_DIO, "data");
            else
                Read(n, IOS_DIO, 4);
        }
        // Streams, windows and collected messages are all dropped, so the next seed starts from
        // stream 0 with nothing left over.
        ios_free_all();
        terminal_close_all();
        Messages();
    }
}

TEST_F(TransferTest, DirectFileAndTerminalRequests) {
    int count = 3, error = 0;
    char buf[8] = "";
    EXPECT_EQ(ios_file_input(-1, 0, IOS_FIO, &count, buf, &error), -1);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(error, EBADF);
    ASSERT_EQ(ios_wopen(IOS_FSS, "F"), 0);
    // The count goes in as the number of bytes wanted and comes back as the number moved, or -1 on
    // failure, so it is set again before each request.
    count = 4;
    EXPECT_STREQ(ios_terminal_output("F", 0, IOS_FSS, &count, "echo", &error), "F");
    EXPECT_EQ(count, 4);
    EXPECT_STREQ(terminal_output("F"), "echo");
    terminal_feed("F", "in", 2);
    count = 8;
    ios_terminal_input("F", 0, IOS_FSS, &count, buf, &error);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::string(buf, 2), "in");
}

TEST_F(TransferTest, ProgressHaltFlagOfAnEnabledStream) {
    ASSERT_EQ(ios_wopen(IOS_FIO, "W"), 0);
    ios_stream_progress_set_halted(0, IOS_FIO, 1);
    EXPECT_EQ(ios_stream_progress_is_halted(0, IOS_FIO), 1);
    ios_stream_set_enabled(0, IOS_FIO, 0);
    // The halt flag was set above, but a disabled stream answers 0 whatever its flag says.
    EXPECT_EQ(ios_stream_progress_is_halted(0, IOS_FIO), 0);
    EXPECT_EQ(ios_stream_progress_window_has_focus(), 0);
}

} // namespace
