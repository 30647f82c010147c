// The source window's position bar over the demo's symbols: the symbol list
// holds the labels in the disassembly view and the functions in the source
// view, each sorted, with the entry at the viewed address selected.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/windows/source/srcwin.h"
#include "symbols/symbols.h"
#include "symbols/symbld.h"
#include "tests/gui/windows/reg_testing.h"

#ifdef SIM_LIBRARY

namespace {

struct SrcPosBar : RegWin {
    WINDOW win = nullptr;
    int savedReady = 0;
    void SetUp() override {
        RegWin::SetUp();
        if (HasFatalFailure())
            return;
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        // The process record outlives the fixtures: a label tree an earlier
        // test built before this load would stand for the demo's.
        sym_destroy_global_labels_tree(v);
        savedReady = vfGdiKdiSymTabOk;
        vfGdiKdiSymTabOk = 1;
        SrcWinServicesReset();
    }
    void TearDown() override {
        if (win && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        ResetSrcViewState();
        free(src.window_title);
        src = SrcWinState{};
        vfGdiKdiSymTabOk = savedReady;
        RegWin::TearDown();
    }
    std::vector<std::string> Items(int *selected) {
        std::vector<std::string> out;
        WINDOW c = xvt_win_get_ctl(src.statbar, POSBAR_SYMBOLS);
        for (int i = 0; c && i < xvt_list_count_all(c); i++) {
            char buf[256];
            out.push_back(xvt_list_get_elt(c, i, buf, sizeof buf));
        }
        *selected = c ? xvt_list_get_sel_index(c) : -1;
        return out;
    }
};

TEST_F(SrcPosBar, DisassemblyListsLabelsAndSourceListsFunctions) {
    ADRT at = sym_get_function_HLL_start_address(v, sym_search_function_by_name(v, "sum_squares"));
    ASSERT_NE(at, ADRT_NONE);
    src.view_mode = 2;
    win = reinterpret_cast<WINDOW>(invoke_win503(nullptr, 1));
    ASSERT_NE(win, nullptr);
    UpdateSrcPositionBar(win, nullptr, -1, at);
    int selected = -1;
    std::vector<std::string> labels = Items(&selected);
    ASSERT_FALSE(labels.empty());
    EXPECT_TRUE(std::is_sorted(labels.begin(), labels.end()));
    SymRecord *near = sym_search_local_nearest_label(v, at);
    if (!near)
        near = sym_search_global_nearest_label(v, at);
    ASSERT_NE(near, nullptr);
    ASSERT_GE(selected, 0);
    EXPECT_EQ(labels[static_cast<size_t>(selected)], sym_plain_symbol_name(near));
    // The source view lists the module's functions instead.
    src.window_type = 0;
    UpdateSrcPositionBar(win, nullptr, 24, at);
    std::vector<std::string> functions = Items(&selected);
    EXPECT_NE(std::find(functions.begin(), functions.end(), "sum_squares"), functions.end());
    ASSERT_GE(selected, 0);
    EXPECT_EQ(functions[static_cast<size_t>(selected)], "sum_squares");
    EXPECT_NE(functions, labels);
}

}  // namespace

#endif
