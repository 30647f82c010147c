// Scratch folders and files of a fuzz target, made once per process and
// removed, with what they hold, when the process exits: libFuzzer ends a run
// with exit(), so nothing is left in /tmp by the runs of a campaign.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fuzz_scratch {

inline std::vector<std::string> &paths() {
    static std::vector<std::string> kept;
    return kept;
}

inline void remove_all() {
    for (const std::string &p : paths()) {
        std::error_code ec;
        std::filesystem::remove_all(p, ec);
    }
    paths().clear();
}

inline void keep(const char *path) {
    if (paths().empty())
        atexit(remove_all);
    paths().push_back(path);
}

}  // namespace fuzz_scratch

// mkdtemp on tmpl (its name filled in), the folder removed at exit; null
// when it could not be made.
inline char *fuzz_scratch_dir(char *tmpl) {
    char *dir = mkdtemp(tmpl);
    if (dir)
        fuzz_scratch::keep(dir);
    return dir;
}

// mkstemp on tmpl, the file removed at exit; its descriptor, or -1.
inline int fuzz_scratch_file(char *tmpl) {
    int fd = mkstemp(tmpl);
    if (fd >= 0)
        fuzz_scratch::keep(tmpl);
    return fd;
}
