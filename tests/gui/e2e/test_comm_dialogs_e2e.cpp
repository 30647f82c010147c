// The connection road by real input, on the test instrument library that
// answers only at the addresses a test names (link_fixture.h): a start over
// a link that does not answer brings the start-up error dialog, whose
// Communication button mends the address in the communication dialog and
// whose Continue connects anew (closing it by its frame tries the start
// again as well); its Exit asks first and then ends the program; the communication dialog chosen from the File menu connects
// again only when OK changed the link; and the command window started in
// emulator mode carries its title and sends the typed line to the
// instrument.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "link_fixture.h"

namespace {

using namespace gui_e2e;

// Centres of controls in their dialog's client area (the resource file).
constexpr At kOk{55, 24};       // also Continue of the start-up error dialog
constexpr At kCancel{55, 54};   // also its Exit
constexpr At kErrorComm{55, 114};
constexpr At kTcpHost{300, 294};
// The rows of the start-up error's reason when it takes one line.
constexpr int kReasonTop = 131, kReasonBottom = 151;

const char kWrongLink[] =
    "em_comm_dlinktype: tcpip\n"
    "em_comm_tcphost: wrong.lab\n"
    "em_comm_tcpport: 4000\n";

// The leftmost and rightmost columns of the window that hold black pixels
// in the rows top to bottom; -1, -1 when there are none.
std::pair<int, int> InkColumns(Display *dpy, Window w, int top, int bottom) {
    std::pair<int, int> ink{-1, -1};
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable || bottom >= a.height)
        return ink;
    XImage *image = XGetImage(dpy, w, 0, top, (unsigned)a.width, (unsigned)(bottom - top + 1), AllPlanes, ZPixmap);
    if (!image)
        return ink;
    for (int y = 0; y <= bottom - top; y++)
        for (int x = 0; x < a.width; x++)
            if ((XGetPixel(image, x, y) & 0xFFFFFFUL) == 0) {
                ink.first = ink.first < 0 ? x : std::min(ink.first, x);
                ink.second = std::max(ink.second, x);
            }
    XDestroyImage(image);
    return ink;
}

class CommDialogsE2e : public LinkE2e {
protected:
    // The start over the address that does not answer: the note of the
    // failure, then the start-up error dialog.
    Window StartUpError() {
        Window note = WaitWindow(run, "Note");
        if (!note)
            return 0;
        if (!PressReturnIn(run, note))
            return 0;
        return Dialog("Initialization Error");
    }
};

// The note and the dialog come up over the refused link; Communication
// opens the communication dialog over it, the host typed there and OK leave
// the error dialog open, and Continue starts again: the library saw the
// refused address and then the typed one connect, the program was loaded,
// and the settings file keeps the mended host after Exit.
TEST_F(CommDialogsE2e, TheStartUpErrorsCommunicationMendsTheLinkAndContinueConnects) {
    Launch("target.lab:4000", "", kWrongLink);
    Window error = StartUpError();
    ASSERT_NE(error, 0u) << "no start-up error dialog";
    EXPECT_EQ(LinkLog("tcpip "), std::vector<std::string>{"tcpip wrong.lab:4000 refused"});
    // The whole reason shows (at 4 pixels or more a character), where the
    // dialog's resource has room for some thirty characters only.
    const char kReason[] = "No answer from the target over tcpip wrong.lab:4000";
    const int wanted = 4 * (int)std::strlen(kReason);
    std::pair<int, int> ink;
    WaitFor(run, [&] {
        ink = InkColumns(run.display, error, kReasonTop, kReasonBottom);
        return ink.second - ink.first + 1 >= wanted;
    });
    EXPECT_GE(ink.second - ink.first + 1, wanted) << "the reason is cut at " << ink.second;
    EXPECT_LT(ink.second, WindowBox(run, error).width - 2) << "the reason runs out of the dialog";
    Press(error, kErrorComm);
    Window comm = Dialog("Emulator Communication");
    ASSERT_NE(comm, 0u) << "Communication opened nothing";
    TypeInto(comm, kTcpHost, "target.lab");
    Press(comm, kOk);
    ASSERT_TRUE(WaitGone(run, "Emulator Communication"));
    ASSERT_NE(WaitWindow(run, "Initialization Error", 0), 0u) << "the error dialog closed with the other";
    EXPECT_EQ(LinkLog("tcpip ").size(), 1u) << "OK connected before Continue";
    Press(error, kOk);
    ASSERT_TRUE(WaitGone(run, "Initialization Error"));
    command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "no command window after Continue";
    std::vector<std::string> log = WaitLog("tcpip ", "tcpip target.lab:4000 connected");
    EXPECT_EQ(log, (std::vector<std::string>{"tcpip wrong.lab:4000 refused", "tcpip target.lab:4000 connected"}));
    std::string load = "N " + BuildDir() + "/demo.abs";
    std::vector<std::string> got = WaitLine(load);
    EXPECT_NE(std::find(got.begin(), got.end(), load), got.end()) << "the start did not go on to the program";
    ExitFromFileMenu();
    std::string ini = Ini(run);
    EXPECT_NE(ini.find("em_comm_tcphost: target.lab\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("em_comm_dlinktype: tcpip\n"), std::string::npos) << ini;
}

// Exit asks first: No (the question's default) leaves the dialog open, Yes
// ends the program after the fatal note, unsuccessfully and without
// writing over the settings the start read.
TEST_F(CommDialogsE2e, ExitOnTheStartUpErrorAsksAndThenEndsTheProgram) {
    Launch("target.lab:4000", "", kWrongLink);
    Window error = StartUpError();
    ASSERT_NE(error, 0u) << "no start-up error dialog";
    Press(error, kCancel);
    Window question = WaitWindow(run, "Question");
    ASSERT_NE(question, 0u) << "Exit did not ask";
    ASSERT_TRUE(PressReturnIn(run, question));  // No
    ASSERT_TRUE(WaitGone(run, "Question"));
    ASSERT_NE(WaitWindow(run, "Initialization Error", 0), 0u) << "No closed the dialog";
    Press(error, kCancel);
    question = WaitWindow(run, "Question");
    ASSERT_NE(question, 0u) << "the second Exit did not ask";
    PressSecondButton(question);  // Yes
    Window fatal = WaitWindow(run, "Fatal Error");
    ASSERT_NE(fatal, 0u) << "no fatal note";
    ASSERT_TRUE(PressReturnIn(run, fatal));
    run.answerSaveOptions = false;
    ASSERT_TRUE(WaitExit(run)) << "still running after Exit and Yes";
    EXPECT_NE(ExitStatus(run), 0);
    EXPECT_NE(Stderr(run).find("QPK error - Exiting"), std::string::npos) << Stderr(run);
    EXPECT_EQ(Ini(run), kWrongLink);
    EXPECT_EQ(LinkLog("tcpip "), std::vector<std::string>{"tcpip wrong.lab:4000 refused"});
}

// Closing the start-up error dialog by its frame counts as Continue: the
// start is tried again over the same link, which is refused again.
TEST_F(CommDialogsE2e, ClosingTheStartUpErrorByItsFrameTriesTheStartAgain) {
    Launch("target.lab:4000", "", kWrongLink);
    Window error = StartUpError();
    ASSERT_NE(error, 0u) << "no start-up error dialog";
    DeleteWindow(run, error);
    ASSERT_TRUE(WaitGone(run, "Initialization Error"));
    EXPECT_NE(StartUpError(), 0u) << "the start was not tried again";
    EXPECT_EQ(LinkLog("tcpip "), (std::vector<std::string>{"tcpip wrong.lab:4000 refused", "tcpip wrong.lab:4000 refused"}));
}

// File, Communication: a host typed and Cancel, and OK with nothing
// changed, connect nowhere; a new host and OK connect there at once. The
// library's log holds just the two connections, and the settings file the
// new host after Exit.
TEST_F(CommDialogsE2e, TheCommunicationMenuConnectsAgainOnlyWhenOkChangedTheLink) {
    Launch("target.lab:4000,spare.lab:4000", "",
           "em_comm_dlinktype: tcpip\nem_comm_tcphost: target.lab\nem_comm_tcpport: 4000\n");
    command = WaitWindow(run, "Command", kMapMs);
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_EQ(WaitLog("tcpip ", "tcpip target.lab:4000 connected").size(), 1u);
    enum { kFile = 0, kCommunication = 4 };
    struct Step {
        const char *host;  // typed into the host field, or nothing
        At button;
    } steps[] = {{"bogus.lab", kCancel}, {nullptr, kOk}, {"spare.lab", kOk}};
    for (const Step &s : steps) {
        ASSERT_TRUE(ChooseMenuPath(run, command, {kFile, kCommunication}));
        Window comm = Dialog("Emulator Communication");
        ASSERT_NE(comm, 0u) << "the menu opened nothing";
        if (s.host)
            TypeInto(comm, kTcpHost, s.host);
        Press(comm, s.button);
        ASSERT_TRUE(WaitGone(run, "Emulator Communication"));
    }
    std::vector<std::string> log = WaitLog("tcpip ", "tcpip spare.lab:4000 connected");
    EXPECT_EQ(log, (std::vector<std::string>{"tcpip target.lab:4000 connected", "tcpip spare.lab:4000 connected"}));
    ExitFromFileMenu();
    std::string ini = Ini(run);
    EXPECT_NE(ini.find("em_comm_tcphost: spare.lab\n"), std::string::npos) << ini;
}

// Started for the emulator (-T), the command window is titled "Command:
// Emulator" and a typed line goes to the instrument as a direct command,
// not to the debugger; View, Command, Quorvex turns the window back.
TEST_F(CommDialogsE2e, TheEmulatorModesCommandWindowSendsTheLineToTheInstrument) {
    Launch("", "", "", {"-T"});
    command = WaitWindow(run, "Command: Emulator", kMapMs);
    ASSERT_NE(command, 0u) << "no command window titled for the emulator";
    ASSERT_TRUE(TypeCommand(run, command, "statistics"));
    std::vector<std::string> log = WaitLog("direct ", "direct statistics");
    EXPECT_NE(std::find(log.begin(), log.end(), "direct statistics"), log.end()) << Joined(log);
    std::vector<std::string> record = Record(run);
    EXPECT_EQ(std::find(record.begin(), record.end(), "statistics"), record.end()) << "the debugger ran it";
    enum { kView = 2, kCommandWindows = 1, kQuorvex = 0 };
    ASSERT_TRUE(ChooseMenuPath(run, command, {kView, kCommandWindows, kQuorvex}));
    EXPECT_NE(WaitWindow(run, "Command: Quorvex"), 0u) << "the title stayed the emulator's";
}

}  // namespace
