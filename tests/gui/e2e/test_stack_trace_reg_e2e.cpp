// The stack, trace and register windows on the demo, by real input: the
// stack after a stop at square lists its callers and a double click on one
// runs to it; the trace window lists the instructions of a few steps; the
// register window shows the program counter and draws the registers a step
// changed in the changed colour. What a window shows is read back as a user
// would take it: copied to the clipboard with Ctrl-C, or as pixels.
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

constexpr long kMapMs = 5000;
// The fixed font of 13 pixels the settings ask for.
constexpr int kLine = 13;
// The stack window's text begins at its top while its toolbar is hidden.
constexpr int kStackTop = 0;

class StackTraceRegE2e : public ::testing::Test {
  protected:
    Session run;
    Window command = 0;
    Window probe = 0;  // the driver's window that receives the clipboard

    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        if (probe && run.display)
            XDestroyWindow(run.display, probe);
        Stop(run);
    }
    void StartOnDemo(const std::string &ini) {
        run.iniText = "desktop_fontsize: 13\n" + ini;
        std::string why;
        ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i",
                               "--desktop_options_save"},
                          &why))
            << why;
        command = WaitWindow(run, "Command", kMapMs);
        ASSERT_NE(command, 0u) << "no command window";
    }
    // The command window to the top left corner and the window to the
    // bottom right one, so that the command window raised by its commands
    // covers none of it.
    void Beside(Window w) {
        ASSERT_TRUE(MoveWindow(run, command, 0, 0));
        XWindowAttributes c{}, b{};
        XGetWindowAttributes(run.display, command, &c);
        XGetWindowAttributes(run.display, w, &b);
        int sw = DisplayWidth(run.display, DefaultScreen(run.display));
        int sh = DisplayHeight(run.display, DefaultScreen(run.display));
        ASSERT_TRUE(sw - b.width >= c.width || sh - b.height >= c.height) << "the screen is too small";
        ASSERT_TRUE(MoveWindow(run, w, sw - b.width, sh - b.height));
    }
    bool TypeLine(const std::string &text) {
        return TypeCommand(run, command, text);
    }
    bool WaitRecorded(const std::string &line) {
        return WaitFor(run, [&] {
            for (const std::string &l : Record(run))
                if (l == line)
                    return true;
            return false;
        });
    }
    // Keys typed (xdotool) with the pointer at x, y of the window.
    bool Keys(Window w, int x, int y, const char *keys) {
        // The move is left out when the pointer already stands there
        // (a synchronous move to where it is waits for a motion that never
        // comes).
        Box at = WindowBox(run, w);
        if (!MovePointer(run, at.x + x, at.y + y))
            return false;
        std::string cmd = "DISPLAY=" + DisplayName() + " xdotool key " + keys + " >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    }
    // The CLIPBOARD's text as another client reads it; empty when none.
    std::string Clipboard() {
        return ClipboardText(run, &probe);
    }
    // Ctrl-C over the window until the clipboard holds what done() wants;
    // a click at x, y first gives the window the keyboard.
    std::string CopyUntil(Window w, int x, int y, const std::function<bool(const std::string &)> &done) {
        Box at = WindowBox(run, w);
        Click(run, Box{at.x + x, at.y + y, 0, 0});
        std::string text;
        WaitFor(run, [&] {
            if (!Keys(w, x, y, "ctrl+c"))
                return false;
            text = Clipboard();
            return done(text);
        });
        return text;
    }
    // The window's pixels of the text colour (black).
    size_t Dark(Window w) {
        size_t n = 0;
        for (unsigned long c : Pixels(w))
            n += (c & 0xffffff) == 0;
        return n;
    }
    std::vector<unsigned long> Pixels(Window w) {
        std::vector<unsigned long> colours;
        XWindowAttributes a{};
        XGetWindowAttributes(run.display, w, &a);
        Box at = WindowBox(run, w);
        XImage *img = XGetImage(run.display, DefaultRootWindow(run.display), at.x, at.y,
                                static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!img)
            return colours;
        for (int y = 0; y < a.height; y++)
            for (int x = 0; x < a.width; x++)
                colours.push_back(XGetPixel(img, x, y));
        XDestroyImage(img);
        return colours;
    }
};

// The positions of the names in the text, in the order given; -1 when one
// is missing or out of order.
bool InOrder(const std::string &text, const std::vector<std::string> &names) {
    size_t at = 0;
    for (const std::string &n : names) {
        at = text.find(n, at);
        if (at == std::string::npos)
            return false;
        at += n.size();
    }
    return true;
}

TEST_F(StackTraceRegE2e, TheStackListsTheCallersAndADoubleClickRunsToOne) {
    // Without the toolbar, whose buttons would take the keyboard on Motif;
    // a click then runs to the call site of its frame.
    StartOnDemo("window_stack: 1\nstack_toolbar_hidden: TRUE\n");
    Window stack = WaitWindow(run, "Stack", kMapMs);
    ASSERT_NE(stack, 0u) << "no stack window";
    Beside(stack);
    ASSERT_TRUE(TypeLine("break square"));
    ASSERT_TRUE(WaitRecorded("break square"));
    ASSERT_TRUE(TypeLine("C"));
    ASSERT_TRUE(WaitRecorded("C"));
    std::vector<std::string> callers{"square", "sum_squares", "fill_table", "main"};
    std::string text = CopyUntil(stack, 100, kStackTop + kLine / 2, [&](const std::string &t) { return InOrder(t, callers); });
    ASSERT_TRUE(InOrder(text, callers)) << text << "\nrecorded: " << Record(run).size();
    // The second line is sum_squares: a real double click on it.
    Box at = WindowBox(run, stack);
    ASSERT_TRUE(DoubleClick(run, Box{at.x + 100, at.y + kStackTop + kLine + kLine / 2, 0, 0}));
    EXPECT_TRUE(WaitRecorded("1 bU")) << "recorded lines: " << Record(run).size();
}

TEST_F(StackTraceRegE2e, TheTraceWindowListsTheInstructionsOfTheSteps) {
    StartOnDemo("window_trace: 1\ntracecfg_tmode: 1007\ninit_trace_out_max: 100\n");
    Window trace = WaitWindow(run, "Trace Instructions", kMapMs);
    ASSERT_NE(trace, 0u) << "no trace window";
    Beside(trace);
    // Opening the window with the trace off switched it on.
    EXPECT_TRUE(WaitRecorded("te"));
    for (int i = 1; i <= 3; i++) {
        ASSERT_TRUE(TypeLine("S"));
        ASSERT_TRUE(WaitFor(run, [&] {
            int steps = 0;
            for (const std::string &l : Record(run))
                steps += l == "S";
            return steps == i;
        })) << i;
    }
    // The latest listing: instructions with their addresses.
    XWindowAttributes ta{};
    XGetWindowAttributes(run.display, trace, &ta);
    std::string text = CopyUntil(trace, ta.width / 2, ta.height / 2, [](const std::string &t) { return t.find(":") != std::string::npos && t.find("---") == std::string::npos; });
    EXPECT_NE(text.find("P:"), std::string::npos) << "[" << text << "]";
}

TEST_F(StackTraceRegE2e, TheRegisterWindowShowsThePcAndMarksWhatAStepChanged) {
    StartOnDemo("window_register: 1\nwindow_register.n_windows: 1\nwindow_register0.data: \n"
                "rwe_0: 0\nrwe_1: 11\nrwe_2: 12\nrwe_3: -1\n");
    Window reg = WaitWindow(run, "Register", kMapMs);
    ASSERT_NE(reg, 0u) << "no register window";
    Beside(reg);
    XWindowAttributes ra{};
    XGetWindowAttributes(run.display, reg, &ra);
    std::string text = CopyUntil(reg, ra.width - 30, ra.height - 5, [](const std::string &t) { return t.find("PC") != std::string::npos; });
    ASSERT_NE(text.find("PC"), std::string::npos) << text;
    ASSERT_TRUE(WaitDrawn(run, reg));
    size_t before = Dark(reg);
    ASSERT_TRUE(TypeLine("s"));
    ASSERT_TRUE(WaitRecorded("s"));
    // The program counter changed: its value is drawn in the changed
    // colours, light text on a dark field of about a value's size.
    EXPECT_TRUE(WaitFor(run, [&] { return Dark(reg) > before + 150; })) << before << " " << Dark(reg);
}

}  // namespace
