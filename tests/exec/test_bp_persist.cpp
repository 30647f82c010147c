// The user's breakpoints kept as settings: a round trip through "qpk.ini"
// into a fresh store and admin, the keys, rewriting a stored group, source
// positions re-anchored to their function in a rebuilt program, and stored
// settings that do not make sense.
#include <strings.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cmd/display/display.h"
#include "cpu/cpu.h"
#include "exec/bp_qpk.h"
#include "exec/bp_res.h"
#include "exec/process.h"
#include "value/se.h"
#include "platform/xvt/xvt_fsys.h"
#include "support/error.h"
#include "support/res.h"
#include "support/resfile.h"
#include "symbols/symbols.h"
#include "tests/exec/test_bp.h"
#include "tests/testing/demo.h"
#include "tests/testing/scratch.h"

namespace {

// Breakpoints are saved from one admin into the settings store and loaded into another, and the
// tests compare listings, options and single keys. Between the two steps a test may send the store
// through its file, edit keys by hand or load a rebuilt program. The path here goes into
// load_application_file and forms the front of the keys that Key() builds, so the two must agree
// while Key() is in use. Fresh() has to come between a save and a load, or the old breakpoints
// would still be in the admin.
const char *const kApp = "/home/dsp/demo.abs";

struct BpPersist : BpTest {
    TestDir scratch;
    // Tells TearDown whether the scratch directory was entered: a skip leaves SetUp earlier, and
    // TearDown still runs.
    bool entered = false;

    void SetUp() override
    {
        BpTest::SetUp();
        // The admin from BpTest is dropped because these tests use the one that bp_qpk_init_admin
        // puts on the process. Until Fresh() runs, admin must not be used; after a skip, TearDown
        // goes by bp_registry instead.
        bp_admin_destroy(admin);
        // A directory already set from outside is kept.
        if (!getenv("QPK_BUILD_DIR"))
            setenv("QPK_BUILD_DIR", DemoBuildDir().c_str(), 1);
        load_target_dependent_stuff(TDP56K_MODULE);
        if (!vrgPr)
            InitProcessTable(2);
        v = vrgPr[0];
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        scratch.enter("bpres");
        entered = true;
        // Recorded after entering the scratch directory, so that this one counts as the startup
        // directory.
        ASSERT_EQ(xvt_fsys_record_startup_dir(), 1);
        InitRes();
        // The store is emptied before the application path is set, since emptying it afterwards
        // would take the path out again.
        DeleteAllRes();
        SetRes("load_application_file", kApp);
        Fresh();
    }
    void TearDown() override
    {
        // The process lets go of its admin before BpTest::TearDown destroys it.
        if (v)
            v->bpAdmin = nullptr;
        BpTest::TearDown();
        ClearProcesses();
        unload_target_dependent_stuff();
        DeleteAllRes();
        if (entered)
            scratch.leave();
    }
    // A new admin for v, as a load gives it.
    void Fresh()
    {
        // The former admin is only detached here. It stays in the registry, and BpTest::TearDown
        // destroys it with the others.
        v->bpAdmin = nullptr;
        bp_qpk_init_admin(v);
        admin = v->bpAdmin;
        ASSERT_NE(admin, nullptr);
    }
    std::vector<std::string> Listing()
    {
        std::vector<std::string> lines;
        for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next)
            lines.push_back(Line(bp));
        return lines;
    }
    static std::string Res(const std::string &name)
    {
        // The marker tells a missing key from one stored with an empty value.
        return ResHasValue(name.c_str()) ? GetRes(name.c_str()) : "<none>";
    }
    static std::string Key(int index, const char *field)
    {
        // A negative index gives the key of the group itself, as in "&BRK&count"; index 0 gives
        // "&BRK0&type" and the like.
        return std::string(kApp) + "&BRK" + (index < 0 ? "" : std::to_string(index)) + "&" + field;
    }
    ADRT XAddress(const char *name)
    {
        SER se{};
        EXPECT_EQ(sym_search_global(v, name, &se), 1) << name;
        return se.adr;
    }
    std::string DataAddr(const char *name)
    {
        char text[64];
        // The address goes in as a number with its space prefix because the replaced evaluator
        // does not know symbol names.
        snprintf(text, sizeof text, "addr=_X:0x%x", OffsetFAdrt(XAddress(name)));
        return text;
    }
};

TEST_F(BpPersist, TheUsersBreakpointsComeBackThroughTheSettingsFile)
{
    bp_breakpoint_t *inner = Add("code", {"addr=demo.c#25", "name=inner", "count=3"});
    // Made at offset 0 of the program space and then moved to main, so the load has to bring back
    // the new address.
    bp_breakpoint_t *temp = bp_qpk_add_temporary_breakpoint_at_ADRT(admin, AdrtFMemSpaceOffset(1, 0));
    Set(temp, {"addr=main"});
    std::string g = DataAddr("g_pt");
    Add("data", {g.c_str(), "access_type=w"});
    Add("cycles", {"value=1000"});
    std::string seq = "value=" + std::to_string(inner->number) + ", " + std::to_string(temp->number);
    Add("sequence", {seq.c_str()});
    ASSERT_NE(bp_qpk_add_internal_breakpoint_at_ADRT(admin, AdrtFMemSpaceOffset(1, 0x104), "SIO"),
              nullptr);
    std::vector<std::string> before = Listing();
    before.pop_back();  // the internal one is not kept

    bp_res_save_to_resources(v);
    // The five are inner, temp, the data, the cycles and the sequence breakpoint. The internal one
    // is not counted, and so index 5 below has no key.
    EXPECT_EQ(Res(Key(-1, "count")), "5");
    EXPECT_EQ(Res(Key(0, "type")), "CODE");
    EXPECT_EQ(Res(Key(0, "addr")), "demo.c#25");
    EXPECT_EQ(Res(Key(0, "fname")), "demo.c");
    EXPECT_EQ(Res(Key(0, "pname")), "sum_squares");
    EXPECT_EQ(Res(Key(1, "temporary")), "TRUE");
    EXPECT_EQ(Res(Key(2, "fname")), "<none>");  // a data breakpoint keeps no file
    EXPECT_EQ(Res(Key(3, "t_value")), "<none>");
    EXPECT_EQ(Res(Key(5, "type")), "<none>");
    ASSERT_EQ(WriteRes(), 1);

    // With the store emptied first, what is found after ReadRes can only come from the file.
    DeleteAllRes();
    ASSERT_EQ(ReadRes(1), 1);
    EXPECT_EQ(Res(Key(0, "name")), "inner");
    Fresh();
    bp_res_load_from_resources(v);
    // The listing lines contain the numbers, so these have to come back as well as the options.
    EXPECT_EQ(Listing(), before);
}

TEST_F(BpPersist, ASequenceStillNamesItsBreakpointsWhenTheNumbersMove)
{
    bp_breakpoint_t *a = Add("code", {"addr=square"});
    bp_breakpoint_t *b = Add("code", {"addr=main"});
    std::string seq = "value=" + std::to_string(a->number) + ", " + std::to_string(b->number);
    Add("sequence", {seq.c_str()});
    bp_res_save_to_resources(v);

    Fresh();
    // The internal breakpoint takes number 0 in the new admin and pushes the loaded ones to 1 and
    // 2. The stored sequence "0, 1" therefore has to become "1, 2"; left as it was, it would name
    // the internal breakpoint and square.
    bp_qpk_add_internal_breakpoint_at_ADRT(admin, AdrtFMemSpaceOffset(1, 0x104), "SIO");
    bp_res_load_from_resources(v);
    bp_breakpoint_t *s = admin->breakpoints;
    while (s && s->type != BP_TYPE_SEQUENCE)
        s = s->next;
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->type_data.seq.state_count, 2u);
    bp_sequence_states_t *first = s->type_data.seq.states[0], *second = s->type_data.seq.states[1];
    ASSERT_EQ(first->count, 1);
    ASSERT_EQ(second->count, 1);
    // Checks the records the states point to, which the text alone would not show.
    EXPECT_EQ(Opt(first->breakpoints[0], "addr"), "square");
    EXPECT_EQ(Opt(second->breakpoints[0], "addr"), "main");
    EXPECT_EQ(Opt(s, "value"), "1, 2");
}

TEST_F(BpPersist, KeysTurnColonsIntoXAndASaveRewritesTheGroupWhole)
{
    SetRes("load_application_file", "C:/dsp/demo.abs");
    Add("code", {"addr=main"});
    bp_res_save_to_resources(v);
    EXPECT_EQ(Res("CX/dsp/demo.abs&BRK&count"), "1");
    EXPECT_EQ(Res("CX/dsp/demo.abs&BRK0&type"), "CODE");
    Fresh();
    bp_res_load_from_resources(v);
    ASSERT_NE(admin->breakpoints, nullptr);
    EXPECT_EQ(Opt(admin->breakpoints, "addr"), "main");

    SetRes("load_application_file", kApp);
    // With the one just loaded these make six; main is there more than once, and each copy is kept
    // as an entry of its own.
    for (const char *f : {"main", "square", "fill_table", "sum_squares", "main"}) {
        std::string a = std::string("addr=") + f;
        Add("code", {a.c_str(), "enabled=false"});
    }
    bp_res_save_to_resources(v);
    ASSERT_EQ(Res(Key(-1, "count")), "6");
    // The group shrinks from six entries to three. The save has to remove entries 3 to 5 as well
    // as the fields that the former CODE breakpoints left in the entries it reuses.
    bp_admin_remove_all_breakpoints(admin);
    for (int i = 0; i < 3; i++)
        Add("cycles", {"value=10"});
    bp_res_save_to_resources(v);
    EXPECT_EQ(Res(Key(-1, "count")), "3");
    for (int i = 3; i < 6; i++)
        for (const char *f : {"type", "addr", "t_addr", "enabled", "number"})
            EXPECT_EQ(Res(Key(i, f)), "<none>") << i << f;
    EXPECT_EQ(Res(Key(0, "type")), "CYCLES");
    EXPECT_EQ(Res(Key(0, "addr")), "<none>");  // not a field of the type
    // The other application's group is untouched.
    EXPECT_EQ(Res("CX/dsp/demo.abs&BRK&count"), "1");
}

TEST_F(BpPersist, StoredTextsThatMakeNoSenseLoadNothingOrAreSkipped)
{
    // Entry 0 has a type that does not exist and is skipped. Entry 1 loads although its type is in
    // small letters. Entry 2 has an address that does not resolve, so it loads but stays disabled.
    SetRes(Key(-1, "count").c_str(), "3");
    SetRes(Key(0, "type").c_str(), "watchpoint");
    SetRes(Key(0, "addr").c_str(), "main");
    SetRes(Key(1, "type").c_str(), "code");
    SetRes(Key(1, "addr").c_str(), "square");
    SetRes(Key(2, "type").c_str(), "DATA");
    SetRes(Key(2, "addr").c_str(), "no_such_thing");
    bp_res_load_from_resources(v);
    std::vector<std::string> got;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next)
        got.push_back(Opt(bp, "type") + " " + Opt(bp, "addr") + (bp->enabled ? " on" : " off"));
    EXPECT_EQ(got, (std::vector<std::string>{"CODE square on", "DATA no_such_thing off"}));

    // The three entries are still stored, so it is the count alone that keeps them from loading.
    for (const char *count : {"", "many", "-2", "0"}) {
        SCOPED_TRACE(count);
        Fresh();
        SetRes(Key(-1, "count").c_str(), count);
        bp_res_load_from_resources(v);
        EXPECT_EQ(admin->breakpoints, nullptr);
    }
    // A count far beyond what is stored walks no further than the store.
    Fresh();
    SetRes(Key(-1, "count").c_str(), "2000000000");
    bp_res_load_from_resources(v);
    // Two of the three stored entries load, as before; the one with the unknown type is skipped
    // again.
    EXPECT_EQ(Listing().size(), 2u);
}

TEST_F(BpPersist, AFieldTheStoreCannotHoldIsSkippedWithAWarning)
{
    // Set around the save only. The warning is then looked for in bptest::window, which the
    // replaced DspPrint fills.
    vfWindows = 1;
    bp_breakpoint_t *bp = Add("code", {"addr=main", "name=first"});
    bp->commands = strdup("print 1\nprint 2");  // as a dialog could set it
    Add("code", {"addr=square"});
    // An older value under the same key has to go as well, or the next load would bring back
    // commands the breakpoint no longer has.
    SetRes(Key(0, "commands").c_str(), "old");
    bp_res_save_to_resources(v);
    vfWindows = 0;
    EXPECT_NE(bptest::window.find("breakpoint 0"), std::string::npos) << bptest::window;
    EXPECT_NE(bptest::window.find("commands"), std::string::npos) << bptest::window;
    // Skipping one field costs neither the other fields of that breakpoint nor the breakpoint
    // after it.
    EXPECT_EQ(Res(Key(-1, "count")), "2");
    EXPECT_EQ(Res(Key(0, "name")), "first");
    EXPECT_EQ(Res(Key(0, "commands")), "<none>");
    EXPECT_EQ(Res(Key(1, "addr")), "square");
}

// demo.desc with every source line moved up by `by` (lines were taken out
// above the functions), built next to the demo's code.
std::string ShiftedDemo(int by, std::string &why)
{
    std::ifstream in(std::string(QPK_SOURCE_DIR) + "/examples/demo/demo.desc");
    std::stringstream desc;
    std::string line;
    while (std::getline(in, line)) {
        // "    line <n> @<label>"
        size_t at = line.find("line "), label = line.find(" @");
        // Only lines that begin with "line " behind their indent are changed; the word elsewhere
        // in a line does not count.
        if (at != std::string::npos && label != std::string::npos &&
            line.find_first_not_of(' ') == at) {
            int n = atoi(line.c_str() + at + 5);
            if (n > by)
                line = line.substr(0, at + 5) + std::to_string(n - by) + line.substr(label);
        }
        desc << line << "\n";
    }
    // The stream is a temporary and closes at the end of this statement, so the description is
    // complete on disk before the build reads it.
    std::ofstream("demo2.desc") << desc.str();
    std::filesystem::copy_file(DemoBuildDir() + "/demo.lod", "demo.lod",
                               std::filesystem::copy_options::overwrite_existing);
    std::string cmd = std::string(IEEE695W_TOOL) + " build demo2.desc demo2.abs > build.log 2>&1";
    if (system(cmd.c_str()) != 0) {
        why = "the shifted demo did not build";
        return "";
    }
    return std::filesystem::absolute("demo2.abs").string();
}

TEST_F(BpPersist, ASourcePositionMovesWithItsFunction)
{
    Add("code", {"addr=demo.c#45"});
    bp_res_save_to_resources(v);
    ASSERT_EQ(Res(Key(0, "pname")), "main");
    ASSERT_EQ(Res(Key(0, "pline")), "7");

    // Lines added above the function's end: it ends before the position.
    SetRes(Key(0, "pline").c_str(), "30");
    Fresh();
    bp_res_load_from_resources(v);
    ASSERT_NE(admin->breakpoints, nullptr);
    EXPECT_EQ(Opt(admin->breakpoints, "addr"), "demo.c#55");
    EXPECT_FALSE(admin->breakpoints->enabled);

    // main now begins five lines earlier.
    SetRes(Key(0, "pline").c_str(), "7");
    std::string why;
    std::string shifted = ShiftedDemo(5, why);
    ASSERT_FALSE(shifted.empty()) << why;
    free(v->sbProgram);
    v->sbProgram = strdup(shifted.c_str());
    // The process drops its pointer before the admin is destroyed, and both happen before the
    // symbols are replaced.
    v->bpAdmin = nullptr;
    bp_admin_destroy(admin);
    PrFreeSymbolTables(v);
    try {
        // An error while loading comes out as QpkUnwind, which the handler below turns into a test
        // failure.
        RecoveryPoint rp;
        PrLoadSymbols(v, PR_FORMAT_IEEE695);
    } catch (const QpkUnwind &) {
        FAIL() << "the shifted demo did not load";
    }
    Fresh();
    bp_res_load_from_resources(v);
    ASSERT_NE(admin->breakpoints, nullptr);
    // The first line of main is now 33, and 33 + 7 = 40.
    EXPECT_EQ(Opt(admin->breakpoints, "addr"), "demo.c#40");
    EXPECT_TRUE(admin->breakpoints->enabled);
    SymModule *demo = sym_search_module_by_name(v, "demo.c");
    // The address must come from the rebuilt program's symbols, not just the text from the new
    // line number.
    EXPECT_EQ(ADRTFDiAddrT(admin->breakpoints->type_data.code.start),
              sym_get_adrs_of_src_line_in_srcfile(v, demo, "demo.c", 40));
}

// A stored offset from the function's first line that does not fit a number,
// or that moves the line off the number range, is past the function's end.
TEST_F(BpPersist, AnOffsetOffTheNumberRangeIsPastTheFunctionsEnd)
{
    Add("code", {"addr=demo.c#45"});
    bp_res_save_to_resources(v);
    ASSERT_EQ(Res(Key(0, "pline")), "7");
    for (const char *pline : {"9223372036854775807", "99999999999999999999", "-9223372036854775808",
                              "-99999999999999999999", "2147483647", "-2147483648"}) {
        // Only the offset is replaced; the other keys stay as the save wrote them, so the function
        // is still found by name.
        SetRes(Key(0, "pline").c_str(), pline);
        Fresh();
        bp_res_load_from_resources(v);
        ASSERT_NE(admin->breakpoints, nullptr) << pline;
        EXPECT_EQ(Opt(admin->breakpoints, "addr"), "demo.c#55") << pline;
        EXPECT_FALSE(admin->breakpoints->enabled) << pline;
    }
}

}  // namespace
