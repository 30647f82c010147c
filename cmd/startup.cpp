// Core start-up: from a fresh process to a configured core before the
// instrument is connected. InitEnv and InitResources run from the program
// entry after the option files were expanded; InitQpkHostExecEnvironment runs
// once the task window exists. Errors while the settings are read or the
// host start-up runs end the program as an incomplete initialisation.
#include "cmd/startup.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/defaults.h"
#include "cmd/display/display.h"
#include "cmd/display/dspkit.h"
#include "cmd/switch.h"
#include "cpu/cpu.h"
#include "exec/process.h"
#include "expr/parser.h"
#include "expr/token.h"
#include "instrument/gdi.h"
#include "support/avl.h"
#include "support/error.h"
#include "cmd/playback.h"
#include "support/files.h"
#include "support/output.h"
#include "support/path.h"
#include "support/res.h"
#include "support/resfile.h"
#include "cmd/os.h"
#include "support/sys.h"
#include "cpu/glue.h"
#include "target/target.h"

const char *main_argv0 = nullptr;
long vbrktrap = -1;
const char *vsbInit = "main";

static const char kSystemLibraries[] = "/lib:/usr/lib:/usr/dt/lib:/usr/openwin/lib:/usr/local/lib";

// --- Start-up output --------------------------------------------------------------

void StartupPrintf(const char *fmt, ...) {
    if (!fmt)
        return;
    va_list ap;
    va_start(ap, fmt);
    if (vfWindows || print_hook) {
        vXprintf(fmt, ap);
    } else {
        vfprintf(stderr, fmt, ap);
        fflush(stderr);
    }
    va_end(ap);
}

namespace {

const char *to_stderr(const char *text, void *) {
    fputs(text, stderr);
    fflush(stderr);
    return text;
}

// While the display layer is not up, command output (a user error's reason
// included) goes to standard error instead of being dropped; the previous
// hook comes back on every way out.
struct StartupOutput {
    PrintHookFn savedFn;
    void *savedData;
    bool active;
    StartupOutput() : savedFn(print_hook), savedData(print_hook_data), active(!vfWindows && !print_hook) {
        if (active) {
            print_hook = to_stderr;
            print_hook_data = nullptr;
        }
    }
    ~StartupOutput() {
        if (active) {
            print_hook = savedFn;
            print_hook_data = savedData;
        }
    }
    StartupOutput(const StartupOutput &) = delete;
    StartupOutput &operator=(const StartupOutput &) = delete;
};

void avl_exit(int code, int) { CleanExit(code); }

} // namespace

// --- Environment ----------------------------------------------------------------------

int InitEnv(int argc, char **argv) {
    if (!main_argv0 && argc > 0 && argv)
        main_argv0 = argv[0];
    StartupOutput out;
    const char *mfk = nullptr;
    EmApplName(&mfk, nullptr, nullptr, nullptr);

    // A program found neither directly nor along "PATH" leaves the
    // directory empty: later lookups are relative to the working directory.
    const char *dir = relpath(main_argv0, mfk, nullptr);
    if (dir && *dir) {
        char *abs = abspath(dir);
        if (abs) {
            relpath(abs, nullptr, nullptr);
            free(abs);
        }
    }

    avl_set_exit_call_back(avl_exit, 0);

    if (!getenv("UIDPATH")) {
        std::string uid = std::string(relpath(nullptr, nullptr, nullptr) ?: "") + "%U";
        setenv("UIDPATH", uid.c_str(), 1);
    }
    // An empty old value would put the working directory first in the
    // search of every child process.
    const char *old = getenv("LD_LIBRARY_PATH");
    std::string lib = old && *old ? std::string(old) + ":" + kSystemLibraries : kSystemLibraries;
    setenv("LD_LIBRARY_PATH", lib.c_str(), 1);

    const char *wd = cmdstr(SW_DIRECTORY, 1, argc, argv);
    if (wd && *wd)
        SetDirectory(wd);
    return argc;
}

// --- Settings ------------------------------------------------------------------------

void ApplyArgumentOverrides(int argc, char **argv) {
    for (int i = 1; i < argc && argv; i++) {
        const char *arg = argv[i];
        if (!arg || strlen(arg) <= 2 || strncmp(arg, "--", 2) != 0)
            continue;
        const char *eq = strchr(arg + 2, '=');
        std::string name = "#";
        if (eq) {
            name.append(arg + 2, eq - (arg + 2));
            SetRes(name.c_str(), eq + 1);
        } else {
            name += arg + 2;
            SetBoolRes(name.c_str(), 1);
        }
    }
}

void InitResources(int argc, char **argv, const char *) {
    StartupOutput out;
    try {
        RecoveryPoint venvFixer;
        vfRecord = 0;
        InitRes();
        // The store reads "qpk.ini" of the start-up directory.
        ReadRes(1);
        ApplyArgumentOverrides(argc, argv);
    } catch (const QpkUnwind &) {
        Death("Incomplete initialization");
    }
}

const char *GetCurrentLocatorDescriptionFilename(void) {
    return GetRes("qpkstartup_description_file");
}

// --- Task-window title -------------------------------------------------------------

static void set_task_title(const char *title) { dspkit_set_task_title(title); }

int RedisplayTaskwinTitle(int any) {
    const char *name2 = nullptr;
    EmApplName(nullptr, nullptr, &name2, nullptr);
    set_task_title(name2 ? name2 : "");
    return any;
}

PRR *displayCurrentApplicationNameInTaskWinTitle(PRR *rec) {
    const char *name2 = nullptr;
    EmApplName(nullptr, nullptr, &name2, nullptr);
    std::string title = name2 ? name2 : "";
    if (rec && application_is_loaded(rec) && rec->sbProgram && *rec->sbProgram) {
        title += " - ";
        title += rec->sbProgram;
    }
    set_task_title(title.c_str());
    return rec;
}

// --- Host start-up -------------------------------------------------------------------

namespace {

struct AutostartLog {
    const char *autostart;
    const char *file;
    const char *flushing;
    void (*start)(const char *file, int flushing);
};

void start_record(const char *file, int flush) { SetRecord(file, (int16_t)flush); }
void start_output(const char *file, int flush) { SetOutput(file, (int16_t)flush); }
void start_log(const char *file, int flush) { SetLog(file, (int16_t)flush); }
void start_call_log(const char *file, int flush) {
    gdi_start_logging(file);
    gdi_logging_set_direct_flushing(flush);
}

const AutostartLog kAutostartLogs[] = {
    {"record_autostart", "record_file", "record_force_flushing", start_record},
    {"cmdio_log_autostart", "cmdio_log_file", "cmdio_log_force_flushing", start_output},
    {"rawio_log_autostart", "rawio_log_file", "rawio_log_force_flushing", start_log},
    {"GDI_log_autostart", "GDI_log_file", "GDI_log_force_flushing", start_call_log}};

} // namespace

void StartAutostartLogs(void) {
    for (const AutostartLog &log : kAutostartLogs) {
        if (!GetBoolRes(log.autostart))
            continue;
        std::string file = GetRes(log.file);
        if (file.empty())
            continue;
        log.start(file.c_str(), GetBoolRes(log.flushing));
    }
}

int InitQpkHostExecEnvironment(int argc, char **argv) {
    StartupOutput out;
    vbrktrap = -1;
    try {
        RecoveryPoint venvFixer;
        MapSwitchesToSettings(argc, argv);
        DefaultStartupSettings();
        ApplyDisplaySettings();
        reload_target_dependent_stuff(nullptr);
        RedisplayTaskwinTitle(0);
        StartAutostartLogs();
    } catch (const QpkUnwind &) {
        Death("Incomplete initialization");
    }
    switch (id_product[0]) {
    case 'f':
        vlc = 3;
        vsbInit = "main";
        break;
    case 'p':
        vlc = 2;
        vsbInit = "program";
        break;
    default:
        vlc = 1;
        vsbInit = "main";
        break;
    }
    vlcDefault = vlc;
    vcNest = 0;
    return argc;
}
