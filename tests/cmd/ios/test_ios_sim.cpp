// The I/O stream commands and the file-system simulation's redirection
// commands as command lines on the demo program in our simulator's memory:
// their argument errors, the streams they open and close, the blocks and
// values they move, and the host files behind the redirections.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd/ioscmd.h"
#include "cpu/cpu.h"
#include "exec/fss.h"
#include "exec/fss_redir.h"
#include "exec/ios.h"
#include "exec/process.h"
#include "expr/coerce.h"
#include "expr/display.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/special.h"
#include "gui/datawin/datawin.h"
#include "instrument/mem.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/demo.h"

namespace {

std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file when
// Put returns.
void Put(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The count includes "." and ".." and the descriptor of the listing itself. Only the difference
// between two calls has a meaning; -1 means the directory could not be read.
int OpenDescriptors(void) {
    int n = 0;
    DIR *d = opendir("/proc/self/fd");
    if (!d)
        return -1;
    while (readdir(d))
        n++;
    closedir(d);
    return n;
}

// g_table at _X:0x12, g_pt at _X:0x10 in the demo.
class IosSim : public ExprSim {
protected:
    char dir[64] = "/tmp/qpk_ios_XXXXXX";
    // Stays -1 when SetUp stops before it enters the scratch directory. TearDown, which also runs
    // after a skip or a failure, then has no directory to leave.
    int home = -1;
    void SetUp() override {
        ExprSim::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here.
        if (HasFatalFailure())
            return;
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(PutDemoImage(why)) << why;
        // Room for the debugger variables the commands set.
        SetIntRes("init_special_max", 8);
        FreeLv(v);
        InitLv(v);
        vfWindows = 1;
        ASSERT_NE(mkdtemp(dir), nullptr);
        home = open(".", O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(chdir(dir), 0);
        ios_init_admin(nullptr);
        SetRes("fss_root_dir", "");
        // Drops what the setup printed, so that the first Run returns the text of its own command
        // alone.
        Output();
    }
    void TearDown() override {
        // Closes what the test left open, before its directory is removed; the next test counts
        // descriptors and expects free slots.
        close_FSS_redirected_files();
        ios_free_all();
        FreeLv(v);
        DeleteRes("init_special_max");
        vfWindows = 0;
        if (home >= 0) {
            // The process must be out of the scratch directory before it is deleted, or the next
            // test would start in a directory that is gone.
            EXPECT_EQ(fchdir(home), 0);
            close(home);
            std::string rm = std::string("rm -rf ") + dir;
            EXPECT_EQ(system(rm.c_str()), 0);
        }
        ExprSim::TearDown();
    }
    // The line may hold several commands separated by semicolons; the result is the text of all of
    // them together.
    std::string Run(const std::string &line) {
        HandleCmdInputWoLockingGdi(line.c_str());
        return Output();
    }
    // Opens name with the mode and gives its stream number in $s.
    int OpenStream(const char *name, const char *mode) {
        // The empty third argument leaves out the rewind mode, and the fourth names the variable
        // that receives the number. The number is first read from the output, then the whole
        // output is compared with it.
        std::string out = Run(std::string("ios_open \"") + name + "\", " + mode + ", , $s");
        int n = -1;
        EXPECT_EQ(sscanf(out.c_str(), "FIO stream %d opened.", &n), 1) << out;
        EXPECT_EQ(out, "FIO stream " + std::to_string(n) + " opened.\n$s = " + std::to_string(n) + "\n");
        return n;
    }
};

TEST_F(IosSim, ArgumentErrorsNameWhatIsWrong) {
    struct Case {
        const char *line, *message;
    } cases[] = {
        {"ios_read 2000, g_table, 1", "Illegal stream number. Valid range is [0..1023]."},
        {"ios_read -2, g_table, 1", "Illegal stream number. Valid range is [0..1023]."},
        {"ios_read 1", "IOS address is missing."},
        {"ios_read 1, g_table", "IOS number of MAU's is missing."},
        {"ios_read 1, g_table, 3, y", "Invalid mode specified."},
        {"ios_read 1, g_table, 3, ", "Invalid mode specified."},
        {"ios_read", "IOS stream number required."},
        {"ios_read \"nosuch/x\", g_table, 1", "Unable to access FIO stream."},
        {"ios_read 1 +, g_table, 1", "Invalid stream number specified."},
        {"ios_read 1, , 1", "Invalid address specified."},
        {"ios_write 1, g_table, nosuch", "Invalid number of MAU's specified."},
        {"ios_readf 1", "Format string is missing."},
        {"ios_readf 1, %d, &g_pt.x", "Format string is expected."},
        {"ios_readf 1, \"%d\"", "ios_readf: too few arguments for format.\n"},
        {"ios_open \"in.txt\", q", "Invalid mode specified."},
        {"ios_open \"in.txt\", r, x", "Invalid rewind mode specified."},
        {"ios_open \"nosuch/in.txt\", r", "Cannot create FIO stream: No such file or directory"},
        {"ios_close 7", "Cannot close FIO stream 7: Bad file number."},
        {"ios_rewind 7", "Error: ios_rewind failed."},
        {"3 ios_read 1, g_table, 1", "Cannot prefix anything to ios_read command"},
        {"3 ios_readf 1, \"%d\", &g_pt.x", "Cannot prefix anything to ios_readf command"},
        {"3 ios_rewind 1", "Cannot prefix anything to ios_rewind command"},
        {"3 ios_write 1, g_table, 1", "Cannot prefix anything to ios_write command"},
        {"3 ios_writef 1, \"x\"", "Cannot prefix anything to ios_writef command"},
        {"3 ios_open \"in.txt\"", "Cannot prefix anything to ios_open command"},
        {"3 ios_wopen w", "Cannot prefix anything to ios_wopen command"},
        {"3 ios_close 1", "Cannot prefix anything to ios_close command"},
    };
    // Each line is followed by a command that prints "after". Its absence from the expected text
    // shows that an argument error also drops the rest of the line.
    for (const Case &c : cases)
        EXPECT_EQ(Run(std::string(c.line) + "; \"after\""), c.message) << c.line;
}

TEST_F(IosSim, OpenPrintsTheStreamAndSetsTheVariableAndCloseReleasesIt) {
    Put("in.txt", "x");
    int before = OpenDescriptors();
    int s = OpenStream("in.txt", "rb");
    EXPECT_EQ(ios_is_binary(s, IOS_FIO), 1);
    EXPECT_EQ(OpenDescriptors(), before + 1);
    // The number is free again after this: the next open is expected to report the same s.
    EXPECT_EQ(Run("ios_close $s"), "FIO stream " + std::to_string(s) + " closed.\n");
    EXPECT_EQ(OpenDescriptors(), before);
    // A variable that cannot be set is refused after the stream is open.
    EXPECT_EQ(Run("ios_open \"in.txt\", r, , 3"), "FIO stream " + std::to_string(s) +
                                                     " opened.\nNo special variable");
}

TEST_F(IosSim, TheTableRoundTripsThroughHexadecimalDigits) {
    // Entry k is the sum of the squares below k: entry 4 is 0+1+4+9 = 14.
    static const uint32_t sums[8] = {0, 0, 1, 5, 14, 30, 55, 91};
    for (int k = 0; k < 8; k++)
        PutTargetWord(X(0x12 + (uint32_t)k), sums[k]);
    int s = OpenStream("t.hex", "wb+");
    // A unit takes six hexadecimal digits here, so 8 units make 48 bytes. The last one, 91, is
    // written as 00005B.
    EXPECT_EQ(Run("ios_write $s, g_table, 8, x"), "FIO " + std::to_string(s) + ": 48 bytes written.\n");
    EXPECT_EQ(Slurp("t.hex"), "00000000000000000100000500000E00001E00003700005B");
    // Cleared so that the values found below can only come from the file.
    for (int k = 0; k < 8; k++)
        PutTargetWord(X(0x12 + (uint32_t)k), 0);
    // The write left the stream behind its last digit; without the rewind the read would start at
    // the end of the file.
    EXPECT_EQ(Run("ios_rewind $s; ios_read $s, g_table, 8, x"), "");
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(GetTargetWord(X(0x12 + (uint32_t)k)), sums[k]) << k;
}

TEST_F(IosSim, ReadfStoresCheckedValuesAndNeverRunsTheFileText) {
    // The third field is no decimal number, but would be a valid expression with a side effect if
    // it were evaluated.
    Put("in.txt", "12 ff 1,$pc=0 7");
    int s = OpenStream("in.txt", "r");
    (void)s;
    EXPECT_EQ(Run("ios_readf $s, \"%d %x\", &g_pt.x, &g_pt.y"), "");
    EXPECT_EQ(GetTargetWord(X(0x10)), 12u);
    EXPECT_EQ(GetTargetWord(X(0x11)), 255u);
    // A nonzero value in the register makes an assignment of 0 by the file text visible; its low
    // byte is checked in b[7] below.
    ASSERT_TRUE(SetReg(0, 0x40));
    // Unlike an argument error, a value that fails its check does not end the line: "after" is
    // printed. g_pt.x keeps its 12.
    EXPECT_EQ(Run("ios_readf $s, \"%d\", &g_pt.x; \"after\""), "Error: ios_readf failed.\nafter\n");
    EXPECT_EQ(EmGetReg(0).value.b[7], 0x40);
    EXPECT_EQ(GetTargetWord(X(0x10)), 12u);
    // A pointer argument and a debugger variable.
    Run("g_ptr = &g_table[1]");
    // Reads the first two fields again: 12 goes through the pointer to g_table[1], at 0x12 + 1 =
    // 0x13, and ff goes to $got as 255.
    EXPECT_EQ(Run("ios_rewind $s; ios_readf $s, \"%d%x\", g_ptr, $got"), "");
    SER got = *vseInit;
    ASSERT_EQ(ParseExpr("$got", &got, 1), 1);
    // Brings the variable to a known type before its bytes are read as an integer.
    Coerce(vseCnLong, &got);
    EXPECT_EQ(Int32FNht(got.val), 255);
    EXPECT_EQ(GetTargetWord(X(0x13)), 12u);
}

TEST_F(IosSim, WritefPrintsTheValuesByTheirFormat) {
    PutTargetWord(X(0x10), 5);
    int s = OpenStream("out.txt", "w");
    (void)s;
    // The format has three conversions for two arguments. The third, after the bar, prints
    // nothing. The tab comes out as four blanks and %x as all six digits of the unit.
    EXPECT_EQ(Run("ios_writef $s, \"x=%d\\n\\t%x|%d\", g_pt.x, g_pt.x"), "");
    EXPECT_EQ(Run("ios_close $s").substr(0, 10), "FIO stream");
    EXPECT_EQ(Slurp("out.txt"), "x=5\n    0x000005|");
}

// Used for its address: it differs from the fixture's hook, so the test can tell that the hook in
// force before the call is the one put back.
const char *DiscardText(const char *text, void *) { return text; }

TEST_F(IosSim, ACapturedDisplayIsTheValueAloneAndTheHookIsBackAfterIt) {
    PutTargetWord(X(0x10), 42);
    SER se = *vseInit;
    ASSERT_EQ(ParseExpr("g_pt.x", &se, 1), 1);
    DisplayMode mode{};
    SetMode(&mode, "x", 1);
    PrintHookFn savedFn = print_hook;
    void *savedData = print_hook_data;
    int length = -1;
    // 42 is 0x2a, padded to six digits; with the prefix that makes the 8 characters reported in
    // length. The text belongs to the caller, who frees it.
    char *text = catch_DisplaySe_output(&se, &mode, &length);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "0x00002a");
    EXPECT_EQ(length, 8);
    free(text);
    EXPECT_EQ(print_hook, savedFn);
    EXPECT_EQ(print_hook_data, savedData);

    // An error of the display unwinds through the capture: the hook is back
    // all the same.
    print_hook = DiscardText;
    // An unresolved symbol cannot be displayed, which is what raises the error inside the capture.
    SER bad = *vseInit;
    bad.name = "no_such_symbol";
    SetSymTypeSe(&bad, stUnresolved);
    try {
        // The recovery point has to be alive during the call, for the error to arrive here as an
        // exception.
        RecoveryPoint rp;
        free(catch_DisplaySe_output(&bad, &mode, nullptr));
    } catch (const QpkUnwind &) {
    }
    EXPECT_EQ(print_hook, DiscardText);
    print_hook = savedFn;
    Output();
}

// --- The stdio redirection of the file-system simulation ---------------------------

TEST_F(IosSim, StdioMappingsShareAFileUntilTheLastIsClosed) {
    int before = OpenDescriptors();
    EXPECT_EQ(Run("FSS_stdio_open out.txt, w, 1, 2"), "out.txt w 1\nout.txt w 2\n");
    // Slot 0 stands for "not mapped", so real slots count from 1.
    ASSERT_NE(FssRedirectSlot(1), 0);
    EXPECT_EQ(FssRedirectSlot(1), FssRedirectSlot(2));
    // One open file serves both streams, and cRef counts the streams that use it.
    EXPECT_EQ(FssFileSlot(FssRedirectSlot(1))->cRef, 2);
    // Both streams write through the same file position, so "ab" and then "c" give "abc" rather
    // than overwriting each other.
    EXPECT_EQ(redirected_write_to_file(1, "ab", 2), 2);
    EXPECT_EQ(redirected_write_to_file(2, "c", 1), 1);
    EXPECT_EQ(Run("FSS_stdio_close 1"), "close 1\n");
    EXPECT_EQ(is_redirected(1), 0);
    EXPECT_EQ(is_redirected(2), 1);
    // Stream 2 still uses the file, so closing stream 1 must not release the descriptor.
    EXPECT_EQ(OpenDescriptors(), before + 1);
    EXPECT_EQ(Run("FSS_stdio_close 2, 40"), "close 2\nclose 40\n");
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(Slurp("out.txt"), "abc");
}

TEST_F(IosSim, AnUnmappedNumberIsABadFileNumberNotAByteCount) {
    char buf[4];
    // Numbers below zero, inside the range but unmapped, and above it must all give the same
    // answer.
    for (int stream : {-1, 0, 31, 32, 1000}) {
        // Cleared before each call, so that EBADF can only come from that call.
        errno = 0;
        EXPECT_EQ(redirected_read_from_file(stream, buf, sizeof buf), -1) << stream;
        EXPECT_EQ(errno, EBADF) << stream;
        errno = 0;
        EXPECT_EQ(redirected_write_to_file(stream, "x", 1), -1) << stream;
        EXPECT_EQ(errno, EBADF) << stream;
    }
}

TEST_F(IosSim, StdioOpenArguments) {
    Put("in.txt", "in");
    int before = OpenDescriptors();
    // The number 40 takes no mapping. The line is still echoed, but the file must not stay open:
    // the descriptor count is unchanged and slot 1 is free again.
    EXPECT_EQ(Run("FSS_stdio_open in.txt, r, 40"), "in.txt r 40\n");
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(FssFreeFileSlot(), 1);
    struct Case {
        const char *line, *output;
    } cases[] = {
        {"FSS_stdio_open a.txt w, 1", "',' expected"},
        {"FSS_stdio_open a.txt, w 1", "',' expected"},
        {"FSS_stdio_open , w, 1", "Filename missing"},
        {"FSS_stdio_open a.txt, , 1", "mode expected"},
        {"FSS_stdio_open a.txt, w12345678901234567890, 1",
         "Argument with too many characters specified"},
        {"FSS_stdio_open nosuch/a.txt, w, 1", "Cannot open nosuch/a.txt mode \"w\""},
        {"FSS_stdio_open x, wb+ , 3", "x wb+ 3\n"},
    };
    // Only the last case succeeds, which is why stream 3 alone is mapped and closed afterwards.
    for (const Case &c : cases)
        EXPECT_EQ(Run(c.line), c.output) << c.line;
    EXPECT_EQ(is_redirected(3), 1);
    EXPECT_EQ(Run("FSS_stdio_close 3"), "close 3\n");
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(IosSim, ABadStreamExpressionLeavesNoUnusedFileOpen) {
    int before = OpenDescriptors();
    // Two messages run together: the parser's for the unknown name, then the command's own.
    // Neither the descriptor nor the slot may stay taken.
    EXPECT_EQ(Run("FSS_stdio_open z, w, nosuch"), "Unknown name 'nosuch'bad value argument");
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(FssFreeFileSlot(), 1);
}

TEST_F(IosSim, EightFilesAtMostAndRemappingReleasesTheOldFile) {
    // Takes every slot, one file for each stream, so that the ninth open has to be refused.
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(Run("FSS_stdio_open f" + std::to_string(k) + ", w, " + std::to_string(k)),
                  "f" + std::to_string(k) + " w " + std::to_string(k) + "\n");
    EXPECT_EQ(Run("FSS_stdio_open f8, w, 8"), "no more open files");
    // Stream 3 leaves f3, its only user: the file is closed, the slot free.
    int slot = FssRedirectSlot(3);
    FssRedirectStream(3, FssRedirectSlot(4));
    EXPECT_EQ(FssFileSlot(slot)->fp, nullptr);
    // The other seven slots are in use, so the free one found must be the one just released.
    EXPECT_EQ(FssFreeFileSlot(), slot);
    EXPECT_EQ(FssFileSlot(FssRedirectSlot(4))->cRef, 2);
    // Remapped to the slot it has: the file stays open.
    FssRedirectStream(4, FssRedirectSlot(4));
    // Still streams 3 and 4. Remapping a stream to its own slot must neither add a reference nor
    // drop one.
    EXPECT_EQ(FssFileSlot(FssRedirectSlot(4))->cRef, 2);
}

TEST_F(IosSim, TheRootDirectoryHoldsEveryFileItNames) {
    ASSERT_EQ(mkdir("sim", 0700), 0);
    ASSERT_EQ(mkdir("sim/data", 0700), 0);
    Put("sim/data/x", "inside");
    Put("outside", "secret");
    ASSERT_EQ(symlink("../outside", "sim/data/link"), 0);
    // Names are now looked up below sim, so "/data/x" means sim/data/x and not a path of the host.
    SetRes("fss_root_dir", (std::string(dir) + "/sim").c_str());
    EXPECT_EQ(Run("FSS_stdio_open /data/x, r, 0"), "/data/x r 0\n");
    char buf[16] = {};
    // One byte is held back, so the zeroed buffer always ends the string; "inside" has 6 bytes.
    EXPECT_EQ(redirected_read_from_file(0, buf, sizeof buf - 1), 6);
    EXPECT_STREQ(buf, "inside");
    // The file does exist beside sim, so the refusal is due to the root directory and not to a
    // missing file.
    EXPECT_EQ(Run("FSS_stdio_open ../outside, r, 1"), "Cannot open ../outside mode \"r\"");
    EXPECT_EQ(Run("FSS_stdio_open data/link, r, 1"), "Cannot open data/link mode \"r\"");
    // A leading backslash is taken like a leading slash: the new file appears in sim/data.
    EXPECT_EQ(Run("FSS_stdio_open \\data/new, w, 1"), "\\data/new w 1\n");
    EXPECT_EQ(access("sim/data/new", F_OK), 0);
}

TEST_F(IosSim, FssRedirectsAStreamToAFileOrAnotherStream) {
    Put("f.txt", "");
    int before = OpenDescriptors();
    EXPECT_EQ(Run("FSS 2 > \"f.txt\""), "");
    // The last argument is the direction: 1 for output (">"), 0 for input ("<").
    int fd = ios_get_redirected_file_descr(2, IOS_FSS, 1);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(OpenDescriptors(), before + 1);
    // A second file for the same direction replaces the first.
    EXPECT_EQ(Run("FSS 2 > \"f.txt\""), "");
    EXPECT_EQ(OpenDescriptors(), before + 1);
    struct Case {
        const char *line, *output;
    } cases[] = {
        {"FSS 2 < & 2", "Redirection to same stream number not allowed."},
        {"FSS 2 < & 3", ""},
        {"FSS 3 < & 4", ""},
        {"FSS 4 < & 2", "Redirection denied due to looping."},
        {"FSS 2;", "Invalid FSS command."},
        {"FSS 2 > f.txt", "Invalid FSS command."},
        {"FSS 2 > \"nosuch/f\"", "Cannot open file \"nosuch/f\": No such file or directory."},
        {"FSS_x 1", "Unknown name 'FSS_x'"},
    };
    // The cases build on each other and must stay in order: 2 reads from 3 and 3 from 4, so
    // letting 4 read from 2 would close the circle 2, 3, 4, 2.
    for (const Case &c : cases)
        EXPECT_EQ(Run(c.line), c.output) << c.line;
    // With nothing after the number, both directions are reset: the output file is closed and the
    // input link to stream 3 is gone.
    EXPECT_EQ(Run("FSS 2"), "");
    EXPECT_EQ(ios_get_redirected_file_descr(2, IOS_FSS, 1), -1);
    EXPECT_EQ(ios_get_redirected_stream(2, IOS_FSS, 0), -1);
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
