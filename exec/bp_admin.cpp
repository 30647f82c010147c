// Breakpoint library: the life cycle of admins and of the breakpoints in
// them. Creating, copying and destroying admins, their admin options and
// event callbacks, adding breakpoints with their numbers, copying one, and
// removing them singly, all at once, all but one or by matching options.
// Every removal goes through one routine (bp_remove) that withdraws the
// breakpoint from the target, tells the CBL_BP_REMOVE listeners, drops it
// from the sequences that name it and frees it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "exec/bp_impl.h"
#include "instrument/gdi.h"
#include "support/output.h"

namespace {

void finish_destroy(bp_admin_t *admin)
{
    // Whatever is left was already being removed by a routine that has
    // since returned without freeing it; nothing is told any more.
    while (bp_breakpoint_t *bp = admin->breakpoints) {
        admin->breakpoints = bp->next;
        bp_live.erase(bp);
        bp_breakpoint_free(bp);
    }
    bp_index_free(admin->index);
    admin->index = nullptr;
    bp_callback_lists_free(admin->callbacks);
    admin->callbacks = nullptr;
    for (bp_admin_t **p = &bp_registry; *p; p = &(*p)->next) {
        if (*p == admin) {
            *p = admin->next;
            break;
        }
    }
    free(admin);
}

void enter(bp_admin_t *admin)
{
    admin->busy++;
}

// Ends one piece of work on the admin; the last one finishes a destroy
// that was asked for meanwhile.
void leave(bp_admin_t *admin)
{
    if (--admin->busy == 0 && admin->destroy_pending)
        finish_destroy(admin);
}

bp_breakpoint_t *first_not_removing(bp_admin_t *admin)
{
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next)
        if (!bp->removing)
            return bp;
    return nullptr;
}

// `hint` may name the breakpoint before bp, which spares the walk to it.
void unlink_breakpoint(bp_admin_t *admin, bp_breakpoint_t *bp, bp_breakpoint_t *hint = nullptr)
{
    bp_breakpoint_t *before = nullptr, **p = &admin->breakpoints;
    if (hint && bp_live.count(hint) && hint->admin == admin && hint->next == bp) {
        before = hint;
        p = &hint->next;
    } else {
        while (*p && *p != bp) {
            before = *p;
            p = &(*p)->next;
        }
    }
    if (!*p)
        return;
    bp_index_erase(admin, bp, before);
    *p = bp->next;
    bp->next = nullptr;
    bp_live.erase(bp);
    if (bp->installed)
        admin->placed--;
}

void append_breakpoint(bp_admin_t *admin, bp_breakpoint_t *bp)
{
    bp_breakpoint_t *last = bp_index_tail(admin);
    bp->next = nullptr;
    (last ? last->next : admin->breakpoints) = bp;
    bp_live.insert(bp);
    bp_index_insert(admin, bp);
    if (bp->installed)
        admin->placed++;
}

// Rewrites every state of the sequence s: each breakpoint in it becomes
// what `map` gives for it, and one it gives none for leaves the state.
template <class Map> void rewrite_states(bp_breakpoint_t *s, Map map)
{
    bp_touch(s);
    bp_sequence_t *seq = &s->type_data.seq;
    for (uint32_t i = 0; i < seq->state_count; i++) {
        bp_sequence_states_t *st = seq->states[i];
        int32_t k = 0;
        for (int32_t j = 0; j < st->count; j++) {
            bp_breakpoint_t *b = map(st->breakpoints[j]);
            if (!b)
                continue;
            st->breakpoints[k] = b;
            st->flags[k] = st->flags[j];
            k++;
        }
        st->count = k;
        if (k == 0) {
            free(st->breakpoints);
            free(st->flags);
            st->breakpoints = nullptr;
            st->flags = nullptr;
        }
    }
}

void drop_from_sequence(bp_breakpoint_t *s, bp_breakpoint_t *gone)
{
    rewrite_states(s, [gone](bp_breakpoint_t *b) { return b == gone ? nullptr : b; });
}

// Breakpoints taken out of their admin's list while the others are removed
// (the one kept by the all-but-one removals): still the admin's.
std::vector<bp_breakpoint_t *> held_aside;

// A sequence state names breakpoints without owning them: one that goes
// leaves every state of the admin's sequences, also of one held aside, so
// that no state ever points at freed memory. The state texts stay as given.
void drop_from_sequences(bp_admin_t *admin, bp_breakpoint_t *gone)
{
    for (bp_breakpoint_t *s : held_aside)
        if (s->admin == admin && s->type == BP_TYPE_SEQUENCE && s != gone)
            drop_from_sequence(s, gone);
    if (const std::vector<bp_breakpoint_t *> *seqs = bp_index_sequences(admin)) {
        for (bp_breakpoint_t *s : *seqs)
            if (s != gone)
                drop_from_sequence(s, gone);
        return;
    }
    for (bp_breakpoint_t *s = admin->breakpoints; s; s = s->next)
        if (s->type == BP_TYPE_SEQUENCE && s != gone)
            drop_from_sequence(s, gone);
}

void report_withdraw_failure(bp_breakpoint_t *bp)
{
    if (!bp->admin || !bp->admin->rep_errors)
        return;
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    DisplayNote("Withdrawing breakpoint (%d) failed: %s", (int)bp->number, text ? text : "");
}

bp_breakpoint_t *new_breakpoint(bp_admin_t *admin, bp_type_t type)
{
    uint32_t number = 0;
    if (admin->breakpoints) {
        uint32_t highest = 0;
        for (bp_breakpoint_t *b = admin->breakpoints; b; b = b->next)
            if (b->number > highest)
                highest = b->number;
        number = highest + 1;
    }
    bp_breakpoint_t *bp = (bp_breakpoint_t *)calloc(1, sizeof *bp);
    if (!bp || bp_callback_list_create(&bp->callbacks, CBL_BP_STATE_CHANGE) != BP_OK) {
        free(bp);
        bp_error_set("bp_admin_add_breakpoint: no memory for new breakpoint");
        return nullptr;
    }
    bp_touch(bp);
    bp->number = number;
    bp->type = type;
    bp->enabled = 1;
    bp->reset_count = 1;
    bp->curr_count = 1;
    bp->admin = admin;
    if (type == BP_TYPE_CODE)
        bp->type_data.code.method = admin->default_bp_type;
    else if (type == BP_TYPE_DATA)
        bp->type_data.data.access = BP_ACCESS_R | BP_ACCESS_W;
    append_breakpoint(admin, bp);
    return bp;
}

int32_t *admin_field(bp_admin_t *admin, int option)
{
    switch (option) {
    case REP_WARNINGS:
        return &admin->rep_warnings;
    case REP_ERRORS:
        return &admin->rep_errors;
    case MAX_TOTAL_BP:
        return &admin->max_total_bp;
    case MAX_HW_BP:
        return &admin->max_hw_bp;
    case TEST_INSTALL_BP:
        return &admin->test_install_bp;
    case TEST_BP_ID_INSTEAD_OF_ADDR:
        return &admin->test_bp_id_instead_of_addr;
    case RESERVE_2HW4SS:
        return &admin->reserve_2hw4ss;
    case DEFAULT_BP_TYPE:
        return &admin->default_bp_type;
    case DEFAULT_BP_TYPE_ONLY:
        return &admin->default_bp_type_only;
    case TRY_SOFT_IF_HARD_FAIL:
        return &admin->try_soft_if_hard_fail;
    case KEEP_HW_BP_INSTALLED:
        return &admin->keep_hw_bp_installed;
    default:
        return nullptr;
    }
}

int is_int_option(int option)
{
    return option == MAX_TOTAL_BP || option == MAX_HW_BP;
}

// One admin option text; 1 when it is not supported.
int set_admin_option(bp_admin_t *admin, const char *text)
{
    char *name, *value;
    if (!text || !bp_split_option(text, &name, &value))
        return 1;
    if (!value)
        value = (char *)"true";
    int option = enumerate_admin_option(name);
    int32_t *field = admin_field(admin, option);
    if (!field) {
        char *msg = bp_sprintf("Unsupported administration configuration option '%s'", name);
        bp_error_set(msg ? msg : "out of memory");
        free(msg);
        free(name);
        return 1;
    }
    switch (option) {
    case TRY_SOFT_IF_HARD_FAIL:
    case KEEP_HW_BP_INSTALLED:
        *field = bp_parse_bool(value, *field);
        break;
    case MAX_TOTAL_BP:
    case MAX_HW_BP:
        *field = (int32_t)strtol(value, nullptr, 10);
        break;
    case DEFAULT_BP_TYPE:
        *field = bp_parse_method(value, *field);
        break;
    default:
        *field = bp_parse_bool(value, 1);
        break;
    }
    free(name);
    return 0;
}

int copy_sequence(bp_sequence_t *dst, const bp_sequence_t *src, int mode)
{
    dst->current_state = mode == 0 || mode == 2 ? src->current_state : 0;
    dst->text = bp_strdup(src->text);
    if (src->text && !dst->text)
        return 0;
    if (src->state_count == 0)
        return 1;
    dst->states = (bp_sequence_states_t **)calloc(src->state_count, sizeof *dst->states);
    if (!dst->states)
        return 0;
    for (uint32_t i = 0; i < src->state_count; i++) {
        const bp_sequence_states_t *s = src->states[i];
        bp_sequence_states_t *d = (bp_sequence_states_t *)calloc(1, sizeof *d);
        if (!d)
            return 0;
        dst->states[i] = d;
        dst->state_count = i + 1;
        d->text = bp_strdup(s->text);
        if (s->text && !d->text)
            return 0;
        if (s->count > 0) {
            d->breakpoints = (bp_breakpoint_t **)malloc((size_t)s->count * sizeof *d->breakpoints);
            d->flags = (uint32_t *)malloc((size_t)s->count * sizeof *d->flags);
            if (!d->breakpoints || !d->flags) {
                free(d->breakpoints);
                free(d->flags);
                d->breakpoints = nullptr;
                d->flags = nullptr;
                return 0;
            }
            memcpy(d->breakpoints, s->breakpoints, (size_t)s->count * sizeof *d->breakpoints);
            memcpy(d->flags, s->flags, (size_t)s->count * sizeof *d->flags);
            d->count = s->count;
        }
    }
    return 1;
}

// Copies every cell of the source lists onto the destination lists of the
// same event name; 0 without memory.
int copy_callbacks(bp_callback_list_t *dst, bp_callback_list_t *src)
{
    for (; src; src = src->next) {
        bp_callback_list_t *d = bp_find_callback_list(dst, src->event);
        if (!d)
            continue;
        for (bp_callback_cell_t *c = src->cells; c; c = c->next)
            if (bp_callback_list_add(d, c->function, c->data) != BP_OK)
                return 0;
    }
    return 1;
}

// Points each state of a copied sequence at the breakpoints of its own
// admin with the same numbers; one the admin lacks leaves the state.
void repoint_sequence(bp_admin_t *admin, bp_breakpoint_t *s)
{
    rewrite_states(s, [admin](bp_breakpoint_t *b) {
        return bp_admin_get_breakpoint_by_number(admin, b->number);
    });
}

}  // namespace

// ---- shared with the other files of the library ------------------------------------

void bp_set_installed(bp_breakpoint_t *bp, int on)
{
    uint8_t v = on ? 1 : 0;
    if (bp->installed == v)
        return;
    bp->installed = v;
    // One outside the lists (a copy not yet filed, one held aside) is
    // counted when it is appended.
    if (bp->admin && bp_live.count(bp))
        bp->admin->placed += v ? 1 : -1;
}

void bp_admin_call(bp_admin_t *admin, const char *event, bp_breakpoint_t *bp)
{
    enter(admin);
    bp_callback_list_call(admin->callbacks, event, bp);
    leave(admin);
}

int bp_withdraw_placed(bp_breakpoint_t *bp)
{
    if (bp->type == BP_TYPE_SEQUENCE) {
        // The breakpoints a sequence names are placed on their own; a
        // sequence itself never is, so none is entered twice.
        bp_sequence_t *seq = &bp->type_data.seq;
        for (uint32_t i = 0; i < seq->state_count; i++) {
            bp_sequence_states_t *st = seq->states[i];
            for (int32_t j = 0; j < st->count; j++) {
                bp_breakpoint_t *m = st->breakpoints[j];
                if (m->installed && m->type != BP_TYPE_SEQUENCE)
                    bp_withdraw_placed(m);
            }
        }
        bp_set_installed(bp, 0);
        bp_touch(bp);
        return 0;
    }
    if (gdi_DiBreakpointClear(bp->target_id) == 0) {
        bp_set_installed(bp, 0);
        bp_touch(bp);
        return 0;
    }
    report_withdraw_failure(bp);
    return 1;
}

void bp_remove(bp_admin_t *admin, bp_breakpoint_t *bp, bp_breakpoint_t *before)
{
    if (bp->removing)
        return;
    bp->removing = 1;
    enter(admin);
    if (bp->enabled && bp->installed)
        bp_withdraw_placed(bp);
    bp_callback_list_call(admin->callbacks, CBL_BP_REMOVE, bp);
    unlink_breakpoint(admin, bp, before);
    if (admin->current == bp) {
        admin->current_valid = 0;
        admin->current = nullptr;
    }
    drop_from_sequences(admin, bp);
    bp_breakpoint_free(bp);
    leave(admin);
}

// ---- admins -------------------------------------------------------------------------

bp_admin_t *bp_admin_create(void)
{
    bp_admin_t *admin = (bp_admin_t *)calloc(1, sizeof *admin);
    if (!admin) {
        bp_error_set("out of memory");
        return nullptr;
    }
    admin->default_bp_type = BP_METHOD_NONE;
    admin->index = bp_index_create();
    if (!admin->index || bp_callback_list_create(&admin->callbacks, CBL_BP_ADD) != BP_OK ||
        bp_callback_list_create(&admin->callbacks, CBL_BP_REMOVE) != BP_OK ||
        bp_callback_list_create(&admin->callbacks, CBL_BP_STATE_CHANGE) != BP_OK) {
        bp_callback_lists_free(admin->callbacks);
        bp_index_free(admin->index);
        free(admin);
        bp_error_set("out of memory");
        return nullptr;
    }
    bp_admin_t **tail = &bp_registry;
    while (*tail)
        tail = &(*tail)->next;
    *tail = admin;
    return admin;
}

bp_admin_t *bp_admin_duplicate(bp_admin_t *admin, int mode)
{
    if (!bp_admin_is_valid(admin))
        return nullptr;
    bp_admin_t *copy = bp_admin_create();
    if (!copy)
        return nullptr;
    for (int option = REP_WARNINGS; option <= KEEP_HW_BP_INSTALLED; option++)
        *admin_field(copy, option) = *admin_field(admin, option);
    int ok = mode != 0 || copy_callbacks(copy->callbacks, admin->callbacks);
    for (bp_breakpoint_t *bp = admin->breakpoints; ok && bp; bp = bp->next) {
        bp_breakpoint_t *b = bp_breakpoint_duplicate(bp, mode);
        if (!b) {
            ok = 0;
            break;
        }
        b->admin = copy;
        append_breakpoint(copy, b);
    }
    if (!ok) {
        // The copy was never handed out: nobody is to be told.
        bp_callback_lists_free(copy->callbacks);
        copy->callbacks = nullptr;
        copy->destroy_pending = 1;
        enter(copy);
        leave(copy);
        bp_error_set("out of memory");
        return nullptr;
    }
    for (bp_breakpoint_t *b = copy->breakpoints; b; b = b->next)
        if (b->type == BP_TYPE_SEQUENCE)
            repoint_sequence(copy, b);
    return copy;
}

namespace {

bool same_text(const char *a, const char *b)
{
    return a == b || (a && b && strcmp(a, b) == 0);
}

// Whether `w` is, field for field, what bp_breakpoint_duplicate(bp, 2) makes
// now, but for the admin it belongs to. Any doubt answers no: the caller
// then copies afresh.
bool is_fresh_copy_of(const bp_breakpoint_t *w, const bp_breakpoint_t *bp)
{
    // A field added to the record must be compared here too (not the
    // stamp: every copy has its own).
    static_assert(sizeof(bp_breakpoint_t) == 184, "compare every field of a breakpoint");
    if (w->installed || w->target_id || w->removing || w->hit_count || bp->removing)
        return false;
    if (w->enabled != bp->enabled || w->probe_point != bp->probe_point || w->external != bp->external ||
        w->temporary != bp->temporary || w->internal != bp->internal || w->curr_count != bp->curr_count ||
        w->reset_count != bp->reset_count || w->number != bp->number || w->type != bp->type)
        return false;
    if (!same_text(w->name, bp->name) || !same_text(w->commands, bp->commands) ||
        !same_text(w->expanded_commands, bp->expanded_commands) || !same_text(w->description, bp->description) ||
        !same_text(w->fio, bp->fio))
        return false;
    const bp_option_pair_t *p = w->specified, *q = bp->specified;
    for (; p && q; p = p->next, q = q->next)
        if (!same_text(p->name, q->name) || !same_text(p->value, q->value))
            return false;
    if (p || q)
        return false;
    // The copy takes the whole group as it is (bytes the type does not use
    // included), so the bytes must agree, but for the task text, which is
    // a copy of its own. Compared in place: the group is large.
    const bp_type_data_t &a = w->type_data, &b = bp->type_data;
    const char *bytes_a = (const char *)&a, *bytes_b = (const char *)&b;
    size_t used = sizeof a, task = used;
    switch (bp->type) {
    case BP_TYPE_CODE:
    case BP_TYPE_STACKFRAME: {
        const bp_code_t &ca = bp->type == BP_TYPE_CODE ? a.code : a.stack.code;
        const bp_code_t &cb = bp->type == BP_TYPE_CODE ? b.code : b.stack.code;
        if (!same_text(ca.task_id, cb.task_id))
            return false;
        task = (size_t)((const char *)&ca.task_id - bytes_a);
        break;
    }
    case BP_TYPE_DATA:
        if (!same_text(a.data.task_id, b.data.task_id))
            return false;
        task = (size_t)((const char *)&a.data.task_id - bytes_a);
        break;
    case BP_TYPE_TIME:
        used = task = sizeof a.time;
        break;
    case BP_TYPE_CYCLES:
    case BP_TYPE_INSTRUCTIONS:
        used = task = sizeof a.count;
        break;
    default: // sequences point into their own admin; other types are not copied alike
        return false;
    }
    size_t after = task < used ? task + sizeof(char *) : used;
    if (memcmp(bytes_a, bytes_b, task) != 0 || memcmp(bytes_a + after, bytes_b + after, used - after) != 0)
        return false;
    // Its callbacks as a copy gets them: one empty state-change list.
    const bp_callback_list_t *c = w->callbacks;
    return c && !c->next && !c->cells && same_text(c->event, CBL_BP_STATE_CHANGE);
}

bool has_cells(const bp_callback_list_t *lists)
{
    for (; lists; lists = lists->next)
        if (lists->cells)
            return true;
    return false;
}

}  // namespace

int bp_breakpoint_is_fresh_copy(const bp_breakpoint_t *copy, const bp_breakpoint_t *bp)
{
    return copy && bp && is_fresh_copy_of(copy, bp);
}

int bp_admin_may_hold_sequences(const bp_admin_t *admin)
{
    const std::vector<bp_breakpoint_t *> *seqs = admin ? bp_index_sequences(admin) : nullptr;
    return !seqs || !seqs->empty();
}

int bp_admin_refresh_duplicate(bp_admin_t *copy, bp_admin_t *admin)
{
    return bp_admin_refresh_duplicate_known(copy, admin, nullptr, 0);
}

int bp_admin_refresh_duplicate_known(bp_admin_t *copy, bp_admin_t *admin, const bp_fresh_pair_t *fresh,
                                     size_t count)
{
    if (!bp_admin_is_valid(admin) || !bp_admin_is_valid(copy) || copy == admin || copy->busy || copy->destroying ||
        copy->destroy_pending || has_cells(copy->callbacks))
        return 0;
    const std::vector<bp_breakpoint_t *> *copy_seqs = bp_index_sequences(copy), *seqs = bp_index_sequences(admin);
    if (!copy_seqs || !seqs || !copy_seqs->empty() || !seqs->empty())
        return 0;
    for (int option = REP_WARNINGS; option <= KEEP_HW_BP_INSTALLED; option++)
        *admin_field(copy, option) = *admin_field(admin, option);
    copy->current = nullptr;
    copy->current_valid = 0;
    copy->current_target_id = 0;
    // Breakpoints alike at the head of both lists stay; one gone from the
    // admin goes; from the first that differs on, the rest is copied again,
    // so the list keeps the admin's order.
    // `kept` is the last breakpoint that stays: the one before w.
    bp_breakpoint_t *from = admin->breakpoints;
    bp_breakpoint_t *w = copy->breakpoints, *kept = nullptr;
    // The pairs the caller found fresh come in list order, so the next one
    // is the only one a copy can match (the copies are never read through
    // them). Every change of a record's fields, texts and options takes a
    // new stamp, so a pair whose two stamps stand as they were is fresh
    // still; what changes without one (placement, removal, hits, the
    // copy's callbacks) is looked at as the full comparison does.
    size_t at = 0;
    auto known_fresh = [&](const bp_breakpoint_t *c, const bp_breakpoint_t *b) {
        if (at >= count || fresh[at].copy != c)
            return false;
        const bp_fresh_pair_t &f = fresh[at++];
        if (f.copy_stamp != c->stamp || f.stamp != b->stamp)
            return false;
        if (c->installed || c->target_id || c->removing || c->hit_count || b->removing)
            return false;
        const bp_callback_list_t *cb = c->callbacks;
        return cb && !cb->next && !cb->cells && same_text(cb->event, CBL_BP_STATE_CHANGE);
    };
    auto is_fresh = [&](const bp_breakpoint_t *c, const bp_breakpoint_t *b) {
        return known_fresh(c, b) || is_fresh_copy_of(c, b);
    };
    while (w && from && is_fresh(w, from)) {
        kept = w;
        w = w->next;
        from = from->next;
    }
    while (w) {
        bp_breakpoint_t *next = w->next;
        if (from && bp_admin_get_breakpoint_by_number(admin, w->number)) {
            // Still in the admin, but not here any more: copied again below.
            for (bp_breakpoint_t *rest = w; rest;) {
                bp_breakpoint_t *after = rest->next;
                bp_remove(copy, rest, kept);
                rest = after;
            }
            break;
        }
        bp_remove(copy, w, kept);
        w = next;
        while (w && from && is_fresh(w, from)) {
            kept = w;
            w = w->next;
            from = from->next;
        }
    }
    for (; from; from = from->next) {
        bp_breakpoint_t *b = bp_breakpoint_duplicate(from, 2);
        if (!b) {
            bp_error_set("out of memory");
            return 0;
        }
        b->admin = copy;
        append_breakpoint(copy, b);
    }
    return 1;
}

int bp_admin_destroy(bp_admin_t *admin)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_ADMIN;
    if (admin->destroying)
        return BP_OK;
    admin->destroying = 1;
    enter(admin);
    while (bp_breakpoint_t *bp = first_not_removing(admin))
        bp_remove(admin, bp);
    admin->destroy_pending = 1;
    leave(admin);
    return BP_OK;
}

// ---- admin options ----------------------------------------------------------------------

int bp_admin_set_options(bp_admin_t *admin, const char *const *texts, int count)
{
    bp_error_clear();
    if (count <= 0)
        return 0;
    if (!bp_admin_is_valid(admin) || !texts)
        return count;
    int unsupported = 0;
    for (int i = 0; i < count; i++)
        unsupported += set_admin_option(admin, texts[i]);
    return unsupported;
}

int bp_admin_va_set_options(bp_admin_t *admin, const char *text, ...)
{
    bp_error_clear();
    int valid = bp_admin_is_valid(admin);
    int unsupported = 0;
    va_list ap;
    va_start(ap, text);
    for (const char *t = text; t; t = va_arg(ap, const char *))
        unsupported += valid ? set_admin_option(admin, t) : 1;
    va_end(ap);
    return unsupported;
}

int bp_admin_get_bool_option(bp_admin_t *admin, const char *name)
{
    if (!bp_admin_is_valid(admin))
        return 0;
    int option = enumerate_admin_option(name);
    int32_t *field = admin_field(admin, option);
    if (!field || is_int_option(option))
        return 0;
    return *field;
}

int bp_admin_set_bool_option(bp_admin_t *admin, const char *name, int flag)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_BREAKPOINT;
    int option = enumerate_admin_option(name);
    int32_t *field = admin_field(admin, option);
    if (!field || is_int_option(option) || option == DEFAULT_BP_TYPE)
        return BP_ERR_ARGUMENT;
    *field = flag != 0;
    return BP_OK;
}

int bp_admin_set_int_option(bp_admin_t *admin, const char *name, int32_t value)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_BREAKPOINT;
    int option = enumerate_admin_option(name);
    int32_t *field = admin_field(admin, option);
    if (!field)
        return BP_ERR_ARGUMENT;
    if (is_int_option(option))
        *field = value;
    else if (option == DEFAULT_BP_TYPE)
        *field = value >= BP_METHOD_HARDWARE && value <= BP_METHOD_NONE ? value : BP_METHOD_NONE;
    else
        *field = value != 0;
    return BP_OK;
}

int32_t bp_admin_get_int_option(bp_admin_t *admin, const char *name)
{
    if (!bp_admin_is_valid(admin))
        return -1;
    int32_t *field = admin_field(admin, enumerate_admin_option(name));
    return field ? *field : -1;
}

char *bp_admin_get_option(bp_admin_t *admin, const char *name)
{
    int option = enumerate_admin_option(name);
    int32_t *field = bp_admin_is_valid(admin) ? admin_field(admin, option) : nullptr;
    if (!field)
        return bp_strdup("");
    if (is_int_option(option))
        return bp_sprintf("%d", (int)*field);
    if (option == DEFAULT_BP_TYPE) {
        const char *m = bp_method_name(*field);
        return bp_strdup(m ? m : "NULL");
    }
    return bp_strdup(*field ? "true" : "false");
}

// ---- callbacks -------------------------------------------------------------------------

int bp_admin_add_callback(bp_admin_t *admin, const char *event, bp_callback_t function, void *data)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_ADMIN;
    bp_callback_list_t *list = bp_find_callback_list(admin->callbacks, event);
    if (!list)
        return BP_ERR_EVENT;
    return bp_callback_list_add(list, function, data);
}

int bp_admin_remove_callback(bp_admin_t *admin, const char *event, bp_callback_t function,
                             void *data)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_ADMIN;
    bp_callback_list_t *list = bp_find_callback_list(admin->callbacks, event);
    if (!list)
        return BP_ERR_EVENT;
    return bp_callback_list_remove(list, function, data);
}

// ---- adding and copying breakpoints ------------------------------------------------------

bp_breakpoint_t *bp_admin_add_breakpoint(bp_admin_t *admin, const char *type,
                                         const char *const *options, int count)
{
    if (!bp_admin_is_valid(admin) || admin->destroy_pending) {
        bp_error_set("bp_admin_add_breakpoint: invalid administration");
        return nullptr;
    }
    bp_type_t t = bp_enumerate_type(type);
    if (t == BP_TYPE_INVALID) {
        bp_error_set("bp_admin_add_breakpoint: invalid type");
        return nullptr;
    }
    enter(admin);
    bp_breakpoint_t *bp = new_breakpoint(admin, t);
    if (bp) {
        bp_breakpoint_apply_options(bp, options, options ? count : 0, 1);
        if (bp_breakpoint_is_valid(admin, bp))
            bp_callback_list_call(admin->callbacks, CBL_BP_ADD, bp);
        // A listener may have taken it away again.
        if (!bp_breakpoint_is_valid(admin, bp) || admin->destroy_pending)
            bp = nullptr;
    }
    leave(admin);
    return bp;
}

bp_breakpoint_t *bp_admin_va_add_breakpoint(bp_admin_t *admin, const char *type,
                                            const char *option, ...)
{
    int count = 0, capacity = 0;
    const char **texts = nullptr;
    va_list ap;
    va_start(ap, option);
    for (const char *t = option; t; t = va_arg(ap, const char *)) {
        if (count == capacity) {
            capacity += 8;
            const char **grown = (const char **)realloc(texts, (size_t)capacity * sizeof *texts);
            if (!grown) {
                va_end(ap);
                free(texts);
                bp_error_set("bp_admin_add_breakpoint: no memory for new breakpoint");
                return nullptr;
            }
            texts = grown;
        }
        texts[count++] = t;
    }
    va_end(ap);
    bp_breakpoint_t *bp = bp_admin_add_breakpoint(admin, type, texts, count);
    free(texts);
    return bp;
}

bp_breakpoint_t *bp_admin_add_empty_breakpoint(bp_admin_t *admin, int type)
{
    if (!bp_admin_is_valid(admin) || admin->destroy_pending) {
        bp_error_set("bp_admin_add_breakpoint: invalid administration");
        return nullptr;
    }
    if (type < BP_TYPE_CODE || type > BP_TYPE_STACKFRAME) {
        bp_error_set("bp_admin_add_breakpoint: invalid type");
        return nullptr;
    }
    return new_breakpoint(admin, (bp_type_t)type);
}

bp_breakpoint_t *bp_breakpoint_duplicate(bp_breakpoint_t *bp, int mode)
{
    if (!bp)
        return nullptr;
    bp_breakpoint_t *c = (bp_breakpoint_t *)calloc(1, sizeof *c);
    if (!c)
        return nullptr;
    bp_touch(c);
    if (mode == 0) {
        c->installed = bp->installed;
        c->target_id = bp->target_id;
    }
    c->enabled = bp->enabled;
    c->probe_point = bp->probe_point;
    c->external = bp->external;
    c->temporary = bp->temporary;
    c->internal = bp->internal;
    c->curr_count = bp->curr_count;
    c->reset_count = bp->reset_count;
    c->number = bp->number;
    c->type = bp->type;
    c->admin = bp->admin;
    int ok = 1;
    const char *src[] = {bp->name, bp->commands, bp->expanded_commands, bp->description, bp->fio};
    char **dst[] = {&c->name, &c->commands, &c->expanded_commands, &c->description, &c->fio};
    for (int i = 0; i < 5; i++) {
        *dst[i] = bp_strdup(src[i]);
        if (src[i] && !*dst[i])
            ok = 0;
    }
    if (mode == 0 || mode == 2) {
        bp_option_pair_t **tail = &c->specified;
        for (bp_option_pair_t *p = bp->specified; ok && p; p = p->next) {
            bp_option_pair_t *q = bp_pair_new(p->name, p->name ? strlen(p->name) : 0, p->value,
                                              p->value ? strlen(p->value) : 0);
            if (!q) {
                ok = 0;
                break;
            }
            *tail = q;
            tail = &q->next;
        }
    }
    switch (bp->type) {
    case BP_TYPE_CODE:
    case BP_TYPE_STACKFRAME:
    case BP_TYPE_DATA: {
        c->type_data = bp->type_data;
        char **task = bp->type == BP_TYPE_DATA ? &c->type_data.data.task_id : &bp_code_of(c)->task_id;
        const char *from = *task;
        *task = bp_strdup(from);
        if (from && !*task)
            ok = 0;
        break;
    }
    case BP_TYPE_TIME:
        c->type_data.time = bp->type_data.time;
        break;
    case BP_TYPE_CYCLES:
    case BP_TYPE_INSTRUCTIONS:
        c->type_data.count = bp->type_data.count;
        break;
    case BP_TYPE_SEQUENCE:
        if (!copy_sequence(&c->type_data.seq, &bp->type_data.seq, mode))
            ok = 0;
        break;
    default:
        break;
    }
    if (ok && bp_callback_list_create(&c->callbacks, CBL_BP_STATE_CHANGE) != BP_OK)
        ok = 0;
    if (ok && mode == 0 && !copy_callbacks(c->callbacks, bp->callbacks))
        ok = 0;
    if (!ok) {
        bp_breakpoint_free(c);
        return nullptr;
    }
    return c;
}

void bp_breakpoint_free(bp_breakpoint_t *bp)
{
    if (!bp)
        return;
    free(bp->name);
    free(bp->commands);
    free(bp->expanded_commands);
    free(bp->description);
    free(bp->fio);
    bp_option_pairs_free(bp->specified);
    switch (bp->type) {
    case BP_TYPE_CODE:
    case BP_TYPE_STACKFRAME:
        free(bp_code_of(bp)->task_id);
        break;
    case BP_TYPE_DATA:
        free(bp->type_data.data.task_id);
        break;
    case BP_TYPE_SEQUENCE:
        bp_sequence_free_states(&bp->type_data.seq);
        break;
    default:
        break;
    }
    bp_callback_lists_free(bp->callbacks);
    free(bp);
}

// ---- removing ---------------------------------------------------------------------------

int bp_admin_remove_breakpoint(bp_admin_t *admin, bp_breakpoint_t *bp)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_ADMIN;
    if (!bp_breakpoint_is_valid(admin, bp))
        return BP_ERR_BREAKPOINT;
    bp_remove(admin, bp);
    return BP_OK;
}

int bp_admin_remove_all_breakpoints(bp_admin_t *admin)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_ADMIN;
    enter(admin);
    // A breakpoint whose removal is under way (we may be inside its
    // CBL_BP_REMOVE callback) is passed over; its own routine finishes it.
    while (bp_breakpoint_t *bp = first_not_removing(admin))
        bp_remove(admin, bp);
    int gone = admin->destroy_pending;
    leave(admin);
    return gone ? BP_ERR_ADMIN : BP_OK;
}

int bp_admin_remove_all_but_one_breakpoint(bp_admin_t *admin, bp_breakpoint_t *keep)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_ADMIN;
    if (!bp_breakpoint_is_valid(admin, keep))
        return BP_ERR_BREAKPOINT;
    enter(admin);
    unlink_breakpoint(admin, keep);
    held_aside.push_back(keep);
    while (bp_breakpoint_t *bp = first_not_removing(admin))
        bp_remove(admin, bp);
    held_aside.pop_back();
    append_breakpoint(admin, keep);
    int gone = admin->destroy_pending;
    leave(admin);
    return gone ? BP_ERR_ADMIN : BP_OK;
}

int bp_admin_remove_all_but_one_and_internal_breakpoints(bp_admin_t *admin, bp_breakpoint_t *keep)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_ADMIN;
    if (!bp_breakpoint_is_valid(admin, keep))
        return BP_ERR_BREAKPOINT;
    enter(admin);
    unlink_breakpoint(admin, keep);
    held_aside.push_back(keep);
    for (int removed = 1; removed && !admin->destroy_pending;) {
        removed = 0;
        for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next) {
            if (!bp->removing && bp_breakpoint_has_matching_options(bp, "!internal")) {
                bp_remove(admin, bp);
                removed = 1;
                break;
            }
        }
    }
    held_aside.pop_back();
    append_breakpoint(admin, keep);
    int gone = admin->destroy_pending;
    leave(admin);
    return gone ? BP_ERR_ADMIN : BP_OK;
}

int bp_admin_remove_matching_breakpoints(bp_admin_t *admin, const char *options)
{
    if (!bp_admin_is_valid(admin))
        return BP_ERR_ADMIN;
    enter(admin);
    // The candidates are matched in one walk, then removed by number: a
    // removal's listeners may change the list, so no link is kept across
    // one, and no walk starts over for each breakpoint that goes.
    std::vector<uint32_t> numbers;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next)
        if (!bp->removing && bp_breakpoint_has_matching_options(bp, options))
            numbers.push_back(bp->number);
    int count = 0;
    for (uint32_t n : numbers) {
        if (admin->destroy_pending)
            break;
        bp_breakpoint_t *bp = bp_index_by_number(admin, n);
        if (!bp || bp->removing || !bp_breakpoint_has_matching_options(bp, options))
            continue;
        bp_remove(admin, bp);
        count++;
    }
    leave(admin);
    return count >= 1 ? BP_OK : BP_ERR_NOT_FOUND;
}
