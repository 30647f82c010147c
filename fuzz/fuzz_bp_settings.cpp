// Fuzz target of loading breakpoints from stored settings. Each input line
// "<rest of key>:<value>" becomes the setting "/f/demo.abs&BRK<rest of key>"
// (so "&count:3", "0&type:code", "1&addr:demo.c#25", "2&value:0, 1"). The
// breakpoints are loaded over the demo program's symbols (when the build has
// the demo next to this program), listed, saved back and loaded again into
// a fresh admin. Whatever the settings hold, nothing may crash, overrun,
// leak or loop.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/bp.h"
#include "cpu/cpu.h"
#include "exec/bp_qpk.h"
#include "exec/bp_res.h"
#include "exec/process.h"
#include "value/se.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "target/target.h"

namespace {

const char *const kApp = "/f/demo.abs";

const char *quiet(const char *text, void *) { return text; }

std::string own_dir()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    path[n] = 0;
    std::string p = path;
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

bool set_up()
{
    print_uerror_hook = quiet;
    print_hook = quiet;
    InitSe();
    InitRes();
    InitProcessTable(1);
    v = vrgPr[0];
    std::string dir = own_dir();
    std::string tdp = dir + "/tdp56k.so", demo = dir + "/demo.abs";
    if (access(tdp.c_str(), R_OK) == 0 && access(demo.c_str(), R_OK) == 0) {
        load_target_dependent_stuff(tdp.c_str());
        v->sbProgram = strdup(demo.c_str());
        try {
            RecoveryPoint rp;
            PrLoadSymbols(v, PR_FORMAT_IEEE695);
        } catch (const QpkUnwind &) {
        }
        // The symbols live for the whole run; they go before the leak check.
        atexit([] { PrFreeSymbolTables(v); });
    }
    return true;
}

void store(const std::string &line)
{
    size_t colon = line.find(':');
    if (colon == std::string::npos)
        return;
    std::string name = std::string(kApp) + "&BRK" + line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    try {
        RecoveryPoint rp;
        SetRes(name.c_str(), value.c_str());
    } catch (const QpkUnwind &) {
        // a name the store does not take, as a settings file could not hold it
    }
}

void list_all(bp_admin_t *admin)
{
    for (bp_breakpoint_t *bp = admin->breakpoints; bp; bp = bp->next) {
        char *line = bp_breakpoint_stringify(bp);
        if (!line)
            abort();
        free(line);
    }
}

void load_into_fresh_admin()
{
    bp_qpk_init_admin(v);
    try {
        RecoveryPoint rp;
        bp_res_load_from_resources(v);
    } catch (const QpkUnwind &) {
        abort();  // a bad setting must not end the load command
    }
    list_all(v->bpAdmin);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = set_up();
    (void)ready;
    DeleteAllRes();
    SetRes("load_application_file", kApp);
    std::string line;
    for (size_t i = 0; i <= size; i++) {
        if (i == size || data[i] == '\n') {
            store(line);
            line.clear();
        } else if (data[i] != '\0' && line.size() < 4096) {
            line += (char)data[i];
        }
    }
    load_into_fresh_admin();
    try {
        RecoveryPoint rp;
        bp_res_save_to_resources(v);
    } catch (const QpkUnwind &) {
        abort();
    }
    load_into_fresh_admin();
    bp_qpk_free_admin(v);
    return 0;
}
