// Core start-up: overrides, environment, defaults, option globals, the host
// start-up with its logs and language, and fatal start-up errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "cmd/cmd.h"
#include "cmd/defaults.h"
#include "cmd/startup.h"
#include "cpu/cpu.h"
#include "exec/process.h"
#include "exec/trace.h"
#include "expr/display.h"
#include "expr/parser.h"
#include "expr/special.h"
#include "expr/token.h"
#include "instrument/gdi.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_fsys.h"
#include "cmd/startup/startup_testing.h"
#include "support/path.h"
#include "support/res.h"
#include "support/resfile.h"
#include "cpu/glue.h"
#include "target/target.h"

namespace {

// Checks the settings store as start-up fills it and the state derived from it. Settings come from
// command-line overrides, switches and the settings file, get their defaults and limits in the
// store, and from there reach the display globals and the logs. The fixture empties the store and
// sets the program directory again before each test, but it does not reset the display, language
// or product globals. Log and reload calls end in the fakes, whose records the tests compare.
// Fatal errors run in a child process, so the test program itself survives them.
struct Startup : ::testing::Test {
    void SetUp() override { ResetStartupState(); }
};

// --- Overrides ------------------------------------------------------------------

TEST_F(Startup, OverridesBecomeTransientSettings) {
    // Only the first "=" splits name from value, so "--a=b=c" stores "b=c" under "a"; a name
    // without a value becomes "TRUE". The bare "--" and the single-dash "-x" store nothing.
    Args a({"qpk", "--trace=on", "--verbose", "--a=b=c", "--", "-x", "--x"});
    ApplyArgumentOverrides(a.argc(), a.argv());
    EXPECT_STREQ(GetRes("#trace"), "on");
    EXPECT_STREQ(GetRes("#verbose"), "TRUE");
    EXPECT_STREQ(GetRes("#a"), "b=c");
    EXPECT_STREQ(GetRes("#x"), "TRUE");
    EXPECT_FALSE(ResHasValue("#"));
    // The override lives only under its "#" name; the plain setting stays unset.
    EXPECT_FALSE(ResHasValue("trace"));
}

TEST_F(Startup, OverridesNeverReachTheSettingsFile) {
    ScratchDir dir;
    // Must follow the ScratchDir, which changes the working directory: the recorded directory is
    // where qpk.ini is read and written.
    xvt_fsys_record_startup_dir();
    dir.write("qpk.ini", "kept:1\n");
    Args a({"qpk", "--trace=on"});
    InitResources(a.argc(), a.argv(), nullptr);
    EXPECT_STREQ(GetRes("#trace"), "on");
    SetRes("changed", "2");
    ASSERT_EQ(WriteRes(), 1);
    std::ifstream in(dir.path + "/qpk.ini");
    std::stringstream text;
    text << in.rdbuf();
    // Finding "kept" shows that the file was opened and has content, so the missing "trace" below
    // means something.
    EXPECT_NE(text.str().find("kept"), std::string::npos);
    EXPECT_EQ(text.str().find("trace"), std::string::npos);
}

// --- Environment ---------------------------------------------------------------------

struct SavedEnv {
    std::string name;
    // Keeps an unset variable apart from an empty one, so that the destructor restores the right
    // state.
    bool had;
    // A copy, because a later setenv or unsetenv may invalidate the pointer from getenv.
    std::string value;
    // value is built from had, and members are initialised in the order of their declaration, so
    // had must stay declared before value.
    explicit SavedEnv(const char *n) : name(n), had(getenv(n) != nullptr), value(had ? getenv(n) : "") {}
    ~SavedEnv() {
        if (had)
            setenv(name.c_str(), value.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

TEST_F(Startup, EnvironmentOfTheToolkitAndTheLibraries) {
    // Declared before the rows are run, so both variables come back whichever way the test is
    // left.
    SavedEnv uid("UIDPATH"), lib("LD_LIBRARY_PATH");
    std::string program = BuildDir() + "/qpk";
    Args a({program.c_str()});
    const char *sys = "/lib:/usr/lib:/usr/dt/lib:/usr/openwin/lib:/usr/local/lib";
    struct Row {
        const char *uid;  // null: unset
        const char *lib;  // null: unset
        std::string wantUid, wantLib;
    } rows[] = {
        {"/mine/%U", "/opt/x", "/mine/%U", std::string("/opt/x:") + sys},
        {nullptr, nullptr, BuildDir() + "/%U", sys},
        // An empty value adds no empty component (the working directory).
        {nullptr, "", BuildDir() + "/%U", sys},
    };
    // A UIDPATH the user has set is kept as it is, while the user's library path stays in front
    // and the system list is appended: "/opt/x" becomes "/opt/x:/lib:...". Unset and empty library
    // paths both give the bare list.
    for (const Row &r : rows) {
        r.uid ? setenv("UIDPATH", r.uid, 1) : unsetenv("UIDPATH");
        r.lib ? setenv("LD_LIBRARY_PATH", r.lib, 1) : unsetenv("LD_LIBRARY_PATH");
        main_argv0 = program.c_str();
        InitEnv(a.argc(), a.argv());
        // The "?:" turns an unset variable into an empty string, since a std::string cannot be
        // compared with a null pointer.
        EXPECT_EQ(getenv("UIDPATH") ?: "", r.wantUid);
        EXPECT_EQ(getenv("LD_LIBRARY_PATH") ?: "", r.wantLib);
    }
    // Without names, relpath returns the program directory with its closing slash.
    EXPECT_EQ(std::string(relpath(nullptr, nullptr, nullptr)), BuildDir() + "/");
}

TEST_F(Startup, WorkingDirectoryFromSwitch) {
    // The destructor goes back by the full name of the previous directory, so it also undoes the
    // change into "sub".
    ScratchDir dir;
    std::filesystem::create_directory(dir.path + "/sub");
    std::string program = BuildDir() + "/qpk";
    main_argv0 = program.c_str();
    Args a({program.c_str(), "-G", "sub"});
    InitEnv(a.argc(), a.argv());
    EXPECT_EQ(std::filesystem::current_path().string(), dir.path + "/sub");
}

TEST_F(Startup, WorkingDirectoryThatCannotBeEnteredIsFatalWithItsReason) {
    ScratchDir dir;
    std::string program = BuildDir() + "/qpk";
    main_argv0 = program.c_str();
    Args a({program.c_str(), "-G", "nosuch"});
    // The pattern is matched against the child's standard error, and the child's exit leaves this
    // process and its working directory as they were.
    EXPECT_EXIT(InitEnv(a.argc(), a.argv()), ::testing::ExitedWithCode(1),
                "Cannot change directory to nosuch");
}

// --- Defaults ------------------------------------------------------------------------

TEST_F(Startup, DefaultsTable) {
    // Counts at or under a floor take the default, counts over a ceiling are lowered with a
    // message, and the rest stay: a history of 16 becomes 100 and 17 is kept, while 600000000
    // assertions become 536870904. A step mode of 3 falls back to 1. A colour needs a leading
    // number, so "12abc" is kept and "red" replaced. A stored empty text counts as set, as the
    // fss_log_error row shows.
    struct Row {
        const char *name;
        const char *stored; // null: unset
        const char *want;
        const char *message; // on stderr, "" for none
    } rows[] = {
        {"init_assert_max", "0", "100", ""},
        {"init_assert_max", "-5", "100", ""},
        {"init_assert_max", "600000000", "536870904", "number of assertions is too large - set to 536870904\n"},
        {"init_assert_max", "536870904", "536870904", ""},
        {"init_special_max", nullptr, "26", ""},
        {"init_special_max", "99999999", "56512726", "number of specials is too large - set to 56512726\n"},
        {"init_ctrace_max", "0", "32", ""},
        {"init_ctrace_max", "2000000000", "1073741808", "trace buffer size is too large - set to 1073741808\n"},
        {"init_history_max", "16", "100", ""},
        {"init_history_max", "17", "17", ""},
        {"init_trace_out_max", nullptr, "100", ""},
        {"srcwin_stepmode", "3", "1", ""},
        {"srcwin_stepmode", "2", "2", ""},
        {"bgnd_exec_update_interval", "0", "2", ""},
        {"desktop_fontsize", nullptr, "10", ""},
        {"desktop_color_exe_backgr", "12abc", "12abc", ""},
        {"desktop_color_exe_backgr", "red", "50331903", ""},
        {"coverage_color_rwx_fore", nullptr, "100598015", ""},
        {"desktop_options_save", "false", "false", ""},
        {"desktop_options_save", nullptr, "TRUE", ""},
        {"srcwin_autoswitch", nullptr, "TRUE", ""},
        {"rwe_0", nullptr, "-1", ""},
        {"fss_enabled", nullptr, "TRUE", ""},
        {"fss_log_all", nullptr, "FALSE", ""},
        {"fss_log_error", "", "", ""},
        {"terminal.Default.width", nullptr, "80", ""},
        {"terminal.Default.height", "0", "24", ""},
        {"terminal.Default.height", "30", "30", ""},
    };
    for (const Row &r : rows) {
        // The defaults are written into the store, so without this reset the next row would find
        // them as stored values.
        ResetStartupState();
        if (r.stored)
            SetRes(r.name, r.stored);
        // Only the call below is captured, and the whole text is compared, so an empty message in
        // a row demands silence.
        testing::internal::CaptureStderr();
        DefaultStartupSettings();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.message) << r.name << "=" << (r.stored ?: "(unset)");
        EXPECT_STREQ(GetRes(r.name), r.want) << r.name << "=" << (r.stored ?: "(unset)");
    }
}

TEST_F(Startup, EtcDirectoryBesideTheProgram) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.path + "/bin");
    std::string program = dir.path + "/bin/qpk";
    relpath(program.c_str(), nullptr, nullptr);
    DefaultStartupSettings();
    // Without an "etc" beside "bin" the setting falls back to the program directory, closing slash
    // included.
    EXPECT_EQ(std::string(GetRes("qpkstartup_etc_dir")), dir.path + "/bin/");
    std::filesystem::create_directories(dir.path + "/etc");
    // The setting already holds the fallback, so this call has to replace a stored value once
    // "etc" exists.
    ValidateEtcDirResource();
    EXPECT_EQ(std::string(GetRes("qpkstartup_etc_dir")), dir.path + "/etc");
}

// --- Option globals ------------------------------------------------------------

TEST_F(Startup, DisplaySettingsBecomeOptionGlobals) {
    SetRes("init_ctrace_max", "512");
    SetRes("srcwin_symbolic_asm", "TRUE");
    SetRes("srcwin_autoswitch", "FALSE");
    SetRes("srcwin_asm_pipeline", "true");
    // A negative limit is raised to 0.
    SetRes("srcwin_src_merge_limit", "-4");
    SetRes("srcwin_stepmode", "2");
    // The first letter picks the format: "xyz" gives hex just as "x" does, and "decimal" below
    // works like "d".
    SetRes("tdefault_int", "xyz");
    SetRes("tdefault_flt", "e");
    SetRes("tdefault_str", "TRUE");
    ApplyDisplaySettings();
    EXPECT_EQ(victMax, 512);
    EXPECT_EQ(vcaseMod, 0);
    EXPECT_EQ(o_symbols, 1);
    EXPECT_EQ(o_autosrc, 0);
    EXPECT_EQ(o_pipeline, 1);
    EXPECT_EQ(o_src_merge_limit, 0);
    EXPECT_EQ(StepType, 2);
    EXPECT_EQ(viIntDf, dfHex);
    EXPECT_EQ(viUintDf, dfHex);
    EXPECT_EQ(viFltDf, dfExponent);
    EXPECT_EQ(viCharDf, dfChar);
    EXPECT_EQ(vfNoShowASCII, 1);

    struct Row {
        const char *intDf, *fltDf, *charDf;
        int i, u, f, c;
    } rows[] = {
        {"o", "f", "d", dfOctal, dfOctal, dfFixed, dfDecimal},
        {"", "", "", dfDecimal, dfUnsigned, dfGeneral, dfChar},
        {"decimal", "g", "x", dfDecimal, dfUnsigned, dfGeneral, dfHex},
        {"x", "e", "u", dfHex, dfHex, dfExponent, dfUnsigned},
    };
    // The store is not reset between rows; each row overwrites the same three settings. One
    // integer setting drives two globals: "o" and "x" give both the same format, while "decimal"
    // or an empty text gives dfDecimal for signed and dfUnsigned for unsigned values.
    for (const Row &r : rows) {
        SetRes("tdefault_int", r.intDf);
        SetRes("tdefault_flt", r.fltDf);
        SetRes("tdefault_char", r.charDf);
        ApplyDisplaySettings();
        EXPECT_EQ(viIntDf, r.i) << r.intDf;
        EXPECT_EQ(viUintDf, r.u) << r.intDf;
        EXPECT_EQ(viFltDf, r.f) << r.fltDf;
        EXPECT_EQ(viCharDf, r.c) << r.charDf;
    }
}

TEST_F(Startup, StoredAddressFormatOnlyThroughTheRewriting) {
    // The rewriting leaves at most one conversion, and that one takes a long: in "p:%*d %d" the
    // star and the second conversion go and "l" is added, giving "p:%ld ". A text it cannot make
    // usable is refused whole. The two long rows have 20 characters and lose the last one, which
    // would leave an unfinished conversion at the end.
    struct Row {
        const char *stored;
        const char *want; // "" = the built-in format
    } rows[] = {
        {"%x", "%lx"},
        {"%lx", "%lx"},
        {"%s", "%lX"},
        {"%s%n", "%lX"},
        {"%08lX", "%08lX"},
        {"p:%*d %d", "p:%ld "},
        {"%123lx", ""},                    // width of three digits
        {"%.100lx", ""},                   // precision of three digits
        {"abcdefghijklmnopq%lx", ""},      // the cut leaves "%l"
        {"abcdefghijklmnopqr%%", ""},      // the cut leaves a lone "%"
        {"addr", "addr"},
    };
    for (const Row &r : rows) {
        SetRes("tdefault_adr", r.stored);
        // A marker that no row expects, so an empty result proves that the format was written and
        // not just left alone.
        strcpy(vsbFmt, "old");
        ApplyDisplaySettings();
        EXPECT_STREQ(vsbFmt, r.want) << r.stored;
        EXPECT_LT(strlen(vsbFmt), sizeof vsbFmt);
    }
}

TEST(ConvertAdrFormat, RewritesForOneAddress) {
    // changes counts single repairs. "%x" needs one, the added "l"; "%s" needs two, the "l" and
    // the replacement of its letter by the fallback 'X'. In "%*.*ld" each star counts, and in
    // "a%lxb%d%c" each conversion dropped after the first. "%%" is plain text and costs nothing.
    struct Row {
        const char *src;
        const char *dst;
        int changes;
    } rows[] = {
        {"%x", "%lx", 1},       {"%lx", "%lx", 0},       {"%s", "%lX", 2},
        {"%%%lu", "%%%lu", 0},  {"%-#8.4lo", "%-#8.4lo", 0}, {"%*.*ld", "%ld", 2},
        {"a%lxb%d%c", "a%lxb", 2}, {"", "", 0},          {"%", "%lX", 2},
    };
    for (const Row &r : rows) {
        char out[20];
        EXPECT_EQ(ConvertAdrFormat(r.src, out, sizeof out, 'X'), r.changes) << r.src;
        EXPECT_STREQ(out, r.dst) << r.src;
    }
    char small[6];
    // Five characters and the terminating zero fit. The cut counts as one change, although three
    // characters are lost.
    EXPECT_EQ(ConvertAdrFormat("abcdefgh", small, sizeof small, 'X'), 1);
    EXPECT_STREQ(small, "abcde"); // full: still terminated
}

// --- Host start-up -------------------------------------------------------------

TEST_F(Startup, AutostartLogsStartWithTheirFiles) {
    // The log of GDI calls is not faked and creates its file in the working directory, so the test
    // needs one of its own.
    ScratchDir dir;
    SetBoolRes("record_autostart", 1);
    SetRes("record_file", "rec.txt");
    SetBoolRes("record_force_flushing", 1);
    SetBoolRes("cmdio_log_autostart", 1);
    SetRes("cmdio_log_file", "out.txt");
    SetBoolRes("rawio_log_autostart", 1);
    SetRes("rawio_log_file", ""); // no file: not started
    SetBoolRes("GDI_log_autostart", 1);
    SetRes("GDI_log_file", "calls.log");
    StartAutostartLogs();
    // The last number is the flush flag: 1 for the record log, whose force_flushing setting is on,
    // and 0 for the output log, where none is set. The raw log has an empty file name and so
    // leaves no entry.
    EXPECT_EQ(fakeLogCalls, (std::vector<std::string>{"record rec.txt 1", "output out.txt 0"}));
    int on = 0, suspended = 0;
    gdi_logging_status(&on, &suspended);
    EXPECT_EQ(on, 1);
    // Must come before the second half, which expects logging to be off, and before the scratch
    // directory is removed.
    gdi_stop_logging();
    EXPECT_TRUE(std::filesystem::exists(dir.path + "/calls.log"));

    ResetStartupState();
    // A log needs both its flag and its file: here the GDI log has only the flag and the record
    // log only the file, so neither starts.
    SetBoolRes("GDI_log_autostart", 1);
    SetBoolRes("record_autostart", 0);
    SetRes("record_file", "rec.txt");
    StartAutostartLogs();
    EXPECT_TRUE(fakeLogCalls.empty());
    gdi_logging_status(&on, &suspended);
    EXPECT_EQ(on, 0);
}

TEST_F(Startup, HostStartUpSetsTitleLanguageAndSettings) {
    struct Row {
        const char *product;
        int lc;
        const char *init;
    } rows[] = {
        {"DSP56xxx debugger", 1, "main"},
        {"pascal debugger", 2, "program"},
        {"fortran debugger", 3, "main"},
        {"c debugger", 1, "main"},
    };
    for (const Row &r : rows) {
        ResetStartupState();
        // The language follows from the product text: "pascal" gives 2 with "program" as the
        // initial function, "fortran" gives 3, and the other two rows give 1, all with "main".
        snprintf(id_product, sizeof id_product, "%s", r.product);
        Args a({"qpk", "prog.abs", "-a", "600000000"});
        fakeReloads = 0;
        // Starts from a non-zero value, so the 0 expected below shows that start-up sets it.
        vcNest = 3;
        testing::internal::CaptureStderr();
        InitQpkHostExecEnvironment(a.argc(), a.argv());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(vlc, r.lc) << r.product;
        EXPECT_EQ(vlcDefault, r.lc);
        EXPECT_STREQ(vsbInit, r.init);
        EXPECT_EQ(vbrktrap, -1);
        EXPECT_EQ(vcNest, 0);
        EXPECT_EQ(fakeReloads, 1);
        EXPECT_STREQ(GetRes("load_application_file"), "prog.abs");
        // The switch's value meets the default's limit, with the message.
        EXPECT_STREQ(GetRes("init_assert_max"), "536870904");
        EXPECT_NE(err.find("number of assertions is too large - set to 536870904"), std::string::npos);
    }
    // Puts the global product text back for later tests. The loop uses no ASSERT, so this line is
    // reached even after a mismatch.
    snprintf(id_product, sizeof id_product, "%s", default_id_product);
    WINDOW task = (WINDOW)xvt_vobj_get_attr(nullptr, ATTR_TASK_WINDOW);
    const char *name2 = nullptr;
    EmApplName(nullptr, nullptr, &name2, nullptr);
    EXPECT_STREQ(xvt_win_get_doc_title(task), name2);
    // Start-up must not leave the suppression switched on when it returns.
    EXPECT_EQ(xvt_vobj_get_attr(nullptr, ATTR_SUPPRESS_UPDATE_CHECK), 0);
}

TEST_F(Startup, TitleNamesTheLoadedProgram) {
    WINDOW task = (WINDOW)xvt_vobj_get_attr(nullptr, ATTR_TASK_WINDOW);
    const char *name2 = nullptr;
    EmApplName(nullptr, nullptr, &name2, nullptr);
    std::string app = name2;
    // A null record and a zero-filled one both give the bare application name as the title.
    displayCurrentApplicationNameInTaskWinTitle(nullptr);
    EXPECT_EQ(xvt_win_get_doc_title(task), app);
    PRR rec{};
    displayCurrentApplicationNameInTaskWinTitle(&rec); // nothing loaded
    EXPECT_EQ(xvt_win_get_doc_title(task), app);
}

TEST_F(Startup, ErrorWhileTheSettingsAreReadEndsTheStartUpWithItsReason) {
    ScratchDir dir;
    xvt_fsys_record_startup_dir();
    // A colon separates name and value in the file, which is why a name that holds one cannot be
    // stored.
    const std::string text = "good:1\n";
    std::string path = dir.write("qpk.ini", text);
    // Every line of a settings file is stored or skipped; a setting that
    // cannot be stored comes from an override.
    Args a({"qpk", "--bad:name=1"});
    // The specific reason has to appear before the general closing message.
    EXPECT_EXIT(InitResources(a.argc(), a.argv(), nullptr), ::testing::ExitedWithCode(1),
                "Name contains a colon.*QPK error - Incomplete initialization");
    std::ifstream in(path, std::ios::binary);
    std::stringstream back;
    back << in.rdbuf();
    // A start-up that fails must leave the user's settings file byte for byte as it was; binary
    // mode above keeps line ends untranslated for this comparison.
    EXPECT_EQ(back.str(), text);
}

} // namespace
