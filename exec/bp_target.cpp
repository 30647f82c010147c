// Breakpoint library: placing breakpoints in the target and taking them out.
// Each type maps to one instrument breakpoint; the instrument's id stays in
// `target_id` while the breakpoint is placed, so that the stop decoding can
// find it again. A refused CODE placement is tried again at the next
// installation; a refused DATA or count placement disables the breakpoint.
#include <cmath>
#include <vector>

#include "exec/bp_impl.h"
#include "exec/process.h"
#include "instrument/services.h"
#include "support/output.h"
#include "target/val.h"

namespace {

void refused_disables(bp_breakpoint_t *bp)
{
    bp->enabled = 0;
    bp_set_installed(bp, 0);
    bp_touch(bp);
    bp_admin_call(bp->admin, CBL_BP_STATE_CHANGE, bp);
}

int placed(bp_breakpoint_t *bp, uint32_t id)
{
    bp->target_id = id;
    bp_set_installed(bp, 1);
    bp_touch(bp);
    return BP_OK;
}

// The ticks of a TIME breakpoint; 0 when they do not fit 32 bits.
int time_ticks(const bp_time_t *t, uint32_t *ticks)
{
    if (!t->seconds) {
        *ticks = t->value.ticks;
        return 1;
    }
    double hz = 0;
    if (v)
        hz = (double)v->features.dnClockMantissa * pow(10.0, (double)v->features.dnClockExponent);
    double n = t->value.secs * hz;
    // A value the instrument could only take cut to 32 bits would stop at
    // some other time: such a value is refused here.
    if (!(n >= 0) || n >= 4294967296.0)
        return 0;
    *ticks = (uint32_t)n;
    return 1;
}

int install_code(bp_breakpoint_t *bp)
{
    bp_code_t *c = bp_code_of(bp);
    DiBpMethodT method = (DiBpMethodT)c->method;
    uint32_t id = 0;
    if (!GdiInstallBp(c->start, c->size, &method, &id))
        return BP_ERR_NOT_SUPPORTED;
    c->installed_method = (int32_t)method;
    return placed(bp, id);
}

int install_data(bp_breakpoint_t *bp)
{
    bp_data_t *d = &bp->type_data.data;
    // A value given makes the instrument compare it, as an instrument's own
    // value breakpoint reads back with its value.
    uint32_t kind = d->access | ((d->flags & VALUE_SET) ? (uint32_t)BP_ACCESS_V : 0u);
    uint32_t id = 0;
    if (!GdiInstallDataBp(ADRTFDiAddrT(d->start), kind, d->size, UInt32FVal(&d->value), &id)) {
        refused_disables(bp);
        return BP_ERR_NOT_SUPPORTED;
    }
    return placed(bp, id);
}

int install_count(bp_breakpoint_t *bp)
{
    uint32_t id = 0;
    int ok;
    if (bp->type == BP_TYPE_TIME) {
        uint32_t ticks = 0;
        if (!time_ticks(&bp->type_data.time, &ticks)) {
            DisplayNote("Placing time breakpoint failed: %s", "time out of range");
            ok = 0;
        } else {
            ok = GdiInstallTimeBp(ValFUInt32(ticks), &id);
        }
    } else if (bp->type == BP_TYPE_CYCLES) {
        ok = GdiInstallCyclesBp(ValFUInt32(bp->type_data.count.value), &id);
    } else {
        ok = GdiInstallInstructionsBp(ValFUInt32(bp->type_data.count.value), &id);
    }
    if (!ok) {
        refused_disables(bp);
        return BP_ERR_NOT_SUPPORTED;
    }
    return placed(bp, id);
}

int covers(bp_breakpoint_t *bp, const address_t *address)
{
    const DiAddrT *start, *end;
    if (bp->type == BP_TYPE_CODE) {
        start = &bp->type_data.code.start;
        end = &bp->type_data.code.end;
    } else if (bp->type == BP_TYPE_DATA) {
        start = &bp->type_data.data.start;
        end = &bp->type_data.data.end;
    } else {
        return 0;
    }
    address_t s = address_tFDiAddrT(start), e = address_tFDiAddrT(end);
    return address_t_compare(address, &s) != -1 && address_t_compare(address, &e) != 1;
}

}  // namespace

int bp_breakpoint_install(bp_breakpoint_t *bp)
{
    if (!bp_breakpoint_is_valid(nullptr, bp))
        return BP_ERR_BREAKPOINT;
    if (!bp->enabled || bp->installed)
        return BP_OK;
    switch (bp->type) {
    case BP_TYPE_CODE:
    case BP_TYPE_STACKFRAME:
        return install_code(bp);
    case BP_TYPE_DATA:
        return install_data(bp);
    case BP_TYPE_TIME:
    case BP_TYPE_CYCLES:
    case BP_TYPE_INSTRUCTIONS:
        return install_count(bp);
    case BP_TYPE_SEQUENCE:
        // Its states name ordinary breakpoints, which are placed on their own.
        return BP_OK;
    default:
        bp_error_set("bp_breakpoint_install: invalid type");
        return BP_OK;
    }
}

int bp_admin_install_breakpoints(bp_admin_t *admin)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_ADMIN;
    if (admin->current_valid) {
        bp_admin_clear_current_breakpoint(admin);
        if (!bp_admin_is_valid(admin))
            return BP_ERR_ADMIN;
    }
    // A refusal calls listeners, which may take breakpoints away: the walk
    // goes by the numbers the list held, so that it never follows a freed
    // link.
    std::vector<uint32_t> numbers;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next)
        if (!bp->removing)
            numbers.push_back(bp->number);
    int result = BP_OK;
    for (uint32_t n : numbers) {
        bp_breakpoint_t *bp = bp_admin_get_breakpoint_by_number(admin, n);
        if (bp && !bp->removing && bp_breakpoint_install(bp) == BP_ERR_NOT_SUPPORTED)
            result = BP_ERR_NOT_SUPPORTED;
        if (!bp_admin_is_valid(admin))
            return BP_ERR_ADMIN;
    }
    return result;
}

int bp_breakpoint_withdraw(bp_breakpoint_t *bp)
{
    if (!bp_breakpoint_is_valid(nullptr, bp))
        return BP_ERR_BREAKPOINT;
    if (!bp->installed)
        return BP_OK;
    return bp_withdraw_placed(bp) == 0 ? BP_OK : BP_ERR_NOT_SUPPORTED;
}

int bp_admin_withdraw_breakpoints(bp_admin_t *admin)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_ADMIN;
    if (admin->placed == 0)
        return BP_OK;
    int result = BP_OK;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next) {
        // Count breakpoints measure from where they were placed: taking them
        // out would start them again.
        if (bp->type == BP_TYPE_TIME || bp->type == BP_TYPE_CYCLES ||
            bp->type == BP_TYPE_INSTRUCTIONS)
            continue;
        // Walking the admin's own list: each one is valid, and only a
        // placed one has anything to take out.
        if (bp->installed && bp_withdraw_placed(bp) != 0)
            result = BP_ERR_NOT_SUPPORTED;
    }
    return result;
}

int bp_admin_withdraw_breakpoints_at_address(bp_admin_t *admin, address_t adr)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_NOT_FOUND;
    int count = 0;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next) {
        if (!covers(bp, &adr))
            continue;
        if (bp->installed)
            bp_withdraw_placed(bp);
        count++;
    }
    return count >= 1 ? BP_OK : BP_ERR_NOT_FOUND;
}
