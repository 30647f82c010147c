// Saving the session: the windows' states with their instances, the
// tool-box buttons' macros and the macro autosave.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "cmd/cmd.h"
#include "expr/macro.h"
#include "gui/shell/menu.h"
#include "gui/shell/winadm.h"
#include "support/output.h"
#include "support/res.h"
#include "tests/cmd/term2/fake/term2_fakes.h"

namespace {

std::string vErrors;
const char *CaptureError(const char *text, void *) {
    vErrors += text;
    return text;
}

// A missing resource reads as "", the same as an empty one; tests that need to tell them apart ask
// ResHasValue.
std::string Res(const char *name) {
    const char *value = GetRes(name);
    return value ? value : "";
}

std::string Slurp(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One scratch directory for the suite: absolute paths are made from the
// directory the process started in, remembered at the first use.
class DesktopSave : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/qpk_term2_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // With a null buffer getcwd allocates the string itself, so it is copied into saved and
        // then freed.
        char *cwd = getcwd(nullptr, 0);
        saved = cwd;
        free(cwd);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    static void TearDownTestSuite() {
        // The process leaves the directory before it is removed.
        ASSERT_EQ(chdir(saved.c_str()), 0);
        std::string rm = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(rm.c_str()), 0);
    }
    void SetUp() override {
        term2::Reset();
        vErrors.clear();
        print_uerror_hook = CaptureError;
        DeleteAllRes();
        InitUDF();
        DeleteAllUDF();
        std::string rm = "rm -rf '" + dir + "'/*";
        ASSERT_EQ(system(rm.c_str()), 0);
    }
    void TearDown() override {
        print_uerror_hook = nullptr;
        for (WINDOW w : windows)
            xvt_win_destroy(w);
        DeleteAllUDF();
        DeleteAllRes();
    }
    // An open window of the kind whose data record holds the texts.
    void Open(int id, WinDataTexts *data, RCT rct) {
        // The window carries the address of the texts as its data, so the caller's record must
        // outlive the save. The registry reports the windows in the order in which they were
        // opened here.
        WINDOW w = xvt_win_create(0, "", nullptr, nullptr, reinterpret_cast<long>(data));
        windows.push_back(w);
        term2::open.push_back({w, id, rct});
    }
    static std::string dir, saved;
    std::vector<WINDOW> windows;
};

std::string DesktopSave::dir, DesktopSave::saved;

TEST_F(DesktopSave, TwoRegisterWindowsStoreTheirSetsInListOrder) {
    char a[] = "A", b[] = "B";
    WinDataTexts da{a, nullptr}, db{b, nullptr};
    Open(3, &da, RCT{10, 20, 110, 220});
    Open(3, &db, RCT{30, 40, 130, 240});
    SaveIniFile(1, 0);
    EXPECT_EQ(Res("window_register0.data"), "A");
    EXPECT_EQ(Res("window_register1.data"), "B");
    // The stored text swaps the fields in pairs: RCT{10, 20, 110, 220} becomes (20,10,220,110).
    EXPECT_EQ(Res("window_register.A.rectangle"), "(20,10,220,110)");
    EXPECT_EQ(Res("window_register.B.rectangle"), "(40,30,240,130)");
    EXPECT_EQ(Res("window_register"), "1");
    EXPECT_EQ(Res("window_register.n_windows"), "2");
    EXPECT_EQ(term2::writes, 1);
}

TEST_F(DesktopSave, ARegisterWindowOfTheDefaultSetKeepsItsRectangleUnderTheKind) {
    char none[] = "";
    WinDataTexts d{none, nullptr};
    Open(3, &d, RCT{1, 2, 3, 4});
    SaveIniFile(1, 0);
    EXPECT_EQ(Res("window_register0.data"), "");
    // An empty set name adds no part to the key, so the rectangle stands directly under the kind.
    EXPECT_EQ(Res("window_register.rectangle"), "(2,1,4,3)");
    EXPECT_EQ(Res("window_register.n_windows"), "1");
}

TEST_F(DesktopSave, ALongSetNameNamesItsRectangleWhole) {
    // The key for this set is 16 + 500 + 10 = 526 characters long, which a small fixed buffer
    // would cut.
    std::string set(500, 's');
    WinDataTexts d{set.data(), nullptr};
    Open(3, &d, RCT{1, 2, 3, 4});
    SaveIniFile(1, 0);
    EXPECT_EQ(Res(("window_register." + set + ".rectangle").c_str()), "(2,1,4,3)");
}

TEST_F(DesktopSave, ClosedKindsStoreZeroAndKeepTheirRectangle) {
    // A rectangle from an earlier session; no stack window is opened below, so the save must set
    // the kind to 0 and leave this value alone.
    SetRes("window_stack.rectangle", "(1,2,3,4)");
    Open(0, nullptr, RCT{5, 6, 7, 8});
    SaveIniFile(1, 0);
    EXPECT_EQ(Res("window_source"), "1");
    EXPECT_EQ(Res("window_source.rectangle"), "(6,5,8,7)");
    for (const char *kind : {"window_trace", "window_stack", "window_register", "window_data",
                             "window_command", "window_tasks", "window_miscellaneous",
                             "window_symreg", "terminal", "toolbox_dialog"})
        EXPECT_EQ(Res(kind), "0") << kind;
    EXPECT_EQ(Res("window_stack.rectangle"), "(1,2,3,4)");
}

TEST_F(DesktopSave, TerminalsStoreTheirNamesAndAnalysisWindowsTheirSetting) {
    char t1[] = "uart", gname[] = "fft";
    // The first text holds a register set or terminal name, the second the name of an analysis
    // window.
    WinDataTexts dt{t1, nullptr}, dg{nullptr, gname};
    SetIntRes("n_data_analysis_windows", 2);
    SetRes("daw.0.name", "scope");
    SetRes("daw.1.name", "fft");
    Open(22, &dt, RCT{1, 1, 2, 2});
    Open(21, &dg, RCT{3, 3, 4, 4});
    SaveIniFile(1, 0);
    EXPECT_EQ(Res("terminal0"), "uart");
    EXPECT_EQ(Res("terminal.uart.rectangle"), "(1,1,2,2)");
    EXPECT_EQ(Res("terminal.n_windows"), "1");
    // The window is matched to its setting by name: "fft" is daw.1.name, so the rectangle goes
    // under index 1 and index 0 gets none.
    EXPECT_EQ(Res("daw.1.window.rectangle"), "(3,3,4,4)");
    EXPECT_FALSE(ResHasValue("daw.0.window.rectangle"));
}

TEST_F(DesktopSave, WithoutTheDesktopOnlyTheSettingsAreWritten) {
    Open(0, nullptr, RCT{5, 6, 7, 8});
    // A first argument of 0 leaves out the windows and the toolbox, yet the settings are still
    // written once.
    SaveIniFile(0, 0);
    EXPECT_FALSE(ResHasValue("window_source"));
    EXPECT_FALSE(ResHasValue("toolbox_dialog"));
    EXPECT_EQ(term2::writes, 1);
}

TEST_F(DesktopSave, ToolboxButtonsStoreTheMacroTheyNameWithQuotesEscaped) {
    InsertUDF("greet", "echo \"hi\"");
    SetRes("R_TBOX_01", "greet");
    // No macro has this name, so the text already stored for button 2 must survive, while button 1
    // takes the body of greet.
    SetRes("R_TBOX_02", "nosuch");
    SetRes("tbox_02_macro", "kept");
    SaveIniFile(1, 0);
    EXPECT_EQ(Res("tbox_01_macro"), "echo \\\"hi\\\"");
    EXPECT_EQ(Res("tbox_02_macro"), "kept");
}

TEST_F(DesktopSave, MacroAutosaveWithoutAFileWritesAutosavInTheWorkingDirectory) {
    InsertUDF("m1", "I");
    SetBoolRes("macro_autosave", 1);
    SaveIniFile(0, 0);
    std::string expected = dir + "/autosav.mac";
    // The save also stores the full path it chose in macro_file.
    EXPECT_EQ(Res("macro_file"), expected);
    EXPECT_NE(Slurp(expected).find("set m1 "), std::string::npos);
    EXPECT_TRUE(term2::lines.empty());
}

// The path goes to the macro service whole: a ";" in it does not start a
// command of its own, and a path past 256 characters is not cut.
TEST_F(DesktopSave, MacroAutosaveKeepsTheWholePathAndRunsNoCommand) {
    InsertUDF("m1", "I");
    SetBoolRes("macro_autosave", 1);
    std::string sub(200, 'd');
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    // The relative name has 200 + 1 + 89 = 290 characters, so the path passes 256 while both of
    // its parts stay below the usual limit of 255 for one file name.
    std::string file = sub + "/" + std::string(80, 'f') + ";q y;.mac";
    SetRes("macro_file", file.c_str());
    // Makes sure there is a macro to save; without one the autosave would only report an error.
    ASSERT_NE(GetUDFList(), nullptr);
    SaveIniFile(0, 0);
    std::string full = Res("macro_file");
    EXPECT_GT(full.size(), 256u);
    // The end of the stored path must equal the name as it was set, so only a directory was put in
    // front.
    EXPECT_EQ(full.substr(full.size() - file.size()), file);
    EXPECT_NE(Slurp(full).find("set m1 "), std::string::npos) << vErrors;
    EXPECT_TRUE(term2::lines.empty());
    EXPECT_EQ(term2::writes, 1);
}

// Without macros the save reports it, and the settings are still written.
TEST_F(DesktopSave, AMacroSaveThatFailsStillSavesTheSettings) {
    SetBoolRes("macro_autosave", 1);
    EXPECT_EQ(TermZRN(0), 1);
    EXPECT_NE(vErrors.find("No macros to save"), std::string::npos) << vErrors;
    EXPECT_EQ(term2::writes, 1);
}

}  // namespace

namespace {

// A quote at the very start is kept, and later ones get a backslash unless they already have one:
// "quoted" keeps its first quote and has its last escaped, while an escaped \"hi\" passes
// unchanged.
TEST(DqStr2Str, EscapesInnerQuotesOnce) {
    const struct {
        const char *in, *out;
    } cases[] = {
        {"plain", "plain"},
        {"\"quoted\"", "\"quoted\\\""},
        {"say \\\"hi\\\"", "say \\\"hi\\\""},
        {"a\"\"b", "a\\\"\\\"b"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(DqStr2Str(c.in), c.out) << c.in;
    const char *text = "no quotes";
    // Compares addresses, not contents: a text with nothing to escape comes back as the same
    // pointer.
    EXPECT_EQ(DqStr2Str(text), text);
}

}  // namespace
