// The settings store (see res.h): an AVL tree of ResEntry in strcmp order
// of the names, a one-entry cache of the entry found or stored last, the
// changed mark, and the key forms of overrides and per-target values.
//
// Composed keys ("#" name, "#cfg_" name, the persistent key ...) are built
// on the heap to their full length, so two long names never meet in one key.
#include "support/res.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/avl.h"
#include "support/error.h"

const char *const res_target_config_names[RES_N_TARGET_CONFIG_NAMES] = {
    "em_comm_dlinktype",     "em_comm_serial_hshake",   "em_comm_ioport",
    "em_comm_membase",       "em_comm_baud",            "em_comm_timeout",
    "em_comm_tcphost",       "em_comm_tcpport",         "em_comm_check",
    "em_comm_excl_access",   "em_comm_downl_dll",       "em_comm_parallelport",
    "em_comm_can_targ_id",   "em_comm_can_long_addr",   "em_comm_can_host_if",
    "em_comm_can_host_port", "cpu_type",                "gdi_features_config_item",
    "gdi_execution_environment"};

static const char *const override_list[] = {
    "load_application_bias",          "load_application_download",
    "load_application_signal",        "load_application_target_reset",
    "load_application_program_reset", "load_application_goto_main",
    "load_application_break_on_exit", "load_application_autostart",
    "load_application_statistics",    "fss_root_dir",
    "ios_root_dir"};
enum { N_OVERRIDES = sizeof override_list / sizeof override_list[0] };

static const char *override_set[N_OVERRIDES]; // sorted by strcmp
static bool override_set_built = false;

static char empty_text[] = "";
static ResEntry empty_entry = {empty_text, empty_text};

static AVT *res_tree = nullptr;
static ResEntry *res_cache = &empty_entry;
static int res_changed = 0;

static int compare_entries(const void *key, const void *value)
{
    int c = strcmp(static_cast<const ResEntry *>(key)->name,
                   static_cast<const ResEntry *>(value)->name);
    return c < 0 ? -1 : c > 0;
}

static void destroy_entry(void *value)
{
    ResEntry *e = static_cast<ResEntry *>(value);
    if (e == res_cache)
        res_cache = &empty_entry;
    free(e->name);
    free(e->value);
    free(e);
}

void InitRes(void)
{
    std::copy(override_list, override_list + N_OVERRIDES, override_set);
    std::sort(override_set, override_set + N_OVERRIDES,
              [](const char *a, const char *b) { return strcmp(a, b) < 0; });
    override_set_built = true;
}

static bool is_override_name(const char *name)
{
    if (!override_set_built)
        InitRes();
    return std::binary_search(override_set, override_set + N_OVERRIDES, name,
                              [](const char *a, const char *b) { return strcmp(a, b) < 0; });
}

// The entry of exactly that key, through the cache; the cache takes a hit.
static ResEntry *find_exact(const char *key)
{
    if (res_cache != &empty_entry && !strcmp(key, res_cache->name))
        return res_cache;
    ResEntry probe = {const_cast<char *>(key), nullptr};
    ResEntry *e = static_cast<ResEntry *>(avl_find(res_tree, &probe, compare_entries));
    if (e)
        res_cache = e;
    return e;
}

// The entry a read of name sees: its override when one exists.
static ResEntry *find_setting(const char *name)
{
    if (!name)
        return nullptr;
    if (is_override_name(name)) {
        std::string hidden = std::string("#") + name;
        if (ResEntry *e = find_exact(hidden.c_str()))
            return e;
    }
    return find_exact(name);
}

static void delete_exact(const char *key)
{
    ResEntry probe = {const_cast<char *>(key), nullptr};
    res_tree = avl_delete(res_tree, &probe, compare_entries, destroy_entry);
}

static char *copy_text(const char *text)
{
    size_t n = strlen(text) + 1;
    char *p = static_cast<char *>(malloc(n));
    if (p)
        memcpy(p, text, n);
    return p;
}

const char *GetRes(const char *name)
{
    ResEntry *e = find_setting(name);
    return e ? e->value : empty_text;
}

int GetIntRes(const char *name)
{
    int v = 0;
    return sscanf(GetRes(name), "%d", &v) == 1 ? v : 0;
}

long GetLongRes(const char *name)
{
    long v = 0;
    return sscanf(GetRes(name), "%ld", &v) == 1 ? v : 0;
}

static int is_true(const char *value) { return !strcmp(value, "TRUE") || !strcmp(value, "true"); }

int GetBoolRes(const char *name) { return is_true(GetRes(name)); }
int ResHasValue(const char *name) { return find_setting(name) != nullptr; }
int ResChanges(void) { return res_changed; }
void ResClearChanges(void) { res_changed = 0; }
const char *GetCpuName(void) { return GetRes("cpu_type"); }

const char *GetKsmFilename(void)
{
    if (ResEntry *e = find_exact("#radm"))
        return e->value;
    return GetRes("#cfg_radm");
}

static bool is_blank(char c) { return c == ' ' || c == '\t'; }

void SetRes(const char *name, const char *value)
{
    if (!name || !*name || !value)
        return;
    if (strchr(name, ':'))
        UError("Can't define Resource: Name contains a colon");
    // Names that "qpk.ini" could not give back as they are.
    if (strchr(name, '\n'))
        UError("Can't define Resource: Name contains a line end");
    size_t nlen = strlen(name);
    if (is_blank(name[0]) || is_blank(name[nlen - 1]))
        UError("Can't define Resource: Name begins or ends with a blank");
    if (name[0] == '!')
        UError("Can't define Resource: Name begins with '!'");
    if (strchr(value, '\n'))
        UError("Can't define Resource: Value contains a line end");
    if (is_override_name(name)) {
        std::string hidden = std::string("#") + name;
        if (find_exact(hidden.c_str()))
            delete_exact(hidden.c_str());
        else
            delete_exact(name);
    }
    ResEntry *e = find_exact(name);
    if (e) {
        if (!strcmp(e->value, value))
            return;
        char *v = copy_text(value);
        if (!v)
            UError("Can't define Res: out of space");
        free(e->value);
        e->value = v;
    } else {
        e = static_cast<ResEntry *>(malloc(sizeof *e));
        char *n = copy_text(name);
        char *v = copy_text(value);
        if (!e || !n || !v) {
            free(e);
            free(n);
            free(v);
            UError("Can't define Res: out of space");
        }
        e->name = n;
        e->value = v;
        res_tree = avl_insert(res_tree, e, compare_entries);
    }
    res_changed = 1;
    res_cache = e;
}

void SetIntRes(const char *name, int value)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%d", value);
    SetRes(name, buf);
}

void SetLongRes(const char *name, long value)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%ld", value);
    SetRes(name, buf);
}

static const char *bool_text(int flag) { return flag ? "TRUE" : "FALSE"; }

void SetBoolRes(const char *name, int flag) { SetRes(name, bool_text(flag)); }
void SetCpuName(const char *value) { SetRes("cpu_type", value); }

void DeleteRes(const char *name)
{
    if (name)
        delete_exact(name);
}

void DeleteAllRes(void)
{
    res_tree = avl_destroy_tree(res_tree, destroy_entry);
    res_cache = &empty_entry;
}

// Per-target keys.
static std::string volatile_key(const char *name) { return std::string("#cfg_") + name; }

static std::string persistent_key(const char *name)
{
    std::string key = GetRes("qpkstartup_target_cfg");
    key += "&cfg_";
    key += name;
    std::replace(key.begin(), key.end(), ':', 'X');
    return key;
}

static ResEntry *find_target_config(const char *name)
{
    if (!name)
        return nullptr;
    ResEntry *e = find_exact((std::string("#rocfg_") + name).c_str());
    if (!e)
        e = find_exact(persistent_key(name).c_str());
    if (!e)
        e = find_exact(volatile_key(name).c_str());
    return e;
}

const char *GetTargetConfigRes(const char *name)
{
    ResEntry *e = find_target_config(name);
    return e ? e->value : empty_text;
}

int GetTargetConfigIntRes(const char *name)
{
    int v = 0;
    return sscanf(GetTargetConfigRes(name), "%d", &v) == 1 ? v : 0;
}

int GetTargetConfigBoolRes(const char *name) { return is_true(GetTargetConfigRes(name)); }

void SetVolatileTargetConfigRes(const char *name, const char *value)
{
    if (!name)
        return;
    DeletePersistentTargetConfigRes(name);
    SetRes(volatile_key(name).c_str(), value);
}

void SetBoolVolatileTargetConfigRes(const char *name, int flag)
{
    SetVolatileTargetConfigRes(name, bool_text(flag));
}

void SetPersistentTargetConfigRes(const char *name, const char *value)
{
    if (name)
        SetRes(persistent_key(name).c_str(), value);
}

void SetPersistentTargetConfigIntRes(const char *name, int value)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%d", value);
    SetPersistentTargetConfigRes(name, buf);
}

void SetPersistentTargetConfigBoolRes(const char *name, int flag)
{
    SetPersistentTargetConfigRes(name, bool_text(flag));
}

int PersistentTargetConfigResHasValue(const char *name)
{
    return name && find_exact(persistent_key(name).c_str()) != nullptr;
}

void DeletePersistentTargetConfigRes(const char *name)
{
    if (name)
        delete_exact(persistent_key(name).c_str());
}

void DeleteVolatileTargetConfigRes(const char *name)
{
    if (name)
        delete_exact(volatile_key(name).c_str());
}

static int is_volatile_entry(void *value)
{
    return !strncmp(static_cast<ResEntry *>(value)->name, "#cfg_", 5);
}

void DeleteAllVolatileTargetConfigRes(void)
{
    res_tree = avl_delete_all_matching(res_tree, is_volatile_entry, compare_entries, destroy_entry);
}

namespace {
struct WalkContext {
    int (*visit)(const ResEntry *, void *);
    void *context;
};
} // namespace

static int walk_one(void *value, void *context)
{
    WalkContext *w = static_cast<WalkContext *>(context);
    return w->visit(static_cast<const ResEntry *>(value), w->context);
}

int ResWalk(int (*visit)(const ResEntry *entry, void *context), void *context)
{
    WalkContext w = {visit, context};
    return avl_conditional_contexed_sequential_walk(res_tree, walk_one, &w);
}

int ResCount(void) { return static_cast<int>(avl_count_nodes(res_tree)); }
