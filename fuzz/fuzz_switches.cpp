// Fuzz target of the switch mapping: the input is an argument vector, one
// argument per line, mapped to settings as at start-up ("-D" link
// descriptions, source directories, target configuration files and the
// rest), then every switch's values looked up. Nothing may crash, overrun or
// leak; user errors (too many source directories) unwind as they would to
// the start-up's recovery point.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "cmd/switch.h"
#include "gui/shell/notify.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symsrc.h"

namespace {

std::string scratch; // working and configuration directory

const char *quiet_error(const char *text, void *) { return text; }

bool set_up() {
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = std::string(base) + "/qpk_fuzz_switches_XXXXXX";
    if (!mkdtemp(tmpl.data()))
        abort();
    scratch = tmpl;
    atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    });
    print_uerror_hook = quiet_error;
    return true;
}

// The scratch directory is the working directory during one input only:
// libFuzzer reads its corpus by relative names between inputs.
struct InScratch {
    int saved;
    InScratch() : saved(open(".", O_RDONLY | O_DIRECTORY)) {
        if (saved < 0 || chdir(scratch.c_str()) != 0)
            abort();
    }
    ~InScratch() {
        if (fchdir(saved) != 0)
            abort();
        close(saved);
    }
};

} // namespace

// Boxes are not shown.
int notify(int, int, int defaultButton, const char *, ...) { return defaultButton; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = set_up();
    (void)ready;
    InScratch in;
    DeleteAllRes();
    InitRes();
    SetRes("qpkstartup_etc_dir", scratch.c_str());
    ResetSrcSearchPath();

    std::vector<std::string> words{"qpk"};
    std::string word;
    for (size_t i = 0; i < size; i++) {
        char c = (char)data[i];
        if (c == '\n') {
            words.push_back(word);
            word.clear();
        } else if (c != '\0' && c != '\r') {
            word += c;
        }
    }
    words.push_back(word);
    if (words.size() > 200)
        words.resize(200);
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    int argc = (int)words.size();

    try {
        RecoveryPoint rp;
        MapSwitchesToSettings(argc, argv.data());
    } catch (const QpkUnwind &) {
        // The start-up would end as an incomplete initialisation.
    }
    // A value is one of the arguments or the empty text.
    for (int n = 0; n < CL_N_SWITCHES; n++) {
        cmdsw(n, argc, argv.data());
        if (!CL_SemTab[n].takesStrings)
            continue;
        int kMax = CL_SemTab[n].severalStrings ? 3 : 1;
        for (int k = 1; k <= kMax; k++) {
            const char *v = cmdstr(n, k, argc, argv.data());
            if (!v || !*v)
                continue;
            bool found = false;
            for (int i = 1; i < argc; i++)
                found = found || v == argv[i];
            if (!found)
                abort();
        }
    }
    ResetSrcSearchPath();
    return 0;
}
