// The symbol browser's [+]/[-] boxes in qpk on the demo, by real clicks: a
// single click on the box of the "Global Variables" folder opens it (its
// first variable takes the row below, and a double click there issues that
// variable's display command) and leaves the browser up; a second click on
// the box closes the folder again, the tree as it was before.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "gui/e2e/dialog_fixture.h"
#include "gui/e2e/gui_driver.h"

namespace {

using namespace gui_e2e;

enum { kEdit = 1, kFindSymbol = 8 };

// The folder's label and, once it is open, its first variable (the places
// of their rows in the browser).
constexpr At kVariablesFolder{90, 96}, kFirstVariable{110, 114};

class SymbrowseBoxE2e : public DialogE2e {
protected:
    // The pixels of the rectangle (root coordinates), row by row.
    std::vector<unsigned long> Pixels(int x, int y, int width, int height) {
        std::vector<unsigned long> px;
        XImage *img = XGetImage(run.display, DefaultRootWindow(run.display), x, y, (unsigned)width,
                                (unsigned)height, AllPlanes, ZPixmap);
        if (!img)
            return px;
        for (int j = 0; j < height; j++)
            for (int i = 0; i < width; i++)
                px.push_back(XGetPixel(img, i, j) & 0xffffff);
        XDestroyImage(img);
        return px;
    }
    // The box left of the folder's label: the leftmost black ink in the
    // band of the folder's row; its centre in root coordinates.
    bool FindBox(const Box &b, int *cx, int *cy) {
        const int x0 = b.x + 10, y0 = b.y + kVariablesFolder.y - 8, width = kVariablesFolder.x - 14, height = 16;
        std::vector<unsigned long> px = Pixels(x0, y0, width, height);
        if (px.size() != (size_t)width * (size_t)height)
            return false;
        for (int i = 0; i < width; i++) {
            int top = -1, bottom = -1;
            for (int j = 0; j < height; j++)
                if (px[(size_t)j * (size_t)width + (size_t)i] == 0) {
                    if (top < 0)
                        top = j;
                    bottom = j;
                }
            // The box's left side: a line of ink as tall as the box.
            if (top >= 0 && bottom - top >= 6) {
                *cx = x0 + i + 4;
                *cy = y0 + (top + bottom) / 2;
                return true;
            }
        }
        return false;
    }
};

TEST_F(SymbrowseBoxE2e, AClickOnTheBoxOpensTheFolderAndASecondClosesIt) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kEdit, kFindSymbol}));
    Window browser = Dialog("Find Symbol");
    ASSERT_NE(browser, 0u) << "no symbol browser";
    Box b = WindowBox(run, browser);
    // The tree's area, below the search row and above the buttons.
    auto tree = [&] { return Pixels(b.x + 10, b.y + 50, 380, 270); };
    std::vector<unsigned long> closed = tree();
    int cx = 0, cy = 0;
    ASSERT_TRUE(FindBox(b, &cx, &cy)) << "no box left of the folder";
    ASSERT_TRUE(Click(run, Box{cx, cy, 0, 0}));
    ASSERT_TRUE(WaitFor(run, [&] { return tree() != closed; })) << "the click on the box changed nothing";
    std::vector<unsigned long> open = tree();
    // Closed again by a second click on the box: the tree as before, the
    // folder not even highlighted. (One pixel aside: the driver's move
    // waits for the pointer to move.)
    ASSERT_TRUE(Click(run, Box{cx + 1, cy, 0, 0}));
    EXPECT_TRUE(WaitFor(run, [&] { return tree() == closed; })) << "the second click did not close the folder";
    // Opened once more, the row below the folder is its first variable.
    ASSERT_TRUE(Click(run, Box{cx, cy, 0, 0}));
    ASSERT_TRUE(WaitFor(run, [&] { return tree() == open; })) << "the folder did not open again";
    ASSERT_TRUE(DoubleClick(run, Box{b.x + kFirstVariable.x, b.y + kFirstVariable.y, 0, 0}));
    ASSERT_TRUE(WaitGone(run, "Find Symbol")) << "the row below the folder is no variable";
    bool shown = false;
    WaitFor(run, [&] {
        for (const std::string &l : Since())
            for (const char *name : {"g_pt", "g_table", "g_ptr", "g_color"})
                shown = shown || l == std::string(name) + "/n";
        return shown;
    });
    EXPECT_TRUE(shown) << "no display of a global variable among the lines issued";
}

}  // namespace
