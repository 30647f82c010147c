// Where a graph window opens, on the recording back end with the window
// definition read from the program's resource file (which needs the tests'
// Xvfb): a data-analysis window comes back where the desktop's saving left
// it, a rectangle given by the plot wins over the saved one, and a graph of
// another name keeps the resource's own place.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <string>

#include "cmd/daw_settings.h"
#include "cmd/display/desktop.h"
#include "cmd/display/winstate.h"
#include "cmd/shell_hooks.h"
#include "gui/analysis/sgw.h"
#include "gui/shell/geometry.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

namespace {

// "(left,top,right,bottom)", as the settings store a rectangle.
std::string Text(const RCT &r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

long Ignore(WINDOW, EVENT *) { return 0; }

class SgwPlace : public ::testing::Test {
protected:
    ShellHooks saved = shell_hooks;
    WINDOW plain = nullptr;
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        xvt_test_reset(false);
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
        DeleteAllRes();
        winadm_install_hooks();
        RCT any{0, 0, 100, 100};
        plain = xvt_win_create(W_DOC, &any, "plain", 0, NULL_WIN, WSF_NONE, EM_ALL, Ignore, 0);
        ASSERT_NE(plain, nullptr);
    }
    void TearDown() override {
        for (const char *name : {"w", "other"})
            sgw_close_window(name);
        if (plain)
            xvt_vobj_destroy(plain);
        shell_hooks = saved;
        DeleteAllRes();
        xvt_test_reset(false);
        xvt_res_register_base_name("qpk");
    }
    // What the desktop's saving stores for the window.
    static std::string Place(WINDOW w) {
        RCT rct{};
        GetWindowRct(w, &rct);
        return Text(rct);
    }
    // Where the shell puts a window it places at rct (a plain window
    // stands for it).
    std::string PlacedAt(const RCT &rct) {
        PositionWindow(plain, &rct);
        return Place(plain);
    }
};

TEST_F(SgwPlace, ADataAnalysisWindowOpensWhereTheDesktopWasSaved) {
    ASSERT_EQ(daw_add_new_window_resources("w"), 1);
    sgw_rect at{30, 40, 420, 310};
    graph_win_data *r = sgw_get_window("w", &at);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Place(r->window), PlacedAt(RCT{40, 30, 350, 450}));
    SaveDesktopWindows();
    RCT stored{};
    ASSERT_EQ(GetRctRes("daw.0.window", &stored), 0);
    EXPECT_EQ(Text(stored), Place(r->window));
    sgw_close_window("w");
    ASSERT_EQ(sgw_search_win_by_name("w"), nullptr);

    // Opened again by name alone: at the saved place, and shown.
    r = sgw_get_window("w", nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Place(r->window), PlacedAt(stored));
    EXPECT_TRUE(xvt_vobj_is_visible(r->window));
    sgw_close_window("w");

    // A rectangle of the plot's own wins over the saved one.
    sgw_rect there{200, 100, 300, 200};
    r = sgw_get_window("w", &there);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Place(r->window), PlacedAt(RCT{100, 200, 300, 500}));
}

TEST_F(SgwPlace, AGraphOfAnotherNameKeepsTheResourcesPlace) {
    graph_win_data *r = sgw_get_window("other", nullptr);
    ASSERT_NE(r, nullptr);
    std::string own = Place(r->window);
    sgw_close_window("other");
    // A saved rectangle of a data-analysis window does not move it.
    ASSERT_EQ(daw_add_new_window_resources("w"), 1);
    RCT saved{300, 300, 700, 600};
    SetRctRes("daw.0.window", &saved);
    r = sgw_get_window("other", nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Place(r->window), own);
}

}  // namespace
