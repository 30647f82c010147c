// The GUI end-to-end driver: qpk as a child process under the test
// program's own Xvfb, found and driven through the X server like a user
// would.
#include "gui_driver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/xclipboard.h"
#include "testing/xvfb.h"

namespace gui_e2e {

namespace {

using xvfb_testing::Ms;

// QPK_E2E_TIME_FACTOR, read once: how much longer than usual the program
// may take to react (a wrapper such as valgrind slows it down many times).
double TimeFactor() {
    static const double factor = [] {
        const char *text = std::getenv("QPK_E2E_TIME_FACTOR");
        if (!text || !*text)
            return 1.0;
        char *end = nullptr;
        double f = std::strtod(text, &end);
        if (*end != '\0' || !(f >= 1.0 && f <= 1000.0)) {
            std::fprintf(stderr, "gui_driver: QPK_E2E_TIME_FACTOR \"%s\" is not a number from 1 to 1000; using 1\n",
                         text);
            return 1.0;
        }
        return f;
    }();
    return factor;
}

// The one place a wait's time becomes a deadline: every wait of the
// driver, whether a test gave its time or took kDeadlineMs, is stretched
// by the time factor here.
long Deadline(long ms) { return Ms() + (long)((double)ms * TimeFactor()); }

// QPK_E2E_WRAP split at spaces: the command (valgrind with its options,
// say) that runs every qpk the tests start; empty when unset. Only qpk is
// wrapped: the other programs a test starts (scripts/run.sh) run as
// they are.
std::vector<std::string> Wrapper() {
    std::vector<std::string> words;
    const char *text = std::getenv("QPK_E2E_WRAP");
    std::istringstream in(text ? text : "");
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Between two looks at the server or the child while waiting.
void Pause() {
    timespec ts{0, 10 * 1000 * 1000};
    nanosleep(&ts, nullptr);
}

// Reaps the child when it has ended.
bool Ended(Session &run) {
    if (run.ended)
        return true;
    if (run.pid <= 0)
        return true;
    int status = 0;
    if (waitpid(run.pid, &status, WNOHANG) == run.pid) {
        run.ended = true;
        run.status = status;
    }
    return run.ended;
}

std::vector<Window> Children(Display *d, Window w) {
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    if (XQueryTree(d, w, &root, &parent, &kids, &n)) {
        out.assign(kids, kids + n);
        if (kids)
            XFree(kids);
    }
    return out;
}

bool Viewable(Display *d, Window w, XWindowAttributes *a) {
    return XGetWindowAttributes(d, w, a) && a->map_state == IsViewable;
}

Box BoxOf(Display *d, Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(d, w, &a);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return Box{x, y, a.width, a.height};
}

// A window whose mapped children stand in one row: a menu bar.
bool FindRow(Display *d, Window w, int depth, std::vector<Box> *cells) {
    std::vector<Window> kids = Children(d, w);
    std::vector<Box> row;
    for (Window k : kids) {
        XWindowAttributes a{};
        if (Viewable(d, k, &a))
            row.push_back(BoxOf(d, k));
    }
    if (row.size() >= 2 && std::all_of(row.begin(), row.end(), [&](const Box &b) { return b.y == row[0].y; })) {
        std::sort(row.begin(), row.end(), [](const Box &a, const Box &b) { return a.x < b.x; });
        *cells = row;
        return true;
    }
    if (depth > 6)
        return false;
    for (Window k : kids)
        if (FindRow(d, k, depth + 1, cells))
            return true;
    return false;
}

int Xdotool(const Session &run, const std::string &args) {
    std::string command = "DISPLAY=" + DisplayName() + " xdotool " + args + " >/dev/null 2>&1";
    (void)run;
    return std::system(command.c_str());
}

}  // namespace

std::string ReadFile(const std::string &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string BuildDir() {
    const char *dir = std::getenv("QPK_BUILD_DIR");
    return dir && *dir ? dir : QPK_BUILD_DIR_PATH;
}

namespace {

// The Xvfb of this test program, ended when the program ends.
pid_t vOwnXvfb = -1;

void EndOwnXvfb() {
    if (vOwnXvfb <= 0)
        return;
    kill(vOwnXvfb, SIGTERM);
    int status = 0;
    long deadline = Ms() + 5000;
    while (waitpid(vOwnXvfb, &status, WNOHANG) == 0) {
        if (Ms() >= deadline) {
            kill(vOwnXvfb, SIGKILL);
            waitpid(vOwnXvfb, &status, 0);
            break;
        }
        Pause();
    }
    vOwnXvfb = -1;
}

// Starts an Xvfb of the test program's own on a display it finds free
// itself (-displayfd) and gives its name, "" when it did not come up. It
// is never reset: a server that resets when its last client leaves
// refuses the next qpk's connection meanwhile.
std::string StartOwnXvfb() {
    int fds[2];
    if (pipe(fds) != 0)
        return "";
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return "";
    }
    if (pid == 0) {
        // It ends with the test program, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        int quiet = open("/dev/null", O_RDWR);
        if (quiet >= 0) {
            dup2(quiet, 0);
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", "-ac", (char *)nullptr);
        _exit(127);
    }
    close(fds[1]);
    vOwnXvfb = pid;
    std::atexit(EndOwnXvfb);
    // The server writes the display's number and a newline once it takes
    // connections. Xvfb is not slowed down by a wrapper: no time factor.
    std::string number;
    long deadline = Ms() + 20000;
    while (number.find('\n') == std::string::npos && Ms() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        number.append(buf, (size_t)n);
    }
    close(fds[0]);
    size_t end = number.find('\n');
    if (end == std::string::npos || end == 0) {
        EndOwnXvfb();
        return "";
    }
    return ":" + number.substr(0, end);
}

}  // namespace

std::string DisplayName() {
    // Programs outside the test run (the pictures of scripts/shots.sh, the
    // shards of scripts/valgrind_gui.sh) name their own server.
    const char *given = std::getenv("QPK_GUI_DISPLAY");
    if (given && *given)
        return given;
    // Each test program has a display of its own, so tests run at once
    // never share a pointer, a keyboard focus, a CLIPBOARD or a window
    // stacking order.
    static const std::string own = StartOwnXvfb();
    return own;
}

namespace {

// The program's windows come and go while the driver walks the X window
// tree: a window gone between two requests is no error of the test, and
// Xlib's default handler would end the test program (leaving the program
// under test running on the display for the next test).
int IgnoreXErrors(Display *, XErrorEvent *) { return 0; }

}  // namespace

bool Start(Session &run, const std::vector<std::string> &args, std::string *why, bool display) {
    std::string qpk = run.program[0] == '/' ? run.program : BuildDir() + "/" + run.program;
    if (access(qpk.c_str(), X_OK) != 0) {
        *why = qpk + " is missing";
        return false;
    }
    std::string name = DisplayName();
    if (display) {
        if (name.empty()) {
            *why = "no Xvfb display: Xvfb did not start";
            return false;
        }
        XSetErrorHandler(IgnoreXErrors);
        run.display = XOpenDisplay(name.c_str());
        if (!run.display) {
            *why = "cannot open " + name;
            return false;
        }
    }
    char tmpl[] = "/tmp/qpk_gui_XXXXXX";
    if (!mkdtemp(tmpl)) {
        *why = "no scratch directory";
        return false;
    }
    run.dir = tmpl;
    run.recordFile = run.dir + "/record.txt";
    // The X libraries keep allocations for the life of the process; a
    // sanitizer build's leak check leaves them alone, as the CI does.
    std::string supp = run.dir + "/lsan.supp";
    std::ofstream(supp) << "leak:libX11.so\nleak:libXt.so\nleak:libXm.so\nleak:libMrm.so\n";
    std::vector<std::string> all{qpk};
    all.insert(all.end(), args.begin(), args.end());
    if (run.program == "qpk") {
        // qpk takes the program file only as its first argument.
        size_t at = args.empty() || args[0].empty() || args[0][0] == '-' ? 1 : 2;
        // "-r FILE" sets the record's settings; "--record_file=…" would only
        // set the "#record_file" form that a program argument becomes.
        all.insert(all.begin() + at, {"-r", run.recordFile});
    }
    if (!run.iniText.empty())
        std::ofstream(run.dir + "/qpk.ini") << run.iniText;
    std::vector<std::string> wrap;
    if (std::filesystem::path(qpk).filename() == "qpk")
        wrap = Wrapper();
    all.insert(all.begin(), wrap.begin(), wrap.end());
    std::vector<char *> argv;
    for (std::string &a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        *why = "fork failed";
        return false;
    }
    if (pid == 0) {
        // The program ends with the test program, however that ends; a
        // script's children are in its process group, which Stop ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setpgid(0, 0);
        if (chdir(run.dir.c_str()) != 0)
            _exit(126);
        int out = open((run.dir + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open((run.dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (display)
            setenv("DISPLAY", name.c_str(), 1);
        else
            unsetenv("DISPLAY");
        if (!std::getenv("LSAN_OPTIONS"))
            setenv("LSAN_OPTIONS", ("suppressions=" + supp).c_str(), 1);
        // A wrapper is looked for on PATH; it runs qpk in the same process
        // (valgrind does), so the process group's SIGKILL still ends it.
        if (wrap.empty())
            execv(argv[0], argv.data());
        else
            execvp(argv[0], argv.data());
        _exit(127);
    }
    run.pid = pid;
    // A wrapper's logs name the process; this line in the test's output
    // ties the process to the test that started it.
    if (!wrap.empty()) {
        std::printf("gui_driver: wrapped qpk is pid %d\n", (int)pid);
        std::fflush(stdout);
    }
    return true;
}

void Stop(Session &run) {
    if (run.pid > 0)
        kill(-run.pid, SIGKILL);
    if (run.pid > 0 && !Ended(run)) {
        kill(run.pid, SIGKILL);
        int status = 0;
        waitpid(run.pid, &status, 0);
        run.ended = true;
        run.status = status;
    }
    if (run.display)
        XCloseDisplay(run.display);
    run.display = nullptr;
    if (!run.dir.empty())
        std::filesystem::remove_all(run.dir);
    run.dir.clear();
}

std::string WindowName(Session &run, Window w) {
    char *name = nullptr;
    std::string out;
    if (run.display && XFetchName(run.display, w, &name) && name) {
        out = name;
        XFree(name);
        return out;
    }
    // Motif's own shells name themselves in compound text, which
    // XFetchName does not give.
    XTextProperty prop{};
    if (run.display && XGetWMName(run.display, w, &prop) && prop.value) {
        char **list = nullptr;
        int count = 0;
        if (XmbTextPropertyToTextList(run.display, &prop, &list, &count) >= Success && list && count > 0)
            out = list[0];
        if (list)
            XFreeStringList(list);
        XFree(prop.value);
    }
    return out;
}

Window WaitWindow(Session &run, const std::string &prefix, long ms) {
    if (!run.display)
        return 0;
    long deadline = Deadline(ms);
    do {
        if (Ended(run))
            break;
        for (Window w : Children(run.display, DefaultRootWindow(run.display))) {
            XWindowAttributes a{};
            if (Viewable(run.display, w, &a) && WindowName(run, w).rfind(prefix, 0) == 0)
                return w;
        }
        if (Ms() >= deadline)
            break;
        Pause();
    } while (true);
    return 0;
}

bool WaitFor(Session &run, const std::function<bool()> &done, long ms) {
    long deadline = Deadline(ms);
    for (;;) {
        if (done())
            return true;
        if (Ms() >= deadline || Ended(run))
            return false;
        if (run.display)
            XSync(run.display, False);
        Pause();
    }
}

bool WaitExit(Session &run, long ms) {
    long deadline = Deadline(ms);
    Window answered = 0;
    while (!Ended(run)) {
        if (Ms() >= deadline)
            return false;
        // Quitting asks what to save first: the run is ended as a user
        // ends it, with the dialog's OK.
        if (run.answerSaveOptions && run.display) {
            Window w = WaitWindow(run, kSaveOptionsTitle, 0);
            if (w && w != answered && PressSaveOptionsOk(run, w))
                answered = w;
        }
        Pause();
    }
    return true;
}

bool PressSaveOptionsOk(Session &run, Window dialog) {
    Box at = WindowBox(run, dialog);
    // The OK button: 90 x 28 at (10, 10) of the dialog.
    return Click(run, Box{at.x + 10, at.y + 10, 90, 28});
}

int ExitStatus(const Session &run) {
    return run.ended && WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
}

std::vector<Box> MenuBarTitles(Session &run, Window top) {
    std::vector<Box> cells;
    if (run.display)
        FindRow(run.display, top, 0, &cells);
    return cells;
}

namespace {

// The entries of w when it is a mapped menu: an override-redirect shell
// holding one row column whose mapped children are the entries, top to
// bottom; empty for any other window.
std::vector<Box> MenuEntries(Display *d, Window w) {
    XWindowAttributes a{};
    if (!Viewable(d, w, &a) || !a.override_redirect)
        return {};
    for (Window column : Children(d, w)) {
        std::vector<Box> entries;
        for (Window e : Children(d, column)) {
            XWindowAttributes ea{};
            if (Viewable(d, e, &ea))
                entries.push_back(BoxOf(d, e));
        }
        if (!entries.empty()) {
            std::sort(entries.begin(), entries.end(), [](const Box &a, const Box &b) { return a.y < b.y; });
            return entries;
        }
    }
    return {};
}

// The window's pixels; empty when it cannot be read.
std::vector<char> Pixels(Display *d, Window w) {
    XWindowAttributes a{};
    if (!Viewable(d, w, &a))
        return {};
    XImage *image = XGetImage(d, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<char> out(image->data, image->data + (size_t)image->bytes_per_line * (size_t)image->height);
    XDestroyImage(image);
    return out;
}

// Whether the picture holds more than one colour: a menu whose entries are
// drawn, not the bare background it maps with.
bool Drawn(const std::vector<char> &pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [&](char c) { return c != pixels[0]; });
}

// A mapped menu, not among known; its entries in *entries.
Window MappedMenu(Session &run, const std::vector<Window> &known, std::vector<Box> *entries) {
    for (Window w : Children(run.display, DefaultRootWindow(run.display))) {
        if (std::find(known.begin(), known.end(), w) != known.end())
            continue;
        std::vector<Box> found = MenuEntries(run.display, w);
        if (!found.empty()) {
            if (entries)
                *entries = found;
            return w;
        }
    }
    return 0;
}

// Before a click on a menu-bar title: the menu last chosen from goes away
// first. A slow program (one under valgrind) may still have it up, and a
// click then goes to the menu going down, or the old menu is taken for the
// new one.
void WaitNoMenu(Session &run) {
    WaitFor(run, [&] { return MappedMenu(run, {}, nullptr) == 0; });
}

}  // namespace

std::vector<Box> WaitNewMenu(Session &run, const std::vector<Window> &known, Window *shell, long ms) {
    // The menu is ready for a click once its entries are drawn: Motif takes
    // the pointer grab while it posts the menu, before it draws it, and a
    // click before the grab goes unanswered.
    long deadline = Deadline(ms);
    Window last = 0;
    std::vector<char> lastPixels;
    while (run.display && Ms() < deadline && !Ended(run)) {
        std::vector<Box> entries;
        Window w = MappedMenu(run, known, &entries);
        std::vector<char> pixels = w ? Pixels(run.display, w) : std::vector<char>{};
        if (w && w == last && Drawn(pixels) && pixels == lastPixels) {
            if (shell)
                *shell = w;
            return entries;
        }
        last = w;
        lastPixels.swap(pixels);
        Pause();
    }
    return {};
}

std::vector<Box> OpenMenu(Session &run, Window top, int title) {
    std::vector<Box> titles = MenuBarTitles(run, top);
    if (title < 0 || title >= (int)titles.size())
        return {};
    WaitNoMenu(run);
    if (!Click(run, titles[(size_t)title]))
        return {};
    return WaitNewMenu(run, {}, nullptr);
}

bool ChooseMenuPath(Session &run, Window top, const std::vector<int> &path) {
    if (path.empty())
        return false;
    std::vector<Window> known;
    Window shell = 0;
    std::vector<Box> titles = MenuBarTitles(run, top);
    if (path[0] < 0 || path[0] >= (int)titles.size())
        return false;
    WaitNoMenu(run);
    if (!Click(run, titles[(size_t)path[0]]))
        return false;
    for (size_t level = 1; level < path.size(); level++) {
        std::vector<Box> entries = WaitNewMenu(run, known, &shell);
        if (path[level] < 0 || path[level] >= (int)entries.size())
            return false;
        known.push_back(shell);
        if (!Click(run, entries[(size_t)path[level]]))
            return false;
    }
    return true;
}

// xdotool's "mousemove --sync" waits for the pointer to move, and when it
// stands at the place already it waits some 15 s for a motion that never
// comes: the move is left out then.
static std::string MoveTo(Session &run, int x, int y) {
    if (run.display) {
        Window root = 0, child = 0;
        int rx = -1, ry = -1, wx = 0, wy = 0;
        unsigned mask = 0;
        if (XQueryPointer(run.display, DefaultRootWindow(run.display), &root, &child, &rx, &ry, &wx, &wy, &mask) &&
            rx == x && ry == y)
            return "";
    }
    return "mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " ";
}

// When the driver's last click went out (ms), for ClickAgain.
static long vLastClick = 0;

bool Click(Session &run, const Box &box, int button) {
    vLastClick = Ms();
    return Xdotool(run, MoveTo(run, box.x + box.width / 2, box.y + box.height / 2) + "click " +
                            std::to_string(button)) == 0;
}

bool ClickAgain(Session &run, const Box &box, int button) {
    // Server time, which valgrind does not slow down: no time factor.
    while (Ms() - vLastClick < 600)
        Pause();
    return Click(run, box, button);
}

bool MovePointer(Session &run, int x, int y) {
    std::string move = MoveTo(run, x, y);
    return move.empty() || Xdotool(run, move) == 0;
}

bool DoubleClick(Session &run, const Box &box) {
    return Xdotool(run, MoveTo(run, box.x + box.width / 2, box.y + box.height / 2) +
                            "click --repeat 2 --delay 80 1") == 0;
}

void DeleteWindow(Session &run, Window top) {
    if (!run.display)
        return;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = top;
    ev.xclient.message_type = XInternAtom(run.display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(run.display, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(run.display, top, False, NoEventMask, &ev);
    XFlush(run.display);
}

std::vector<unsigned long> PixelsBelow(Session &run, Window w, int top, int *width) {
    std::vector<unsigned long> pixels;
    XWindowAttributes a{};
    if (!run.display || !XGetWindowAttributes(run.display, w, &a) || a.map_state != IsViewable || a.height <= top)
        return pixels;
    XImage *image = XGetImage(run.display, w, 0, top, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height - top), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    for (int y = 0; y < a.height - top; y++)
        for (int x = 0; x < a.width; x++)
            pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFFUL);
    XDestroyImage(image);
    if (width)
        *width = a.width;
    return pixels;
}

bool WaitDrawn(Session &run, Window w, long ms) {
    if (!run.display)
        return false;
    long deadline = Deadline(ms);
    std::vector<char> last;
    while (Ms() < deadline && !Ended(run)) {
        std::vector<char> now = Pixels(run.display, w);
        if (now.empty())
            return false;
        if (now == last)
            return true;
        last.swap(now);
        Pause();
    }
    return false;
}

std::vector<std::string> Record(const Session &run) {
    std::vector<std::string> lines;
    std::ifstream in(run.recordFile);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Ini(const Session &run) { return ReadFile(run.dir + "/qpk.ini"); }

std::string Stderr(const Session &run) { return ReadFile(run.dir + "/stderr.txt"); }
std::string Stdout(const Session &run) { return ReadFile(run.dir + "/stdout.txt"); }

Box WindowBox(Session &run, Window w) { return run.display ? BoxOf(run.display, w) : Box{0, 0, 0, 0}; }

bool MoveWindow(Session &run, Window w, int x, int y) {
    if (Xdotool(run, "windowmove " + std::to_string(w) + " " + std::to_string(x) + " " + std::to_string(y)) != 0)
        return false;
    long deadline = Deadline(kDeadlineMs);
    while (Ms() < deadline && !Ended(run)) {
        Box b = WindowBox(run, w);
        if (b.x == x && b.y == y)
            return true;
        Pause();
    }
    return false;
}

bool MoveToBottomRight(Session &run, Window w) {
    XWindowAttributes a{};
    if (!run.display || !XGetWindowAttributes(run.display, w, &a))
        return false;
    int sw = DisplayWidth(run.display, DefaultScreen(run.display));
    int sh = DisplayHeight(run.display, DefaultScreen(run.display));
    return MoveWindow(run, w, sw - a.width, sh - a.height);
}

bool PressReturnIn(Session &run, Window w) {
    Box box = WindowBox(run, w);
    std::string at = std::to_string(box.x + 10) + " " + std::to_string(box.y + 10);
    std::string command = "DISPLAY=" + DisplayName() + " xdotool mousemove " + at + " key Return >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The text as one shell word for xdotool's "type".
static std::string ShellQuoted(const std::string &text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool TypeInto(Session &run, const Box &box, const std::string &text) {
    if (!Click(run, box))
        return false;
    return Xdotool(run, "type --delay 20 -- " + ShellQuoted(text)) == 0;
}

bool TypeLineAt(Session &run, int x, int y, const std::string &text) {
    std::string at = std::to_string(x) + " " + std::to_string(y);
    return Xdotool(run, "mousemove " + at + " type --delay 20 -- " + ShellQuoted(text)) == 0 &&
           Xdotool(run, "key Return") == 0;
}

bool WaitGone(Session &run, const std::string &prefix) {
    // A look finds a window at once while it stands, so the deadline is
    // the wait's own, not a count of looks.
    return WaitFor(run, [&] { return WaitWindow(run, prefix, 0) == 0; });
}

Box CommandLine(Session &run, Window command) {
    Box box = WindowBox(run, command);
    return Box{box.x + 40, box.y + box.height - 20, 1, 1};
}

bool TypeCommand(Session &run, Window command, const std::string &text) {
    Box at = CommandLine(run, command);
    return TypeLineAt(run, at.x, at.y, text);
}

bool RunCommand(Session &run, Window command, const std::string &text) {
    size_t before = Record(run).size();
    return TypeCommand(run, command, text) && WaitFor(run, [&] { return Record(run).size() > before; });
}

bool FocusCommandLine(Session &run, Window command) {
    return WaitDrawn(run, command) && Click(run, CommandLine(run, command)) && WaitDrawn(run, command);
}

std::string ClipboardText(Session &run, Window *probe) {
    Display *d = run.display;
    if (!d)
        return "";
    if (!*probe)
        *probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Window w = *probe;
    auto wait = [d, w](int type, XEvent *xe, long ms) {
        long until = Ms() + ms;
        while (Ms() < until) {
            if (XCheckTypedWindowEvent(d, w, type, xe))
                return true;
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 20);
        }
        return false;
    };
    std::string text;
    return xclipboard_testing::ReadClipboardText(d, w, &text, wait, 5000) ? text : "";
}

bool WaitDownloaded(Session &run) {
    return WaitFor(run, [&] {
        std::string out = Stdout(run);
        size_t at = out.find("Downloading program image from ");
        if (at == std::string::npos)
            return false;
        size_t end = out.find('\n', at);
        return end != std::string::npos && end + 1 < out.size();
    });
}

bool MakeHelpBrowserDir(Session &run, const std::string &prefix, HelpBrowserDir *made, std::string *why) {
    namespace fs = std::filesystem;
    // The name qpk looks for beside itself.
    const std::string browser = "dezazozo";
    std::string tmpl = "/tmp/" + prefix + "XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        *why = "no program directory " + tmpl;
        return false;
    }
    made->dir = tmpl;
    made->log = made->dir + "/browser.log";
    // The program, the resource file and the libraries it finds beside
    // itself.
    std::error_code error;
    for (const fs::directory_entry &e : fs::directory_iterator(BuildDir(), error)) {
        std::string name = e.path().filename().string();
        if (name == browser)
            continue;
        fs::create_symlink(e.path(), made->dir + "/" + name, error);
        if (error) {
            *why = "cannot link " + e.path().string() + ": " + error.message();
            return false;
        }
    }
    if (error) {
        *why = "cannot list " + BuildDir() + ": " + error.message();
        return false;
    }
    // Non-blocking reads of its descriptor (the pipe's read end is so).
    std::string script = made->dir + "/" + browser;
    std::ofstream out(script);
    out << "#!/bin/sh\n"
        << "echo \"argv $*\" >> " << made->log << "\n"
        << "fd=$(expr \"${1#-ifd=}\" + 0)\n"
        << "while kill -0 $PPID 2>/dev/null; do\n"
        << "  cat <&$fd >> " << made->log << " 2>/dev/null\n"
        << "  sleep 0.01\n"
        << "done\n";
    out.close();
    if (!out || chmod(script.c_str(), 0755) != 0) {
        *why = "cannot write " + script;
        return false;
    }
    run.program = made->dir + "/qpk";
    return true;
}

}  // namespace gui_e2e
