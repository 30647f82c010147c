// Fuzz target of the command language: each line of the input goes through
// HandleCmdInputWoLockingGdi, the whole road of a typed line (comments,
// expansion, recording, admission, count prefixes, bare expressions and the
// argument readers of the built commands), against a small program's symbol
// tables in the simulator's memory. Whatever the text, the interpreter must
// not crash, overrun, leak or hang, and must return to its caller.
//
// The run is kept harmless:
// - The quit command would end the process after the staged shutdown, which
//   no later input could run without: here it unwinds as a user error does
//   (the target's own body, linked first, stands in for the core's), so any
//   text, a macro's expansion included, may name it.
// - The pause before each command ("Yp") sleeps through sleep(), which is
//   a no-op here: a pause of hours costs nothing.
// - The lines run in a scratch directory of their own, so a command that
//   writes (or plays back) a file by a relative name stays there. An input
//   that could name a file by a path ("/") and also reach a file command
//   ("<", ">", "save") is not run; inside a macro's body (only an input
//   that says "set" can define one) escapes can make any character, so
//   there a backslash or caret counts as every character.
// - The macros, the written files, the call log, the playback file and the
//   pause start afresh with each input, so that an input reproduces alone.
// - The shell escape runs nothing: its command-line service is stubbed
//   here, and SHELL names no program, so no interactive shell can start
//   (and wait on the fuzzer's input).
// - A run never outlasts its input: the program here has no code, so "C" or
//   "R" would run the target until a Ctrl-C. While an input runs, a timer
//   presses Ctrl-C every 50 ms on this thread (the debugger's own handler,
//   as at a terminal), so a run or a count of steps ends as the user would
//   end it.
// Later command families add their stubs here as they come.
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cpu/cpu.h"
#include "exec/process.h"
#include "expr/macro.h"
#include "fuzz_scratch.h"
#include "value/se.h"
#include "gui/shell/notify.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "support/error.h"
#include "cmd/playback.h"
#include "support/files.h"
#include "support/output.h"
#include "support/res.h"
#include "cmd/os.h"
#include "support/sys.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "tests/testing/symbuild.h"

// The quit command: unwinds, leaving the session as it was.
void CmdQuit(CmdArgs *) { UError("quit is not run by the fuzz target"); }

extern "C" unsigned int sleep(unsigned int) { return 0; }

// The shell escape's command line: never run (this body is linked ahead of
// the core's).
int SysCmd(const char *) { return 0; }

// Questions ("D" asks before it deletes every breakpoint) take their
// default answer: on a terminal they would wait for the fuzzer's user.
int notify(int, int, int defaultButton, const char *, ...) {
    return defaultButton == NOTIFY_BTN_YES ? NOTIFY_ANS_YES
           : defaultButton == NOTIFY_BTN_NO ? NOTIFY_ANS_NO
                                            : NOTIFY_ANS_OK;
}

namespace {

const char *quiet(const char *text, void *) { return text; }

// The scratch directory the lines run in, and the fuzzer's own directory,
// which its corpus and artifact paths are relative to.
char vsbScratch[] = "/tmp/qpk_fuzz_cmd_XXXXXX";

struct InScratchDir {
    int home = open(".", O_RDONLY | O_DIRECTORY);
    InScratchDir() {
        if (home < 0 || chdir(vsbScratch) != 0)
            abort();
    }
    ~InScratchDir() {
        if (fchdir(home) != 0)
            abort();
        close(home);
    }
};

ADRT P(uint32_t off) { return AdrtFMemSpaceOffset(1, off); }
ADRT X(uint32_t off) { return AdrtFMemSpaceOffset(2, off); }

// The Ctrl-C timer, aimed at the thread that runs the lines.
timer_t vtimerCtrlC;

void arm_ctrl_c(long ms) {
    struct itimerspec its {};
    its.it_value.tv_nsec = ms * 1000000L;
    its.it_interval = its.it_value;
    if (timer_settime(vtimerCtrlC, 0, &its, nullptr) != 0)
        abort();
}

bool set_up() {
    set_signal(SIGINT, Fixer);
    struct sigevent sev {};
    sev.sigev_notify = SIGEV_THREAD_ID;
    sev.sigev_signo = SIGINT;
    sev._sigev_un._tid = gettid();
    if (timer_create(CLOCK_MONOTONIC, &sev, &vtimerCtrlC) != 0)
        abort();
    print_hook = print_cmdwindow_hook = print_uerror_hook = quiet;
    InitUDF();
    if (!fuzz_scratch_dir(vsbScratch))
        abort();
    setenv("SHELL", "/nonexistent/qpk-fuzz-no-shell", 1);
    load_target_dependent_stuff(TDP56K_MODULE);
    InitSe();
    InitProcessTable(1);
    v = vrgPr[0];
    SetRes("qpkstartup_etc_dir", QPK_FUZZ_BUILD_DIR);
    SetRes("cpu_type", "DSP56301");
    InitCpuReg();
    if (_digdi_dllopen(SIM_LIBRARY) != 0 ||
        gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr) != DI_OK)
        abort();
    mem_invalidate_cache();

    // A module with lines, a function, globals of several types and a struct.
    static SymBuild b;
    int m = b.module("m.c", P(0x100), P(0x400));
    int tag = b.struct_tag("pt", 2, {{"x", 0}, {"y", 1}});
    int pt = b.static_var("g_pt", X(0x40), btStruct);
    b.locals[(size_t)pt].tag = tag;
    b.function("f", P(0x100), P(0x200));
    for (int line = 10; line < 30; line++)
        b.line(line, (uint32_t)(line - 10) * 2);
    b.param("a", 2);
    b.end_function();
    b.end_module();
    b.global("g_i", X(0x30));
    b.global("g_c", X(0x31), btChar);
    b.global("g_d", X(0x32), btDouble);
    b.build(v);
    v->pfdCur = b.mod(m);
    v->sbCurSrc = v->pfdCur->sbFile;
    v->iline = 12;
    return true;
}

// 1 when the input could form the character c on a command line.
struct Chars {
    bool has[256] = {};
    bool anything = false;  // a macro body's escapes can make any character
    Chars(const uint8_t *data, size_t size) {
        for (size_t i = 0; i < size; i++)
            has[data[i]] = true;
        std::string text((const char *)data, size);
        anything = text.find("set") != std::string::npos && (has[(unsigned char)'\\'] || has[(unsigned char)'^']);
    }
    bool may(char c) const { return anything || has[(unsigned char)c]; }
};

// 1 when the input might open a file outside the scratch directory.
bool may_leave_scratch(const uint8_t *data, size_t size) {
    Chars c(data, size);
    bool fileCommand = c.may('<') || c.may('>') ||
                       (c.may('s') && c.may('a') && c.may('v') && c.may('e'));
    return c.may('/') && fileCommand;
}

void start_afresh(void) {
    vcmdDef = 0;
    vcSecPause = 0;
    DeleteAllUDF();
    SetOutput(nullptr, 0);
    SetRecord(nullptr, 0);
    SetLog(nullptr, 0);
    gdi_stop_logging();
    if (vfpPlayback)
        fclose(vfpPlayback);
    vfpPlayback = nullptr;
    vcStepPlayback = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = set_up();
    (void)ready;
    if (may_leave_scratch(data, size))
        return 0;
    InScratchDir scratch;
    start_afresh();
    arm_ctrl_c(50);
    std::string line;
    for (size_t i = 0; i <= size; i++) {
        if (i == size || data[i] == '\n' || data[i] == '\0') {
            HandleCmdInputWoLockingGdi(line.c_str());
            line.clear();
            if (venv)
                abort();  // every recovery point was taken down again
            continue;
        }
        line += (char)data[i];
    }
    arm_ctrl_c(0);
    // A press that came after the last line is not the next input's.
    ServiceInterruptRequest();
    reset_halt_request(0);
    return 0;
}
