// File names and paths (see path.h). Owns the file-type table, the
// temporary-name letter counter, the current directory that abspath looked up
// and the program directory that relpath keeps.
#include "support/path.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "support/error.h"
#include "support/files.h"

static const char *const file_type_ext[FT_COUNT] = {
    "c",   "p",   "h",   "lis", "ol",  "asm", "lib", "ab",  "hex", "",    // 0-9
    "tmp", "",    "ips", "ln",  "xr0", "sdf", "sdb", "sdc", "dbg", "rmp", // 10-19
    "o",   "lc",  "pp",  "qpk", "sym", "A",   "L",   "dt",  "X",   "asc", // 20-29
    "tb",  "map", "sml", "is",  "ah",  "ai",  "s",   "amc", "exl", "abs", // 30-39
    "elf"};                                                                // 40

static const char tmp_letters[] = "abcdefghijklmnopqrstuvwxyz";
static int16_t tmp_counter = 0;

static char *cwd_saved = nullptr;       // abspath's current directory
static char empty_dir[] = "";
static char *prog_dir = empty_dir;      // relpath's program directory

int dn_maxlen(void) { return 14; }
int fn_maxlen(void) { return 14; }
int typ_maxlen(void) { return 13; }

static char *dup_text(const char *text)
{
    size_t n = strlen(text) + 1;
    char *p = static_cast<char *>(malloc(n));
    if (p)
        memcpy(p, text, n);
    return p;
}

static bool valid_type(int16_t type) { return type >= 0 && type < FT_COUNT; }

static void report_bad_type(int16_t type)
{
    fflush(stdout);
    XPrintfStderr("Buildfn: File type %d is not valid", type);
}

const char *qpk_filename_extension(int type)
{
    int16_t t = static_cast<int16_t>(type);
    if (!valid_type(t)) {
        report_bad_type(t);
        return "";
    }
    return file_type_ext[t];
}

// "/tmp/tmpaXXXXX" with the X's filled from the process id (as mktemp did;
// glibc's mktemp wants six X's) and its 'a' replaced by the next letter.
static char *new_tmp_name(void)
{
    if (tmp_counter >= 26) {
        XPrintfStderr("Buildfn: Too many temporary files required");
        return dup_text("");
    }
    char name[32];
    snprintf(name, sizeof name, "/tmp/tmpa%05u", static_cast<unsigned>(getpid()) % 100000u);
    name[8] = tmp_letters[tmp_counter++];
    return dup_text(name);
}

// Start of the extension (just after its '.') in the last component of
// name, or null when that component has no '.'.
static const char *find_ext(const char *name)
{
    const char *slash = strrchr(name, '/');
    const char *comp = slash ? slash + 1 : name;
    const char *dot = strrchr(comp, '.');
    return dot ? dot + 1 : nullptr;
}

char *buildfn(const char *name, int type, int force)
{
    int16_t t = static_cast<int16_t>(type);
    if (!valid_type(t)) {
        report_bad_type(t);
        return nullptr;
    }
    if (t == FT_TMPNAME)
        return new_tmp_name();
    if (!name)
        return nullptr;
    const char *ext = find_ext(name);
    if (!force && (ext || silent_exists(name)))
        return dup_text(name);

    size_t stem = ext ? static_cast<size_t>(ext - name) - 1 : strlen(name); // without the dot
    const char *newext = file_type_ext[t];
    size_t extlen = strlen(newext);
    char *out = static_cast<char *>(malloc(stem + extlen + 2));
    if (!out)
        return nullptr;
    memcpy(out, name, stem);
    if (t == FT_NOEXT) {
        out[stem] = '\0';
    } else {
        out[stem] = '.';
        memcpy(out + stem + 1, newext, extlen + 1);
    }
    return out;
}

char *decomppn(int part, const char *path)
{
    if (part != FN_DIR && part != FN_FN) {
        XPrintfStderr("Decomppn: selected part must be FN_DIR or FN_FN");
        return nullptr;
    }
    if (!path)
        path = "";
    const char *slash = strrchr(path, '/');
    if (part == FN_FN)
        return dup_text(slash ? slash + 1 : path);
    if (!slash)
        return dup_text("");
    if (slash == path)
        return dup_text("/");
    size_t n = static_cast<size_t>(slash - path);
    char *out = static_cast<char *>(malloc(n + 1));
    if (out) {
        memcpy(out, path, n);
        out[n] = '\0';
    }
    return out;
}

// Path-syntax checker. States 0 reject, 1 start of a component, 2 after '/',
// 3 inside a component, 99 accept; rows 4 and 5 exist but are never entered.
enum { ST_REJECT = 0, ST_ACCEPT = 99 };
struct PathMove {
    unsigned char next;
    unsigned char act; // 0 none, 1 set 0, 2 add 1, 3 set 1
};
static const PathMove path_fsm[6][6] = {
    //  end              '/'       '.'       (unused)  printable  other
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},   // 0
    {{0, 0}, {2, 1}, {3, 3}, {0, 0}, {3, 3}, {0, 0}},   // 1
    {{0, 0}, {0, 0}, {3, 3}, {0, 0}, {3, 3}, {0, 0}},   // 2
    {{99, 0}, {2, 1}, {3, 2}, {0, 0}, {3, 2}, {0, 0}},  // 3
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},   // 4
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}};  // 5

static int path_count; // component length of the running check

int chartype(int c)
{
    unsigned char u = static_cast<unsigned char>(c);
    if (u == 0)
        return 0;
    if (u == '/')
        return 1;
    if (u == '.')
        return 2;
    if (u >= 32 && u <= 126)
        return 4;
    return 5;
}

int action(int code, int limit)
{
    switch (code) {
    case 1: path_count = 0; break;
    case 2: path_count++; break;
    case 3: path_count = 1; break;
    default: break;
    }
    return path_count <= limit;
}

static int fsm_accepts(const char *text)
{
    int state = 1;
    int limit = fn_maxlen();
    path_count = 0;
    for (const char *p = text;; p++) {
        const PathMove &m = path_fsm[state][chartype(*p)];
        state = m.next;
        if (state == 4)
            limit = fn_maxlen() - 1;
        if (!action(m.act, limit) || state == ST_REJECT)
            return 0;
        if (state == ST_ACCEPT)
            return 1;
    }
}

static bool is_base_dir(const char *p)
{
    return !strcmp(p, "") || !strcmp(p, "/") || !strcmp(p, ".") || !strcmp(p, "..");
}

// Walks the components from the right; dir_base says whether the path itself
// may be one of the base directories (isdir) or only its directory part.
static int check_path(const char *path, bool dir_base)
{
    if (!path)
        return 0;
    if (dir_base && is_base_dir(path))
        return 1;
    const char *slash = strrchr(path, '/');
    const char *file = slash ? slash + 1 : path;
    if (slash) {
        size_t n = slash == path ? 1 : static_cast<size_t>(slash - path);
        char *dir = static_cast<char *>(malloc(n + 1));
        if (!dir)
            return 0;
        memcpy(dir, path, n);
        dir[n] = '\0';
        int ok = is_base_dir(dir) || check_path(dir, dir_base);
        free(dir);
        if (!ok)
            return 0;
    }
    return fsm_accepts(file);
}

int isfilenm(const char *path) { return check_path(path, false); }
int isdir(const char *path) { return check_path(path, true); }

// Start of the last component of the text buf[0..len): what follows its
// last '/' that has text behind it (0 when there is none).
static size_t last_component(const char *buf, size_t len)
{
    for (size_t i = len; i-- > 0;)
        if (buf[i] == '/' && i + 1 < len)
            return i + 1;
    return 0;
}

char *catpath(const char *dir, const char *rel)
{
    if (!dir)
        dir = "";
    if (!rel)
        rel = "";
    size_t cap = strlen(dir) + strlen(rel) + 9;
    char *buf = static_cast<char *>(malloc(cap));
    if (!buf)
        return nullptr;
    size_t len = 0;
    if (*rel != '/') {
        len = strlen(dir);
        memcpy(buf, dir, len);
        if (len && buf[len - 1] != '/')
            buf[len++] = '/';
    }
    const char *slash;
    while ((slash = strchr(rel, '/'))) {
        if (rel[0] == '.' && rel[1] == '/') {
            rel += 2;
            continue;
        }
        if (rel[0] == '.' && rel[1] == '.' && rel[2] == '/' && len) {
            size_t start = last_component(buf, len);
            size_t clen = len - start;
            bool root = len == 1 && buf[0] == '/';
            bool up = clen == 3 && !memcmp(buf + start, "../", 3);
            if (!root && !up) {
                // "./" and empty components go without using up the "../".
                bool weak = (clen == 2 && !memcmp(buf + start, "./", 2)) ||
                            (clen == 1 && buf[start] == '/');
                len = start;
                if (!weak)
                    rel += 3;
                continue;
            }
        }
        size_t n = static_cast<size_t>(slash - rel) + 1;
        memcpy(buf + len, rel, n);
        len += n;
        rel += n;
    }
    size_t n = strlen(rel);
    memcpy(buf + len, rel, n + 1);
    return buf;
}

char *abspath(const char *path)
{
    if (!cwd_saved) {
        for (size_t size = 128; size <= 2048 && !cwd_saved; size *= 2) {
            char *b = static_cast<char *>(malloc(size));
            if (!b)
                return nullptr;
            if (getcwd(b, size))
                cwd_saved = b;
            else
                free(b);
        }
        if (!cwd_saved)
            return nullptr;
    }
    return catpath(cwd_saved, path);
}

static void set_prog_dir(char *dir)
{
    if (prog_dir != empty_dir)
        free(prog_dir);
    prog_dir = dir ? dir : empty_dir;
}

// Executable, not a directory: entry/name is accessible for execution and
// entry/name/. is not.
static bool is_program(const char *file)
{
    if (access(file, X_OK) != 0)
        return false;
    size_t n = strlen(file);
    char *dot = static_cast<char *>(malloc(n + 3));
    if (!dot)
        return false;
    memcpy(dot, file, n);
    memcpy(dot + n, "/.", 3);
    bool isdirectory = access(dot, F_OK) == 0;
    free(dot);
    return !isdirectory;
}

static char *search_path(const char *name)
{
    const char *path = getenv("PATH");
    if (!path)
        return dup_text("");
    size_t nlen = strlen(name);
    for (const char *p = path;;) {
        const char *colon = strchr(p, ':');
        size_t elen = colon ? static_cast<size_t>(colon - p) : strlen(p);
        bool add_slash = elen && p[elen - 1] != '/';
        size_t dlen = elen + (add_slash ? 1 : 0);
        char *file = static_cast<char *>(malloc(dlen + nlen + 1));
        if (!file)
            return nullptr;
        memcpy(file, p, elen);
        if (add_slash)
            file[elen] = '/';
        memcpy(file + dlen, name, nlen + 1);
        if (is_program(file)) {
            file[dlen] = '\0';
            return file;
        }
        free(file);
        if (!colon)
            break;
        p = colon + 1;
    }
    return dup_text("");
}

char *relpath(const char *program, const char *fallback, const char *sub)
{
    const char *name = program && *program ? program : fallback;
    if (name) {
        set_prog_dir(nullptr);
        const char *slash = strrchr(name, '/');
        char *dir;
        if (slash) {
            size_t n = static_cast<size_t>(slash - name) + 1;
            dir = static_cast<char *>(malloc(n + 1));
            if (dir) {
                memcpy(dir, name, n);
                dir[n] = '\0';
            }
        } else {
            dir = search_path(name);
        }
        if (!dir)
            return nullptr;
        set_prog_dir(dir);
    }
    if (sub)
        return catpath(prog_dir, sub);
    return prog_dir;
}
