// Opening, numbering, settings, closing and resetting of streams.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "exec/bp.h"
#include "exec/ios_host.h"
#include "exec/ios_impl.h"
#include "exec/process.h"
#include "host_record.h"
#include "ios_testing.h"
#include "support/res.h"
#include "target/adr.h"
#include "tests/exec/test_bp.h"

namespace {

using AdminTest = IosTest;

// Streams 0 to 2 fill the table, 3 and 4 make it grow, and closing 1 makes that number the next
// one given out. The reopened stream still has the info pointer set before the close, so closing
// frees the number but keeps the record.
TEST_F(AdminTest, NumbersAreTheFirstFreeAndAClosedRecordIsReused) {
    for (int n = 0; n < 3; n++)
        ASSERT_EQ(ios_wopen(IOS_FIO, "W"), n);
    // Every slot in use: the table's length, then one more.
    EXPECT_EQ(ios_wopen(IOS_FIO, "W"), 3);
    EXPECT_EQ(ios_wopen(IOS_FIO, "W"), 4);
    void *info = malloc(1);
    ios_set_stream_info(1, IOS_FIO, info);
    int fd = 0, error = 0;
    EXPECT_EQ(ios_close(1, IOS_FIO, &fd, &error), 0);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(ios_stream_is_created(1, IOS_FIO), 0);
    EXPECT_EQ(ios_get_streams_count(IOS_FIO), 4);
    EXPECT_EQ(ios_wopen(IOS_FIO, "W"), 1);
    EXPECT_EQ(ios_get_stream_info(1, IOS_FIO), info);
    // The kinds number apart.
    EXPECT_EQ(ios_wopen(IOS_DIO, "W"), 0);
    // Gives one more than the highest number: streams 0 to 4 yield 5. A kind that does not exist
    // yields 0.
    EXPECT_EQ(ios_get_maximum_used_stream_number(IOS_FIO), 5);
    EXPECT_EQ(ios_get_maximum_used_stream_number(7), 0);
    EXPECT_EQ(ios_wopen(IOS_FIO, nullptr), -1);
}

// The descriptor and error start with other values, so the test sees that both are written on
// failure. Passing null for them is allowed, even with a bad number and kind.
TEST_F(AdminTest, ClosingAStreamThatIsNotOpenIsBadFileNumber) {
    int fd = 7, error = 0;
    EXPECT_EQ(ios_close(3, IOS_FSS, &fd, &error), -1);
    EXPECT_EQ(error, EBADF);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(ios_close(-1, 9, nullptr, nullptr), -1);
}

// The texts differ in places from the host's strerror, which is why they are spelled out here.
// Numbers without a text, negative ones included, give an empty string rather than null.
TEST_F(AdminTest, ErrorTextsGoByTheErrnoNames) {
    const struct {
        int err;
        const char *text;
    } cases[] = {
        {EACCES, "Permission denied"},
        {EBADF, "Bad file number"},
        {EAGAIN, "Try again"},
        {ENAMETOOLONG, "File name too long"},
        {ENOTEMPTY, "Directory not empty"},
        {ENOSYS, "Function not implemented"},
        {15, ""},
        {0, ""},
        {-1, ""},
        {78, ""},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(ios_get_error_message(c.err), c.text) << c.err;
    // Error 3 passes through unchanged, while 5 is turned into 1.
    EXPECT_EQ(ios_map_error(3), 3);
    EXPECT_EQ(ios_map_error(5), 1);
    EXPECT_STREQ(ios_get_type_name(IOS_DIO), "DIO");
    EXPECT_STREQ(ios_get_type_name(3), "");
}

// The low two bits choose the access mode, where 2 and 3 both mean reading and writing; the higher
// bits add host flags. So 0x109 is write-only (1) with append (0x08) and create (0x100), and
// either 0x80 or 0x04 alone gives non-blocking.
TEST_F(AdminTest, StreamFlagsBecomeTheHostsOpenFlagsBitByBit) {
    const struct {
        int stream, host;
    } cases[] = {
        {0, O_RDONLY},
        {1, O_WRONLY},
        {2, O_RDWR},
        {3, O_RDWR},
        {0x108 | 1, O_WRONLY | O_APPEND | O_CREAT},
        {0x200 | 0x400 | 2, O_RDWR | O_TRUNC | O_EXCL},
        {0x80, O_NONBLOCK},
        {0x04, O_NONBLOCK},
        {0x800 | 0x10, O_NOCTTY | O_SYNC},
        {0x4000, O_RDONLY}, // text mode has no host meaning
    };
    for (const auto &c : cases)
        EXPECT_EQ(ios_host_open_flags(c.stream), c.host) << std::hex << c.stream;
}

TEST_F(AdminTest, AFifoWithNobodyAtItsOtherEndNeverHoldsTheOpen) {
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    // Makes the scratch directory the root, so the FSS kind finds "fifo" there as the FIO kind
    // does.
    ios_init_admin(dir.c_str());
    for (int kind : {IOS_FIO, IOS_FSS}) {
        SCOPED_TRACE(kind);
        // Writing: refused at once, as no reader is there.
        int fd = 0, error = 0;
        // On Linux a blocking open of a FIFO waits for the other end, while a non-blocking open
        // for writing without a reader fails with ENXIO.
        EXPECT_EQ(ios_open(kind, "fifo", 1, &fd, &error), -1);
        EXPECT_EQ(error, ENXIO);
        // Reading: opened at once; the stream reads the end until a writer
        // comes, with the blocking I/O it asked for.
        int n = ios_open(kind, "fifo", 0, &fd, &error);
        ASSERT_GE(n, 0) << strerror(error);
        // Flag 0 asked for blocking I/O, so O_NONBLOCK must not be left on the descriptor once the
        // open has returned.
        EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_EQ(Read(n, kind, 8).result, 0);
        ios_close(n, kind, nullptr, nullptr);
        // Non-blocking when the stream's flags say so.
        n = ios_open(kind, "fifo", 0x80, &fd, &error);
        ASSERT_GE(n, 0);
        EXPECT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        ios_close(n, kind, nullptr, nullptr);
    }
}

struct NameCase {
    const char *path; // the target's file; null: a stream without one
    const char *name;
};

// A setting's name is the application, the stream and the setting joined by '&'. A ':' becomes
// 'X', so "C:app.abs" appears as "CXapp.abs"; a newline becomes "%0A" and '%' itself "%25", which
// keeps an escaped name distinct from one that holds "%0A" literally.
TEST_F(AdminTest, SettingsAreNamedAfterTheApplicationAndTheStream) {
    for (int n = 0; n < 3; n++)
        ASSERT_EQ(ios_wopen(IOS_FSS, "W"), n);
    ios_set_terminal(2, IOS_FSS, "T");
    // An FSS stream opened without a path has no file to be named after, so its number is used.
    EXPECT_STREQ(GetRes("CXapp.abs&FSS2&terminal"), "T");

    // The target's own names, escaped so that no line can be added.
    const NameCase cases[] = {
        {"data.txt", "CXapp.abs&data.txt&terminal"},
        {"a\nb%c", "CXapp.abs&a%0Ab%25c&terminal"},
        {"dir:x", "CXapp.abs&dirXx&terminal"},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.path);
        int fd = -1, error = 0;
        int n = ios_open(IOS_FSS, c.path, 0x100 | 2, &fd, &error);
        ASSERT_GE(n, 0) << error;
        // Marks the stream as the target's, the case in which the path, not the number, names the
        // settings.
        ios_set_opened_by_qpk(n, IOS_FSS, 0);
        ios_set_terminal(n, IOS_FSS, "T");
        EXPECT_STREQ(GetRes(c.name), "T");
    }
    // The debugger's own FIO streams are named by number.
    int n = ios_open(IOS_FIO, "data.txt", 0, nullptr, nullptr);
    ios_set_terminal(n, IOS_FIO, "F");
    EXPECT_STREQ(GetRes(("CXapp.abs&FIO" + std::to_string(n) + "&terminal").c_str()), "F");
}

// The terminal's '#' name is used up by the first opening, so the second one finds "Two", stored
// at the close. The flags' '#' name stays and gives 128 while the stream is open, after it is
// closed and after the next opening.
TEST_F(AdminTest, OneShotNamesOfTheTerminalApplyOnceAndOfTheFlagsAlways) {
    SetRes("#FIO0_terminal", "One");
    SetRes("#FIO0_flags", "128");
    ASSERT_EQ(ios_open(IOS_FIO, "", 0, nullptr, nullptr), 0);
    EXPECT_STREQ(ios_get_terminal(0, IOS_FIO), "One");
    EXPECT_EQ(ios_get_int_resource(0, IOS_FIO, "flags"), 128);
    ios_set_terminal(0, IOS_FIO, "Two");
    ASSERT_EQ(ios_close(0, IOS_FIO, nullptr, nullptr), 0);
    EXPECT_EQ(ios_get_int_resource(0, IOS_FIO, "flags"), 128);

    ASSERT_EQ(ios_open(IOS_FIO, "", 0, nullptr, nullptr), 0);
    EXPECT_STREQ(ios_get_terminal(0, IOS_FIO), "Two");
    EXPECT_FALSE(ResHasValue("#FIO0_terminal"));
    EXPECT_STREQ(GetRes("#FIO0_flags"), "128");
}

// Stream 4 gets a record from ios_set_redirected_stream before it is opened. The opening must
// still hand out number 4, take "enabled" from the setting and leave the redirection to 9 alone.
TEST_F(AdminTest, EnabledSettingDecidesAtSetUp) {
    SetRes("#DIO4_enabled", "FALSE");
    ASSERT_EQ(ios_wopen(IOS_DIO, "W"), 0);
    ASSERT_EQ(ios_wopen(IOS_DIO, "W"), 1);
    ios_set_redirected_stream(4, IOS_DIO, 1, 9); // a record before the opening
    for (int n = 2; n <= 4; n++)
        ASSERT_EQ(ios_wopen(IOS_DIO, "W"), n);
    EXPECT_EQ(ios_stream_is_enabled(3, IOS_DIO), 1);
    EXPECT_EQ(ios_stream_is_enabled(4, IOS_DIO), 0);
    EXPECT_EQ(ios_get_redirected_stream(4, IOS_DIO, 1), 9); // kept by the set-up
    // Five streams are open, and the disabled one is not counted.
    EXPECT_EQ(ios_get_active_streams_count(IOS_DIO), 4);
}

TEST_F(AdminTest, CloseStoresTheStreamsSettings) {
    int n = ios_open(IOS_FIO, "f.txt", 0x100 | 1, nullptr, nullptr);
    ASSERT_EQ(n, 0);
    ios_set_terminal(n, IOS_FIO, "T");
    ios_stream_set_wrap_around_option(n, IOS_FIO, 1);
    ios_stream_set_enabled(n, IOS_FIO, 0);
    ASSERT_EQ(ios_close(n, IOS_FIO, nullptr, nullptr), 0);
    EXPECT_STREQ(GetRes("CXapp.abs&FIO0&enabled"), "FALSE");
    EXPECT_STREQ(GetRes("CXapp.abs&FIO0&file"), "f.txt");
    EXPECT_STREQ(GetRes("CXapp.abs&FIO0&terminal"), "T");
    // Flags are stored in decimal: 0x100 | 1 is 257.
    EXPECT_STREQ(GetRes("CXapp.abs&FIO0&flags"), "257");
    EXPECT_STREQ(GetRes("CXapp.abs&FIO0&wrap_around"), "TRUE");

    // Without a file or a window their settings go.
    ASSERT_EQ(ios_open(IOS_FIO, "", 0, nullptr, nullptr), 0);
    // The first half left a file and a terminal setting for FIO0, so opening it again brings them
    // back; they are cleared here to show that the close deletes stored settings instead of
    // leaving old ones.
    ios_set_file_name(0, IOS_FIO, nullptr);
    ios_set_terminal(0, IOS_FIO, nullptr);
    ASSERT_EQ(ios_close(0, IOS_FIO, nullptr, nullptr), 0);
    EXPECT_FALSE(ResHasValue("CXapp.abs&FIO0&file"));
    EXPECT_FALSE(ResHasValue("CXapp.abs&FIO0&terminal"));
}

// A host close that fails (EIO): Linux has released the descriptor anyway.
int closes;
// Really closes the descriptor before it reports the failure, so the test leaks none, and counts
// the calls. Tests set the count to zero themselves.
int failing_close(int fd) {
    closes++;
    vIosHostDefault.close(fd);
    errno = EIO;
    return -1;
}

TEST_F(AdminTest, AFailedCloseStillReleasesTheStreamAndItsDescriptor) {
    Put("in.txt", "x");
    int fd = -1, error = 0;
    int n = ios_open(IOS_FIO, "in.txt", 0, &fd, &error);
    ASSERT_GE(n, 0);
    closes = 0;
    vIosHost.close = failing_close;
    int closedFd = -1;
    EXPECT_EQ(ios_close(n, IOS_FIO, &closedFd, &error), -1);
    // The host table is shared by all tests, so it is put back before the checks.
    vIosHost = vIosHostDefault;
    EXPECT_EQ(error, EIO);
    EXPECT_EQ(closedFd, fd);
    EXPECT_EQ(ios_stream_is_created(n, IOS_FIO), 0);
    // Never closed again, whatever the number now names.
    closes = 0;
    vIosHost.close = failing_close;
    ios_free_all();
    vIosHost = vIosHostDefault;
    EXPECT_EQ(closes, 0);
}

// Closing the file leaves the stream itself in place: its descriptor reads as -1 and closing the
// file again succeeds with nothing to do. Stream 5 was never opened, which is an error.
TEST_F(AdminTest, CloseFileForgetsTheDescriptor) {
    Put("in.txt", "x");
    int n = ios_open(IOS_FIO, "in.txt", 0, nullptr, nullptr);
    int error = -1;
    EXPECT_EQ(ios_close_file(n, IOS_FIO, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ios_get_host_file_descr(n, IOS_FIO), -1);
    EXPECT_EQ(ios_close_file(n, IOS_FIO, &error), 0);
    EXPECT_EQ(ios_close_file(5, IOS_FIO, &error), -1);
}

// Each stream first reads "aa". After the reset, a is back at the start and reads "aa" again,
// while b, open for writing too, and c, marked as the target's, go on with "bb". The FSS stream is
// closed, and the working directory returns to the reset directory.
TEST_F(AdminTest, ResetRewindsOnlyReadOnlyInputTheDebuggerOpened) {
    Put("a.txt", "aabb");
    Put("b.txt", "aabb");
    Put("c.txt", "aabb");
    int a = ios_open(IOS_FIO, "a.txt", 0, nullptr, nullptr);
    int b = ios_open(IOS_FIO, "b.txt", 2, nullptr, nullptr);
    int c = ios_open(IOS_FIO, "c.txt", 0, nullptr, nullptr);
    ios_set_opened_by_qpk(c, IOS_FIO, 0);
    int f = ios_open(IOS_FSS, "f.txt", 0x100 | 2, nullptr, nullptr);
    ASSERT_GE(f, 0);
    for (int n : {a, b, c})
        EXPECT_EQ(Read(n, IOS_FIO, 2).bytes, "aa");
    ios_set_current_working_directory("/elsewhere");
    ios_reset();
    EXPECT_EQ(Read(a, IOS_FIO, 2).bytes, "aa");
    EXPECT_EQ(Read(b, IOS_FIO, 2).bytes, "bb");
    EXPECT_EQ(Read(c, IOS_FIO, 2).bytes, "bb");
    EXPECT_EQ(ios_stream_is_created(f, IOS_FSS), 0);
    EXPECT_STREQ(ios_get_current_working_directory(), ios_get_reset_directory());
}

// "../rx/y" leads to a neighbour whose path begins with the same characters as the root's, so
// comparing plain string prefixes would let it through. Both refusals must come from the text of
// the name, before a host call is made.
TEST_F(AdminTest, TheRootConfinesTheFileSystemSimulationsOpens) {
    std::filesystem::create_directories("r");
    Put("r/a", "in a");
    ios_init_admin((dir + "/r").c_str());
    EXPECT_EQ(std::string(ios_get_current_working_directory()), dir + "/r");
    for (const char *path : {"../x", "../rx/y"}) {
        HostRecord rec;
        int fd = 0, error = 0;
        EXPECT_EQ(ios_open(IOS_FSS, path, 0, &fd, &error), -1) << path;
        EXPECT_EQ(error, EACCES) << path;
        EXPECT_TRUE(rec.calls.empty()) << path;
    }
    for (const char *path : {"/a", "\\a"}) {
        int n = ios_open(IOS_FSS, path, 0, nullptr, nullptr);
        ASSERT_GE(n, 0) << path;
        EXPECT_EQ(Read(n, IOS_FSS, 8).bytes, "in a") << path;
    }
    // The debugger's own streams are not confined.
    EXPECT_GE(ios_open(IOS_FIO, (dir + "/r/a").c_str(), 0, nullptr, nullptr), 0);

    // A relative root stays where it was when the host's directory moves.
    ios_init_admin("r");
    // The root is made absolute when it is set, so "r" still means the scratch directory's "r"
    // after the chdir to "/".
    EXPECT_EQ(std::string(ios_get_root_directory()), dir + "/r");
    ASSERT_EQ(chdir("/"), 0);
    int n = ios_open(IOS_FSS, "a", 0, nullptr, nullptr);
    EXPECT_EQ(Read(n, IOS_FSS, 8).bytes, "in a");
    ASSERT_EQ(chdir(dir.c_str()), 0);
}

TEST_F(AdminTest, ClosingAnFioStreamDisablesItsProbePoints) {
    bp_admin_t *admin = bp_admin_create();
    ASSERT_NE(admin, nullptr);
    // The stream code reaches the breakpoints through the global v, so a record of the test's own
    // takes its place and the old one is put back before the test ends, as rec lives on the stack.
    PRR *saved = v;
    PRR rec{};
    rec.bpAdmin = admin;
    v = &rec;
    const std::vector<std::vector<const char *>> points = {
        {"probe_point=true", "fio=ios_read 4,0x100,10"},  // 0: this stream
        {"probe_point=true", "fio=ios_write 4,0x200"},    // 1: this stream
        {"probe_point=true", "fio=ios_read 14,0x100,10"}, // 2: another
        {"fio=ios_read 4,0x100,10"},                      // 3: no probe point
        {"probe_point=true", "fio=ios_readf 4,0x100"},    // 4: another command
        {"probe_point=true", "fio=ios_read 4"},           // 5: no ','
    };
    for (const auto &options : points)
        ASSERT_NE(bp_admin_add_breakpoint(admin, "code", options.data(),
                                          static_cast<int>(options.size())),
                  nullptr);
    // Opens 0 to 4 because numbers are given out in order and the options above name stream 4.
    for (int n = 0; n <= 4; n++)
        ASSERT_EQ(ios_wopen(IOS_FIO, "W"), n);
    ios_close(4, IOS_FIO, nullptr, nullptr);
    // Breakpoints are numbered from 0 in the order they were added. "ios_read 14," must not count
    // as stream 4, nor "ios_readf" as "ios_read".
    EXPECT_EQ(iostest::commands, (std::vector<std::string>{"break set 0, enabled=false",
                                                           "break set 1, enabled=false"}));
    v = saved;
    bp_admin_destroy(admin);
}

// A request is served again when it was flagged as interrupted and the program counter is at the
// FSS breakpoint, 0x40. Without the flag, or at 0x41, the target goes on (cont 1) and DoFss is not
// called. The flag is gone after each call, whether or not it was used.
TEST_F(AdminTest, AnInterruptedFileSystemRequestIsServedAgainAtItsBreakpoint) {
    bp_admin_t *admin = bp_admin_create();
    ASSERT_NE(admin, nullptr);
    const char *options[] = {"addr=_P:0x40", "internal=FSS"};
    ASSERT_NE(bp_admin_add_breakpoint(admin, "code", options, 2), nullptr);
    PRR *saved = v;
    PRR rec{};
    rec.bpAdmin = admin;
    v = &rec;
    const struct {
        bool flag;
        uint32_t pc;
        int cont, calls;
    } cases[] = {{false, 0x40, 1, 0}, {true, 0x40, 0, 1}, {true, 0x41, 1, 0}};
    for (const auto &c : cases) {
        rec.adrPC = AdrtFMemSpaceOffset(1, c.pc);
        iostest::doFssCalls = 0;
        if (c.flag) ios_signal_need_to_restart_ios_call(IOS_FSS);
        // Neither 0 nor 1, so that the call is seen to write an answer.
        int cont = -1;
        ios_restart_aborted_IOS_call(&cont);
        EXPECT_EQ(cont, c.cont) << c.flag << " " << c.pc;
        EXPECT_EQ(iostest::doFssCalls, c.calls) << c.flag << " " << c.pc;
        EXPECT_EQ(ios_have_to_restart_aborted_ios_call(IOS_FSS), 0);
    }
    v = saved;
    bp_admin_destroy(admin);
}

// A number at or beyond IOS_MAX_STREAMS must not make the table grow, as one wild number from the
// target could otherwise demand a huge one. The table's length is compared before and after.
TEST_F(AdminTest, AWildStreamNumberGetsNoRecord) {
    int length = ios_get_maximum_used_stream_number(IOS_DIO);
    EXPECT_EQ(ios_set_redirected_stream(IOS_MAX_STREAMS, IOS_DIO, 0, 1), IOS_MAX_STREAMS);
    EXPECT_EQ(Write(0xFFFFFF, IOS_DIO, "x").result, -1);
    EXPECT_EQ(ios_get_maximum_used_stream_number(IOS_DIO), length);
    // Like any stream that can have no record.
    EXPECT_EQ(Messages(), "DIO stream -1 is disabled.\n");
}

} // namespace
