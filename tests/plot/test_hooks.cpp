// The graph engine's hook table: the data-analysis windows install their
// answers before main, and with the defaults (no graph windows) nothing is
// posted or placed and no measure is known.
#include <gtest/gtest.h>

#include <cstdlib>

#include "plot/hooks.h"
#include "plot/qel_frame.h"
#include "plot/qel_graph.h"
#include "plot/qel_vstr.h"

namespace {

// Puts the defaults in for one test and the installed table back after it.
class PlotDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        saved = plot_hooks;
        plot_hooks = plot_hook_defaults;
    }
    void TearDown() override { plot_hooks = saved; }
    PlotHooks saved{};
};

TEST(PlotHooks, TheWindowsInstallTheirAnswersBeforeMain) {
    EXPECT_NE(plot_hooks.get_window, plot_hook_defaults.get_window);
    EXPECT_NE(plot_hooks.post_message, plot_hook_defaults.post_message);
}

TEST_F(PlotDefaults, NoWindowIsHadAndNoMeasureIsKnown) {
    graph_win_rect rect{10, 20, 300, 200};
    EXPECT_EQ(plot_hooks.get_window("g", &rect), nullptr);
    EXPECT_EQ(plot_hooks.get_window("g", nullptr), nullptr);
    graph_win_data record{};
    graph_win_user_data message{};
    EXPECT_EQ(plot_hooks.post_message(&record, &message), 0);
    long value = 7;
    EXPECT_EQ(plot_hooks.get_attribute(&record, "draw-area-x-size", &value), 0);
    EXPECT_EQ(plot_hooks.get_text_attribute(&record, "width", "abc", &value), 0);
    EXPECT_EQ(value, 7);
}

TEST_F(PlotDefaults, APlacementFailsAndAScreenScriptReadsNoMeasure) {
    EXPECT_EQ(qel_graph_window_position_window("g", "10", "20", "300", "200"), 0);
    graph_win_data record{};
    qel_var_sized_string text;
    qel_init_var_sized_string(&text, 8);
    screen_run_data screen = {QEL_RUN_SCREEN, &record, &text, nullptr};
    qel_eval_context context;
    qel_init_eval_context(&context, 16, 4096, &screen);
    long value = 7;
    EXPECT_EQ(qel_get_attribute(&context, "draw-area-x-size", &value), 0);
    EXPECT_EQ(qel_get_text_attribute(&context, "width", "abc", &value), 0);
    EXPECT_EQ(value, 7);
    qel_free_var_sized_string(&text);
}

}  // namespace
