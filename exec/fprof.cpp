// Function profiling at internal breakpoints: the records kept with the
// function entries, the "profile" breakpoints at entries and returns, and
// the update at each stop there from the target's cycle counter.
#include "exec/fprof.h"

#include <cstdlib>
#include <vector>

#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "support/error.h"
#include "support/ground.h"
#include "symbols/symbols.h"
#include "target/adr.h"
#include "cpu/disfe.h"
#include "cpu/reg.h"
#include "target/val.h"

namespace {

constexpr int kCycleRegister = 57;
constexpr double kTwoTo32 = 4294967296.0;

// The half-open address range to test against, and the breakpoints that fell inside it.
struct RangeWalk {
    address_t range[2];
    std::vector<bp_breakpoint_t *> found;
};

int32_t CollectInRange(bp_breakpoint_t *bp, void *data) {
    auto *walk = static_cast<RangeWalk *>(data);
    if (bp_breakpoint_address_in_range(bp, walk->range))
        walk->found.push_back(bp);
    return 0;
}

}  // namespace

// Calling this again on a function that has a record reuses the record and zeroes its counts. If
// the allocation fails, the profile stays null and ProcessProfileBp ignores the function.
void InitIpdProfileData(SymProcedure *pd) {
    if (!pd)
        return;
    if (!pd->profile) {
        pd->profile = static_cast<IpdProfileData *>(calloc(1, sizeof(IpdProfileData)));
        if (!pd->profile)
            return;
    }
    IpdProfileData *p = pd->profile;
    // The entry cycles, minimum and maximum keep their old values: with depth 0 the next entry
    // stores a new start, and with hasSamples 0 the next sample overwrites both extremes.
    p->depth = p->calls = p->outerCalls = 0;
    p->hasSamples = 0;
    p->totalCycles = 0;
}

void ClearIpdProfileData(SymProcedure *pd) {
    if (!pd)
        return;
    free(pd->profile);
    // A null profile makes later stops in this function do nothing and lets InitIpdProfileData
    // allocate afresh.
    pd->profile = nullptr;
}

int AddProfileBp(ADRT adr) {
    if (!v)
        return 0;
    try {
        RecoveryPoint rp;
        return bp_qpk_add_internal_breakpoint_at_ADRT(v->bpAdmin, adr, "profile") ? 1 : 0;
    } catch (const QpkUnwind &) {
        return 0;
    }
}

void RemIpdAllProfileBp(SymProcedure *pd) {
    if (!pd || !v)
        return;
    ADRT start = sym_function_start_address(pd);
    if (start == ADRT_NONE)
        return;
    SymProcedure *holder = sym_search_function_by_address(v, start);
    ADRT end = holder ? sym_get_function_end_address(holder) : ADRT_NONE;
    if (end == ADRT_NONE)
        return;
    try {
        RecoveryPoint rp;
        RangeWalk walk;
        walk.range[0] = address_tFADRT(start);
        address_t last = address_tFADRT(end);
        // The range test leaves its end out; the function's last address is in.
        walk.range[1] = address_t_add_UINT32_to_address_t(&last, 1);
        // The walk only gathers pointers; removal waits until it has ended, so the breakpoint list
        // does not change while it is being enumerated.
        bp_admin_enumerate_matching_breakpoints(v->bpAdmin, "internal=profile", CollectInRange, &walk);
        for (bp_breakpoint_t *bp : walk.found)
            bp_admin_remove_breakpoint(v->bpAdmin, bp);
    } catch (const QpkUnwind &) {
    }
}

// Steps through the function one instruction at a time. CpuIsFunctionExitPoint serves only to give
// the next address, its verdict being ignored; FAtReturn decides what is listed. On failure the
// cells already appended stay in *list, so the caller frees the list either way.
int GetProcExitAdrs(SymProcedure *pd, ProcExitAdr **list) {
    if (!pd || !list)
        return 0;
    ADRT start = sym_function_start_address(pd);
    SymProcedure *holder = start == ADRT_NONE ? nullptr : sym_search_function_by_address(v, start);
    ADRT end = holder ? sym_get_function_end_address(holder) : ADRT_NONE;
    if (end == ADRT_NONE)
        return 0;
    if (start > end)
        return 1;
    // Starts at the null link that ends the list, so *list must be null or a valid list
    // beforehand.
    ProcExitAdr **tail = list;
    while (*tail)
        tail = &(*tail)->next;
    for (ADRT a = start;;) {
        // The exit test of the stepping hook looks at the unit after the
        // instruction's first one; the return itself is the exit.
        ADRT next = a, after = a;
        CpuIsFunctionExitPoint(a, start, end, &next);
        if (FAtReturn(a, &after)) {
            auto *cell = static_cast<ProcExitAdr *>(malloc(sizeof(ProcExitAdr)));
            if (!cell)
                return 0;
            cell->adr = a;
            cell->next = nullptr;
            *tail = cell;
            tail = &cell->next;
        }
        // An unchanged next address means no progress, and the loop would never end.
        if (next == a) {
            ground_hooks.box(GROUND_BOX_ERROR,
                             "Internal error: run-time support function \"CpuIsFunctionExitPoint\" is "
                             "not implemented.");
            return 0;
        }
        // A walk that wrapped past the end of the space is past the function too.
        if (next > end || next < a)
            return 1;
        a = next;
    }
}

void FreeProcExitAdrList(ProcExitAdr **list) {
    if (!list)
        return;
    while (*list) {
        ProcExitAdr *next = (*list)->next;
        free(*list);
        *list = next;
    }
}

// A result of 0 can also mean that the register could not be read.
double GetCurrentCycles(void) {
    if (!v || !v->features.fCycleCounter)
        return 0;
    try {
        RecoveryPoint rp;
        RegValue r = GetReg(kCycleRegister);
        if (r.status != 0)
            return 0;
        return (double)UInt32FVal(&r.value);
    } catch (const QpkUnwind &) {
        return 0;
    }
}

// A pc equal to the start address is an entry; any other pc counts as a return. If a function
// calls itself once, depth goes 1, 2, 1, 0, giving calls 2, outerCalls 1 and a single timed
// sample.
void ProcessProfileBp(SymProcedure *pd, ADRT pc) {
    if (!pd || !pd->profile)
        return;
    IpdProfileData *p = pd->profile;
    if (pc == sym_function_start_address(pd)) {
        p->calls++;
        if (p->depth++ == 0) {
            p->outerCalls++;
            p->entryCycles = GetCurrentCycles();
        }
        return;
    }
    // A return whose entry was not counted is dropped; a negative depth would spoil the test for
    // the outermost call.
    if (p->depth <= 0)
        return;
    if (--p->depth != 0)
        return;
    // The counter is 32 bits wide: a call across its wrap still lasts
    // (exit - entry) mod 2^32.
    double d = GetCurrentCycles() - p->entryCycles;
    // Entry at 4294967000 and exit at 200 give -4294966800, corrected to 496 cycles. Only one wrap
    // can be recovered this way.
    if (d < 0)
        d += kTwoTo32;
    if (p->hasSamples) {
        p->totalCycles += d;
        if (d < p->minCycles)
            p->minCycles = d;
        if (d > p->maxCycles)
            p->maxCycles = d;
    } else {
        p->totalCycles = p->minCycles = p->maxCycles = d;
        p->hasSamples = 1;
    }
}

void ResetBpProfiling(void) {
    if (!v)
        return;
    for (SymProcedure *pd = sym_first_function(v); pd && !sym_is_end_of_functions_table(v, pd);
         pd = sym_next_function(pd)) {
        IpdProfileData *p = pd->profile;
        if (!p)
            continue;
        // Depth is cleared too, or a call cut short by the reset would make the next one look
        // recursive and leave it untimed.
        p->depth = p->calls = p->outerCalls = 0;
        p->hasSamples = 0;
        p->totalCycles = 0;
    }
}
