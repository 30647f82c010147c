// The emulator start options by real input, on the simulator, which takes
// direct commands and so offers transparent mode: File, Emulator Start
// Options opens the dialog; its check box clicked and OK store the choice,
// which the settings file holds after File, Exit, and started again with
// those settings the command window comes up in emulator mode, titled
// "Command: Emulator". Cancel stores nothing.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace {

using namespace gui_e2e;

enum { kFile = 0, kEmulatorStartOptions = 3 };
constexpr const char *kTitle = "Emulator Start Options";
// In the dialog's client area (the resource file).
constexpr At kOk{55, 24}, kCancel{55, 54}, kEnterTransparent{30, 112};

class EmuStartE2e : public DialogE2e {
protected:
    Session again;
    void TearDown() override {
        if (HasFailure() && !again.dir.empty())
            std::fprintf(stderr, "the second start's output:\n%s\n", Stdout(again).c_str());
        Stop(again);
        DialogE2e::TearDown();
    }
    Window Open() {
        if (!WaitDrawn(run, command) || !ChooseMenuPath(run, command, {kFile, kEmulatorStartOptions}))
            return 0;
        return Dialog(kTitle);
    }
    void Exit(Session &s, Window top) {
        std::vector<Box> file = OpenMenu(s, top, kFile);
        ASSERT_FALSE(file.empty()) << "File did not open";
        ASSERT_TRUE(Click(s, file.back()));
        ASSERT_TRUE(WaitExit(s)) << "still running after Exit";
    }
};

TEST_F(EmuStartE2e, TheCheckedOptionStartsTheCommandWindowInEmulatorMode) {
    // Cancel first: the click on the box is dropped.
    Window dlg = Open();
    ASSERT_NE(dlg, 0u) << "Emulator Start Options opened nothing";
    Press(dlg, kEnterTransparent);
    Press(dlg, kCancel);
    ASSERT_TRUE(WaitGone(run, kTitle)) << "Cancel left the dialog up";
    dlg = Open();
    ASSERT_NE(dlg, 0u) << "the dialog did not open again";
    Press(dlg, kEnterTransparent);
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, kTitle)) << "OK left the dialog up";
    Exit(run, command);
    std::string ini = Ini(run);
    EXPECT_NE(ini.find("emustartup_enter_xparen_mode: TRUE\n"), std::string::npos) << ini;

    again.iniText = ini;
    std::string why;
    ASSERT_TRUE(Start(again, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg"}, &why)) << why;
    EXPECT_NE(WaitWindow(again, "Command: Emulator"), 0u) << "the command window did not start in emulator mode";
}

}  // namespace
