// The worked least file read back record by record: every record kind it
// holds comes back with the values written, at the offset it was written.
#include <gtest/gtest.h>

#include <string>

#include "loader/ieee_testing.h"

namespace {

// Writes the least program to a file afresh for the test and walks it from the first byte to the
// last. Next checks the reader's position before it reads, so a record taken too long or too short
// shows at the following call, and it compares the record kind through ieee_sep_case. The values
// then stand in the reader's globals, so they must be checked before the next read changes them.
// An ASSERT that fails in Next or ExpectExpr ends that helper alone; the test body goes on.
class LeastFile : public ::testing::Test {
protected:
    IeeeFile file{i3w_write(i3w_least_program())};

    // Reads the next record, which must start at offset and be sound.
    void Next(long offset, int kase)
    {
        ASSERT_EQ(ieee_tell(), offset);
        ASSERT_EQ(ieee_get_record(), 1) << IeeeMessage();
        EXPECT_EQ(ieee_sep_case, kase);
    }
    void ExpectExpr(uint32_t value)
    {
        ASSERT_EQ(ieee_no_expr, 1);
        EXPECT_EQ(ieee_exprtyp[0], IEEE_EXPR_NUM);
        EXPECT_EQ((uint32_t)ieee_express[0], value);
    }
};

TEST_F(LeastFile, EveryRecordReadsBackWithItsValues)
{
    Next(0x00, 1);
    EXPECT_STREQ(ieee.processor, "DSP56300");
    EXPECT_STREQ(ieee.module_name, "demo");
    Next(0x0F, 2);
    EXPECT_EQ(ieee.first, 24);
    EXPECT_EQ(ieee.index, 1);
    EXPECT_EQ(ieee.letter, 'M');
    // Where the eight parts start. Records read further down begin at these places: 0x53 the first
    // section, 0x7D the BB1, 0x129 the load data, 0x153 the entry point and 0x15A the module end.
    const int32_t parts[8] = {0x53, 0x53, 0x53, 0x7D, 0x7D, 0x129, 0x153, 0x15A};
    for (int i = 0; i < 8; i++) {
        // Each entry takes 8 bytes: the last starts at 0x13 + 8 * 7 = 0x4B and ends at 0x53, where
        // the sections begin.
        Next(0x13 + 8 * i, 3);
        EXPECT_EQ(ieee.first, i);
        EXPECT_EQ(ieee.index, parts[i]);
    }

    // Sections: ST + ASS + ASL, one record each.
    Next(0x53, 16);
    EXPECT_EQ(ieee.index, 1);
    EXPECT_EQ(ieee.section_type[0], 'A');
    EXPECT_EQ(ieee.section_type[1], 'S');
    EXPECT_STREQ(ieee.section_name, ".code");
    EXPECT_EQ(ieee.st_arg1, 1);
    EXPECT_EQ(ieee.first, 0x53);
    EXPECT_EQ(ieee.ass_index, 1);
    EXPECT_EQ(ieee.ass_value, 0x200);
    EXPECT_EQ(ieee.asl_value, 0x100);
    EXPECT_EQ(ieee.asl_offset, 0x64);
    Next(0x6A, 16);
    EXPECT_STREQ(ieee.section_name, ".data");
    EXPECT_EQ(ieee.st_arg1, 2);
    EXPECT_EQ(ieee.asl_value, 0x10);

    // BB1 with the two types.
    Next(0x7D, 24);
    EXPECT_STREQ(ieee.name, "demo.c");
    // The block's size in bytes: 0x7D + 0x34 = 0xB1, the start of BB3. In the same way BB3's 0x39
    // leads from 0xB1 to 0xEA, the start of BB5.
    EXPECT_EQ(ieee.index, 0x34);
    Next(0x8B, 32);
    EXPECT_STREQ(ieee.name, "point");
    EXPECT_EQ(ieee.ty_index, 0x100);
    EXPECT_EQ(ieee.ty_name_index, 0x20);
    const uint8_t *p = ieee.ty_begin;
    EXPECT_EQ(ieee_number_at(&p), 'S');
    EXPECT_EQ(ieee_number_at(&p), 2);
    EXPECT_STREQ(ieee_name_at(&p), "x");
    EXPECT_EQ(ieee_number_at(&p), 0x10);
    EXPECT_EQ(ieee_number_at(&p), 0);
    EXPECT_STREQ(ieee_name_at(&p), "y");
    EXPECT_EQ(ieee_number_at(&p), 0x10);
    EXPECT_EQ(ieee_number_at(&p), 1);
    // The reads above moved p along, so their order must follow the record; ending exactly at
    // ty_end shows that nothing of the definition is left over.
    EXPECT_EQ(p, ieee.ty_end);
    Next(0xA3, 32);
    EXPECT_EQ(ieee.ty_index, 0x101);
    p = ieee.ty_begin;
    EXPECT_EQ(ieee_number_at(&p), 'X');
    Next(0xB0, 50);

    // BB3: the global, the function and its end.
    Next(0xB1, 26);
    EXPECT_EQ(ieee.index, 0x39);
    Next(0xBF, 39);
    EXPECT_STREQ(ieee.name, "g_pt");
    EXPECT_EQ(ieee.at_type, 0x100);
    EXPECT_EQ(ieee.at_arg1, 2);
    ExpectExpr(0x10);
    Next(0xD2, 27);
    EXPECT_STREQ(ieee.name, "main");
    EXPECT_EQ(ieee.bb_arg1, 0);
    EXPECT_EQ(ieee.bb_arg2, 0x101);
    ExpectExpr(0x100);
    Next(0xE5, 50);
    // The function's last address, not one past it: six units from 0x100 end at 0x105.
    ExpectExpr(0x105);
    Next(0xE9, 50);
    EXPECT_EQ(ieee_no_expr, 0);

    // BB5 with three lines.
    Next(0xEA, 28);
    EXPECT_STREQ(ieee.name, "demo.c");
    for (int i = 0; i < 3; i++) {
        Next(0xF8 + 16 * i, 38);
        EXPECT_EQ(ieee.at_arg1, 3 + i);
        EXPECT_EQ(ieee.at_arg2, 0);
        ExpectExpr(0x100 + 2 * (uint32_t)i);
    }
    Next(0x128, 50);

    // Load data, entry point, module end.
    Next(0x129, 52);
    EXPECT_EQ(ieee.first, 1);
    Next(0x12B, 53);
    EXPECT_EQ(ieee.first, 1);
    ExpectExpr(0x100);
    Next(0x131, 55);
    EXPECT_EQ(ieee.first, 18);
    // Stops the test before the byte checks if the data is short. The record is 2 + 18 bytes,
    // which leads from 0x131 to 0x145.
    ASSERT_EQ(ieee.data_end - ieee.data_begin, 18);
    EXPECT_EQ(ieee.data_begin[0], 0x0C);
    EXPECT_EQ(ieee.data_begin[17], 5);
    Next(0x145, 52);
    Next(0x147, 53);
    ExpectExpr(0x10);
    Next(0x14B, 55);
    ASSERT_EQ(ieee.first, 6);
    EXPECT_EQ(ieee.data_begin[2], 1);
    EXPECT_EQ(ieee.data_begin[5], 2);
    Next(0x153, 59);
    EXPECT_EQ(ieee.letter, 0xBE);
    EXPECT_EQ(ieee.close_bracket, 0xBF);
    ExpectExpr(0x100);
    Next(0x15A, 60);
    EXPECT_TRUE(ieee_at_end());
    EXPECT_EQ(ieee_tell(), 347);
}

}  // namespace
