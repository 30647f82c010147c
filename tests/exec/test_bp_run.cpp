// Breakpoints of every type on the demo program in our simulator: each
// stops at its place and count, as the stop decoding serves the hits that
// do not fire. Count and time breakpoints are checked against a log of
// single steps taken from the same start.
#include <cstring>

#include "tests/exec/test_bp_sim.h"

#ifdef SIM_LIBRARY

namespace {

using SimBpRun = SimBpTest;

TEST_F(SimBpRun, CodeWithACountStopsAtItsLastHitAndCountsAgainAfterTheClear)
{
    bp_breakpoint_t *bp = Add("code", {"addr=square", "count=5"});
    ASSERT_NE(bp, nullptr);
    // The first hits are served by the stop decoding, which counts them
    // and goes on; each leaves the breakpoint not fired.
    std::vector<int> firedAt;
    ASSERT_EQ(bp_admin_install_breakpoints(admin), 0);
    for (int hit = 1; hit <= 5; hit++) {
        ASSERT_EQ(gdi_DiExecContinue(), DI_OK);
        DiExitStatusT st{};
        do
            ASSERT_EQ(gdi_DiExecGetStatus(&st), DI_OK);
        while (st.dnCause == DI_WAIT_RUNNING);
        ASSERT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CODEBP) << hit;
        ASSERT_EQ(bp_admin_set_current_breakpoint_by_target_id(admin, st.dnBpId), 0);
        EXPECT_EQ(bp_admin_get_current_breakpoint(admin), bp);
        EXPECT_EQ(bp->hit_count, hit);
        EXPECT_EQ(bp_admin_stopped_at_breakpoint(admin), hit == 5) << hit;
    }
    EXPECT_EQ(Pc(), OffsetFAdrt(Body("square")));
    EXPECT_EQ(Reg(DSP_X0), 1u);  // the fifth call squares 1
    EXPECT_EQ(bp_admin_clear_current_breakpoint(admin), 0);
    EXPECT_EQ(bp->curr_count, 5);
    EXPECT_EQ(bp->hit_count, 5);
    EXPECT_EQ(bp_admin_get_current_breakpoint(admin), nullptr);
}

TEST_F(SimBpRun, TheRunCommandsWaitServesHitsUntilTheCountRunsOut)
{
    bp_breakpoint_t *bp = Add("code", {"addr=square", "count=5"});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(bp->hit_count, 5);
    EXPECT_EQ(Pc(), OffsetFAdrt(Body("square")));
    EXPECT_EQ(Reg(DSP_X0), 1u);
    EXPECT_TRUE(bp_admin_stopped_at_breakpoint(admin));

    bp_breakpoint_t *inner = Add("code", {"addr=demo.c#25", "count=28"});
    bp_admin_remove_breakpoint(admin, bp);
    FromReset();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(inner->hit_count, 28);
    EXPECT_TRUE(bp_admin_stopped_at_breakpoint(admin));
    // the last pass of the inner loop of the last call: n and i stand at
    // offsets 0 and 1 of sum_squares's frame (r0)
    ADRT frame = AdrtFMemSpaceOffset(2, (uint32_t)Reg(DSP_R0));
    EXPECT_EQ(Word(frame), 7u);
    EXPECT_EQ(Word(AdrtAddOffset(frame, 1)), 6u);
}

TEST_F(SimBpRun, DataBreakpointsStopAtTheWriteTheyWatch)
{
    std::string pt = "addr=" + std::string(SbFAdr(Label("g_pt")));
    bp_breakpoint_t *w = Add("data", {pt.c_str(), "access_type=w"});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->enabled) << pt;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(bp_admin_get_current_breakpoint(admin), w);
    // line 51 wrote g_pt.x
    EXPECT_EQ(Word(Label("g_pt")), 5u);

    bp_admin_remove_breakpoint(admin, w);
    // the table as a fresh start finds it, so that the first write of 5 is
    // that of g_table[3]
    for (int k = 0; k < 8; k++)
        Poke(AdrtAddOffset(Label("g_table"), k), 0);
    std::string table = "addr=" + std::string(SbFAdr(Label("g_table")));
    bp_breakpoint_t *value = Add("data", {table.c_str(), "access_type=rw", "value=5", "size=8"});
    FromReset();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(bp_admin_get_current_breakpoint(admin), value);
    EXPECT_EQ(Word(AdrtAddOffset(Label("g_table"), 3)), 5u);
    EXPECT_EQ(Word(AdrtAddOffset(Label("g_table"), 4)), 0u);  // not yet written
}

struct Logged {
    uint32_t pc;
    uint64_t cycles;
};

TEST_F(SimBpRun, CountsAndTimeStopWhereTheStepLogSays)
{
    std::vector<Logged> log;
    while (Pc() != OffsetFAdrt(Label("F_exit")) && log.size() < 5000) {
        DiExitStatusT st = Step();
        ASSERT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP) << log.size();
        log.push_back({Pc(), Reg(DSP_CYC)});
    }
    ASSERT_EQ(Pc(), OffsetFAdrt(Label("F_exit")));
    EXPECT_EQ(log.back().cycles, 1935u);
    size_t k = 0;
    while (log[k].cycles < 1000)
        k++;

    struct Case {
        const char *type;
        std::vector<const char *> options;
        uint32_t pc;
    };
    for (const Case &c : {Case{"instructions", {"value=500"}, log[499].pc},
                          Case{"cycles", {"value=1000"}, log[k].pc},
                          Case{"time", {"timer_unit=seconds", "value=1"}, log[k].pc}}) {
        SCOPED_TRACE(c.type);
        FromReset();
        bp_admin_remove_all_breakpoints(admin);
        bp_breakpoint_t *bp = bp_admin_add_breakpoint(admin, c.type, c.options.data(),
                                                      (int)c.options.size());
        ASSERT_NE(bp, nullptr);
        if (bp->type == BP_TYPE_TIME)
            bp->type_data.time.value.secs = 0.00001;  // 1,000 ticks at 100 MHz
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(bp_admin_get_current_breakpoint(admin), bp);
        EXPECT_EQ(Pc(), c.pc);
    }
}

TEST_F(SimBpRun, ASequenceBecomesCurrentWhenItsStatesComeInOrder)
{
    bp_breakpoint_t *fill = Add("code", {"addr=fill_table"});
    bp_breakpoint_t *sq = Add("code", {"addr=square"});
    std::string inOrder = "value=" + std::to_string(fill->number) + ", " + std::to_string(sq->number);
    std::string reversed = "value=" + std::to_string(sq->number) + ", " + std::to_string(fill->number);
    bp_breakpoint_t *seq = Add("sequence", {inOrder.c_str()});
    bp_breakpoint_t *never = Add("sequence", {reversed.c_str()});
    ASSERT_NE(seq, nullptr);
    ASSERT_EQ(seq->type_data.seq.state_count, 2u);

    // The first stop is fill_table's own; the sequence waits for square.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(bp_admin_get_current_breakpoint(admin), fill);
    EXPECT_EQ(seq->type_data.seq.current_state, 1u);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Pc(), OffsetFAdrt(Body("square")));
    EXPECT_EQ(bp_admin_get_current_breakpoint(admin), seq);
    EXPECT_EQ(seq->hit_count, 1);
    EXPECT_EQ(seq->type_data.seq.current_state, 0u);
    // square fired first in the other one, which then waits for fill_table
    // for ever.
    EXPECT_EQ(never->type_data.seq.current_state, 1u);
    EXPECT_EQ(never->hit_count, 0);
}

}  // namespace

#endif
