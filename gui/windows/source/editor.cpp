// "Edit Source": the current source file opened at the current line in an
// external editor, a child process the debugger does not wait for. The
// editor's command line comes from a template ("editor", then the built-in
// one); the SIGCHLD handler reaps the editors, and only them, so that the
// other children (the help browser, a shell escape) keep their statuses for
// their own owners.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "gui/shell/notify.h"
#include "gui/windows/source/srcwin.h"
#include "record/process.h"
#include "support/files.h"
#include "support/path.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "symbols/symsrc.h"

namespace {

const char *const kBuiltinTemplate = "rudedez %d %s";

enum { kMaxEditors = 64 };
volatile sig_atomic_t editorCount = 0;
volatile pid_t editorPids[kMaxEditors];

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

void Remember(pid_t pid) {
    for (int k = 0; k < kMaxEditors; k++)
        if (editorPids[k] == 0) {
            editorPids[k] = pid;
            editorCount = editorCount + 1;
            return;
        }
}

void InstallReaper() {
    struct sigaction sa {};
    sa.sa_handler = ReapChildren;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &sa, nullptr);
}

}  // namespace

void ExpandEditorTemplate(std::string *out, std::vector<std::string> *words, const char *tmpl, const char *path,
                          long line) {
    if (!out)
        return;
    std::string cur;
    bool joined = false;  // the expansion already holds a word
    auto add = [&](const std::string &s) {
        cur += s;
    };
    auto endWord = [&]() {
        if (cur.empty())
            return;
        if (joined)
            *out += ' ';
        *out += cur;
        joined = true;
        if (words)
            words->push_back(cur);
        cur.clear();
    };
    if (!words)
        joined = !out->empty();
    size_t ended = 0;
    for (const char *p = tmpl ? tmpl : ""; *p; p++) {
        char c = *p;
        if (words && c == '\\') {
            if (!p[1])
                break;  // an escape without its character is dropped
            add(std::string(1, *++p));
            continue;
        }
        if (IsBlank(c) && (!words || ended + 1 < EDITOR_MAX_WORDS || cur.empty())) {
            if (!cur.empty()) {
                endWord();
                ended++;
            }
            continue;
        }
        if (c == '%') {
            char k = p[1];
            if (!k)
                break;  // a lone "%" at the end adds nothing
            p++;
            if (k == 'd' || k == 'D')
                add(std::to_string(line));
            else if (k == 's' || k == 'S')
                add(path ? path : "");
            else
                add(std::string(1, k));
            continue;
        }
        add(std::string(1, c));
    }
    // The last word keeps its inner white space but not a trailing run.
    while (!cur.empty() && IsBlank(cur.back()))
        cur.pop_back();
    endWord();
}

void ReapChildren(int) {
    int saved = errno;
    for (int k = 0; k < kMaxEditors; k++) {
        pid_t pid = editorPids[k];
        if (pid <= 0)
            continue;
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD)) {
            editorPids[k] = 0;
            editorCount = editorCount - 1;
        }
    }
    errno = saved;
}

int EditorChildCount(void) { return static_cast<int>(editorCount); }

int ExecEditSourceOk(void) {
    return src_services.cur_source() && src_services.cur_line() != -1 ? 1 : 0;
}

int ExecEditSource(void) {
    const char *name = src_services.cur_source();
    if (!name) {
        notify(2, 0, 0, "Cannot edit source file: No source file open.");
        return 0;
    }
    SymModule *module = src_services.cur_module();
    if (!module && v)
        module = sym_search_module_by_name(v, name);
    std::string path = name;
    if (module) {
        const char *file = sym_module_name(module);
        const char *dir = sym_module_compilation_dir(module);
        if (dir && *dir) {
            char *joined = catpath(dir, file ? file : "");
            path = joined ? joined : (file ? file : "");
            free(joined);
        } else {
            path = file ? file : "";
        }
    }
    char buf[1024];
    snprintf(buf, sizeof buf, "%s", path.c_str());
    FILE *fp = FpFSb(buf, sizeof buf, "r");
    size_t n = strlen(buf);
    if (!fp && n >= 2 && n < sizeof buf && strcmp(buf + n - 2, "ol") == 0) {
        char alt[1024];
        snprintf(alt, sizeof alt, "%.*sc", static_cast<int>(n - 2), buf);
        if ((fp = FpFSb(alt, sizeof alt, "r")) != nullptr)
            snprintf(buf, sizeof buf, "%s", alt);
        else
            snprintf(buf, sizeof buf, "%.*sc", static_cast<int>(n - 2), path.c_str());
    }
    if (fp)
        fclose(fp);
    char *abs = AbsPathName(buf);
    std::string absPath = abs ? abs : buf;
    free(abs);
    long line = src_services.cur_line();

    // Every command line is made before the fork: the child only executes.
    std::vector<std::vector<std::string>> commands;
    const char *user = GetRes("editor");
    for (const char *tmpl : {user && *user ? user : nullptr, kBuiltinTemplate}) {
        if (!tmpl)
            continue;
        std::string text;
        std::vector<std::string> words;
        ExpandEditorTemplate(&text, &words, tmpl, absPath.c_str(), line);
        if (!words.empty())
            commands.push_back(words);
    }
    std::vector<std::vector<char *>> argvs;
    for (std::vector<std::string> &words : commands) {
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        argvs.push_back(argv);
    }
    InstallReaper();
    // SIGCHLD waits until the child is known to the reaper.
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGCHLD);
    sigprocmask(SIG_BLOCK, &block, &old);
    pid_t pid = fork();
    if (pid == 0) {
        sigprocmask(SIG_SETMASK, &old, nullptr);
        for (std::vector<char *> &argv : argvs)
            execvp(argv[0], argv.data());
        _exit(1);
    }
    int err = errno;
    if (pid > 0)
        Remember(pid);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (pid < 0)
        notify(2, 0, 0, "Cannot start the editor: %s", strerror(err));
    return 0;
}
