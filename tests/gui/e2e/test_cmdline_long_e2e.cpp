// Long command lines in the command window's edit line, by real input: a
// line pasted from the CLIPBOARD (Shift+Insert) runs up to the length the
// command window reads, and a longer one is cut there with the warning the
// terminal front end gives; a paste of hundreds of kilobytes leaves the
// session working, and quitting still stores the settings.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

// The longest line the command window reads; the terminal's warning.
constexpr size_t kLineMax = 4095;
constexpr char kWarning[] = "Input from stdin longer than 4096 characters:\n";

// Another client that owns the CLIPBOARD with a text and answers requests
// for it (in one reply) until it is ended: a forked child of the test.
struct ClipboardOwner {
    pid_t pid = -1;
    bool Start(const std::string &text) {
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            Serve(text, ready[1]);
            _exit(0);
        }
        close(ready[1]);
        char c = 0;
        bool ok = pid > 0 && read(ready[0], &c, 1) == 1;
        close(ready[0]);
        return ok;
    }
    void Stop() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    static void Serve(const std::string &text, int ready) {
        Display *d = XOpenDisplay(DisplayName().c_str());
        if (!d)
            return;
        Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        Atom clip = XInternAtom(d, "CLIPBOARD", False), targets = XInternAtom(d, "TARGETS", False);
        Atom utf8 = XInternAtom(d, "UTF8_STRING", False), textAtom = XInternAtom(d, "TEXT", False);
        Atom compound = XInternAtom(d, "COMPOUND_TEXT", False);
        XSetSelectionOwner(d, clip, w, CurrentTime);
        XSync(d, False);
        if (XGetSelectionOwner(d, clip) != w || write(ready, "r", 1) != 1)
            return;
        for (;;) {
            XEvent xe;
            XNextEvent(d, &xe);
            if (xe.type != SelectionRequest)
                continue;
            XSelectionRequestEvent &rq = xe.xselectionrequest;
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.display = d;
            reply.requestor = rq.requestor;
            reply.selection = rq.selection;
            reply.target = rq.target;
            reply.time = rq.time;
            reply.property = rq.property ? rq.property : rq.target;
            if (rq.target == targets) {
                Atom list[] = {targets, XA_STRING, utf8, textAtom, compound};
                XChangeProperty(d, rq.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char *>(list), 5);
            } else if (rq.target == XA_STRING || rq.target == utf8 || rq.target == textAtom ||
                       rq.target == compound) {
                // Plain ASCII is the same text in each of these forms.
                Atom type = rq.target == textAtom ? XA_STRING : rq.target;
                XChangeProperty(d, rq.requestor, reply.property, type, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(text.data()), (int)text.size());
            } else {
                reply.property = None;
            }
            XSendEvent(d, rq.requestor, False, 0, reinterpret_cast<XEvent *>(&reply));
            XFlush(d);
        }
    }
};

class CmdLineLongE2e : public ::testing::Test {
  protected:
    Session run;
    ClipboardOwner owner;
    Window command = 0;
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}, &why))
            << why;
        command = WaitWindow(run, "Command");
        ASSERT_NE(command, 0u) << "no command window";
        ASSERT_TRUE(WaitDrawn(run, command));
    }
    void TearDown() override {
        owner.Stop();
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\n", Stderr(run).c_str());
        Stop(run);
    }
    // Pastes the text into the edit line (Shift+Insert with the pointer on
    // it) and runs it (Return); the command record's new line.
    std::string PasteAndRun(const std::string &text) {
        if (!owner.Start(text))
            return "(no clipboard)";
        size_t before = Record(run).size();
        Box at = WindowBox(run, command);
        std::string keys = "DISPLAY=" + DisplayName() + " xdotool mousemove " + std::to_string(at.x + 40) + " " +
                           std::to_string(at.y + at.height - 20) + " key shift+Insert >/dev/null 2>&1";
        if (std::system(keys.c_str()) != 0)
            return "(no keys)";
        std::vector<std::string> lines;
        // The paste is in once Return runs more than nothing.
        WaitFor(run, [&] {
            std::string ret = "DISPLAY=" + DisplayName() + " xdotool key Return >/dev/null 2>&1";
            std::system(ret.c_str());
            return WaitFor(run, [&] {
                lines = Record(run);
                return lines.size() > before;
            }, 500);
        });
        owner.Stop();
        return lines.size() > before ? lines[before] : "(nothing ran)";
    }
};

// An echo of n letters: the line and the letters' count.
std::string Echo(size_t n) { return "echo " + std::string(n - 5, 'q'); }

TEST_F(CmdLineLongE2e, ALineUpToTheLengthReadRunsWholeALongerOneIsCutWithAWarning) {
    struct Case {
        size_t length;     // of the pasted line
        size_t ran;        // of the line run
        bool warned;
    };
    const Case cases[] = {{2000, 2000, false}, {kLineMax, kLineMax, false}, {kLineMax + 1, kLineMax, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        size_t warnings = 0;
        for (size_t at = Stdout(run).find(kWarning); at != std::string::npos;
             at = Stdout(run).find(kWarning, at + 1))
            warnings++;
        std::string ran = PasteAndRun(Echo(c.length));
        EXPECT_EQ(ran.size(), c.ran) << ran.substr(0, 40);
        EXPECT_EQ(ran, Echo(c.length).substr(0, c.ran));
        bool warned = WaitFor(run, [&] {
            size_t now = 0;
            for (size_t at = Stdout(run).find(kWarning); at != std::string::npos;
                 at = Stdout(run).find(kWarning, at + 1))
                now++;
            return now > warnings;
        }, c.warned ? kDeadlineMs : 500);
        EXPECT_EQ(warned, c.warned);
        if (c.warned) {
            EXPECT_NE(Stdout(run).find("Command truncated\n"), std::string::npos);
        }
    }
}

TEST_F(CmdLineLongE2e, APasteOfHundredsOfKilobytesLeavesTheSessionWorkingAndTheSettingsStored) {
    std::string ran = PasteAndRun(Echo(300 * 1024));
    EXPECT_EQ(ran, Echo(300 * 1024).substr(0, kLineMax));
    // The session goes on: a line typed afterwards runs, and the close box
    // ends it with its settings stored.
    size_t before = Record(run).size();
    ASSERT_TRUE(TypeCommand(run, command, "break main"));
    EXPECT_TRUE(WaitFor(run, [&] {
        std::vector<std::string> lines = Record(run);
        return lines.size() > before && lines.back() == "break main";
    })) << "the session stopped taking lines";
    DeleteWindow(run, command);
    ASSERT_TRUE(WaitExit(run)) << "still running after the close box";
    EXPECT_EQ(ExitStatus(run), 0);
    EXPECT_NE(Ini(run).find("window_command.rectangle"), std::string::npos) << Ini(run);
}

}  // namespace
