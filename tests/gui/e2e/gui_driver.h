// The driver of the GUI's end-to-end tests: the real qpk started under an
// Xvfb of the test program's own, in a scratch directory of its own (its
// settings file is written there), with the command record switched on,
// so a test can act as a user with real X input and then read the command
// lines the GUI issued and the settings it stored.
//
// Every wait polls with a deadline; nothing sleeps a fixed time.
//
// Two environment variables run the same tests on a slowed-down qpk (under
// valgrind, say): QPK_E2E_WRAP, a command split at spaces that is put in
// front of every qpk started (not of other programs), and
// QPK_E2E_TIME_FACTOR (default 1), by which every wait's time is
// multiplied, the default's and each one a test gives alike.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace gui_e2e {

// How long a test waits for the program to react before it fails (times
// QPK_E2E_TIME_FACTOR).
constexpr long kDeadlineMs = 20000;

struct Session {
    // The program in the build directory (or at an absolute path) that
    // Start runs; qpk gets the record options (after the program file when
    // the first argument is one), another program only the arguments.
    std::string program = "qpk";
    // When not empty, the settings file qpk.ini the program starts with.
    std::string iniText;
    pid_t pid = -1;
    std::string dir;          // the scratch directory, qpk's current directory
    std::string recordFile;   // the command record
    Display *display = nullptr;  // the driver's own connection
    int status = -1;          // the wait status once the program ended
    bool ended = false;
    // WaitExit confirms the save-options dialog that quitting brings up.
    bool answerSaveOptions = true;
};

// The title of the save-options dialog that quitting asks first.
constexpr const char *kSaveOptionsTitle = "Save Options";

// The build directory (qpk, demo.abs, sim56300.tcfg beside it).
std::string BuildDir();
// QPK_GUI_DISPLAY when that is set, else the display of an Xvfb of the
// test program's own, started at the first call and ended with the
// program ("" when it did not come up).
std::string DisplayName();

// Starts qpk with the arguments after the record options; with display
// false, DISPLAY is removed from its environment. Standard output and error
// go to files in the scratch directory. False with the reason in why.
bool Start(Session &run, const std::vector<std::string> &args, std::string *why, bool display = true);
// Ends the program if it still runs (SIGKILL to its pid), closes the
// connection and removes the scratch directory.
void Stop(Session &run);

// The first viewable top-level window whose name begins with prefix, 0
// when none came before the deadline (or the program ended).
Window WaitWindow(Session &run, const std::string &prefix, long ms = kDeadlineMs);
// Waits until done() holds, looking again after each pause; false at the
// deadline or once the program ended without it.
bool WaitFor(Session &run, const std::function<bool()> &done, long ms = kDeadlineMs);
// Waits for the program to end; false when it still runs at the deadline.
// Meanwhile (unless run.answerSaveOptions is off) each save-options dialog
// that comes up is confirmed with its OK button, as a user quits.
bool WaitExit(Session &run, long ms = kDeadlineMs);
// Clicks the OK button of the save-options dialog.
bool PressSaveOptionsOk(Session &run, Window dialog);
// The exit status, -1 when it did not exit normally.
int ExitStatus(const Session &run);

std::string WindowName(Session &run, Window w);
// Waits until two looks at the window's pixels, one pause apart, agree.
bool WaitDrawn(Session &run, Window w, long ms = kDeadlineMs);
// The window's pixels from row top down, as RGB values row by row, and its
// width; empty when it is not viewable or not higher than top.
std::vector<unsigned long> PixelsBelow(Session &run, Window w, int top, int *width = nullptr);

// The title cells of the menu bar of a top-level window, left to right,
// as rectangles in root coordinates (x, y, width, height).
struct Box {
    int x, y, width, height;
};
std::vector<Box> MenuBarTitles(Session &run, Window top);
// Clicks (xdotool) the menu-bar title `title` (0-based) of top and waits
// for its pull-down; its entries top to bottom, empty when none showed.
std::vector<Box> OpenMenu(Session &run, Window top, int title);
// Chooses a menu command the way a user does: clicks title path[0] of
// top's menu bar, then entry path[1] of its pull-down and so on (0-based,
// separators counted), each cascade's pull-down waited for. False when a
// title, an entry or a pull-down is missing.
bool ChooseMenuPath(Session &run, Window top, const std::vector<int> &path);
// The entries of a mapped menu not among `known`, waited for; the menu's
// shell in *shell.
std::vector<Box> WaitNewMenu(Session &run, const std::vector<Window> &known, Window *shell,
                             long ms = kDeadlineMs);
// A click (xdotool) at the centre of the box.
bool Click(Session &run, const Box &box, int button = 1);
// Moves the pointer (xdotool) to x, y of the root window, no click.
bool MovePointer(Session &run, int x, int y);
// A click that is not the second half of a double click: it comes once
// the multi-click time (Xt's default 200 ms, well passed) has gone since
// the driver's last click, as a user's second click on the same place does.
bool ClickAgain(Session &run, const Box &box, int button = 1);
// A double click (xdotool) of the left button at the centre of the box.
bool DoubleClick(Session &run, const Box &box);
// The window manager's WM_DELETE_WINDOW message to the top-level window.
void DeleteWindow(Session &run, Window top);

// The command record's lines (empty when the file does not exist), the
// settings file qpk.ini, and what the program wrote to its standard error.
std::vector<std::string> Record(const Session &run);
std::string Ini(const Session &run);
std::string Stderr(const Session &run);
std::string Stdout(const Session &run);

// The window's top-left corner in root coordinates.
Box WindowBox(Session &run, Window w);
// Moves the top-level window (xdotool) and waits until it stands there.
bool MoveWindow(Session &run, Window w, int x, int y);
// Moves the top-level window into the screen's bottom right corner.
bool MoveToBottomRight(Session &run, Window w);
// Presses Return (XTest through xdotool) with the pointer over the window,
// where the keys go: a message box's default button.
bool PressReturnIn(Session &run, Window w);
// Clicks the box, then types the text (XTest through xdotool) where the
// click put the keyboard focus.
bool TypeInto(Session &run, const Box &box, const std::string &text);
// Types the text and Return (XTest through xdotool) with the pointer at the
// screen point x, y: the keys go to the field under the pointer.
bool TypeLineAt(Session &run, int x, int y, const std::string &text);
// The command window's edit line: a point of it near the window's bottom
// left.
Box CommandLine(Session &run, Window command);
// Types the line and Return into the command window's edit line.
bool TypeCommand(Session &run, Window command, const std::string &text);
// The same, then waits until the command record has grown: the line was
// taken.
bool RunCommand(Session &run, Window command, const std::string &text);
// Once the command window is drawn, a click puts the keyboard focus into
// its edit line, as a user does before typing. Typed at once after the
// start, the first letter may arrive before the window has taken the focus
// (seen when qpk ran many times slower under valgrind: "reak main").
bool FocusCommandLine(Session &run, Window command);
// Waits until no viewable top-level window's name begins with prefix.
bool WaitGone(Session &run, const std::string &prefix);
// Waits until the start's download of the program has ended: the output
// holds a line after "Downloading program image from ...". Until then the
// download's progress window holds the input, and keys typed meanwhile are
// lost (seen when qpk runs many times slower, under valgrind).
bool WaitDownloaded(Session &run);

// The CLIPBOARD's text as another client reads it (empty when none), read
// through *probe, a window of the driver's made on the first call; the
// caller destroys it.
std::string ClipboardText(Session &run, Window *probe);

// The file's text; empty when it cannot be read.
std::string ReadFile(const std::string &path);

// A program directory of the test's own under /tmp, for the help tests:
// every file of the build directory as a link, but the help browser a
// stand-in, a script that logs "argv <its arguments>" and then whatever it
// reads from the descriptor its first argument names, for as long as qpk,
// its parent, runs.
struct HelpBrowserDir {
    std::string dir;  // the caller removes it once the program ended
    std::string log;  // what the stand-in logged
};
// Makes it (its name begins with /tmp/<prefix>) and points run.program at
// the qpk in it. False with the reason in why; dir is set as soon as the
// directory exists, also on failure.
bool MakeHelpBrowserDir(Session &run, const std::string &prefix, HelpBrowserDir *made, std::string *why);

}  // namespace gui_e2e
