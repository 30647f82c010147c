// The KDI window's table: cells made once per (row, column), keyed cells,
// numbering, lookups that report and give up, the release of the library's
// last value, and the enumerations that cross the library interface.
#include <cstring>

#include "kdi_testing.h"

using namespace kditest;

namespace {

using Reports = std::vector<std::pair<int, std::string>>;

TEST_F(KdiTable, ACellAskedTwiceIsOneRecordAndDrawingMakesTheMissingOnes) {
    Build(2, 3);
    KdiCell *a = kdi_cell_at_ids(table, 2, 1);
    EXPECT_EQ(kdi_cell_at_ids(table, 2, 1), a);
    EXPECT_EQ(kdi_cell_at(table, 0, 2), a);  // column 0, display row 2: row id 2
    EXPECT_STREQ(a->text, "2,1");
    // A position nobody filled gets an empty cell, the same on the next ask.
    KdiRow *row = kdi_find_row(table->rows, 3);
    row->cells = avl_destroy_tree(row->cells, [](void *c) { kdi_cell_free(static_cast<KdiCell *>(c)); });
    KdiCell *fresh = kdi_cell_at(table, 1, 3);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->text, nullptr);
    EXPECT_EQ(fresh->foreground, KDI_BLACK);
    EXPECT_EQ(fresh->background, KDI_WHITE);
    EXPECT_EQ(kdi_cell_at(table, 1, 3), fresh);
    EXPECT_TRUE(vReports.empty());
}

TEST_F(KdiTable, DisplayPositionsFollowTheScrollOffsetUnderTheHeader) {
    Build(2, 6);
    table->first_row = 2;
    EXPECT_EQ(kdi_cell_at(table, 0, 0)->row_id, KDI_HEADER_ROW);
    EXPECT_EQ(kdi_cell_at(table, 1, 1)->row_id, 3u);
    EXPECT_EQ(kdi_cell_at(table, 1, 1)->column_id, 2u);
    // Outside the numbered table: none, without a report.
    for (auto [c, r] : {std::pair{-1, 1}, {2, 1}, {0, 5}, {0, -3}})
        EXPECT_EQ(kdi_cell_at(table, c, r), nullptr) << c << "," << r;
    EXPECT_EQ(kdi_cell_at(nullptr, 0, 0), nullptr);
    EXPECT_TRUE(vReports.empty());

    int32_t row = 0, column = 0;
    EXPECT_TRUE(kdi_cell_position(table, 5, 2, &row, &column));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 1);
    EXPECT_TRUE(kdi_cell_position(table, 1, 1, &row, &column));  // scrolled above: 0 or less
    EXPECT_LE(row, 0);
    EXPECT_FALSE(kdi_cell_position(table, 99, 1, &row, &column));
    EXPECT_EQ(row, -1);
    EXPECT_EQ(column, -1);
}

TEST_F(KdiTable, NumberingGivesIdsInOrderAndRefusesATableWithoutColumns) {
    Build(3, 2);
    ASSERT_EQ(table->row_count, 3);
    EXPECT_EQ(table->row_order[0], KDI_HEADER_ROW);
    EXPECT_EQ(table->row_order[2], 2u);
    EXPECT_EQ(kdi_row_index(table, 2), 2);
    EXPECT_EQ(kdi_column_index(table, 3), 2);
    EXPECT_EQ(kdi_count_columns(table), 3);
    EXPECT_EQ(kdi_count_rows(table), 3);
    EXPECT_TRUE(vReports.empty());

    KdiWindow *empty = kdi_window_new();
    kdi_build_column_order(empty);
    EXPECT_EQ(vReports, (Reports{{KDI_LEVEL_ERROR, "Internal error"}}));
    EXPECT_EQ(empty->column_order, nullptr);
    EXPECT_EQ(empty->column_count, 0);
    kdi_window_release(empty);
}

TEST_F(KdiTable, AKeyHeldByAnotherCellIsNotTakenAndFreeingTheSecondLeavesTheFirst) {
    Build(2, 2);
    KdiCell *first = kdi_cell_at_ids(table, 1, 1), *second = kdi_cell_at_ids(table, 2, 2);
    kdi_cell_set_key(first, 7);
    kdi_cell_set_key(second, 7);
    EXPECT_EQ(kdi_find_cell_by_key(table, 7), first);
    // Unkeying the second leaves the first in the tree.
    kdi_cell_unlink_key(second);
    EXPECT_EQ(kdi_find_cell_by_key(table, 7), first);
    // Freeing the second's row (as deleting it does) leaves the first.
    kdi_cell_set_key(second, 7);
    dbl_avl_delete_value(table->rows, 2);
    EXPECT_EQ(kdi_find_cell_by_key(table, 7), first);
    // Re-keying moves the cell; the old key is free again.
    kdi_cell_set_key(first, 9);
    EXPECT_EQ(kdi_find_cell_by_key(table, 7), nullptr);
    EXPECT_EQ(kdi_find_cell_by_key(table, 9), first);
    // Freeing the first's row takes its key out: no dangling entry.
    dbl_avl_delete_value(table->rows, 1);
    EXPECT_EQ(kdi_find_cell_by_key(table, 9), nullptr);
    EXPECT_EQ(kdi_find_cell_by_key(nullptr, 9), nullptr);
}

TEST_F(KdiTable, ResetClearsEverythingTheLibrarySet) {
    Build(1, 1);
    KdiCell *c = kdi_cell_at_ids(table, 1, 1);
    c->flags = ~0u;
    c->style = 2;
    c->alignment = 1;
    c->foreground = 3;
    c->background = 4;
    c->key = 5;
    kdi_cell_reset(c);
    EXPECT_EQ(c->flags, 0u);
    EXPECT_EQ(c->text, nullptr);
    EXPECT_EQ(c->foreground, KDI_BLACK);
    EXPECT_EQ(c->background, KDI_WHITE);
    EXPECT_EQ(c->key + c->style + c->alignment, 0u);
}

// Unknown ids and missing records: a level-1 report and nothing changes.
TEST_F(KdiTable, UnknownIdsAndMissingRecordsReportInternalErrorAndChangeNothing) {
    Build(2, 2);
    int32_t rows = kdi_count_rows(table);
    EXPECT_EQ(kdi_cell_at_ids(table, 42, 1), nullptr);
    EXPECT_EQ(kdi_cell_at_ids(nullptr, 1, 1), nullptr);
    EXPECT_EQ(kdi_row_index(table, 42), -1);
    EXPECT_EQ(kdi_column_index(table, 42), -1);
    EXPECT_EQ(kdi_row_index(nullptr, 1), -1);
    EXPECT_EQ(kdi_window_of(nullptr), nullptr);
    EXPECT_EQ(vReports, Reports(6, {KDI_LEVEL_ERROR, "Internal error"}));
    EXPECT_EQ(kdi_count_rows(table), rows);
    EXPECT_EQ(kdi_find_row(table->rows, 42), nullptr);
    EXPECT_EQ(kdi_find_column(nullptr, 1), nullptr);

    // Cell data without a table is the fatal kind.
    vReports.clear();
    CellData *bare = static_cast<CellData *>(increment_reference_count(new_cell_data()));
    EXPECT_EQ(kdi_window_of(bare), nullptr);
    EXPECT_EQ(vReports, (Reports{{KDI_LEVEL_FATAL, "Internal error"}}));
    release_reference(bare);
}

// The real reporter in its three modes for an unknown row id.
TEST_F(KdiTable, AnUnknownRowIdIsQuietInMode0ANoteInMode1AndTheEndInMode2) {
    Build(1, 1);
    kdi_report = kdi_report_error;
    std::string err;
    testing::internal::CaptureStderr();
    EXPECT_EQ(kdi_cell_at_ids(table, 42, 1), nullptr);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    EXPECT_TRUE(xvt_test_boxes_take().empty());

    kdi_error_mode = KDI_ERRORS_MESSAGES;
    testing::internal::CaptureStderr();
    EXPECT_EQ(kdi_cell_at_ids(table, 42, 1), nullptr);
    err = testing::internal::GetCapturedStderr();
    std::vector<std::string> boxes = xvt_test_boxes_take();
    EXPECT_NE((boxes.empty() ? err : boxes[0]).find("Internal error"), std::string::npos) << err;

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kdi_error_mode = KDI_ERRORS_STRICT;
            kdi_cell_at_ids(table, 42, 1);
        },
        ::testing::ExitedWithCode(1), "Internal error");
}

uint32_t vFreed;
void FreeUserValue(uint32_t value) { vFreed = value; }

TEST_F(KdiTable, ReleasingTheTableDisposesOfTheLibrarysLastValue) {
    Build(1, 1);
    vFreed = 0;
    table->user_value = 0x1234;
    table->user_value_free = FreeUserValue;
    kdi_window_release(table);
    table = nullptr;
    EXPECT_EQ(vFreed, 0x1234u);
}

TEST_F(KdiTable, ColoursAndEnumerationsFromTheLibrary) {
    const std::pair<int32_t, COLOR> colours[] = {{0, 0x01FF0000UL}, {2, COLOR_BLUE}, {6, COLOR_BLACK},
                                                 {9, COLOR_LTGRAY}, {10, COLOR_WHITE}, {11, COLOR_BLACK},
                                                 {-1, COLOR_BLACK}};
    for (auto [code, colour] : colours)
        EXPECT_EQ(kdi_colour_value(code), colour) << code;
    EXPECT_EQ(kdi_map_toggle_state(4), 4);
    EXPECT_EQ(kdi_map_toggle_state(5), 0);
    EXPECT_EQ(kdi_map_toolbar_mode(-1), 0);
    EXPECT_EQ(kdi_map_popup_state(6), 6);
    EXPECT_EQ(kdi_map_popup_state(9), 1);
    EXPECT_TRUE(vReports.empty());
    EXPECT_EQ(kdi_map_style(3), 3);
    EXPECT_EQ(kdi_map_alignment(2), 2);
    EXPECT_EQ(kdi_map_style(4), 0);
    EXPECT_EQ(kdi_map_alignment(-1), 0);
    EXPECT_EQ(vReports, Reports(2, {KDI_LEVEL_FATAL, "Internal inconsistency!"}));
}

}  // namespace
