// A cell window on the demo, by real input: View, Memory, New opens the
// "Memory" grid over the demo's memory; a click on a word opens the framed
// edit field over it, typing and Escape close it again and the window stays;
// the strip's right-click "Hide Toolbar" hides it, and after Exit the
// settings file keeps "mem_toolbar_hidden: TRUE".
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

constexpr long kMapMs = 5000;
// View (the third title), its Memory cascade (the eighth entry), New.
const std::vector<int> kNewMemory = {2, 7, 0};
// The memory windows' strip: the toolbar's height and its control's width.
constexpr int kStrip = 45, kStripWidth = 330;

std::string Setting(const std::string &ini, const std::string &name) {
    size_t at = ini.find("\n" + name + ":");
    if (at == std::string::npos)
        return "";
    size_t begin = ini.find_first_not_of(' ', at + name.size() + 2);
    size_t end = ini.find('\n', begin);
    return begin == std::string::npos ? "" : ini.substr(begin, end == std::string::npos ? end : end - begin);
}

class CellWinE2e : public ::testing::Test {
protected:
    Session run;
    Window command = 0, mem = 0;
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i",
                               "--desktop_options_save"},
                          &why))
            << why;
        command = WaitWindow(run, "Command", kMapMs);
        ASSERT_NE(command, 0u) << "no command window";
        ASSERT_TRUE(ChooseMenuPath(run, command, kNewMemory));
        mem = WaitWindow(run, "Memory", kMapMs);
        ASSERT_NE(mem, 0u) << "no memory window";
        // Away from the command window's menu bar.
        ASSERT_TRUE(MoveWindow(run, mem, 560, 420));
        ASSERT_TRUE(WaitDrawn(run, mem));
    }
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
    XWindowAttributes Attributes() {
        XWindowAttributes a{};
        XGetWindowAttributes(run.display, mem, &a);
        return a;
    }
    // The window's pixels in the box (window coordinates) as one vector.
    std::vector<unsigned long> Pixels(const Box &b) {
        std::vector<unsigned long> px;
        Box at = WindowBox(run, mem);
        XImage *img = XGetImage(run.display, DefaultRootWindow(run.display), at.x + b.x, at.y + b.y,
                                (unsigned)b.width, (unsigned)b.height, AllPlanes, ZPixmap);
        if (!img)
            return px;
        for (int y = 0; y < b.height; y++)
            for (int x = 0; x < b.width; x++)
                px.push_back(XGetPixel(img, x, y));
        XDestroyImage(img);
        return px;
    }
    Box Grid() {
        XWindowAttributes a = Attributes();
        return Box{0, kStrip, a.width, a.height - kStrip};
    }
    // Keys typed (xdotool) with the pointer at x, y of the window.
    bool Keys(int x, int y, const char *keys) {
        Box at = WindowBox(run, mem);
        std::string cmd = "DISPLAY=" + DisplayName() + " xdotool mousemove " + std::to_string(at.x + x) + " " +
                          std::to_string(at.y + y) + " key " + keys + " >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    }
};

TEST_F(CellWinE2e, AClickedWordGetsTheFieldAndEscapeClosesIt) {
    Box grid = Grid();
    std::vector<unsigned long> before = Pixels(grid);
    // An empty grid is its background and lines; the words and the header
    // put a few thousand pixels of text on it.
    std::map<unsigned long, int> counts;
    for (unsigned long p : before)
        counts[p]++;
    int text = 0;
    for (const auto &c : counts)
        if (c.first != before[0])
            text += c.second;
    EXPECT_GT(text, 2000) << "the grid shows no texts";
    // The header row comes first under the strip: clicks go down the
    // middle column until one lands on a word of a data row. A click may
    // land on a separator line between two rows: a little further down then.
    Box at = WindowBox(run, mem);
    bool opened = false;
    int x = grid.width / 2, y = kStrip + 4;
    for (; y < kStrip + 90 && !opened; y += 5) {
        ASSERT_TRUE(Click(run, Box{at.x + x - 1, at.y + y - 1, 2, 2}));
        opened = WaitFor(run, [&] { return Pixels(grid) != before; }, 1500);
    }
    ASSERT_TRUE(opened) << "no edit field opened";
    ASSERT_TRUE(Keys(x, y - 5, "1 2 Escape"));
    EXPECT_TRUE(WaitFor(run, [&] { return Pixels(grid) == before; })) << "the field stayed or a word changed";
    EXPECT_NE(WaitWindow(run, "Memory", 100), 0u);
}

TEST_F(CellWinE2e, HideToolbarIsKeptAfterExit) {
    Box strip{kStripWidth / 2, 2, 20, kStrip - 6};
    std::vector<unsigned long> shown = Pixels(strip);
    Box at = WindowBox(run, mem);
    Window shell = 0;
    std::vector<Box> menu;
    // On a loaded machine a right click can come before the strip takes
    // input: it is given again while no menu has come.
    for (int tries = 0; tries < 4 && menu.empty(); tries++) {
        ASSERT_TRUE(Click(run, Box{at.x + strip.x, at.y + strip.y + 4, 2, 2}, 3));
        menu = WaitNewMenu(run, {}, &shell, kDeadlineMs / 4);
    }
    ASSERT_EQ(1u, menu.size()) << "no toolbar menu";
    ASSERT_TRUE(Click(run, menu[0]));
    EXPECT_TRUE(WaitFor(run, [&] { return Pixels(strip) != shown; })) << "the strip still shows";
    std::vector<Box> file = OpenMenu(run, command, 0);
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(Click(run, file.back()));
    ASSERT_TRUE(WaitExit(run));
    EXPECT_EQ("TRUE", Setting(Ini(run), "mem_toolbar_hidden")) << Ini(run);
}

}  // namespace
