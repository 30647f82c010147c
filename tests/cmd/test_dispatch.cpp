// The dispatcher: refusals and unknown commands abandon the line, string
// constants print, count prefixes and bare numbers move the view, the empty
// command repeats the default one, words no family handles do nothing.
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/dispatch.h"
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
    vcmdDef = 4;
    EXPECT_EQ(HandleCmdInputWoLockingGdi("vio hello 3 # world; \"after\""), 1);
    EXPECT_EQ(Output(), "after\n");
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

}  // namespace
