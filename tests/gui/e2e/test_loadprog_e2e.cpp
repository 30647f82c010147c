// The Load Program dialog on the demo, by real input: File, Load Program
// opens it; the path of the sine example typed into its file field and OK
// load it, and after File, Exit the settings file holds it as the program
// file and the first entry of its history. Opened on the demo, the dialog
// offers the demo's absolute path in its file field, all of it selected:
// the PRIMARY selection that another client reads.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

constexpr long kMapMs = 5000;
enum { kFile = 0 };
enum { kLoadProgram = 0 };
// Control rectangles of the dialog in its client area (resource file).
constexpr int kFieldX = 100, kFieldY = 205, kOkX = 55, kOkY = 24, kCancelY = 54;

int Xdo(const std::string &args) {
    return std::system(("DISPLAY=" + DisplayName() + " xdotool " + args + " >/dev/null 2>&1").c_str());
}

template <typename F> bool WaitFor(F cond) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The PRIMARY selection's text as another client reads it, through a
// window of the test's own; empty when nobody owns it or it does not come.
std::string PrimaryText(Session &run) {
    Display *d = run.display;
    if (!d)
        return "";
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom prop = XInternAtom(d, "QPK_PRIMARY", False);
    XConvertSelection(d, XA_PRIMARY, XA_STRING, prop, w, CurrentTime);
    XFlush(d);
    std::string text;
    XEvent xe;
    bool came = WaitFor([&] { return XCheckTypedWindowEvent(d, w, SelectionNotify, &xe) == True; });
    if (came && xe.xselection.property != None) {
        Atom type;
        int format;
        unsigned long n, left;
        unsigned char *data = nullptr;
        XGetWindowProperty(d, w, prop, 0, 0x7fffffff, True, AnyPropertyType, &type, &format, &n, &left, &data);
        if (data) {
            text.assign(reinterpret_cast<char *>(data), n);
            XFree(data);
        }
    }
    XDestroyWindow(d, w);
    return text;
}

class LoadProgE2e : public ::testing::Test {
protected:
    Session run;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
};

TEST_F(LoadProgE2e, TypingAProgramAndOkLoadsAndRemembersIt) {
    std::string sine = BuildDir() + "/sine.abs";
    ASSERT_EQ(std::system(("test -r " + sine).c_str()), 0) << "no " << sine;
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg"}, &why)) << why;
    Window command = WaitWindow(run, "Command", kMapMs);
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(ChooseMenuPath(run, command, {kFile, kLoadProgram}));
    Window dlg = WaitWindow(run, "Load Program");
    ASSERT_NE(dlg, 0u) << "no Load Program dialog";
    ASSERT_TRUE(WaitDrawn(run, dlg));
    Box at = WindowBox(run, dlg);
    std::string field = std::to_string(at.x + kFieldX) + " " + std::to_string(at.y + kFieldY);
    ASSERT_EQ(Xdo("mousemove " + field + " click 1 key End key --repeat 400 BackSpace type '" + sine + "'"), 0);
    std::string ok = std::to_string(at.x + kOkX) + " " + std::to_string(at.y + kOkY);
    ASSERT_EQ(Xdo("mousemove " + ok + " click 1"), 0);
    ASSERT_TRUE(WaitGone(run, "Load Program")) << "OK left the dialog up";
    EXPECT_TRUE(WaitFor([&] { return Stdout(run).find("Loading symbolic debug info from " + sine) != std::string::npos; }))
        << Stdout(run);
    std::vector<Box> file = OpenMenu(run, command, kFile);
    ASSERT_FALSE(file.empty()) << "File did not open";
    ASSERT_TRUE(Click(run, file.back()));
    ASSERT_TRUE(WaitExit(run)) << "still running after Exit";
    std::string ini = Ini(run);
    EXPECT_NE(ini.find("load_application_file: " + sine + "\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("load_application_file1: " + sine + "\n"), std::string::npos) << ini;
}

TEST_F(LoadProgE2e, TheDialogOffersTheDemosAbsolutePathSelected) {
    std::string demo = BuildDir() + "/demo.abs";
    std::string why;
    ASSERT_TRUE(Start(run, {demo, "-tcfg", BuildDir() + "/sim56300.tcfg"}, &why)) << why;
    Window command = WaitWindow(run, "Command", kMapMs);
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(WaitDrawn(run, command));
    ASSERT_TRUE(ChooseMenuPath(run, command, {kFile, kLoadProgram}));
    Window dlg = WaitWindow(run, "Load Program");
    ASSERT_NE(dlg, 0u) << "no Load Program dialog";
    ASSERT_TRUE(WaitDrawn(run, dlg));
    std::string offered;
    WaitFor([&] { return (offered = PrimaryText(run)) == demo; });
    EXPECT_EQ(offered, demo) << "the file field's selected text";
    // Cancel leaves the settings as they were.
    Box at = WindowBox(run, dlg);
    ASSERT_EQ(Xdo("mousemove " + std::to_string(at.x + kOkX) + " " + std::to_string(at.y + kCancelY) + " click 1"), 0);
    ASSERT_TRUE(WaitGone(run, "Load Program")) << "Cancel left the dialog up";
}

}  // namespace
