// Placing breakpoints in the simulator and taking them out: what reaches the
// instrument, how each kind of refusal leaves the breakpoint, what a general
// withdrawal keeps placed, and the clearing before an installation. Every
// refusal is the real simulator's.
#include "tests/exec/test_bp_sim.h"

#ifdef SIM_LIBRARY

namespace {

// Requests handed to the table's set entry since SetUp, in the order they were made. The vector
// outlives a single test, so SetUp empties it.
std::vector<DiBreakpointT> gSets;
decltype(DigdiEntryTable.DiBreakpointSet) gSimSet;

// The request is noted before the simulator sees it, so one the simulator refuses is listed too,
// and an empty gSets proves that a refusal came before the instrument was asked.
DiReturnT RecordingSet(DiBreakpointIdT *id, DiBreakpointT bp)
{
    gSets.push_back(bp);
    return gSimSet(id, bp);
}

struct SimBpPlace : SimBpTest {
    void SetUp() override
    {
        SimBpTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the entry table is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        gSets.clear();
        // The real entry is saved before the replacement goes in; the other way round RecordingSet
        // would forward to itself without end.
        gSimSet = DigdiEntryTable.DiBreakpointSet;
        DigdiEntryTable.DiBreakpointSet = RecordingSet;
        RecordAdmin();
    }
    // Whether the simulator still has a breakpoint of that id.
    static bool Placed(uint32_t id)
    {
        // The probe is itself a clear: a refused id means the breakpoint is gone. A clear that
        // succeeds has just taken the breakpoint out, so it also fails the test, and the helper
        // fits only where false is expected.
        DiReturnT rc = gdi_DiBreakpointClear(id);
        if (rc != DI_OK)
            return false;
        ADD_FAILURE() << "cleared a placed breakpoint while looking";
        return true;
    }
};

TEST_F(SimBpPlace, TimeInSecondsGoesOverAsTicksOfTheFeaturesClock)
{
    // Mantissa 40 with exponent 6 is a 40 MHz clock, so the 0.5 s set below becomes 0.5 *
    // 40,000,000 = 20,000,000 ticks. The second breakpoint names no unit, so its 1000 already
    // counts ticks and goes over unchanged.
    v->features.dnClockMantissa = 40;
    v->features.dnClockExponent = 6;
    bp_breakpoint_t *secs = Add("time", {"timer_unit=seconds", "value=1"});
    secs->type_data.time.value.secs = 0.5;
    bp_breakpoint_t *ticks = Add("time", {"value=1000"});
    EXPECT_EQ(bp_admin_install_breakpoints(admin), 0);
    ASSERT_EQ(gSets.size(), 2u);
    EXPECT_EQ(gSets[0].dbkKind, DI_BP_TIME);
    EXPECT_EQ(UInt32FVal(&gSets[0].u.Time.dtTime), 20000000u);
    EXPECT_EQ(UInt32FVal(&gSets[1].u.Time.dtTime), 1000u);
    EXPECT_TRUE(secs->installed && ticks->installed);
}

TEST_F(SimBpPlace, ATimeBeyond32BitsOfTicksIsRefusedBeforeTheInstrumentIsAsked)
{
    bp_breakpoint_t *t = Add("time", {"timer_unit=seconds", "value=1"});
    t->type_data.time.value.secs = 43.0;  // 4.3e9 ticks at 100 MHz
    bptest::events.clear();
    EXPECT_EQ(bp_admin_install_breakpoints(admin), 1);
    // 32 bits hold at most 4,294,967,295 ticks, less than the 4,300,000,000 asked for. The later
    // 42 s makes 4,200,000,000, which still fits.
    EXPECT_TRUE(gSets.empty());
    EXPECT_EQ(bptest::boxes, std::vector<std::string>{"Placing time breakpoint failed: time out of range"});
    EXPECT_FALSE(t->enabled);
    EXPECT_FALSE(t->installed);
    EXPECT_EQ(bptest::events, std::vector<std::string>{"CBL_BP_STATE_CHANGE 0"});
    // Just inside: placed.
    Set(t, {"enabled=true"});
    t->type_data.time.value.secs = 42.0;
    EXPECT_EQ(bp_breakpoint_install(t), 0);
    ASSERT_EQ(gSets.size(), 1u);
    EXPECT_EQ(UInt32FVal(&gSets[0].u.Time.dtTime), 4200000000u);
}

TEST_F(SimBpPlace, RefusalsDisableDataAndCountsButNotCode)
{
    bp_breakpoint_t *cycles = Add("cycles", {"value=0"});
    bp_breakpoint_t *code = Add("code", {"addr=square", "size=0x10001"});
    std::string g = "addr=" + std::string(SbFAdr(Label("g_pt")));
    bp_breakpoint_t *data = Add("data", {g.c_str(), "size=0x1000001"});
    bp_breakpoint_t *behind = Add("code", {"addr=main"});
    ASSERT_TRUE(cycles && code && data && behind);
    bptest::events.clear();
    // The result 1 says that something failed, not how many: three are refused here. A refusal
    // does not end the pass either, since the messages follow the order of the list and `behind`,
    // the last one, is still placed.
    EXPECT_EQ(bp_admin_install_breakpoints(admin), 1);
    EXPECT_EQ(bptest::boxes,
              (std::vector<std::string>{
                  "Placing cycles breakpoint failed: a count breakpoint needs a count",
                  std::string("Placing code breakpoint at ") + SbFAdr(Body("square")) +
                      " failed: code breakpoint range too large",
                  std::string("Placing data breakpoint at ") + SbFAdr(Label("g_pt")) +
                      " failed: data breakpoint range too large"}));
    EXPECT_FALSE(cycles->enabled || cycles->installed);
    EXPECT_TRUE(code->enabled);
    EXPECT_FALSE(code->installed);
    EXPECT_FALSE(data->enabled || data->installed);
    // The trailing number is the breakpoint's own. Number 1, the code one, is missing because it
    // stays enabled and so has no change of state to report.
    EXPECT_EQ(bptest::events,
              (std::vector<std::string>{"CBL_BP_STATE_CHANGE 0", "CBL_BP_STATE_CHANGE 2"}));
    EXPECT_TRUE(behind->installed);
    // The code one is tried again; the disabled ones are not.
    gSets.clear();
    EXPECT_EQ(bp_admin_install_breakpoints(admin), 1);
    // `behind` is already placed and is not sent again, so the single request is the code
    // breakpoint's, refused once more.
    ASSERT_EQ(gSets.size(), 1u);
    EXPECT_EQ(gSets[0].dbkKind, DI_BP_CODE);
}

TEST_F(SimBpPlace, AGeneralWithdrawalKeepsCountBreakpointsPlaced)
{
    bp_breakpoint_t *code = Add("code", {"addr=main"});
    bp_breakpoint_t *cycles = Add("cycles", {"value=1000"});
    bp_breakpoint_t *instr = Add("instructions", {"value=10"});
    ASSERT_EQ(bp_admin_install_breakpoints(admin), 0);
    // The id is read while the breakpoint is placed, because the later probe asks the simulator
    // about that very placement.
    uint32_t codeId = code->target_id;
    EXPECT_EQ(bp_admin_withdraw_breakpoints(admin), 0);
    EXPECT_FALSE(code->installed);
    EXPECT_TRUE(code->enabled);
    EXPECT_FALSE(Placed(codeId));
    EXPECT_TRUE(cycles->installed && instr->installed);

    // A new value takes the old placement out at once.
    uint32_t old = cycles->target_id;
    Set(cycles, {"value=2000"});
    EXPECT_FALSE(cycles->installed);
    EXPECT_FALSE(Placed(old));
    gSets.clear();
    EXPECT_EQ(bp_admin_install_breakpoints(admin), 0);
    // The instructions breakpoint never left the target, so it is not sent again. Requests follow
    // the order of the list, which makes gSets[1] the cycles one with its new value.
    ASSERT_EQ(gSets.size(), 2u);  // the code one and the changed one
    EXPECT_EQ(UInt32FVal(&gSets[1].u.Cycles.dvCycle), 2000u);
    // One withdrawn on its own leaves the target.
    old = instr->target_id;
    EXPECT_EQ(bp_breakpoint_withdraw(instr), 0);
    EXPECT_FALSE(Placed(old));
    EXPECT_EQ(bp_breakpoint_withdraw(instr), 0);  // not placed: nothing to do
}

int gClears, gWrites;
decltype(DigdiEntryTable.DiBreakpointClear) gSimClear;
decltype(DigdiEntryTable.DiMemoryWrite) gSimWrite;

// Counts the call and passes it on, so the simulator still does the work and a withdrawal behaves
// as it would without the counter.
DiReturnT CountingClear(DiUInt32T id)
{
    gClears++;
    return gSimClear(id);
}

DiReturnT CountingWrite(DiAddrT at, DiMemValueT *values, DiUInt32T count)
{
    gWrites++;
    return gSimWrite(at, values, count);
}

// The placed breakpoints the admin's list really holds.
int32_t PlacedInList(const bp_admin_t *a)
{
    int32_t n = 0;
    // Adds the flags themselves, which relies on `installed` being 0 or 1. The recount is
    // independent of admin->placed and so can catch that counter drifting.
    for (const bp_breakpoint_t *bp = a->breakpoints; bp; bp = bp->next)
        n += bp->installed;
    return n;
}

// Follows admin->placed through placing, placing again, single withdrawal, copying, removal and
// general withdrawal. The steps build on each other: each expected count starts from the one
// before it.
TEST_F(SimBpPlace, TheAdminsCountOfPlacedOnesFollowsEveryChange)
{
    bp_breakpoint_t *a = Add("code", {"addr=main"});
    bp_breakpoint_t *b = Add("code", {"addr=square"});
    std::string g = "addr=" + std::string(SbFAdr(Label("g_pt")));
    bp_breakpoint_t *d = Add("code", {"addr=fill_table"});
    bp_breakpoint_t *refused = Add("data", {g.c_str(), "size=0x1000001"});
    bp_breakpoint_t *cycles = Add("cycles", {"value=1000"});
    ASSERT_TRUE(a && b && d && refused && cycles);
    EXPECT_EQ(admin->placed, 0);
    EXPECT_EQ(bp_admin_install_breakpoints(admin), 1);
    EXPECT_FALSE(refused->installed);
    // The unary plus promotes the flags to int, so a failure prints them as numbers.
    EXPECT_TRUE(a->installed && b->installed && d->installed && cycles->installed)
        << +a->installed << +b->installed << +d->installed << +cycles->installed;
    EXPECT_EQ(admin->placed, 4);
    EXPECT_EQ(admin->placed, PlacedInList(admin));
    // Placing one already placed counts it once.
    EXPECT_EQ(bp_admin_install_breakpoints(admin), 0);
    // The second pass answers 0 because the refusal disabled the data breakpoint, which is
    // therefore not tried again. The four placed ones are not counted twice.
    EXPECT_EQ(admin->placed, 4);

    EXPECT_EQ(bp_breakpoint_withdraw(b), 0);
    EXPECT_EQ(admin->placed, 3);

    // A copy counts what it holds; the original keeps its own.
    bp_admin_t *copy = bp_admin_duplicate(admin, 0);
    ASSERT_NE(copy, nullptr);
    // Mode 0 copies the installed flags along with the breakpoints, so the copy reports the three
    // still placed: a, d and cycles. Mode 2, used below, gives a copy with none placed.
    EXPECT_EQ(copy->placed, 3);
    EXPECT_EQ(copy->placed, PlacedInList(copy));
    for (bp_breakpoint_t *c = copy->breakpoints; c; c = c->next)
        c->installed = 0;  // the originals own these placements
    EXPECT_EQ(bp_admin_destroy(copy), BP_OK);
    bp_admin_t *plain = bp_admin_duplicate(admin, 2);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->placed, 0);
    EXPECT_EQ(bp_admin_destroy(plain), BP_OK);
    EXPECT_EQ(admin->placed, 3);

    EXPECT_EQ(bp_admin_remove_breakpoint(admin, a), BP_OK);
    EXPECT_EQ(admin->placed, 2);
    // The one kept aside is counted again when it comes back.
    EXPECT_EQ(bp_admin_remove_all_but_one_breakpoint(admin, d), BP_OK);
    EXPECT_EQ(admin->placed, 1);
    EXPECT_EQ(admin->placed, PlacedInList(admin));

    // Only the code breakpoint d is left by now. A cycles breakpoint still in the list would
    // survive a general withdrawal and hold the count above 0.
    EXPECT_EQ(bp_admin_withdraw_breakpoints(admin), BP_OK);
    EXPECT_FALSE(d->installed);
    EXPECT_EQ(admin->placed, 0);

    // With none placed, a withdrawal asks nothing of the target.
    bp_breakpoint_t *idle = Add("code", {"addr=main"});
    ASSERT_NE(idle, nullptr);
    gClears = gWrites = 0;
    // The counting entries go in only now, so that the clears made by the earlier steps are not
    // counted.
    gSimClear = DigdiEntryTable.DiBreakpointClear;
    gSimWrite = DigdiEntryTable.DiMemoryWrite;
    DigdiEntryTable.DiBreakpointClear = CountingClear;
    DigdiEntryTable.DiMemoryWrite = CountingWrite;
    EXPECT_EQ(bp_admin_withdraw_breakpoints(admin), BP_OK);
    EXPECT_EQ(gClears, 0);
    EXPECT_EQ(gWrites, 0);
    // Placed again, it is taken out as before.
    ASSERT_EQ(bp_breakpoint_install(idle), 0);
    EXPECT_EQ(admin->placed, 1);
    EXPECT_EQ(bp_admin_withdraw_breakpoints(admin), BP_OK);
    EXPECT_EQ(gClears, 1);
    EXPECT_FALSE(idle->installed);
    EXPECT_EQ(admin->placed, 0);
    DigdiEntryTable.DiBreakpointClear = gSimClear;
    DigdiEntryTable.DiMemoryWrite = gSimWrite;
}

TEST_F(SimBpPlace, WithdrawingAtAnAddressTakesTheCoveringOnesOut)
{
    bp_breakpoint_t *a = Add("code", {"addr=square"});
    bp_breakpoint_t *notPlaced = Add("code", {"addr=main"});
    ASSERT_EQ(bp_breakpoint_install(a), 0);
    EXPECT_EQ(bp_admin_withdraw_breakpoints_at_address(admin, address_tFADRT(Body("square"))), 0);
    EXPECT_FALSE(a->installed);
    // A breakpoint that covers the address but is not placed still gives 0. The 8 below is the
    // answer where no breakpoint covers the address at all.
    EXPECT_EQ(bp_admin_withdraw_breakpoints_at_address(admin, address_tFADRT(Body("main"))), 0);
    EXPECT_FALSE(notPlaced->installed);
    EXPECT_EQ(bp_admin_withdraw_breakpoints_at_address(admin, address_tFADRT(Label("F_exit"))), 8);
}

TEST_F(SimBpPlace, TheNextInstallationRemovesASpentTemporaryOneFirst)
{
    bp_breakpoint_t *temp = bp_qpk_add_temporary_breakpoint_at_ADRT(admin, Body("square"));
    bp_breakpoint_t *counted = Add("code", {"addr=fill_table"});
    ASSERT_TRUE(temp && counted);
    // The number is kept because the breakpoint is removed during the test, after which `temp`
    // must not be followed; looking the number up shows that it is gone.
    uint32_t number = temp->number;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(bp_admin_get_current_breakpoint(admin), counted);
    // The hit took the count from 1 to 0. The next Run installs again and reloads it, which is why
    // it reads 1 after the second stop.
    EXPECT_EQ(counted->curr_count, 0);
    EXPECT_EQ(Run(), 0);
    // The stop decoding removes a fired temporary one at once.
    EXPECT_EQ(bp_admin_get_breakpoint_by_number(admin, number), nullptr);
    EXPECT_EQ(counted->curr_count, 1);  // reloaded by the installation

    // One made current by hand is removed by the installation's clear.
    temp = bp_qpk_add_temporary_breakpoint_at_ADRT(admin, Body("square"));
    ASSERT_EQ(bp_breakpoint_install(temp), 0);
    // The lookup goes by the id of a placed breakpoint, so the installation has to come before
    // this call.
    ASSERT_EQ(bp_admin_set_current_breakpoint_by_target_id(admin, temp->target_id), 0);
    number = temp->number;
    bptest::events.clear();
    EXPECT_EQ(bp_admin_install_breakpoints(admin), 0);
    EXPECT_EQ(bp_admin_get_breakpoint_by_number(admin, number), nullptr);
    // The removal is the first event of the installation, and the admin no longer points at the
    // removed breakpoint as its current one.
    EXPECT_EQ(bptest::events.front(), "CBL_BP_REMOVE " + std::to_string(number));
    EXPECT_EQ(bp_admin_get_current_breakpoint(admin), nullptr);
}

TEST_F(SimBpPlace, AStopIdOfNoPlacedBreakpointMakesNoneCurrent)
{
    bp_breakpoint_t *bp = Add("code", {"addr=main"});
    ASSERT_EQ(bp_admin_install_breakpoints(admin), 0);
    // The result is 8 for an id that no placed breakpoint has. The failed lookup leaves no trace:
    // no current breakpoint, no stop reported and no hit counted.
    EXPECT_EQ(bp_admin_set_current_breakpoint_by_target_id(admin, bp->target_id + 100), 8);
    EXPECT_EQ(bp_admin_get_current_breakpoint(admin), nullptr);
    EXPECT_EQ(bp_admin_stopped_at_breakpoint(admin), 0);
    EXPECT_EQ(bp->hit_count, 0);
    // A withdrawn one is not found by its old id, nor by its address.
    uint32_t id = bp->target_id;
    ASSERT_EQ(bp_breakpoint_withdraw(bp), 0);
    EXPECT_EQ(bp_admin_set_current_breakpoint_by_target_id(admin, id), 8);
    EXPECT_EQ(bp_admin_set_current_breakpoint_by_address_t(admin, address_tFADRT(Body("main"))), 8);
    // A null admin is told apart from a failed search: 5 instead of 8.
    EXPECT_EQ(bp_admin_set_current_breakpoint_by_target_id(nullptr, id), 5);
}

}  // namespace

#endif
