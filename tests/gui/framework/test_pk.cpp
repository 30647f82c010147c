// The packer: where runs of parcels land and how leftover space is shared,
// the rectangle of a parcel in each mode and anchor, grow mode and its
// natural size, and the slot operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/framework/pk.h"

namespace {

// What one parcel asks for: its size, flags, weights and maximum.
struct Request {
    int w, h;
    uint32_t flags;
    int weightX = -1, weightY = -1;  // -1: as the flags give them
    int maxW = 0, maxH = 0;
};

struct Cell {
    int x, y, w, h;
};

std::string Show(const pk_parcel_t *p) {
    return "(" + std::to_string(p->cellX) + "," + std::to_string(p->cellY) + " " + std::to_string(p->cellWidth) + "x" +
           std::to_string(p->cellHeight) + ")";
}

pk_t *Build(const std::vector<Request> &requests) {
    pk_t *pk = pk_new();
    for (size_t i = 0; i < requests.size(); i++) {
        const Request &s = requests[i];
        int pos = pk_append(pk, (int)i, s.w, s.h, s.flags);
        if (s.weightX >= 0)
            pk_expand(pk, pos, s.weightX, s.weightY);
        pk_maxsize(pk, pos, s.maxW, s.maxH);
    }
    return pk;
}

RCT Area(int left, int top, int right, int bottom) {
    RCT r;
    xvt_rect_set(&r, left, top, right, bottom);
    return r;
}

TEST(Packer, CellsOfRunsAndTheirSharedLeftover) {
    const uint32_t T = PK_TOP, B = PK_BOTTOM, L = PK_LEFT, R = PK_RIGHT, H = PK_HIDDEN, EX = PK_EXPAND_X,
                   EY = PK_EXPAND_Y;
    struct Case {
        const char *what;
        std::vector<Request> parcels;
        int width, height;
        std::vector<Cell> cells;  // hidden parcels left out
    } cases[] = {
        {"a top parcel expanding in y takes the height left", {{30, 10, T | EY}}, 100, 100, {{0, 0, 100, 100}}},
        {"a left parcel takes the full height", {{20, 10, L}}, 100, 100, {{0, 0, 20, 100}}},
        {"three top parcels, 70 shared by the first and third",
         {{40, 10, T | EY}, {40, 10, T}, {40, 10, T | EY}},
         100,
         100,
         {{0, 0, 100, 45}, {0, 45, 100, 10}, {0, 55, 100, 45}}},
        {"three top parcels, none expanding", {{40, 10, T}, {40, 10, T}, {40, 10, T}}, 100, 100,
         {{0, 0, 100, 10}, {0, 10, 100, 10}, {0, 20, 100, 10}}},
        // The first left parcel opens a row below the top one: the height
        // below the row goes to both (37 each, floors), the width in the
        // row to the two left parcels.
        {"a top parcel, then a row of two left parcels",
         {{40, 10, T | EY}, {20, 15, L | EX | EY}, {30, 15, L | EX}},
         100,
         100,
         {{0, 0, 100, 47}, {0, 47, 45, 52}, {45, 47, 55, 52}}},
        {"a hidden slot 0 does not make the top parcel a column of its own",
         {{10, 10, L | H}, {30, 10, T}},
         100,
         100,
         {{0, 0, 30, 10}}},
        {"the same top parcel in slot 0 spans the width", {{30, 10, T}}, 100, 100, {{0, 0, 100, 10}}},
        {"weights 100 and 300 with 100 left grow 25 and 75",
         {{10, 10, L, 100, 0}, {10, 10, L, 300, 0}},
         120,
         50,
         {{0, 0, 35, 50}, {35, 0, 85, 50}}},
        {"weights 100 and 300 with 3 left grow 0 and 2 (floors)",
         {{10, 10, L, 100, 0}, {10, 10, L, 300, 0}},
         23,
         50,
         {{0, 0, 10, 50}, {10, 0, 12, 50}}},
        {"a parcel at its maximum leaves the weight total",
         {{10, 10, L | EX, -1, -1, 10}, {10, 10, L | EX}},
         100,
         50,
         {{0, 0, 10, 50}, {10, 0, 90, 50}}},
        {"a bounded parcel stops at its maximum, the unbounded one takes the rest",
         {{10, 10, L | EX, -1, -1, 30}, {10, 10, L | EX}},
         100,
         50,
         {{0, 0, 30, 50}, {30, 0, 70, 50}}},
        {"weights 0 after the expand flags grow by nothing",
         {{10, 10, L | EX, 0, 0}, {10, 10, L}},
         100,
         50,
         {{0, 0, 10, 50}, {10, 0, 10, 50}}},
        {"right parcels grow from their far edge", {{10, 10, R | EX}, {10, 10, R | EX}}, 100, 50,
         {{50, 0, 50, 50}, {0, 0, 50, 50}}},
        {"a left and a right parcel meet in the middle", {{10, 10, L | EX}, {10, 10, R | EX}}, 100, 50,
         {{0, 0, 50, 50}, {50, 0, 50, 50}}},
        {"bottom parcels grow upwards, pushing the ones above",
         {{10, 10, B | EY}, {10, 10, B}},
         50,
         100,
         {{0, 10, 50, 90}, {0, 0, 50, 10}}},
        {"a parcel too wide for the area is cut to it", {{150, 10, T}}, 100, 100, {{0, 0, 100, 10}}},
    };
    for (const Case &c : cases) {
        pk_t *pk = Build(c.parcels);
        RCT area = Area(0, 0, c.width, c.height);
        EXPECT_EQ(pk_pack(pk, &area, 0), 1) << c.what;
        size_t k = 0;
        for (size_t i = 0; i < pk->parcels.size(); i++) {
            const pk_parcel_t *p = pk->parcels[i];
            if (p->flags & PK_HIDDEN)
                continue;
            ASSERT_LT(k, c.cells.size()) << c.what;
            const Cell &want = c.cells[k++];
            EXPECT_TRUE(p->cellX == want.x && p->cellY == want.y && p->cellWidth == want.w && p->cellHeight == want.h)
                << c.what << ": parcel " << i << " " << Show(p);
        }
        EXPECT_EQ(k, c.cells.size()) << c.what;
        pk_delete(pk);
    }
}

TEST(Packer, WithoutParcelsOnlyTheAreaChanges) {
    pk_t *pk = pk_new();
    RCT area = Area(20, 10, 220, 110), got;
    EXPECT_EQ(pk_pack(pk, &area, 0), 1);
    EXPECT_EQ(pk_rect(pk, &got), 1);
    EXPECT_EQ(got.top, 10);
    EXPECT_EQ(got.left, 20);
    EXPECT_EQ(got.bottom, 110);
    EXPECT_EQ(got.right, 220);
    // An area upside down is empty.
    area = Area(220, 10, 20, 110);
    EXPECT_EQ(pk_pack(pk, &area, 0), 1);
    EXPECT_EQ(pk_rect(pk, &got), 0);
    EXPECT_EQ(pk->width, 0);
    EXPECT_EQ(pk->height, 0);
    EXPECT_EQ(pk_rect(pk, nullptr), 0);
    EXPECT_EQ(pk_rect(nullptr, &got), 0);
    EXPECT_EQ(pk_pack(nullptr, &area, 0), 0);
    pk_delete(pk);
}

TEST(Packer, ParcelRectangleByModeAnchorAndFill) {
    // Cell at x 10, y 20, 60 wide, 40 high; request 20 x 10; internal pads
    // 2 and 3.
    struct Case {
        uint32_t flags;
        int mode;
        RCT want;  // top, left, bottom, right
        int result;
    } cases[] = {
        {0, 2, {20, 10, 60, 70}, 1},
        {PK_ANCHOR_N, 2, {20, 10, 60, 70}, 1},
        {0, 1, {35, 10, 45, 30}, 1},  // no anchor: left edge, centred in y
        {0, 0, {38, 12, 42, 28}, 1},
        {PK_ANCHOR_W, 1, {35, 10, 45, 30}, 1},
        {PK_ANCHOR_E, 1, {35, 50, 45, 70}, 1},
        {PK_ANCHOR_N, 1, {20, 30, 30, 50}, 1},
        {PK_ANCHOR_S, 1, {50, 30, 60, 50}, 1},
        {PK_ANCHOR_NW, 1, {20, 10, 30, 30}, 1},
        {PK_ANCHOR_NE, 1, {20, 50, 30, 70}, 1},
        {PK_ANCHOR_SW, 1, {50, 10, 60, 30}, 1},
        {PK_ANCHOR_SE, 1, {50, 50, 60, 70}, 1},
        {PK_ANCHOR_SE, 0, {53, 52, 57, 68}, 1},
        {PK_ANCHOR_CENTER, 1, {35, 30, 45, 50}, 1},
        {PK_ANCHOR_CENTER, 0, {38, 32, 42, 48}, 1},
        {PK_FILL_X | PK_ANCHOR_SE, 1, {50, 10, 60, 70}, 1},
        {PK_FILL_Y | PK_ANCHOR_SE, 1, {20, 50, 60, 70}, 1},
        {PK_FILL, 1, {20, 10, 60, 70}, 1},
        {PK_FILL, 0, {23, 12, 57, 68}, 1},
    };
    for (const Case &c : cases) {
        pk_t *pk = pk_new();
        pk_append(pk, 7, 20, 10, c.flags);
        pk_pad(pk, 0, 2, 3, 0, 0);
        pk_parcel_t *p = pk_get_parcel(pk, 0);
        p->cellX = 10;
        p->cellY = 20;
        p->cellWidth = 60;
        p->cellHeight = 40;
        RCT r;
        EXPECT_EQ(pk_parcel_rect(pk, 0, &r, c.mode), c.result) << "flags " << c.flags << " mode " << c.mode;
        EXPECT_TRUE(r.top == c.want.top && r.left == c.want.left && r.bottom == c.want.bottom && r.right == c.want.right)
            << "flags " << c.flags << " mode " << c.mode << ": " << r.top << "," << r.left << "," << r.bottom << ","
            << r.right;
        pk_delete(pk);
    }
}

TEST(Packer, HiddenAndTooSmallParcelRectanglesAreNotUsable) {
    pk_t *pk = pk_new();
    pk_append(pk, 1, 20, 10, PK_FILL);
    pk_pad(pk, 0, 15, 0, 0, 0);  // 20 wide less 2 x 15 inside
    RCT area = Area(0, 0, 20, 10), r;
    pk_pack(pk, &area, 0);
    EXPECT_EQ(pk_parcel_rect(pk, 0, &r, 0), 0);
    EXPECT_EQ(r.left, r.right);
    EXPECT_EQ(pk_parcel_rect(pk, 0, &r, 2), 1);

    pk_hide(pk, 0);
    EXPECT_EQ(pk_visible(pk, 0), 0);
    for (int mode = 0; mode <= 2; mode++) {
        EXPECT_EQ(pk_parcel_rect(pk, 0, &r, mode), 0);
        EXPECT_TRUE(r.top == -10000 && r.left == -10000 && r.bottom == -9990 && r.right == -9980) << mode;
    }
    // Shown again, it has a cell at the next pack.
    pk_show(pk, 0);
    pk_pad(pk, 0, 0, 0, 0, 0);
    pk_pack(pk, &area, 0);
    EXPECT_EQ(pk_parcel_rect(pk, 0, &r, 0), 1);
    EXPECT_TRUE(r.top == 0 && r.left == 0 && r.bottom == 10 && r.right == 20);
    EXPECT_EQ(pk_parcel_rect(pk, 5, &r, 0), 0);
    pk_delete(pk);
}

TEST(Packer, GrowModeFindsTheNaturalSize) {
    pk_t *pk = Build({{30, 10, PK_TOP}, {20, 15, PK_LEFT}, {25, 5, PK_LEFT}});
    EXPECT_EQ(pk_pack(pk, nullptr, 0), 0);
    RCT r;
    EXPECT_EQ(pk_rect(pk, &r), 1);
    EXPECT_TRUE(r.top == 0 && r.left == 0 && r.bottom == 25 && r.right == 45)
        << r.top << "," << r.left << "," << r.bottom << "," << r.right;
    EXPECT_EQ(Show(pk->parcels[2]), "(20,10 25x15)");
    // In an area that is big enough grow mode changes nothing.
    RCT big = Area(0, 0, 100, 100);
    EXPECT_EQ(pk_pack(pk, &big, 1), 1);
    EXPECT_EQ(pk->width, 100);
    pk_delete(pk);
}

// An overflow under a column opener that may expand but cannot (weight 0)
// never shrinks: grow mode must give up rather than grow for ever.
TEST(Packer, GrowModeGivesUpOnAColumnThatCannotWiden) {
    pk_t *pk = Build({{10, 10, PK_LEFT}, {10, 10, PK_TOP | PK_EXPAND_X, 0, 0}, {50, 5, PK_TOP}});
    EXPECT_EQ(pk_pack(pk, nullptr, 0), 0);
    EXPECT_LE(pk->width, 32767);
    EXPECT_EQ(pk->height, 15);
    // The last parcel still gets its cell, cut to the column.
    EXPECT_EQ(Show(pk->parcels[2]), "(10,10 10x5)");
    pk_delete(pk);

    // Nor beyond the 16-bit range.
    pk = Build({{40000, 10, PK_TOP}});
    EXPECT_EQ(pk_pack(pk, nullptr, 0), 0);
    EXPECT_LE(pk->width, 32767);
    pk_delete(pk);
}

// A column opener with a small share of the row's weight grows by 0 in a
// pass now and then (floors); grow mode goes on until the column fits.
TEST(Packer, GrowModeGoesOnWhileTheGrowthOnlyRoundsAway) {
    pk_t *pk = Build({{10, 10, PK_LEFT, 300, 0}, {10, 10, PK_TOP, 1, 0}, {14, 5, PK_TOP}});
    EXPECT_EQ(pk_pack(pk, nullptr, 0), 0);
    EXPECT_EQ(Show(pk->parcels[1]), "(1210,0 14x10)");
    EXPECT_EQ(Show(pk->parcels[2]), "(1210,10 14x5)");
    EXPECT_EQ(pk->width, 1224);
    EXPECT_EQ(pk->height, 15);
    pk_delete(pk);
}

TEST(Packer, CoordinatesBeyondSixteenBitsAreClampedNotWrapped) {
    pk_t *pk = Build({{50, 5000, PK_TOP}});
    RCT start = Area(0, 30000, 0, 30000), r;
    EXPECT_EQ(pk_pack(pk, &start, 1), 0);
    EXPECT_EQ(pk->height, 5000);
    EXPECT_EQ(pk_rect(pk, &r), 1);
    EXPECT_EQ(r.top, 30000);
    EXPECT_EQ(r.bottom, 32767);
    EXPECT_EQ(pk_parcel_rect(pk, 0, &r, 2), 1);
    EXPECT_EQ(r.bottom, 32767);
    EXPECT_EQ(pk_parcel_rect(pk, 0, &r, 0), 1);
    EXPECT_EQ(r.bottom, 32767);
    pk_delete(pk);
}

TEST(Packer, SlotOperations) {
    pk_t *pk = pk_new();
    EXPECT_EQ(pk_append(pk, 10, 1, 1, PK_EXPAND_Y), 0);
    EXPECT_EQ(pk_append(pk, 11, 1, 1, 0), 1);
    const pk_parcel_t *p = pk_get_parcel(pk, 0);
    EXPECT_EQ(p->weightX, 0);
    EXPECT_EQ(p->weightY, 100);
    EXPECT_EQ(p->cellWidth, 1);
    // Inside the list the later slots move up; past its end empty slots
    // are left between.
    EXPECT_EQ(pk_insert(pk, 1, 12, 1, 1, 0), 1);
    EXPECT_EQ(pk_id(pk, 2), 11);
    EXPECT_EQ(pk_insert(pk, 5, 13, 1, 1, 0), 5);
    EXPECT_EQ(pk->parcels.size(), 6u);
    EXPECT_EQ(pk_get_parcel(pk, 4), nullptr);
    EXPECT_EQ(pk_id(pk, 4), -1);
    EXPECT_EQ(pk_index(pk, 13), 5);
    EXPECT_EQ(pk_insert(pk, -1, 14, 1, 1, 0), -1);
    EXPECT_EQ(pk_append(nullptr, 1, 1, 1, 0), -1);
    // The first parcel with the id.
    pk_append(pk, 11, 1, 1, 0);
    EXPECT_EQ(pk_index(pk, 11), 2);
    EXPECT_EQ(pk_index(pk, 99), -1);
    EXPECT_EQ(pk_index(nullptr, 11), -1);
    // Empty slots and positions past the end ignore the operations.
    pk_hide(pk, 4);
    pk_size(pk, 40, 5, 5);
    pk_expand(pk, 4, 1, 1);
    EXPECT_EQ(pk_visible(pk, 4), 0);
    pk_remove(pk, 1);
    EXPECT_EQ(pk_id(pk, 1), 11);
    EXPECT_EQ(pk_index(pk, 13), 4);
    pk_expand(pk, 0, 50, 0);
    EXPECT_EQ(pk_get_parcel(pk, 0)->flags, (uint32_t)(PK_EXPAND_X | PK_EXPAND_Y));
    EXPECT_EQ(pk_get_parcel(pk, 0)->weightY, 0);
    pk_delete(pk);
    pk_delete(nullptr);
}

}  // namespace
