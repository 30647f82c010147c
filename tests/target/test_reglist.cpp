// The register lists over the fake register file: the compact layout of the
// register window, the long layout of the command output and the status
// flag letters, with the register model of a DSP56301 the build writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "exec/process.h"
#include "instrument/session.h"
#include "support/res.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "cpu/reglist.h"
#include "test_target_fakes.h"

namespace {

std::string ProgramDir() {
    const char *dir = getenv("QPK_BUILD_DIR");
    if (dir && *dir) return dir;
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

// Every register of the model supported by the instrument.
int gAll[GLUE_REGS];

class RegListTest : public TargetTest {
  protected:
    void SetUp() override {
        TargetTest::SetUp();
        SetRes("qpkstartup_etc_dir", ProgramDir().c_str());
        SetRes("cpu_type", "56301");
        InitCpuReg();
        for (int &x : gAll) x = 1;
        savedSession_ = vGdiSession;
        vGdiSession.supported = gAll;
        vGdiSession.supportedCount = GLUE_REGS;
    }
    void TearDown() override {
        vGdiSession = savedSession_;
        FreeCpuReg();
        DeleteRes("qpkstartup_etc_dir");
        TargetTest::TearDown();
    }
    GdiSessionStateT savedSession_;
};

std::string Tail(const std::string &line, size_t n) {
    return line.size() >= n ? line.substr(line.size() - n) : line;
}

TEST_F(RegListTest, TheCompactLayoutShowsTheStatusFlagsAndItsParts) {
    tfake::regs[1] = 0x0389;
    WinRegList();
    const std::vector<std::string> &w = tfake::regWindow;
    ASSERT_EQ(w.size(), 15u);
    EXPECT_EQ(w[0], "A=00:000000:000000  PC=000000 Sleu\n");
    EXPECT_EQ(Tail(w[1], 5), "NzvC\n");
    EXPECT_EQ(Tail(w[3], 5), "0003\n");
    EXPECT_EQ(w[4], "R0=000000 N0=000000 M0=000000\n");
    EXPECT_EQ(Tail(w[14], 7), "CCR=89\n");
}

TEST_F(RegListTest, ValuesShowTheDigitsOfTheirWidthOnly) {
    tfake::regs[24] = 0x1234;   // 24 bits
    tfake::regs[19] = 0x1FF;    // A2, 8 bits
    tfake::regs[32] = 0xABCDEF12; // more bits than its 24
    WinRegList();
    const std::vector<std::string> &w = tfake::regWindow;
    ASSERT_GE(w.size(), 5u);
    EXPECT_EQ(w[0].substr(0, 5), "A=FF:");
    EXPECT_EQ(w[4], "R0=001234 N0=CDEF12 M0=000000\n");
}

TEST_F(RegListTest, TheLongLayoutPrintsAllEightFlags) {
    tfake::regs[1] = 0x00C5;
    OutputCapture out;
    LongWinRegList();
    std::string text = out.Text();
    std::string first = text.substr(0, text.find('\n'));
    EXPECT_EQ(Tail(first, 9), " SLeunZvC");
    EXPECT_NE(text.find("R0=000000 R1=000000"), std::string::npos);
    // Register 53 is hidden: the last line names only the others.
    EXPECT_NE(text.find("EP=000000 VBA=000000 SZ=000000 SC=00 OMR=000000 SP=000000\n"),
              std::string::npos)
        << text;
}

TEST_F(RegListTest, TheStatusWordShowsSetFlagsInUpperCase) {
    EXPECT_STREQ(DecodedStatusWord(1), "--------");
    tfake::failRead = 3;  // the flag set must not read the register
    EXPECT_STREQ(DecodedStatusWord(1), "--------");
    tfake::failRead = -1;
    tfake::regs[3] = 0xA5;
    EXPECT_STREQ(DecodedStatusWord(0), "SlEunZvC");
}

}  // namespace
