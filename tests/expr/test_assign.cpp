// Storing values: the bit-field merge under both bit orders.
#include <gtest/gtest.h>

#include "expr/assign.h"
#include "expr/expr_testing.h"
#include "support/error.h"
#include "target/target.h"

namespace {

class BitFieldTest : public ::testing::Test {
protected:
    CpuTarget saved;
    void SetUp() override { saved = *vcpuTarget; }
    void TearDown() override { *vcpuTarget = saved; }
};

}  // namespace

TEST_F(BitFieldTest, AFieldReplacesItsSliceOnly)
{
    // A 3-bit field at offset 5 of a 24-bit container, given 0b101.
    struct Case {
        uint8_t order;
        uint64_t before, after;
    } cases[] = {
        {1, 0xFFFFFF, 0xFFFFBF},  // bits 5-7: 101
        {1, 0x000000, 0x0000A0},
        {2, 0xFFFFFF, 0xFDFFFF},  // bits 16-18: 101
        {2, 0x000000, 0x050000},
    };
    for (const Case &c : cases) {
        vcpuTarget->bitFieldOrder = c.order;
        Nht r = InsertBitField(MakeNht(0, 24, c.before), 5, 3, MakeNht(0, 24, 0xFFFFFD));
        EXPECT_EQ(RawOf(r), c.after) << (int)c.order << " " << std::hex << c.before;
        EXPECT_EQ(r.ucSize, 24);
    }
    // A field that leaves its container is not written.
    vcpuTarget->bitFieldOrder = 2;
    EXPECT_EQ(RawOf(InsertBitField(MakeNht(0, 24, 0x123456), 23, 3, MakeNht(0, 24, 7))), 0x123456u);
}

TEST_F(BitFieldTest, AnUnsetBitOrderIsFatal)
{
    vcpuTarget->bitFieldOrder = 0;
    EXPECT_EXIT(InsertBitField(MakeNht(0, 24, 0), 0, 1, MakeNht(0, 24, 1)), ::testing::ExitedWithCode(QPK_EXIT_FATAL),
                "Internal error: bit-ordering not set.");
}
