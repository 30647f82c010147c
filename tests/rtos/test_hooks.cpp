// The kernel awareness's hook tables: the floors above install their answers
// before main, and with the defaults (no interpreter, no GUI) every entry
// answers safely and the library's command strings are refused, not run; the
// window call-backs answer as for a missing window until the kernel windows
// install their bodies, and then reach them.
#include <gtest/gtest.h>

#include "rtos/hooks.h"
#include "rtos/kdi_cb.h"
#include "rtos/kdi_cmd.h"

namespace {

// Puts the defaults in for one test and the installed table back after it.
class RtosDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        saved = rtos_hooks;
        rtos_hooks = rtos_hook_defaults;
    }
    void TearDown() override { rtos_hooks = saved; }
    RtosHooks saved{};
};

TEST(RtosHooks, TheFloorsAboveInstallTheirAnswersBeforeMain) {
    // One entry of each installer: the interpreter and the GUI.
    EXPECT_NE(rtos_hooks.set_busy, rtos_hook_defaults.set_busy);
    EXPECT_NE(rtos_hooks.run_line, rtos_hook_defaults.run_line);
    EXPECT_NE(rtos_hooks.picture_from_pixels, rtos_hook_defaults.picture_from_pixels);
}

TEST_F(RtosDefaults, NoLineRunsAndNoWindowMenuOrPictureIsThere) {
    EXPECT_EQ(rtos_hooks.run_line("go"), 0);
    rtos_hooks.set_busy();
    rtos_hooks.set_ready();
    EXPECT_EQ(rtos_hooks.inside_event_pump(), 0);
    rtos_hooks.pointer_busy();
    rtos_hooks.pointer_normal();
    // As the memory windows answer while they are not built.
    EXPECT_EQ(rtos_hooks.memory_window("launch_memory_window"), 1);
    EXPECT_EQ(rtos_hooks.memory_window("launch_memory_window name=m;"), 0);
    EXPECT_EQ(rtos_hooks.memory_window(nullptr), 0);
    rtos_hooks.update_controls();
    rtos_hooks.add_menu_items(0, nullptr);
    rtos_hooks.remove_menu_items();
    rtos_hooks.close_windows();
    EXPECT_EQ(rtos_hooks.picture_from_pixels(KDI_PICTURE_FIRST_ID, 1, 1, "FF0000", 6, "red"), 0);
    EXPECT_EQ(rtos_hooks.picture_from_file(KDI_PICTURE_FIRST_ID, "red.ppm", nullptr), 0);
}

TEST_F(RtosDefaults, TheLibrarysCommandStringsAreRefusedAndNoPictureIdIsUsedUp) {
    int status = 1;
    EXPECT_EQ(kdi_cmd_do("go", &status), nullptr);
    EXPECT_EQ(status, 1);
    int before = kdi_next_picture_id;
    EXPECT_EQ(kdi_cmd_define("bitmap 1x1 FF0000 red", &status), nullptr);
    EXPECT_EQ(kdi_next_picture_id, before);
    EXPECT_EQ(status, 1);
    kdi_close_all_windows();
}

TEST(KdiWindowHooks, TheCallBacksAnswerAsForAMissingWindowUntilTheWindowsInstallTheirBodies) {
    EXPECT_EQ(kdi_new_window_data(), nullptr);
    EXPECT_EQ(kdi_cb_open_window(1, nullptr), 2u);
    EXPECT_EQ(kdi_cb_add_row(nullptr, 7), 2u);
    EXPECT_EQ(kdi_cb_get_next_row(nullptr, 7), 0u);
    EXPECT_EQ(kdi_cb_find_window(3), nullptr);
    EXPECT_EQ(kdi_cb_for_kind_once(5, nullptr, nullptr), 5u);
    int32_t left = 1, top = 2, right = 3, bottom = 4;
    EXPECT_EQ(kdi_cb_get_window_rect(nullptr, &left, &top, &right, &bottom), 2u);
    EXPECT_EQ(left | top | right | bottom, 0);
    EXPECT_EQ(kdi_cb_get_window_rect(nullptr, nullptr, nullptr, nullptr, nullptr), 2u);

    static uint32_t rowAdded;
    KdiWindowHooks saved = kdi_window_hooks;
    kdi_window_hooks.add_row = [](void *, uint32_t id) -> uint32_t {
        rowAdded = id;
        return 0;
    };
    EXPECT_EQ(kdi_cb_add_row(nullptr, 7), 0u);
    EXPECT_EQ(rowAdded, 7u);
    kdi_window_hooks = saved;
}

}  // namespace
