// The symbol browser and the I/O simulation set-up dialog in qpk on the
// demo, by real input: Edit, Find Symbol... brings up the browser and
// Options, Target I/O Setup... the tabbed dialog; the window manager's
// close request takes each down again without touching the settings. A
// stream added in the set-up dialog is the one the command window reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "gui/e2e/dialog_fixture.h"
#include "gui/e2e/gui_driver.h"

namespace {

using namespace gui_e2e;

enum { kEdit = 1, kFindSymbol = 8, kOptions = 7, kTargetIo = 3 };

class IoSetupE2e : public ::testing::Test {
protected:
    Session run;
    void TearDown() override
    {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
};

TEST_F(IoSetupE2e, BothDialogsOpenFromTheMenusAndClose)
{
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg"}, &why)) << why;
    Window command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "no command window";

    ASSERT_TRUE(ChooseMenuPath(run, command, {kEdit, kFindSymbol}));
    Window browser = WaitWindow(run, "Find Symbol");
    ASSERT_NE(browser, 0u) << "no symbol browser";
    DeleteWindow(run, browser);
    ASSERT_TRUE(WaitGone(run, "Find Symbol"));

    ASSERT_TRUE(ChooseMenuPath(run, command, {kOptions, kTargetIo}));
    Window setup = WaitWindow(run, "I/O Simulation Setup");
    ASSERT_NE(setup, 0u) << "no I/O simulation set-up dialog";
    DeleteWindow(run, setup);
    EXPECT_TRUE(WaitGone(run, "I/O Simulation Setup"));
}

// The stream dialog's controls (the resource file's places) and the set-up
// dialog's New... and OK buttons.
constexpr At kNew{67, 184}, kSetupOk{249, 319};
constexpr At kNumber{100, 174}, kKindArrow{178, 235}, kFile{88, 295}, kStreamOk{55, 24};

class FioStreamE2e : public DialogE2e {
protected:
    bool Line(const std::string &text) {
        Box box = WindowBox(run, command);
        size_t was = Record(run).size();
        return TypeLineAt(run, box.x + 40, box.y + box.height - 20, text) &&
               WaitFor(run, [&] { return Record(run).size() > was; });
    }
};

// A new FIO stream on a file of two characters, added on the Connections
// page and applied by OK; the command window's ios_read then stores one
// character in each of two words.
TEST_F(FioStreamE2e, AStreamAddedInTheDialogIsReadByIosRead)
{
    std::string file = run.dir + "/in.txt";
    ASSERT_TRUE(std::ofstream(file) << "AB");
    ASSERT_TRUE(ChooseMenuPath(run, command, {kOptions, kTargetIo}));
    Window setup = Dialog("I/O Simulation Setup");
    ASSERT_NE(setup, 0u);
    Press(setup, kNew);
    Window stream = Dialog("Stream");
    ASSERT_NE(stream, 0u);
    TypeInto(stream, kNumber, "1");
    // The kind's list drops down with the keyboard: its first entry, FIO.
    Press(stream, kKindArrow);
    ASSERT_EQ(Xdo("key Down Return"), 0);
    TypeInto(stream, kFile, file);
    Press(stream, kStreamOk);
    ASSERT_TRUE(WaitGone(run, "Stream"));
    Press(setup, kSetupOk);
    ASSERT_TRUE(WaitGone(run, "I/O Simulation Setup"));
    ASSERT_TRUE(Line("ios_read 1,g_table,2"));
    ASSERT_TRUE(Line("g_table[1]"));
    EXPECT_TRUE(WaitFor(run, [&] { return Stdout(run).find(" = 66\n") != std::string::npos; })) << Stdout(run);
}

}  // namespace
