// Cell area geometry: element sizes and offsets built from descriptions
// under both separator margins, the warnings of lists that are not closed
// or closed too early, pieces refused as bad input, the lookups from
// coordinates to elements (against a linear scan over random areas), grids
// beyond the 16-bit coordinate range, and the rectangles of elements.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "cell_testing.h"
#include "platform/xvt/xvt_test.h"

using namespace celltest;

namespace {

// Each test gets a fresh record and a window opened on it, while the area stays null until Build
// runs. The fixture holds one reference on the record and at most one on the area, and gives both
// back in TearDown.
class CellGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(true);
        rec = static_cast<CellData *>(increment_reference_count(new_cell_data()));
        win = OpenWindow(rec, false);
    }
    void TearDown() override {
        // A test that never calls Build leaves the area null here, so the release has to accept
        // null. The window was opened on the record, so it is closed while the fixture still holds
        // its reference.
        release_reference(area);
        CloseWindow(win);
        release_reference(rec);
    }
    // Builds from whatever the record describes at this moment; pieces added later show up only
    // after another Build. The previous area is released first, so a pointer returned earlier must
    // not be used after the next call. Callers borrow the result and never release it.
    CellArea *Build(int lineHeight = 10, int ox = 0, int oy = 0) {
        release_reference(area);
        area = static_cast<CellArea *>(increment_reference_count(BuildArea(win, rec, lineHeight, ox, oy)));
        return area;
    }
    // Turns n + 1 running offsets back into n element sizes: {0, 3, 23, 26} with n = 3 gives {3,
    // 20, 3}.
    static std::vector<int> Sizes(const int32_t *offsets, int n) {
        std::vector<int> out;
        for (int i = 0; i < n; i++)
            out.push_back(offsets[i + 1] - offsets[i]);
        return out;
    }
    CellData *rec = nullptr;
    WINDOW win = nullptr;
    CellArea *area = nullptr;
};

// Elements alternate separator, cell, separator, so cell k (from 0) is element 2k + 1 and three
// cells make seven elements. A separator declared with size 1 takes 3 pixels under attribute value
// 1 and 1 pixel under 0: 4 * 3 + 3 * 20 = 72 against 4 * 1 + 3 * 20 = 64.
TEST_F(CellGeometry, ThreeCellsWithTheirSeparatorsUnderBothMargins) {
    struct Case {
        intptr_t marginAttribute;  // what attribute 30 is set to
        std::vector<int> sizes, offsets;
    } cases[] = {
        {1, {3, 20, 3, 20, 3, 20, 3}, {0, 3, 23, 26, 46, 49, 69, 72}},
        {0, {1, 20, 1, 20, 1, 20, 1}, {0, 1, 21, 22, 42, 43, 63, 64}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.marginAttribute);
        // Pieces accumulate on the record, so without this the second round would append its cells
        // to those of the first and the element count would no longer be 7.
        cell_destroy_width_description(rec);
        cell_set_attribute(rec, CELL_ATTR_SEPARATOR_MARGIN, c.marginAttribute);
        cell_add_width_description(rec, 3, 1, 20, nullptr);
        // A piece of value 0 closes the list: it adds no cell, only the separator after the last
        // one.
        cell_add_width_description(rec, 1, 1, 0, nullptr);
        CellArea *a = Build();
        ASSERT_EQ(a->nx, 7);
        EXPECT_EQ(Sizes(a->x_offsets, a->nx), c.sizes);
        EXPECT_EQ(Offsets(a->x_offsets, a->nx), c.offsets);
        // The area is still alive at this point, so a count of 1 shows that building kept no
        // lasting reference to the description; only the record holds it.
        EXPECT_EQ(rec->width_description->rc.reference_count, 1);
    }
}

// A row's value counts lines, not pixels: 3 lines of 12 plus 2 above and 1 below give 39. The
// margin attribute is left alone, and a new record behaves as if it were set to 1, hence the
// 3-pixel separators.
TEST_F(CellGeometry, RowsAreLinesOfTheCallersHeightWithPadding) {
    cell_set_attribute(rec, CELL_ATTR_PAD_TOP, 2);
    cell_set_attribute(rec, CELL_ATTR_PAD_BOTTOM, 1);
    cell_add_height_description(rec, 2, 1, 3);
    cell_add_height_description(rec, 1, 1, 0);
    CellArea *a = Build(12);
    EXPECT_EQ(Sizes(a->y_offsets, a->ny), (std::vector<int>{3, 39, 3, 39, 3}));
}

// With a name, the value multiplies the width of that text instead of being a pixel count, and the
// left and right padding are added once per cell, not once per repetition.
TEST_F(CellGeometry, ANamedWidthMeasuresTheNameInTheWindowFont) {
    cell_set_attribute(rec, CELL_ATTR_PAD_LEFT, 4);
    cell_set_attribute(rec, CELL_ATTR_PAD_RIGHT, 5);
    // The font is set before both the measurement here and Build below; changing it between the
    // two would make them measure different widths.
    xvt_dwin_set_font_size(win, 15);
    int w = xvt_dwin_get_text_width(win, "0000", -1);
    // With a zero width the check below would compare the padding alone and prove nothing about
    // the name.
    ASSERT_GT(w, 0);
    cell_add_width_description(rec, 1, 1, 2, "0000");
    cell_add_width_description(rec, 1, 1, 0, nullptr);
    CellArea *a = Build();
    EXPECT_EQ(a->x_offsets[2] - a->x_offsets[1], 2 * w + 4 + 5);
    EXPECT_STREQ(rec->width_description->name, "0000");
}

// Each cell brings the separator before it, so an open list of 3 cells has 6 elements and lacks
// the last separator. A closing piece in the middle adds one element and does not end the list: 6
// + 1 + 2 * 2 = 11.
TEST_F(CellGeometry, ListsThatAreNotClosedOrClosedEarlyWarnAndStillCount) {
    struct Case {
        const char *what;
        std::vector<std::vector<int>> pieces;  // count, size, value
        const char *warning;
        int elements;
    } cases[] = {
        {"no closing piece", {{3, 1, 20}}, "Warning: description is not closed\n", 6},
        {"closed early", {{3, 1, 20}, {1, 1, 0}, {2, 1, 20}}, "Warning: close before end of description\n", 11},
        {"closed", {{3, 1, 20}, {1, 1, 0}}, "", 7},
        {"no pieces", {}, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        cell_destroy_width_description(rec);
        for (const auto &p : c.pieces)
            cell_add_width_description(rec, p[0], p[1], p[2], nullptr);
        // Build stores its result in the fixture's area, which is why the element count can be
        // read after the capture has ended.
        std::string err = StderrOf([&] { Build(); });
        if (*c.warning)
            EXPECT_EQ(Occurrences(err, c.warning), 1) << err;
        else
            EXPECT_EQ(err, "");
        EXPECT_EQ(area->nx, c.elements);
        int x = -2, y = -2;
        PNT p;
        cell_set_point(&p, 5, 0);
        // An area built from no pieces is still a valid object, and a point lookup on it reports a
        // miss.
        if (c.elements == 0) {
            EXPECT_EQ(cell_get_area_indices_from_point(area, &p, &x, &y), 0);
        }
    }
}

// A negative count, size or value is refused with a message, each tried alone here. A count of 0
// also adds nothing but is silent, so a caller may pass a computed count that happens to be 0.
TEST_F(CellGeometry, BadPiecesAreRefusedWithABoxAndAddNothing) {
    struct Case {
        int count, size, value;
        bool box;
    } cases[] = {
        {-1, 1, 20, true}, {3, -1, 20, true}, {3, 1, -20, true}, {0, 1, 20, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "," << c.size << "," << c.value);
        std::string err = StderrOf([&] {
            cell_add_width_description(rec, c.count, c.size, c.value, "name");
            cell_add_height_description(rec, c.count, c.size, c.value);
        });
        // The heads staying null also means that no case leaves anything behind, so the loop needs
        // no destroy between rounds.
        EXPECT_EQ(rec->width_description, nullptr);
        EXPECT_EQ(rec->height_description, nullptr);
        EXPECT_EQ(!err.empty(), c.box) << err;
    }
    cell_add_width_description(nullptr, 1, 1, 1, nullptr);  // ignored
}

}  // namespace

// Reachable while the program ends.
CellData *gCellGeometryDoomed;

namespace {

// Two elements per cell and one closing separator would come to 2 * INT_MAX + 1 elements, more
// than an int can count. The fatal path ends with exit code 0, so the message is what identifies
// it.
TEST(CellGeometryDeath, ACountBeyondMemoryTakesTheOutOfMemoryPath) {
    // In this style the child process runs the test binary anew instead of carrying on from a fork
    // of the current state. The statement runs in that child only, so the global stays null in the
    // parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gCellGeometryDoomed = new_cell_data();
            CellData *r = gCellGeometryDoomed;
            cell_add_width_description(r, INT_MAX, 1, 1, nullptr);
            cell_add_width_description(r, 1, 1, 0, nullptr);
            cell_create_area_from_descriptions(nullptr, r, 10, 0, 0, r->width_description, nullptr);
        },
        ::testing::ExitedWithCode(0), "Out of memory\\.\\.\\.");
}

// The origin is subtracted before the search over offsets 0, 3, 23, 26, 46, 49, 69, 72. So x = 0
// becomes 23 and starts separator 2, x = 48 becomes 71 and falls in element 6, and x = 49 becomes
// 72, the end, which belongs to no element.
TEST_F(CellGeometry, LookupsFollowTheOrigin) {
    cell_add_width_description(rec, 3, 1, 20, nullptr);
    cell_add_width_description(rec, 1, 1, 0, nullptr);
    CellArea *a = Build(10, -23, 0);
    struct {
        int x, found, index;
    } cases[] = {
        {0, 1, 2},    // a separator
        {3, 1, 3},    // the second cell
        {-23, 1, 0},  // the left border
        {-24, 0, -1}, // one pixel left of the origin
        {48, 1, 6},   // the last pixel
        {49, 0, -1},  // origin + total width
    };
    for (const auto &c : cases) {
        // Starting from -2, a value the lookup does not produce, shows that a miss really writes
        // -1 and does not leave the variable as it was.
        int index = -2;
        EXPECT_EQ(cell_get_area_x_index_from_x(a, c.x, &index), c.found) << c.x;
        EXPECT_EQ(index, c.index) << c.x;
    }
}

// Both axes have the same shape here, with column offsets 0, 3, 23, 26, 46, 49 and row offsets 0,
// 3, 13, 16, 26, 29. Point (24, 15) thus lies in separator 2 both ways. A miss on either axis
// gives -1 for both: (5, 100) does not report column 1, although x alone would hit it.
TEST_F(CellGeometry, APointIsFoundOnlyWhenBothAxesHitAndTheXAxisIsSearchedFirst) {
    cell_add_width_description(rec, 2, 1, 20, nullptr);
    cell_add_width_description(rec, 1, 1, 0, nullptr);
    cell_add_height_description(rec, 2, 1, 1);
    cell_add_height_description(rec, 1, 1, 0);
    CellArea *a = Build(10);
    struct {
        int x, y, found, xi, yi;
    } cases[] = {
        {5, 5, 1, 1, 1}, {24, 15, 1, 2, 2}, {30, 20, 1, 3, 3}, {1, 1, 1, 0, 0}, {100, 5, 0, -1, -1}, {5, 100, 0, -1, -1},
    };
    for (const auto &c : cases) {
        PNT p;
        cell_set_point(&p, c.x, c.y);
        int xi = -2, yi = -2;
        EXPECT_EQ(cell_get_area_indices_from_point(a, &p, &xi, &yi), c.found);
        EXPECT_EQ(xi, c.xi);
        EXPECT_EQ(yi, c.yi);
    }
    // A missing point is taken as (0, 0), with a box for each axis searched.
    int xi, yi;
    // With the origin at (0, 0) the substituted point falls into the first separator of each axis,
    // so the call succeeds despite the warnings.
    std::string err = StderrOf([&] { EXPECT_EQ(cell_get_area_indices_from_point(a, nullptr, &xi, &yi), 1); });
    EXPECT_EQ(Occurrences(err, "Warning: NULL point!"), 2) << err;
    // Without an area the lookup still writes its output, as -1, so callers may read the index
    // after a failure.
    err = StderrOf([&] { EXPECT_EQ(cell_get_area_x_index_from_x(nullptr, 0, &xi), 0); });
    EXPECT_EQ(Occurrences(err, "Warning: NULL area"), 1) << err;
    EXPECT_EQ(xi, -1);
}

// A rectangle is the element's offsets shifted by the origin. Column 3 spans 26 to 46, so with
// origin 5 it runs from 31 to 51; row 1 spans 3 to 13, so with origin 7 it runs from 10 to 20.
// Valid indices end at 6 and 2. Beyond them the call returns 0 but still fills in a fixed
// rectangle at negative coordinates, so the return value has to be checked.
TEST_F(CellGeometry, RectanglesOfElementsAndOfIndicesOutOfRange) {
    cell_add_width_description(rec, 3, 1, 20, nullptr);
    cell_add_width_description(rec, 1, 1, 0, nullptr);
    cell_add_height_description(rec, 1, 1, 1);
    cell_add_height_description(rec, 1, 1, 0);
    CellArea *a = Build(10, 5, 7);
    struct {
        int xi, yi, ok;
        RCT r;  // top, left, bottom, right
    } cases[] = {
        {3, 1, 1, {10, 31, 20, 51}},
        {0, 0, 1, {7, 5, 10, 8}},
        {-1, 1, 0, {-100, -100, -90, -90}},
        {7, 1, 0, {-100, -100, -90, -90}},
        {1, 3, 0, {-100, -100, -90, -90}},
    };
    for (const auto &c : cases) {
        RCT r;
        EXPECT_EQ(cell_get_rectangle_from_area_indices(a, &r, c.xi, c.yi), c.ok);
        EXPECT_EQ(r.top, c.r.top);
        EXPECT_EQ(r.left, c.r.left);
        EXPECT_EQ(r.bottom, c.r.bottom);
        EXPECT_EQ(r.right, c.r.right);
    }
    RCT r;
    // The setter takes left, top, right, bottom, while RCT's own fields start with top, left. An
    // aggregate initialiser and this call therefore need their numbers in different orders.
    cell_set_rectangle(&r, 1, 2, 3, 4);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 4);
    PNT p;
    cell_set_point(&p, 8, 9);
    EXPECT_EQ(p.h, 8);
    EXPECT_EQ(p.v, 9);
}

// A grid wider than 32767 pixels keeps exact offsets and hit-tests, and its
// far rectangles are clamped to the toolkit's range instead of wrapping.
TEST_F(CellGeometry, AGridBeyondSixteenBitsNeverWraps) {
    // Margin 0 together with separator size 0 makes the separators empty, so cell k covers 20k up
    // to 20k + 20 and the 2000 cells end at exactly 40000.
    cell_set_attribute(rec, CELL_ATTR_SEPARATOR_MARGIN, 0);
    cell_add_width_description(rec, 2000, 0, 20, nullptr);
    cell_add_width_description(rec, 1, 0, 0, nullptr);
    CellArea *a = Build();
    EXPECT_EQ(a->x_offsets[a->nx], 40000);
    int index = -1;
    // 39990 / 20 is 1999, the last cell, which is element 3999. A 16-bit coordinate could not hold
    // this x at all.
    EXPECT_EQ(cell_get_area_x_index_from_x(a, 39990, &index), 1);
    EXPECT_EQ(index, 2 * 1999 + 1);
    EXPECT_EQ(cell_get_area_x_index_from_x(a, 33000, &index), 1);
    EXPECT_EQ(index, 2 * (33000 / 20) + 1);
    RCT r;
    EXPECT_EQ(cell_get_rectangle_from_area_indices(a, &r, 2 * 1900 + 1, 0), 0);  // no rows
    cell_add_height_description(rec, 1, 0, 1);
    cell_add_height_description(rec, 1, 0, 0);
    // The new rows count only after a rebuild, which also releases the area that the old pointer
    // referred to.
    a = Build();
    // Cell 1900 spans 38000 to 38020, so both edges clamp to 32767 and the rectangle has no width,
    // yet the call still reports success.
    EXPECT_EQ(cell_get_rectangle_from_area_indices(a, &r, 2 * 1900 + 1, 1), 1);
    EXPECT_EQ(r.left, 32767);
    EXPECT_EQ(r.right, 32767);
}

// Ready sizes are taken element by element, with no separators added: {2, 0, 5} gives offsets 0,
// 2, 2, 7. The area is kept in a local instead of the fixture's field, so the test releases it
// itself.
TEST_F(CellGeometry, AreasFromReadySizes) {
    const short w[] = {2, 0, 5}, h[] = {4};
    CellArea *a = static_cast<CellArea *>(increment_reference_count(cell_create_area(1, 2, w, 3, h, 1)));
    EXPECT_EQ(Offsets(a->x_offsets, a->nx), (std::vector<int>{0, 2, 2, 7}));
    EXPECT_EQ(Offsets(a->y_offsets, a->ny), (std::vector<int>{0, 4}));
    int index = -1;
    // The empty element 1 is never hit: the last of those starting at 2 wins.
    EXPECT_EQ(cell_get_area_x_index_from_x(a, 1 + 2, &index), 1);
    EXPECT_EQ(index, 2);
    release_reference(a);
}

// The bisection answers what a scan from the left answers.
TEST(CellGeometryLookup, AgreesWithALinearScanOverRandomAreas) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 300; round++) {
        int n = (int)(rng() % 40);
        // One spare entry keeps data() pointing at real storage when n is 0.
        std::vector<short> sizes((size_t)n + 1);
        for (int i = 0; i < n; i++)
            sizes[(size_t)i] = (short)(rng() % 4 == 0 ? 0 : rng() % 30);
        // The cast to int comes before the subtraction because the generator's numbers are
        // unsigned and would wrap below zero.
        int origin = (int)(rng() % 200) - 100;
        CellArea *a = cell_create_area(origin, 0, sizes.data(), n, sizes.data(), 0);
        for (int x = origin - 3; x <= origin + a->x_offsets[n] + 3; x++) {
            int expected = -1;
            // Ranges are half open, so an empty element matches nothing and at most one element
            // can match. That makes the scan a clear reference even with many zero sizes.
            for (int i = 0; i < n; i++)
                if (x - origin >= a->x_offsets[i] && x - origin < a->x_offsets[i + 1])
                    expected = i;
            int index = -2;
            int found = cell_get_area_x_index_from_x(a, x, &index);
            ASSERT_EQ(index, expected) << "round " << round << " x " << x;
            ASSERT_EQ(found, expected >= 0);
        }
        // Nothing else holds the area, so taking one reference and releasing it is what frees it.
        increment_reference_count(a);
        release_reference(a);
    }
}

// Goes through descriptions instead of ready sizes, so random margins, closing pieces in the
// middle, named widths and unclosed lists all feed the lookups, on both axes.
TEST(CellGeometryLookup, AgreesWithALinearScanOverRandomDescriptions) {
    xvt_test_reset(false);
    std::mt19937 rng(99);
    CellData *r = static_cast<CellData *>(increment_reference_count(new_cell_data()));
    WINDOW win = OpenWindow(r, false);
    for (int round = 0; round < 100; round++) {
        cell_destroy_width_description(r);
        cell_destroy_height_description(r);
        cell_set_attribute(r, CELL_ATTR_SEPARATOR_MARGIN, rng() % 2);
        int pieces = (int)(rng() % 6);
        for (int i = 0; i < pieces; i++) {
            int value = rng() % 3 == 0 ? 0 : (int)(rng() % 25) + 1;
            cell_add_width_description(r, (int)(rng() % 5) + 1, (int)(rng() % 3), value, rng() % 2 ? "ab" : nullptr);
            cell_add_height_description(r, (int)(rng() % 5) + 1, (int)(rng() % 3), value);
        }
        CellArea *a = nullptr;
        // The captured text is dropped on purpose: random lists are often unclosed or closed
        // early, and the warnings for that are tested elsewhere.
        StderrOf([&] { a = BuildArea(win, r, 7, (int)(rng() % 50) - 25, (int)(rng() % 50) - 25); });
        const struct {
            const int32_t *offsets;
            int n, origin;
            int (*lookup)(CellArea *, int, int *);
        } axes[] = {{a->x_offsets, a->nx, a->origin_x, cell_get_area_x_index_from_x},
                    {a->y_offsets, a->ny, a->origin_y, cell_get_area_y_index_from_y}};
        for (const auto &axis : axes) {
            // Walks pixels relative to the origin, from two before the first element to two past
            // the last. It reads offsets[n] even when n is 0, so an axis without elements still
            // needs its single offset.
            for (int d = -2; d <= axis.offsets[axis.n] + 2; d++) {
                int expected = -1;
                for (int i = 0; i < axis.n; i++)
                    if (d >= axis.offsets[i] && d < axis.offsets[i + 1])
                        expected = i;
                int index = -2;
                ASSERT_EQ(axis.lookup(a, axis.origin + d, &index), expected >= 0);
                ASSERT_EQ(index, expected) << "round " << round << " d " << d;
            }
        }
        increment_reference_count(a);
        release_reference(a);
    }
    CloseWindow(win);
    release_reference(r);
}

}  // namespace
