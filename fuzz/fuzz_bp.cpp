// Fuzz target of the breakpoint library's text parsers. The input is up to
// five lines:
//   1. an options string, applied to a fresh breakpoint of each type (at
//      creation and again as a change) and used as admin option texts;
//   2. a sequence text, set as the value of a SEQUENCE breakpoint and
//      resolved against a small admin (breakpoints 0 to 4, some named);
//   3. a number mapping "old:new old:new ..." for bp_correct_sequence of
//      the sequence text;
//   4. an options string that selects breakpoints to list, copy and remove;
//   5. a type name.
// Whatever the texts, the library must not crash, overrun, leak or loop,
// and every breakpoint must still list and copy.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exec/bp.h"
#include "value/se.h"
#include "support/output.h"
#include "support/vct.h"

namespace {

const char *quiet(const char *text, void *) { return text; }

bool set_up()
{
    print_uerror_hook = quiet;
    InitSe();
    return true;
}

std::vector<std::string> lines_of(const uint8_t *data, size_t size)
{
    std::vector<std::string> lines(5);
    size_t k = 0;
    for (size_t i = 0; i < size; i++) {
        if (data[i] == '\n') {
            if (++k == lines.size())
                break;
        } else if (data[i] != '\0') {
            lines[k] += (char)data[i];
        }
    }
    return lines;
}

void check_breakpoint(bp_breakpoint_t *bp)
{
    char *line = bp_breakpoint_stringify(bp);
    if (!line)
        abort();
    free(line);
    static const char *const names[] = {
        "name",        "number",     "type",         "enabled",    "installed",
        "external",    "description", "temporary",   "internal",   "curr_count",
        "reset_count", "count",      "probe_point",  "commands",   "expanded_commands",
        "access_type", "addr",       "value",        "method",     "size",
        "end_addr",    "end_value",  "absolute",     "task_id",    "on_entry",
        "timer_unit",  "target_id",  "data_aux",     "fio",        "",
    };
    for (const char *n : names)
        free(bp_breakpoint_get_option(bp, n));
    bp_optionslist_t list = nullptr;
    int32_t count = bp_breakpoint_get_specified_options(bp, &list, nullptr);
    bp_optionslist_free(&list, &count);
}

void use_options(const std::string &options)
{
    bp_admin_t *admin = bp_admin_create();
    bp_optionslist_t texts = nullptr;
    int32_t n = 0;
    bp_optionslist_from_optionsstring(&texts, &n, options.c_str());
    bp_admin_set_options(admin, texts, n);
    free(bp_admin_get_option(admin, "DEFAULT_BP_TYPE"));
    for (int type = BP_TYPE_CODE; type <= BP_TYPE_STACKFRAME; type++) {
        const char *name = bp_type_name(type, 0);
        bp_breakpoint_t *made = bp_admin_add_breakpoint(admin, name, texts, n);
        bp_breakpoint_t *changed = bp_admin_add_breakpoint(admin, name, nullptr, 0);
        if (!made || !changed)
            abort();
        bp_breakpoint_set_options(changed, texts, n);
        check_breakpoint(made);
        check_breakpoint(changed);
        bp_optionslist_t diff = nullptr;
        int32_t d = bp_get_specified_changes(made, changed, &diff);
        bp_breakpoint_set_options(changed, diff, d);
        bp_optionslist_free(&diff, &d);
        bp_breakpoint_has_matching_options(made, options.c_str());
    }
    bp_optionslist_free(&texts, &n);
    bp_admin_destroy(admin);
}

void use_sequence(const std::string &sequence, const std::string &mapping,
                  const std::string &select, const std::string &type)
{
    bp_admin_t *admin = bp_admin_create();
    const char *setup[][2] = {{"code", "name=loop"}, {"code", "name=loop2"}, {"data", nullptr},
                              {"cycles", "name=or"}, {"code", "name=a1"}};
    for (auto &s : setup)
        bp_admin_va_add_breakpoint(admin, s[0], s[1], nullptr);
    std::string value = "value=" + sequence;
    bp_breakpoint_t *seq = bp_admin_va_add_breakpoint(admin, "sequence", value.c_str(), nullptr);
    if (!seq)
        abort();
    check_breakpoint(seq);
    vct_t *states = bp_seq_to_vector_list(seq);
    vcts_delete(states);
    // The sequence names itself too.
    bp_admin_va_add_breakpoint(admin, type.c_str(), value.c_str(), "name=x", nullptr);

    bp_number_mapping_t *list = nullptr;
    const char *p = mapping.c_str();
    for (int k = 0; k < 64 && *p; k++) {
        char *end;
        long from = strtol(p, &end, 10);
        if (end == p || *end != ':')
            break;
        long to = strtol(end + 1, &end, 10);
        bp_number_mapping_add(&list, (int32_t)from, (int32_t)to);
        p = end;
    }
    char *text = bp_correct_sequence(strdup(sequence.c_str()), list);
    if (!text)
        abort();
    free(text);
    bp_number_mapping_list_free(list);

    for (int mode : {0, 2, 1}) {
        bp_admin_t *copy = bp_admin_duplicate(admin, mode);
        if (!copy)
            abort();
        vct_t *lines = bp_breakpoints_to_vector_list(copy, nullptr);
        vcts_delete(lines);
        bp_admin_remove_matching_breakpoints(copy, select.c_str());
        bp_admin_destroy(copy);
    }
    // Removing what the sequences name leaves them listable.
    bp_admin_remove_matching_breakpoints(admin, select.c_str());
    for (bp_breakpoint_t *b = admin->breakpoints; b; b = b->next)
        check_breakpoint(b);
    bp_admin_breakpoint_with_duplicate_name(admin);
    bp_admin_breakpoint_with_invalid_name(admin);
    bp_admin_destroy(admin);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = set_up();
    (void)ready;
    if (size > 4096)
        return 0;
    std::vector<std::string> l = lines_of(data, size);
    use_options(l[0]);
    use_sequence(l[1], l[2], l[3], l[4]);
    bp_option_pairs_free(bp_options_parse(l[3].c_str()));
    if (bp_registry)
        abort(); // every admin went
    return 0;
}
