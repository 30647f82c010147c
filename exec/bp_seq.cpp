// Breakpoint library: SEQUENCE breakpoints. The value is a text of states,
// each naming breakpoints of the same admin joined by operators; it is cut
// into states, each resolved into its breakpoints and operator words. Also
// the rewriting of breakpoint numbers inside sequence texts when
// breakpoints are renumbered, with its number-mapping list.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "exec/bp_impl.h"
#include "support/vct.h"

namespace {

int is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// Reads one operator at *p: "!" 1, "||" and "or" 4, "&&" and "and" 2; 0
// and no operator character consumed for anything else. The blanks in
// front are passed over either way, so that a name can follow an operator.
// Letters are read without regard to what follows them.
uint32_t read_operator(const char **p)
{
    while (is_blank(**p))
        ++*p;
    const char *s = *p;
    uint32_t word = 0;
    if (*s == '!') {
        word = BP_SEQ_NOT;
        s += 1;
    } else if (s[0] == '|' && s[1] == '|') {
        word = BP_SEQ_OR;
        s += 2;
    } else if (s[0] == '&' && s[1] == '&') {
        word = BP_SEQ_AND;
        s += 2;
    } else if (strncasecmp(s, "or", 2) == 0) {
        word = BP_SEQ_OR;
        s += 2;
    } else if (strncasecmp(s, "and", 3) == 0) {
        word = BP_SEQ_AND;
        s += 3;
    } else {
        return 0;
    }
    *p = s;
    return word;
}

int is_name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void skip_blanks_and_parens(const char **p)
{
    while (is_blank(**p) || **p == '(' || **p == ')')
        ++*p;
}

// The breakpoint whose name is the longest beginning of the text (the
// first of the admin's list with that name), with the name's length.
bp_breakpoint_t *named_at(bp_admin_t *admin, const char *text, size_t *len)
{
    bp_breakpoint_t *best = nullptr;
    size_t best_len = 0;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next) {
        if (!bp->name || !*bp->name)
            continue;
        size_t n = strlen(bp->name);
        if (n > best_len && strncasecmp(text, bp->name, n) == 0) {
            best = bp;
            best_len = n;
        }
    }
    *len = best_len;
    return best;
}

int add_state(bp_sequence_t *seq, const char *text)
{
    bp_sequence_states_t *st = (bp_sequence_states_t *)calloc(1, sizeof *st);
    if (!st)
        return 0;
    st->text = bp_strdup(text);
    bp_sequence_states_t **grown = (bp_sequence_states_t **)realloc(
        seq->states, ((size_t)seq->state_count + 1) * sizeof *seq->states);
    if (!st->text || !grown) {
        free(st->text);
        free(st);
        if (grown)
            seq->states = grown;
        return 0;
    }
    seq->states = grown;
    seq->states[seq->state_count++] = st;
    return 1;
}

}  // namespace

// ---- states ------------------------------------------------------------------------

void bp_sequence_free_states(bp_sequence_t *seq)
{
    for (uint32_t i = 0; i < seq->state_count; i++) {
        bp_sequence_states_t *st = seq->states[i];
        free(st->text);
        free(st->breakpoints);
        free(st->flags);
        free(st);
    }
    free(seq->states);
    free(seq->text);
    seq->state_count = 0;
    seq->current_state = 0;
    seq->text = nullptr;
    seq->states = nullptr;
}

char *duplicate_next_state(const char *text, const char **rest)
{
    const char *s = text ? text : "";
    while (*s == ',' || is_blank(*s))
        s++;
    const char *e = s;
    if (*e == '(') {
        int depth = 1;
        for (e++; *e && depth > 0; e++) {
            if (*e == '(')
                depth++;
            else if (*e == ')')
                depth--;
        }
    } else {
        while (*e && *e != ',' && !is_blank(*e))
            e++;
    }
    char *state = strndup(s, (size_t)(e - s));
    while (is_blank(*e))
        e++;
    if (rest)
        *rest = e;
    return state;
}

int bp_sequence_states_t_add_breakpoint(bp_sequence_states_t *state, bp_breakpoint_t *bp)
{
    size_t n = (size_t)state->count + 1;
    bp_breakpoint_t **bps = (bp_breakpoint_t **)realloc(state->breakpoints, n * sizeof *bps);
    if (!bps)
        return 0;
    state->breakpoints = bps;
    uint32_t *flags = (uint32_t *)realloc(state->flags, n * sizeof *flags);
    if (!flags)
        return 0;
    state->flags = flags;
    bps[n - 1] = bp;
    flags[n - 1] = 0;
    state->count = (int32_t)n;
    return 1;
}

int bp_sequence_parse_state(bp_admin_t *admin, bp_sequence_states_t *state)
{
    if (!state)
        return 0;
    free(state->breakpoints);
    free(state->flags);
    state->breakpoints = nullptr;
    state->flags = nullptr;
    state->count = 0;
    if (!state->text || !*state->text || !bp_admin_is_valid(admin))
        return 0;
    const char *p = state->text;
    skip_blanks_and_parens(&p);
    while (*p) {
        uint32_t word = read_operator(&p);
        word |= read_operator(&p);
        size_t len;
        bp_breakpoint_t *bp = named_at(admin, p, &len);
        if (bp) {
            p += len;
        } else {
            char *end;
            long n = strtol(p, &end, 10);
            if (end == p)
                break;
            p = end;
            bp = bp_admin_get_breakpoint_by_number(admin, (uint32_t)n);
            if (!bp)
                break;
        }
        if (!bp_sequence_states_t_add_breakpoint(state, bp))
            break;
        state->flags[state->count - 1] = word;
        skip_blanks_and_parens(&p);
    }
    return state->count;
}

// ---- the SEQUENCE option value ---------------------------------------------------------------

void bp_set_sequence_options(bp_breakpoint_t *bp, const char *const *texts, int count)
{
    for (int i = 0; texts && i < count && bp_breakpoint_is_valid(nullptr, bp); i++) {
        char *name, *value;
        if (!texts[i] || !bp_split_option(texts[i], &name, &value))
            continue;
        int option = bp_enumerate_option(name);
        if (!bp_is_sequence_option(option)) {
            free(name);
            continue;
        }
        bp_pair_record(bp, name, value);
        bp_sequence_t *seq = &bp->type_data.seq;
        bp_sequence_free_states(seq);
        if (value && *value) {
            while (is_blank(*value))
                value++;
            seq->text = bp_strdup(value);
            const char *rest = value;
            for (;;) {
                char *state = duplicate_next_state(rest, &rest);
                int more = state && *state && add_state(seq, state);
                free(state);
                if (!more)
                    break;
            }
            for (uint32_t k = 0; k < seq->state_count; k++)
                bp_sequence_parse_state(bp->admin, seq->states[k]);
        }
        free(name);
    }
}

char *bp_get_sequence_option(bp_breakpoint_t *bp, int option)
{
    if (bp->type != BP_TYPE_SEQUENCE || option != BP_OPT_VALUE)
        return nullptr;
    return bp_strdup(bp->type_data.seq.text);
}

vct_t *bp_seq_to_vector_list(bp_breakpoint_t *bp)
{
    if (!bp || bp->type != BP_TYPE_SEQUENCE)
        return nullptr;
    vct_t *list = vct_new(8);
    if (!list)
        return nullptr;
    bp_sequence_t *seq = &bp->type_data.seq;
    for (uint32_t i = 0; i < seq->state_count; i++)
        vcts_append(list, seq->states[i]->text ? seq->states[i]->text : "", 0);
    return list;
}

// ---- number mapping ---------------------------------------------------------------------

bp_number_mapping_t *bp_number_mapping_add(bp_number_mapping_t **list, int32_t old_number,
                                           int32_t new_number)
{
    if (!list)
        return nullptr;
    bp_number_mapping_t *node = (bp_number_mapping_t *)calloc(1, sizeof *node);
    if (!node)
        return nullptr;
    node->old_number = old_number;
    node->new_number = new_number;
    bp_number_mapping_t **tail = list;
    while (*tail)
        tail = &(*tail)->next;
    *tail = node;
    return node;
}

void bp_number_mapping_free(bp_number_mapping_t *node)
{
    free(node);
}

void bp_number_mapping_list_free(bp_number_mapping_t *list)
{
    while (list) {
        bp_number_mapping_t *next = list->next;
        free(list);
        list = next;
    }
}

char *bp_correct_sequence(char *text, bp_number_mapping_t *list)
{
    if (!text || !list)
        return text;
    // Every whole number of the text is rewritten once, by the first node
    // whose old number it is: all nodes act on the text as given, so with
    // 0 -> 1 and 1 -> 2 the text 0 && 1 becomes 1 && 2. Digits that touch a
    // letter, digit or "_" belong to a name (loop_1) and stay.
    std::string out;
    try {
    const char *p = text;
    while (*p) {
        int at_boundary = p == text || !is_name_char(p[-1]);
        const bp_number_mapping_t *hit = nullptr;
        size_t len = 0;
        for (const bp_number_mapping_t *m = list; at_boundary && m && !hit; m = m->next) {
            char old[16];
            int n = snprintf(old, sizeof old, "%d", (int)m->old_number);
            if (strncmp(p, old, (size_t)n) == 0 && !is_name_char(p[n])) {
                hit = m;
                len = (size_t)n;
            }
        }
        if (hit) {
            out += std::to_string(hit->new_number);
            p += len;
        } else if (is_name_char(*p)) {
            while (is_name_char(*p))
                out += *p++;
        } else {
            out += *p++;
        }
    }
    } catch (const std::bad_alloc &) {
        return text; // the old text rather than none
    }
    char *result = strdup(out.c_str());
    if (!result)
        return text; // the old text rather than none
    free(text);
    return result;
}
