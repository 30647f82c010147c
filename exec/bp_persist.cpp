// The user's breakpoints kept as settings, so that they outlive a reload and
// the debugger's exit. Every non-internal breakpoint is one numbered group of
// text fields under the application file's name; loading rebuilds them,
// re-anchors source positions to their function (so a breakpoint stays on
// its statement when lines moved above the function), brings back disabled
// what no longer resolves, and renumbers the sequences.
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/bp_impl.h"
#include "exec/bp_res.h"
#include "exec/process.h"
#include "expr/parser.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "target/target.h"

namespace {

enum Row {
    R_TYPE, R_ADDR, R_T_ADDR, R_SIZE, R_FNAME, R_FLINE, R_PNAME, R_PLINE, R_TASK_ID, R_NAME,
    R_COUNT, R_TEMPORARY, R_PROBE_POINT, R_ENABLED, R_METHOD, R_COMMANDS, R_ACCESS_TYPE, R_VALUE,
    R_T_VALUE, R_END_VALUE, R_T_END_VALUE, R_ABSOLUTE, R_FIO, R_NUMBER, R_COUNT_OF_ROWS
};

enum Kind { OPTION, BOOL, DERIVED };

const struct {
    const char *field;
    Kind kind;
} kRows[R_COUNT_OF_ROWS] = {
    {"type", OPTION},        {"addr", OPTION},      {"t_addr", DERIVED},
    {"size", OPTION},        {"fname", DERIVED},    {"fline", DERIVED},
    {"pname", DERIVED},      {"pline", DERIVED},    {"task_id", OPTION},
    {"name", OPTION},        {"count", OPTION},     {"temporary", BOOL},
    {"probe_point", BOOL},   {"enabled", BOOL},     {"method", OPTION},
    {"commands", OPTION},    {"access_type", OPTION}, {"value", OPTION},
    {"t_value", DERIVED},    {"end_value", OPTION}, {"t_end_value", DERIVED},
    {"absolute", BOOL},      {"fio", OPTION},       {"number", OPTION},
};

// The rows stored for each type, as a bit set over Row.
constexpr uint32_t Bits(std::initializer_list<Row> rows)
{
    uint32_t b = 0;
    for (Row r : rows)
        b |= 1u << r;
    return b;
}

constexpr uint32_t kCodeRows =
    Bits({R_ADDR, R_T_ADDR, R_SIZE, R_FNAME, R_FLINE, R_PNAME, R_PLINE, R_TASK_ID, R_NAME, R_COUNT,
          R_TEMPORARY, R_PROBE_POINT, R_ENABLED, R_METHOD, R_COMMANDS, R_FIO, R_NUMBER});
constexpr uint32_t kDataRows =
    Bits({R_ADDR, R_T_ADDR, R_SIZE, R_FNAME, R_PNAME, R_TASK_ID, R_NAME, R_COUNT, R_TEMPORARY,
          R_PROBE_POINT, R_ENABLED, R_COMMANDS, R_ACCESS_TYPE, R_VALUE, R_T_VALUE, R_END_VALUE,
          R_T_END_VALUE, R_FIO, R_NUMBER});
constexpr uint32_t kCountRows = Bits({R_NAME, R_COUNT, R_TEMPORARY, R_PROBE_POINT, R_ENABLED,
                                      R_COMMANDS, R_VALUE, R_ABSOLUTE, R_FIO, R_NUMBER});
constexpr uint32_t kSequenceRows = Bits(
    {R_NAME, R_COUNT, R_TEMPORARY, R_PROBE_POINT, R_ENABLED, R_COMMANDS, R_VALUE, R_FIO, R_NUMBER});

// The row set of a type name (case-insensitive); 0 for none.
uint32_t rows_of(const char *type)
{
    if (!type)
        return 0;
    if (strcasecmp(type, "CODE") == 0)
        return kCodeRows;
    if (strcasecmp(type, "DATA") == 0)
        return kDataRows;
    if (strcasecmp(type, "TIME") == 0 || strcasecmp(type, "CYCLES") == 0 ||
        strcasecmp(type, "INSTRUCTIONS") == 0)
        return kCountRows;
    if (strcasecmp(type, "SEQUENCE") == 0)
        return kSequenceRows;
    return 0;
}

// "<application>&BRK<index>&<field>" with every ':' made 'X' (the settings
// file separates name and value with ':'); index < 0 leaves it out.
std::string key(const char *application, int index, const char *field)
{
    std::string k = application ? application : "";
    k += "&BRK";
    if (index >= 0)
        k += std::to_string(index);
    k += "&";
    k += field;
    for (char &c : k)
        if (c == ':')
            c = 'X';
    return k;
}

int stored_count(const char *application, int *count)
{
    const char *text = GetRes(key(application, -1, "count").c_str());
    return text && sscanf(text, "%d", count) == 1;
}

int count_setting(const ResEntry *, void *n)
{
    ++*(long *)n;
    return 1;
}

// The stored count, at most the number of settings there are: each stored
// breakpoint has one setting at least, and a count edited far beyond that
// must not make a load or a save walk through groups that are not there.
int count_or_zero(const char *application)
{
    int n = 0;
    if (!stored_count(application, &n) || n < 0)
        return 0;
    long settings = 0;
    ResWalk(count_setting, &settings);
    return n > settings ? (int)settings : n;
}

// Settings calls that the store may refuse (a name or value it could not
// give back from the file): 1 when done. The refusal is not the user's
// command failing, so it is quiet here and the caller warns.
template <typename F> int quietly(F f)
{
    int saved = gfSilentParsing;
    gfSilentParsing = 1;
    int ok = 1;
    try {
        RecoveryPoint rp;
        f();
    } catch (const QpkUnwind &u) {
        gfSilentParsing = saved;
        if (u.code == UNWIND_INTERRUPT)
            throw;
        ok = 0;
    }
    gfSilentParsing = saved;
    return ok;
}

void delete_group(const char *application, int index)
{
    for (int r = 0; r < R_COUNT_OF_ROWS; r++) {
        std::string k = key(application, index, kRows[r].field);
        quietly([&] { DeleteRes(k.c_str()); });
    }
}

void set_field(bp_breakpoint_t *bp, const char *application, int index, int row, const char *value)
{
    std::string k = key(application, index, kRows[row].field);
    int ok = !strchr(value, '\n') && quietly([&] { SetRes(k.c_str(), value); });
    if (!ok) {
        // Deleted so that the group never holds an old value of the field.
        quietly([&] { DeleteRes(k.c_str()); });
        WriteMsg("Warning: breakpoint %u: field %s not saved, the settings cannot hold its text\n",
                 (unsigned)bp->number, kRows[row].field);
    }
}

void delete_field(const char *application, int index, int row)
{
    std::string k = key(application, index, kRows[row].field);
    quietly([&] { DeleteRes(k.c_str()); });
}

// The derived rows; false when the row is not written.
bool derive(PRR *prr, bp_breakpoint_t *bp, int row, std::string *out)
{
    address_t start = bp_breakpoint_get_start_adr(bp);
    ADRT a = ADRTFaddress_t(&start);
    if (a == ADRT_NONE || !prr)
        return false;
    switch (row) {
    case R_T_ADDR:
        *out = SbFAdr(a);
        return true;
    case R_FNAME: {
        if (bp->type != BP_TYPE_CODE)
            return false;
        SymModule *module = nullptr;
        const char *file = sym_search_module_srcfile_by_address(prr, &module, a);
        if (!file)
            return false;
        *out = file;
        return true;
    }
    case R_FLINE:
    case R_PLINE: {
        int32_t line = -1, delta = 0;
        SymProcedure *pd = sym_get_function_and_HLL_source_line(prr, &line, &delta, a);
        if (row == R_FLINE) {
            if (line < 0)
                return false;
            *out = std::to_string(line);
            return true;
        }
        if (!pd)
            return false;
        *out = std::to_string(line - sym_get_function_HLL_start_source_line(prr, pd));
        return true;
    }
    case R_PNAME: {
        SymProcedure *pd = sym_search_function_by_address(prr, a);
        const char *name = pd ? sym_plain_symbol_name(sym_symbol_of_function(pd)) : nullptr;
        if (!name)
            return false;
        *out = name;
        return true;
    }
    default:  // t_value and t_end_value are never written
        return false;
    }
}

// ---- loading -----------------------------------------------------------------------

struct Stored {
    std::string text[R_COUNT_OF_ROWS];
    bool has(int row) const { return !text[row].empty(); }
    const char *c(int row) const { return text[row].c_str(); }
};

struct Options {
    bp_optionslist_t list = nullptr;
    int32_t count = 0;
    bool disabled = false;  // the place did not resolve
    ~Options() { bp_optionslist_free(&list, &count); }
    void add(const char *name, const char *value) { bp_optionslist_add_string(&list, &count, name, value); }
    void disable()
    {
        bp_optionslist_add_int(&list, &count, "enabled", 0);
        disabled = true;
    }
};

// A source position "module#line" moved with its function; false when the
// stored place has no address at all.
bool code_address(PRR *prr, const Stored &s, Options &o)
{
    std::string a = s.has(R_ADDR) ? s.text[R_ADDR] : s.text[R_T_ADDR];
    if (a.empty())
        return false;
    if (a.find('#') != std::string::npos) {
        SymModule *module = nullptr;
        SymProcedure *pd = nullptr;
        if (bp_code_address_from_string(a.c_str(), nullptr) && s.has(R_FNAME) &&
            (module = sym_search_module_by_name(prr, s.c(R_FNAME))) && s.has(R_PNAME))
            pd = sym_search_function_def_in_module(prr, sym_symbol_of_module(module), s.c(R_PNAME));
        if (pd) {
            // The offset comes from the settings file: one that does not
            // fit a number, or moves the line off the number range, is
            // past the function's end.
            long offset = 0;
            bool beyond = false;
            if (s.has(R_PLINE)) {
                errno = 0;
                offset = strtol(s.c(R_PLINE), nullptr, 10);
                beyond = errno == ERANGE;
            }
            long first = sym_get_function_HLL_start_source_line(prr, pd);
            int32_t lo = -1, last = -1;
            sym_get_HLL_source_line_range(prr, &lo, &last, pd, s.c(R_FNAME));
            long line = 0;
            beyond = beyond || __builtin_add_overflow(first, offset, &line);
            char text[64];
            if (!beyond && (unsigned long)line <= (unsigned long)(long)last) {
                std::string t = s.text[R_FNAME] + "#" + std::to_string(line);
                o.add("addr", t.c_str());
            } else {
                o.disable();
                snprintf(text, sizeof text, "%ld", (long)last);
                std::string t = s.text[R_FNAME] + "#" + text;
                o.add("addr", t.c_str());
            }
        } else {
            o.disable();
            o.add("addr", a.c_str());
        }
    } else if (!bp_code_address_from_string(a.c_str(), nullptr)) {
        o.disable();
        o.add("addr", a.c_str());
    } else {
        o.add("addr", a.c_str());
    }
    uint32_t size;
    if (bp_size_from_string(s.c(R_SIZE), &size))
        bp_optionslist_add_unsigned_long(&o.list, &o.count, "size", size);
    return true;
}

// The identifier in an address text: leading characters that cannot begin
// one are passed over.
std::string identifier(const std::string &text)
{
    auto is_id = [](char c) { return isalnum((unsigned char)c) || c == '_'; };
    size_t b = 0;
    while (b < text.size() && !is_id(text[b]))
        b++;
    size_t e = b;
    while (e < text.size() && is_id(text[e]))
        e++;
    return text.substr(b, e - b);
}

bool is_local_of(PRR *prr, SymProcedure *pd, const std::string &name)
{
    SymRecord *sym = nullptr, *next = nullptr;
    // Walks parameters and locals; a bounded walk guards a broken chain.
    for (int guard = 0; guard < 100000; guard++) {
        if (!sym_search_next_function_local(prr, pd, ADRT_NONE, 1, sym, &next) || !next)
            return false;
        const char *n = sym_plain_symbol_name(next);
        if (n && name == n)
            return true;
        sym = next;
    }
    return false;
}

void data_address(PRR *prr, const Stored &s, Options &o)
{
    SymModule *module = s.has(R_FNAME) ? sym_search_module_by_name(prr, s.c(R_FNAME)) : nullptr;
    SymProcedure *pd = nullptr;
    if (s.has(R_PNAME))
        pd = module ? sym_search_function_def_in_module(prr, sym_symbol_of_module(module), s.c(R_PNAME))
                    : sym_search_function_by_name(prr, s.c(R_PNAME));
    address_t a;
    if (module && pd && is_local_of(prr, pd, identifier(s.text[R_ADDR]))) {
        o.add("addr", s.c(R_ADDR));
    } else if (bp_data_address_from_string(s.c(R_ADDR), &a)) {
        bp_optionslist_add_address_t(&o.list, &o.count, "addr", a);
    } else {
        o.disable();
        o.add("addr", s.c(R_ADDR));
    }
    uint32_t size;
    if (bp_size_from_string(s.c(R_SIZE), &size))
        bp_optionslist_add_unsigned_long(&o.list, &o.count, "size", size);
}

// Loads one stored group; the new breakpoint or none.
bp_breakpoint_t *load_one(PRR *prr, const char *application, int index, std::string *stored_number)
{
    const char *type_text = GetRes(key(application, index, "type").c_str());
    std::string type = type_text ? type_text : "";
    uint32_t rows = rows_of(type.c_str());
    if (!rows)
        return nullptr;
    Stored s;
    for (int r = 1; r < R_COUNT_OF_ROWS; r++) {
        if (!(rows & (1u << r)))
            continue;
        const char *t = GetRes(key(application, index, kRows[r].field).c_str());
        s.text[r] = t ? t : "";
    }
    Options o;
    int from = 0;
    if (strcasecmp(type.c_str(), "CODE") == 0) {
        if (!code_address(prr, s, o))
            return nullptr;
        from = R_TASK_ID;
    } else if (strcasecmp(type.c_str(), "DATA") == 0) {
        data_address(prr, s, o);
        from = R_TASK_ID;
    }
    for (int r = from; r < R_COUNT_OF_ROWS; r++) {
        if (!(rows & (1u << r)) || !s.has(r) || kRows[r].kind == DERIVED)
            continue;
        // A place that no longer resolves keeps the breakpoint disabled
        // whatever was stored.
        if (r == R_ENABLED && o.disabled)
            continue;
        o.add(kRows[r].field, s.c(r));
    }
    if (o.count == 0 || !v)
        return nullptr;
    *stored_number = s.text[R_NUMBER];
    return bp_admin_add_breakpoint(v->bpAdmin, type.c_str(), o.list, o.count);
}

int32_t renumber_sequence(bp_breakpoint_t *bp, void *list)
{
    char *value = bp_breakpoint_get_option(bp, "value");
    if (value && *value) {
        char *fixed = bp_correct_sequence(value, (bp_number_mapping_t *)list);
        value = fixed;
        if (fixed)
            bp_breakpoint_set_option(bp, "value", fixed);
    }
    free(value);
    return 0;
}

int32_t store_enumerated(bp_breakpoint_t *bp, void *context)
{
    return bp_res_bp_to_resources(bp, context);
}

}  // namespace

void bp_res_clear_resources(const char *application)
{
    if (!application)
        return;
    int n = count_or_zero(application);
    for (int i = 0; i < n; i++)
        delete_group(application, i);
    std::string k = key(application, -1, "count");
    quietly([&] { SetRes(k.c_str(), "0"); });
}

int32_t bp_res_bp_to_resources(bp_breakpoint_t *bp, void *context)
{
    const bp_res_context_t *c = (const bp_res_context_t *)context;
    const char *app = c->application;
    int n = count_or_zero(app);
    char *type = bp_breakpoint_get_option(bp, "type");
    uint32_t rows = 0;
    if (type) {
        set_field(bp, app, n, R_TYPE, type);
        rows = rows_of(type);
    }
    free(type);
    for (int r = 1; r < R_COUNT_OF_ROWS; r++) {
        if (!(rows & (1u << r)))
            continue;
        switch (kRows[r].kind) {
        case BOOL:
            set_field(bp, app, n, r, bp_breakpoint_get_bool_option(bp, kRows[r].field) ? "TRUE" : "FALSE");
            break;
        case OPTION: {
            char *value = bp_breakpoint_get_option(bp, kRows[r].field);
            if (value)
                set_field(bp, app, n, r, value);
            else
                delete_field(app, n, r);
            free(value);
            break;
        }
        case DERIVED: {
            std::string value;
            if (derive(c->prr, bp, r, &value))
                set_field(bp, app, n, r, value.c_str());
            break;
        }
        }
    }
    std::string k = key(app, -1, "count");
    std::string count = std::to_string(n + 1);
    quietly([&] { SetRes(k.c_str(), count.c_str()); });
    return 0;
}

void bp_res_save_to_resources(PRR *prr)
{
    if (!prr || !application_is_loaded(prr))
        return;
    const char *file = GetRes("load_application_file");
    std::string application = file ? file : "";
    bp_res_clear_resources(application.c_str());
    bp_res_context_t context = {prr, application.c_str()};
    bp_admin_enumerate_matching_breakpoints(prr->bpAdmin, "!internal", store_enumerated, &context);
}

void bp_res_load_from_resources(PRR *prr)
{
    const char *file = GetRes("load_application_file");
    std::string application = file ? file : "";
    int count = count_or_zero(application.c_str());
    if (count < 1)
        return;
    bp_number_mapping_t *mapping = nullptr;
    for (int i = 0; i < count; i++) {
        std::string stored;
        bp_breakpoint_t *bp = load_one(prr, application.c_str(), i, &stored);
        if (!bp || stored.empty())
            continue;
        int old_number = atoi(stored.c_str());
        int new_number = bp_breakpoint_get_int_option(bp, "number");
        if (old_number != new_number)
            bp_number_mapping_add(&mapping, old_number, new_number);
    }
    if (mapping && v) {
        bp_admin_enumerate_matching_breakpoints(v->bpAdmin, "type=sequence", renumber_sequence, mapping);
        bp_number_mapping_list_free(mapping);
    }
}
