// Program switches: the lookups and the mapping of switches to settings.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cmd/switch.h"
#include "instrument/gdi.h"
#include "cmd/startup/startup_testing.h"
#include "support/res.h"
#include "symbols/symsrc.h"

namespace {

using Settings = std::map<std::string, std::string>;

// The argument list does not own its words, so rows are written in place with string literals,
// which outlive the loop that reads them.
struct SwitchCase {
    std::initializer_list<const char *> args;
    Settings before; // stored before the mapping
    // Only the names listed here are compared; a row says nothing of other settings the mapping
    // may change.
    Settings want;   // read after it ("" = empty or missing)
    // Left out of most rows, which makes each of them also check that the mapping prints nothing.
    std::string err = ""; // written to standard error
};

struct Switches : ::testing::Test {
    void SetUp() override { ResetStartupState(); }
};

void Map(std::initializer_list<const char *> words) {
    Args args(words);
    MapSwitchesToSettings(args.argc(), args.argv());
}

TEST_F(Switches, MappingTable) {
    // Some rows, traced: the words of both -sd occurrences are joined in order behind ".", giving
    // ". src inc lib", while a stored "/a" takes the place of that "." and gives "/a b". The isa
    // numbers are read as hexadecimal and stored as decimal: 300 becomes 768, d0000 becomes
    // 851968. A bare "isa" empties the stored port, but a bare "RS232" keeps the stored port and
    // baud rate. "can,500" fills in COM1: and 19200 only where nothing is stored. An unknown link
    // type leaves the old type alone.
    const SwitchCase rows[] = {
        {{"qpk", "prog.abs", "-sd", "src", "-sd", "inc", "lib"}, {},
         {{"qpkstartup_source_dirs", ". src inc lib"}, {"load_application_file", "prog.abs"},
          {"#autostart_once", "TRUE"}}},
        {{"qpk", "-sd", "b"}, {{"qpkstartup_source_dirs", "/a"}}, {{"qpkstartup_source_dirs", "/a b"}}},
        {{"qpk", "+x", "-a", "7"}, {},
         {{"load_application_file", ""}, {"#autostart_once", ""}, {"init_assert_max", "7"}}},
        {{"qpk", "-p", "a.cmd", "-P", "b.cmd"}, {},
         {{"qpkpback_file", "b.cmd"}, {"qpkpback_continuous", "FALSE"}, {"qpkpback_autostart", "TRUE"}}},
        {{"qpk", "-D", "tcp,host1,4000"}, {},
         {{"em_comm_dlinktype", "tcpip"}, {"em_comm_tcphost", "host1"}, {"em_comm_tcpport", "4000"}}},
        {{"qpk", "-D", "RS232"}, {{"em_comm_ioport", "/dev/ttyS1"}, {"em_comm_baud", "9600"}},
         {{"em_comm_dlinktype", "serial"}, {"em_comm_ioport", "/dev/ttyS1"}, {"em_comm_baud", "9600"}}},
        {{"qpk", "-D", "rs232,/dev/ttyS0,38400"}, {},
         {{"em_comm_dlinktype", "serial"}, {"em_comm_ioport", "/dev/ttyS0"}, {"em_comm_baud", "38400"}}},
        {{"qpk", "-D", "isa,300,d0000"}, {},
         {{"em_comm_dlinktype", "isa_bus"}, {"em_comm_ioport", "768"}, {"em_comm_membase", "851968"}}},
        {{"qpk", "-D", "isa"}, {{"em_comm_ioport", "1"}},
         {{"em_comm_dlinktype", "isa_bus"}, {"em_comm_ioport", ""}, {"em_comm_membase", ""}}},
        {{"qpk", "-D", "can,500"}, {},
         {{"em_comm_dlinktype", "can_bus"}, {"em_comm_can_baud", "500"}, {"em_comm_can_targ_id", ""},
          {"em_comm_ioport", "COM1:"}, {"em_comm_baud", "19200"}}},
        {{"qpk", "-D", "can,500"}, {{"em_comm_ioport", "/dev/ttyS0"}},
         {{"em_comm_ioport", "/dev/ttyS0"}, {"em_comm_baud", "19200"}}},
        {{"qpk", "-D", "nosuch,1"}, {{"em_comm_dlinktype", "serial"}}, {{"em_comm_dlinktype", "serial"}}},
        {{"qpk", "-T"}, {},
         {{"emustartup_enter_xparen_mode", "TRUE"}, {"emupback_file", ""}, {"emupback_autostart", ""}}},
        {{"qpk", "-T", "emu.cmd"}, {},
         {{"emustartup_enter_xparen_mode", "TRUE"}, {"emupback_file", "emu.cmd"},
          {"emupback_autostart", "TRUE"}, {"emupback_continuous", "TRUE"}}},
        {{"qpk", "-r", "rec", "-R", "out", "-L", "raw"}, {},
         {{"record_file", "rec"}, {"record_autostart", "TRUE"}, {"cmdio_log_file", "out"},
          {"cmdio_log_autostart", "TRUE"}, {"rawio_log_file", "raw"}, {"rawio_log_autostart", "TRUE"}}},
        {{"qpk", "-i", "-c", "64", "-s", "30", "-n", "0x10", "-E", "env", "-I", "5", "-S", "9600"}, {},
         {{"#autostart_dn_once", "TRUE"}, {"init_ctrace_max", "64"}, {"init_special_max", "30"},
          {"load_application_bias", "0x10"}, {"gdi_execution_environment", "env"},
          {"em_comm_timeout", "5"}, {"em_comm_baud", "9600"}}},
        {{"qpk", "-zz", "x", "-C", "56303"}, {}, {{"cpu_type", "56303"}}},
        {{"qpk", "--trace=on", "prog"}, {}, {{"load_application_file", ""}},
         "qpk: argument \"prog\" ignored: the program file must be the first argument\n"},
    };
    for (const SwitchCase &r : rows) {
        // SetUp runs once for the whole table, so each row needs its own reset; otherwise a
        // setting from one row would be read by the next.
        ResetStartupState();
        for (auto &[name, value] : r.before)
            SetRes(name.c_str(), value.c_str());
        std::string shown;
        for (const char *a : r.args)
            shown += std::string(a) + " ";
        // GoogleTest allows one capture of standard error at a time, so each capture has to be
        // fetched before the next begins. Only the mapping runs inside it.
        testing::internal::CaptureStderr();
        Map(r.args);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, r.err) << shown;
        // The expected value is a std::string, so this compares the text and not the pointers.
        for (auto &[name, value] : r.want)
            EXPECT_EQ(GetRes(name.c_str()), value) << shown << "-> " << name;
    }
}

// An argument that no switch takes and that is not the first is used by
// nothing: it is named on standard error, and the rest is mapped as ever.
TEST_F(Switches, ArgumentsNoSwitchTakesAreNamedOnStandardError) {
    const char *const kFirst = "the program file must be the first argument\n";
    // The unused words are listed in the order they stand on the command line. A switch that takes
    // one value leaves the next word over: in "-a 5 6 -a 7" the 6 is reported. Switches such as
    // -sd take several words, so nothing is left. A word after an unknown switch like -zz, or
    // after a lone "-", is not reported, but one after "--flag" or "+" is.
    struct Row {
        std::initializer_list<const char *> args;
        std::vector<std::string> unused;
    } rows[] = {
        {{"qpk", "-nw", "-E", "env", "demo.abs"}, {"demo.abs"}},
        {{"qpk", "-nw", "demo.abs"}, {"demo.abs"}},
        {{"qpk", "demo.abs", "-nw", "-E", "env"}, {}},
        {{"qpk", "+", "-i", "x.abs", "y.abs"}, {"x.abs", "y.abs"}},
        {{"qpk", "-a", "5", "6", "-a", "7"}, {"6"}},
        {{"qpk", "-sd", "a", "b", "-V", "c", "-em", "d", "e"}, {}},
        {{"qpk", "-T", "emu.cmd", "more"}, {"more"}},
        {{"qpk", "--flag", "x", "--name=value", "y"}, {"x", "y"}},
        {{"qpk", "-zz", "x", "-", "y"}, {}},
    };
    for (const Row &r : rows) {
        ResetStartupState();
        std::string shown, want;
        for (const char *a : r.args)
            shown += std::string(a) + " ";
        // One full line is expected for each unused word, so a row with two of them wants two
        // lines, and a row with none wants no output.
        for (const std::string &u : r.unused)
            want += "qpk: argument \"" + u + "\" ignored: " + kFirst;
        testing::internal::CaptureStderr();
        Map(r.args);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), want) << shown;
    }
    // The session goes on: the switches are mapped all the same.
    ResetStartupState();
    // This capture only keeps the notice about prog.abs out of the test log; its wording is
    // checked by the table above.
    testing::internal::CaptureStderr();
    Map({"qpk", "-a", "5", "prog.abs", "-C", "56303"});
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(GetRes("init_assert_max"), "5");
    EXPECT_STREQ(GetRes("cpu_type"), "56303");
    // prog.abs comes after "-a 5", so it is not taken as the program file even though no other
    // word claims that place.
    EXPECT_STREQ(GetRes("load_application_file"), "");
}

TEST_F(Switches, SourceDirectoriesAreInstalled) {
    Map({"qpk", "-sd", "src", "-sd", "inc", "lib"});
    // The four entries are ".", src, inc and lib.
    EXPECT_EQ(vidirMac, 4);
}

TEST_F(Switches, GlobalsFromPresence) {
    // A word after -USM is reduced to its first letter in lower case, so "Mixed" gives 'm';
    // without a word the value is 1, as below.
    Map({"qpk", "-bi", "-X", "-USM", "Mixed"});
    EXPECT_EQ(vfBreakOnIFetch, 1);
    EXPECT_EQ(vfOldAMC, 0);
    EXPECT_EQ(vfCommDebug, 1);
    EXPECT_EQ(vfUserstackmodel, 'm');
    EXPECT_STREQ(vsbDebugName, "qpk");
    // There is deliberately no reset before this second mapping: flags set to 1 by the first call
    // must fall back to 0 when their switch is absent. The directory is also cut from the program
    // name.
    Map({"/opt/bin/qpk", "-o", "-USM"});
    EXPECT_EQ(vfBreakOnIFetch, 0);
    EXPECT_EQ(vfOldAMC, 1);
    EXPECT_EQ(vfCommDebug, 0);
    EXPECT_EQ(vfUserstackmodel, 1);
    EXPECT_STREQ(vsbDebugName, "qpk");
}

TEST_F(Switches, ValueRequiredButMissing) {
    // The stored value must survive, which shows that a switch without its value leaves the
    // setting alone instead of emptying it.
    SetRes("init_assert_max", "55");
    testing::internal::CaptureStderr();
    Map({"qpk", "-c", "9", "-a"});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Command line switch -a ignored; value required\n");
    EXPECT_STREQ(GetRes("init_assert_max"), "55");
    EXPECT_STREQ(GetRes("init_ctrace_max"), "9");
}

TEST_F(Switches, LookupSubfieldsAcrossOccurrences) {
    // Subfields are numbered through all occurrences of a switch, and an occurrence without a word
    // still uses up a number. Here a is 1, b is 2, the bare -sd is 3 and c is 4; 5 is past the
    // end.
    Args a({"qpk", "-sd", "a", "b", "-x", "-sd", "-sd", "c", "-V"});
    EXPECT_STREQ(cmdstr(SW_SOURCE_DIR, 1, a.argc(), a.argv()), "a");
    EXPECT_STREQ(cmdstr(SW_SOURCE_DIR, 2, a.argc(), a.argv()), "b");
    testing::internal::CaptureStderr();
    EXPECT_EQ(cmdstr(SW_SOURCE_DIR, 3, a.argc(), a.argv()), nullptr); // "-sd" alone
    EXPECT_NE(testing::internal::GetCapturedStderr().find("-sd ignored"), std::string::npos);
    EXPECT_STREQ(cmdstr(SW_SOURCE_DIR, 4, a.argc(), a.argv()), "c");
    EXPECT_EQ(cmdstr(SW_SOURCE_DIR, 5, a.argc(), a.argv()), nullptr);
    // An empty string means the switch is present without a word; a null pointer means there is no
    // such subfield.
    EXPECT_STREQ(cmdstr(SW_VERSION, 1, a.argc(), a.argv()), ""); // may stand alone
    EXPECT_EQ(cmdsw(SW_VERSION, a.argc(), a.argv()), 1);
    EXPECT_EQ(cmdsw(SW_BREAK_IFETCH, a.argc(), a.argv()), 0);
    // The first argument is already a switch, so there is no program word; in the next list both
    // words before -x count.
    EXPECT_EQ(cmdstr(SW_PROGRAM, 1, a.argc(), a.argv()), nullptr);
    Args p({"qpk", "one", "two", "-x"});
    EXPECT_STREQ(cmdstr(SW_PROGRAM, 2, p.argc(), p.argv()), "two");
    EXPECT_EQ(cmdstr(SW_PROGRAM, 3, p.argc(), p.argv()), nullptr);
}

TEST_F(Switches, MisuseIsReported) {
    Args a({"qpk", "-bi"});
    struct Row {
        int n, k;
        const char *message;
    } rows[] = {
        {44, 1, "Internal Error (cmdstr): Command switch field 44 unknown\n"},
        {-1, 1, "Internal Error (cmdstr): Command switch field -1 unknown\n"},
        {SW_BREAK_IFETCH, 1, "Internal Error (cmdstr): Command switch field 4 never has a string\n"},
        {SW_ASSERT, 0, "Internal Error (cmdstr): Subfield 0 in command switch field 2 is <= 0\n"},
        {SW_ASSERT, 2, "Internal Error (cmdstr): Command switch field 2 only takes 1 string\n"},
    };
    for (const Row &r : rows) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(cmdstr(r.n, r.k, a.argc(), a.argv()), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.message);
    }
    testing::internal::CaptureStderr();
    // The result is 0, the same as for a switch that is absent; only the message tells the two
    // cases apart.
    EXPECT_EQ(cmdsw(44, a.argc(), a.argv()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Internal Error (cmdstr): Command switch field 44 unknown for this program\n");
}

TEST_F(Switches, UnreadableTargetConfigurationIsNoted) {
    ScratchDir dir;
    // A file that cannot be read must leave settings made earlier as they were.
    SetRes("em_comm_baud", "1200");
    testing::internal::CaptureStderr();
    Map({"qpk", "-tcfg", "nosuch.tcfg"});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Cannot read target config file \"nosuch.tcfg\""), std::string::npos) << err;
    EXPECT_STREQ(GetRes("em_comm_baud"), "1200");
}

TEST_F(Switches, TargetConfigurationBesideTheProgramFromAnyDirectory) {
    ScratchDir dir; // a working directory without the file and no "../etc"
    testing::internal::CaptureStderr();
    Map({"qpk", "-tcfg", "sim56300.tcfg"});
    std::string err = testing::internal::GetCapturedStderr();
    // Only the absence of this one complaint is required; other text on standard error does not
    // fail the test, but is shown if it does.
    EXPECT_EQ(err.find("Cannot read target config file"), std::string::npos) << err;
    // The setting holds the full path of the file that was found, not the bare name given on the
    // command line.
    EXPECT_EQ(std::string(GetRes("qpkstartup_target_cfg")), BuildDir() + "/sim56300.tcfg");
}

} // namespace
