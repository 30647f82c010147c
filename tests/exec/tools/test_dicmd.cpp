// Direct commands with their printed answers, the decimal reader, and the
// breakpoint modes the target glue asks the simulator for.
#include <cstdarg>

#include "exec/dicmd.h"
#include "cpu/cpu.h"
#include "cpu/glue.h"
#include "tests/exec/tools/tools_sim.h"

namespace {

TEST(DecimalString, ReadsTheLeadingDigitsWrappingAt32Bits)
{
    struct Row {
        const char *text;
        uint32_t value;
    } rows[] = {{"123abc", 123}, {"abc", 0},           {"", 0},          {"4294967296", 0},
                {"4294967295", 4294967295u}, {"4294967306", 10}, {"007\n", 7}, {" 5", 0}};
    for (const Row &r : rows)
        EXPECT_EQ(UInt32FDecimalString(r.text), r.value) << r.text;
    EXPECT_EQ(UInt32FDecimalString(nullptr), 0u);
}

#ifdef SIM_LIBRARY

std::vector<std::string> gCommands;
DiReturnT (*gRealCommand)(const char *, DiUserInfoT *);
DiReturnT Recorded(const char *text, DiUserInfoT *info)
{
    gCommands.push_back(text ? text : "(null)");
    return gRealCommand(text, info);
}

// Prints through the debugger's call-back as an instrument does.
void Print(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    char text[256];
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    GdiMiscellaneousCallback(DI_CB_MISCELLANEOUS, "%s", text);
}

struct DirectTest : ToolsTest {
    void SetUp() override
    {
        ToolsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gCommands.clear();
        gRealCommand = DigdiEntryTable.DiDirectCommand;
        DigdiEntryTable.DiDirectCommand = Recorded;
    }
    static std::string Answer(const char *command)
    {
        char *a = di_do_command(command);
        std::string s = a ? a : "<null>";
        free(a);
        return s;
    }
};

TEST_F(DirectTest, TheSimulatorsAnswersComeThroughTheCallBack)
{
    EXPECT_EQ(Answer("set_breakpoint_mode_available"), "normal\n");
    EXPECT_EQ(Answer("instruction_count_available"), "yes\n");
    EXPECT_EQ(Answer("post_prepare_init"), "<null>");  // accepted, nothing printed
    EXPECT_EQ(Answer("frobnicate"), "<null>");
    EXPECT_EQ(gCommands.size(), 4u);
    EXPECT_EQ(Printed(), "");  // the answers are captured, not shown
}

TEST_F(DirectTest, WithoutTheDirectCommandFlagNothingIsSent)
{
    v->features.fDirectCommands = 0;
    EXPECT_EQ(Answer("instruction_count_available"), "<null>");
    EXPECT_TRUE(gCommands.empty());
}

TEST_F(DirectTest, TwoMessagesAreJoinedInOrderAndAFailureGivesNull)
{
    DigdiEntryTable.DiDirectCommand = [](const char *text, DiUserInfoT *) {
        Print("first %s ", "part");
        Print("%d%%\n", 42);
        return strcmp(text, "fail") == 0 ? DI_ERR_NONFATAL : DI_OK;
    };
    // A hook of the caller's own is put back afterwards, on both ways out.
    static int outer;
    GdiMiscPrintFn mine = [](const char *, void *, va_list) { outer++; };
    GdiMiscPrintHook before = set_GdiMiscCallback_print_hook(mine, &outer);
    outer = 0;
    EXPECT_EQ(Answer("join"), "first part 42%\n");
    EXPECT_EQ(Answer("fail"), "<null>");
    EXPECT_EQ(outer, 0);
    Print("mine\n");
    EXPECT_EQ(outer, 1);
    GdiMiscPrintHook now = set_GdiMiscCallback_print_hook(before.fn, before.data);
    EXPECT_EQ(now.fn, mine);
    EXPECT_EQ(now.data, &outer);
}

// A program that brings its own breakpoint service routine asks for it;
// the simulator refuses and the glue falls back to the normal mode.
TEST_F(DirectTest, ABreakpointServiceRoutineIsAskedForAndRefused)
{
    v->bpAdmin = nullptr;
    bp_admin_destroy(admin);
    admin = nullptr;
    PrFreeSymbolTables(v);
    free(v->sbProgram);
    v->sbProgram = strdup((std::string(TOOLS_PROGRAM_DIR) + "/iss.abs").c_str());
    try {
        RecoveryPoint rp;
        PrLoadSymbols(v, PR_FORMAT_IEEE695);
    } catch (const QpkUnwind &) {
        FAIL() << "iss.abs did not load";
    }
    set_breakpoint_mode(0);
    char mode[256];
    snprintf(mode, sizeof mode,
             "set_breakpoint_mode interrupt_disable run_space=1,run_offset=%u,buffer_space=2,"
             "buffer_offset=%u,go_space=1,go_offset=%u",
             OffsetFAdrt(Label("qpk_iss_start")), OffsetFAdrt(Label("qpk_iss_buffer")),
             OffsetFAdrt(Label("F_START")));
    EXPECT_EQ(gCommands,
              (std::vector<std::string>{"set_breakpoint_mode_available", mode, "set_breakpoint_mode normal"}));
}

#endif

}  // namespace
