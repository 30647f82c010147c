// The source window on the demo, by real input: reopened at the start, it
// follows a run to a breakpoint, shows the stop line in the execution
// colours and the breakpoint marker in red, and the View menu switches it
// to the disassembly.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "gui_driver.h"
#include "testing/xshell.h"

namespace {

using namespace gui_e2e;

// The execution background the session is given: a colour nothing else
// on the screen has.
constexpr unsigned long kExecBack = 0x00c01070UL;

class SrcWinE2e : public ::testing::Test {
  protected:
    Session run;
    Window command = 0, source = 0;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty()) {
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
            for (const std::string &l : Record(run))
                std::fprintf(stderr, "recorded: %s\n", l.c_str());
        }
        Stop(run);
    }
    Window StartOnDemo(const std::string &more = "") {
        // The window was open in the last session; the execution colours.
        run.iniText = "window_source: 1\nsrcwin_viewmode: 0\ndesktop_color_exe_backgr: " +
                      std::to_string(0x0a000000UL | kExecBack) + "\n" + more;
        std::string why;
        std::vector<std::string> args{BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"};
        if (!Start(run, args, &why)) {
            ADD_FAILURE() << why;
            return 0;
        }
        return WaitWindow(run, "Command", 5000);
    }
    // qpk on the demo with its command and source windows up, the source
    // window moved out of the way of the command window's edit line, where
    // the keys go.
    void StartWithTheSourceAside(const std::string &more = "") {
        command = StartOnDemo(more);
        ASSERT_NE(command, 0u) << "no command window";
        source = WaitWindow(run, "Source");
        ASSERT_NE(source, 0u) << "no source window";
        Box cmdBox = WindowBox(run, command);
        ASSERT_TRUE(MoveWindow(run, source, cmdBox.x, cmdBox.y + cmdBox.height + 10));
    }
    // Then the demo run to the breakpoint on sum_squares, whose source the
    // window follows.
    void StopInSumSquares() {
        ASSERT_NO_FATAL_FAILURE(StartWithTheSourceAside());
        ASSERT_TRUE(TypeLine(command, "break sum_squares"));
        ASSERT_TRUE(WaitRecorded("break sum_squares"));
        ASSERT_TRUE(TypeLine(command, "C"));
        ASSERT_TRUE(WaitRecorded("C"));
        ASSERT_TRUE(WaitFor(run, [&] { return WindowName(run, source) == "Source : demo.c"; }))
            << WindowName(run, source);
    }
    bool TypeLine(Window command, const std::string &text) {
        return TypeCommand(run, command, text);
    }
    // Waits until the command record's last line is line.
    bool WaitRecorded(const std::string &line) {
        return WaitFor(run, [&] {
            std::vector<std::string> lines = Record(run);
            return !lines.empty() && lines.back() == line;
        });
    }
    // Pixels of the colour in the window, or in its rows y0 to y1 - 1.
    int PixelsOf(Window w, unsigned long rgb, int y0 = 0, int y1 = -1) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(run.display, w, &a))
            return 0;
        XImage *img = XGetImage(run.display, w, 0, 0, static_cast<unsigned>(a.width),
                                static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!img)
            return 0;
        if (y1 < 0 || y1 > a.height)
            y1 = a.height;
        int n = 0;
        for (int y = std::max(y0, 0); y < y1; y++)
            for (int x = 0; x < a.width; x++)
                if ((XGetPixel(img, x, y) & 0xffffff) == rgb)
                    n++;
        XDestroyImage(img);
        return n;
    }
    // The box (window coordinates) of the pixels of the colour; empty when none.
    Box BoxOf(Window w, unsigned long rgb) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(run.display, w, &a))
            return Box{0, 0, 0, 0};
        XImage *img = XGetImage(run.display, w, 0, 0, static_cast<unsigned>(a.width),
                                static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!img)
            return Box{0, 0, 0, 0};
        int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
        for (int y = 0; y < a.height; y++)
            for (int x = 0; x < a.width; x++)
                if ((XGetPixel(img, x, y) & 0xffffff) == rgb) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        XDestroyImage(img);
        return x1 < 0 ? Box{0, 0, 0, 0} : Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    // The mapped override-redirect windows at the top (menus, tips).
    int Popups() {
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(run.display, DefaultRootWindow(run.display), &root, &parent, &kids, &n))
            return 0;
        int count = 0;
        for (unsigned i = 0; i < n; i++) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(run.display, kids[i], &a) && a.map_state == IsViewable && a.override_redirect)
                count++;
        }
        if (kids)
            XFree(kids);
        return count;
    }
    // The first pixel right of x in row y of the window that is not of the colour.
    int FirstOtherPixel(Window w, int x, int y, unsigned long rgb) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(run.display, w, &a))
            return -1;
        XImage *img = XGetImage(run.display, w, 0, y, static_cast<unsigned>(a.width), 1, AllPlanes, ZPixmap);
        if (!img)
            return -1;
        int found = -1;
        for (int i = x; i < a.width && found < 0; i++)
            if ((XGetPixel(img, i, 0) & 0xffffff) != rgb)
                found = i;
        XDestroyImage(img);
        return found;
    }
    // The mapped override-redirect windows at the top.
    std::vector<Window> PopupWindows() {
        std::vector<Window> out;
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(run.display, DefaultRootWindow(run.display), &root, &parent, &kids, &n))
            return out;
        for (unsigned i = 0; i < n; i++) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(run.display, kids[i], &a) && a.map_state == IsViewable && a.override_redirect)
                out.push_back(kids[i]);
        }
        if (kids)
            XFree(kids);
        return out;
    }
    // The text a tip shows, read back from its pixels: each character cell
    // of its black ink matched against the glyphs of the fixed font the
    // tip's label draws with. Empty when the ink reads as no text.
    std::string ReadTip(Window tip) {
        Display *d = run.display;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, tip, &a) || a.width <= 0 || a.height <= 0)
            return "";
        XImage *img = XGetImage(d, tip, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                                AllPlanes, ZPixmap);
        XFontStruct *font = XLoadQueryFont(d, "fixed");
        if (!img || !font) {
            if (img)
                XDestroyImage(img);
            return "";
        }
        int cw = font->max_bounds.width, ch = font->ascent + font->descent;
        // The glyphs' ink, one cell each, drawn as the label draws them.
        Pixmap pm = XCreatePixmap(d, tip, static_cast<unsigned>(cw), static_cast<unsigned>(ch),
                                  static_cast<unsigned>(a.depth));
        GC gc = XCreateGC(d, pm, 0, nullptr);
        XSetFont(d, gc, font->fid);
        std::vector<std::pair<char, std::vector<bool>>> glyphs;
        for (int c = 33; c < 127; c++) {
            XSetForeground(d, gc, WhitePixel(d, DefaultScreen(d)));
            XFillRectangle(d, pm, gc, 0, 0, static_cast<unsigned>(cw), static_cast<unsigned>(ch));
            XSetForeground(d, gc, BlackPixel(d, DefaultScreen(d)));
            char text = static_cast<char>(c);
            XDrawString(d, pm, gc, 0, font->ascent, &text, 1);
            XImage *g = XGetImage(d, pm, 0, 0, static_cast<unsigned>(cw), static_cast<unsigned>(ch), AllPlanes,
                                  ZPixmap);
            std::vector<bool> ink(static_cast<size_t>(cw * ch));
            for (int y = 0; g && y < ch; y++)
                for (int x = 0; x < cw; x++)
                    ink[static_cast<size_t>(y * cw + x)] = (XGetPixel(g, x, y) & 0xffffff) == 0;
            if (g)
                XDestroyImage(g);
            glyphs.push_back({text, ink});
        }
        XFreeGC(d, gc);
        XFreePixmap(d, pm);
        XFreeFont(d, font);
        auto inked = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < a.width && y < a.height && (XGetPixel(img, x, y) & 0xffffff) == 0;
        };
        int left = a.width, top = a.height, right = -1, bottom = -1;
        for (int y = 0; y < a.height; y++)
            for (int x = 0; x < a.width; x++)
                if (inked(x, y))
                    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x),
                    bottom = std::max(bottom, y);
        std::string found;
        // The text's cell grid: every origin that puts the ink's corner in
        // the first cell, until one reads every cell as a glyph or a blank.
        for (int y0 = top - ch + 1; right >= 0 && y0 <= top && found.empty(); y0++)
            for (int x0 = left - cw + 1; x0 <= left && found.empty(); x0++) {
                std::string text;
                bool ok = true;
                for (int cx = x0; ok && cx <= right; cx += cw) {
                    std::vector<bool> cell(static_cast<size_t>(cw * ch));
                    bool any = false;
                    for (int y = 0; y < ch; y++)
                        for (int x = 0; x < cw; x++)
                            any |= cell[static_cast<size_t>(y * cw + x)] = inked(cx + x, y0 + y);
                    if (!any) {
                        text += ' ';
                        continue;
                    }
                    auto g = std::find_if(glyphs.begin(), glyphs.end(), [&](const auto &e) { return e.second == cell; });
                    if (g == glyphs.end())
                        ok = false;
                    else
                        text += g->first;
                }
                // Ink below the grid's row is no text of one line.
                for (int y = y0 + ch; ok && y <= bottom; y++)
                    for (int x = left; x <= right; x++)
                        ok = ok && !inked(x, y);
                if (ok)
                    found = text;
            }
        XDestroyImage(img);
        return found;
    }
    bool RecordedStartingWith(const std::string &prefix) {
        return WaitFor(run, [&] {
            std::vector<std::string> lines = Record(run);
            return !lines.empty() && lines.back().rfind(prefix, 0) == 0;
        });
    }
};

TEST_F(SrcWinE2e, FollowsTheRunToABreakpointAndSwitchesToTheDisassemblyByTheMenu) {
    ASSERT_NO_FATAL_FAILURE(StopInSumSquares());
    // The stop line is painted in the execution background.
    EXPECT_TRUE(WaitFor(run, [&] { return PixelsOf(source, kExecBack) > 100; }));
    // The breakpoint's marker is red (its row may be drawn after the stop
    // row).
    EXPECT_TRUE(WaitFor(run, [&] { return PixelsOf(source, 0xff0000) > 4; }));
    // View > Source > Disassembly, chosen in the command window.
    ASSERT_TRUE(ChooseMenuPath(run, command, {2, 2, 2}));
    EXPECT_TRUE(WaitFor(run, [&] { return WindowName(run, source) == "Disassembly"; })) << WindowName(run, source);
    EXPECT_NE(Ini(run).find("srcwin_viewmode"), std::string::npos);
}

// The bands of rows of w holding dark pixels (text, or a selected entry's
// background) away from its borders: one per entry of a pulled-down list.
std::vector<std::pair<int, int>> DarkBands(Display *d, Window w) {
    std::vector<std::pair<int, int>> bands;  // top, bottom (exclusive)
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a) || a.width < 16 || a.height < 16)
        return bands;
    XImage *img = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
    if (!img)
        return bands;
    for (int y = 6; y < a.height - 6; y++) {
        bool dark = false;
        for (int x = 6; x < a.width - 6 && !dark; x++) {
            unsigned long p = XGetPixel(img, x, y);
            dark = ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff) < 0x120;
        }
        if (dark && !bands.empty() && bands.back().second == y)
            bands.back().second = y + 1;
        else if (dark)
            bands.emplace_back(y, y + 1);
    }
    XDestroyImage(img);
    // Border lines are thinner than any text.
    bands.erase(std::remove_if(bands.begin(), bands.end(), [](auto &b) { return b.second - b.first < 5; }),
                bands.end());
    return bands;
}

// The position bar's view list, clicked by the user: its arrow pulls the
// list down and "Disassembly" switches the window to the disassembly view.
TEST_F(SrcWinE2e, ThePositionBarsViewListSwitchesToTheDisassembly) {
    ASSERT_NO_FATAL_FAILURE(StopInSumSquares());
    // The view list is the bar's only control 170 pixels wide.
    Window list = 0;
    ASSERT_TRUE(WaitFor(run, [&] {
        return (list = xvfb_testing::FindViewableSized(run.display, source, 170, 25)) != 0;
    })) << "no view list";
    Box at = WindowBox(run, list);
    std::vector<Window> before = PopupWindows();
    ASSERT_TRUE(Click(run, Box{at.x + at.width - 10, at.y + at.height / 2, 2, 2}));
    Window shell = 0;
    ASSERT_TRUE(WaitFor(run, [&] {
        for (Window w : PopupWindows())
            if (std::find(before.begin(), before.end(), w) == before.end() && WindowBox(run, w).height > 30)
                shell = w;
        return shell != 0;
    })) << "the list never opened";
    // Its three entries: "Disassembly" is the third.
    Box pulled = WindowBox(run, shell);
    ASSERT_TRUE(WaitDrawn(run, shell));
    std::vector<std::pair<int, int>> bands;
    ASSERT_TRUE(WaitFor(run, [&] { return (bands = DarkBands(run.display, shell)).size() >= 3; }))
        << bands.size() << " entries seen";
    ASSERT_TRUE(Click(run, Box{pulled.x + 20, pulled.y + (bands[2].first + bands[2].second) / 2, 2, 2}));
    EXPECT_TRUE(WaitFor(run, [&] { return WindowName(run, source) == "Disassembly"; })) << WindowName(run, source);
    EXPECT_NE(Ini(run).find("srcwin_viewmode"), std::string::npos);
}

TEST_F(SrcWinE2e, AMarkerClickTogglesTheBreakpointAndThePopupRunsToTheCursor) {
    ASSERT_NO_FATAL_FAILURE(StopInSumSquares());
    ASSERT_TRUE(WaitFor(run, [&] { return PixelsOf(source, kExecBack) > 100 && PixelsOf(source, 0xff0000) > 4; }));
    // The stop row (its background is one pixel taller than a line) and the
    // breakpoint's marker beside it.
    Box exec = BoxOf(source, kExecBack), marker = BoxOf(source, 0xff0000);
    int lineHeight = exec.height - 1;
    ASSERT_GT(lineHeight, 4);
    // What the user sees: a red marker in the row below the stop row, and
    // the stop row's own marker, whatever happens to the row below it.
    int stopRed = PixelsOf(source, 0xff0000, exec.y, exec.y + lineHeight);
    ASSERT_GT(stopRed, 4) << "the stop row has no marker";
    auto redInNextRow = [&] { return PixelsOf(source, 0xff0000, exec.y + lineHeight, exec.y + 2 * lineHeight) > 4; };
    auto stopMarkerKept = [&] { return PixelsOf(source, 0xff0000, exec.y, exec.y + lineHeight) == stopRed; };
    EXPECT_FALSE(redInNextRow());
    Box at = WindowBox(run, source);
    // The marker column of the next line, the loop's.
    Box next{at.x + marker.x, at.y + exec.y + lineHeight + lineHeight / 2 - 1, marker.width, 2};
    ASSERT_TRUE(Click(run, next));
    ASSERT_TRUE(RecordedStartingWith("break ")) << "no breakpoint set";
    EXPECT_NE(Record(run).back(), "break sum_squares");
    EXPECT_TRUE(WaitFor(run, redInNextRow)) << "no red marker on the clicked line";
    EXPECT_TRUE(stopMarkerKept()) << "the stop row lost its marker";
    // A second click deletes it again.
    ASSERT_TRUE(ClickAgain(run, next));
    ASSERT_TRUE(RecordedStartingWith("break delete ")) << "no deletion";
    EXPECT_TRUE(WaitFor(run, [&] { return !redInNextRow(); }));
    EXPECT_TRUE(stopMarkerKept()) << "the stop row lost its marker";
    // The cursor stands on that line: the run popup's "Run to Cursor".
    Box text{at.x + exec.x + 40, next.y, 4, 2};
    ASSERT_TRUE(Click(run, text, 3));
    Window shell = 0;
    std::vector<Box> menu = WaitNewMenu(run, {}, &shell);
    ASSERT_GT(menu.size(), 6u) << "no run popup";
    ASSERT_TRUE(Click(run, menu[6]));
    ASSERT_TRUE(RecordedStartingWith("C ")) << "no run to the cursor";
    // The stop is on line 23; the clicked line is the loop's.
    EXPECT_EQ(Record(run).back(), "C 24");
}

TEST_F(SrcWinE2e, TheSetupDialogFromThePopupTurnsLineNumbersOff) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheSourceAside("srcwin_src_line_nrs: true\n"));
    ASSERT_TRUE(WaitDrawn(run, source));
    Box at = WindowBox(run, source);
    ASSERT_TRUE(Click(run, Box{at.x + 200, at.y + at.height - 40, 2, 2}, 3));
    Window shell = 0;
    std::vector<Box> menu = WaitNewMenu(run, {}, &shell);
    ASSERT_GT(menu.size(), 12u) << "no run popup";
    ASSERT_TRUE(Click(run, menu[12]));  // "Setup..."
    Window dlg = WaitWindow(run, "Source Window Setup");
    ASSERT_NE(dlg, 0u) << "no set-up dialog";
    ASSERT_TRUE(WaitDrawn(run, dlg));
    Box d = WindowBox(run, dlg);
    ASSERT_TRUE(Click(run, Box{d.x + 10, d.y + 220, 24, 24}));  // source line numbers
    ASSERT_TRUE(Click(run, Box{d.x + 10, d.y + 10, 90, 28}));   // OK
    ASSERT_TRUE(WaitGone(run, "Source Window Setup"));
    EXPECT_TRUE(WaitRecorded("opt srclinenrs=off"));
}

TEST_F(SrcWinE2e, RestingOnAVariableShowsItsValueTip) {
    ASSERT_NO_FATAL_FAILURE(StopInSumSquares());
    ASSERT_TRUE(WaitFor(run, [&] { return PixelsOf(source, kExecBack) > 100; }));
    // The stop row reads "    int total = 0;": its first glyph, after four
    // blanks, gives the character width.
    Box exec = BoxOf(source, kExecBack);
    int row = exec.y + exec.height / 2, textLeft = exec.x + 1;
    int glyph = FirstOtherPixel(source, exec.x + 2, row, kExecBack);
    ASSERT_GT(glyph, textLeft);
    int cw = std::max((glyph - textLeft) / 4, 3);
    Box at = WindowBox(run, source);
    int before = Popups();
    bool shown = false;
    // On the "o" of "total", and a character to either side of it.
    for (int x : {textLeft + 9 * cw + cw / 2, textLeft + 10 * cw + cw / 2, textLeft + 8 * cw + cw / 2}) {
        ASSERT_TRUE(MovePointer(run, at.x + x - 3, at.y + row));
        ASSERT_TRUE(MovePointer(run, at.x + x, at.y + row));
        if (WaitFor(run, [&] { return Popups() > before; }, 1500)) {
            shown = true;
            break;
        }
    }
    ASSERT_TRUE(shown) << "no value tip";
    // The tip reads "<where> = <value>", the value the interpreter prints.
    std::string tip;
    for (Window w : PopupWindows())
        if (tip.empty())
            tip = ReadTip(w);
    size_t eq = tip.find(" = ");
    ASSERT_NE(eq, std::string::npos) << "the tip reads [" << tip << "]";
    while (!tip.empty() && tip.back() == ' ')
        tip.pop_back();
    ASSERT_TRUE(TypeLine(command, "total"));
    std::string printed;
    // Its answer ends a line "total = <value>" (the stop's source line
    // "int total = 0;" is no answer).
    ASSERT_TRUE(WaitFor(run, [&] {
        std::istringstream out(Stdout(run));
        for (std::string l; std::getline(out, l);) {
            size_t at = l.rfind("total = ");
            if (at != std::string::npos && (at == 0 || l[at - 1] != ' ') && l.find(';', at) == std::string::npos)
                printed = l.substr(at + 8);
        }
        return !printed.empty();
    })) << Stdout(run);
    EXPECT_EQ(tip.substr(eq + 3), printed) << "the tip reads [" << tip << "]";
}

TEST_F(SrcWinE2e, APreferencesBackgroundColourRepaintsTheStopRow) {
    ASSERT_NO_FATAL_FAILURE(StopInSumSquares());
    ASSERT_TRUE(WaitFor(run, [&] { return PixelsOf(source, kExecBack) > 100; }));
    EXPECT_EQ(PixelsOf(source, 0xffff00), 0);
    // View > Colors and Fonts...
    ASSERT_TRUE(ChooseMenuPath(run, command, {2, 16}));
    Window colours = WaitWindow(run, "Colors and Fonts");
    ASSERT_NE(colours, 0u) << "no preferences window";
    ASSERT_TRUE(WaitDrawn(run, colours));
    Box c = WindowBox(run, colours);
    ASSERT_TRUE(Click(run, Box{c.x + 292, c.y + 156, 29, 19}));  // the yellow background swatch
    ASSERT_TRUE(Click(run, Box{c.x + 10, c.y + 10, 90, 28}));    // OK
    ASSERT_TRUE(WaitGone(run, "Colors and Fonts"));
    EXPECT_TRUE(WaitFor(run, [&] { return PixelsOf(source, 0xffff00) > 100; })) << "the stop row kept its colour";
    EXPECT_EQ(PixelsOf(source, kExecBack), 0);
}

// A window laid over part of the source text and taken away again leaves
// the text as it was: the exposed area is drawn again and nothing beyond
// it is wiped. The covers' edges fall inside characters and across the stop
// row, whose dotted border keeps its phase.
TEST_F(SrcWinE2e, AnExposedPartOfTheTextIsDrawnAgainAsItWas) {
    ASSERT_NO_FATAL_FAILURE(StopInSumSquares());
    ASSERT_TRUE(WaitFor(run, [&] { return PixelsOf(source, kExecBack) > 100; }));
    ASSERT_TRUE(WaitDrawn(run, source));
    int width = 0;
    std::vector<unsigned long> before = PixelsBelow(run, source, 0, &width);
    ASSERT_FALSE(before.empty());
    Box at = WindowBox(run, source);
    Box stop = BoxOf(source, kExecBack);
    ASSERT_GT(stop.height, 0) << "no stop row";
    struct Cover {
        int x, y, width, height;  // in the source window, y from the stop row's top
    };
    const Cover covers[] = {
        {0, -40, 211, 120},               // ends inside a character, left of the text's middle
        {211, -40, 200, 50},              // starts inside one, over the stop row's top part
        {stop.x + 33, 3, 97, stop.height},  // inside the stop row only
        {0, 5, at.width, 3},              // a thin band through the stop row
    };
    for (const Cover &c : covers) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        XSetWindowAttributes attrs{};
        attrs.override_redirect = True;
        attrs.background_pixel = BlackPixel(run.display, DefaultScreen(run.display));
        Window cover = XCreateWindow(run.display, DefaultRootWindow(run.display), at.x + c.x, at.y + stop.y + c.y,
                                     static_cast<unsigned>(c.width), static_cast<unsigned>(c.height), 0,
                                     CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                     &attrs);
        XMapRaised(run.display, cover);
        XSync(run.display, False);
        ASSERT_TRUE(WaitFor(run, [&] { return PixelsBelow(run, source, 0) != before; })) << "the cover never showed";
        XDestroyWindow(run.display, cover);
        XSync(run.display, False);
        std::vector<unsigned long> after;
        EXPECT_TRUE(WaitFor(run, [&] { return (after = PixelsBelow(run, source, 0)) == before; }));
        if (after != before) {
            size_t i = 0;
            while (i < after.size() && i < before.size() && after[i] == before[i])
                i++;
            ADD_FAILURE() << "first pixel that differs at " << i % width << "," << i / width;
        }
    }
}

}  // namespace
