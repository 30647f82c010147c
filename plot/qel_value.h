// Plot-script values: the one record every constant, variable reference,
// array, string and function of a script travels in, its constructors and the
// three conversions the operators and the evaluator rest on (resolving a
// frame-relative value, reading a variable, converting between the numbers).
//
// Frame storage is laid out without padding, so a reference into a frame may
// be misaligned for its type: read and write through it only with the
// qel_load_* and qel_store_* helpers below, never with a plain dereference.
#pragma once

#include <cstdint>
#include <cstring>

struct qel_eval_context;
struct qel_function_data;

// Value kinds; the same numbers are the type codes of declarations.
enum {
    QEL_KIND_STRING = 1,
    QEL_KIND_CARDINAL = 2,       // cardinal constant (rvalue)
    QEL_KIND_FLOATING = 3,       // floating constant (rvalue)
    QEL_KIND_VOID = 4,
    QEL_KIND_CARDINAL_VAR = 5,   // reference to a cardinal variable
    QEL_KIND_FLOATING_VAR = 6,   // reference to a floating variable
    QEL_KIND_CARDINAL_ARY = 7,
    QEL_KIND_FLOATING_ARY = 8,
    QEL_KIND_FUNCTION = 9,
};

// Storage classes: where the referenced data lives.
enum {
    QEL_STORAGE_NONE = 0,
    QEL_STORAGE_STATIC = 1,   // the data references are addresses
    QEL_STORAGE_LOCAL = 2,    // in the current frame at the frame offset
    QEL_STORAGE_INDIRECT = 3, // the frame slot holds what a call passed
};

struct qel_value {
    int32_t kind;
    int32_t cardinal;       // kind 2
    double floating;        // kind 3
    int32_t storage_class;
    int32_t frame_offset;   // storage classes 2 and 3
    int32_t frame_depth;    // call depth of the frame holding the data; 0 static
    int32_t element_count;  // arrays: elements; strings: length with the NUL
    int32_t *cardinal_data; // kind 5 the variable, kind 7 the first element
    double *floating_data;  // kind 6 the variable, kind 8 the first element
    const char *string_data;            // kind 1, never owned
    qel_function_data *function_data;   // kind 9
};

// What a parameter slot of a string or an array holds: the element count,
// the depth of the frame owning the data, and the data's address. Slots sit
// at unpadded offsets: copy them with memcpy (qel_get_slot, qel_put_slot).
struct qel_slot_descriptor {
    int32_t element_count;
    int32_t frame_depth;
    void *data;
};
static_assert(sizeof(qel_slot_descriptor) == 16, "parameter slots are 16 bytes");

inline int32_t qel_load_cardinal(const void *at)
{
    int32_t n;
    memcpy(&n, at, sizeof n);
    return n;
}
inline double qel_load_floating(const void *at)
{
    double d;
    memcpy(&d, at, sizeof d);
    return d;
}
inline void qel_store_cardinal(void *at, int32_t n) { memcpy(at, &n, sizeof n); }
inline void qel_store_floating(void *at, double d) { memcpy(at, &d, sizeof d); }
inline qel_slot_descriptor qel_get_slot(const void *at)
{
    qel_slot_descriptor s;
    memcpy(&s, at, sizeof s);
    return s;
}
inline void qel_put_slot(void *at, const qel_slot_descriptor &s) { memcpy(at, &s, sizeof s); }
inline qel_function_data *qel_get_function_slot(const void *at)
{
    qel_function_data *f;
    memcpy(&f, at, sizeof f);
    return f;
}
inline void qel_put_function_slot(void *at, qel_function_data *f) { memcpy(at, &f, sizeof f); }

// Constructors: each writes only the fields it names and returns 1.
int qel_set_const_string(qel_value *value, const char *text);
int qel_set_const_cardinal(qel_value *value, int32_t number);
int qel_set_const_floating_point(qel_value *value, double number);
int qel_set_cardinal(qel_value *value, int depth, int32_t *variable);
int qel_set_floating_point(qel_value *value, int depth, double *variable);
int qel_set_cardinal_ary(qel_value *value, int depth, int count, int32_t *first);
int qel_set_floating_point_ary(qel_value *value, int depth, int count, double *first);
int qel_set_function(qel_value *value, qel_function_data *function);

// Writes into target the form of source that refers to memory directly,
// resolving frame-relative values against the context's current frame. A
// static reference keeps its depth only with keep_depth set. 1, or 0 after a
// warning (the target is then partly written and not to be used).
int copy_value(const qel_eval_context *context, qel_value *target, const qel_value *source,
               int keep_depth);

// A variable reference becomes the constant it currently holds; every other
// kind is left alone. 1 (0 only for a reference without data).
int qel_lval_to_rval(qel_value *value);

// Converts in place to kind 2 (truncating toward zero; out of range
// saturates, NaN gives 0) or kind 3. 0, with the value unchanged, when the
// value is not a number constant or the kind not a number kind.
int qel_coerce(qel_value *value, int kind);

// The cardinal a double converts to: truncation toward zero, saturated at the
// 32-bit range, 0 for NaN.
int32_t qel_floating_to_cardinal(double d);

// The constant kind a variable kind reads as: 5 gives 2, 6 gives 3, else 0.
int qel_rvalue_kind(int kind);

// Stores source into the variable destination refers to (kind 5 with a
// cardinal constant, kind 6 with a floating constant) and makes result that
// constant; any other pair fails and changes nothing.
int qel_store_to_variable(qel_value *result, const qel_value *destination,
                          const qel_value *source);

// Length of text including its NUL; 0 for no text.
int qel_string_length(const char *text);
