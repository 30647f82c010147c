// The kernel-object windows by real input. On the demo (no kernel) each of
// the thirteen, opened from View, Kernel, shows its one not-supported line.
// On the sample kernel stopped at c_got the Tasks window lists the heading,
// three tasks and the count line, and a real click on the producer's line
// makes its saved registers the current ones (the next "l r pc" answers
// producer's saved PC), and a register window showing PC shows that PC
// too, as its Ctrl-C copies it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gui/e2e/gui_driver.h"

namespace {

using namespace gui_e2e;

enum { kView = 2, kKernel = 10 };

const char *const kTitles[] = {"Tasks", "Mailboxes", "Queues", "Pipes", "Seamphores", "Eventgroups", "Signals",
                               "Timers", "HISRs", "Partition Memory", "Dynamic Memory", "Resources",
                               "Miscellaneous"};

// A band of pane rows holding text: its top and bottom (exclusive) in the
// window and the rightmost x that is not background.
struct Band {
    int top, bottom, right;
};

// The text lines the window's pane shows, as bands of rows with pixels
// other than the pane's background, above the scroll bar and button row.
std::vector<Band> TextBands(Display *dpy, Window win) {
    std::vector<Band> bands;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, win, &a) || a.map_state != IsViewable)
        return bands;
    XImage *image = XGetImage(dpy, win, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (!image)
        return bands;
    // Inside the pane: 4 pixels in, clear of the bars and the button row.
    // Lines are told apart in the first few characters (digits and plain
    // letters, whose rows never meet the next line's), their extent over
    // the whole width.
    int left = 6, right = a.width - 40, top = 6, bottom = a.height - 70, probe = left + 34;
    // The pane's last rows stay empty in every listing here.
    unsigned long back = XGetPixel(image, left, bottom - 1) & 0xFFFFFFUL;
    auto text = [&](int x, int y) { return (XGetPixel(image, x, y) & 0xFFFFFFUL) != back; };
    bool inBand = false;
    for (int y = top; y < bottom; y++) {
        bool row = false;
        for (int x = left; x < probe && !row; x++)
            row = text(x, y);
        if (row && !inBand)
            bands.push_back({y, y + 1, -1});
        if (row) {
            bands.back().bottom = y + 1;
            for (int x = left; x < right; x++)
                if (text(x, y))
                    bands.back().right = std::max(bands.back().right, x);
        }
        inBand = row;
    }
    XDestroyImage(image);
    return bands;
}

class KernelE2e : public ::testing::Test {
protected:
    Session run;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        if (probe && run.display)
            XDestroyWindow(run.display, probe);
        Stop(run);
    }
    // Starts qpk on the sample kernel with its kernel awareness, the
    // output logged to output.txt; *command is its command window.
    void StartOnTheSampleKernel(Window *command) {
        std::string why;
        ASSERT_TRUE(Start(run,
                          {BuildDir() + "/rtk.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "--radm=kdi_rtk", "-i",
                           "-R", "output.txt"},
                          &why))
            << why;
        *command = WaitWindow(run, "Command");
        ASSERT_NE(*command, 0u) << "no command window";
    }
    // Breaks at c_got and continues twice, until the output shows the
    // second stop in the consumer. The start's download holds the input
    // until it ends: keys typed meanwhile are lost.
    void RunToTheConsumerTwice(Window command) {
        ASSERT_TRUE(WaitDownloaded(run)) << Stdout(run);
        ASSERT_TRUE(FocusCommandLine(run, command));
        for (const char *line : {"c_got bi", "C", "C"})
            ASSERT_TRUE(TypeLine(command, line)) << line;
        ASSERT_TRUE(WaitFor(run, [&] {
            std::string out = Output();
            size_t first = out.find("consumer#115:");
            return first != std::string::npos && out.find("consumer#115:", first + 1) != std::string::npos;
        })) << Output();
    }
    std::string Output() {
        std::ifstream in(run.dir + "/output.txt");
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // The register window's text as its Ctrl-C copies it, once done()
    // takes it; a click on its last row first gives it the keyboard.
    std::string CopyRegisters(Window reg, const std::function<bool(const std::string &)> &done) {
        XWindowAttributes ra{};
        XGetWindowAttributes(run.display, reg, &ra);
        std::string text;
        WaitFor(run, [&] {
            Box at = WindowBox(run, reg);
            int x = at.x + ra.width - 30, y = at.y + ra.height - 5;
            // The click leaves the pointer there, over the window, where
            // the keys go (a "mousemove --sync" to where it stands would
            // wait for a motion that never comes).
            if (!Click(run, Box{x, y, 0, 0}))
                return false;
            std::string keys = "DISPLAY=" + DisplayName() + " xdotool key ctrl+c >/dev/null 2>&1";
            if (std::system(keys.c_str()) != 0)
                return false;
            text = ClipboardText(run, &probe);
            return done(text);
        });
        return text;
    }
    Window probe = 0;
    bool TypeLine(Window command, const std::string &text) {
        return RunCommand(run, command, text);
    }
    // Waits until the pane shows n lines and they stay.
    std::vector<Band> WaitLines(Window w, size_t n) {
        std::vector<Band> bands;
        WaitFor(run, [&] {
            if (!WaitDrawn(run, w, 2000))
                return false;
            bands = TextBands(run.display, w);
            return bands.size() == n;
        });
        return bands;
    }
};

TEST_F(KernelE2e, OnTheDemoEachWindowShowsItsNotSupportedLine) {
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg"}, &why)) << why;
    Window command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(WaitDrawn(run, command));
    for (int i = 0; i < 13; i++) {
        SCOPED_TRACE(kTitles[i]);
        ASSERT_TRUE(ChooseMenuPath(run, command, {kView, kKernel, i}));
        Window w = WaitWindow(run, kTitles[i]);
        ASSERT_NE(w, 0u);
        std::vector<Band> bands = WaitLines(w, 1);
        ASSERT_EQ(bands.size(), 1u);
        // "Tasks are not supported by the "No kernel detected" kernel": a
        // long line, not a stray mark.
        EXPECT_GT(bands[0].right, 250) << bands[0].right;
        DeleteWindow(run, w);
        ASSERT_TRUE(WaitGone(run, kTitles[i]));
    }
    std::vector<Box> file = OpenMenu(run, command, 0);
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(Click(run, file.back()));
    ASSERT_TRUE(WaitExit(run));
}

TEST_F(KernelE2e, OnTheSampleKernelAClickOnTheProducersLineSelectsItsContext) {
    run.iniText = "cmdio_log_force_flushing: TRUE\n";
    Window command = 0;
    ASSERT_NO_FATAL_FAILURE(StartOnTheSampleKernel(&command));
    ASSERT_NO_FATAL_FAILURE(RunToTheConsumerTwice(command));

    ASSERT_TRUE(ChooseMenuPath(run, command, {kView, kKernel, 0}));
    Window tasks = WaitWindow(run, "Tasks");
    ASSERT_NE(tasks, 0u);
    // The heading, three tasks, the count.
    std::vector<Band> bands = WaitLines(tasks, 5);
    ASSERT_EQ(bands.size(), 5u);
    // The listing's order is the kernel's: the same as "l k t" prints it.
    // The window may open over the command window's edit line: a user
    // moves it aside to type.
    ASSERT_TRUE(MoveWindow(run, tasks, 700, 560));
    ASSERT_TRUE(TypeLine(command, "l k t"));
    ASSERT_TRUE(WaitFor(run, [&] { return Output().find(" tasks, tick ") != std::string::npos; })) << Output();
    std::string out = Output();
    std::vector<std::string> names;
    for (size_t at = out.find("\n0000"); at != std::string::npos; at = out.find("\n0000", at + 1)) {
        size_t q = out.find('"', at);
        names.push_back(out.substr(q + 1, out.find('"', q + 1) - q - 1));
    }
    ASSERT_EQ(names.size(), 3u) << out;
    int producer = -1;
    for (int i = 0; i < 3; i++)
        if (names[(size_t)i] == "producer")
            producer = i + 1;  // below the heading
    ASSERT_GT(producer, 0) << out;

    Box at = WindowBox(run, tasks);
    const Band &line = bands[(size_t)producer];
    // A click that comes while the last command still holds the
    // interpreter is refused with a beep, as it is for a user, who clicks
    // again: the line is clicked until "l r pc" answers.
    std::string answer;
    EXPECT_TRUE(WaitFor(run, [&] {
        if (!ClickAgain(run, Box{at.x + 30, at.y + line.top, 20, line.bottom - line.top}))
            return false;
        size_t before = Output().size();
        if (!TypeLine(command, "l r pc"))
            return false;
        WaitFor(run, [&] {
            answer = Output().substr(std::min(before, Output().size()));
            size_t pc = answer.find("$PC = ");
            return pc != std::string::npos && answer.find('\n', pc) != std::string::npos;
        });
        return answer.find("$PC = 0x000129") != std::string::npos;
    })) << answer;
}

// The register window's PC as the copied text shows it ("" when none).
std::string ShownPc(const std::string &text) {
    size_t at = text.find("PC");
    size_t eq = at == std::string::npos ? at : text.find('=', at);
    if (eq == std::string::npos)
        return "";
    size_t from = text.find_first_not_of(" =", eq);
    size_t to = from == std::string::npos ? from : text.find_first_of(" \t\r\n", from);
    return from == std::string::npos ? "" : text.substr(from, to == std::string::npos ? to : to - from);
}

TEST_F(KernelE2e, OnTheSampleKernelTheRegisterWindowShowsTheClickedTasksPc) {
    run.iniText = "cmdio_log_force_flushing: TRUE\nwindow_register: 1\nwindow_register.n_windows: 1\n"
                  "window_register0.data: \nrwe_0: 0\nrwe_1: -1\n";
    Window command = 0;
    ASSERT_NO_FATAL_FAILURE(StartOnTheSampleKernel(&command));
    Window reg = WaitWindow(run, "Register");
    ASSERT_NE(reg, 0u) << "no register window";
    // The register window in the bottom right corner, the tasks window
    // in the bottom left one, the command window at the top left.
    ASSERT_TRUE(MoveWindow(run, command, 0, 0));
    ASSERT_TRUE(MoveToBottomRight(run, reg));
    ASSERT_NO_FATAL_FAILURE(RunToTheConsumerTwice(command));
    // Stopped in the consumer: the window shows the consumer's PC.
    std::string stopped =
        ShownPc(CopyRegisters(reg, [](const std::string &t) { return !ShownPc(t).empty(); }));
    ASSERT_FALSE(stopped.empty()) << "no PC in the register window";
    EXPECT_EQ(stopped.find("129"), std::string::npos) << stopped;

    ASSERT_TRUE(ChooseMenuPath(run, command, {kView, kKernel, 0}));
    Window tasks = WaitWindow(run, "Tasks");
    ASSERT_NE(tasks, 0u);
    std::vector<Band> bands = WaitLines(tasks, 5);
    ASSERT_EQ(bands.size(), 5u);
    XWindowAttributes ta{};
    XGetWindowAttributes(run.display, tasks, &ta);
    ASSERT_TRUE(MoveWindow(run, tasks, 0, DisplayHeight(run.display, DefaultScreen(run.display)) - ta.height));
    bands = WaitLines(tasks, 5);
    ASSERT_EQ(bands.size(), 5u);
    ASSERT_TRUE(TypeLine(command, "l k t"));
    ASSERT_TRUE(WaitFor(run, [&] { return Output().find(" tasks, tick ") != std::string::npos; })) << Output();
    std::string out = Output();
    int producer = -1, row = 1;  // below the heading
    for (size_t at = out.find("\n0000"); at != std::string::npos; at = out.find("\n0000", at + 1), row++)
        if (out.compare(out.find('"', at) + 1, 9, "producer\"") == 0)
            producer = row;
    ASSERT_GT(producer, 0) << out;

    Box at = WindowBox(run, tasks);
    const Band &line = bands[(size_t)producer];
    ASSERT_TRUE(Click(run, Box{at.x + 30, at.y + line.top, 20, line.bottom - line.top}));
    std::string shown;
    CopyRegisters(reg, [&](const std::string &t) { return (shown = ShownPc(t)).find("129") != std::string::npos; });
    EXPECT_NE(shown.find("000129"), std::string::npos) << "the register window shows PC " << shown;
}

}  // namespace
