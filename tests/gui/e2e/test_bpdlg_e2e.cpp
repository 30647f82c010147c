// The breakpoint dialog and the state-set dialog on the demo, by real input:
// opened from the menu bar as a user opens them, one action, and the
// command lines they issued read from the command record.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace {

using namespace gui_e2e;

enum { kBreakpoints = 4 };
enum { kBreakpointsDialog = 0 };

// Centres of controls in the dialog's client area.
constexpr At kOk{500, 334}, kCancel{500, 366}, kApply{500, 398}, kToggle{500, 526};
constexpr At kCodeAddress{110, 85};
constexpr At kFirstLine{200, 330};

class BpDlgE2e : public DialogE2e {
protected:
    // Waits for an issued line that begins with the text.
    bool WaitLine(const std::string &start) {
        return WaitFor(run, [&] {
            for (const std::string &l : Since())
                if (l.compare(0, start.size(), start) == 0)
                    return true;
            return false;
        });
    }
    Window OpenBreakpoints() {
        if (!ChooseMenuPath(run, command, {kBreakpoints, kBreakpointsDialog}))
            return 0;
        return Dialog("Breakpoints");
    }
};

TEST_F(BpDlgE2e, AnAddressTypedIntoTheCodeFaceBecomesABreakpointAndDisableTurnsItOff) {
    Window dlg = OpenBreakpoints();
    ASSERT_NE(dlg, 0u);
    ASSERT_EQ(Xdo("mousemove " + Point(dlg, kCodeAddress) + " click 1 type main"), 0);
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, "Breakpoints"));
    ASSERT_TRUE(WaitLine("break CODE main")) << (Since().empty() ? "" : Since().back());
    Box box = WindowBox(run, command);
    ASSERT_TRUE(TypeLineAt(run, box.x + 40, box.y + box.height - 20, "B"));
    EXPECT_TRUE(WaitFor(run, [&] { return Stdout(run).find("0 CODE main") != std::string::npos; })) << Stdout(run);

    dlg = OpenBreakpoints();
    ASSERT_NE(dlg, 0u);
    Press(dlg, kFirstLine);
    Press(dlg, kToggle);
    Press(dlg, kApply);
    ASSERT_TRUE(WaitLine("break set 0, enabled=false")) << (Since().empty() ? "" : Since().back());
    Press(dlg, kCancel);
    EXPECT_TRUE(WaitGone(run, "Breakpoints"));
}

}  // namespace
