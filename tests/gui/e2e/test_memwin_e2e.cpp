// A memory window on the demo by real input: the program runs to its end,
// View, Memory, New opens a window, the address of g_table typed into the
// address column moves the rows there and Tab goes on to the first word,
// and 7 typed into that word changes g_table[0] in the target, as the
// command window's display of it shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

constexpr long kMapMs = 5000;
// View (the third title), its Memory cascade (the eighth entry), New.
const std::vector<int> kNewMemory = {2, 7, 0};
// The memory windows' strip.
constexpr int kStrip = 45;

class MemWinE2e : public ::testing::Test {
protected:
    Session run;
    Window command = 0, mem = 0;
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why))
            << why;
        command = WaitWindow(run, "Command", kMapMs);
        ASSERT_NE(command, 0u) << "no command window";
        ASSERT_TRUE(WaitDrawn(run, command));
    }
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
    // Each line is typed once the one before has been taken (the command
    // record holds it).
    bool Line(const std::string &text) {
        Box box = WindowBox(run, command);
        size_t before = Record(run).size();
        return TypeLineAt(run, box.x + 40, box.y + box.height - 20, text) &&
               WaitFor(run, [&] { return Record(run).size() > before; });
    }
    bool Shown(const std::string &text) {
        return WaitFor(run, [&] { return Stdout(run).find(text) != std::string::npos; });
    }
    std::vector<unsigned long> Pixels() {
        std::vector<unsigned long> px;
        Box at = WindowBox(run, mem);
        XWindowAttributes a{};
        XGetWindowAttributes(run.display, mem, &a);
        XImage *img = XGetImage(run.display, DefaultRootWindow(run.display), at.x, at.y + kStrip, (unsigned)a.width,
                                (unsigned)(a.height - kStrip), AllPlanes, ZPixmap);
        if (!img)
            return px;
        for (int y = 0; y < a.height - kStrip; y++)
            for (int x = 0; x < a.width; x++)
                px.push_back(XGetPixel(img, x, y));
        XDestroyImage(img);
        return px;
    }
    bool Keys(int x, int y, const std::string &keys) {
        Box at = WindowBox(run, mem);
        std::string cmd = "DISPLAY=" + DisplayName() + " xdotool mousemove " + std::to_string(at.x + x) + " " +
                          std::to_string(at.y + y) + " key " + keys + " >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    }
};

TEST_F(MemWinE2e, AWordTypedIntoTheWindowChangesTheTarget) {
    ASSERT_TRUE(Line("C"));
    ASSERT_TRUE(Line("(g_table[3])"));
    ASSERT_TRUE(Shown("g_table[3] = 5")) << "the program did not run to its end";
    ASSERT_TRUE(ChooseMenuPath(run, command, kNewMemory));
    mem = WaitWindow(run, "Memory", kMapMs);
    ASSERT_NE(mem, 0u) << "no memory window";
    ASSERT_TRUE(MoveWindow(run, mem, 560, 420));
    ASSERT_TRUE(WaitDrawn(run, mem));
    // Down the address column until a click opens the field on row 1 (the
    // header row takes no field).
    std::vector<unsigned long> before = Pixels();
    Box at = WindowBox(run, mem);
    bool opened = false;
    int x = 12, y = kStrip + 4;
    for (; y < kStrip + 90 && !opened; y += 5) {
        ASSERT_TRUE(Click(run, Box{at.x + x - 1, at.y + y - 1, 2, 2}));
        opened = WaitFor(run, [&] { return Pixels() != before; }, 1500);
    }
    ASSERT_TRUE(opened) << "no edit field opened";
    y -= 5;
    ASSERT_TRUE(Keys(x, y, "ctrl+a BackSpace ampersand g underscore t a b l e Tab"));
    std::vector<unsigned long> moved = Pixels();
    ASSERT_TRUE(WaitFor(run, [&] { return Pixels() != before; }));
    ASSERT_TRUE(Keys(x, y, "ctrl+a BackSpace 7 Return"));
    ASSERT_TRUE(Line("(g_table[0])"));
    EXPECT_TRUE(Shown("g_table[0] = 7")) << Stdout(run);
    (void)moved;
}

}  // namespace
