// Breakpoint library: the working surface towards the rest of the system.
// Setting and reading a breakpoint's options, its callbacks, finding and
// enumerating the breakpoints of an admin, matching them against options
// strings, and building the option lists that callers hand in.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exec/bp_impl.h"
#include "target/target.h"

namespace {

int covers(bp_breakpoint_t *bp, const address_t *address)
{
    const DiAddrT *start, *end;
    if (bp_code_t *c = bp->type == BP_TYPE_CODE ? &bp->type_data.code : nullptr) {
        start = &c->start;
        end = &c->end;
    } else if (bp->type == BP_TYPE_DATA) {
        start = &bp->type_data.data.start;
        end = &bp->type_data.data.end;
    } else {
        return 0;
    }
    address_t s = address_tFDiAddrT(start), e = address_tFDiAddrT(end);
    return address_t_compare(address, &s) != -1 && address_t_compare(address, &e) != 1;
}

char *reader_of_type(bp_breakpoint_t *bp, int option)
{
    switch (bp->type) {
    case BP_TYPE_CODE:
        return bp_is_code_option(option) ? bp_get_code_option(bp, option) : nullptr;
    case BP_TYPE_DATA:
        return bp_is_data_option(option) ? bp_get_data_option(bp, option) : nullptr;
    case BP_TYPE_TIME:
        return bp_is_time_option(option) ? bp_get_time_option(bp, option) : nullptr;
    case BP_TYPE_CYCLES:
        return bp_is_cycles_option(option) ? bp_get_cycles_option(bp, option) : nullptr;
    case BP_TYPE_INSTRUCTIONS:
        return bp_is_instructions_option(option) ? bp_get_instructions_option(bp, option)
                                                 : nullptr;
    case BP_TYPE_SEQUENCE:
        return bp_is_sequence_option(option) ? bp_get_sequence_option(bp, option) : nullptr;
    case BP_TYPE_STACKFRAME:
        return bp_is_stackframe_option(option) ? bp_get_stackframe_option(bp, option) : nullptr;
    default:
        return nullptr;
    }
}

int matches_pairs(bp_breakpoint_t *bp, const bp_option_pair_t *pairs)
{
    for (; pairs; pairs = pairs->next)
        if (bp_breakpoint_compare_option(bp, pairs->name, pairs->value) != 0)
            return 0;
    return 1;
}

// Appends an owned text; 0 (list unchanged) without memory.
int list_append(bp_optionslist_t *list, int32_t *count, char *text)
{
    if (!text)
        return 0;
    char **grown = (char **)realloc(*list, ((size_t)*count + 1) * sizeof **list);
    if (!grown) {
        free(text);
        return 0;
    }
    grown[*count] = text;
    *list = grown;
    ++*count;
    return 1;
}

}  // namespace

// ---- options of one breakpoint -------------------------------------------------------

int bp_breakpoint_apply_options(bp_breakpoint_t *bp, const char *const *texts, int count, int mode)
{
    if (!bp_breakpoint_is_valid(nullptr, bp))
        return BP_OK;
    bp_admin_t *admin = bp->admin;
    // Stamped before and after each step: a listener called in between may
    // derive something from the half-changed record.
    bp_touch(bp);
    const char **rest = nullptr;
    int nrest = 0;
    if (count > 0 && texts) {
        rest = (const char **)calloc((size_t)count, sizeof *rest);
        if (!rest)
            return BP_OK;
    }
    for (int i = 0; i < count && texts; i++) {
        if (!texts[i])
            continue;
        if (bp_set_general_option(bp, texts[i]) != 0)
            rest[nrest++] = texts[i];
        // Enabling may have run other breakpoints' listeners.
        if (!bp_breakpoint_is_valid(admin, bp)) {
            free(rest);
            return BP_OK;
        }
        bp_touch(bp);
    }
    switch (bp->type) {
    case BP_TYPE_CODE:
        if (mode) {
            bp_set_code_options(bp, rest, nrest);
            break;
        }
        // Listeners that draw breakpoint marks see each change of a code
        // breakpoint as its removal and a new addition.
        bp_admin_call(admin, CBL_BP_REMOVE, bp);
        if (!bp_breakpoint_is_valid(admin, bp))
            break;
        bp_set_code_options(bp, rest, nrest);
        if (bp_breakpoint_is_valid(admin, bp))
            bp_admin_call(admin, CBL_BP_ADD, bp);
        break;
    case BP_TYPE_DATA:
        bp_set_data_options(bp, rest, nrest);
        break;
    case BP_TYPE_TIME:
        bp_set_time_options(bp, rest, nrest);
        break;
    case BP_TYPE_CYCLES:
        bp_set_cycles_options(bp, rest, nrest);
        break;
    case BP_TYPE_INSTRUCTIONS:
        bp_set_instructions_options(bp, rest, nrest);
        break;
    case BP_TYPE_SEQUENCE:
        bp_set_sequence_options(bp, rest, nrest);
        break;
    case BP_TYPE_STACKFRAME:
        bp_set_stackframe_options(bp, rest, nrest);
        break;
    default:
        break;
    }
    free(rest);
    if (bp_breakpoint_is_valid(admin, bp))
        bp_touch(bp);
    return BP_OK;
}

int bp_breakpoint_set_option(bp_breakpoint_t *bp, const char *name, const char *value)
{
    if (!bp_breakpoint_is_valid(nullptr, bp))
        return BP_ERR_BREAKPOINT;
    if (!name || !*name)
        return BP_ERR_ARGUMENT;
    char *text = value && *value ? bp_sprintf("%s=%s", name, value) : bp_strdup(name);
    if (!text)
        return BP_ERR_MEMORY;
    const char *texts[] = {text};
    bp_breakpoint_apply_options(bp, texts, 1, 0);
    free(text);
    return BP_OK;
}

int bp_breakpoint_set_options(bp_breakpoint_t *bp, const char *const *texts, int count)
{
    return bp_breakpoint_apply_options(bp, texts, count, 0);
}

int bp_breakpoint_va_set_options(bp_breakpoint_t *bp, const char *text, ...)
{
    int count = 0, capacity = 0;
    const char **texts = nullptr;
    va_list ap;
    va_start(ap, text);
    for (const char *t = text; t; t = va_arg(ap, const char *)) {
        if (count == capacity) {
            capacity += 8;
            const char **grown = (const char **)realloc(texts, (size_t)capacity * sizeof *texts);
            if (!grown)
                break;
            texts = grown;
        }
        texts[count++] = t;
    }
    va_end(ap);
    bp_breakpoint_apply_options(bp, texts, count, 0);
    free(texts);
    return BP_OK;
}

int bp_breakpoint_set_single_option(bp_breakpoint_t *bp, const char *text)
{
    if (!bp || !text)
        return BP_OK;
    const char *texts[] = {text};
    return bp_breakpoint_apply_options(bp, texts, 1, 0);
}

char *bp_breakpoint_get_option(bp_breakpoint_t *bp, const char *name)
{
    if (!bp_breakpoint_is_valid(nullptr, bp)) {
        bp_error_set("bp_breakpoint_get_option: invalid breakpoint");
        return nullptr;
    }
    if (!name)
        return nullptr;
    int option = bp_enumerate_option(name);
    if (bp_option_pair_t *pair = bp_pair_find(bp->specified, name)) {
        if (pair->value)
            return bp_strdup(pair->value);
        return bp_is_bool_option(option) ? bp_strdup("true") : nullptr;
    }
    return bp_breakpoint_get_held_option(bp, option);
}

char *bp_breakpoint_get_held_option(bp_breakpoint_t *bp, int option)
{
    if (!bp || option <= 0)
        return nullptr;
    if (bp_is_general_option(option))
        return bp_get_general_option(bp, option);
    return reader_of_type(bp, option);
}

int bp_breakpoint_get_options(bp_breakpoint_t *bp, const char *const *names, char **values,
                              int count)
{
    if (!bp_breakpoint_is_valid(nullptr, bp))
        return BP_ERR_BREAKPOINT;
    for (int i = 0; i < count && names && values; i++)
        values[i] = bp_breakpoint_get_option(bp, names[i]);
    return BP_OK;
}

int bp_breakpoint_va_get_options(bp_breakpoint_t *bp, const char *name, ...)
{
    va_list ap;
    va_start(ap, name);
    for (const char *n = name; n; n = va_arg(ap, const char *)) {
        char **out = va_arg(ap, char **);
        if (!out)
            break;
        *out = bp_breakpoint_get_option(bp, n);
    }
    va_end(ap);
    return BP_OK;
}

int bp_breakpoint_get_bool_option(bp_breakpoint_t *bp, const char *name)
{
    if (!bp_breakpoint_is_valid(nullptr, bp) || !name)
        return 0;
    switch (bp_enumerate_option(name)) {
    case BP_OPT_ENABLED:
        return bp->enabled;
    case BP_OPT_INSTALLED:
        return bp->installed;
    case BP_OPT_EXTERNAL:
        return bp->external;
    case BP_OPT_TEMPORARY:
        return bp->temporary;
    case BP_OPT_INTERNAL:
        return bp->internal;
    case BP_OPT_PROBE_POINT:
        return bp->probe_point;
    case BP_OPT_ABSOLUTE:
        if (bp->type == BP_TYPE_TIME)
            return (int)bp->type_data.time.absolute;
        if (bp->type == BP_TYPE_CYCLES || bp->type == BP_TYPE_INSTRUCTIONS)
            return (int)bp->type_data.count.absolute;
        return 0;
    default:
        return 0;
    }
}

int32_t bp_breakpoint_get_int_option(bp_breakpoint_t *bp, const char *name)
{
    if (!bp_breakpoint_is_valid(nullptr, bp) || !name)
        return 0;
    switch (bp_enumerate_option(name)) {
    case BP_OPT_NUMBER:
        return (int32_t)bp->number;
    case BP_OPT_ENABLED:
    case BP_OPT_INSTALLED:
    case BP_OPT_EXTERNAL:
    case BP_OPT_TEMPORARY:
    case BP_OPT_INTERNAL:
    case BP_OPT_PROBE_POINT:
        return bp_breakpoint_get_bool_option(bp, name);
    case BP_OPT_CURR_COUNT:
    case BP_OPT_COUNT:
        return bp->curr_count;
    case BP_OPT_RESET_COUNT:
        return bp->reset_count;
    case BP_OPT_ACCESS_TYPE:
        return bp->type == BP_TYPE_DATA ? (int32_t)bp->type_data.data.access : 0;
    case BP_OPT_VALUE:
        if (bp->type == BP_TYPE_TIME)
            return bp->type_data.time.seconds ? 0 : (int32_t)bp->type_data.time.value.ticks;
        if (bp->type == BP_TYPE_CYCLES || bp->type == BP_TYPE_INSTRUCTIONS)
            return (int32_t)bp->type_data.count.value;
        return 0;
    case BP_OPT_METHOD:
        return bp->type == BP_TYPE_CODE ? bp->type_data.code.method : 0;
    default:
        return 0;
    }
}

int bp_breakpoint_get_specified_options(bp_breakpoint_t *bp, bp_optionslist_t *list,
                                        const char *leave_out)
{
    int32_t count = 0;
    bp_optionslist_t texts = nullptr;
    if (bp_breakpoint_is_valid(nullptr, bp)) {
        for (bp_option_pair_t *p = bp->specified; p; p = p->next) {
            if (leave_out && strcmp(p->name, leave_out) == 0)
                continue;
            char *t = p->value ? bp_sprintf("%s=%s", p->name, p->value) : bp_strdup(p->name);
            list_append(&texts, &count, t);
        }
    }
    if (list)
        *list = texts;
    else
        bp_optionslist_free(&texts, &count);
    return count;
}

bp_admin_t *bp_breakpoint_get_admin(bp_breakpoint_t *bp)
{
    return bp_breakpoint_is_valid(nullptr, bp) ? bp->admin : nullptr;
}

address_t bp_breakpoint_get_start_adr(bp_breakpoint_t *bp)
{
    if (bp_breakpoint_is_valid(nullptr, bp)) {
        if (bp->type == BP_TYPE_CODE)
            return address_tFDiAddrT(&bp->type_data.code.start);
        if (bp->type == BP_TYPE_DATA)
            return address_tFDiAddrT(&bp->type_data.data.start);
    }
    return address_tFADRT(ADRT_NONE);
}

int bp_breakpoint_add_callback(bp_breakpoint_t *bp, const char *event, bp_callback_t function,
                               void *data)
{
    if (!bp_breakpoint_is_valid(nullptr, bp))
        return BP_ERR_BREAKPOINT;
    bp_callback_list_t *list = bp_find_callback_list(bp->callbacks, event);
    if (!list)
        return BP_ERR_EVENT;
    return bp_callback_list_add(list, function, data);
}

int bp_breakpoint_remove_callback(bp_breakpoint_t *bp, const char *event, bp_callback_t function,
                                  void *data)
{
    if (!bp_breakpoint_is_valid(nullptr, bp))
        return BP_ERR_BREAKPOINT;
    bp_callback_list_t *list = bp_find_callback_list(bp->callbacks, event);
    if (!list)
        return BP_ERR_EVENT;
    return bp_callback_list_remove(list, function, data);
}

// ---- lookup and enumeration ------------------------------------------------------------

bp_breakpoint_t *bp_admin_get_breakpoint_by_number(bp_admin_t *admin, uint32_t number)
{
    if (!bp_admin_is_valid(admin))
        return nullptr;
    return bp_index_by_number(admin, number);
}

bp_breakpoint_t *bp_admin_get_breakpoint_by_name(bp_admin_t *admin, const char *name)
{
    if (!bp_admin_is_valid(admin) || !name)
        return nullptr;
    return bp_index_by_name(admin, name);
}

bp_breakpoint_t *bp_admin_get_breakpoint_by_address(bp_admin_t *admin, address_t address)
{
    if (!bp_admin_is_valid(admin))
        return nullptr;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next) {
        if (bp->type != BP_TYPE_CODE)
            continue;
        address_t s = address_tFDiAddrT(&bp->type_data.code.start);
        if (address_t_compare(&address, &s) == 0)
            return bp;
    }
    return nullptr;
}

int32_t bp_admin_enumerate_breakpoints(bp_admin_t *admin, bp_enumerate_fn fn, void *data)
{
    return bp_admin_enumerate_all_but_one_breakpoint(admin, nullptr, fn, data);
}

int32_t bp_admin_enumerate_all_but_one_breakpoint(bp_admin_t *admin, bp_breakpoint_t *but,
                                                  bp_enumerate_fn fn, void *data)
{
    if (!bp_admin_is_valid(admin) || !fn)
        return 0;
    int32_t result = 0;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp && result == 0; bp = bp->next)
        if (bp != but)
            result = fn(bp, data);
    return result;
}

int32_t bp_admin_enumerate_breakpoints_by_target_id(bp_admin_t *admin, uint32_t id,
                                                    bp_enumerate_fn fn, void *data)
{
    if (!bp_admin_is_valid(admin) || !fn)
        return 0;
    int32_t result = 0;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp && result == 0; bp = bp->next)
        if (bp->enabled && bp->installed && bp->target_id == id)
            result = fn(bp, data);
    return result;
}

int32_t bp_admin_enumerate_breakpoints_at_address(bp_admin_t *admin, address_t address,
                                                  bp_enumerate_fn fn, void *data)
{
    if (!bp_admin_is_valid(admin) || !fn)
        return 0;
    int32_t result = 0;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp && result == 0; bp = bp->next)
        if (covers(bp, &address))
            result = fn(bp, data);
    return result;
}

int32_t bp_admin_enumerate_matching_breakpoints(bp_admin_t *admin, const char *options,
                                                bp_enumerate_fn fn, void *data)
{
    if (!bp_admin_is_valid(admin) || !fn)
        return 0;
    bp_option_pair_t *pairs = bp_options_parse(options);
    if (options && *options && !pairs)
        return 0; // out of memory: matching on nothing would select all
    int32_t calls = 0;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next) {
        if (!matches_pairs(bp, pairs))
            continue;
        calls++;
        if (fn(bp, data) != 0)
            break;
    }
    bp_option_pairs_free(pairs);
    return calls;
}

int32_t bp_admin_enabled_code_breakpoints_at_address(bp_admin_t *admin, address_t address)
{
    if (!bp_admin_is_valid(admin))
        return 0;
    int32_t n = 0;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next)
        if (covers(bp, &address) && bp->enabled && bp->type == BP_TYPE_CODE)
            n++;
    return n;
}

int32_t number_of_enabled_breakpoints_of_type(bp_breakpoint_t *bp, void *counter)
{
    if (bp && bp->enabled && counter)
        ++*(int32_t *)counter;
    return 0;
}

// ---- matching -----------------------------------------------------------------------------

int bp_breakpoint_compare_option(bp_breakpoint_t *bp, const char *name, const char *value)
{
    if (!bp || !name || !bp_breakpoint_is_valid(nullptr, bp))
        return -1;
    int not_name = *name == '!';
    if (not_name)
        name++;
    int not_value = value && *value == '!';
    if (not_value)
        value++;
    char *t = bp_breakpoint_get_option(bp, name);
    int match;
    if (not_name)
        match = !t || strcasecmp(t, "false") == 0;
    else if (!value)
        match = t && strcasecmp(t, "false") != 0;
    else if (not_value)
        match = t && strcasecmp(t, value) != 0;
    else
        match = t && strcasecmp(t, value) == 0;
    free(t);
    return match ? 0 : 1;
}

int bp_breakpoint_has_matching_options(bp_breakpoint_t *bp, const char *options)
{
    if (!bp_breakpoint_is_valid(nullptr, bp))
        return 0;
    bp_option_pair_t *pairs = bp_options_parse(options);
    if (options && *options && !pairs)
        return 0;
    int match = matches_pairs(bp, pairs);
    bp_option_pairs_free(pairs);
    return match;
}

int bp_breakpoint_address_in_range(bp_breakpoint_t *bp, const address_t *range)
{
    if (!range || !bp_breakpoint_is_valid(nullptr, bp))
        return 0;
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
    return address_t_compare(&range[0], &s) != 1 && address_t_compare(&e, &range[1]) == -1;
}

// ---- option lists -------------------------------------------------------------------------

int bp_optionslist_add_string(bp_optionslist_t *list, int32_t *count, const char *name,
                              const char *value)
{
    if (!name)
        name = "";
    if (!value)
        value = "";
    size_t n = strlen(name), m = strlen(value);
    char *text = (char *)malloc(n + m + 2);
    if (text) {
        memcpy(text, name, n);
        text[n] = '=';
        memcpy(text + n + 1, value, m + 1);
    }
    return list_append(list, count, text);
}

int bp_optionslist_add_option(bp_optionslist_t *list, int32_t *count, const char *text)
{
    return list_append(list, count, bp_strdup(text ? text : ""));
}

int bp_optionslist_add_int(bp_optionslist_t *list, int32_t *count, const char *name, int number)
{
    char value[16];
    snprintf(value, sizeof value, "%d", number);
    return bp_optionslist_add_string(list, count, name, value);
}

int bp_optionslist_add_unsigned_long(bp_optionslist_t *list, int32_t *count, const char *name,
                                     unsigned long number)
{
    char value[24];
    snprintf(value, sizeof value, "0x%lx", number);
    return bp_optionslist_add_string(list, count, name, value);
}

int bp_optionslist_add_double(bp_optionslist_t *list, int32_t *count, const char *name,
                              double number)
{
    char *value = bp_sprintf("%f", number);
    if (!value)
        return 0;
    int ok = bp_optionslist_add_string(list, count, name, value);
    free(value);
    return ok;
}

int bp_optionslist_add_ADRT(bp_optionslist_t *list, int32_t *count, const char *name, ADRT adr)
{
    char *value = bp_strdup(SbFAdr(adr));
    if (!value)
        return 0;
    int ok = bp_optionslist_add_string(list, count, name, value);
    free(value);
    return ok;
}

int bp_optionslist_add_address_t(bp_optionslist_t *list, int32_t *count, const char *name,
                                 address_t adr)
{
    return bp_optionslist_add_ADRT(list, count, name, ADRTFaddress_t(&adr));
}

int bp_optionslist_from_optionsstring(bp_optionslist_t *list, int32_t *count, const char *text)
{
    if (!text || !*text)
        return 1;
    for (const char *piece = text;;) {
        const char *comma = strchr(piece, ',');
        size_t n = comma ? (size_t)(comma - piece) : strlen(piece);
        list_append(list, count, strndup(piece, n));
        if (!comma)
            break;
        piece = comma + 1;
    }
    return 1;
}

void bp_optionslist_free(bp_optionslist_t *list, int32_t *count)
{
    if (!list || !*list) {
        if (count)
            *count = 0;
        return;
    }
    for (int32_t i = 0; count && i < *count; i++)
        free((*list)[i]);
    free(*list);
    *list = nullptr;
    if (count)
        *count = 0;
}
