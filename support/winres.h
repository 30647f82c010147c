// Per-window settings: keys built from a window class, an instance and a
// setting name, with every read falling back to the class's default, and
// the list of saved instances of a class. All keys are plain settings:
//     class ".n_windows"            number of saved instances
//     class <i>                     name of the i-th instance (no separator)
//     class "." inst "." name       setting of one instance
//     class ".Default." name        default for every instance
// A resource base is what precedes the setting name in a key; its class is
// the text before its first '.'. Also two small string-vector operations of
// the dialogs.
#pragma once

#include <vector>

#include "support/str.h"
#include "support/vct.h"

// New text: name "." when name is given, then name2 "." when name2 is given
// ("" when neither). Null when memory is short.
char *win_res_get_resource_base(const char *name, const char *name2);
// Takes over base (a heap text); new text: its class followed by
// ".Default.". Null for a missing base.
char *win_res_get_default_resource_base(char *base);
// Takes over base; new text: base followed by name when that setting exists
// (even empty), else the default key of base's class.
char *win_res_validate_resource(char *base, const char *name);

// Reads fall back to the class default; they need a base (0 or an empty
// string without one).
int win_res_has_value(const char *base, const char *name);
int win_res_get_int_resource(const char *base, const char *name);
int win_res_get_bool_resource(const char *base, const char *name);
// New str_t that the caller deletes.
str_t *win_res_get_string_resource(const char *base, const char *name);

// Writes never fall back: they address base followed by name (name alone
// for a missing base).
void win_res_set_int_resource(const char *base, const char *name, int value);
void win_res_set_bool_resource(const char *base, const char *name, int flag);
void win_res_set_string_resource(const char *base, const char *name, str_t *value);
void win_res_delete(const char *base, const char *name);

int win_res_get_window_count(const char *cls);
void win_res_set_window_count(const char *cls, int count);
// The instances below limit that the store holds settings of, in ascending
// order: each index i for which a setting is named cls, i's digits, and then
// nothing or a '.' and more ("memory_window3", "window_register0.data"). A
// saved count read from a damaged file is bounded by them.
std::vector<int> win_res_stored_instances(const char *cls, int limit);
// The stored name (not to be freed; "" when not set); null for a missing
// class or a negative index.
const char *win_res_get_window_name(const char *cls, int index);
void win_res_set_window_name(const char *cls, int index, const char *name);
// New vector of copies of the non-empty instance names 0 .. count-1; null
// when the count is 0 or less.
vcts_t *win_res_get_window_vct(const char *cls);

// New vector of the tokens of text split at any of delims (empty tokens
// skipped); null when either is missing.
vcts_t *vcts_split(const char *text, const char *delims);
// New str_t: element 0, then separator and element for each further element
// that is present; empty when element 0 is absent. Null for a missing vector.
str_t *vcts_join(vcts_t *v, int separator);
