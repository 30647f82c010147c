// Option files: the reader that replaces "-f file" by the file's words, its
// error handler and tool name, the quoting that the reader undoes, and the
// start-up of command-line tools. The argument vectors built here are heap
// vectors of heap texts; the caller's own vector is never released.
#include "cmd/optfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

static void DefaultArgFileErrorHandler(int code, const char *name);

static AfErrorHandler afHandler = DefaultArgFileErrorHandler;
static const char *afToolName = "jvr_argfile";
static AfToolCallback afToolCallback = nullptr;
static const char *afOption = "-f";
static size_t afOptionLen = 0;

static char sbWord[AF_WORD_MAX + 1];
// What the running expansion may still read (AF_READ_MAX at its start).
static long afReadBudget;

static int jvrNoBanner;
static int jvrUsageByDefault;
static int jvrNoCmdFile;

char *af_error_message(int code, const char *name, char *buffer, int size) {
    if (!buffer || size <= 0)
        return buffer;
    const char *shown = name ? name : "";
    switch (code) {
    case AF_ERR_OPEN: snprintf(buffer, size, "error for file \"%s\"", shown); break;
    case AF_ERR_QUOTE: snprintf(buffer, size, "missing terminating quote"); break;
    case AF_ERR_MEMORY: snprintf(buffer, size, "not enough memory available"); break;
    case AF_ERR_NOFILE: snprintf(buffer, size, "option -f used without file"); break;
    case AF_ERR_CLOSE: snprintf(buffer, size, "error while reading file \"%s\"", shown); break;
    case AF_ERR_NESTING: snprintf(buffer, size, "maximum nesting of command files reached"); break;
    case AF_ERR_TOOLONG: snprintf(buffer, size, "argument too long"); break;
    default: snprintf(buffer, size, "unknown error"); break;
    }
    return buffer;
}

static void DefaultArgFileErrorHandler(int code, const char *name) {
    if (code == 0)
        return;
    char text[600];
    fprintf(stderr, "%s: %s\n", afToolName, af_error_message(code, name, text, sizeof text));
    exit(1);
}

static void report(int code, const char *name) {
    if (afHandler)
        afHandler(code, name);
}

void af_reset(void) {
    afHandler = DefaultArgFileErrorHandler;
    afToolName = "jvr_argfile";
    afToolCallback = nullptr;
    afOption = "-f";
    afOptionLen = 0;
}

const char *af_set_error_handler(const char *name, AfErrorHandler handler) {
    afToolName = name;
    if (handler)
        afHandler = handler;
    return name;
}

AfToolCallback af_set_tool_callback(AfToolCallback function) {
    afToolCallback = function;
    return function;
}

const char *af_set_option_name(const char *text) {
    afOption = (text && *text) ? text : nullptr;
    return text;
}

void af_dump_arg_list(int *pargc, char ***pargv) {
    if (!pargc || !pargv || !*pargv)
        return;
    for (int i = 0; i < *pargc; i++)
        fprintf(stderr, "argv[%3d] = %s\n", i, (*pargv)[i] ? (*pargv)[i] : "(null)");
}

// --- Reading words ----------------------------------------------------------

static bool is_space(int c) { return c == '\r' || c == '\n' || c == '\t' || c == ' '; }

// getc within the read budget: a spent budget reads as the end of the file.
static int next_char(FILE *fp) {
    if (afReadBudget <= 0)
        return EOF;
    afReadBudget--;
    return getc(fp);
}

// Reads the next word of fp into sbWord; 0 at the end of the file.
static int ReadArgFileWord(FILE *fp) {
    int c;
    do {
        c = next_char(fp);
        if (c == EOF)
            return 0;
    } while (is_space(c));

    size_t n = 0;
    int quote = 0;
    // Room for k more characters; a full buffer ends the word (error 7) and
    // what follows starts the next one.
    auto room = [&](size_t k) { return n + k <= AF_WORD_MAX; };
    bool cut = false;
    for (;;) {
        if (c == EOF) {
            if (quote)
                report(AF_ERR_QUOTE, nullptr);
            break;
        }
        if (quote) {
            if (c == quote) {
                quote = 0;
            } else if (c == '\n' || (c != '\r' && c != '\\')) {
                if (!room(1)) {
                    ungetc(c, fp);
                    cut = true;
                    break;
                }
                sbWord[n++] = c == '\n' ? ' ' : (char)c;
            } else if (c == '\\') {
                int d = next_char(fp);
                if (d == '\n') {
                    // line continuation inside quotes
                } else if (d == EOF) {
                    if (!room(1)) {
                        cut = true;
                        break;
                    }
                    sbWord[n++] = '\\';
                    c = EOF;
                    continue;
                } else {
                    if (!room(2)) {
                        ungetc(d, fp);
                        // The backslash is lost with the cut; the rest follows.
                        cut = true;
                        break;
                    }
                    sbWord[n++] = '\\';
                    if (d == quote) {
                        quote = 0;
                    } else {
                        sbWord[n++] = (char)d;
                    }
                }
            }
            // CR inside quotes is dropped.
        } else {
            if (is_space(c))
                break;
            if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '\\') {
                int d = next_char(fp);
                if (d == '\n') {
                    // Joined lines: the next line's leading blanks go too.
                    do
                        d = next_char(fp);
                    while (d == '\r' || d == '\t' || d == ' ');
                    c = d;
                    continue;
                }
                if (!room(1)) {
                    if (d != EOF)
                        ungetc(d, fp);
                    cut = true;
                    break;
                }
                sbWord[n++] = '\\';
                if (d == EOF)
                    break;
                c = d;
                continue;
            } else {
                if (!room(1)) {
                    ungetc(c, fp);
                    cut = true;
                    break;
                }
                sbWord[n++] = (char)c;
            }
        }
        c = next_char(fp);
    }
    sbWord[n] = '\0';
    if (cut)
        report(AF_ERR_TOOLONG, nullptr);
    return 1;
}

// --- Expansion ---------------------------------------------------------------

namespace {

// The vector a pass builds, with the bytes it holds counted against the
// expansion limit.
struct ArgVector {
    char **v = nullptr;
    int count = 0;
    int capacity = 0;
    size_t bytes = 0;
    bool failed = false;

    ~ArgVector() { release(); }
    void release() {
        if (v) {
            for (int i = 0; i < count; i++)
                free(v[i]);
            free(v);
        }
        v = nullptr;
        count = capacity = 0;
        bytes = 0;
    }
    // Copies text in; false (and failed) when memory or the limit ran out.
    bool add(const char *text) {
        if (failed)
            return false;
        size_t len = strlen(text) + 1;
        if (bytes + len + sizeof(char *) > AF_EXPANSION_MAX) {
            failed = true;
            return false;
        }
        if (count + 1 >= capacity) {
            // Doubling: a file of many short words would otherwise copy the
            // vector once per ten words.
            int grown = capacity < 16 ? 16 : 2 * capacity;
            char **nv = (char **)realloc(v, sizeof(char *) * grown);
            if (!nv) {
                failed = true;
                return false;
            }
            v = nv;
            capacity = grown;
        }
        char *copy = (char *)malloc(len);
        if (!copy) {
            failed = true;
            return false;
        }
        memcpy(copy, text, len);
        v[count++] = copy;
        v[count] = nullptr;
        bytes += len + sizeof(char *);
        return true;
    }
};

} // namespace

// Inserts the words of the file name into out; true when a file was read.
static bool insert_file(ArgVector &out, const char *name) {
    FILE *fp;
    bool standard = strcmp(name, "-") == 0;
    if (standard) {
        fputs("Enter command line options:          \n", stdout);
        fflush(stdout);
        fp = stdin;
    } else {
        fp = fopen(name, "r");
        if (!fp) {
            report(AF_ERR_OPEN, name);
            return false;
        }
    }
    afReadBudget -= AF_OPEN_COST;
    while (!out.failed && ReadArgFileWord(fp))
        out.add(sbWord);
    if (afReadBudget <= 0)
        out.failed = true;
    if (!standard && fclose(fp) != 0)
        report(AF_ERR_CLOSE, name);
    return true;
}

// One pass: 1 when a file was expanded, 0 when none, -1 when the new vector
// could not be built (error 3 reported, the old vector kept).
static int ExpandArgFilesOnce(int *pargc, char ***pargv, bool releasePrevious) {
    ArgVector out;
    int argc = *pargc;
    char **argv = *pargv;
    out.capacity = 0;
    {
        int want = argc > 0 ? 2 * argc + 1 : 10;
        out.v = (char **)calloc(want, sizeof(char *));
        if (!out.v) {
            report(AF_ERR_MEMORY, nullptr);
            return -1;
        }
        out.capacity = want;
    }
    bool expanded = false;
    for (int i = 0; i < argc && !out.failed; i++) {
        char *arg = argv[i];
        char *next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (afToolCallback) {
            int r = afToolCallback(&argv[i], i + 1 < argc ? &argv[i + 1] : nullptr);
            if (r == 1) {
                if (arg)
                    out.add(arg);
                continue;
            }
            if (r != 0) {
                if (arg)
                    out.add(arg);
                if (next)
                    out.add(next);
                i++;
                continue;
            }
        }
        if (!arg)
            continue;
        if (afOption && strncmp(arg, afOption, afOptionLen) == 0) {
            const char *name = arg + afOptionLen;
            if (!*name) {
                if (!next) {
                    report(AF_ERR_NOFILE, nullptr);
                    continue;
                }
                name = next;
                i++;
            }
            insert_file(out, name);
            expanded = true;
            continue;
        }
        out.add(arg);
    }
    if (out.failed) {
        report(AF_ERR_MEMORY, nullptr);
        return -1;
    }
    if (releasePrevious) {
        for (int i = 0; i < argc; i++)
            free(argv[i]);
        free(argv);
    }
    *pargc = out.count;
    *pargv = out.v;
    out.v = nullptr;
    out.count = 0;
    return expanded ? 1 : 0;
}

int af_read_cmd_file(int *pargc, char ***pargv) {
    if (!pargc || !pargv || !*pargv)
        return 1;
    if (afOption)
        afOptionLen = strlen(afOption);
    afReadBudget = AF_READ_MAX;
    for (int pass = 1;; pass++) {
        if (pass > AF_MAX_PASSES) {
            report(AF_ERR_NESTING, nullptr);
            break;
        }
        // The caller's vector is not ours to release; every later one is.
        if (ExpandArgFilesOnce(pargc, pargv, pass >= 2) != 1)
            break;
    }
    return 1;
}

// --- Quoting -------------------------------------------------------------------

char *af_convert_argument(const char *text) {
    static char empty[1] = "";
    if (!text || !*text)
        return empty;
    size_t len = strlen(text);
    const char *sq = strchr(text, '\'');
    const char *dq = strchr(text, '"');
    if (!sq || !dq) {
        char q = sq ? '"' : '\'';
        char *out = (char *)malloc(len + 3);
        if (!out)
            return empty;
        out[0] = q;
        memcpy(out + 1, text, len);
        out[len + 1] = q;
        out[len + 2] = '\0';
        return out;
    }
    // Each quote of the current kind closes the section and opens one of the
    // other kind: at most three bytes per character.
    char *out = (char *)malloc(3 * len + 3);
    if (!out)
        return empty;
    char cur = dq < sq ? '\'' : '"';
    char other = cur == '\'' ? '"' : '\'';
    size_t n = 0;
    out[n++] = cur;
    for (const char *p = text; *p; p++) {
        if (*p == cur) {
            out[n++] = cur;
            out[n++] = other;
            out[n++] = *p;
            char t = cur;
            cur = other;
            other = t;
        } else {
            out[n++] = *p;
        }
    }
    out[n++] = cur;
    out[n] = '\0';
    return out;
}

// --- Tool start-up -------------------------------------------------------------

int jvr_suppress_banner(int n) {
    jvrNoBanner = 1;
    return n;
}

int jvr_usage_by_default(int n) {
    jvrUsageByDefault = 1;
    return n;
}

int jvr_suppress_cmd_file(int n) {
    jvrNoCmdFile = 1;
    return n;
}

const char *jvr_startup(int *pargc, char ***pargv, void *, void (*usage)(void *out)) {
    static const char stop[1] = "";
    if (!jvrNoCmdFile)
        af_read_cmd_file(pargc, pargv);
    int argc = pargc ? *pargc : 0;
    char **argv = pargv ? *pargv : nullptr;
    bool wantUsage = argc < 2 && jvrUsageByDefault;
    bool wantVersion = false;
    for (int i = 1; argv && i < argc; i++) {
        if (!argv[i])
            continue;
        if (strcmp(argv[i], "-?") == 0)
            wantUsage = true;
        if (strcmp(argv[i], "-V") == 0)
            wantVersion = true;
    }
    if (!jvrNoBanner || wantVersion || wantUsage)
        id_message(nullptr);
    if (wantUsage && usage)
        usage(stdout);
    return (wantVersion || wantUsage) ? stop : nullptr;
}
