// Data monitors against the simulator with the demo program stopped at
// line 54: each monitor printed with its id and text, a display format
// after the expression, an error in one monitor followed by the others, and
// the command's read position and default command left as they were.
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "exec/process.h"
#include "expr/lookup.h"
#include "expr/monitor.h"
#include "value/se.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "support/output.h"
#include "symbols/sympos.h"
#include "symbols/symsrc.h"
#include "cpu/reg.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/demo.h"

namespace {

class MonitorSim : public ExprSim {
protected:
    SymModule *demo = nullptr;
    void SetUp() override
    {
        ExprSim::SetUp();
        if (HasFatalFailure())
            return;
        InitMon();
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(PutDemoImage(why)) << why;
        demo = sym_search_module_by_name(v, "demo.c");
        ASSERT_NE(demo, nullptr);
        RunTo(54);
        Output();
    }
    void TearDown() override
    {
        DeleteAllMon();
        ExprSim::TearDown();
    }
    void RunTo(int line)
    {
        ADRT at = sym_get_adrs_of_src_line_in_srcfile(v, demo, "demo.c", line);
        ASSERT_NE(at, ADRT_NONE);
        RunProgramTo(at);
    }
};

TEST_F(MonitorSim, EveryMonitorIsPrintedAndAnErrorStaysWithItsMonitor)
{
    for (const char *text : {"g_pt.x", "g_table/4x", "zz", "g_color"})
        InsertMon(text, (int)strlen(text));
    Output();
    const char *line = "next command";
    vsbCmd = line;
    vcmdDef = 6;
    // Errors reach the output as they would without a capture of their own.
    print_uerror_hook = nullptr;
    DoMon();
    std::string out = Output();
    EXPECT_EQ(vsbCmd, line);
    EXPECT_EQ(vcmdDef, 6);
    EXPECT_EQ(vfUErrorCurWin, 0);

    size_t table = out.find("1 g_table/4x: ");
    size_t zz = out.find("2 zz: Unknown name 'zz'\n");
    EXPECT_EQ(out.rfind("0 g_pt.x: 5\n", 0), 0u) << out;
    ASSERT_NE(table, std::string::npos) << out;
    ASSERT_NE(zz, std::string::npos) << out;
    EXPECT_NE(out.find("3 g_color: BLUE\n", zz), std::string::npos) << out;
    // The format after the slash: four hexadecimal items on one line.
    std::string items = out.substr(table + 14, zz - table - 14);
    int hex = 0;
    for (size_t at = items.find("0x"); at != std::string::npos; at = items.find("0x", at + 2))
        hex++;
    EXPECT_EQ(hex, 4) << items;
    EXPECT_EQ(items.find('\n'), items.size() - 1) << items;
    // The value before the format is the last displayed one.
    SER table_se = *vseInit;
    table_se.name = "g_table";
    SetSymTypeSe(&table_se, stUnresolved);
    GetAdr(&table_se);
    ASSERT_NE(v->pseSpare, nullptr);
    EXPECT_EQ(v->pseSpare->adr, table_se.adr);
    vsbCmd = nullptr;
    vcmdDef = 0;
}

}  // namespace
