// The named-variable registry: an AVL tree of variables ordered by name,
// their listeners and notification passes, and the text forms of values.
//
// Re-entrancy is allowed everywhere: a listener may set any variable (a
// nested pass runs at once), listen, drop and delete. A pass takes the
// number of listeners once and skips emptied slots; a variable deleted
// while passes run on it is out of the tree at once but destroyed only when
// the outermost pass on it ends.
//
// Owns the tree, the lookup key, the joining buffer and the conversion
// buffers.
#include "gui/framework/vr.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/avl.h"
#include "support/util.h"

namespace {

AVT *vr_globals;
str_t *vKey;        // the name being looked up
vr_variable_t vKeyRecord;

int CompareVariables(const void *key, const void *value) {
    const vr_variable_t *k = (const vr_variable_t *)key;
    const vr_variable_t *v = (const vr_variable_t *)value;
    if (!k || !v || !k->name || !v->name)
        return 0;
    return std::strcmp(str(k->name), str(v->name));
}

// The key record for name; null when the key string cannot be made.
vr_variable_t *Key(const char *name) {
    if (!vKey && !(vKey = str_new(20)))
        return nullptr;
    if (str_set(vKey, name) != 0)
        return nullptr;
    vKeyRecord.name = vKey;
    return &vKeyRecord;
}

vr_variable_t *Find(const char *name) {
    vr_variable_t *key = name ? Key(name) : nullptr;
    return key ? (vr_variable_t *)avl_find(vr_globals, key, CompareVariables) : nullptr;
}

// The indexed values of indexes 1 and up and their vector; the main value
// object may be one of them (a vector made the variable's own again).
void ReleaseIndexed(vr_variable_t *v) {
    if (!v->indexed)
        return;
    for (int i = 1; i < vct_size(v->indexed); i++) {
        str_t *s = (str_t *)vct_get(v->indexed, (unsigned)i);
        if (s != v->value)
            str_delete(s);
    }
    vct_delete(v->indexed);
    v->indexed = nullptr;
}

// Frees what Create made of a record (also a partial one).
void Release(vr_variable_t *v) {
    ReleaseIndexed(v);
    if (v->listeners) {
        for (int i = 0; i < vct_size(v->listeners); i++)
            std::free(vct_get(v->listeners, (unsigned)i));
        vct_delete(v->listeners);
    }
    str_delete(v->name);
    str_delete(v->value);
    std::free(v);
}

vr_variable_t *Create(const char *name) {
    vr_variable_t *v = (vr_variable_t *)std::calloc(1, sizeof *v);
    if (!v)
        return nullptr;
    v->name = str_newset(name);
    v->value = str_new(0);
    v->listeners = vct_new(0);
    if (!v->name || !v->value || !v->listeners) {
        Release(v);
        return nullptr;
    }
    vr_globals = avl_insert(vr_globals, v, CompareVariables);
    return v;
}

// The destruction of a record out of the tree, once no pass runs on it:
// the listeners hear it last registered first.
void Destroy(vr_variable_t *v) {
    for (int i = vct_size(v->listeners) - 1; i >= 0; i--) {
        vr_listener_t *l = (vr_listener_t *)vct_get(v->listeners, (unsigned)i);
        if (l && l->callback)
            l->callback(str(v->name), nullptr, l->data);
    }
    Release(v);
}

void Dispose(vr_variable_t *v) {
    if (v->use > 0)
        v->deleted = true;
    else
        Destroy(v);
}

// Empty slots are left by drops during a pass.
void Compact(vct_t *listeners) {
    for (int i = vct_size(listeners) - 1; i >= 0; i--)
        if (!vct_get(listeners, (unsigned)i))
            vct_remove(listeners, (unsigned)i);
}

void Notify(vr_variable_t *v) {
    v->use++;
    int n = vct_size(v->listeners);
    for (int i = 0; i < n; i++) {
        vr_listener_t *l = (vr_listener_t *)vct_get(v->listeners, (unsigned)i);
        // The variable's own name: a name the setter joined with vr_concat
        // may be overwritten by a listener's own joining.
        if (l && l->callback)
            l->callback(str(v->name), v->value, l->data);
    }
    if (--v->use > 0)
        return;
    if (v->deleted)
        Destroy(v);
    else
        Compact(v->listeners);
}

// The first listener entry with that call-back and data, or -1.
int FindListener(vr_variable_t *v, vr_callback_t callback, void *data) {
    int n = vct_size(v->listeners);
    for (int i = 0; i < n; i++) {
        vr_listener_t *l = (vr_listener_t *)vct_get(v->listeners, (unsigned)i);
        if (l && l->callback == callback && l->data == data)
            return i;
    }
    return -1;
}

void RemoveListener(vr_variable_t *v, int i) {
    std::free(vct_get(v->listeners, (unsigned)i));
    if (v->use > 0)
        vct_set(v->listeners, (unsigned)i, nullptr);
    else
        vct_remove(v->listeners, (unsigned)i);
}

// Replaces the text of s; true when it changed.
bool Replace(str_t *s, const char *value) {
    if (std::strcmp(str(s), value) == 0)
        return false;
    str_set(s, value);
    return true;
}

// The variable of name, made when missing; null for a null name or without
// memory. *made tells a new one.
vr_variable_t *Obtain(const char *name, bool *made) {
    *made = false;
    if (!name)
        return nullptr;
    if (vr_variable_t *v = Find(name))
        return v;
    *made = true;
    return Create(name);
}

} // namespace

long vr_init(long word) { return word; }

str_t *vr_get(const char *name) {
    vr_variable_t *v = Find(name);
    return v ? v->value : nullptr;
}

str_t *vr_geti(const char *name, int index) {
    vr_variable_t *v = Find(name);
    if (!v || index < 0)
        return nullptr;
    if (index == 0)
        return v->value;
    return (str_t *)vct_get(v->indexed, (unsigned)index);
}

const char *vr_set(const char *name, const char *value) {
    bool made;
    vr_variable_t *v = Obtain(name, &made);
    if (!v)
        return nullptr;
    if (made) {
        if (value)
            str_set(v->value, value);
        return str(v->name);
    }
    if (!value)
        str_clear(v->value);
    else if (Replace(v->value, value))
        Notify(v);
    return name;
}

const char *vr_seti(const char *name, int index, const char *value) {
    if (index < 0)
        return nullptr;
    bool made;
    vr_variable_t *v = Obtain(name, &made);
    if (!v)
        return nullptr;
    const char *result = made ? str(v->name) : name;
    bool changed = false;
    if (!value) {
        str_t *slot = index == 0 ? v->value : (str_t *)vct_get(v->indexed, (unsigned)index);
        if (slot)
            str_clear(slot);
        return result;
    }
    if (!v->indexed && !(v->indexed = vct_new(10)))
        return result;
    if (index == 0) {
        vct_set(v->indexed, 0, v->value);
        changed = Replace(v->value, value);
    } else if (str_t *slot = (str_t *)vct_get(v->indexed, (unsigned)index)) {
        changed = Replace(slot, value);
    } else {
        str_t *s = str_newset(value);
        if (s && vct_set(v->indexed, (unsigned)index, s) == 0)
            changed = true;
        else
            str_delete(s);
    }
    // Listeners get the main value, whatever index was set.
    if (changed)
        Notify(v);
    return result;
}

const char *vr_setf(const char *name, const char *value) {
    vr_set(name, nullptr);
    return vr_set(name, value);
}

const char *vr_setif(const char *name, int index, const char *value) {
    vr_seti(name, index, nullptr);
    return vr_seti(name, index, value);
}

vct_t *vr_geti_all(const char *name) {
    vr_variable_t *v = Find(name);
    if (!v || !v->indexed)
        return nullptr;
    vct_set(v->indexed, 0, v->value);
    return v->indexed;
}

const char *vr_seti_all(const char *name, vct_t *values) {
    bool made;
    vr_variable_t *v = Obtain(name, &made);
    if (!v)
        return nullptr;
    const char *result = made ? str(v->name) : name;
    if (values && values == v->indexed) {
        str_t *first = (str_t *)vct_get(values, 0);
        bool element = false;
        for (int i = 0; i < vct_size(values) && !element; i++)
            element = vct_get(values, (unsigned)i) == v->value;
        if (first) {
            if (first != v->value) {
                if (!element)
                    str_delete(v->value);
                v->value = first;
            }
        } else if (element) {
            str_t *fresh = str_new(0);
            if (fresh)
                v->value = fresh;
            else
                str_clear(v->value);
        } else {
            str_clear(v->value);
        }
    } else {
        ReleaseIndexed(v);
        if (values) {
            // The main value takes slot 0's text, and slot 0 then refers
            // to the main value: the vector is the variable's now.
            str_t *first = (str_t *)vct_get(values, 0);
            if (first && first != v->value) {
                str_setstring(v->value, first);
                str_delete(first);
            } else if (!first) {
                str_clear(v->value);
            }
            vct_set(values, 0, v->value);
            v->indexed = values;
        } else {
            str_clear(v->value);
        }
    }
    std::string text = str(v->value);
    vr_setf(str(v->name), text.c_str());
    return result;
}

void vr_listen(const char *name, vr_callback_t callback, void *data) {
    bool made;
    vr_variable_t *v = Obtain(name, &made);
    if (!v)
        return;
    int old = FindListener(v, callback, data);
    if (old >= 0)
        RemoveListener(v, old);
    vr_listener_t *l = (vr_listener_t *)std::malloc(sizeof *l);
    if (!l)
        return;
    *l = vr_listener_t{callback, data};
    if (vct_append(v->listeners, l) != 0)
        std::free(l);
}

void vr_drop(const char *name, vr_callback_t callback, void *data) {
    vr_variable_t *v = Find(name);
    if (!v)
        return;
    int i = FindListener(v, callback, data);
    if (i >= 0)
        RemoveListener(v, i);
}

void vr_delete(const char *prefix) {
    std::string p = prefix ? prefix : "";
    for (;;) {
        vr_variable_t *v;
        if (p.empty()) {
            v = (vr_variable_t *)avl_least(vr_globals);
        } else {
            vr_variable_t *key = Key(p.c_str());
            v = key ? (vr_variable_t *)avl_find_least_greater_or_equal(vr_globals, key, CompareVariables)
                    : nullptr;
        }
        if (!v || std::strncmp(str(v->name), p.c_str(), p.size()) != 0)
            return;
        vr_globals = avl_delete(vr_globals, v, CompareVariables, nullptr);
        Dispose(v);
    }
}

void vr_delete_name(const char *name) {
    vr_variable_t *v = Find(name);
    if (!v)
        return;
    vr_globals = avl_delete(vr_globals, v, CompareVariables, nullptr);
    Dispose(v);
}

const char *vr_concat(const char *prefix, const char *name) {
    static str_t *joined;
    if (name && name[0] == '~')
        name++;
    if (!prefix || !prefix[0])
        return name;
    // Either text may be the buffer's own (a joined name joined again).
    std::string text = prefix;
    if (name && name[0]) {
        if (text.back() != '.')
            text += '.';
        text += name;
    }
    if (!joined && !(joined = str_new(64)))
        return nullptr;
    if (str_set(joined, text.c_str()) != 0)
        return nullptr;
    return str(joined);
}

int vr_is_boolean_asciiz_true_string(const char *text) {
    return text && (stricmp(text, "true") == 0 || stricmp(text, "#t") == 0);
}

int vr_is_boolean_asciiz_false_string(const char *text) {
    return text && (stricmp(text, "false") == 0 || stricmp(text, "#f") == 0);
}

int vr_is_boolean_asciiz_string(const char *text) {
    return vr_is_boolean_asciiz_true_string(text) || vr_is_boolean_asciiz_false_string(text);
}

int vr_to_bool(str_t *value) { return value ? vr_is_boolean_asciiz_true_string(str(value)) : 0; }

long vr_to_long(str_t *value) { return value ? std::strtol(str(value), nullptr, 10) : 0; }

double vr_to_double(str_t *value) { return value ? std::strtod(str(value), nullptr) : 0.0; }

namespace {

// atoi without its overflow: clamped to the toolkit's 16-bit coordinates.
short Coordinate(const char *p) {
    long n = std::strtol(p, nullptr, 10);
    return (short)(n < SHRT_MIN ? SHRT_MIN : n > SHRT_MAX ? SHRT_MAX : n);
}

// Reads up to n numbers of "(a,b,...)" into out; a text that does not begin
// with '(' after white space reads as zeros.
void ReadNumbers(str_t *value, short *out, int n) {
    for (int i = 0; i < n; i++)
        out[i] = 0;
    const char *p = value ? str(value) : nullptr;
    if (!p)
        return;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        p++;
    if (*p != '(')
        return;
    p++;
    out[0] = Coordinate(p);
    for (int i = 1; i < n; i++) {
        while (*p && *p != ',' && *p != ')')
            p++;
        if (*p == ',')
            p++;
        out[i] = Coordinate(p);
    }
}

template <size_t N> const char *Write(char (&buffer)[N], str_t *s, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

template <size_t N> const char *Write(char (&buffer)[N], str_t *s, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buffer, N, format, ap);
    va_end(ap);
    if (!s)
        return buffer;
    str_set(s, buffer);
    return str(s);
}

} // namespace

RCT vr_to_rect(str_t *value) {
    short n[4];
    ReadNumbers(value, n, 4);
    RCT r;
    r.left = n[0];
    r.top = n[1];
    r.right = n[2];
    r.bottom = n[3];
    return r;
}

PNT vr_to_point(str_t *value) {
    short n[2];
    ReadNumbers(value, n, 2);
    PNT p;
    p.h = n[0];
    p.v = n[1];
    return p;
}

const char *vr_from_bool(int flag, str_t *s) {
    const char *text = flag ? "#t" : "#f";
    if (!s)
        return text;
    str_set(s, text);
    return str(s);
}

const char *vr_from_long(long value, str_t *s) {
    static char buffer[24];
    return Write(buffer, s, "%ld", value);
}

const char *vr_from_double(double value, str_t *s) {
    static char buffer[32];
    return Write(buffer, s, "%.10e", value);
}

const char *vr_from_rect(RCT rect, str_t *s) {
    static char buffer[48];
    return Write(buffer, s, "(%d,%d,%d,%d)", rect.left, rect.top, rect.right, rect.bottom);
}

const char *vr_from_point(PNT point, str_t *s) {
    static char buffer[24];
    return Write(buffer, s, "(%d,%d)", point.h, point.v);
}
