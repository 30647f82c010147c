// Fuzz target of the settings-file and target configuration readers.
//
// The first byte picks the reader; the rest is the file. Besides not
// crashing, it checks that a setting not named in the file keeps its value,
// and that whatever a "qpk.ini" read stored comes back unchanged from a
// write and a second read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

#include "platform/xvt/xvt_fsys.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "support/resfile.h"
#include "support/tcfgscript.h"

namespace {

const char SENTINEL[] = "zz_sentinel";
const char SENTINEL_VALUE[] = "untouched";

const char *quiet_error(const char *text, void *) { return text; }
void quiet_warning(const char *) {}

std::string scratch; // the start-up directory, with the files of one input

// The scratch directory becomes the start-up directory, in which the readers
// look for "qpk.ini"; the working directory stays, so that libFuzzer's
// relative paths keep working.
bool set_up()
{
    // In memory where there is such a place: the writer syncs every file.
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = std::string(base) + "/qpk_fuzz_resfile_XXXXXX";
    char *cwd = getcwd(nullptr, 0);
    if (!cwd || !mkdtemp(tmpl.data()) || chdir(tmpl.c_str()) != 0 || !xvt_fsys_record_startup_dir() ||
        chdir(cwd) != 0)
        abort();
    free(cwd);
    scratch = tmpl;
    atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    });
    print_uerror_hook = quiet_error;
    tcfg_warning_sink = quiet_warning;
    InitRes();
    return true;
}

std::string in_scratch(const char *name) { return scratch + "/" + name; }

void write_file(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *fp = fopen(path.c_str(), "wb");
    if (!fp || fwrite(data, 1, size, fp) != size || fclose(fp) != 0)
        abort();
}

std::map<std::string, std::string> saved_settings()
{
    std::map<std::string, std::string> m;
    ResWalk(
        [](const ResEntry *e, void *ctx) {
            if (e->name[0] != '#')
                (*static_cast<std::map<std::string, std::string> *>(ctx))[e->name] = e->value;
            return 1;
        },
        &m);
    return m;
}

// Whether the file could name the sentinel, directly or by composing it in a
// script line.
bool may_name_sentinel(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    return text.find(SENTINEL) != std::string::npos || text.find_first_of("{\"\r") != std::string::npos;
}

void check_sentinel(const uint8_t *data, size_t size)
{
    if (!may_name_sentinel(data, size) && strcmp(GetRes(SENTINEL), SENTINEL_VALUE) != 0)
        abort();
}

void fuzz_ini(const uint8_t *data, size_t size)
{
    write_file(in_scratch("qpk.ini"), data, size);
    ReadRes(1);
    check_sentinel(data, size);
    // Round trip without the target configuration, whose script could
    // compute other values the second time.
    SetRes("qpkstartup_target_cfg", "");
    SetRes("zz_force_write", "1");
    std::map<std::string, std::string> before = saved_settings();
    WriteRes();
    DeleteAllRes();
    ReadRes(1);
    if (saved_settings() != before)
        abort();
}

void fuzz_tcfg(const uint8_t *data, size_t size)
{
    std::string path = in_scratch("t.cfg");
    write_file(path, data, size);
    ReadAndInterpretTargetConfigResourceFile(path.c_str(), 1);
    check_sentinel(data, size);
}

void fuzz_grep(const uint8_t *data, size_t size)
{
    std::string path = in_scratch("g.cfg");
    write_file(path, data, size);
    char buf[64];
    for (const char *name : {"debug_instrument_module", "target_dependent_module", "a"})
        GrepResourceFromFile(name, path.c_str(), buf, sizeof buf);
    std::string line(reinterpret_cast<const char *>(data), size);
    res_parse_line(line.c_str(), 1);
    char *v = tcfg_eval_line(line.c_str(), 0);
    free(v);
    if (ResCount() != 1)
        abort(); // the look-ups never store
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = set_up();
    (void)ready;
    if (size == 0)
        return 0;
    int mode = data[0] % 3;
    data++;
    size--;
    DeleteAllRes();
    ResClearChanges();
    SetRes(SENTINEL, SENTINEL_VALUE);
    try {
        RecoveryPoint rp;
        switch (mode) {
        case 0: fuzz_ini(data, size); break;
        case 1: fuzz_tcfg(data, size); break;
        default: fuzz_grep(data, size); break;
        }
    } catch (const QpkUnwind &) {
        // A user error (a script naming a setting with ':') abandons the
        // reading, as it should.
    }
    return 0;
}
