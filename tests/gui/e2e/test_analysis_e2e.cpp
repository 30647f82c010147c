// The data-analysis set-up dialogs on the demo, by real input: Analysis,
// Data Analysis Windows opens the window list; a name typed there, Add and
// Configure open the configuration of that window, where the address and
// size of g_table and OK define it and refresh it with its update commands.
// After File, Exit the settings file holds the window, and on the next
// start the list offers it again: deleting it there removes it. Defined
// once the demo has filled its table, window "w" comes up with the table's
// points drawn: the line ends high at the last, largest value; that value
// set to 0 and the window's Update button bring the line's end down, and
// the value put back brings it up again.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

constexpr long kMapMs = 5000;
enum { kFile = 0, kAnalysis = 6 };
enum { kDataAnalysisWindows = 12 };  // separators counted
const char kList[] = "Data Analysis Windows";
const char kConfig[] = "Data Analysis Window Configuration";

// Centres of the controls in the dialogs' client areas (resource file).
struct At {
    int x, y;
};
constexpr At kSetupOk{55, 24}, kSetupName{100, 144}, kSetupAdd{55, 174}, kSetupFirstRow{100, 232},
    kSetupDelete{55, 324}, kSetupConfigure{55, 354};
constexpr At kCfgOk{55, 24}, kCfgAddress{100, 444}, kCfgElements{300, 144};

int Xdo(const std::string &args) {
    return std::system(("DISPLAY=" + DisplayName() + " xdotool " + args + " >/dev/null 2>&1").c_str());
}

std::string Where(Session &run, Window dlg, At at) {
    Box box = WindowBox(run, dlg);
    return std::to_string(box.x + at.x) + " " + std::to_string(box.y + at.y);
}

bool ClickAt(Session &run, Window dlg, At at) { return Xdo("mousemove " + Where(run, dlg, at) + " click 1") == 0; }

// Replaces the field's text with the typed one.
bool Type(Session &run, Window dlg, At at, const std::string &text) {
    return Xdo("mousemove " + Where(run, dlg, at) + " click 1 key End key --repeat 40 BackSpace type '" + text +
               "'") == 0;
}

std::string Setting(const std::string &ini, const std::string &name) {
    size_t at = ini.find("\n" + name + ": ");
    if (at == std::string::npos)
        return ini.rfind(name + ": ", 0) == 0 ? ini.substr(name.size() + 2, ini.find('\n') - name.size() - 2)
                                              : "<none>";
    size_t start = at + name.size() + 3;
    return ini.substr(start, ini.find('\n', start) - start);
}

// The window's pixels below its toolbar (row 45 on) as RGB values.
std::vector<unsigned long> Picture(Session &run, Window w) { return PixelsBelow(run, w, 45); }

size_t Black(const std::vector<unsigned long> &pixels) {
    size_t n = 0;
    for (unsigned long p : pixels)
        n += p == 0;
    return n;
}

class AnalysisE2e : public ::testing::Test {
protected:
    Session run, again;
    void TearDown() override {
        for (Session *s : {&run, &again})
            if (HasFailure() && !s->dir.empty())
                std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(*s).c_str(),
                             Stdout(*s).c_str());
        Stop(run);
        Stop(again);
    }
    Window StartOnDemo(Session &s) {
        std::string why;
        if (!Start(s, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why)) {
            ADD_FAILURE() << why;
            return 0;
        }
        return WaitWindow(s, "Command", kMapMs);
    }
    Window OpenList(Session &s, Window command) {
        if (!ChooseMenuPath(s, command, {kAnalysis, kDataAnalysisWindows}))
            return 0;
        Window dlg = WaitWindow(s, kList);
        return dlg && WaitDrawn(s, dlg) ? dlg : 0;
    }
    void Exit(Session &s, Window command) {
        std::vector<Box> file = OpenMenu(s, command, kFile);
        ASSERT_FALSE(file.empty()) << "File did not open";
        ASSERT_TRUE(Click(s, file.back()));
        ASSERT_TRUE(WaitExit(s)) << "still running after Exit";
    }
    // Defines window "w" of the elements of g_table in the dialogs: named and
    // added in the list, then configured.
    void DefineW(Session &s, Window command, const char *elements) {
        Window list = OpenList(s, command);
        ASSERT_NE(list, 0u) << "no window list";
        ASSERT_TRUE(Type(s, list, kSetupName, "w"));
        ASSERT_TRUE(ClickAt(s, list, kSetupAdd));
        ASSERT_TRUE(ClickAt(s, list, kSetupConfigure));
        ASSERT_TRUE(WaitGone(s, kList)) << "Configure left the list up";
        Window cfg = WaitWindow(s, kConfig);
        ASSERT_NE(cfg, 0u) << "no configuration dialog";
        ASSERT_TRUE(WaitDrawn(s, cfg));
        ASSERT_TRUE(Type(s, cfg, kCfgAddress, "&g_table"));
        ASSERT_TRUE(Type(s, cfg, kCfgElements, elements));
        ASSERT_TRUE(ClickAt(s, cfg, kCfgOk));
        ASSERT_TRUE(WaitGone(s, kConfig)) << "OK left the configuration up";
    }
};

TEST_F(AnalysisE2e, AWindowDefinedInTheDialogsIsRefreshedSavedAndListedAgain) {
    Window command = StartOnDemo(run);
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_NO_FATAL_FAILURE(DefineW(run, command, "64"));
    // The record keeps the refresh as "update" expanded it.
    const std::string refresh = "graphmn \"w\",\"show_x_t.qel\",0.0,0.0,0.0,0.0; "
                                "rawmemget &g_table,int,64,$_in_1_1,1; graph \"w\",\"x_t.qel\",$_in_1_1,0,1";
    std::vector<std::string> lines;
    EXPECT_TRUE(WaitFor(run, [&] {
        lines = Record(run);
        return !lines.empty() && lines.back() == refresh;
    })) << (lines.empty() ? "no record" : lines.back());
    EXPECT_EQ(Stdout(run).find("error"), std::string::npos) << Stdout(run);
    Exit(run, command);

    std::string ini = Ini(run);
    EXPECT_EQ(Setting(ini, "n_data_analysis_windows"), "1") << ini;
    EXPECT_EQ(Setting(ini, "daw.0.name"), "w");
    EXPECT_EQ(Setting(ini, "daw.0.defined_by_setup"), "1");
    EXPECT_EQ(Setting(ini, "daw.0.data_source.1.address"), "&g_table");
    EXPECT_EQ(Setting(ini, "daw.0.update_command.n_commands"), "3");
    EXPECT_EQ(Setting(ini, "daw.0.update_command.1"), "rawmemget &g_table,int,64,$_in_1_1,1");
    EXPECT_EQ(Setting(ini, "daw.0.update_command.2"), "graph \"w\",\"x_t.qel\",$_in_1_1,0,1");
    EXPECT_EQ(Setting(ini, "daw.cfg.name"), "<none>") << "the template outlived its dialog";

    again.iniText = ini;
    command = StartOnDemo(again);
    ASSERT_NE(command, 0u) << "no command window on the second start";
    Window list = OpenList(again, command);
    ASSERT_NE(list, 0u) << "no window list on the second start";
    ASSERT_TRUE(ClickAt(again, list, kSetupFirstRow));
    ASSERT_TRUE(ClickAt(again, list, kSetupDelete));
    ASSERT_TRUE(ClickAt(again, list, kSetupOk));
    ASSERT_TRUE(WaitGone(again, kList));
    Exit(again, command);
    std::string after = Ini(again);
    EXPECT_EQ(Setting(after, "n_data_analysis_windows"), "0") << after;
    EXPECT_EQ(Setting(after, "daw.0.name"), "<none>");
}

TEST_F(AnalysisE2e, TheWindowDefinedInTheDialogsShowsTheTablesPoints) {
    Window command = StartOnDemo(run);
    ASSERT_NE(command, 0u) << "no command window";
    // The demo run to its end fills g_table: element k is the sum of the
    // squares below k, the last 91.
    ASSERT_TRUE(FocusCommandLine(run, command));
    ASSERT_TRUE(RunCommand(run, command, "C"));
    Window note = WaitWindow(run, "Note");
    ASSERT_NE(note, 0u) << "no note of the program's end";
    ASSERT_TRUE(PressReturnIn(run, note));
    ASSERT_TRUE(WaitGone(run, "Note"));

    ASSERT_NO_FATAL_FAILURE(DefineW(run, command, "8"));

    Window graph = WaitWindow(run, "w");
    ASSERT_NE(graph, 0u) << "no window w";
    // Wide enough for the whole toolbar, whose last button is Update, and
    // clear of the command window's edit line.
    ASSERT_EQ(Xdo("windowsize --sync " + std::to_string(graph) + " 480 360"), 0);
    ASSERT_TRUE(WaitFor(run, [&] { return WindowBox(run, graph).width >= 480; }));
    int sw = DisplayWidth(run.display, DefaultScreen(run.display));
    ASSERT_TRUE(MoveWindow(run, graph, sw - 480, 0));
    ASSERT_TRUE(WaitDrawn(run, graph));
    // Axes, labels and the line through the points in the pen colour.
    // The line through the points ends at the right edge: near the top for
    // the largest value last, near the bottom for a zero there. The
    // topmost pen pixel a few columns in from the right edge tells.
    auto endRow = [&](const std::vector<unsigned long> &px, int *height) {
        int w = WindowBox(run, graph).width, h = w > 0 ? (int)(px.size() / (size_t)w) : 0;
        *height = h;
        for (int y = 0; y < h; y++)
            if (px[(size_t)y * (size_t)w + (size_t)(w - 4)] == 0)
                return y;
        return -1;
    };
    auto lineEnds = [&](bool high) {
        return WaitFor(run, [&] {
            std::vector<unsigned long> px = Picture(run, graph);
            int h = 0, row = Black(px) > 400 ? endRow(px, &h) : -1;
            return row >= 0 && (high ? row < h / 3 : row > h * 2 / 3);
        });
    };
    EXPECT_TRUE(lineEnds(true)) << "the last point, the largest, is not drawn at the top";

    // The picture follows the points: the last value 0, then 91 again.
    auto update = [&](const std::string &assign) {
        // The assignment has run once its value is printed.
        size_t printed = Stdout(run).size();
        std::string value = assign.substr(assign.find('=') + 2);
        ASSERT_TRUE(RunCommand(run, command, assign));
        ASSERT_TRUE(WaitFor(run, [&] { return Stdout(run).find(" = " + value + "\n", printed) != std::string::npos; }))
            << assign;
        size_t before = Record(run).size();
        Box at = WindowBox(run, graph);
        // A click while the window is still busy with the last line only
        // beeps: again, slower than a double click, until Update issues.
        ASSERT_TRUE(WaitFor(run, [&] {
            ClickAgain(run, Box{at.x + 6 + 7 * 37 + 8 + 18, at.y + 21, 1, 1});
            return WaitFor(run, [&] { return Record(run).size() > before; }, 1000);
        })) << "Update issued nothing";
    };
    update("g_table[7] = 0");
    EXPECT_TRUE(lineEnds(false)) << "a zero last is not drawn at the bottom";
    update("g_table[7] = 91");
    EXPECT_TRUE(lineEnds(true)) << "91 last is not drawn at the top again";
}

}  // namespace
