// Settings files (see resfile.h): the line reader shared by "qpk.ini" and
// target configuration files, the two readers, the writer of "qpk.ini" and
// the one-value look-up.
//
// Lines are read whole, however long, and a CRLF line end counts as a line
// end, so a file from another system gives no carriage returns in values.
// The writer quotes a value that would not read back as it stands (leading
// blanks, a leading '"' or a trailing carriage return); the store refuses
// line ends in names and values, so no setting can add a line.
#include "support/resfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/error.h"
#include "support/files.h"
#include "support/ground.h"
#include "support/output.h"
#include "support/res.h"
#include "support/sys.h"
#include "support/tcfgscript.h"
#include "support/util.h"

static const char RES_FILE_NAME[] = "qpk.ini";

static bool is_space_tab(char c) { return c == ' ' || c == '\t'; }

ResLine res_parse_line(const char *line, int scripts)
{
    ResLine r{RES_LINE_IGNORED, nullptr, 0, nullptr, 0};
    if (!line)
        return r;
    while (is_space_tab(*line))
        line++;
    if (*line == '!') {
        if (scripts && line[1] == '>') {
            r.kind = RES_LINE_SCRIPT;
            r.value = line + 2;
            r.value_len = strlen(line + 2);
        }
        return r;
    }
    // The line's text ends before its line feed, or before a CRLF.
    const char *end = line + strlen(line);
    if (end > line && end[-1] == '\n') {
        end--;
        if (end > line && end[-1] == '\r')
            end--;
    }
    const char *colon = strchr(line, ':');
    if (!colon || colon == line || colon >= end)
        return r;
    const char *name_end = colon;
    while (name_end > line && is_space_tab(name_end[-1]))
        name_end--;
    const char *v = colon + 1;
    while (is_space_tab(*v))
        v++;
    if (v > end)
        v = end;
    size_t vlen;
    if (v < end && *v == '"') {
        v++;
        const char *last = strrchr(v, '"');
        vlen = last && last < end ? static_cast<size_t>(last - v) : static_cast<size_t>(end - v);
    } else {
        vlen = static_cast<size_t>(end - v);
    }
    r.kind = RES_LINE_SETTING;
    r.name = line;
    r.name_len = static_cast<size_t>(name_end - line);
    r.value = v;
    r.value_len = vlen;
    return r;
}

namespace {

// Owns an open stream and the line buffer of its reader.
struct LineReader {
    FILE *fp;
    char *buf = nullptr;
    size_t cap = 0;
    explicit LineReader(FILE *f) : fp(f) {}
    ~LineReader()
    {
        free(buf);
        if (fp)
            fclose(fp);
    }
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;
    // The next line, whole, with its line feed; null at the end. A NUL byte
    // ends the line's text, as it would for any C-string reader.
    const char *next() { return fp && getline(&buf, &cap, fp) >= 0 ? buf : nullptr; }
};

// Balances a save of the working directory on every way out.
struct StartupDir {
    bool active;
    explicit StartupDir(bool on) : active(on)
    {
        if (active)
            ground_hooks.to_startup_dir();
    }
    ~StartupDir()
    {
        if (active)
            ground_hooks.from_startup_dir();
    }
    StartupDir(const StartupDir &) = delete;
    StartupDir &operator=(const StartupDir &) = delete;
};

// Stores the settings of every line; as target configuration values (and
// collecting script lines) when script is given.
void read_settings(LineReader &in, TcfgScript *script)
{
    std::string name, value;
    while (const char *line = in.next()) {
        ResLine l = res_parse_line(line, script != nullptr);
        if (l.kind == RES_LINE_SCRIPT) {
            if (!tcfg_script_append(script, l.value, l.value_len))
                UError("Can't define Res: out of space");
            continue;
        }
        if (l.kind != RES_LINE_SETTING)
            continue;
        name.assign(l.name, l.name_len);
        value.assign(l.value, l.value_len);
        if (!script) {
            SetRes(name.c_str(), value.c_str());
            continue;
        }
        if (name == "ksm_dll_name")
            SetVolatileTargetConfigRes("radm", value.c_str());
        SetVolatileTargetConfigRes(name.c_str(), value.c_str());
    }
}

// Reads a target configuration file: its values, its script, then the plain
// settings it provides and, when cpu is set, its CPU type. False when the
// file cannot be opened.
bool read_target_config(const char *path, bool cpu)
{
    TcfgScript script;
    LineReader in(etc_fopen(path, "r", 1));
    bool read = in.fp != nullptr;
    if (read) {
        read_settings(in, &script);
        fclose(in.fp);
        in.fp = nullptr;
    }
    tcfg_run_script(&script);
    if (!read)
        return false;

    for (const char *n : res_target_config_names) {
        if (ResHasValue(n))
            continue;
        std::string v = GetTargetConfigRes(n);
        if (!v.empty())
            SetRes(n, v.c_str());
    }
    if (cpu) {
        std::string type = GetTargetConfigRes("cpu_type");
        int more = 0;
        if (!type.empty()) {
            SbNextField(type.c_str(), &more, " \t");
            if (more == 0) {
                std::string was = GetRes("cpu_type");
                SetVolatileTargetConfigRes("cpu_typewas", was.c_str());
                SetRes("cpu_type", type.c_str());
            }
        }
    }
    return true;
}

// Writes one "name: value" line; a value that the reader would change is
// quoted (the reader ends a quoted value before the line's last '"').
int write_entry(const ResEntry *e, void *context)
{
    if (e->name[0] == '#')
        return 1;
    FILE *fp = static_cast<FILE *>(context);
    char c = e->value[0];
    size_t len = strlen(e->value);
    bool quote = c == ' ' || c == '\t' || c == '"' || (len && e->value[len - 1] == '\r');
    int n = quote ? fprintf(fp, "%s: \"%s\"\n", e->name, e->value)
                  : fprintf(fp, "%s: %s\n", e->name, e->value);
    return n >= 0;
}

// Mode for the new file: the old file's, else what a plain create gives.
mode_t new_file_mode(const char *path)
{
    struct stat st;
    if (stat(path, &st) == 0)
        return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The file a save of path replaces: path itself, or the file its chain of
// symbolic links ends in (which need not exist yet), so that a linked
// settings file gets the new settings and the link stays. false (errno
// ELOOP) for a chain that does not end.
bool link_target(const char *path, std::string &target)
{
    target = path;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::string to(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 256, '\0');
        ssize_t n;
        while ((n = readlink(target.c_str(), to.data(), to.size())) >= static_cast<ssize_t>(to.size()))
            to.resize(to.size() * 2);
        if (n < 0)
            return true; // gone meanwhile: the save itself tells
        to.resize(static_cast<size_t>(n));
        if (to[0] != '/') {
            size_t slash = target.rfind('/');
            to = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + to;
        }
        target = to;
    }
    errno = ELOOP;
    return false;
}

// Writes every saved setting into the stream and closes it; false (errno
// telling why) when a write or the close failed.
bool write_and_close(FILE *fp, int fd, bool sync)
{
    bool ok = ResWalk(write_entry, fp) && fflush(fp) == 0 && (!sync || fsync(fd) == 0);
    int err = errno;
    if (fclose(fp) != 0 && ok) {
        ok = false;
        err = errno;
    }
    errno = err;
    return ok;
}

// A settings file that is a device or a pipe (such as /dev/null) is written
// into, never replaced. Opened without blocking, so that a pipe without a
// reader fails instead of waiting.
bool write_in_place(const char *path)
{
    int fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    int flags = fcntl(fd, F_GETFL);
    FILE *fp = nullptr;
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0 || !(fp = fdopen(fd, "w"))) {
        int err = errno;
        close(fd);
        errno = err;
        return false;
    }
    return write_and_close(fp, fd, false);
}

// Writes every saved setting to a new file beside the file path names (the
// target of its links) and renames it over that file. false (errno telling
// why) when anything failed; the old file is then untouched and the new one
// removed.
bool write_settings_file(const char *path)
{
    std::string file;
    if (!link_target(path, file))
        return false;
    struct stat st;
    if (stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return write_in_place(file.c_str());
    std::string tmp = file + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0)
        return false;
    FILE *fp = nullptr;
    bool ok = fchmod(fd, new_file_mode(file.c_str())) == 0 && (fp = fdopen(fd, "w")) != nullptr;
    int err = errno;
    if (ok) {
        ok = write_and_close(fp, fd, true);
        err = errno;
    } else {
        close(fd);
    }
    if (ok && rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(tmp.c_str());
        errno = err;
    }
    return ok;
}

} // namespace

FILE *fopenRsrcs(const char *path, const char *mode) { return fopen(path, mode); }

int ReadRes(int flag)
{
    StartupDir dir(flag != 0);
    {
        LineReader in(etc_fopen(RES_FILE_NAME, "r", 1));
        if (!in.fp)
            return flag;
        read_settings(in, nullptr);
    }
    ensure_absolute_tcfg_filename();
    std::string cfg = GetRes("qpkstartup_target_cfg");
    SetRes("qpkstartup_target_cfg", cfg.c_str());
    if (!cfg.empty())
        read_target_config(cfg.c_str(), true);
    ResClearChanges();
    return flag;
}

int WriteRes(void)
{
    if (!ResChanges())
        return 1;
    bool ok;
    int err;
    {
        StartupDir dir(true);
        ok = write_settings_file(RES_FILE_NAME);
        err = errno;
    }
    if (!ok) {
        // The old file stays and the settings stay marked changed; the
        // session goes on (or ends, when this was its end) as it would.
        XPrintfStderr("Unable to write out configuration resources: %s\n", SbFError(err));
        return 0;
    }
    ResClearChanges();
    return 1;
}

int ReadAndInterpretTargetConfigResourceFile(const char *path, int cpu)
{
    if (!path)
        return 1;
    std::string p = path;
    SetRes("qpkstartup_target_cfg", p.c_str());
    if (p.empty())
        return 1;
    return read_target_config(p.c_str(), cpu != 0) ? 1 : 0;
}

int GrepResourceFromFile(const char *name, const char *path, char *buffer, int size)
{
    if (!path || !*path) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    LineReader in(etc_fopen(path, "r", 1));
    if (!in.fp) {
        WriteMsg("Can't open target configuration file \"%s\"\n", path);
        return 0;
    }
    size_t nlen = name ? strlen(name) : 0;
    while (const char *line = in.next()) {
        ResLine l = res_parse_line(line, 0);
        if (l.kind != RES_LINE_SETTING || l.name_len != nlen || memcmp(l.name, name, nlen))
            continue;
        if (buffer && size > 0) {
            size_t n = l.value_len < static_cast<size_t>(size) - 1 ? l.value_len : static_cast<size_t>(size) - 1;
            memcpy(buffer, l.value, n);
            buffer[n] = '\0';
        }
        return 1;
    }
    return 0;
}
