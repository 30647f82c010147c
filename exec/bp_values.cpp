// Breakpoint library: what every option does to a breakpoint and what it
// reads back as. The general setter takes the options every type has; the
// rest go to the setter of the breakpoint's type. The rules that tie
// options together live here: start, end and size describe one range,
// enabling a CODE or DATA breakpoint disables the others at its address,
// and changing a placed TIME, CYCLES or INSTRUCTIONS breakpoint takes it
// out of the target until the next installation. Sequences: bp_seq.cpp.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exec/bp_impl.h"
#include "support/output.h"
#include "target/val.h"

namespace {

// Owned texts: the old one goes, a non-empty value is kept as a copy.
void set_text(char **field, const char *value)
{
    // The old text is freed before the copy is made, so value must not point into the field's own
    // text. A null or empty value leaves the field null, and readers of the field can take null as
    // "not given".
    free(*field);
    *field = value && *value ? bp_strdup(value) : nullptr;
}

// Unsigned in decimal, 0x hexadecimal or 0 octal; 0 for none.
uint32_t parse_unsigned(const char *value)
{
    // Base 0 lets strtoul choose by prefix: "0x1f" gives 31, "010" gives 8, "12" gives 12. Text
    // without digits gives 0, the same as no value.
    return value ? (uint32_t)strtoul(value, nullptr, 0) : 0;
}

// A count option: a missing or empty value, or 0, gives 1.
int32_t parse_count(const char *value)
{
    // Text without digits also ends up as 1, since it parses to 0. "0x10" gives 16.
    uint32_t n = value && *value ? parse_unsigned(value) : 0;
    return n == 0 ? 1 : (int32_t)n;
}

int is_white(char c)
{
    // The cast is needed because isspace is undefined for negative values other than EOF, which a
    // plain char above 127 can be.
    return isspace((unsigned char)c) != 0;
}

// Commands without the white space around them and without brace pairs
// that wrap the whole text. A pair goes only when the brace that closes
// the opening one is the last character, so "{a} else {b}" stays whole and
// "{{a} else {b}}" gives "{a} else {b}".
char *unwrap_commands(const char *value)
{
    // Null stays null, while text of nothing but white space comes back as an empty string.
    // set_text stores both as null.
    if (!value)
        return nullptr;
    const char *b = value, *e = value + strlen(value);
    while (b < e && is_white(*b))
        b++;
    while (e > b && is_white(e[-1]))
        e--;
    // Each pass takes off one wrapping pair, so "{ {a} }" goes to "{a}" and then to "a". The
    // length test keeps a lone brace from being taken as both ends of a pair.
    while (e - b >= 2 && *b == '{' && e[-1] == '}') {
        int depth = 0;
        // Finds the brace that closes the first one. In "{a} else {b}" the depth is back at 0 at
        // the third character, well before the end. In "{{a}" it never gets back to 0 and p runs
        // to e. Both fail the test after the loop and the text stays as it is.
        const char *p = b;
        for (; p < e; p++) {
            if (*p == '{')
                depth++;
            else if (*p == '}' && --depth == 0)
                break;
        }
        if (p != e - 1)
            break;
        b++;
        e--;
        // White space inside the removed pair has to go before the next pass, which looks for the
        // braces exactly at b and e[-1].
        while (b < e && is_white(*b))
            b++;
        while (e > b && is_white(e[-1]))
            e--;
    }
    // b and e still point into the caller's text, so the result is a copy of that stretch, empty
    // for "{}". The caller frees it.
    return strndup(b, (size_t)(e - b));
}

char *bool_text(int flag)
{
    return bp_strdup(flag ? "true" : "false");
}

// The address group of a CODE or DATA breakpoint.
struct Group {
    // ADDR_SET, END_SET and SIZE_SET tell which values hold. Once the address is set, at most one
    // of END_SET and SIZE_SET stays on, and the value without the flag is derived from the other.
    // Before that both may be on, and set_addr settles which one counts.
    uint32_t *flags;
    DiAddrT *start;
    DiAddrT *end;
    uint32_t *size;
    int code; // addresses parse as code addresses
};

// The result points into the breakpoint itself, so changes through it are direct and it must not
// be used once the breakpoint may have been removed. Call it only for DATA, CODE or STACKFRAME:
// for other types bp_code_of returns null, which is not checked here.
Group group_of(bp_breakpoint_t *bp)
{
    if (bp->type == BP_TYPE_DATA) {
        bp_data_t *d = &bp->type_data.data;
        return {&d->flags, &d->start, &d->end, &d->size, 0};
    }
    bp_code_t *c = bp_code_of(bp);
    return {&c->flags, &c->start, &c->end, &c->size, 1};
}

int parse_address(const Group &g, const char *value, address_t *a)
{
    return g.code ? bp_code_address_from_string(value, a) : bp_data_address_from_string(value, a);
}

// end := start + size - 1, in the start's memory space.
void end_from_size(const Group &g)
{
    address_t s = address_tFDiAddrT(g.start);
    // The end is the last address inside the range, not the one after it: start 0x100 with size 4
    // ends at 0x103, and size 1 ends at the start. The size must be at least 1.
    address_t e = address_t_add_UINT32_to_address_t(&s, *g.size - 1);
    *g.end = DiAddrTFaddress_t(&e);
}

void size_from_end(const Group &g)
{
    // The reverse of end_from_size, counting both ends: 0x100 to 0x10f gives 0x0f + 1 = 16.
    address_t s = address_tFDiAddrT(g.start), e = address_tFDiAddrT(g.end);
    *g.size = (uint32_t)address_t_sub(&e, &s) + 1;
}

void set_addr(bp_breakpoint_t *bp, const Group &g, const char *value)
{
    address_t a;
    if (!parse_address(g, value, &a)) {
        // A disabled breakpoint, not one at a wrong address; the admin's
        // listeners are told.
        bp->enabled = 0;
        *g.flags &= ~(uint32_t)ADDR_SET;
        // Only the start is wiped. The end, the size and their flags stay, so a later valid
        // address takes the range up again: with size 4 still set, address 0x200 ends at 0x203.
        memset(g.start, 0, sizeof *g.start);
        // Comes last because a listener may take the breakpoint away, after which neither bp nor
        // the pointers in g may be touched.
        bp_admin_call(bp->admin, CBL_BP_STATE_CHANGE, bp);
        return;
    }
    *g.start = DiAddrTFaddress_t(&a);
    *g.flags |= ADDR_SET;
    if (*g.flags & END_SET) {
        address_t s = address_tFDiAddrT(g.start), e = address_tFDiAddrT(g.end);
        // An end above the new start is kept and the size follows from it. Otherwise the end
        // belongs to the old place, so the range moves with its stored size: 0x100 to 0x10f moved
        // to 0x200 becomes 0x200 to 0x20f, and from then on the size is what counts.
        if (address_t_compare(&e, &s) == 1) {
            *g.flags &= ~(uint32_t)SIZE_SET;
            size_from_end(g);
        } else {
            *g.flags |= SIZE_SET;
            *g.flags &= ~(uint32_t)END_SET;
            end_from_size(g);
        }
    } else if (*g.flags & SIZE_SET) {
        // A given size survives a move of the start, so only the end is worked out again.
        end_from_size(g);
    } else {
        *g.end = *g.start;
        *g.size = 1;
    }
    // Done only after start, end and flags are stored, because the comparison reads the new start
    // from the breakpoint. Disabling the others can run listeners that remove this breakpoint, so
    // nothing follows it.
    if (bp->enabled)
        bp_disable_others_at_address(bp);
}

void set_end_addr(const Group &g, const char *value)
{
    address_t a;
    if (!parse_address(g, value, &a)) {
        *g.flags &= ~(uint32_t)END_SET;
        // The stored end and size keep their values, but the end no longer counts as given, so the
        // next address will not measure from it.
        return;
    }
    *g.end = DiAddrTFaddress_t(&a);
    *g.flags |= END_SET;
    // Without an address there is nothing to measure from. The end then just waits with its flag
    // on, and set_addr derives the size when the address arrives, so the two options may come in
    // either order.
    if (*g.flags & ADDR_SET) {
        *g.flags &= ~(uint32_t)SIZE_SET;
        size_from_end(g);
    }
}

void set_size(const Group &g, const char *value)
{
    uint32_t n;
    if (!bp_size_from_string(value, &n)) {
        *g.flags &= ~(uint32_t)SIZE_SET;
        return;
    }
    *g.size = n;
    *g.flags |= SIZE_SET;
    // As with the end, a size that comes before the address waits for set_addr to turn it into an
    // end.
    if (*g.flags & ADDR_SET) {
        *g.flags &= ~(uint32_t)END_SET;
        end_from_size(g);
    }
}

// Absolute TIME, CYCLES and INSTRUCTIONS breakpoints fire once: their
// counts go. 1 when the flag changed.
int set_absolute(bp_breakpoint_t *bp, uint32_t *field, const char *value)
{
    uint32_t on = (uint32_t)bp_parse_bool(value, 1);
    int changed = on != *field;
    *field = on;
    if (on) {
        const char *counts[] = {"count", "reset_count", "curr_count"};
        // The inner loop repeats until bp_pair_remove finds no more, so duplicates of a count
        // option go as well. Without this the specified options would still name counts that no
        // longer apply.
        for (const char *c : counts)
            while (bp_pair_remove(&bp->specified, c) == BP_OK) {
            }
        bp->reset_count = 1;
        bp->curr_count = 1;
    }
    return changed;
}

// A placed TIME, CYCLES or INSTRUCTIONS breakpoint whose values changed is
// taken out; the next installation places it with the new ones.
void withdraw_changed(bp_breakpoint_t *bp)
{
    // The option loops also stop when the breakpoint has become invalid, so validity is tested
    // again before installed is read.
    if (bp_breakpoint_is_valid(nullptr, bp) && bp->installed)
        bp_withdraw_placed(bp);
}

// The option of a type setter's text when it belongs to `is_member`'s
// class, recorded as specified; 0 otherwise. *name is freed by the caller.
int take_option(bp_breakpoint_t *bp, const char *text, int (*is_member)(int), char **name,
                char **value)
{
    *name = nullptr;
    if (!text || !bp_split_option(text, name, value))
        return 0;
    int option = bp_enumerate_option(*name);
    if (!is_member(option))
        return 0;
    // Recorded before the setter parses the value, so the text stays among the specified options
    // even when it does not evaluate.
    bp_pair_record(bp, *name, *value);
    return option;
}

char *address_text(uint32_t flags, uint32_t need, const DiAddrT &a)
{
    // One bit of need is enough. Callers pass two flags where either one makes the address known,
    // and get null when none is on.
    return flags & need ? bp_DiAddrT_to_string(a) : nullptr;
}

}  // namespace

// A STACKFRAME breakpoint carries a code part of its own, which lets it be placed and read like a
// CODE breakpoint. Other types give null.
bp_code_t *bp_code_of(bp_breakpoint_t *bp)
{
    if (bp->type == BP_TYPE_CODE)
        return &bp->type_data.code;
    if (bp->type == BP_TYPE_STACKFRAME)
        return &bp->type_data.stack.code;
    return nullptr;
}

// ---- the general setter ------------------------------------------------------------

int bp_set_general_option(bp_breakpoint_t *bp, const char *text)
{
    char *name, *value;
    // A result of 1 means the text was not taken as a general option; 0 means it was, even if its
    // value changed nothing. Only name is freed on the way out, never value.
    if (!text || !bp_split_option(text, &name, &value))
        return 1;
    int option = bp_enumerate_option(name);
    if (!bp_is_general_option(option)) {
        free(name);
        return 1;
    }
    // Number and type are fixed at creation; installed is the target's to
    // say, so a text claiming it is not kept either.
    if (option != BP_OPT_NUMBER && option != BP_OPT_TYPE && option != BP_OPT_INSTALLED &&
        option != BP_OPT_COMMANDS)
        bp_pair_record(bp, name, value);
    switch (option) {
    case BP_OPT_NAME:
        set_text(&bp->name, value);
        // The index is told after the field has changed, since the call hands over just the
        // breakpoint and not the new name.
        bp_index_rename(bp);
        break;
    case BP_OPT_DESCRIPTION:
        set_text(&bp->description, value);
        break;
    case BP_OPT_EXPANDED_COMMANDS:
        set_text(&bp->expanded_commands, value);
        break;
    case BP_OPT_FIO:
        set_text(&bp->fio, value);
        break;
    case BP_OPT_ENABLED: {
        int on = bp_parse_bool(value, 1);
        if (on && (bp->type == BP_TYPE_CODE || bp->type == BP_TYPE_DATA)) {
            // The others go off before this one goes on, so two enabled breakpoints of one type do
            // not share a start address while listeners run. The flag may be written only after
            // the validity test, and the break still reaches the free of name.
            bp_disable_others_at_address(bp);
            if (!bp_breakpoint_is_valid(nullptr, bp))
                break; // a listener took it away
        }
        bp->enabled = (uint8_t)on;
        // Called after the flag is stored, so a callback reads the new state. It also runs when
        // the value was already the same. Nothing below touches bp again.
        bp_callback_list_call(bp->callbacks, CBL_BP_STATE_CHANGE, bp);
        break;
    }
    case BP_OPT_INSTALLED:
        WriteMsg("General option not handled in switch\n");
        break;
    case BP_OPT_EXTERNAL:
        bp->external = (uint8_t)bp_parse_bool(value, 1);
        break;
    case BP_OPT_TEMPORARY:
        bp->temporary = (uint8_t)bp_parse_bool(value, 1);
        break;
    case BP_OPT_INTERNAL:
        bp->internal = (uint8_t)bp_parse_bool(value, 1);
        break;
    case BP_OPT_PROBE_POINT:
        bp->probe_point = (uint8_t)bp_parse_bool(value, 1);
        break;
    case BP_OPT_CURR_COUNT:
        bp->curr_count = parse_count(value);
        break;
    case BP_OPT_RESET_COUNT:
        bp->reset_count = parse_count(value);
        break;
    case BP_OPT_COUNT:
        bp->curr_count = bp->reset_count = parse_count(value);
        break;
    case BP_OPT_COMMANDS: {
        // Recorded here and not with the other options above, so that the specified text is the
        // unwrapped one: "{g}" is kept as "g" in both places.
        char *cmds = unwrap_commands(value);
        bp_pair_record(bp, name, cmds);
        set_text(&bp->commands, cmds);
        free(cmds);
        break;
    }
    case BP_OPT_TARGET_ID:
        // Takes decimal and hexadecimal alike; BpAddExternalBpToAdmin writes the id with 0x.
        bp->target_id = parse_unsigned(value);
        break;
    default: // number, type
        break;
    }
    free(name);
    return 0;
}

// ---- setters by type -----------------------------------------------------------------

void bp_set_code_options(bp_breakpoint_t *bp, const char *const *texts, int count)
{
    // Validity is tested before each option because setting an address or handling a refused one
    // can run listeners that remove the breakpoint. The remaining texts are then dropped.
    for (int i = 0; texts && i < count && bp_breakpoint_is_valid(nullptr, bp); i++) {
        char *name, *value;
        int option = take_option(bp, texts[i], bp_is_code_option, &name, &value);
        bp_code_t *c = &bp->type_data.code;
        switch (option) {
        case BP_OPT_ADDR:
            set_addr(bp, group_of(bp), value);
            break;
        case BP_OPT_END_ADDR:
            set_end_addr(group_of(bp), value);
            break;
        case BP_OPT_SIZE:
            set_size(group_of(bp), value);
            break;
        case BP_OPT_METHOD:
            c->method = bp_parse_method(value, bp->admin->default_bp_type);
            break;
        case BP_OPT_TASK_ID:
            set_text(&c->task_id, value);
            break;
        default:
            break;
        }
        // take_option sets name to null first, so this also holds for a null text, and a name of
        // some other type's option is freed here too.
        free(name);
    }
}

void bp_set_data_options(bp_breakpoint_t *bp, const char *const *texts, int count)
{
    for (int i = 0; texts && i < count && bp_breakpoint_is_valid(nullptr, bp); i++) {
        char *name, *value;
        int option = take_option(bp, texts[i], bp_is_data_option, &name, &value);
        bp_data_t *d = &bp->type_data.data;
        uint32_t n;
        switch (option) {
        case BP_OPT_ACCESS_TYPE:
            d->access = (uint32_t)bp_parse_access(value, 0);
            break;
        case BP_OPT_ADDR:
            set_addr(bp, group_of(bp), value);
            break;
        case BP_OPT_END_ADDR:
            set_end_addr(group_of(bp), value);
            break;
        case BP_OPT_SIZE:
            set_size(group_of(bp), value);
            break;
        case BP_OPT_VALUE:
            // When the text does not evaluate, the old number stays in the field but its flag goes
            // off. install_data then no longer asks the instrument to compare a value, and the
            // reader returns null.
            if (bp_eval_u32(value, &n)) {
                d->value = ValFUInt32(n);
                d->flags |= VALUE_SET;
            } else {
                d->flags &= ~(uint32_t)VALUE_SET;
            }
            break;
        case BP_OPT_END_VALUE:
            if (bp_eval_u32(value, &n)) {
                d->end_value = ValFUInt32(n);
                d->flags |= END_VALUE_SET;
            } else {
                d->flags &= ~(uint32_t)END_VALUE_SET;
            }
            break;
        case BP_OPT_TASK_ID:
            set_text(&d->task_id, value);
            break;
        case BP_OPT_DATA_AUX:
            // BpFSetData passes the number of its scope guard here, in decimal. A missing or empty
            // value keeps the number already stored.
            if (value && *value)
                d->data_aux = (int32_t)strtol(value, nullptr, 10);
            break;
        default:
            break;
        }
        free(name);
    }
}

void bp_set_time_options(bp_breakpoint_t *bp, const char *const *texts, int count)
{
    int changed = 0;
    for (int i = 0; texts && i < count && bp_breakpoint_is_valid(nullptr, bp); i++) {
        char *name, *value;
        int option = take_option(bp, texts[i], bp_is_time_option, &name, &value);
        bp_time_t *t = &bp->type_data.time;
        switch (option) {
        case BP_OPT_VALUE: {
            double secs;
            uint32_t ticks;
            // The copy lets the memcmp below tell a real change from the same value given again,
            // which must not disturb a placed breakpoint.
            bp_time_t old = *t;
            // The unit already stored decides how the text is read, as seconds or as whole ticks.
            // Text that does not evaluate keeps the old value.
            if (t->seconds && bp_eval_double(value, &secs)) {
                t->value.secs = secs;
            } else if (!t->seconds && bp_eval_u32(value, &ticks)) {
                // Clears the whole value before the ticks go in, so that no bytes of an earlier
                // seconds value are left for the memcmp to compare.
                memset(&t->value, 0, sizeof t->value);
                t->value.ticks = ticks;
            }
            changed |= memcmp(&old.value, &t->value, sizeof t->value) != 0;
            break;
        }
        case BP_OPT_ABSOLUTE:
            changed |= set_absolute(bp, &t->absolute, value);
            break;
        case BP_OPT_TIMER_UNIT:
            // The stored value is not converted: timer_unit goes first.
            t->seconds = (uint32_t)bp_parse_timer_unit(value, 0);
            break;
        default:
            break;
        }
        free(name);
    }
    // Withdrawn once after all options are in, so the next installation places the breakpoint with
    // the full set of new values.
    if (changed)
        withdraw_changed(bp);
}

namespace {

// CYCLES (value 0 when missing or not evaluating) and INSTRUCTIONS (value
// kept then).
void set_count_options(bp_breakpoint_t *bp, const char *const *texts, int count,
                       int (*is_member)(int), int zero_on_failure)
{
    int changed = 0;
    for (int i = 0; texts && i < count && bp_breakpoint_is_valid(nullptr, bp); i++) {
        char *name, *value;
        int option = take_option(bp, texts[i], is_member, &name, &value);
        bp_count_t *c = &bp->type_data.count;
        uint32_t n;
        if (option == BP_OPT_VALUE) {
            if (bp_eval_u32(value, &n)) {
                // Only a different number counts as a change. Giving 5000 to a breakpoint that
                // already holds 5000 leaves it placed; taking it out would start its measuring
                // again.
                changed |= n != c->value;
                c->value = n;
            } else if (zero_on_failure) {
                c->value = 0;
            }
        } else if (option == BP_OPT_ABSOLUTE) {
            changed |= set_absolute(bp, &c->absolute, value);
        }
        free(name);
    }
    if (changed)
        withdraw_changed(bp);
}

}  // namespace

void bp_set_cycles_options(bp_breakpoint_t *bp, const char *const *texts, int count)
{
    set_count_options(bp, texts, count, bp_is_cycles_option, 1);
}

void bp_set_instructions_options(bp_breakpoint_t *bp, const char *const *texts, int count)
{
    set_count_options(bp, texts, count, bp_is_instructions_option, 0);
}

void bp_set_stackframe_options(bp_breakpoint_t *bp, const char *const *texts, int count)
{
    for (int i = 0; texts && i < count && bp_breakpoint_is_valid(nullptr, bp); i++) {
        char *name, *value;
        if (take_option(bp, texts[i], bp_is_stackframe_option, &name, &value) == BP_OPT_ON_ENTRY)
            bp->type_data.stack.on_entry = (uint32_t)bp_parse_bool(value, 1);
        free(name);
    }
}

// ---- readers ---------------------------------------------------------------------------

char *bp_get_general_option(bp_breakpoint_t *bp, int option)
{
    switch (option) {
    case BP_OPT_NAME:
        return bp_strdup(bp->name);
    case BP_OPT_NUMBER:
        return bp_sprintf("%u", bp->number);
    case BP_OPT_TYPE:
        return bp_strdup(bp_type_name(bp->type, 0));
    case BP_OPT_ENABLED:
        return bool_text(bp->enabled);
    case BP_OPT_INSTALLED:
        return bool_text(bp->installed);
    case BP_OPT_EXTERNAL:
        return bool_text(bp->external);
    case BP_OPT_DESCRIPTION:
        return bp_strdup(bp->description);
    case BP_OPT_TEMPORARY:
        return bool_text(bp->temporary);
    case BP_OPT_INTERNAL:
        return bool_text(bp->internal);
    case BP_OPT_CURR_COUNT:
    // Setting count writes both counts, but reading it gives the current one. The value it returns
    // to has to be asked for as reset_count.
    case BP_OPT_COUNT:
        return bp_sprintf("%d", bp->curr_count);
    case BP_OPT_RESET_COUNT:
        return bp_sprintf("%d", bp->reset_count);
    case BP_OPT_PROBE_POINT:
        return bool_text(bp->probe_point);
    case BP_OPT_COMMANDS:
        return bp_strdup(bp->commands);
    case BP_OPT_EXPANDED_COMMANDS:
        return bp_strdup(bp->expanded_commands);
    case BP_OPT_TARGET_ID:
        // The id belongs to the placement, so it reads as null while the breakpoint is not
        // installed, even though the field may still hold an earlier number.
        return bp->installed ? bp_sprintf("%u", bp->target_id) : nullptr;
    case BP_OPT_FIO:
        return bp_strdup(bp->fio);
    default:
        return nullptr;
    }
}

char *bp_get_code_option(bp_breakpoint_t *bp, int option)
{
    bp_code_t *c = bp_code_of(bp);
    if (!c)
        return nullptr;
    switch (option) {
    case BP_OPT_ADDR:
        return address_text(c->flags, ADDR_SET, c->start);
    case BP_OPT_END_ADDR:
        // A CODE range given by its size reports no end address here, only the size. The data
        // reader accepts either flag and reports the derived end too.
        return address_text(c->flags, END_SET, c->end);
    case BP_OPT_SIZE:
        return c->flags & (END_SET | SIZE_SET) ? bp_sprintf("%u", c->size) : nullptr;
    case BP_OPT_METHOD:
        // Gives the method asked for. The one the instrument settled on is kept apart in
        // installed_method by install_code.
        return bp_strdup(bp_method_name(c->method));
    case BP_OPT_TASK_ID:
        return bp_strdup(c->task_id);
    default:
        return nullptr;
    }
}

char *bp_get_data_option(bp_breakpoint_t *bp, int option)
{
    if (bp->type != BP_TYPE_DATA)
        return nullptr;
    bp_data_t *d = &bp->type_data.data;
    switch (option) {
    case BP_OPT_ACCESS_TYPE: {
        // Room for the three letters and the terminator. Read and write access gives "RW"; no
        // access bit at all gives null instead of an empty text.
        char letters[4], *p = letters;
        if (d->access & BP_ACCESS_R)
            *p++ = 'R';
        if (d->access & BP_ACCESS_W)
            *p++ = 'W';
        if (d->access & BP_ACCESS_V)
            *p++ = 'V';
        *p = '\0';
        return p == letters ? nullptr : bp_strdup(letters);
    }
    case BP_OPT_ADDR:
        return address_text(d->flags, ADDR_SET, d->start);
    case BP_OPT_END_ADDR:
        return address_text(d->flags, END_SET | SIZE_SET, d->end);
    case BP_OPT_SIZE:
        return d->flags & (END_SET | SIZE_SET) ? bp_sprintf("0x%lx", (unsigned long)d->size)
                                               : nullptr;
    case BP_OPT_VALUE:
        return d->flags & VALUE_SET ? bp_sprintf("0x%lx", (unsigned long)UInt32FVal(&d->value))
                                    : nullptr;
    case BP_OPT_END_VALUE:
        return d->flags & END_VALUE_SET
                   ? bp_sprintf("0x%lx", (unsigned long)UInt32FVal(&d->end_value))
                   : nullptr;
    case BP_OPT_TASK_ID:
        return bp_strdup(d->task_id);
    case BP_OPT_DATA_AUX:
        return bp_sprintf("0x%lx", (unsigned long)(uint32_t)d->data_aux);
    default:
        return nullptr;
    }
}

char *bp_get_time_option(bp_breakpoint_t *bp, int option)
{
    if (bp->type != BP_TYPE_TIME)
        return nullptr;
    bp_time_t *t = &bp->type_data.time;
    switch (option) {
    case BP_OPT_VALUE:
        // Seconds print with six decimals, so 1.5 reads back as "1.500000"; ticks print as a plain
        // integer.
        return t->seconds ? bp_sprintf("%f", t->value.secs) : bp_sprintf("%u", t->value.ticks);
    case BP_OPT_ABSOLUTE:
        return bool_text((int)t->absolute);
    case BP_OPT_TIMER_UNIT:
        return bool_text((int)t->seconds);
    default:
        return nullptr;
    }
}

namespace {

char *count_option(bp_breakpoint_t *bp, int option, bp_type_t type)
{
    // CYCLES and INSTRUCTIONS share the same count fields, so the type test is what keeps one from
    // answering for the other.
    if (bp->type != type)
        return nullptr;
    if (option == BP_OPT_VALUE)
        return bp_sprintf("%u", bp->type_data.count.value);
    if (option == BP_OPT_ABSOLUTE)
        return bool_text((int)bp->type_data.count.absolute);
    return nullptr;
}

}  // namespace

char *bp_get_cycles_option(bp_breakpoint_t *bp, int option)
{
    return count_option(bp, option, BP_TYPE_CYCLES);
}

char *bp_get_instructions_option(bp_breakpoint_t *bp, int option)
{
    return count_option(bp, option, BP_TYPE_INSTRUCTIONS);
}

char *bp_get_stackframe_option(bp_breakpoint_t *bp, int option)
{
    if (bp->type != BP_TYPE_STACKFRAME || option != BP_OPT_ON_ENTRY)
        return nullptr;
    return bool_text((int)bp->type_data.stack.on_entry);
}

// ---- one CODE or DATA breakpoint per address -------------------------------------------------

int32_t bp_disable_if_same_address(bp_breakpoint_t *bp, void *key)
{
    const bp_address_key_t *k = (const bp_address_key_t *)key;
    // Breakpoints already off are skipped, so their listeners hear of no change. The type must
    // match as well: a CODE and a DATA breakpoint may both stay enabled at one address.
    if (!bp || !k || !bp->enabled || bp->type != k->type)
        return 0;
    const DiAddrT *start = bp->type == BP_TYPE_DATA ? &bp->type_data.data.start
                           : bp->type == BP_TYPE_CODE ? &bp->type_data.code.start
                                                      : nullptr;
    if (!start)
        return 0;
    address_t s = address_tFDiAddrT(start);
    // Only the starts are compared. A range from 0x100 to 0x10f does not clash with a breakpoint
    // at 0x104.
    if (address_t_compare(&s, &k->start) == 0) {
        const char *off[] = {"enabled=false"};
        bp_breakpoint_apply_options(bp, off, 1, 0);
    }
    // Returning 0 lets the enumeration go on to the remaining breakpoints, as a match does not end
    // the search.
    return 0;
}

void bp_disable_others_at_address(bp_breakpoint_t *bp)
{
    if (!bp_breakpoint_is_valid(nullptr, bp))
        return;
    const DiAddrT *start = bp->type == BP_TYPE_DATA ? &bp->type_data.data.start
                           : bp->type == BP_TYPE_CODE ? &bp->type_data.code.start
                                                      : nullptr;
    if (!start)
        return;
    // The key holds its own copy of the start and type, so the walk does not read them from bp,
    // which a listener may remove meanwhile. bp itself is left out of the walk, or it would find
    // its own address and be disabled.
    bp_address_key_t key = {address_tFDiAddrT(start), bp->type};
    bp_admin_enumerate_all_but_one_breakpoint(bp->admin, bp, bp_disable_if_same_address, &key);
}
