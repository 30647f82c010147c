// The trace, coverage and profiling commands on facilities of the test's
// own: whether the instrument offers each one, and what reaches execution
// control, are under the test's control.
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "exec/cover.h"
#include "exec/profile.h"
#include "exec/trace.h"
#include "frame_testing.h"
#include "instrument/services.h"
#include "support/res.h"

namespace {

// The defaults describe an instrument that offers everything and a search that succeeds, so a test
// changes only what it wants to be missing.
struct Facilities {
    int trace = 1, coverage = 1, profiling = 1;
    int found = 1;  // what the search for a covered position answers
    std::vector<std::string> calls;
};
// Shared at file level because the replacement functions are free functions and cannot reach the
// fixture.
Facilities fac;

}  // namespace

// The flags are read at each call, so a test can change what is offered between two lines.
int GdiTraceAvailable(void) { return fac.trace; }
int CoverageAvailable(void) { return fac.coverage; }
int ProfilingAvailable(void) { return fac.profiling; }
void SetTrace(int16_t count, int16_t mode) {
    fac.calls.push_back("trace " + std::to_string(count) + " mode " + std::to_string(mode));
}
void DoTrace(void) { fac.calls.push_back("show trace"); }
void EnableTrace(void) { fac.calls.push_back("trace on"); }
void DisableTrace(void) { fac.calls.push_back("trace off"); }
void EnableCoverage(void) { fac.calls.push_back("coverage on"); }
void DisableCoverage(void) { fac.calls.push_back("coverage off"); }
// Direction is 1 for next and -1 for previous, and covered is 1 or 0. The first argument is left
// out of the record.
int ShowNPCoveragePosition(PRR *, int16_t direction, int16_t covered) {
    fac.calls.push_back("position " + std::to_string(direction) + " " + std::to_string(covered));
    return fac.found;
}
void EnableProfiling(void) { fac.calls.push_back("profiling on"); }
void DisableProfiling(void) { fac.calls.push_back("profiling off"); }
void ListProfileInfo(void) { fac.calls.push_back("profile"); }

namespace {

class ToolCmd : public FrameTest {
protected:
    int16_t savedMax = 0;
    void SetUp() override {
        FrameTest::SetUp();
        // Replacing the whole object restores the defaults and empties the calls, so nothing
        // carries over from the previous test.
        fac = Facilities{};
        savedMax = victMax;
        // A known limit makes the size cases fixed: 64 is accepted and 100 refused, with 64 quoted
        // in the message.
        victMax = 64;
        // Both switches start on, otherwise nC and proinfo would stop with an "is off" message
        // before reaching the facility.
        SetBoolRes("coverage_is_on", 1);
        SetBoolRes("profiling_is_on", 1);
        // Messages go to the command window, recorded by the fake display.
        vfWindows = 1;
        Output();
    }
    void TearDown() override {
        vfWindows = 0;
        victMax = savedMax;
        DeleteRes("coverage_is_on");
        DeleteRes("profiling_is_on");
        FrameTest::TearDown();
    }
    // The command window's messages, then the line's output.
    std::string Run(const char *line) {
        // Both records are emptied before the line runs, so the result and Calls describe this
        // line only.
        fac.calls.clear();
        fake::prints.clear();
        HandleCmdInputWoLockingGdi(line);
        std::string messages;
        for (const DspCall &p : fake::prints)
            if (p.w == 0)
                messages += p.text;
        // Window messages come first whatever order the two kinds of text were produced in, so the
        // result does not show how they were interleaved.
        return messages + Output();
    }
    // Joins the calls in the order made, so a comparison also checks their sequence. No calls give
    // an empty string.
    std::string Calls() {
        std::string s;
        for (const std::string &c : fac.calls)
            s += (s.empty() ? "" : ", ") + c;
        return s;
    }
};

// No letter gives mode 4, "i" gives 2 and "r" gives 1. The trace is set before it is shown, and a
// refused line does neither. A size equal to the maximum is still accepted.
TEST_F(ToolCmd, TraceSizeAndMode) {
    struct Case {
        const char *line, *output, *calls;
    } cases[] = {
        {"10 ct", "", "trace 10 mode 4, show trace"},
        {"10 ct i", "", "trace 10 mode 2, show trace"},
        {"64 ct r", "", "trace 64 mode 1, show trace"},
        {"ct", "Trace size is required\n", ""},
        {"100 ct", "Maximum trace size is: 64\n", ""},
        {"10 ct z", "Illegal argument to ct: 'z'\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(c.line), c.output);
        EXPECT_EQ(Calls(), c.calls);
    }
}

// Switching a facility ends the line: the command after it is not run.
TEST_F(ToolCmd, SwitchingEndsTheLine) {
    // The pe case differs from the four above it: its output goes on with "ran", so the rest of
    // that line is executed.
    struct Case {
        const char *line, *output, *calls;
    } cases[] = {
        {"te; \"ran\"", "Trace is on\n", "trace on"},
        {"td; \"ran\"", "Trace is off\n", "trace off"},
        {"ce; \"ran\"", "Coverage is on\n", "coverage on"},
        {"cd; \"ran\"", "Coverage is off\n", "coverage off"},
        {"pe; \"ran\"", "GDI profiling is on\nran\n", "profiling on"},
        {"pd", "GDI profiling is off\n", "profiling off"},
        {"proinfo", "", "profile"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(c.line), c.output);
        EXPECT_EQ(Calls(), c.calls);
    }
}

TEST_F(ToolCmd, CoveragePositionsByDirectionAndKind) {
    struct Case {
        const char *line, *calls, *nothing;
    } cases[] = {
        {"nC", "position 1 1", "No next covered position found in current module\n"},
        {"nU", "position 1 0", "No next uncovered position found in current module\n"},
        {"pC", "position -1 1", "No previous covered position found in current module\n"},
        {"pU", "position -1 0", "No previous uncovered position found in current module\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // Each line runs twice, first with a position found, which prints nothing, then with none
        // found, which prints the message. It is set again on every pass because the previous one
        // left it at 0.
        fac.found = 1;
        EXPECT_EQ(Run(c.line), "");
        EXPECT_EQ(Calls(), c.calls);
        fac.found = 0;
        EXPECT_EQ(Run(c.line), c.nothing);
    }
}

TEST_F(ToolCmd, FacilitiesTheInstrumentLacksOrThatAreOff) {
    // The two switches stay on from SetUp, so these refusals come from the missing facility alone.
    // Texts are compared exactly, including the full stop that only the pC message has.
    fac.trace = fac.coverage = fac.profiling = 0;
    struct Case {
        const char *line, *output;
    } cases[] = {
        {"10 ct", "Target does not support trace facilities\n"},
        {"te", "Trace not supported\n"},
        {"td", "Trace not supported\n"},
        {"ce", "Coverage not supported\n"},
        {"cd", "Coverage not supported\n"},
        {"nC", "Coverage not supported\n"},
        {"nU", "Coverage not supported\n"},
        {"pC", "Coverage not supported.\n"},
        {"pU", "Coverage not supported\n"},
        {"pe", "GDI profiling not supported\n"},
        {"pd", "GDI profiling not supported\n"},
        {"proinfo", "GDI profiling not supported\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(c.line), c.output);
        EXPECT_EQ(Calls(), "");
    }
    // Now the facilities are offered but switched off, which is a separate check with its own
    // message.
    fac.coverage = fac.profiling = 1;
    SetBoolRes("coverage_is_on", 0);
    SetBoolRes("profiling_is_on", 0);
    EXPECT_EQ(Run("nC"), "Coverage is off\n");
    EXPECT_EQ(Run("proinfo"), "GDI profiling is off\n");
    EXPECT_EQ(Calls(), "");
}

}  // namespace
