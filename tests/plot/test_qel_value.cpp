// Script values: constructors, resolving frame-relative values, reading
// variables and converting between the two numeric kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "plot/qel_frame.h"
#include "plot/qel_value.h"
#include "warnings.h"

namespace {

// Starts from a zeroed value because the constructors leave the fields they don't own untouched;
// without that, the rest would be indeterminate.
qel_value cardinal(int32_t n)
{
    qel_value v = {};
    qel_set_const_cardinal(&v, n);
    return v;
}

qel_value floating(double d)
{
    qel_value v = {};
    qel_set_const_floating_point(&v, d);
    return v;
}

// The count includes the terminator: 4 for "abc" and 1 for an empty string. A count of 0 is
// thereby left for the null pointer alone.
TEST(QelValue, ConstStringCountsItsNul)
{
    qel_value v = {};
    qel_set_const_string(&v, "abc");
    EXPECT_EQ(v.kind, QEL_KIND_STRING);
    EXPECT_EQ(v.storage_class, QEL_STORAGE_STATIC);
    EXPECT_EQ(v.element_count, 4);
    EXPECT_STREQ(v.string_data, "abc");
    qel_set_const_string(&v, nullptr);
    EXPECT_EQ(v.element_count, 0);
    EXPECT_EQ(v.string_data, nullptr);
    EXPECT_EQ(qel_string_length(""), 1);
}

TEST(QelValue, ConstructorsWriteOnlyTheirFields)
{
    // The 77 and the 5 are markers that a reference to a single variable must leave in place. The
    // array constructor further down owns the element count and replaces the 5 with 4, but still
    // leaves the 77.
    qel_value v = {};
    v.frame_offset = 77;
    v.element_count = 5;
    int32_t n = 3;
    qel_set_cardinal(&v, 2, &n);
    EXPECT_EQ(v.kind, QEL_KIND_CARDINAL_VAR);
    EXPECT_EQ(v.storage_class, QEL_STORAGE_STATIC);
    EXPECT_EQ(v.frame_depth, 2);
    // The value refers to the variable itself, so n must stay alive as long as v is used.
    EXPECT_EQ(v.cardinal_data, &n);
    EXPECT_EQ(v.frame_offset, 77);
    EXPECT_EQ(v.element_count, 5);

    double d[4] = {};
    qel_set_floating_point_ary(&v, 1, 4, d);
    EXPECT_EQ(v.kind, QEL_KIND_FLOATING_ARY);
    EXPECT_EQ(v.element_count, 4);
    EXPECT_EQ(v.floating_data, d);
    EXPECT_EQ(v.frame_offset, 77);
}

// Conversion to a cardinal drops the fraction toward zero, so -2.7 gives -2 and -0.5 gives 0.
// Values out of range must be clamped before the cast, which C++ leaves undefined for them: 3e9
// gives 2147483647, as infinity does. In the other direction every 32-bit integer fits a double
// exactly, so the results are compared for equality.
TEST(QelValue, CoerceConvertsBetweenTheNumbers)
{
    const struct {
        qel_value in;
        int kind;
        int ok;
        int32_t cardinal;
        double floating;
    } cases[] = {
        {floating(-2.7), QEL_KIND_CARDINAL, 1, -2, 0},
        {floating(2.7), QEL_KIND_CARDINAL, 1, 2, 0},
        {floating(-0.5), QEL_KIND_CARDINAL, 1, 0, 0},
        {cardinal(7), QEL_KIND_FLOATING, 1, 0, 7.0},
        {cardinal(-2147483647 - 1), QEL_KIND_FLOATING, 1, 0, -2147483648.0},
        {cardinal(9), QEL_KIND_CARDINAL, 1, 9, 0},
        {floating(1.25), QEL_KIND_FLOATING, 1, 0, 1.25},
        // beyond the cardinal range: saturation; NaN: 0
        {floating(3e9), QEL_KIND_CARDINAL, 1, 2147483647, 0},
        {floating(-3e9), QEL_KIND_CARDINAL, 1, -2147483647 - 1, 0},
        {floating(HUGE_VAL), QEL_KIND_CARDINAL, 1, 2147483647, 0},
        {floating(std::numeric_limits<double>::quiet_NaN()), QEL_KIND_CARDINAL, 1, 0, 0},
        // not a target kind
        {cardinal(1), QEL_KIND_CARDINAL_VAR, 0, 1, 0},
        {cardinal(1), QEL_KIND_STRING, 0, 1, 0},
    };
    for (const auto &c : cases) {
        qel_value v = c.in;
        // Leftover storage and depth are planted here. A conversion to the other kind must clear
        // them, since the result is a plain number; for a value already of the target kind they
        // are not checked.
        v.storage_class = 9;
        v.frame_depth = 4;
        ASSERT_EQ(qel_coerce(&v, c.kind), c.ok) << c.in.floating << " to " << c.kind;
        if (!c.ok)
            continue;
        EXPECT_EQ(v.kind, c.kind);
        if (c.kind == QEL_KIND_CARDINAL)
            EXPECT_EQ(v.cardinal, c.cardinal) << c.in.floating;
        else
            EXPECT_EQ(v.floating, c.floating) << c.in.cardinal;
        if (c.in.kind != c.kind) {
            EXPECT_EQ(v.storage_class, QEL_STORAGE_NONE);
            EXPECT_EQ(v.frame_depth, 0);
        }
    }
}

// A reference is refused even when the variable behind it has the target kind: it has to go
// through qel_lval_to_rval first. The comparison covers the whole struct, so a write to any field
// before the refusal shows up.
TEST(QelValue, CoerceRefusesWhatIsNotANumberAndKeepsIt)
{
    int32_t n = 5;
    int32_t ary[2] = {};
    qel_value string = {}, reference = {}, array = {};
    qel_set_const_string(&string, "x");
    qel_set_cardinal(&reference, 0, &n);
    qel_set_cardinal_ary(&array, 0, 2, ary);
    for (qel_value *v : {&string, &reference, &array}) {
        for (int kind : {QEL_KIND_CARDINAL, QEL_KIND_FLOATING}) {
            qel_value before = *v;
            EXPECT_EQ(qel_coerce(v, kind), 0) << v->kind;
            EXPECT_EQ(memcmp(&before, v, sizeof before), 0) << v->kind;
        }
    }
}

// The number is fetched through the pointer and replaces the reference in place. Depth and storage
// class are reset because the result no longer belongs to a frame.
TEST(QelValue, LvalToRvalReadsTheVariable)
{
    int32_t n = -12;
    double d = 0.25;
    qel_value v = {};
    qel_set_cardinal(&v, 3, &n);
    ASSERT_EQ(qel_lval_to_rval(&v), 1);
    EXPECT_EQ(v.kind, QEL_KIND_CARDINAL);
    EXPECT_EQ(v.cardinal, -12);
    EXPECT_EQ(v.frame_depth, 0);
    EXPECT_EQ(v.storage_class, QEL_STORAGE_NONE);
    qel_set_floating_point(&v, 3, &d);
    ASSERT_EQ(qel_lval_to_rval(&v), 1);
    EXPECT_EQ(v.kind, QEL_KIND_FLOATING);
    EXPECT_EQ(v.floating, 0.25);
}

// Strings and arrays count as success and come back unchanged, so a caller may pass any of them
// without checking the kind first.
TEST(QelValue, LvalToRvalLeavesStringsAndArraysAlone)
{
    int32_t ary[3] = {};
    qel_value string = {}, array = {};
    qel_set_const_string(&string, "abc");
    qel_set_cardinal_ary(&array, 2, 3, ary);
    for (qel_value *v : {&string, &array}) {
        qel_value before = *v;
        EXPECT_EQ(qel_lval_to_rval(v), 1);
        EXPECT_EQ(memcmp(&before, v, sizeof before), 0);
    }
}

// A context with `depth` frames of 8 bytes, the innermost of `size` bytes.
struct Frames {
    qel_eval_context context;
    // Sized once in the constructor and not resized after, so the record addresses handed to the
    // allocator stay valid until the destructor returns them.
    std::vector<qel_stack_frame> frames;
    std::vector<int> sizes;
    Frames(int depth, int size) : frames((size_t)depth), sizes((size_t)depth, 8)
    {
        // Needs a depth of at least 1, as back() on an empty vector is undefined. Frames(3, 64)
        // makes frames of 8, 8 and 64 bytes.
        sizes.back() = size;
        qel_init_eval_context(&context, 1024, 1 << 20, nullptr);
        // The check in this loop is an EXPECT because the fatal ASSERT macros return from the
        // function, which a constructor does not allow.
        for (size_t i = 0; i < frames.size(); i++)
            EXPECT_EQ(qel_allocate_stack_frame(&context, sizes[i], &frames[i]), 1);
    }
    ~Frames()
    {
        // Frames are released innermost first, each with the size it was allocated with. The index
        // is unsigned, so it is tested before it is decremented: a depth of 3 visits 2, 1 and 0
        // and then stops.
        for (size_t i = frames.size(); i-- > 0;)
            qel_deallocate_stack_frame(&context, sizes[i], &frames[i]);
    }
    // The first byte of the innermost frame, from which the tests count their offsets.
    unsigned char *base() { return context.current_frame->base; }
};

// The copy turns the offset into an address: base + 12 for five cardinals, bytes 12 to 31 of the
// 64. From then on it is an ordinary static reference that needs no context. Its depth becomes
// that of the current frame, 3, although the last argument is 0.
TEST(QelValue, CopyResolvesALocalArrayIntoItsFrame)
{
    WarningsCleared clean;
    Frames f(3, 64);
    qel_value local = {};
    local.kind = QEL_KIND_CARDINAL_ARY;
    local.storage_class = QEL_STORAGE_LOCAL;
    local.frame_offset = 12;
    local.element_count = 5;
    qel_value out = {};
    ASSERT_EQ(copy_value(&f.context, &out, &local, 0), 1);
    EXPECT_EQ(out.kind, QEL_KIND_CARDINAL_ARY);
    EXPECT_EQ(out.storage_class, QEL_STORAGE_STATIC);
    EXPECT_EQ(out.frame_depth, 3);
    EXPECT_EQ(out.element_count, 5);
    EXPECT_EQ(reinterpret_cast<unsigned char *>(out.cardinal_data), f.base() + 12);
    EXPECT_EQ(qel_get_n_warnings(), 0);
}

// A static array already has its address, so no context is needed and null will do. The last
// argument decides whether the source's depth of 2 is carried over or set to 0; the elements are
// shared either way.
TEST(QelValue, CopyKeepsAStaticDepthOnlyWhenAsked)
{
    int32_t ary[2] = {};
    qel_value array = {};
    qel_set_cardinal_ary(&array, 2, 2, ary);
    qel_value out = {};
    ASSERT_EQ(copy_value(nullptr, &out, &array, 0), 1);
    EXPECT_EQ(out.frame_depth, 0);
    EXPECT_EQ(out.cardinal_data, ary);
    EXPECT_EQ(out.element_count, 2);
    ASSERT_EQ(copy_value(nullptr, &out, &array, 1), 1);
    EXPECT_EQ(out.frame_depth, 2);
}

// Parameters are packed: 4 bytes for the cardinal, 16 for a descriptor, 8 for the double, 16 for
// the string and 8 for the function, ending at 52 of the 64 bytes.
TEST(QelValue, CopyReadsParameterSlots)
{
    WarningsCleared clean;
    Frames f(2, 64);
    // The layout a call gives: a cardinal at 0, an array descriptor at 4, a
    // double at 20, a string at 28 and a function at 44 (no padding).
    double elements[3] = {1, 2, 3};
    // Only the reference travels; the record is never looked at.
    alignas(8) static unsigned char record[8];
    auto *fn = reinterpret_cast<qel_function_data *>(record);
    // Offsets 4, 20, 28 and 44 are not multiples of 8, so the slots are written and read through
    // helpers instead of through cast pointers, which would need aligned addresses.
    qel_store_cardinal(f.base(), 41);
    qel_put_slot(f.base() + 4, {3, 1, elements});
    qel_store_floating(f.base() + 20, 6.5);
    qel_put_slot(f.base() + 28, {4, 0, const_cast<char *>("abc")});
    qel_put_function_slot(f.base() + 44, fn);

    qel_value p = {};
    p.storage_class = QEL_STORAGE_INDIRECT;
    qel_value out = {};

    // For a single variable the copy refers to the slot itself, so a store through it changes the
    // parameter. Its depth is that of the frame holding the slot, 2.
    p.kind = QEL_KIND_CARDINAL_VAR;
    p.frame_offset = 0;
    ASSERT_EQ(copy_value(&f.context, &out, &p, 1), 1);
    EXPECT_EQ(out.frame_depth, 2);
    EXPECT_EQ(qel_load_cardinal(out.cardinal_data), 41);

    // For an array the slot only holds a descriptor {count, depth, data}. The copy takes all three
    // from it, so the depth is the 1 stored there and not the 2 of the current frame.
    p.kind = QEL_KIND_FLOATING_ARY;
    p.frame_offset = 4;
    ASSERT_EQ(copy_value(&f.context, &out, &p, 1), 1);
    EXPECT_EQ(out.element_count, 3);
    EXPECT_EQ(out.frame_depth, 1);
    EXPECT_EQ(out.floating_data, elements);

    p.kind = QEL_KIND_FLOATING_VAR;
    p.frame_offset = 20;
    ASSERT_EQ(copy_value(&f.context, &out, &p, 1), 1);
    EXPECT_EQ(qel_load_floating(out.floating_data), 6.5);
    // Reading the variable has to cope with the unaligned address too, as the pointer still leads
    // to offset 20.
    ASSERT_EQ(qel_lval_to_rval(&out), 1);
    EXPECT_EQ(out.floating, 6.5);

    p.kind = QEL_KIND_STRING;
    p.frame_offset = 28;
    ASSERT_EQ(copy_value(&f.context, &out, &p, 1), 1);
    EXPECT_STREQ(out.string_data, "abc");
    EXPECT_EQ(out.element_count, 4);
    EXPECT_EQ(out.frame_depth, 0);

    // The pointer comes back as stored and is only compared, so the record behind it needs no
    // contents.
    p.kind = QEL_KIND_FUNCTION;
    p.frame_offset = 44;
    ASSERT_EQ(copy_value(&f.context, &out, &p, 1), 1);
    EXPECT_EQ(out.function_data, fn);
    EXPECT_EQ(qel_get_n_warnings(), 0);
}

// Each refusal returns 0 and prints exactly one message. Strings, functions and references need a
// storage class that says where their data is, so they fail without one, whereas a numeric
// constant carries its value and copies. A frame is open throughout, so no row fails merely for
// want of one.
TEST(QelValue, CopyFailuresAreWarnings)
{
    Frames f(1, 16);
    const struct {
        int kind;
        int storage;
        const char *message;
    } cases[] = {
        {QEL_KIND_FUNCTION, QEL_STORAGE_LOCAL, "local function pointers not supported"},
        {QEL_KIND_STRING, QEL_STORAGE_LOCAL, "Internal: no local strings allowed"},
        {QEL_KIND_VOID, QEL_STORAGE_STATIC, "Bogus type in copy_value"},
        {0, QEL_STORAGE_STATIC, "Bogus type in copy_value"},
        {10, QEL_STORAGE_STATIC, "Bogus type in copy_value"},
        {QEL_KIND_STRING, QEL_STORAGE_NONE, "Unknown storage type"},
        {QEL_KIND_CARDINAL_VAR, QEL_STORAGE_NONE, "Unknown storage type"},
        {QEL_KIND_FLOATING_ARY, QEL_STORAGE_NONE, "Unknown storage type"},
        {QEL_KIND_FUNCTION, QEL_STORAGE_NONE, "Unknown storage type"},
    };
    for (const auto &c : cases) {
        // Declared inside the loop so that each row is compared with its own message and not with
        // those of earlier rows.
        WarningsCleared clean;
        qel_value v = {};
        v.kind = c.kind;
        v.storage_class = c.storage;
        qel_value out = {};
        EXPECT_EQ(copy_value(&f.context, &out, &v, 0), 0) << c.message;
        EXPECT_EQ(printed_warnings(), std::vector<std::string>{c.message});
    }
}

// A local offset means nothing without a frame to add it to. A context with no frame opened and a
// null context must both be caught before the base is read, with one warning each.
TEST(QelValue, CopyOfALocalWithoutAFrameFailsInsteadOfCrashing)
{
    WarningsCleared clean;
    qel_eval_context context;
    qel_init_eval_context(&context, 4, 4096, nullptr);
    qel_value v = {};
    v.kind = QEL_KIND_CARDINAL_VAR;
    v.storage_class = QEL_STORAGE_LOCAL;
    qel_value out = {};
    EXPECT_EQ(copy_value(&context, &out, &v, 0), 0);
    EXPECT_EQ(copy_value(nullptr, &out, &v, 0), 0);
    EXPECT_EQ(qel_get_n_warnings(), 2);
}

// The source is also the destination, so the copy must not clear its output before reading the
// input. Storage and depth are reset even though the last argument asks to keep the depth, because
// a constant has no place in memory.
TEST(QelValue, CopyOfAConstantDropsItsStorage)
{
    qel_value v = floating(2.5);
    v.storage_class = 3;
    v.frame_depth = 3;
    ASSERT_EQ(copy_value(nullptr, &v, &v, 1), 1);
    EXPECT_EQ(v.kind, QEL_KIND_FLOATING);
    EXPECT_EQ(v.floating, 2.5);
    EXPECT_EQ(v.storage_class, QEL_STORAGE_NONE);
    EXPECT_EQ(v.frame_depth, 0);
}

// A store doesn't convert: the value must already have the variable's kind, so callers coerce
// first. On success the result becomes the stored number itself, not a reference to the variable.
TEST(QelValue, StoreOnlyMatchingPairs)
{
    int32_t n = 0;
    double d = 0;
    qel_value cvar = {}, fvar = {};
    qel_set_cardinal(&cvar, 0, &n);
    qel_set_floating_point(&fvar, 0, &d);
    const qel_value nine = cardinal(9), two = cardinal(2), half = floating(1.5),
                    twice = floating(2.0);
    qel_value result = {};
    ASSERT_EQ(qel_store_to_variable(&result, &cvar, &nine), 1);
    EXPECT_EQ(n, 9);
    EXPECT_EQ(result.kind, QEL_KIND_CARDINAL);
    EXPECT_EQ(result.cardinal, 9);
    ASSERT_EQ(qel_store_to_variable(&result, &fvar, &half), 1);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(result.kind, QEL_KIND_FLOATING);
    EXPECT_EQ(result.floating, 1.5);
    // A marker: the three refusals that follow, two of mixed kinds and one with a constant as the
    // target, must leave the result and both variables as they were.
    result = cardinal(-1);
    EXPECT_EQ(qel_store_to_variable(&result, &cvar, &twice), 0);
    EXPECT_EQ(qel_store_to_variable(&result, &fvar, &two), 0);
    EXPECT_EQ(qel_store_to_variable(&result, &two, &two), 0);
    EXPECT_EQ(n, 9);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(result.cardinal, -1);
}

// Only kinds 5 and 6 have a value kind to be read as, 2 and 3. All others give 0, including 2 and
// 3 themselves and the numbers at both ends of the loop.
TEST(QelValue, RvalueKindOfEachKind)
{
    for (int kind = 0; kind <= 10; kind++) {
        int expected = kind == 5 ? 2 : kind == 6 ? 3 : 0;
        EXPECT_EQ(qel_rvalue_kind(kind), expected) << kind;
    }
}

} // namespace
