// The menu bar on the demo, by real input: Analysis' Trace, Run's Step Into
// and Go issue their command lines in the order chosen (Go last: the demo
// then runs to its end, told in a note box) and Trace shows its check mark; the simulator's own menu item shows under View and
// runs its direct command.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

constexpr long kMapMs = 5000;
enum { kView = 2, kRun = 3, kData = 5, kAnalysis = 6 };
enum { kGo = 0, kStepInto = 2, kTrace = 9 };

class Menus : public ::testing::Test {
  protected:
    Session run;
    Window command = 0;
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"},
                          &why))
            << why;
        command = WaitWindow(run, "Command", kMapMs);
        ASSERT_NE(command, 0u) << "no command window";
    }
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
    // The command record of the session (in qpk's directory).
    std::vector<std::string> Recorded() { return Record(run); }
    // The record's lines after the start-up's, once there are n of them.
    std::vector<std::string> WaitRecorded(size_t skip, size_t n) {
        std::vector<std::string> lines;
        WaitFor(run, [&] {
            lines = Recorded();
            return lines.size() >= skip + n;
        });
        return lines.size() > skip ? std::vector<std::string>(lines.begin() + skip, lines.end())
                                   : std::vector<std::string>{};
    }
    // The pixels of the left part of a menu entry (where a check mark shows).
    std::vector<unsigned long> Indicator(const Box &entry) {
        std::vector<unsigned long> px;
        int w = std::min(entry.width, entry.height * 2);
        XImage *img = XGetImage(run.display, DefaultRootWindow(run.display), entry.x, entry.y, w,
                                entry.height, AllPlanes, ZPixmap);
        if (!img)
            return px;
        for (int y = 0; y < entry.height; y++)
            for (int x = 0; x < w; x++)
                px.push_back(XGetPixel(img, x, y));
        XDestroyImage(img);
        return px;
    }
};

TEST_F(Menus, TraceStepIntoAndGoIssueTheirLinesInOrderAndTraceIsChecked) {
    size_t before = Recorded().size();
    std::vector<Box> analysis = OpenMenu(run, command, kAnalysis);
    ASSERT_GT(analysis.size(), (size_t)kTrace);
    std::vector<unsigned long> unchecked = Indicator(analysis[kTrace]);
    ASSERT_TRUE(Click(run, analysis[kTrace]));  // closes it: Trace on
    std::vector<std::string> got = WaitRecorded(before, 1);
    ASSERT_EQ(got, std::vector<std::string>{"te"});

    ASSERT_TRUE(ChooseMenuPath(run, command, {kRun, kStepInto}));
    ASSERT_TRUE(ChooseMenuPath(run, command, {kRun, kGo}));
    got = WaitRecorded(before, 3);
    EXPECT_EQ(got, (std::vector<std::string>{"te", "s", "C"}));
    // The demo runs to its end, which a note box tells.
    Window note = WaitWindow(run, "Note");
    ASSERT_NE(note, 0u) << "no note of the program's end";
    ASSERT_TRUE(PressReturnIn(run, note));
    ASSERT_TRUE(WaitGone(run, "Note")) << "Return left the note up";

    analysis = OpenMenu(run, command, kAnalysis);
    ASSERT_GT(analysis.size(), (size_t)kTrace);
    EXPECT_NE(Indicator(analysis[kTrace]), unchecked) << "no check mark on Trace";
}

TEST_F(Menus, TheSimulatorsOwnItemShowsUnderViewAndRuns) {
    std::vector<Box> view = OpenMenu(run, command, kView);
    ASSERT_FALSE(view.empty());
    ASSERT_TRUE(Click(run, view.back()));
    std::string out;
    WaitFor(run, [&] {
        out = Stdout(run);
        return out.find("instructions executed: ") != std::string::npos;
    });
    EXPECT_NE(out.find("instructions executed: "), std::string::npos) << out;
}

// The colours a box is drawn in, with how many pixels each.
std::map<unsigned long, size_t> Colours(Session &run, const Box &b) {
    std::map<unsigned long, size_t> found;
    XImage *img = XGetImage(run.display, DefaultRootWindow(run.display), b.x, b.y, (unsigned)b.width,
                            (unsigned)b.height, AllPlanes, ZPixmap);
    if (!img)
        return found;
    for (int y = 0; y < b.height; y++)
        for (int x = 0; x < b.width; x++)
            found[XGetPixel(img, x, y)]++;
    XDestroyImage(img);
    return found;
}

// Whether an entry's label is drawn in the ink of the menu bar's titles
// (an enabled one), not only in the two shades of a greyed one.
bool Enabled(Session &run, const Box &entry, const std::map<unsigned long, size_t> &titleInk) {
    std::map<unsigned long, size_t> px = Colours(run, entry);
    unsigned long back = 0;
    size_t most = 0;
    for (const auto &[pixel, n] : px)
        if (n > most)
            most = n, back = pixel;
    for (const auto &[pixel, n] : titleInk)
        if (pixel != back && px.count(pixel))
            return true;
    return false;
}

// Whether a menu's shell (an override-redirect window) is mapped.
bool MenuUp(Session &run) {
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(run.display, DefaultRootWindow(run.display), &root, &parent, &kids, &n))
        return false;
    bool up = false;
    for (unsigned i = 0; i < n && !up; i++) {
        XWindowAttributes a{};
        up = XGetWindowAttributes(run.display, kids[i], &a) && a.override_redirect && a.map_state == IsViewable &&
             a.width > 20 && a.height > 20;
    }
    if (kids)
        XFree(kids);
    return up;
}

// Escape takes a pull-down down, as a user leaves a menu without choosing.
bool LeaveMenu(Session &run) {
    for (int i = 0; i < 2 && MenuUp(run); i++) {
        std::system(("DISPLAY=" + DisplayName() + " xdotool key Escape >/dev/null 2>&1").c_str());
        WaitFor(run, [&] { return !MenuUp(run); }, 2000);
    }
    return !MenuUp(run);
}

// A new memory window leaves the interpreter idle: the items that need it
// idle are enabled (drawn in the ink of the menu bar's titles), not greyed
// until a command line runs.
TEST_F(Menus, AfterANewMemoryWindowTheItemsThatNeedAnIdleInterpreterAreEnabled) {
    enum { kGoEntry = 0, kHalt = 1, kStepOver = 3, kResetProgram = 14, kMemorySetup = 14 };
    ASSERT_TRUE(ChooseMenuPath(run, command, {kView, 7, 0}));
    Window mem = WaitWindow(run, "Memory", kMapMs);
    ASSERT_NE(mem, 0u) << "no memory window";
    ASSERT_TRUE(WaitDrawn(run, mem));
    std::vector<Box> runMenu = OpenMenu(run, command, kRun);
    ASSERT_GT(runMenu.size(), (size_t)kResetProgram);
    std::map<unsigned long, size_t> ink = Colours(run, MenuBarTitles(run, command).at(0));
    for (int entry : {(int)kGoEntry, (int)kHalt, (int)kStepInto, (int)kStepOver, (int)kResetProgram})
        EXPECT_TRUE(Enabled(run, runMenu[(size_t)entry], ink)) << "Run's entry " << entry << " is greyed";
    ASSERT_TRUE(LeaveMenu(run)) << "the Run menu stays up";
    std::vector<Box> dataMenu = OpenMenu(run, command, kData);
    ASSERT_GT(dataMenu.size(), (size_t)kMemorySetup);
    EXPECT_TRUE(Enabled(run, dataMenu[kMemorySetup], ink)) << "Memory Window Setup... is greyed";
    EXPECT_TRUE(LeaveMenu(run)) << "the Data menu stays up";
}

}  // namespace
