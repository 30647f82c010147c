// The look of the windows and dialogs at the sizes they open at, on the demo
// by real input: every control lies inside its window, no label or button
// text is cut at its control's edge, a grid shows its last column whole,
// a frame holds its radio buttons, a spin bar stands beside its field, a
// breakpoint face names each field on its left, and the dialog keeps its
// size when a list line is chosen.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

constexpr long kMapMs = 5000;
// Menu paths by index: title, entry (separators counted), entry.
const std::vector<int> kSourceLines = {2, 2, 0};   // View > Source > Source lines
const std::vector<int> kNewMemory = {2, 7, 0};     // View > Memory > New...
const std::vector<int> kLoadProgram = {0, 0};      // File > Load Program...
const std::vector<int> kBreakpoints = {4, 0};      // Breakpoints > Breakpoints...
const std::vector<int> kAbout = {8, 3};            // Help > About...
// The memory window's strip of buttons, its first the set-up.
constexpr int kStrip = 45;

// A mapped window below a top-level one, in root coordinates.
struct Node {
    Window window;
    Box box;
    int children;  // mapped ones
};

void Walk(Display *d, Window w, std::vector<Node> *out) {
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &kids, &n))
        return;
    std::vector<Window> list(kids, kids + n);
    if (kids)
        XFree(kids);
    for (Window c : list) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, c, &a) || a.map_state != IsViewable)
            continue;
        size_t at = out->size();
        int x = 0, y = 0;
        Window dummy;
        XTranslateCoordinates(d, c, DefaultRootWindow(d), 0, 0, &x, &y, &dummy);
        out->push_back(Node{c, Box{x, y, a.width, a.height}, 0});
        Walk(d, c, out);
        int direct = 0;
        Window r2, p2, *k2 = nullptr;
        unsigned m = 0;
        if (XQueryTree(d, c, &r2, &p2, &k2, &m)) {
            for (unsigned i = 0; i < m; i++) {
                XWindowAttributes b{};
                if (XGetWindowAttributes(d, k2[i], &b) && b.map_state == IsViewable)
                    direct++;
            }
            if (k2)
                XFree(k2);
        }
        (*out)[at].children = direct;
    }
}

bool Inside(const Box &in, const Box &out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.width <= out.x + out.width &&
           in.y + in.height <= out.y + out.height;
}

std::string Text(const Box &b) {
    return std::to_string(b.width) + "x" + std::to_string(b.height) + "+" + std::to_string(b.x) + "+" +
           std::to_string(b.y);
}

// The screen's pixels of a box, as 0xRRGGBB.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned long> px;
    unsigned long At(int x, int y) const { return px[(size_t)y * (size_t)width + (size_t)x]; }
};

Picture Take(Session &run, const Box &b) {
    Picture p;
    XImage *img = XGetImage(run.display, DefaultRootWindow(run.display), b.x, b.y, (unsigned)b.width,
                            (unsigned)b.height, AllPlanes, ZPixmap);
    if (!img)
        return p;
    p.width = b.width;
    p.height = b.height;
    for (int y = 0; y < b.height; y++)
        for (int x = 0; x < b.width; x++)
            p.px.push_back(XGetPixel(img, x, y) & 0xffffff);
    XDestroyImage(img);
    return p;
}

int Luma(unsigned long c) { return (int)(((c >> 16) & 0xff) * 3 + ((c >> 8) & 0xff) * 6 + (c & 0xff)) / 10; }

// The colour most of the picture has.
unsigned long Ground(const Picture &p) {
    std::map<unsigned long, int> n;
    for (unsigned long c : p.px)
        n[c]++;
    unsigned long best = 0;
    int most = -1;
    for (auto [c, k] : n)
        if (k > most)
            best = c, most = k;
    return best;
}

// A sunken control (an edit field, a list) shows a long text scrolled: its
// shadow is darker than its face on the left and lighter on the right.
bool Sunken(const Picture &p, unsigned long ground) {
    int y = p.height / 2, g = Luma(ground);
    bool darkLeft = false, lightRight = false;
    for (int x = 0; x < 4 && x < p.width; x++)
        darkLeft = darkLeft || Luma(p.At(x, y)) < g - 20;
    for (int x = std::max(p.width - 4, 0); x < p.width; x++)
        lightRight = lightRight || Luma(p.At(x, y)) > g + 20;
    return darkLeft && lightRight;
}

// Whether a label's or button's text is cut at its control's edge: inside
// the border lines (columns of one colour that is not the face's) a text
// that fits leaves blank columns on both sides, its margins; a text wider
// than its control is clipped there, and the clipped glyphs touch the
// border.
bool CutAtAnEdge(const Picture &p) {
    if (p.width < 20 || p.height < 14 || p.height > 32)
        return false;
    unsigned long ground = Ground(p);
    if (Sunken(p, ground))
        return false;
    int top = 4, bottom = p.height - 4;
    auto uniform = [&](int col, unsigned long *colour) {
        *colour = p.At(col, top);
        for (int y = top; y < bottom; y++)
            if (p.At(col, y) != *colour)
                return false;
        return true;
    };
    // The blank columns from one edge inwards, -1 for a control all blank.
    auto blanks = [&](int from, int step) {
        unsigned long c = 0;
        int x = from, half = p.width / 2;
        for (; std::abs(x - from) < half && uniform(x, &c) && c != ground; x += step)
            ;
        int n = 0;
        for (; std::abs(x - from) < half && uniform(x, &c) && c == ground; x += step)
            n++;
        return std::abs(x - from) < half ? n : -1;
    };
    return blanks(0, 1) == 0 || blanks(p.width - 1, -1) == 0;
}

class LayoutE2e : public ::testing::Test {
protected:
    Session run;
    Window command = 0;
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
            std::fprintf(stderr, "qpk's standard error:\n%s\n", Stderr(run).c_str());
        Stop(run);
    }
    std::vector<Node> Nodes(Window top) {
        std::vector<Node> all;
        Walk(run.display, top, &all);
        return all;
    }
    // The controls that reach out of the window, each as its geometry.
    std::vector<std::string> Outside(Window top) {
        Box box = WindowBox(run, top);
        std::vector<std::string> out;
        for (const Node &n : Nodes(top))
            if (!Inside(n.box, box))
                out.push_back(Text(n.box));
        return out;
    }
    // The controls without children whose text is cut at an edge.
    std::vector<std::string> Cut(Window top) {
        std::vector<std::string> out;
        for (const Node &n : Nodes(top))
            if (n.children == 0 && CutAtAnEdge(Take(run, n.box)))
                out.push_back(Text(n.box));
        return out;
    }
    Window Open(const std::vector<int> &path, const std::string &title) {
        if (!ChooseMenuPath(run, command, path))
            return 0;
        Window w = WaitWindow(run, title);
        if (w)
            WaitDrawn(run, w);
        return w;
    }
    bool TypeLine(const std::string &text) {
        std::system(("DISPLAY=" + DisplayName() + " xdotool windowfocus --sync " + std::to_string(command) +
                     " >/dev/null 2>&1").c_str());
        return RunCommand(run, command, text);
    }
};

std::string Join(const std::vector<std::string> &list) {
    std::string s;
    for (const std::string &e : list)
        s += " " + e;
    return s;
}

struct Screen {
    const char *title;
    std::vector<int> path;
    // Whether its texts are looked at: a window's bars hold edit fields
    // whose insertion cursor stands at their edge.
    bool texts;
    bool dialog;
};

TEST_F(LayoutE2e, EachWindowAndDialogShowsEveryControlWhole) {
    const Screen screens[] = {
        {"Source", kSourceLines, false, false}, {"Memory", kNewMemory, false, false},
        {"Load Program", kLoadProgram, true, true}, {"About", kAbout, true, true},
        {"Breakpoints", kBreakpoints, true, true},
    };
    for (const Screen &s : screens) {
        Window w = Open(s.path, s.title);
        ASSERT_NE(w, 0u) << s.title;
        EXPECT_EQ(Join(Outside(w)), "") << s.title << ": controls reach out of the window";
        if (s.texts) {
            EXPECT_EQ(Join(Cut(w)), "") << s.title << ": texts cut at their control's edge";
        }
        if (s.dialog) {
            DeleteWindow(run, w);
            ASSERT_TRUE(WaitGone(run, s.title)) << s.title;
        }
    }
}

// The grid's rows end before the vertical scroll bar with blank columns:
// the last column of numbers is whole.
TEST_F(LayoutE2e, TheMemoryWindowShowsItsLastColumnWhole) {
    Window mem = Open(kNewMemory, "Memory");
    ASSERT_NE(mem, 0u);
    Box box = WindowBox(run, mem);
    Box bar{0, 0, 0, 0};
    for (const Node &n : Nodes(mem))
        if (n.children == 0 && n.box.width <= 20 && n.box.height > 80 && n.box.x > bar.x)
            bar = n.box;
    ASSERT_GT(bar.width, 0) << "no vertical scroll bar";
    // The header row: " address " and one heading per column, eight
    // columns by default; each heading a run of inked columns.
    Picture head = Take(run, Box{box.x, box.y + kStrip + 1, bar.x - box.x, 14});
    ASSERT_GT(head.px.size(), 0u);
    unsigned long face = Ground(head);
    int headings = 0, gap = 1000;
    for (int x = 0; x < head.width; x++) {
        bool ink = false;
        for (int y = 0; y < head.height && !ink; y++)
            ink = Luma(head.At(x, y)) < Luma(face) - 60;
        if (ink && gap >= 12)
            headings++;
        gap = ink ? 0 : gap + 1;
    }
    EXPECT_EQ(headings, 9) << "the header shows the address and " << headings - 1 << " of 8 columns";
    Box edge{bar.x - 3, box.y + kStrip + 4, 3, bar.y + bar.height - (box.y + kStrip + 4) - 20};
    Picture p = Take(run, edge);
    ASSERT_GT(p.px.size(), 0u);
    unsigned long ground = p.At(0, 0);
    int marked = 0;
    for (unsigned long c : p.px)
        marked += c != ground;
    EXPECT_EQ(marked, 0) << "a column runs under the scroll bar";
}

// A stored rectangle is the user's own size: the window opens at it and
// does not grow to its grid.
TEST(LayoutMemoryE2e, AStoredRectangleKeepsItsWidth) {
    Session run;
    run.iniText = "screen_window.rectangle: (0,0,1280,1024)\n"
                  "memory_window.defaults.initial_position: 1\n"
                  "memory_window.defaults.initial_position.rectangle: (100,150,400,350)\n";
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why)) << why;
    Window command = WaitWindow(run, "Command", kMapMs);
    ASSERT_NE(command, 0u);
    ASSERT_TRUE(WaitDrawn(run, command));
    ASSERT_TRUE(ChooseMenuPath(run, command, kNewMemory));
    Window mem = WaitWindow(run, "Memory");
    ASSERT_NE(mem, 0u);
    ASSERT_TRUE(WaitDrawn(run, mem));
    Box box = WindowBox(run, mem);
    EXPECT_LE(box.width, 300 + 20) << Text(box);
    EXPECT_GE(box.width, 300) << Text(box);
    Stop(run);
}

// The set-up dialog from the memory window's first button: each radio
// group's frame holds its buttons, and each spin bar stands at the right of
// its field.
TEST_F(LayoutE2e, TheMemorySetupFramesItsGroupsAndSetsEachSpinBesideItsField) {
    Window mem = Open(kNewMemory, "Memory");
    ASSERT_NE(mem, 0u);
    Box box = WindowBox(run, mem);
    ASSERT_TRUE(Click(run, Box{box.x + 6, box.y + 6, 24, 24}));
    Window dlg = WaitWindow(run, "Memory Window Setup");
    ASSERT_NE(dlg, 0u);
    ASSERT_TRUE(WaitDrawn(run, dlg));
    EXPECT_EQ(Join(Outside(dlg)), "");
    std::vector<Node> nodes = Nodes(dlg);
    Box whole = WindowBox(run, dlg);
    int frames = 0, spins = 0;
    for (size_t i = 0; i + 1 < nodes.size(); i++) {
        // A frame: a control whose one child is its title, a label along
        // its top (the walk lists a window's children right after it).
        const Node &f = nodes[i], &title = nodes[i + 1];
        if (f.children != 1 || f.box.width * 2 > whole.width || title.box.width > f.box.width - 20 ||
            title.box.y > f.box.y + 4)
            continue;
        frames++;
        int held = 0;
        for (const Node &n : nodes)
            held += n.children == 0 && n.box.y > f.box.y + 10 && Inside(n.box, f.box);
        EXPECT_GE(held, 4) << "the frame " << Text(f.box) << " holds no group";
    }
    EXPECT_EQ(frames, 2);
    for (const Node &b : nodes) {
        if (b.children != 0 || b.box.width > 20 || b.box.height < 20)
            continue;
        spins++;
        bool beside = false;
        int middle = b.box.y + b.box.height / 2;
        for (const Node &f : nodes)
            beside = beside || (f.children == 0 && f.box.width >= 60 && f.box.x + f.box.width <= b.box.x &&
                                f.box.x + f.box.width >= b.box.x - 8 && f.box.y <= middle &&
                                f.box.y + f.box.height >= middle);
        EXPECT_TRUE(beside) << "the spin bar " << Text(b.box) << " stands away from its field";
    }
    EXPECT_EQ(spins, 2);
}

// Each field of the Code face has its label on its left, on its line; a
// breakpoint chosen in the list leaves the dialog at its size.
TEST_F(LayoutE2e, TheBreakpointFaceLabelsStandBesideTheirFieldsAndAChoiceKeepsTheSize) {
    ASSERT_TRUE(TypeLine("break sum_squares"));
    Window dlg = Open(kBreakpoints, "Breakpoints");
    ASSERT_NE(dlg, 0u);
    Box whole = WindowBox(run, dlg);
    std::vector<Node> nodes = Nodes(dlg);
    int fields = 0;
    for (const Node &f : nodes) {
        if (f.children != 0 || f.box.width < 150 || f.box.height < 24 || f.box.height > 32 ||
            f.box.y > whole.y + whole.height / 2)
            continue;
        Picture p = Take(run, f.box);
        if (!Sunken(p, Ground(p)))
            continue;
        fields++;
        int middle = f.box.y + f.box.height / 2;
        bool label = false;
        for (const Node &l : nodes)
            label = label || (l.children == 0 && l.box.x + l.box.width <= f.box.x &&
                              l.box.x + l.box.width >= f.box.x - 60 && l.box.y <= middle &&
                              l.box.y + l.box.height >= middle);
        EXPECT_TRUE(label) << "no label beside the field " << Text(f.box);
    }
    EXPECT_EQ(fields, 3);
    // The list's first line: the breakpoint.
    ASSERT_TRUE(Click(run, Box{whole.x + 200, whole.y + 330, 2, 2}));
    ASSERT_TRUE(WaitDrawn(run, dlg));
    Box now = WindowBox(run, dlg);
    EXPECT_EQ(Text(now), Text(whole));
}

// The graph of the demo's table at the window's own size: the strip's
// buttons and read-out and the drawing area lie inside the window, the
// area draws its x axis (a line across most of it in its lower half), and
// its lowest rows, below the axis's labels, are blank: no label is cut at
// the bottom edge.
TEST_F(LayoutE2e, TheGraphWindowShowsItsAxesAndTheirLabelsWhole) {
    for (const char *line : {"dn", "break demo.c#50", "C", "memget g_table[$i], 8, $t",
                             "graph \"g_table\", \"x_t.qel\", $t, 0, 1", "graphm \"g_table\", \"show_x_t.qel\""})
        ASSERT_TRUE(TypeLine(line)) << line;
    Window graph = WaitWindow(run, "g_table");
    ASSERT_NE(graph, 0u);
    ASSERT_TRUE(WaitDrawn(run, graph));
    Box whole = WindowBox(run, graph);
    EXPECT_EQ(Join(Outside(graph)), "");
    Box area{0, 0, 0, 0};
    for (const Node &n : Nodes(graph))
        if (n.children == 0 && n.box.width * n.box.height > area.width * area.height)
            area = n.box;
    ASSERT_GT(area.height, 20);
    Picture p = Take(run, area);
    ASSERT_GT(p.px.size(), 0u);
    int g = Luma(Ground(p));
    auto inked = [&](int y) {
        int n = 0;
        for (int x = 0; x < p.width; x++)
            n += Luma(p.At(x, y)) < g - 60;
        return n;
    };
    bool axis = false;
    for (int y = p.height / 2; y < p.height && !axis; y++)
        axis = inked(y) * 10 > p.width * 6;
    EXPECT_TRUE(axis) << "no x axis in the drawing area " << Text(area) << " of " << Text(whole);
    EXPECT_EQ(inked(p.height - 1) + inked(p.height - 2), 0) << "the x axis's labels run into the bottom edge";
}

// The source window stopped in sum_squares: each line with code shows its
// marker diamond in the gutter as large as the marker cell a click hits,
// most of the line's height.
TEST(LayoutSourceE2e, TheCodeLineMarkersFillTheirCell) {
    Session run;
    run.iniText = "window_source: 1\nsrcwin_viewmode: 0\n";
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why)) << why;
    Window command = WaitWindow(run, "Command", kMapMs);
    ASSERT_NE(command, 0u);
    Window source = WaitWindow(run, "Source");
    ASSERT_NE(source, 0u);
    // Below the command window, off its edit line.
    Box cmdBox = WindowBox(run, command);
    ASSERT_TRUE(MoveWindow(run, source, cmdBox.x, cmdBox.y + cmdBox.height + 10));
    for (const char *line : {"break sum_squares", "C"}) {
        size_t before = Record(run).size();
        ASSERT_TRUE(TypeCommand(run, command, line));
        ASSERT_TRUE(WaitFor(run, [&] { return Record(run).size() > before; })) << line;
    }
    ASSERT_TRUE(WaitFor(run, [&] { return WindowName(run, source) == "Source : demo.c"; }));
    // The breakpoint's red marker shows once the lines are painted.
    Picture p;
    ASSERT_TRUE(WaitFor(run, [&] {
        p = Take(run, WindowBox(run, source));
        return std::count(p.px.begin(), p.px.end(), 0xff0000UL) > 4;
    }));
    // The code-line diamonds: runs of rows with blue in the marker column,
    // each with the box of its blue face and of its whole shape (face and
    // outline, anything darker than the gutter).
    // The marker column, left of the gutter's edge lines (the text starts
    // 16 pixels in).
    constexpr int kColumn = 12;
    unsigned long gutter = p.At(1, p.height - 20);
    struct Mark {
        int top, bottom, faceLeft, faceRight, faceTop, faceBottom, left, right;
    };
    std::vector<Mark> marks;
    bool in = false;
    for (int y = 0; y < p.height; y++) {
        bool blue = false;
        for (int x = 0; x < kColumn; x++)
            blue = blue || p.At(x, y) == 0x0000ffUL;
        if (!blue) {
            in = false;
            continue;
        }
        if (!in)
            marks.push_back(Mark{y, y, kColumn, -1, y, y, kColumn, -1});
        in = true;
        Mark &m = marks.back();
        m.bottom = y;
        for (int x = 1; x < kColumn; x++) {
            unsigned long c = p.At(x, y);
            if (c == 0x0000ffUL)
                m.faceLeft = std::min(m.faceLeft, x), m.faceRight = std::max(m.faceRight, x), m.faceBottom = y;
            if (c != gutter && Luma(c) < Luma(gutter) - 60)
                m.left = std::min(m.left, x), m.right = std::max(m.right, x);
        }
    }
    ASSERT_GE(marks.size(), 3u) << "no code-line markers";
    // The line height: the least distance between two markers' tops.
    int line = p.height;
    for (size_t i = 1; i < marks.size(); i++)
        line = std::min(line, marks[i].top - marks[i - 1].top);
    for (const Mark &m : marks) {
        // The shape's rows: the blue face and the outline rows around it.
        int height = m.bottom - m.top + 1 + 2, width = m.right - m.left + 1;
        EXPECT_GE(height * 10, line * 7) << "a marker " << height << " high on a " << line << " pixel line";
        EXPECT_GE(width * 10, line * 7) << "a marker " << width << " wide on a " << line << " pixel line";
        EXPECT_GE(m.faceRight - m.faceLeft + 1, width - 2) << "the marker's face is " << m.faceRight - m.faceLeft + 1
                                                          << " of its " << width << " pixels";
    }
    Stop(run);
}

// On the sample kernel stopped where its tasks exist, the Tasks window
// lists them with every column whole: no line's text reaches the right
// edge of the pane.
TEST(LayoutKernelE2e, TheTasksWindowShowsItsLastColumnWhole) {
    Session run;
    run.iniText = "cmdio_log_force_flushing: TRUE\n";
    std::string why;
    ASSERT_TRUE(Start(run,
                      {BuildDir() + "/rtk.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "--radm=kdi_rtk", "-i",
                       "-R", "output.txt"},
                      &why))
        << why;
    Window command = WaitWindow(run, "Command", kMapMs);
    ASSERT_NE(command, 0u);
    ASSERT_TRUE(WaitDrawn(run, command));
    auto output = [&] { return ReadFile(run.dir + "/output.txt"); };
    for (const char *line : {"c_got bi", "C", "C"}) {
        size_t before = Record(run).size();
        ASSERT_TRUE(TypeCommand(run, command, line));
        ASSERT_TRUE(WaitFor(run, [&] { return Record(run).size() > before; })) << line;
    }
    ASSERT_TRUE(WaitFor(run, [&] {
        std::string out = output();
        size_t first = out.find("consumer#115:");
        return first != std::string::npos && out.find("consumer#115:", first + 1) != std::string::npos;
    })) << output();
    ASSERT_TRUE(ChooseMenuPath(run, command, {2, 10, 0}));  // View > Kernel > Tasks
    Window tasks = WaitWindow(run, "Tasks");
    ASSERT_NE(tasks, 0u);
    ASSERT_TRUE(WaitDrawn(run, tasks));
    std::vector<Node> nodes;
    Walk(run.display, tasks, &nodes);
    // The pane is drawn into the window itself, left of its vertical bar
    // and above its horizontal one.
    Box whole = WindowBox(run, tasks), vbar{0, 0, 0, 0}, hbar{0, 0, 0, 0};
    for (const Node &n : nodes) {
        if (n.children == 0 && n.box.width <= 20 && n.box.height > 100)
            vbar = n.box;
        if (n.children == 0 && n.box.height <= 20 && n.box.width > 100)
            hbar = n.box;
    }
    ASSERT_GT(vbar.width * hbar.width, 0) << "no scroll bars";
    Box pane{whole.x + 4, whole.y + 4, vbar.x - 4 - (whole.x + 4), hbar.y - 4 - (whole.y + 4)};
    Picture p = Take(run, pane);
    ASSERT_GT(p.px.size(), 0u);
    unsigned long ground = Ground(p);
    // The rightmost ink of the text, inside the pane's frame.
    int right = -1, lines = 0;
    for (int y = 4; y < p.height - 4; y++) {
        bool row = false;
        for (int x = 4; x < p.width - 4; x++)
            if (p.At(x, y) != ground && Luma(p.At(x, y)) < Luma(ground) - 60)
                right = std::max(right, x), row = true;
        lines += row;
    }
    ASSERT_GT(lines, 0) << "the pane shows nothing";
    EXPECT_LT(right, p.width - 12) << "a line runs to the right edge of the pane " << Text(pane);
    Stop(run);
}

}  // namespace
