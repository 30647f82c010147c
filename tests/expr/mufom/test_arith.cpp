// MUFOM value arithmetic: results and their length codes, the signed
// division rules (none of which may trap the host), shifts of any count,
// comparisons, conversions and the node pool.
#include <gtest/gtest.h>

#include <climits>

#include "expr/mufom/mufom.h"
#include "expr/mufom/mufom_testing.h"
#include "support/error.h"

namespace {

const int64_t kMin = INT64_MIN;

typedef ExpValue *(*BinOp)(ExpValue *, const ExpValue *, const ExpValue *);

}  // namespace

TEST(MufomArith, LengthCodesOfSmallValues)
{
    ExpValue r{};
    exp_ulong_to_expr(0x7f, &r);
    EXPECT_EQ(r.code, 143);
    exp_ulong_to_expr(0x80, &r);
    EXPECT_EQ(r.code, 129);
    EXPECT_EQ(r.bytes[7], 0x80);
    ExpValue z{};
    z.bytes[7] = 0x55;
    exp_ulong_to_expr(0, &z);
    EXPECT_EQ(z.code, 143);
    EXPECT_EQ(z.bytes[7], 0);
}

TEST(MufomArith, SubtractionGivesEightByteNegatives)
{
    ExpValue r{}, a = Short(5), b = Short(7);
    exp_sub_exp(&r, &a, &b);
    EXPECT_EQ(r.code, 136);
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(r.bytes[i], 0xff) << i;
    EXPECT_EQ(r.bytes[7], 0xfe);

    // Positive differences come out in canonical form.
    ExpValue c = Short(0x1234), d = Short(0x34);
    exp_sub_exp(&r, &c, &d);
    EXPECT_EQ(r.code, 130);
    EXPECT_EQ(I64(r), 0x1200);
}

TEST(MufomArith, AdditionLengths)
{
    struct Case {
        ExpValue a, b;
        int code;
        int64_t value;
    } cases[] = {
        {Short(0x7e), Short(1), 143, 0x7f},
        {Short(0x7f), Short(1), 129, 0x80},
        {Short(0xff), Short(1), 130, 0x100},
        {Short(0x10), Short(0x1000), 130, 0x1010},
        // Two 8-byte operands always give code 136, leading zeros kept.
        {E8(-1), E8(1), 136, 0},
        {E8(INT64_MAX), E8(1), 136, kMin},
    };
    for (const Case &c : cases) {
        ExpValue r{};
        exp_add_exp(&r, &c.a, &c.b);
        EXPECT_EQ(r.code, c.code) << c.value;
        EXPECT_EQ(I64(r), c.value);
    }
    ExpValue r{}, m1 = E8(-1), one = Short(1), zero = Short(0);
    exp_add_exp(&r, &m1, &one);
    EXPECT_EQ(exp_equl_exp(nullptr, &r, &zero), 1);
}

TEST(MufomArith, DivisionAndRemainderTruncateTowardsZero)
{
    struct Case {
        int64_t a, b, quotient, remainder;
    } cases[] = {
        {-7, 2, -3, -1},
        {7, -2, -3, -1},
        {-7, -2, 3, 1},
        {7, 2, 3, 1},
        {kMin, -1, kMin, 0},
        {kMin, 1, kMin, 0},
        {kMin, kMin, 1, 0},
        {kMin, 3, kMin / 3, kMin % 3},
        {INT64_MAX, kMin, 0, -INT64_MAX},
        {12345, 0, 0, 0},
        {kMin, 0, 0, 0},
        {0, 0, 0, 0},
        {-1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        ExpValue r{}, a = E8(c.a), b = E8(c.b);
        exp_divd_exp(&r, &a, &b);
        EXPECT_EQ(I64(r), c.quotient) << c.a << " / " << c.b;
        exp_mod_exp(&r, &a, &b);
        EXPECT_EQ(I64(r), c.remainder) << c.a << " % " << c.b;
    }
    // Short forms are non-negative: 0xff in one byte is 255.
    ExpValue r{}, a = Short(0xff), b = Short(2);
    exp_divd_exp(&r, &a, &b);
    EXPECT_EQ(I64(r), 127);
    EXPECT_EQ(r.code, 143);
}

TEST(MufomArith, ProductsKeepTheLow64Bits)
{
    struct Case {
        int64_t a, b, p;
    } cases[] = {
        {-1, -1, 1},
        {kMin, -1, kMin},
        {INT64_C(1) << 32, INT64_C(1) << 32, 0},
        {-3, 7, -21},
        {0x123456789, 0x10, 0x1234567890},
    };
    for (const Case &c : cases) {
        ExpValue r{}, a = E8(c.a), b = E8(c.b);
        exp_mult_exp(&r, &a, &b);
        EXPECT_EQ(I64(r), c.p) << c.a << " * " << c.b;
        EXPECT_NE(r.code, 143);
    }
    ExpValue r{}, a = Short(2), b = Short(3);
    exp_mult_exp(&r, &a, &b);
    EXPECT_EQ(r.code, 129);
    EXPECT_EQ(I64(r), 6);
}

TEST(MufomArith, ShiftsOfAnyCount)
{
    ExpValue r{}, m8 = E8(-8);
    exp_shr_exp(&r, &m8, 1);
    EXPECT_EQ(I64(r), INT64_MAX - 3);

    struct Case {
        int64_t a;
        int count;
        bool left;
        int64_t result;
    } cases[] = {
        {1, 64, true, 0},
        {-1, 64, false, 0},
        {1, 65, true, 0},
        {1, 1000, true, 0},
        {1, 32767, true, 0},
        {1, -32768, false, 0},
        {1, -64, false, 0},
        {1, 63, true, kMin},
        {kMin, 63, false, 1},
        {64, -3, true, 8},       // a negative count shifts the other way
        {8, -3, false, 64},
        {1, 65536 + 4, true, 16}, // only the low 16 bits count
        {0x1234, 0, true, 0x1234},
    };
    for (const Case &c : cases) {
        ExpValue a = E8(c.a);
        if (c.left)
            exp_shl_exp(&r, &a, c.count);
        else
            exp_shr_exp(&r, &a, c.count);
        EXPECT_EQ(I64(r), c.result) << c.a << (c.left ? " << " : " >> ") << c.count;
    }
}

TEST(MufomArith, BitwiseAndUnary)
{
    ExpValue r{}, zero = Short(0);
    exp_not_exp(&r, &zero);
    EXPECT_EQ(r.code, 136);
    EXPECT_EQ(I64(r), -1);
    exp_neg_exp(&r, &zero);
    EXPECT_EQ(r.code, 143);
    EXPECT_EQ(I64(r), 0);

    ExpValue five = Short(5);
    exp_neg_exp(&five, &five);  // the result may be the operand
    EXPECT_EQ(I64(five), -5);
    ExpValue mn = E8(kMin);
    exp_neg_exp(&r, &mn);
    EXPECT_EQ(I64(r), kMin);
    exp_abs_exp(&r, &five);
    EXPECT_EQ(I64(r), 5);
    ExpValue big = Short(0x1234);
    exp_abs_exp(&r, &big);
    EXPECT_EQ(r.code, big.code);

    ExpValue a = Short(0xff00), b = E8(-1), c = Short(0x0ff0);
    exp_and_exp(&r, &a, &c);
    EXPECT_EQ(I64(r), 0x0f00);
    exp_or_exp(&r, &a, &c);
    EXPECT_EQ(I64(r), 0xfff0);
    exp_xor_exp(&r, &b, &a);
    EXPECT_EQ(I64(r), ~INT64_C(0xff00));
    exp_and_exp(&r, &b, &c);
    EXPECT_EQ(r.code, 130);
    EXPECT_EQ(I64(r), 0x0ff0);
}

TEST(MufomArith, OperandsMayBeTheResult)
{
    ExpValue a = Short(21);
    exp_add_exp(&a, &a, &a);
    EXPECT_EQ(I64(a), 42);
    exp_mult_exp(&a, &a, &a);
    EXPECT_EQ(I64(a), 1764);
    ExpValue b = E8(-9), c = Short(4);
    exp_mod_exp(&b, &b, &c);
    EXPECT_EQ(I64(b), -1);
}

TEST(MufomArith, Comparisons)
{
    ExpValue m1 = E8(-1), one = Short(1), b80 = Short(0x80), b7f = Short(0x7f);
    EXPECT_EQ(exp_less_exp(nullptr, &m1, &one), 1);
    EXPECT_EQ(exp_grtr_exp(nullptr, &m1, &one), 0);
    EXPECT_EQ(exp_grtr_exp(nullptr, &b80, &b7f), 1);
    ExpValue r{};
    r.bytes[0] = 0x99;
    EXPECT_EQ(exp_less_exp(&r, &b7f, &b80), 1);
    EXPECT_EQ(r.code, 143);
    EXPECT_EQ(I64(r), 1);

    // Different lengths of one number are equal.
    ExpValue s5 = Short(5), l5 = E8(5);
    EXPECT_EQ(exp_equl_exp(&r, &s5, &l5), 1);
    EXPECT_EQ(exp_uneq_exp(&r, &s5, &l5), 0);
    EXPECT_EQ(I64(r), 0);

    // On a tie min and max keep the second operand.
    exp_min_exp(&r, &s5, &l5);
    EXPECT_EQ(r.code, 136);
    exp_max_exp(&r, &l5, &s5);
    EXPECT_EQ(r.code, 143);
    exp_min_exp(&r, &m1, &one);
    EXPECT_EQ(I64(r), -1);
    exp_max_exp(&r, &m1, &one);
    EXPECT_EQ(I64(r), 1);
}

TEST(MufomConvert, ToAndFromHostNumbers)
{
    ExpValue three{};
    three.code = 131;
    three.bytes[5] = 0x12;
    three.bytes[6] = 0x34;
    three.bytes[7] = 0x56;
    EXPECT_EQ(exp_expr_to_short(&three), 0x3456);
    ExpValue ffff = Short(0xffff);
    EXPECT_EQ(exp_expr_to_short(&ffff), -1);
    ExpValue m2 = E8(-2);
    EXPECT_EQ(exp_expr_to_long(&m2), -2);
    ExpValue big = Short(0x123456789a);
    EXPECT_EQ(exp_expr_to_long(&big), 0x3456789a);

    struct Case {
        int64_t n;
        int code;
    } cases[] = {{0x100, 130}, {0x12345678, 132}, {0xffffffff, 132}};
    for (const Case &c : cases) {
        ExpValue r{};
        EXPECT_EQ(exp_ulong_to_expr((uint32_t)c.n, &r), (uint32_t)c.n);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(I64(r), c.n);
    }
    ExpValue r{};
    EXPECT_EQ(exp_slong_to_expr(-1, &r), -1);
    EXPECT_EQ(r.code, 136);
    EXPECT_EQ(I64(r), -1);
    exp_slong_to_expr(INT32_MIN, &r);
    EXPECT_EQ(I64(r), INT32_MIN);
    exp_slong_to_expr(300, &r);
    EXPECT_EQ(r.code, 130);
    EXPECT_EQ(I64(r), 300);

    ExpValue s{};
    exp_ushort_to_expr(0x7f, &s);
    EXPECT_EQ(s.code, 143);
    exp_ushort_to_expr(0xff80, &s);
    EXPECT_EQ(s.code, 130);
    EXPECT_EQ(I64(s), 0xff80);
    exp_sshort_to_expr(-3, &s);
    EXPECT_EQ(s.code, 136);
    EXPECT_EQ(I64(s), -3);
    EXPECT_EQ(exp_sshort_to_expr(0x80, &s), 0x80);
    EXPECT_EQ(s.code, 129);
}

TEST(MufomConvert, BytesAndLengths)
{
    ExpValue v = Short(0x123456);
    uint8_t out[8];
    memset(out, 0xee, sizeof out);
    exp_expr_to_bytes(&v, out, 5);
    uint8_t expect5[] = {0, 0, 0x12, 0x34, 0x56};
    EXPECT_EQ(memcmp(out, expect5, 5), 0);
    EXPECT_EQ(out[5], 0xee);
    exp_expr_to_bytes(&v, out, 2);
    EXPECT_EQ(out[0], 0x34);
    EXPECT_EQ(out[1], 0x56);

    ExpValue w = v;
    EXPECT_EQ(exp_set_length(&w, 2), 2);
    EXPECT_EQ(w.code, 130);
    EXPECT_EQ(I64(w), 0x3456);
    EXPECT_EQ(w.bytes[5], 0);
    w = v;
    EXPECT_EQ(exp_set_length(&w, 7), 0);
    EXPECT_EQ(w.code, 135);
    EXPECT_EQ(I64(w), 0x123456);

    ExpValue var{};
    var.code = 201;
    EXPECT_EQ(exp_set_length(&var, 3), 0);
    EXPECT_EQ(var.bytes[1], 3);
    ExpValue sum{};
    sum.code = 165;
    EXPECT_EQ(exp_set_length(&sum, 3), 1);

    struct Case {
        ExpValue e;
        int size, usize;
    } cases[] = {
        {Short(5), 1, 1},
        {Short(0x80), 1, 1},
        {Short(0x1234), 2, 2},
        {E8(5), 1, 1},
        {E8(0), 1, 0},
        {E8(-1), 1, 8},
        {E8(-128), 1, 8},
        {E8(-129), 2, 8},
        {E8(-0x8000), 2, 8},
        {E8(0x123456), 3, 3},
        {E8(kMin), 8, 8},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(exp_expr_to_size(&c.e), c.size) << I64(c.e);
        EXPECT_EQ(exp_expr_to_usize(&c.e), c.usize) << I64(c.e);
    }
}

TEST(MufomConvertDeathTest, LengthOutsideOneToSevenIsACallerError)
{
    ExpValue v = Short(5);
    EXPECT_EXIT(exp_set_length(&v, 8), ::testing::ExitedWithCode(QPK_EXIT_FATAL), "w < 8 && w > 0");
    EXPECT_EXIT(exp_set_length(&v, 0), ::testing::ExitedWithCode(QPK_EXIT_FATAL), "w < 8 && w > 0");
}

// Codes that are not values must not read outside the node.
TEST(MufomArith, OperatorCodesReadAsAtMostEightBytes)
{
    ExpValue op{}, one = Short(1), r{};
    op.code = 175;  // low nibble 15
    memset(op.bytes, 0x11, sizeof op.bytes);
    exp_add_exp(&r, &op, &one);
    EXPECT_EQ(I64(r), 0x1111111111111112);
    EXPECT_EQ(exp_expr_to_size(&op), 8);
}

TEST(MufomPool, NodesAreZeroedAndReused)
{
    ExpValue *a = exp_alloc();
    ASSERT_NE(a, nullptr);
    EXPECT_GE(exp_dbg_exprn_size, 512L * (long)sizeof(ExpValue));
    a->code = 136;
    a->bytes[3] = 7;
    EXPECT_EQ(exp_free(a), a);
    ExpValue *b = exp_alloc();
    EXPECT_EQ(b, a);
    EXPECT_EQ(b->code, 0);
    EXPECT_EQ(b->bytes[3], 0);
    EXPECT_EQ(us_expr_size, sizeof(ExpValue));
    EXPECT_EQ(exp_mem_usage(42), 42);

    // A second block is taken when the first is used up.
    long before = exp_dbg_exprn_size;
    std::vector<ExpValue *> nodes;
    for (int i = 0; i < 600; i++) {
        nodes.push_back(exp_alloc());
        EXPECT_EQ(nodes.back()->code, 0);
    }
    EXPECT_GT(exp_dbg_exprn_size, before);
    for (ExpValue *n : nodes)
        exp_free(n);
    exp_free(b);
}
