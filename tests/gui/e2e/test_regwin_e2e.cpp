// The register window on the demo, by real input: a window opened from the
// menu bar with every register of the default set draws every row when it
// first shows, and a value typed into a register's field in place (a click
// on the value, the digits, Return) changes the register in the target and
// the window shows it, still with every other row drawn.
//
// What the window shows is compared with what it shows after a forced
// redraw: a window of the test's own laid over it and taken away, which
// makes the program paint it afresh.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

constexpr long kMapMs = 5000;
// View, its Register cascade, New...
const std::vector<int> kNewRegister = {2, 5, 0};
// The register window set-up's controls (client coordinates): the first
// line of the list of sets, Add All, OK.
constexpr int kSetX = 250, kSetY = 262, kAddAllX = 55, kAddAllY = 354, kOkX = 55, kOkY = 24;

class RegWinE2e : public ::testing::Test {
protected:
    Session run;
    Window command = 0, reg = 0;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty()) {
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
            for (const std::string &line : Record(run))
                std::fprintf(stderr, "recorded: %s\n", line.c_str());
        }
        Stop(run);
    }
    void StartOnDemo(const std::string &ini) {
        run.iniText = "desktop_fontsize: 13\n" + ini;
        std::string why;
        ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why))
            << why;
        command = WaitWindow(run, "Command", kMapMs);
        ASSERT_NE(command, 0u) << "no command window";
        ASSERT_TRUE(WaitDrawn(run, command));
        // To the bottom right corner, clear of where the register windows
        // come (the command window comes to the top when it runs a line).
        int sw = DisplayWidth(run.display, DefaultScreen(run.display));
        int sh = DisplayHeight(run.display, DefaultScreen(run.display));
        Box c = WindowBox(run, command);
        ASSERT_TRUE(MoveWindow(run, command, sw - c.width, sh - c.height));
    }
    // The register window's place and size leave the command window clear.
    void Clear() {
        Box r = WindowBox(run, reg), c = WindowBox(run, command);
        ASSERT_TRUE(r.x + r.width <= c.x || r.y + r.height <= c.y) << "the windows overlap";
    }
    bool Xdo(const std::string &args) {
        return std::system(("DISPLAY=" + DisplayName() + " xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
    }
    bool PressAt(Window w, int x, int y) {
        Box at = WindowBox(run, w);
        return Click(run, Box{at.x + x, at.y + y, 0, 0});
    }
    // The window's pixels (row by row), its menu bar among them.
    struct Image {
        int width = 0, height = 0;
        std::vector<unsigned long> px;
        unsigned long at(int x, int y) const { return px[(size_t)y * (size_t)width + (size_t)x]; }
        bool operator==(const Image &o) const { return width == o.width && height == o.height && px == o.px; }
    };
    Image Shot() {
        Image img;
        Box at = WindowBox(run, reg);
        // Without the vertical scroll bar at the right edge.
        img.width = at.width - 24;
        img.height = at.height;
        if (img.width <= 0 || img.height <= 0)
            return img;
        XImage *x = XGetImage(run.display, DefaultRootWindow(run.display), at.x, at.y, (unsigned)img.width,
                              (unsigned)img.height, AllPlanes, ZPixmap);
        if (!x)
            return Image{};
        for (int y = 0; y < img.height; y++)
            for (int c = 0; c < img.width; c++)
                img.px.push_back(XGetPixel(x, c, y));
        XDestroyImage(x);
        return img;
    }
    // The rows (y ranges) that hold dark text pixels: the menu bar's, then
    // the registers'.
    static std::vector<std::pair<int, int>> TextRows(const Image &img) {
        std::vector<std::pair<int, int>> rows;
        bool in = false;
        for (int y = 0; y < img.height; y++) {
            bool dark = false;
            for (int x = 0; x < img.width && !dark; x++)
                dark = (img.at(x, y) & 0xffffff) == 0;
            if (dark && !in)
                rows.push_back({y, y});
            if (dark)
                rows.back().second = y;
            in = dark;
        }
        return rows;
    }
    // Lays a window of the test's own over the part of the register window
    // right of x (client coordinates, 0 for all of it) and takes it away:
    // the program paints that part again. The picture once that is done
    // (once at least that many rows show text, or at the deadline).
    Image Uncovered(int x, size_t rows) {
        Box at = WindowBox(run, reg);
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = WhitePixel(run.display, DefaultScreen(run.display));
        Window cover = XCreateWindow(run.display, DefaultRootWindow(run.display), at.x + x, at.y,
                                     (unsigned)(at.width - x), (unsigned)at.height, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(run.display, cover);
        XSync(run.display, False);
        WaitFor(run, [&] {
            XWindowAttributes wa{};
            return XGetWindowAttributes(run.display, cover, &wa) && wa.map_state == IsViewable;
        });
        XDestroyWindow(run.display, cover);
        XSync(run.display, False);
        // The server clears the part uncovered; the program's text follows.
        WaitFor(run, [&] { return TextRows(Shot()).size() >= rows; });
        return Settled();
    }
    // The picture after the whole window was painted again.
    Image Redrawn() { return Uncovered(0, 1); }
    // The viewable windows inside the register window (an edit field is one).
    int Inside(Window w) {
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(run.display, w, &root, &parent, &kids, &n))
            return 0;
        int count = 0;
        for (unsigned i = 0; i < n; i++) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(run.display, kids[i], &a) && a.map_state == IsViewable)
                count += 1 + Inside(kids[i]);
        }
        if (kids)
            XFree(kids);
        return count;
    }
    // Waits until the window's picture holds still; that picture.
    Image Settled() {
        WaitDrawn(run, reg);
        return Shot();
    }
};

// Another window over a part of it, taken away, leaves it whole too.
TEST_F(RegWinE2e, ANewWindowOfAllRegistersDrawsEveryRowWhenItFirstShowsAndAfterACover) {
    StartOnDemo("");
    ASSERT_TRUE(ChooseMenuPath(run, command, kNewRegister));
    Window setup = WaitWindow(run, "Register Window Setup", kMapMs);
    ASSERT_NE(setup, 0u) << "no set-up dialog";
    ASSERT_TRUE(WaitDrawn(run, setup));
    ASSERT_TRUE(PressAt(setup, kSetX, kSetY));
    ASSERT_TRUE(PressAt(setup, kAddAllX, kAddAllY));
    ASSERT_TRUE(PressAt(setup, kOkX, kOkY));
    ASSERT_TRUE(WaitGone(run, "Register Window Setup"));
    reg = WaitWindow(run, "Register", kMapMs);
    ASSERT_NE(reg, 0u) << "no register window";
    Clear();
    Image first = Settled();
    ASSERT_FALSE(first.px.empty());
    Image again = Redrawn();
    std::vector<std::pair<int, int>> rows = TextRows(again);
    // The default set holds every register: many rows of them.
    ASSERT_GE(rows.size(), 10u);
    EXPECT_EQ(TextRows(first), rows) << TextRows(first).size() << " rows of text drawn at first, " << rows.size()
                                     << " after a redraw";
    EXPECT_TRUE(first == again) << "the first picture differs from a redrawn one";
    // The right half covered and uncovered: the left half is not lost.
    Image half = Uncovered(again.width / 2, rows.size());
    EXPECT_EQ(TextRows(half), rows);
    EXPECT_TRUE(half == again) << "the window after a cover over its right half differs from a redrawn one";
}

// Three registers in the set: one row of names and values below the menu
// bar.
TEST_F(RegWinE2e, AValueTypedIntoARegistersFieldChangesTheRegister) {
    StartOnDemo("window_register: 1\nwindow_register.n_windows: 1\nwindow_register0.data: \n"
                "rwe_0: 31\nrwe_1: 30\nrwe_2: 11\nrwe_3: -1\n");
    reg = WaitWindow(run, "Register", kMapMs);
    ASSERT_NE(reg, 0u) << "no register window";
    Clear();
    Image before = Settled();
    std::vector<std::pair<int, int>> rows = TextRows(before);
    ASSERT_EQ(rows.size(), 2u) << "not one row of registers below the menu bar";
    // The last value ends the row's text: a click on its last digit.
    int y = (rows[1].first + rows[1].second) / 2, right = 0;
    for (int x = 0; x < before.width; x++)
        for (int r = rows[1].first; r <= rows[1].second; r++)
            if ((before.at(x, r) & 0xffffff) == 0)
                right = std::max(right, x);
    ASSERT_GT(right, 0);
    size_t issued = Record(run).size();
    int plain = Inside(reg);
    ASSERT_TRUE(PressAt(reg, right - 2, y));
    // The field opens over the value, its text selected: the digits typed
    // take its place.
    ASSERT_TRUE(WaitFor(run, [&] { return Inside(reg) > plain; })) << "no edit field opened";
    ASSERT_TRUE(Xdo("key 1 2 3 Return"));
    std::string line;
    ASSERT_TRUE(WaitFor(run, [&] {
        std::vector<std::string> now = Record(run);
        for (size_t i = issued; i < now.size(); i++)
            if (now[i].size() > 1 && now[i][0] == '$' && now[i].find("=0x123") != std::string::npos)
                line = now[i];
        return !line.empty();
    })) << "no assignment issued";
    // The register's new value as the command window lists it.
    std::string name = line.substr(1, line.find('=') - 1);
    EXPECT_TRUE(WaitFor(run, [&] { return Stdout(run).find("$" + name + " = 0x000123") != std::string::npos; }))
        << line;
    // The refresh after the command takes the field down (Escape does, when
    // it is still there); the window then shows every row as a redraw does,
    // the new value among them.
    ASSERT_TRUE(Xdo("key Escape"));
    ASSERT_TRUE(WaitFor(run, [&] { return Inside(reg) == plain; })) << "the edit field stays";
    WaitFor(run, [&] { return TextRows(Shot()).size() >= rows.size(); });
    Image shown = Settled();
    Image again = Redrawn();
    EXPECT_EQ(TextRows(shown).size(), rows.size()) << "rows drawn after the edit";
    EXPECT_EQ(TextRows(again).size(), rows.size());
    EXPECT_TRUE(shown == again) << "what the window shows differs from a redrawn one";
    EXPECT_FALSE(again == before) << "the new value is not shown";
}

}  // namespace
