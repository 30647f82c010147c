// Breakpoint library: the texts users type and read around breakpoints.
// Address, size and source-position texts resolved against the current
// process record's symbols and the expression evaluator, address texts out,
// the type tests by name, and breakpoint names.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/bp_impl.h"
#include "exec/process.h"
#include "expr/coerce.h"
#include "expr/fetch.h"
#include "expr/parser.h"
#include "value/se.h"
#include "support/error.h"
#include "symbols/symbols.h"
#include "target/target.h"

namespace {

// Runs an evaluation; a user error inside it is a failed evaluation, not
// the end of the caller's command. An interrupt still abandons the command.
template <typename F> int protected_eval(F f)
{
    try {
        RecoveryPoint rp;
        return f();
    } catch (const QpkUnwind &u) {
        if (u.code == UNWIND_INTERRUPT)
            throw;
        return 0;
    }
}

// The text evaluated and converted to the type; 0 when it does not
// evaluate (or the type is not there).
int eval_as(const char *text, SER *type, SER *out)
{
    if (!text || !type)
        return 0;
    SER se{};
    if (ParseExpr(text, &se, 1) != 1)
        return 0;
    Coerce(type, &se);
    *out = se;
    return 1;
}

int address_from_expression(const char *text, SER *type, address_t *address)
{
    SER se;
    if (!eval_as(text, type, &se))
        return 0;
    if (address)
        *address = address_tFADRT(AdrFValueSe(&se));
    return 1;
}

// file#line; -1 when the text is no source position.
int source_position(const char *text, address_t *address)
{
    const char *dot = strchr(text, '.'), *hash = strchr(text, '#');
    if (!dot || !hash || dot > hash)
        return -1;
    std::string file(text, (size_t)(hash - text));
    SymModule *module = v ? sym_search_module_by_name(v, file.c_str()) : nullptr;
    if (!module)
        return 0;
    long line = strtol(hash + 1, nullptr, 10);
    ADRT a = sym_get_adrs_of_src_line_in_srcfile(v, module, file.c_str(), (int32_t)line);
    if (address)
        *address = address_tFADRT(a);
    return 1;
}

// `word` is the whole name of `type` in lower case.
int type_begins(bp_breakpoint_t *bp, const char *word, bp_type_t type)
{
    // The record's type unless a "type" text was given (which the option
    // reader answers first); asked for every breakpoint of an apply.
    if (!bp_breakpoint_is_valid(nullptr, bp))
        return 0;
    // The given text is read in place: "type" is no flag, so a pair without
    // a value answers nothing, as the reader does.
    const bp_option_pair_t *given = bp_pair_find(bp->specified, "type");
    if (!given)
        return bp->type == type;
    return given->value && strncasecmp(given->value, word, strlen(word)) == 0;
}

int is_name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// ---- expression values -----------------------------------------------------------

int bp_eval_u32(const char *text, uint32_t *out)
{
    return protected_eval([&] {
        SER se;
        if (!eval_as(text, vseULong, &se))
            return 0;
        Nht n;
        ValFSe(&n, &se);
        *out = UInt32FNht(n);
        return 1;
    });
}

int bp_eval_double(const char *text, double *out)
{
    return protected_eval([&] {
        if (!text)
            return 0;
        SER se{};
        if (ParseExpr(text, &se, 1) != 1)
            return 0;
        *out = DoubleFSe(&se);
        return 1;
    });
}

// ---- address and size texts --------------------------------------------------------

int bp_code_address_from_string(const char *text, address_t *address)
{
    if (!text)
        return 0;
    return protected_eval([&] {
        int at = source_position(text, address);
        if (at >= 0)
            return at;
        // A function with source lines stops behind its preamble, where
        // its body begins.
        SymProcedure *pd = v ? sym_search_function_by_name(v, text) : nullptr;
        if (pd && sym_function_has_source_lines(v, pd)) {
            if (address)
                *address = address_tFADRT(sym_get_function_HLL_start_address(v, pd));
            return 1;
        }
        return address_from_expression(text, vseCodeAdr, address);
    });
}

int bp_data_address_from_string(const char *text, address_t *address)
{
    if (!text)
        return 0;
    return protected_eval([&] { return address_from_expression(text, vseDataAdr, address); });
}

int bp_size_from_string(const char *text, uint32_t *size)
{
    if (!text || !size)
        return 0;
    return bp_eval_u32(text, size);
}

char *bp_DiAddrT_to_string(DiAddrT address)
{
    // The fixed format, whatever the user's address format is.
    return bp_strdup(SbFFmtAdr(ADRTFDiAddrT(address), nullptr));
}

char *bp_get_address_as_string(bp_breakpoint_t *bp, const char *text)
{
    char *given = bp_breakpoint_get_option(bp, "addr");
    std::string t = text ? text : "";
    if (strcasecmp(t.c_str(), "addr") == 0) {
        address_t start = bp_breakpoint_get_start_adr(bp);
        t = SbFAdr(ADRTFaddress_t(&start));
    }
    if (given && strcasecmp(given, t.c_str()) == 0)
        return given;
    char *result = bp_sprintf("%s (%s)", given ? given : "", t.c_str());
    free(given);
    return result;
}

// ---- type tests ----------------------------------------------------------------------

int bp_is_code_breakpoint(bp_breakpoint_t *bp) { return type_begins(bp, "code", BP_TYPE_CODE); }
int bp_is_data_breakpoint(bp_breakpoint_t *bp) { return type_begins(bp, "data", BP_TYPE_DATA); }
int bp_is_instr_cnt_breakpoint(bp_breakpoint_t *bp)
{
    return type_begins(bp, "instructions", BP_TYPE_INSTRUCTIONS);
}
int bp_is_cycle_cnt_breakpoint(bp_breakpoint_t *bp)
{
    return type_begins(bp, "cycles", BP_TYPE_CYCLES);
}
int bp_is_time_breakpoint(bp_breakpoint_t *bp) { return type_begins(bp, "time", BP_TYPE_TIME); }
int bp_is_sequence_breakpoint(bp_breakpoint_t *bp)
{
    return type_begins(bp, "sequence", BP_TYPE_SEQUENCE);
}

// ---- names --------------------------------------------------------------------------------

int bp_correct_bp_name(const char *name)
{
    // Never to be taken for a number or for the word all.
    if (!name || !*name)
        return 1;
    if (strcasecmp(name, "all") == 0)
        return 0;
    int letter = 0;
    for (const char *p = name; *p; p++) {
        if (!is_name_char(*p))
            return 0;
        if (!(*p >= '0' && *p <= '9'))
            letter = 1;
    }
    return letter;
}

namespace {

struct NameSearch {
    char *name;
    bp_breakpoint_t *found;
};

int32_t same_name(bp_breakpoint_t *bp, void *data)
{
    NameSearch *s = (NameSearch *)data;
    char *name = bp_breakpoint_get_option(bp, "name");
    if (name && *name && strcasecmp(name, s->name) == 0)
        s->found = bp;
    free(name);
    return s->found != nullptr;
}

int32_t has_namesake(bp_breakpoint_t *bp, void *data)
{
    NameSearch *s = (NameSearch *)data;
    s->name = bp_breakpoint_get_option(bp, "name");
    if (s->name && *s->name)
        bp_admin_enumerate_all_but_one_breakpoint(bp->admin, bp, same_name, s);
    free(s->name);
    s->name = nullptr;
    return s->found != nullptr;
}

}  // namespace

bp_breakpoint_t *bp_admin_breakpoint_with_duplicate_name(bp_admin_t *admin)
{
    if (!bp_admin_is_valid(admin))
        return nullptr;
    int answered = 0;
    bp_breakpoint_t *twin = bp_index_first_namesake(admin, &answered);
    if (answered)
        return twin;
    NameSearch s = {nullptr, nullptr};
    bp_admin_enumerate_breakpoints(admin, has_namesake, &s);
    return s.found;
}

namespace {
int refused_name(const char *name) { return !bp_correct_bp_name(name); }
}  // namespace

bp_breakpoint_t *bp_admin_breakpoint_with_invalid_name(bp_admin_t *admin)
{
    if (!bp_admin_is_valid(admin))
        return nullptr;
    // Asked before every apply: the index knows the few named ones.
    int answered = 0;
    bp_breakpoint_t *bad = bp_index_first_refused_name(admin, refused_name, &answered);
    if (answered)
        return bad;
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next)
        if (bp->name && *bp->name && !bp_correct_bp_name(bp->name))
            return bp;
    return nullptr;
}
