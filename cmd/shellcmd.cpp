// The shell escape: a command line handed to the host shell as the user
// typed it, or an interactive shell. Whatever the child does to the terminal
// or to its own signals, the debugger gets its terminal and its signal
// dispositions back. Also the edit-source command, which hands the view
// position to the external editor.
#include "cmd/shellcmd.h"

#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/display/display.h"
#include "cmd/shell_hooks.h"
#include "cmd/switch.h"
#include "exec/process.h"
#include "support/output.h"
#include "cmd/os.h"
#include "support/sys.h"

extern char **environ;

namespace {

const int16_t CCH_SHELL_CMD = 1024;

// The command CallShell ran last.
std::string vsbShellCmd;

// The terminal on standard input as it was before the child ran: its modes
// and, when the debugger owned it, its foreground process group. An
// interactive shell may leave either changed (killed in raw mode, or gone
// without handing the terminal back).
struct TerminalKeeper {
    bool fModes = false;
    struct termios modes {};
    pid_t pgrp = -1;

    TerminalKeeper() {
        if (!isatty(STDIN_FILENO))
            return;
        fModes = tcgetattr(STDIN_FILENO, &modes) == 0;
        pid_t fg = tcgetpgrp(STDIN_FILENO);
        if (fg > 0 && fg == getpgrp())
            pgrp = fg;
    }

    ~TerminalKeeper() {
        if (!fModes && pgrp < 0)
            return;
        // Taking the terminal back from the background would stop us.
        struct sigaction ignore {}, saved {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGTTOU, &ignore, &saved);
        if (pgrp > 0 && tcgetpgrp(STDIN_FILENO) != pgrp)
            tcsetpgrp(STDIN_FILENO, pgrp);
        if (fModes)
            tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
        sigaction(SIGTTOU, &saved, nullptr);
    }
};

// While the child runs, Ctrl-C and quit belong to it, as with system; a
// stopped child is not waited for past its stop.
struct ParentSignals {
    struct sigaction savedInt {}, savedQuit {};
    sigset_t savedMask;

    ParentSignals() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &savedInt);
        sigaction(SIGQUIT, &ignore, &savedQuit);
        sigset_t chld;
        sigemptyset(&chld);
        sigaddset(&chld, SIGCHLD);
        sigprocmask(SIG_BLOCK, &chld, &savedMask);
    }

    ~ParentSignals() {
        sigaction(SIGINT, &savedInt, nullptr);
        sigaction(SIGQUIT, &savedQuit, nullptr);
        sigprocmask(SIG_SETMASK, &savedMask, nullptr);
    }
};

// Runs the program with the single argument "-i", found on PATH when the
// name has no slash; its status, or -1 when it could not be started.
int run_interactive(const char *shell) {
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0)
        return -1;
    // The child starts with the dispositions a shell expects, not the
    // debugger's ignored ones, and with nothing blocked.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    int status = -1;
    int rc;
    {
        ParentSignals parent;
        char *argv[] = {const_cast<char *>(shell), const_cast<char *>("-i"), nullptr};
        pid_t pid = -1;
        rc = posix_spawnp(&pid, shell, nullptr, &attr, argv, environ);
        if (rc == 0)
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
    }
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        Xprintf("Cannot start the shell \"%s\": %s\n", shell, SbFError(rc));
    return status;
}

}  // namespace

const char *CallShell(const char *text) {
    if (!text)
        text = "";
    // Our pending output comes before the child's.
    fflush(nullptr);
    {
        TerminalKeeper terminal;
        if (*text) {
            vsbShellCmd = text;
            SysCmd(text);
        } else {
            const char *shell = getenv("SHELL");
            if (!shell || !*shell)
                shell = "/bin/sh";
            vsbShellCmd = std::string(shell) + " -i";
            if (vfWindows)
                DspSuspend(0);
            run_interactive(shell);
            if (vfWindows)
                DspResume(1);
        }
    }
    if (!(v && (v->flags & PR_FLAG_QUIET))) {
        const char *debugger = vsbDebugName ? vsbDebugName : "qpk";
        if (application_is_loaded(v))
            Xprintf("\nBack in %s, debugging %s.\n", debugger, v->sbProgram);
        else
            Xprintf("\nBack in %s, no symbols loaded.\n", debugger);
    }
    return vsbShellCmd.c_str();
}

void CmdShell(CmdArgs *) {
    int16_t length = 0;
    const char *list = EatCmdList(&length);
    std::string text;
    if (list)
        text.assign(list, (size_t)(length < CCH_SHELL_CMD ? length : CCH_SHELL_CMD));
    vcmdDef = 0;
    CallShell(text.c_str());
}

void CmdEditSource(CmdArgs *) {
    window_hooks.ExecEditSource();
    vcmdDef = 0;
}
