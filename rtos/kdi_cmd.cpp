// The dispatcher of call-back 57 and its six command words. A string is one
// word, a blank and the word's arguments; the answer is "1", an id or the
// version text on success and "0" otherwise, and stays valid until the next
// string. Strings that arrive while one is being served (a "do" line that
// makes the library send another) answer "0" at once instead of nesting.
//
// Every word is copied into a buffer of fixed size before it is compared;
// a longer word is refused, never cut into a different one.
#include "rtos/kdi_cmd.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/hooks.h"
#include "exec/process.h"
#include "exec/run.h"
#include "expr/parser.h"
#include "value/se.h"
#include "instrument/run.h"
#include "rtos/hooks.h"
#include "rtos/kdi_cb.h"
#include "support/error.h"
#include "support/ground.h"
#include "cpu/glue.h"
#include "support/version.h"

KdiCommandState kdi_command_state;
int kdi_next_picture_id = 999;
int (*kdi_run_until_hook)(ADRT start, ADRT end) = kdi_run_until;

const char *const kdi_expression_features[KDI_EXPRESSION_FEATURE_COUNT] = {
    "()",          "[]",          "type_cast",  "sizeof",     "?:",         "command_line_function_calls",
    "binary_->",   "binary_.",    "binary_+",   "binary_-",   "binary_*",   "binary_/",
    "binary_%",    "binary_&",    "binary_|",   "binary_^",   "binary_<<",  "binary_>>",
    "binary_||",   "binary_&&",   "binary_<",   "binary_<=",  "binary_==",  "binary_!=",
    "binary_>",    "binary_>=",   "binary_=",   "binary_+=",  "binary_-=",  "binary_*=",
    "binary_/=",   "binary_%=",   "binary_&=",  "binary_|=",  "binary_<<=", "binary_>>=",
    "unary_*",     "unary_&",     "unary_+",    "unary_-",    "unary_++",   "unary_--",
    "unary_~",     "unary_!",     "const_enum", "const_string", "const_char",
};

const KdiCommandEntry kdi_command_table[] = {
    {"supports", kdi_cmd_supports},
    {"do", kdi_cmd_do},
    {"debugger_version", kdi_cmd_debugger_version},
    {"launch_memory_window", kdi_cmd_launch_memory_window},
    {"execute", kdi_cmd_execute},
    {"define", kdi_cmd_define},
    {nullptr, nullptr},
};

namespace {

// Sizes of the word buffers, terminator included.
constexpr size_t kWordBuffer = 256;
constexpr size_t kSizeBuffer = 64;
constexpr size_t kPathBuffer = 256;
constexpr size_t kExprBuffer = 128;

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

const char *skip_blanks(const char *s) {
    while (is_blank(*s))
        s++;
    return s;
}

// Copies s[0, n) into buf (size bytes, zero-terminated); false when it does
// not fit.
bool copy_word(char *buf, size_t size, const char *s, size_t n) {
    if (n >= size)
        return false;
    std::memcpy(buf, s, n);
    buf[n] = '\0';
    return true;
}

// The word at s up to the first blank (tabs belong to it) into buf; *rest
// is the text after that blank, null when there is none. False when the
// word does not fit.
bool word_to_blank(const char *s, char *buf, size_t size, const char **rest) {
    const char *blank = std::strchr(s, ' ');
    size_t n = blank ? (size_t)(blank - s) : std::strlen(s);
    *rest = blank ? blank + 1 : nullptr;
    return copy_word(buf, size, s, n);
}

// Clears a flag on every way out of the scope.
struct FlagClear {
    int &flag;
    ~FlagClear() { flag = 0; }
};

// "%d" of the define command's id.
char vDefineAnswer[16];
// The version text of debugger_version.
char vVersionAnswer[160];

// The size word "rows"x"columns"; false unless both are above 0 and an
// image of that size can exist.
bool parse_size(const char *word, int *rows, int *columns) {
    char x = 0;
    if (std::sscanf(word, "%d%c%d", rows, &x, columns) != 3 || x != 'x')
        return false;
    return *rows > 0 && *columns > 0 && *rows <= SHRT_MAX && *columns <= SHRT_MAX;
}

// Registers the picture that make makes under the next id; its text, or
// null (the id not advanced) when no id is left or nothing was registered.
template <typename Make>
const char *register_picture(Make make, int *status) {
    if (kdi_next_picture_id >= KDI_PICTURE_LAST_ID || kdi_next_picture_id < KDI_PICTURE_FIRST_ID - 1)
        return nullptr;
    int id = kdi_next_picture_id + 1;
    if (!make(id))
        return nullptr;
    kdi_next_picture_id = id;
    std::snprintf(vDefineAnswer, sizeof vDefineAnswer, "%d", id);
    *status = 0;
    return vDefineAnswer;
}

// The target address an expression denotes: the location of
// *((char *)expr). False when it does not parse or names no memory.
bool address_of(const char *expr, ADRT *adr) {
    char text[kExprBuffer];
    int n = std::snprintf(text, sizeof text, "*((char *)%s)", expr);
    if (n < 0 || (size_t)n >= sizeof text)
        return false;
    SER se{};
    int ok = 0;
    try {
        RecoveryPoint rp;
        ok = ParseExpr(text, &se, 1);
    } catch (...) {
        return false;
    }
    if (!ok || se.adr == ADRT_NONE)
        return false;
    *adr = se.adr;
    return true;
}

// The temporary breakpoint of a run, removed when the run did not use it
// up.
void drop_temporary(bp_admin_t *admin, uint32_t number) {
    bp_breakpoint_t *bp = bp_admin_get_breakpoint_by_number(admin, number);
    if (!bp)
        return;
    bp_breakpoint_withdraw(bp);
    bp_admin_remove_breakpoint(admin, bp);
}

}  // namespace

extern "C" const char *kdi_cb_command(const char *text) {
    // A string sent while one is served gets a constant "0": the slot
    // belongs to the string being served, whose answer is still to come.
    if (kdi_command_state.busy)
        return "0";
    int status = 1;
    std::free(kdi_command_state.answer);
    kdi_command_state.answer = nullptr;
    if (text) {
        kdi_command_state.busy = 1;
        FlagClear clear{kdi_command_state.busy};
        try {
            const char *s = skip_blanks(text);
            char word[kWordBuffer];
            const char *rest = nullptr;
            if (word_to_blank(s, word, sizeof word, &rest)) {
                for (const KdiCommandEntry *e = kdi_command_table; e->word; e++) {
                    if (std::strcmp(word, e->word) != 0)
                        continue;
                    const char *answer = e->handler(rest ? rest : "", &status);
                    if (answer)
                        kdi_command_state.answer = strdup(answer);
                    break;
                }
            }
        } catch (...) {
            // Nothing unwinds into the library.
            status = 1;
        }
    }
    if (status != 0 || !kdi_command_state.answer) {
        std::free(kdi_command_state.answer);
        kdi_command_state.answer = strdup("0");
    }
    // Out of memory even for that: a text of our own that is never freed.
    return kdi_command_state.answer ? kdi_command_state.answer : "0";
}

const char *kdi_cmd_supports(const char *args, int *status) {
    const char *s = skip_blanks(args);
    const char *blank = std::strchr(s, ' ');
    size_t n = blank ? (size_t)(blank - s) : 0;
    if (!blank || n == 0 || n > 4 || std::strncmp(s, "expr", n) != 0)
        return nullptr;
    const char *name = skip_blanks(blank + 1);
    size_t len = std::strcspn(name, " \t");
    char feature[kWordBuffer];
    *status = 0;
    if (!copy_word(feature, sizeof feature, name, len))
        return nullptr;
    for (const char *known : kdi_expression_features)
        if (std::strcmp(feature, known) == 0)
            return "1";
    return nullptr;
}

const char *kdi_cmd_do(const char *args, int *status) {
    if (!rtos_hooks.run_line(args))
        return nullptr;
    *status = 0;
    return "1";
}

const char *kdi_cmd_debugger_version(const char *, int *status) {
    const char *name = nullptr;
    EmApplName(nullptr, &name, nullptr, nullptr);
    std::snprintf(vVersionAnswer, sizeof vVersionAnswer, "%.63s %sr%s", name ? name : "", sw_version,
                  sw_revision);
    *status = 0;
    return vVersionAnswer;
}

const char *kdi_cmd_launch_memory_window(const char *args, int *status) {
    static const char prefix[] = "launch_memory_window ";
    size_t n = std::strlen(args);
    std::unique_ptr<char, FreeDeleter> line(static_cast<char *>(std::malloc(sizeof prefix + n)));
    if (!line)
        return nullptr;
    std::memcpy(line.get(), prefix, sizeof prefix - 1);
    std::memcpy(line.get() + sizeof prefix - 1, args, n + 1);
    if (!rtos_hooks.memory_window(line.get()))
        return nullptr;
    *status = 0;
    return "1";
}

const char *kdi_cmd_execute(const char *args, int *status) {
    const char *s = skip_blanks(args);
    const char *blank = std::strchr(s, ' ');
    if (!blank || !v)
        return nullptr;
    char start[kExprBuffer];
    if (!copy_word(start, sizeof start, s, (size_t)(blank - s)))
        return nullptr;
    ADRT from, to;
    if (!address_of(start, &from) || !address_of(skip_blanks(blank + 1), &to))
        return nullptr;
    if (kdi_run_until_hook(from, to) != 1)
        return nullptr;
    *status = 0;
    return "1";
}

int kdi_run_until(ADRT start, ADRT end) {
    if (!v)
        return 0;
    // A command that runs (the library's string came from inside it) stays
    // marked busy afterwards: only a run that marked it gives it back.
    bool wasBusy = ground_hooks.busy() != 0;
    int result = 0;
    bp_admin_t *admin = v->bpAdmin;
    uint32_t temporary = 0;
    bool haveTemporary = false;
    try {
        RecoveryPoint rp;
        if (admin)
            bp_admin_withdraw_breakpoints(admin);
        exec_hooks.set_pc(start);
        rtos_hooks.set_busy();
        rtos_hooks.update_controls();
        PrepareExec();
        bp_breakpoint_t *bp = admin ? bp_qpk_add_temporary_breakpoint_at_ADRT(admin, end) : nullptr;
        if (bp) {
            temporary = bp->number;
            haveTemporary = true;
            // Only this one is placed: the run ignores the user's.
            if (bp_breakpoint_install(bp) == 0 && GdiPTrace(GDI_RUN_CONTINUE, v->pid, end, 0)) {
                GdiWaiter(GDI_RUN_CONTINUE, v->pid, 1, nullptr);
                ReadState();
                result = v->adrPC == end ? 1 : 0;
            }
        }
    } catch (...) {
        result = 0;
    }
    try {
        RecoveryPoint rp;
        if (haveTemporary && admin)
            drop_temporary(admin, temporary);
    } catch (...) {
    }
    kdi_cb_refresh_state();
    if (!wasBusy)
        rtos_hooks.set_ready();
    try {
        RecoveryPoint rp;
        rtos_hooks.update_controls();
    } catch (...) {
    }
    return result;
}

const char *kdi_cmd_define(const char *args, int *status) {
    const char *s = skip_blanks(args);
    if (std::strncmp(s, "bitmap ", 7) != 0)
        return nullptr;
    s = skip_blanks(s + 7);
    char word[kSizeBuffer];
    const char *rest = nullptr;
    if (!word_to_blank(s, word, sizeof word, &rest) || !rest)
        return nullptr;
    const char *help = nullptr;
    if (std::strcmp(word, "by") != 0) {
        int rows = 0, columns = 0;
        if (!parse_size(word, &rows, &columns))
            return nullptr;
        const char *pixels = skip_blanks(rest);
        const char *blank = std::strchr(pixels, ' ');
        size_t length = blank ? (size_t)(blank - pixels) : std::strlen(pixels);
        help = blank ? blank + 1 : nullptr;
        if ((unsigned long long)length < (unsigned long long)rows * (unsigned long long)columns * 6)
            return nullptr;
        if (help)
            help = skip_blanks(help);
        auto make = [&](int id) {
            return rtos_hooks.picture_from_pixels(id, rows, columns, pixels, length, help);
        };
        return register_picture(make, status);
    } else {
        char kind[kSizeBuffer];
        const char *after = nullptr;
        if (!word_to_blank(skip_blanks(rest), kind, sizeof kind, &after) || !after)
            return nullptr;
        // "handle" would take a pixel text at an address of the debugger's
        // own memory from the library's string: refused, as "resource" is.
        if (std::strcmp(kind, "file") != 0)
            return nullptr;
        char path[kPathBuffer];
        const char *help_at = nullptr;
        if (!word_to_blank(skip_blanks(after), path, sizeof path, &help_at))
            return nullptr;
        help = help_at ? skip_blanks(help_at) : nullptr;
        auto make = [&](int id) { return rtos_hooks.picture_from_file(id, path, help); };
        return register_picture(make, status);
    }
}
