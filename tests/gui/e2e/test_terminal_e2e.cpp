// A terminal window on the demo, by real input: View, Terminal, New...
// opens "Terminal: #0"; keys typed into it with xdotool are echoed through
// its emulator (they hide the cursor and turn on reverse video before three
// blanks), so the window shows cells in the reverse colours; the terminal's
// name and local echo land in qpk.ini.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/e2e/gui_driver.h"

namespace {

using namespace gui_e2e;

enum { kView = 2, kTerminal = 8, kNew = 0 };

int Xdo(const std::string &args)
{
    return std::system(("DISPLAY=" + DisplayName() + " xdotool " + args + " >/dev/null 2>&1").c_str());
}

// True when the window shows a solid block of the colour at least w x h
// pixels large.
bool HasSolidBlock(Display *dpy, Window win, unsigned long rgb, int w, int h)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, win, &a) || a.map_state != IsViewable)
        return false;
    XImage *image = XGetImage(dpy, win, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool found = false;
    for (int y = 0; y + h <= a.height && !found; y++)
        for (int x = 0; x + w <= a.width && !found; x++) {
            bool solid = true;
            for (int dy = 0; dy < h && solid; dy++)
                for (int dx = 0; dx < w && solid; dx++)
                    solid = (XGetPixel(image, x + dx, y + dy) & 0xFFFFFFUL) == rgb;
            found = solid;
        }
    XDestroyImage(image);
    return found;
}

class TerminalE2e : public ::testing::Test {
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

TEST_F(TerminalE2e, NewTerminalFromTheMenuEchoesTypedSequencesInReverse)
{
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg"}, &why)) << why;
    Window command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(ChooseMenuPath(run, command, {kView, kTerminal, kNew}));
    Window term = WaitWindow(run, "Terminal: #0");
    ASSERT_NE(term, 0u) << "no terminal window";
    ASSERT_TRUE(WaitDrawn(run, term));
    // The cursor is a block of the cursor colours (black); the typed
    // sequence that hides it takes the only black block away, and reverse
    // video with three blanks brings one back.
    EXPECT_TRUE(WaitFor(run, [&] { return HasSolidBlock(run.display, term, 0x000000, 3, 6); })) << "no cursor";
    Box at = WindowBox(run, term);
    std::string inside = std::to_string(at.x + 40) + " " + std::to_string(at.y + 60);
    ASSERT_EQ(Xdo("mousemove " + inside + " key Escape bracketleft question 2 5 l"), 0);
    EXPECT_TRUE(WaitFor(run, [&] { return !HasSolidBlock(run.display, term, 0x000000, 3, 6); }))
        << "the cursor did not go";
    ASSERT_EQ(Xdo("mousemove " + inside + " key Escape bracketleft 7 m space space space"), 0);
    EXPECT_TRUE(WaitFor(run, [&] { return HasSolidBlock(run.display, term, 0x000000, 3, 6); }))
        << "no reverse cell on the screen";

    std::vector<Box> file = OpenMenu(run, command, 0);
    ASSERT_FALSE(file.empty()) << "File did not open";
    ASSERT_TRUE(Click(run, file.back()));
    ASSERT_TRUE(WaitExit(run)) << "still running after Exit";
    std::string ini = Ini(run);
    EXPECT_NE(ini.find("terminal0: #0\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("terminal.#0.local_echo: TRUE\n"), std::string::npos) << ini;
}

// A terminal stream opened from the command window: what the target's data
// written to it shows on the screen, and what is typed into the window comes
// back to the next read of the stream.
TEST_F(TerminalE2e, AStreamOpenedFromTheCommandLineShowsItsWritesAndReadsTheKeys)
{
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why)) << why;
    Window command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(FocusCommandLine(run, command));
    ASSERT_TRUE(RunCommand(run, command, "ios_wopen \"T\", $t"));
    EXPECT_TRUE(WaitFor(run, [&] { return Stdout(run).find("$t = 0") != std::string::npos; })) << Stdout(run);

    // Reverse video and four blanks from the target's data: the stream's
    // first transfer opens its window, which shows a block of the reverse
    // colours (black) wider than the cursor.
    ASSERT_TRUE(RunCommand(run, command, "g_table[0]=27;g_table[1]=91;g_table[2]=55"));
    ASSERT_TRUE(RunCommand(run, command, "g_table[3]=109;g_table[4]=32;g_table[5]=32"));
    ASSERT_TRUE(RunCommand(run, command, "g_table[6]=32;g_table[7]=32"));
    ASSERT_TRUE(RunCommand(run, command, "ios_write $t, g_table, 8"));
    Window term = WaitWindow(run, "Terminal: T");
    ASSERT_NE(term, 0u) << "no terminal window for the stream; the lines run: " << ::testing::PrintToString(Record(run));
    ASSERT_TRUE(WaitDrawn(run, term));
    EXPECT_TRUE(WaitFor(run, [&] { return HasSolidBlock(run.display, term, 0x000000, 12, 6); }))
        << "no reverse cells on the screen";

    // Keys typed into the window are what the stream reads next.
    Box at = WindowBox(run, term);
    std::string inside = std::to_string(at.x + 40) + " " + std::to_string(at.y + 60);
    ASSERT_EQ(Xdo("mousemove " + inside + " type ab"), 0);
    ASSERT_TRUE(RunCommand(run, command, "ios_read $t, g_table, 2"));
    ASSERT_TRUE(RunCommand(run, command, "g_table[0]; g_table[1]"));
    EXPECT_TRUE(WaitFor(run, [&] {
        std::string text = Stdout(run);
        return text.find("= 97") != std::string::npos && text.find("= 98") != std::string::npos;
    })) << Stdout(run);
}


// A new terminal while a file stream has none: the Select Terminal dialog
// lists the stream; double-clicking marks it and OK ties it to the window
// about to open, so the stream's writes show in "Terminal: #0" as well as
// in the file.
TEST_F(TerminalE2e, SelectTerminalTiesAMarkedStreamToTheNewWindow)
{
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why)) << why;
    Window command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(WaitDrawn(run, command));
    std::string file = run.dir + "/out.txt";
    ASSERT_TRUE(RunCommand(run, command, "ios_open \"" + file + "\", w"));
    EXPECT_TRUE(WaitFor(run, [&] { return Stdout(run).find("FIO stream 0 opened.") != std::string::npos; }))
        << Stdout(run);

    ASSERT_TRUE(ChooseMenuPath(run, command, {kView, kTerminal, kNew}));
    Window select = WaitWindow(run, "Select Terminal");
    ASSERT_NE(select, 0u) << "no Select Terminal dialog";
    ASSERT_TRUE(WaitDrawn(run, select));
    Box at = WindowBox(run, select);
    // The first row of the list, double-clicked.
    std::string row = std::to_string(at.x + 40) + " " + std::to_string(at.y + 140);
    ASSERT_EQ(Xdo("mousemove " + row + " click --repeat 2 --delay 80 1"), 0);
    ASSERT_TRUE(Click(run, Box{at.x + 10, at.y + 10, 90, 28}));  // OK
    Window term = WaitWindow(run, "Terminal: #0");
    ASSERT_NE(term, 0u) << "no terminal window";
    ASSERT_TRUE(WaitDrawn(run, term));

    ASSERT_TRUE(RunCommand(run, command, "g_table[0]=27;g_table[1]=91;g_table[2]=55"));
    ASSERT_TRUE(RunCommand(run, command, "g_table[3]=109;g_table[4]=32;g_table[5]=32"));
    ASSERT_TRUE(RunCommand(run, command, "g_table[6]=32;g_table[7]=32"));
    ASSERT_TRUE(RunCommand(run, command, "ios_write 0, g_table, 8"));
    EXPECT_TRUE(WaitFor(run, [&] { return HasSolidBlock(run.display, term, 0x000000, 12, 6); }))
        << "the stream's writes do not show in the terminal: " << Stdout(run);
    FILE *f = std::fopen(file.c_str(), "rb");
    long size = -1;
    if (f) {
        std::fseek(f, 0, SEEK_END);
        size = std::ftell(f);
        std::fclose(f);
    }
    EXPECT_EQ(size, 8) << "the file lost its part of the write";
}

} // namespace
