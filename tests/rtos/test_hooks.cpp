// The kernel awareness's hook table: the floors above install their answers
// before main, and with the defaults (no interpreter, no GUI) every entry
// answers safely and the library's command strings are refused, not run.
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

}  // namespace
