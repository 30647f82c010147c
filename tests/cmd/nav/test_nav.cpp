// Navigation, display and search commands on the demo program stopped in
// our simulator at "total += square(i)" inside fill_table's call, the
// address print format, and the data monitors that the terminal loop prints
// after a line that ran the target.
#include <cstring>
#include <ctime>
#include <deque>
#include <string>

#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/display/display.h"
#include "cmd/navcmd.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "expr/monitor.h"
#include "expr/token.h"
#include "support/error.h"
#include "cmd/playback.h"
#include "support/files.h"
#include "symbols/symbols.h"
#include "symbols/symsrc.h"
#include "target/target.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/demo.h"

namespace {

// Lines the fake loop input hands out; when the last one is taken the next
// round of the loop ends it (the nested loop's end).
std::deque<std::string> vlines;
bool vfLoopDone = false;
// What the fake "I" does: a run of the target.
void (*vrun)(void) = nullptr;

}  // namespace

int NextCmd(char *buffer, int16_t size, const char *, int) {
    buffer[0] = '\0';
    if (vlines.empty()) {
        vfLoopDone = true;
        return 0;
    }
    snprintf(buffer, (size_t)size, "%s", vlines.front().c_str());
    vlines.pop_front();
    if (vlines.empty())
        vfLoopDone = true;
    return 0;
}

int bp_qpk_is_this_current(bp_admin_t *, const char *options) {
    return vfLoopDone && options && strcmp(options, "internal=procedure_call") == 0;
}

// No windows are up in these tests: a stop refreshes nothing.
void DspPostRun(int16_t) {}
void UpdateWindowsIfStoppedQuietly(void) {}

// "I" stands for a command that runs the target.
void ShowState(void) {
    if (vrun)
        vrun();
}

namespace {

class NavSim : public ExprSim {
public:
    static NavSim *current;
    void RunTo(ADRT at) { RunProgramTo(at); }

protected:
    void SetUp() override {
        ExprSim::SetUp();
        if (HasFatalFailure())
            return;
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(PutDemoImage(why)) << why;
        // demo.c lies beside demo.abs, wherever the test runs, and is taken
        // as not older than the program.
        v->timeFile = (uint32_t)time(nullptr) + 3600;
        InstallSrcSearchPath(DemoBuildDir().c_str());
        current = this;
        vlines.clear();
        vfLoopDone = false;
        vrun = nullptr;
        InitMon();
        DeleteAllMon();
        vcmdDef = 0;
        Output();
    }
    void TearDown() override {
        DeleteAllMon();
        vfWindows = 0;
        vsbFmt[0] = '\0';
        current = nullptr;
        ExprSim::TearDown();
    }
    // Code address of a line of sum_squares' file.
    ADRT LineAdr(int line) {
        if (!Run("e sum_squares"))
            return ADRT_NONE;
        return sym_get_adrs_of_src_line_in_srcfile(v, v->pfdCur, v->sbCurSrc, line);
    }
    // Stops the program on its first visit of line 25.
    void StopAt25() {
        ADRT a = LineAdr(25);
        ASSERT_NE(a, ADRT_NONE);
        RunProgramTo(a);
        Output();
    }
    static bool Run(const char *line) { return HandleCmdInputWoLockingGdi(line) == 1; }
    std::string Out(const char *line) {
        Run(line);
        return Output();
    }
};
NavSim *NavSim::current = nullptr;

// Runs a command handler on text as the dispatcher would (the word read,
// the count given); false when it was a user error.
bool Direct(void (*fn)(CmdArgs *), const char *text, int32_t count = 0, bool fCount = false) {
    vsbCmd = text;
    TkNext();
    SER seCount = *vseInit, seSecond = *vseInit;
    CmdArgs cmd{};
    cmd.seCount = &seCount;
    cmd.seSecond = &seSecond;
    cmd.fCount = fCount;
    cmd.count = count;
    snprintf(cmd.c, sizeof cmd.c, "%.3s", vsbTok);
    try {
        RecoveryPoint rp;
        fn(&cmd);
    } catch (const QpkUnwind &) {
        return false;
    }
    return true;
}

// The commands the admission table keeps for the GUI, in line mode.
TEST_F(NavSim, ViewMovesAndSourceWindowsInLineMode) {
    StopAt25();
    vfWindows = 0;
    ASSERT_TRUE(Direct(CmdMoveView, "+"));
    EXPECT_EQ(v->iline, 26);
    ASSERT_TRUE(Direct(CmdMoveView, "- 5"));
    EXPECT_EQ(v->iline, 21);
    EXPECT_EQ(vdLineStep, -5);
    EXPECT_EQ(vcmdDef, 1);
    ASSERT_TRUE(Direct(CmdMoveView, "- 90"));
    EXPECT_EQ(v->iline, 1);
    Output();

    // "W" lists 21 lines around the view line with the current one marked,
    // "w" 11, a number of its own replaces the size; the view line stays.
    ASSERT_TRUE(Direct(CmdWindowLines, "W", 25, true));
    std::string out = Output();
    EXPECT_EQ(v->iline, 25);
    EXPECT_EQ(out.rfind(" 15:", 0), 0u) << out;
    EXPECT_NE(out.find("> 25:"), std::string::npos) << out;
    EXPECT_NE(out.find(" 35:"), std::string::npos) << out;
    EXPECT_EQ(out.find(" 36:"), std::string::npos) << out;
    ASSERT_TRUE(Direct(CmdWindowLines, "w"));
    out = Output();
    EXPECT_EQ(out.rfind(" 20:", 0), 0u) << out;
    EXPECT_EQ(out.find(" 31:"), std::string::npos) << out;
    ASSERT_TRUE(Direct(CmdWindowLines, "w 3"));
    EXPECT_EQ(Output(), " 24:\t    for (i = 0; i < n; i++)\n> 25:\t        total += square(i);\n"
                        " 26:\t    return total;\n");
    // Near the end the window stops at the file's last line.
    ASSERT_TRUE(Direct(CmdWindowLines, "W", 54, true));
    out = Output();
    EXPECT_NE(out.find(" 55:"), std::string::npos) << out;
    EXPECT_EQ(out.find(" 56:"), std::string::npos) << out;
    v->iline = 25;

    struct Case {
        void (*fn)(CmdArgs *);
        const char *text;
        const char *message;
    } refused[] = {
        {CmdLineMode, "ww", "Windows not enabled; use WW to enable"},
        {CmdWindowLines, "w x", "Windows not enabled; use WW to enable"},
        {CmdZoom, "z", "Not in window mode"},
        {CmdColor, "co f", "Not in window mode"},
    };
    for (const Case &c : refused) {
        EXPECT_FALSE(Direct(c.fn, c.text)) << c.text;
        EXPECT_EQ(Output(), c.message) << c.text;
    }
}

// A view line that "p" left at an end of the number range: the moves stop
// there instead of wrapping, and the clamp to the module follows.
TEST_F(NavSim, MovesFromAViewLineAtTheEndsOfTheRangeStopThere) {
    StopAt25();
    vfWindows = 0;
    int32_t last = v->pfdCur->cLines - 1;
    struct Case {
        int32_t from;
        const char *text;
        int32_t viewLine;
    } cases[] = {
        {INT32_MIN, "- 5", 1},
        {INT32_MIN, "-", 1},
        {INT32_MAX, "+ 5", last},
        {INT32_MAX, "+", last},
    };
    for (const Case &c : cases) {
        v->iline = c.from;
        ASSERT_TRUE(Direct(CmdMoveView, c.text)) << c.from << " " << c.text;
        EXPECT_EQ(v->iline, c.viewLine) << c.from << " " << c.text;
        // The empty line repeats the move.
        v->iline = c.from;
        ASSERT_TRUE(Run("")) << c.from << " " << c.text;
        EXPECT_EQ(v->iline, c.viewLine) << c.from << " " << c.text << " (repeated)";
    }
    Output();
}

TEST_F(NavSim, TheTracebackListsTheCallChainAndItsLocals) {
    StopAt25();
    std::string all = Out("t");
    EXPECT_NE(all.find("sum_squares"), std::string::npos) << all;
    EXPECT_NE(all.find("fill_table"), std::string::npos) << all;
    // Frames by their calls: the source paths may hold any word.
    EXPECT_NE(all.find(" main("), std::string::npos) << all;
    std::string two = Out("2 t");
    EXPECT_NE(two.find("fill_table"), std::string::npos) << two;
    EXPECT_EQ(two.find(" main("), std::string::npos) << two;
    std::string locals = Out("1 T");
    EXPECT_NE(locals.find("total"), std::string::npos) << locals;
    EXPECT_EQ(Out("t").find("total"), std::string::npos);
    EXPECT_EQ(vcmdDef, 0);
}

TEST_F(NavSim, ALevelOfTheStackOpensTheCallersLine) {
    StopAt25();
    std::string out = Out("1 e");
    EXPECT_EQ(v->stackLevel, 1);
    EXPECT_EQ(v->iline, 33) << out;
    Out("p");
    EXPECT_EQ(Out("p"), " 33:\t        g_table[k] = sum_squares(k);\n");
    EXPECT_FALSE(Run("9 e"));
    EXPECT_NE(Output().find("Stack isn't that deep!"), std::string::npos);
}

TEST_F(NavSim, SearchesFromTheStopWrapAndGoBack) {
    StopAt25();
    vfWindows = 0;
    struct Case {
        const char *line;
        int iline;
    } cases[] = {
        {"/total", 26}, {"/", 23}, {"", 25}, {"?sum", 20}, {"?", 2}, {"Z", 2}, {"/SQUARE", 15},
    };
    for (const Case &c : cases) {
        Run(c.line);
        EXPECT_EQ(v->iline, c.iline) << c.line;
    }
    Output();
    EXPECT_FALSE(Run("/nosuch"));
    EXPECT_EQ(Output(), "No Match - nosuch");
    EXPECT_EQ(v->iline, 15);
    Run("Z");
}

TEST_F(NavSim, TheSearchTextIsKeptToItsBufferAndTakesTheRestOfTheLine) {
    StopAt25();
    std::string longText = "/total;" + std::string(600, 'q');
    EXPECT_FALSE(Run(longText.c_str()));
    EXPECT_EQ(strlen(vsbSearch), sizeof vsbSearch - 1);
    EXPECT_EQ(strncmp(vsbSearch, "total;qq", 8), 0);
    EXPECT_EQ(Output().rfind("No Match - total;qq", 0), 0u);
}

TEST_F(NavSim, TheInstructionAtTheViewAddressIsShown) {
    StopAt25();
    std::string out = Out("ei");
    EXPECT_EQ(out.rfind("_P:0x120:", 0), 0u) << out;
    EXPECT_EQ(v->adrShown, v->adrPC);
}

TEST_F(NavSim, AddressFormatsAreOnlyThoseTheConverterMakes) {
    struct Case {
        const char *line;
        const char *stored;
        const char *printed;
    } cases[] = {
        {"f \"%x\"", "%lx", "using: \"%lx\"\n"},
        {"f \"%lx\"", "%lx", ""},
        {"f \"%s\"", "%lX", "using: \"%lX\"\n"},
        {"f \"%*.*d\"", "%ld", "using: \"%ld\"\n"},
        {"f \"%-08.4lx %d %n\"", "%-08.4lx  ", "using: \"%-08.4lx  \"\n"},
        {"f", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(Run(c.line)) << c.line;
        EXPECT_STREQ(vsbFmt, c.stored) << c.line;
        EXPECT_EQ(Output(), c.printed) << c.line;
    }
    // Too wide, too precise, or cut by the 19-character limit into a text
    // that is no format: refused, the format kept.
    Run("f \"%lX\"");
    Output();
    for (const char *bad : {"f \"%100lx\"", "f \"%.123lx\"", "f \"abcdefghijklmnopq%lx\"", "f x",
                            "f 12"}) {
        EXPECT_FALSE(Run(bad)) << bad;
        EXPECT_EQ(Output(), "Bad argument to the 'f' command") << bad;
        EXPECT_STREQ(vsbFmt, "%lX") << bad;
    }
}

TEST_F(NavSim, NoFormatOverrunsTheAddressText) {
    // The widest format the command admits, and one longer than the text.
    Run("f \"%99lx\"");
    Output();
    EXPECT_STREQ(vsbFmt, "%99lx");
    const char *text = SbFAdr(AdrtFMemSpaceOffset(1, 0x10B));
    EXPECT_LE(strlen(text), (size_t)CB_ADR_TEXT);
    strcpy(vsbFmt, "%0000000000000099lx");
    text = SbFAdr(AdrtFMemSpaceOffset(1, 0x10B));
    EXPECT_LE(strlen(text), (size_t)CB_ADR_TEXT);
}

TEST_F(NavSim, MonitorsPrintAfterALineThatRanTheTarget) {
    vfWindows = 1;
    ADRT a = LineAdr(25);
    ASSERT_NE(a, ADRT_NONE);
    static ADRT stop;
    stop = a;
    vrun = [] {
        NavSim::current->RunTo(stop);
        something_has_been_executed();
    };
    vlines = {"m total", "M", "I"};
    DebugIt(0);
    std::string out = Output();
    // The lines that did not run the target printed no monitor.
    size_t listed = out.find(" 0 total\n");
    size_t shown = out.find("0 total: 0\n");
    ASSERT_NE(listed, std::string::npos) << out;
    ASSERT_NE(shown, std::string::npos) << out;
    EXPECT_LT(listed, shown) << out;
    EXPECT_EQ(out.find("total: ", shown + strlen("0 total: 0\n")), std::string::npos) << out;
}

TEST_F(NavSim, InLineModeTheLoopLeavesTheMonitorsToTheRunCommands) {
    ADRT a = LineAdr(25);
    ASSERT_NE(a, ADRT_NONE);
    static ADRT stop;
    stop = a;
    vrun = [] {
        NavSim::current->RunTo(stop);
        something_has_been_executed();
    };
    vlines = {"m total", "I"};
    DebugIt(0);
    EXPECT_EQ(Output().find("total: "), std::string::npos);
}

}  // namespace
