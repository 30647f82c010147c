// The windowless start-up's target check and debugger playback, and the CPU
// types offered to the configuration dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cmd/nw.h"
#include "cmd/resdep.h"
#include "cmd/shell_hooks.h"
#include "cpu/cpu.h"
#include "exec/process.h"
#include "target/di.h"
#include "support/res.h"
#include "target/target.h"
#include "tests/cmd/term2/fake/term2_fakes.h"

namespace {

class NwStages : public ::testing::Test {
  protected:
    void SetUp() override {
        term2::Reset();
        DeleteAllRes();
        DeleteAllVolatileTargetConfigRes();
        savedV = v;
        // A blank process record offers no features, so each test switches on just those it needs.
        record = PRR{};
        v = &record;
    }
    void TearDown() override {
        // The record is a member of the fixture, so v must stop pointing at it before the fixture
        // is destroyed.
        v = savedV;
        DeleteAllVolatileTargetConfigRes();
        DeleteAllRes();
    }
    PRR *savedV = nullptr;
    PRR record;
};

struct PlaybackCase {
    // Null leaves the setting unset, while "" sets it to an empty text; for the file name both
    // lead to the message box.
    const char *autostart, *continuous, *file;
    std::vector<std::string> lines, boxes;
};

TEST_F(NwStages, DebuggerPlaybackRunsOneLineAsTheSettingsSay) {
    // The continuous setting selects the command: TRUE gives "<" and FALSE gives "<<". Without
    // autostart nothing runs, and a missing file name is not complained about either.
    const PlaybackCase cases[] = {
        {"TRUE", "TRUE", "start.cmd", {"<start.cmd"}, {}},
        {"TRUE", "FALSE", "start.cmd", {"<<start.cmd"}, {}},
        {"FALSE", "TRUE", "start.cmd", {}, {}},
        {nullptr, nullptr, nullptr, {}, {}},
        {"TRUE", "TRUE", "",
         {},
         {"Cannot playback Quorvex commands because there is no playback filename"}},
        {"TRUE", "TRUE", nullptr,
         {},
         {"Cannot playback Quorvex commands because there is no playback filename"}},
    };
    for (const PlaybackCase &c : cases) {
        term2::Reset();
        // Null fields set nothing, so without this a value from the previous case would still
        // count.
        DeleteAllRes();
        if (c.autostart)
            SetRes("qpkpback_autostart", c.autostart);
        if (c.continuous)
            SetRes("qpkpback_continuous", c.continuous);
        if (c.file)
            SetRes("qpkpback_file", c.file);
        nw_debugger_playback();
        EXPECT_EQ(term2::lines, c.lines) << (c.file ? c.file : "(none)");
        EXPECT_EQ(term2::boxes, c.boxes) << (c.file ? c.file : "(none)");
    }
}

// The playback hook's calls, as "<name>" or "<<name>".
std::vector<std::string> vPlayed;

TEST_F(NwStages, AFileNameTheCommandLineCannotCarryIsHandedToThePlaybackAsItIs) {
    WindowHooks saved = window_hooks;
    // The lambda captures nothing and therefore records into vPlayed at namespace scope.
    window_hooks.XXPlayback = [](int, const char *name, int continuous) {
        vPlayed.push_back((continuous ? "<" : "<<") + std::string(name));
    };
    // A blank inside the name still goes through the command line. A ";" or "}" in it, or a blank
    // at either end, sends the name to the hook instead, and no command line is run.
    struct Case {
        const char *file, *continuous;
        std::vector<std::string> lines, played;
    } cases[] = {
        {"my cmds.cmd", "TRUE", {"<my cmds.cmd"}, {}},
        {"a;b.cmd", "TRUE", {}, {"<a;b.cmd"}},
        {"a}b.cmd", "FALSE", {}, {"<<a}b.cmd"}},
        {" lead.cmd", "TRUE", {}, {"< lead.cmd"}},
        {"trail.cmd ", "FALSE", {}, {"<<trail.cmd "}},
    };
    for (const Case &c : cases) {
        term2::Reset();
        vPlayed.clear();
        SetRes("qpkpback_autostart", "TRUE");
        SetRes("qpkpback_continuous", c.continuous);
        SetRes("qpkpback_file", c.file);
        nw_debugger_playback();
        EXPECT_EQ(term2::lines, c.lines) << c.file;
        EXPECT_EQ(vPlayed, c.played) << c.file;
    }
    // The hook table is global, so the real entries go back for the tests that follow.
    window_hooks = saved;
}

TEST_F(NwStages, CoverageAndProfilingAreSwitchedOnWhenTheInstrumentOffersThem) {
    struct Case {
        bool coverage, profiling;  // offered by the instrument
        std::vector<std::string> lines;
    } cases[] = {
        {true, true, {"ce", "pe"}},
        {false, true, {"pe"}},
        {false, false, {}},
    };
    for (const Case &c : cases) {
        term2::Reset();
        record.features.fCoverage = c.coverage;
        record.features.fProfiling = c.profiling;
        // Both settings ask for their feature in each case, so only what the instrument offers
        // decides which commands appear; "ce" comes before "pe".
        SetRes("coverage_is_on", "TRUE");
        SetRes("profiling_is_on", "TRUE");
        nw_autostart();
        EXPECT_EQ(term2::lines, c.lines) << c.coverage << c.profiling;
    }
}

TEST_F(NwStages, ToolBoxMacroBodiesKeepTheirDoubleQuotes) {
    SetRes("R_TBOX_01", "greet");
    SetRes("tbox_01_macro", "echo \"hi\"");
    nw_autostart();
    // The body is wrapped in quotes for the set command, so its own quotes need a backslash: echo
    // "hi" is sent as "echo \"hi\"".
    EXPECT_EQ(term2::lines, std::vector<std::string>{"set greet \"echo \\\"hi\\\"\""});
}

TEST_F(NwStages, MacroFileLinesTooLongAreSkippedNotRunCut) {
    std::string file = testing::TempDir() + "nw_stages_macros.txt";
    // 1024 characters is the longest line that is run; one more and it is dropped whole.
    for (size_t length : {1024u, 1025u}) {
        term2::Reset();
        // "set long " takes 9 characters, so length - 9 letters bring the line to exactly the
        // wanted length.
        std::string body = "set long " + std::string(length - 9, 'x');
        // The temporary stream closes at the end of the statement, so the file is complete before
        // nw_autostart reads it.
        std::ofstream(file) << "set a 1\n" << body << "\nset c 3\n";
        SetRes("macro_autoload", "TRUE");
        SetRes("macro_file", file.c_str());
        nw_autostart();
        std::vector<std::string> want{"set a 1"};
        if (length <= 1024)
            want.push_back(body);
        // The line after the long one must run in both cases, and no rest of the long line may
        // turn up as a command of its own.
        want.push_back("set c 3");
        EXPECT_EQ(term2::lines, want) << length << " characters";
    }
    std::remove(file.c_str());
}

struct CpuCase {
    const char *offered;  // the configuration's list; null: none
    const char *chosen;   // null: not set
    bool asks;
};

TEST_F(NwStages, TheCpuTypeMustBeOneTheConfigurationOffers) {
    // No list, or an empty one, accepts the chosen type. Otherwise the type must equal one entry
    // of the list, which is split at blanks and tabs: case counts, and DSP563011 does not match
    // DSP56301 although it starts with it. With a list but no choice the box appears.
    const CpuCase cases[] = {
        {nullptr, "DSP56301", false},
        {"", "DSP56301", false},
        {"DSP56303 \tDSP56301", "DSP56301", false},
        {"DSP56303 DSP56309", "DSP56301", true},
        {"DSP56301", "dsp56301", true},
        {"DSP563011", "DSP56301", true},
        {"DSP56301", nullptr, true},
    };
    for (const CpuCase &c : cases) {
        term2::Reset();
        DeleteAllVolatileTargetConfigRes();
        // A case without a choice must find the setting absent, not left from the case before.
        DeleteRes("cpu_type");
        if (c.offered)
            SetVolatileTargetConfigRes("cpu_type", c.offered);
        if (c.chosen)
            SetRes("cpu_type", c.chosen);
        nw_check_target();
        std::vector<std::string> expected;
        if (c.asks)
            expected.push_back("Please specify the CPU Type");
        EXPECT_EQ(term2::boxes, expected) << (c.offered ? c.offered : "(none)") << " / "
                                          << (c.chosen ? c.chosen : "(none)");
    }
}

struct EnvCase {
    // Copied to the feature bit that says whether the instrument has execution environments at
    // all; when it is false no choice is asked for.
    bool announced;
    const char *chosen;
    int result;
    std::vector<const char *> envs;
    std::vector<std::string> boxes;
};

TEST_F(NwStages, TheExecutionEnvironmentMustBeOneTheInstrumentOffers) {
    const std::string ask = "Please specify the Execution Environment";
    const std::string failed = "Getting the supported Execution Environments from the target failed -> ignored";
    // The choice must match an entry exactly, so "Sim" is not "sim". An empty list accepts the
    // choice, and a failed query is reported but does not ask for another one.
    const EnvCase cases[] = {
        {false, nullptr, DI_OK, {"sim"}, {}},
        {true, nullptr, DI_OK, {"sim"}, {ask}},
        {true, "sim", DI_OK, {"board", "sim"}, {}},
        {true, "Sim", DI_OK, {"board", "sim"}, {ask}},
        {true, "sim", DI_OK, {}, {}},
        {true, "sim", DI_ERR_COMMUNICATION, {}, {failed}},
    };
    for (const EnvCase &c : cases) {
        term2::Reset();
        record.features.fExecEnvironments = c.announced;
        DeleteRes("gdi_execution_environment");
        if (c.chosen)
            SetRes("gdi_execution_environment", c.chosen);
        // Set after Reset, which would put the answer back to DI_OK and empty the list.
        term2::envResult = c.result;
        term2::envs = c.envs;
        nw_check_target();
        EXPECT_EQ(term2::boxes, c.boxes) << (c.chosen ? c.chosen : "(none)");
    }
}

TEST_F(NwStages, WithoutAProcessRecordAnyEnvironmentIsAccepted) {
    // With no record there are no feature bits to consult; TearDown restores the saved pointer.
    v = nullptr;
    nw_check_target();
    EXPECT_TRUE(term2::boxes.empty());
}

TEST_F(NwStages, AnUnacceptableCpuIsNamedWithoutAskingForTheEnvironment) {
    SetVolatileTargetConfigRes("cpu_type", "DSP56303");
    SetRes("cpu_type", "DSP56301");
    // Environments are announced and none is chosen, yet the comparison allows just the one box
    // about the CPU.
    record.features.fExecEnvironments = 1;
    nw_check_target();
    EXPECT_EQ(term2::boxes, std::vector<std::string>{"Please specify the CPU Type"});
}

std::vector<std::string> Texts(SLIST list) {
    std::vector<std::string> out;
    for (SLIST_ELT e = xvt_slist_get_first(list); e; e = xvt_slist_get_next(list, e))
        out.push_back(xvt_slist_get(list, e, nullptr));
    return out;
}

TEST(CoreCpuTypes, AreListedSortedWhateverTheTableOrder) {
    static const char *const table[] = {"DSP56309", "DSP56301", "DSP56321", "DSP56303", nullptr};
    const char *const *saved = vrgCpuName;
    vrgCpuName = table;
    SLIST list = CoreCpuTypesSlist();
    // The name table is put back before the ASSERT, which leaves the test when it fails and would
    // skip a later restore.
    vrgCpuName = saved;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"DSP56301", "DSP56303", "DSP56309", "DSP56321"}));
    // The caller owns the returned list and has to destroy it.
    xvt_slist_destroy(list);
}

TEST(CoreCpuTypes, NoneWithoutANameTable) {
    const char *const *saved = vrgCpuName;
    vrgCpuName = nullptr;
    // A missing table gives a null list, not an empty one. EXPECT lets the test go on to the
    // restore below even when it fails.
    EXPECT_EQ(CoreCpuTypesSlist(), nullptr);
    vrgCpuName = saved;
}

}  // namespace
