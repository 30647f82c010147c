// Fuzz target of the symbolic register description reader: the input is the
// file. Whatever it holds, opening it and every query and printer over what
// was read must end, read nothing outside a table and leak nothing; the
// queries run again after the stream is closed (they reopen the file) and
// after the file on disk has been cut short (they read it as it is now).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "gui/datawin/symreg.h"

namespace {

std::string path;
FILE *sink;

bool set_up()
{
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = std::string(base) + "/qpk_fuzz_symreg_XXXXXX";
    if (!mkdtemp(tmpl.data()))
        abort();
    path = tmpl + "/regs.srd";
    sink = fopen("/dev/null", "w");
    if (!sink)
        abort();
    // Invalid register lines go to standard output while loading.
    if (!freopen("/dev/null", "w", stdout))
        abort();
    atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(path).parent_path(), ec);
    });
    return true;
}

void write_file(const uint8_t *data, size_t size)
{
    FILE *fp = fopen(path.c_str(), "wb");
    if (!fp || (size && fwrite(data, 1, size, fp) != size) || fclose(fp) != 0)
        abort();
}

void query_all()
{
    for (symreg_register_t *r = symreg_get_all_register_info(); r; r = r->next) {
        symreg_print_register_info(sink, r);
        symreg_get_register_size(r);
        symreg_get_register_type(r);
        symreg_get_register_access_type(r);
        symreg_register_t *copies = symreg_get_register_info_copy(r->name);
        symreg_choose_valid_definition(copies);
        while (copies) {
            symreg_register_t *n = copies->next;
            free(copies);
            copies = n;
        }
        symreg_get_register_info(r->name);
        symreg_descr_t *d = symreg_get_descr_info(r->descr_id);
        symreg_print_descr_info(sink, d);
        // The queries above may have reopened the file: the list stays.
    }
    for (symreg_descr_t *d = symreg_get_all_descr_info(); d; d = d->next) {
        symreg_print_descr_info(sink, d);
        for (int i = 0; d->fields && i < d->cFields; i++)
            symreg_get_field_mask(d->fields[i]);
    }
    symreg_get_target();
    symreg_get_target_title();
    symreg_group_t *groups = nullptr;
    symreg_get_all_groups(&groups);
    for (symreg_group_t *g = groups; g; g = g->next)
        symreg_get_group_info(g->name);
    symreg_get_error_message();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = set_up();
    (void)ready;
    symreg_close_register_file();
    symreg_free_all();
    write_file(data, size);
    if (symreg_open_register_file(path.c_str()) == 0) {
        query_all();
        // Closed, and the file on disk now shorter: descriptions are read
        // again at their remembered places.
        std::vector<std::string> ids;
        for (symreg_descr_t *d = symreg_get_all_descr_info(); d; d = d->next)
            ids.push_back(d->id);
        symreg_close_register_file();
        write_file(data, size / 2);
        for (const std::string &id : ids) {
            symreg_close_register_file();
            symreg_print_descr_info(sink, symreg_get_descr_info(id.c_str()));
        }
    }
    symreg_close_register_file();
    symreg_free_all();
    return 0;
}
