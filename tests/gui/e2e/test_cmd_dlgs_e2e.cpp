// The command dialogs on the demo, by real input, each opened from the menu
// bar as a user opens it, one action, and the command line it issued read
// from the command record: a macro made in the macro dialog with its entry
// editor, a log started (its file made), a line and an address gone to, a
// text searched, an assertion made with the entry editor, a command file
// played back (its settings in qpk.ini after Exit), a value given in the
// one-line prompt, and Execute Function closed to the demo's target, which
// calls no functions.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "dialog_fixture.h"

namespace {

using namespace gui_e2e;

enum { kFile = 0, kEdit = 1, kRun = 3, kBreakpoints = 4, kData = 5, kOptions = 7 };
// Entries of the pull-downs (separators counted).
enum { kPlayDebugger = 6, kLogCommands = 9, kFind = 6, kGoToLine = 9, kGoToAddress = 10, kAssertions = 6,
       kMacros = 5, kSelectCpu = 9, kExecuteFunction = 13, kWatch = 0 };

// Centres of controls in their dialog's client area (the resource file).
constexpr At kOk{55, 24}, kCancel{55, 54};
constexpr At kMacroNew{55, 324};
constexpr At kEditName{100, 144}, kEditCommands{100, 174};
constexpr At kLogFile{100, 295};
constexpr At kLineField{100, 145};  // also the address and search texts
constexpr At kAssertNew{55, 84};
constexpr At kPlayFile{100, 175};
constexpr At kExprField{100, 50}, kEvaluate{60, 337};  // Evaluate below the result list
// The evaluation window's result list inside its frame (its visible rows),
// and how far right of the first row an indented row begins at least.
constexpr Box kResultRows{14, 218, 420, 52};
constexpr int kIndent = 12;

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
    ASSERT_TRUE(TypeCommand(run, command, "twice"));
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

// Where each text row of a list begins: the rows are the bands of pixel
// rows with ink (pixels other than the background, the colour of the
// area's top-left corner) in the area (x, y, width, height of the window's
// client area, inside the list's frame), and each one's first ink column.
std::vector<int> RowStarts(Session &run, Window w, Box area) {
    std::vector<int> starts;
    Box at = WindowBox(run, w);
    Screen *screen = DefaultScreenOfDisplay(run.display);
    if (at.x + area.x < 0 || at.y + area.y < 0 || at.x + area.x + area.width > WidthOfScreen(screen) ||
        at.y + area.y + area.height > HeightOfScreen(screen))
        return starts;
    XImage *img = XGetImage(run.display, DefaultRootWindow(run.display), at.x + area.x, at.y + area.y,
                            (unsigned)area.width, (unsigned)area.height, AllPlanes, ZPixmap);
    if (!img)
        return starts;
    unsigned long bg = XGetPixel(img, 0, 0);
    bool inRow = false;
    for (int y = 0; y < area.height; y++) {
        int first = -1;
        for (int x = 0; x < area.width && first < 0; x++)
            if (XGetPixel(img, x, y) != bg)
                first = x;
        if (first >= 0 && !inRow)
            starts.push_back(first);
        else if (first >= 0)
            starts.back() = std::min(starts.back(), first);
        inRow = first >= 0;
    }
    XDestroyImage(img);
    return starts;
}

std::string Shown(const std::vector<int> &starts) {
    std::string s;
    for (int x : starts)
        s += std::to_string(x) + " ";
    return s;
}

// Data, Watch without a selection opens the evaluation window; "g_pt" typed
// and Evaluate run the expression with the normal format, and the result
// list shows the line evaluated and the structure below it, its members
// indented; the scalar g_pt.x evaluated next leaves two rows, neither
// indented. The menu reaches the window through DoShowData.
TEST_F(CmdDlgsE2e, TheEvaluationWindowEvaluatesTheTypedExpression) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kData, kWatch}));
    Window dlg = Dialog("Expression Evaluation");
    ASSERT_NE(dlg, 0u);
    TypeInto(dlg, kExprField, "g_pt");
    Press(dlg, kEvaluate);
    std::vector<std::string> got = WaitLine("g_pt/n");
    EXPECT_NE(std::find(got.begin(), got.end(), "g_pt/n"), got.end());
    EXPECT_NE(WaitWindow(run, "Expression Evaluation", 0), 0u) << "the window stays after Evaluate";
    // "> g_pt/n", "g_pt = struct point {", then "x = ..." and "y = ..."
    // indented (the closing brace is below the visible rows).
    std::vector<int> rows;
    EXPECT_TRUE(WaitFor(run, [&] {
        rows = RowStarts(run, dlg, kResultRows);
        return rows.size() == 4 && rows[1] - rows[0] < kIndent && rows[2] - rows[0] >= kIndent &&
               rows[3] - rows[0] >= kIndent;
    })) << "rows beginning at " << Shown(rows) << "; the output: " << Stdout(run);
    TypeInto(dlg, kExprField, "g_pt.x");
    Press(dlg, kEvaluate);
    WaitLine("g_pt.x/n");
    EXPECT_TRUE(WaitFor(run, [&] {
        rows = RowStarts(run, dlg, kResultRows);
        return rows.size() == 2 && rows[1] - rows[0] < kIndent;
    })) << "rows beginning at " << Shown(rows) << "; the output: " << Stdout(run);
}

// Entries the demo's target does not offer stay disabled, and choosing one
// opens nothing: the target calls no functions from the command line
// (Execute Function) and has one CPU (Select CPU). Go to Line, chosen
// after it, comes up alone: had the first choice opened its dialog, that
// would have come first and, being modal, kept the menu bar from the second.
TEST_F(CmdDlgsE2e, EntriesTheDemosTargetDoesNotOfferOpenNothing) {
    struct Case {
        std::vector<int> path;
        const char *title;
    } cases[] = {
        {{kRun, kExecuteFunction}, "Execute Function"},
        {{kOptions, kSelectCpu}, "Select CPU"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(ChooseMenuPath(run, command, c.path)) << c.title;
        ASSERT_EQ(Xdo("key Escape"), 0);  // the pull-down stays after a click on a disabled entry
        // A modal dialog the entry opened would take the menu bar away.
        ASSERT_TRUE(ChooseMenuPath(run, command, {kEdit, kGoToLine})) << "after " << c.title;
        Window line = Dialog("Go to Line");
        ASSERT_NE(line, 0u) << c.title;
        EXPECT_EQ(WaitWindow(run, c.title, 0), 0u) << "the disabled entry opened " << c.title;
        Press(line, kCancel);
        ASSERT_TRUE(WaitGone(run, "Go to Line")) << c.title;
    }
}

// Started with -i on a copy of the simulator's configuration, which the
// initialisation window saves into.
class CmdDlgsPromptE2e : public DialogE2e {
protected:
    std::string tcfg;
    void SetUp() override {
        // Not in the build directory, where the start-up dialog of a test
        // running beside this one would list it.
        tcfg = "/tmp/qpk_e2e_prompt_" + std::to_string(getpid()) + ".tcfg";
        {
            std::ifstream in(BuildDir() + "/sim56300.tcfg");
            std::ofstream out(tcfg);
            out << in.rdbuf();
        }
        std::string why;
        ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", tcfg, "-i"}, &why)) << why;
        command = WaitWindow(run, "Command", kMapMs);
        ASSERT_NE(command, 0u) << "no command window";
    }
    void TearDown() override {
        DialogE2e::TearDown();
        std::remove(tcfg.c_str());
    }
};

// The one-line prompt as the initialisation window asks for a register's
// value: Start-up Options, Initializations, an address added, Edit, a value
// typed into "Assign Register" and OK, then OK and Yes to saving: the
// configuration file holds the value.
TEST_F(CmdDlgsPromptE2e, TheValueTypedIntoThePromptIsTheInitialisationsValue) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kFile, 2}));
    Window question = WaitWindow(run, "Question");
    ASSERT_NE(question, 0u) << "no opening question";
    ASSERT_TRUE(PressReturnIn(run, question));
    Window options = Dialog("Start-up Options");
    ASSERT_NE(options, 0u);
    Press(options, At{455, 144});  // Initializations...
    Window inits = Dialog("Register and Memory Initializations");
    ASSERT_NE(inits, 0u);
    TypeInto(inits, At{500, 24}, "X:0x10");
    Press(inits, At{455, 54});   // Add Address: the new row selected
    Press(inits, At{255, 144});  // Edit
    Window prompt = Dialog("Assign Register");
    ASSERT_NE(prompt, 0u) << "no prompt for the value";
    TypeInto(prompt, At{100, 114}, "0x2a");
    Press(prompt, kOk);
    ASSERT_TRUE(WaitGone(run, "Assign Register"));
    Press(inits, kOk);
    Window save = WaitWindow(run, "Question");
    ASSERT_NE(save, 0u) << "no question whether to save";
    ASSERT_TRUE(PressReturnIn(run, save));  // Yes
    Window note = WaitWindow(run, "Note");
    ASSERT_NE(note, 0u);
    ASSERT_TRUE(PressReturnIn(run, note));
    EXPECT_TRUE(WaitGone(run, "Register and Memory Initializations"));
    std::ifstream in(tcfg);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("initreg0: X:0x10 2A\ninitregmax: 1\n"), std::string::npos) << text;
}

}  // namespace
