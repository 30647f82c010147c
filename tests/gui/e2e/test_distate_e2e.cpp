// The instrument state-set dialog by real input, on the test instrument
// library offering state sets (QPK_LINKDI_STATES): Options, Instrument
// State Sets opens it; a name typed with blanks around it and Open opens
// the set under the bare name, Save and Restore with a state number pass
// the set's handle and the number to the instrument, a name already listed
// is refused with an error box, and Close Set and Keep closes the set and
// takes it off the list, so Save does nothing more. Opened again, the
// dialog lists the sets still open.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "link_fixture.h"

namespace {

using namespace gui_e2e;

enum { kOptions = 7, kStateSets = 10 };
// In the dialog's client area (the resource file; the list is as wide as
// its longest name, so its first row is clicked near its left edge).
constexpr At kClose{55, 24}, kName{100, 84}, kOpen{55, 114}, kFirstRow{20, 172}, kSave{55, 264},
    kRestore{55, 294}, kNumber{300, 24}, kCloseKeep{255, 54};
constexpr const char *kTitle = "Instrument State Sets";

class StateSetsE2e : public LinkE2e {
protected:
    void TearDown() override {
        LinkE2e::TearDown();
        unsetenv("QPK_LINKDI_STATES");
    }
    Window Open() {
        if (!ChooseMenuPath(run, command, {kOptions, kStateSets}))
            return 0;
        return Dialog(kTitle);
    }
    size_t Count(const std::string &line) {
        std::vector<std::string> all = Since();
        return (size_t)std::count(all.begin(), all.end(), line);
    }
};

TEST_F(StateSetsE2e, TheDialogOpensSavesRestoresAndClosesTheInstrumentsStateSets) {
    setenv("QPK_LINKDI_STATES", "1", 1);
    Launch("", "", "");
    command = WaitWindow(run, "Command", kMapMs);
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(WaitDrawn(run, command));
    before = Record(run).size();
    Window dlg = Open();
    ASSERT_NE(dlg, 0u) << "Instrument State Sets opened nothing";

    TypeIn(dlg, kName, "  s1 ");
    Press(dlg, kOpen);
    std::vector<std::string> got = WaitLine("di_state open s1");
    ASSERT_NE(std::find(got.begin(), got.end(), "di_state open s1"), got.end()) << Joined(got);
    std::vector<std::string> calls = WaitLog("state ", "state open s1 1");
    ASSERT_EQ(calls, (std::vector<std::string>{"state open s1 1"})) << Joined(LinkLog());

    // The new set is selected: Save and Restore act on it.
    TypeIn(dlg, kNumber, "3");
    Press(dlg, kSave);
    got = WaitLine("di_state save s1,3");
    EXPECT_NE(std::find(got.begin(), got.end(), "di_state save s1,3"), got.end()) << Joined(got);
    Press(dlg, kRestore);
    got = WaitLine("di_state restore s1,3");
    EXPECT_NE(std::find(got.begin(), got.end(), "di_state restore s1,3"), got.end()) << Joined(got);
    calls = WaitLog("state ", "state restore 1 3");
    EXPECT_EQ(calls, (std::vector<std::string>{"state open s1 1", "state save 1 3", "state restore 1 3"}))
        << Joined(LinkLog());

    // A listed name is refused and issues nothing.
    TypeIn(dlg, kName, "s1");
    Press(dlg, kOpen);
    Window error = WaitWindow(run, "Error");
    ASSERT_NE(error, 0u) << "no error box for a name already listed";
    // The dialog was given the keyboard focus: the box is given it.
    ASSERT_TRUE(WaitDrawn(run, error));
    ASSERT_EQ(Xdo("windowfocus --sync " + std::to_string(error) + " key Return"), 0);
    ASSERT_TRUE(WaitGone(run, "Error"));
    EXPECT_EQ(Count("di_state open s1"), 1u) << Joined(Since());

    // A second set, then the first closed for good through the list.
    TypeIn(dlg, kName, "s2");
    Press(dlg, kOpen);
    WaitLine("di_state open s2");
    ASSERT_FALSE(WaitLog("state ", "state open s2 2").empty());
    Press(dlg, kFirstRow);
    Press(dlg, kCloseKeep);
    got = WaitLine("di_state close s1,1");
    EXPECT_NE(std::find(got.begin(), got.end(), "di_state close s1,1"), got.end()) << Joined(got);
    // Nothing is selected now, not even while the close runs: Save is
    // disabled.
    Press(dlg, kSave);
    Press(dlg, kClose);
    ASSERT_TRUE(WaitGone(run, kTitle)) << "Close left the dialog up";
    EXPECT_EQ(Count("di_state save s1,3"), 1u) << Joined(Since());
    EXPECT_EQ(Count("di_state save s2,3"), 0u) << Joined(Since());
    calls = WaitLog("state ", "state close 1 1");
    EXPECT_EQ(calls, (std::vector<std::string>{"state open s1 1", "state save 1 3", "state restore 1 3",
                                               "state open s2 2", "state close 1 1"}))
        << Joined(LinkLog());

    // Opened again it lists s2 alone: its first row is s2.
    dlg = Open();
    ASSERT_NE(dlg, 0u) << "Instrument State Sets did not open again";
    Press(dlg, kFirstRow);
    TypeIn(dlg, kNumber, "5");
    Press(dlg, kSave);
    got = WaitLine("di_state save s2,5");
    EXPECT_NE(std::find(got.begin(), got.end(), "di_state save s2,5"), got.end()) << Joined(got);
    calls = WaitLog("state ", "state save 2 5");
    EXPECT_EQ(calls.back(), "state save 2 5") << Joined(LinkLog());
    Press(dlg, kClose);
    ASSERT_TRUE(WaitGone(run, kTitle));
}

}  // namespace
