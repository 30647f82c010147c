// The register window's set-up and the data formats' dialogs on the demo,
// by real input: Options, Register Window Setup... makes a register set of
// its own (stored in the settings at Exit); Data, Display Format... makes
// hexadecimal the default of ints (the command window then shows them so,
// and the settings keep it); a data window's item selected and Return ask
// to modify it, and the value typed is issued and reaches the target.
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

enum { kFile = 0, kData = 5, kOptions = 7 };
enum { kDisplayFormat = 12, kRegisterSetup = 1 };

constexpr At kOk{55, 24};
// The register set-up: the new set's name, New, Add All.
constexpr At kRegName{300, 354}, kRegNew{255, 174}, kRegAddAll{55, 354};
// The display formats: x among the ints.
constexpr At kIntHex{100, 142};
// Modify Variable: the value.
constexpr At kModValue{80, 205};
// A data window's first line below its toolbar.
constexpr int kFirstLine = 52;

class RegFmtE2e : public DialogE2e {
protected:
    std::vector<std::string> Options() override { return {"-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}; }
    std::string All() {
        std::string r;
        for (const std::string &l : Since())
            r += l + " | ";
        return r;
    }
    // A line typed into the command window's emptied edit line, once the
    // one before was taken.
    bool Line(const std::string &text) {
        size_t was = Record(run).size();
        Box box = WindowBox(run, command);
        return Xdo("windowfocus --sync " + std::to_string(command) + " mousemove " + std::to_string(box.x + 40) +
                   " " + std::to_string(box.y + box.height - 20) + " key End key --repeat 80 BackSpace type '" +
                   text + "'") == 0 &&
               Xdo("key Return") == 0 && WaitFor(run, [&] { return Record(run).size() > was; });
    }
    // Clicks into the field, selects its text to the start and types over
    // it (the keys go to the dialog, given the focus first).
    void TypeIn(Window w, At at, const std::string &text) {
        ASSERT_EQ(Xdo("windowfocus --sync " + std::to_string(w) + " mousemove " + Point(w, at) +
                      " click 1 key End shift+Home BackSpace type '" + text + "'"),
                  0);
    }
    bool Shown(const std::string &text) {
        return WaitFor(run, [&] { return Stdout(run).find(text) != std::string::npos; });
    }
    // File, Exit, and the settings it stored.
    std::string ExitAndSettings() {
        std::vector<Box> menu = OpenMenu(run, command, kFile);
        if (menu.empty() || !Click(run, menu.back()) || !WaitExit(run))
            return "";
        return Ini(run);
    }
};

TEST_F(RegFmtE2e, TheRegisterSetupMakesANamedSetThatTheSettingsKeep) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kOptions, kRegisterSetup}));
    Window dlg = Dialog("Register Window Setup");
    ASSERT_NE(dlg, 0u);
    TypeIn(dlg, kRegName, "mine");
    Press(dlg, kRegNew);
    Press(dlg, kRegAddAll);
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, "Register Window Setup"));
    std::string ini = ExitAndSettings();
    EXPECT_NE(ini.find("register_set1: mine\n"), std::string::npos) << ini;
}

TEST_F(RegFmtE2e, TheDisplayFormatDialogMakesIntsHexadecimal) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kData, kDisplayFormat}));
    Window dlg = Dialog("Display Format");
    ASSERT_NE(dlg, 0u);
    Press(dlg, kIntHex);
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, "Display Format"));
    ASSERT_TRUE(Line("(g_table[0]+26)"));
    EXPECT_TRUE(Shown("\n0x00001a\n")) << Stdout(run);
    std::string ini = ExitAndSettings();
    EXPECT_NE(ini.find("tdefault_int: x\n"), std::string::npos) << ini;
}

TEST_F(RegFmtE2e, TheModifyDialogGivesTheSelectedItemTheValueTyped) {
    ASSERT_TRUE(Line("m g_pt.x"));
    Window data = WaitWindow(run, "Data", kMapMs);
    ASSERT_NE(data, 0u) << "no data window";
    ASSERT_TRUE(MoveWindow(run, data, 560, 300));
    ASSERT_TRUE(WaitDrawn(run, data));
    Window modify = 0;
    // A click on the first line selects the item; Return asks to modify it.
    for (int tries = 0; tries < 4 && !modify; tries++) {
        Box at = WindowBox(run, data);
        ASSERT_TRUE(Click(run, Box{at.x + 60, at.y + kFirstLine, 1, 1}));
        ASSERT_EQ(Xdo("key Return"), 0);
        modify = WaitWindow(run, "Modify Variable", kMapMs / 2);
    }
    ASSERT_NE(modify, 0u) << "no Modify Variable dialog";
    ASSERT_TRUE(WaitDrawn(run, modify));
    TypeIn(modify, kModValue, "7");
    Press(modify, kOk);
    ASSERT_TRUE(WaitGone(run, "Modify Variable"));
    std::vector<std::string> got = WaitLine("g_pt.x=7");
    ASSERT_NE(std::find(got.begin(), got.end(), "g_pt.x=7"), got.end()) << All();
    ASSERT_TRUE(Line("(g_pt.x*10+1)"));
    EXPECT_TRUE(Shown("\n71\n")) << Stdout(run) << All();
}

}  // namespace
