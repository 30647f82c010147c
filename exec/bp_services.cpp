// The debugger's breakpoint services: the thin layer through which the rest
// of the debugger uses the breakpoint library. It plants the debugger's own temporary and internal code
// breakpoints, takes in the breakpoints the instrument reports as its own,
// makes the data breakpoints of the command language (with a guard that
// warns when watched locals go out of scope), answers the source window's
// line questions, prints the list, and reloads the admin after a load.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/bp_impl.h"
#include "exec/bp_qpk.h"
#include "exec/bp_res.h"
#include "exec/fss.h"
#include "exec/process.h"
#include "exec/sio.h"
#include "expr/coerce.h"
#include "value/se.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "cpu/frame.h"
#include "target/target.h"
#include "target/val.h"

namespace {

// An option list that frees itself.
struct OptionList {
    bp_optionslist_t list = nullptr;
    int32_t count = 0;
    ~OptionList() { bp_optionslist_free(&list, &count); }
    void add(const char *name, const char *value) { bp_optionslist_add_string(&list, &count, name, value); }
    void add_text(const char *text) { bp_optionslist_add_option(&list, &count, text); }
    void add_adr(const char *name, ADRT a) { bp_optionslist_add_ADRT(&list, &count, name, a); }
    bp_breakpoint_t *create(bp_admin_t *admin, const char *type)
    {
        return bp_admin_add_breakpoint(admin, type, list, count);
    }
};

bp_admin_t *current_admin(void)
{
    return v ? v->bpAdmin : nullptr;
}

int32_t print_one(bp_breakpoint_t *bp, void *printed)
{
    char *text = bp_breakpoint_stringify(bp);
    Xprintf("%s\n", text ? text : "");
    free(text);
    ++*(int *)printed;
    return 0;
}

// The storage classes a data breakpoint may watch: data, bss, absolute,
// kernel locals and user structures, or a computed address.
void check_data_storage(const SER *se)
{
    int lk = LocKindFSe(se), st = SymTypeFSe(se);
    bool ok = lk == lkData || lk == lkBss || lk == lkAbs || lk == lkZrnLocal || lk == lkUserStruct ||
              (lk == lkNil && (st == stMember || st == stLiteral || st == stExprValue));
    if (!ok)
        UError("Wrong storage class for data breakpoint");
}

ADRT data_address(SER *se)
{
    check_data_storage(se);
    Coerce(vseDataAdr, se);
    return AdrFValueSe(se);
}

// Plants the guard at the return address of the current function; its
// number, or -1 when there is no calling frame or no known territory.
long plant_local_guard(const SER *first)
{
    SER local{};
    // The position's function, when the position has not been shown yet.
    SymProcedure *pd = v->ppdCur ? v->ppdCur : sym_search_function_by_address(v, v->adrPC);
    if (!pd || !first->name || !sym_search_local(v, first->name, pd, v->stackLevel, &local))
        UError("Symbol not in current function");
    ADRT fp = v->adrFP, pos = v->adrAP, pc = v->adrPC;
    NextFrame(&fp, &pos, &pc);
    if (fp == 0)
        return -1;  // no calling frame: main, or an unknown function
    ADRT ret = AdrFStackFix(pc);
    if (ret == ADRT_NONE) {
        Xprintf("Not in known territory.\nCould not set breakpoint.\n");
        return -1;
    }
    OptionList o;
    o.add_adr("addr", ret);
    o.add("commands", "\"Warning: breakpoint for local variable(s) went out of scope\\n\";C");
    o.add("temporary", "true");
    o.add("internal", "true");
    bp_breakpoint_t *guard = o.create(v->bpAdmin, "code");
    if (!guard)
        return -1;
    return (long)bp_breakpoint_get_int_option(guard, "number");
}

struct LineSearch {
    const char *file;
    int32_t line;
    bp_breakpoint_t *found;
};

int32_t on_line(bp_breakpoint_t *bp, void *data)
{
    LineSearch *s = (LineSearch *)data;
    address_t start = bp_breakpoint_get_start_adr(bp);
    ADRT a = ADRTFaddress_t(&start);
    if (a == ADRT_NONE || !s->file)
        return 0;
    SymModule *module = nullptr;
    const char *file = sym_search_module_srcfile_by_address(v, &module, a);
    int32_t line = -1;
    if (!file || !sym_search_module_srcline_by_address(v, &line, a))
        return 0;
    if (strcmp(file, s->file) == 0 && line == s->line) {
        s->found = bp;
        return 1;
    }
    return 0;
}

}  // namespace

// ---- reloading ---------------------------------------------------------------------------

void ReloadBpAdmin(PRR *prr)
{
    // Nothing planted for the previous program survives.
    bp_admin_remove_matching_breakpoints(prr->bpAdmin, "internal");
    ReloadSioAdmin();
    ReloadFssAdmin();
    ReloadArgcvAdmin();
    bp_res_load_from_resources(prr);
}

// ---- the instrument's own breakpoints ----------------------------------------------------

int BpAddExternalBpToAdmin(uint32_t id, const char *description, DiBreakpointT bp, uint8_t flag)
{
    OptionList o;
    char text[64];
    uint32_t kind = (uint32_t)bp.dbkKind;
    const char *type;
    if (kind & 1) {
        o.add_adr("addr", ADRTFDiAddrT(bp.u.Code.daBp));
        if (bp.u.Code.dbmBpMethod == DI_BPM_HARDWARE)
            o.add_text("method=hardware");
        type = "code";
    } else if (kind & 0xE) {
        o.add_adr("addr", ADRTFDiAddrT(bp.u.Data.daBp));
        std::string access = "access_type=";
        if (kind & 2)
            access += "r";
        if (kind & 4)
            access += "w";
        o.add_text(access.c_str());
        if (kind & 8) {
            snprintf(text, sizeof text, "value=0x%lx", (unsigned long)UInt32FVal(&bp.u.Data.dnValue));
            o.add_text(text);
        }
        if (bp.u.Data.dnSize > 1) {
            snprintf(text, sizeof text, "size=0x%lx", (unsigned long)bp.u.Data.dnSize);
            o.add_text(text);
        }
        type = "data";
    } else {
        DisplayNote("GDI reports a bp of unexpected type 0x%02lx", (unsigned long)kind);
        return 0;
    }
    if (description && *description)
        o.add("description", description);
    snprintf(text, sizeof text, "target_id=0x%lx", (unsigned long)id);
    o.add_text(text);
    if (flag == 0)
        o.add_text("external=true");
    o.create(current_admin(), type);
    return 1;
}

int BpRemoveExternalBpToAdmin(uint32_t id)
{
    char text[64];
    snprintf(text, sizeof text, "external=true,target_id=0x%lx", (unsigned long)id);
    bp_admin_remove_matching_breakpoints(current_admin(), text);
    return 1;
}

// ---- questions and the listing -----------------------------------------------------------

int bp_qpk_is_this_current(bp_admin_t *admin, const char *options)
{
    bp_breakpoint_t *bp = bp_admin_get_current_breakpoint(admin);
    return bp && bp_breakpoint_has_matching_options(bp, options) ? 1 : 0;
}

void bp_qpk_list_breakpoints(bp_admin_t *admin)
{
    int printed = 0;
    bp_admin_enumerate_breakpoints(admin, print_one, &printed);
    if (printed == 0)
        Xprintf("No breakpoints set\n");
}

// ---- the debugger's own breakpoints --------------------------------------------------------

bp_breakpoint_t *bp_qpk_add_temporary_breakpoint_at_ADRT(bp_admin_t *admin, ADRT adr)
{
    OptionList o;
    o.add_adr("addr", adr);
    o.add("temporary", "true");
    return o.create(admin, "code");
}

bp_breakpoint_t *bp_qpk_add_internal_breakpoint_at_ADRT(bp_admin_t *admin, ADRT adr, const char *kind)
{
    OptionList o;
    o.add_adr("addr", adr);
    o.add("internal", kind);
    return o.create(admin, "code");
}

ADRT bp_qpk_get_breakpoint_ADRT(bp_breakpoint_t *bp)
{
    address_t start = bp_breakpoint_get_start_adr(bp);
    return ADRTFaddress_t(&start);
}

// ---- data breakpoints of the command language ------------------------------------------------

void BpFSetData(SER *first, SER *second, int access, const char *commands)
{
    if (!v || !first)
        UError("Wrong storage class for data breakpoint");
    int local = SymTypeFSe(first) == stParam || SymTypeFSe(first) == stLocal;
    SER start_se = *first;
    ADRT start = data_address(&start_se);
    uint32_t size = 0;
    if (second) {
        SER end_se = *second;
        ADRT end = data_address(&end_se);
        if (MemSpaceFAdrt(end) != MemSpaceFAdrt(start))
            UError("Second address not in same memory space than first");
        int32_t diff = (int32_t)(end - start);
        if (diff < 0)
            UError("Second address smaller than first");
        // The range is watched whole, both ends counted.
        size = (uint32_t)diff + 1;
    }
    long guard = local ? plant_local_guard(first) : -1;
    OptionList o;
    o.add_adr("addr", start);
    if (size > 1) {
        char text[32];
        snprintf(text, sizeof text, "%lu", (unsigned long)size);
        o.add("size", text);
    }
    if (commands && *commands)
        o.add("commands", commands);
    if (guard >= 0) {
        char text[32];
        snprintf(text, sizeof text, "%ld", guard);
        o.add("data_aux", text);
    }
    if (access == 'b')
        o.add("access_type", "rw");
    else if (access == 'r')
        o.add("access_type", "r");
    else if (access == 'w')
        o.add("access_type", "w");
    if (!o.create(v->bpAdmin, "data"))
        UnwindTo(UNWIND_USER_ERROR);  // the library holds the reason
}

// ---- source lines ---------------------------------------------------------------------------

bp_breakpoint_t *bp_qpk_breakpoint_at_source_line(SymModule *source, const char *file, int32_t line)
{
    if (!file && source) {
        const char *name = sym_module_name(source);
        file = name ? name : "";
    }
    LineSearch s = {file, line, nullptr};
    bp_admin_enumerate_matching_breakpoints(current_admin(), "type=code", on_line, &s);
    return s.found;
}

int bp_qpk_breakpoint_get_source_line(bp_breakpoint_t *bp, int32_t *line)
{
    ADRT a = bp_qpk_get_breakpoint_ADRT(bp);
    if (a == ADRT_NONE || !v)
        return 0;
    SymModule *module = nullptr;
    if (!sym_search_module_srcfile_by_address(v, &module, a))
        return 0;
    int32_t l = -1;
    sym_search_module_srcline_by_address(v, &l, a);
    if (line)
        *line = l;
    return 1;
}
