// The busy pointer over the source window's position bar, by real input:
// while the target runs (an endless jump the command window wrote into the
// demo and ran), the pointer over the bar is the watch the source window's
// text shows, and after Halt it is the normal one again, each time. The pointer's shape is read from the server as X Fixes gives it
// (the library is looked up at run time).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

// The part of X Fixes' cursor image the test reads.
struct XFixesImage {
    short x, y;
    unsigned short width, height, xhot, yhot;
    unsigned long serial;
    unsigned long *pixels;
};

// The pointer's shape as the server shows it: its size and hot spot (the
// pixels of a themed watch change as it turns).
struct Shape {
    int width = 0, height = 0, xhot = 0, yhot = 0;
    bool operator==(const Shape &o) const {
        return width == o.width && height == o.height && xhot == o.xhot && yhot == o.yhot;
    }
    bool operator!=(const Shape &o) const { return !(*this == o); }
};

class SrcWinBusyE2e : public ::testing::Test {
  protected:
    Session run;
    Window command = 0, source = 0;
    void *fixes = nullptr;
    XFixesImage *(*getImage)(Display *) = nullptr;
    void SetUp() override {
        fixes = dlopen("libXfixes.so.3", RTLD_NOW);
        if (fixes)
            getImage = reinterpret_cast<XFixesImage *(*)(Display *)>(dlsym(fixes, "XFixesGetCursorImage"));
        auto query = fixes ? reinterpret_cast<int (*)(Display *, int *, int *)>(dlsym(fixes, "XFixesQueryExtension"))
                           : nullptr;
        if (!getImage || !query)
            GTEST_SKIP() << "no X Fixes library to read the pointer with";
        run.iniText = "window_source: 1\nsrcwin_viewmode: 0\n";
        std::string why;
        ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why))
            << why;
        int event = 0, error = 0;
        if (!query(run.display, &event, &error))
            GTEST_SKIP() << "the server has no X Fixes";
        command = WaitWindow(run, "Command");
        ASSERT_NE(command, 0u) << "no command window";
        source = WaitWindow(run, "Source");
        ASSERT_NE(source, 0u) << "no source window";
        Box at = WindowBox(run, command);
        ASSERT_TRUE(MoveWindow(run, source, at.x, at.y + at.height + 10));
        ASSERT_TRUE(WaitDrawn(run, source));
    }
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
        if (fixes)
            dlclose(fixes);
    }
    // The pointer's shape with the pointer at x, y of the root window.
    Shape ShapeAt(int x, int y) {
        Shape s;
        if (!MovePointer(run, x, y))
            return s;
        XSync(run.display, False);
        XFixesImage *img = getImage(run.display);
        if (!img)
            return s;
        s = Shape{img->width, img->height, img->xhot, img->yhot};
        XFree(img);
        return s;
    }
    // The position bar: the source window's child strip 29 pixels high,
    // in root coordinates.
    Box PositionBar() {
        std::vector<Window> todo{source};
        while (!todo.empty()) {
            Window w = todo.back();
            todo.pop_back();
            Window root, parent, *kids = nullptr;
            unsigned n = 0;
            if (!XQueryTree(run.display, w, &root, &parent, &kids, &n))
                continue;
            for (unsigned i = 0; i < n; i++) {
                XWindowAttributes a{};
                if (!XGetWindowAttributes(run.display, kids[i], &a) || a.map_state != IsViewable)
                    continue;
                if (a.height == 29 && a.width > 300) {
                    int x = 0, y = 0;
                    Window child;
                    XTranslateCoordinates(run.display, kids[i], a.root, 0, 0, &x, &y, &child);
                    XFree(kids);
                    return Box{x, y, a.width, a.height};
                }
                todo.push_back(kids[i]);
            }
            if (kids)
                XFree(kids);
        }
        return Box{0, 0, 0, 0};
    }
    bool TypeLine(const std::string &text) {
        return RunCommand(run, command, text);
    }
};

TEST_F(SrcWinBusyE2e, WhileTheTargetRunsThePositionBarShowsTheBusyPointer) {
    Box bar = PositionBar();
    ASSERT_GT(bar.width, 0) << "no position bar";
    Box src = WindowBox(run, source);
    // On the bar's view list and right of its fields, and in the source
    // text below the bar.
    const int barXs[] = {bar.x + 300, bar.x + bar.width - 8};
    int barY = bar.y + bar.height / 2;
    int textX = bar.x + bar.width / 2, textY = bar.y + bar.height + 60;
    ASSERT_LT(textY, src.y + src.height) << "the source window is too low for its text";
    Shape idle = ShapeAt(textX, textY);
    // An endless jump at P:$100.
    ASSERT_TRUE(TypeLine("_P:0x100 mf _P:0x101, 0x0C0100"));
    Box at = WindowBox(run, command);
    // Twice: run it and Halt it (the command window's button at its bottom
    // right). The second time the bar holds the pointer the Halt gave it.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(TypeLine("_P:0x100 gi"));
        ASSERT_TRUE(TypeLine("C"));
        // The busy pointer is taken once two readings in a row agree: the
        // server can report a passing shape at the moment a pointer is
        // first defined.
        Shape busy, last;
        ASSERT_TRUE(WaitFor(run, [&] {
            Shape now = ShapeAt(textX, textY);
            bool steady = now.width > 0 && now != idle && now == last;
            last = now;
            if (steady)
                busy = now;
            return steady;
        })) << "the source text shows no busy pointer while the target runs";
        for (int x : barXs) {
            Shape seen;
            EXPECT_TRUE(WaitFor(run, [&] { return (seen = ShapeAt(x, barY)) == busy; }))
                << "the position bar at " << x - bar.x << " shows another pointer (" << seen.width << "x"
                << seen.height << ", busy " << busy.width << "x" << busy.height << ")";
        }
        ASSERT_TRUE(Click(run, Box{at.x + at.width - 60, at.y + at.height - 24, 20, 10}));
        ASSERT_TRUE(WaitFor(run, [&] {
            idle = ShapeAt(textX, textY);
            return idle != busy;
        })) << "the busy pointer stayed after Halt";
        for (int x : barXs)
            EXPECT_EQ(ShapeAt(x, barY), idle) << "the position bar at " << x - bar.x << " kept the busy pointer";
    }
}

}  // namespace
