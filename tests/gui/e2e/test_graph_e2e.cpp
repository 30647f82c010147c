// A graph window on the demo, by real input: the lines a user types into the
// command window read the demo's table, compute its points and draw them
// with the x_t picture, so window "w" maps, titled "w", and shows its lines
// in the pen colour; a real drag leaves a selection band; a real click on
// the X zoom-in button (397) redraws the picture zoomed to it; "graph_close"
// takes the window away, and so does its close box, without a command.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/e2e/gui_driver.h"

namespace {

using namespace gui_e2e;

// The window's pixels below the toolbar (row 45 on) as RGB values.
std::vector<unsigned long> Picture(Session &run, Window w, int *width) { return PixelsBelow(run, w, 45, width); }

size_t Count(const std::vector<unsigned long> &pixels, unsigned long rgb) {
    size_t n = 0;
    for (unsigned long p : pixels)
        n += p == rgb;
    return n;
}

int Xdo(const std::string &args) {
    return std::system(("DISPLAY=" + DisplayName() + " xdotool " + args + " >/dev/null 2>&1").c_str());
}

class GraphE2e : public ::testing::Test {
protected:
    Session run;
    std::string scratch;  // a directory of the test's, removed after the run
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
        if (!scratch.empty())
            std::filesystem::remove_all(scratch);
    }
    // qpk on the demo run to its end; the table read, its points computed
    // and drawn in window "w", which is then up and drawn. A program other
    // than the build's qpk is given the command record at recordFile.
    void OpenGraph(Window *command, Window *graph, const std::string &recordFile = "") {
        std::string why;
        std::vector<std::string> args{BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"};
        if (!recordFile.empty())
            args.insert(args.begin() + 1, {"-r", recordFile});
        ASSERT_TRUE(Start(run, args, &why)) << why;
        if (!recordFile.empty())
            run.recordFile = recordFile;
        *command = WaitWindow(run, "Command");
        ASSERT_NE(*command, 0u) << "no command window";
        ASSERT_TRUE(FocusCommandLine(run, *command));
        ASSERT_TRUE(TypeLine(*command, "C"));
        ASSERT_TRUE(WaitFor(run, [&] { return !Record(run).empty(); })) << "C was not run";
        // The note of the program's end answered.
        Window note = WaitWindow(run, "Note");
        ASSERT_NE(note, 0u) << "no note of the program's end";
        ASSERT_TRUE(PressReturnIn(run, note));
        ASSERT_TRUE(WaitGone(run, "Note"));
        const std::vector<std::string> lines = {
            "memget g_table[$i], 8, $t",
            "graph \"w\", \"x_t.qel\", $t, 0, 1",
            "graphm \"w\", \"show_x_t.qel\"",
        };
        for (const std::string &line : lines) {
            size_t before = Record(run).size();
            ASSERT_TRUE(TypeLine(*command, line)) << line;
            ASSERT_TRUE(WaitFor(run, [&] { return Record(run).size() > before; })) << line;
        }
        *graph = WaitWindow(run, "w");
        ASSERT_NE(*graph, 0u) << "no graph window";
        EXPECT_EQ(WindowName(run, *graph), "w");
        ASSERT_TRUE(WaitDrawn(run, *graph));
    }
    bool TypeLine(Window command, const std::string &text) {
        return TypeCommand(run, command, text);
    }
    // Chooses an entry (top to bottom, the separator counted) of the popup
    // menu that a right click at the point brings up.
    bool ChoosePopupEntry(const Box &middle, size_t entry) {
        Window shell = 0;
        std::vector<Box> menu;
        // On a loaded machine a right click can come before the area takes
        // input: it is given again while no menu has come.
        for (int tries = 0; tries < 4 && menu.empty(); tries++) {
            // A little apart each time: the pointer moves to every click.
            if (!Click(run, Box{middle.x + tries * 5, middle.y, 1, 1}, 3))
                return false;
            menu = WaitNewMenu(run, {}, &shell, kDeadlineMs / 4);
        }
        // X in, out, unzoom, Y in, out, unzoom, a separator, "Setup ...".
        EXPECT_EQ(menu.size(), 8u);
        return menu.size() > entry && Click(run, menu[entry]) && WaitFor(run, [&] {
                   XWindowAttributes a{};
                   return !XGetWindowAttributes(run.display, shell, &a) || a.map_state != IsViewable;
               });
    }
};

TEST_F(GraphE2e, APlottedTableShowsItsLinesAndZoomsByTheToolbar) {
    Window command = 0, graph = 0;
    OpenGraph(&command, &graph);
    if (HasFatalFailure())
        return;
    // Axes, ticks, labels and the plotted line are drawn in the pen colour
    // (black) on the white background: far more than the frame alone.
    int width = 0;
    std::vector<unsigned long> first;
    ASSERT_TRUE(WaitFor(run, [&] {
        first = Picture(run, graph, &width);
        return Count(first, 0x000000) > 400;
    })) << "no picture";

    // A real drag from right to left across the drawing area leaves the
    // band: the background between the two columns XORed to black.
    Box at = WindowBox(run, graph);
    int from = width * 3 / 4, to = from - 20, row = 45 + (int)(first.size() / (size_t)width) / 2;
    char drag[160];
    std::snprintf(drag, sizeof drag,
                  "mousemove --sync %d %d mousedown 1 mousemove --sync %d %d mousemove --sync %d %d mouseup 1",
                  at.x + from, at.y + row, at.x + from - 10, at.y + row, at.x + to, at.y + row);
    ASSERT_EQ(Xdo(drag), 0);
    EXPECT_TRUE(WaitFor(run, [&] {
        int w = 0;
        std::vector<unsigned long> now = Picture(run, graph, &w);
        int black = 0, all = 0;
        for (int x = to + 2; x < from - 2; x++)
            for (int y = row - 45 - 10; y < row - 45 + 10; y++, all++)
                black += now.size() > (size_t)(y * w + x) && now[(size_t)(y * w + x)] == 0x000000;
        return all > 0 && black * 10 >= all * 8;
    })) << "no band";

    // X zoom in, now to the band: the second button of the toolbar.
    ASSERT_TRUE(Click(run, Box{at.x + 6 + 37 + 18, at.y + 21, 1, 1}));
    EXPECT_TRUE(WaitFor(run, [&] {
        int w = 0;
        std::vector<unsigned long> now = Picture(run, graph, &w);
        return !now.empty() && now != first && Count(now, 0x000000) > 400;
    })) << "the picture did not change";

    size_t before = Record(run).size();
    ASSERT_TRUE(TypeLine(command, "graph_close \"w\""));
    EXPECT_TRUE(WaitGone(run, "w"));
    std::vector<std::string> record = Record(run);
    ASSERT_EQ(record.size(), before + 1);
    EXPECT_EQ(record.back(), "graph_close \"w\"");
}

// The right button over the picture brings up the window's popup menu "Graph";
// its first entry zooms X in, and "X Unzoom" brings back the picture as it
// was, the zoomed view and its scroll bar gone.
TEST_F(GraphE2e, ThePopupMenuOfTheRightButtonZoomsAndUnzooms) {
    Window command = 0, graph = 0;
    OpenGraph(&command, &graph);
    if (HasFatalFailure())
        return;
    int width = 0;
    std::vector<unsigned long> first;
    ASSERT_TRUE(WaitFor(run, [&] {
        first = Picture(run, graph, &width);
        return Count(first, 0x000000) > 400;
    })) << "no picture";
    Box at = WindowBox(run, graph);
    Box middle{at.x + width / 2, at.y + 45 + (int)(first.size() / (size_t)width) / 2, 1, 1};
    auto choose = [&](size_t entry) { return ChoosePopupEntry(middle, entry); };
    ASSERT_TRUE(choose(0)) << "no popup menu";
    std::vector<unsigned long> zoomed;
    EXPECT_TRUE(WaitFor(run, [&] {
        int w = 0;
        zoomed = Picture(run, graph, &w);
        return !zoomed.empty() && zoomed != first && Count(zoomed, 0x000000) > 400;
    })) << "X Zoom in did not change the picture";
    ASSERT_TRUE(WaitDrawn(run, graph));
    ASSERT_TRUE(choose(2)) << "no popup menu";
    EXPECT_TRUE(WaitFor(run, [&] {
        int w = 0;
        return Picture(run, graph, &w) == first;
    })) << "X Unzoom did not bring back the whole picture";
}

// With a second graph window opened after it, the popup menu of the first
// zooms the first: a window's popup acts on that window, not the newest.
TEST_F(GraphE2e, ThePopupMenuActsOnTheWindowClickedNotTheNewest) {
    Window command = 0, graph = 0;
    OpenGraph(&command, &graph);
    if (HasFatalFailure())
        return;
    for (const std::string line : {"graph \"v\", \"x_t.qel\", $t, 0, 1", "graphm \"v\", \"show_x_t.qel\""}) {
        size_t before = Record(run).size();
        ASSERT_TRUE(TypeLine(command, line)) << line;
        ASSERT_TRUE(WaitFor(run, [&] { return Record(run).size() > before; })) << line;
    }
    Window second = WaitWindow(run, "v");
    ASSERT_NE(second, 0u) << "no second graph window";
    ASSERT_TRUE(WaitDrawn(run, second));
    // Below the first: two windows at their own size stand one above the
    // other on the screen.
    Box at = WindowBox(run, graph);
    ASSERT_TRUE(MoveWindow(run, second, at.x, at.y + at.height + 20));
    ASSERT_TRUE(WaitDrawn(run, graph));
    ASSERT_TRUE(WaitDrawn(run, second));
    int width = 0, other = 0;
    std::vector<unsigned long> first = Picture(run, graph, &width);
    std::vector<unsigned long> untouched = Picture(run, second, &other);
    ASSERT_GT(Count(first, 0x000000), 400u) << "no picture";
    at = WindowBox(run, graph);
    ASSERT_TRUE(ChoosePopupEntry(Box{at.x + width / 2, at.y + 45 + (int)(first.size() / (size_t)width) / 2, 1, 1}, 0))
        << "no popup menu";
    EXPECT_TRUE(WaitFor(run, [&] {
        int w = 0;
        std::vector<unsigned long> now = Picture(run, graph, &w);
        return !now.empty() && now != first && Count(now, 0x000000) > 400;
    })) << "the window clicked did not zoom";
    ASSERT_TRUE(WaitDrawn(run, second));
    EXPECT_EQ(Picture(run, second, &other), untouched) << "the newest window zoomed";
}

TEST_F(GraphE2e, TheCloseBoxTakesTheWindowAwayWithoutACommand) {
    Window command = 0, graph = 0;
    OpenGraph(&command, &graph);
    if (HasFatalFailure())
        return;
    size_t before = Record(run).size();
    DeleteWindow(run, graph);
    EXPECT_TRUE(WaitGone(run, "w"));
    // The name is free again: a new picture opens a new window.
    ASSERT_TRUE(TypeLine(command, "graph \"w\", \"x_t.qel\", $t, 0, 1"));
    EXPECT_NE(WaitWindow(run, "w"), 0u);
    std::vector<std::string> record = Record(run);
    ASSERT_EQ(record.size(), before + 1);
    EXPECT_EQ(record.back(), "graph \"w\", \"x_t.qel\", $t, 0, 1");
}

}  // namespace

namespace {

// The update button of a window filled by "graph_add_update" hands
// `update "w"` to the interpreter, which runs the window's refresh: its
// command is what the record shows.
TEST_F(GraphE2e, TheUpdateButtonRunsTheWindowsRefresh) {
    Window command = 0, graph = 0;
    OpenGraph(&command, &graph);
    if (HasFatalFailure())
        return;
    size_t before = Record(run).size();
    ASSERT_TRUE(TypeLine(command, "graph_add_update \"w\", graph \"w\",\"x_t.qel\",$t,0,1"));
    ASSERT_TRUE(WaitFor(run, [&] { return Record(run).size() > before; }));
    // Wide enough for the whole toolbar; the update button is its last.
    ASSERT_EQ(Xdo("windowsize --sync " + std::to_string(graph) + " 480 360"), 0);
    ASSERT_TRUE(WaitFor(run, [&] { return WindowBox(run, graph).width >= 480; }));
    ASSERT_TRUE(WaitDrawn(run, graph));
    Box at = WindowBox(run, graph);
    before = Record(run).size();
    ASSERT_TRUE(Click(run, Box{at.x + 6 + 7 * 37 + 8 + 18, at.y + 21, 1, 1}));
    std::vector<std::string> record;
    EXPECT_TRUE(WaitFor(run, [&] {
        record = Record(run);
        return record.size() > before;
    }));
    ASSERT_GT(record.size(), before);
    EXPECT_EQ(record[before], "graph \"w\",\"x_t.qel\",$t,0,1");
}

// Set-up on a window that "graph_add_update" filled, not the dialogs: the
// question comes first, and its default answer opens the configuration.
TEST_F(GraphE2e, SetUpAsksFirstAboutAWindowTheDialogsDidNotMake) {
    Window command = 0, graph = 0;
    OpenGraph(&command, &graph);
    if (HasFatalFailure())
        return;
    size_t before = Record(run).size();
    ASSERT_TRUE(TypeLine(command, "graph_add_update \"w\", graph \"w\",\"x_t.qel\",$t,0,1"));
    ASSERT_TRUE(WaitFor(run, [&] { return Record(run).size() > before; }));
    Box at = WindowBox(run, graph);
    ASSERT_TRUE(Click(run, Box{at.x + 6 + 18, at.y + 21, 1, 1}));
    Window question = WaitWindow(run, "Question");
    ASSERT_NE(question, 0u) << "no question";
    ASSERT_TRUE(PressReturnIn(run, question));
    EXPECT_NE(WaitWindow(run, "Data Analysis Window Configuration"), 0u);
}

// F1 typed over the picture: qpk runs from a program directory of the
// test's own (links to the build's files) with a stand-in help browser that
// logs its arguments, and F1 starts it with the graph window's topic
// (resource 529 has no row of its own: the default topic, where the command
// window would give 1).
TEST_F(GraphE2e, F1OverThePictureAsksForTheGraphWindowsTopic) {
    HelpBrowserDir made;
    std::string why;
    bool ok = MakeHelpBrowserDir(run, "qpk_graph_help_", &made, &why);
    scratch = made.dir;
    ASSERT_TRUE(ok) << why;
    std::string dir = made.dir, log = made.log;

    Window command = 0, graph = 0;
    OpenGraph(&command, &graph, dir + "/record.txt");
    if (HasFatalFailure())
        return;
    Box at = WindowBox(run, graph);
    char args[200];
    std::snprintf(args, sizeof args, "mousemove --sync %d %d key F1", at.x + at.width / 2,
                  at.y + 45 + (at.height - 45) / 2);
    ASSERT_EQ(Xdo(args), 0);
    EXPECT_TRUE(WaitFor(run, [&] { return ReadFile(log).find("mfkhelp.hlp 11111\n") != std::string::npos; }))
        << ReadFile(log);
}

}  // namespace
