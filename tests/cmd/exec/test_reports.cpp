// The stop reports: which kernel-awareness event and which development-
// environment event each kind of stop and the target reset give.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/execcmd.h"
#include "exec/bp.h"
#include "exec/process.h"
#include "gui/shell/dde.h"
#include "instrument/gdi.h"
#include "symbols/sympos.h"
#include "rtos/kdi.h"

namespace {
// The stop reports run against fakes that record each event here instead of sending it, while the
// parts of a target reset that are not checked become empty functions. The fixture points v at its
// own PRR, and a test sets up a stop through the fields of prr, the current pointer or the stop
// array. It then calls the report and compares the complete lists, so a missing, repeated or extra
// event fails as well.
std::vector<int> kdi;
std::vector<std::string> dde;  // "name" or "name:data"
bp_breakpoint_t *hit = nullptr;
bp_breakpoint_t *current = nullptr;
int resets = 0;
}  // namespace

void SendKdiEvent(int event) { kdi.push_back(event); }

void dde_report_event(const char *event, const char *fmt, ...) {
    std::string e = event;
    // A null format gives the bare name. With data the two are joined, so assertion 3 is recorded
    // as "Stopped ASSERTION:3"; data beyond 63 characters is cut.
    if (fmt) {
        char data[64];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(data, sizeof data, fmt, ap);
        va_end(ap);
        e += std::string(":") + data;
    }
    dde.push_back(e);
}

// Breakpoint stops arrive here rather than in dde, so the two records together show which way a
// report went.
bp_breakpoint_t *dde_report_breakpoint_hit(bp_breakpoint_t *bp) {
    hit = bp;
    return bp;
}

// The admin argument is ignored; a test chooses the answer by setting current.
bp_breakpoint_t *bp_admin_get_current_breakpoint(bp_admin_t *) { return current; }

// The resets themselves and the position display are not what is shown
// here.
void ResetChild(int) { resets++; }
// These do nothing, so that FinishTargetReset can run through without a target, terminal or memory
// behind it.
void ios_reset(void) {}
void terminal_reset(void) {}
void ResetCoverage(void) {}
void ResetProfiling(void) {}
void ResetBpProfiling(void) {}
int mem_flush_cache(void) { return 0; }
void mem_invalidate_cache(void) {}
int ksKernelResetTaskContext(void) { return 0; }
void SetPosition(ADRT) {}
void ShowPosition(int) {}
void DoMon(void) {}

namespace {

struct Reports : ::testing::Test {
    PRR prr{};
    PRR *saved = nullptr;
    void SetUp() override {
        kdi.clear();
        dde.clear();
        hit = nullptr;
        current = nullptr;
        resets = 0;
        saved = v;
        // No assertion hit is -1, because 0 is a valid assertion number.
        prr.asrt.iLastHit = -1;
        // Any non-null pointer would serve, since the fake lookup never follows it.
        prr.bpAdmin = reinterpret_cast<bp_admin_t *>(&prr);
        prr.adrPC = ADRT_NONE;
        v = &prr;
    }
    void TearDown() override { v = saved; }
};

TEST_F(Reports, AStepThatEndsByItselfIsAStepStop) {
    ReportStepStop();
    EXPECT_EQ(kdi, std::vector<int>{3});
    EXPECT_EQ(dde, std::vector<std::string>{"Stopped STEP"});
}

TEST_F(Reports, AStepEndedByAnAssertionNamesIt) {
    // Number 0 is tried as well because a plain test for non-zero would take it for no assertion.
    for (int n : {0, 7}) {
        SetUp();
        prr.asrt.iLastHit = (int16_t)n;
        ReportStepStop();
        // The kernel event is 3, the same as for a plain step; only the environment event tells
        // the two apart.
        EXPECT_EQ(kdi, std::vector<int>{3});
        EXPECT_EQ(dde, std::vector<std::string>{"Stopped ASSERTION:" + std::to_string(n)});
    }
}

TEST_F(Reports, RunStops) {
    // A distinct address to compare with, never used as a real breakpoint by the fakes.
    bp_breakpoint_t *bp = reinterpret_cast<bp_breakpoint_t *>(&prr.asrt);
    struct Case {
        const char *what;
        // The first element says whether an assertion stopped the run and the second which one, so
        // {1, 0} is assertion 0 while {0, 0} is none.
        int32_t stop[2];
        bp_breakpoint_t *current;
        int kdi;
        const char *dde;
        bp_breakpoint_t *hit;
    } cases[] = {
        {"stopped by the user", {0, 0}, nullptr, 4, "Stopped UNKNOWN", nullptr},
        {"at a breakpoint", {0, 0}, bp, 2, nullptr, bp},
        {"by assertion 0", {1, 0}, nullptr, 4, "Stopped ASSERTION:0", nullptr},
        // The assertion is the cause even when a breakpoint is current.
        {"by assertion 3 at a breakpoint", {1, 3}, bp, 4, "Stopped ASSERTION:3", nullptr},
    };
    for (const Case &c : cases) {
        SetUp();
        current = c.current;
        ReportRunStop(c.stop);
        EXPECT_EQ(kdi, std::vector<int>{c.kdi}) << c.what;
        // A null name means that no named event may appear, because the breakpoint is reported
        // through hit instead.
        EXPECT_EQ(dde, c.dde ? std::vector<std::string>{c.dde} : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(hit, c.hit) << c.what;
    }
}

TEST_F(Reports, ARunWithoutABreakpointAdminStopsUnknown) {
    // With no admin there is no breakpoint to name, so the result matches a stop by the user:
    // event 4 and UNKNOWN.
    prr.bpAdmin = nullptr;
    int32_t stop[2] = {0, 0};
    ReportRunStop(stop);
    EXPECT_EQ(kdi, std::vector<int>{4});
    EXPECT_EQ(dde, std::vector<std::string>{"Stopped UNKNOWN"});
}

TEST_F(Reports, ATargetResetResetsAndReportsReset) {
    FinishTargetReset(0);
    // The count shows that the target was reset exactly once, besides the two events being sent.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(kdi, std::vector<int>{0});
    EXPECT_EQ(dde, std::vector<std::string>{"Reset"});
}

}  // namespace
