// Plot-script values: constructors and conversions.
#include "plot/qel_value.h"

#include <climits>
#include <cmath>

#include "plot/qel_frame.h"
#include "plot/qel_warn.h"

// Keeps the pointer and copies no characters, so the text must outlive the value and everything
// copied from it. The count includes the NUL: "ab" gives 3, a null text 0.
int qel_set_const_string(qel_value *value, const char *text)
{
    value->kind = QEL_KIND_STRING;
    value->storage_class = QEL_STORAGE_STATIC;
    value->frame_depth = 0;
    value->element_count = qel_string_length(text);
    value->string_data = text;
    return 1;
}

int qel_set_const_cardinal(qel_value *value, int32_t number)
{
    value->kind = QEL_KIND_CARDINAL;
    value->cardinal = number;
    value->storage_class = QEL_STORAGE_NONE;
    value->frame_depth = 0;
    return 1;
}

int qel_set_const_floating_point(qel_value *value, double number)
{
    value->kind = QEL_KIND_FLOATING;
    value->floating = number;
    value->storage_class = QEL_STORAGE_NONE;
    value->frame_depth = 0;
    return 1;
}

// The storage class is static even when the variable lies in a frame, because the reference is a
// plain address. The depth is what ties it to that frame, with 0 for static data.
int qel_set_cardinal(qel_value *value, int depth, int32_t *variable)
{
    value->kind = QEL_KIND_CARDINAL_VAR;
    value->storage_class = QEL_STORAGE_STATIC;
    value->frame_depth = depth;
    value->cardinal_data = variable;
    return 1;
}

int qel_set_floating_point(qel_value *value, int depth, double *variable)
{
    value->kind = QEL_KIND_FLOATING_VAR;
    value->storage_class = QEL_STORAGE_STATIC;
    value->frame_depth = depth;
    value->floating_data = variable;
    return 1;
}

// The count is stored beside the address of the first element and is taken as given, so the caller
// must pass the real number of elements.
int qel_set_cardinal_ary(qel_value *value, int depth, int count, int32_t *first)
{
    value->kind = QEL_KIND_CARDINAL_ARY;
    value->storage_class = QEL_STORAGE_STATIC;
    value->frame_depth = depth;
    value->element_count = count;
    value->cardinal_data = first;
    return 1;
}

int qel_set_floating_point_ary(qel_value *value, int depth, int count, double *first)
{
    value->kind = QEL_KIND_FLOATING_ARY;
    value->storage_class = QEL_STORAGE_STATIC;
    value->frame_depth = depth;
    value->element_count = count;
    value->floating_data = first;
    return 1;
}

int qel_set_function(qel_value *value, qel_function_data *function)
{
    value->kind = QEL_KIND_FUNCTION;
    value->storage_class = QEL_STORAGE_STATIC;
    value->frame_depth = 0;
    value->function_data = function;
    return 1;
}

namespace {

// The address of a frame-relative value's slot, or null (with a warning)
// when there is no frame to resolve it in.
unsigned char *slot_of(const qel_eval_context *context, const qel_value &source)
{
    if (!context || !context->current_frame || !context->current_frame->base) {
        warn("Internal: no frame for a local value");
        return nullptr;
    }
    // The offset counts bytes from the frame's base, so the result may be misaligned for the type
    // read from it.
    return context->current_frame->base + source.frame_offset;
}

} // namespace

// Chooses first by kind, then by storage class. Static sources pass their address on, local ones
// become an address inside the current frame, and indirect ones take what the slot at that offset
// holds, except for number variables, whose slot is itself the variable.
int copy_value(const qel_eval_context *context, qel_value *target, const qel_value *source,
               int keep_depth)
{
    const qel_value s = *source; // target and source may be one record
    target->kind = s.kind;
    // Set for all kinds up front, since a resolved value refers to memory by address; the number
    // constants put it back to none below.
    target->storage_class = QEL_STORAGE_STATIC;
    switch (s.kind) {
    case QEL_KIND_STRING:
        target->frame_depth = 0;
        switch (s.storage_class) {
        case QEL_STORAGE_NONE:
            warn("Unknown storage type");
            return 0;
        case QEL_STORAGE_STATIC:
            target->string_data = s.string_data;
            target->element_count = s.element_count;
            return 1;
        case QEL_STORAGE_LOCAL:
            warn("Internal: no local strings allowed");
            return 0;
        case QEL_STORAGE_INDIRECT: {
            unsigned char *slot = slot_of(context, s);
            if (!slot)
                return 0;
            // A string parameter's slot holds a descriptor with the count and address of the
            // caller's text. Its depth is ignored here, as strings carry depth 0.
            qel_slot_descriptor d = qel_get_slot(slot);
            target->element_count = d.element_count;
            target->string_data = static_cast<const char *>(d.data);
            return 1;
        }
        default:
            return 1;
        }
    case QEL_KIND_CARDINAL:
    case QEL_KIND_FLOATING:
        // Both number fields are copied so that one branch serves both kinds; the kind tells the
        // reader which of them counts.
        target->cardinal = s.cardinal;
        target->floating = s.floating;
        target->storage_class = QEL_STORAGE_NONE;
        target->frame_depth = 0;
        return 1;
    case QEL_KIND_CARDINAL_VAR:
    case QEL_KIND_FLOATING_VAR:
        switch (s.storage_class) {
        case QEL_STORAGE_NONE:
            warn("Unknown storage type");
            return 0;
        case QEL_STORAGE_STATIC:
            // Without keep_depth a static reference comes out with depth 0 and no longer shows
            // which frame its data belongs to.
            target->frame_depth = keep_depth ? s.frame_depth : 0;
            target->cardinal_data = s.cardinal_data;
            target->floating_data = s.floating_data;
            return 1;
        case QEL_STORAGE_LOCAL:
        case QEL_STORAGE_INDIRECT: {
            // A parameter's slot holds the number itself, so both classes
            // refer into the frame.
            unsigned char *slot = slot_of(context, s);
            if (!slot)
                return 0;
            // The context can be read here without a test of its own, since slot_of returns null
            // when there is none.
            target->frame_depth = context->depth;
            if (s.kind == QEL_KIND_CARDINAL_VAR)
                target->cardinal_data = reinterpret_cast<int32_t *>(slot);
            else
                target->floating_data = reinterpret_cast<double *>(slot);
            return 1;
        }
        default:
            return 1;
        }
    case QEL_KIND_CARDINAL_ARY:
    case QEL_KIND_FLOATING_ARY:
        switch (s.storage_class) {
        case QEL_STORAGE_NONE:
            warn("Unknown storage type");
            return 0;
        case QEL_STORAGE_STATIC:
            target->frame_depth = keep_depth ? s.frame_depth : 0;
            target->element_count = s.element_count;
            target->cardinal_data = s.cardinal_data;
            target->floating_data = s.floating_data;
            return 1;
        case QEL_STORAGE_LOCAL:
        case QEL_STORAGE_INDIRECT: {
            unsigned char *slot = slot_of(context, s);
            if (!slot)
                return 0;
            void *data;
            if (s.storage_class == QEL_STORAGE_LOCAL) {
                // The elements themselves lie in the frame.
                target->frame_depth = context->depth;
                target->element_count = s.element_count;
                data = slot;
            } else {
                // An array parameter keeps the depth of the frame that owns the elements. An array
                // local to depth 2 and passed to a call at depth 3 still gets 2, while an array of
                // the called frame itself gets 3 in the branch above.
                qel_slot_descriptor d = qel_get_slot(slot);
                target->element_count = d.element_count;
                target->frame_depth = d.frame_depth;
                data = d.data;
            }
            if (s.kind == QEL_KIND_CARDINAL_ARY)
                target->cardinal_data = static_cast<int32_t *>(data);
            else
                target->floating_data = static_cast<double *>(data);
            return 1;
        }
        default:
            return 1;
        }
    case QEL_KIND_FUNCTION:
        target->frame_depth = 0;
        switch (s.storage_class) {
        case QEL_STORAGE_NONE:
            warn("Unknown storage type");
            return 0;
        case QEL_STORAGE_STATIC:
            target->function_data = s.function_data;
            return 1;
        case QEL_STORAGE_LOCAL:
            warn("local function pointers not supported");
            return 0;
        case QEL_STORAGE_INDIRECT: {
            unsigned char *slot = slot_of(context, s);
            if (!slot)
                return 0;
            // A function parameter's slot holds the bare pointer, not the descriptor that strings
            // and arrays use.
            target->function_data = qel_get_function_slot(slot);
            return 1;
        }
        default:
            return 1;
        }
    default:
        warn("Bogus type in copy_value");
        return 0;
    }
}

int qel_lval_to_rval(qel_value *value)
{
    if (value->kind == QEL_KIND_CARDINAL_VAR) {
        if (!value->cardinal_data)
            return 0;
        // Loaded bytewise, because the variable may sit at an unaligned frame offset. The data
        // pointer stays in the record afterwards; the new kind is what makes the number count.
        value->cardinal = qel_load_cardinal(value->cardinal_data);
        value->kind = QEL_KIND_CARDINAL;
    } else if (value->kind == QEL_KIND_FLOATING_VAR) {
        if (!value->floating_data)
            return 0;
        value->floating = qel_load_floating(value->floating_data);
        value->kind = QEL_KIND_FLOATING;
    } else {
        return 1;
    }
    value->storage_class = QEL_STORAGE_NONE;
    value->frame_depth = 0;
    return 1;
}

int32_t qel_floating_to_cardinal(double d)
{
    // NaN has to be caught first: both comparisons below are false for it, and casting it to an
    // integer is undefined.
    if (std::isnan(d))
        return 0;
    // Saturating before the cast keeps its operand in range, outside of which the result is
    // undefined. So 3e9 gives 2147483647, and -2.7 reaches the cast and gives -2.
    if (d <= (double)INT32_MIN)
        return INT32_MIN;
    if (d >= (double)INT32_MAX)
        return INT32_MAX;
    return (int32_t)d;
}

// Works on constants: a variable reference, kind 5 or 6, is refused, so it has to pass through
// qel_lval_to_rval first.
int qel_coerce(qel_value *value, int kind)
{
    if (kind == QEL_KIND_CARDINAL) {
        if (value->kind == QEL_KIND_CARDINAL)
            return 1;
        if (value->kind != QEL_KIND_FLOATING)
            return 0;
        value->cardinal = qel_floating_to_cardinal(value->floating);
    } else if (kind == QEL_KIND_FLOATING) {
        if (value->kind == QEL_KIND_FLOATING)
            return 1;
        if (value->kind != QEL_KIND_CARDINAL)
            return 0;
        // Exact, since a double represents all 32-bit integers.
        value->floating = (double)value->cardinal;
    } else {
        return 0;
    }
    value->kind = kind;
    value->storage_class = QEL_STORAGE_NONE;
    value->frame_depth = 0;
    return 1;
}

int qel_rvalue_kind(int kind)
{
    if (kind == QEL_KIND_CARDINAL_VAR)
        return QEL_KIND_CARDINAL;
    if (kind == QEL_KIND_FLOATING_VAR)
        return QEL_KIND_FLOATING;
    // No kind has the number 0, so it can stand for "not a number variable".
    return 0;
}

// Does no conversion: a cardinal constant aimed at a floating variable fails. A caller can coerce
// the source to qel_rvalue_kind of the destination's kind beforehand.
int qel_store_to_variable(qel_value *result, const qel_value *destination,
                          const qel_value *source)
{
    if (destination->kind == QEL_KIND_CARDINAL_VAR && source->kind == QEL_KIND_CARDINAL &&
        destination->cardinal_data) {
        // The number is taken out and stored before result is written, so result may be the same
        // record as source or destination.
        int32_t n = source->cardinal;
        qel_store_cardinal(destination->cardinal_data, n);
        return qel_set_const_cardinal(result, n);
    }
    if (destination->kind == QEL_KIND_FLOATING_VAR && source->kind == QEL_KIND_FLOATING &&
        destination->floating_data) {
        double d = source->floating;
        qel_store_floating(destination->floating_data, d);
        return qel_set_const_floating_point(result, d);
    }
    return 0;
}

int qel_string_length(const char *text)
{
    if (!text)
        return 0;
    size_t n = strlen(text);
    // "abc" gives 4. From INT_MAX characters on the result stays at INT_MAX, because adding 1 for
    // the NUL would overflow an int.
    return n >= (size_t)INT_MAX ? INT_MAX : (int)n + 1;
}
