// Loading a program's symbols and the load_application sequence.
//
// Owns the load count, the flag of LoadProgram's lines, the step mode
// remembered around a load and the symbol-search case setting. LoadSymbols
// is the only routine that gives a program file a process record; its two
// recovery points split the load (an error leaves no program) from the
// positioning (an error leaves the program loaded).
#include "cmd/load.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "cmd/cmd.h"
#include "cmd/defaults.h"
#include "cmd/display/display.h"
#include "cmd/shell_hooks.h"
#include "cmd/startup.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "expr/monitor.h"
#include "instrument/bgmode.h"
#include "instrument/session.h"
#include "rtos/kdi.h"
#include "support/error.h"
#include "support/output.h"
#include "support/path.h"
#include "support/res.h"
#include "support/sys.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "target/target.h"

int16_t vfCalledFromLoadProgram = 0;

namespace {

int vcLoad = 0;
int vstepRemembered = 0;
int vfStepForced = 0;

struct FreeText {
    void operator()(char *p) const { free(p); }
};
using HeapText = std::unique_ptr<char, FreeText>;

// A text that would end the command line it is put into.
bool ends_command(const char *text) {
    return text && strpbrk(text, ";{}\n\r") != nullptr;
}

// Runs one line of the sequence; false when it failed.
bool run_line(const std::string &line) { return HandleCmdInput(line.c_str()) != 0; }

// Back to the directory the load started from; a failure is only noted,
// since the load's own message follows.
void return_to(const char *dir) {
    if (!dir)
        return;
    try {
        RecoveryPoint rp;
        SetDirectory(dir);
    } catch (const QpkUnwind &) {
    }
}

// The record left by a load that failed: empty, shown, machine stepping.
[[noreturn]] void failed_load(const char *cwd) {
    return_to(cwd);
    try {
        RecoveryPoint rp;
        PrResetRecord(v);
        displayCurrentApplicationNameInTaskWinTitle(v);
        ksKernelSupportInit();
        ksKernelResetTaskContext();
        ReadState();
        SetPosition(v->adrPC);
        SetMark(v->iline);
        if (vfWindows) {
            DspClear(1);
            DspClear(2);
            ShowSrcWinPos();
            DspPostRun(0);
        }
    } catch (const QpkUnwind &) {
        // The load's failure is what the command reports.
    }
    ForceMachineStep();
    UError("Program not loaded");
}

// The position line of the no-source case.
void no_source_line(ADRT pc) {
    Xprintf("%s$pc = %s\n", "There is no available source line for the current address.\n",
            SbFAdr(pc));
}

// "L" runs as a command of its own: the caller's read position is kept.
void show_execution_position(void) {
    struct KeepReadPosition {
        const char *cmd = vsbCmd;
        ~KeepReadPosition() { vsbCmd = cmd; }
    } keep;
    FDoCommand("L");
}

void report_position(void) {
    ADRT pc = v->adrPC;
    if (sym_search_function_by_address(v, pc)) {
        show_execution_position();
        return;
    }
    if (pc == v->hdr.entrypoint) {
        Xprintf("At start address %s\n", SbFAdr(pc));
    } else if (vbrktrap != -1 && pc == (ADRT)vbrktrap) {
        FixPc(0);
        Xprintf("Previously stopped at a breakpoint\n");
        if (sym_search_function_by_address(v, v->adrPC)) {
            show_execution_position();
            return;
        }
        no_source_line(v->adrPC);
    } else {
        no_source_line(pc);
    }
    if (vfWindows)
        DspStatTxt(sbStatFIfdIpd(v->pfdCur, v->ppdCur));
}

}  // namespace

int LoadCount(void) { return vcLoad; }
void SetLoadCount(int count) { vcLoad = count; }

void SaveStepType(void) {
    if (!vfStepForced)
        vstepRemembered = StepType;
}

void RestoreStepType(void) {
    if (StepType != vstepRemembered) {
        Xprintf("Updating step mode to source step\n");
        StepType = vstepRemembered;
    }
    vfStepForced = 0;
}

void ForceMachineStep(void) {
    vfStepForced = 1;
    if (StepType == 1) {
        Xprintf("Updating step mode to machine step\n");
        StepType = 2;
    }
}

int RememberedStepType(void) { return vstepRemembered; }

void set_symbol_search_case_sensitivity(int flag) {
    SetBoolRes("#case_user_sym_search", flag);
    SetBoolVolatileTargetConfigRes("mfk.options.ignore_case", !flag);
}

void LoadProgram(void) {
    vfCalledFromLoadProgram = 1;
    std::string file = GetRes("load_application_file");
    std::string bias = GetRes("load_application_bias");
    // Each is put into a command line of its own: a separator, a brace or
    // a line end in it would run or drop commands nobody asked for.
    if (ends_command(file.c_str())) {
        DisplayNote("The application file name \"%s\" holds a command separator, brace or line "
                    "end: not loaded\n", file.c_str());
        return;
    }
    if (ends_command(bias.c_str())) {
        DisplayNote("The application bias \"%s\" holds a command separator, brace or line end: "
                    "not loaded\n", bias.c_str());
        return;
    }
    if (GetBoolRes("load_application_target_reset"))
        run_line("rst");
    std::string line;
    if (GetBoolRes("load_application_download") || GetBoolRes("#autostart_dn_once")) {
        SetBoolRes("#autostart_dn_once", 0);
        line = "load " + file;
    } else {
        line = "N " + file;
    }
    if (!run_line(line))
        return;
    if (!bias.empty())
        run_line("n " + bias);
    if (GetBoolRes("load_application_break_on_exit"))
        SetBreakOnExit(1);
    bool reset = GetBoolRes("load_application_program_reset");
    if (reset)
        run_line("prst");
    if (reset && GetBoolRes("load_application_goto_main") && v &&
        sym_search_function_by_name(v, "main"))
        run_line("s");
}

const char *LoadSymbols(const char *path) {
    std::string name = path && *path ? path : "";
    if (name.empty() && v && v->sbProgram)
        name = v->sbProgram;
    if (name.empty())
        UError("No name of symbol file specified\n");

    HeapText cwd(GetDirectory());
    std::string file, dir;
    {
        HeapText joined(catpath(cwd ? cwd.get() : "", name.c_str()));
        if (!joined)
            UError("Not enough memory");
        SetRes("load_application_file", joined.get());
        const char *slash = strrchr(joined.get(), '/');
        if (!slash)
            UError("Cannot create path to symbol file from %s", joined.get());
        file = slash + 1;
        dir = slash == joined.get() ? std::string("/") : std::string(joined.get(), (size_t)(slash - joined.get()));
    }
    SetDirectory(dir.c_str());

    try {
        RecoveryPoint rp;
        SaveStepType();
        PRR *prr = PrFInitPr(file.c_str(), PR_FORMAT_IEEE695);
        vpr = v = prr;
        ReloadBpAdmin(v);
        FreeCpuReg();
        InitCpuReg();
        GdiInitRegisterMap();
        RestoreStepType();
    } catch (const QpkUnwind &) {
        failed_load(cwd.get());
    }
    cwd.reset();
    GetTrapAddr(0);

    // From here on the program stays loaded whatever fails.
    try {
        RecoveryPoint rp;
        if (vfWindows) {
            DspClear(1);
            DspClear(2);
        }
        ksKernelSupportInit();
        ksKernelResetTaskContext();
        ReadState();
        v->adrShown = v->adrPC;
        report_position();
        if (vfWindows) {
            ShowSrcWinPos();
            DspPostRun(0);
        } else {
            DoMon();
        }
    } catch (const QpkUnwind &) {
    }
    displayCurrentApplicationNameInTaskWinTitle(v);
    return path;
}

void load_program_symbols(const char *path) {
    if (vcLoad == 1 && v) {
        bp_admin_withdraw_breakpoints(v->bpAdmin);
        v->pid = 0;
    }
    vfCalledFromLoadProgram = 0;
    LoadSymbols(path);
    if (ResHasValue("#case_user_sym_search"))
        vcaseMod = GetBoolRes("#case_user_sym_search") ? 0 : 32;
    if (bgmode_qpk_in_background_mode() && bp_admin_install_breakpoints(v->bpAdmin) != 0)
        DisplayNote("Could not reinstall all breakpoints");
    vcLoad = 1;
    SendKdiEvent(KDI_EVENT_LOADED);
    shell_hooks.dde_report_event("DidLoadSymbols", "\"%s\"", path ? path : "");
}
