/*
 * Logs file-system calls made through vIosHost while still performing them. Constructing a
 * HostRecord swaps in a table whose entries note the call, then forward to vIosHostDefault;
 * destruction puts the defaults back. One recorder at a time, as vRecord holds a single pointer.
 */
#include "host_record.h"

namespace {

HostRecord *vRecord = nullptr;

// Appends "close" for a bare call, or "open a" when path is "a". Runs before forwarding, so failed
// calls are logged too.
void note(const char *call, const char *path = nullptr) {
    if (vRecord)
        vRecord->calls.push_back(path ? std::string(call) + " " + path : std::string(call));
}

// Filled by position, so entry order must match the members of IosHostCalls.
const IosHostCalls kRecording = {
    [](const char *p, int f, mode_t m) {
        note("open", p);
        return vIosHostDefault.open(p, f, m);
    },
    [](int d, const char *p, int f, mode_t m, uint64_t r) {
        note("openat2", p);
        return vIosHostDefault.openat2(d, p, f, m, r);
    },
    [](int fd) {
        note("close");
        return vIosHostDefault.close(fd);
    },
    [](int fd, void *b, size_t n) {
        note("read");
        return vIosHostDefault.read(fd, b, n);
    },
    [](int fd, const void *b, size_t n) {
        note("write");
        return vIosHostDefault.write(fd, b, n);
    },
    [](int fd, off_t o, int w) {
        note("lseek");
        return vIosHostDefault.lseek(fd, o, w);
    },
    [](int d, const char *p, int f) {
        note("unlinkat", p);
        return vIosHostDefault.unlinkat(d, p, f);
    },
    [](int d, const char *p, struct stat *st, int f) {
        note("fstatat", p);
        return vIosHostDefault.fstatat(d, p, st, f);
    },
    [](int d, const char *p, int m, int f) {
        note("faccessat", p);
        return vIosHostDefault.faccessat(d, p, m, f);
    },
    [](int od, const char *op, int nd, const char *np) {
        // Only the source path is logged, not np.
        note("renameat", op);
        return vIosHostDefault.renameat(od, op, nd, np);
    },
    [](int d, const char *p, mode_t m) {
        note("mkdirat", p);
        return vIosHostDefault.mkdirat(d, p, m);
    },
};

} // namespace

HostRecord::HostRecord() {
    vRecord = this;
    vIosHost = kRecording;
}

HostRecord::~HostRecord() {
    // Restores the defaults, not whatever table was installed before construction.
    vIosHost = vIosHostDefault;
    vRecord = nullptr;
}
