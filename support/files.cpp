// Plain file services of the ground (see files.h): existence tests, the configuration
// directory lookup behind etc_fopen, absolute names and library paths.
#include "support/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/path.h"
#include "support/sys.h"
#include "support/res.h"
#include "support/resfile.h"
#include "support/util.h"

// 1 when path names something readable of the kind (S_IFREG, S_IFDIR).
static int silent_exists_as(const char *path, mode_t kind)
{
    if (!path || !*path)
        return 0;
    errno = 0;
    struct stat st;
    if (stat(path, &st) != 0)
        return 0;
    return (st.st_mode & S_IFMT) == kind && (st.st_mode & S_IRUSR);
}

int silent_exists(const char *path)
{
    return silent_exists_as(path, S_IFREG);
}

int silent_dir_exists(const char *path)
{
    return silent_exists_as(path, S_IFDIR);
}

// Current directory as a new heap text (null when it cannot be had).
static char *current_dir(void)
{
    return getcwd(nullptr, 0);
}

char *etc_abs_filename(const char *name)
{
    if (!name)
        return nullptr;
    if (silent_exists(name)) {
        char *cwd = current_dir();
        char *full = catpath(cwd ? cwd : "", name);
        free(cwd);
        return full;
    }
    const char *etc = GetRes("qpkstartup_etc_dir");
    char *own = nullptr;
    if (!*etc) {
        // Before the start-up defaults ran: "../etc" beside the program, or
        // the program's own directory when there is none.
        own = relpath(nullptr, nullptr, "../etc/");
        if (own && !silent_dir_exists(own)) {
            free(own);
            own = relpath(nullptr, nullptr, "./");
        }
        if (!own)
            return nullptr;
        etc = own;
    }
    std::string full(etc);
    free(own);
    if (full.empty() || full.back() != '/')
        full += '/';
    full += name;
    if (!silent_exists(full.c_str()))
        return nullptr;
    return strdup(full.c_str());
}

FILE *etc_fopen(const char *path, const char *mode, int flag)
{
    return etc_fopen_reporting_abs_filename(path, mode, flag, nullptr);
}

FILE *etc_fopen_reporting_abs_filename(const char *path, const char *mode, int flag, char **full)
{
    char *name = etc_abs_filename(path);
    if (full)
        *full = nullptr;
    if (!name)
        return nullptr;
    FILE *fp = flag ? fopenRsrcs(name, mode) : fopen(name, mode);
    if (full)
        *full = name;
    else
        free(name);
    return fp;
}

int etc_silent_file_exists(const char *name)
{
    char *full = etc_abs_filename(name);
    free(full);
    return full != nullptr;
}

const char *etc_dir(void)
{
    const char *dir = GetRes("qpkstartup_etc_dir");
    return dir && *dir ? dir : nullptr;
}

char *BinAbsPathName(const char *path)
{
    if (path && *path)
        return relpath(nullptr, nullptr, path);
    // Without a sub-path relpath hands out its own text.
    const char *bin = relpath(nullptr, nullptr, nullptr);
    return SbFAlloc(bin ? bin : "");
}

char *sbFEnv(char *dest, const char *name, const char *def)
{
    std::string var = std::string("qpk56") + (name ? name : "");
    const char *value = getenv(var.c_str());
    if (!value)
        value = def ? def : "";
    if (dest)
        strcpy(dest, value);
    return dest;
}

char *AbsPathName(const char *name)
{
    if (!name || !*name)
        return SbFAlloc("");
    while (*name == ' ' || *name == '\t')
        name++;
    char *cwd = current_dir();
    char *full = catpath(cwd ? cwd : "", name);
    free(cwd);
    return full;
}

char *DllPathNameFfname(const char *name, char *buffer, int size)
{
    char lib[1024 + 3];
    snprintf(lib, 1024, "%s", name ? name : "");
    size_t len = strlen(lib);
    const char *dot = strrchr(lib, '.');
    if (!(dot && !strcmp(dot, ".so")) && len < 1020)
        memcpy(lib + len, ".so", 4);
    char *joined = relpath(nullptr, nullptr, lib);
    const char *chosen = joined && silent_exists(joined) ? joined : lib;
    if (buffer && size > 0)
        safe_strncpy(buffer, chosen, static_cast<size_t>(size));
    free(joined);
    return buffer;
}

void ensure_absolute_tcfg_filename(void)
{
    const char *cfg = GetRes("qpkstartup_target_cfg");
    char *full = etc_abs_filename(cfg);
    if (full && strcmp(full, cfg) != 0)
        SetRes("qpkstartup_target_cfg", full);
    free(full);
}
