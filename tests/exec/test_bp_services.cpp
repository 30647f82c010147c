// The debugger's breakpoint services: the admin options the
// "breakpoint_method" setting selects, the instrument's own breakpoints,
// the listing, source-line lookups, data breakpoints of the command language
// with their guard for locals, the reload after a load and the end of a
// session.
#include <algorithm>
#include <cstring>
#include <functional>

#include "cmd/display/display.h"
#include "cpu/cpu.h"
#include "exec/bp_res.h"
#include "gui/windows/windows.h"
#include "support/error.h"
#include "cpu/frame.h"
#include "tests/exec/test_bp_sim.h"

namespace {

// The options as given, in name order (the library records the general
// ones before those of the type).
std::vector<std::string> Specified(bp_breakpoint_t *bp)
{
    // The returned count bounds the loop and goes by address, together with the list, to the free
    // call. Each text is copied into a std::string before that, so the result outlives the
    // library's list.
    bp_optionslist_t list = nullptr;
    int32_t n = bp_breakpoint_get_specified_options(bp, &list, nullptr);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < n; i++)
        texts.push_back(list[i]);
    bp_optionslist_free(&list, &n);
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The setting is deleted after each test because resources outlast the fixture; otherwise the last
// value tried, "-1", would still be there for the next test that sets up an admin.
struct BpServices : BpTest {
    PRR prr{};
    void TearDown() override
    {
        prr.bpAdmin = nullptr;
        DeleteRes("breakpoint_method");
        BpTest::TearDown();
    }
};

TEST_F(BpServices, TheBreakpointMethodSettingChoosesTheDefaultMethod)
{
    // This admin is made without the setting being applied, so its two fields are the yardstick
    // for the values that select nothing. If the library's defaults change, those cases follow
    // without an edit here.
    bp_admin_t *fresh = bp_admin_create();
    struct Case {
        const char *setting;
        int type, only;
    };
    for (const Case &c : {Case{"0", 0, 1}, Case{"1", 1, 1}, Case{"2", 0, 0}, Case{"3", 1, 0},
                          Case{"5", 2, 0},
                          // neither set: what a new admin has
                          Case{"4", fresh->default_bp_type, fresh->default_bp_type_only},
                          Case{"7", fresh->default_bp_type, fresh->default_bp_type_only},
                          Case{"-1", fresh->default_bp_type, fresh->default_bp_type_only}}) {
        SCOPED_TRACE(c.setting);
        SetRes("breakpoint_method", c.setting);
        // The same prr is set up again on each pass, eight times here and once more below. The
        // registry count of 3 at the end therefore also shows that no replaced admin stays behind
        // in bp_registry.
        bp_qpk_init_admin(&prr);
        ASSERT_NE(prr.bpAdmin, nullptr);
        EXPECT_EQ(bp_admin_get_int_option(prr.bpAdmin, "DEFAULT_BP_TYPE"), c.type);
        EXPECT_EQ(bp_admin_get_bool_option(prr.bpAdmin, "DEFAULT_BP_TYPE_ONLY"), c.only);
    }
    // Every new breakpoint gets the source window's marker on its state
    // changes.
    bp_breakpoint_t *bp = bp_admin_va_add_breakpoint(prr.bpAdmin, "cycles", "value=1", nullptr);
    ASSERT_NE(bp, nullptr);
    // The list must hold exactly one cell: the function check shows that the marker callback is
    // there, and the null next that it was not registered twice.
    bp_callback_list_t *changes = bp_find_callback_list(bp->callbacks, CBL_BP_STATE_CHANGE);
    ASSERT_TRUE(changes && changes->cells);
    EXPECT_EQ(changes->cells->function, XXRefreshBpMarker);
    EXPECT_EQ(changes->cells->next, nullptr);
    // A second set-up replaces the admin; freeing clears the field.
    bp_qpk_init_admin(&prr);
    int admins = 0;
    for (bp_admin_t *a = bp_registry; a; a = a->next)
        admins++;
    // The registry is walked while prr's admin still exists. A set-up that added an admin without
    // removing the old one would give more than 3.
    EXPECT_EQ(admins, 3);  // the fixture's, the fresh one and prr's
    bp_qpk_free_admin(&prr);
    EXPECT_EQ(prr.bpAdmin, nullptr);
    // By now the field is null, so this call checks that freeing a record without an admin is
    // accepted.
    bp_qpk_free_admin(&prr);
}

// BpAddExternalBpToAdmin and BpRemoveExternalBpToAdmin take no admin argument, so the fixture
// makes its own record the current one, v, and hangs the test's admin on it. The base SetUp has to
// come first because admin is read straight after it. The old v is put back at the end, since
// record is a member and dies with the fixture.
struct BpExternal : BpTest {
    PRR record{};
    PRR *saved = nullptr;
    void SetUp() override
    {
        BpTest::SetUp();
        saved = v;
        record.bpAdmin = admin;
        v = &record;
    }
    void TearDown() override
    {
        v = saved;
        BpTest::TearDown();
    }
    // The kind is a plain number cast to the enum, which lets a test pass kinds the library does
    // not expect. The value 0x1234 is filled in for every kind, so a test can tell whether a kind
    // passes it on or drops it.
    static DiBreakpointT Data(uint32_t kind, uint32_t size)
    {
        DiBreakpointT bp{};
        bp.dbkKind = (DiBreakpointKindT)kind;
        bp.u.Data.daBp = DiAddrTFAdrt(AdrtFMemSpaceOffset(2, 0x20));
        bp.u.Data.dnSize = size;
        bp.u.Data.dnValue = ValFUInt32(0x1234);
        return bp;
    }
};

// The options depend on the kind: 2 gives access_type=r and drops the value, while 8 and 14 keep
// value=0x1234. A size of 1 is not listed, but 4 appears as size=0x4. A null or empty description
// leaves no option, and external=true appears for flag 0 but not for flag 1. Numbers come out in
// lower-case hex, so id 0x2A reads target_id=0x2a.
TEST_F(BpExternal, InstrumentBreakpointsEnterWithTheirKindsOptions)
{
    std::string x20 = SbFAdr(AdrtFMemSpaceOffset(2, 0x20));
    EXPECT_EQ(BpAddExternalBpToAdmin(0x2A, nullptr, Data(2, 1), 0), 1);
    ASSERT_NE(admin->breakpoints, nullptr);
    EXPECT_EQ(Specified(admin->breakpoints),
              (std::vector<std::string>{"access_type=r", "addr=" + x20, "external=true",
                                        "target_id=0x2a"}));

    struct Case {
        uint32_t kind, size;
        const char *description;
        uint8_t flag;
        std::vector<std::string> options;
    };
    for (const Case &c : {
             Case{8, 1, "", 0, {"addr=" + x20, "access_type=", "value=0x1234", "target_id=0x7",
                                "external=true"}},
             Case{14, 4, "watch", 1, {"addr=" + x20, "access_type=rw", "value=0x1234", "size=0x4",
                                      "description=watch", "target_id=0x7"}},
         }) {
        SCOPED_TRACE(c.kind);
        bp_admin_remove_all_breakpoints(admin);
        EXPECT_EQ(BpAddExternalBpToAdmin(7, c.description, Data(c.kind, c.size), c.flag), 1);
        ASSERT_NE(admin->breakpoints, nullptr);
        // Specified returns its texts sorted, so the expected ones are sorted too and the table
        // may list them in whatever order reads best.
        std::vector<std::string> want = c.options;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(Specified(admin->breakpoints), want);
    }

    bp_admin_remove_all_breakpoints(admin);
    // A code breakpoint fills the Code member of u instead of Data. Its hardware method must come
    // back as method=hardware, and the type is read separately through Opt because it is not among
    // the specified options.
    DiBreakpointT code{};
    code.dbkKind = DI_BP_CODE;
    code.u.Code.daBp = DiAddrTFAdrt(AdrtFMemSpaceOffset(1, 0x120));
    code.u.Code.dbmBpMethod = DI_BPM_HARDWARE;
    EXPECT_EQ(BpAddExternalBpToAdmin(9, "hw", code, 0), 1);
    ASSERT_NE(admin->breakpoints, nullptr);
    EXPECT_EQ(Specified(admin->breakpoints),
              (std::vector<std::string>{std::string("addr=") + SbFAdr(AdrtFMemSpaceOffset(1, 0x120)),
                                        "description=hw", "external=true", "method=hardware",
                                        "target_id=0x9"}));
    EXPECT_EQ(Opt(admin->breakpoints, "type"), "CODE");
}

TEST_F(BpExternal, UnknownKindsAreANoteAndRemovalGoesByIdAndExternal)
{
    for (uint32_t kind : {0u, 0x10u, 0xF0u}) {
        // Clearing the boxes for each kind lets the comparison demand exactly one message per
        // call. The kind is printed with at least two hex digits, so 0 reads 0x00.
        bptest::boxes.clear();
        EXPECT_EQ(BpAddExternalBpToAdmin(1, nullptr, Data(kind, 1), 0), 0);
        char want[64];
        snprintf(want, sizeof want, "GDI reports a bp of unexpected type 0x%02x", kind);
        EXPECT_EQ(bptest::boxes, std::vector<std::string>{want});
    }
    EXPECT_EQ(admin->breakpoints, nullptr);

    // Two breakpoints share id 5 and differ only in the external flag. Removing 99 matches nothing
    // and still returns 1; removing 5 must take the external one alone. What remains is the other
    // 5, then 6, in the order they were added.
    BpAddExternalBpToAdmin(5, nullptr, Data(4, 1), 0);
    BpAddExternalBpToAdmin(5, nullptr, Data(4, 1), 1);  // not external
    BpAddExternalBpToAdmin(6, nullptr, Data(4, 1), 0);
    EXPECT_EQ(BpRemoveExternalBpToAdmin(99), 1);
    EXPECT_EQ(BpRemoveExternalBpToAdmin(5), 1);
    std::vector<std::string> left;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next)
        left.push_back(Opt(bp, "target_id") + "/" + Opt(bp, "external"));
    // target ids read back only while placed
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(admin->breakpoints->target_id, 5u);
    EXPECT_FALSE(admin->breakpoints->external);
    EXPECT_EQ(admin->breakpoints->next->target_id, 6u);
}

TEST_F(BpExternal, TheListingPrintsEachLineOrSaysThereAreNone)
{
    bp_qpk_list_breakpoints(admin);
    EXPECT_EQ(bptest::printed, "No breakpoints set\n");
    // The captured output is emptied so that the next comparison sees the second listing alone.
    bptest::printed.clear();
    bp_breakpoint_t *a = Add("cycles", {"value=5"});
    bp_breakpoint_t *b = Add("instructions", {"value=7"});
    bp_qpk_list_breakpoints(admin);
    EXPECT_EQ(bptest::printed, Line(a) + "\n" + Line(b) + "\n");

    EXPECT_FALSE(bp_qpk_is_this_current(admin, "type=cycles"));
    // The current breakpoint is set by hand, with no target run. Since it is the cycles one, the
    // option text "type=cycles" matches and "type=instructions" does not.
    admin->current_valid = 1;
    admin->current = a;
    EXPECT_TRUE(bp_qpk_is_this_current(admin, "type=cycles"));
    EXPECT_FALSE(bp_qpk_is_this_current(admin, "type=instructions"));
}

#ifdef SIM_LIBRARY

using SimBpServices = SimBpTest;

// Builds an operand for BpFSetData that is a bare data address: a copy of the node at vseCnNht,
// given the type of vseDataAdr, the address as its value, a literal symbol type and no location
// kind. The register operand further down is made from such a value by changing the last two.
SER DataAddress(ADRT a)
{
    SER se = *vseCnNht;
    CopyTy(&se, vseDataAdr);
    SetValueAdrSe(&se, a);
    SetSymTypeSe(&se, stLiteral);
    SetLocKindSe(&se, lkNil);
    return se;
}

// Runs f under a recovery point and tells whether it ended in a QpkUnwind: "unwound" if so, an
// empty string if it returned normally. The message itself is not returned; tests look for it in
// the captured output. Other exceptions pass through.
std::string UErrorOf(const std::function<void()> &f)
{
    try {
        RecoveryPoint rp;
        f();
    } catch (const QpkUnwind &) {
        return "unwound";
    }
    return "";
}

TEST_F(SimBpServices, TwoBreakpointsOnALineTheEarlierIsFoundAndLinesReadBack)
{
    bp_breakpoint_t *first = Add("code", {"addr=demo.c#25"});
    Add("code", {"addr=demo.c#25", "enabled=false"});
    bp_breakpoint_t *other = Add("code", {"addr=main"});
    EXPECT_EQ(bp_qpk_breakpoint_at_source_line(nullptr, "demo.c", 25), first);
    EXPECT_EQ(bp_qpk_breakpoint_at_source_line(nullptr, "demo.c", 26), nullptr);
    EXPECT_EQ(bp_qpk_breakpoint_at_source_line(nullptr, "other.c", 25), nullptr);
    EXPECT_EQ(bp_qpk_breakpoint_at_source_line(nullptr, nullptr, 25), nullptr);
    SymModule *demo = sym_search_module_by_name(v, "demo.c");
    EXPECT_EQ(bp_qpk_breakpoint_at_source_line(demo, nullptr, 25), first);
    int32_t line = 0;
    EXPECT_EQ(bp_qpk_breakpoint_get_source_line(other, &line), 1);
    EXPECT_EQ(line, 38);
    // A cycles breakpoint has no place in the code, so the line lookup returns 0 and the address
    // is ADRT_NONE.
    bp_breakpoint_t *cycles = Add("cycles", {"value=3"});
    EXPECT_EQ(bp_qpk_breakpoint_get_source_line(cycles, &line), 0);
    EXPECT_EQ(bp_qpk_get_breakpoint_ADRT(cycles), ADRT_NONE);
}

TEST_F(SimBpServices, ADataBreakpointOnALocalIsGuardedAtTheReturnAddress)
{
    // The target has to stand inside sum_squares before its local i can be watched, because a
    // local has an address only while its function's frame exists.
    Add("code", {"addr=demo.c#25"});
    ASSERT_EQ(Run(), 0);
    // With the list emptied, whatever is found in it later was added by BpFSetData.
    bp_admin_remove_all_breakpoints(admin);
    SymProcedure *sum = sym_search_function_by_name(v, "sum_squares");
    SER i{};
    ASSERT_TRUE(sym_search_local(v, "i", sum, 0, &i));
    EXPECT_EQ(UErrorOf([&] { BpFSetData(&i, nullptr, 'w', nullptr); }), "");
    ASSERT_NE(admin->breakpoints, nullptr);
    // One call adds two breakpoints, the guard first and the data breakpoint after it. The guard's
    // number is kept in the data breakpoint's data_aux, which ties the two together.
    bp_breakpoint_t *guard = admin->breakpoints, *data = guard->next;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Opt(guard, "type"), "CODE");
    EXPECT_TRUE(guard->temporary);
    EXPECT_TRUE(guard->internal);
    EXPECT_EQ(Opt(guard, "commands"),
              "\"Warning: breakpoint for local variable(s) went out of scope\\n\";C");
    // The guard sits at the return address, which lies in the caller. That is why the function
    // found there is fill_table and not sum_squares.
    ADRT back = bp_qpk_get_breakpoint_ADRT(guard);
    EXPECT_EQ(sym_search_function_by_address(v, back), sym_search_function_by_name(v, "fill_table"));
    EXPECT_EQ(Opt(data, "type"), "DATA");
    EXPECT_EQ(data->type_data.data.data_aux, (int32_t)guard->number);
    EXPECT_EQ(Opt(data, "access_type"), "w");
}

TEST_F(SimBpServices, ALocalOfMainHasNoGuardAndErrorsAreTheUsers)
{
    Add("code", {"addr=demo.c#50"});
    ASSERT_EQ(Run(), 0);
    bp_admin_remove_all_breakpoints(admin);
    SymProcedure *main = sym_search_function_by_name(v, "main");
    SER l{};
    ASSERT_TRUE(sym_search_local(v, "l", main, 0, &l));
    EXPECT_EQ(UErrorOf([&] { BpFSetData(&l, nullptr, 'b', "print l"); }), "");
    ASSERT_NE(admin->breakpoints, nullptr);
    // For a local of main a single breakpoint is added, with no guard before it, and so no
    // data_aux option may appear among its options either.
    EXPECT_EQ(admin->breakpoints->next, nullptr);
    EXPECT_EQ(Opt(admin->breakpoints, "type"), "DATA");
    // Searching backwards from position 0 can match only at the start, so a result of 0 would mean
    // that the text begins with data_aux.
    for (const std::string &o : Specified(admin->breakpoints))
        EXPECT_NE(o.rfind("data_aux", 0), 0u) << o;
    EXPECT_EQ(Opt(admin->breakpoints, "commands"), "print l");
    EXPECT_EQ(Opt(admin->breakpoints, "access_type"), "rw");

    // A local of another function is not found in main.
    SER k{};
    ASSERT_TRUE(sym_search_local(v, "l", main, 0, &k));
    // The operand is a valid local of main in all but its name, so the name alone is the reason
    // for the refusal.
    k.name = "k";
    bptest::window.clear();
    vfWindows = 1;
    SER table = DataAddress(Label("g_table"));
    // Each operand breaks one rule only. This one has the table's offset plus 2, so it is not
    // below the first address, but it lies in memory space 3; the next stays in the table's space
    // and starts one word too low.
    SER y = DataAddress(AdrtFMemSpaceOffset(3, OffsetFAdrt(Label("g_table")) + 2));
    SER below = DataAddress(AdrtAddOffset(Label("g_table"), -1));
    SER reg = table;
    SetLocKindSe(&reg, lkRegister);
    SetSymTypeSe(&reg, stLocal);
    EXPECT_EQ(UErrorOf([&] { BpFSetData(&k, nullptr, 'w', nullptr); }), "unwound");
    EXPECT_EQ(UErrorOf([&] { BpFSetData(&reg, nullptr, 'w', nullptr); }), "unwound");
    EXPECT_EQ(UErrorOf([&] { BpFSetData(&table, &y, 'w', nullptr); }), "unwound");
    EXPECT_EQ(UErrorOf([&] { BpFSetData(&table, &below, 'w', nullptr); }), "unwound");
    vfWindows = 0;
    // The messages are gathered from the window, the printed text and the boxes, so the check
    // holds whichever of them a message went to.
    std::string said = bptest::window + bptest::printed;
    for (const std::string &b : bptest::boxes)
        said += b + "\n";
    for (const char *text : {"Symbol not in current function", "Wrong storage class for data breakpoint",
                             "Second address not in same memory space than first",
                             "Second address smaller than first"})
        EXPECT_NE(said.find(text), std::string::npos) << text << " in " << said;
    // After four refusals the list still holds just the breakpoint on l: a refused call must leave
    // nothing behind.
    EXPECT_EQ(admin->breakpoints->next, nullptr);
}

TEST_F(SimBpServices, ADataRangeIsWatchedToItsLastAddress)
{
    // The table is zeroed first so that the nonzero check on g_table[7] at the end proves a write
    // during this run.
    for (int k = 0; k < 8; k++)
        Poke(AdrtAddOffset(Label("g_table"), k), 0);
    SER first = DataAddress(Label("g_table")), last = DataAddress(AdrtAddOffset(Label("g_table"), 7));
    ASSERT_EQ(UErrorOf([&] { BpFSetData(&first, &last, 'w', nullptr); }), "");
    bp_breakpoint_t *bp = admin->breakpoints;
    ASSERT_NE(bp, nullptr);
    // Both ends belong to the range, so offsets 0 to 7 give a size of 7 - 0 + 1 = 8.
    EXPECT_EQ(bp->type_data.data.size, 8u);
    // Seven writes into the range, each a stop; the last is g_table[7]'s.
    for (int k = 0; k < 8; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(bp_admin_get_current_breakpoint(admin), bp);
    }
    EXPECT_NE(Word(AdrtAddOffset(Label("g_table"), 7)), 0u);
}

TEST_F(SimBpServices, AReloadDropsInternalOnesAndTheEndOfTheSessionRemovesAll)
{
    bp_breakpoint_t *profile = bp_qpk_add_internal_breakpoint_at_ADRT(admin, Body("square"), "profile");
    bp_breakpoint_t *user = Add("code", {"addr=main"});
    ASSERT_TRUE(profile && user);
    SetRes("load_application_file", "/home/dsp/demo.abs");
    // The breakpoints are saved while user is still in the list, and user is then removed. The one
    // at main found after the reload can therefore have come only from the saved resources, while
    // the internal one at square must be gone.
    bp_res_save_to_resources(v);
    bp_admin_remove_breakpoint(admin, user);
    ReloadBpAdmin(v);
    ASSERT_NE(admin->breakpoints, nullptr);
    EXPECT_EQ(admin->breakpoints->next, nullptr);
    EXPECT_EQ(Opt(admin->breakpoints, "addr"), "main");
    EXPECT_FALSE(admin->breakpoints->internal);

    ASSERT_EQ(bp_admin_install_breakpoints(admin), 0);
    // The id is read before FinishCpu empties the list. Clearing it on the instrument afterwards
    // has to fail, which shows that the breakpoint was taken out of the target as well as out of
    // the admin.
    uint32_t id = admin->breakpoints->target_id;
    FinishCpu();
    EXPECT_EQ(admin->breakpoints, nullptr);
    EXPECT_NE(gdi_DiBreakpointClear(id), DI_OK);  // withdrawn
    // Resources outlast the test, so the saved breakpoints, their count and the file name are
    // deleted to keep them out of later tests.
    bp_res_clear_resources("/home/dsp/demo.abs");
    DeleteRes("/home/dsp/demo.abs&BRK&count");
    DeleteRes("load_application_file");
}

#endif

}  // namespace
