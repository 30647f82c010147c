// The dispatcher: refusals and unknown commands abandon the line, string
// constants print, count prefixes and bare numbers move the view, the empty
// command repeats the default one, words no family handles do nothing.
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/navcmd.h"
#include "cmd/os.h"
#include "cmd/display/display.h"
#include "exec/process.h"
#include "frame_testing.h"
#include "support/sys.h"
#include "symbols/symbols.h"
#include "testing/symbuild.h"

namespace {

class Dispatch : public FrameTest {};

TEST_F(Dispatch, RefusalsAbandonTheRestOfTheLine) {
    struct Case {
        const char *line;
        int state;  // 1 stopped, 0 running
        bool program;
        const char *message;
    } cases[] = {
        {"zz; \"after\"", 1, true, "Unknown name 'zz'\n"},
        {"#; \"after\"", 1, true, "Unknown command `#' (0x23)\n"},
        {"5 \"g\"; \"after\"", 1, true, "Unknown command `\"' (0x22)\n"},
        {"C; \"after\"", 0, true, "Command 'C' not allowed while application is running\n"},
        {"help; \"after\"", 1, true,
         "Please use the Graphical User Interface equivalent of the 'help' command\n"},
        {"b; \"after\"", 1, false, "Command 'b' not allowed while no symbols loaded\n"},
        {"\"first\"; s; \"after\"", 1, false,
         "first\nCommand 's' not allowed while no symbols loaded\n"},
    };
    for (const Case &c : cases) {
        frame::execState = c.state;
        SetProgramLoaded(c.program);
        EXPECT_EQ(HandleCmdInputWoLockingGdi(c.line), 0) << c.line;
        EXPECT_EQ(Output(), c.message) << c.line;
    }
}

TEST_F(Dispatch, AStringConstantPrintsWithANewlineUnlessRecording) {
    EXPECT_EQ(HandleCmdInputWoLockingGdi("\"hello\""), 1);
    EXPECT_EQ(Output(), "hello\n");
    OpenRecordFile();
    EXPECT_EQ(HandleCmdInputWoLockingGdi("\"hello\""), 1);
    EXPECT_EQ(Output(), "hello");
    EXPECT_EQ(vcmdDef, 0);
}

TEST_F(Dispatch, WordsNoFamilyHandlesDoNothingWithTheirArguments) {
    SetProgramLoaded(true);
    // A keyword behind a count reaches the group of its first letter, which
    // has no such word.
    for (const char *line : {"3 int hello 3 # world; \"after\"", "int; \"after\"",
                             "2 struct s; \"after\"", "1 unsigned x # y; \"after\""}) {
        vcmdDef = 4;
        EXPECT_EQ(HandleCmdInputWoLockingGdi(line), 1) << line;
        EXPECT_EQ(Output(), "after\n") << line;
    }
    vcmdDef = 4;
    EXPECT_EQ(HandleCmdInputWoLockingGdi("{ zz; # } \"after\""), 1);
    EXPECT_EQ(Output(), "after\n");
}

TEST_F(Dispatch, AHaltRequestEndsTheLineBeforeTheNextCommand) {
    // Kept pending: the dispatcher's pump would otherwise drop a request that
    // comes while the interpreter is idle.
    suspend_halt_request_servicing(0);
    flag_halt_request(0);
    EXPECT_EQ(FDoCommand("\"a\"; \"b\""), 0);
    EXPECT_EQ(Output(), "");
    reset_halt_request(0);
    resume_halt_request_servicing(0);
}

TEST_F(Dispatch, TheEmptyCommandStepsAgainAfterAStep) {
    SetProgramLoaded(true);
    vcmdDef = 4;
    strcpy(vcmdDefStr, "si");
    int tag = get_current_execution_tag();
    EXPECT_EQ(HandleCmdInputWoLockingGdi(""), 1);
    EXPECT_EQ(Output(), "si: ");
    EXPECT_EQ(get_current_execution_tag(), tag + 1);
    EXPECT_EQ(vcmdDef, 4);
    strcpy(vcmdDefStr, "s");
}

TEST_F(Dispatch, TheEmptyCommandOfWindowCommandsNeedsWindows) {
    for (int def : {8, 9, 10, 11}) {
        vcmdDef = (int16_t)def;
        EXPECT_EQ(HandleCmdInputWoLockingGdi("~"), 0) << def;
        EXPECT_EQ(Output(), "Not in window mode\n");
    }
}

// A module with lines 20 to 30, the view on line 10, in window mode.
class DispatchLines : public FrameTest {
protected:
    SymBuild b;
    int mod = -1;
    void SetUp() override {
        FrameTest::SetUp();
        const ADRT p0 = AdrtFMemSpaceOffset(1, 0x100);
        mod = b.module("m.c", p0, p0 + 0x100);
        b.function("f", p0, p0 + 0x100);
        for (int line = 20; line <= 30; line++)
            b.line(line, (uint32_t)(line - 20) * 4);
        b.end_function();
        b.end_module();
        b.build(v);
        SetProgramLoaded(true);
        v->pfdCur = b.mod(mod);
        v->sbCurSrc = v->pfdCur->sbFile;
        v->iline = 10;
        // Window mode: the position is shown without reading the target.
        vfWindows = 1;
    }
    void TearDown() override {
        ClearProcesses();
        FrameTest::TearDown();
    }
};

TEST_F(DispatchLines, ABareNumberIsTheViewLineOrAMoveByIt) {
    struct Case {
        const char *line;
        int32_t viewLine;
    } cases[] = {
        {"25", 25}, {"-3", 22}, {"0", 22}, {"+4", 4}, {"21;", 21}, {"-100", 1},
    };
    for (const Case &c : cases) {
        vcmdDef = 0;
        EXPECT_EQ(HandleCmdInputWoLockingGdi(c.line), 1) << c.line << ": " << Output();
        EXPECT_EQ(v->iline, c.viewLine) << c.line;
        EXPECT_EQ(vcmdDef, 1) << c.line;
        Output();
    }
}

// Counts and view lines at the ends of the 32-bit range: a move stops at
// the range's end (and the clamp to the module follows), a stack level out
// of range is refused.
TEST_F(DispatchLines, LinesAtTheEndsOfTheNumberRangeStopThereInsteadOfWrapping) {
    struct Case {
        int32_t from;       // the view line before (-1: none)
        const char *line;
        int32_t viewLine;
        const char *message;  // null: the lines printed are not looked at
    } cases[] = {
        {-1, "0x80000000", 1, ""},
        {-1, "-2147483648", 1, ""},
        {INT32_MIN, "-1", 1, ""},
        {-1, "-2147483648 p", INT32_MIN, nullptr},
        {INT32_MIN, "-1 p", INT32_MIN, nullptr},
        {10, "2147483647 p", INT32_MAX, nullptr},
        {INT32_MIN, "w", INT32_MIN, nullptr},
        {INT32_MAX, "w", INT32_MAX, nullptr},
        {10, "0x7fffffff bU", 10, "Stack level 2147483648 out of range\n"},
        {10, "0x7fffffff bu", 10, "Stack level 2147483648 out of range\n"},
    };
    for (const Case &c : cases) {
        v->iline = c.from;
        HandleCmdInputWoLockingGdi(c.line);
        std::string out = Output();
        EXPECT_EQ(v->iline, c.viewLine) << c.from << " " << c.line;
        if (c.message) {
            EXPECT_EQ(out, c.message) << c.from << " " << c.line;
        }
    }
}

TEST(ClampLine, LinesStayInsideTheModulesLines) {
    SymModule m{};
    m.cLines = 31;  // lines 1 to 30
    SymModule unread{};
    struct Case {
        const SymModule *module;
        int32_t line, kept;
    } cases[] = {
        {&m, 1, 1},           {&m, 30, 30},           {&m, 31, 30},        {&m, 0, 1},
        {&m, -1, 1},          {&m, INT32_MIN, 1},     {&m, INT32_MAX, 30}, {nullptr, 0, 1},
        {nullptr, 500, 500},  {&unread, 500, 500},    {&unread, -4, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClampLine(c.module, c.line), c.kept) << c.line;
}

}  // namespace
