// The CPU choice by real input, on the test instrument library reporting
// three CPUs (link_fixture.h): Options, Select CPU lists them with the
// current one selected; Cancel switches nothing, a row clicked and OK
// queue the switch as the command "N ec", which the instrument carries out,
// and the dialog opened again stands on the CPU now current. (The function
// call dialog is not among these: the DSP563xx target module calls no
// target functions, so Run, Execute Function stays disabled, as
// test_cmd_dlgs_e2e.cpp shows.)
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link_fixture.h"

namespace {

using namespace gui_e2e;

enum { kOptions = 7, kSelectCpu = 9 };
// In the dialog's client area (the resource file): the buttons, and the
// rows of the CPU list, 16 pixels apart from its top at 130.
constexpr At kOk{55, 24}, kCancel{55, 54};
At Row(int cpu) { return At{100, 140 + 16 * cpu}; }

class CpuChoiceE2e : public LinkE2e {};

TEST_F(CpuChoiceE2e, TheChosenCpuIsQueuedAndTheDialogOpensOnTheCurrentOne) {
    Launch("", "3", "");
    command = WaitWindow(run, "Command", kMapMs);
    ASSERT_NE(command, 0u) << "no command window";
    struct Step {
        int row;  // clicked before the button, or -1
        At button;
        size_t switches;  // "2 ec" lines in the record afterwards
    } steps[] = {{1, kCancel, 0}, {2, kOk, 1}, {-1, kOk, 2}};
    std::vector<std::string> got;
    for (const Step &s : steps) {
        ASSERT_TRUE(ChooseMenuPath(run, command, {kOptions, kSelectCpu}));
        Window dlg = Dialog("Select CPU");
        ASSERT_NE(dlg, 0u) << "Select CPU opened nothing";
        if (s.row >= 0)
            Press(dlg, Row(s.row));
        Press(dlg, s.button);
        ASSERT_TRUE(WaitGone(run, "Select CPU"));
        WaitFor(run, [&] {
            got = Record(run);
            return (size_t)std::count(got.begin(), got.end(), "2 ec") >= s.switches;
        });
        EXPECT_EQ((size_t)std::count(got.begin(), got.end(), "2 ec"), s.switches) << Joined(got);
    }
    EXPECT_EQ(std::find(got.begin(), got.end(), "1 ec"), got.end()) << "Cancel switched";
    std::vector<std::string> cpus;
    WaitFor(run, [&] { return (cpus = LinkLog("cpu ")).size() >= 2; });
    EXPECT_EQ(cpus, (std::vector<std::string>{"cpu 2", "cpu 2"})) << Joined(LinkLog());
}

}  // namespace
