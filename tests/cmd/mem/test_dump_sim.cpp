// The dump command on the demo program in our simulator's memory: its
// argument syntax, the record files as an independent reader (srec_cat)
// sees them, and that every way out of a dump to a file closes the file and
// gives the output back to the terminal.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd/dumpcmd.h"
#include "exec/process.h"
#include "expr/display.h"
#include "instrument/bind.h"
#include "instrument/mem.h"
#include "support/error.h"
#include "support/output.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/demo.h"

namespace {

std::string FileText(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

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

// Output goes to the command window (captured) rather than the general
// hook, which a dump would refuse as a redirection already in place.
class DumpSim : public ExprSim {
protected:
    char dir[64] = "/tmp/qpk_dump_XXXXXX";
    int home = -1;
    void SetUp() override {
        ExprSim::SetUp();
        if (HasFatalFailure())
            return;
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(PutDemoImage(why)) << why;
        // The record the start address is evaluated into (freed with the
        // process record).
        if (!v->pseSpare)
            v->pseSpare = static_cast<SER *>(calloc(1, sizeof(SER)));
        print_hook = nullptr;
        vfWindows = 1;
        ASSERT_NE(mkdtemp(dir), nullptr);
        home = open(".", O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(chdir(dir), 0);
        Output();
    }
    void TearDown() override {
        vfWindows = 0;
        if (home >= 0) {
            EXPECT_EQ(fchdir(home), 0);
            close(home);
            std::string rm = std::string("rm -rf ") + dir;
            EXPECT_EQ(system(rm.c_str()), 0);
        }
        ExprSim::TearDown();
    }
    std::string Run(const char *line) {
        HandleCmdInputWoLockingGdi(line);
        return Output();
    }
};

struct ArgsOutcome {
    std::string error;  // the user error's text; empty when none
    int nonEmpty = 0;
    ADRT start = 0, end = 0;
    int fMotorola = 0, fIntel = 0, fFormat = 0;
    std::string file, mode;
};

ArgsOutcome ReadDumpArgs(DumpSim *t, const char *text) {
    ArgsOutcome r;
    char file[CB_DUMP_FILE] = "", mode[3] = "";
    vsbCmd = text;
    try {
        RecoveryPoint rp;
        r.nonEmpty = DumpArgs(&r.start, &r.end, &r.fMotorola, &r.fIntel, &r.fFormat, file,
                              (int)sizeof file, mode);
    } catch (const QpkUnwind &) {
    }
    (void)t;
    r.file = file;
    r.mode = mode;
    return r;
}

TEST_F(DumpSim, ArgumentsGiveTheRangeTheFormAndTheFile) {
    struct Case {
        const char *text;
        uint32_t endOffset;
        int motorola, intel, format;
        const char *file, *mode;
    } cases[] = {
        {"0x100", 0x100, 0, 0, 0, "", "w"},
        {"0x100, #16", 0x10f, 0, 0, 0, "", "w"},
        {"0x100, , ", 0x100, 0, 0, 0, "", "w"},
        {"0x100, 0x10f, M, out.s", 0x10f, 1, 0, 0, "out.s", "w"},
        {"0x100, 0x10f, , out.hex, a", 0x10f, 0, 0, 0, "out.hex", "a"},
        {"0x100, 0x10f, , out.hex ,  A  ", 0x10f, 0, 0, 0, "out.hex", "a"},
        {"0x100, 0x10f, I, out.hex, ax", 0x10f, 0, 1, 0, "out.hex, ax", "w"},
        {"0x100, 0xffffff", 0xffffff, 0, 0, 0, "", "w"},
        // A count past the space's end stops at its last unit.
        {"0x100, #0x1000000", 0xffffff, 0, 0, 0, "", "w"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ArgsOutcome r = ReadDumpArgs(this, c.text);
        EXPECT_EQ(Output(), "");
        EXPECT_EQ(r.nonEmpty, 1);
        EXPECT_EQ(OffsetFAdrt(r.start), 0x100u);
        EXPECT_EQ(OffsetFAdrt(r.end), c.endOffset);
        EXPECT_EQ(MemSpaceFAdrt(r.end), MemSpaceFAdrt(r.start));
        EXPECT_EQ(r.fMotorola, c.motorola);
        EXPECT_EQ(r.fIntel, c.intel);
        EXPECT_EQ(r.fFormat, c.format);
        EXPECT_EQ(r.file, c.file);
        EXPECT_EQ(r.mode, c.mode);
    }
}

TEST_F(DumpSim, AFormatSetsTheDisplayModeCountedInItsWidth) {
    ArgsOutcome r = ReadDumpArgs(this, "0x100, 0x10f, x2");
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(r.fFormat, 1);
    EXPECT_EQ(vmode->format, DfFChar('x'));
    EXPECT_EQ(vmode->width, 2);
    EXPECT_EQ(vmode->count, 8);
    // A count given with "#" stays the number of items.
    r = ReadDumpArgs(this, "0x100, #4, x2");
    EXPECT_EQ(vmode->count, 4);
    EXPECT_EQ(vmode->width, 2);
}

TEST_F(DumpSim, BadArgumentsAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char *text, *error;
    } cases[] = {
        {"", "Bad start address"},
        {"0x100, #-1", "Bad count"},
        {"0x100, #", "Bad count"},
        {"0x100, 0xff", "Bad end address"},
        {"0x100, 0x10f, i", "i type dump not supported"},
        {"0, 0x11, , ", "Filename missing"},
        {"0x100, 0x10f, x, out.txt; ", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ReadDumpArgs(this, c.text);
        EXPECT_EQ(Output(), c.error);
    }
    EXPECT_EQ(access("out.txt", F_OK), -1);
}

// Without a unit to dump, the end would lie one unit below the start: at
// offset 0 that is the last offset of the space, a dump of all of it.
TEST_F(DumpSim, ACountOfZeroDumpsNothing) {
    ArgsOutcome r = ReadDumpArgs(this, "0, #0");
    EXPECT_EQ(r.nonEmpty, 0);
    EXPECT_EQ(Run("dump _X:0, #0"), "");
    EXPECT_EQ(Run("dump _X:0, #0, M, out.s"), "");
}

TEST_F(DumpSim, LinesShowEightUnitsAndTheirCharacters) {
    // 'A' shows as itself, 0xc1 (not a 7-bit character) and 0x7f as ".".
    Run("_X:0x40 mF 0x41, 0xc1, 0x20, 0x7f, 0x7e, 0x123456");
    Output();
    EXPECT_EQ(Run("dump _X:0x40, #6"),
              "_X:0x40: 000041 0000c1 000020 00007f 00007e 123456"
              "              "
              "  A. .~V\n");
    std::vector<std::string> lines = Lines(Run("dump _X:0x40, #20"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 8), "_X:0x40:");
    EXPECT_EQ(lines[1].substr(0, 8), "_X:0x48:");
    // Four blank units keep the last line's characters in the column.
    EXPECT_EQ(lines[2].size(), lines[0].size() - 4);
    EXPECT_EQ(lines[2].substr(8 + 4 * 7, 4 * 7 + 2), std::string(4 * 7 + 2, ' '));
    EXPECT_EQ(vcmdDef, 0);
}

// Each data record given alone to srec_cat, which checks the record's
// checksum and shows its bytes.
std::vector<uint8_t> ReadRecord(const std::string &record, bool intel, uint32_t *address) {
    {
        std::ofstream out("one.rec");
        out << record << "\n";
    }
    std::string cmd = std::string("srec_cat -disable-sequence-warnings one.rec") +
                      (intel ? " -intel" : "") + " -o - -hex-dump 2>&1";
    std::vector<uint8_t> bytes;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return bytes;
    char line[256];
    bool first = true;
    while (fgets(line, sizeof line, p)) {
        // Data lines only: "00000100:" and sixteen three-column fields, a
        // blank field for a byte the record does not hold.
        if (strlen(line) < 10 || line[8] != ':' || strspn(line, "0123456789ABCDEFabcdef") != 8)
            continue;
        uint32_t base = (uint32_t)strtoul(line, nullptr, 16);
        for (int i = 0; i < 16; i++) {
            const char *field = line + 10 + 3 * i;
            if (field + 2 > line + strlen(line) || field[0] == '#' || field[0] == ' ')
                continue;
            if (first)
                *address = base + (uint32_t)i;
            first = false;
            bytes.push_back((uint8_t)strtoul(std::string(field, 2).c_str(), nullptr, 16));
        }
    }
    if (pclose(p) != 0)
        bytes.clear();
    return bytes;
}

TEST_F(DumpSim, RecordFilesReadBackRecordByRecord) {
    if (system("srec_cat -version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "srec_cat is not installed";
    struct Case {
        const char *line;
        bool intel;
        const char *head, *tail;
        std::vector<int> units;
    } cases[] = {
        {"dump 0x100, #25, M, out.rec", false, "S0030000FC", "S9030000FC", {10, 10, 5}},
        {"dump 0x100, #25, I, out.rec", true, nullptr, ":00000001FF", {11, 11, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(c.line), "");
        std::vector<std::string> lines = Lines(FileText("out.rec"));
        size_t first = c.head ? 1 : 0;
        ASSERT_EQ(lines.size(), first + c.units.size() + 1);
        if (c.head) {
            EXPECT_EQ(lines[0], c.head);
        }
        EXPECT_EQ(lines.back(), c.tail);
        uint32_t unit = 0x100;
        for (size_t i = 0; i < c.units.size(); i++) {
            uint32_t address = 0;
            std::vector<uint8_t> bytes = ReadRecord(lines[first + i], c.intel, &address);
            ASSERT_EQ(bytes.size(), (size_t)c.units[i] * 3) << lines[first + i];
            // The record's address is the unit's offset.
            EXPECT_EQ(address, unit);
            for (int u = 0; u < c.units[i]; u++, unit++) {
                uint32_t w = GetTargetWord(P(unit));
                const uint8_t *b = &bytes[(size_t)u * 3];
                uint32_t got = c.intel ? b[0] | b[1] << 8 | b[2] << 16 : b[0] << 16 | b[1] << 8 | b[2];
                EXPECT_EQ(got, w) << "unit " << std::hex << unit;
            }
        }
    }
}

TEST_F(DumpSim, AppendingKeepsWhatTheFileHeld) {
    EXPECT_EQ(Run("dump 0x100, #2, M, out.s"), "");
    EXPECT_EQ(Run("dump _X:0x10, #1, , out.s, a"), "");
    std::vector<std::string> lines = Lines(FileText("out.s"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "S0030000FC");
    EXPECT_EQ(lines[2], "S9030000FC");
    EXPECT_EQ(lines[3].substr(0, 9), "_X:0x10: ");
    // Writing anew starts the file over.
    EXPECT_EQ(Run("dump _X:0x10, #1, , out.s"), "");
    EXPECT_EQ(Lines(FileText("out.s")).size(), 1u);
}

TEST_F(DumpSim, ADumpToAFileEndsItsRedirectionAndTheDefaultCommand) {
    vcmdDef = 2;
    int before = OpenDescriptors();
    EXPECT_EQ(Run("dump _X:0x10, #4, , out.txt"), "");
    EXPECT_EQ(print_hook, nullptr);
    EXPECT_EQ(print_hook_data, nullptr);
    EXPECT_EQ(vcmdDef, 0);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(Lines(FileText("out.txt")).size(), 1u);
    EXPECT_EQ(Run("dump _X:0x10, #1, , no/such/dir/out.txt"), "Cannot open dump file");
    EXPECT_EQ(print_hook, nullptr);
}

// A dump while another hook captures the output is refused; the other
// hook and its data stay as they were.
TEST_F(DumpSim, ASecondRedirectionIsRefusedAndTheFirstKept) {
    PrintCapture other{};
    print_hook = print_hook_capture_output;
    print_hook_data = &other;
    HandleCmdInputWoLockingGdi("dump _X:0x10, #4, , out.txt");
    EXPECT_EQ(print_hook, print_hook_capture_output);
    EXPECT_EQ(print_hook_data, &other);
    print_hook = nullptr;
    print_hook_data = nullptr;
    EXPECT_EQ(Output(), "output is already redirected");
    EXPECT_EQ(other.length, 0);
    free(other.text);
    EXPECT_EQ(access("out.txt", F_OK), -1);
}

// The instrument's memory read, with the user pressing Ctrl-C while the
// dump reads the units from 0x2000 on.
DiReturnT (*savedMemoryRead)(DiAddrT, DiMemValueT *, DiUInt32T);
DiReturnT MemoryReadThenCtrlC(DiAddrT a, DiMemValueT *units, DiUInt32T n) {
    DiReturnT r = savedMemoryRead(a, units, n);
    if (a.dvOffset.b[6] >= 0x20) {
        DigdiEntryTable.DiMemoryRead = savedMemoryRead;
        Fixer(SIGINT);
    }
    return r;
}

TEST_F(DumpSim, CtrlCDuringADumpToAFileClosesItAndGivesTheTerminalBack) {
    int before = OpenDescriptors();
    savedMemoryRead = DigdiEntryTable.DiMemoryRead;
    DigdiEntryTable.DiMemoryRead = MemoryReadThenCtrlC;
    EXPECT_EQ(HandleCmdInputWoLockingGdi("dump _X:0, #65536, , big.txt"), 0);
    DigdiEntryTable.DiMemoryRead = savedMemoryRead;
    Output();
    EXPECT_EQ(print_hook, nullptr);
    EXPECT_EQ(print_hook_data, nullptr);
    EXPECT_EQ(OpenDescriptors(), before);
    // Stopped after its start: a partly written file stays.
    ASSERT_EQ(access("big.txt", F_OK), 0);
    size_t lines = Lines(FileText("big.txt")).size();
    EXPECT_GE(lines, 0x2000u / 8);
    EXPECT_LT(lines, 65536u / 8);
    // The next dump prints to the terminal again.
    std::string next = Run("dump _X:0x10");
    EXPECT_EQ(next.substr(0, 9), "_X:0x10: ");
    EXPECT_EQ(next.size(), 9 + 6 + 7 * 7 + 2 + 1 + 1u);
}

}  // namespace
