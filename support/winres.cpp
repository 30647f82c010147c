// Per-window settings (see winres.h). Keys are composed on the heap, so no
// key length is bounded.
#include "support/winres.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "support/res.h"

// Texts handed out by the base functions come from malloc because
// win_res_get_default_resource_base and win_res_validate_resource release the base they are given
// with free. The size + 1 carries the terminating null along.
static char *copy_text(const std::string &s)
{
    char *p = static_cast<char *>(malloc(s.size() + 1));
    if (p)
        memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// "memory_window.2.font" gives "memory_window"; a base without a dot is its own class.
static std::string class_of(const char *base)
{
    const char *dot = strchr(base, '.');
    return dot ? std::string(base, static_cast<size_t>(dot - base)) : std::string(base);
}

static std::string join(const char *base, const char *name)
{
    std::string key = base ? base : "";
    key += name ? name : "";
    return key;
}

// The trailing dot lets a setting name be appended directly: "a" and "b" give "a.b.", and "a"
// alone gives "a.".
char *win_res_get_resource_base(const char *name, const char *name2)
{
    std::string base;
    if (name)
        base = base + name + ".";
    if (name2)
        base = base + name2 + ".";
    return copy_text(base);
}

char *win_res_get_default_resource_base(char *base)
{
    if (!base)
        return nullptr;
    // The class is read out of base, so the new key has to be complete before base is freed.
    std::string def = class_of(base) + ".Default.";
    free(base);
    return copy_text(def);
}

char *win_res_validate_resource(char *base, const char *name)
{
    if (!base)
        return nullptr;
    std::string key = join(base, name);
    // The test is for presence, not for a value, so a stored 0 or empty text still wins over the
    // default. With "w.1." and "font", a missing "w.1.font" turns into "w.Default.font", which is
    // returned without checking that it exists.
    if (!ResHasValue(key.c_str()))
        key = class_of(base) + ".Default." + (name ? name : "");
    free(base);
    return copy_text(key);
}

// The key a read uses, or "" (with ok false) when there is none.
static std::string read_key(const char *base, const char *name, bool &ok)
{
    ok = false;
    if (!base)
        return "";
    // win_res_validate_resource frees its argument, so it gets a duplicate and the caller's base
    // stays intact.
    char *b = strdup(base);
    char *key = b ? win_res_validate_resource(b, name) : nullptr;
    if (!key)
        return "";
    std::string k = key;
    free(key);
    ok = true;
    return k;
}

// Unlike the getters below, this looks only at the exact key: a setting present just as the class
// default gives 0.
int win_res_has_value(const char *base, const char *name)
{
    return base && ResHasValue(join(base, name).c_str());
}

int win_res_get_int_resource(const char *base, const char *name)
{
    bool ok;
    std::string key = read_key(base, name, ok);
    return ok ? GetIntRes(key.c_str()) : 0;
}

int win_res_get_bool_resource(const char *base, const char *name)
{
    bool ok;
    std::string key = read_key(base, name, ok);
    return ok ? GetBoolRes(key.c_str()) : 0;
}

str_t *win_res_get_string_resource(const char *base, const char *name)
{
    bool ok;
    std::string key = read_key(base, name, ok);
    return str_newset(ok ? GetRes(key.c_str()) : "");
}

void win_res_set_int_resource(const char *base, const char *name, int value)
{
    SetIntRes(join(base, name).c_str(), value);
}

void win_res_set_bool_resource(const char *base, const char *name, int flag)
{
    SetBoolRes(join(base, name).c_str(), flag);
}

void win_res_set_string_resource(const char *base, const char *name, str_t *value)
{
    const char *text = str(value);
    SetRes(join(base, name).c_str(), text ? text : "");
}

void win_res_delete(const char *base, const char *name) { DeleteRes(join(base, name).c_str()); }

static std::string count_key(const char *cls) { return std::string(cls) + ".n_windows"; }
// No dot before the index, so class "w" and index 3 give "w3"; note_instance parses the same form.
static std::string name_key(const char *cls, int index) { return cls + std::to_string(index); }

int win_res_get_window_count(const char *cls) { return cls ? GetIntRes(count_key(cls).c_str()) : 0; }

void win_res_set_window_count(const char *cls, int count)
{
    if (cls)
        SetIntRes(count_key(cls).c_str(), count);
}

namespace {

struct InstanceScan {
    std::string cls;
    int limit;
    std::vector<int> found;
};

// Returns 1 for skipped and recorded entries alike. The same index can be recorded several times,
// once per setting of that instance; the caller removes the repeats.
int note_instance(const ResEntry *e, void *context)
{
    InstanceScan &scan = *static_cast<InstanceScan *>(context);
    const char *p = e->name;
    if (strncmp(p, scan.cls.c_str(), scan.cls.size()) != 0)
        return 1;
    p += scan.cls.size();
    // Wider than int because ten digits can reach 9999999999. An eleventh digit is left unread and
    // then fails the check for an end or a dot.
    long long index = 0;
    const char *digits = p;
    // Ten digits would pass every limit an int can give.
    while (*p >= '0' && *p <= '9' && p - digits < 10)
        index = index * 10 + (*p++ - '0');
    // "memory_window03" is no instance's name: numbers are written plain.
    if (p == digits || (digits[0] == '0' && p - digits > 1) || (*p != '\0' && *p != '.') ||
        index >= scan.limit)
        return 1;
    scan.found.push_back(static_cast<int>(index));
    return 1;
}

}  // namespace

std::vector<int> win_res_stored_instances(const char *cls, int limit)
{
    InstanceScan scan{cls ? cls : "", limit, {}};
    if (!cls || !*cls || limit <= 0)
        return {};
    ResWalk(note_instance, &scan);
    // std::unique drops only adjacent repeats, so the sort must come first: "w2.x", "w0" and
    // "w2.y" give 2, 0, 2, then 0, 2, 2, then 0, 2.
    std::sort(scan.found.begin(), scan.found.end());
    scan.found.erase(std::unique(scan.found.begin(), scan.found.end()), scan.found.end());
    return scan.found;
}

const char *win_res_get_window_name(const char *cls, int index)
{
    if (!cls || index < 0)
        return nullptr;
    return GetRes(name_key(cls, index).c_str());
}

void win_res_set_window_name(const char *cls, int index, const char *name)
{
    if (cls && name && index >= 0)
        SetRes(name_key(cls, index).c_str(), name);
}

// Unnamed instances leave no gap, so a position in the vector need not be the instance index: with
// names 0 and 2 set out of three, they land at 0 and 1.
vcts_t *win_res_get_window_vct(const char *cls)
{
    int count = win_res_get_window_count(cls);
    if (count <= 0)
        return nullptr;
    vcts_t *v = vct_new(0);
    if (!v)
        return nullptr;
    for (int i = 0; i < count; i++) {
        const char *name = win_res_get_window_name(cls, i);
        if (name && *name)
            vcts_append(v, name, 0);
    }
    return v;
}

vcts_t *vcts_split(const char *text, const char *delims)
{
    if (!text || !delims)
        return nullptr;
    vcts_t *v = vct_new(0);
    if (!v)
        return nullptr;
    const char *p = text;
    for (;;) {
        // Skipping delimiters before the end test covers leading, repeated and trailing ones:
        // ",a,,b," split at "," gives "a" and "b". The token found next is therefore at least one
        // character long, and the loop always advances.
        p += strspn(p, delims);
        if (!*p)
            break;
        size_t n = strcspn(p, delims);
        std::string tok(p, n);
        vcts_append(v, tok.c_str(), 0);
        p += n;
    }
    return v;
}

str_t *vcts_join(vcts_t *v, int separator)
{
    if (!v)
        return nullptr;
    str_t *s = str_new(0);
    if (!s)
        return nullptr;
    const char *first = vcts_get(v, 0);
    if (!first)
        return s;
    str_addstr(s, first);
    int n = vct_size(v);
    for (int i = 1; i < n; i++) {
        const char *e = vcts_get(v, static_cast<unsigned>(i));
        // An absent element is skipped together with its separator, so "a", null, "b" joined with
        // ',' reads "a,b".
        if (!e)
            continue;
        str_add(s, separator);
        str_addstr(s, e);
    }
    return s;
}
