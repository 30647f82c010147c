// Breakpoint library: the registry of admins, the module error text, the
// vocabulary (types, options, admin options, methods, access letters, timer
// units), options strings, the `specified` pairs and the callback lists.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exec/bp_impl.h"
#include "support/str.h"

bp_admin_t *bp_registry;
// Every breakpoint in an admin's list: the validity test runs on nearly
// every entry point, so it must not walk the lists.
bp_record_set bp_live;

void bp_record_set::grow()
{
    std::vector<const bp_breakpoint_t *> old(slots.empty() ? 64 : slots.size() * 2, nullptr);
    old.swap(slots);
    used = 0;
    for (const bp_breakpoint_t *bp : old)
        if (bp)
            insert(bp);
}

void bp_record_set::insert(const bp_breakpoint_t *bp)
{
    if (!bp || count(bp))
        return;
    // At most half full, so that the probes stay short.
    if ((used + 1) * 2 > slots.size())
        grow();
    size_t mask = slots.size() - 1, i = home(bp, mask);
    while (slots[i])
        i = (i + 1) & mask;
    slots[i] = bp;
    used++;
}

void bp_record_set::erase(const bp_breakpoint_t *bp)
{
    if (!bp || slots.empty())
        return;
    size_t mask = slots.size() - 1, i = home(bp, mask);
    while (slots[i] != bp) {
        if (!slots[i])
            return;
        i = (i + 1) & mask;
    }
    slots[i] = nullptr;
    used--;
    // Moves back the entries of the run behind the hole that would no
    // longer be found past it.
    for (size_t j = (i + 1) & mask; slots[j]; j = (j + 1) & mask) {
        size_t k = home(slots[j], mask);
        bool stays = i <= j ? (k > i && k <= j) : (k > i || k <= j);
        if (stays)
            continue;
        slots[i] = slots[j];
        slots[j] = nullptr;
        i = j;
    }
}

void bp_touch(bp_breakpoint_t *bp)
{
    static uint64_t last;
    if (bp)
        bp->stamp = ++last;
}
str_t *bp_error_text;

// ---- small text helpers -------------------------------------------------------

char *bp_strdup(const char *text)
{
    return text ? strdup(text) : nullptr;
}

char *bp_sprintf(const char *fmt, ...)
{
    // Most texts are short: formatted once on the stack and copied, which
    // costs far less than letting the C library grow a buffer.
    char small[128];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (n < 0)
        return nullptr;
    if ((size_t)n < sizeof small) {
        char *text = (char *)malloc((size_t)n + 1);
        if (text)
            memcpy(text, small, (size_t)n + 1);
        return text;
    }
    char *text = nullptr;
    va_start(ap, fmt);
    n = vasprintf(&text, fmt, ap);
    va_end(ap);
    return n < 0 ? nullptr : text;
}

int bp_text_eq(const char *a, const char *b)
{
    if (!a || !b)
        return a == b;
    return bp_fold_eq(a, b);
}

int bp_split_option(const char *text, char **name, char **value)
{
    *name = bp_strdup(text);
    *value = nullptr;
    if (!*name)
        return 0;
    char *eq = strchr(*name, '=');
    if (eq) {
        *eq = '\0';
        *value = eq + 1;
    }
    return 1;
}

// ---- error text -------------------------------------------------------------------

void bp_error_clear(void)
{
    if (bp_error_text)
        str_set(bp_error_text, "");
}

void bp_error_set(const char *text)
{
    if (!text)
        text = "";
    if (!bp_error_text)
        bp_error_text = str_newset(text);
    else
        str_set(bp_error_text, text);
}

// ---- name tables -------------------------------------------------------------------

namespace {

// The first name of the table that the text begins, compared over the
// text's length: so a prefix selects, an empty text is the first name and a
// text longer than a name never matches it. 0 when none does.
int match_name(const char *text, const char *const *names, int count)
{
    size_t n = strlen(text);
    // Most names differ in the first letter already; that test is cheap.
    char first = n ? bp_fold_char(text[0]) : 0;
    for (int i = 0; i < count; i++)
        if ((!n || bp_fold_char(names[i][0]) == first) && strncasecmp(text, names[i], n) == 0)
            return i + 1;
    return 0;
}

const char *const kTypeNames[] = {"CODE",   "DATA",     "TIME",      "CYCLES",
                                  "INSTRUCTIONS", "SEQUENCE", "STACKFRAME"};
const char *const kTypeShortNames[] = {nullptr, nullptr, nullptr, "CYC", "INSTR", "SEQ", "STACK"};

const char *const kOptionNames[] = {
    "name",        "number",     "type",         "enabled",    "installed",
    "external",    "description", "temporary",   "internal",   "curr_count",
    "reset_count", "count",      "probe_point",  "commands",   "expanded_commands",
    "access_type", "addr",       "value",        "method",     "size",
    "end_addr",    "end_value",  "absolute",     "task_id",    "on_entry",
    "timer_unit",  "target_id",  "data_aux",     "fio",
};
static_assert(sizeof kOptionNames / sizeof kOptionNames[0] == BP_OPT_FIO);

const char *const kAdminOptionNames[] = {
    "REP_WARNINGS",         "REP_ERRORS",      "MAX_TOTAL_BP",
    "MAX_HW_BP",            "TEST_INSTALL_BP", "TEST_BP_ID_INSTEAD_OF_ADDR",
    "RESERVE_2HW4SS",       "DEFAULT_BP_TYPE", "DEFAULT_BP_TYPE_ONLY",
    "TRY_SOFT_IF_HARD_FAIL", "KEEP_HW_BP_INSTALLED",
};
static_assert(sizeof kAdminOptionNames / sizeof kAdminOptionNames[0] == KEEP_HW_BP_INSTALLED);

// Option classes, one bit per class.
enum : unsigned {
    cGeneral = 1,
    cCode = 2,
    cData = 4,
    cTime = 8,
    cCycles = 16,
    cInstr = 32,
    cSeq = 64,
    cStack = 128,
    cBool = 256,
};

const unsigned kOptionClass[BP_OPT_FIO + 1] = {
    0,
    cGeneral,                                // name
    cGeneral,                                // number
    cGeneral,                                // type
    cGeneral | cBool,                        // enabled
    cGeneral | cBool,                        // installed
    cGeneral | cBool,                        // external
    cGeneral,                                // description
    cGeneral | cBool,                        // temporary
    cGeneral | cBool,                        // internal
    cGeneral,                                // curr_count
    cGeneral,                                // reset_count
    cGeneral,                                // count
    cGeneral | cBool,                        // probe_point
    cGeneral,                                // commands
    cGeneral,                                // expanded_commands
    cData,                                   // access_type
    cCode | cData,                           // addr
    cData | cTime | cCycles | cInstr | cSeq, // value
    cCode,                                   // method
    cCode | cData,                           // size
    cCode | cData,                           // end_addr
    cData,                                   // end_value
    cTime | cCycles | cInstr | cBool,        // absolute
    cCode | cData,                           // task_id
    cStack | cBool,                          // on_entry
    cTime,                                   // timer_unit
    cGeneral,                                // target_id
    cData,                                   // data_aux
    cGeneral,                                // fio
};

int in_class(int option, unsigned cls)
{
    return option >= 1 && option <= BP_OPT_FIO && (kOptionClass[option] & cls) != 0;
}

// A non-empty text that begins `word` (case-insensitive).
int is_prefix_of(const char *text, const char *word)
{
    size_t n = strlen(text);
    return n <= strlen(word) && strncasecmp(text, word, n) == 0;
}

}  // namespace

bp_type_t bp_enumerate_type(const char *text)
{
    if (!text)
        return BP_TYPE_INVALID;
    return (bp_type_t)match_name(text, kTypeNames, 7);
}

const char *bp_type_name(int type, int short_name)
{
    if (type < 1 || type > 7)
        return "INVALID";
    if (short_name && kTypeShortNames[type - 1])
        return kTypeShortNames[type - 1];
    return kTypeNames[type - 1];
}

int bp_enumerate_option(const char *text)
{
    if (!text)
        return -1;
    return match_name(text, kOptionNames, BP_OPT_FIO);
}

int enumerate_admin_option(const char *text)
{
    if (!text || !*text)
        return 0;
    return match_name(text, kAdminOptionNames, KEEP_HW_BP_INSTALLED);
}

int bp_is_general_option(int option) { return in_class(option, cGeneral); }
int bp_is_code_option(int option) { return in_class(option, cCode); }
int bp_is_data_option(int option) { return in_class(option, cData); }
int bp_is_time_option(int option) { return in_class(option, cTime); }
int bp_is_cycles_option(int option) { return in_class(option, cCycles); }
int bp_is_instructions_option(int option) { return in_class(option, cInstr); }
int bp_is_sequence_option(int option) { return in_class(option, cSeq); }
int bp_is_stackframe_option(int option) { return in_class(option, cStack); }
int bp_is_bool_option(int option) { return in_class(option, cBool); }

// ---- value parsers ---------------------------------------------------------------------

int bp_parse_bool(const char *text, int def)
{
    if (!text || !*text)
        return def;
    if (strcmp(text, "0") == 0)
        return 0;
    if (strcmp(text, "1") == 0)
        return 1;
    if (is_prefix_of(text, "false"))
        return 0;
    if (is_prefix_of(text, "true"))
        return 1;
    return def;
}

int bp_parse_method(const char *text, int def)
{
    if (!text)
        return def;
    if (is_prefix_of(text, "software"))
        return BP_METHOD_SOFTWARE;
    if (is_prefix_of(text, "hardware"))
        return BP_METHOD_HARDWARE;
    if (is_prefix_of(text, "none"))
        return BP_METHOD_NONE;
    return def;
}

int bp_parse_access(const char *text, int flags)
{
    for (const char *p = text; p && *p; p++) {
        if (*p == 'r' || *p == 'R')
            flags |= BP_ACCESS_R;
        else if (*p == 'w' || *p == 'W')
            flags |= BP_ACCESS_W;
        else if (*p == 'v' || *p == 'V')
            flags |= BP_ACCESS_V;
    }
    return flags;
}

int bp_parse_timer_unit(const char *text, int def)
{
    if (!text)
        return def;
    if (is_prefix_of(text, "seconds"))
        return 1;
    if (is_prefix_of(text, "ticks"))
        return 0;
    return def;
}

const char *bp_method_name(int method)
{
    switch (method) {
    case BP_METHOD_HARDWARE:
        return "HARDWARE";
    case BP_METHOD_SOFTWARE:
        return "SOFTWARE";
    case BP_METHOD_NONE:
        return "NONE";
    default:
        return nullptr;
    }
}

// ---- options strings and pairs ----------------------------------------------------------

bp_option_pair_t *bp_pair_new(const char *name, size_t name_length, const char *value, size_t value_length)
{
    size_t size = sizeof(bp_option_pair_t) + (name ? name_length + 1 : 0) + (value ? value_length + 1 : 0);
    bp_option_pair_t *pair = (bp_option_pair_t *)calloc(1, size);
    if (!pair)
        return nullptr;
    char *text = (char *)(pair + 1);
    if (name) {
        memcpy(text, name, name_length);
        text[name_length] = 0;
        pair->name = text;
        text += name_length + 1;
    }
    if (value) {
        memcpy(text, value, value_length);
        text[value_length] = 0;
        pair->value = text;
    }
    return pair;
}

void bp_option_pairs_free(bp_option_pair_t *pairs)
{
    while (pairs) {
        bp_option_pair_t *next = pairs->next;
        free(pairs); // its texts with it
        pairs = next;
    }
}

bp_option_pair_t *bp_options_parse(const char *text)
{
    if (!text || !*text)
        return nullptr;
    bp_option_pair_t *head = nullptr, **tail = &head;
    const char *item = text;
    for (;;) {
        while (*item == ' ' || *item == '\t')
            item++;
        const char *comma = strchr(item, ',');
        const char *eq = strchr(item, '=');
        if (eq && comma && eq > comma)
            eq = nullptr;
        const char *name_end = eq ? eq : comma ? comma : item + strlen(item);
        const char *value_end = eq ? (comma ? comma : eq + strlen(eq)) : nullptr;
        bp_option_pair_t *pair = bp_pair_new(item, (size_t)(name_end - item), eq ? eq + 1 : nullptr,
                                             eq ? (size_t)(value_end - eq - 1) : 0);
        if (!pair) {
            // Without memory a part of the string is worse than none: a
            // matching removal would select on fewer conditions.
            bp_option_pairs_free(head);
            return nullptr;
        }
        *tail = pair;
        tail = &pair->next;
        if (!comma)
            break;
        item = comma + 1;
    }
    return head;
}

bp_option_pair_t *bp_pair_find(bp_option_pair_t *pairs, const char *name)
{
    if (!name) {
        for (; pairs; pairs = pairs->next)
            if (!pairs->name)
                return pairs;
        return nullptr;
    }
    // Asked for every option of every breakpoint an apply compares.
    for (; pairs; pairs = pairs->next)
        if (pairs->name && bp_fold_eq(pairs->name, name))
            return pairs;
    return nullptr;
}

int bp_pair_remove(bp_option_pair_t **pairs, const char *name)
{
    for (bp_option_pair_t **p = pairs; *p; p = &(*p)->next) {
        if (bp_text_eq((*p)->name, name)) {
            bp_option_pair_t *gone = *p;
            *p = gone->next;
            gone->next = nullptr;
            bp_option_pairs_free(gone);
            return BP_OK;
        }
    }
    return BP_ERR_NOT_FOUND;
}

int bp_pair_record(bp_breakpoint_t *bp, const char *name, const char *value)
{
    bp_touch(bp);
    bp_pair_remove(&bp->specified, name);
    bp_option_pair_t *pair =
        bp_pair_new(name, name ? strlen(name) : 0, value, value ? strlen(value) : 0);
    if (!pair)
        return BP_ERR_MEMORY;
    bp_option_pair_t **tail = &bp->specified;
    while (*tail)
        tail = &(*tail)->next;
    *tail = pair;
    return BP_OK;
}

// ---- callback lists ------------------------------------------------------------------------

bp_callback_list_t *bp_find_callback_list(bp_callback_list_t *lists, const char *event)
{
    if (!event)
        return nullptr;
    for (; lists; lists = lists->next)
        if (bp_text_eq(lists->event, event))
            return lists;
    return nullptr;
}

int bp_callback_list_create(bp_callback_list_t **lists, const char *event)
{
    if (!event)
        return BP_ERR_ARGUMENT;
    // The event's name in the list's own block, as pairs keep their texts.
    size_t length = strlen(event);
    bp_callback_list_t *list = (bp_callback_list_t *)calloc(1, sizeof *list + length + 1);
    if (!list)
        return BP_ERR_MEMORY;
    list->event = (char *)(list + 1);
    memcpy(list->event, event, length + 1);
    while (*lists)
        lists = &(*lists)->next;
    *lists = list;
    return BP_OK;
}

void bp_callback_lists_free(bp_callback_list_t *lists)
{
    while (lists) {
        bp_callback_list_t *next = lists->next;
        for (bp_callback_cell_t *c = lists->cells; c;) {
            bp_callback_cell_t *n = c->next;
            free(c);
            c = n;
        }
        free(lists); // its event name with it
        lists = next;
    }
}

int bp_callback_list_add(bp_callback_list_t *list, bp_callback_t function, void *data)
{
    if (!list)
        return BP_ERR_EVENT;
    bp_callback_cell_t *cell = (bp_callback_cell_t *)calloc(1, sizeof *cell);
    if (!cell)
        return BP_ERR_MEMORY;
    cell->function = function;
    cell->data = data;
    bp_callback_cell_t **tail = &list->cells;
    while (*tail)
        tail = &(*tail)->next;
    *tail = cell;
    return BP_OK;
}

int bp_callback_list_remove(bp_callback_list_t *list, bp_callback_t function, void *data)
{
    if (!list)
        return BP_ERR_EVENT;
    for (bp_callback_cell_t **p = &list->cells; *p; p = &(*p)->next) {
        if ((*p)->function == function && (*p)->data == data) {
            bp_callback_cell_t *gone = *p;
            *p = gone->next;
            free(gone);
            return BP_OK;
        }
    }
    return BP_ERR_NOT_FOUND;
}

void bp_callback_list_call(bp_callback_list_t *lists, const char *event, bp_breakpoint_t *object)
{
    bp_callback_list_t *list = bp_find_callback_list(lists, event);
    if (!list)
        return;
    // The next cell is taken before each call, so a callback may remove
    // its own cell.
    for (bp_callback_cell_t *c = list->cells; c;) {
        bp_callback_cell_t *next = c->next;
        if (c->function)
            c->function(object, list->event, c->data);
        c = next;
    }
}

// ---- validity ---------------------------------------------------------------------------------

int bp_admin_is_valid(const bp_admin_t *admin)
{
    if (!admin)
        return 0;
    for (const bp_admin_t *a = bp_registry; a; a = a->next)
        if (a == admin)
            return 1;
    return 0;
}

int bp_breakpoint_is_valid(const bp_admin_t *admin, const bp_breakpoint_t *bp)
{
    if (!bp || !bp_live.count(bp))
        return 0;
    // Live, so its fields may be read: its admin is the list that holds it.
    return !admin || (bp->admin == admin && bp_admin_is_valid(admin));
}
