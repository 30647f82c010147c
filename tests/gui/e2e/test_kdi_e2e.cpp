// A window the sample kernel's library builds through the window
// call-backs, by real input: "RTK task table" from the library's menu shows
// the heading and a row per task; the next stop repaints the rows; a real
// click on producer's name makes its saved registers the current ones;
// Refresh reads the tasks again; the popup's "Select task" selects the row
// last clicked; closing
// the window tells the library, which then builds a new one on the next
// choice instead of raising the one that is gone.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/e2e/gui_driver.h"

namespace {

using namespace gui_e2e;

// The library's menu goes right after View.
enum { kRtkMenu = 3 };
const char kTitle[] = "RTK task table";

struct Grab {
    int width = 0, height = 0;
    std::vector<unsigned long> pixels;
    unsigned long at(int x, int y) const { return pixels[(size_t)y * (size_t)width + (size_t)x]; }
};

Grab Capture(Display *dpy, Window win) {
    Grab g;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, win, &a) || a.map_state != IsViewable)
        return g;
    XImage *image = XGetImage(dpy, win, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (!image)
        return g;
    g.width = a.width;
    g.height = a.height;
    g.pixels.resize((size_t)a.width * (size_t)a.height);
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            g.pixels[(size_t)y * (size_t)a.width + (size_t)x] = XGetPixel(image, x, y) & 0xFFFFFFUL;
    XDestroyImage(image);
    return g;
}

// Below the toolbar (45 pixels): the bands of rows holding black text in
// the first column, one per table row.
struct Band {
    int top, bottom;
};
std::vector<Band> RowBands(const Grab &g) {
    std::vector<Band> bands;
    bool in = false;
    for (int y = 47; y < g.height - 20; y++) {
        bool text = false;
        for (int x = 4; x < 60 && x < g.width && !text; x++)
            text = g.at(x, y) == 0;
        if (text && !in)
            bands.push_back({y, y + 1});
        if (text)
            bands.back().bottom = y + 1;
        in = text;
    }
    return bands;
}

// The left ends of the heading's words: runs of black pixels across the
// band, a gap of 8 or more pixels between two words.
std::vector<int> ColumnStarts(const Grab &g, const Band &b) {
    std::vector<int> starts;
    int last = -100;
    for (int x = 1; x < g.width - 20; x++) {
        bool ink = false;
        for (int y = b.top; y < b.bottom && !ink; y++)
            ink = g.at(x, y) == 0;
        if (!ink)
            continue;
        if (x - last >= 8)
            starts.push_back(x);
        last = x;
    }
    return starts;
}

class KdiE2e : public ::testing::Test {
protected:
    Session run;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
    std::string Output() {
        std::ifstream in(run.dir + "/output.txt");
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Without a window manager the keyboard focus stays where the program
    // put it last (a new cell window takes it): back to the command window
    // before each line.
    bool TypeLine(Window command, const std::string &text) {
        std::string focus = "DISPLAY=" + DisplayName() + " xdotool windowfocus --sync " + std::to_string(command) +
                            " >/dev/null 2>&1";
        if (std::system(focus.c_str()) != 0)
            return false;
        return RunCommand(run, command, text);
    }
    // Waits until the table shows n rows (heading included).
    std::vector<Band> WaitRows(Window w, size_t n) {
        std::vector<Band> bands;
        WaitFor(run, [&] {
            if (!WaitDrawn(run, w, 2000))
                return false;
            bands = RowBands(Capture(run.display, w));
            return bands.size() == n;
        });
        return bands;
    }
    // The tasks in the kernel's order, as "l k t" lists them.
    std::vector<std::string> TaskNames(Window command) {
        std::vector<std::string> names;
        size_t before = Output().size();
        if (!TypeLine(command, "l k t") ||
            !WaitFor(run, [&] { return Output().find(" tasks, tick ", before) != std::string::npos; }))
            return names;
        std::string out = Output().substr(before);
        for (size_t at = out.find("\n0000"); at != std::string::npos; at = out.find("\n0000", at + 1)) {
            size_t q = out.find('"', at);
            names.push_back(out.substr(q + 1, out.find('"', q + 1) - q - 1));
        }
        return names;
    }
};

TEST_F(KdiE2e, TheSampleKernelsTaskTable) {
    run.iniText = "cmdio_log_force_flushing: TRUE\n";
    std::string why;
    ASSERT_TRUE(Start(run,
                      {BuildDir() + "/rtk.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "--radm=kdi_rtk", "-i",
                       "-R", "output.txt"},
                      &why))
        << why;
    Window command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(FocusCommandLine(run, command));
    for (const char *line : {"c_got bi", "C"})
        ASSERT_TRUE(TypeLine(command, line)) << line;
    ASSERT_TRUE(WaitFor(run, [&] { return Output().find("consumer#115:") != std::string::npos; })) << Output();

    ASSERT_TRUE(ChooseMenuPath(run, command, {kRtkMenu, 0}));
    Window table = WaitWindow(run, kTitle);
    ASSERT_NE(table, 0u);
    std::vector<Band> rows = WaitRows(table, 4);
    ASSERT_EQ(rows.size(), 4u) << "the heading and three tasks";
    Grab before = Capture(run.display, table);

    // The next stop repaints the rows with what the kernel holds then.
    ASSERT_TRUE(TypeLine(command, "C"));
    ASSERT_TRUE(WaitFor(run, [&] {
        std::string out = Output();
        size_t first = out.find("consumer#115:");
        return first != std::string::npos && out.find("consumer#115:", first + 1) != std::string::npos;
    })) << Output();
    EXPECT_TRUE(WaitFor(run, [&] {
        Grab now = Capture(run.display, table);
        if (now.width != before.width || now.height != before.height)
            return false;
        for (int y = rows[1].top; y < rows.back().bottom; y++)
            for (int x = 0; x < now.width - 20; x++)
                if (now.at(x, y) != before.at(x, y))
                    return true;
        return false;
    }));

    // A real click in producer's Name cell, below the heading's second word,
    // makes producer's saved registers the current ones.
    std::vector<std::string> names = TaskNames(command);
    ASSERT_EQ(names.size(), 3u) << Output();
    int producer = -1;
    for (int i = 0; i < 3; i++)
        if (names[(size_t)i] == "producer")
            producer = i + 1;
    ASSERT_GT(producer, 0);
    const Band &row = rows[(size_t)producer];
    std::vector<int> starts = ColumnStarts(Capture(run.display, table), rows[0]);
    ASSERT_EQ(starts.size(), 4u) << "Task, Name, State, PC";
    Box at = WindowBox(run, table);
    ASSERT_TRUE(Click(run, Box{at.x + starts[1], at.y + row.top, 20, row.bottom - row.top}));
    size_t mark = Output().size();
    ASSERT_TRUE(WaitFor(run, [&] {
        for (const std::string &l : Record(run))
            if (l == "et \"producer\"")
                return true;
        return false;
    }));
    ASSERT_TRUE(TypeLine(command, "l r pc"));
    EXPECT_TRUE(WaitFor(run, [&] { return Output().find("$PC = 0x000129", mark) != std::string::npos; }))
        << Output().substr(mark);

    // Refresh (the toolbar's picture button) reads the tasks again: the
    // table still shows them all.
    ASSERT_TRUE(Click(run, Box{at.x + 10, at.y + 10, 20, 20}));
    EXPECT_EQ(WaitRows(table, 4).size(), 4u);

    // "Select task" from the popup selects the row last clicked: idle's.
    int idle = -1;
    for (int i = 0; i < 3; i++)
        if (names[(size_t)i] == "idle")
            idle = i + 1;
    ASSERT_GT(idle, 0);
    const Band &idleRow = rows[(size_t)idle];
    ASSERT_TRUE(Click(run, Box{at.x + starts[0], at.y + idleRow.top, 20, idleRow.bottom - idleRow.top}));
    Window shell = 0;
    std::vector<Box> menu;
    // A right click can come before the window takes input on a loaded
    // machine: it is given again while no menu has come.
    for (int tries = 0; tries < 4 && menu.empty(); tries++) {
        ASSERT_TRUE(Click(run, Box{at.x + starts[2], at.y + idleRow.top, 20, idleRow.bottom - idleRow.top}, 3));
        menu = WaitNewMenu(run, {}, &shell, kDeadlineMs / 4);
    }
    ASSERT_EQ(menu.size(), 1u) << "the popup with its one item";
    ASSERT_TRUE(Click(run, menu[0]));
    EXPECT_TRUE(WaitFor(run, [&] {
        for (const std::string &l : Record(run))
            if (l == "et \"idle\"")
                return true;
        return false;
    }));

    // Closed, the library forgets it: the menu builds a new window.
    DeleteWindow(run, table);
    ASSERT_TRUE(WaitGone(run, kTitle));
    ASSERT_TRUE(ChooseMenuPath(run, command, {kRtkMenu, 0}));
    Window again = WaitWindow(run, kTitle);
    ASSERT_NE(again, 0u);
    EXPECT_EQ(WaitRows(again, 4).size(), 4u);
}

}  // namespace
