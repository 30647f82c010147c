// The Motif dialog layer's parts that need no X server: control ids read
// from widget names, and the integer rectangle.
#include <gtest/gtest.h>

#include "gui/framework/rgui.h"

namespace {

// An id is the number that follows the last underscore, and if that part has no leading digits,
// the part before it is tried, but nothing further back. So control_185_3_form skips "form" and
// gives 3, while control_185_x_y gives -1 and does not reach 185. Letters behind the digits are
// ignored: a_12abc gives 12. The largest id is 32767, and a larger number or a null name gives -1.
TEST(RguiNames, TheControlIdIsTheNumberAfterTheLastOrTheOneBeforeUnderscore) {
    struct {
        const char *name;
        int id;
    } cases[] = {
        {"control_185_3", 3},
        {"control_185_3_form", 3},
        {"rgui_dlg_185", 185},
        {"frame", -1},
        {"control_185_", 185},  // nothing after the last one: the part before counts
        {"control_185_x_y", -1},
        {"a_12abc", 12},
        {"control_12000_12005", 12005},
        {"control_1_32767", 32767},
        // Beyond the event's 16 bits the id would wrap to another control.
        {"control_1_32768", -1},
        {"control_1_65539", -1},
        {"control_1_99999999999999999999", -1},
        {"_", -1},
        {"", -1},
        {nullptr, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rgui_control_id_from_name(c.name), c.id) << (c.name ? c.name : "(null)");
}

// The rectangle is half open: left and top belong to it, right and bottom do not. A rectangle from
// 0 to 10 therefore holds the columns 0 to 9, so 9,9 is inside and 10,5 is already out.
TEST(RguiRect, PointsInsideExcludeTheRightAndBottomEdges) {
    rgui_rect_t r;
    rgui_rect_set(&r, 0, 0, 10, 10);
    struct {
        int x, y, in;
    } cases[] = {{9, 9, 1}, {10, 5, 0}, {5, 10, 0}, {0, 0, 1}, {-1, 0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(rgui_rect_has_point(&r, c.x, c.y), c.in) << c.x << "," << c.y;
    EXPECT_EQ(rgui_rect_has_point(nullptr, 1, 1), 0);
}

// Offsetting moves both corners and keeps the size: 1,2,11,22 moved by 5,-2 becomes 6,0,16,20.
// Setting the width or height keeps left and top and moves the far edge, so width 3 puts right at
// 6 + 3 = 9.
TEST(RguiRect, ArithmeticAndEmptiness) {
    rgui_rect_t r, c;
    rgui_rect_set(&r, 1, 2, 11, 22);
    rgui_rect_offset(&r, 5, -2);
    EXPECT_EQ(r.left, 6);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(rgui_rect_get_width(&r), 10);
    EXPECT_EQ(rgui_rect_get_height(&r), 20);
    rgui_rect_set_width(&r, 3);
    rgui_rect_set_height(&r, 4);
    EXPECT_EQ(r.right, 9);
    EXPECT_EQ(r.bottom, 4);
    rgui_rect_copy(&c, &r);
    EXPECT_EQ(c.right, 9);
    EXPECT_EQ(rgui_rect_is_empty(&c), 0);
    rgui_rect_set_width(&c, 0);
    EXPECT_EQ(rgui_rect_is_empty(&c), 0);  // zero width, some height: not empty
    rgui_rect_set_empty(&c);
    EXPECT_EQ(rgui_rect_is_empty(&c), 1);
    // Null is not reported as empty, so an emptiness test cannot stand in for a null check.
    EXPECT_EQ(rgui_rect_is_empty(nullptr), 0);
    EXPECT_EQ(rgui_rect_get_width(nullptr), 0);
    EXPECT_EQ(rgui_rect_copy(nullptr, &r), nullptr);
}

// Without a widget each call must return its own neutral value: mostly 0 for an action or a count,
// -1 for an index or id and null for a pointer. Callers tell failure by these values, so changing
// one changes the contract.
TEST(RguiNull, NullWidgetsGiveTheNeutralResults) {
    rgui_rect_t r{0, 0, 1, 1};
    EXPECT_EQ(rgui_window_get_child(nullptr, 1), nullptr);
    EXPECT_EQ(rgui_window_move(nullptr, 1, 1), 0);
    EXPECT_EQ(rgui_window_move_and_size(nullptr, &r), 0);
    EXPECT_EQ(rgui_window_get_outer_rect(nullptr, &r), 0);
    EXPECT_EQ(rgui_window_get_text(nullptr), nullptr);
    EXPECT_EQ(rgui_window_set_text(nullptr, "x"), 0);
    EXPECT_EQ(rgui_window_get_context(nullptr), nullptr);
    EXPECT_EQ(rgui_window_set_context(nullptr, &r), nullptr);
    EXPECT_EQ(rgui_window_set_focus(nullptr), 0);
    EXPECT_EQ(rgui_dialog_get_resource_id(nullptr), -1);
    EXPECT_EQ(rgui_dialog_set_minimum_width_and_height(nullptr, 1, 1), nullptr);
    // The out pointer starts as something other than null, so the check below proves that the
    // failed lookup cleared it.
    Widget out = (Widget)&r;
    EXPECT_EQ(rgui_res_get_widget(nullptr, "rgui_dlg_185", &out), nullptr);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(rgui_res_get_string_resource(nullptr, "labelString"), nullptr);
    EXPECT_EQ(rgui_checkbox_set_checked(nullptr, 1), 0);
    EXPECT_EQ(rgui_checkbox_is_checked(nullptr), 0);
    EXPECT_EQ(rgui_radiobutton_get_checked(nullptr, 4, 6), -1);
    EXPECT_EQ(rgui_radiobutton_set_checked(nullptr, 4, 6, 5), 0);
    EXPECT_EQ(rgui_button_set_icon(nullptr, 5), 0);
    // 2 is the value of Motif's XmUNSPECIFIED_PIXMAP, which stands for "no icon" here; a 0 would
    // be X's None instead.
    EXPECT_EQ(rgui_button_get_icon(nullptr), (Pixmap)2);
    EXPECT_EQ(rgui_button_set_image(nullptr, &r), 0);
    EXPECT_EQ(rgui_edit_set_sel(nullptr, 0, 1), 0);
    EXPECT_EQ(rgui_edit_create_spin_control(nullptr, 16, 1), 0);
    EXPECT_EQ(rgui_imagelist_create(nullptr, 0, 16), nullptr);
    EXPECT_EQ(rgui_imagelist_add(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(rgui_imagelist_get_icon(nullptr, 0), (Pixmap)2);
    EXPECT_EQ(rgui_imagelist_get_image_count(nullptr), 0);
    EXPECT_EQ(rgui_imagelist_destroy(nullptr), 0);
    EXPECT_EQ(rgui_lbox_get_count(nullptr), 0);
    EXPECT_EQ(rgui_lbox_get_top_index(nullptr), -1);
    EXPECT_EQ(rgui_lbox_get_first_sel(nullptr), -1);
    int *pos = nullptr;
    EXPECT_EQ(rgui_lbox_get_sel_positions(nullptr, &pos), -1);
    EXPECT_EQ(rgui_lbox_get_text(nullptr, 0), nullptr);
    EXPECT_EQ(rgui_lbox_get_vct(nullptr), nullptr);
    EXPECT_EQ(rgui_lbox_set_vct(nullptr, nullptr), 0);
    EXPECT_EQ(rgui_lbox_insert_text(nullptr, 0, "x"), 0);
    EXPECT_EQ(rgui_lbox_delete_sel(nullptr), 0);
    EXPECT_EQ(rgui_lbox_move_sel(nullptr, 1), nullptr);
    // Clearing gives 1 even for null, unlike the other calls that change something, so its result
    // does not tell whether a combo was cleared.
    EXPECT_EQ(rgui_combo_clear(nullptr), 1);
    EXPECT_EQ(rgui_combo_get_sel(nullptr), -1);
    EXPECT_EQ(rgui_combo_set_sel(nullptr, 1), -1);
    EXPECT_EQ(rgui_combo_get_text(nullptr), nullptr);
    EXPECT_EQ(rgui_combo_set_text(nullptr, "x"), 0);
    EXPECT_EQ(rgui_combo_get_lb_text(nullptr, 0), nullptr);
    EXPECT_EQ(rgui_combo_add_text(nullptr, 0, "x"), 0);
}

// The registered name is state shared by the whole process, so the order of the calls matters:
// each check depends on the name left by the one before. Freeing hands its argument back and drops
// the name, which leaves null for whatever runs next.
TEST(RguiAppName, AnEmptyOrNullNameKeepsThePreviousOne) {
    rgui_app_register_name("first");
    EXPECT_STREQ(rgui_app_get_registered_name(), "first");
    EXPECT_STREQ(rgui_app_register_name(""), "");
    EXPECT_STREQ(rgui_app_get_registered_name(), "first");
    rgui_app_register_name(nullptr);
    EXPECT_STREQ(rgui_app_get_registered_name(), "first");
    EXPECT_EQ(rgui_app_free_name(42), 42);
    EXPECT_EQ(rgui_app_get_registered_name(), nullptr);
}

}  // namespace
