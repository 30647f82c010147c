// Execution-time profiling: the instrument sums the cycles spent at each code
// address; this module turns address ranges (instructions, lines, functions,
// modules, the whole program) into those sums, formats times and per cents,
// prints the profile table and asks for execution counts.
#include "exec/profile.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exec/dicmd.h"
#include "exec/process.h"
#include "exec/profile_switch.h"
#include "instrument/gdi.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/symbols.h"
#include "target/target.h"
#include "target/val.h"

namespace {

ToolSwitch vProfiling = {"profiling_is_on", gdi_DiProfilingSwitchOn, kToolNever};

[[noreturn]] void RaiseInstrumentError(void) {
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    UError("%s", text ? text : "");
}

// One request for first .. last of one space, whose size the caller keeps
// below 2^30.
double RangeCycles(ADRT first, ADRT last) {
    uint32_t lo = OffsetFAdrt(first), hi = OffsetFAdrt(last);
    if (hi < lo)
        return 0;  // an end before the start is an empty range
    DiProfileEntryT entry{};
    entry.dnMemSpace = 1;
    entry.dvStart = ValFUInt32(lo);
    entry.dnSize = hi - lo + 1;
    entry.dvResult = ValFUInt32(0);
    DiProfileEntryT *entries[1] = {&entry};
    DiProfileT request{1, entries};
    if (gdi_DiProfileGetInfo(&request) == DI_ERR_FATAL)
        RaiseInstrumentError();
    // An instrument that gives more entries hands over its own array; ours
    // holds one.
    uint32_t n = request.dnEntries;
    if (request.ppdpeEntries == entries && n > 1)
        n = 1;
    double sum = 0;
    for (uint32_t i = 0; request.ppdpeEntries && i < n; i++)
        if (request.ppdpeEntries[i])
            sum += (double)UInt32FVal(&request.ppdpeEntries[i]->dvResult);
    return sum;
}

const DiFeaturesT *Features(void) {
    return v ? &v->features : nullptr;
}

// A row of the table: name, count of the first instruction, time, per cent.
void PrintRow(const char *name, ADRT start, double time, double total) {
    char t[32], p[16];
    GetProfileTimeString(time, t);
    GetProfilePercentageString(time, total, p);
    Xprintf("%-32s ", name ? name : "");
    Xprintf("%10ld ", (long)get_instruction_range_count(start, 1));
    Xprintf("%s", t);
    Xprintf(" ");
    Xprintf("%s\n", p);
}

}  // namespace

int ProfilingAvailable(void) {
    return v && v->features.fProfiling == 1 ? 1 : 0;
}

void EnableProfiling(void) {
    if (ProfilingAvailable())
        ToolSwitchOn(&vProfiling);
}

void DisableProfiling(void) {
    if (ProfilingAvailable())
        ToolSwitchOff(&vProfiling);
}

void ResetProfiling(void) {
    if (ProfilingAvailable())
        ToolSwitchReset(&vProfiling);
}

double GetProfileTimeFAdrRange(ADRT first, ADRT last) {
    if (first == ADRT_NONE || last == ADRT_NONE)
        return 0;
    if ((uint32_t)(last - first) >= 0x40000000u)
        return GetProfileTimeFAdrRange(first, first + 0x3fffffffu) +
               GetProfileTimeFAdrRange(first + 0x40000000u, last);
    return RangeCycles(first, last);
}

double GetInstructionExecTime(ADRT adr) {
    return GetProfileTimeFAdrRange(adr, adr);
}

double GetLineExecTime(const SymModule *module, const char *file, int32_t line) {
    ADRT first = sym_get_adrs_of_src_line_in_srcfile(v, module, file, line);
    SymProcedure *pd = first == ADRT_NONE ? nullptr : sym_search_function_by_address(v, first);
    if (pd) {
        // A line may own several pieces of the function's code.
        double sum = 0;
        bool matched = false;
        ADRT last = sym_get_function_end_address(pd);
        for (int32_t i = pd->ilineFirst; i < pd->ilineLim; i++) {
            SymLineEntry *e = sym_line_entry(v, i);
            if (!e || e->line != line)
                continue;
            matched = true;
            ADRT from = sym_function_line_info_address(pd, e);
            SymLineEntry *next = i + 1 < pd->ilineLim ? sym_line_entry(v, i + 1) : nullptr;
            ADRT to = next ? AdrtAddOffset(pd->adr, (int32_t)next->offset - 1) : last;
            sum += GetProfileTimeFAdrRange(from, to);
        }
        if (matched)
            return sum;
    }
    if (first == ADRT_NONE)
        return 0;
    ADRT after = sym_get_adrs_of_src_line_in_srcfile(v, module, file, line + 1);
    ADRT to;
    if (after != ADRT_NONE) {
        to = AdrtAddOffset(after, -1);
    } else {
        SymProcedure *holder = sym_search_function_by_address(v, first);
        if (!holder)
            return 0;
        to = sym_get_function_end_address(holder);
    }
    return GetProfileTimeFAdrRange(first, to);
}

double GetFunctionExecTime(const SymProcedure *pd) {
    if (!pd)
        return 0;
    // Up to the function's last address: the stored end is one past it.
    return GetProfileTimeFAdrRange(sym_function_start_address(pd), sym_get_function_end_address(pd));
}

double GetModuleExecTime(const SymModule *module) {
    if (!module)
        return 0;
    ADRT start = sym_module_start_address(module), end = sym_module_end_address(module);
    if (start == ADRT_NONE || end == ADRT_NONE || OffsetFAdrt(end) <= OffsetFAdrt(start))
        return 0;  // no code: never the whole space before the start
    return GetProfileTimeFAdrRange(start, AdrtAddOffset(end, -1));
}

double GetTotalExecTime(void) {
    return GetProfileTimeFAdrRange(AdrtFMemSpaceOffset(1, 0),
                                   AdrtFMemSpaceOffset(1, get_ADDRESS_BUS_MASK(1)));
}

void GetProfileTimeString(double time, char *buf) {
    if (!buf)
        return;
    const DiFeaturesT *f = Features();
    if (f && f->fProfileCounts) {
        if (time > 99999999.0)
            snprintf(buf, 16, "%8.0e", 99999999.0);
        else
            snprintf(buf, 16, "%8.0f", time);
        return;
    }
    double hz = f ? (double)f->dnClockMantissa * pow(10.0, (double)f->dnClockExponent) : 0;
    if (hz == 0)
        hz = DBL_MIN;
    snprintf(buf, 16, "%8.2e", time / hz);
}

void GetProfilePercentageString(double part, double total, char *buf) {
    if (!buf)
        return;
    double p = total > 0 ? part / total * 100.0 : 0;
    if (p > 100)
        p = 100;
    char text[64];
    if (p < 10)
        snprintf(text, sizeof text, "%1.3f", p);
    else if (p < 100)
        snprintf(text, sizeof text, "%2.2f", p);
    else
        snprintf(text, sizeof text, "%5.0f", p);
    size_t n = strlen(text);
    if (n > 5)
        n = 5;
    memcpy(buf, text, n);
    buf[n] = '%';
    buf[n + 1] = '\0';
}

void ListProfileInfo(void) {
    if (!v)
        return;
    double total = GetTotalExecTime();
    char t[32];
    GetProfileTimeString(total, t);
    Xprintf("Total Execution Time: %s\n", t);
    Xprintf("%-32s %10s %9s %6s\n", " ", "Count", "Time", "% Time");
    for (SymProcedure *pd = sym_first_function(v); pd && !sym_is_end_of_functions_table(v, pd);
         pd = sym_next_function(pd))
        PrintRow(sym_function_name(pd), sym_function_start_address(pd), GetFunctionExecTime(pd), total);
    // Every module record may be a real one, the first too; a record
    // without code (the loader's placeholder has start and end 0) gets no row.
    for (SymModule *m = sym_first_module(v); m && !sym_is_end_of_modules(v, m); m = sym_next_module(m)) {
        if (sym_module_has_source_lines(m))
            continue;
        ADRT start = sym_module_start_address(m), end = sym_module_end_address(m);
        if (start == ADRT_NONE || end == ADRT_NONE || OffsetFAdrt(end) <= OffsetFAdrt(start))
            continue;
        PrintRow(sym_module_name(m), start, GetModuleExecTime(m), total);
    }
}

int instruction_count_available(void) {
    char *answer = di_do_command("instruction_count_available");
    if (!answer)
        return 0;
    free(answer);
    return 1;
}

uint32_t get_instruction_range_count(ADRT first, long count) {
    if (first == ADRT_NONE)
        return 0;
    DiAddrT a = DiAddrTFAdrt(first);
    char command[128];
    snprintf(command, sizeof command, "get_instruction_count space=%ld,offset=%ld,count=%ld",
             (long)a.dnMemSpace, (long)UInt32FVal(&a.dvOffset), count);
    char *answer = di_do_command(command);
    if (!answer)
        return 0;
    uint32_t n = UInt32FDecimalString(answer);
    free(answer);
    return n;
}

uint32_t get_line_exec_count(const SymModule *module, const char *file, int32_t line) {
    return get_instruction_range_count(sym_get_adrs_of_src_line_in_srcfile(v, module, file, line), 1);
}

uint32_t get_function_exec_count(const SymProcedure *pd) {
    if (!pd)
        return 0;
    return get_instruction_range_count(sym_function_start_address(pd), 1);
}
