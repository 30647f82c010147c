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
// The tab buttons above the faces, and the fields of a face (the Code and
// Data faces share their layout).
constexpr At kCodeTab{29, 21}, kDataTab{65, 21}, kSequenceTab{287, 21};
constexpr At kFaceAddress{113, 94}, kFaceName{113, 124}, kEditSequence{68, 64};
// The sequence editor: its breakpoint list's first two lines, Insert, OK.
constexpr At kEditorLine0{60, 110}, kEditorLine1{60, 127}, kEditorInsert{55, 204}, kEditorOk{55, 24};
constexpr At kFirstLine{200, 330};

class BpDlgE2e : public DialogE2e {
protected:
    // The program downloaded, so that a run reaches the breakpoints.
    std::vector<std::string> Options() override { return {"-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}; }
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
    ASSERT_TRUE(TypeCommand(run, command, "B"));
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

TEST_F(BpDlgE2e, AnAddressTypedIntoTheDataFaceBecomesADataBreakpoint) {
    Window dlg = OpenBreakpoints();
    ASSERT_NE(dlg, 0u);
    Press(dlg, kDataTab);
    ASSERT_EQ(Xdo("mousemove " + Point(dlg, kFaceAddress) + " click 1 type '&g_pt.x'"), 0);
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, "Breakpoints"));
    ASSERT_TRUE(WaitLine("break DATA &g_pt.x")) << (Since().empty() ? "" : Since().back());
    ASSERT_TRUE(TypeCommand(run, command, "B"));
    EXPECT_TRUE(WaitFor(run, [&] { return Stdout(run).find("0 DATA &g_pt.x (_X:0x10) rw") != std::string::npos; }))
        << Stdout(run);
    // The run stops after the statement that writes g_pt.x.
    ASSERT_TRUE(TypeCommand(run, command, "C"));
    EXPECT_TRUE(WaitFor(run, [&] { return Stdout(run).find("main#52:") != std::string::npos; })) << Stdout(run);
}

TEST_F(BpDlgE2e, ASequenceOfTwoCodeBreakpointsBuiltInTheEditor) {
    Window dlg = OpenBreakpoints();
    ASSERT_NE(dlg, 0u);
    ASSERT_EQ(Xdo("mousemove " + Point(dlg, kFaceAddress) + " click 1 type sum_squares"), 0);
    ASSERT_EQ(Xdo("mousemove " + Point(dlg, kFaceName) + " click 1 type a"), 0);
    // Another page and back: a fresh Code template.
    Press(dlg, kDataTab);
    Press(dlg, kCodeTab);
    ASSERT_EQ(Xdo("mousemove " + Point(dlg, kFaceAddress) + " click 1 type square"), 0);
    ASSERT_EQ(Xdo("mousemove " + Point(dlg, kFaceName) + " click 1 type b"), 0);
    Press(dlg, kSequenceTab);
    Press(dlg, kEditSequence);
    Window editor = Dialog("Sequence Editor");
    ASSERT_NE(editor, 0u);
    Press(editor, kEditorLine0);
    Press(editor, kEditorInsert);
    Press(editor, kEditorLine1);
    Press(editor, kEditorInsert);
    Press(editor, kEditorOk);
    ASSERT_TRUE(WaitGone(run, "Sequence Editor"));
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, "Breakpoints"));
    ASSERT_TRUE(WaitLine("break SEQUENCE (a) (b)")) << [&] { std::string r; for (auto &l : Since()) r += l + "|"; return r; }();
    ASSERT_TRUE(TypeCommand(run, command, "B"));
    EXPECT_TRUE(WaitFor(run, [&] { return Stdout(run).find("2 SEQ") != std::string::npos; })) << Stdout(run);
    std::string out = Stdout(run);
    EXPECT_NE(out.find("0 CODE a"), std::string::npos) << out;
    EXPECT_NE(out.find("1 CODE b"), std::string::npos) << out;
    EXPECT_NE(out.find("(a) (b)"), std::string::npos) << out;
}

}  // namespace
