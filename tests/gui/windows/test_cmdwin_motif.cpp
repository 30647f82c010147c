// The command window on Motif under the tests' Xvfb, from the program's
// resource file: the title the window manager sees names the mode.
#include <gtest/gtest.h>

#include "cmd/cmd.h"
#include "gui/windows/cmdwin.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "testing/xvfb_fixture.h"

namespace {

TEST(CmdWinMotif, TheTitleNamesTheMode) {
    ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
    ASSERT_TRUE(xvt_test_open_motif());
    xvt_res_register_base_name(QPK_UID_DIR "/qpk");
    // The start-up's stages start the core: the window begins steady.
    HackW513State(0);
    WINDOW win = reinterpret_cast<WINDOW>(invoke_win513(nullptr));
    ASSERT_NE(win, nullptr);
    xvt_test_run_for(200);
    EXPECT_EQ(xvt_test_x_wm_title(win), "Command: Quorvex");
    SetCmdMode(1);
    xvt_test_run_for(200);
    EXPECT_EQ(xvt_test_x_wm_title(win), "Command: Emulator");
    SetCmdMode(0);
    xvt_test_run_for(200);
    EXPECT_EQ(xvt_test_x_wm_title(win), "Command: Quorvex");
    xvt_vobj_destroy(win);
}

}  // namespace
