/* kdi_rtk.c: the kernel-awareness library for the sample kernel RTK56
 * (examples/rtk), loaded by the debugger at run time as kdi_rtk.so.
 *
 * The library finds the kernel block by evaluating its setting
 * "kernel_block", reads the block, the TCBs, the semaphores and the names
 * from X memory through the debugger's block read, and answers the
 * debugger's KdiGetList requests: the descriptor, the listings of tasks,
 * semaphores and miscellaneous facts, the selection of a task's saved
 * context and the names of the running and the selected task. While
 * another task than the running one is selected, the register entries
 * answer from its saved context; otherwise from the CPU.
 *
 * Everything here comes from the target, so nothing is trusted: every list
 * walk is bounded by "max_tasks" and stops at the first TCB or semaphore
 * seen twice, every read is checked, and damaged data is reported in the
 * listing, never followed. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "rtos/kdi_api.h"

#define RTK_NAME "RTK56"
#define RTK_MAGIC 0x52544Bu
#define RTK_VERSION 1u

#define WORD_MASK 0xFFFFFFu
#define N_CALLBACKS (KDI_CB_COMMAND + 1)

/* The kernel block: magic, version, first TCB, running TCB, tick, first
 * semaphore, task count, last TCB. */
enum { K_MAGIC, K_VERSION, K_FIRST, K_RUNNING, K_TICK, K_SEMS, K_COUNT, K_TAIL, K_WORDS };

/* A TCB: the list link, the task, and the context saved at the last
 * kernel entry. */
enum {
    T_NEXT,
    T_ID,
    T_NAME,
    T_STATE,
    T_ARG,
    T_STACK,
    T_SR,
    T_PC,
    T_R6,
    T_R0,
    T_A2,
    T_A1,
    T_A0,
    T_X0,
    T_X1,
    T_R1,
    T_WORDS
};

/* A semaphore: next, name, count, id. */
enum { S_NEXT, S_NAME, S_COUNT, S_ID, S_WORDS };

enum { ST_READY, ST_RUNNING, ST_WAITING, ST_DELAYED };

/* Names show at most this many characters; a longer one is cut and ends in
 * "...". One character more is read to know that a name is longer. */
#define NAME_SHOWN 32
#define NAME_WORDS ((NAME_SHOWN + 1 + 2) / 3)
#define NAME_FIRST_WORDS 4
#define NAME_SIZE (NAME_SHOWN + 4)

#define DEFAULT_MAX_TASKS 1024u
#define LIMIT_MAX_TASKS 65536u

#define LINE_SIZE 512

/* The registers a saved context holds, by the names of the debugger's
 * register map. */
enum { R_PC, R_SR, R_MR, R_CCR, R_R6, R_R0, R_R1, R_A, R_A0, R_A1, R_A2, R_X, R_X0, R_X1, R_ROLES };
static const char *const role_names[R_ROLES] = {"PC", "SR", "MR", "CCR", "R6", "R0", "R1",
                                                "A",  "A0", "A1", "A2",  "X",  "X0", "X1"};
/* The simulator's numbers, used until a register map arrives. */
static const int32_t role_defaults[R_ROLES] = {0, 1, 2, 3, 30, 24, 25, 16, 17, 18, 19, 10, 11, 12};

#define MAX_CLASSES 32
#define MAX_CLASS_REGS 128

typedef uint32_t (*WriteMemoryFn)(const KdiAddress *, uint32_t, uint32_t, const KdiValue *);
typedef uint32_t (*ReadRegisterFn)(uint32_t, KdiRegisterValue *);
typedef uint32_t (*WriteRegisterFn)(uint32_t, const KdiRegisterValue *);
typedef uint32_t (*EvaluateFn)(const char *, KdiEvalResult *, uint32_t);
typedef uint32_t (*AddressToSymbolFn)(const KdiAddress *, uint32_t, const char **);
typedef const char *(*GetSettingFn)(const char *);
typedef uint32_t (*ShowMessageFn)(const char *);
typedef uint32_t (*ReadMemoryBlockFn)(const KdiAddress *, uint32_t, uint32_t, uint32_t, KdiValue *,
                                      uint32_t *);
typedef const char *(*CommandFn)(const char *);

typedef struct RegisterClass {
    uint32_t id;
    uint32_t count; /* 0: the slot is free */
    uint32_t regs[MAX_CLASS_REGS];
} RegisterClass;

static struct {
    KdiCallbackFn callbacks[N_CALLBACKS];
    uint32_t xSpace, pSpace;
    int32_t regs[R_ROLES]; /* -1: the instrument has no such register */

    /* Where the kernel block is, until a download or a symbol load. */
    int fBlockKnown;
    uint32_t block;

    /* The selected task; it stays selected until the reset request. */
    int fSelected;
    uint32_t selTcb;
    char selName[NAME_SIZE];
    /* Its saved context as last read, dropped at every run and stop. */
    int fContext;
    int fContextRunning;
    int fContextReadable;
    uint32_t context[T_WORDS];

    /* Set while a request is being served: a call-back that comes back
     * into the library is refused rather than nested. */
    int busy;

    RegisterClass classes[MAX_CLASSES];
} g;

/* --- Small helpers -------------------------------------------------------------- */

static void reset_state(void) {
    memset(&g, 0, sizeof g);
    g.xSpace = 2;
    g.pSpace = 1;
    memcpy(g.regs, role_defaults, sizeof g.regs);
}

static KdiCallbackFn callback(uint32_t number) {
    return number < N_CALLBACKS ? g.callbacks[number] : NULL;
}

static void put_value(KdiValue *v, uint64_t x) {
    for (int i = 7; i >= 0; i--, x >>= 8)
        v->b[i] = (uint8_t)x;
}

static uint64_t get_value(const KdiValue *v) {
    uint64_t x = 0;
    for (int i = 0; i < 8; i++)
        x = x << 8 | v->b[i];
    return x;
}

static KdiAddress address(uint32_t space, uint32_t offset) {
    KdiAddress a;
    a.dnMemSpace = space;
    put_value(&a.dvOffset, offset);
    return a;
}

/* Case-blind equality of two texts, a leading '_' of the map's name
 * ignored (memory spaces are named "X" or "_X"). */
static int same_name(const char *mapName, const char *want) {
    if (!mapName) return 0;
    if (mapName[0] == '_' && mapName[1]) mapName++;
    for (; *mapName && *want; mapName++, want++) {
        char a = *mapName, b = *want;
        if (a >= 'a' && a <= 'z') a = (char)(a - 'a' + 'A');
        if (a != b) return 0;
    }
    return *mapName == 0 && *want == 0;
}

static void show_message(const char *text) {
    ShowMessageFn fn = (ShowMessageFn)callback(KDI_CB_SHOW_MESSAGE);
    if (fn) fn(text);
}

/* A library setting copied out of the debugger's store (the pointer it
 * gives is only valid until its next call): 1 when it is set. The value
 * given on the command line ("--kdi_name=value", kept by the debugger
 * under "#kdi_name") comes before the one of the settings file. */
static int get_setting(const char *name, char *buf, size_t size) {
    GetSettingFn fn = (GetSettingFn)callback(KDI_CB_GET_SETTING);
    char key[128];
    if (!fn) return 0;
    snprintf(key, sizeof key, "\\#kdi_%s", name);
    const char *value = fn(key);
    if (!value || !*value) value = fn(name);
    if (!value || !*value) return 0;
    snprintf(buf, size, "%s", value);
    return 1;
}

static uint32_t max_tasks(void) {
    char text[64];
    if (!get_setting("max_tasks", text, sizeof text)) return DEFAULT_MAX_TASKS;
    char *end = NULL;
    unsigned long n = strtoul(text, &end, 10);
    if (end == text || *end || text[0] == '-' || n == 0) return DEFAULT_MAX_TASKS;
    return n > LIMIT_MAX_TASKS ? LIMIT_MAX_TASKS : (uint32_t)n;
}

/* --- Target memory ------------------------------------------------------------- */

/* n words of X memory from addr (one block read): 0, or -1 when any of
 * them cannot be read. */
static int read_words(uint32_t addr, uint32_t n, uint32_t *out) {
    ReadMemoryBlockFn fn = (ReadMemoryBlockFn)callback(KDI_CB_READ_MEMORY_BLOCK);
    KdiValue values[T_WORDS];
    uint32_t statuses[T_WORDS];
    if (!fn || n == 0 || n > T_WORDS) return -1;
    KdiAddress a = address(g.xSpace, addr);
    memset(statuses, 0xFF, sizeof statuses);
    if (fn(&a, 0, 24, n, values, statuses) != 0) return -1;
    for (uint32_t i = 0; i < n; i++) {
        if (statuses[i] > KDI_RS_UNINITIALIZED) return -1;
        out[i] = (uint32_t)get_value(&values[i]) & WORD_MASK;
    }
    return 0;
}

static int write_word(uint32_t addr, uint32_t word) {
    WriteMemoryFn fn = (WriteMemoryFn)callback(KDI_CB_WRITE_MEMORY);
    if (!fn) return -1;
    KdiAddress a = address(g.xSpace, addr);
    KdiValue v;
    put_value(&v, word & WORD_MASK);
    return fn(&a, 0, 24, &v) == 0 ? 0 : -1;
}

/* The name at addr as the listings show it: printable characters only (a
 * double quote would end the quoted name early), at most NAME_SHOWN of
 * them and "..." when there are more. Most names fit the first read; only
 * a longer one needs a second, so a short name at the end of readable
 * memory is not lost to the words after it. 0, or -1 when it cannot be
 * read. */
static int read_name(uint32_t addr, char out[NAME_SIZE]) {
    out[0] = 0;
    if (addr == 0) return 0;
    ReadMemoryBlockFn fn = (ReadMemoryBlockFn)callback(KDI_CB_READ_MEMORY_BLOCK);
    if (!fn) return -1;
    size_t n = 0;
    uint32_t done = 0;
    static const uint32_t chunks[] = {NAME_FIRST_WORDS, NAME_WORDS - NAME_FIRST_WORDS};
    for (int c = 0; c < 2; c++) {
        KdiValue values[NAME_WORDS];
        uint32_t statuses[NAME_WORDS];
        KdiAddress a = address(g.xSpace, (addr + done) & WORD_MASK);
        memset(statuses, 0xFF, sizeof statuses);
        if (fn(&a, 0, 24, chunks[c], values, statuses) != 0) {
            if (c == 0) return -1;
            /* The rest cannot be read: show what could be, cut. */
            memcpy(out + n, "...", 4);
            return 0;
        }
        for (uint32_t i = 0; i < chunks[c]; i++) {
            if (statuses[i] > KDI_RS_UNINITIALIZED) return -1;
            uint32_t w = (uint32_t)get_value(&values[i]);
            for (int shift = 16; shift >= 0; shift -= 8) {
                unsigned ch = (w >> shift) & 0xFF;
                if (ch == 0) {
                    out[n] = 0;
                    return 0;
                }
                if (n == NAME_SHOWN) {
                    memcpy(out + n, "...", 4);
                    return 0;
                }
                out[n++] = ch >= 0x20 && ch < 0x7F && ch != '"' ? (char)ch : '?';
            }
        }
        done += chunks[c];
    }
    out[n] = 0;
    return 0;
}

/* --- The set of addresses a walk has seen ----------------------------------- */

/* Open addressing over non-zero addresses (0 ends every list). */
typedef struct AddrSet {
    uint32_t *slots;
    uint32_t mask;
} AddrSet;

static void set_init(AddrSet *s, uint32_t limit) {
    uint32_t size = 16;
    while (size < 2 * limit + 2)
        size *= 2;
    s->slots = calloc(size, sizeof *s->slots);
    s->mask = s->slots ? size - 1 : 0;
}

static void set_free(AddrSet *s) {
    free(s->slots);
    s->slots = NULL;
}

/* 1 when a was new, 0 when it was there already. Without a table (memory
 * ran short) every address is new: the walk's bound still ends it. */
static int set_insert(AddrSet *s, uint32_t a) {
    if (!s->slots) return 1;
    uint32_t i = (a * 2654435761u) & s->mask;
    while (s->slots[i]) {
        if (s->slots[i] == a) return 0;
        i = (i + 1) & s->mask;
    }
    s->slots[i] = a;
    return 1;
}

/* --- The kernel block ------------------------------------------------------------ */

/* Finds the block by evaluating "kernel_block" (default "&k_kernel"): 0
 * when it gave an address. The result stands until a download or a symbol
 * load. */
static int find_block(void) {
    if (g.fBlockKnown) return 0;
    char expr[256];
    if (!get_setting("kernel_block", expr, sizeof expr))
        snprintf(expr, sizeof expr, "%s", "&k_kernel");
    /* "#..." would run a command line: one that lists the kernel again
     * would come back here without end. */
    if (expr[0] == '#') return -1;
    EvaluateFn fn = (EvaluateFn)callback(KDI_CB_EVALUATE);
    KdiEvalResult r;
    memset(&r, 0, sizeof r);
    if (!fn || fn(expr, &r, 0) != 0) return -1;
    uint64_t at;
    if (r.dnKind == KDI_EVAL_ADDRESS) {
        KdiAddress a;
        memcpy(&a, r.payload, sizeof a);
        at = get_value(&a.dvOffset);
    } else if (r.dnKind == KDI_EVAL_VALUE) {
        KdiValue v;
        memcpy(&v, r.payload, sizeof v);
        at = get_value(&v);
    } else {
        return -1;
    }
    if (at > WORD_MASK) return -1;
    g.block = (uint32_t)at;
    g.fBlockKnown = 1;
    return 0;
}

enum { KERNEL_OK, KERNEL_ABSENT, KERNEL_DAMAGED };

/* Reads and checks the block: KERNEL_ABSENT when it cannot be found,
 * KERNEL_DAMAGED when it cannot be read or its magic or version is not
 * ours. */
static int load_kernel(uint32_t k[K_WORDS]) {
    if (find_block() != 0) return KERNEL_ABSENT;
    if (read_words(g.block, K_WORDS, k) != 0 || k[K_MAGIC] != RTK_MAGIC ||
        k[K_VERSION] != RTK_VERSION)
        return KERNEL_DAMAGED;
    return KERNEL_OK;
}

static void no_kernel_text(int why, char *buf, size_t size) {
    if (why == KERNEL_ABSENT)
        snprintf(buf, size, "No kernel present");
    else
        snprintf(buf, size, "No %s kernel at X:$%06x", RTK_NAME, (unsigned)g.block);
}

/* --- Walking the task list ----------------------------------------------------- */

enum { WALK_END, WALK_TWICE, WALK_UNREADABLE, WALK_TOO_MANY, WALK_STOPPED };

typedef struct TaskWalk {
    AddrSet seen;
    uint32_t limit;
    uint32_t next;  /* the TCB to read next, 0 at the end */
    uint32_t count; /* TCBs read so far */
    uint32_t tcb;   /* the TCB just read, or the one the walk failed at */
    uint32_t w[T_WORDS];
} TaskWalk;

static void walk_start(TaskWalk *t, uint32_t first, uint32_t limit) {
    memset(t, 0, sizeof *t);
    t->limit = limit;
    t->next = first;
    set_init(&t->seen, limit);
}

/* The next TCB into t->w: WALK_STOPPED with one read, or how the list
 * ended. */
static int walk_next(TaskWalk *t) {
    if (t->next == 0) return WALK_END;
    t->tcb = t->next;
    if (t->count == t->limit) return WALK_TOO_MANY;
    if (!set_insert(&t->seen, t->tcb)) return WALK_TWICE;
    if (read_words(t->tcb, T_WORDS, t->w) != 0) return WALK_UNREADABLE;
    t->count++;
    t->next = t->w[T_NEXT];
    return WALK_STOPPED;
}

/* The line that reports how a damaged list ended (none for its end). */
static int corrupt_text(int how, const char *list, const char *item, const char *items, uint32_t at,
                        uint32_t limit, char *buf, size_t size) {
    switch (how) {
    case WALK_TWICE:
        snprintf(buf, size, "%s list corrupt: %s X:$%06x is linked twice", list, item,
                 (unsigned)at);
        return 1;
    case WALK_UNREADABLE:
        snprintf(buf, size, "%s list corrupt: %s X:$%06x cannot be read", list, item, (unsigned)at);
        return 1;
    case WALK_TOO_MANY:
        snprintf(buf, size, "%s list corrupt: more than %u %s", list, (unsigned)limit, items);
        return 1;
    default:
        return 0;
    }
}

/* Finds the TCB whose shown name is name: 1 with its address. */
static int find_task(const uint32_t k[K_WORDS], const char *name, uint32_t *tcb,
                     char shown[NAME_SIZE]) {
    TaskWalk t;
    int found = 0;
    walk_start(&t, k[K_FIRST], max_tasks());
    while (walk_next(&t) == WALK_STOPPED) {
        if (read_name(t.w[T_NAME], shown) == 0 && strcmp(shown, name) == 0) {
            *tcb = t.tcb;
            found = 1;
            break;
        }
    }
    set_free(&t.seen);
    return found;
}

/* The name of the task whose TCB is at tcb: 0 when it could be read. */
static int task_name_at(uint32_t tcb, char shown[NAME_SIZE]) {
    uint32_t w[T_WORDS];
    if (tcb == 0 || read_words(tcb, T_WORDS, w) != 0) return -1;
    return read_name(w[T_NAME], shown);
}

/* --- The CPU's registers --------------------------------------------------------- */

static uint32_t cpu_read(uint32_t reg, KdiRegisterValue *value) {
    ReadRegisterFn fn = (ReadRegisterFn)callback(KDI_CB_READ_REGISTER);
    return fn && fn(reg, value) == 0 ? 0 : 1;
}

static uint32_t cpu_write(uint32_t reg, const KdiRegisterValue *value) {
    WriteRegisterFn fn = (WriteRegisterFn)callback(KDI_CB_WRITE_REGISTER);
    return fn && fn(reg, value) == 0 ? 0 : 1;
}

/* A CPU register of a role as a word: 0, or -1. */
static int cpu_word(int role, uint32_t *word) {
    KdiRegisterValue v;
    if (g.regs[role] < 0 || cpu_read((uint32_t)g.regs[role], &v) != 0 ||
        v.dnStatus != KDI_RS_DEFINED)
        return -1;
    *word = (uint32_t)get_value(&v.dvValue) & WORD_MASK;
    return 0;
}

/* --- Listings ---------------------------------------------------------------------- */

static const char *state_text(uint32_t state, char buf[16]) {
    static const char *const names[] = {"ready", "running", "waiting", "delayed"};
    if (state <= ST_DELAYED) return names[state];
    snprintf(buf, 16, "?(%u)", (unsigned)state);
    return buf;
}

/* The label of a program address from the debugger ("?" without one). */
static void label_text(uint32_t pc, char *buf, size_t size) {
    AddressToSymbolFn fn = (AddressToSymbolFn)callback(KDI_CB_ADDRESS_TO_SYMBOL);
    const char *text = NULL;
    KdiAddress a = address(g.pSpace, pc);
    /* Flag 1: a code address, so the debugger looks for its label. */
    if (!fn || fn(&a, 1, &text) != 0 || !text || !*text) text = "?";
    snprintf(buf, size, "%s", text);
}

/* The semaphore's name for a waiting task's line, or its address. */
static void semaphore_text(uint32_t sem, char *buf, size_t size) {
    uint32_t w[S_WORDS];
    char name[NAME_SIZE];
    if (read_words(sem, S_WORDS, w) == 0 && read_name(w[S_NAME], name) == 0)
        snprintf(buf, size, "  on \"%s\"", name);
    else
        snprintf(buf, size, "  on X:$%06x", (unsigned)sem);
}

static void print_line(KdiPrintFn print, const char *line) {
    print("%s\n", line);
}

static void list_tasks(KdiPrintFn print, const uint32_t k[K_WORDS]) {
    char line[LINE_SIZE], name[NAME_SIZE], quoted[NAME_SIZE + 2], state[16], label[128], suffix[64];
    print_line(print, "Task      Name          State     Stack      PC");
    TaskWalk t;
    int how;
    walk_start(&t, k[K_FIRST], max_tasks());
    while ((how = walk_next(&t)) == WALK_STOPPED) {
        const uint32_t *w = t.w;
        if (read_name(w[T_NAME], name) != 0) snprintf(name, sizeof name, "?");
        snprintf(quoted, sizeof quoted, "\"%s\"", name);
        uint32_t stack = w[T_R6], pc = w[T_PC];
        if (t.tcb == k[K_RUNNING]) {
            uint32_t x;
            if (cpu_word(R_R6, &x) == 0) stack = x;
            if (cpu_word(R_PC, &x) == 0) pc = x;
        }
        label_text(pc, label, sizeof label);
        suffix[0] = 0;
        if (w[T_STATE] == ST_DELAYED)
            snprintf(suffix, sizeof suffix, "  until tick %u", (unsigned)w[T_ARG]);
        else if (w[T_STATE] == ST_WAITING)
            semaphore_text(w[T_ARG], suffix, sizeof suffix);
        snprintf(line, sizeof line, "%08x  %-12s  %-8s  X:$%06x  P:$%06x (%s)%s", (unsigned)w[T_ID],
                 quoted, state_text(w[T_STATE], state), (unsigned)stack, (unsigned)pc, label,
                 suffix);
        print_line(print, line);
    }
    if (corrupt_text(how, "Task", "TCB", "tasks", t.tcb, t.limit, line, sizeof line))
        print_line(print, line);
    snprintf(line, sizeof line, "%u tasks, tick %u", (unsigned)t.count, (unsigned)k[K_TICK]);
    print_line(print, line);
    set_free(&t.seen);
}

/* A task waiting on a semaphore, for the semaphore listing. */
typedef struct Waiter {
    uint32_t sem;
    char name[NAME_SIZE];
} Waiter;

static void list_semaphores(KdiPrintFn print, const uint32_t k[K_WORDS]) {
    char line[LINE_SIZE], name[NAME_SIZE], quoted[NAME_SIZE + 2], waiting[LINE_SIZE / 2];
    uint32_t limit = max_tasks();

    /* Who waits on what: the task list's damage is the task listing's to
     * report; here the walk just ends there. */
    Waiter *waiters = NULL;
    uint32_t nWaiters = 0, room = 0;
    TaskWalk t;
    walk_start(&t, k[K_FIRST], limit);
    while (walk_next(&t) == WALK_STOPPED) {
        if (t.w[T_STATE] != ST_WAITING) continue;
        if (nWaiters == room) {
            uint32_t more = room ? 2 * room : 8;
            Waiter *grown = realloc(waiters, more * sizeof *grown);
            if (!grown) break;
            waiters = grown;
            room = more;
        }
        Waiter *wt = &waiters[nWaiters++];
        wt->sem = t.w[T_ARG];
        if (read_name(t.w[T_NAME], wt->name) != 0) snprintf(wt->name, sizeof wt->name, "?");
    }
    set_free(&t.seen);

    print_line(print, "Semaphore     Count  Waiting");
    AddrSet seen;
    set_init(&seen, limit);
    uint32_t sem = k[K_SEMS], count = 0;
    int how = WALK_END;
    while (sem) {
        uint32_t w[S_WORDS];
        if (count == limit) {
            how = WALK_TOO_MANY;
            break;
        }
        if (!set_insert(&seen, sem)) {
            how = WALK_TWICE;
            break;
        }
        if (read_words(sem, S_WORDS, w) != 0) {
            how = WALK_UNREADABLE;
            break;
        }
        count++;
        if (read_name(w[S_NAME], name) != 0) snprintf(name, sizeof name, "?");
        snprintf(quoted, sizeof quoted, "\"%s\"", name);
        size_t used = 0;
        waiting[0] = 0;
        for (uint32_t i = 0; i < nWaiters; i++) {
            if (waiters[i].sem != sem) continue;
            int n = snprintf(waiting + used, sizeof waiting - used, "%s\"%s\"", used ? " " : "",
                             waiters[i].name);
            if (n < 0 || (size_t)n >= sizeof waiting - used) {
                /* No more room on the line: end it visibly. */
                snprintf(waiting + (sizeof waiting - 4), 4, "...");
                break;
            }
            used += (size_t)n;
        }
        snprintf(line, sizeof line, "%-12s  %5u  %s", quoted, (unsigned)w[S_COUNT],
                 used ? waiting : "-");
        print_line(print, line);
        sem = w[S_NEXT];
    }
    if (corrupt_text(how, "Semaphore", "semaphore", "semaphores", sem, limit, line, sizeof line))
        print_line(print, line);
    set_free(&seen);
    free(waiters);
}

/* The debugger's answer to a command string, or null for "0". */
static const char *command(const char *text) {
    CommandFn fn = (CommandFn)callback(KDI_CB_COMMAND);
    const char *answer = fn ? fn(text) : NULL;
    return answer && strcmp(answer, "0") != 0 ? answer : NULL;
}

/* The size of the kernel block's variable, when the debugger's expressions
 * know sizeof: 0 when it is known. */
static int block_size(char *what, size_t whatSize, uint32_t *size) {
    const char *ok = command("supports expr sizeof");
    if (!ok || strcmp(ok, "1") != 0) return -1;
    char expr[256], text[300];
    if (!get_setting("kernel_block", expr, sizeof expr))
        snprintf(expr, sizeof expr, "%s", "&k_kernel");
    if (expr[0] == '#') return -1;
    /* "&name" is the variable's address: its size is that of name. */
    if (expr[0] == '&')
        snprintf(what, whatSize, "%s", expr + 1);
    else
        snprintf(what, whatSize, "*(%s)", expr);
    snprintf(text, sizeof text, "sizeof(%s)", what);
    EvaluateFn fn = (EvaluateFn)callback(KDI_CB_EVALUATE);
    KdiEvalResult r;
    memset(&r, 0, sizeof r);
    if (!fn || fn(text, &r, 0) != 0 || r.dnKind != KDI_EVAL_VALUE) return -1;
    KdiValue v;
    memcpy(&v, r.payload, sizeof v);
    *size = (uint32_t)get_value(&v);
    return 0;
}

static void list_misc(KdiPrintFn print, const uint32_t k[K_WORDS]) {
    char line[LINE_SIZE], name[NAME_SIZE], what[260];
    snprintf(line, sizeof line, "Kernel block X:$%06x", (unsigned)g.block);
    print_line(print, line);
    snprintf(line, sizeof line, "Version %u", (unsigned)k[K_VERSION]);
    print_line(print, line);
    snprintf(line, sizeof line, "Tick %u", (unsigned)k[K_TICK]);
    print_line(print, line);
    if (k[K_RUNNING] == 0)
        snprintf(line, sizeof line, "Running task none");
    else if (task_name_at(k[K_RUNNING], name) == 0)
        snprintf(line, sizeof line, "Running task \"%s\"", name);
    else
        snprintf(line, sizeof line, "Running task X:$%06x cannot be read", (unsigned)k[K_RUNNING]);
    print_line(print, line);
    const char *version = command("debugger_version");
    if (version) {
        snprintf(line, sizeof line, "Debugger %s", version);
        print_line(print, line);
    }
    uint32_t size;
    if (block_size(what, sizeof what, &size) == 0) {
        snprintf(line, sizeof line, "sizeof(%s) %u", what, (unsigned)size);
        print_line(print, line);
    }
}

static intptr_t list_objects(const KdiListing *listing) {
    if (!listing || !listing->pfnPrint) return -1;
    if (listing->dnKind != 0 && listing->dnKind != 4 && listing->dnKind != 12) return -1;
    uint32_t k[K_WORDS];
    int why = load_kernel(k);
    if (why != KERNEL_OK) {
        char line[LINE_SIZE];
        no_kernel_text(why, line, sizeof line);
        print_line(listing->pfnPrint, line);
        return 0;
    }
    if (listing->dnKind == 0)
        list_tasks(listing->pfnPrint, k);
    else if (listing->dnKind == 4)
        list_semaphores(listing->pfnPrint, k);
    else
        list_misc(listing->pfnPrint, k);
    return 0;
}

/* --- Task selection and saved contexts ----------------------------------------- */

static void drop_context(void) {
    g.fContext = 0;
}

static intptr_t select_task(const char *name) {
    char text[LINE_SIZE], shown[NAME_SIZE];
    uint32_t k[K_WORDS], tcb = 0;
    if (!name) return 0;
    int why = load_kernel(k);
    if (why != KERNEL_OK) {
        no_kernel_text(why, text, sizeof text);
        show_message(text);
        return 0;
    }
    if (!find_task(k, name, &tcb, shown)) {
        snprintf(text, sizeof text, "No task \"%.64s\" in kernel %s", name, RTK_NAME);
        show_message(text);
        return 0;
    }
    g.fSelected = 1;
    g.selTcb = tcb;
    memcpy(g.selName, shown, sizeof g.selName);
    drop_context();
    return 1;
}

static intptr_t reset_selection(void) {
    int was = g.fSelected;
    g.fSelected = 0;
    drop_context();
    return was;
}

static intptr_t name_out(KdiTaskName *out, const char *name) {
    if (!out || !out->szName || out->dnSize == 0) return 1;
    snprintf(out->szName, out->dnSize, "%s", name);
    return 0;
}

static intptr_t running_task(KdiTaskName *out) {
    uint32_t k[K_WORDS];
    char name[NAME_SIZE];
    if (load_kernel(k) != KERNEL_OK || k[K_RUNNING] == 0 || task_name_at(k[K_RUNNING], name) != 0)
        return 1;
    return name_out(out, name);
}

/* The selected task's context, read once after each run or stop: whether
 * it is the running task (then the registers are the CPU's) and whether
 * its TCB could be read. */
static void load_context(void) {
    if (g.fContext) return;
    uint32_t k[K_WORDS];
    g.fContextRunning = load_kernel(k) == KERNEL_OK && k[K_RUNNING] == g.selTcb;
    g.fContextReadable = !g.fContextRunning && read_words(g.selTcb, T_WORDS, g.context) == 0;
    g.fContext = 1;
}

static int role_of(uint32_t reg) {
    for (int r = 0; r < R_ROLES; r++)
        if (g.regs[r] >= 0 && (uint32_t)g.regs[r] == reg) return r;
    return -1;
}

/* The TCB word that holds a role by itself; -1 for the roles made of parts
 * (MR and CCR inside SR, A, A2 with its sign, X). */
static const int role_word[R_ROLES] = {T_PC, T_SR, -1, -1, T_R6, T_R0, T_R1,
                                       -1,   T_A0, T_A1, -1, -1, T_X0, T_X1};

/* The value of a role in the saved context c. */
static uint64_t saved_value(int role, const uint32_t *c) {
    if (role_word[role] >= 0) return c[role_word[role]];
    switch (role) {
    case R_MR:
        return (c[T_SR] >> 8) & 0xFF;
    case R_CCR:
        return c[T_SR] & 0xFF;
    case R_A:
        return (uint64_t)(c[T_A2] & 0xFF) << 48 | (uint64_t)c[T_A1] << 24 | c[T_A0];
    case R_A2:
        return c[T_A2] & 0xFF;
    case R_X:
        return (uint64_t)c[T_X1] << 24 | c[T_X0];
    default:
        return 0;
    }
}

/* A2 is kept as the 24-bit word a move from A2 stores: sign-extended. */
static uint32_t a2_word(uint64_t x) {
    uint32_t b = (uint32_t)x & 0xFF;
    return b & 0x80 ? b | 0xFFFF00u : b;
}

/* The TCB words a role's value is written to: the number of words. */
static int saved_words(int role, uint64_t x, const uint32_t *c, uint32_t offs[3],
                       uint32_t words[3]) {
    uint32_t w = (uint32_t)x & WORD_MASK;
    if (role_word[role] >= 0) {
        offs[0] = (uint32_t)role_word[role];
        words[0] = w;
        return 1;
    }
    switch (role) {
    case R_MR:
        offs[0] = T_SR;
        words[0] = (c[T_SR] & ~0xFF00u) | (w & 0xFF) << 8;
        return 1;
    case R_CCR:
        offs[0] = T_SR;
        words[0] = (c[T_SR] & ~0xFFu) | (w & 0xFF);
        return 1;
    case R_A:
        offs[0] = T_A2;
        words[0] = a2_word(x >> 48);
        offs[1] = T_A1;
        words[1] = (uint32_t)(x >> 24) & WORD_MASK;
        offs[2] = T_A0;
        words[2] = w;
        return 3;
    case R_A2:
        offs[0] = T_A2;
        words[0] = a2_word(x);
        return 1;
    case R_X:
        offs[0] = T_X1;
        words[0] = (uint32_t)(x >> 24) & WORD_MASK;
        offs[1] = T_X0;
        words[1] = w;
        return 2;
    default:
        return 0;
    }
}

static uint32_t task_register_read(uint32_t reg, KdiRegisterValue *value) {
    if (!value) return 1;
    if (!g.fSelected) return cpu_read(reg, value);
    load_context();
    if (g.fContextRunning) return cpu_read(reg, value);
    int role = role_of(reg);
    put_value(&value->dvValue, 0);
    value->dnStatus = KDI_RS_UNKNOWN;
    if (role >= 0 && g.fContextReadable) {
        put_value(&value->dvValue, saved_value(role, g.context));
        value->dnStatus = KDI_RS_DEFINED;
    }
    return 0;
}

static uint32_t task_register_write(uint32_t reg, const KdiRegisterValue *value) {
    if (!g.fSelected) return cpu_write(reg, value);
    load_context();
    if (g.fContextRunning) return cpu_write(reg, value);
    int role = role_of(reg);
    uint32_t offs[3], words[3];
    if (role < 0 || !g.fContextReadable) return 1;
    int n = saved_words(role, get_value(&value->dvValue), g.context, offs, words);
    for (int i = 0; i < n; i++) {
        if (write_word((g.selTcb + offs[i]) & WORD_MASK, words[i]) != 0) {
            drop_context();
            return 1;
        }
        g.context[offs[i]] = words[i];
    }
    return n ? 0 : 1;
}

/* --- Entry points ------------------------------------------------------------------ */

/* --- The task table window ---------------------------------------------------------- */

/* A KDI window of kind 1: a row per task with its id, name, state and PC,
 * filled again at every stop. A click on a name makes that task the
 * selected one; a click on any cell marks its row for the popup item
 * "Select task"; the toolbar's "Refresh" reads the tasks again. */
typedef void *(*NewWindowDataFn)(void);
typedef uint32_t (*SetWindowAttributeFn)(void *, uint32_t, intptr_t);
typedef uint32_t (*AddButtonFn)(void *, uint32_t, uint32_t, uint32_t, void *);
typedef uint32_t (*CellDataWordFn)(void *, uint32_t);
typedef uint32_t (*CellDataFn)(void *);
typedef uint32_t (*AddColumnFn)(void *, const char *, const char *, uint32_t);
typedef uint32_t (*InsertRowFn)(void *, uint32_t, uint32_t, int32_t, int32_t);
typedef uint32_t (*DeleteRowFn)(void *, uint32_t, int32_t);
typedef void *(*GetCellFn)(void *, uint32_t, uint32_t);
typedef uint32_t (*SetCellAttributeFn)(void *, uint32_t, intptr_t);
typedef uint32_t (*RedrawCellFn)(void *, void *);
typedef uint32_t (*OpenWindowFn)(uint32_t, void *);
typedef uint32_t (*AddPopupItemFn)(void *, const char *, intptr_t, void *, void *);

enum { TT_KIND = 1, TT_MAX_ROWS = 64, TT_COLUMNS = 4 };
enum { TT_COL_TASK = 1, TT_COL_NAME = 2, TT_COL_STATE = 3, TT_COL_PC = 4 };

static struct {
    void *cell;               /* the open window's handle; null: none */
    uint32_t rows;            /* rows 1..rows are in the table */
    uint32_t marked;          /* the row last clicked; 0: none */
    uint32_t picture;         /* the Refresh image's id; 0: not defined yet */
    char names[TT_MAX_ROWS][NAME_SIZE];
} tt;

static const char *tt_titles[TT_COLUMNS] = {"Task", "Name", "State", "PC"};
static const char *tt_widths[TT_COLUMNS] = {"00000000 ", "XXXXXXXXXXXXXX", "delayed  ",
                                            "P:$000000 (XXXXXXXXXXXX)"};

static uint32_t tt_click(void *cell, uint32_t row, uint32_t column);

/* The texts of one task's cells. */
typedef struct TaskRow {
    char text[TT_COLUMNS][NAME_SIZE + 96];
} TaskRow;

/* The kernel's tasks, at most TT_MAX_ROWS: their count. */
static uint32_t tt_read_tasks(TaskRow *rows) {
    uint32_t k[K_WORDS], n = 0;
    char name[NAME_SIZE], state[16], label[64];
    if (load_kernel(k) != KERNEL_OK) return 0;
    TaskWalk t;
    walk_start(&t, k[K_FIRST], max_tasks());
    while (n < TT_MAX_ROWS && walk_next(&t) == WALK_STOPPED) {
        const uint32_t *w = t.w;
        uint32_t pc = w[T_PC], x;
        if (read_name(w[T_NAME], name) != 0) snprintf(name, sizeof name, "?");
        if (t.tcb == k[K_RUNNING] && cpu_word(R_PC, &x) == 0) pc = x;
        label_text(pc, label, sizeof label);
        snprintf(rows[n].text[0], sizeof rows[n].text[0], "%08x", (unsigned)w[T_ID]);
        snprintf(rows[n].text[1], sizeof rows[n].text[1], "%s", name);
        snprintf(rows[n].text[2], sizeof rows[n].text[2], "%s", state_text(w[T_STATE], state));
        snprintf(rows[n].text[3], sizeof rows[n].text[3], "P:$%06x (%s)", (unsigned)pc, label);
        memcpy(tt.names[n], name, NAME_SIZE);
        n++;
    }
    set_free(&t.seen);
    return n;
}

/* Sets the rows' texts and handlers; repaints them when open. */
static void tt_fill(void *cell, const TaskRow *rows, uint32_t n, int repaint) {
    GetCellFn get = (GetCellFn)callback(KDI_CB_GET_CELL);
    SetCellAttributeFn set = (SetCellAttributeFn)callback(KDI_CB_SET_CELL_ATTRIBUTE);
    RedrawCellFn redraw = (RedrawCellFn)callback(KDI_CB_REDRAW_CELL);
    if (!get || !set) return;
    for (uint32_t r = 0; r < n; r++)
        for (uint32_t c = 0; c < TT_COLUMNS; c++) {
            void *k = get(cell, r + 1, c + 1);
            if (!k) continue;
            set(k, 0, (intptr_t)rows[r].text[c]);
            set(k, 7, (intptr_t)tt_click);
            if (repaint && redraw) redraw(cell, k);
        }
}

/* Reads the tasks again into the open table: rows added or removed to
 * match, then the texts. */
static void tt_refresh(void) {
    static TaskRow rows[TT_MAX_ROWS];
    if (!tt.cell) return;
    uint32_t n = tt_read_tasks(rows);
    InsertRowFn insert = (InsertRowFn)callback(KDI_CB_INSERT_ROW);
    DeleteRowFn del = (DeleteRowFn)callback(KDI_CB_DELETE_ROW);
    CellDataFn relayout = (CellDataFn)callback(KDI_CB_UPDATE_LAYOUT);
    int changed = tt.rows != n;
    while (tt.rows < n && insert) insert(tt.cell, ++tt.rows, 0, 0, 0);
    while (tt.rows > n && del) del(tt.cell, tt.rows--, 0);
    if (tt.marked > n) tt.marked = 0;
    tt_fill(tt.cell, rows, n, !changed);
    if (changed && relayout) relayout(tt.cell);
}

/* Makes the row's task the selected one, through the command line. */
static void tt_select_row(uint32_t row) {
    EvaluateFn eval = (EvaluateFn)callback(KDI_CB_EVALUATE);
    char line[NAME_SIZE + 16];
    KdiEvalResult result;
    if (!eval || row == 0 || row > tt.rows) return;
    snprintf(line, sizeof line, "#et \"%s\"", tt.names[row - 1]);
    eval(line, &result, 0);
}

static uint32_t tt_click(void *cell, uint32_t row, uint32_t column) {
    (void)cell;
    if (row == 0 || row > tt.rows) return 0;
    tt.marked = row;
    if (column == TT_COL_NAME) tt_select_row(row);
    return 0;
}

static uint32_t tt_refresh_button(void *cell, uint32_t id) {
    (void)cell;
    (void)id;
    tt_refresh();
    return 0;
}

/* "Select task": enabled once a row was clicked. */
static uint32_t tt_select_state(void *cell, uint32_t arg) {
    (void)cell;
    (void)arg;
    return tt.marked ? 1 : 2;
}

static uint32_t tt_select_action(void *cell, uint32_t shift, uint32_t control, uint32_t arg) {
    (void)cell;
    (void)shift;
    (void)control;
    (void)arg;
    tt_select_row(tt.marked);
    return 0;
}

/* A small picture for the Refresh button: a ring with a gap on a grey face. */
static uint32_t tt_define_picture(void) {
    enum { SIZE = 16 };
    static char text[64 + SIZE * SIZE * 6];
    CommandFn command = (CommandFn)callback(KDI_CB_COMMAND);
    if (!command) return 0;
    int at = snprintf(text, sizeof text, "define bitmap %dx%d ", SIZE, SIZE);
    for (int y = 0; y < SIZE; y++)
        for (int x = 0; x < SIZE; x++) {
            int dx = 2 * x - (SIZE - 1), dy = 2 * y - (SIZE - 1), d = dx * dx + dy * dy;
            int ring = d >= 70 && d <= 170 && !(x > SIZE / 2 && y < SIZE / 2 - 1);
            at += snprintf(text + at, sizeof text - (size_t)at, "%s", ring ? "000080" : "c0c0c0");
        }
    const char *answer = command(text);
    long id = answer ? strtol(answer, NULL, 10) : 0;
    return id > 0 ? (uint32_t)id : 0;
}

static void tt_open(void *data) {
    (void)data;
    static TaskRow rows[TT_MAX_ROWS];
    if (tt.cell) {
        CellDataFn raise = (CellDataFn)callback(KDI_CB_RAISE_WINDOW);
        if (raise) raise(tt.cell);
        return;
    }
    NewWindowDataFn make = (NewWindowDataFn)callback(KDI_CB_NEW_WINDOW_DATA);
    SetWindowAttributeFn set = (SetWindowAttributeFn)callback(KDI_CB_SET_WINDOW_ATTRIBUTE);
    AddButtonFn picture = (AddButtonFn)callback(KDI_CB_ADD_PICTURE_BUTTON);
    CellDataWordFn mode = (CellDataWordFn)callback(KDI_CB_SET_TOOLBAR_MODE);
    AddColumnFn column = (AddColumnFn)callback(KDI_CB_ADD_COLUMN);
    CellDataWordFn row = (CellDataWordFn)callback(KDI_CB_ADD_ROW);
    AddPopupItemFn popup = (AddPopupItemFn)callback(KDI_CB_ADD_POPUP_ITEM);
    OpenWindowFn open = (OpenWindowFn)callback(KDI_CB_OPEN_WINDOW);
    if (!make || !set || !column || !row || !open) return;
    void *cell = make();
    if (!cell) return;
    set(cell, 1, (intptr_t)"RTK task table");
    if (!tt.picture) tt.picture = tt_define_picture();
    if (picture && tt.picture) {
        picture(cell, tt.picture, 0, 1, (void *)tt_refresh_button);
        if (mode) mode(cell, 2);
    }
    if (popup) popup(cell, "Select task", 0, (void *)tt_select_state, (void *)tt_select_action);
    for (uint32_t c = 0; c < TT_COLUMNS; c++) column(cell, tt_titles[c], tt_widths[c], c + 1);
    uint32_t n = tt_read_tasks(rows);
    for (uint32_t r = 1; r <= n; r++) row(cell, r);
    tt.rows = n;
    tt.marked = 0;
    tt_fill(cell, rows, n, 0);
    if (open(TT_KIND, cell) == 0) tt.cell = cell;
}

static KdiMenuItem tt_menu[] = {{"RTK|RTK task table", tt_open, NULL}};

const char *KdiGetKdiVersion(void) {
    return "1.2.0";
}

uint32_t KdiOpen(KdiVersion high, KdiVersion low, int argc, char **argv, KdiProcessEvents pump) {
    (void)low;
    (void)argc;
    (void)argv;
    (void)pump;
    reset_state();
    return high.dnVersion >= 0x120 ? 0 : 1;
}

uint32_t KdiSetCallback(uint32_t number, KdiCallbackFn function) {
    if (number >= N_CALLBACKS) return 1;
    g.callbacks[number] = function;
    return 0;
}

static int is_digit(char c) {
    return c >= '0' && c <= '9';
}

/* The DSP563xx family: a name with "563" and two more digits (or the
 * family's "xx") anywhere in the text, as the debugger takes the first CPU
 * name it knows inside the setting; an empty text is the default CPU. */
uint32_t KdiSetCpuName(const char *cpu) {
    if (!cpu) return 1;
    if (!*cpu) return 0;
    for (const char *p = strstr(cpu, "563"); p; p = strstr(p + 1, "563")) {
        int i;
        if (p > cpu && is_digit(p[-1])) continue;
        for (i = 3; i < 5; i++)
            if (!is_digit(p[i]) && p[i] != 'x' && p[i] != 'X') break;
        if (i == 5 && !is_digit(p[5])) return 0;
    }
    return 1;
}

/* Register numbers by name; an empty map (an instrument that tells none)
 * keeps the DSP563xx numbering. */
uint32_t KdiInitRegisterMap(uint32_t count, KdiRegisterMapEntry *entries) {
    if (count && !entries) return 1;
    if (count == 0) {
        memcpy(g.regs, role_defaults, sizeof g.regs);
        return 0;
    }
    for (int r = 0; r < R_ROLES; r++) {
        g.regs[r] = -1;
        for (uint32_t i = 0; i < count; i++)
            if (same_name(entries[i].szRegName, role_names[r]) &&
                entries[i].dnRegNumber <= INT32_MAX) {
                g.regs[r] = (int32_t)entries[i].dnRegNumber;
                break;
            }
    }
    return 0;
}

uint32_t KdiInitMemoryMap(uint32_t count, KdiMemoryMapEntry *entries) {
    if (count && !entries) return 1;
    for (uint32_t i = 0; i < count; i++) {
        if (!entries[i].fSupported) continue;
        if (same_name(entries[i].szMemSpaceName, "X"))
            g.xSpace = entries[i].dnMemSpace;
        else if (same_name(entries[i].szMemSpaceName, "P"))
            g.pSpace = entries[i].dnMemSpace;
    }
    return 0;
}

uint32_t KdiClose(void) {
    reset_state();
    memset(&tt, 0, sizeof tt);
    return 0;
}

uint32_t KdiAddMenuItems(uint32_t *count, KdiMenuItem **items) {
    if (!count || !items) return 1;
    *count = sizeof tt_menu / sizeof tt_menu[0];
    *items = tt_menu;
    return 0;
}

/* Runs and stops drop what was read of the tasks (not the selection: only
 * the reset request ends that); a download or new symbols may move the
 * kernel block, so it is looked for again. */
void KdiEventOccurred(uint32_t event) {
    if (event <= 6) drop_context();
    if (event == 5 || event == 6) g.fBlockKnown = 0;
    /* A stop: breakpoint, step or otherwise. */
    if (event >= 2 && event <= 4 && !g.busy) tt_refresh();
}

uint32_t KdiTaskRegisterRead(uint32_t reg, KdiRegisterValue *value) {
    if (g.busy) return 1;
    g.busy = 1;
    uint32_t rc = task_register_read(reg, value);
    g.busy = 0;
    return rc;
}

uint32_t KdiTaskRegisterWrite(uint32_t reg, KdiRegisterValue value) {
    if (g.busy) return 1;
    g.busy = 1;
    uint32_t rc = task_register_write(reg, &value);
    g.busy = 0;
    return rc;
}

static RegisterClass *find_class(uint32_t classId) {
    for (int i = 0; i < MAX_CLASSES; i++)
        if (g.classes[i].count && g.classes[i].id == classId) return &g.classes[i];
    return NULL;
}

uint32_t KdiRegisterClassCreate(uint32_t classId, uint32_t *regs, uint32_t count) {
    if (count == 0 || count > MAX_CLASS_REGS || !regs) return 1;
    RegisterClass *c = find_class(classId);
    for (int i = 0; !c && i < MAX_CLASSES; i++)
        if (!g.classes[i].count) c = &g.classes[i];
    if (!c) return 1;
    c->id = classId;
    c->count = count;
    memcpy(c->regs, regs, count * sizeof *regs);
    return 0;
}

uint32_t KdiRegisterClassDelete(uint32_t classId) {
    RegisterClass *c = find_class(classId);
    if (!c) return 1;
    c->count = 0;
    return 0;
}

uint32_t KdiTaskRegisterClassRead(uint32_t classId, KdiRegisterValue *values) {
    RegisterClass *c = find_class(classId);
    if (!c || !values) return 1;
    for (uint32_t i = 0; i < c->count; i++)
        if (KdiTaskRegisterRead(c->regs[i], &values[i]) != 0) return 1;
    return 0;
}

uint32_t KdiTaskRegisterClassWrite(uint32_t classId, KdiRegisterValue *values) {
    RegisterClass *c = find_class(classId);
    if (!c || !values) return 1;
    for (uint32_t i = 0; i < c->count; i++)
        if (KdiTaskRegisterWrite(c->regs[i], values[i]) != 0) return 1;
    return 0;
}

static intptr_t get_list(uint32_t request, void *arg) {
    switch (request) {
    case KDI_LIST_DESCRIBE: {
        KdiKernelInfo *info = arg;
        if (!info || find_block() != 0) return 1;
        memset(info, 0, sizeof *info);
        snprintf(info->szName, sizeof info->szName, "%s", RTK_NAME);
        info->fTaskContexts = 1;
        info->fTaskBreakpoints = 1;
        info->afDisplay[0] = 1;
        info->afDisplay[4] = 1;
        info->afDisplay[12] = 1;
        return 0;
    }
    case KDI_LIST_OBJECTS:
        return list_objects(arg);
    case KDI_LIST_SELECT_TASK:
        return select_task(arg);
    case KDI_LIST_RESET_SELECTION:
        return reset_selection();
    case KDI_LIST_RUNNING_TASK:
        return running_task(arg);
    case KDI_LIST_SELECTED_TASK:
        return g.fSelected ? name_out(arg, g.selName) : 1;
    default:
        return -1;
    }
}

intptr_t KdiGetList(uint32_t request, void *arg) {
    if (g.busy) return -1;
    g.busy = 1;
    intptr_t rc = get_list(request, arg);
    g.busy = 0;
    return rc;
}

uint32_t KdiGetActiveTask(void) {
    uint32_t k[K_WORDS], id;
    if (g.busy) return 0;
    g.busy = 1;
    int ok = load_kernel(k) == KERNEL_OK && k[K_RUNNING] != 0 &&
             read_words(k[K_RUNNING] + T_ID, 1, &id) == 0;
    g.busy = 0;
    return ok ? id : 0;
}

uint32_t KdiTaskNameFTaskId(uint32_t taskId, char *buf, uint32_t size) {
    uint32_t k[K_WORDS];
    char name[NAME_SIZE];
    int found = 0;
    if (!buf || size == 0 || g.busy) return 1;
    g.busy = 1;
    if (load_kernel(k) == KERNEL_OK) {
        TaskWalk t;
        walk_start(&t, k[K_FIRST], max_tasks());
        while (!found && walk_next(&t) == WALK_STOPPED)
            if (t.w[T_ID] == taskId && read_name(t.w[T_NAME], name) == 0) found = 1;
        set_free(&t.seen);
    }
    g.busy = 0;
    if (!found) return 1;
    snprintf(buf, size, "%s", name);
    return 0;
}

void KdiWindowDestroy(void *cellData, uint32_t flag) {
    (void)flag;
    if (cellData && cellData == tt.cell) tt.cell = NULL;
}
