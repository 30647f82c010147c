// Breakpoint library: the text side of breakpoints. The one-line listing
// of a breakpoint (the breakpoint list command and the breakpoint dialog
// show it), vectors of listing lines, and change sets: the option texts
// that turn one breakpoint into another, with which the breakpoint dialog
// applies its edited copy to the real breakpoints.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/bp_impl.h"
#include "support/str.h"
#include "support/vct.h"
#include "target/val.h"

namespace {

void add(str_t *s, const char *text)
{
    str_addstr(s, text ? text : "");
}

void addf(str_t *s, const char *fmt, ...) QPK_PRINTF(2, 3);
void addf(str_t *s, const char *fmt, ...)
{
    char buf[64];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    str_addstr(s, buf);
}

void add_name(str_t *s, bp_breakpoint_t *bp)
{
    if (bp->name) {
        add(s, bp->name);
        add(s, " ");
    }
}

// The address as given beside the address it resolved to, or the resolved
// one alone when the two read the same.
void add_address(str_t *s, bp_breakpoint_t *bp, char *resolved)
{
    char *given = bp_breakpoint_get_option(bp, "addr");
    const char *g = given ? given : "", *r = resolved ? resolved : "";
    if (strcasecmp(g, r) != 0) {
        add(s, g);
        add(s, " (");
        add(s, r);
        add(s, ") ");
    } else {
        add(s, r);
        add(s, " ");
    }
    free(given);
    free(resolved);
}

void add_size(str_t *s, uint32_t size)
{
    if (size > 1)
        addf(s, "size=0x%lx ", (unsigned long)size);
}

void add_flags_and_counts(str_t *s, bp_breakpoint_t *bp)
{
    if (bp->temporary)
        add(s, "temporary ");
    if (bp->probe_point)
        add(s, "probe_point ");
    if ((uint32_t)bp->reset_count > 1 || (uint32_t)bp->curr_count > 1)
        addf(s, "%ld/%ld ", (long)bp->curr_count, (long)bp->reset_count);
}

void add_method(str_t *s, int32_t method)
{
    if (method == BP_METHOD_HARDWARE)
        add(s, "HARDWARE ");
    else if (method == BP_METHOD_SOFTWARE)
        add(s, "SOFTWARE ");
}

void add_commands(str_t *s, bp_breakpoint_t *bp)
{
    if (bp->commands) {
        add(s, "commands={");
        add(s, bp->commands);
        add(s, "} ");
    }
}

void add_internal(str_t *s, bp_breakpoint_t *bp)
{
    if (!bp->internal)
        return;
    add(s, "internal");
    char *kind = bp_breakpoint_get_option(bp, "internal");
    if (kind) {
        add(s, "=");
        add(s, kind);
        free(kind);
    }
}

// CODE, and STACKFRAME the same way with its own word and its on_entry.
void add_code(str_t *s, bp_breakpoint_t *bp)
{
    bp_code_t *c = bp_code_of(bp);
    int stack = bp->type == BP_TYPE_STACKFRAME;
    addf(s, stack ? "%ld STACK " : "%ld CODE ", (long)bp->number);
    add_name(s, bp);
    add_address(s, bp, c->flags & ADDR_SET ? bp_DiAddrT_to_string(c->start) : nullptr);
    add_size(s, c->size);
    if (stack && bp->type_data.stack.on_entry)
        add(s, "on_entry ");
    add_flags_and_counts(s, bp);
    add_method(s, c->method);
    add_commands(s, bp);
    add_internal(s, bp);
}

void add_data(str_t *s, bp_breakpoint_t *bp)
{
    bp_data_t *d = &bp->type_data.data;
    addf(s, "%ld DATA ", (long)bp->number);
    add_name(s, bp);
    add_address(s, bp, bp_get_data_option(bp, BP_OPT_ADDR));
    add_size(s, d->size);
    if (d->access & BP_ACCESS_R)
        add(s, "r");
    if (d->access & BP_ACCESS_W)
        add(s, "w");
    if (d->access)
        add(s, " ");
    if ((d->flags & VALUE_SET) && (d->flags & END_VALUE_SET))
        addf(s, "value=(0x%lx-0x%lx) ", (unsigned long)UInt32FVal(&d->value),
             (unsigned long)UInt32FVal(&d->end_value));
    else if (d->flags & VALUE_SET)
        addf(s, "value=0x%lx ", (unsigned long)UInt32FVal(&d->value));
    add_flags_and_counts(s, bp);
    add_commands(s, bp);
}

// TIME, CYCLES and INSTRUCTIONS.
void add_counter(str_t *s, bp_breakpoint_t *bp)
{
    addf(s, "%ld ", (long)bp->number);
    add(s, bp_type_name(bp->type, 1));
    add(s, " ");
    add_name(s, bp);
    char *value = bp_breakpoint_get_option(bp, "value");
    if (value) {
        add(s, value);
        add(s, " ");
        free(value);
    }
    uint32_t absolute = bp->type == BP_TYPE_TIME ? bp->type_data.time.absolute
                                                 : bp->type_data.count.absolute;
    if (absolute)
        add(s, "ABS ");
    add_flags_and_counts(s, bp);
    add_commands(s, bp);
}

void add_sequence(str_t *s, bp_breakpoint_t *bp)
{
    addf(s, "%ld SEQ ", (long)bp->number);
    add_name(s, bp);
    char *value = bp_breakpoint_get_option(bp, "value");
    if (value) {
        add(s, "value=");
        add(s, value);
        add(s, " ");
        free(value);
    }
    add_flags_and_counts(s, bp);
    add_commands(s, bp);
}

// 1 when `wrapped` is "{" + `inner` + "}".
int wraps(const char *wrapped, const char *inner)
{
    size_t n = strlen(wrapped), m = strlen(inner);
    return n == m + 2 && wrapped[0] == '{' && wrapped[n - 1] == '}' &&
           strncmp(wrapped + 1, inner, m) == 0;
}

}  // namespace

char *bp_breakpoint_stringify(bp_breakpoint_t *bp)
{
    if (!bp_breakpoint_is_valid(nullptr, bp))
        return nullptr;
    str_t *s = str_new(80);
    if (!s)
        return nullptr;
    add(s, bp->enabled ? "* " : "  ");
    switch (bp->type) {
    case BP_TYPE_CODE:
    case BP_TYPE_STACKFRAME:
        add_code(s, bp);
        break;
    case BP_TYPE_DATA:
        add_data(s, bp);
        break;
    case BP_TYPE_TIME:
    case BP_TYPE_CYCLES:
    case BP_TYPE_INSTRUCTIONS:
        add_counter(s, bp);
        break;
    case BP_TYPE_SEQUENCE:
        add_sequence(s, bp);
        break;
    default:
        break;
    }
    char *line = bp_strdup(str(s));
    str_delete(s);
    return line;
}

vct_t *bp_breakpoints_to_vector_list(bp_admin_t *admin, bp_breakpoint_t *but)
{
    vct_t *list = vct_new(8);
    if (!list || !bp_admin_is_valid(admin))
        return list;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next) {
        if (bp == but)
            continue;
        char *line = bp_breakpoint_stringify(bp);
        if (line)
            vcts_append(list, line, 0);
        free(line);
    }
    return list;
}

int bp_need_to_set_option(const char *name, const char *new_text, const char *old_text)
{
    int new_empty = !new_text || !*new_text, old_empty = !old_text || !*old_text;
    if (new_empty && old_empty)
        return 0;
    if (!new_text || !old_text)
        return 1;
    if (bp_fold_eq(new_text, old_text))
        return 0;
    if (!name || !bp_fold_eq(name, "commands"))
        return 1;
    return wraps(new_text, old_text) || wraps(old_text, new_text) ? 0 : 1;
}

namespace {

// A pair's option number, looked up once and only when needed.
struct option_of {
    const char *name;
    int code = 0;
    bool known = false;
    int get()
    {
        if (!known) {
            code = bp_enumerate_option(name);
            known = true;
        }
        return code;
    }
};

// What the option reader answers for the option of a valid `bp`, read in
// place when a pair of that name was given; otherwise read from the record
// into *held, which the caller frees.
const char *current_text(bp_breakpoint_t *bp, option_of &option, char **held)
{
    *held = nullptr;
    if (const bp_option_pair_t *pair = bp_pair_find(bp->specified, option.name))
        return pair->value ? pair->value : (bp_is_bool_option(option.get()) ? "true" : nullptr);
    *held = bp_breakpoint_get_held_option(bp, option.get());
    return *held;
}

}  // namespace

int bp_for_each_specified_change(bp_breakpoint_t *from, bp_breakpoint_t *to, bp_change_fn fn, void *data)
{
    int count = 0;
    // The names of the specified pairs, in order (reading options changes
    // no pair).
    bp_option_pair_t *pairs = bp_breakpoint_is_valid(nullptr, from) ? from->specified : nullptr;
    int to_valid = pairs && bp_breakpoint_is_valid(nullptr, to);
    if (pairs && !to_valid)
        bp_error_set("bp_breakpoint_get_option: invalid breakpoint");
    std::string braced;
    // While both lists hold the same names in the same order (a copy and
    // its original, mostly), `to`'s pair at the same place is the first of
    // its name there exactly when `p` is in `from`.
    const bp_option_pair_t *beside = to_valid ? to->specified : nullptr;
    bool in_step = to_valid;
    for (bp_option_pair_t *p = pairs; p; p = p->next) {
        const char *name = p->name;
        const bp_option_pair_t *across = beside;
        if (beside)
            beside = beside->next;
        if (!name) {
            in_step = in_step && across && !across->name;
            continue;
        }
        option_of option{name};
        // The new text as the option reader answers it for `from`: the first
        // pair of that name, read in place.
        const bp_option_pair_t *first = p;
        for (const bp_option_pair_t *q = pairs; q != p; q = q->next)
            if (q->name && bp_fold_eq(q->name, name)) {
                first = q;
                break;
            }
        in_step = in_step && across && across->name && bp_fold_eq(across->name, name);
        // Both pairs at one place with the same text (both without one
        // alike): the texts answered are the same, so nothing changes.
        if (in_step && first == p &&
            (p->value == across->value || (p->value && across->value && strcmp(p->value, across->value) == 0)))
            continue;
        const char *new_text = first->value ? first->value : (bp_is_bool_option(option.get()) ? "true" : nullptr);
        char *held = nullptr;
        const char *old_text = nullptr;
        if (in_step && first == p)
            old_text = across->value ? across->value : (bp_is_bool_option(option.get()) ? "true" : nullptr);
        else if (to_valid)
            old_text = current_text(to, option, &held);
        if (bp_need_to_set_option(name, new_text, old_text)) {
            count++;
            if (!new_text) {
                fn(name, "", data);
            } else if (strcmp(name, "commands") == 0) {
                // In braces, so that the setter's unwrapping gives the
                // commands back as they are, braces of their own included.
                braced.assign("{").append(new_text).append("}");
                fn(name, braced.c_str(), data);
            } else {
                fn(name, new_text, data);
            }
        }
        free(held);
    }
    return count;
}

namespace {

struct change_list {
    bp_optionslist_t list = nullptr;
    int32_t count = 0;
};

void add_change(const char *name, const char *text, void *data)
{
    auto *c = static_cast<change_list *>(data);
    bp_optionslist_add_string(&c->list, &c->count, name, text);
}

}  // namespace

int bp_get_specified_changes(bp_breakpoint_t *from, bp_breakpoint_t *to, bp_optionslist_t *list)
{
    change_list changes;
    bp_for_each_specified_change(from, to, add_change, &changes);
    int32_t count = changes.count;
    if (list && count) {
        *list = changes.list;
        return count;
    }
    if (list)
        *list = nullptr;
    bp_optionslist_free(&changes.list, &count);
    return changes.count;
}
