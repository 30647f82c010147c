// The command window on the demo, by real input: lines typed into its edit
// line run (the command record holds them, the session's output shows the
// stop at main, the history list shows each), its title names the debugger
// mode, and its close box asks, then ends the session keeping the window's
// place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

class CmdWinE2e : public ::testing::Test {
  protected:
    Session run;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
    // With the output log in the session's directory when asked.
    Window StartOnDemo(bool outputLog = true) {
        std::string why;
        std::vector<std::string> args{BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i",
                                      "--desktop_options_save"};
        if (outputLog)
            args.insert(args.end(), {"-R", "output.txt"});
        if (!Start(run, args, &why)) {
            ADD_FAILURE() << why;
            return 0;
        }
        Window command = WaitWindow(run, "Command", 5000);
        if (!command)
            return 0;
        // As a user does before typing: a click puts the keyboard focus
        // into the edit line. Typed at once, the first letter may arrive
        // before the window has taken the focus (seen when qpk ran many
        // times slower under valgrind: "reak main").
        if (!WaitDownloaded(run) || !WaitDrawn(run, command)) {
            ADD_FAILURE() << "the start did not end";
            return 0;
        }
        Box box = WindowBox(run, command);
        if (!Click(run, Box{box.x + 40, box.y + box.height - 20, 1, 1}) || !WaitDrawn(run, command)) {
            ADD_FAILURE() << "no click into the edit line";
            return 0;
        }
        return command;
    }
    // What the session's output log (in its directory) holds so far.
    std::string Output() {
        std::ifstream in(run.dir + "/output.txt");
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Types a line and Return into the edit line, at the window's bottom
    // left (the keys go to the field under the pointer).
    bool TypeLine(Window command, const std::string &text) {
        return TypeCommand(run, command, text);
    }
    // The command record's lines after the first skip, once there are n.
    std::vector<std::string> WaitRecorded(size_t skip, size_t n) {
        std::vector<std::string> lines;
        WaitFor(run, [&] {
            lines = Record(run);
            return lines.size() >= skip + n;
        });
        return lines.size() > skip ? std::vector<std::string>(lines.begin() + (long)skip, lines.end())
                                   : std::vector<std::string>{};
    }
};

TEST_F(CmdWinE2e, TypedLinesRunInTurnAndTheirOutputShowsTheStopAtMain) {
    // The output log is written as the lines run.
    run.iniText = "cmdio_log_force_flushing: TRUE\n";
    Window command = StartOnDemo();
    ASSERT_NE(command, 0u) << "no command window";
    size_t before = Record(run).size();
    ASSERT_TRUE(TypeLine(command, "break main"));
    EXPECT_EQ(WaitRecorded(before, 1), std::vector<std::string>{"break main"});
    // The line run stays selected in the edit line: typing replaces it.
    ASSERT_TRUE(TypeLine(command, "C"));
    EXPECT_EQ(WaitRecorded(before, 2), (std::vector<std::string>{"break main", "C"}));
    EXPECT_TRUE(WaitFor(run, [&] { return Output().find("main#38:") != std::string::npos; })) << Output();
}

// Lines typed one after the other without waiting for the answers, as an
// engineer who knows what comes next types them: each runs as entered.
// The mapped windows without children under w, in root coordinates.
void Leaves(Display *d, Window w, std::vector<Box> *out) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return;
    std::vector<Window> kids(children, children + n);
    if (children)
        XFree(children);
    for (Window c : kids) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, c, &a) || a.map_state != IsViewable)
            continue;
        Window *grand = nullptr, dummy;
        unsigned m = 0;
        if (XQueryTree(d, c, &dummy, &dummy, &grand, &m) && grand)
            XFree(grand);
        if (m > 0) {
            Leaves(d, c, out);
            continue;
        }
        int x = 0, y = 0;
        XTranslateCoordinates(d, c, a.root, 0, 0, &x, &y, &dummy);
        out->push_back(Box{x, y, a.width, a.height});
    }
}

// The pixels of the box that are not its commonest colour: the ink of what
// it shows.
size_t Ink(Display *d, const Box &b) {
    XImage *image = XGetImage(d, DefaultRootWindow(d), b.x, b.y, (unsigned)b.width, (unsigned)b.height,
                              AllPlanes, ZPixmap);
    if (!image)
        return 0;
    std::map<unsigned long, size_t> count;
    for (int y = 0; y < b.height; y++)
        for (int x = 0; x < b.width; x++)
            count[XGetPixel(image, x, y)]++;
    XDestroyImage(image);
    size_t most = 0;
    for (const auto &[pixel, n] : count)
        most = std::max(most, n);
    return (size_t)b.width * (size_t)b.height - most;
}

// Where the command window's parts stand on the screen: the edit line at
// its bottom left, the history list (the wide box just above it), the
// output pane's scroll bar (the tall narrow one above the list) and the
// pane itself, left of its bar. A part not found is left empty.
struct Parts {
    Box edit{}, list{}, bar{}, pane{};
};
Parts FindParts(Session &run, Window command) {
    Parts p;
    Box at = WindowBox(run, command);
    int editY = at.y + at.height - 20;
    std::vector<Box> leaves;
    Leaves(run.display, command, &leaves);
    for (const Box &b : leaves)
        if (b.x <= at.x + 40 && at.x + 40 < b.x + b.width && b.y <= editY && editY < b.y + b.height)
            p.edit = b;
    for (const Box &b : leaves)
        if (b.width >= 100 && b.height >= 30 && b.y + b.height <= p.edit.y &&
            b.y + b.height > p.list.y + p.list.height)
            p.list = b;
    for (const Box &b : leaves)
        if (b.width < 40 && b.height > 60 && b.y + b.height <= p.list.y)
            p.bar = b;
    if (p.bar.height > 0 && p.list.height > 0)
        p.pane = Box{p.list.x, p.bar.y, p.bar.x - 1 - p.list.x, p.bar.height};
    return p;
}

// The box cut into `n` strips from top to bottom, `inset` pixels off every
// side first (a list's frame is not what it shows).
std::vector<Box> Strips(Box b, int n, int inset) {
    b = Box{b.x + inset, b.y + inset, b.width - 2 * inset, b.height - 2 * inset};
    std::vector<Box> strips;
    for (int i = 0; i < n; i++)
        strips.push_back(Box{b.x, b.y + i * b.height / n, b.width, b.height / n});
    return strips;
}

// Every strip shows some ink: the lines fill the view from its top down to
// its bottom, the newest at the bottom.
bool FilledToTheBottom(Session &run, const Box &box, int inset) {
    for (const Box &strip : Strips(box, 4, inset))
        if (Ink(run.display, strip) == 0)
            return false;
    return true;
}

// Each line run is listed in the history list, the wide box just above the
// edit line: the list shows more after every line.
TEST_F(CmdWinE2e, TheHistoryListShowsEachLineRun) {
    Window command = StartOnDemo(false);
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(WaitDrawn(run, command));
    Parts parts = FindParts(run, command);
    ASSERT_GT(parts.edit.height, 0) << "no edit line";
    Box list = parts.list;
    ASSERT_GT(list.height, 0) << "no history list";
    size_t ink = Ink(run.display, list);
    for (const char *line : {"break main", "break square"}) {
        size_t before = Record(run).size();
        ASSERT_TRUE(TypeLine(command, line));
        EXPECT_EQ(WaitRecorded(before, 1), std::vector<std::string>{line});
        EXPECT_TRUE(WaitFor(run, [&] { return Ink(run.display, list) > ink; })) << line << " is not listed";
        ink = Ink(run.display, list);
    }
}

// More output than the pane holds, and more lines than the history list
// holds: each view is filled from its top to its bottom, where the newest
// line stands (the older ones are above it, not behind a scroll arrow).
TEST_F(CmdWinE2e, ThePaneAndTheHistoryListAreFilledDownToTheirNewestLine) {
    Window command = StartOnDemo(false);
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(WaitDrawn(run, command));
    Parts parts = FindParts(run, command);
    ASSERT_GT(parts.pane.height, 0) << "no output pane";
    size_t before = Record(run).size();
    const std::vector<std::string> lines{"I", "break main", "I", "break square", "I", "B"};
    for (const std::string &line : lines)
        ASSERT_TRUE(TypeLine(command, line));
    ASSERT_EQ(WaitRecorded(before, lines.size()), lines);
    EXPECT_TRUE(WaitFor(run, [&] { return FilledToTheBottom(run, parts.pane, 2); }))
        << "the output pane is not filled down to its bottom";
    EXPECT_TRUE(WaitFor(run, [&] { return FilledToTheBottom(run, parts.list, 6); }))
        << "the history list is not filled down to its bottom";
}

// Keys typed into the edit line before a line of its own: Escape empties
// the line, and a control character no key of the edit line means (Ctrl+A)
// goes in as nothing, so the line then typed and run is only that line.
TEST_F(CmdWinE2e, EscapeEmptiesTheEditLineAndAControlCharacterIsNotInserted) {
    struct Case {
        const char *keys;  // xdotool's words before the line
    };
    const Case cases[] = {{"key b r e a k space m a i n Escape"}, {"key ctrl+a"}, {"key D Escape ctrl+b"}};
    Window command = StartOnDemo(false);
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(WaitDrawn(run, command));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        size_t before = Record(run).size();
        Box at = WindowBox(run, command);
        std::string keys = "DISPLAY=" + DisplayName() + " xdotool mousemove " + std::to_string(at.x + 40) + " " +
                           std::to_string(at.y + at.height - 20) + " " + c.keys + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(keys.c_str()), 0);
        ASSERT_TRUE(TypeLine(command, "B"));
        EXPECT_EQ(WaitRecorded(before, 1), std::vector<std::string>{"B"});
    }
}

TEST_F(CmdWinE2e, LinesTypedAheadRunEachAsEntered) {
    Window command = StartOnDemo(false);
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(WaitDrawn(run, command));
    size_t before = Record(run).size();
    ASSERT_TRUE(TypeLine(command, "break main"));
    ASSERT_TRUE(TypeLine(command, "break square"));
    ASSERT_TRUE(TypeLine(command, "B"));
    EXPECT_EQ(WaitRecorded(before, 3), (std::vector<std::string>{"break main", "break square", "B"}));
}

TEST_F(CmdWinE2e, WithTheEditLineErasedTheNextLineIsTypedIntoAnEmptyOne) {
    run.iniText = "desktop_erase_cmdline: TRUE\n";
    Window command = StartOnDemo();
    ASSERT_NE(command, 0u) << "no command window";
    size_t before = Record(run).size();
    ASSERT_TRUE(TypeLine(command, "break main"));
    EXPECT_EQ(WaitRecorded(before, 1), std::vector<std::string>{"break main"});
    ASSERT_TRUE(TypeLine(command, "B"));
    EXPECT_EQ(WaitRecorded(before, 2), (std::vector<std::string>{"break main", "B"}));
}

TEST_F(CmdWinE2e, TheTitleNamesTheModeAndTheCloseBoxEndsTheSessionKeepingThePlace) {
    // Without the output log: its relative name no longer names the file
    // once the load has made the program's directory the working one, and
    // quitting would ask about it.
    Window command = StartOnDemo(false);
    ASSERT_NE(command, 0u) << "no command window";
    EXPECT_EQ(WindowName(run, command), "Command: Quorvex");
    DeleteWindow(run, command);
    ASSERT_TRUE(WaitExit(run)) << "still running after the close box";
    EXPECT_NE(Ini(run).find("window_command.rectangle"), std::string::npos) << Ini(run);
}

// The close box asks first; Cancel keeps the session and its window, which
// still runs the lines typed into it.
TEST_F(CmdWinE2e, CancellingTheCloseBoxsQuestionKeepsTheWindow) {
    Window command = StartOnDemo(false);
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(WaitDrawn(run, command));
    DeleteWindow(run, command);
    Window ask = WaitWindow(run, kSaveOptionsTitle);
    ASSERT_NE(ask, 0u) << "no question before quitting";
    ASSERT_TRUE(WaitDrawn(run, ask));
    Box at = WindowBox(run, ask);
    // Cancel: 90 x 28 at (10, 40) of the dialog, below OK.
    ASSERT_TRUE(Click(run, Box{at.x + 10, at.y + 40, 90, 28}));
    ASSERT_TRUE(WaitGone(run, kSaveOptionsTitle));
    EXPECT_NE(WaitWindow(run, "Command", 1000), 0u) << "the window went with the question";
    size_t before = Record(run).size();
    ASSERT_TRUE(TypeLine(command, "break main"));
    EXPECT_EQ(WaitRecorded(before, 1), std::vector<std::string>{"break main"});
}

}  // namespace
