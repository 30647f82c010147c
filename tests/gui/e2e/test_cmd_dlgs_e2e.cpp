// The command dialogs on the demo, by real input, each opened from the menu
// bar as a user opens it, one action, and the command line it issued read
// from the command record: a macro made in the macro dialog with its entry
// editor, a log started (its file made), a line and an address gone to, a
// text searched, an assertion made with the entry editor, and a command
// file played back (its settings in qpk.ini after Exit).
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace {

using namespace gui_e2e;

enum { kFile = 0, kEdit = 1, kBreakpoints = 4, kOptions = 7 };
// Entries of the pull-downs (separators counted).
enum { kPlayDebugger = 6, kLogCommands = 9, kFind = 6, kGoToLine = 9, kGoToAddress = 10, kAssertions = 6,
       kMacros = 5 };

// Centres of controls in their dialog's client area (the resource file).
constexpr At kOk{55, 24};
constexpr At kMacroNew{55, 324};
constexpr At kEditName{100, 144}, kEditCommands{100, 174};
constexpr At kLogFile{100, 295};
constexpr At kLineField{100, 145};  // also the address and search texts
constexpr At kAssertNew{55, 84};
constexpr At kPlayFile{100, 175};

class CmdDlgsE2e : public DialogE2e {};

TEST_F(CmdDlgsE2e, TheMacroDialogDefinesAMacroThatTheCommandWindowRuns) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kOptions, kMacros}));
    Window macros = Dialog("User-Defined Functions");
    ASSERT_NE(macros, 0u);
    Press(macros, kMacroNew);
    Window editor = Dialog("New Macro");
    ASSERT_NE(editor, 0u);
    TypeInto(editor, kEditName, "twice");
    TypeInto(editor, kEditCommands, "s;s");
    Press(editor, kOk);
    ASSERT_TRUE(WaitGone(run, "New Macro"));
    Press(macros, kOk);
    ASSERT_TRUE(WaitGone(run, "User-Defined Functions"));
    std::vector<std::string> got = WaitLine("set twice \"s;s\"");
    EXPECT_NE(std::find(got.begin(), got.end(), "set twice \"s;s\""), got.end()) << got.size();
    // The macro typed into the command window steps twice.
    Box box = WindowBox(run, command);
    ASSERT_TRUE(TypeLineAt(run, box.x + 40, box.y + box.height - 20, "twice"));
    EXPECT_TRUE(WaitFor(run, [&] { return Stdout(run).find("_P:0x2:") != std::string::npos; })) << Stdout(run);
}

TEST_F(CmdDlgsE2e, TheLogDialogStartsTheCommandLog) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kFile, kLogCommands}));
    Window log = Dialog("Log Command Input/Output");
    ASSERT_NE(log, 0u);
    std::string file = run.dir + "/io.log";
    TypeInto(log, kLogFile, file);
    Press(log, kOk);
    ASSERT_TRUE(WaitGone(run, "Log Command Input/Output"));
    // Log commands are not recorded: the log file shows the command ran.
    EXPECT_TRUE(WaitFor(run, [&] { return std::ifstream(file).good(); })) << "no log file";
}

TEST_F(CmdDlgsE2e, GoToLineIssuesTheLineNumber) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kEdit, kGoToLine}));
    Window dlg = Dialog("Go to Line");
    ASSERT_NE(dlg, 0u);
    TypeInto(dlg, kLineField, "42 ");
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, "Go to Line"));
    std::vector<std::string> got = WaitLine("42");
    EXPECT_NE(std::find(got.begin(), got.end(), "42"), got.end());
}

TEST_F(CmdDlgsE2e, GoToAddressAndFindIssueTheirCommands) {
    struct Case {
        int entry;
        const char *title, *typed, *line;
    } cases[] = {
        {kGoToAddress, "Go to Address", "main", "main ei"},
        {kFind, "Search", "square", "/square"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(ChooseMenuPath(run, command, {kEdit, c.entry}));
        Window dlg = Dialog(c.title);
        ASSERT_NE(dlg, 0u) << c.title;
        TypeInto(dlg, kLineField, c.typed);
        Press(dlg, kOk);
        ASSERT_TRUE(WaitGone(run, c.title)) << c.title;
        std::vector<std::string> got = WaitLine(c.line);
        EXPECT_NE(std::find(got.begin(), got.end(), c.line), got.end()) << c.line;
    }
}

TEST_F(CmdDlgsE2e, TheAssertionsDialogMakesAnAssertion) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kBreakpoints, kAssertions}));
    Window dlg = Dialog("Assertions");
    ASSERT_NE(dlg, 0u);
    Press(dlg, kAssertNew);
    Window editor = Dialog("New Assertion");
    ASSERT_NE(editor, 0u);
    TypeInto(editor, kEditCommands, "p 1");
    Press(editor, kOk);
    ASSERT_TRUE(WaitGone(run, "New Assertion"));
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, "Assertions"));
    std::vector<std::string> got = WaitLine("a p 1");
    EXPECT_NE(std::find(got.begin(), got.end(), "a p 1"), got.end());
}

TEST_F(CmdDlgsE2e, PlaybackStoresTheFileItPlays) {
    std::string file = run.dir + "/two.cmd";
    {
        std::ofstream out(file);
        out << "s\ns\n";
    }
    ASSERT_TRUE(ChooseMenuPath(run, command, {kFile, kPlayDebugger}));
    Window dlg = Dialog("Quorvex Playback");
    ASSERT_NE(dlg, 0u);
    TypeInto(dlg, kPlayFile, file);
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, "Quorvex Playback"));
    std::vector<Box> menu = OpenMenu(run, command, kFile);
    ASSERT_FALSE(menu.empty());
    ASSERT_TRUE(Click(run, menu.back()));
    ASSERT_TRUE(WaitExit(run)) << "still running after Exit";
    std::string ini = Ini(run);
    EXPECT_NE(ini.find("qpkpback_file: " + file + "\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("qpkpback_continuous: TRUE\n"), std::string::npos) << ini;
}

}  // namespace
