// A memory window on the demo by real input: View, Memory, New opens a
// window, the address of g_table typed into the
// address column moves the rows there and Tab goes on to the first word,
// and 7 typed into that word changes g_table[0] in the target, as the
// command window's display of it shows. Windows without a window manager
// keep the keyboard focus where the program put it last: each typing
// gives it to its window first.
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
        if (HasFailure() && !run.dir.empty()) {
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
            for (const std::string &line : Record(run))
                std::fprintf(stderr, "recorded: %s\n", line.c_str());
        }
        Stop(run);
    }
    // Each line is typed once the one before has been taken (the command
    // record holds it).
    bool Line(const std::string &text) {
        Box box = WindowBox(run, command);
        size_t before = Record(run).size();
        // The keyboard focus was given to the memory window's field: back
        // to the command window, whose edit line then takes the keys.
        std::system(("DISPLAY=" + DisplayName() + " xdotool windowfocus --sync " + std::to_string(command) +
                     " >/dev/null 2>&1").c_str());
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
        std::string cmd = "DISPLAY=" + DisplayName() + " xdotool windowfocus --sync " + std::to_string(mem) +
                          " mousemove " + std::to_string(at.x + x) + " " +
                          std::to_string(at.y + y) + " key " + keys + " >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    }
};

TEST_F(MemWinE2e, AWordTypedIntoTheWindowChangesTheTarget) {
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
    // The field holds the cell's text: deleted both ways from the cursor.
    std::string clear = "End";
    for (int i = 0; i < 20; i++)
        clear += " BackSpace";
    clear += " Home";
    for (int i = 0; i < 20; i++)
        clear += " Delete";
    ASSERT_TRUE(Keys(x, y, clear + " ampersand g underscore t a b l e Tab"));
    // A click on the first word (right of the address column) gives its
    // field the keyboard.
    int word = 110;
    ASSERT_TRUE(Click(run, Box{at.x + word - 1, at.y + y - 1, 2, 2}));
    ASSERT_TRUE(Keys(word, y, clear + " 7 Return"));
    // The command window's display of the word, with the memory window out
    // of the way.
    DeleteWindow(run, mem);
    ASSERT_TRUE(WaitGone(run, "Memory"));
    ASSERT_TRUE(Line("(g_table[0])"));
    // The element's address and its value.
    EXPECT_TRUE(Shown(" = 7\n")) << Stdout(run);
}

}  // namespace
