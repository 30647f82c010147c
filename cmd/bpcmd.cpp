// The short breakpoint commands: "b" and "bt" at a source line, "bi"/"bI"
// and "bti"/"btI" at an address, "bb"/"bB" and "bu"/"bU" at a stack level,
// "bd"/"bD" on data, "bc" for counts, "btim", "bcyc", "binst" and their
// temporary twins, "B" to list, "d" to delete one and "D"/"Dy" all.
//
// The count prefix is the line, address, level, value or breakpoint
// number. Breakpoints carrying "internal" are the debugger's own: these
// commands neither count nor delete them.
#include "cmd/bpcmd.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/display/display.h"
#include "cmd/targetcmd.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "expr/coerce.h"
#include "expr/fetch.h"
#include "target/nht.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/token.h"
#include "value/ty.h"
#include "rtos/ks.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/symbols.h"
#include "target/adr.h"

char bpTaskId[9] = "";

namespace {

// Token code of "{", which opens a command list.
const TkCode kTkLBrace = 285;

bp_admin_t *admin(void) { return v ? v->bpAdmin : nullptr; }

bool is_end_token(TkCode tk, const char *text) {
    return tk == tkEnd || tk == tkSemicolon || std::strcmp(text, "}") == 0;
}

// The command list behind the arguments, attached as "commands" when not
// empty.
void add_command_list(BpOptions &o) {
    int16_t length = 0;
    const char *list = BpCmdList(&length);
    if (list && length > 0) {
        std::string text(list, (size_t)length);
        bp_optionslist_add_string(&o.list, &o.count, "commands", text.c_str());
    }
}

// Reads the command list and drops it (the counting breakpoints keep none).
void skip_command_list(void) {
    int16_t length = 0;
    BpCmdList(&length);
}

// "bt", "bti", "btI": a double-quoted task name, kept to eight characters.
void read_task_id(void) {
    if (TkNext() != tkString)
        UError("Task ID not specified");
    size_t n = strnlen(vsbTok, sizeof bpTaskId - 1);
    memcpy(bpTaskId, vsbTok, n);
    bpTaskId[n] = '\0';
}

// Every breakpoint for one task is set here: the kernel awareness decides
// in this one place whether it can stop a single task.
bp_breakpoint_t *add_task_breakpoint(BpOptions &o, const char *task) {
    ksRequireTaskAwareBreakpoints();
    bp_optionslist_add_string(&o.list, &o.count, "task_id", task);
    return bp_admin_add_breakpoint(admin(), "code", o.list, o.count);
}

bp_breakpoint_t *add_code_breakpoint(BpOptions &o, int task) {
    if (task)
        return add_task_breakpoint(o, bpTaskId);
    return bp_admin_add_breakpoint(admin(), "code", o.list, o.count);
}

// The count record as a code address: a constant's value word, otherwise
// the value fetched.
ADRT code_address_of(const SER *count) {
    SER se = *count;
    int fConst = IsConstSe(&se);
    Coerce(vseCodeAdr, &se);
    if (!fConst)
        ValFSe(nullptr, &se);
    return AdrFValueSe(&se);
}

uint32_t low_word_of(const SER *count, const SER *type) {
    SER se = *count;
    Coerce(type, &se);
    Nht n;
    ValFSe(&n, &se);
    return UInt32FNht(n);
}

// The address of the view position: the view line's when the source
// window shows source, else the view address.
ADRT view_position(void) {
    if (TxtDisplay() == 1) {
        ADRT a = AdrOfSourceLine(v, v->pfdCur, v->sbCurSrc, v->iline);
        if (a != ADRT_NONE)
            return a;
    }
    return v->adrShown;
}

// The breakpoint a count names, or the one at the execution address (said
// with "<what> breakpoint at current execution location" when another one
// stands at the view position), or the one at the view position.
bp_breakpoint_t *chosen_breakpoint(CmdArgs *cmd, const char *what) {
    if (!admin())
        return nullptr;
    if (cmd->fCount)
        return bp_admin_get_breakpoint_by_number(admin(), (uint32_t)(uint16_t)cmd->count);
    bp_breakpoint_t *at_pc =
        v->adrPC == ADRT_NONE ? nullptr : bp_admin_get_breakpoint_by_address(admin(), address_tFADRT(v->adrPC));
    ADRT view = view_position();
    bp_breakpoint_t *at_view =
        view == ADRT_NONE ? nullptr : bp_admin_get_breakpoint_by_address(admin(), address_tFADRT(view));
    if (!at_pc)
        return at_view;
    if (at_view && at_view != at_pc)
        Xprintf("%s breakpoint at current execution location\n", what);
    return at_pc;
}

bool is_internal(bp_breakpoint_t *bp) { return bp_breakpoint_get_bool_option(bp, "internal") != 0; }

// ---- the kinds ------------------------------------------------------------------------------

void line_breakpoint(CmdArgs *cmd, int task) {
    if (task)
        read_task_id();
    int32_t line = cmd->fCount ? cmd->count : v->iline;
    ADRT a = AdrOfSourceLine(v, v->pfdCur, v->sbCurSrc, line);
    if (a == ADRT_NONE)
        UError("Cannot set breakpoint: either the current file has no symbols, or\n"
               "line %ld is not inside any procedure in the current file",
               (long)line);
    BpOptions o;
    bp_optionslist_add_ADRT(&o.list, &o.count, "addr", a);
    add_command_list(o);
    add_code_breakpoint(o, task);
}

void address_breakpoint(CmdArgs *cmd, int task, int temporary) {
    if (task)
        read_task_id();
    ADRT a = cmd->fCount ? code_address_of(cmd->seCount) : v->adrShown;
    BpOptions o;
    bp_optionslist_add_ADRT(&o.list, &o.count, "addr", a);
    add_command_list(o);
    if (temporary)
        bp_optionslist_add_string(&o.list, &o.count, "temporary", "true");
    add_code_breakpoint(o, task);
}

// "bb"/"bB" at the entry of the level's function, "bu"/"bU" at the level's
// return address, which lies in the caller's frame.
void level_breakpoint(CmdArgs *cmd, int up, int temporary) {
    // Wide enough for the caller's frame of the highest count.
    int64_t level = cmd->fCount ? cmd->count : 0;
    if (up)
        level++;
    if (level < 0 || level > INT16_MAX)
        UError("Stack level %ld out of range", (long)level);
    ADRT a = PcAtStack((int16_t)level);
    if (!up && a != ADRT_NONE) {
        SymProcedure *pd = sym_search_function_by_address(v, a);
        if (pd) {
            ADRT start = sym_get_function_HLL_start_address(v, pd);
            a = start != ADRT_NONE ? start : sym_function_start_address(pd);
        }
    }
    if (a == ADRT_NONE)
        UError("Stack level %ld not found", (long)level);
    BpOptions o;
    bp_optionslist_add_ADRT(&o.list, &o.count, "addr", a);
    if (temporary)
        bp_optionslist_add_string(&o.list, &o.count, "temporary", "true");
    add_command_list(o);
    bp_admin_add_breakpoint(admin(), "code", o.list, o.count);
}

// An expression that names an object in target memory ("g_pt.x") watches
// that object: the record keeps its symbol (for the storage-class check and
// the guard of locals) and holds the object's address as its value. Any
// other value (a number, "&g_pt") is itself the address.
SER watched(const SER *se) {
    SER w = *se;
    if (TqFSe(&w, 0) == tqPtr)
        return w;
    int lk = LocKindFSe(&w);
    ADRT at = ADRT_NONE;
    if (lk == lkNil && SymTypeFSe(&w) == stMember)
        at = w.adr;
    else if ((lk == lkData || lk == lkBss || lk == lkAbs || lk == lkUserStruct) && !AdrTargFSe(&at, &w))
        at = ADRT_NONE;
    if (at != ADRT_NONE) {
        CopyTy(&w, vseDataAdr);
        SetValueAdrSe(&w, at);
    }
    return w;
}

void data_breakpoint(CmdArgs *cmd, int range) {
    if (!cmd->fCount)
        UError("Data Breakpoints require address");
    TkCode tk = TkNext();
    char access = vsbTok[0];
    if (tk != tkName || (access != 'r' && access != 'w' && access != 'b'))
        UError("Must supply 'r','w' or 'b'");
    SER end = *vseInit;
    if (range) {
        if (TkPeek() == tkEnd)
            UError("Must supply second address with bD command");
        TkNext();
        SeFExpr(&end);
        // The token that ended the expression is read again: a command
        // list's brace, or the ";" for the dispatcher.
        if (vtk != tkEnd)
            vsbCmd -= vcbTok;
    }
    int16_t length = 0;
    const char *list = BpCmdList(&length);
    std::string commands = list ? std::string(list, (size_t)(length > 0 ? length : 0)) : std::string();
    SER first = watched(cmd->seCount);
    SER last = range ? watched(&end) : end;
    BpFSetData(&first, range ? &last : nullptr, access, commands.c_str());
}

// The number at the next token into *out; 0 when none stands there, a
// user error for anything else.
int count_number(int32_t *out) {
    TkCode tk = TkPeek();
    if (is_end_token(tk, vsbTokPeek) || tk == kTkLBrace)
        return 0;
    if (tk != tkNumber)
        UError("Syntax: [number] bc [count] [reset value]");
    TkNext();
    SER se = yylval;
    Coerce(vseNht, &se);
    Nht n;
    ValFSe(&n, &se);
    *out = Int32FNht(n);
    // A number beyond the signed range would be a count that never runs out.
    if (*out < 0)
        UError("Syntax: [number] bc [count] [reset value]");
    return 1;
}

void count_breakpoint(CmdArgs *cmd) {
    int32_t count = 1, reset = 1;
    if (count_number(&count))
        count_number(&reset);
    skip_command_list();
    bp_breakpoint_t *bp = chosen_breakpoint(cmd, "Modified");
    if (!bp || is_internal(bp))
        UError("No such breakpoint");
    BpOptions o;
    if (count == reset) {
        bp_optionslist_add_int(&o.list, &o.count, "count", count);
    } else {
        bp_optionslist_add_int(&o.list, &o.count, "curr_count", count);
        bp_optionslist_add_int(&o.list, &o.count, "reset_count", reset);
    }
    bp_breakpoint_set_options(bp, o.list, o.count);
    bp_qpk_list_breakpoints(admin());
}

// "btim"/"bTIM" (a time), "bcyc"/"bCYC" (cycles), "binst"/"bINST"
// (instructions): the count is the value; the upper-case twin is temporary.
void counting_breakpoint(CmdArgs *cmd, const char *word) {
    int temporary = std::strcmp(word, "bTIM") == 0 || std::strcmp(word, "bCYC") == 0 ||
                    std::strcmp(word, "bINST") == 0;
    char kind = (char)(word[1] | 0x20);  // t, c or i
    if (!cmd->fCount)
        UError("Value required");
    BpOptions o;
    const char *type;
    if (kind == 't') {
        SER se = *cmd->seCount;
        int fConst = IsConstSe(&se);
        Coerce(vseDouble, &se);
        if (!fConst)
            ValFSe(nullptr, &se);
        // An instrument whose timer counts cycles has no time to stop at.
        if (v->features.fProfileCounts)
            UError(temporary ? "Timer is in cycles, use dCYC command" : "Timer is in cycles, use dcyc command");
        bp_optionslist_add_double(&o.list, &o.count, "value", DoubleFSe(&se));
        type = "time";
    } else {
        uint32_t value = low_word_of(cmd->seCount, kind == 'c' ? vseULong : vseLong);
        bp_optionslist_add_unsigned_long(&o.list, &o.count, "value", value);
        type = kind == 'c' ? "cycles" : "instructions";
    }
    if (temporary)
        bp_optionslist_add_string(&o.list, &o.count, "temporary", "true");
    skip_command_list();
    bp_admin_add_breakpoint(admin(), type, o.list, o.count);
}

}  // namespace

const char *BpCmdList(int16_t *length) {
    *length = 0;
    TkCode tk = TkPeek();
    if (std::strcmp(vsbTokPeek, "}") == 0 && tk != tkString)
        return nullptr;
    const char *list = EatCmdList(length);
    if (!list || tk == kTkLBrace)
        return list;
    // An unbraced list ends where the block it stands in closes.
    int depth = 0;
    bool quoted = false;
    for (const char *p = list; p < list + *length; p++) {
        if (quoted) {
            if (*p == '\\' && p + 1 < list + *length)
                p++;
            else if (*p == '"')
                quoted = false;
        } else if (*p == '"') {
            quoted = true;
        } else if (*p == '{') {
            depth++;
        } else if (*p == '}' && depth-- == 0) {
            const char *end = p;
            while (end > list && (end[-1] == ' ' || end[-1] == '\t'))
                end--;
            *length = (int16_t)(end - list);
            vsbCmd = p;
            break;
        }
    }
    return list;
}

void CmdBreakpoint(CmdArgs *cmd) {
    char word[sizeof vsbTok];
    snprintf(word, sizeof word, "%s", vsbTok);
    vcmdDef = 0;
    if (!v)
        UError("No program loaded");
    const char *w = word + 1;
    if (!*w)
        line_breakpoint(cmd, 0);
    else if (!std::strcmp(w, "t"))
        line_breakpoint(cmd, 1);
    else if (!std::strcmp(w, "i") || !std::strcmp(w, "I"))
        address_breakpoint(cmd, 0, *w == 'I');
    else if (!std::strcmp(w, "ti") || !std::strcmp(w, "tI"))
        address_breakpoint(cmd, 1, w[1] == 'I');
    else if (!std::strcmp(w, "b") || !std::strcmp(w, "B"))
        level_breakpoint(cmd, 0, *w == 'B');
    else if (!std::strcmp(w, "u") || !std::strcmp(w, "U"))
        level_breakpoint(cmd, 1, *w == 'U');
    else if (!std::strcmp(w, "d") || !std::strcmp(w, "D"))
        data_breakpoint(cmd, *w == 'D');
    else if (!std::strcmp(w, "c"))
        count_breakpoint(cmd);
    else if (!std::strcmp(w, "tim") || !std::strcmp(w, "TIM") || !std::strcmp(w, "cyc") ||
             !std::strcmp(w, "CYC") || !std::strcmp(w, "inst") || !std::strcmp(w, "INST"))
        counting_breakpoint(cmd, word);
    else
        UError("Unknown command \"%s\"\n", word);
    vcmdDef = 0;
}

void CmdListBreakpoints(CmdArgs *) {
    vcmdDef = 0;
    bp_qpk_list_breakpoints(admin());
}

void CmdDeleteBreakpoint(CmdArgs *cmd) {
    char word[sizeof vsbTok];
    snprintf(word, sizeof word, "%s", vsbTok);
    vcmdDef = 0;
    if (std::strcmp(word, "d") != 0)
        UError("Unknown command \"%s\"\n", word);
    if (!v)
        UError("No program loaded");
    bp_breakpoint_t *bp = chosen_breakpoint(cmd, "Deleted");
    if (!bp || is_internal(bp)) {
        // Not an error: the list shows what there is to delete.
        Xprintf("No such breakpoint\n");
        bp_qpk_list_breakpoints(admin());
        return;
    }
    bp_admin_remove_breakpoint(admin(), bp);
}

void CmdDeleteAllBreakpoints(CmdArgs *cmd) {
    char word[sizeof vsbTok];
    snprintf(word, sizeof word, "%s", vsbTok);
    vcmdDef = 0;
    if (std::strcmp(word, "D") != 0 && std::strcmp(word, "Dy") != 0)
        UError("Unknown command \"%s\"\n", word);
    (void)cmd;
    if (word[1] != 'y' && !YesNo("Do you want to delete all breakpoints? "))
        return;
    // The debugger's own breakpoints (the guards of watched locals, the
    // services' request breakpoints) are not the user's to delete: without
    // them a guard would never warn and the services would stop answering.
    bp_admin_remove_matching_breakpoints(admin(), "!internal");
}
