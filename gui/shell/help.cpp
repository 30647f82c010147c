// Help through the external help browser. The pipe lives for the rest of
// the run; a browser the user closed is noticed at the next request and
// started again with that request on its command line.
#include "gui/shell/help.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "cmd/shell_hooks.h"
#include "gui/analysis/sgw.h"
#include "gui/shell/app.h"
#include "gui/shell/cell/alive.h"
#include "support/path.h"
#include "support/res.h"

namespace {

const char kBrowser[] = "dezazozo";

struct TopicRow {
    int id, topic;
};
// The GUI ids whose topics the help file has.
const TopicRow kTopics[] = {
    {9901, 0}, {513, 1}, {101, 3}, {148, 11}, {900, 36}, {901, 37}, {503, 38},
    {1001, 62}, {1002, 63}, {1003, 64}, {1004, 65}, {509, 104}, {505, 106},
    {300, 291}, {301, 292}, {302, 293}, {303, 294}, {304, 295}, {305, 296}, {306, 297},
    {307, 298}, {308, 299}, {309, 300}, {310, 301}, {312, 302}, {176, 303},
};

int vReadFd = -1, vWriteFd = -1;
pid_t vBrowser = -1;

bool AddFlags(int fd, int getCmd, int setCmd, int flags) {
    int old = fcntl(fd, getCmd);
    return old != -1 && fcntl(fd, setCmd, old | flags) != -1;
}

// Both ends close on exec (the browser gets its end back in the child); the
// writer never blocks on a browser that stopped reading.
bool OpenChannel() {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    if (!AddFlags(fds[0], F_GETFL, F_SETFL, O_NONBLOCK) || !AddFlags(fds[1], F_GETFL, F_SETFL, O_NONBLOCK) ||
        !AddFlags(fds[0], F_GETFD, F_SETFD, FD_CLOEXEC) || !AddFlags(fds[1], F_GETFD, F_SETFD, FD_CLOEXEC)) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    vReadFd = fds[0];
    vWriteFd = fds[1];
    return true;
}

// Only the browser's own pid is collected: a pid of -1 from waitpid means
// it is gone too.
bool BrowserRuns() {
    if (vBrowser <= 0)
        return false;
    int status = 0;
    pid_t r = waitpid(vBrowser, &status, WNOHANG);
    if (r == 0)
        return true;
    vBrowser = -1;
    return false;
}

// 1 written, 0 short or failed, -1 the browser has gone (EPIPE). SIGPIPE is
// held back for the write: its default would end the debugger.
int Send(const std::string &line) {
    sigset_t pipeSet, old;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
    ssize_t n = write(vWriteFd, line.data(), line.size());
    int err = errno;
    if (n < 0 && err == EPIPE && !sigismember(&old, SIGPIPE)) {
        timespec zero{0, 0};
        sigtimedwait(&pipeSet, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (n < 0 && err == EPIPE)
        return -1;
    return n == (ssize_t)line.size() ? 1 : 0;
}

void Start(const std::string &file, const char *topic) {
    char *path = relpath(glob_argv ? glob_argv[0] : nullptr, nullptr, kBrowser);
    if (!path || access(path, R_OK | X_OK) != 0) {
        std::free(path);
        shell_hooks.notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Help browser \"%s\" not found", kBrowser);
        return;
    }
    char ifd[32];
    std::snprintf(ifd, sizeof ifd, "-ifd=%.4u", (unsigned)vReadFd);
    pid_t pid = fork();
    if (pid == 0) {
        int flags = fcntl(vReadFd, F_GETFD);
        if (flags != -1)
            fcntl(vReadFd, F_SETFD, flags & ~FD_CLOEXEC);
        execl(path, kBrowser, ifd, file.c_str(), topic, (char *)nullptr);
        _exit(1);
    }
    std::free(path);
    if (pid > 0)
        vBrowser = pid;
}

bool Contains(const char *title, const char *part) { return std::strstr(title, part) != nullptr; }

}  // namespace

int txlt_gui2topic(int id) {
    for (const TopicRow &row : kTopics)
        if (row.id == id)
            return row.topic;
    return HELP_TOPIC_DEFAULT;
}

std::string help_file_path(void) {
    const char *etc = GetRes("qpkstartup_etc_dir");
    std::string path = etc ? etc : "";
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + "mfkhelp.hlp";
}

int help_browser_pid(void) { return (int)vBrowser; }
int help_pipe_write_fd(void) { return vWriteFd; }

int qpk_help(int id) {
    std::string file = help_file_path();
    if (vWriteFd < 0 && !OpenChannel()) {
        xvt_dm_post_error("Failed to init help browser comms");
        return id;
    }
    char topic[16];
    std::snprintf(topic, sizeof topic, "%d", txlt_gui2topic(id));
    if (BrowserRuns()) {
        // A ";" or a line end in the file name would make another request
        // of it.
        if (file.find_first_of(";\n\r") != std::string::npos) {
            xvt_dm_post_error("Failed to send message to help browser");
            return id;
        }
        int sent = Send(file + ";" + topic + "\n");
        if (sent > 0)
            return id;
        if (sent == 0) {
            xvt_dm_post_error("Failed to send message to help browser");
            return id;
        }
        vBrowser = -1;
    }
    Start(file, topic);
    return id;
}

int help_gui_id_of_title(const char *title) {
    struct Rule {
        const char *part;
        int id;
    } rules[] = {{"Command", 513}, {"Source", 503}, {"Disassembly", 503}, {"Trace", 509}, {"Stack", 510},
                 {"Register", 511}, {"All Local Variables", 512}, {"Data", 512}, {"Terminal", 526}};
    for (const Rule &r : rules)
        if (Contains(title, r.part))
            return r.id;
    if (sgw_search_win_by_name(title))
        return 529;
    return 513;
}

long xvt_help(long x) {
    WINDOW win = xvt_scr_get_focus_topwin();
    if (!win) {
        qpk_help(513);
        return x;
    }
    if (is_cell_window(win)) {
        cells_do_help_event(win);
        return x;
    }
    char title[128] = "";
    xvt_vobj_get_title(win, title, sizeof title);
    qpk_help(help_gui_id_of_title(title));
    return x;
}
