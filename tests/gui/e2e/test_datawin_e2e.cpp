// A data window on the demo by real input: stopped in sum_squares, "m g_pt"
// typed into the command window opens the window with the structure
// expanded; a double click on its mark collapses it and another expands x
// and y again; a double click on x's value opens the in-place editor, and 5
// with Return issues g_pt.x=5, after which the window's item (listed by
// "M") shows 5. A real right click brings up the window's popup menu, whose
// "Display Addresses" puts each value's location before it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

constexpr long kMapMs = 5000;
// The first line's middle below the toolbar (43 pixels and 3 more).
constexpr int kFirstLine = 52;

int Descendants(Display *d, Window w) {
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &kids, &n))
        return 0;
    int count = (int)n;
    for (unsigned i = 0; i < n; i++)
        count += Descendants(d, kids[i]);
    if (kids)
        XFree(kids);
    return count;
}

class DataWinE2e : public ::testing::Test {
protected:
    Session run;
    Window command = 0, data = 0;
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why))
            << why;
        command = WaitWindow(run, "Command", kMapMs);
        ASSERT_NE(command, 0u) << "no command window";
        ASSERT_TRUE(FocusCommandLine(run, command));
    }
    void TearDown() override {
        if (HasFailure() && !run.dir.empty()) {
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
            for (const std::string &line : Record(run))
                std::fprintf(stderr, "recorded: %s\n", line.c_str());
        }
        Stop(run);
    }
    bool Line(const std::string &text) {
        std::system(("DISPLAY=" + DisplayName() + " xdotool windowfocus --sync " + std::to_string(command) +
                     " >/dev/null 2>&1").c_str());
        return RunCommand(run, command, text);
    }
    // The number of times text occurs in the program's output.
    size_t Count(const std::string &text) {
        std::string out = Stdout(run);
        size_t n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            n++;
        return n;
    }
    // Lists the data window's items and waits for the listing to hold one
    // more text than before.
    bool Listed(const std::string &text) {
        size_t before = Count(text);
        return Line("M") && WaitFor(run, [&] { return Count(text) > before; });
    }
    bool DoubleClickAt(int x, int y) {
        Box at = WindowBox(run, data);
        return DoubleClick(run, Box{at.x + x - 1, at.y + y - 1, 2, 2});
    }
    bool Keys(const std::string &keys) {
        std::string cmd = "DISPLAY=" + DisplayName() + " xdotool key " + keys + " >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    }
};

TEST_F(DataWinE2e, AStructureExpandsAndTakesAValueTypedIntoItsLine) {
    ASSERT_TRUE(Line("break sum_squares"));
    ASSERT_TRUE(Line("C"));
    ASSERT_TRUE(Line("m g_pt"));
    data = WaitWindow(run, "Data", kMapMs);
    ASSERT_NE(data, 0u) << "no data window";
    ASSERT_TRUE(MoveWindow(run, data, 560, 300));
    ASSERT_TRUE(WaitDrawn(run, data));
    ASSERT_TRUE(Listed(" 0 - WATCH g_pt : struct point {"));
    // The mark of the first line: collapsed, then expanded again.
    ASSERT_TRUE(DoubleClickAt(4, kFirstLine));
    ASSERT_TRUE(Listed("g_pt : <STRUCT>"));
    ASSERT_TRUE(DoubleClickAt(4, kFirstLine));
    ASSERT_TRUE(Listed("            x = "));
    // Down from the first line until a double click on the value column
    // opens the editor (its field is a window of its own): that is x's line.
    int before = Descendants(run.display, data);
    bool opened = false;
    for (int y = kFirstLine + 6; y < kFirstLine + 40 && !opened; y += 3) {
        ASSERT_TRUE(DoubleClickAt(160, y));
        opened = WaitFor(run, [&] { return Descendants(run.display, data) > before; }, 1500);
    }
    ASSERT_TRUE(opened) << "no editor opened";
    ASSERT_TRUE(Keys("5 Return"));
    ASSERT_TRUE(WaitFor(run, [&] {
        for (const std::string &l : Record(run))
            if (l.find("g_pt.x=5") != std::string::npos)
                return true;
        return false;
    })) << "no assignment issued";
    ASSERT_TRUE(Listed("            x = 5;"));
}

TEST_F(DataWinE2e, TheRightButtonsPopupMenuShowsTheAddresses) {
    ASSERT_TRUE(Line("break sum_squares"));
    ASSERT_TRUE(Line("C"));
    ASSERT_TRUE(Line("m g_pt.x"));
    data = WaitWindow(run, "Data", kMapMs);
    ASSERT_NE(data, 0u) << "no data window";
    ASSERT_TRUE(MoveWindow(run, data, 560, 300));
    ASSERT_TRUE(WaitDrawn(run, data));
    ASSERT_TRUE(Listed(" 0   WATCH g_pt.x : 1"));
    Box at = WindowBox(run, data);
    Window shell = 0;
    std::vector<Box> menu;
    // A right click before the window takes input can go unanswered: it is
    // given again, a little apart, while no menu has come.
    for (int tries = 0; tries < 4 && menu.empty(); tries++) {
        ASSERT_TRUE(Click(run, Box{at.x + 100 + 5 * tries, at.y + kFirstLine, 1, 1}, 3));
        menu = WaitNewMenu(run, {}, &shell, kMapMs / 2);
    }
    // Ten commands and two separators.
    ASSERT_EQ(menu.size(), 12u) << "no popup menu";
    ASSERT_TRUE(Click(run, menu[9]));  // "Display Addresses"
    ASSERT_TRUE(Listed(" 0   WATCH <_X:0x10> g_pt.x/n : 1"));
}

// View > Data > New... passes the command window to the new window as its
// opener; the data window once took that for its own record and wrote its
// font metrics into the command window's, and the command window's next
// update then walked a broken list of its children.
TEST_F(DataWinE2e, TheViewMenusNewDataWindowLeavesTheCommandWindowWorking) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {2, 6, 0}));
    data = WaitWindow(run, "Data", kMapMs);
    ASSERT_NE(data, 0u) << "no data window";
    ASSERT_TRUE(WaitDrawn(run, data));
    ASSERT_TRUE(Line("break sum_squares"));
    ASSERT_TRUE(Line("C"));
    ASSERT_TRUE(Line("m g_pt"));
    ASSERT_TRUE(Listed(" 0 - WATCH g_pt : struct point {"));
    ASSERT_FALSE(WaitExit(run, 0)) << "qpk ended";
}

// A desktop saved with the data and trace windows open comes back with
// them at start, and the command window takes lines.
TEST_F(DataWinE2e, ADesktopSavedWithTheDataWindowOpenComesBackWorking) {
    Stop(run);
    run = Session{};
    run.iniText = "window_data: 1\nwindow_trace: 1\n";
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why)) << why;
    command = WaitWindow(run, "Command", kMapMs);
    ASSERT_NE(command, 0u) << "no command window";
    data = WaitWindow(run, "Data", kMapMs);
    ASSERT_NE(data, 0u) << "the data window did not come back";
    ASSERT_TRUE(WaitDrawn(run, command));
    ASSERT_TRUE(Line("m g_table"));
    ASSERT_TRUE(Listed("WATCH g_table"));
    ASSERT_FALSE(WaitExit(run, 0)) << "qpk ended";
}

// The data window's close box while its Modify Variable dialog is up: the
// code that waits for the dialog goes on with the window afterwards, so the
// window stays until the dialog is done, and the session goes on.
TEST_F(DataWinE2e, ClosingTheWindowUnderItsModifyDialogLeavesTheSessionWorking) {
    ASSERT_TRUE(Line("m g_table"));
    data = WaitWindow(run, "Data", kMapMs);
    ASSERT_NE(data, 0u) << "no data window";
    ASSERT_TRUE(MoveWindow(run, data, 560, 300));
    ASSERT_TRUE(WaitDrawn(run, data));
    Window modify = 0;
    // A click on the first line selects the item; Return asks to modify it.
    for (int tries = 0; tries < 4 && !modify; tries++) {
        Box at = WindowBox(run, data);
        ASSERT_TRUE(Click(run, Box{at.x + 60, at.y + kFirstLine, 1, 1}));
        ASSERT_TRUE(Keys("Return"));
        modify = WaitWindow(run, "Modify Variable", kMapMs / 2);
    }
    ASSERT_NE(modify, 0u) << "no Modify Variable dialog";
    DeleteWindow(run, data);
    DeleteWindow(run, modify);
    ASSERT_TRUE(WaitGone(run, "Modify Variable"));
    EXPECT_EQ(WaitWindow(run, "Data", 0), data) << "the data window went while its dialog ran";
    // The session goes on: the menu opens a second data window beside it.
    ASSERT_TRUE(ChooseMenuPath(run, command, {2, 6, 0}));
    ASSERT_NE(WaitWindow(run, "Data Window #2", kMapMs), 0u) << "no second data window";
    ASSERT_FALSE(WaitExit(run, 0)) << "qpk ended";
}

}  // namespace
