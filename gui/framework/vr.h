// The named-variable registry: one process-wide table of text variables,
// each with listeners called in order when its value changes. All traffic
// between the framework and the application goes through it ("gui.event",
// "gui.request", "gui.menu", the variables below "gui.window.<title>").
// Numbers, truth values, rectangles and points travel as texts in fixed
// forms; the vr_to_* and vr_from_* conversions read and write them.
//
// Values handed out are the variable's own string objects, valid until the
// variable changes or is destroyed. A null name makes every operation a
// no-op with a null result; a null value clears.
#pragma once

#include "platform/xvt/xvt.h"
#include "support/str.h"
#include "support/vct.h"

// A listener: called with the variable's own name, its main value (null
// when the variable is being destroyed) and the data given at registration.
typedef void (*vr_callback_t)(const char *name, str_t *value, void *data);

struct vr_listener_t {
    vr_callback_t callback;
    void *data;
};

struct vr_variable_t {
    str_t *name;      // as first given; the tree's order (strcmp)
    str_t *value;     // always present; empty means cleared
    vct_t *listeners; // vr_listener_t *, in registration order; a slot
                      // emptied during a pass stays empty until it ends
    vct_t *indexed;   // str_t * of indexes 1 and up (slot 0: the main
                      // value object, once referred to), or null
    int use;          // notification passes running on it
    bool deleted;     // taken out of the tree while a pass ran
};

// Returns word; the registry needs no set-up.
long vr_init(long word);

str_t *vr_get(const char *name);
// Index 0 is the main value; null where nothing was set.
str_t *vr_geti(const char *name, int index);
// Sets the main value; listeners run when the text changes. Returns the
// caller's name for an existing variable, the variable's own name for a new
// one, null for a null name or when it cannot be made.
const char *vr_set(const char *name, const char *value);
const char *vr_seti(const char *name, int index, const char *value);
// Forced sets: cleared silently, then set, so the listeners run for every
// non-empty value, the current one included.
const char *vr_setf(const char *name, const char *value);
const char *vr_setif(const char *name, int index, const char *value);
// The variable's vector of indexed values (slot 0 made to refer to the main
// value), still owned by it; null without one.
vct_t *vr_geti_all(const char *name);
// Replaces every indexed value by the vector (taken over), then force-sets
// the main value from its slot 0.
const char *vr_seti_all(const char *name, vct_t *values);

// Adds the listener at the end (an identical one is removed first),
// creating the variable when it does not exist.
void vr_listen(const char *name, vr_callback_t callback, void *data);
void vr_drop(const char *name, vr_callback_t callback, void *data);
// Destroys every variable whose name begins with the prefix (all of them
// for null or ""); their listeners hear it with a null value.
void vr_delete(const char *prefix);
// Destroys the one variable of exactly that name, if any.
void vr_delete_name(const char *name);

// Prefix and name joined with one '.', a leading '~' of the name dropped;
// the name itself when the prefix is null or empty. The text is the
// registry's and the next call overwrites it.
const char *vr_concat(const char *prefix, const char *name);

// The four truth forms: "true", "#t", "false", "#f", in any case.
int vr_is_boolean_asciiz_string(const char *text);
int vr_is_boolean_asciiz_true_string(const char *text);
int vr_is_boolean_asciiz_false_string(const char *text);

// Readers: the zero value for a null object or a malformed text.
int vr_to_bool(str_t *value);
long vr_to_long(str_t *value);
double vr_to_double(str_t *value);
// "(left,top,right,bottom)" and "(h,v)"; missing numbers read as 0.
RCT vr_to_rect(str_t *value);
PNT vr_to_point(str_t *value);

// Writers: the text is stored in s and returned when s is given, else it
// is written into a buffer of the conversion kind that its next call
// overwrites ("#t"/"#f" are constant texts).
const char *vr_from_bool(int flag, str_t *s);
const char *vr_from_long(long value, str_t *s);
const char *vr_from_double(double value, str_t *s);
const char *vr_from_rect(RCT rect, str_t *s);
const char *vr_from_point(PNT point, str_t *s);
