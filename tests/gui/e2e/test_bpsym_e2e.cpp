// The breakpoint dialog's symbol pick on the demo, by real input: the
// Symbol... button of a face opens the symbol browser, a name searched for
// there and taken with OK fills the face's address field, and OK of the
// dialog places the breakpoint. A variable picked for a data breakpoint
// stands for its address; a function picked for a code breakpoint is its
// address already.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace {

using namespace gui_e2e;

enum { kBreakpoints = 4 };
enum { kBreakpointsDialog = 0 };

// The breakpoint dialog: OK, the Code and Data tabs, a face's Symbol...
// button.
constexpr At kOk{500, 334}, kCodeTab{29, 21}, kDataTab{65, 21}, kFaceSymbol{68, 64};
// The symbol browser's search pattern field (its left end); the search
// button, the browser's OK and its Cancel sit at these distances from the
// browser's right and bottom edges.
constexpr At kPattern{30, 23};
constexpr int kSearchFromRight = 269, kOkFromRight = 157, kOkFromBottom = 28;

class BpSymE2e : public DialogE2e {
protected:
    std::vector<std::string> Options() override { return {"-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}; }
    bool WaitIssued(const std::string &start) {
        return WaitFor(run, [&] {
            for (const std::string &l : Since())
                if (l.compare(0, start.size(), start) == 0)
                    return true;
            return false;
        });
    }
    std::vector<unsigned long> Pixels(Window w) {
        std::vector<unsigned long> px;
        Box at = WindowBox(run, w);
        XImage *img = XGetImage(run.display, DefaultRootWindow(run.display), at.x, at.y, (unsigned)at.width,
                                (unsigned)at.height, AllPlanes, ZPixmap);
        if (!img)
            return px;
        for (int y = 0; y < at.height; y++)
            for (int x = 0; x < at.width; x++)
                px.push_back(XGetPixel(img, x, y));
        XDestroyImage(img);
        return px;
    }
    std::string Issued() {
        std::string r;
        for (const std::string &l : Since())
            r += l + "|";
        return r;
    }
    // Picks the symbol the way a user does: Symbol... on the face, the
    // name typed as the search pattern, the search button, which selects
    // the first node of that name, and the browser's OK.
    void Pick(Window dlg, At tab, const std::string &name) {
        Press(dlg, tab);
        Press(dlg, kFaceSymbol);
        Window browser = Dialog("Select Symbol for Breakpoint");
        ASSERT_NE(browser, 0u) << "no symbol browser";
        ASSERT_EQ(Xdo("mousemove " + Point(browser, kPattern) + " click 1 type '" + name + "'"), 0);
        Box b = WindowBox(run, browser);
        std::vector<unsigned long> before = Pixels(browser);
        Press(browser, At{b.width - kSearchFromRight, kPattern.y});
        // The found node is drawn selected and OK enabled; OK takes it.
        ASSERT_TRUE(WaitFor(run, [&] { return Pixels(browser) != before; })) << "the search found nothing";
        ASSERT_TRUE(WaitDrawn(run, browser));
        Press(browser, At{b.width - kOkFromRight, b.height - kOkFromBottom});
        ASSERT_TRUE(WaitGone(run, "Select Symbol for Breakpoint"));
    }
};

TEST_F(BpSymE2e, AVariablePickedForADataBreakpointStandsForItsAddress) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kBreakpoints, kBreakpointsDialog}));
    Window dlg = Dialog("Breakpoints");
    ASSERT_NE(dlg, 0u);
    Pick(dlg, kDataTab, "g_pt");
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, "Breakpoints"));
    ASSERT_TRUE(WaitIssued("break DATA ")) << Issued();
    EXPECT_TRUE(WaitIssued("break DATA &g_pt")) << Issued();
    ASSERT_TRUE(TypeCommand(run, command, "B"));
    // g_pt lies at _X:0x10: the breakpoint watches that address.
    EXPECT_TRUE(WaitFor(run, [&] { return Stdout(run).find("0 DATA &g_pt (_X:0x10)") != std::string::npos; }))
        << Stdout(run);
}

TEST_F(BpSymE2e, AFunctionPickedForACodeBreakpointIsPlacedByItsName) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kBreakpoints, kBreakpointsDialog}));
    Window dlg = Dialog("Breakpoints");
    ASSERT_NE(dlg, 0u);
    Pick(dlg, kCodeTab, "square");
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, "Breakpoints"));
    EXPECT_TRUE(WaitIssued("break CODE square")) << Issued();
}

}  // namespace
