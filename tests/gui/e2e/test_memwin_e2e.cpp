// A memory window on the demo by real input: View, Memory, New opens a
// window, the address of g_table typed into the
// address column moves the rows there and Tab goes on to the first word,
// and 7 typed into that word changes g_table[0] in the target, as the
// command window's display of it shows. Windows without a window manager
// keep the keyboard focus where the program put it last: each typing
// gives it to its window first.
// A window of the table's eight words, run to the end by "C", shows the
// sums of squares the demo stores there: the row read back as the user
// would take it, by the window's Ctrl-C into the clipboard.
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
    Window probe = 0;  // the driver's window that receives the clipboard
    // The settings qpk starts with (none when empty).
    virtual std::string Settings() { return ""; }
    void SetUp() override {
        run.iniText = Settings();
        std::string why;
        ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why))
            << why;
        command = WaitWindow(run, "Command", kMapMs);
        ASSERT_NE(command, 0u) << "no command window";
        ASSERT_TRUE(FocusCommandLine(run, command));
    }
    void TearDown() override {
        if (HasFailure() && !run.dir.empty()) {
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
            for (const std::string &line : Record(run))
                std::fprintf(stderr, "recorded: %s\n", line.c_str());
        }
        if (probe && run.display)
            XDestroyWindow(run.display, probe);
        Stop(run);
    }
    // Each line is typed once the one before has been taken (the command
    // record holds it).
    bool Line(const std::string &text) {
        // The keyboard focus was given to the memory window's field: back
        // to the command window, whose edit line then takes the keys.
        std::system(("DISPLAY=" + DisplayName() + " xdotool windowfocus --sync " + std::to_string(command) +
                     " >/dev/null 2>&1").c_str());
        return RunCommand(run, command, text);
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
    // The CLIPBOARD's text as another client reads it; empty when none.
    std::string Clipboard() {
        return ClipboardText(run, &probe);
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

// The window's shape from the stored defaults: one row of eight decimal
// ints at the table.
class MemWinTableE2e : public MemWinE2e {
protected:
    std::string Settings() override {
        return "memory_window.defaults.base_type: int\n"
               "memory_window.defaults.display_mode: d\n"
               "memory_window.defaults.n_rows: 1\n"
               "memory_window.defaults.n_columns: 8\n"
               "memory_window.defaults.start_address: &g_table\n"
               "memory_window.defaults.do_auto_refresh: 1\n"
               "memory_window.defaults.highlight_mode: 0\n";
    }
};

TEST_F(MemWinTableE2e, RunToTheEndTheWindowShowsTheSumsOfSquares) {
    // The window is up before the run, which brings up other windows
    // over the command window's menus; the run's end refreshes it.
    ASSERT_TRUE(ChooseMenuPath(run, command, kNewMemory));
    mem = WaitWindow(run, "Memory", kMapMs);
    ASSERT_NE(mem, 0u) << "no memory window";
    ASSERT_TRUE(MoveWindow(run, mem, 560, 420));
    ASSERT_TRUE(WaitDrawn(run, mem));
    ASSERT_TRUE(Line("C"));
    ASSERT_TRUE(Shown("End of program reached")) << Stdout(run);
    // The run's end is also told in a box, which holds the input until its
    // OK takes it down.
    Window box = 0;
    const char *title = nullptr;
    ASSERT_TRUE(WaitFor(run, [&] {
        for (const char *t : {"Note", "Message"})
            if ((box = WaitWindow(run, t, 50)) != 0) {
                title = t;
                return true;
            }
        return false;
    })) << "no box at the end of the run";
    // The button is centred along the box's bottom.
    Box at = WindowBox(run, box);
    ASSERT_TRUE(Click(run, Box{at.x + at.width / 2 - 2, at.y + at.height - 32, 4, 4}));
    ASSERT_TRUE(WaitGone(run, title));
    std::system(("DISPLAY=" + DisplayName() + " xdotool windowraise " + std::to_string(mem) + " >/dev/null 2>&1")
                    .c_str());
    // Ctrl-C over the window copies its rows, a tab between cells; it is
    // pressed again until the refreshed row is there (an address and eight
    // words).
    std::vector<std::string> cells;
    WaitFor(run, [&] {
        if (!Keys(40, kStrip + 60, "ctrl+c"))
            return false;
        std::string text = Clipboard();
        cells.clear();
        size_t from = 0;
        for (size_t tab; (tab = text.find_first_of("\t\n", from)) != std::string::npos; from = tab + 1)
            cells.push_back(text.substr(from, tab - from));
        return cells.size() == 9 && cells[8] != "0";
    });
    ASSERT_EQ(cells.size(), 9u) << "no row of eight words copied";
    std::vector<std::string> shown(cells.begin() + 1, cells.end());
    for (std::string &t : shown) {
        size_t b = t.find_first_not_of(' '), e = t.find_last_not_of(' ');
        t = b == std::string::npos ? "" : t.substr(b, e - b + 1);
    }
    // g_table[k] is the sum of i * i for i below k.
    const std::vector<std::string> sums = {"0", "0", "1", "5", "14", "30", "55", "91"};
    EXPECT_EQ(shown, sums);
}

}  // namespace
