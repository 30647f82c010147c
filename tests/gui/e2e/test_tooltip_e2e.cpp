// Toolbar tooltips in qpk on the demo, by a real pointer move: coming from
// the bar's background and resting on the task toolbar's Continue button
// brings up the button's tooltip, a pop-up below
// the pointer that shows "Continue (F5)" (its pixels are those of a label
// of that text made here with the same toolkit and resources), not at once
// but after the tooltip's delay of about a second.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <chrono>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

constexpr long kMapMs = 5000;
// The bar's buttons: 37 pixels square from x 6, y 3, side by side;
// Continue is the seventh.
constexpr int kLeft = 6, kTop = 3, kSize = 37, kContinue = 6;

long Now() {
    return (long)std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A mapped override-redirect window of some size: a pop-up.
Window FindPopup(Display *d, Window except) {
    Window root, parent, *kids = nullptr, found = 0;
    unsigned n = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n))
        return 0;
    for (unsigned i = 0; i < n && !found; i++) {
        XWindowAttributes a;
        if (kids[i] != except && XGetWindowAttributes(d, kids[i], &a) && a.override_redirect &&
            a.map_state == IsViewable && a.width > 10 && a.height > 5)
            found = kids[i];
    }
    if (kids)
        XFree(kids);
    return found;
}

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned long> px;
    bool operator==(const Image &o) const { return width == o.width && height == o.height && px == o.px; }
};

Image Grab(Display *d, Window w) {
    Image img;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a))
        return img;
    XImage *x = XGetImage(d, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (!x)
        return img;
    img.width = a.width;
    img.height = a.height;
    for (int y = 0; y < a.height; y++)
        for (int i = 0; i < a.width; i++)
            img.px.push_back(XGetPixel(x, i, y) & 0xffffff);
    XDestroyImage(x);
    return img;
}

// The tooltip as the toolkit draws a text: an override shell with one
// label of the text, black on LightYellow, made here under qpk's own name
// and class so that the same resources apply; its pixels once drawn.
Image Reference(const std::string &display, const std::string &text) {
    Image img;
    XtToolkitInitialize();
    XtAppContext app = XtCreateApplicationContext();
    int argc = 0;
    Display *d = XtOpenDisplay(app, display.c_str(), "qpk", "QPK", nullptr, 0, &argc, nullptr);
    if (!d) {
        XtDestroyApplicationContext(app);
        return img;
    }
    Widget top = XtVaAppCreateShell("qpk", "QPK", applicationShellWidgetClass, d, XmNwidth, 1, XmNheight, 1,
                                    XmNmappedWhenManaged, False, nullptr);
    XtRealizeWidget(top);
    Widget shell = XtVaCreatePopupShell("shell", overrideShellWidgetClass, top, XtNx, 900, XtNy, 40, nullptr);
    XmString label = XmStringGenerate((XtPointer)text.c_str(), XmFONTLIST_DEFAULT_TAG, XmCHARSET_TEXT, nullptr);
    Widget w = XtVaCreateManagedWidget("label", xmLabelWidgetClass, shell, XmNlabelString, label, nullptr);
    XtVaSetValues(w, XtVaTypedArg, XmNforeground, XmRString, "black", 6, XtVaTypedArg, XmNbackground, XmRString,
                  "LightYellow", 12, nullptr);
    XmStringFree(label);
    XtPopup(shell, XtGrabNone);
    // Drawn once two looks, a pause apart, agree.
    long until = Now() + 5000;
    Image last;
    while (Now() < until) {
        while (XtAppPending(app))
            XtAppProcessEvent(app, XtIMAll);
        XSync(d, False);
        Image now = Grab(d, XtWindow(shell));
        if (!now.px.empty() && now == last) {
            img = now;
            break;
        }
        last = now;
        XtAppAddTimeOut(app, 50, [](XtPointer, XtIntervalId *) {}, nullptr);
        XtAppProcessEvent(app, XtIMTimer);
    }
    XtDestroyWidget(top);
    XtCloseDisplay(d);
    XtDestroyApplicationContext(app);
    return img;
}

class TooltipE2e : public ::testing::Test {
protected:
    Session run;
    Window bar = 0;
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg"}, &why)) << why;
        ASSERT_NE(WaitWindow(run, "Command", kMapMs), 0u) << "no command window";
        bar = WaitWindow(run, "Tool/Status", kMapMs);
        ASSERT_NE(bar, 0u) << "no Tool/Status window";
        ASSERT_TRUE(WaitDrawn(run, bar));
    }
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
};

TEST_F(TooltipE2e, RestingOnAToolbarButtonShowsItsTooltipAfterTheDelay) {
    const std::string text = "Continue (F5)";
    Image want = Reference(DisplayName(), text);
    ASSERT_FALSE(want.px.empty()) << "no reference label";
    Box b = WindowBox(run, bar);
    int x = b.x + kLeft + kContinue * kSize + kSize / 2, y = b.y + kTop + kSize / 2;
    // Into the bar beside the buttons first, resting there longer than the
    // tooltip's delay (the rest is the input: nothing is pending any more
    // when the pointer goes on), then onto the button, as a user's pointer
    // comes.
    ASSERT_TRUE(MovePointer(run, b.x + b.width - 10, y));
    long rest = Now();
    WaitFor(run, [&] { return Now() - rest >= 2000; });
    ASSERT_EQ(FindPopup(run.display, 0), 0u) << "a tooltip over the bar's background";
    ASSERT_TRUE(MovePointer(run, x, y));
    long moved = Now();
    Window popup = 0;
    ASSERT_TRUE(WaitFor(run, [&] { return (popup = FindPopup(run.display, 0)) != 0; })) << "no tooltip came";
    long waited = Now() - moved;
    // Not at once: the pointer has to rest for most of a second first.
    EXPECT_GE(waited, 600) << "the tooltip came without the delay";
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(run.display, popup, &a));
    EXPECT_NEAR(a.x, x, 40);
    EXPECT_GE(a.y, y + 10) << "the tooltip is not below the pointer";
    // The pop-up shows the button's tooltip text: once drawn, its pixels
    // are those of the reference label.
    Image got;
    EXPECT_TRUE(WaitFor(run, [&] { return (got = Grab(run.display, popup)) == want; }))
        << "the tooltip is " << got.width << "x" << got.height << ", a label of \"" << text << "\" "
        << want.width << "x" << want.height;
}

}  // namespace
