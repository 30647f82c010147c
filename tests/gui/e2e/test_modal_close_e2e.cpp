// Closing a modal dialog without its buttons, by real input: the window
// manager's close box and Escape take the Start-up Options dialog (after
// its opening question) and the Target Identification window down as their
// Cancel would, and the session goes on (a line typed into the command
// window runs).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

// The mapped windows without children under w, in root coordinates: the
// controls.
void Leaves(Display *d, Window w, std::vector<Box> *out) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return;
    std::vector<Window> kids(children, children + n);
    if (children)
        XFree(children);
    for (Window c : kids) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, c, &a) || a.map_state != IsViewable)
            continue;
        Window *grand = nullptr, dummy;
        unsigned m = 0;
        if (XQueryTree(d, c, &dummy, &dummy, &grand, &m) && grand)
            XFree(grand);
        if (m > 0) {
            Leaves(d, c, out);
            continue;
        }
        int x = 0, y = 0;
        XTranslateCoordinates(d, c, a.root, 0, 0, &x, &y, &dummy);
        out->push_back(Box{x, y, a.width, a.height});
    }
}

struct Case {
    const char *name;
    std::vector<int> menu;  // the menu path that opens it
    bool asksFirst;         // a question box comes first, answered Yes
    const char *through;    // opened by the button (10, 160) of this modal dialog, whose OK
                            // (10, 10) ends it afterwards; none: by the menu itself
    const char *title;
    bool byEscape;          // Escape, else the close box
};

class ModalCloseE2e : public ::testing::TestWithParam<Case> {
  protected:
    Session run;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
    // Escape with the pointer over the window's rightmost control (the OK
    // button of Target Identification): the keys go to the control under
    // the pointer.
    bool Escape(Window w) {
        std::vector<Box> leaves;
        Leaves(run.display, w, &leaves);
        if (leaves.empty())
            return false;
        Box right = leaves[0];
        for (const Box &b : leaves)
            if (b.x + b.width > right.x + right.width)
                right = b;
        std::string cmd = "DISPLAY=" + DisplayName() + " xdotool windowfocus --sync " + std::to_string(w) +
                          " mousemove " + std::to_string(right.x + right.width / 2) + " " +
                          std::to_string(right.y + right.height / 2) + " key Escape >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    }
};

TEST_P(ModalCloseE2e, TakesTheDialogDownAsCancelAndTheSessionGoesOn) {
    const Case &c = GetParam();
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why)) << why;
    Window command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(WaitDrawn(run, command));
    ASSERT_TRUE(ChooseMenuPath(run, command, c.menu));
    if (c.asksFirst) {
        Window question = WaitWindow(run, "Question");
        ASSERT_NE(question, 0u) << "no opening question";
        ASSERT_TRUE(PressReturnIn(run, question));  // Yes, its default
    }
    Window outer = 0;
    if (c.through) {
        outer = WaitWindow(run, c.through);
        ASSERT_NE(outer, 0u) << "no " << c.through;
        ASSERT_TRUE(WaitDrawn(run, outer));
        Box at = WindowBox(run, outer);
        ASSERT_TRUE(Click(run, Box{at.x + 10, at.y + 160, 90, 28}));
    }
    Window dialog = WaitWindow(run, c.title);
    ASSERT_NE(dialog, 0u) << "the dialog did not open";
    ASSERT_TRUE(WaitDrawn(run, dialog));
    if (c.byEscape)
        ASSERT_TRUE(Escape(dialog));
    else
        DeleteWindow(run, dialog);
    EXPECT_TRUE(WaitGone(run, c.title)) << "the dialog stayed";
    if (outer) {
        Box at = WindowBox(run, outer);
        ASSERT_TRUE(Click(run, Box{at.x + 10, at.y + 10, 90, 28}));
        ASSERT_TRUE(WaitGone(run, c.through)) << c.through << " stayed after its OK";
    }
    // As Cancel: the instrument was not set up again.
    EXPECT_EQ(WaitWindow(run, "Target Initialization", 500), 0u) << "the close reconnected as OK does";
    size_t before = Record(run).size();
    ASSERT_TRUE(TypeCommand(run, command, "break main"));
    EXPECT_TRUE(WaitFor(run, [&] {
        std::vector<std::string> lines = Record(run);
        return lines.size() > before && lines.back() == "break main";
    })) << "the command window took no line afterwards";
}

// File (the first title), Start-up Options... (its third entry); Help (the
// ninth title), About... (its fourth entry) and Target Identification...
// (its sixth).
const char kAbout[] = "About";
INSTANTIATE_TEST_SUITE_P(
    Dialogs, ModalCloseE2e,
    ::testing::Values(
        Case{"StartUpOptionsCloseBox", {0, 2}, true, nullptr, "Start-up Options", false},
        Case{"StartUpOptionsEscape", {0, 2}, true, nullptr, "Start-up Options", true},
        Case{"TargetIdentificationCloseBox", {8, 5}, false, nullptr, "Target Identification", false},
        Case{"TargetIdentificationEscape", {8, 5}, false, nullptr, "Target Identification", true},
        Case{"TargetIdentificationFromAboutCloseBox", {8, 3}, false, kAbout, "Target Identification", false},
        Case{"TargetIdentificationFromAboutEscape", {8, 3}, false, kAbout, "Target Identification", true}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

}  // namespace
