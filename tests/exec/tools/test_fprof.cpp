// Function profiling at internal breakpoints: the demo's square and a small
// recursive program, against the single-step log of the same runs.
#include <fstream>
#include <sstream>

#include "exec/fprof.h"
#include "exec/process.h"
#include "tests/exec/tools/tools_sim.h"

#ifdef SIM_LIBRARY

namespace {

// Combines two sources of truth: the single-step log gives the expected cycles, and a run with
// profile breakpoints gives the measured ones. Some tests skip the run and call ProcessProfileBp
// directly with a cycle counter they set.
struct FprofTest : ToolsTest {
    ProcExitAdr *exits = nullptr;

    void TearDown() override
    {
        // The list belongs to the fixture and is freed here even when a test stopped early at a
        // failed assertion.
        FreeProcExitAdrList(&exits);
        // The profile data hangs on the function symbols, so it has to go before the base class
        // takes the session down. Without a loaded program there are no functions to walk.
        if (v && v->pid)
            for (SymProcedure *pd = sym_first_function(v); !sym_is_end_of_functions_table(v, pd);
                 pd = sym_next_function(pd))
                ClearIpdProfileData(pd);
        ToolsTest::TearDown();
    }
    // Cycles of the log from its first arrival at `from` to the n-th arrival
    // at `to` after it.
    static double Between(const std::vector<LogStep> &log, ADRT from, ADRT to, int n = 1)
    {
        size_t i = 0;
        while (i < log.size() && log[i].pc != from)
            i++;
        double sum = 0;
        for (int seen = 0; i < log.size(); i++) {
            // Tested before the cycles are added: the instruction at `from` counts and the one at
            // `to` does not, just as a breakpoint stops ahead of its instruction.
            if (log[i].pc == to && ++seen == n)
                return sum;
            sum += (double)log[i].cycles;
        }
        ADD_FAILURE() << "the log never reaches the exit";
        // Callers assert a result above 0, so this value ends their test.
        return -1;
    }
    // Profile breakpoints at the function's entry and exits, a stop at F_exit.
    void Profile(SymProcedure *pd)
    {
        ASSERT_EQ(GetProcExitAdrs(pd, &exits), 1);
        ASSERT_NE(exits, nullptr);
        // Attaches the profile data before any breakpoint can be hit; a hit on a function without
        // it records nothing.
        InitIpdProfileData(pd);
        ASSERT_NE(pd->profile, nullptr);
        EXPECT_EQ(AddProfileBp(pd->adr), 1);
        for (ProcExitAdr *e = exits; e; e = e->next)
            EXPECT_EQ(AddProfileBp(e->adr), 1);
        char at[32];
        snprintf(at, sizeof at, "addr=_P:0x%x", OffsetFAdrt(Label("F_exit")));
        ASSERT_NE(Add("code", {at}), nullptr);
    }
    void RunToExit()
    {
        FromReset();
        Run();
        EXPECT_EQ(AdrtFMemSpaceOffset(1, Pc()), Label("F_exit"));
    }
    int ProfileBps()
    {
        // Returns how many breakpoints match: for a profiled function, one for the entry plus one
        // per exit.
        return bp_admin_enumerate_matching_breakpoints(
            admin, "internal=profile", [](bp_breakpoint_t *, void *) { return 0; }, nullptr);
    }
    void SetCycles(uint64_t n)
    {
        DiRegisterValueT r{};
        // Stores the value with its most significant byte first. For 0x100000014, b[7] is 0x14 and
        // b[3] is 1.
        for (int i = 7; i >= 0; i--, n >>= 8)
            r.dvValue.b[i] = (DiUInt8T)n;
        ASSERT_EQ(gdi_DiRegisterWrite(DSP_CYC, r), DI_OK);
    }
    // Loads the recursive program in place of the demo.
    void LoadRecurse()
    {
        std::string dir = TOOLS_PROGRAM_DIR;
        // Detached from the record before it is destroyed, so that nothing reached through v finds
        // the old admin while the symbols are replaced.
        v->bpAdmin = nullptr;
        bp_admin_destroy(admin);
        PrFreeSymbolTables(v);
        free(v->sbProgram);
        // The record's name is released with free, so it needs a malloc'ed copy.
        v->sbProgram = strdup((dir + "/recurse.abs").c_str());
        try {
            RecoveryPoint rp;
            PrLoadSymbols(v, PR_FORMAT_IEEE695);
        } catch (const QpkUnwind &) {
            FAIL() << "recurse.abs did not load";
        }
        std::ifstream in(dir + "/recurse.lod");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string kind, a, w;
            ls >> kind >> a >> w;
            // Each line holds a kind, an address and a word, the last two in hex. Only program
            // words are written; other kinds are skipped.
            if (kind == "P")
                Poke(AdrtFMemSpaceOffset(1, (uint32_t)std::stoul(a, nullptr, 16)),
                     (uint32_t)std::stoul(w, nullptr, 16));
        }
        bp_qpk_init_admin(v);
        // The fixture keeps its own pointer to the admin, which still refers to the destroyed one
        // until this line.
        admin = v->bpAdmin;
        ASSERT_NE(admin, nullptr);
    }
};

TEST_F(FprofTest, SquareCountsEveryCallAndTimesOneCallAsTheLogDoes)
{
    SymProcedure *square = Fn("square");
    ASSERT_NO_FATAL_FAILURE(Profile(square));
    // Its one exit is its rts.
    ASSERT_EQ(exits->next, nullptr);
    EXPECT_EQ(Word(exits->adr), 0x00000Cu);
    EXPECT_EQ(exits->adr, sym_get_function_end_address(square));
    std::vector<LogStep> log = LogTo(Label("F_exit"));
    double call = Between(log, square->adr, exits->adr);
    ASSERT_GT(call, 0);

    // Starts again from reset, so the profile covers the same run as the log.
    RunToExit();
    IpdProfileData *p = square->profile;
    EXPECT_EQ(p->calls, 29);
    EXPECT_EQ(p->outerCalls, 29);
    EXPECT_EQ(p->depth, 0);
    EXPECT_EQ(p->hasSamples, 1u);
    EXPECT_EQ(p->minCycles, call);
    EXPECT_EQ(p->maxCycles, call);
    // All 29 calls take equally long, so the minimum and maximum equal one call and the total is
    // 29 times that.
    EXPECT_EQ(p->totalCycles, 29 * call);

    // Clears the figures only. The profile data stays attached, so p remains valid, and both
    // breakpoints stay set.
    ResetBpProfiling();
    EXPECT_EQ(p->calls, 0);
    EXPECT_EQ(p->outerCalls, 0);
    EXPECT_EQ(p->hasSamples, 0u);
    EXPECT_EQ(p->totalCycles, 0);

    EXPECT_EQ(ProfileBps(), 2);
    RemIpdAllProfileBp(square);
    EXPECT_EQ(ProfileBps(), 0);
    EXPECT_NE(admin->breakpoints, nullptr);  // the stop at F_exit stays
    ClearIpdProfileData(square);
    EXPECT_EQ(square->profile, nullptr);
    FreeProcExitAdrList(&exits);
    EXPECT_EQ(exits, nullptr);
}

TEST_F(FprofTest, ARecursionThreeDeepIsOneOuterCall)
{
    // Has to come before symbols are looked up, since it frees the demo's tables.
    ASSERT_NO_FATAL_FAILURE(LoadRecurse());
    SymProcedure *down = Fn("down");
    ASSERT_NE(down, nullptr);
    ASSERT_NO_FATAL_FAILURE(Profile(down));
    ASSERT_EQ(exits->next, nullptr);
    std::vector<LogStep> log = LogTo(Label("F_exit"));
    // Three entries are followed by three returns; the first two end the inner calls.
    double outer = Between(log, down->adr, exits->adr, 3);  // the third rts is the outermost
    ASSERT_GT(outer, 0);

    RunToExit();
    IpdProfileData *p = down->profile;
    EXPECT_EQ(p->calls, 3);
    // Every entry counts as a call, but time is taken only when the depth returns to 0. Inner
    // calls are therefore not timed twice, and the single sample is total, minimum and maximum at
    // once.
    EXPECT_EQ(p->outerCalls, 1);
    EXPECT_EQ(p->depth, 0);
    EXPECT_EQ(p->totalCycles, outer);
    EXPECT_EQ(p->minCycles, outer);
    EXPECT_EQ(p->maxCycles, outer);
}

TEST_F(FprofTest, AnExitWithoutAnEntryChangesNothing)
{
    SymProcedure *square = Fn("square");
    InitIpdProfileData(square);
    // An exit at depth 0 is ignored, so the depth does not drop to -1 and spoil the next call.
    ProcessProfileBp(square, sym_get_function_end_address(square));
    IpdProfileData *p = square->profile;
    EXPECT_EQ(p->depth, 0);
    EXPECT_EQ(p->calls, 0);
    EXPECT_EQ(p->hasSamples, 0u);
    ProcessProfileBp(nullptr, square->adr);  // no function: nothing
    ProcessProfileBp(Fn("main"), Fn("main")->adr);  // not profiled: nothing
    EXPECT_EQ(Fn("main")->profile, nullptr);
}

// The counter is read as 32 bits: a call across its wrap lasts
// (exit - entry) mod 2^32, never a negative time.
TEST_F(FprofTest, ACallAcrossTheCountersWrapLastsItsCycles)
{
    SymProcedure *square = Fn("square");
    InitIpdProfileData(square);
    // 10 cycles before the 32-bit wrap. The exit value below reads as 0x14, which is 20 after it,
    // so the call lasts 10 + 20 = 30.
    SetCycles(0xFFFFFFF6ull);
    ProcessProfileBp(square, square->adr);
    SetCycles(0x100000014ull);
    ProcessProfileBp(square, sym_get_function_end_address(square));
    EXPECT_EQ(square->profile->totalCycles, 30);
    EXPECT_EQ(square->profile->minCycles, 30);
    // A second, shorter call lowers the minimum and adds to the total.
    SetCycles(100);
    ProcessProfileBp(square, square->adr);
    SetCycles(110);
    ProcessProfileBp(square, sym_get_function_end_address(square));
    // 110 - 100 = 10 cycles on top of the first call's 30.
    EXPECT_EQ(square->profile->totalCycles, 40);
    EXPECT_EQ(square->profile->minCycles, 10);
    EXPECT_EQ(square->profile->maxCycles, 30);
    EXPECT_EQ(square->profile->outerCalls, 2);
}

TEST_F(FprofTest, WithoutACycleCounterOnlyTheCallsCount)
{
    v->features.fCycleCounter = 0;
    SymProcedure *square = Fn("square");
    InitIpdProfileData(square);
    // The 400 cycles between the two settings would show up in the total if the counter were still
    // read.
    SetCycles(500);
    ProcessProfileBp(square, square->adr);
    SetCycles(900);
    ProcessProfileBp(square, sym_get_function_end_address(square));
    EXPECT_EQ(GetCurrentCycles(), 0);
    EXPECT_EQ(square->profile->calls, 1);
    EXPECT_EQ(square->profile->totalCycles, 0);
}

}  // namespace

#endif
