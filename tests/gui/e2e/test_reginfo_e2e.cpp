// The register bit-field window on the demo, by real input: with a target
// configuration that names a description of SR, the register window draws
// the information mark before SR; a click on it opens SR's bit fields, a
// double click on the carry's row changes that field, and "Update" writes
// the register, which the register window then shows (read back as a user
// would take it: copied to the clipboard with Ctrl-C).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

// The fixed font of 13 pixels the settings ask for.
constexpr int kLine = 13;

class ReginfoE2e : public ::testing::Test {
  protected:
    Session run;
    Window command = 0, probe = 0;
    std::string srd, tcfg;

    void SetUp() override {
        // Not in the build directory: a run cut short would leave a second
        // configuration there, which the start-up dialog would list.
        std::string base = "/tmp/qpk_e2e_reginfo_" + std::to_string(getpid());
        srd = base + ".srd";
        tcfg = base + ".tcfg";
        std::ofstream(srd) << "[REGISTERS]\n@SR,24,0,RW,SR,Status register,SRD\n[END]\n"
                              "[DESCRIPTIONS]\n=SRD,2\nC,Carry,0,1,2\nCLR:clear\nSET:set\n"
                              "I,Interrupt mask,8,2,4\nL0:level 0\nL1:level 1\nL2:level 2\nL3:level 3\n[END]\n";
        std::ifstream in(BuildDir() + "/sim56300.tcfg");
        std::ofstream out(tcfg);
        out << in.rdbuf() << "\nsymreg_file: " << srd << "\n";
    }
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        if (probe && run.display)
            XDestroyWindow(run.display, probe);
        Stop(run);
        std::remove(srd.c_str());
        std::remove(tcfg.c_str());
    }
    bool WaitRecordedPrefix(const std::string &prefix, std::string *line) {
        return WaitFor(run, [&] {
            for (const std::string &l : Record(run))
                if (l.compare(0, prefix.size(), prefix) == 0) {
                    *line = l;
                    return true;
                }
            return false;
        });
    }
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
    // Copies the register window (its only entry SR) until done() takes
    // the value it shows.
    bool RegisterShown(Window reg, const std::function<bool(unsigned long)> &done) {
        XWindowAttributes ra{};
        XGetWindowAttributes(run.display, reg, &ra);
        return WaitFor(run, [&] {
            Box at = WindowBox(run, reg);
            Click(run, Box{at.x + ra.width - 30, at.y + ra.height - 5, 0, 0});
            if (!Keys(reg, ra.width - 30, ra.height - 5, "ctrl+c"))
                return false;
            std::string text = Clipboard();
            size_t eq = text.find("SR");
            eq = eq == std::string::npos ? eq : text.find('=', eq);
            if (eq == std::string::npos)
                return false;
            char *end = nullptr;
            unsigned long v = std::strtoul(text.c_str() + eq + 1, &end, 16);
            return end != text.c_str() + eq + 1 && done(v);
        });
    }
    // The largest window inside the top-level one that is smaller than it:
    // the drawing area under the menu bar, in root coordinates.
    Box DrawingArea(Window top) {
        XWindowAttributes ta{};
        XGetWindowAttributes(run.display, top, &ta);
        Box best = WindowBox(run, top);
        long bestArea = 0;
        std::vector<Window> todo{top};
        while (!todo.empty()) {
            Window w = todo.back();
            todo.pop_back();
            Window root = 0, parent = 0, *kids = nullptr;
            unsigned n = 0;
            if (!XQueryTree(run.display, w, &root, &parent, &kids, &n))
                continue;
            for (unsigned i = 0; i < n; i++) {
                XWindowAttributes a{};
                if (!XGetWindowAttributes(run.display, kids[i], &a) || a.map_state != IsViewable)
                    continue;
                todo.push_back(kids[i]);
                long area = (long)a.width * a.height;
                if (area > bestArea && (a.width < ta.width || a.height < ta.height) && a.height > 2 * kLine) {
                    int x = 0, y = 0;
                    Window child = 0;
                    XTranslateCoordinates(run.display, kids[i], root, 0, 0, &x, &y, &child);
                    best = Box{x, y, a.width, a.height};
                    bestArea = area;
                }
            }
            if (kids)
                XFree(kids);
        }
        return best;
    }
    std::string Clipboard() {
        return ClipboardText(run, &probe);
    }
};

TEST_F(ReginfoE2e, AFieldChangedInTheBitFieldWindowIsWrittenToTheRegister) {
    run.iniText = "desktop_fontsize: 13\nwindow_register: 1\nwindow_register.n_windows: 1\n"
                  "window_register0.data: \nrwe_0: 1\nrwe_1: -1\n";
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", tcfg, "-i", "--desktop_options_save"}, &why)) << why;
    command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "no command window";
    Window reg = WaitWindow(run, "Register");
    ASSERT_NE(reg, 0u) << "no register window";
    // The register window in the bottom right corner, where neither the
    // command window nor the bit-field window covers it.
    ASSERT_TRUE(MoveWindow(run, command, 0, 0));
    ASSERT_TRUE(MoveToBottomRight(run, reg));
    ASSERT_TRUE(WaitDrawn(run, reg));
    // The mark stands in the lead of SR, the first entry: two digits wide
    // from x 4 of the first line.
    Box r = DrawingArea(reg);
    int top = r.y;
    // While the start-up's commands still run a click only beeps: again,
    // slower than a double click, until the window comes.
    Window bits = 0;
    WaitFor(run, [&] {
        Click(run, Box{r.x + 8, top + kLine / 2, 0, 0});
        bits = WaitWindow(run, "SR - Status register", 700);
        return bits != 0;
    });
    ASSERT_NE(bits, 0u) << "the bit-field window did not open";
    // Clear of the command line.
    ASSERT_TRUE(MoveWindow(run, bits, DisplayWidth(run.display, DefaultScreen(run.display)) - 760, 0));
    ASSERT_TRUE(WaitDrawn(run, bits));
    // SR's value before, from the register window (read after the click on
    // the mark, which a click nearby would make a double click).
    unsigned long before = 0;
    ASSERT_TRUE(RegisterShown(reg, [&](unsigned long v) {
        before = v;
        return true;
    }));
    Box b = WindowBox(run, bits);
    // The table starts at y 86 under the value; its first row (Carry) lies
    // below the headings (a line of about 40 pixels), three lines high.
    ASSERT_TRUE(DoubleClick(run, Box{b.x + 200, b.y + 86 + 60, 0, 0}));
    ASSERT_TRUE(Click(run, Box{b.x + 12, b.y + 12, 20, 20}));  // Update
    // The carry flipped, nothing else.
    char want[32];
    std::snprintf(want, sizeof want, "$SR=0x%lx", before ^ 1);
    std::string line;
    ASSERT_TRUE(WaitRecordedPrefix("$SR=0x", &line)) << "no register assignment recorded";
    EXPECT_EQ(line, want);
    // Update left the window open; Close ends it (and gives the keyboard
    // back, which its table took).
    ASSERT_NE(WaitWindow(run, "SR - Status register", 2000), 0u) << "Update closed the window";
    // (Motif fits the buttons to their labels: near their left ends.)
    ASSERT_TRUE(Click(run, Box{b.x + 112, b.y + 12, 20, 20}));  // Close
    ASSERT_TRUE(WaitGone(run, "SR - Status register"));
    // The register model holds it: the interpreter answers with it.
    Box c = WindowBox(run, command);
    XWindowAttributes ca{};
    XGetWindowAttributes(run.display, command, &ca);
    ASSERT_TRUE(Click(run, Box{c.x + 40, c.y + ca.height - 20, 0, 0}));
    ASSERT_TRUE(TypeLineAt(run, c.x + 40, c.y + ca.height - 20, "$SR"));
    std::string answer = std::string("$SR = ") + (want + 4);
    EXPECT_TRUE(WaitFor(run, [&] {
        std::string out = Stdout(run);
        size_t first = out.find(answer);
        return first != std::string::npos && out.find(answer, first + 1) != std::string::npos;
    })) << Stdout(run);
    // The register window shows what the register holds now.
    EXPECT_TRUE(RegisterShown(reg, [&](unsigned long v) { return v == (before ^ 1); }))
        << "SR was " << std::hex << before;
}

}  // namespace
