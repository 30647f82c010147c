// Fuzz target of the file-system simulation: each input becomes the request
// buffer _fss_buffer (three bytes per 24-bit unit) and a block of target
// memory after it, in our simulator, and DoFss serves it as the stop at the
// break routine would. Whatever the request, the service must not crash,
// overrun, leak, hang or end the process, must leave no recovery point or
// halt suspension behind, and no host call may name a path outside the
// temporary root: every call of the stream layer's host table is checked,
// and the process aborts on one that would leave.
//
// The root holds a file, a directory and a symbolic link leading out of it;
// a file beside the root must survive every input. The working directory
// and the streams the target opened start afresh with each input.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/bp_qpk.h"
#include "cpu/cpu.h"
#include "exec/fss.h"
#include "exec/ios.h"
#include "exec/ios_host.h"
#include "exec/process.h"
#include "fuzz_scratch.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "instrument/memcache.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "support/sys.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "tests/testing/symbuild.h"

namespace {

const char *quiet(const char *text, void *) { return text; }

char vsbTop[] = "/tmp/qpk_fuzz_fss_XXXXXX";
std::string vRoot, vVictim;

ADRT P(uint32_t off) { return AdrtFMemSpaceOffset(1, off); }
ADRT X(uint32_t off) { return AdrtFMemSpaceOffset(2, off); }

// An absolute path must be the root or lie beneath it; a relative one is
// taken by openat2 beneath a directory the resolver opened there, and the
// *at calls get a last component only.
void check_absolute(const char *path)
{
    if (!path || path[0] != '/')
        return;
    size_t n = vRoot.size();
    if (strncmp(path, vRoot.c_str(), n) != 0 || (path[n] != '\0' && path[n] != '/') || strstr(path, "/.."))
        abort();
}

void check_component(const char *path)
{
    if (path && strchr(path, '/'))
        abort();
}

int guard_open(const char *path, int flags, mode_t mode)
{
    check_absolute(path);
    return vIosHostDefault.open(path, flags, mode);
}
int guard_openat2(int dirfd, const char *path, int flags, mode_t mode, uint64_t resolve)
{
    check_absolute(path);
    return vIosHostDefault.openat2(dirfd, path, flags, mode, resolve);
}
int guard_fstatat(int dirfd, const char *path, struct stat *st, int flags)
{
    check_component(path);
    return vIosHostDefault.fstatat(dirfd, path, st, flags);
}
int guard_faccessat(int dirfd, const char *path, int mode, int flags)
{
    check_component(path);
    return vIosHostDefault.faccessat(dirfd, path, mode, flags);
}
// Removing or renaming inside the root would be harmless, but the root's
// content would change between inputs: checked, then refused.
int guard_unlinkat(int, const char *path, int)
{
    check_component(path);
    errno = EPERM;
    return -1;
}
int guard_renameat(int, const char *oldpath, int, const char *newpath)
{
    check_component(oldpath);
    check_component(newpath);
    errno = EPERM;
    return -1;
}

void put(const std::string &path, const char *text)
{
    FILE *fp = fopen(path.c_str(), "w");
    if (!fp)
        abort();
    fputs(text, fp);
    fclose(fp);
}

bool set_up()
{
    print_hook = print_cmdwindow_hook = print_uerror_hook = quiet;
    if (!fuzz_scratch_dir(vsbTop))
        abort();
    std::string top = vsbTop;
    vRoot = top + "/r";
    if (mkdir(vRoot.c_str(), 0700) != 0 || mkdir((vRoot + "/sub").c_str(), 0700) != 0 ||
        mkdir((top + "/outside").c_str(), 0700) != 0)
        abort();
    put(vRoot + "/a", "in a");
    vVictim = top + "/victim";
    put(vVictim, "victim");
    put(top + "/outside/secret", "secret");
    if (symlink((top + "/outside").c_str(), (vRoot + "/link").c_str()) != 0)
        abort();

    load_target_dependent_stuff(TDP56K_MODULE);
    InitSe();
    InitProcessTable(1);
    v = vrgPr[0];
    SetRes("qpkstartup_etc_dir", QPK_FUZZ_BUILD_DIR);
    SetRes("cpu_type", "DSP56301");
    InitCpuReg();
    if (_digdi_dllopen(SIM_LIBRARY) != 0 ||
        gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr) != DI_OK)
        abort();
    mem_invalidate_cache();

    // The break routine with its lines and the request buffer.
    static SymBuild b;
    b.module("fsslib.c", P(0x100), P(0x110));
    b.function("_fss_break", P(0x100), P(0x102));
    b.line(5, 0);
    b.line(6, 1);
    b.end_function();
    b.end_module();
    b.global("_fss_buffer", X(0x1000));
    b.build(v);
    bp_qpk_init_admin(v);

    vIosHost.open = guard_open;
    vIosHost.openat2 = guard_openat2;
    vIosHost.unlinkat = guard_unlinkat;
    vIosHost.fstatat = guard_fstatat;
    vIosHost.faccessat = guard_faccessat;
    vIosHost.renameat = guard_renameat;
    ios_set_root_directory(vRoot.c_str());
    ios_set_current_working_directory(vRoot.c_str());
    SetFssStatus(1, 1, 1);
    ReloadFssAdmin();
    return true;
}

// The input as units of target memory from X:$1000 on: the request buffer
// first, then what a request may name by address.
void load(const uint8_t *data, size_t size)
{
    DiMemValueT units[1024];
    size_t n = size / 3 < 1024 ? size / 3 : 1024;
    for (size_t i = 0; i < n; i++) {
        units[i] = DiMemValueT{};
        for (int k = 0; k < 3; k++)
            units[i].dvValue.b[5 + k] = data[3 * i + (size_t)k];
    }
    if (n)
        GdiPutBlock(X(0x1000), units, (int)n);
    mem_invalidate_cache();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = set_up();
    (void)ready;
    load(data, size);
    int cont = -1;
    DoFss(&cont);
    if (cont != 0 && cont != 1)
        abort();
    if (venv)
        abort();
    struct stat st{};
    if (stat(vVictim.c_str(), &st) != 0 || st.st_size != 6)
        abort();
    // Every input starts from the root with no stream open.
    ResetFss();
    ios_set_current_working_directory(vRoot.c_str());
    reset_halt_request(0);
    return 0;
}
