// Target-control commands: "CB" and "wt" (background runs), "o" and
// TransCmd (transparency mode), "ec" and "eC" (CPUs of a multi-core
// instrument), "et" (kernel tasks), "di_state" (the instrument's state
// sets), "bena" and "bdis", "dio" and the refused "AddDDEMenuEntry".
//
// Owns the list of named state sets.
#include "cmd/targetcmd.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/dispatch.h"
#include "cmd/display/display.h"
#include "cmd/shell_hooks.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "exec/run.h"
#include "exec/sio.h"
#include "expr/monitor.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/token.h"
#include "instrument/bgmode.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "instrument/run.h"
#include "instrument/services.h"
#include "rtos/kdi.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"
#include "target/adr.h"
#include "cpu/glue.h"

namespace {

struct StateName {
    char *name;  // heap copy
    DiUInt32T handle;
};
std::vector<StateName> state_names;

const char *instrument_error(void) {
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    return text ? text : "";
}

// The execution address becomes the position, shown in the source window.
void show_execution_position(void) {
    ReadState();
    if (!v)
        return;
    SetPosition(v->adrPC);
    SetMark(v->iline);
    ShowSrcWinPos();
}

// The instrument offers named state sets: the same features byte that
// enables the state-set dialog's menu entry, so the dialog never issues
// lines the interpreter would ignore.
int has_state_sets(void) { return v && v->features.fInstrumentMenu != 0; }

int32_t set_option(bp_breakpoint_t *bp, void *text) {
    return bp_breakpoint_set_single_option(bp, static_cast<const char *>(text));
}

// Shared by "C" and "CB": the count of the breakpoint the target stands at,
// and a temporary breakpoint at an optional line of the current file.
void continue_arguments(CmdArgs *cmd) {
    vcmdDef = 0;
    if (cmd->fCount && v) {
        char text[32];
        snprintf(text, sizeof text, "count=%d", (int)(int16_t)(cmd->count & 0xFFFF));
        bp_admin_enumerate_matching_breakpoints(v->bpAdmin, "current_breakpoint", set_option, text);
    }
    SER line = *vseInit;
    int32_t n = LongFExpr(&line, tkEnd);
    if (SymTypeFSe(&line) != stNil && v) {
        ADRT a = sym_get_adrs_of_src_line_in_srcfile(v, v->pfdCur, v->sbCurSrc, n);
        bp_qpk_add_temporary_breakpoint_at_ADRT(v->bpAdmin, a);
    }
}

StateName *state_named(const char *name) {
    for (StateName &s : state_names)
        if (std::strcmp(s.name, name) == 0)
            return &s;
    return nullptr;
}

// The state-set number behind the name: an expression up to ";".
uint32_t state_number(SER *se) {
    SkipBlanks();
    if (*vsbCmd == ',')
        vsbCmd++;
    SkipBlanks();
    if (!*vsbCmd || *vsbCmd == ';')
        UError("Bad number");
    int32_t n = CountFExpr(se, ";");
    if (n < 0)
        UError("Bad number");
    return (uint32_t)n;
}

struct OptionAtView {
    const char *text;
    int32_t count;  // breakpoints found there
};

int32_t apply_option(bp_breakpoint_t *bp, void *data) {
    OptionAtView *o = static_cast<OptionAtView *>(data);
    o->count++;
    bp_breakpoint_set_single_option(bp, o->text);
    return 0;  // on to the next one
}

void set_breakpoint_option(int16_t fCount, int32_t number, const char *option) {
    if (!v)
        UError("No breakpoint present at cursor");
    if (fCount) {
        bp_breakpoint_t *bp = bp_admin_get_breakpoint_by_number(v->bpAdmin, (uint32_t)number);
        if (!bp)
            UError("Breakpoint %ld does not exist", (long)number);
        bp_breakpoint_set_single_option(bp, option);
        return;
    }
    OptionAtView o{option, 0};
    bp_admin_enumerate_breakpoints_at_address(v->bpAdmin, address_tFADRT(v->adrShown), apply_option, &o);
    if (o.count == 0)
        UError("No breakpoint present at cursor");
}

}  // namespace

// ---- background runs --------------------------------------------------------------------

void CmdBackground(CmdArgs *cmd) {
    if (!EmBackgrModeAvailable())
        UError("Background mode not available");
    if (!GdiBackgrModeAvailable())
        UError("Background execution mode not available");
    continue_arguments(cmd);
    if (v && v->asrt.count > 0 && v->asrt.state == 1) {
        v->asrt.state = 2;
        Xprintf("Assertions are %s\n", "SUSPENDED");
    }
    SendKdiEvent(KDI_EVENT_RUNNING);
    shell_hooks.dde_report_event("RunningInBackground", nullptr);
    PrepareExec();
    int stopped = 0;
    int32_t hit = -1;
    RunProcess(RR_BACKGROUND, (ADRT)-1, 0, &stopped, &hit);
    if (vfWindows && v) {
        SetPosition(v->adrPC);
        SetMark(v->iline);
        ShowSrcWinPos();
    }
}

void CmdWaitTarget(CmdArgs *) {
    bgmode_wait_for_target_to_stop(nullptr, 0);
    UpdateAllWindows();
    vcmdDef = 0;
}

// ---- transparency mode ------------------------------------------------------------------

void TransCmd(const char *text, int length) {
    if (!vfEmInitExecuted)
        UError("Must load application first to establish communications");
    // The line as the instrument takes it: the text, a newline, a terminator.
    char line[256];
    size_t n = text && length > 0 ? (size_t)length : 0;
    if (n > TRANS_CMD_MAX)
        n = TRANS_CMD_MAX;
    if (n)
        std::memcpy(line, text, n);
    line[n] = '\n';
    line[n + 1] = '\0';
    if (n == 0 && v)
        bp_admin_withdraw_breakpoints(v->bpAdmin);
    GdiDirectCommandAndReadNoWait(line);
    if (GdiTargetExecutionState() == 1 && v) {
        ADRT before = v->adrPC;
        ReadState();
        if (v->adrPC != before) {
            SetPosition(v->adrPC);
            SetMark(v->iline);
            if (vfWindows)
                DspClear(2);
            ShowSrcWinPos();
        }
    }
    if (vfWindows)
        DspPostRun(0);
}

void CmdTransparency(CmdArgs *) {
    if (!TransOK())
        UError("Transparency mode commands not supported");
    if (!vfEmInitExecuted)
        UError("Must load application first to establish communications");
    ksKernelResetTaskContext();
    int16_t length = 0;
    const char *list = EatCmdList(&length);
    if (!list || length <= 0)
        UError("Please access Transparency Mode via the View menu");
    TransCmd(list, length);
    vcmdDef = 0;
}

// ---- CPUs and tasks ---------------------------------------------------------------------

static void select_cpu(CmdArgs *cmd) {
    vcmdDef = 0;
    if (!GdiSelectCpu((uint32_t)cmd->count))
        UError("Could not switch to cpu %ld.\n", (long)cmd->count);
    if (GdiTargetExecutionState() == 0) {
        SendKdiEvent(KDI_EVENT_RUNNING);
        shell_hooks.dde_report_event("Running", nullptr);
        set_GdiPTrace_sigint_handler();
        Waiter(4, v ? v->pid : 0);
    }
    show_execution_position();
    RefreshAfterRun();
}

static void hand_over_cpu(CmdArgs *cmd) {
    if (!cmd->fCount)
        UError("eC needs a CPU number");
    vcmdDef = 0;
    long next = cmd->count;
    long current = (long)GdiCurrentCpuNumber();
    if (next == current)
        UError("next CPU should not be current CPU %ld", current);
    mem_flush_cache();
    mem_invalidate_cache();
    DiExitStatusT status{};
    if (gdi_DiExecGetStatus(&status) != DI_OK)
        UError("Cannot get status for current CPU %ld", current);
    if (status.dnCause == DI_WAIT_RUNNING)
        UError("current CPU %ld is already running", current);
    if (!GdiSelectCpu((uint32_t)next))
        UError("Cannot select CPU %ld", next);
    // Every failure from here on first goes back to the current CPU.
    char why[128];
    auto back = [&]() {
        if (!GdiSelectCpu((uint32_t)current))
            UError("Cannot switch back to current CPU %ld", current);
        UError("%s", why);
    };
    if ((long)GdiCurrentCpuNumber() != next) {
        snprintf(why, sizeof why, "CPU %ld not available", next);
        back();
    }
    status = DiExitStatusT{};
    if (gdi_DiExecGetStatus(&status) != DI_OK) {
        snprintf(why, sizeof why, "Cannot get status for CPU %ld", next);
        back();
    }
    if (status.dnCause == DI_WAIT_RUNNING) {
        snprintf(why, sizeof why, "CPU %ld is already running, can't start current CPU %ld", next,
                 current);
        back();
    }
    if (!GdiSelectCpu((uint32_t)current))
        UError("Cannot switch back to current CPU %ld (now %ld)", current, next);
    if (gdi_DiExecContinue() != DI_OK)
        UError("GDI: continue execution failed: %s", instrument_error());
    if (!GdiSelectCpu((uint32_t)next))
        UError("GDI: select CPU %ld failed", next);
    show_execution_position();
    RefreshAfterRun();
}

void CmdCpu(CmdArgs *cmd) {
    if (!v || v->features.dnNrCpus == 0)
        return;
    if (cmd->c[1] == 'C')
        hand_over_cpu(cmd);
    else if (cmd->fCount)
        select_cpu(cmd);
    else
        WriteMsg("Current cpu: %ld\n", (long)GdiCurrentCpuNumber());
}

void CmdSelectTask(CmdArgs *) {
    if (TkNext() != tkString)
        UError("Task ID not specified");
    ksRequireTaskContexts();
    if (ksKernelSelectTaskContext(vsbTok) == 1) {
        show_execution_position();
        if (vfWindows)
            DspPostRun(0);
    }
}

// ---- state sets -------------------------------------------------------------------------

int StateNameCount(void) { return (int)state_names.size(); }

const char *StateNameAt(int index) {
    return index >= 0 && index < (int)state_names.size() ? state_names[(size_t)index].name : nullptr;
}

void FreeStateNames(void) {
    for (StateName &s : state_names)
        free(s.name);
    state_names.clear();
}

void CmdDiState(CmdArgs *cmd) {
    if (!has_state_sets()) {
        vsbCmd = EndOfCmdList(vsbCmd, 0);
        return;
    }
    vcmdDef = 0;
    char sub[64], name[128];
    SkipBlanks();
    SbFArgWord(sub, sizeof sub, " \t;");
    SkipBlanks();
    SbFArgWord(name, sizeof name, " \t,;");
    if (std::strcmp(sub, "open") == 0) {
        DiUInt32T handle = 0;
        if (gdi_DiStateOpen(&handle, name) != DI_OK) {
            shell_hooks.notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Error opening state: %s",
                               instrument_error());
            return;
        }
        if (StateName *s = state_named(name)) {
            s->handle = handle;
            return;
        }
        char *copy = strdup(name);
        if (!copy)
            UError("Memory allocation");
        state_names.push_back({copy, handle});
    } else if (std::strcmp(sub, "save") == 0 || std::strcmp(sub, "restore") == 0) {
        int save = sub[0] == 's';
        uint32_t number = state_number(cmd->seSecond);
        StateName *s = state_named(name);
        if (!s)
            UError("unknown name:%s", name);
        if ((save ? gdi_DiStateSave(s->handle, number) : gdi_DiStateRestore(s->handle, number)) != DI_OK)
            shell_hooks.notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
                               save ? "Error saving state: %s" : "Error restoring state: %s",
                               instrument_error());
    } else if (std::strcmp(sub, "close") == 0) {
        SkipBlanks();
        if (*vsbCmd == ',')
            vsbCmd++;
        SkipBlanks();
        int flag = 0;
        if (*vsbCmd == '0' || *vsbCmd == '1')
            flag = *vsbCmd++ - '0';
        else if (*vsbCmd && *vsbCmd != ';')
            UError("Bad argument: expecting 0 or 1");
        StateName *s = name[0] ? state_named(name) : nullptr;
        if (!s)
            UError("unknown name:%s", name);
        if (gdi_DiStateClose(s->handle, (DiBoolT)flag) != DI_OK) {
            shell_hooks.notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Error closing state: %s",
                               instrument_error());
            return;
        }
        if (flag) {
            free(s->name);
            state_names.erase(state_names.begin() + (s - state_names.data()));
        }
    } else {
        vsbCmd = EndOfCmdList(vsbCmd, 0);
    }
}

// ---- breakpoints ------------------------------------------------------------------------

void EnableBreakpointCmd(int16_t fCount, int32_t number) {
    set_breakpoint_option(fCount, number, "enabled=true");
}

void DisableBreakpointCmd(int16_t fCount, int32_t number) {
    set_breakpoint_option(fCount, number, "enabled=false");
}

void CmdEnableBreakpoint(CmdArgs *cmd) { EnableBreakpointCmd(cmd->fCount, cmd->count); }
void CmdDisableBreakpoint(CmdArgs *cmd) { DisableBreakpointCmd(cmd->fCount, cmd->count); }

ADRT AdrOfSourceLine(PRR *prr, SymModule *module, const char *file, int32_t line) {
    if (!module || !file) {
        if (line == -1)
            return prr->adrShown;
        file = sym_search_module_srcfile_by_address(prr, &module, prr->adrShown);
    }
    return sym_get_adrs_of_src_line_in_srcfile(prr, module, file, line);
}

// ---- target I/O and the refused words ---------------------------------------------------

void DioCmd(void) {
    TkCode tk = TkPeek();
    if (tk == tkEnd || tk == tkSemicolon) {
        if (applio_redirected_output_to_DDE())
            Xprintf("DIO input: terminal windows, output: re-directed to DDE\n");
        else
            Xprintf("DIO input and output: terminal windows\n");
        return;
    }
    tk = TkNext();
    int word = tk != tkString && tk != tkChar;
    if (word && std::strcmp(vsbTok, "screen") == 0)
        applio_redirect_output_to_DDE(0);
    else if (word && std::strcmp(vsbTok, "DDE") == 0)
        applio_redirect_output_to_DDE(1);
    else if (word && std::strcmp(vsbTok, "dumpbuffers") == 0)
        applio_dump_output_buffers();
    else
        WriteMsg("Error: Only \"screen\" and \"DDE\" are valid arguments.\n");
}

void CmdDio(CmdArgs *) { DioCmd(); }

void CmdCommDebug(CmdArgs *) {
    // The group of "X" holds no other command: its words only end the
    // default command.
    if (std::strcmp(vsbTok, "XX") == 0)
        vfCommDebug = !vfCommDebug;
    vcmdDef = 0;
}

void AddDDEMenuEntryCmd(void) {
    UError("The AddDDEMenuEntry command is not supported on this platform.");
}

void CmdAddDDEMenuEntry(CmdArgs *) { AddDDEMenuEntryCmd(); }
