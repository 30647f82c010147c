// The fixture of ios_testing.h, the recorded command input, and terminal
// windows kept as texts.
#include "ios_testing.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cmd/display/display.h"
#include "exec/fss.h"
#include "gui/datawin/datawin.h"
#include "support/res.h"
#include "support/sys.h"
#include "tests/exec/test_bp.h"

namespace iostest {
// Serves the stream code's calls for commands, terminal windows and repeated file-system requests
// from records in memory. A test types with terminal_feed; the window's event handler gives those
// bytes to the reading stream and collects what streams write, which terminal_output then shows.
// The records are shared by the whole program, so the fixture's SetUp and TearDown clear them
// between tests.
std::vector<std::string> commands;
bool refuseWindows;
// Neither SetUp nor TearDown resets this count, so a test that checks it sets it to zero first.
int doFssCalls;
} // namespace iostest

// The interrupted file-system request served again: the target stays.
void DoFss(int *cont) {
    iostest::doFssCalls++;
    *cont = 0;
}

int16_t HandleCmdInput(const char *text) {
    iostest::commands.push_back(text ? text : "");
    return 1;
}

namespace {

struct Terminal {
    WINDOW win = nullptr;
    std::string keyboard, shown;
};
std::map<std::string, Terminal> terminals;
std::string notices;
int fresh;

long handler(WINDOW win, EVENT *ev) {
    if (ev->type != E_USER) return 0;
    for (auto &[name, t] : terminals) {
        if (t.win != win) continue;
        auto *req = static_cast<ios_terminal_request_t *>(ev->v.user.ptr);
        if (ev->v.user.id == IOS_TERMINAL_MAPPING) {
            notices += name + "\n";
        } else if (ev->v.user.id == IOS_TERMINAL_INPUT) {
            // With "abcde" typed and a count of 3, the request gets "abc" and "de" waits for the
            // next read; an empty keyboard gives a count of 0.
            size_t n = std::min(t.keyboard.size(), static_cast<size_t>(req->count));
            memcpy(req->buffer, t.keyboard.data(), n);
            t.keyboard.erase(0, n);
            req->count = static_cast<int>(n);
        } else if (ev->v.user.id == IOS_TERMINAL_OUTPUT) {
            t.shown.append(reinterpret_cast<char *>(req->buffer), static_cast<size_t>(req->count));
        }
        // The pointer leads into the map's key, which stays in place until terminal_close_all
        // clears the map. A request may come without data, hence the null test.
        if (req && !req->terminal) req->terminal = name.c_str();
        return 0;
    }
    return 0;
}

} // namespace

void openTerminalWindow(const char *name, WINDOW *win, int *error) {
    *win = nullptr;
    *error = 1;
    if (iostest::refuseWindows) return;
    // A known name gets its existing window and texts back; a null name makes a new one, "Terminal
    // 1" first.
    std::string key = name ? name : "Terminal " + std::to_string(++fresh);
    Terminal &t = terminals[key];
    if (!t.win) t.win = xvt_win_create(0, key.c_str(), nullptr, handler, 0);
    *win = t.win;
    *error = t.win ? 0 : 1;
}

WINDOW terminal_find_window(const char *name) {
    auto it = name ? terminals.find(name) : terminals.end();
    return it == terminals.end() ? nullptr : it->second.win;
}

long vio_get_kbd_buffer_size(WINDOW win) {
    for (auto &t : terminals)
        if (t.second.win == win) return static_cast<long>(t.second.keyboard.size());
    // Tells an unknown window from a known one with nothing typed, which gives 0.
    return -1;
}

void terminal_feed(const char *name, const char *bytes, int count) {
    WINDOW win;
    int error;
    openTerminalWindow(name, &win, &error);
    if (!error) terminals[name].keyboard.append(bytes, static_cast<size_t>(count));
}

// The pointer is good until more output is appended or the terminals are closed.
const char *terminal_output(const char *name) {
    auto it = terminals.find(name);
    return it == terminals.end() ? "" : it->second.shown.c_str();
}

const char *terminal_notices(void) {
    return notices.c_str();
}

void terminal_close_all(void) {
    for (auto &t : terminals)
        xvt_win_destroy(t.second.win);
    terminals.clear();
    notices.clear();
    // The next test's first unnamed window is "Terminal 1" again.
    fresh = 0;
}

void IosTest::SetUp() {
    char *cwd = getcwd(nullptr, 0);
    ASSERT_NE(cwd, nullptr);
    old = cwd;
    free(cwd);
    char tmpl[] = "/tmp/qpk_ios_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    vfWindows = 1;
    bptest::window.clear();
    iostest::commands.clear();
    iostest::refuseWindows = false;
    SetRes("load_application_file", "C:app.abs");
    ios_init_admin(nullptr);
}

void IosTest::TearDown() {
    iostest::refuseWindows = false;
    // Streams go first, while the windows and settings they refer to still exist.
    ios_free_all();
    terminal_close_all();
    DeleteAllRes();
    reset_halt_request(0);
    vfWindows = 0;
    EXPECT_EQ(chdir(old.c_str()), 0);
    std::filesystem::remove_all(dir);
}

void IosTest::Put(const std::string &name, const std::string &text) {
    std::ofstream(name, std::ios::binary) << text;
}

std::string IosTest::Slurp(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string IosTest::Messages() {
    std::string text = bptest::window;
    bptest::window.clear();
    return text;
}

IosTest::Got IosTest::Read(int n, int kind, int want) {
    // At least one byte, so that a request for 0 bytes still passes a real buffer.
    std::string buf(static_cast<size_t>(want > 0 ? want : 1), '\0');
    Got g{};
    g.count = want;
    g.result = ios_read(n, kind, &g.count, buf.data(), &g.error);
    // The result, not the count, says how many bytes are kept; a failure or end of file leaves
    // them empty.
    if (g.result > 0) g.bytes = buf.substr(0, static_cast<size_t>(g.result));
    return g;
}

IosTest::Got IosTest::Write(int n, int kind, const std::string &bytes) {
    Got g{};
    g.count = static_cast<int>(bytes.size());
    g.result = ios_write(n, kind, &g.count, bytes.data(), &g.error);
    return g;
}
