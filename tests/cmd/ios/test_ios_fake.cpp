// The block transfers and the formatted reads and writes of the I/O stream
// commands on a target of the test's own: memory spaces of a chosen unit
// width held in a map, the stream layer's own streams on scratch files, and
// the questions answered by the test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cmd/ioscmd.h"
#include "exec/ios.h"
#include "target/nht.h"
#include "value/se.h"
#include "gui/datawin/datawin.h"
#include "gui/shell/notify.h"
#include "target/di.h"
#include "support/error.h"
#include "support/output.h"
#include "target/adr.h"
#include "target/target.h"
#include "cmd/shell_hooks.h"

// --- The target of the test ------------------------------------------------------

namespace fake {
int bits = 8;
std::map<ADRT, uint32_t> memory;
int blockWrites = 0;
std::vector<std::string> questions;
int answer = NOTIFY_ANS_NO;
int popups = 0;  // 1: the GUI is up, with boxes and terminal windows
}  // namespace fake

int MauSizeFMemSpace(int) { return fake::bits; }
uint32_t GetTargetWord(ADRT a) { return fake::memory[a]; }
void PutTargetWord(ADRT a, uint32_t x) { fake::memory[a] = x; }
void PutBlock(ADRT a, DiMemValueT *units, int count) {
    fake::blockWrites++;
    for (int k = 0; k < count; k++) {
        uint32_t w = 0;
        for (int b = 4; b < 8; b++)
            w = w << 8 | units[k].dvValue.b[b];
        fake::memory[AdrtAddOffset(a, k)] = w;
    }
}
int fake_prints_instead_of_pops_up(void) { return !fake::popups; }
void mem_set_block_cache(const DiAddrT *, uint32_t, int, uint32_t) {}
void mem_delete_last_data_block_from_cache(void) {}
int notify(int, int, int, const char *fmt, ...) {
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    fake::questions.push_back(text);
    return fake::answer;
}

namespace {

struct Stored {
    std::string argument;
    int conversion;
    std::string value;
};
std::vector<Stored> vStored;
void record_store(const char *argument, int conversion, const char *value) {
    vStored.push_back({argument, conversion, value});
}

class IosFake : public ::testing::Test {
protected:
    char dir[64] = "/tmp/qpk_iosf_XXXXXX";
    std::string home;
    PrintCapture capture{0, 0, nullptr, 0};

    void SetUp() override {
        // Again here: the GUI's own entry is installed before main as well,
        // in an order between the two that nothing fixes.
        shell_hooks.notify_prints_instead_of_pops_up = fake_prints_instead_of_pops_up;
        InitSe();
        ASSERT_NE(mkdtemp(dir), nullptr);
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        home = cwd;
        ASSERT_EQ(chdir(dir), 0);
        ios_init_admin(nullptr);
        fake::memory.clear();
        fake::questions.clear();
        fake::blockWrites = 0;
        fake::answer = NOTIFY_ANS_NO;
        fake::bits = 8;
        vStored.clear();
        print_hook = print_hook_capture_output;
        print_hook_data = &capture;
    }
    void TearDown() override {
        fake::popups = 0;
        print_hook = nullptr;
        print_hook_data = nullptr;
        free(capture.text);
        vIosReadfStore = IosStoreValue;
        ios_free_all();
        EXPECT_EQ(chdir(home.c_str()), 0);
        std::string rm = std::string("rm -rf ") + dir;
        EXPECT_EQ(system(rm.c_str()), 0);
    }
    std::string Output() {
        std::string s = capture.text ? std::string(capture.text, (size_t)capture.length) : "";
        free(capture.text);
        capture = PrintCapture{0, 0, nullptr, 0};
        return s;
    }
    static void Put(const char *name, const std::string &bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::string Slurp(const char *name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A FIO stream on the file, with the stream flags of an ios_open mode.
    static int Open(const char *name, const char *mode) {
        int flags = 0;
        EXPECT_EQ(OpenFlagsFMode(mode, &flags), 0) << mode;
        int fd = -1, err = 0;
        int n = ios_open(IOS_FIO, name, flags, &fd, &err);
        EXPECT_GE(n, 0) << name << ": " << err;
        // A stream number remembers its last state: a stream of an earlier
        // test may have been disabled.
        ios_stream_set_enabled(n, IOS_FIO, 1);
        return n;
    }
    static ADRT At(uint32_t off) { return AdrtFMemSpaceOffset(2, off); }
    static std::vector<uint32_t> Units(uint32_t from, int count) {
        std::vector<uint32_t> u;
        for (int k = 0; k < count; k++)
            u.push_back(fake::memory[At(from + (uint32_t)k)]);
        return u;
    }
};

TEST_F(IosFake, OpenModesGiveTheStreamFlags) {
    struct Case {
        const char *mode;
        int result, flags;
    } cases[] = {
        {"r", 0, 0},
        {"w", 0, 1 | 0x100 | 0x200},
        {"a", 0, 1 | 0x08 | 0x100},
        {"r+", 0, 2},
        {"rb", 0, IOS_FLAG_BINARY},
        {"wb+", 0, 2 | 0x100 | 0x200 | IOS_FLAG_BINARY},
        // The first other character ends the mode.
        {"rxb", 0, 0},
        {"x", -1, -7},
        {"", -1, -7},
    };
    for (const Case &c : cases) {
        int flags = -7;
        EXPECT_EQ(OpenFlagsFMode(c.mode, &flags), c.result) << c.mode;
        EXPECT_EQ(flags, c.flags) << c.mode;
    }
}

TEST_F(IosFake, HexadecimalDigitsFillAByteWideSpaceByteByByte) {
    for (const char *mode : {"r", "rb"}) {
        fake::memory.clear();
        fake::blockWrites = 0;
        Put("in.hex", "0A0b0C0D");
        int s = Open("in.hex", mode);
        EXPECT_EQ(IosReadToMemory(s, At(0x40), 4, 1), 4) << mode;
        EXPECT_EQ(Units(0x40, 5), (std::vector<uint32_t>{0x0A, 0x0B, 0x0C, 0x0D, 0})) << mode;
        // Stored as one block, not a word at a time.
        EXPECT_EQ(fake::blockWrites, 1) << mode;
        EXPECT_TRUE(fake::questions.empty()) << mode;
    }
}

TEST_F(IosFake, WrittenDigitsAreUpperCaseHighDigitFirst) {
    fake::memory[At(0x10)] = 0xAB;
    fake::memory[At(0x11)] = 0x01;
    int s = Open("out.hex", "w");
    EXPECT_EQ(IosWriteFromMemory(s, At(0x10), 2, 1), 2);
    EXPECT_EQ(Slurp("out.hex"), "AB01");
    EXPECT_EQ(Output(), "FIO " + std::to_string(s) + ": 4 bytes written.\n");
}

TEST_F(IosFake, WideUnitsAreOneCharacterOnTextStreamsAndAllBytesOnBinaryOnes) {
    fake::bits = 24;
    Put("in.txt", "abc");
    Put("in.bin", std::string("\x12\x34\x56\xAB\xCD\xEF", 6));
    EXPECT_EQ(IosReadToMemory(Open("in.txt", "r"), At(0), 3, 0), 3);
    EXPECT_EQ(Units(0, 3), (std::vector<uint32_t>{'a', 'b', 'c'}));
    EXPECT_EQ(IosReadToMemory(Open("in.bin", "rb"), At(8), 2, 0), 2);
    EXPECT_EQ(Units(8, 2), (std::vector<uint32_t>{0x123456, 0xABCDEF}));

    // What is written reads back as it was, in every encoding.
    struct Case {
        const char *mode;
        int fHex;
        const char *bytes;
        size_t length;
        int result;  // halved for digits, in units for binary bytes
    } cases[] = {
        {"w", 0, "a!", 2, 2},
        {"w", 1, "6121", 4, 2},
        {"wb", 0, "\x00\x00\x61\x12\x34\x21", 6, 2},
        {"wb", 1, "000061123421", 12, 6},
    };
    fake::memory[At(0x20)] = 'a';
    fake::memory[At(0x21)] = 0x123421;  // a text stream keeps the low byte
    for (const Case &c : cases) {
        int w = Open("round", c.mode);
        EXPECT_EQ(IosWriteFromMemory(w, At(0x20), 2, c.fHex), c.result) << c.mode << c.fHex;
        EXPECT_EQ(Slurp("round"), std::string(c.bytes, c.length)) << c.mode << c.fHex;
        int r = Open("round", c.mode[1] == 'b' ? "rb" : "r");
        EXPECT_EQ(IosReadToMemory(r, At(0x30), 2, c.fHex), 2) << c.mode << c.fHex;
        std::vector<uint32_t> back = Units(0x30, 2);
        EXPECT_EQ(back[0], (uint32_t)'a') << c.mode << c.fHex;
        EXPECT_EQ(back[1], c.mode[1] == 'b' ? 0x123421u : 0x21u) << c.mode << c.fHex;
    }
}

TEST_F(IosFake, ChunksHoldWholeUnitsSoNoneIsSplit) {
    // Six digits a unit: 4,096 is no multiple of six.
    fake::bits = 24;
    std::string digits;
    for (int k = 0; k < 1000; k++) {
        char unit[8];
        snprintf(unit, sizeof unit, "%06X", (unsigned)(k * 0x010203) & 0xFFFFFF);
        digits += unit;
    }
    Put("big.hex", digits);
    int s = Open("big.hex", "rb");
    EXPECT_GT(IosReadToMemory(s, At(0), 1000, 1), 0);
    for (int k = 0; k < 1000; k++)
        ASSERT_EQ(fake::memory[At((uint32_t)k)], (uint32_t)(k * 0x010203) & 0xFFFFFF) << k;
    EXPECT_TRUE(fake::questions.empty());
}

TEST_F(IosFake, AnOddDigitCountStoresTheLastDigitAsTheHighHalf) {
    // The read never goes past the digits it has: the unpartnered digit is
    // the high half of a byte whose low half is 0.
    Put("odd.hex", "ABC");
    int s = Open("odd.hex", "r");
    IosReadToMemory(s, At(0), 4, 1);
    EXPECT_EQ(Units(0, 3), (std::vector<uint32_t>{0xAB, 0xC0, 0}));
    ASSERT_EQ(fake::questions.size(), 1u);
}

TEST_F(IosFake, AnEmptyFileAsksWhetherToDisableTheStream) {
    Put("empty", "");
    int s = Open("empty", "r");
    fake::answer = NOTIFY_ANS_NO;
    EXPECT_EQ(IosReadToMemory(s, At(0), 8, 0), 0);
    ASSERT_EQ(fake::questions.size(), 1u);
    EXPECT_EQ(fake::questions[0], "Could not read 8 bytes because file is empty or end of file is "
                                  "reached.\nDisable FIO stream " +
                                      std::to_string(s) + " ?");
    EXPECT_EQ(ios_stream_is_enabled(s, IOS_FIO), 1);

    fake::answer = NOTIFY_ANS_YES;
    IosReadToMemory(s, At(0), 8, 0);
    EXPECT_EQ(ios_stream_is_enabled(s, IOS_FIO), 0);
    // A disabled stream is not read: a note, and no question.
    fake::questions.clear();
    Output();
    EXPECT_EQ(IosReadToMemory(s, At(0), 8, 0), -1);
    EXPECT_TRUE(fake::questions.empty());
    EXPECT_EQ(Output(), "FIO stream " + std::to_string(s) + " is disabled.\n");
}

TEST_F(IosFake, CtrlCEndsAReadThatWaitsForATerminal) {
    // With the GUI up, where a terminal window can be typed into.
    fake::popups = 1;
    int s = ios_wopen(IOS_FIO, "keys");
    ASSERT_GE(s, 0);
    ios_stream_set_enabled(s, IOS_FIO, 1);
    PostInterruptRequest();
    EXPECT_EQ(IosReadToMemory(s, At(0), 4, 0), -1);
    EXPECT_EQ(Output(), "ios_read aborted\n");
    // The request itself is served at the next safe point, as any Ctrl-C.
    EXPECT_EQ(InterruptPending(), 1);
    EXPECT_EQ(ServiceInterruptRequest(), 1);
}

TEST_F(IosFake, WithoutTheGuiAReadFromATerminalWindowIsRefusedAtOnce) {
    int s = ios_wopen(IOS_FIO, "keys");
    ASSERT_GE(s, 0);
    ios_stream_set_enabled(s, IOS_FIO, 1);
    // Were the read to wait for the window, only this would end it.
    PostInterruptRequest();
    std::string refused = "Cannot read FIO stream " + std::to_string(s) +
                          ": its input is a terminal window, and there are no windows without the GUI.\n";
    EXPECT_EQ(IosReadToMemory(s, At(0), 4, 0), -1);
    EXPECT_EQ(Output(), refused);
    vIosReadfStore = record_store;
    char a1[] = "&a";
    char *argv[] = {a1};
    IosScanFormat(s, "%d", argv, 1);
    EXPECT_EQ(Output(), refused);
    EXPECT_TRUE(vStored.empty());
    // A stream never opened would read from a fresh window: refused alike.
    EXPECT_EQ(IosReadToMemory(7, At(0), 1, 0), -1);
    EXPECT_EQ(Output(), "Cannot read FIO stream 7: its input is a terminal window, and there are no windows "
                        "without the GUI.\n");
    // A format that reads nothing, and input redirected to a file, are read.
    IosScanFormat(s, "none", argv, 1);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(ServiceInterruptRequest(), 1);
    Put("in.txt", "5 ");
    int fd = open("in.txt", O_RDONLY);
    ASSERT_GE(fd, 0);
    ios_set_redirected_file_descr(s, IOS_FIO, 0, fd);
    IosScanFormat(s, "%d", argv, 1);
    ASSERT_EQ(vStored.size(), 1u);
    EXPECT_EQ(vStored[0].value, "5");
}

TEST_F(IosFake, WithoutTheGuiAWriteToATerminalWindowAloneIsRefused) {
    int s = ios_wopen(IOS_FIO, "screen");
    ASSERT_GE(s, 0);
    ios_stream_set_enabled(s, IOS_FIO, 1);
    fake::memory[At(0x10)] = 'a';
    std::string refused = "Cannot write FIO stream " + std::to_string(s) +
                          ": its output is a terminal window, and there are no windows without the GUI.\n";
    EXPECT_EQ(IosWriteFromMemory(s, At(0x10), 1, 0), -1);
    EXPECT_EQ(Output(), refused);
    IosPrintFormat(s, "x%d", nullptr, 0);
    EXPECT_EQ(Output(), refused);
    EXPECT_STREQ(terminal_output("screen"), "");
    // Output that also goes to a file is written and counted.
    Put("out.txt", "");
    int fd = open("out.txt", O_WRONLY);
    ASSERT_GE(fd, 0);
    ios_set_redirected_file_descr(s, IOS_FIO, 1, fd);
    EXPECT_EQ(IosWriteFromMemory(s, At(0x10), 1, 0), 1);
    EXPECT_EQ(Output(), "FIO " + std::to_string(s) + ": 1 bytes written.\n");
    EXPECT_EQ(Slurp("out.txt"), "a");
    EXPECT_STREQ(terminal_output("screen"), "a");
    // With the GUI up the window shows it.
    ios_set_redirected_file_descr(s, IOS_FIO, 1, -1);
    close(fd);
    fake::popups = 1;
    EXPECT_EQ(IosWriteFromMemory(s, At(0x10), 1, 0), 1);
    IosPrintFormat(s, "x", nullptr, 0);
    EXPECT_STREQ(terminal_output("screen"), "aax");
}

TEST_F(IosFake, TheScannerHandsOnEachValueTextOfItsConversion) {
    vIosReadfStore = record_store;
    Put("in.txt", "12 ff x 3.5\nhello A");
    int s = Open("in.txt", "r");
    char a1[] = "&a", a2[] = "&b", a3[] = "$c", a4[] = "p", a5[] = "&s", a6[] = "&ch";
    char *argv[] = {a1, a2, a3, a4, a5, a6};
    IosScanFormat(s, "%d %x%s-%f%s%c", argv, 6);
    ASSERT_EQ(vStored.size(), 6u);
    EXPECT_EQ(vStored[0].value, "12");
    EXPECT_EQ(vStored[1].conversion, 'x');
    EXPECT_EQ(vStored[1].value, "ff");
    EXPECT_EQ(vStored[2].value, "x");
    EXPECT_EQ(vStored[3].argument, "p");
    EXPECT_EQ(vStored[3].value, "3.5");
    EXPECT_EQ(vStored[4].value, "hello");
    // The blank that ended "hello" was consumed with it: %c takes the "A".
    EXPECT_EQ(vStored[5].value, "A");
}

TEST_F(IosFake, ABlankFirstIsAnEmptyValueThatKeepsItsArgument) {
    vIosReadfStore = record_store;
    Put("in.txt", " 7 ");
    int s = Open("in.txt", "r");
    char a1[] = "&a", a2[] = "&b";
    char *argv[] = {a1, a2};
    IosScanFormat(s, "%d%d", argv, 2);
    ASSERT_EQ(vStored.size(), 1u);
    EXPECT_EQ(vStored[0].argument, "&a");
    EXPECT_EQ(vStored[0].value, "7");
}

TEST_F(IosFake, AnUnsupportedConversionIsReportedAndEndsTheScanOnly) {
    vIosReadfStore = record_store;
    Put("in.txt", "1 2");
    int s = Open("in.txt", "r");
    char a1[] = "&a", a2[] = "&b";
    char *argv[] = {a1, a2};
    IosScanFormat(s, "%d%q%d", argv, 2);
    EXPECT_EQ(Output(), "Format style 'q' is not supported.\n");
    ASSERT_EQ(vStored.size(), 1u);
}

TEST_F(IosFake, OnlyTextsOfTheConversionBecomeValues) {
    struct Case {
        int conversion;
        const char *text;
        int ok;
        int64_t value;  // integer conversions
    } cases[] = {
        {'d', "12", 1, 12},
        {'d', "+5", 1, 5},
        {'d', "-9223372036854775808", 1, INT64_MIN},
        {'d', "18446744073709551615", 1, -1},
        {'d', "18446744073709551616", 0, 0},
        {'d', "1,$pc=0", 0, 0},
        {'d', "0x10", 0, 0},
        {'d', "-", 0, 0},
        {'d', "1e3", 0, 0},
        {'x', "ff", 1, 255},
        {'x', "0XfF", 1, 255},
        {'x', "0x", 0, 0},
        {'x', "ffffffffffffffff", 1, -1},
        {'x', "1ffffffffffffffff", 0, 0},
        {'x', "f+1", 0, 0},
        {'f', "3.5", 1, 0},
        {'f', "-.5e-3", 1, 0},
        {'f', "1.", 1, 0},
        {'f', "e5", 0, 0},
        {'f', "1e", 0, 0},
        {'f', "1e999", 0, 0},
        {'f', "2*3", 0, 0},
        {'c', "'", 1, '\''},
        {'c', "ab", 0, 0},
        {'c', "", 1, 0},  // the NUL byte
        {'s', "no\"quote", 0, 0},
        {'s', "back\\slash", 0, 0},
        {'q', "1", 0, 0},
    };
    for (const Case &c : cases) {
        SER se = *vseInit;
        EXPECT_EQ(IosValueSe(c.conversion, c.text, &se), c.ok) << (char)c.conversion << c.text;
        if (!c.ok || c.conversion == 'f')
            continue;
        // Narrow values are typed as the program's int or long would be.
        int64_t got = 0;
        if (se.val.ucSize >= 64)
            for (int i = 0; i < 8; i++)
                got = (int64_t)((uint64_t)got << 8 | se.val.value[i]);
        else
            got = Int32FNht(se.val);
        EXPECT_EQ(got, c.value) << (char)c.conversion << c.text;
        EXPECT_TRUE(IsConstSe(&se)) << c.text;
    }
}

TEST_F(IosFake, FormattedOutputTakesEscapesAndIsCutAtItsBufferWithANote) {
    int s = Open("out.txt", "w");
    IosPrintFormat(s, "a\\tb\\n\\q%d|", nullptr, 0);
    EXPECT_EQ(Slurp("out.txt"), "a    b\nq|");
    EXPECT_EQ(Output(), "");

    int t = Open("long.txt", "w");
    std::string format(3000, 'z');
    IosPrintFormat(t, format.c_str(), nullptr, 0);
    EXPECT_EQ(Slurp("long.txt"), std::string(IOS_WRITEF_BYTES, 'z'));
    EXPECT_EQ(Output(), "ios_writef: output cut to 2048 bytes.\n");
}

TEST_F(IosFake, AnUnsupportedOutputConversionIsAUserError) {
    int s = Open("out.txt", "w");
    bool raised = false;
    try {
        RecoveryPoint rp;
        IosPrintFormat(s, "x%q", nullptr, 0);
    } catch (const QpkUnwind &) {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(Output(), "Format style 'q' is not supported.\n");
    EXPECT_EQ(Slurp("out.txt"), "");
}

}  // namespace

// The fakes above answer the interpreter's calls up through its hook tables.
namespace {
struct InstallFakes {
    InstallFakes() {
        shell_hooks.notify_prints_instead_of_pops_up = fake_prints_instead_of_pops_up;
    }
} installFakes;
}  // namespace
