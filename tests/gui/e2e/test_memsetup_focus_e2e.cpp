// The memory window's set-up dialog takes the keyboard when it opens: with
// the X input focus left on the memory window's grid by a click there, the
// dialog chosen from the menu bar takes keys typed at once, without a click,
// into its first field (the start address), and OK moves the window there.
// The window's rows are read back as a user would take them: its Ctrl-C
// into the clipboard.
#include <gtest/gtest.h>


#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

constexpr long kMapMs = 5000;
// View, Memory, New...; Data, Memory Window Setup...
const std::vector<int> kNewMemory = {2, 7, 0}, kMemorySetup = {5, 14};
// The memory windows' strip above the grid.
constexpr int kStrip = 45;
// The set-up dialog's OK (client coordinates).
constexpr int kOkX = 54, kOkY = 23;

class MemSetupFocusE2e : public ::testing::Test {
protected:
    Session run;
    Window command = 0, mem = 0, probe = 0;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        if (probe && run.display)
            XDestroyWindow(run.display, probe);
        Stop(run);
    }
    bool Xdo(const std::string &args) {
        return std::system(("DISPLAY=" + DisplayName() + " xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
    }
    std::string Clipboard() {
        return ClipboardText(run, &probe);
    }
    // The memory window's rows as its Ctrl-C copies them, once done() holds.
    std::string CopyUntil(const std::function<bool(const std::string &)> &done) {
        std::string text;
        Box at = WindowBox(run, mem);
        WaitFor(run, [&] {
            if (!Xdo("windowfocus --sync " + std::to_string(mem) + " mousemove " + std::to_string(at.x + 40) + " " +
                     std::to_string(at.y + kStrip + 30) + " key ctrl+c"))
                return false;
            text = Clipboard();
            return done(text);
        });
        return text;
    }
};

TEST_F(MemSetupFocusE2e, TheSetupDialogTakesKeysTypedAtOnceIntoItsStartAddress) {
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why)) << why;
    command = WaitWindow(run, "Command", kMapMs);
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(WaitDrawn(run, command));
    ASSERT_TRUE(ChooseMenuPath(run, command, kNewMemory));
    mem = WaitWindow(run, "Memory", kMapMs);
    ASSERT_NE(mem, 0u) << "no memory window";
    ASSERT_TRUE(MoveWindow(run, mem, 560, 420));
    ASSERT_TRUE(WaitDrawn(run, mem));
    // The window shows program memory from 0 at first.
    std::string first = CopyUntil([](const std::string &t) { return t.find("_P:0x0") != std::string::npos; });
    ASSERT_NE(first.find("_P:0x0"), std::string::npos) << first;
    // A click on the grid leaves the X input focus there.
    Box at = WindowBox(run, mem);
    ASSERT_TRUE(Click(run, Box{at.x + 150, at.y + kStrip + 40, 0, 0}));
    ASSERT_TRUE(ChooseMenuPath(run, command, kMemorySetup));
    Window setup = WaitWindow(run, "Memory Window Setup", kMapMs);
    ASSERT_NE(setup, 0u) << "no set-up dialog";
    ASSERT_TRUE(WaitDrawn(run, setup));
    // No click: the keys go where the dialog put the focus.
    std::string clear = "End";
    for (int i = 0; i < 20; i++)
        clear += " BackSpace";
    ASSERT_TRUE(Xdo("key " + clear + " ampersand g underscore t a b l e"));
    Box s = WindowBox(run, setup);
    ASSERT_TRUE(Click(run, Box{s.x + kOkX, s.y + kOkY, 0, 0}));
    ASSERT_TRUE(WaitGone(run, "Memory Window Setup"));
    // The table lies in X memory: the rows now start there.
    std::string moved = CopyUntil([](const std::string &t) { return t.find("_X:0x") != std::string::npos; });
    EXPECT_NE(moved.find("_X:0x"), std::string::npos) << "the typed start address did not take: " << moved;
}

}  // namespace
