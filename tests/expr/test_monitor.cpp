// The table of data monitors: inserting, refusing a text twice, deleting
// with renumbering, listing, and a Ctrl-C that ends a pass.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "expr/expr_testing.h"
#include "expr/monitor.h"
#include "support/error.h"
#include "support/output.h"
#include "support/sys.h"

namespace {

class Monitor : public ::testing::Test {
protected:
    PrintCapture cap{};
    void SetUp() override
    {
        InitMon();
        print_hook = print_hook_capture_output;
        print_hook_data = &cap;
        DeleteAllMon();
        Output();
    }
    void TearDown() override
    {
        DeleteAllMon();
        print_hook = nullptr;
        print_hook_data = nullptr;
        free(cap.text);
    }
    std::string Output()
    {
        std::string s = cap.text ? std::string(cap.text, (size_t)cap.length) : "";
        free(cap.text);
        cap = PrintCapture{};
        return s;
    }
};

TEST_F(Monitor, NoneMonitored)
{
    DoMon();
    EXPECT_EQ(Output(), "");
    PrintAllMon();
    EXPECT_EQ(Output(), "No data being monitored\n");
    DeleteAllMon();
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(UErrorText([] { DeleteMon(0); }), "Unknown data monitor id '0'");
}

TEST_F(Monitor, InsertingAndDeleting)
{
    InsertMon("g_pt.x", 6);
    EXPECT_EQ(UErrorText([] { InsertMon("g_pt.x", 6); }), "Data already being monitored `g_pt.x`");
    InsertMon("g_pt.x ", 7);
    InsertMon("g_color and more", 7);  // only the first length characters
    PrintAllMon();
    EXPECT_EQ(Output(), " 0 g_pt.x\n 1 g_pt.x \n 2 g_color\n");
    EXPECT_EQ(vcMon, 4);

    DeleteMon(0);
    PrintAllMon();
    EXPECT_EQ(Output(), " 0 g_pt.x \n 1 g_color\n");
    EXPECT_EQ(UErrorText([] { DeleteMon(5); }), "Unknown data monitor id '5'");
    EXPECT_EQ(UErrorText([] { DeleteMon(-1); }), "Unknown data monitor id '-1'");
    EXPECT_EQ(UErrorText([] { DeleteMon(2); }), "Unknown data monitor id '2'");
    // A deleted text may be monitored again.
    InsertMon("g_pt.x", 6);
    PrintAllMon();
    EXPECT_EQ(Output(), " 0 g_pt.x \n 1 g_color\n 2 g_pt.x\n");

    DeleteAllMon();
    EXPECT_EQ(Output(), "Deleting monitors\n");
    EXPECT_EQ(vcMon, 1);
}

// An empty text prints "?"; an error is printed after its monitor's id and
// text, and the next monitor follows.
TEST_F(Monitor, AnErrorEndsOnlyItsMonitor)
{
    InsertMon("", 0);
    InsertMon("zz + 1", 6);
    InsertMon(" ", 1);
    const char *line = "rest";
    vsbCmd = line;
    vcmdDef = 4;
    PrintHookFn savedError = print_uerror_hook;
    print_uerror_hook = nullptr;
    DoMon();
    print_uerror_hook = savedError;
    EXPECT_EQ(Output(), "0 : ?\n1 zz + 1: Unknown name 'zz'\n2  : ?\n");
    EXPECT_EQ(vsbCmd, line);
    EXPECT_EQ(vcmdDef, 4);
    EXPECT_EQ(vfUErrorCurWin, 0);
    // Outside a window refill no refill state is left behind.
    EXPECT_EQ(vfWinUpdate, 0);
    vsbCmd = nullptr;
    vcmdDef = 0;
}

// A Ctrl-C ends the pass and unwinds to the command's recovery point,
// leaving the read position, the default command and the error routing
// as they were.
TEST_F(Monitor, ACtrlCEndsThePass)
{
    InsertMon("a", 1);
    InsertMon("b", 1);
    const char *line = "rest";
    vsbCmd = line;
    vcmdDef = 5;
    SigHandler previous = set_signal(SIGINT, Fixer);
    Fixer(SIGINT);
    int code = 0;
    try {
        RecoveryPoint rp;
        DoMon();
    } catch (const QpkUnwind &u) {
        code = u.code;
    }
    set_signal(SIGINT, previous);
    EXPECT_EQ(code, UNWIND_INTERRUPT);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(vsbCmd, line);
    EXPECT_EQ(vcmdDef, 5);
    EXPECT_EQ(vfUErrorCurWin, 0);
    vsbCmd = nullptr;
    vcmdDef = 0;
}

}  // namespace
