// Clipboard text on Motif against a second X client (a child process with
// its own connection to the tests' Xvfb): the client reads the lines we
// put, we read and trim what the client owns, an unowned clipboard gives
// nothing, and a megabyte goes across exactly.
#include "testing/xvfb_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "gui/shell/clipboard.h"
#include "gui/shell/notify.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/output.h"
#include "testing/xclipboard.h"
#include "gui_up.h"

namespace {

long Ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

bool WriteAll(int fd, const std::string &s) {
    size_t at = 0;
    while (at < s.size()) {
        ssize_t n = write(fd, s.data() + at, s.size() - at);
        if (n <= 0)
            return false;
        at += (size_t)n;
    }
    return true;
}

// Waits for an event of the type on the window (a deadline, no fixed sleep).
bool Wait(Display *d, Window w, int type, XEvent *xe, long ms) {
    long until = Ms() + ms;
    while (Ms() < until) {
        if (XCheckTypedWindowEvent(d, w, type, xe))
            return true;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 20);
    }
    return false;
}

// In the child: the CLIPBOARD's text.
bool ReadClipboard(Display *d, Window w, std::string *text) {
    auto wait = [d, w](int type, XEvent *xe, long ms) { return Wait(d, w, type, xe, ms); };
    return xclipboard_testing::ReadClipboardText(d, w, text, wait, 5000);
}

// In the child: owns the CLIPBOARD with text (small enough for one reply)
// and answers requests until it loses it or is ended.
void ServeClipboard(Display *d, Window w, const std::string &text, int ready) {
    Atom clip = XInternAtom(d, "CLIPBOARD", False), targets = XInternAtom(d, "TARGETS", False);
    XSetSelectionOwner(d, clip, w, CurrentTime);
    XSync(d, False);
    if (XGetSelectionOwner(d, clip) != w || !WriteAll(ready, "r"))
        return;
    for (;;) {
        XEvent xe;
        XNextEvent(d, &xe);
        if (xe.type == SelectionClear)
            return;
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
            Atom list[] = {targets, XA_STRING};
            XChangeProperty(d, rq.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char *>(list), 2);
        } else if (rq.target == XA_STRING) {
            XChangeProperty(d, rq.requestor, reply.property, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(text.data()), (int)text.size());
        } else {
            reply.property = None;
        }
        XSendEvent(d, rq.requestor, False, 0, reinterpret_cast<XEvent *>(&reply));
        XFlush(d);
    }
}

struct Child {
    pid_t pid = -1;
    int fd = -1;  // what the child writes
};

// A second client running role (display, window, the pipe's write end).
template <typename Role>
Child StartClient(Role role) {
    int p[2];
    if (pipe(p) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        Display *d = XOpenDisplay(nullptr);
        if (!d)
            _exit(3);
        Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
        role(d, w, p[1]);
        XCloseDisplay(d);
        _exit(0);
    }
    close(p[1]);
    return Child{pid, p[0]};
}

// Runs our toolkit until the child has written and closed its pipe (or the
// deadline); what it wrote.
std::string CollectWhileServing(Child &c, long ms = 20000) {
    std::string got;
    long until = Ms() + ms;
    while (Ms() < until) {
        pollfd p{c.fd, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
            char buf[65536];
            ssize_t n = read(c.fd, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, (size_t)n);
            continue;
        }
        xvt_test_run_for(5);
    }
    return got;
}

void End(Child &c) {
    if (c.pid > 0) {
        kill(c.pid, SIGTERM);
        int status;
        waitpid(c.pid, &status, 0);
    }
    if (c.fd >= 0)
        close(c.fd);
    c = Child{};
}

std::vector<std::string> vPrinted;

class ClipboardMotif : public ::testing::Test {
protected:
    GuiUp gui;
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        gui.Enter();
        // A failure would print here instead of waiting in a box.
        notify_set_visible(0);
        vPrinted.clear();
        print_hook = [](const char *text, void *) -> const char * {
            vPrinted.push_back(text);
            return text;
        };
    }
    void TearDown() override {
        gui.Leave();
        notify_set_visible(1);
        print_hook = nullptr;
        EXPECT_EQ(vPrinted, std::vector<std::string>{}) << "a failure box";
    }
    // What a second client reads from the clipboard.
    static std::string ReadByOther() {
        Child c = StartClient([](Display *d, Window w, int out) {
            std::string text;
            if (ReadClipboard(d, w, &text))
                WriteAll(out, "ok:" + text);
        });
        std::string got = CollectWhileServing(c);
        End(c);
        return got;
    }
};

TEST_F(ClipboardMotif, AnotherClientReadsTheJoinedLines) {
    const char *lines[] = {"one", "two", "three", nullptr};
    struct Row {
        int newline, noLast;
        const char *text;
    };
    for (const Row &r : {Row{1, 1, "one\ntwo\nthree"}, Row{1, 0, "one\ntwo\nthree\n"}}) {
        ASSERT_EQ(clipboard_put_text(lines, r.newline, r.noLast), (int)strlen(r.text));
        EXPECT_EQ(ReadByOther(), std::string("ok:") + r.text);
    }
}

TEST_F(ClipboardMotif, AnotherClientsTextIsReadAndTrimmed) {
    Child owner = StartClient([](Display *d, Window w, int ready) { ServeClipboard(d, w, "a\tb\r\n", ready); });
    char flag = 0;
    pollfd p{owner.fd, POLLIN, 0};
    ASSERT_GT(poll(&p, 1, 10000), 0);
    ASSERT_EQ(read(owner.fd, &flag, 1), 1);
    char *text = clipboard_get_text_data(1);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "a b");
    clipboard_free_gotten_data(text);
    text = clipboard_get_text_data(0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "a\tb\r\n");
    clipboard_free_gotten_data(text);
    End(owner);

    // Gone with its owner: nothing, and no message.
    Display *d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    long until = Ms() + 5000;
    while (XGetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False)) != None && Ms() < until)
        xvt_test_run_for(5);
    XCloseDisplay(d);
    EXPECT_EQ(clipboard_get_text_data(1), nullptr);
}

TEST_F(ClipboardMotif, AMegabyteGoesAcrossExactly) {
    std::string big(1 << 20, '\0');
    for (size_t i = 0; i < big.size(); i++)
        big[i] = (char)('a' + i * 7 % 26);
    const char *lines[] = {big.c_str(), nullptr};
    ASSERT_EQ(clipboard_put_text(lines, 0, 0), 1 << 20);
    std::string got = ReadByOther();
    EXPECT_EQ(got.size(), big.size() + 3);
    EXPECT_TRUE(got == "ok:" + big);
    char *back = clipboard_get_text_data(0);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back == big);
    clipboard_free_gotten_data(back);
}

}  // namespace
