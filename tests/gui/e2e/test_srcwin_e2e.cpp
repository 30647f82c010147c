// The source window on the demo, by real input: reopened at the start, it
// follows a run to a breakpoint, shows the stop line in the execution
// colours and the breakpoint marker in red, and the View menu switches it
// to the disassembly.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

// The execution background the session is given: a colour nothing else
// on the screen has.
constexpr unsigned long kExecBack = 0x00c01070UL;

class SrcWinE2e : public ::testing::Test {
  protected:
    Session run;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty()) {
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
            for (const std::string &l : Record(run))
                std::fprintf(stderr, "recorded: %s\n", l.c_str());
        }
        Stop(run);
    }
    Window StartOnDemo() {
        // The window was open in the last session; the execution colours.
        run.iniText = "window_source: 1\nsrcwin_viewmode: 0\ndesktop_color_exe_backgr: " +
                      std::to_string(0x0a000000UL | kExecBack) + "\n";
        std::string why;
        std::vector<std::string> args{BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"};
        if (!Start(run, args, &why)) {
            ADD_FAILURE() << why;
            return 0;
        }
        return WaitWindow(run, "Command", 5000);
    }
    bool TypeLine(Window command, const std::string &text) {
        Box box = WindowBox(run, command);
        return TypeLineAt(run, box.x + 40, box.y + box.height - 20, text);
    }
    // Waits until the command record's last line is line.
    bool WaitRecorded(const std::string &line) {
        return WaitFor(run, [&] {
            std::vector<std::string> lines = Record(run);
            return !lines.empty() && lines.back() == line;
        });
    }
    // Rows of the window that hold a pixel of the colour.
    int PixelsOf(Window w, unsigned long rgb) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(run.display, w, &a))
            return 0;
        XImage *img = XGetImage(run.display, w, 0, 0, static_cast<unsigned>(a.width),
                                static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!img)
            return 0;
        int n = 0;
        for (int y = 0; y < a.height; y++)
            for (int x = 0; x < a.width; x++)
                if ((XGetPixel(img, x, y) & 0xffffff) == rgb)
                    n++;
        XDestroyImage(img);
        return n;
    }
};

TEST_F(SrcWinE2e, FollowsTheRunToABreakpointAndSwitchesToTheDisassemblyByTheMenu) {
    Window command = StartOnDemo();
    ASSERT_NE(command, 0u) << "no command window";
    Window source = WaitWindow(run, "Source");
    ASSERT_NE(source, 0u) << "no source window";
    // Out of the way of the command window's edit line, where the keys go.
    Box cmdBox = WindowBox(run, command);
    ASSERT_TRUE(MoveWindow(run, source, cmdBox.x + cmdBox.width + 10, 10));
    ASSERT_TRUE(TypeLine(command, "break sum_squares"));
    ASSERT_TRUE(WaitRecorded("break sum_squares"));
    ASSERT_TRUE(TypeLine(command, "C"));
    ASSERT_TRUE(WaitRecorded("C"));
    EXPECT_TRUE(WaitFor(run, [&] { return WindowName(run, source) == "Source : demo.c"; }))
        << WindowName(run, source);
    // The stop line is painted in the execution background.
    EXPECT_TRUE(WaitFor(run, [&] { return PixelsOf(source, kExecBack) > 100; }));
    // The breakpoint's marker is red.
    EXPECT_GT(PixelsOf(source, 0xff0000), 4);
    // View > Source > Disassembly, chosen in the command window.
    ASSERT_TRUE(ChooseMenuPath(run, command, {2, 2, 2}));
    EXPECT_TRUE(WaitFor(run, [&] { return WindowName(run, source) == "Disassembly"; })) << WindowName(run, source);
    EXPECT_NE(Ini(run).find("srcwin_viewmode"), std::string::npos);
}

}  // namespace
