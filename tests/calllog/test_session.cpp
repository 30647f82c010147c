// End to end: a session with our simulator library, loaded and bound as the
// debugger does it and driven through the guarded calls, with the call log on
// a real file. Every call must show its before-call and after-call line, in
// order and properly nested.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "calllog/buffer.h"
#include "calllog/gdilog.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "target/dsp563xx_regs.h"

namespace {

// The library named by the simulator's target configuration, next to the
// program in the build directory.
std::string SimulatorLibrary() {
    // A build directory from the environment wins over the compiled-in one. An empty variable
    // counts as unset, or the paths below would start at the root.
    const char *dir = getenv("QPK_BUILD_DIR");
    if (!dir || !*dir) dir = CALLLOG_BUILD_DIR;
    // If the file can't be opened, the loop reads no line and the function returns "", which SetUp
    // reports.
    std::ifstream cfg(std::string(dir) + "/sim56300.tcfg");
    std::string line, key = "debug_instrument_module:";
    while (std::getline(cfg, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string name = line.substr(key.size());
        // Blanks around the name are cut, and so is a carriage return left by CRLF line ends:
        // "debug_instrument_module: abc\r" gives "<dir>/abc.so".
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t\r") + 1);
        return std::string(dir) + "/" + name + ".so";
    }
    return "";
}

// An address in space 1, which the session's memory map calls "P". The offset goes in with its low
// byte last: 0x1234 puts 0x34 in b[7] and 0x12 in b[6].
DiAddrT P(uint32_t offset) {
    DiAddrT a{};
    a.dnMemSpace = 1;
    for (int i = 7; i >= 4; i--, offset >>= 8)
        a.dvOffset.b[i] = static_cast<DiUInt8T>(offset);
    return a;
}

void NoEvents(void) {}

// A line that hasn't the form of a log line keeps an empty name, and the test rejects it by that.
struct LoggedLine {
    char kind;        // '>' or '<'
    std::string name; // the call's name
    std::string text;
};

std::vector<LoggedLine> ReadLog(const std::string &path) {
    std::ifstream in(path);
    std::vector<LoggedLine> lines;
    std::string line;
    while (std::getline(in, line)) {
        LoggedLine l{line.empty() ? '?' : line[0], "", line};
        // A before-call name ends at "(" and an after-call name at the next space. The search
        // starts at 2, behind the mark and its blank.
        size_t end = line.find_first_of(l.kind == '>' ? "(" : " ", 2);
        if (line.size() > 2 && line[1] == ' ' && end != std::string::npos)
            l.name = line.substr(2, end - 2);
        lines.push_back(l);
    }
    return lines;
}

class LogSession : public ::testing::Test {
  protected:
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char dir[32] = "/tmp/qpk-session-XXXXXX";
    std::string logPath;

    void SetUp() override {
        std::string lib = SimulatorLibrary();
        ASSERT_FALSE(lib.empty()) << "no simulator named in sim56300.tcfg of the build directory";
        ASSERT_EQ(_digdi_dllopen(lib.c_str()), 0) << _digdi_dllerror();
        ASSERT_NE(mkdtemp(dir), nullptr);
        logPath = std::string(dir) + "/gdi.log";
    }
    void TearDown() override {
        // The log is closed before its file is removed, and the file goes first because rmdir
        // takes only an empty directory.
        gdilog_stop_logging();
        _digdi_dllclose();
        unlink(logPath.c_str());
        rmdir(dir);
    }
};

TEST_F(LogSession, EveryCallOfARealSessionHasBothLinesInOrder) {
    // Buffered mode, so the file is read back only after the stop below.
    gdilog_set_direct_flushing_of_log(0);
    gdilog_start_logging(logPath.c_str());

    DiUInt32T version = 0;
    EXPECT_EQ(gdi_DiGdiVersion(&version), DI_OK);
    ASSERT_EQ(gdi_DiGdiOpen(294, 294, 0, nullptr, NoEvents), DI_OK);
    DiFeaturesT features{};
    EXPECT_EQ(gdi_DiGdiGetFeatures(&features), DI_OK);
    GdiMemorySpaceMapEntry spaces[] = {{"P", 1, 0}, {"X", 2, 0}, {"Y", 3, 0}, {"L", 4, 0}};
    EXPECT_EQ(gdi_DiGdiInitMemorySpaceMap(4, spaces), DI_OK);
    GdiRegisterMapEntry regs[] = {{"pc", DSP_PC, 0}, {"sr", DSP_SR, 0}};
    EXPECT_EQ(gdi_DiGdiInitRegisterMap(2, regs, DSP_PC), DI_OK);

    // Eight NOPs, a breakpoint on the fifth, a run to it and a step past it.
    std::vector<DiMemValueT> code(8);
    EXPECT_EQ(gdi_DiMemoryWrite(P(0), code.data(), 8), DI_OK);
    std::vector<DiMemValueT> back(8);
    EXPECT_EQ(gdi_DiMemoryRead(P(0), back.data(), 8), DI_OK);
    DiRegisterValueT pc{};
    EXPECT_EQ(gdi_KdiRegisterWrite(DSP_PC, pc), DI_OK);
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_CODE;
    // Offset 4 is the fifth instruction, as counting starts at 0.
    bp.u.Code.daBp = P(4);
    bp.u.Code.dnSize = 1;
    bp.u.Code.dbmBpMethod = DI_BPM_SOFTWARE;
    DiBreakpointIdT id{};
    EXPECT_EQ(gdi_DiBreakpointSet(&id, bp), DI_OK);
    EXPECT_EQ(gdi_DiExecContinue(), DI_OK);
    DiExitStatusT status{};
    // The bound turns a run that doesn't stop into a failed check of the cause instead of a hang.
    for (int i = 0; i < 1000 && status.dnCause == DI_WAIT_RUNNING; i++)
        ASSERT_EQ(gdi_DiExecGetStatus(&status), DI_OK);
    EXPECT_EQ(status.dnCause, static_cast<DiUInt32T>(DI_WAIT_CODEBP));
    EXPECT_EQ(gdi_DiExecSingleStep(1), DI_OK);
    // The record still says CODEBP. Without the reset the loop would end before its first poll.
    status = DiExitStatusT{};
    for (int i = 0; i < 1000 && status.dnCause == DI_WAIT_RUNNING; i++)
        ASSERT_EQ(gdi_DiExecGetStatus(&status), DI_OK);
    EXPECT_EQ(gdi_KdiRegisterRead(DSP_PC, &pc), DI_OK);
    EXPECT_EQ(gdi_DiBreakpointClear(id.dnBpId), DI_OK);
    EXPECT_EQ(gdi_DiGdiClose(0), DI_OK);
    gdilog_stop_logging();

    std::vector<LoggedLine> lines = ReadLog(logPath);
    ASSERT_FALSE(lines.empty());
    // Used as a stack: a before-call line pushes its name and an after-call line must match the
    // top. Calls nested in a call-back therefore pass.
    std::vector<std::string> open;
    std::vector<std::string> calls;
    for (const LoggedLine &l : lines) {
        ASSERT_FALSE(l.name.empty()) << "not a log line: " << l.text;
        if (l.kind == '>') {
            open.push_back(l.name);
            calls.push_back(l.name);
        } else {
            ASSERT_EQ(l.kind, '<') << l.text;
            ASSERT_FALSE(open.empty()) << "after-call line without its call: " << l.text;
            EXPECT_EQ(open.back(), l.name) << l.text;
            open.pop_back();
        }
    }
    EXPECT_TRUE(open.empty()) << "calls without an after-call line: " << open.size();

    const std::vector<std::string> expected = {
        "DiGdiVersion",         "DiGdiOpen",     "DiGdiGetFeatures", "DiGdiInitMemorySpaceMap",
        "DiGdiInitRegisterMap", "DiMemoryWrite", "DiMemoryRead",     "DiRegisterWrite",
        "DiBreakpointSet",      "DiExecContinue"};
    // Ten fixed calls, then at least six: one poll, the step, another poll, the register read, the
    // breakpoint clear and the close. The number of polls varies, so only the first ten and the
    // last are compared by name.
    ASSERT_GE(calls.size(), expected.size() + 6);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 10), expected);
    EXPECT_EQ(calls.back(), "DiGdiClose");

    EXPECT_EQ(lines[2].text, "> DiGdiOpen(dnGdiVersionH = 0x00000126, dnGdiVersionL = 0x00000126, "
                             "dnArgc = 0x00000000, UdProcessEvents = <not dumped>)");
    EXPECT_EQ(lines[3].text, "< DiGdiOpen return_value = DI_OK");
    EXPECT_EQ(lines[1].text, "< DiGdiVersion dnGdiVersion = 0x00000126, return_value = DI_OK");
    bool sawBreak = false;
    for (const LoggedLine &l : lines)
        if (l.text.find("< DiExecGetStatus pdesExitStatus = { cause = (0x4) DI_WAIT_CODEBP") == 0)
            sawBreak = true;
    EXPECT_TRUE(sawBreak);
}

} // namespace
