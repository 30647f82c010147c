// The symbol browser and the I/O simulation set-up dialog in qpk on the
// demo, by real input: Edit, Find Symbol... brings up the browser and
// Options, Target I/O Setup... the tabbed dialog; the window manager's
// close request takes each down again without touching the settings. A
// stream added in the set-up dialog is the one the command window reads;
// the browser's tree takes real clicks and double clicks. A root
// directory typed on the Options page and OK is the one the settings file
// holds after File, Exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "gui/e2e/dialog_fixture.h"
#include "gui/e2e/gui_driver.h"

namespace {

using namespace gui_e2e;

enum { kEdit = 1, kFindSymbol = 8, kOptions = 7, kTargetIo = 3 };

class IoSetupE2e : public ::testing::Test {
protected:
    Session run;
    void TearDown() override
    {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
};

TEST_F(IoSetupE2e, BothDialogsOpenFromTheMenusAndClose)
{
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg"}, &why)) << why;
    Window command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "no command window";

    ASSERT_TRUE(ChooseMenuPath(run, command, {kEdit, kFindSymbol}));
    Window browser = WaitWindow(run, "Find Symbol");
    ASSERT_NE(browser, 0u) << "no symbol browser";
    DeleteWindow(run, browser);
    ASSERT_TRUE(WaitGone(run, "Find Symbol"));

    ASSERT_TRUE(ChooseMenuPath(run, command, {kOptions, kTargetIo}));
    Window setup = WaitWindow(run, "I/O Simulation Setup");
    ASSERT_NE(setup, 0u) << "no I/O simulation set-up dialog";
    DeleteWindow(run, setup);
    EXPECT_TRUE(WaitGone(run, "I/O Simulation Setup"));
}

// The stream dialog's controls (the resource file's places) and the set-up
// dialog's New... and OK buttons.
constexpr At kNew{67, 184}, kSetupOk{249, 319};
constexpr At kNumber{100, 174}, kKindArrow{178, 235}, kFile{88, 295}, kStreamOk{55, 24};

class RealInputE2e : public DialogE2e {
protected:
    // The window's pixels as the screen shows them.
    std::vector<unsigned long> Pixels(Window w) {
        std::vector<unsigned long> px;
        Box at = WindowBox(run, w);
        XImage *img = XGetImage(run.display, DefaultRootWindow(run.display), at.x, at.y, (unsigned)at.width,
                                (unsigned)at.height, AllPlanes, ZPixmap);
        if (!img)
            return px;
        for (int y = 0; y < at.height; y++)
            for (int x = 0; x < at.width; x++)
                px.push_back(XGetPixel(img, x, y));
        XDestroyImage(img);
        return px;
    }
    bool Line(const std::string &text) {
        return RunCommand(run, command, text);
    }
};

// A new FIO stream on a file of two characters, added on the Connections
// page and applied by OK; the command window's ios_read then stores one
// character in each of two words.
TEST_F(RealInputE2e, AStreamAddedInTheDialogIsReadByIosRead)
{
    std::string file = run.dir + "/in.txt";
    ASSERT_TRUE(std::ofstream(file) << "AB");
    ASSERT_TRUE(ChooseMenuPath(run, command, {kOptions, kTargetIo}));
    Window setup = Dialog("I/O Simulation Setup");
    ASSERT_NE(setup, 0u);
    Press(setup, kNew);
    Window stream = Dialog("Stream");
    ASSERT_NE(stream, 0u);
    TypeInto(stream, kNumber, "1");
    // The kind's list drops down with the keyboard: its first entry, FIO.
    Press(stream, kKindArrow);
    ASSERT_EQ(Xdo("key Down Return"), 0);
    TypeInto(stream, kFile, file);
    Press(stream, kStreamOk);
    ASSERT_TRUE(WaitGone(run, "Stream"));
    Press(setup, kSetupOk);
    ASSERT_TRUE(WaitGone(run, "I/O Simulation Setup"));
    ASSERT_TRUE(Line("ios_read 1,g_table,2"));
    ASSERT_TRUE(Line("g_table[1]"));
    EXPECT_TRUE(WaitFor(run, [&] { return Stdout(run).find(" = 66\n") != std::string::npos; })) << Stdout(run);
}

// The browser's tree by real clicks (the places of its rows from the top):
// a double click opens the "Global Variables" folder and a double click on
// its first variable issues that variable's display command; a search for
// square selects the function, and OK issues its source command.
constexpr At kVariablesFolder{90, 96}, kFirstVariable{110, 114}, kFindText{14, 24}, kBrowserOk{290, 343};

// The search button: the picture left of the check boxes, in the row the
// browser lays out from the dialog's right edge.
At FindButton(Session &run, Window browser) { return At{WindowBox(run, browser).width - 272, 24}; }

TEST_F(RealInputE2e, TheBrowsersTreeTakesRealDoubleClicks)
{
    ASSERT_TRUE(ChooseMenuPath(run, command, {kEdit, kFindSymbol}));
    Window browser = Dialog("Find Symbol");
    ASSERT_NE(browser, 0u) << "no symbol browser";
    Box b = WindowBox(run, browser);
    std::vector<unsigned long> closed = Pixels(browser);
    ASSERT_TRUE(DoubleClick(run, Box{b.x + kVariablesFolder.x, b.y + kVariablesFolder.y, 0, 0}));
    // The folder opened (the tree drawn again): its first row is a variable,
    // whose double click closes the browser with the variable's line.
    ASSERT_TRUE(WaitFor(run, [&] { return Pixels(browser) != closed; })) << "the folder did not open";
    ASSERT_TRUE(DoubleClick(run, Box{b.x + kFirstVariable.x, b.y + kFirstVariable.y, 0, 0}));
    ASSERT_TRUE(WaitGone(run, "Find Symbol")) << "the browser stayed open";
    std::vector<std::string> lines;
    bool shown = false;
    WaitFor(run, [&] {
        lines = Since();
        for (const std::string &l : lines)
            for (const char *name : {"g_pt", "g_table", "g_ptr", "g_color"})
                shown = shown || l == std::string(name) + "/n";
        return shown;
    });
    EXPECT_TRUE(shown) << "no display of a global variable among the lines issued";
}

TEST_F(RealInputE2e, TheBrowsersSearchFindsSquareAndOkIssuesItsLine)
{
    ASSERT_TRUE(ChooseMenuPath(run, command, {kEdit, kFindSymbol}));
    Window browser = Dialog("Find Symbol");
    ASSERT_NE(browser, 0u) << "no symbol browser";
    TypeInto(browser, kFindText, "square");
    Press(browser, FindButton(run, browser));
    Press(browser, kBrowserOk);
    EXPECT_TRUE(WaitGone(run, "Find Symbol"));
    std::vector<std::string> lines = WaitLine("e square");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "e square"), lines.end());
}

// The row the search selected is drawn white on black: a double click on
// it issues the function's source command.
TEST_F(RealInputE2e, ADoubleClickOnTheFoundSquareIssuesItsLine)
{
    ASSERT_TRUE(ChooseMenuPath(run, command, {kEdit, kFindSymbol}));
    Window browser = Dialog("Find Symbol");
    ASSERT_NE(browser, 0u) << "no symbol browser";
    Box b = WindowBox(run, browser);
    std::vector<unsigned long> before = Pixels(browser);
    TypeInto(browser, kFindText, "square");
    Press(browser, FindButton(run, browser));
    // The tree's scan line with the most black pixels, once the search has
    // drawn the tree again; the label is at its left end.
    int row = -1, left = 0;
    WaitFor(run, [&] {
        std::vector<unsigned long> px = Pixels(browser);
        if (px.size() != (size_t)b.width * (size_t)b.height || px == before)
            return false;
        int most = 0;
        for (int y = 50; y < 290 && y < b.height; y++) {
            int n = 0, first = -1;
            for (int x = 20; x < 380 && x < b.width; x++)
                if ((px[(size_t)y * (size_t)b.width + (size_t)x] & 0xffffff) == 0) {
                    n++;
                    if (first < 0)
                        first = x;
                }
            if (n > most) {
                most = n;
                row = y;
                left = first;
            }
        }
        return most >= 40;
    });
    ASSERT_GE(row, 0) << "no selected row";
    ASSERT_TRUE(DoubleClick(run, Box{b.x + left + 10, b.y + row, 0, 0}));
    EXPECT_TRUE(WaitGone(run, "Find Symbol"));
    std::vector<std::string> lines = WaitLine("e square");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "e square"), lines.end());
}

// The Options page: its tab, its root directory field (the page stands at
// 13, 40 of the dialog).
constexpr At kOptionsTab{175, 21}, kRootDir{91, 215};

TEST_F(RealInputE2e, TheRootDirectoryTypedOnTheOptionsPageIsStored)
{
    ASSERT_TRUE(ChooseMenuPath(run, command, {kOptions, kTargetIo}));
    Window setup = Dialog("I/O Simulation Setup");
    ASSERT_NE(setup, 0u);
    Press(setup, kOptionsTab);
    ASSERT_TRUE(WaitDrawn(run, setup));
    TypeIn(setup, kRootDir, run.dir);
    Press(setup, kSetupOk);
    ASSERT_TRUE(WaitGone(run, "I/O Simulation Setup"));
    std::vector<Box> file = OpenMenu(run, command, 0);
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(Click(run, file.back()));
    ASSERT_TRUE(WaitExit(run)) << "still running after Exit";
    std::string ini = Ini(run);
    EXPECT_NE(ini.find("ios_root_dir: " + run.dir + "\n"), std::string::npos) << ini;
}

}  // namespace
