// The breakpoint dialog's Instructions, Cycles and Timer faces and the
// advanced dialog of every face on the demo, by real input: the face's
// value typed, its Advanced... button pressed, the advanced dialog's counts,
// flags and commands set, both dialogs confirmed, and the "break" line
// issued read from the command record, then the breakpoint as the target
// side lists it ("B"). The Preferences face's default kind is the
// breakpoint method stored.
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

// The breakpoint dialog: OK, and the tab buttons above the faces.
constexpr At kOk{500, 334};
constexpr At kCodeTab{29, 21}, kDataTab{65, 21}, kInstrTab{125, 21}, kCyclesTab{191, 21}, kTimerTab{236, 21},
    kSequenceTab{287, 21}, kPreferencesTab{355, 21};
// A face's controls (the face stands at 13, 40 of the dialog): the Code and
// Data faces' address and Advanced...; the count faces' value, name and
// Advanced...; the Sequence face's sequence text and Advanced....
constexpr At kAddrField{113, 94}, kAddrAdvanced{68, 184};
constexpr At kCountValue{113, 64}, kCountName{113, 124}, kCountAdvanced{68, 154};
constexpr At kSeqText{113, 94}, kSeqAdvanced{68, 154};
// The advanced dialogs: OK, the count, Temporary; the commands of the four
// small ones; the code dialog's Software, reset count and commands; the
// data dialog's Read and value.
constexpr At kAdvOk{55, 24}, kAdvCount{100, 114}, kAdvTemporary{100, 142};
constexpr At kSmallCommands{100, 204};
constexpr At kCodeSoftware{100, 232}, kCodeReset{300, 54}, kCodeCommands{100, 294};
constexpr At kDataRead{100, 202}, kDataValue{100, 324};

class BpAdvancedE2e : public DialogE2e {
protected:
    std::vector<std::string> Options() override { return {"-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}; }
    // The first issued line that begins with the text, once there is one.
    std::string LineStarting(const std::string &start) {
        std::string found;
        WaitFor(run, [&] {
            for (const std::string &l : Since())
                if (l.compare(0, start.size(), start) == 0) {
                    found = l;
                    return true;
                }
            return false;
        });
        return found;
    }
    std::string All() {
        std::string r;
        for (const std::string &l : Since())
            r += l + " | ";
        return r;
    }
    Window OpenBreakpoints() {
        if (!ChooseMenuPath(run, command, {kBreakpoints, kBreakpointsDialog}))
            return 0;
        return Dialog("Breakpoints");
    }
    void TypeLine(const std::string &text) {
        ASSERT_TRUE(TypeCommand(run, command, text));
    }
};

// Each count face makes a breakpoint of its kind from the value and name
// typed, and its advanced dialog adds a count, the temporary flag and the
// commands to the same line.
TEST_F(BpAdvancedE2e, EachCountFaceAndItsAdvancedDialogMakeOneBreakpoint) {
    struct Case {
        At tab;
        const char *value, *name, *advanced, *line;
    } cases[] = {
        {kInstrTab, "50", "ins", "Advanced Instruction Breakpoint", "break INSTRUCTIONS 50"},
        {kCyclesTab, "400", "cyc", "Advanced Cycle Breakpoint", "break CYCLES 400"},
        {kTimerTab, "0.5", "tim", "Advanced Timer Breakpoint", "break TIME 0.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        Window dlg = OpenBreakpoints();
        ASSERT_NE(dlg, 0u);
        Press(dlg, c.tab);
        TypeIn(dlg, kCountValue, c.value);
        TypeIn(dlg, kCountName, c.name);
        Press(dlg, kCountAdvanced);
        Window adv = Dialog(c.advanced);
        ASSERT_NE(adv, 0u);
        TypeIn(adv, kAdvCount, "3");
        Press(adv, kAdvTemporary);
        TypeIn(adv, kSmallCommands, "p g_pt");
        Press(adv, kAdvOk);
        ASSERT_TRUE(WaitGone(run, c.advanced));
        Press(dlg, kOk);
        ASSERT_TRUE(WaitGone(run, "Breakpoints"));
        std::string line = LineStarting(c.line);
        ASSERT_FALSE(line.empty()) << All();
        for (const char *option : {"name=", "count=3", "temporary=true", "commands="})
            EXPECT_NE(line.find(option), std::string::npos) << option << " in " << line;
        EXPECT_NE(line.find(std::string("name=") + c.name), std::string::npos) << line;
        EXPECT_NE(line.find("p g_pt"), std::string::npos) << line;
    }
    TypeLine("B");
    for (const char *shown : {"INSTR ins 50 temporary 3/1 commands={p g_pt}", "cyc 400 temporary 3/1",
                              "TIME tim 0.5 temporary 3/1"})
        EXPECT_TRUE(OutputShows(shown)) << shown << " in " << Stdout(run);
}

// A count of 0 is refused with a message and the dialog stays for another
// try; nothing is issued for the refused count.
TEST_F(BpAdvancedE2e, AnAdvancedDialogRefusesACountOfZero) {
    Window dlg = OpenBreakpoints();
    ASSERT_NE(dlg, 0u);
    Press(dlg, kInstrTab);
    TypeIn(dlg, kCountValue, "20");
    Press(dlg, kCountAdvanced);
    Window adv = Dialog("Advanced Instruction Breakpoint");
    ASSERT_NE(adv, 0u);
    TypeIn(adv, kAdvCount, "0");
    Press(adv, kAdvOk);
    Window box = 0;
    ASSERT_TRUE(WaitFor(run, [&] {
        for (const char *t : {"Error", "Message", "Note"})
            if ((box = WaitWindow(run, t, 50)) != 0)
                return true;
        return false;
    })) << "no message about the count";
    // The advanced dialog holds the keyboard focus: the box is given it.
    ASSERT_EQ(Xdo("windowfocus --sync " + std::to_string(box) + " key Return"), 0);
    ASSERT_TRUE(WaitFor(run, [&] {
        for (const char *t : {"Error", "Message", "Note"})
            if (WaitWindow(run, t, 0) != 0)
                return false;
        return true;
    })) << "the message stays";
    ASSERT_NE(WaitWindow(run, "Advanced Instruction Breakpoint", 0), 0u) << "the dialog stays";
    TypeIn(adv, kAdvCount, "2");
    Press(adv, kAdvOk);
    ASSERT_TRUE(WaitGone(run, "Advanced Instruction Breakpoint"));
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, "Breakpoints"));
    std::string line = LineStarting("break INSTRUCTIONS 20");
    ASSERT_FALSE(line.empty()) << All();
    EXPECT_NE(line.find("count=2"), std::string::npos) << line;
    EXPECT_EQ(line.find("count=0"), std::string::npos) << line;
}

// The code face's advanced dialog: the software method, a count, a reset
// count and the commands, all on the line issued.
TEST_F(BpAdvancedE2e, TheAdvancedCodeDialogSetsMethodCountsAndCommands) {
    Window dlg = OpenBreakpoints();
    ASSERT_NE(dlg, 0u);
    Press(dlg, kCodeTab);
    TypeIn(dlg, kAddrField, "square");
    Press(dlg, kAddrAdvanced);
    Window adv = Dialog("Advanced Code Breakpoint");
    ASSERT_NE(adv, 0u);
    Press(adv, kCodeSoftware);
    TypeIn(adv, kAdvCount, "2");
    TypeIn(adv, kCodeReset, "4");
    TypeIn(adv, kCodeCommands, "p g_pt");
    Press(adv, kAdvOk);
    ASSERT_TRUE(WaitGone(run, "Advanced Code Breakpoint"));
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, "Breakpoints"));
    std::string line = LineStarting("break CODE square");
    ASSERT_FALSE(line.empty()) << All();
    for (const char *option : {"method=software", "count=2", "reset_count=4", "p g_pt"})
        EXPECT_NE(line.find(option), std::string::npos) << option << " in " << line;
    // With a count of 2 the run stops at square's second call.
    TypeLine("C");
    EXPECT_TRUE(OutputShows("square#")) << Stdout(run);
}

// The data face's advanced dialog: Read taken off leaves a write-only
// breakpoint, and the value is carried.
TEST_F(BpAdvancedE2e, TheAdvancedDataDialogSetsTheAccessAndTheValue) {
    Window dlg = OpenBreakpoints();
    ASSERT_NE(dlg, 0u);
    Press(dlg, kDataTab);
    TypeIn(dlg, kAddrField, "&g_pt.x");
    Press(dlg, kAddrAdvanced);
    Window adv = Dialog("Advanced Data Breakpoint");
    ASSERT_NE(adv, 0u);
    Press(adv, kDataRead);
    TypeIn(adv, kDataValue, "3");
    Press(adv, kAdvOk);
    ASSERT_TRUE(WaitGone(run, "Advanced Data Breakpoint"));
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, "Breakpoints"));
    std::string line = LineStarting("break DATA &g_pt.x");
    ASSERT_FALSE(line.empty()) << All();
    EXPECT_NE(line.find("access_type=w"), std::string::npos) << line;
    EXPECT_NE(line.find("value=3"), std::string::npos) << line;
    TypeLine("B");
    EXPECT_TRUE(OutputShows("0 DATA &g_pt.x (_X:0x10) w")) << Stdout(run);
}

// The sequence face's advanced dialog, on a sequence of two breakpoints
// made on the command line.
TEST_F(BpAdvancedE2e, TheAdvancedSequenceDialogSetsTheCountAndTemporary) {
    TypeLine("break CODE sum_squares, name=a");
    ASSERT_FALSE(LineStarting("break CODE sum_squares").empty()) << All();
    TypeLine("break CODE square, name=b");
    ASSERT_FALSE(LineStarting("break CODE square").empty()) << All();
    Window dlg = OpenBreakpoints();
    ASSERT_NE(dlg, 0u);
    Press(dlg, kSequenceTab);
    TypeIn(dlg, kSeqText, "(a) (b)");
    Press(dlg, kSeqAdvanced);
    Window adv = Dialog("Advanced Sequence Breakpoint");
    ASSERT_NE(adv, 0u);
    TypeIn(adv, kAdvCount, "2");
    Press(adv, kAdvTemporary);
    Press(adv, kAdvOk);
    ASSERT_TRUE(WaitGone(run, "Advanced Sequence Breakpoint"));
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, "Breakpoints"));
    std::string line = LineStarting("break SEQUENCE");
    ASSERT_FALSE(line.empty()) << All();
    for (const char *option : {"(a) (b)", "count=2", "temporary=true"})
        EXPECT_NE(line.find(option), std::string::npos) << option << " in " << line;
}

// The Preferences face's default kind, chosen and OK, is the breakpoint
// method the settings file holds after File, Exit.
TEST_F(BpAdvancedE2e, ThePreferencesFacesDefaultKindIsTheStoredBreakpointMethod) {
    // The face stands at 13, 40: software only, hardware preferred.
    struct Case {
        At radio;
        const char *stored;
    } cases[] = {{{113, 122}, "breakpoint_method: 1\n"}, {{113, 182}, "breakpoint_method: 2\n"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        if (!command) {
            std::string why;
            ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why))
                << why;
            command = WaitWindow(run, "Command", kMapMs);
            ASSERT_NE(command, 0u);
        }
        ASSERT_TRUE(WaitDrawn(run, command));
        Window dlg = OpenBreakpoints();
        ASSERT_NE(dlg, 0u);
        Press(dlg, kPreferencesTab);
        Press(dlg, c.radio);
        Press(dlg, kOk);
        ASSERT_TRUE(WaitGone(run, "Breakpoints"));
        std::vector<Box> file = OpenMenu(run, command, 0);
        ASSERT_FALSE(file.empty());
        ASSERT_TRUE(Click(run, file.back()));
        ASSERT_TRUE(WaitExit(run)) << "still running after Exit";
        std::string ini = Ini(run);
        EXPECT_NE(ini.find(c.stored), std::string::npos) << ini;
        Stop(run);
        run = Session{};
        run.iniText = ini;
        command = 0;
    }
}

}  // namespace
