// Breakpoint library: the breakpoint the target stopped at. The stop
// decoding names it by the instrument's id or by the stop address; it becomes
// the admin's current one and its hit is counted. A breakpoint whose count
// runs out fires and advances the sequences waiting for it; before the next
// run a spent temporary breakpoint goes and spent counts start again.
#include "exec/bp_impl.h"

namespace {

int32_t advance_one(bp_breakpoint_t *seq, void *hit)
{
    advance_sequences(seq, (bp_breakpoint_t *)hit);
    return 0;
}

// Counts the hit of the breakpoint just made current; a fired one moves the
// sequences of the admin on.
int count_hit(bp_admin_t *admin, bp_breakpoint_t *bp)
{
    adjust_breakpoint_count(bp);
    if (bp->curr_count != 0)
        return BP_OK;
    bp_admin_enumerate_matching_breakpoints(admin, "type=sequence", advance_one, bp);
    return BP_OK;
}

int is_spent_temporary(bp_admin_t *admin, bp_breakpoint_t *bp)
{
    return bp && bp_breakpoint_is_valid(admin, bp) && bp->temporary && bp->curr_count == 0 &&
           !bp->removing;
}

}  // namespace

bp_breakpoint_t *adjust_breakpoint_count(bp_breakpoint_t *bp)
{
    if (bp) {
        bp->curr_count--;
        bp->hit_count++;
        bp_touch(bp);
    }
    return bp;
}

int bp_admin_set_current_breakpoint_by_target_id(bp_admin_t *admin, uint32_t id)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_ADMIN;
    admin->current_valid = 1;
    admin->current_target_id = id;
    admin->current = nullptr;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next) {
        if (bp->installed && bp->target_id == id) {
            admin->current = bp;
            break;
        }
    }
    if (!admin->current)
        return BP_ERR_NOT_FOUND;  // not ours: the stop is no breakpoint's
    admin->current_target_id = admin->current->target_id;
    return count_hit(admin, admin->current);
}

int bp_admin_set_current_breakpoint_by_address_t(bp_admin_t *admin, address_t adr)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_ADMIN;
    admin->current = nullptr;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next) {
        if (bp->type != BP_TYPE_CODE || !bp->installed)
            continue;
        address_t start = address_tFDiAddrT(&bp->type_data.code.start);
        if (address_t_compare(&start, &adr) == 0) {
            admin->current = bp;
            break;
        }
    }
    if (!admin->current)
        return BP_ERR_NOT_FOUND;
    admin->current_valid = 1;
    admin->current_target_id = admin->current->target_id;
    return count_hit(admin, admin->current);
}

int advance_sequences(bp_breakpoint_t *sequence, bp_breakpoint_t *hit)
{
    if (!sequence || sequence->type != BP_TYPE_SEQUENCE)
        return BP_OK;
    bp_sequence_t *seq = &sequence->type_data.seq;
    if (seq->current_state >= seq->state_count || !seq->states)
        return BP_OK;
    bp_sequence_states_t *st = seq->states[seq->current_state];
    int matched = 0;
    for (int32_t i = 0; st && i < st->count; i++) {
        uint32_t w = st->flags[i];
        if (matched && (w & BP_SEQ_OR))
            break;
        int negated = (w & BP_SEQ_NOT) != 0;
        if (st->breakpoints[i] == hit)
            matched = negated ? 0 : (i == 0 || w == BP_SEQ_OR) ? 1 : matched;
        else
            matched = negated ? (i == 0 ? 1 : matched) : 0;
    }
    if (!matched)
        return BP_OK;
    if (++seq->current_state == seq->state_count) {
        sequence->admin->current = sequence;
        seq->current_state = 0;
        adjust_breakpoint_count(sequence);
    }
    return BP_OK;
}

bp_breakpoint_t *bp_admin_get_current_breakpoint(bp_admin_t *admin)
{
    if (!bp_admin_is_valid(admin) || !admin->current_valid)
        return nullptr;
    return admin->current;
}

int bp_admin_stopped_at_breakpoint(bp_admin_t *admin)
{
    bp_breakpoint_t *bp = bp_admin_get_current_breakpoint(admin);
    return bp && bp->curr_count == 0 ? 1 : 0;
}

int bp_admin_stopped_at_hardware_breakpoint(bp_admin_t *admin)
{
    bp_breakpoint_t *bp = bp_admin_get_current_breakpoint(admin);
    return bp && bp->type == BP_TYPE_CODE && bp->type_data.code.method == BP_METHOD_HARDWARE ? 1
                                                                                             : 0;
}

int bp_admin_clear_current_breakpoint(bp_admin_t *admin)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_ADMIN;
    if (!admin->current_valid)
        return BP_OK;
    if (is_spent_temporary(admin, admin->current)) {
        bp_remove(admin, admin->current);
        if (!bp_admin_is_valid(admin))
            return BP_OK;
    }
    admin->current_valid = 0;
    admin->current = nullptr;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next)
        if (bp->curr_count == 0) {
            bp->curr_count = bp->reset_count;
            bp_touch(bp);
        }
    return BP_OK;
}

int bp_admin_clear_current_breakpoint_if_temporary(bp_admin_t *admin)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_ADMIN;
    if (!admin->current_valid || !is_spent_temporary(admin, admin->current))
        return BP_OK;
    bp_remove(admin, admin->current);
    if (!bp_admin_is_valid(admin))
        return BP_OK;
    admin->current_valid = 0;
    admin->current = nullptr;
    return BP_OK;
}
